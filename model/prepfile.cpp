/*
 * Reads Prep files for import. BuildFCDFileList lists every .fcd file in a folder with its unit
 * name; a file that cannot be read becomes an entry with an empty name. PrepFile::Open runs a
 * chain of checks: a plain file, read permission, a readable or converted copy, and a known
 * DataFormatID. Read then loads the areas, zones, per-acre costs, NVC rows and resource master
 * list into members. Each failure shows a message, closes what was opened and returns null. The
 * copy made for a converted file is kept as long as the database opened from it.
 */
#include "model/prepfile.h"

#include "core/jetfiles.h"
#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompter.h"

#include <QDir>

#include <algorithm>

namespace model {

namespace {

const QString kProperties = QStringLiteral("Properties");

// The Value of a Properties row, "" when there is none.
QString PropertyValue(dao::Database& db, const QString& property)
{
    auto rs = db.OpenTable(kProperties);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(property);
    return core::GetFieldText(*rs, QStringLiteral("Value"));
}

bool IsKnownFormat(const QString& format)
{
    // Only these four exact strings are accepted; an empty or any other DataFormatID is refused.
    return format == QLatin1String("4.01.01") || format == QLatin1String("4.00.00") ||
           format == QLatin1String("3.92.00") || format == QLatin1String("3.00.00");
}

qint64 FieldKey(const dao::Recordset& rs, const QString& field)
{
    const QVariant v = rs.Field(field);
    // A null field reads as 0.
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

QList<PrepFileEntry> BuildFCDFileList(const QString& folder)
{
    core::Trace(QStringLiteral("frmImport.BuildFCDFileList for ") + folder);
    QList<PrepFileEntry> list;
    // Hidden files are included. Names are sorted without regard to case, which sets the order of
    // the returned list.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.fcd")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    bool cancelled = false;
    for (const QString& name : names) {
        core::Trace(QStringLiteral("  ") + name);
        PrepFileEntry entry{name, QString()};
        try {
            const QString path = core::JoinPath(folder, name);
            // One Cancel stops the conversions of the list: its files can still be opened one by one.
            if (cancelled && jet::IsJetFile(path))
                throw dao::Error(dao::Error::Kind::Generic, QStringLiteral("The conversion was cancelled"));
            const core::Readable readable = core::ReadableFile(path);
            // Set from the last file that reached ReadableFile. While it is set, each following
            // Jet file is refused before any conversion is tried.
            cancelled = readable.outcome == jet::Outcome::Cancelled;
            if (readable.path.isEmpty())
                throw dao::Error(dao::Error::Kind::NotDatabase, QStringLiteral("The Jet database cannot be converted"));
            // Opened shared and read-only, since only the UnitName property is read.
            auto db = dao::Database::Open(readable.path, {.exclusive = false, .readOnly = true});
            auto rs = db->OpenTable(kProperties);
            rs->SetIndex(QStringLiteral("PrimaryKey"));
            rs->Seek(QStringLiteral("UnitName"));
            if (rs->NoMatch())
                core::TraceWarning(QStringLiteral("Tolmar Prep file has no unit name"));
            else
                entry.UnitName = core::GetFieldText(*rs, QStringLiteral("Value"));
            rs->Close();
            db->Close();
        } catch (const dao::Error& e) {
            core::TraceWarning(QStringLiteral("Error reading ") + name);
            core::Trace(QStringLiteral("  ") + e.message());
        }
        // Every file gets an entry; after a failure, its UnitName stays empty.
        list.append(entry);
    }
    return list;
}

std::unique_ptr<PrepFile> PrepFile::Open(const QString& path)
{
    core::TraceStart(QStringLiteral("frm12Import.OpenFCDFile"));
    std::unique_ptr<PrepFile> prep(new PrepFile);
    prep->mPath = path;
    // Nothing but a plain file is read: a named pipe would keep the import waiting for a writer.
    if (const QString found = dao::NotAFile(path); !found.isEmpty()) {
        core::SayNotAFile(path, found);
        core::TraceFinished(QStringLiteral("Unsuccesful OpenFCDFile ") + path);
        return nullptr;
    }
    // Each refusal up to this point returns null with a message and a trace. Nothing has been
    // opened yet, so nothing needs closing.
    if (!core::PermittedToRead(path)) {
        core::SayNoPermissionToRead(path);
        core::TraceFinished(QStringLiteral("Unsuccesful OpenFCDFile ") + path);
        return nullptr;
    }
    // A Jet Prep file is read through its SQLite copy, with every check below.
    const core::Readable readable = core::ReadableFile(path);
    if (readable.path.isEmpty()) {
        core::SayNotReadable(path, readable);
        core::TraceFinished(QStringLiteral("Unsuccesful OpenFCDFile ") + path);
        return nullptr;
    }
    // Kept in the object so the copy lasts while its database is open; Close releases it.
    prep->mCopy = readable.copy;
    const QString file = readable.path;
    // An exception other than dao::Error leaves the function, and destroying prep then runs Close.
    try {
        // Read-only, and held: no writer can change the file while it is shown.
        prep->mDb = dao::Database::Open(file, {.exclusive = true, .readOnly = true});
        prep->mFormatID = PropertyValue(*prep->mDb, QStringLiteral("DataFormatID"));
        // An unknown format closes the database and the copy before the user is told.
        if (!IsKnownFormat(prep->mFormatID)) {
            core::Trace(QStringLiteral("  DataFormatID ") + prep->mFormatID);
            prep->Close();
            ui::MsgBox(QStringLiteral("The file uses an incompatible format.  It cannot be opened."));
            core::TraceFinished(QStringLiteral("Unsuccesful OpenFCDFile ") + path);
            return nullptr;
        }
        prep->Read();
        // A copy that could be read only in part still opens. The user is told which tables fell
        // short, and the rest is offered for import.
        if (prep->mCopy && !prep->mCopy->ShortTables().isEmpty())
            ui::MsgBox(ui::Lines(QStringList{QStringLiteral("%1 could not be read whole.").arg(prep->FileName())} +
                                 core::ShortTableLines(prep->mCopy->ShortTables()) +
                                 QStringList{QStringLiteral("What could be read is offered for import.")}),
                       ui::Buttons::OK, ui::Icon::Information);
    } catch (const dao::Error& e) {
        core::Trace(QStringLiteral("  ") + e.message());
        prep->Close();
        // What a file made by another program holds is named, so that its maker can be told; a
        // Prep file damaged on its way is told as damaged.
        QStringList lines;
        // IsDamage chooses between the two messages. A Foreign error's own message is added to the
        // second one.
        if (core::IsDamage(e, file)) {
            lines << QStringLiteral("The Prep file %1 is damaged: Tolmar Advanced cannot read all of it.").arg(prep->FileName())
                  << QStringLiteral("It cannot be opened.") << QStringLiteral("Copy it again from where it came.");
        } else {
            lines << QStringLiteral("The file does not appear to be a Tolmar Prep file.");
            if (e.kind() == dao::Error::Kind::Foreign)
                lines << e.message();
            lines << QStringLiteral("It cannot be opened.");
        }
        ui::MsgBox(ui::Lines(lines));
        core::TraceFinished(QStringLiteral("Unsuccesful OpenFCDFile ") + path);
        return nullptr;
    }
    core::TraceFinished(QStringLiteral("OpenFCDFile ") + path);
    return prep;
}

PrepFile::~PrepFile() { Close(); }

void PrepFile::Close()
{
    // Once mDb is reset, calling Close again does nothing. The destructor relies on this after an
    // explicit Close.
    if (!mDb)
        return;
    core::Trace(QStringLiteral("frmImport.DBPrep_Close"));
    try {
        mDb->Close();
    } catch (const dao::Error&) {
        // A read-only file has nothing to write back; closing cannot lose anything.
    }
    // The database is released before the copy it was opened from.
    mDb.reset();
    mCopy.reset();
}

QString PrepFile::FileName() const { return core::GetFileTitle(mPath); }

void PrepFile::Read()
{
    dao::Database& db = *mDb;
    const QString pk = QStringLiteral("PrimaryKey");

    // Any dao::Error thrown while reading the tables reaches Open, which closes the file.
    mSRDataSource = PropertyValue(db, QStringLiteral("SRDataSource"));

    // "3.00.00" files were written before areas were kept; they offer none.
    if (mFormatID != QLatin1String("3.00.00")) {
        auto rs = db.OpenTable(QStringLiteral("ManagementGoals"));
        rs->SetIndex(pk);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            mAreas.append({int(FieldKey(*rs, QStringLiteral("Key"))), core::GetFieldText(*rs, QStringLiteral("ManagementArea")),
                           core::GetFieldText(*rs, QStringLiteral("Explanation"))});
    }

    {
        auto rs = db.OpenTable(QStringLiteral("FMZList"));
        rs->SetIndex(pk);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            mZones.append({FieldKey(*rs, QStringLiteral("Key")), core::GetFieldText(*rs, QStringLiteral("Name")),
                           core::GetFieldLong(*rs, QStringLiteral("RLCount"))});
    }
    {
        auto rs = db.OpenTable(QStringLiteral("SuppressionPerAcreCost"));
        rs->SetIndex(pk);
        // Cost rows are grouped by FMZKey and, within a group, keyed by Sequence. NVC rows are
        // grouped by FMZKey and keyed by ResourceNumber, each holding the six FIL values.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            mCostRows[FieldKey(*rs, QStringLiteral("FMZKey"))].insert(
                core::GetFieldLong(*rs, QStringLiteral("Sequence")),
                {core::GetFieldSingle(*rs, QStringLiteral("TopSize")), core::GetFieldSingle(*rs, QStringLiteral("Cost"))});
    }
    {
        auto rs = db.OpenTable(QStringLiteral("NVCPerAcre"));
        rs->SetIndex(pk);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            PrepNVCRow row{};
            for (int fil = 1; fil <= 6; ++fil)
                row[fil - 1] = core::GetFieldSingle(*rs, QStringLiteral("FIL%1").arg(fil));
            mNVCRows[FieldKey(*rs, QStringLiteral("FMZKey"))].insert(
                core::GetFieldLong(*rs, QStringLiteral("ResourceNumber")), row);
        }
    }
    {
        // No index is set, so master-list rows come in the table's own order and are kept as raw
        // field values.
        auto rs = db.OpenTable(QStringLiteral("SRMasterList"));
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            mMasterList.append({rs->Field(QStringLiteral("Sequence")), rs->Field(QStringLiteral("Category")),
                                rs->Field(QStringLiteral("LongName")), rs->Field(QStringLiteral("ShortName")),
                                rs->Field(QStringLiteral("UnitType")), rs->Field(QStringLiteral("Units")),
                                rs->Field(QStringLiteral("Cost"))});
    }
}

QList<PrepFMUEntry> PrepFile::FMUEntries() const
{
    QList<PrepFMUEntry> entries;
    // Each zone yields up to kMaxUnitsPerZone entries named zone-1, zone-2 and so on. A zone North
    // with RLCount 3 gives North-1 to North-3; a count of 0 or less gives none.
    for (const PrepZone& zone : mZones)
        for (int i = 1; i <= std::min(zone.RLCount, kMaxUnitsPerZone); ++i)
            entries.append({zone.Name + QLatin1Char('-') + QString::number(i), FMUCode(zone.Key, i)});
    return entries;
}

const PrepArea* PrepFile::FindArea(int key) const
{
    // Returns the first area with the key, or null. The pointer stays valid only while mAreas is
    // unchanged.
    auto it = std::find_if(mAreas.begin(), mAreas.end(), [key](const PrepArea& a) { return a.Key == key; });
    return it == mAreas.end() ? nullptr : &*it;
}

const PrepZone* PrepFile::FindZone(qint64 key) const
{
    // Returns the first zone with the key, or null, with the same lifetime as the area pointer.
    auto it = std::find_if(mZones.begin(), mZones.end(), [key](const PrepZone& z) { return z.Key == key; });
    return it == mZones.end() ? nullptr : &*it;
}

} // namespace model
