// The journal a save cut short leaves beside the file: read as the engine rolls it back, told
// from another file's where it shows whose it is, and rolled back so that a program killed
// meanwhile leaves what can be rolled back again.
//
// A journal holds a header (its magic, its count of pages, a nonce, the file's length in pages
// before the save, the sector and the page size) and the pages the save was about to change,
// each with its number and a sum over its bytes seeded with the nonce. A journal of any other
// file rolls back into this one as readily as its own: what it holds is pages, not whose pages
// they are. What ties a journal to one save of one file is what the save writes as it begins:
// page 1 first (so that the journal's first page holds the file's header as the last whole save
// left it) and, into the file's header, the nonce of the journal it writes (savemark.cpp).

#include "platform/dao/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {
namespace detail {

quint32 BigEndian32(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint32 HeaderPageSize(const QByteArray& header)
{
    const quint32 field = quint32(quint8(header[16])) << 8 | quint8(header[17]);
    return field == 1 ? 65536 : field;
}

quint32 HeaderPageCount(const QByteArray& header)
{
    return BigEndian32(header, 92) == BigEndian32(header, 24) ? BigEndian32(header, 28) : 0;
}

namespace {

const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr qint64 kJournalHeader = 28;   // magic, count of pages, nonce, pages before, sector, page size
constexpr qint64 kFileHeader = 100;

bool PowerOfTwoWithin(quint32 value, quint32 low, quint32 high)
{
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

bool MagicAt(const QByteArray& bytes, qint64 at)
{
    return at >= 0 && at + 8 <= bytes.size() && std::memcmp(bytes.constData() + at, kMagic, 8) == 0;
}

// The engine's sum over a journaled page: the nonce plus every 200th byte, from the end.
quint32 PageSum(quint32 nonce, const char* page, quint32 pageSize)
{
    quint32 sum = nonce;
    for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200)
        sum += quint32(static_cast<unsigned char>(page[i]));
    return sum;
}

// Fields of a file's header (its first 100 bytes, which never straddle a sector).
quint32 ChangeCounter(const QByteArray& header) { return BigEndian32(header, 24); }
quint32 UserVersion(const QByteArray& header) { return BigEndian32(header, 60); }

// What a save of a file can change in its header (its first 100 bytes), each field as the engine
// or one of its pragmas writes it in a save; a header that differs from the one the save found in
// anything else is no header a save of that file wrote:
//  - the change counter (24): one on, in a save that writes page 1; with it the number the
//    counter holds for (92) and the engine's version (96);
//  - the count of pages (28), the free list (32, 36) and the schema cookie (40): any save;
//  - the schema format (44): raised by a field added to a table, set again by a rebuild (VACUUM);
//  - the suggested cache size (48), the user version (60) and the application id (68): their
//    pragmas, in any save;
//  - the largest root page (52) and the incremental-vacuum flag (64): auto_vacuum, and a rebuild;
//  - the page size (16) and the bytes reserved at the end of each page (20): a rebuild;
//  - the write and read versions (18, 19): 1 or 2, as a save switches to or from write-ahead mode.
// No save changes the magic (0), the payload fractions (21 to 23), the text encoding (56), fixed
// once the file holds anything, or the bytes reserved for expansion (72 to 91), which stay zero.
bool OneSaveOn(const QByteArray& header, const QByteArray& before)
{
    static constexpr std::pair<int, int> kNeverChanged[] = {{0, 16}, {21, 24}, {56, 60}, {72, 92}};
    const auto version = [&header](int at) { return quint8(header[at]) == 1 || quint8(header[at]) == 2; };
    if (ChangeCounter(header) != ChangeCounter(before) + 1 || !version(18) || !version(19))
        return false;
    return std::all_of(std::begin(kNeverChanged), std::end(kNeverChanged), [&](const auto& range) {
        return std::memcmp(header.constData() + range.first, before.constData() + range.first, range.second - range.first) == 0;
    });
}

// Whether the file's header is that of the file the journal's save began from (before: its
// header as the journal keeps it), or that save's own header: then the journal is that file's,
// and no other's. Only the header is compared, never the rest of page 1: a power cut may have
// torn page 1 at a sector, during the save or during a rollback of it, leaving the header of one
// and the end of the page of the other.
//  - The header the save found, to the byte: nothing of the save reached it.
//  - One save on, as a save of that file writes it.
//  - Where the journal begins as this program's saves begin theirs, with page 1, whose first
//    change writes the journal's nonce (mark) into the user version: one save on holding that
//    nonce, or the user version as it was (a save by a writer that marks no nonce and leaves it
//    alone: the engine's own tools, a version of this program older than the mark). One save on
//    with another user version is the header of another copy, of this analysis or another, one
//    save on from the same count of changes. A save by another writer that begins with page 1
//    and sets the user version is not told from it.
// Where the journal's own nonce cannot be trusted (the journal is damaged), or its save did not
// begin with page 1, one save on is enough (mark: null).
bool HeaderOfTheSave(const QByteArray& fileHeader, const QByteArray& before, const quint32* mark)
{
    if (fileHeader.size() < kFileHeader || before.size() < kFileHeader)
        return false;
    const QByteArray now = fileHeader.left(kFileHeader);
    if (now == before.left(kFileHeader))
        return true;
    return OneSaveOn(now, before) && (!mark || UserVersion(now) == *mark || UserVersion(now) == UserVersion(before));
}

// Whether a copy of page 1 holds a header as the engine writes one, in every field it can be
// told by, of a file that was pagesBefore pages long: the sums of a journal leave most of a page's
// first bytes out, and a copy damaged there would pass for another file's.
bool AsTheEngineWritesIt(const QByteArray& page, quint32 pagesBefore)
{
    static const QByteArray kDatabase("SQLite format 3\0", 16);
    if (page.size() < 512 || !page.startsWith(kDatabase) || HeaderPageSize(page) != quint32(page.size()))
        return false;
    const auto byte = [&page](int at) { return quint8(page[at]); };
    const quint32 pages = BigEndian32(page, 28);
    const quint32 version = BigEndian32(page, 96);
    return (byte(18) == 1 || byte(18) == 2) && byte(19) == byte(18) && byte(21) == 64 && byte(22) == 32 && byte(23) == 32 &&
           ChangeCounter(page) == BigEndian32(page, 92) && pages >= 1 && pages <= pagesBefore && BigEndian32(page, 32) <= pages &&
           BigEndian32(page, 36) < pages && BigEndian32(page, 44) >= 1 && BigEndian32(page, 44) <= 4 &&
           BigEndian32(page, 52) <= pages && BigEndian32(page, 56) <= 3 && BigEndian32(page, 64) <= 1 &&
           std::all_of(page.constData() + 72, page.constData() + 92, [](char c) { return c == 0; }) &&
           version >= 3000000 && version < 4000000;
}

// The journal's copy of page 1, found as well as a damaged journal allows (its magic, its sector
// and page size may be wrong, its sums too): a page numbered 1 that begins as a database does.
// What it tells is only whose journal it is. Empty when there is none to be found.
QByteArray FirstPageCopy(const QByteArray& journal, quint32 filePageSize)
{
    static const QByteArray kDatabase("SQLite format 3\0", 16);
    if (journal.size() < kJournalHeader)
        return {};
    std::vector<quint32> sectors{BigEndian32(journal, 20)};
    for (quint32 sector = 32; sector <= 65536; sector *= 2)
        sectors.push_back(sector);
    for (const quint32 sector : sectors) {
        for (const quint32 pageSize : {BigEndian32(journal, 24), filePageSize}) {
            if (!PowerOfTwoWithin(sector, 32, 65536) || !PowerOfTwoWithin(pageSize, 512, 65536))
                continue;
            const qint64 record = qint64(pageSize) + 8;
            for (qint64 at = sector; at + record <= journal.size(); at += record) {
                if (BigEndian32(journal, at) == 1 && journal.mid(at + 4, kDatabase.size()) == kDatabase)
                    return journal.mid(at + 4, pageSize);
            }
        }
    }
    return {};
}

// Whether a page of the segment with the given nonce follows its last counted one: its count was
// changed, and the engine would leave the pages past it in the file. What may follow a segment is the
// next header, zeros, or what an earlier save left in a journal the engine kept for the next
// (an open that holds the file keeps its journal, its header cleared): pages whose sums were
// made with another nonce.
bool PagePastTheCount(const QByteArray& journal, qint64 at, quint32 nonce, quint32 pagesBefore, quint32 pageSize)
{
    if (at + qint64(pageSize) + 8 > journal.size())
        return false;
    const quint32 page = BigEndian32(journal, at);
    return page != 0 && page <= pagesBefore &&
           PageSum(nonce, journal.constData() + at + 4, pageSize) == BigEndian32(journal, at + 4 + pageSize);
}

} // namespace

// A journal is read as the engine reads it when it rolls one back: the first header (at the
// start) gives the page size, the sector size and the file's length in pages before the save;
// each header, at the start of a sector, gives its count of pages and the nonce their sums are
// made with; the pages follow it. What the engine writes beyond that (the rest of a header's
// sector, the name of a super-journal at the journal's end) it never reads as pages, and neither
// does this. A count the engine never wrote (a journal not synced: synchronous=OFF) leaves every
// whole page to the journal's end to the first header; those of an earlier save that the file
// kept it for (journal_mode=PERSIST, locking_mode=EXCLUSIVE) may follow the save's own.
//
// What is allowed:
//  - A journal is rolled back when it is whole as the engine reads it (every page it counts is
//    there, numbered as a page of the file, its sum right; no valid page of its save past the
//    count; where it has no count, its pages up to the first the engine would stop at), when
//    the rollback grows the file by no page the journal does not hold, and when nothing in it
//    shows it another file's. SettleJournal then rolls it into a copy first, and takes only what
//    gives a file the open takes.
//  - It shows itself another file's only by its copy of page 1, a header as the engine writes one
//    that no save of the file could leave it beside (HeaderOfTheSave).
//    Such a journal is left beside the file for the user to move away.
//  - Any other journal (damaged, cut short, or with a count that leaves part of its save out) may
//    be the file's own, with part of its save in the file: both are left as they are, to be kept
//    together.
namespace {

CutSave::Verdict NotWholeVerdict(const QByteArray& journal, const QByteArray& fileHeadPage)
{
    // Another file's where its copy of page 1 shows it, and otherwise perhaps the file's own, part
    // of its save in the file. The nonce of a damaged journal may be damaged too.
    const QByteArray head = fileHeadPage.left(kFileHeader);
    const QByteArray before = head.size() < kFileHeader ? QByteArray() : FirstPageCopy(journal, HeaderPageSize(head));
    const quint32 pagesBefore = journal.size() < kJournalHeader ? 0 : BigEndian32(journal, 16);
    return AsTheEngineWritesIt(before, pagesBefore) && !HeaderOfTheSave(head, before, nullptr) ? CutSave::Verdict::Foreign
                                                                                                    : CutSave::Verdict::Damaged;
}

} // namespace

CutSave ReadCutSave(const QByteArray& journal, const QByteArray& fileHeadPage, qint64 fileSize)
{
    CutSave save;
    const auto notWhole = [&](const QString& why) {
        save.verdict = NotWholeVerdict(journal, fileHeadPage);
        save.why = why;
        save.pages.clear();
        return save;
    };
    // The engine writes the magic once the pages it heads are safe, and writes the file only
    // after; until then the journal's first byte is zero, and JournalLeftBeside passes it by.
    if (!MagicAt(journal, 0) || journal.size() < kJournalHeader)
        return notWhole(QStringLiteral("its header is damaged"));
    const quint32 sector = BigEndian32(journal, 20);
    save.pageSize = BigEndian32(journal, 24);
    if (!PowerOfTwoWithin(sector, 32, 65536) || !PowerOfTwoWithin(save.pageSize, 512, 65536))
        return notWhole(QStringLiteral("its header is damaged"));
    save.nonce = BigEndian32(journal, 12);
    save.pagesBefore = BigEndian32(journal, 16);

    const qint64 record = qint64(save.pageSize) + 8;
    const quint32 lockPage = 0x40000000u / save.pageSize + 1;
    std::set<quint32> played;
    quint32 firstPage = 0;   // as the save journaled it first; 0 before any
    qint64 at = 0;
    quint32 nonce = save.nonce;
    bool counted = true;
    for (bool first = true; counted; first = false) {
        const qint64 header = first ? 0 : (at + sector - 1) / sector * sector;
        if (header + sector > journal.size() || !MagicAt(journal, header)) {
            if (first)
                return notWhole(QStringLiteral("it is cut short"));
            break;
        }
        const quint32 count = BigEndian32(journal, header + 8);
        nonce = BigEndian32(journal, header + 12);
        at = header + sector;
        counted = count != 0xffffffffu;
        if (!counted && !first)
            return notWhole(QStringLiteral("it is damaged"));
        // Without a count, the engine takes the pages to the first that is none of the file's or
        // whose sum fails, and the rest for no part of the save: an earlier save's, or what was
        // never written. Pages past the file's old length it passes over unread.
        for (quint32 n = 0; !counted || n < count; ++n, at += record) {
            if (at + record > journal.size()) {
                if (counted)
                    return notWhole(QStringLiteral("it is cut short"));
                break;
            }
            const quint32 page = BigEndian32(journal, at);
            const char* bytes = journal.constData() + at + 4;
            if (firstPage == 0)
                firstPage = page;
            const bool ofTheFile = page != 0 && page != lockPage;
            const auto sumRight = [&] { return PageSum(nonce, bytes, save.pageSize) == BigEndian32(journal, at + 4 + save.pageSize); };
            if (!counted) {
                if (!ofTheFile || (page <= save.pagesBefore && !sumRight()))
                    break;
            } else if (!ofTheFile || !sumRight()) {
                // Where the engine stops within its count, the rest of the save would stay in the file.
                return notWhole(QStringLiteral("it is damaged"));
            }
            // The engine passes over a page the file did not have before the save.
            if (page > save.pagesBefore)
                continue;
            played.insert(page);
            save.pages.emplace_back(page, QByteArray(bytes, save.pageSize));
        }
    }
    if (counted && PagePastTheCount(journal, at, nonce, save.pagesBefore, save.pageSize))
        return notWhole(QStringLiteral("its count of pages leaves pages out"));
    // The rollback cuts the file back to its length before the save, or brings it up to it: every
    // page it would add must come from the journal, as the engine journals every page a save cuts
    // off. Else it would grow the file by pages nothing holds.
    for (qint64 page = fileSize / save.pageSize + 1; page <= qint64(save.pagesBefore); ++page)
        if (page != lockPage && !played.contains(quint32(page)))
            return notWhole(QStringLiteral("it would grow the file to %1 pages, holding nothing for page %2")
                                .arg(save.pagesBefore)
                                .arg(page));
    // The copy of page 1 the rollback leaves, where the journal holds one: it tells whose it is.
    const auto first = std::find_if(save.pages.rbegin(), save.pages.rend(), [](const auto& p) { return p.first == 1; });
    if (first != save.pages.rend() && !AsTheEngineWritesIt(first->second, save.pagesBefore))
        return notWhole(QStringLiteral("its copy of the file's first page is damaged"));
    const quint32* mark = firstPage == 1u ? &save.nonce : nullptr;
    if (first != save.pages.rend() && !HeaderOfTheSave(fileHeadPage, first->second, mark)) {
        const bool untold = HeaderOfTheSave(fileHeadPage, first->second, nullptr);
        save.verdict = untold ? CutSave::Verdict::Untold : CutSave::Verdict::Foreign;
        save.why = untold ? QStringLiteral("it was left by a save of another copy of this file, or by another program's "
                                           "save of this one that set its user version")
                          : QStringLiteral("it was left by a save of another file, or of another copy of this one");
        save.pages.clear();
        return save;
    }
    save.verdict = CutSave::Verdict::Whole;
    return save;
}

// The journal's pages back into the file, page 1 last: killed on the way, the file still holds
// the save's header with the journal's nonce, or already the header the journal holds, and the
// journal beside it is proven the file's own again. Through the engine's own handle on the file,
// which holds its locks.
int PlayBackCutSave(sqlite3_file* file, const CutSave& save)
{
    const sqlite3_io_methods* io = file->pMethods;
    const qint64 pageSize = save.pageSize;
    const qint64 length = qint64(save.pagesBefore) * pageSize;
    sqlite3_int64 now = 0;
    int rc = io->xFileSize(file, &now);
    if (rc != SQLITE_OK)
        return rc;
    // Cut back to its old length, or brought up to it as the engine does, with a last empty page.
    if (now > length) {
        rc = io->xTruncate(file, length);
    } else if (now + pageSize <= length) {
        const QByteArray empty(pageSize, '\0');
        rc = io->xWrite(file, empty.constData(), int(pageSize), length - pageSize);
    }
    for (const auto& [page, bytes] : save.pages) {
        if (rc != SQLITE_OK)
            return rc;
        if (page != 1)
            rc = io->xWrite(file, bytes.constData(), int(pageSize), (qint64(page) - 1) * pageSize);
    }
    if (rc == SQLITE_OK)
        rc = io->xSync(file, SQLITE_SYNC_NORMAL);
    for (const auto& [page, bytes] : save.pages)
        if (rc == SQLITE_OK && page == 1)
            rc = io->xWrite(file, bytes.constData(), int(pageSize), 0);
    if (rc == SQLITE_OK)
        rc = io->xSync(file, SQLITE_SYNC_NORMAL);
    return rc;
}

namespace {

// The super-journal a journal names at its end, as the engine reads it there: a save over several
// files at once (the file and others attached to it) names, in the journal of each, the journal
// that lists them all, which the engine deletes once every file holds the save. Empty name: none
// is named (or its name's sum fails, and the engine takes it for none). longest: the longest name
// the engine reads.
struct SuperJournal {
    QByteArray name;
    qint64 record = 0;   // where the record that names it begins, which the engine reads as no page
};

SuperJournal SuperJournalNamed(QFile& journal, qint64 longest)
{
    const qint64 size = journal.size();
    const qint64 from = std::max<qint64>(0, size - longest - 16);
    if (size < 16 || !journal.seek(from))
        return {};
    const QByteArray tail = journal.read(size - from);
    if (tail.size() != size - from || !MagicAt(tail, tail.size() - 8))
        return {};
    const qint64 length = BigEndian32(tail, tail.size() - 16);
    if (length == 0 || length >= longest || length > tail.size() - 16)
        return {};
    const QByteArray name = tail.mid(tail.size() - 16 - length, length);
    quint32 sum = BigEndian32(tail, tail.size() - 12);
    for (const char c : name)
        sum -= c;   // as the engine sums it, char by char
    if (sum != 0)
        return {};
    return {name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0')), std::max<qint64>(0, size - 16 - length - 4)};
}

// A trial cut short (the program killed while it ran) leaves its folder beside the file; the
// journal it tried is still there, so the next open tries it again and clears what is left.
void RemoveTrialsLeft(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = QStringLiteral(".%1-rollback-").arg(info.fileName());
    QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(prefix) && name.size() == prefix.size() + 6)
            QDir(folder.filePath(name)).removeRecursively();
}

// Where a journal is tried: a folder beside the file, on its own disk, and the temporary folder
// when that disk has no room for the copy.
QStringList TrialFolders(const QString& path)
{
    const QFileInfo info(path);
    return {info.absoluteDir().filePath(QStringLiteral(".%1-rollback-XXXXXX").arg(info.fileName())),
            QDir(QDir::tempPath()).filePath(QStringLiteral("tolmar-rollback-XXXXXX"))};
}

// The file's bytes at offset, read through the engine's own handle on it: opening and closing
// another handle would drop the locks the engine holds on it. Fewer at its end.
QByteArray ReadThrough(sqlite3_file* file, qint64 offset, qint64 count)
{
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || offset >= size)
        return {};
    QByteArray bytes(std::min<qint64>(count, size - offset), Qt::Uninitialized);
    if (file->pMethods->xRead(file, bytes.data(), int(bytes.size()), offset) != SQLITE_OK)
        return {};
    return bytes;
}

// A copy of the whole file, read through the engine's handle.
bool CopyThrough(sqlite3_file* file, const QString& to)
{
    sqlite3_int64 size = 0;
    QFile out(to);
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 at = 0; at < size; at += kChunk) {
        const QByteArray bytes = ReadThrough(file, at, kChunk);
        if (bytes.isEmpty() || out.write(bytes) != bytes.size())
            return false;
    }
    return out.flush();
}

} // namespace

// A journal beside the file that the engine would roll into it at its first read is rolled back
// here when, and only when, ReadCutSave finds it whole and nothing in it shows it another file's,
// and a copy of the file with it rolls back into what the caller asks (soundCopy: the copy, with
// the journal beside it, opens as it must); otherwise the file and the journal are left byte for
// byte as they are (Kind::ForeignJournal where it shows itself another file's, Kind::UnreadableJournal
// where what stands at its name cannot be read, else Kind::DamagedJournal). The rollback holds the
// file's exclusive lock, as the engine's would.
void SettleJournal(sqlite3* db, const QString& path, bool readOnly, const std::function<bool(const QString&)>& soundCopy)
{
    const QString journal = JournalOf(path);
    sqlite3_file* file = nullptr;
    if (!JournalLeftBeside(path) || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return;
    const sqlite3_io_methods* io = file->pMethods;
    // Held by another open: the engine's own read tells it. Its writer at work: not ours to touch.
    if (io->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK)
        return;
    const auto unlock = qScopeGuard([file, io] { io->xUnlock(file, SQLITE_LOCK_NONE); });
    int reserved = 0;
    if (io->xCheckReservedLock(file, &reserved) != SQLITE_OK || reserved != 0 || !JournalLeftBeside(path))
        return;
    if (!readOnly && io->xLock(file, SQLITE_LOCK_EXCLUSIVE) != SQLITE_OK)
        throw Error(Error::Kind::Locked, QStringLiteral("The file '%1' is held by another program").arg(path));

    // What stands at the journal's name and cannot be read as one keeps the engine from the file
    // too: the user is told what it is. A named pipe is not waited on for a writer.
    if (const QString found = NotAFile(journal); !found.isEmpty())
        throw Error(Error::Kind::UnreadableJournal, QStringLiteral("%1 (%2 stands at its name)").arg(journal, found));
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Error(Error::Kind::UnreadableJournal,
                    QStringLiteral("%1 (%2)").arg(journal, QString::fromLocal8Bit(std::strerror(errno))));
    QFile journalFile;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !journalFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error(Error::Kind::UnreadableJournal, QStringLiteral("%1 (no plain file)").arg(journal));
    }
    sqlite3_int64 fileSize = 0;
    if (io->xFileSize(file, &fileSize) != SQLITE_OK)
        throw Error(Error::Kind::ReadOnly, QStringLiteral("The file '%1' cannot be read").arg(path));
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs)
        throw Error(Error::Kind::Generic, QStringLiteral("The file '%1' has no file system to read it by").arg(path));
    // A save over several files was whole once the super-journal it names is gone: the engine then
    // keeps the file as it is and drops the journal unplayed. While the super-journal is there,
    // whatever it lists, the save was not whole, and the journal is read as any other. Whether it
    // is there is asked of the file system as the engine asks it: an empty file counts as none.
    const SuperJournal super = SuperJournalNamed(journalFile, qint64(vfs->mxPathname) + 1);
    if (!super.name.isEmpty()) {
        int there = 0;
        if (vfs->xAccess(vfs, super.name.constData(), SQLITE_ACCESS_EXISTS, &there) != SQLITE_OK)
            throw Error(Error::Kind::ReadOnly,
                        QStringLiteral("The super-journal '%1' that '%2' names cannot be read").arg(QString::fromUtf8(super.name), journal));
        if (!there) {
            if (readOnly)
                return;   // the engine's read says why it cannot drop it
            // The file as the save left it is on the disk before the journal goes, as the engine has it.
            int rc = io->xSync(file, SQLITE_SYNC_NORMAL);
            if (rc == SQLITE_OK)
                rc = vfs->xDelete(vfs, journal.toUtf8().constData(), 0);
            if (rc != SQLITE_OK)
                throw Error(kindOf(rc), QStringLiteral("Dropping the journal '%1' of a whole save: %2")
                                            .arg(journal, QString::fromUtf8(sqlite3_errstr(rc))));
            return;
        }
    }
    journalFile.seek(0);
    // No save of a data file leaves a journal near this long: only its start is read, for whose it is.
    constexpr qint64 kLongestJournal = qint64(1) << 30;
    if (journalFile.size() > kLongestJournal) {
        const bool another = NotWholeVerdict(journalFile.read(64 << 20), ReadThrough(file, 0, 65536)) == CutSave::Verdict::Foreign;
        throw Error(another ? Error::Kind::ForeignJournal : Error::Kind::DamagedJournal,
                    QStringLiteral("%1 (longer than any save leaves)").arg(journal));
    }
    const QByteArray journalBytes = journalFile.readAll();
    journalFile.close();
    // As much of the file's start as the largest page: ReadCutSave takes its first page of it.
    const CutSave save = ReadCutSave(journalBytes, ReadThrough(file, 0, 65536), fileSize);
    if (save.verdict != CutSave::Verdict::Whole)
        throw Error(save.verdict == CutSave::Verdict::Damaged  ? Error::Kind::DamagedJournal
                    : save.verdict == CutSave::Verdict::Untold ? Error::Kind::UntoldJournal
                                                               : Error::Kind::ForeignJournal,
                    QStringLiteral("%1 (%2)").arg(journal, save.why));
    // Rolled back, the file is one in write-ahead mode (the journal is of a switch out of it, cut
    // short): refused as every such file is, both left as they are. The sqlite3 command the refusal
    // gives rolls the journal back, as the engine does, and then switches the file.
    const auto firstPage = std::find_if(save.pages.rbegin(), save.pages.rend(), [](const auto& p) { return p.first == 1; });
    if (firstPage != save.pages.rend() && quint8(firstPage->second[18]) == 2)
        throw Error(Error::Kind::Foreign, WriteAheadRefusal(path));
    if (readOnly)
        return;   // the engine's read says why it cannot roll it back

    RemoveTrialsLeft(path);
    bool tried = false;
    bool sound = false;
    for (const QString& folder : TrialFolders(path)) {
        QTemporaryDir dir(folder);
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        // The copy's journal names no super-journal: the engine rolls it back as it would the
        // file's, and has no super-journal of the file's to delete once it has.
        QFile copyJournal(copy + QStringLiteral("-journal"));
        const QByteArray trialJournal = super.name.isEmpty() ? journalBytes : journalBytes.left(super.record);
        if (!dir.isValid() || !CopyThrough(file, copy) || !copyJournal.open(QIODevice::WriteOnly) ||
            copyJournal.write(trialJournal) != trialJournal.size() || !copyJournal.flush())
            continue;
        copyJournal.close();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        tried = true;
        try {
            sound = soundCopy(copy);
        } catch (const Error& e) {
            if (e.kind() == Error::Kind::DiskFull) {
                tried = false;
                continue;
            }
            // What the file holds once its own save is rolled back, and no file of this program
            // holds: the file is refused for it, as it is.
            if (e.kind() == Error::Kind::Foreign)
                throw;
        } catch (const std::exception&) {
        }
        break;
    }
    if (!tried)
        throw Error(Error::Kind::DiskFull, QStringLiteral("No room to try the journal '%1' on a copy of the file").arg(journal));
    // The file's own journal, whole as the engine reads it, and yet what it gives back is no file
    // the open takes: the journal was cut apart between two of its segments, or damaged where no sum
    // reaches. The file may hold part of the save.
    if (!sound)
        throw Error(Error::Kind::DamagedJournal, QStringLiteral("%1 (the file it rolls back into is unsound)").arg(journal));

    int rc = PlayBackCutSave(file, save);
    // Once the file is as the journal holds it, the journal has done its work. A super-journal it
    // names stays: the other files of that save may have journals of it still to roll back.
    if (rc == SQLITE_OK)
        rc = vfs->xDelete(vfs, journal.toUtf8().constData(), 0);
    if (rc != SQLITE_OK)
        throw Error(kindOf(rc), QStringLiteral("Rolling back the journal '%1': %2").arg(journal, QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace detail

QString JournalOf(const QString& path)
{
    return EngineFile(path) + QStringLiteral("-journal");
}

bool JournalLeftBeside(const QString& path)
{
    const QString journal = JournalOf(path);
    if (!QFileInfo::exists(journal))
        return false;
    if (!NotAFile(journal).isEmpty())
        return true;
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    char first = 0;
    const bool held = ::read(fd, &first, 1) == 1 && first != 0;
    ::close(fd);
    return held;
}

void RemoveIdleJournal(const QString& path)
{
    // The engine leaves the journal of an open that held its file alone where it stood, its header
    // cleared: one that let go of its name (another program wrote over the file) or that was
    // killed. Holding the file's lock, this open is the only one that could write a journal
    // there, and one that holds nothing at its start has nothing to roll back for anyone.
    const QString journal = JournalOf(path);
    if (!QFileInfo::exists(journal) || !NotAFile(journal).isEmpty() || JournalLeftBeside(path))
        return;
    QFile::remove(journal);
}

} // namespace dao
