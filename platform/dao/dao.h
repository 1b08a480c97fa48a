#pragma once

// The data file engine: a small DAO-like layer on SQLite's C API.
//
// A data file (*.tlm) or Prep file (*.fcd) is an SQLite database. Each column's declared type
// names its Jet type (see FieldType) and gives it the right SQLite affinity, so text stays text,
// a Single reads back as a float and a Currency is stored exactly.
//
// Every failure throws dao::Error with a message fit for the error log.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

struct sqlite3;

namespace dao {

class Error : public std::runtime_error {
public:
    enum class Kind {
        Generic,
        NotFound,      // the file does not exist (never created by an open)
        NotDatabase,   // not a database at all, or damaged beyond reading
        Locked,        // held by another program or another open
        ReadOnly,      // write attempted on a read-only file or open
        NoSuchTable,
        NoSuchField,
        Constraint,    // duplicate key and the like
        NoCurrentRecord,
        DiskFull,      // a write found no room on the disk; what the file held stays as it was
        // A database, but holding what no file of this program holds (statements it would run,
        // a text longer than any field): the message is a sentence fit to show the user.
        Foreign,
        // A journal lies beside the file whose copy of the file's first page shows it left by a
        // save of another file: neither was changed. It names the journal.
        ForeignJournal,
        // A journal lies beside the file that is another copy's, or the file's own left by another
        // program's save that set the file's user version: no journal tells which. Neither was
        // changed. It names the journal.
        UntoldJournal,
        // A journal lies beside the file that is, or may be, left by a save of this very file, with
        // part of that save perhaps in the file, but that does not give the last whole save back
        // (damaged, cut short, or rolling back into a file the open would refuse): neither was
        // changed, and without the journal the file would hold that save only in part. It names
        // the journal.
        DamagedJournal,
        // The file at the open's path is no longer the file the open read and last wrote: another
        // program wrote over it, or replaced, moved or deleted it. Nothing more is written into
        // it. The message is a sentence fit to show the user.
        ChangedElsewhere,
        // What stands beside the file at its journal's name cannot be read as a journal: a folder,
        // a named pipe, a socket or a device, or a file the user may not read. The engine would
        // not open the file past it either; neither was changed. It names the journal.
        UnreadableJournal
    };
    Error(Kind kind, const QString& message);
    Kind kind() const { return mKind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind mKind;
};

// Jet field types. Declared SQLite types: Boolean "YESNO INTEGER", Byte "BYTE INTEGER",
// Integer "SHORT INTEGER", Long "LONG INTEGER", AutoNumber "INTEGER PRIMARY KEY AUTOINCREMENT"
// (a Long whose new values are never handed out twice), Currency "CURRENCY INTEGER" (an amount
// in dollars, kept to 1/10,000: rounded to four decimals on every write and read, so SQL
// literals and bound parameters hold plain amounts such as 1500 or 12.5), Single "SINGLE REAL",
// Double "DOUBLE REAL", Date "DATE TEXT" (ISO 8601), Text "TEXT(n)", Memo "MEMO TEXT".
enum class FieldType { Boolean, Byte, Integer, Long, AutoNumber, Currency, Single, Double, Date, Text, Memo };

// How values come back: Boolean -> bool; Byte, Integer, Long, AutoNumber -> int (qint32);
// Currency, Double -> double; Single -> float; Text, Memo, Date -> QString. A Null stays a null
// QVariant, distinct from "". A stored value a number field cannot hold (a number out of its
// range, infinite or not a number, or a text or blob that reads as no number, as only a file
// written by something else holds) reads as Null; Recordset::HoldsUnfit tells it from a Null, and
// the check of every page refuses a file that holds one. A text that reads as a number in range
// (" 12.5") reads as that number, as Jet converts it.
// Values written are converted to the column's type; a text that does not read as a number, or
// a number the type cannot hold, written to a numeric field throws Error (Kind::Generic).
//
// A Text(n) field reads at most its n characters, as Jet never held more. No stored value may be
// longer than kLongestValue bytes: a file holding one is refused at its open (Kind::Foreign), and
// writing one throws Error (Kind::Generic), so that the program never stores what it would refuse.
// That is some 150 pages of a topic's rich text, far more than a Jet memo takes through a form
// (65,535 characters), so that no file a user holds is refused for a long topic. It stays at
// 512 KB because a worksheet reads every memo of the lists it shows, and the rich-text box
// turns its whole body into RTF at each key: with every memo at 1 MB the topic and rating
// worksheets took up to 1.8 s to open and 100 ms a key, at 512 KB up to 0.85 s and 40 ms.
inline constexpr qint64 kLongestValue = 512 * 1024;

struct FieldDef {
    QString name;
    FieldType type = FieldType::Long;
    int size = 0;          // Text only: the Jet size, in characters
};

// One entry of a file's schema as the file lists it; statement is null for an index the engine
// made itself.
struct SchemaEntry {
    const char* type;
    const char* name;
    const char* table;
    const char* statement;
};

class Database;

struct OpenOptions {
    bool exclusive = true;   // hold the file for this open only (a second open gets Kind::Locked)
    bool readOnly = false;
    // Read every page, and every index against its table, measure every value and see that
    // every number field the open reads holds a number of its type (the fields ownSchema
    // declares, of the tables it names; every field where it names none), before the open
    // returns. Without it the open reads the header and the schema only, when the header vouches
    // for the file (its page count kept by its last writer, and the file that long), and
    // CheckEveryPage is left to be called before the file is relied on; until then a value
    // longer than kLongestValue is never read: reading it throws Error (Kind::Foreign) naming it.
    // A value a number field cannot hold refuses the file with Kind::Foreign, naming its table,
    // field and row.
    bool checkEveryPage = true;
    // The schema of the files the caller makes. A file whose schema is exactly this one, entry
    // for entry in any order, holds nothing of its own that could run or hide a row id, and is
    // not asked for each table's fields; any other file is. Its tables are the ones the caller
    // writes (every table when none is given; none for a read-only open), each field of them to
    // be declared as here, or as the program's table definitions declare a field of its type
    // (CreateTable, AddField), which the upgrades and the Jet converter make theirs with: the
    // rule an open reads a file's schema by is stated in schemarules.cpp.
    std::span<const SchemaEntry> ownSchema = {};
    // What a file must be, besides sound, once a journal found beside it (what a save cut short
    // leaves) is rolled back into it; none: sound is enough.
    std::function<bool(Database&)> soundAfterRollback = {};
    // Read only, and past the lock of another open that holds the file, without its journal:
    // a look at rows that stay as they were written. What the holder is writing meanwhile may
    // read as damage.
    bool pastHolder = false;
};

class Recordset;
class Transaction;

// Taken from an open database: two equal stamps mean its rows are as they were. Any write through
// the open (kept or rolled back) and any schema change it sees give a new stamp, and stamps of
// two opens never match. Writes by another open of the file are not seen: the data file is held
// exclusively.
struct DataStamp {
    quint64 open = 0;
    qint64 changes = -1;
    quint64 generation = 0;
    bool operator==(const DataStamp&) const = default;
};

class Database {
public:
    // Opens an existing file; never creates one. Throws Error (NotFound, NotDatabase, Locked...).
    // A file another open holds is asked for again for a moment, letting go of it meanwhile,
    // before it is Kind::Locked: two opens at the same moment each hold it while they begin.
    // A journal beside the file is rolled back only when it is whole as the engine reads it, nothing
    // in it shows it another file's, and it rolls back into a sound file on a private copy; otherwise
    // both stay as they are (Kind::ForeignJournal, Kind::DamagedJournal, Kind::UnreadableJournal).
    // A link is followed to the file it names, as the engine follows it: that file is the one
    // checked, held and written, and its journal the one beside it; Path() stays the name given.
    // The check reads the schema, so a text file or a truncated database fails here, not later.
    // No statement stored in the file ever runs: triggers and views are switched off. A file whose
    // schema holds what the rule of schemarules.cpp does not allow (what runs or what the engine
    // works out at every check, in any table; what acts on the caller's writes, in the tables it
    // writes; the engine's own tables otherwise than the engine keeps them), one holding a value
    // longer than kLongestValue, and one in write-ahead mode are refused with Kind::Foreign, a
    // sentence naming what was found.
    static std::unique_ptr<Database> Open(const QString& path, OpenOptions options = {});
    // Creates an empty database (used by the template builder and by test fixtures).
    static std::unique_ptr<Database> Create(const QString& path);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Close();                 // also closes every recordset still open on it
    bool IsOpen() const;
    // Whether the schema is the one OpenOptions::ownSchema gave, unchanged since the open.
    bool IsOwnSchema() const;
    // The check an open makes with checkEveryPage; throws Error(NotDatabase) naming the damage,
    // or Error(Foreign) naming a value longer than kLongestValue.
    void CheckEveryPage();
    // The same check on a thread of its own, finished called on that thread once it is done, so
    // that the caller's thread can go on meanwhile; any use of the database waits for it first.
    // A second start before FinishCheckEveryPage does nothing.
    void StartCheckEveryPage(std::function<void()> finished);
    // Waits for the check StartCheckEveryPage started and throws as CheckEveryPage does; without
    // one started, it is CheckEveryPage.
    void FinishCheckEveryPage();
    // For a caller about to read every table, not only those of its own schema (the conversion
    // of an older format): throws Error(Foreign) naming the first number field of any table that
    // holds no number of its type, or the first value longer than kLongestValue.
    void CheckEveryValue();
    // The key the engine gives a row added to the table without its AutoNumber: one past the
    // larger of the table's highest key (0 for none) and, where the table keeps its keys by
    // AUTOINCREMENT, the last it handed out. It may lie past what an AutoNumber holds, where the
    // table can take no more rows.
    qint64 NextAutoNumber(const QString& table);
    QString Path() const;
    bool IsReadOnly() const;
    // Throws Error(Kind::ChangedElsewhere) when the file at Path() is no longer the one this open
    // read and last wrote, for an open that holds its file to write it (exclusive): another file
    // in its place, none, or the same file written by another program. Every save checks this
    // before it writes anything, and once the check has failed no save writes.
    void CheckUnchanged();
    // Whether a save, or CheckUnchanged, has found so (and thrown for it).
    bool FoundChangedElsewhere() const;
    // Whether the file at path, however spelled, is the one this open holds.
    bool IsFileAt(const QString& path) const;
    // Writes the database as this open holds it, whatever became of its file, into a new file
    // at target, which replaces any file there once it is whole. Throws Error: Kind::DiskFull
    // when the copy finds no room, Kind::ChangedElsewhere when what the open read of its file is
    // no longer all in memory and the file has been written over since (the copy would not be
    // what the open held); the target is then left as it was.
    void CopyTo(const QString& target);

    // A table-type recordset on the named table, ordered by its "PrimaryKey" index (Index() is
    // already "PrimaryKey" when the table has one, otherwise rows come in insertion order).
    // Throws Error(NoSuchTable) when there is no such table.
    std::unique_ptr<Recordset> OpenTable(const QString& table);
    // A recordset on a query, read at once. It can be edited (Edit, AddNew, Delete) when it
    // selects plain columns of one table; otherwise it is a read-only snapshot. Values given in
    // params bind to "?" in order: values that come from users are always bound, never spliced
    // into the text.
    std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params = {});
    // Runs one statement; returns the number of rows changed. A text of several statements is
    // refused before any of it runs, as OpenRecordset refuses it; so is a count of params that
    // differs from the text's "?" marks. Any change to the schema is seen, however it is written.
    int Execute(const QString& sql, const QVariantList& params = {});

    // Schema.
    bool TableExists(const QString& table) const;
    QStringList TableNames() const;                       // user tables, sorted
    QList<FieldDef> Fields(const QString& table) const;   // in column order
    bool FieldExists(const QString& table, const QString& field) const;
    QStringList PrimaryKey(const QString& table) const;   // fields of the "PrimaryKey" index, in order
    QStringList IndexNames(const QString& table) const;   // Jet names, "PrimaryKey" included when there is one

    // Table definitions, as the upgrade uses them. CreateTable with a non-empty primaryKey
    // gives the table its "PrimaryKey" index on those fields.
    void CreateTable(const QString& table, const QList<FieldDef>& fields, const QStringList& primaryKey = {});
    void AddField(const QString& table, const FieldDef& field);
    void DropField(const QString& table, const QString& field);
    // A "PrimaryKey" (or primary=true) index on an existing table rebuilds the table with that key.
    void CreateIndex(const QString& table, const QString& index, const QStringList& fields,
                     bool primary = false, bool unique = false);
    void DropIndex(const QString& table, const QString& index);
    void DropTable(const QString& table);
    void RenameTable(const QString& from, const QString& to);

    // Transactions nest: the outermost one is a real transaction, inner ones are savepoints.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const;

    sqlite3* handle() const;   // for the layer itself and benchmarks
    DataStamp Stamp() const;

    struct Impl;   // internal

private:
    Database();
    static std::unique_ptr<Database> OpenFile(const QString& path, const OpenOptions& options, bool trial);
    std::unique_ptr<Impl> d;
    friend class Recordset;
    friend class RowReader;
};

// Commits on commit(), rolls back when it goes out of scope uncommitted (also on an exception).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& mDb;
    bool mDone = false;
};

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Close();
    bool IsOpen() const;
    bool IsTable() const;          // table-type rather than a query
    bool Updatable() const;

    // Table recordsets only: the index that orders the rows and that Seek searches.
    void SetIndex(const QString& index);
    QString Index() const;

    // Seek "=" on the current index: one value a key field, in index order. Positions on the
    // matching row, or sets NoMatch() and leaves the position undefined (EOF).
    void Seek(const QVariantList& keys);
    void Seek(const QVariant& key) { Seek(QVariantList{key}); }
    void Seek(const QVariant& key1, const QVariant& key2) { Seek(QVariantList{key1, key2}); }
    bool NoMatch() const;

    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    bool Eof() const;              // past the last row (also when empty)
    bool Bof() const;
    int RecordCount() const;

    // Field of the current row (or of the edit buffer while editing). Throws Error
    // (NoCurrentRecord) at EOF, Error(NoSuchField) for an unknown name. Names are case-insensitive.
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;
    int FieldCount() const;
    QString FieldName(int index) const;
    FieldType FieldTypeOf(const QString& name) const;
    // Whether the field of the current row holds what its type cannot hold, which Field reads as
    // Null (see FieldType). Throws as Field does.
    bool HoldsUnfit(const QString& name) const;
    // The field of the current row for a message: its table and name, the row's key and what the
    // file stores there ("Outcomes.FireSize, in the row with ItemKey 11, holds 1e+308"); the
    // field's name alone where the row is no single table's.
    QString Described(const QString& name) const;
    void SetField(const QString& name, const QVariant& value);   // only between AddNew/Edit and Update

    // Table recordsets only.
    void AddNew();                 // edit buffer with every field Null (AutoNumber filled on Update)
    void Edit();                   // edit buffer from the current row
    // Writes the buffer. After an AddNew the recordset is positioned on the new row, so an
    // AutoNumber key reads back with Field(). Throws Error(Constraint) on a duplicate key.
    void Update();
    void CancelUpdate();
    void Delete();                 // deletes the current row; the position becomes "no current row"
    bool Editing() const;

    struct Impl;   // internal

private:
    Recordset();
    std::unique_ptr<Impl> d;
    friend class Database;
};

// Whether a journal lies beside the file at path that the engine would take for one to roll
// back: one that holds anything at its start (a save writes its header's first bytes last), or
// what stands at its name and cannot be read (the engine takes that for one too).
bool JournalLeftBeside(const QString& path);
// The journal of the file at path: its name beside the file the engine opens for path.
QString JournalOf(const QString& path);
// Removes a journal beside the file at path that holds nothing to roll back; for an open that
// holds the file's lock.
void RemoveIdleJournal(const QString& path);

// The name the engine opens the file at path by: its full path with every link followed (a link
// to a link, a relative link, a link among its folders), as the engine resolves it. The engine
// keeps the file's journal beside that name, not beside a link to it. "" where it cannot be
// resolved (links in a loop).
QString EnginePath(const QString& path);
// The file at path as the engine names it (EnginePath), or path as given where it cannot be
// resolved, for the open to refuse as it finds it.
QString EngineFile(const QString& path);
// Makes the folder's entries (a file renamed into it) last through a power cut.
void SyncFolder(const QString& folder);
// What stands at path, links followed, where it is no plain file: "a folder", "a named pipe",
// "a socket" or "a device"; "" for a plain file, and where nothing does. A named pipe opened to
// be read waits for a writer, and a device may never end: nothing is read by name before it is
// known to be a plain file.
QString NotAFile(const QString& path);
// The first count bytes of the plain file at path, fewer where it is shorter; none where it cannot
// be read or is no plain file, found without waiting on it.
QByteArray PlainFileStart(const QString& path, qint64 count);

// Jet type <-> declared SQLite type.
QString DeclaredType(FieldType type, int size = 0);
FieldType TypeFromDeclared(const QString& declared);

} // namespace dao
