/*
 * Holds one alternative's Items fields in memory, marks them changed through the setters, and
 * writes them back in SaveChanges. Every figure it reports comes from an outcome list built on
 * first use from mItemKey, so Initialize must run before any figure is asked for. Cost, loss and
 * protection figures pass through core::RoundSignificant with 2 before they are returned, while
 * scores come back as the list gives them. Delete removes the item and its outcomes within one
 * transaction.
 */
#include "model/c51alternative.h"

#include "core/g0items.h"
#include "core/u92utilities.h"
#include "model/c52outcomelist.h"
#include "model/c53outcome.h"
#include "model/modeldata.h"
#include "model/textnumbers.h"

namespace model {

namespace {
// Runs core::RoundSignificant with 2 and narrows the result to float, for the loss and cost
// figures below.
float Round2(double v) { return float(core::RoundSignificant(v, 2)); }
}

c51Alternative::c51Alternative() = default;
c51Alternative::~c51Alternative() = default;

// Each setter raises mChanged even when the new value equals the old, so SaveChanges passes a
// raised flag to dao::SaveRow.
void c51Alternative::SetItemName(const QString& value) { mItemName = value; mChanged = true; }
void c51Alternative::SetHeading(const QString& value) { mHeading = value; mChanged = true; }
void c51Alternative::SetBody(const QString& value) { mBody = value; mChanged = true; }

QString c51Alternative::Label() const { return mItemName + QStringLiteral(". ") + mHeading; }

c52OutcomeList& c51Alternative::OutcomeList()
{
    // The list is built once and kept. A key set by Initialize after this point does not reach it,
    // and it stays bound to the key it was made with.
    if (!mOutcomeList) {
        // The list is initialized before it is stored, so if Initialize throws, mOutcomeList stays
        // empty and the next call tries again.
        auto list = std::make_unique<c52OutcomeList>();
        list->Initialize(mItemKey);
        mOutcomeList = std::move(list);
    }
    return *mOutcomeList;
}

float c51Alternative::ExpectedScore() { return OutcomeList().ExpectedScore(); }
float c51Alternative::ExpectedCategoryScore(int iKey) { return OutcomeList().ExpectedCategoryScore(iKey); }
float c51Alternative::ExpectedWgtObjScore(int iKey) { return OutcomeList().ExpectedWgtObjScore(iKey); }
float c51Alternative::ExpectedRawObjScore(int iKey) { return OutcomeList().ExpectedRawObjScore(iKey); }
float c51Alternative::ExpectedSafetyScore() { return OutcomeList().ExpectedSafetyScore(); }
float c51Alternative::ExpectedWgtSafetyScore(int iKey) { return OutcomeList().ExpectedWgtSafetyScore(iKey); }
float c51Alternative::ExpectedRawSafetyScore(int iKey) { return OutcomeList().ExpectedRawSafetyScore(iKey); }
// Protection stays a double: it is rounded with 2 but not narrowed to float as the cost figures
// are.
double c51Alternative::ExpectedProtection() { return core::RoundSignificant(OutcomeList().ExpectedProtection(), 2); }
float c51Alternative::ExpectedNVCLoss() { return Round2(OutcomeList().ExpectedNVCLoss()); }
float c51Alternative::ExpectedLoss() { return Round2(OutcomeList().ExpectedLoss()); }
float c51Alternative::ExpectedCost() { return Round2(OutcomeList().ExpectedCost()); }
float c51Alternative::EstimatedCost() { return Round2(OutcomeList().EstimatedCost()); }

double c51Alternative::EstimatedSize()
{
    // The list's value is already whole. RoundSignificant can leave a fraction on it, and
    // NearestWhole then removes that fraction.
    return core::NearestWhole(core::RoundSignificant(OutcomeList().EstimatedSize(), 2));
}

std::shared_ptr<c53Outcome> c51Alternative::Outcome(OutcomeKind kind) { return OutcomeList().Outcome(kind); }
int c51Alternative::OutcomePercent(OutcomeKind kind) { return OutcomeList().OutcomePercent(kind); }

void c51Alternative::Initialize(int aKey, const QString& sName, const QString& sHeading, const QString& sBody)
{
    // Fields are set without raising mChanged, so a freshly loaded alternative is not dirty. An
    // outcome list already built is left as it was.
    mItemKey = aKey;
    mItemName = sName;
    mHeading = sHeading;
    mBody = sBody;
    mChanged = false;
}

void c51Alternative::SaveChanges()
{
    dao::SaveRow(Db(), QStringLiteral("Items"), {mItemKey},
                 {{QStringLiteral("ItemName"), mItemName},
                  {QStringLiteral("Heading"), mHeading},
                  {QStringLiteral("Body"), mBody}},
                 dao::IfMissing::Report, mChanged);
}

void c51Alternative::Delete()
{
    dao::Transaction trans(Db());
    core::DeleteItem(mItemKey);
    // Reaching OutcomeList here builds the list if it was never used, so the outcomes are loaded
    // only to be deleted.
    OutcomeList().Delete();
    // The commit comes only after both the item and its outcomes have been deleted.
    trans.commit();
}

} // namespace model
