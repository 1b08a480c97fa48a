/*
 * Imports the chosen parts of an open Prep file into the open data file: the suppression resource
 * master list when it is due, the chosen resource management areas, and the chosen fire management
 * units with their per-acre cost and NVC rows. ImportFromPrep first resolves every area key and
 * checks every unit code, so a bad request is refused before anything is written. All writes then
 * run inside one dao::Transaction, which ends by recording the file name in the ImportFCD
 * property. When the data file fails during the writes, the item, FMU and resource type caches are
 * cleared and the user is told why.
 */
#include "model/prepimport.h"

#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/keysleft.h"
#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u91trace.h"
#include "model/g33fmus.h"
#include "model/g38srtypes.h"
#include "model/prepfile.h"
#include "platform/dao/dao.h"
#include "platform/richtext/texttortf.h"
#include "platform/ui/prompter.h"

#include <stdexcept>

namespace model {

namespace {

// Every unit gets exactly nine cost rows (size classes 1..9) and fourteen NVC rows (resources
// 1..14).
constexpr int kCostRows = 9;
constexpr int kNVCRows = 14;

// A fault found before anything is written; its text says what is wrong.
struct ImportFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every call to Fault comes before the transaction opens, so a fault always leaves the data file
// untouched.
[[noreturn]] void Fault(const QString& text) { throw ImportFault(text.toStdString()); }

QString Quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

// The numbers in 1..count that rows lacks, as "3, 4, 9".
template <typename Rows>
QString Missing(const Rows& rows, int count)
{
    // Example: rows with keys 1, 2 and 5..9 and a count of 9 give "3, 4"; an empty result means
    // nothing is missing.
    QStringList missing;
    for (int i = 1; i <= count; ++i)
        if (!rows.contains(i))
            missing << QString::number(i);
    return missing.join(QStringLiteral(", "));
}

// Example: code 1203 splits into zone 12 and number 3; if zone 12 has an RLCount of 2, the unit is
// refused.
const PrepZone& CheckUnit(const PrepFile& prep, qint64 code)
{
    const qint64 zoneKey = FMUCodeZone(code);
    const int number = FMUCodeNumber(code);
    const PrepZone* zone = prep.FindZone(zoneKey);
    if (!zone)
        Fault(QStringLiteral("It has no zone with the key %1.").arg(zoneKey));
    // A code keeps the number in two digits, so a unit numbered 100 or more would share its code
    // with a unit of the next zone.
    if (zone->RLCount > kMaxUnitsPerZone)
        Fault(QStringLiteral("Zone %1 claims %2 fire management units; at most %3 can be imported.")
                  .arg(Quoted(zone->Name))
                  .arg(zone->RLCount)
                  .arg(kMaxUnitsPerZone));
    // This also refuses number 0, as from code 1200.
    if (number < 1 || number > zone->RLCount)
        Fault(QStringLiteral("Zone %1 has no fire management unit number %2.").arg(Quoted(zone->Name)).arg(number));
    // Only the cost rows must all be there: a resource without its NVC row imports as 0.
    const QString cost = Missing(prep.CostRows(zoneKey), kCostRows);
    if (!cost.isEmpty())
        Fault(QStringLiteral("Zone %1 lacks its cost per acre for size classes %2.").arg(Quoted(zone->Name), cost));
    return *zone;
}

// The master list goes in once per data file, and never under resource lines that use the
// types it would replace.
bool MasterListDue(dao::Database& db)
{
    // A nonempty ImportFCD means an earlier Prep import into this data file has already committed.
    if (!core::Property_Get(QStringLiteral("ImportFCD")).isEmpty())
        return false;
    return db.OpenTable(QStringLiteral("SRUses"))->RecordCount() == 0;
}

void ImportSRMasterList(dao::Database& db, const PrepFile& prep)
{
    core::Trace(QStringLiteral("frmImport.ImportSRMasterList"));
    // Keys are never handed out twice: the list replaced makes no room for the new one.
    core::RefuseUnlessAutoNumbersLeft(QStringLiteral("SRTypes"), prep.MasterList().size(),
                                      QStringLiteral("suppression resources"));
    db.Execute(QStringLiteral("DELETE FROM SRTypes"));
    auto rs = db.OpenTable(QStringLiteral("SRTypes"));
    for (const PrepResource& r : prep.MasterList()) {
        rs->AddNew();
        // The Prep fields go to differently named columns (Sequence to ChildIndex, Category to
        // ParentKey, Units to UnitName), and the values are written as stored, without conversion.
        rs->SetField(QStringLiteral("ChildIndex"), r.Sequence);
        rs->SetField(QStringLiteral("ParentKey"), r.Category);
        rs->SetField(QStringLiteral("LongName"), r.LongName);
        rs->SetField(QStringLiteral("ShortName"), r.ShortName);
        rs->SetField(QStringLiteral("UnitType"), r.UnitType);
        rs->SetField(QStringLiteral("UnitName"), r.Units);
        rs->SetField(QStringLiteral("UnitCost"), r.Cost);
        rs->Update();
    }
    rs->Close();
    core::Property_Set(QStringLiteral("SRDataSource"), prep.SRDataSource());
}

void ImportRMA(const PrepArea& area)
{
    core::Trace(QStringLiteral("frmImport.ImportRMA ") + QString::number(area.Key));
    // The objectives are plain text in the Prep file and are turned into rich text before the new
    // area is saved.
    core::NewRMA(area.ManagementArea, richtext::TextToRTF(area.Explanation))->SaveChanges();
}

void ImportPerAcreCost(dao::Database& db, const PrepFile& prep, qint64 zoneKey, int fmuKey)
{
    core::Trace(QStringLiteral("frmImport.ImportPerAcreCost"));
    const QMap<int, PrepCostRow> rows = prep.CostRows(zoneKey);
    auto rs = db.OpenTable(QStringLiteral("SuppressionPerAcreCost"));
    // CheckUnit has already made sure all nine sequences are present, so rows[sequence] never
    // yields a default row here.
    for (int sequence = 1; sequence <= kCostRows; ++sequence) {
        rs->AddNew();
        rs->SetField(QStringLiteral("FMZKey"), fmuKey);
        rs->SetField(QStringLiteral("Sequence"), sequence);
        // The rows are keyed by zone, so every unit imported from one zone gets the same costs.
        rs->SetField(QStringLiteral("TopSize"), rows[sequence].TopSize);
        rs->SetField(QStringLiteral("Cost"), rows[sequence].Cost);
        rs->Update();
    }
    rs->Close();
}

void ImportNVCPerAcre(dao::Database& db, const PrepFile& prep, qint64 zoneKey, int fmuKey)
{
    core::Trace(QStringLiteral("frmImport.ImportNVCPerAcre"));
    const QMap<int, PrepNVCRow> rows = prep.NVCRows(zoneKey);
    auto rs = db.OpenTable(QStringLiteral("NVCPerAcre"));
    for (int resource = 1; resource <= kNVCRows; ++resource) {
        const PrepNVCRow values = rows.value(resource, PrepNVCRow{});   // a missing row reads 0
        rs->AddNew();
        rs->SetField(QStringLiteral("FMZKey"), fmuKey);
        rs->SetField(QStringLiteral("ResourceNumber"), resource);
        // Column FIL1..FIL6 takes array index 0..5.
        for (int fil = 1; fil <= 6; ++fil)
            rs->SetField(QStringLiteral("FIL%1").arg(fil), values[size_t(fil - 1)]);
        rs->Update();
    }
    rs->Close();
}

void ImportFMURL(dao::Database& db, const PrepFile& prep, qint64 code)
{
    core::Trace(QStringLiteral("frmImport.ImportFMURL ") + QString::number(code));
    const qint64 zoneKey = FMUCodeZone(code);
    const PrepZone* zone = prep.FindZone(zoneKey);
    // zone is not checked for null because CheckUnit has accepted every code first. Example: zone
    // "North" and code 1203 give the unit "North-3". Its item key becomes the FMZKey of both row
    // tables.
    const auto fmu = model::NewFMU(QString(), zone->Name + QLatin1Char('-') + QString::number(FMUCodeNumber(code)));
    ImportPerAcreCost(db, prep, zoneKey, fmu->ItemKey());
    ImportNVCPerAcre(db, prep, zoneKey, fmu->ItemKey());
}

void Refuse(const PrepFile& prep, const QString& fault)
{
    core::TraceWarning(QStringLiteral("Import from ") + prep.FileName() + QStringLiteral(" refused: ") + fault);
    ui::MsgBox(ui::Lines({QStringLiteral("The Prep file %1 cannot be imported.").arg(prep.FileName()), fault,
                          QStringLiteral("Nothing has been imported.")}),
               ui::Buttons::OK, ui::Icon::Warning);
}

// The data file took none of the import, for a cause of its own that the Prep file has no part in.
void SayDataFileRefused(const PrepFile& prep, const std::exception& e)
{
    // Only a dao::Error carries a kind; any other exception counts as Generic. error is
    // dereferenced only in the ChangedElsewhere branch, where it cannot be null.
    const auto* error = dynamic_cast<const dao::Error*>(&e);
    const dao::Error::Kind kind = error ? error->kind() : dao::Error::Kind::Generic;
    if (kind == dao::Error::Kind::DiskFull) {
        ui::MsgBox(ui::Lines({QStringLiteral("The Prep file %1 cannot be imported: the disk that holds the data file %2 is full.")
                                  .arg(prep.FileName(), core::GetDatafileTitle()),
                              QStringLiteral("Nothing has been imported. Free some space on that disk, and import it again.")}),
                   ui::Buttons::OK, ui::Icon::Warning);
    } else if (kind == dao::Error::Kind::ChangedElsewhere) {
        // Its text says what became of the data file and what to do.
        Refuse(prep, error->message());
    } else {
        Refuse(prep, QStringLiteral("The data file %1 refused a change: %2")
                         .arg(core::GetDatafileTitle(), QString::fromStdString(e.what())));
    }
}

} // namespace

bool ImportFromPrep(const PrepFile& prep, const QList<int>& areaKeys, const QList<qint64>& fmuCodes)
{
    core::Trace(QStringLiteral("frmImport.cmdImport_Click"));
    dao::Database* db = core::gDatabase();
    if (!db || !core::gFileOpen()) {
        Refuse(prep, QStringLiteral("No data file is open."));
        return false;
    }

    // These are declared outside the try so that both catch blocks can tell what was under way.
    bool masterList = false;
    bool itemsAdded = false;
    try {
        QList<const PrepArea*> areas;
        // All area keys are resolved before any write, so one unknown key refuses the whole
        // import.
        for (int key : areaKeys) {
            const PrepArea* area = prep.FindArea(key);
            if (!area)
                Fault(QStringLiteral("It has no resource management area with the key %1.").arg(key));
            areas.append(area);
        }
        for (qint64 code : fmuCodes)
            CheckUnit(prep, code);
        // This is decided before the transaction opens, so the empty-list check below can still
        // refuse without writing anything.
        masterList = MasterListDue(*db);
        // An empty list empties nothing in an analysis that has no resource types yet.
        if (masterList && prep.MasterList().isEmpty() && db->OpenTable(QStringLiteral("SRTypes"))->RecordCount() > 0)
            Fault(QStringLiteral("Its suppression resource master list is empty, and importing it would empty "
                                 "the resource list of this analysis."));

        dao::Transaction tx(*db);
        if (masterList)
            ImportSRMasterList(*db, prep);
        for (const PrepArea* area : areas) {
            // The flag is set before the first ImportRMA, so a failure inside that call still
            // clears the item cache.
            itemsAdded = true;
            ImportRMA(*area);
        }
        for (qint64 code : fmuCodes)
            ImportFMURL(*db, prep, code);
        // Recording the file name makes MasterListDue false for every later import into this data
        // file.
        core::Property_Set(QStringLiteral("ImportFCD"), prep.FileName());
        tx.commit();
    } catch (const ImportFault& fault) {
        // An ImportFault is thrown only before the transaction exists, so no cache needs clearing.
        Refuse(prep, QString::fromStdString(fault.what()));
        return false;
    } catch (const std::exception& e) {
        // The transaction has rolled back: forget what the caches took from it.
        if (itemsAdded)
            core::ClearItems();
        // The FMU and resource type caches are cleared on every failure, whether or not this
        // import reached them.
        model::ClearFMUs();
        model::ClearSRTypes();
        core::TraceError(QStringLiteral("Import from ") + prep.FileName() + QStringLiteral(": ") + QString::fromStdString(e.what()));
        SayDataFileRefused(prep, e);
        return false;
    }
    // New units were added, so the FMU cache is refreshed. Resource types change only when the
    // master list was replaced.
    model::ClearFMUs();
    if (masterList)
        model::ClearSRTypes();
    return true;
}

} // namespace model
