// The journal a save cut short leaves beside the file: read as the engine rolls it back, proven
// to be the file's own, and rolled back so that a program killed meanwhile leaves what can be
// rolled back again.
//
// A journal holds a header (its magic, its count of pages, a nonce, the file's length in pages
// before the save, the sector and the page size) and the pages the save was about to change,
// each with its number and a sum over its bytes seeded with the nonce. A journal of any other
// file rolls back into this one as readily as its own: what it holds is pages, not whose pages
// they are. What ties a journal to one save of one file is what the save writes as it begins:
// page 1 first (so that the journal's first page holds the file's header as the last whole save
// left it) and, into the file's header, the nonce of the journal it writes (markSave below).

#include "platform/dao/engine.h"

#include <algorithm>
#include <cstring>

namespace dao {
namespace detail {

namespace {

const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

quint32 Big32(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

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

} // namespace

// Reads the journal as the engine plays it back: header after header, each at a sector's start,
// each with its count of pages; a page past the file's old length is passed over, as the engine
// passes it. Where the engine would stop early (a page cut short, a sum that does not add up, a
// page number no page has) the journal is not whole: part of the save would stay in the file.
CutSave ReadCutSave(const QByteArray& journal, const QByteArray& fileHeadPage)
{
    CutSave save;
    const auto notOwn = [&save](const QString& why) {
        save.own = false;
        save.why = why;
        return save;
    };
    if (!MagicAt(journal, 0) || journal.size() < 28)
        return notOwn(QStringLiteral("its header is not whole"));
    const quint32 sector = Big32(journal, 20);
    save.pageSize = Big32(journal, 24);
    if (!PowerOfTwoWithin(sector, 32, 65536) || !PowerOfTwoWithin(save.pageSize, 512, 65536))
        return notOwn(QStringLiteral("its header is damaged"));
    if (fileHeadPage.size() < 100)
        return notOwn(QStringLiteral("the file has no header"));
    const quint32 field = quint32(quint8(fileHeadPage[16])) << 8 | quint8(fileHeadPage[17]);
    const quint32 filePageSize = field == 1 ? 65536 : field;
    if (save.pageSize != filePageSize)
        return notOwn(QStringLiteral("it was written for pages of %1 bytes, the file's are %2").arg(save.pageSize).arg(filePageSize));
    if (fileHeadPage.size() < qint64(save.pageSize))
        return notOwn(QStringLiteral("the file is shorter than a page"));
    // A journal that names a journal of several files is one the engine may drop unplayed.
    if (journal.size() >= 16 && MagicAt(journal, journal.size() - 8))
        return notOwn(QStringLiteral("it belongs to a save of several files"));
    save.nonce = Big32(journal, 12);
    save.pagesBefore = Big32(journal, 16);

    const qint64 record = qint64(save.pageSize) + 8;
    const quint32 lockPage = 0x40000000u / save.pageSize + 1;
    std::set<quint32> seen;
    qint64 at = 0;
    for (bool first = true;; first = false) {
        const qint64 header = first ? 0 : (at + sector - 1) / sector * sector;
        if (header + sector > journal.size() || !MagicAt(journal, header))
            break;
        quint32 count = Big32(journal, header + 8);
        const quint32 nonce = Big32(journal, header + 12);
        at = header + sector;
        if (count == 0xffffffffu) {
            // Written without syncing: its length says how many pages it holds, and nothing
            // tells whether they all reached it.
            return notOwn(QStringLiteral("it was written without being made safe"));
        }
        for (quint32 n = 0; n < count; ++n, at += record) {
            if (at + record > journal.size())
                return notOwn(QStringLiteral("it is cut short"));
            const quint32 page = Big32(journal, at);
            if (page == 0 || page == lockPage)
                return notOwn(QStringLiteral("it is damaged"));
            if (page > save.pagesBefore)
                continue;
            const char* bytes = journal.constData() + at + 4;
            if (PageSum(nonce, bytes, save.pageSize) != Big32(journal, at + 4 + save.pageSize))
                return notOwn(QStringLiteral("it is damaged"));
            if (!seen.insert(page).second)
                return notOwn(QStringLiteral("it holds a page twice"));
            save.pages.emplace_back(page, QByteArray(bytes, save.pageSize));
        }
    }
    const auto first = std::find_if(save.pages.begin(), save.pages.end(), [](const auto& p) { return p.first == 1; });
    if (first == save.pages.end())
        return notOwn(QStringLiteral("it holds no copy of the file's header"));
    const QByteArray& before = first->second;
    const QByteArray now = fileHeadPage.left(save.pageSize);
    // Nothing of the save reached the file's header: the file is as the save found it, save for
    // pages written ahead of it, each of them in the journal. The header, down to the nonce of
    // the save that wrote it last, is that file's and no other's.
    if (now == before) {
        save.own = true;
        return save;
    }
    // The save's header reached the file: its change counter one on, and the nonce of this very
    // journal in it, which no other save's header holds.
    if (Big32(now, 24) == Big32(before, 24) + 1 && Big32(now, 60) == save.nonce) {
        save.own = true;
        return save;
    }
    return notOwn(QStringLiteral("it was left by a save of another file, or of another copy of this one"));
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

} // namespace detail

void Database::Impl::markSave(bool opening)
{
    // The first change of a save goes to page 1, so that the journal's first page is the header
    // the last whole save left; the engine writes the journal's header, with its nonce, before it.
    if (opening) {
        execRaw("PRAGMA user_version = 0");
        changesAtMark = sqlite3_total_changes64(db);
        cookieAtMark = schemaCookie();
    }
    sqlite3_file* journal = nullptr;
    unsigned char nonce[4] = {};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal ||
        !journal->pMethods || journal->pMethods->xRead(journal, nonce, 4, 12) != SQLITE_OK)
        return;   // no journal on disk (a copy made without one): nothing to tie
    const qint32 value = qint32(quint32(nonce[0]) << 24 | quint32(nonce[1]) << 16 | quint32(nonce[2]) << 8 | nonce[3]);
    execRaw((QByteArray("PRAGMA user_version = ") + QByteArray::number(value)).constData());
}

void Database::Impl::endSave()
{
    // Rows and the schema tell what was stored, and the connection's own temporary schema (a
    // trigger of its own) is written apart from the file.
    const bool onlyTheMark = changesAtMark >= 0 && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE &&
                             sqlite3_txn_state(db, "temp") != SQLITE_TXN_WRITE &&
                             sqlite3_total_changes64(db) == changesAtMark && schemaCookie() == cookieAtMark;
    changesAtMark = -1;
    execRaw(onlyTheMark ? "ROLLBACK" : "COMMIT");
}

bool Database::Impl::opensSave(sqlite3_stmt* st)
{
    if (readOnly || sqlite3_stmt_readonly(st) || sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE)
        return false;
    // A pragma that only reads (the journal's mode) counts as one that may write.
    const char* sql = sqlite3_sql(st);
    while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r'))
        ++sql;
    return !(sql && sqlite3_strnicmp(sql, "PRAGMA", 6) == 0);
}

} // namespace dao
