#include "core/jetfiles.h"

#include "core/u11datafile.h"
#include "core/u12tlmfiles.h"
#include "core/u13folders.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "platform/ui/prompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

// The Properties row in which a converted data file keeps the file it was made from.
const QString kConvertedFrom = QStringLiteral("ConvertedFrom");

void Say(const QStringList& lines, ui::Icon icon = ui::Icon::None)
{
    ui::MsgBox(ui::Lines(lines), ui::Buttons::OK, icon);
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// What tells one Jet file from another: its size and the digest of what it holds. The time it
// was last changed is kept for the reader of the record; a file copied elsewhere with its copy
// keeps its bytes but not always its time.
//
// The digest of a file without holes is that of its bytes. A sparse file's holes read as zeros
// but take no space: its digest is that of its data, each run with its place in the file, so
// that a file of gigabytes that holds a few hundred kilobytes is recognised as quickly as those
// kilobytes are read. Its record says so, and a record kept before that was the digest of every
// byte (wholeDigest, worked out only for such a record).
struct SourceStamp {
    qint64 size = 0;
    QDateTime modified;
    QByteArray digest;        // SHA-256, in hex
    bool sparse = false;      // digest is of the data between the holes
    QByteArray wholeDigest;   // of every byte, holes read as zeros; "" unless asked for

    // "size 425984, modified 2024-05-02T10:11:12.000Z, SHA-256 9f86d0..."
    QString Record() const
    {
        return QStringLiteral("size %1, modified %2, SHA-256%3 %4")
            .arg(size)
            .arg(modified.toString(Qt::ISODateWithMs), sparse ? QStringLiteral(" of its data") : QString(),
                 QString::fromLatin1(digest));
    }
    bool Recorded(const QString& record) const
    {
        const QRegularExpressionMatch m = RecordPattern().match(record);
        if (!m.hasMatch() || m.captured(1).toLongLong() != size)
            return false;
        const QByteArray recorded = m.captured(3).toLatin1();
        if (!m.captured(2).isEmpty())
            return sparse && recorded == digest;
        return sparse ? recorded == wholeDigest : recorded == digest;
    }
    // Whether the record is one that only the digest of every byte can match.
    static bool WantsWholeDigest(const QString& record)
    {
        const QRegularExpressionMatch m = RecordPattern().match(record);
        return m.hasMatch() && m.captured(2).isEmpty();
    }

private:
    static const QRegularExpression& RecordPattern()
    {
        static const QRegularExpression kRecord(
            QStringLiteral("^size (\\d+), modified \\S*, SHA-256( of its data)? ([0-9a-f]{64})$"));
        return kRecord;
    }
};

// The runs of data in the file, [begin, end) in order; the whole file when its file system
// does not tell its holes.
std::vector<std::pair<qint64, qint64>> DataRuns(int fd, qint64 size)
{
    std::vector<std::pair<qint64, qint64>> runs;
    for (qint64 at = 0; at < size;) {
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)   // nothing but a hole to the end
                break;
            return {{0, size}};
        }
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0)
            return {{0, size}};
        hole = std::min<off_t>(hole, size);
        if (hole <= data)
            break;
        runs.emplace_back(data, hole);
        at = hole;
    }
    return runs;
}

// The stamp of the file, its data read to its end (and its holes too, for wholeToo); none when
// it cannot be read, or when asked to stop.
std::optional<SourceStamp> StampOf(const QString& path, std::stop_token stop, bool wholeToo = false)
{
    // A named pipe is not waited on for a writer: only a plain file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    SourceStamp stamp;
    stamp.size = st.st_size;
    stamp.modified = QFileInfo(path).lastModified().toUTC();
    const std::vector<std::pair<qint64, qint64>> runs = DataRuns(fd, stamp.size);
    stamp.sparse = !(runs.size() == 1 && runs[0] == std::pair<qint64, qint64>(0, stamp.size)) && stamp.size > 0;
    wholeToo = wholeToo && stamp.sparse;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    QCryptographicHash whole(QCryptographicHash::Sha256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 wholeAt = 0;   // how far whole has read
    const auto addZeros = [&](qint64 until) {
        const QByteArray zeros(buffer.size(), '\0');
        while (wholeAt < until && !stop.stop_requested()) {
            const qint64 n = std::min<qint64>(zeros.size(), until - wholeAt);
            whole.addData(QByteArrayView(zeros.constData(), n));
            wholeAt += n;
        }
    };
    for (const auto& [begin, end] : runs) {
        if (stamp.sparse) {
            const qint64 place[2] = {qToLittleEndian(begin), qToLittleEndian(end - begin)};
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(place), sizeof place));
        }
        if (wholeToo)
            addZeros(begin);
        for (qint64 at = begin; at < end;) {
            if (stop.stop_requested())
                return std::nullopt;
            const ssize_t read = ::pread(fd, buffer.data(), size_t(std::min<qint64>(buffer.size(), end - at)), at);
            if (read < 0)
                return std::nullopt;
            if (read == 0)   // cut short meanwhile: what follows reads as nothing
                break;
            hash.addData(QByteArrayView(buffer.constData(), read));
            if (wholeToo)
                whole.addData(QByteArrayView(buffer.constData(), read));
            at += read;
            wholeAt = at;
        }
    }
    if (wholeToo)
        addZeros(stamp.size);
    if (stop.stop_requested())
        return std::nullopt;
    stamp.digest = hash.result().toHex();
    if (wholeToo)
        stamp.wholeDigest = whole.result().toHex();
    return stamp;
}

// Runs work on a thread of its own while the user sees text with a Cancel button, and the
// windows go on painting. False, once work has stopped, when the user cancelled.
bool RunShowingProgress(const QString& text, const std::function<void(std::stop_token)>& work)
{
    BusyScope busy;
    std::atomic<bool> finished = false;
    std::jthread worker([&work, &finished](std::stop_token stop) {
        work(stop);
        finished = true;
    });
    const bool waited = ui::prompter().wait({text}, [&finished] { return finished.load(); });
    if (!waited)
        worker.request_stop();
    worker.join();
    return waited;
}

QString ConvertingText(const QString& path)
{
    return QStringLiteral("Converting %1...").arg(GetFileTitle(path));
}

QString ReadingText(const QString& path)
{
    return QStringLiteral("Reading %1...").arg(GetFileTitle(path));
}

bool SameFolder(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// Tells why the Jet database at path was not converted into a copy in copyFolder.
void SayNotConverted(const QString& path, jet::Outcome outcome, const QString& copyFolder)
{
    switch (outcome) {
    case jet::Outcome::Done:
    case jet::Outcome::Cancelled:
        return;
    case jet::Outcome::Damaged:
        SayCannotRead(path);
        return;
    case jet::Outcome::DiskFull:
        if (SameFolder(copyFolder, QFileInfo(path).absolutePath()))
            SayDiskFull(path);
        else
            Say({QStringLiteral("The file %1 cannot be opened: the disk of the folder %2 is full.").arg(path, Native(copyFolder)),
                 QStringLiteral("Nothing in it has been changed. Free some space on that disk, and open it again.")});
        return;
    case jet::Outcome::CannotWrite:
        Say({QStringLiteral("The file %1 cannot be opened: its converted copy cannot be written to the folder %2.")
                 .arg(path, Native(copyFolder)),
             QStringLiteral("Nothing in it has been changed.")});
        return;
    case jet::Outcome::Unreadable:
        SayNoPermissionToRead(path);
        return;
    case jet::Outcome::NoConverter:
        Say({QStringLiteral("The file %1 cannot be opened: a part of Tolmar Advanced is missing.").arg(path),
             QStringLiteral("The program that reads the files of earlier versions should be here:"),
             Native(jet::ConverterPath()), QStringLiteral("Install Tolmar Advanced again.")},
            ui::Icon::Critical);
        return;
    }
}

void RemoveDatafile(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The name the copy takes once its questions are answered, replacing a file the user agreed to
// replace.
bool Rename(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    return !ec;
}

// "<base> (converted).tlm", then "<base> (converted 2).tlm" and on.
QString CopyName(const QString& base, int number)
{
    return number == 1 ? QStringLiteral("%1 (converted).tlm").arg(base)
                       : QStringLiteral("%1 (converted %2).tlm").arg(base).arg(number);
}

// The copies of a Jet file named base in the folder, in the order they were made.
QStringList CopiesIn(const QString& folder, const QString& base)
{
    const QRegularExpression name(QStringLiteral("^%1 \\(converted(?: ([1-9][0-9]{0,5}))?\\)\\.tlm$")
                                      .arg(QRegularExpression::escape(base)));
    std::map<int, QString> copies;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.tlm")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            copies[m.hasCaptured(1) ? m.captured(1).toInt() : 1] = JoinPath(folder, file);
    }
    QStringList ordered;
    for (const auto& [number, path] : copies)
        ordered << path;
    return ordered;
}

// The first copy's name in the folder that no file has, nor a journal to roll back.
QString FreeCopyPath(const QString& folder, const QString& base)
{
    // A journal left at a name, of a copy deleted after a save of it was cut short, would be
    // taken into a new copy there: the name is not free.
    for (int number = 1;; ++number) {
        const QString path = JoinPath(folder, CopyName(base, number));
        if (!QFileInfo::exists(path) && !dao::JournalLeftBeside(path))
            return path;
    }
}

// What a copy keeps of the Jet file it was made from.
struct CopyRecord {
    enum class Kind {
        Recorded,
        None,         // made before copies kept one
        Unreadable,   // damaged, or being written at that moment: no proof of anything
    };
    Kind kind = Kind::Unreadable;
    QString record;
    // A save of the copy was cut short and cannot be rolled back now (why: as the open told it):
    // the record was read as the copy was last written whole, if at all.
    std::optional<dao::Error::Kind> cutShort;
    // Why the open refuses the copy for what it holds (another tool added a trigger, a view, ...),
    // as the open tells the user; empty where it does not.
    QString refused;
};

// The record as RecordOf reads it below; asWritten: as the copy was last written, past its journal.
CopyRecord RecordRead(const QString& copy, bool asWritten)
{
    const auto read = [](dao::Recordset& rs) {
        rs.Seek(kConvertedFrom);
        if (rs.NoMatch())
            return CopyRecord{CopyRecord::Kind::None, {}, {}, {}};
        return CopyRecord{CopyRecord::Kind::Recorded, GetFieldText(rs, QStringLiteral("Value")), {}, {}};
    };
    try {
        if (gDatabase() && gProperties() && SameFile(gDatabase()->Path(), copy))
            return read(*gProperties());
        dao::OpenOptions options;
        options.exclusive = false;
        options.readOnly = true;
        options.checkEveryPage = false;
        options.pastHolder = asWritten;
        std::unique_ptr<dao::Database> db;
        try {
            db = dao::Database::Open(copy, options);
        } catch (const dao::Error& e) {
            if (e.kind() != dao::Error::Kind::Locked)
                throw;
            options.pastHolder = true;
            db = dao::Database::Open(copy, options);
        }
        auto rs = db->OpenTable(QStringLiteral("Properties"));
        rs->SetIndex(QStringLiteral("PrimaryKey"));
        const CopyRecord record = read(*rs);
        rs->Close();
        db->Close();
        return record;
    } catch (const dao::Error& e) {
        Trace(QStringLiteral("  %1: %2").arg(copy, e.message()));
        CopyRecord unreadable;
        if (e.kind() == dao::Error::Kind::Foreign)
            unreadable.refused = e.message();
        return unreadable;
    }
}

// The record of the copy, written once with it. A copy open in this window is read where it is
// open, and one another window holds is read past its hold: either may well be the copy of the
// analysis the Jet file holds now, or of the one it held before. A save of the copy that was cut
// short is rolled back first, as an open of the copy would: read without it, the copy would be
// taken for unreadable, and the user's work in it passed by.
CopyRecord RecordOf(const QString& copy)
{
    std::optional<dao::Error::Kind> cutShort;
    if (!(gDatabase() && SameFile(gDatabase()->Path(), copy)) && dao::JournalLeftBeside(copy)) {
        try {
            RollBackCutSave(copy);
        } catch (const dao::Error& e) {
            Trace(QStringLiteral("  %1: %2").arg(copy, e.message()));
            // Held by another window, the journal is that window's save under way.
            if (e.kind() != dao::Error::Kind::Locked && dao::JournalLeftBeside(copy))
                cutShort = e.kind();
        }
    }
    CopyRecord record = RecordRead(copy, cutShort.has_value());
    record.cutShort = cutShort;
    return record;
}

// Whether the copy was made from the Jet file as it is now, by the record the copy keeps. A
// copy made before copies kept one counts as made from it unless the Jet file changed after
// the copy did.
bool MadeFrom(const QString& copy, const CopyRecord& record, const QString& jetPath, const SourceStamp& stamp)
{
    switch (record.kind) {
    case CopyRecord::Kind::Recorded:
        return stamp.Recorded(record.record);
    case CopyRecord::Kind::None:
        return QFileInfo(jetPath).lastModified() <= QFileInfo(copy).lastModified();
    case CopyRecord::Kind::Unreadable:
        break;
    }
    return false;
}

// Tells the user that the Jet file's copy holds a save cut short that cannot be rolled back now,
// why (as the open of the copy found it), and what to do.
void SayCutShort(const QString& jetName, const QString& copy, dao::Error::Kind why)
{
    const QString journal = JournalShown(copy);
    QStringList lines{QStringLiteral("%1 was converted before to:").arg(jetName), Native(copy)};
    switch (why) {
    case dao::Error::Kind::ForeignJournal:
        lines << QStringLiteral("A save to that file was cut short, and the file \"%1\" beside it does not fit it.").arg(journal)
              << QStringLiteral("Nothing in either file has been changed.")
              << QStringLiteral("If the file was copied there from elsewhere, move \"%1\" out of that folder and open %2 "
                                "again.")
                     .arg(journal, jetName);
        break;
    case dao::Error::Kind::UntoldJournal:
        lines << QStringLiteral("The file \"%1\" beside it was left by a save that was cut short, of that file by another "
                                "program, or of another copy of it.")
                     .arg(journal)
              << QStringLiteral("Nothing in either file has been changed.")
              << QStringLiteral("If the file was copied there from elsewhere after that save, move \"%1\" out of that "
                                "folder and open %2 again. Otherwise keep the two files together, as they are, and open "
                                "that file with the program that made that save: it takes the save back.")
                     .arg(journal, jetName);
        break;
    case dao::Error::Kind::DamagedJournal:
        lines << QStringLiteral("A save to that file was cut short, and the file \"%1\" beside it, which holds what that "
                                "save replaced, is damaged or incomplete.")
                     .arg(journal)
              << QStringLiteral("Nothing in either file has been changed.")
              << QStringLiteral("Keep the two files together, as they are: without \"%1\", that file would open with "
                                "that save written only in part.")
                     .arg(journal);
        break;
    case dao::Error::Kind::UnreadableJournal:
        if (const QString found = dao::NotAFile(dao::JournalOf(copy)); !found.isEmpty())
            lines << QStringLiteral("Beside it, at the name \"%1\" that the journal of its saves takes, stands %2.")
                         .arg(journal, found)
                  << QStringLiteral("Nothing in it has been changed. Rename that %1 or move it elsewhere, and open %2 again.")
                         .arg(found.section(QLatin1Char(' '), 1), jetName);
        else
            lines << QStringLiteral("A save to that file was cut short, and the file \"%1\" beside it, which holds what that "
                                    "save replaced, %2.")
                         .arg(journal, JournalUnreadable(copy))
                  << QStringLiteral("Nothing in either file has been changed.")
                  << QStringLiteral("Keep the two files together, as they are, and open %1 again once \"%2\" can be read.")
                         .arg(jetName, journal);
        break;
    case dao::Error::Kind::DiskFull:
        lines << QStringLiteral("A save to that file was cut short, and the disk it is on is too full to take that save back.")
              << QStringLiteral("Nothing in it has been changed. Free some space on that disk, and open %1 again.").arg(jetName);
        break;
    default:
        lines << QStringLiteral("A save to that file was cut short, and that save cannot be taken back now: the file "
                                "\"%1\" beside it, which holds what the save replaced, cannot be rolled back into it.")
                     .arg(journal)
              << QStringLiteral("Nothing in either file has been changed. Once that file can be written, open %1 again.")
                     .arg(jetName);
        break;
    }
    lines << QStringLiteral("%1 itself is left as it was.").arg(jetName);
    Say(lines, ui::Icon::Critical);
}

// Takes the copy's name from every other window for as long as lock is held. False when another
// window converts into that name. A lock that cannot be written (its disk is full) is done
// without: the conversion that follows tells the user what stands in its way.
bool TakeName(const QString& target, std::optional<QLockFile>& lock)
{
    lock.emplace(target + QStringLiteral(".lock"));
    // Only a lock whose program has ended is stale: a conversion may take minutes.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    const bool held = lock->error() == QLockFile::LockFailedError;
    lock.reset();
    return !held;
}

// Where the Jet file's copy goes: a free name in folder, taken by TakeName. "" when another
// window converts the file into that name.
QString FreeCopyPathTaken(const QString& folder, const QString& base, std::optional<QLockFile>& lock)
{
    // A window that has just finished its copy has taken the name the lock was for: the next.
    for (int tries = 0; tries < 8; ++tries) {
        const QString target = FreeCopyPath(folder, base);
        if (!TakeName(target, lock))
            return {};
        if (!QFileInfo::exists(target))
            return target;
        lock.reset();
    }
    return {};
}

} // namespace

void SayCannotRead(const QString& path)
{
    Say({QStringLiteral("%1 cannot be read: it is damaged or not a database.").arg(GetFileTitle(path))},
        ui::Icon::Critical);
}

QStringList ShortTableLines(const QList<jet::ShortTable>& tables)
{
    QStringList lines;
    for (const jet::ShortTable& table : tables)
        lines << QStringLiteral("Its table %1 came up short: %L2 of the %L3 rows it counts could be read.")
                     .arg(table.name)
                     .arg(table.rows)
                     .arg(table.counted);
    return lines;
}

std::shared_ptr<const ConvertedCopy> ConvertedCopy::Make(const QString& jetPath, std::stop_token stop, jet::Result& result)
{
    std::shared_ptr<ConvertedCopy> copy(new ConvertedCopy);
    if (!copy->mFolder.isValid()) {
        result = {jet::Outcome::CannotWrite, QStringLiteral("no temporary folder"), {}};
        return nullptr;
    }
    copy->mPath = copy->mFolder.filePath(QStringLiteral("copy.sqlite"));
    result = jet::ConvertToSqlite(jetPath, copy->mPath, {}, stop);
    if (!result.done())
        return nullptr;
    copy->mShortTables = result.shortTables;
    return copy;
}

Readable ReadableFile(const QString& path)
{
    if (!jet::IsJetFile(path))
        return {path, nullptr, jet::Outcome::Done};
    // Copies made in this run, by the Jet file's path: a Jet file is converted once while it
    // stays as it is, and a damaged one is not tried again until it changes.
    struct Made {
        SourceStamp stamp;
        std::shared_ptr<const ConvertedCopy> copy;
        jet::Result result;
    };
    static std::map<QString, Made> made;
    const QString key = QFileInfo(path).absoluteFilePath();
    const auto found = made.find(key);
    const std::optional<SourceStamp> before =
        found == made.end() ? std::nullopt : std::optional<SourceStamp>(found->second.stamp);

    std::optional<SourceStamp> stamp;
    std::shared_ptr<const ConvertedCopy> copy;
    jet::Result result;
    const auto convert = [&](std::stop_token stop) { copy = ConvertedCopy::Make(path, stop, result); };
    bool waited = false;
    if (!before) {
        waited = RunShowingProgress(ConvertingText(path), [&](std::stop_token stop) {
            stamp = StampOf(path, stop);
            if (stamp)
                convert(stop);
        });
    } else {
        // Seen before in this run, and most likely as it was then: the user sees it read, and
        // converted only once it is found changed.
        waited = RunShowingProgress(ReadingText(path), [&](std::stop_token stop) { stamp = StampOf(path, stop); });
        if (waited && stamp &&
            !(before->digest == stamp->digest && before->size == stamp->size && before->sparse == stamp->sparse))
            waited = RunShowingProgress(ConvertingText(path), convert);
    }
    if (!waited)
        return {QString(), nullptr, jet::Outcome::Cancelled};
    if (!stamp) {
        TraceError(QStringLiteral("Converting %1: the file cannot be read").arg(path));
        return {QString(), nullptr, jet::Outcome::Damaged};
    }
    if (!copy && result.done()) {   // unchanged since it was converted, or found damaged
        const Made& earlier = found->second;
        if (earlier.copy)
            return {earlier.copy->Path(), earlier.copy, jet::Outcome::Done};
        return {QString(), nullptr, earlier.result.outcome};
    }
    if (!copy) {
        TraceError(QStringLiteral("Converting %1: %2").arg(path, result.why));
        // A full disk, a missing converter may be mended by the next try; the file's damage not.
        if (result.outcome == jet::Outcome::Damaged)
            made[key] = {*stamp, nullptr, result};
        else
            made.erase(key);
        return {QString(), nullptr, result.outcome};
    }
    made[key] = {*stamp, copy, result};
    return {copy->Path(), copy, jet::Outcome::Done};
}

void SayNotReadable(const QString& path, const Readable& readable)
{
    SayNotConverted(path, readable.outcome, QDir::tempPath());
}

QString DatafileToOpen(const QString& path)
{
    if (!jet::IsJetFile(path))
        return path;
    Trace(QStringLiteral("jetfiles.DatafileToOpen ") + path);
    const QFileInfo jetFile(path);
    const QString jetName = jetFile.fileName();
    const QString base = jetFile.completeBaseName();
    const bool besideWritable = QFileInfo(jetFile.absolutePath()).isWritable();
    // Beside the Jet file; where that folder cannot be written, where the user was offered to
    // keep it the first time.
    const QString folder = besideWritable ? jetFile.absolutePath() : GetDataPath();

    std::vector<std::pair<QString, CopyRecord>> copies;
    bool wholeDigest = false;   // a record kept before the digest of a sparse file was of its data
    for (const QString& copy : CopiesIn(folder, base)) {
        if (SameFile(copy, path))
            continue;
        copies.emplace_back(copy, RecordOf(copy));
        const CopyRecord& record = copies.back().second;
        wholeDigest = wholeDigest || (record.kind == CopyRecord::Kind::Recorded && SourceStamp::WantsWholeDigest(record.record));
    }

    std::optional<SourceStamp> stamp;
    if (!RunShowingProgress(ReadingText(path), [&](std::stop_token stop) { stamp = StampOf(path, stop, wholeDigest); }))
        return {};
    if (!stamp) {
        TraceError(QStringLiteral("Converting %1: the file cannot be read").arg(path));
        SayCannotRead(path);
        return {};
    }
    // Copies made from the file as it was before stay as the user left them. A copy whose record
    // cannot be read proves nothing: it is left as it is, and the file converted anew; but one
    // that holds a save cut short may well hold the user's work, and a new copy would pass it by.
    // One that the open refuses for what it holds may hold the user's work too: the user is told
    // where it is and why it is not taken.
    QStringList earlier;
    std::vector<std::pair<QString, QString>> refused;   // the copy, and why
    for (const auto& [copy, record] : copies) {
        if (record.cutShort && (record.kind == CopyRecord::Kind::Unreadable || MadeFrom(copy, record, path, *stamp))) {
            SayCutShort(jetName, copy, *record.cutShort);
            return {};
        }
        if (record.kind == CopyRecord::Kind::Unreadable) {
            if (!record.refused.isEmpty())
                refused.emplace_back(copy, record.refused);
            continue;
        }
        if (MadeFrom(copy, record, path, *stamp)) {
            Say({QStringLiteral("%1 was converted before.").arg(jetName),
                 QStringLiteral("Its analysis opens from the converted file:"), Native(copy),
                 QStringLiteral("%1 itself is left as it was.").arg(jetName)},
                ui::Icon::Information);
            return Native(copy);
        }
        earlier << copy;
    }

    // The copy is made under a name of its own and takes its name only once the upgrade's
    // questions are answered: a Cancel leaves nothing behind, and a file the user agreed to
    // replace is replaced only then. Another window that opens the file meanwhile finds the
    // name taken and is told.
    std::optional<QLockFile> lock;
    QString target;
    if (besideWritable) {
        target = FreeCopyPathTaken(folder, base, lock);
    } else {
        target = AskConvertedFileName(jetName, FreeCopyPath(folder, base));
        if (target.isEmpty() || SameFile(target, path))
            return {};
        if (!QFileInfo(QFileInfo(target).absolutePath()).isWritable()) {
            Say({QStringLiteral("Unable to save file."),
                 QStringLiteral("The folder %1 cannot be written.").arg(Native(QFileInfo(target).absolutePath()))});
            return {};
        }
        if (JournalInTheWay(target, QStringLiteral("Unable to save file."),
                            QStringLiteral("Save the converted copy under another name.")))
            return {};
        if (!TakeName(target, lock))
            target.clear();
    }
    if (target.isEmpty()) {
        Say({QStringLiteral("%1 is being converted in another window.").arg(jetName),
             QStringLiteral("Open it again once that conversion is done.")},
            ui::Icon::Information);
        return {};
    }
    const QString part = target + QStringLiteral(".part");
    RemoveDatafile(part);   // left by a conversion that never ended: the name is ours now
    jet::Result result;
    if (!RunShowingProgress(ConvertingText(path),
                            [&](std::stop_token stop) { result = jet::ConvertToSqlite(path, part, {}, stop); })) {
        RemoveDatafile(part);
        return {};
    }
    if (!result.done()) {
        TraceError(QStringLiteral("Converting %1: %2").arg(path, result.why));
        SayNotConverted(path, result.outcome, QFileInfo(target).absolutePath());
        return {};
    }

    if (gDatabase())
        CloseDatafile();
    const QString copyFolder = QFileInfo(target).absolutePath();
    bool accepted =
        OpenDatafile(part, {path, [&path, &copyFolder] { SayNotConverted(path, jet::Outcome::DiskFull, copyFolder); }});
    if (accepted) {
        try {
            Property_Set(kConvertedFrom, stamp->Record());
        } catch (const dao::Error& e) {
            TraceError(QStringLiteral("Converting %1: %2").arg(path, e.message()));
            accepted = false;
            if (e.kind() == dao::Error::Kind::DiskFull)
                SayNotConverted(path, jet::Outcome::DiskFull, copyFolder);
            else
                Say({QStringLiteral("Unable to save file.")});
        }
    }
    if (gDatabase())
        CloseDatafile();
    if (!accepted || !Rename(part, target)) {
        if (accepted)
            Say({QStringLiteral("Unable to save file.")});
        RemoveDatafile(part);
        return {};
    }
    QStringList told;
    if (earlier.isEmpty() && refused.empty()) {
        told << QStringLiteral("%1 was made with an earlier version of Tolmar Rude.").arg(jetName)
             << QStringLiteral("Its analysis has been converted into a new file, which opens now:");
    } else {
        for (const auto& [copy, why] : refused)
            told << QStringLiteral("%1 was converted before to:").arg(jetName) << Native(copy)
                 << QStringLiteral("That file cannot be opened, and is left as it was.") << why;
        if (!earlier.isEmpty())
            told << QStringLiteral("%1 has changed since it was converted to:").arg(jetName) << Native(earlier.last())
                 << QStringLiteral("That file is left as it was.");
        told << QStringLiteral("The analysis %1 holds now has been converted into a new file, which opens now:").arg(jetName);
    }
    told << Native(target);
    if (!result.shortTables.isEmpty())
        told << ShortTableLines(result.shortTables) << QStringLiteral("The new file holds the rows that could be read.");
    told << QStringLiteral("%1 itself is left as it was.").arg(jetName);
    Say(told, ui::Icon::Information);
    return Native(target);
}

} // namespace core
