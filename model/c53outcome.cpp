/*
 * Models one outcome of an alternative: a row of the Outcomes table held as fields, plus four
 * child lists (ratings, burn areas, item impacts, resource uses) built from the outcome's item key
 * on first use. Scores come from the ratings. Acreage losses and size-based cost come from the
 * burn areas multiplied by mFireSize, item losses and protection come from the item impacts, and
 * the resource cost comes from the resource uses. InitializeWith loads the fields and drops any
 * built lists, setters raise mDirty, SaveChanges writes the row and remakes it when it is gone,
 * and Delete removes the row and its dependent rows together. An alternative key of 0 marks the
 * Extreme outcome.
 */
#include "model/c53outcome.h"

#include <algorithm>

#include "core/u92utilities.h"
#include "model/c51alternative.h"
#include "model/c61ratinglist.h"
#include "model/c63burnarealist.h"
#include "model/c65itemimpactlist.h"
#include "model/c67sruselist.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/g62ratings.h"
#include "model/g64burnareas.h"
#include "model/g66itemimpacts.h"
#include "model/g68sruses.h"
#include "model/modeldata.h"
#include "model/rowvalues.h"
#include "model/textnumbers.h"

#include <cmath>

namespace model {

namespace {

float Round2(double v) { return float(core::RoundSignificant(v, 2)); }
float Round3(double v) { return float(core::RoundSignificant(v, 3)); }

const QString kExtremeName = QStringLiteral("Extreme Outcome");

} // namespace

c53Outcome::c53Outcome() = default;
c53Outcome::~c53Outcome() = default;

std::shared_ptr<c51Alternative> c53Outcome::Alternative() const
{
    // Keys of 0 or below have no alternative, so this returns null without a lookup.
    if (mAltKey <= 0)
        return nullptr;
    return GetAlternative(mAltKey);
}

QString c53Outcome::ShortName() const
{
    // Key 0 decides first: the Extreme is named this way whatever mOutcomeIndex holds. Indexes 0
    // and 3 also give this name, and any other unlisted index gives empty text.
    if (mAltKey == 0)
        return kExtremeName;
    switch (mOutcomeIndex) {
    case 1: return QStringLiteral("Target");
    case 2: return QStringLiteral("Fallback");
    case 0:
    case 3: return kExtremeName;
    default: return QString();
    }
}

QString c53Outcome::LongName() const
{
    if (mAltKey == 0)
        return kExtremeName;
    const auto alt = Alternative();
    return (alt ? alt->Label() : QString()) + QStringLiteral(" - ") + ShortName();
}

QString c53Outcome::FullName() const
{
    if (mAltKey == 0)
        return kExtremeName;
    const auto alt = Alternative();
    // Like LongName, but the label is cut to its first 32 characters before the suffix. For
    // example, a 40-character label keeps 32 characters followed by " - Target".
    return (alt ? alt->Label().left(32) : QString()) + QStringLiteral(" - ") + ShortName();
}

void c53Outcome::SetbShow(bool value)
{
    // Showing is held in mSuccess. Hiding stores -1, and showing again turns -1 into 0 while
    // leaving any other success value as it was.
    if (!value)
        mSuccess = -1;
    else if (mSuccess == -1)
        mSuccess = 0;
    mDirty = true;
}

void c53Outcome::SetDescription(const QString& value) { mDescription = value; mDirty = true; }

QString c53Outcome::FireSize() const
{
    QString text = QString::number(double(mFireSize), 'g', 7);
    // The 'g' form with 7 digits gives an exponent for large sizes, for example 150000000 prints
    // as 1.5e+08. Such text is rewritten by DecimalOfSingle in fixed form with no decimals.
    if (text.contains(QLatin1Char('e')))
        text = QString::number(grid::DecimalOfSingle(mFireSize), 'f', 0);
    return text;
}

bool c53Outcome::SetFireSize(const QString& text)
{
    double v = 0;
    // Refused text leaves mFireSize and mDirty unchanged. The bound keeps the value inside float
    // range, whose largest value is about 3.4e38.
    if (!textnum::IsNumeric(text, &v) || std::fabs(v) > 3.0e38)
        return false;
    mFireSize = float(v);
    mDirty = true;
    return true;
}

QString c53Outcome::ContainTimeString() const
{
    // A time of 0 shows as empty text, so an unset time and a zero time look alike.
    return mContainTime == 0 ? QString() : QString::number(mContainTime);
}

void c53Outcome::SetContainTimeString(const QString& text)
{
    // Takes the text's leading number, then rounds it through textnum::RoundHalfEven. This always
    // marks the outcome dirty, even when the result is the same number.
    mContainTime = textnum::RoundHalfEven(textnum::LeadingNumber(text, true));
    mDirty = true;
}

QString c53Outcome::ControlTimeString() const
{
    return mControlTime == 0 ? QString() : QString::number(mControlTime);
}

void c53Outcome::SetControlTimeString(const QString& text)
{
    mControlTime = textnum::RoundHalfEven(textnum::LeadingNumber(text, true));
    mDirty = true;
}

void c53Outcome::SetSuccess(int value) { mSuccess = value; mDirty = true; }
void c53Outcome::SetSuccessRationale(const QString& value) { mSuccessRationale = value; mDirty = true; }
void c53Outcome::SetCostSource(model::CostSource value) { mCostSource = value; mDirty = true; }
void c53Outcome::SetDailyContainCost(float value) { mDailyContainCost = value; mDirty = true; }
void c53Outcome::SetDailyControlCost(float value) { mDailyControlCost = value; mDirty = true; }
void c53Outcome::SetAdjustedCost(float value) { mAdjustedCost = value; mDirty = true; }
void c53Outcome::SetCostRationale(const QString& value) { mCostRationale = value; mDirty = true; }

// Each of the four lists is built on first call from mItemKey and kept until it is dropped.
// InitializeWith drops all four, Reset drops the resource uses, and a save that remakes the row
// drops the burn areas.
c61RatingList& c53Outcome::Ratings()
{
    if (!mRatingList) {
        auto list = std::make_unique<c61RatingList>();
        list->Initialize(mItemKey);
        mRatingList = std::move(list);
    }
    return *mRatingList;
}

c63BurnAreaList& c53Outcome::BurnAreaList()
{
    if (!mBurnAreaList) {
        auto list = std::make_unique<c63BurnAreaList>();
        list->Initialize(mItemKey);
        mBurnAreaList = std::move(list);
    }
    return *mBurnAreaList;
}

c65ItemImpactList& c53Outcome::ItemImpacts()
{
    if (!mItemImpactList) {
        auto list = std::make_unique<c65ItemImpactList>();
        list->Initialize(mItemKey);
        mItemImpactList = std::move(list);
    }
    return *mItemImpactList;
}

c67SRUseList& c53Outcome::SRUseList()
{
    if (!mSRUseList) {
        auto list = std::make_unique<c67SRUseList>();
        list->Initialize(mItemKey);
        mSRUseList = std::move(list);
    }
    return *mSRUseList;
}

c64BurnArea* c53Outcome::BurnArea(int fmuKey) { return BurnAreaList().BurnArea(fmuKey); }
const QList<c64BurnArea*>& c53Outcome::BurnAreaCollection() { return BurnAreaList().BurnAreaCollection(); }

float c53Outcome::TotalScore() { return Round2(Ratings().TotalScore()); }
float c53Outcome::CategoryScore(int objKey) { return Round2(Ratings().CategoryScore(objKey)); }
float c53Outcome::WeightedObjScore(int objKey) { return Round2(Ratings().WeightedObjScore(objKey)); }
float c53Outcome::RawObjScore(int objKey) { return Round2(Ratings().RawObjScore(objKey)); }
float c53Outcome::SafetyScore() { return Round2(Ratings().SafetyScore()); }
float c53Outcome::WeightedSafetyScore(int objKey) { return Round2(Ratings().WeightedSafetyScore(objKey)); }
float c53Outcome::RawSafetyScore(int objKey) { return Round2(Ratings().RawSafetyScore(objKey)); }

float c53Outcome::NVCLoss()
{
    const double a = BurnAreaList().AverageNVCPerAcre();
    // The per-acre average is multiplied by the size, rounded with 2 and negated, so a loss comes
    // out negative. For example, an average of 10 over 50 acres gives a product of 500 before
    // rounding and sign.
    return -Round2(a * double(mFireSize));
}

float c53Outcome::ImpactPerAcre() { return BurnAreaList().AverageNVCPerAcre(); }

float c53Outcome::NVCResourceLoss(int resource)
{
    const double a = BurnAreaList().ResourceNVCPerAcre(resource);
    // As NVCLoss, but for one resource and rounded with 3 rather than 2.
    return -Round3(a * double(mFireSize));
}

float c53Outcome::FMUPercent(int idx) { return float(BurnAreaList().FMUPercent(idx)); }

float c53Outcome::ItemImpact() { return ItemImpacts().ImpactOnAllItems(); }
float c53Outcome::SingleItemImpact(int itemKey) { return ItemImpacts().SingleItemImpact(itemKey); }
double c53Outcome::ValueProtected() { return core::RoundSignificant(ItemImpacts().TotalProtected(), 2); }
double c53Outcome::SingleItemProtected(int itemKey) { return ItemImpacts().SingleItemProtection(itemKey); }

// NVCLoss is already negative; the item impact is added with whatever sign its list gives.
float c53Outcome::EstimatedLoss() { return float(double(NVCLoss()) + double(ItemImpact())); }

float c53Outcome::EstimatedCost()
{
    // Each cost source picks one method, and any value not listed gives 0. A stored 0 was mapped
    // to BySize at load.
    switch (mCostSource) {
    case CostSource::BySize: return CostBySize();
    case CostSource::ResourceList: return SRUseCost();
    case CostSource::Daily: return DailyCost();
    case CostSource::Entered: return mAdjustedCost;
    default: return 0;
    }
}

float c53Outcome::CostBySize() { return Round3(BurnAreaList().CostBySize(mFireSize)); }
float c53Outcome::CostPerAcre() { return BurnAreaList().CostPerAcre(mFireSize); }
float c53Outcome::SRUseCost() { return Round3(SRUseList().SRUseCost()); }

float c53Outcome::DailyCost() const
{
    const float t1 = float(double(mDailyContainCost) * double(mContainTime));
    // Times that put control before containment are a mistake, not a saving: the period
    // after containment then costs nothing rather than lowering the estimate.
    const double days = double(std::max<qint64>(0, qint64(mControlTime) - qint64(mContainTime)));
    const float t = float(double(t1) + double(mDailyControlCost) * days);
    return Round3(t);
}

// Drops only the resource-use list, so its next use reloads it.
void c53Outcome::Reset() { mSRUseList.reset(); }

QString c53Outcome::RowColumns()
{
    // InitializeWith reads this column list by position, from v[0] ItemKey to v[11] CostRationale,
    // so the two must change together.
    return QStringLiteral("ItemKey, Description, FireSize, ContainTime, ControlTime, Success, SuccessRationale, "
                          "DailyContainCost, DailyControlCost, AdjustedCost, CostSource, CostRationale");
}

void c53Outcome::Initialize(int altKey, int idx)
{
    auto rs = Db().OpenRecordset(QStringLiteral("SELECT ") + RowColumns()
                                     + QStringLiteral(" FROM Outcomes WHERE ParentKey = ? AND ChildIndex = ? "
                                                      "ORDER BY ItemKey"),
                                 {altKey, idx});
    // Only the first row by ItemKey is read. With no row, the outcome is set up blank and marked
    // as not existing.
    if (rs->Eof()) {
        rs->Close();
        InitializeWith(altKey, idx, nullptr);
        return;
    }
    QVariantList row;
    for (int i = 0; i < rs->FieldCount(); ++i)
        row.append(rs->Field(i));
    rs->Close();
    InitializeWith(altKey, idx, &row);
}

void c53Outcome::InitializeWith(int altKey, int idx, const QVariantList* row)
{
    static const QVariantList kNoRow(12);
    // A row shorter than 12 values is read as the list of 12 null variants instead of past its
    // end. mExists still follows only whether a row pointer was given.
    const QVariantList& v = row && row->size() >= kNoRow.size() ? *row : kNoRow;
    mOutcomeIndex = idx;
    mAltKey = altKey;
    mExists = row != nullptr;
    mItemKey = rowvalue::Long(v[0]);
    mDescription = rowvalue::Text(v[1]);
    mFireSize = rowvalue::Single(v[2]);
    mContainTime = rowvalue::Long(v[3]);
    mControlTime = rowvalue::Long(v[4]);
    mSuccess = rowvalue::Long(v[5]);
    mSuccessRationale = rowvalue::Text(v[6]);
    mDailyContainCost = rowvalue::Single(v[7]);
    mDailyControlCost = rowvalue::Single(v[8]);
    mAdjustedCost = rowvalue::Single(v[9]);
    const int source = rowvalue::Long(v[10]);
    // A stored 0 means size-based cost. Other numbers are cast straight to CostSource, and
    // EstimatedCost gives 0 for any it does not list.
    mCostSource = source == 0 ? CostSource::BySize : static_cast<model::CostSource>(source);
    mCostRationale = rowvalue::Text(v[11]);
    // The child lists are dropped so they are rebuilt for the newly loaded item key.
    mRatingList.reset();
    mBurnAreaList.reset();
    mItemImpactList.reset();
    mSRUseList.reset();
    mDirty = false;
}

void c53Outcome::SaveChanges()
{
    // Nothing is written unless a setter ran since the last load.
    if (!mDirty)
        return;
    dao::RowSave save(Db());
    // The new key stays local until after the commit, so a save that fails leaves the object on
    // its old key.
    int key = mItemKey;
    const bool remake = !mExists || !save.Exists(QStringLiteral("Outcomes"), {key});
    if (remake) {
        // A damaged file or a save rolled back lost the row: make it again rather than drop the edits.
        key = AddOutcomeRecord(mAltKey, mOutcomeIndex);
        AddOutcomeFMUs(key);
    }
    save.Write(QStringLiteral("Outcomes"), {key},
               {{QStringLiteral("Description"), mDescription},
                {QStringLiteral("FireSize"), double(mFireSize)},
                {QStringLiteral("ContainTime"), mContainTime},
                {QStringLiteral("ControlTime"), mControlTime},
                {QStringLiteral("Success"), mSuccess},
                {QStringLiteral("SuccessRationale"), mSuccessRationale},
                {QStringLiteral("DailyContainCost"), double(mDailyContainCost)},
                {QStringLiteral("DailyControlCost"), double(mDailyControlCost)},
                {QStringLiteral("AdjustedCost"), double(mAdjustedCost)},
                {QStringLiteral("CostSource"), core::StoredValue(mCostSource)},
                {QStringLiteral("CostRationale"), mCostRationale}},
               dao::IfMissing::Report);
    save.Commit(mDirty);
    // The object takes its new row only once it is in the file.
    if (remake) {
        mItemKey = key;
        mExists = true;
        // The burn-area list was built on the old key; dropping it lets the next use load the FMU
        // rows just added.
        mBurnAreaList.reset();
    }
}

void c53Outcome::Delete()
{
    // An outcome with no row has nothing to delete. Afterwards the object keeps its fields but
    // counts as not existing, so a later dirty save remakes its row.
    if (!mExists)
        return;
    dao::Transaction trans(Db());
    auto rs = Db().OpenTable(QStringLiteral("Outcomes"));
    rs->Seek(mItemKey);
    if (!rs->NoMatch())
        rs->Delete();
    rs->Close();
    // Every table keyed by this outcome is cleared inside the same transaction as the Outcomes
    // row.
    DeleteOutcomeFMZs(mItemKey);
    DeleteItemImpactsForOutcome(mItemKey);
    DeleteOutcomeSRUses(mItemKey);
    DeleteOutcomeScores(mItemKey);
    // The key can be handed out again: its protection levels go with it.
    DeleteValuesProtectedForOutcome(mItemKey);
    trans.commit();
    mExists = false;
}

} // namespace model
