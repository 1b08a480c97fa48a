#include "core/u11datafile.h"

#include "core/jetfiles.h"
#include "core/u12tlmfiles.h"
#include "core/u13folders.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"
#include "platform/ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace core {

namespace {

std::unique_ptr<dao::Database> gDb;
std::unique_ptr<dao::Recordset> gProps;
bool gOpen = false;
bool gCreating = false;
bool gWholeCheckPending = false;
Upgrader* gUpgrader = nullptr;
// What the open of the file now open made of it before it was open ("a Tolmar Rude 06 file", "an
// Advanced edition file"): written and kept, whatever becomes of the open after that.
QStringList gConverted;

const QString kStoredAsYouWork =
    QStringLiteral("It cannot be opened, because every change is stored in the file as you work.");
const QString kInUse = QStringLiteral("The file is in use by another program or by another copy of Tolmar Advanced.");

void Say(const QStringList& lines, ui::Icon icon = ui::Icon::None, const QString& title = ui::kProgramTitle)
{
    ui::MsgBox(ui::Lines(lines), ui::Buttons::OK, icon, ui::Answer::OK, title);
}

void SayNotTolmarFile()
{
    Say({QStringLiteral("The file does not appear to be a Tolmar Rude file."), QStringLiteral("It cannot be opened.")});
}

// Closes whatever an open left behind; never throws, so that it can run on every failure path.
void Release()
{
    gOpen = false;
    gWholeCheckPending = false;
    gConverted.clear();
    try {
        if (gProps)
            gProps->Close();
    } catch (...) {
    }
    gProps.reset();
    try {
        if (gDb)
            gDb->Close();
    } catch (...) {
    }
    gDb.reset();
}

// The formats of earlier versions that an open converts to the current one.
const QString kBetaFormat = QStringLiteral("06.00.beta");
const QString kFormat5 = QStringLiteral("05.01.02");
const QString kFormat41 = QStringLiteral("04.01.01");
const QStringList kFormats4 = {QStringLiteral("4.00.00"), QStringLiteral("3.93.00")};

// Whether an open takes a file of the format, as it is or converted.
bool FormatOpens(const QString& format)
{
    if (format == kCurrentFormat || format == kBetaFormat)
        return true;
    return gUpgrader && (format == kFormat5 || format == kFormat41 || kFormats4.contains(format));
}

// The conversions a format needs, after the user agreed; false when the file is refused.
bool CheckFormat(const QString& format)
{
    const auto incompatible = [] {
        Say({QStringLiteral("This file uses an incompatible format"),
             QStringLiteral("and cannot be opened using Tolmar Rude 06.")});
        return false;
    };
    if (format == kCurrentFormat)
        return true;
    if (format == kBetaFormat) {
        gProps->Edit();
        gProps->SetField(QStringLiteral("Value"), kCurrentFormat);
        gProps->Update();
        return true;
    }
    if (format == QLatin1String("3.00.00")) {
        Say({QStringLiteral("This is a Tolmar Rude '98 file."), QStringLiteral("It cannot be opened using Tolmar Rude 06.")},
            ui::Icon::Critical, QStringLiteral("Tolmar Rude '98 File"));
        return false;
    }
    if (!FormatOpens(format))
        return incompatible();
    // The conversion reads the tables of the older format, which the open's check of the numbers
    // left out as no table of this format: they are checked before anything is asked or written.
    gDb->CheckEveryValue();
    const bool from5 = format == kFormat5;
    const bool from41 = format == kFormat41;
    const bool from4 = kFormats4.contains(format);
    if (!(from5 ? gUpgrader->QueryConvert5to6() : gUpgrader->QueryConvert41to5()))
        return false;
    if (from4)
        gUpgrader->Convert4to41();
    if (from4 || from41)
        gUpgrader->Convert41to5();
    gUpgrader->Convert5to6();
    // A chain that stops short would be taken for converted now and converted again next time.
    gProps->Seek(QStringLiteral("DataFormatID"));
    const QString reached = GetFieldText(*gProps, QStringLiteral("Value"));
    if (reached != kCurrentFormat)
        throw dao::Error(dao::Error::Kind::Generic,
                         QStringLiteral("The conversion from %1 ended at format \"%2\"").arg(format, reached));
    return true;
}

// The tables of the current format, each with its columns and the fields of its primary key
// separated by blanks.
struct FormatTable {
    const char* name;
    const char* columns;
    const char* key;
};
constexpr FormatTable kFormatTables[] = {
#include "currentformat.inc"
};

// The schema of a file made from the template, entry for entry.
constexpr dao::SchemaEntry kOwnSchema[] = {
#include "ownschema.inc"
};

QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What the open file lacks of the current format ("the table FMZList", "the field Items.Body",
// "the key of the table Items (ItemKey)"). A file without them would open and then fail at
// every load, after its name had been written into it; every table is read in the order of its
// key and its rows are found by it.
QStringList MissingParts(const dao::Database& db)
{
    QStringList missing;
    const QStringList tables = db.TableNames();
    for (const FormatTable& table : kFormatTables) {
        const QString name = QString::fromLatin1(table.name);
        if (!tables.contains(name, Qt::CaseInsensitive)) {
            missing << QStringLiteral("the table %1").arg(name);
            continue;
        }
        // Names only: working out each field's full definition cost more than the rest of the check.
        for (const QString& column : Words(table.columns))
            if (!db.FieldExists(name, column))
                missing << QStringLiteral("the field %1.%2").arg(name, column);
        const QStringList key = Words(table.key);
        if (db.PrimaryKey(name).join(QLatin1Char(' ')).compare(key.join(QLatin1Char(' ')), Qt::CaseInsensitive) != 0)
            missing << QStringLiteral("the key of the table %1 (%2)").arg(name, key.join(QStringLiteral(", ")));
    }
    return missing;
}

// What a journal found beside the file must give for it to be rolled in: a data file of this
// program that the open takes, not one of some other file's pages mixed into this one's, nor one
// of the file's own, part of its save left in it.
bool HoldsAnAnalysis(dao::Database& db)
{
    if (!db.TableExists(QStringLiteral("Properties")))
        return false;
    const auto props = db.OpenTable(QStringLiteral("Properties"));
    props->SetIndex(QStringLiteral("PrimaryKey"));
    props->Seek(QStringLiteral("DataFormatID"));
    if (props->NoMatch())
        return false;
    const QString format = GetFieldText(*props, QStringLiteral("Value"));
    return FormatOpens(format) && (format != kCurrentFormat || db.IsOwnSchema() || MissingParts(db).isEmpty());
}

// Refuses, before anything is written, a file that lacks part of the current format.
bool CheckComplete(const QString& path)
{
    // The template's schema and the format's parts are read from the same script.
    if (gDb->IsOwnSchema())
        return true;
    QStringList missing = MissingParts(*gDb);
    if (missing.isEmpty())
        return true;
    TraceError(QStringLiteral("OpenDatafile %1: missing %2").arg(path, missing.join(QStringLiteral(", "))));
    constexpr int kNamed = 5;
    if (missing.size() > kNamed) {
        const qsizetype more = missing.size() - kNamed;
        missing = missing.mid(0, kNamed);
        missing << QStringLiteral("%1 more").arg(more);
    }
    Say({QStringLiteral("The file does not appear to be a Tolmar Rude file."),
         QStringLiteral("Missing from it: %1.").arg(missing.join(QStringLiteral(", "))),
         QStringLiteral("It cannot be opened.")});
    return false;
}

// Files of the other editions open only once converted to this one.
bool CheckAdvancedMode(const QString& programId)
{
    if (programId == kProgramEdition || gCreating)
        return true;
    const QString edition = programId.isEmpty() ? QStringLiteral("Standard") : programId;
    const ui::Answer answer = ui::MsgBox(
        ui::Lines({QStringLiteral("This file was made with the %1 edition of Tolmar Rude.").arg(edition),
                   QStringLiteral("Tolmar Advanced can open it once it is converted to an Advanced edition file."),
                   QString(), QStringLiteral("Convert the file and open it?")}),
        ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes, QStringLiteral("Convert to Tolmar Advanced?"));
    if (answer != ui::Answer::Yes)
        return false;
    Property_Set(QStringLiteral("ProgramID"), kProgramEdition);
    return true;
}

// path: the file the user knows, opened: the one the engine read (a Jet file's converted copy).
void SayOpenError(const dao::Error& e, const QString& path, const QString& opened)
{
    switch (e.kind()) {
    case dao::Error::Kind::Foreign:
        Say({QStringLiteral("The file does not appear to be a Tolmar Rude file."), e.message(),
             QStringLiteral("It cannot be opened.")});
        break;
    case dao::Error::Kind::DiskFull:
        SayDiskFull(path);
        break;
    case dao::Error::Kind::NotFound:
        Say({QStringLiteral("The file %1 cannot be found.").arg(path), QStringLiteral("It cannot be opened.")});
        break;
    case dao::Error::Kind::Locked:
        Say({kInUse, QStringLiteral("It cannot be opened until it is closed there.")});
        break;
    case dao::Error::Kind::ReadOnly:
        Say({QStringLiteral("The file %1 is read-only.").arg(path), kStoredAsYouWork});
        break;
    case dao::Error::Kind::ForeignJournal: {
        const QString journal = JournalShown(path);
        Say({QStringLiteral("The file %1 cannot be opened: the file \"%2\" beside it, left by a save that was cut "
                            "short, does not fit it.")
                 .arg(path, journal),
             QStringLiteral("Nothing in either file has been changed."),
             QStringLiteral("If the file was copied there from elsewhere, move \"%1\" out of that folder and open "
                            "the file again.")
                 .arg(journal)});
        break;
    }
    case dao::Error::Kind::UntoldJournal: {
        const QString journal = JournalShown(path);
        Say({QStringLiteral("The file %1 cannot be opened: the file \"%2\" beside it was left by a save that was cut "
                            "short, of this file by another program, or of another copy of it.")
                 .arg(path, journal),
             QStringLiteral("Nothing in either file has been changed."),
             QStringLiteral("If the file was copied there from elsewhere after that save, move \"%1\" out of that "
                            "folder and open the file again. Otherwise keep the two files together, as they are, and "
                            "open the file with the program that made that save: it takes the save back.")
                 .arg(journal)});
        break;
    }
    case dao::Error::Kind::DamagedJournal: {
        const QString journal = JournalShown(path);
        Say({QStringLiteral("The file %1 cannot be opened: a save to it was cut short, and the file \"%2\" beside it, "
                            "which holds what that save replaced, is damaged or incomplete.")
                 .arg(path, journal),
             QStringLiteral("Nothing in either file has been changed."),
             QStringLiteral("Keep the two files together, as they are: without \"%1\", the file would open with that "
                            "save written only in part.")
                 .arg(journal)});
        break;
    }
    case dao::Error::Kind::UnreadableJournal: {
        const QString journal = JournalShown(path);
        if (const QString found = dao::NotAFile(dao::JournalOf(path)); !found.isEmpty())
            Say({QStringLiteral("The file %1 cannot be opened: beside it, at the name \"%2\" that the journal of its saves "
                                "takes, stands %3.")
                     .arg(path, journal, found),
                 QStringLiteral("Nothing in it has been changed."),
                 QStringLiteral("Rename that %1 or move it elsewhere, and open the file again.")
                     .arg(found.section(QLatin1Char(' '), 1))});
        else
            Say({QStringLiteral("The file %1 cannot be opened: the file \"%2\" beside it, left by a save that was cut "
                                "short, %3.")
                     .arg(path, journal, JournalUnreadable(path)),
                 QStringLiteral("Nothing in either file has been changed."),
                 QStringLiteral("Keep the two files together, as they are, and open the file once \"%1\" can be read: "
                                "without it, the file could open with that save written only in part.")
                     .arg(journal)});
        break;
    }
    case dao::Error::Kind::NotDatabase:
        if (IsDamage(e, opened)) {
            Say({QStringLiteral("The file %1 is damaged: Tolmar Advanced cannot read all of it.").arg(path),
                 QStringLiteral("It cannot be opened. Nothing in it has been changed."),
                 QStringLiteral("If you keep a copy of it elsewhere (a backup), open that copy.")});
            break;
        }
        SayNotTolmarFile();
        break;
    default:
        SayNotTolmarFile();
        break;
    }
}

void SayOpenError(const dao::Error& e, const QString& path) { SayOpenError(e, path, path); }

// Why a file could not be written at path, from the error the system gave, in the user's words.
QString WhyNotWritten(const QString& path, int error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The file %1 cannot be written: the disk it is on is full. Free some space on that disk, or "
                              "create the file elsewhere.")
            .arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("You do not have permission to write in the folder %1.").arg(folder);
    case EROFS:
        return QStringLiteral("The folder %1 is on a disk that cannot be written.").arg(folder);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder %1 does not exist.").arg(folder);
    default:
        return QStringLiteral("The file %1 cannot be written: %2.").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Copies a whole file to a name of its own beside the target, on the disk before it returns:
// the name of that copy, or "" with why not in *why, nothing left behind.
QString CopyBeside(const QString& from, const QString& to, QString* why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("The file %1 cannot be read.").arg(QDir::toNativeSeparators(from));
        return {};
    }
    const QString part = to + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    // A template shipped read-only must still give a file the user can edit.
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *why = WhyNotWritten(to, errno);
        return {};
    }
    int error = 0;
    while (error == 0) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                error = EIO;
            break;
        }
        for (qsizetype done = 0; done < chunk.size() && error == 0;) {
            const ssize_t written = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
            if (written >= 0)
                done += written;
            else if (errno != EINTR)
                error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(partName.constData());
        *why = WhyNotWritten(to, error);
        return {};
    }
    return part;
}

// Whether the file starts as every database does; nothing when it cannot be read.
std::optional<bool> StartsAsADatabase(const QString& path)
{
    // A named pipe opened to be read waits for a writer: only a plain file is read.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QByteArray kHeader("SQLite format 3\0", 16);
    return file.read(kHeader.size()) == kHeader;
}

// An empty or foreign file would otherwise be taken for a new, empty database and written to.
bool LooksLikeDatabase(const QString& path)
{
    return StartsAsADatabase(path).value_or(true);   // one that cannot be read: the engine says why
}

// Puts a whole copy in place of the target, for good: false, the copy gone, when it cannot be.
bool PutInPlace(const QString& part, const QString& to)
{
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    dao::SyncFolder(QFileInfo(to).absolutePath());
    return true;
}

// True when a file we are about to replace is held by another program or another copy of
// this one: replacing it would pull the file from under that copy and lose its later edits.
bool InUseElsewhere(const QString& path)
{
    if (!QFileInfo(path).isFile() || !LooksLikeDatabase(path))
        return false;
    try {
        dao::Database::Open(path)->Close();
    } catch (const dao::Error& e) {
        return e.kind() == dao::Error::Kind::Locked;
    }
    return false;
}

QString Absolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// While a data file is open, the engine keeps the journal of its saves beside it, named as the
// file with "-journal" added, which its folder must take. A name too long for that, as the user is
// told of it (shown: the name the user knows the file at path by), and the longest it may be in
// bytes; none (longest -1) when it fits.
struct TooLongName {
    QString name;
    qint64 longest = -1;
};

TooLongName NameTooLong(const QString& path, const QString& shown)
{
    // The journal goes beside the file a link names, in that file's folder.
    const QFileInfo file(dao::EngineFile(path));
    const long most = ::pathconf(QFile::encodeName(file.absolutePath()).constData(), _PC_NAME_MAX);
    const qint64 longest = (most > 0 ? most : 255) - qint64(std::strlen("-journal"));
    const qint64 over = QFile::encodeName(file.fileName()).size() - longest;
    if (over <= 0)
        return {};
    // A link of another name: the name to make shorter is the one of the file it names.
    if (file.fileName() != QFileInfo(path).fileName())
        return {Absolute(file.filePath()), longest};
    return {shown, std::max<qint64>(1, QFile::encodeName(QFileInfo(shown).fileName()).size() - over)};
}

// Why a name is too long for a data file, and how long it may be.
QStringList SayWhyTooLong(qint64 longest)
{
    return {QStringLiteral("While a file is open, Tolmar Advanced keeps a journal of its saves beside it, named as the "
                           "file with \"-journal\" added, and its folder takes no name that long."),
            QStringLiteral("A name of at most %1 bytes fits: as many plain letters or digits, fewer accented letters (two "
                           "bytes each) or letters of other scripts (three or four).")
                .arg(longest)};
}

// A file whose name passes longest cannot be made: the user is told.
bool NameFits(const QString& path, const QString& unable)
{
    const TooLongName tooLong = NameTooLong(path, path);
    if (tooLong.longest < 0)
        return true;
    Say(QStringList{unable, QStringLiteral("The name %1 is too long.").arg(tooLong.name)} + SayWhyTooLong(tooLong.longest));
    return false;
}

// The file open with everything the program holds of it, set aside while another is opened.
struct HeldFile {
    std::unique_ptr<dao::Database> db;
    std::unique_ptr<dao::Recordset> props;
    bool open = false;
    bool wholeCheckPending = false;
};

HeldFile SetAside()
{
    HeldFile held{std::move(gDb), std::move(gProps), gOpen, gWholeCheckPending};
    Release();
    return held;
}

void TakeBack(HeldFile& held)
{
    Release();
    gDb = std::move(held.db);
    gProps = std::move(held.props);
    gOpen = held.open;
    gWholeCheckPending = held.wholeCheckPending;
}

} // namespace

bool IsDamage(const dao::Error& e, const QString& path)
{
    return e.kind() == dao::Error::Kind::NotDatabase && StartsAsADatabase(path).value_or(false);
}

bool PermittedToRead(const QString& path)
{
    // A named pipe is not waited on for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != EACCES && errno != EPERM;
}

QString JournalShown(const QString& path)
{
    const QFileInfo journal(dao::JournalOf(path));
    // Beside the name as given: in its folder, however that folder was reached.
    if (journal.absolutePath() == QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath())
        return journal.fileName();
    return QDir::toNativeSeparators(journal.absoluteFilePath());
}

QString JournalUnreadable(const QString& path)
{
    return PermittedToRead(dao::JournalOf(path)) ? QStringLiteral("cannot be read")
                                                 : QStringLiteral("cannot be read: you do not have permission to read it");
}

bool JournalInTheWay(const QString& name, const QString& unable, const QString& instead)
{
    if (!dao::JournalLeftBeside(name))
        return false;
    const QString journal = JournalShown(name);
    const QString found = dao::NotAFile(dao::JournalOf(name));
    Say({unable,
         found.isEmpty()
             ? QStringLiteral("Beside %1 lies the file \"%2\", left by a save that was cut short: a file written at that "
                              "name would be mixed with what that save left.")
                   .arg(name, journal)
             : QStringLiteral("Beside %1, at the name \"%2\" that the journal of its saves takes, stands %3.")
                   .arg(name, journal, found),
         QStringLiteral("Nothing has been written. %1").arg(instead)});
    return true;
}

void SayDiskFull(const QString& path)
{
    Say({QStringLiteral("The file %1 cannot be opened: the disk it is on is full.").arg(path),
         QStringLiteral("Nothing in it has been changed. Free some space on that disk, and open it again.")});
}

void SayNotAFile(const QString& path, const QString& found)
{
    Say({QStringLiteral("%1 is %2, not a file.").arg(path, found), QStringLiteral("It cannot be opened.")});
}

void SayNoPermissionToRead(const QString& path)
{
    Say({QStringLiteral("You do not have permission to read the file %1.").arg(path), QStringLiteral("It cannot be opened.")});
}

dao::Database* gDatabase() { return gDb.get(); }
dao::Recordset* gProperties() { return gProps.get(); }
bool gFileOpen() { return gOpen; }
bool gCreatingNewFile() { return gCreating; }

void SetUpgrader(Upgrader* u)
{
    gUpgrader = u;
}

namespace {

// How a data file is opened for the user: held by this open alone, to be written, its journal
// rolled back only into what holds an analysis.
dao::OpenOptions DatafileOptions(bool checkEveryPage)
{
    dao::OpenOptions options;
    options.exclusive = true;
    options.readOnly = false;
    options.checkEveryPage = checkEveryPage;
    options.ownSchema = kOwnSchema;
    options.soundAfterRollback = HoldsAnAnalysis;
    return options;
}

bool Open(const QString& path, bool wholeCheckLater, const OpenedFor& shownAs)
{
    if (gDb)
        CloseDatafile();
    const auto sayOpenError = [&shownAs, &path](const dao::Error& e) {
        if (e.kind() == dao::Error::Kind::DiskFull && shownAs.sayDiskFull)
            shownAs.sayDiskFull();
        else
            SayOpenError(e, shownAs.path, path);
    };

    // Checked first so that nothing is created, locked or written for these: on the file the
    // engine opens, a link followed, while the user is told of the name they chose.
    const QString file = dao::EngineFile(path);
    const QFileInfo info(file);
    if (path.isEmpty() || !info.exists()) {
        Say({QStringLiteral("The file %1 cannot be found.").arg(shownAs.path), QStringLiteral("It cannot be opened.")});
        return false;
    }
    // Nothing but a plain file is read: a named pipe would keep the open waiting for a writer.
    if (const QString found = dao::NotAFile(file); !found.isEmpty()) {
        SayNotAFile(shownAs.path, found);
        return false;
    }
    // Told as it is: a file that may not be read would otherwise pass for a read-only one, or
    // for no data file at all.
    if (!PermittedToRead(file)) {
        SayNoPermissionToRead(shownAs.path);
        return false;
    }
    if (!LooksLikeDatabase(file)) {
        SayNotTolmarFile();
        return false;
    }
    if (!info.isWritable()) {
        sayOpenError(dao::Error(dao::Error::Kind::ReadOnly, path));
        return false;
    }
    if (const TooLongName tooLong = NameTooLong(path, shownAs.path); tooLong.longest >= 0) {
        const bool linked = tooLong.name != shownAs.path;
        Say(QStringList{linked ? QStringLiteral("The file %1 cannot be opened: the name of the file it links to, %2, is too "
                                                "long.")
                                     .arg(shownAs.path, tooLong.name)
                               : QStringLiteral("The file %1 cannot be opened: its name is too long.").arg(shownAs.path)} +
            SayWhyTooLong(tooLong.longest) +
            QStringList{linked ? QStringLiteral("Nothing in it has been changed. Rename that file shorter, and open it again.")
                               : QStringLiteral("Nothing in it has been changed. Rename it shorter, and open it again.")});
        return false;
    }
    // The engine writes its journal beside the file; without it the first change would fail.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable()) {
        Say({QStringLiteral("The file %1 is in a folder that cannot be written.").arg(shownAs.path), kStoredAsYouWork});
        return false;
    }

    try {
        gDb = dao::Database::Open(path, DatafileOptions(!wholeCheckLater));
        gProps = gDb->OpenTable(QStringLiteral("Properties"));
        gProps->SetIndex(QStringLiteral("PrimaryKey"));
        gProps->Seek(QStringLiteral("DataFormatID"));
        const QString format = GetFieldText(*gProps, QStringLiteral("Value"));
        if (wholeCheckLater) {
            if (format != kCurrentFormat || (Property_Get(QStringLiteral("ProgramID")) != kProgramEdition && !gCreating))
                gDb->CheckEveryPage();
            else
                gWholeCheckPending = true;
        }

        // Relabelling, conversions and the edition change land together or not at all.
        bool accepted = false;
        QString programId;
        {
            dao::Transaction transaction(*gDb);
            accepted = CheckFormat(format) && CheckComplete(path);
            if (accepted) {
                programId = Property_Get(QStringLiteral("ProgramID"));
                accepted = CheckAdvancedMode(programId);
            }
            if (accepted)
                transaction.commit();
        }
        if (!accepted) {
            Release();
            return false;
        }
        if (format != kCurrentFormat)
            gConverted << QStringLiteral("a Tolmar Rude 06 file");
        if (programId != kProgramEdition && !gCreating)
            gConverted << QStringLiteral("an Advanced edition file");
    } catch (const dao::Error& e) {
        Release();
        TraceError(QStringLiteral("OpenDatafile %1: %2").arg(path, e.message()));
        sayOpenError(e);
        return false;
    } catch (const std::exception& e) {
        Release();
        TraceError(QStringLiteral("OpenDatafile %1: %2").arg(path, QString::fromLocal8Bit(e.what())));
        SayNotTolmarFile();
        return false;
    } catch (...) {
        Release();
        TraceError(QStringLiteral("OpenDatafile %1: unknown error").arg(path));
        SayNotTolmarFile();
        return false;
    }
    gOpen = true;
    return true;
}

} // namespace

bool OpenDatafile(const QString& path, bool wholeCheckLater)
{
    return Open(path, wholeCheckLater, {path, {}});
}

bool OpenDatafile(const QString& path, const OpenedFor& shownAs)
{
    return Open(path, false, shownAs);
}

void RollBackCutSave(const QString& path)
{
    if (!QFileInfo::exists(dao::JournalOf(path)))
        return;
    // Reading every page is left to the open that follows, if any.
    dao::Database::Open(path, DatafileOptions(false))->Close();
}

bool RecordFileName(const QString& path)
{
    try {
        Property_Set(QStringLiteral("FullFileName"), Absolute(path));
        return true;
    } catch (const dao::Error& e) {
        const QStringList converted = gConverted;
        Release();
        TraceError(QStringLiteral("OpenDatafile %1: %2").arg(path, e.message()));
        // The open's conversion went into the file before this write was refused, and is kept.
        const QString kept = QStringLiteral("It has been converted to %1 as it was opened, and stays so; nothing else in it "
                                            "has been changed.")
                                 .arg(converted.join(QStringLiteral(" and to ")));
        if (e.kind() == dao::Error::Kind::DiskFull && converted.isEmpty())
            SayOpenError(e, path);
        else if (e.kind() == dao::Error::Kind::DiskFull)
            Say({QStringLiteral("The file %1 cannot be opened: the disk it is on is full.").arg(path),
                 kept + QStringLiteral(" Free some space on that disk, and open it again.")});
        else if (converted.isEmpty())
            Say({QStringLiteral("The file %1 cannot be opened: writing to it failed.").arg(path), e.message()});
        else
            Say({QStringLiteral("The file %1 cannot be opened: writing to it failed.").arg(path), e.message(), kept});
        return false;
    }
}

bool OpenedFileAwaitsWholeCheck()
{
    return gWholeCheckPending && gDb;
}

bool CheckOpenedFileWhole()
{
    if (!OpenedFileAwaitsWholeCheck())
        return true;
    gWholeCheckPending = false;
    try {
        gDb->FinishCheckEveryPage();
        return true;
    } catch (const dao::Error& e) {
        const QString path = gDb->Path();
        Release();
        TraceError(QStringLiteral("OpenDatafile %1: %2").arg(path, e.message()));
        SayOpenError(e, path);
        return false;
    }
}

void StartWholeCheck(std::function<void()> finished)
{
    if (OpenedFileAwaitsWholeCheck())
        gDb->StartCheckEveryPage(std::move(finished));
}

OpenResult QueryOpenDatafile()
{
    Trace(QStringLiteral("u11Datafile.QueryOpenDatafile"));
    const QString asked = AskOpenFileName();
    if (asked.isEmpty())
        return OpenResult::Cancelled;
    // A Jet file of an earlier version opens as its converted copy.
    const QString name = DatafileToOpen(asked);
    if (name.isEmpty())
        return gDb ? OpenResult::Cancelled : OpenResult::Failed;
    if (gDb)
        CloseDatafile();
    if (!OpenDatafile(name) || !RecordFileName(name))
        return OpenResult::Failed;
    return OpenResult::Open;
}

OpenResult QueryNewDatafile()
{
    Trace(QStringLiteral("u11Datafile.QueryNewDatafile"));
    const QString name = AskNewFileName();
    if (name.isEmpty() || !NameFits(name, QStringLiteral("Unable to create new file.")))
        return OpenResult::Cancelled;
    const bool replacesOpenFile = gDb && gDb->IsFileAt(name);
    if (!replacesOpenFile && InUseElsewhere(name)) {
        Say({QStringLiteral("Unable to create new file."), kInUse});
        return OpenResult::Cancelled;
    }
    if (JournalInTheWay(name, QStringLiteral("Unable to create new file."),
                        QStringLiteral("Create the new file under another name.")))
        return OpenResult::Cancelled;
    // The file open stays open until the new file is whole, as for Save As: a new file that cannot
    // be made leaves the analysis on screen, and any earlier file of that name, as they were.
    const OpenResult notMade = gDb ? OpenResult::Cancelled : OpenResult::Failed;
    const QString templatePath = JoinPath(AppPath(), QStringLiteral("TLM.new"));
    if (const QString found = dao::NotAFile(templatePath); !found.isEmpty()) {
        Say({QStringLiteral("Unable to create new file."),
             QStringLiteral("TLM.new, in the program's folder, is %1, not a file.").arg(found),
             QStringLiteral("Install Tolmar Advanced again.")});
        return notMade;
    }
    if (!QFileInfo(templatePath).isFile()) {
        Say({QStringLiteral("Unable to create new file."), QStringLiteral("Source file TLM.new is missing.")});
        return notMade;
    }
    // Onto a link, the file it names is made, as the engine opens it.
    const QString target = dao::EngineFile(name);
    QString why;
    const QString part = SameFile(templatePath, target) ? QString() : CopyBeside(templatePath, target, &why);
    if (part.isEmpty()) {
        Say(why.isEmpty() ? QStringList{QStringLiteral("Unable to create new file.")}
                          : QStringList{QStringLiteral("Unable to create new file."), why});
        return notMade;
    }
    HeldFile held = SetAside();
    // The open file's own name is the user's choice to replace it: it goes as the new file comes.
    if (replacesOpenFile)
        held = HeldFile{};
    if (!PutInPlace(part, target)) {
        Say({QStringLiteral("Unable to create new file.")});
        if (replacesOpenFile)
            return OpenResult::Failed;
        TakeBack(held);
        return notMade;
    }
    gCreating = true;
    const bool opened = OpenDatafile(name);
    gCreating = false;
    if (!opened || !RecordFileName(name)) {
        if (replacesOpenFile || !held.db)
            return OpenResult::Failed;
        TakeBack(held);
        return OpenResult::Cancelled;
    }
    Property_Set(QStringLiteral("ProgramID"), kProgramEdition);
    return OpenResult::Open;
}

OpenResult SaveAsDatafile()
{
    if (!gDb)
        return OpenResult::Cancelled;
    const QString name = AskSaveAsFileName();
    const QString unable = QStringLiteral("Unable to save file.");
    if (name.isEmpty() || IsOpenFileAsLeft(name) || !NameFits(name, unable))
        return OpenResult::Cancelled;
    // The open file itself, written over by another program, is held here and by no other.
    if (!gDb->IsFileAt(name) && InUseElsewhere(name)) {
        Say({unable, kInUse});
        return OpenResult::Cancelled;
    }
    if (JournalInTheWay(name, unable, QStringLiteral("Save the analysis under another name.")))
        return OpenResult::Cancelled;
    // Copied from the file as the program holds it open, whatever another program has done to its
    // name since: the analysis on screen, never what now stands at that name.
    try {
        gDb->CopyTo(name);
    } catch (const dao::Error& e) {
        TraceError(QStringLiteral("SaveAsDatafile %1: %2").arg(name, e.message()));
        if (e.kind() == dao::Error::Kind::DiskFull)
            Say({unable, QStringLiteral("The file %1 cannot be written: the disk it is on is full. Free some space on "
                                        "that disk, or save the file elsewhere.")
                             .arg(name)});
        else if (e.kind() == dao::Error::Kind::ChangedElsewhere)
            Say({unable, e.message()});
        else
            Say({unable});
        return OpenResult::Cancelled;
    }
    // The file stays open until its copy is, so that, should the copy not open, the analysis on
    // screen and the edits its last save could not store (its disk is full) stay for another try.
    HeldFile held = SetAside();
    if (OpenDatafile(name) && RecordFileName(name))
        return OpenResult::Open;
    TakeBack(held);
    return OpenResult::Cancelled;
}

void CloseDatafile()
{
    Release();
}

bool IsOpenFileAsLeft(const QString& path)
{
    if (!gDb || !gDb->IsFileAt(path) || gDb->FoundChangedElsewhere())
        return false;
    try {
        gDb->CheckUnchanged();
        return true;
    } catch (const dao::Error& e) {
        TraceError(QStringLiteral("The open file: %1").arg(e.message()));
        return false;
    }
}

void SayIfChangedElsewhere()
{
    // Found by a save, it was told with the save's failure.
    if (!gDb || gDb->FoundChangedElsewhere())
        return;
    try {
        gDb->CheckUnchanged();
    } catch (const dao::Error& e) {
        TraceError(QStringLiteral("The open file: %1").arg(e.message()));
        Say({e.message()}, ui::Icon::Warning);
    }
}

QString GetDatafileTitle()
{
    return GetFileTitle(Property_Get(QStringLiteral("FullFileName")));
}

int GetMaxKey(const QString& table, const QString& keyField)
{
    if (!gDb)
        return 0;
    std::unique_ptr<dao::Recordset> rs = gDb->OpenTable(table);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    int key = 0;
    if (rs->RecordCount() >= 1) {
        rs->MoveLast();
        // A key no Long holds reads as 0 here: the caller that hands out keys tells the user of it.
        if (!rs->HoldsUnfit(keyField))
            key = GetFieldLong(*rs, keyField);
    }
    rs->Close();
    return key;
}

} // namespace core
