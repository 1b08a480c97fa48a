/*
 * Keeps the alternatives, the Items rows under kAlternativesGroupKey in ChildIndex then ItemKey
 * order, in a collection read on first use, and stores the selected one as a property.
 * AddAlternative creates the item and its two outcomes in one transaction before adding the object
 * to the collection. ClearAlternatives drops the collection together with the Extreme outcome and
 * the outcome rows, so all of them are read again.
 */
#include "model/g51alternatives.h"

#include "core/keysleft.h"
#include "core/savescope.h"
#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"
#include "model/g53outcomes.h"
#include "model/modeldata.h"
#include "model/outcomerows.h"
#include "model/textnumbers.h"

#include <cmath>
#include <limits>

namespace model {

namespace {

std::unique_ptr<AlternativeCollection>& list()
{
    static std::unique_ptr<AlternativeCollection> l;
    return l;
}

const QString kSelectedKey = QStringLiteral("SelectedAlternativeKey");

} // namespace

void LoadAlternatives()
{
    auto alts = std::make_unique<AlternativeCollection>();
    auto rs = Db().OpenRecordset(
        QStringLiteral("SELECT * FROM Items WHERE ParentKey = ? ORDER BY ChildIndex, ItemKey"),
        {core::kAlternativesGroupKey});
    while (!rs->Eof()) {
        const int key = core::GetFieldLong(*rs, QStringLiteral("ItemKey"));
        auto alt = std::make_shared<c51Alternative>();
        alt->Initialize(key, core::GetFieldText(*rs, QStringLiteral("ItemName")),
                        core::GetFieldText(*rs, QStringLiteral("Heading")),
                        core::GetFieldText(*rs, QStringLiteral("Body")));
        alts->Add(key, std::move(alt));
        rs->MoveNext();
    }
    rs->Close();
    list() = std::move(alts);
}

AlternativeCollection& GetAlternatives()
{
    if (!list())
        LoadAlternatives();
    return *list();
}

std::shared_ptr<c51Alternative> GetAlternative(int key) { return GetAlternatives().Find(key); }

std::shared_ptr<c51Alternative> GetSelectedAlternative()
{
    // The property is read as a leading number. A value below 0.5, above the largest int, or not
    // finite gives no alternative. Other values are rounded half to even: 2.5 becomes 2 and 3.5
    // becomes 4, while 0.5 rounds to 0 and is refused by the key check.
    const double v = textnum::LeadingNumber(core::Property_Get(kSelectedKey));
    if (!std::isfinite(v) || v < 0.5 || v > double(std::numeric_limits<int>::max()))
        return nullptr;
    const int key = textnum::RoundHalfEven(v);
    if (key < 1)
        return nullptr;
    return GetAlternative(key);
}

void SetSelectedAlternative(const c51Alternative& alt)
{
    core::Property_Set(kSelectedKey, QString::number(alt.ItemKey()));
}

int GetSelectedAlternativeKey()
{
    const auto alt = GetSelectedAlternative();
    return alt ? alt->ItemKey() : 0;
}

std::shared_ptr<c51Alternative> GetLeastCostAlternative()
{
    std::shared_ptr<c51Alternative> best;
    float bestCost = 0;
    for (const auto& alt : GetAlternatives()) {
        const float cost = alt->ExpectedCost();
        // The first alternative is taken unconditionally; a later one replaces it only at a
        // strictly lower cost, so the earlier one wins a tie. With no alternatives, the result is
        // null.
        if (!best || cost < bestCost) {
            best = alt;
            bestCost = cost;
        }
    }
    return best;
}

QList<core::ListEntry> AlternativeListEntries() { return core::EntriesOf(GetAlternatives(), &c51Alternative::Label); }

void SaveAlternatives()
{
    if (!list())
        return;
    // The saves of all alternatives run inside one SaveAllOrNothing call. Nothing happens when the
    // collection was never loaded.
    core::SaveAllOrNothing([] {
        for (const auto& alt : *list())
            alt->SaveChanges();
    });
}

void ClearAlternatives()
{
    list().reset();
    ClearExtremeOutcome();
    ClearOutcomeRows();
}

std::shared_ptr<c51Alternative> AddAlternative(const QString& name)
{
    // The collection is loaded before the new item is written, so it exists to receive the new
    // alternative.
    auto& alts = GetAlternatives();
    // Its two outcomes take keys of their own, above the highest.
    core::RefuseUnlessKeysLeft(qint64(core::GetMaxKey(QStringLiteral("Outcomes"), QStringLiteral("ItemKey"))) + 1, 2,
                               QStringLiteral("alternatives"));
    int key = 0;
    {
        dao::Transaction trans(Db());
        key = core::NewItem(name, core::kAlternativesGroupKey);
        AddOutcomes(key);
        trans.commit();
    }
    auto alt = std::make_shared<c51Alternative>();
    alt->Initialize(key, name, QString(), core::kDefaultItemBody);
    // Removing the key first means Add never meets the key already present.
    alts.Remove(key);
    alts.Add(key, alt);
    return alt;
}

void DeleteAlternative(int key)
{
    const auto alt = GetAlternatives().Find(key);
    // An unknown key does nothing; otherwise the row is deleted before the collection entry.
    if (!alt)
        return;
    alt->Delete();
    GetAlternatives().Remove(key);
}

} // namespace model
