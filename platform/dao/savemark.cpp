// The mark a save writes as it begins, which ties the journal it leaves, should it be cut short,
// to this one save of this one file (journal.cpp), and the end of a save that stored nothing but
// its mark, which then writes nothing.

#include "platform/dao/engine.h"

#include <cstring>

namespace dao {
namespace detail {

int NoteTempWrites(void* writes, int action, const char*, const char*, const char* database, const char*)
{
    auto& found = *static_cast<TempWrites*>(writes);
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        (database && std::strcmp(database, "temp") == 0 ? found.temp : found.other) = true;
        break;
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        found.temp = true;
        break;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        break;
    default:
        found.other = true;
        break;
    }
    return SQLITE_OK;
}

} // namespace detail

void Database::Impl::markSave(bool opening)
{
    // The first change of a save goes to page 1, so that the journal's first page is the header
    // the last whole save left; the engine writes the journal's header, with its nonce, before it.
    if (opening) {
        execRaw("PRAGMA user_version = 0");
        changesAtMark = sqlite3_total_changes64(db);
        changesTakenBack = 0;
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
                             sqlite3_txn_state(db, "temp") != SQLITE_TXN_WRITE && changesSinceMark() == 0 &&
                             schemaCookie() == cookieAtMark;
    // The last moment before the save's pages go into the file.
    const bool writes = !onlyTheMark && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
    if (writes)
        checkFileLeft();
    changesAtMark = -1;
    execRaw(onlyTheMark ? "ROLLBACK" : "COMMIT");
    if (writes)
        noteFileLeft();
}

bool Database::Impl::opensSave(sqlite3_stmt* st)
{
    if (readOnly || sqlite3_stmt_readonly(st) || sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE || onlyTemp.contains(st))
        return false;
    // A pragma that only reads (the journal's mode) counts as one that may write.
    const char* sql = sqlite3_sql(st);
    while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r'))
        ++sql;
    return !(sql && sqlite3_strnicmp(sql, "PRAGMA", 6) == 0);
}

} // namespace dao
