/*
 * Upgrades a data file's tables to a new layout and then marks the file as converted. Convert4to41
 * runs each table step in a fixed order: outcomes are reshaped in place, SR types, SR uses and
 * item impacts are rebuilt through ReplaceTable, objectives and scores are adjusted, and the Items
 * table is created and filled from properties, topics, alternatives, goals and lists.
 * RenumberItemImpactKeys then rewrites impact rows to point at the new list items, so it must
 * follow both ConvertItemImpactsTable and the Items copy steps. The overload without arguments
 * applies all of this to the current file's database and properties.
 */
#include "upgrade/convert.h"

#include "core/costsource.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"
#include "platform/dao/dao.h"
#include "platform/richtext/texttortf.h"
#include "upgrade/items4to41.h"
#include "upgrade/upgradeitems.h"

#include <QHash>

#include <functional>
#include <limits>

namespace upgrade {

namespace {

using dao::FieldType;
using detail::SeekOrThrow;

// Reads the ASCII table and field names used throughout as Latin-1.
QString S(const char* text) { return QString::fromLatin1(text); }

// Whether the old total stands apart from the figure of its source, so that only an entered
// amount keeps it. An empty total leaves the source as it is; a total without a figure to match
// it is the user's own, and kept as such.
bool TotalStandsApart(const QVariant& total, const QVariant& figure)
{
    // A null total is never treated as entered, so the source is left alone. For example, total
    // 1200 with figure 1200 gives false and keeps the source; figure 1000 or a null figure gives
    // true.
    if (total.isNull())
        return false;
    return figure.isNull() || total.toDouble() != figure.toDouble();
}

// The new item columns must exist before CopyOutcomeFields fills them. The old columns are dropped
// only afterwards, because the copy reads them.
void AddOutcomeItemFields(dao::Database& db)
{
    const QList<dao::FieldDef> fields = {
        {S("ItemKey"), FieldType::Long},      {S("ItemName"), FieldType::Memo},
        {S("ParentKey"), FieldType::Long},    {S("ChildIndex"), FieldType::Long},
        {S("Description"), FieldType::Memo},  {S("AdjustedCost"), FieldType::Currency},
        {S("CostRationale"), FieldType::Memo},
    };
    for (const auto& field : fields)
        db.AddField(S("Outcomes"), field);
}

void CopyOutcomeFields(dao::Database& db)
{
    auto outcomes = db.OpenTable(S("Outcomes"));
    // The loop is skipped on an empty table, so MoveFirst is only called when there is a row.
    if (outcomes->RecordCount() > 0) {
        for (outcomes->MoveFirst(); !outcomes->Eof(); outcomes->MoveNext()) {
            const int alternative = core::GetFieldLong(*outcomes, S("AlternativeKey"));
            const int number = core::GetFieldLong(*outcomes, S("OutcomeNumber"));
            // The key is computed in 64 bits so that the range check sees any overflow. For
            // example, alternative 7 and outcome 3 give 73. A key outside the 32-bit range throws
            // an error naming both numbers instead of being truncated.
            const qint64 key = qint64(alternative) * 10 + number;
            if (key > std::numeric_limits<qint32>::max() || key < std::numeric_limits<qint32>::min())
                throw dao::Error(dao::Error::Kind::Generic,
                                 QStringLiteral("Outcome key overflow: alternative %1, outcome %2")
                                     .arg(alternative)
                                     .arg(number));

            outcomes->Edit();
            outcomes->SetField(S("ItemKey"), int(key));
            outcomes->SetField(S("ItemName"), outcomes->Field(S("Name")));
            // The outcome becomes a child item of its alternative, placed by its outcome number.
            outcomes->SetField(S("ParentKey"), alternative);
            outcomes->SetField(S("ChildIndex"), number);
            outcomes->SetField(S("Description"), richtext::TextToRTF(core::GetFieldText(*outcomes, S("Explanation"))));

            // Only the BySize and ResourceList sources have a figure to compare against. Any other
            // source leaves entered true, so its total, even a null one, moves to AdjustedCost.
            // For example, BySize with SuppressionCosts 5000 and CostBySize 4000 becomes Entered
            // with AdjustedCost 5000.
            const int source = core::GetFieldLong(*outcomes, S("CostSource"));
            const QVariant total = outcomes->Field(S("SuppressionCosts"));
            bool entered = true;
            if (source == core::StoredValue(core::CostSource::BySize))
                entered = TotalStandsApart(total, outcomes->Field(S("CostBySize")));
            else if (source == core::StoredValue(core::CostSource::ResourceList))
                entered = TotalStandsApart(total, outcomes->Field(S("ResourceCosts")));
            if (entered) {
                outcomes->SetField(S("CostSource"), core::StoredValue(core::CostSource::Entered));
                outcomes->SetField(S("AdjustedCost"), total);
            }
            outcomes->Update();
        }
    }
    outcomes->Close();
}

void ConvertOutcomesTable(dao::Database& db)
{
    core::Trace(S("ConvertOutcomesTable"));
    AddOutcomeItemFields(db);
    CopyOutcomeFields(db);
    // The primary key is rebuilt on ItemKey only after every row has its ItemKey filled in.
    db.DropIndex(S("Outcomes"), S("PrimaryKey"));
    db.CreateIndex(S("Outcomes"), S("PrimaryKey"), {S("ItemKey")}, true, true);
    // These old columns are dropped last, after CopyOutcomeFields has read Name, Explanation and
    // the cost fields.
    for (const char* field : {"AlternativeKey", "OutcomeNumber", "Name", "Explanation", "CostBySize", "ResourceCount",
                              "AdjustPercent", "AdjustAmount", "ResourceCosts", "SuppressionCosts",
                              "ListedItemCount", "ListedItemNVC", "TotalScore", "Percent"})
        db.DropField(S("Outcomes"), S(field));
}

// Builds the new table, copies every old row into it, then drops the old table.
void ReplaceTable(dao::Database& db, const QString& oldTable, const QString& newTable,
                  const QList<dao::FieldDef>& fields, const QStringList& primaryKey,
                  const std::function<void(dao::Recordset& from, dao::Recordset& to, int row)>& copyRow)
{
    // The row counter starts at 1 and follows the old table's order; it is passed to copyRow for
    // tables that number their rows. The old table is dropped only after the loop finishes, so a
    // throwing copy leaves it in place. It is dropped even when it had no rows.
    db.CreateTable(newTable, fields, primaryKey);
    auto from = db.OpenTable(oldTable);
    if (from->RecordCount() > 0) {
        auto to = db.OpenTable(newTable);
        int row = 1;
        for (from->MoveFirst(); !from->Eof(); from->MoveNext(), ++row) {
            to->AddNew();
            copyRow(*from, *to, row);
            to->Update();
        }
        to->Close();
    }
    from->Close();
    db.DropTable(oldTable);
}

void ConvertSRTypesTable(dao::Database& db)
{
    core::Trace(S("ConvertSRTypesTable"));
    ReplaceTable(db, S("SRMasterList"), S("SRTypes"),
                 {{S("ItemKey"), FieldType::AutoNumber},
                  {S("ParentKey"), FieldType::Long},
                  {S("ChildIndex"), FieldType::Long},
                  {S("LongName"), FieldType::Memo},
                  {S("ShortName"), FieldType::Memo},
                  {S("UnitType"), FieldType::Memo},
                  {S("UnitName"), FieldType::Memo},
                  {S("UnitCost"), FieldType::Currency}},
                 {S("ItemKey")}, [](dao::Recordset& from, dao::Recordset& to, int) {
                     // The old Key is written into the AutoNumber ItemKey so that existing
                     // references to a type still match. ParentKey is left unset.
                     to.SetField(S("ItemKey"), from.Field(S("Key")));
                     to.SetField(S("ChildIndex"), from.Field(S("Sequence")));
                     to.SetField(S("LongName"), from.Field(S("LongName")));
                     to.SetField(S("ShortName"), from.Field(S("ShortName")));
                     to.SetField(S("UnitType"), from.Field(S("UnitType")));
                     to.SetField(S("UnitName"), from.Field(S("Units")));
                     to.SetField(S("UnitCost"), from.Field(S("Cost")));
                 });
}

void ConvertSRUsesTable(dao::Database& db)
{
    core::Trace(S("ConvertSRUsesTable"));
    ReplaceTable(db, S("SuppressionResources"), S("SRUses"),
                 {{S("ItemKey"), FieldType::Long},
                  {S("OutcomeKey"), FieldType::Long},
                  {S("ItemIndex"), FieldType::Long},
                  {S("SRTypeKey"), FieldType::Long},
                  {S("Quantity"), FieldType::Long},
                  {S("Periods"), FieldType::Long}},
                 {S("ItemKey")}, [](dao::Recordset& from, dao::Recordset& to, int row) {
                     // Each use's ItemKey is its position in the old table, 1 for the first row
                     // read.
                     to.SetField(S("ItemKey"), row);
                     to.SetField(S("OutcomeKey"), from.Field(S("OutcomeKey")));
                     to.SetField(S("ItemIndex"), from.Field(S("SequenceNumber")));
                     to.SetField(S("SRTypeKey"), from.Field(S("ResourceKey")));
                     to.SetField(S("Quantity"), from.Field(S("Quantity")));
                     to.SetField(S("Periods"), from.Field(S("Periods")));
                 });
}

void ConvertItemImpactsTable(dao::Database& db)
{
    core::Trace(S("ConvertItemImpactsTable"));
    ReplaceTable(db, S("ListedItemImpacts"), S("ItemImpacts"),
                 {{S("OutcomeKey"), FieldType::Long},
                  {S("ItemKey"), FieldType::Long},
                  {S("ItemLoss"), FieldType::Currency}},
                 {S("OutcomeKey"), S("ItemKey")}, [](dao::Recordset& from, dao::Recordset& to, int) {
                     to.SetField(S("OutcomeKey"), from.Field(S("OutcomeKey")));
                     to.SetField(S("ItemKey"), from.Field(S("ItemKey")));
                     // A gain was stored positive; the new table holds losses.
                     const float gain = core::GetFieldSingle(from, S("GainLoss"));
                     // A zero gain leaves ItemLoss unset rather than storing zero. For example, a
                     // gain of 250 becomes an ItemLoss of -250.
                     if (gain != 0.0f)
                         to.SetField(S("ItemLoss"), -gain);
                 });
}

void ConvertObjectivesTable(dao::Database& db)
{
    core::Trace(S("ConvertObjectivesTable"));
    auto objectives = db.OpenTable(S("Objectives"));
    if (objectives->RecordCount() > 0) {
        for (objectives->MoveFirst(); !objectives->Eof(); objectives->MoveNext()) {
            // The explanation is read before Edit and written back as RTF.
            const QString explanation = core::GetFieldText(*objectives, S("Explanation"));
            objectives->Edit();
            objectives->SetField(S("Explanation"), richtext::TextToRTF(explanation));
            objectives->Update();
        }
    }
    // Node 3 is the first category of every full file; a file without it must not link to it,
    // or the tree would show an objective that has no row.
    objectives->Seek(3);
    const int firstCategory = objectives->NoMatch() ? 0 : 3;
    // Node 1 is renamed and linked to the first category, or to 0 when node 3 is absent.
    SeekOrThrow(*objectives, 1, S("Objectives"));
    objectives->Edit();
    objectives->SetField(S("Name"), S("Objectives"));
    objectives->SetField(S("ChildKey"), firstCategory);
    objectives->Update();
    // Node 2 is detached from any parent and sibling.
    SeekOrThrow(*objectives, 2, S("Objectives"));
    objectives->Edit();
    objectives->SetField(S("ParentKey"), 0);
    objectives->SetField(S("SiblingKey"), 0);
    objectives->Update();
    objectives->Close();
}

void ConvertRatingsTable(dao::Database& db)
{
    core::Trace(S("ConvertRatingsTable"));
    // Only the Scores table changes here: it gains a memo Description column.
    db.AddField(S("Scores"), {S("Description"), FieldType::Memo});
}

// Impact rows point at list rows by their old keys; the lists now live in Items under 23, one
// row per list row in the same order. All rows are taken from what they held before this step,
// and replaced as a whole, so that no row is moved twice and no key meets itself half-way.
void RenumberItemImpactKeys(dao::Database& db)
{
    // Maps each old list Key to a new item key. List rows, in table order, are paired with the
    // Items rows under parent 23, ordered by ChildIndex and then ItemKey. Pairing stops at
    // whichever runs out first, so surplus old keys stay unmapped.
    QHash<int, int> newKeyOf;
    {
        auto list = db.OpenTable(S("ListOfItems"));
        // With an empty list there is nothing to remap, and the impacts are left as they are.
        if (list->RecordCount() == 0)
            return;
        auto items = db.OpenRecordset(S("SELECT ItemKey FROM Items WHERE ParentKey = 23 ORDER BY ChildIndex, ItemKey"));
        for (list->MoveFirst(); !list->Eof() && !items->Eof(); list->MoveNext(), items->MoveNext())
            newKeyOf.insert(core::GetFieldLong(*list, S("Key")), items->Field(0).toInt());
    }

    struct Impact { QVariant outcome; int item; QVariant loss; };
    QList<Impact> moved;
    {
        auto impacts = db.OpenRecordset(S("SELECT OutcomeKey, ItemKey, ItemLoss FROM ItemImpacts"));
        for (; !impacts->Eof(); impacts->MoveNext()) {
            const int item = impacts->Field(1).toInt();
            // Impacts whose item is not a mapped old key are not collected and stay unchanged.
            if (newKeyOf.contains(item))
                moved.append({impacts->Field(0), item, impacts->Field(2)});
        }
    }
    // Every moved row is deleted before any is re-added. For example, with 5 mapped to 7 and 7
    // mapped to 9, rewriting in place would put a second (outcome, 7) row beside one not yet
    // moved.
    for (const Impact& impact : std::as_const(moved))
        db.Execute(S("DELETE FROM ItemImpacts WHERE OutcomeKey = ? AND ItemKey = ?"), {impact.outcome, impact.item});
    auto impacts = db.OpenTable(S("ItemImpacts"));
    for (const Impact& impact : std::as_const(moved)) {
        impacts->AddNew();
        impacts->SetField(S("OutcomeKey"), impact.outcome);
        // The loss is carried over as read, including a null one.
        impacts->SetField(S("ItemKey"), newKeyOf.value(impact.item));
        impacts->SetField(S("ItemLoss"), impact.loss);
        impacts->Update();
    }
    impacts->Close();
}

} // namespace

void Convert4to41(dao::Database& db, dao::Recordset& properties)
{
    core::TraceStart(S("Convert4to41"));
    // The table steps run before the Items table exists; the order of the remaining steps is set
    // out in the overview.
    ConvertOutcomesTable(db);
    ConvertSRTypesTable(db);
    ConvertSRUsesTable(db);
    ConvertItemImpactsTable(db);
    ConvertObjectivesTable(db);
    ConvertRatingsTable(db);
    detail::CreateItemsTable(db);
    {
        auto items = db.OpenTable(S("Items"));
        detail::AddGroups(*items);
        detail::CopyPropertiesToItemsTable(properties, *items);
        detail::CopyTolmarTopicsToItemsTable(db, *items);
        detail::CopyAlternativesToItemsTable(db, properties, *items);
        detail::CopyManagementGoalsAndListsToItems(db, *items);
        items->Close();
    }
    // This must run after the Items rows under 23 are written, since it reads their keys.
    RenumberItemImpactKeys(db);

    // The format and program ID are set only after every step has succeeded; a throw anywhere
    // earlier leaves them unchanged.
    detail::SetDataFormat(properties, S("04.01.01"));
    detail::SetPropertyValue(properties, S("ProgramID"), S("Standard"));
    core::TraceFinished(S("Convert4to41"));
}

void Convert4to41()
{
    const auto file = detail::CurrentFile();
    Convert4to41(file.db, file.properties);
}

} // namespace upgrade
