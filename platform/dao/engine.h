#pragma once

// The data engine's inside, shared by its parts (database, recordset, table definitions, type
// mapping). Nothing outside platform/dao includes it.

#include "platform/dao/dao.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <future>
#include <vector>

namespace dao {
namespace detail {

// What a statement being prepared writes, as the engine's authorizer reports it.
struct TempWrites {
    bool temp = false;    // the connection's own temporary tables
    bool other = false;   // the file, or what cannot be told apart from it
};
int NoteTempWrites(void* writes, int action, const char* first, const char* second, const char* database, const char* trigger);

struct Column {
    QString name;
    FieldType type = FieldType::Memo;
    int pk = 0;   // position in the primary key, from 1; 0 when not a key field
    QString declared;
    QString defaultValue;
    int size = 0;   // Text(n): n, the characters a read gives at most; 0 for any other type
};

QString quoted(const QString& name);
// Our own indexes carry their table's name, since SQLite's index names are database-wide.
QString sqlIndexName(const QString& table, const QString& index);
QString jetIndexName(const QString& sqlName);
Error::Kind kindOf(int rc);
[[noreturn]] void fail(sqlite3* db, int rc, const QString& context);
// A value as it goes into SQLite for a column of the given type.
QVariant toStorage(const QVariant& value, FieldType type, const QString& field);
// The characters a Text(n) field holds: n; 0 for every other declared type.
int textSize(const QString& declared);
// A stored value as the program sees it, by the column's Jet type; a text of a Text(n) field
// (size n) is cut to its n characters. A value a number field cannot hold reads as Null, and sets
// unfit when given.
QVariant fromStorage(sqlite3_stmt* st, int col, FieldType type, bool typed, int size = 0, bool* unfit = nullptr);
// Whether the stored value is one a field of the type holds (Null is), as fromStorage tells it.
bool storedFits(sqlite3_stmt* st, int col, FieldType type);
// A value as a read would give it back, for the edit buffer.
QVariant normalized(const QVariant& value, FieldType type, const QString& field);
void bind(sqlite3_stmt* st, int i, const QVariant& v);

// Opening a file (filecheck.cpp). Keeps every statement stored in the file from running; throws
// when the engine cannot.
void harden(sqlite3* db);
// The fields an open reads, by table and field name in lower case: those the program's own schema
// declares, of the tables it names; none: every field of every table.
using FieldsRead = std::optional<QHash<QString, QSet<QString>>>;
// What the file's schema holds that the rule of schemarules.cpp does not allow, as a sentence for
// the user; empty when nothing. The open's options tell which tables the program writes and what
// its own schema declares; own: the file's schema is that one, entry for entry, and only what
// the schema cannot show is read (the keys the engine hands out next). read: what the open reads
// of the file's fields, by that rule.
QString foreignSchema(sqlite3* db, const OpenOptions& options, bool own, FieldsRead* read);
// Whether the file's schema is exactly the given one (OpenOptions::ownSchema).
bool schemaIs(sqlite3* db, std::span<const SchemaEntry> schema);
// The first value longer than kLongestValue, in any table, or the first that a number field the
// open reads cannot hold, as a sentence for the user; empty when none.
QString unreadableValue(sqlite3* db, const FieldsRead& read);
// A field of a row for a message: "Outcomes.FireSize, in the row with ItemKey 11, holds 1e+308",
// read from the file as stored.
QString describeStored(sqlite3* db, const QString& table, const QString& column, qint64 rowid);

// A database file's header (its first 100 bytes), field by field (journal.cpp).
quint32 BigEndian32(const QByteArray& bytes, qint64 at);
quint32 HeaderPageSize(const QByteArray& header);
// The count of pages the header holds, where its last writer kept it (with the change counter it
// holds for); 0 where the header does not vouch for it.
quint32 HeaderPageCount(const QByteArray& header);

// The file's first 100 bytes as they are in the file now, read through the engine's own handle on
// it, and its length; empty when it cannot be read (openedfile.cpp).
QByteArray FileHeader(sqlite3* db, qint64* size = nullptr);

// Why a file in write-ahead mode is refused, and the sqlite3 command that turns it back
// (database.cpp).
QString WriteAheadRefusal(const QString& path);

// A journal found beside a file, read as the engine would roll it back (journal.cpp).
struct CutSave {
    enum class Verdict {
        Foreign,   // its copy of page 1 shows it another file's: moved away, the file is whole
        // its copy of page 1 is of the file one save back, and the file's header one save on,
        // with a user version other than its nonce: another copy's save, or a save of this file
        // by a writer that sets the user version, which no journal tells apart
        Untold,
        Damaged,   // not whole, and perhaps the file's own: the file may hold part of its save
        Whole      // whole, and nothing shows it another file's: what a rollback of it gives is tried
    };
    Verdict verdict = Verdict::Foreign;
    QString why;               // why not, for the error log
    quint32 pageSize = 0;      // the journal's own, which the rollback goes by
    quint32 pagesBefore = 0;   // the file's length in pages before the save
    quint32 nonce = 0;         // of its first header
    std::vector<std::pair<quint32, QByteArray>> pages;   // in the journal's order, as the engine plays them back
};
// fileHeadPage: the file's first page as it is now (or as much of it as there is); fileSize: the
// file's length now.
CutSave ReadCutSave(const QByteArray& journal, const QByteArray& fileHeadPage, qint64 fileSize);
// Rolls a whole journal back into the file through the engine's handle on it (holding its
// exclusive lock), page 1 last; the engine's code of the first failure.
int PlayBackCutSave(sqlite3_file* file, const CutSave& save);
// A journal beside the file that the engine would roll into it at its first read is rolled back
// when, and only when, it is whole, nothing in it shows it another file's, and a copy of the file
// rolled back with it passes soundCopy; otherwise both are left byte for byte as they are, and Error says why
// (Kind::ForeignJournal, Kind::DamagedJournal, Kind::UnreadableJournal for what stands at its name
// and cannot be read, or what soundCopy's open threw of the file). path: as the engine names the file.
void SettleJournal(sqlite3* db, const QString& path, bool readOnly, const std::function<bool(const QString&)>& soundCopy);

} // namespace detail

struct Database::Impl {
    // Tells opens apart in a DataStamp, also one made where a closed one was.
    static quint64 nextOpen()
    {
        static std::atomic<quint64> count{0};
        return ++count;
    }
    const quint64 open = nextOpen();
    sqlite3* db = nullptr;
    QString path;   // as the opener named it
    // The file the engine opened for path, by the name it gives it (every link followed): the
    // file the open holds, with its journal beside it.
    QString file;
    bool readOnly = false;
    int depth = 0;
    // Bumped whenever rows may have changed in a way total_changes() does not show (rollback,
    // schema change), so open recordsets know to reread their keys.
    quint64 generation = 0;
    // The schema cookie at which the open recognised the caller's own schema; none when it did
    // not. The engine changes the cookie with any change to the schema, whoever makes it.
    std::optional<int> ownSchemaAt;
    std::set<Recordset::Impl*> recordsets;
    QHash<QString, sqlite3_stmt*> statements;
    QHash<QString, std::vector<detail::Column>> columns;   // by lower-case table name

    // What a table cursor needs of its table, worked out once: opening a table to read one
    // row is the model's commonest step.
    struct TableMeta {
        QString name;
        std::vector<detail::Column> columns;
        QStringList primaryKey;
        QHash<QString, int> lookup;
        QString orderBy;
        QString selectRow;
        QStringList seekByKey;   // by the number of key values, from 1
    };
    QHash<QString, TableMeta> metas;   // by the name as asked for

    // What a query's text yields before its rows: the statement to run (the text itself, or
    // the text with the row id in front when its rows can be edited) and its columns. The
    // model runs the same few texts hundreds of times, and working this out again each time
    // cost more than reading the rows.
    struct QueryShape {
        QString statement;
        bool withRowid = false;
        QString table;
        std::vector<detail::Column> columns;
        std::vector<bool> typed;
        std::vector<QString> origin;
        QHash<QString, int> lookup;
    };
    QHash<QString, QueryShape> queries;   // by the text as given

    // The column types a RowReader converts by, worked out once per text and again after a
    // schema change.
    struct ReaderColumn {
        FieldType type = FieldType::Memo;
        bool typed = false;
        int size = 0;   // as Column::size
        // What a whole number stored in the column may be to read as itself (lo > hi: none).
        qint64 lo = 1, hi = 0;
    };
    struct ReaderShape {
        quint64 generation = 0;
        std::vector<ReaderColumn> columns;
    };
    QHash<QString, std::shared_ptr<const ReaderShape>> readerShapes;   // by the text as given

    // A check of every page under way on a thread of the pool (StartCheckEveryPage), and what it
    // found. Every use of the connection waits for it first, so that no two threads ever use the
    // connection at once.
    std::future<void> checker;
    bool checkStarted = false;
    int checkCode = 0;
    QString checkFound;
    // The values' lengths are checked with the pages (an open that leaves the pages for later):
    // until then the engine reads no value longer than kLongestValue (SQLITE_LIMIT_LENGTH), and
    // overlong is what the check found, for the user.
    bool valuesUnchecked = false;
    detail::FieldsRead read;   // what the check of the values sees hold numbers of their types
    int lengthLimit = 0;   // the engine's own, put back once the values are checked
    QString overlong;
    void valuesChecked(const QString& found);
    void settle()
    {
        if (checker.valid())
            checker.get();
    }

    // Statements are prepared once and kept until the schema changes (prepare waits for a check
    // under way, as step does).
    sqlite3_stmt* prepare(const QString& sql);

    // What follows the first statement may be semicolons, spaces and comments, nothing more:
    // running only the first of several would report success for work not done, and running
    // them all would leave no way to bind each its own values.
    bool onlyOneStatement(const char* tail, const char* end);

    int schemaCookie();
    // Whether the engine took back, by itself, the transaction the program has under way.
    bool takenBackByTheEngine() const;
    void finalizeAll();
    void detachRecordsets();   // Close: every recordset still open on the database
    void schemaChanged();
    int step(sqlite3_stmt* st, const QString& context);
    int stepOnce(sqlite3_stmt* st, const QString& context);
    // Whether stepping the statement begins a save (it writes, and no save is under way).
    bool opensSave(sqlite3_stmt* st);
    // Ties the save under way to its journal: the journal's nonce goes into the file's header
    // (its user version, which nothing else of the program reads), so that a journal left by the
    // save, should it be cut short, is told from any other file's (journal.cpp). opening: the
    // save's first change, which also puts page 1 first in the journal.
    void markSave(bool opening);
    // Commits the transaction; one that changed nothing but its mark is rolled back instead, so
    // that a save with nothing to store writes nothing, as it never did.
    void endSave();
    qint64 changesAtMark = -1;   // the rows changed through the open when the save under way was marked
    int cookieAtMark = 0;        // and the schema cookie then
    // Rows changed since the mark and taken back since by a rollback to a savepoint: the engine's
    // count of changes keeps them.
    qint64 changesTakenBack = 0;
    // The rows the save under way has changed and kept (what a savepoint's rollback takes back
    // is not counted).
    qint64 changesSinceMark() const
    {
        return changesAtMark < 0 ? 0 : sqlite3_total_changes64(db) - changesAtMark - changesTakenBack;
    }
    // At each savepoint under way, from the outermost: changesSinceMark() when it was set.
    std::vector<qint64> savepointChanges;
    // A rollback to a savepoint set when the save had changed `kept` rows.
    void tookBackTo(qint64 kept)
    {
        if (changesAtMark >= 0)
            changesTakenBack = sqlite3_total_changes64(db) - changesAtMark - kept;
    }
    // The file as this open left it (openedfile.cpp): which file it is (taken at the open), and,
    // for an open that holds it to write it, its header as the open, or its last commit, left it.
    // Another program's write to the file, or another file at its path, is found before the next
    // save writes anything, and from then on no save does.
    quint64 device = 0;
    quint64 inode = 0;
    bool watched = false;
    QByteArray headerLeft;
    qint64 lengthLeft = 0;
    QString changedElsewhere;   // what the user is told, once the check has failed
    void noteFile();
    void noteFileLeft();
    bool fileAsLeft();
    void checkFileLeft();
    // Once the file at the path is not the one the open holds, nothing the engine does for the
    // open reaches what stands there, nor the journal beside it.
    void letGoOfTheName();
    bool nameLetGo = false;
    // Takes the file's write lock, and holds it for as long as the open (locking_mode=EXCLUSIVE),
    // writing nothing; Kind::Locked where another holds it.
    void holdAlone();
    // Statements that write nothing but the connection's own temporary tables.
    std::set<sqlite3_stmt*> onlyTemp;
    // Binds params to the statement's "?" marks in order; a count that differs throws.
    void bindAll(sqlite3_stmt* st, const QVariantList& params, const QString& sql);
    int run(const QString& sql, const QVariantList& params = {});
    void execRaw(const char* sql);
    const std::vector<detail::Column>& tableColumns(const QString& table);
    QString realTableName(const QString& table);
    QStringList primaryKey(const QString& table);
    const TableMeta* tableMeta(const QString& table);
    static QString orderByFor(const QStringList& index);
    static QString seekSql(const QString& table, const std::vector<detail::Column>& columns, const QHash<QString, int>& lookup,
                           const QStringList& keyFields, const QString& orderBy);
    QString sqlIndex(const QString& table, const QString& index);   // SQLite's name of a Jet index
    QStringList indexColumns(const QString& table, const QString& index);
};

} // namespace dao
