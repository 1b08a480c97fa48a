// Files made by hand to do harm: statements stored in them must never run, and values longer
// than a field holds must never be read whole. Each is refused with a sentence the user can
// read and left exactly as it was, or read with its texts cut to their fields.

#include "platform/dao/dao.h"
#include "platform/dao/rowreader.h"
#include "filedigest.h"

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace dao;
using daotest::Digest;

namespace {

// Runs statements straight through SQLite, as a file made by hand would have them.
void WriteRaw(const QString& path, const QString& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A file's schema as the file lists it, as a caller that made the file would vouch for it.
class ListedSchema {
public:
    explicit ListedSchema(const QString& path)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* texts[4];
            for (int col = 0; col < 4; ++col) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                texts[col] = text ? mTexts.emplace_back(text).c_str() : nullptr;
            }
            mEntries.push_back({texts[0], texts[1], texts[2], texts[3]});
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    std::span<const SchemaEntry> entries() const { return mEntries; }

private:
    std::deque<std::string> mTexts;   // where the entries point
    std::vector<SchemaEntry> mEntries;
};

QString Scalar(Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql);
    return rs->Eof() ? QString() : rs->Field(0).toString();
}

class FileCheck : public ::testing::Test {
protected:
    // A small data file: two tables as the program keeps them.
    QString makeFile(const QString& name, const QString& extra = {})
    {
        return makeOutcomes(name, QStringLiteral("(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT, PRIMARY KEY (ItemKey))"),
                            extra);
    }
    // The same, its table Outcomes declared as given (what follows its name).
    QString makeOutcomes(const QString& name, const QString& outcomes, const QString& extra = {})
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        WriteRaw(path, QStringLiteral("CREATE TABLE Properties (Property TEXT(50) NOT NULL, Value MEMO TEXT, PRIMARY KEY (Property));"
                                      "CREATE TABLE Outcomes %1;"
                                      "INSERT INTO Properties VALUES ('DataFormatID', '06.01.01');"
                                      "INSERT INTO Outcomes (ItemKey, Description) VALUES (1, 'Extreme'), (2, 'Target');")
                               .arg(outcomes) +
                           extra);
        return path;
    }

    QTemporaryDir dir;
};

// What another writer may put in a file, each refused before a row is read, whether or not the
// opener names the schema of its own files: one entry more than that is not its own.
TEST_F(FileCheck, AFileHoldingStatementsOfItsOwnIsRefusedUntouched)
{
    const ListedSchema own(makeFile(QStringLiteral("own.tlm")));
    {
        auto db = Database::Open(dir.filePath(QStringLiteral("own.tlm")), {.ownSchema = own.entries()});
        EXPECT_TRUE(db->IsOwnSchema());
        // Not once the schema has changed, by whatever way.
        sqlite3_exec(db->handle(), "CREATE TABLE Later (A LONG INTEGER)", nullptr, nullptr, nullptr);
        EXPECT_FALSE(db->IsOwnSchema());
        EXPECT_FALSE(Database::Open(makeFile(QStringLiteral("plain.tlm")))->IsOwnSchema());
    }
    const struct {
        const char* schema;
        const char* sentence;
    } cases[] = {
        {"CREATE TRIGGER wipe AFTER INSERT ON Properties BEGIN DELETE FROM Outcomes; END;",
         "It holds a trigger (\"wipe\" on Properties): statements of its own, which no file of this program holds."},
        {"CREATE TRIGGER keep BEFORE UPDATE ON Outcomes BEGIN SELECT 1; END;",
         "It holds a trigger (\"keep\" on Outcomes): statements of its own, which no file of this program holds."},
        {"CREATE VIEW Everything AS SELECT * FROM Outcomes;",
         "It holds a view (\"Everything\"): statements of its own, which no file of this program holds."},
        {"CREATE VIRTUAL TABLE Notes USING fts5(Body);",
         "It holds a virtual table (\"Notes\"), which no file of this program holds."},
        {"CREATE TABLE Keyed (K TEXT PRIMARY KEY, V TEXT) WITHOUT ROWID;",
         "Its table Keyed is kept without row ids, as no file of this program is."},
        {"CREATE TABLE Hiding (rowid INTEGER, V TEXT);",
         "Its table Hiding has a field named rowid, which no file of this program has."},
        {"CREATE TABLE Computed (A LONG INTEGER, B LONG INTEGER GENERATED ALWAYS AS (A * 2));",
         "Its field Computed.B is computed by statements of its own, which no file of this program holds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        const QString path = makeFile(QStringLiteral("hostile.tlm"), QString::fromLatin1(c.schema));
        const QByteArray before = Digest(path);
        for (const bool readOnly : {false, true}) {
            try {
                Database::Open(path, {.exclusive = !readOnly, .readOnly = readOnly, .ownSchema = own.entries()});
                ADD_FAILURE() << "opened";
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.sentence));
            }
            try {
                Database::Open(path, {.exclusive = !readOnly, .readOnly = readOnly});
                ADD_FAILURE() << "opened";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Kind::Foreign) << e.what();
                EXPECT_EQ(e.message(), QString::fromLatin1(c.sentence));
            }
        }
        EXPECT_EQ(Digest(path), before);
    }
}

// A rule of the file's own that the engine would compute, or turn a write away by, beyond what
// the program's own files hold. What it computes (a check, an index on an expression, on some
// rows only or by a collation nothing defines) is refused in any table and any open, since every
// check of the file works it out, and so are the engine's own tables declared otherwise and names
// the engine keeps for itself; what only acts on a write is refused in a table the opener writes
// (Outcomes and Log here, or every table where the opener names none), not in a read-only open; a field
// of the opener's own declared otherwise than its own schema declares it, only where the opener
// names that schema. Each refused before a row is read and left as it was.
TEST_F(FileCheck, ARuleOfItsOwnThatTheEngineWouldComputeOrAWriteMeetIsRefusedUntouched)
{
    // The opens that refuse it: every one; those that write; the one that names its own schema.
    enum class By { Every, Writer, Own };
    // A table with an AutoNumber key, its last key handed out as given; the opener's own.
    const QString log = QStringLiteral("CREATE TABLE Log (K INTEGER PRIMARY KEY AUTOINCREMENT, V MEMO TEXT, Rank LONG INTEGER DEFAULT 0);");
    const auto handedOut = [&log](const char* seq) {
        return log + QStringLiteral("INSERT INTO Log (V) VALUES ('x'); UPDATE sqlite_sequence SET seq = %1;").arg(QLatin1String(seq));
    };
    // What the engine's own tool lets no one write, written as a schema's text.
    const auto rewritten = [](const char* table, const char* from, const char* to) {
        return QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '%2', '%3') "
                              "WHERE name = '%1'; PRAGMA writable_schema = OFF;")
            .arg(QLatin1String(table), QLatin1String(from), QLatin1String(to));
    };
    const ListedSchema own(makeFile(QStringLiteral("own.tlm"), log));
    const QString key = QStringLiteral("ItemKey LONG INTEGER NOT NULL");
    const QString plain = QStringLiteral("(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT, PRIMARY KEY (ItemKey))");
    const auto outcomes = [&](const QString& fields) { return QStringLiteral("(%1, %2, PRIMARY KEY (ItemKey))").arg(key, fields); };
    const struct {
        const char* name;
        QString outcomes;
        QString extra;
        QString sentence;
        By by;
    } cases[] = {
        {"a check", outcomes("Description MEMO TEXT CHECK (instr(Description, 'Complex') = 0)"), {},
         "Its table Outcomes has a rule of its own on what it stores (CHECK (instr(Description, 'Complex') = 0)), which "
         "no file of this program has.",
         By::Every},
        {"a check of a table the program never writes", plain, "CREATE TABLE Notes (N LONG INTEGER, CHECK (N > 0));",
         "Its table Notes has a rule of its own on what it stores (CHECK (N > 0)), which no file of this program has.", By::Every},
        {"an index on an expression", plain, "CREATE INDEX Bulk ON Outcomes (length(zeroblob(100000000)));",
         "It holds an index (\"Bulk\" on Outcomes) computed by statements of its own, which no file of this program "
         "holds.",
         By::Every},
        {"an index of some rows", plain, "CREATE TABLE Notes (N LONG INTEGER); CREATE INDEX Some ON Notes (N) WHERE N > 0;",
         "It holds an index (\"Some\" on Notes) of only the rows a rule of its own picks, which no file of this program "
         "holds.",
         By::Every},
        {"an empty field refused", outcomes("Description MEMO TEXT NOT NULL"), {},
         "Its field Outcomes.Description refuses to be left empty (NOT NULL), as in this program's files only a key "
         "field does.",
         By::Writer},
        {"twins refused", outcomes("Description MEMO TEXT UNIQUE"), {},
         "Its table Outcomes refuses two rows with the same Description (UNIQUE), as in this program's files only a "
         "table's key does.",
         By::Writer},
        {"twins refused by an index", outcomes("Zone LONG INTEGER, Description MEMO TEXT"),
         "CREATE UNIQUE INDEX Twins ON Outcomes (Zone, Description);",
         "Its table Outcomes refuses two rows with the same Zone and Description (UNIQUE), as in this program's files "
         "only a table's key does.",
         By::Writer},
        {"a foreign key", outcomes("Description MEMO TEXT REFERENCES Properties (Property)"), {},
         "Its field Outcomes.Description must match a row of the table Properties (a foreign key), as no field of this "
         "program's files must.",
         By::Writer},
        {"a collation", outcomes("Description MEMO TEXT COLLATE NOCASE"), {},
         "Its field Outcomes.Description compares texts by a rule of its own (COLLATE NOCASE), as no field of this "
         "program's files does.",
         By::Writer},
        {"a collation of an index", plain, "CREATE INDEX ByText ON Outcomes (Description COLLATE RTRIM);",
         "Its table Outcomes orders its field Description in an index by a rule of its own (COLLATE RTRIM), as no file "
         "of this program does.",
         By::Writer},
        {"a computed default", outcomes("Description MEMO TEXT DEFAULT (printf('%.*c', 600000, 'x'))"), {},
         "Its field Outcomes.Description is filled in by statements of its own when a row is added (DEFAULT "
         "printf('%.*c', 600000, 'x')), which no file of this program holds.",
         By::Writer},
        {"the time as a default", outcomes("Description MEMO TEXT DEFAULT CURRENT_TIMESTAMP"), {},
         "Its field Outcomes.Description is filled in by statements of its own when a row is added (DEFAULT "
         "CURRENT_TIMESTAMP), which no file of this program holds.",
         By::Writer},
        {"a default no number", outcomes("Description MEMO TEXT, Size LONG INTEGER DEFAULT 'large'"),
         "UPDATE Outcomes SET Size = 1;",
         "Its field Outcomes.Size is filled in with 'large' when a row is added, which is no number that field can "
         "hold.",
         By::Writer},
        {"a default too long",
         outcomes(QStringLiteral("Description MEMO TEXT, Note MEMO TEXT DEFAULT x'%1'").arg(QString(2 * (kLongestValue + 1), QLatin1Char('0')))),
         "UPDATE Outcomes SET Note = NULL;",
         "Its field Outcomes.Note is filled in with a value of 524,289 bytes when a row is added; no field of "
         "this program's files holds more than 524,288.",
         By::Every},
        {"the other row replaced", QStringLiteral("(%1, Description MEMO TEXT, PRIMARY KEY (ItemKey) ON CONFLICT REPLACE)").arg(key), {},
         "Its table Outcomes settles a change it refuses by a rule of its own (ON CONFLICT REPLACE), as no file of this "
         "program does.",
         By::Writer},
        {"the change dropped", "(ItemKey LONG INTEGER NOT NULL ON CONFLICT IGNORE, Description MEMO TEXT, PRIMARY KEY (ItemKey))", {},
         "Its table Outcomes settles a change it refuses by a rule of its own (ON CONFLICT IGNORE), as no file of this "
         "program does.",
         By::Writer},
        {"strict types", "(ItemKey INTEGER NOT NULL, Description TEXT, PRIMARY KEY (ItemKey)) STRICT", {},
         "Its table Outcomes refuses any value not of the type its field declares (STRICT), as no file of this program "
         "does.",
         By::Writer},
        {"a type of its own for the program's field", outcomes("Description NUMERIC"), {},
         "Its field Outcomes.Description is declared NUMERIC, where this program's files declare it MEMO TEXT.", By::Own},
        {"a default of its own for the program's field", outcomes("Description MEMO TEXT DEFAULT 'none'"), {},
         "Its field Outcomes.Description is filled in with 'none' when a row is added, where this program's files leave "
         "it empty.",
         By::Own},
        {"a default of its own where the program's files fill one in", plain,
         "CREATE TABLE Log (K INTEGER PRIMARY KEY AUTOINCREMENT, V MEMO TEXT, Rank LONG INTEGER DEFAULT 0.5);",
         "Its field Log.Rank is filled in with 0.5 when a row is added, where this program's files fill in 0.", By::Own},
        {"the engine's table declared otherwise", plain,
         handedOut("1") + rewritten("sqlite_sequence", "(name,seq)", "(name,seq, CHECK (seq < 56))"),
         "Its table sqlite_sequence, the storage engine's own, is declared otherwise than the engine declares it (CREATE "
         "TABLE sqlite_sequence(name,seq, CHECK (seq < 56))), as in no file of this program.",
         By::Every},
        {"a name the engine keeps for itself", plain,
         "PRAGMA writable_schema = ON; CREATE TABLE sqlite_zz (A LONG INTEGER); INSERT INTO sqlite_zz VALUES (1);",
         "It holds a table (\"sqlite_zz\") under a name the storage engine keeps for itself, which no file of this "
         "program holds.",
         By::Every},
        {"an index by a collation nothing defines", plain,
         "CREATE TABLE Notes (N MEMO TEXT PRIMARY KEY COLLATE NOCASE); INSERT INTO Notes VALUES ('a'), ('B');" +
             rewritten("Notes", "NOCASE", "Unknown"),
         "Its table Notes orders its field N in an index by a rule the storage engine does not know (COLLATE Unknown), "
         "so that the file cannot be checked.",
         By::Every},
        {"the last key handed out past a Long", plain, handedOut("9223372036854775807"),
         "Its table sqlite_sequence gives 9,223,372,036,854,775,807 as the last key handed out in the table Log: the "
         "next would be no key of this program's files, which go no further than 2,147,483,647.",
         By::Writer},
        {"the last key handed out one past a Long", plain, handedOut("2147483648"),
         "Its table sqlite_sequence gives 2,147,483,648 as the last key handed out in the table Log: the next would be "
         "no key of this program's files, which go no further than 2,147,483,647.",
         By::Writer},
        {"keys kept where the engine keeps none", "(ItemKey INTEGER PRIMARY KEY, Description MEMO TEXT)",
         rewritten("Outcomes", "PRIMARY KEY,", "PRIMARY KEY AUTOINCREMENT,"),
         "Its table Outcomes keeps the last key it handed out in the table sqlite_sequence, which the file lacks, so "
         "that no row could be added to it.",
         By::Writer},
        {"the last key handed out no number", plain, handedOut("'many'"),
         "Its table sqlite_sequence gives 'many' as the last key handed out in the table Log: the next would be no key "
         "of this program's files, which go no further than 2,147,483,647.",
         By::Writer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeOutcomes(QStringLiteral("hostile.tlm"), c.outcomes, c.extra);
        const QByteArray before = Digest(path);
        const struct {
            const char* name;
            OpenOptions options;
            bool refused;
        } opens[] = {
            {"writing the opener's tables", {.ownSchema = own.entries()}, true},
            {"writing every table", {}, c.by != By::Own},
            {"reading", {.exclusive = false, .readOnly = true}, c.by == By::Every},
        };
        for (const auto& open : opens) {
            SCOPED_TRACE(open.name);
            try {
                Database::Open(path, open.options);
                EXPECT_FALSE(open.refused) << "opened";
            } catch (const Error& e) {
                EXPECT_TRUE(open.refused) << e.what();
                EXPECT_EQ(e.kind(), Error::Kind::Foreign) << e.what();
                EXPECT_EQ(e.message(), c.sentence);
            }
        }
        EXPECT_EQ(Digest(path), before);
    }
}

// What the program's own files hold opens: an empty field refused in a key, or where a constant
// fills it in, defaults that are constants a field holds, an AutoNumber key whose next key a Long
// holds, the engine's statistics, indexes that refuse no more than the key does, and the words of
// a rule where no rule is (in a text, a quoted name, a comment). So does what the opener's own
// table of that name declares, and a table the program never writes with rules that act only on
// a write to it, a foreign key (which acts on nothing) or a collation nothing defines, by which
// nothing compares. The program's own fields may be declared with their types in any case and
// spacing, and with defaults that store what the opener's own store (nothing, for none), as the
// engine reads them; an AutoNumber's last key may be the largest a Long holds, as the program's
// own write of that key leaves it; and the keys the engine keeps for a table the program never
// writes are its own.
TEST_F(FileCheck, WhatTheProgramsOwnFilesHoldOpens)
{
    const ListedSchema own(makeFile(QStringLiteral("own.tlm"),
                                    QStringLiteral("CREATE TABLE Tally (K INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                   "Rank LONG INTEGER DEFAULT 0, Share SINGLE REAL);")));
    const QString plain = QStringLiteral("(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT, PRIMARY KEY (ItemKey))");
    // The opener's table Tally, its fields declared as given, holding one row keyed as given.
    const auto tally = [](const char* fields, const char* key) {
        return QStringLiteral("CREATE TABLE Tally (K INTEGER PRIMARY KEY AUTOINCREMENT, %1); INSERT INTO Tally (K) VALUES (%2);")
            .arg(QLatin1String(fields), QLatin1String(key));
    };
    const struct {
        const char* name;
        QString outcomes;
        QString extra;
        bool written = true;   // opens where the opener writes every table
    } cases[] = {
        {"constant defaults",
         "(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT, Label MEMO TEXT DEFAULT 'none', Rank SHORT INTEGER DEFAULT 0, "
         "Share SINGLE REAL DEFAULT -1.5, Cost CURRENCY INTEGER DEFAULT +12, Held YESNO INTEGER DEFAULT TRUE, "
         "Note MEMO TEXT DEFAULT NULL, Size LONG INTEGER DEFAULT '12', PRIMARY KEY (ItemKey))",
         {}},
        {"another field filled in where the program leaves it empty",
         "(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT, Extra LONG INTEGER NOT NULL DEFAULT 0, "
         "Said MEMO TEXT NOT NULL DEFAULT 'nothing', PRIMARY KEY (ItemKey))",
         {}},
        {"an AutoNumber key, its next key a Long", plain,
         "CREATE TABLE Log (K INTEGER PRIMARY KEY AUTOINCREMENT, V MEMO TEXT); INSERT INTO Log (V) VALUES ('x'); "
         "UPDATE sqlite_sequence SET seq = 2147483646;"},
        {"the engine's statistics", plain,
         "CREATE TABLE Log (K INTEGER PRIMARY KEY AUTOINCREMENT, V MEMO TEXT); CREATE INDEX Log__V ON Log (V); "
         "INSERT INTO Log (V) VALUES ('x'), ('y'); ANALYZE;"},
        {"indexes",
         "(ItemKey LONG INTEGER NOT NULL, Zone LONG INTEGER NOT NULL DEFAULT 1, Description MEMO TEXT, PRIMARY KEY (ItemKey, Zone))",
         "CREATE UNIQUE INDEX Twins ON Outcomes (Description, Zone, ItemKey); CREATE INDEX Outcomes__ByText ON Outcomes (Description DESC);"},
        {"words where no rule is",
         "(ItemKey LONG INTEGER NOT NULL, \"Check\" MEMO TEXT DEFAULT 'CHECK (x) ON CONFLICT REPLACE', "
         "[on conflict] MEMO TEXT, `collate` MEMO TEXT, -- CHECK (ItemKey > 0)\n"
         "Description MEMO TEXT, PRIMARY KEY (ItemKey) /* ON CONFLICT IGNORE */)",
         {}},
        {"what the opener's own table declares, though its key is gone",
         "(ItemKey LONG INTEGER NOT NULL, Description MEMO TEXT)", "CREATE UNIQUE INDEX Outcomes__Key ON Outcomes (ItemKey);",
         false},
        {"rules of a table the program never writes", plain,
         "CREATE TABLE Notes (N INTEGER NOT NULL UNIQUE ON CONFLICT REPLACE COLLATE NOCASE DEFAULT (1 + 1) REFERENCES "
         "Notes (N)) STRICT; CREATE UNIQUE INDEX NotesByN ON Notes (N COLLATE RTRIM);",
         false},
        // Foreign keys act on nothing: the engine is kept from acting on them.
        {"a foreign key to a table the program writes", plain,
         "CREATE TABLE Notes (N LONG INTEGER REFERENCES Outcomes (ItemKey) ON DELETE CASCADE);", false},
        {"the program's types in another case and spacing",
         "(ItemKey long  integer NOT NULL, Description Memo\n\tText, PRIMARY KEY (ItemKey))", tally("Rank LONG INTEGER DEFAULT 0, Share SINGLE  REAL", "1")},
        {"defaults that store what the program's store", plain,
         tally("Rank LONG INTEGER DEFAULT 0.0, Share SINGLE REAL DEFAULT NULL", "1") +
             "CREATE TABLE Other (N LONG INTEGER DEFAULT NULL);"},
        {"the last key handed out the largest a Long holds", plain, tally("Rank LONG INTEGER DEFAULT 0", "2147483647")},
        {"the last key handed out past a Long, in a table the program never writes", plain,
         "CREATE TABLE Log (K INTEGER PRIMARY KEY AUTOINCREMENT, V MEMO TEXT); INSERT INTO Log (V) VALUES ('x'); "
         "UPDATE sqlite_sequence SET seq = 9223372036854775807;",
         false},
        {"a collation nothing defines, by which nothing is compared", plain,
         "CREATE TABLE Notes (N MEMO TEXT COLLATE NOCASE); INSERT INTO Notes VALUES ('a'); PRAGMA writable_schema = ON; "
         "UPDATE sqlite_master SET sql = replace(sql, 'NOCASE', 'Unknown') WHERE name = 'Notes';",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeOutcomes(QStringLiteral("own kind.tlm"), c.outcomes, c.extra);
        EXPECT_NO_THROW(Database::Open(path, {.ownSchema = own.entries()}));
        EXPECT_NO_THROW(Database::Open(path, {.exclusive = false, .readOnly = true}));
        if (c.written) {
            EXPECT_NO_THROW(Database::Open(path));
        }
    }
}

// Even where a file gets one past the check (a trigger made after the open), nothing it stores
// runs; the temporary triggers of the connection itself still do.
TEST_F(FileCheck, StatementsStoredInAFileNeverRun)
{
    const QString path = makeFile(QStringLiteral("open.tlm"));
    auto db = Database::Open(path);
    db->Execute(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON Properties BEGIN DELETE FROM Outcomes; END"));
    db->Execute(QStringLiteral("INSERT INTO Properties VALUES ('FullFileName', 'x')"));
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM Outcomes")), "2");
    db->Execute(QStringLiteral("CREATE VIEW Everything AS SELECT * FROM Outcomes"));
    EXPECT_THROW(db->OpenRecordset(QStringLiteral("SELECT * FROM Everything")), Error);
    // Nor can the schema be written as plain rows, to slip a statement past the open.
    try {
        db->Execute(QStringLiteral("PRAGMA writable_schema = 1"));
    } catch (const Error&) {
    }
    EXPECT_THROW(db->Execute(QStringLiteral("UPDATE sqlite_master SET sql = sql WHERE name = 'wipe'")), Error);

    db->Execute(QStringLiteral("CREATE TEMP TRIGGER mine AFTER INSERT ON Properties BEGIN DELETE FROM Outcomes WHERE ItemKey = 2; END"));
    db->Execute(QStringLiteral("INSERT INTO Properties VALUES ('ProgramID', 'Advanced')"));
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM Outcomes")), "1");
}

// A value is measured from its row's header, so that even one of a gigabyte is refused at once;
// one byte less than the bound opens.
TEST_F(FileCheck, AValueLongerThanAnyFieldHoldsIsRefusedUntouched)
{
    const qint64 over = kLongestValue + 1;
    const struct {
        const char* name;
        QString value;
        bool refused;
    } cases[] = {
        {"blob in a memo", QStringLiteral("zeroblob(%1)").arg(over), true},
        {"text in a memo", QStringLiteral("CAST(zeroblob(%1) AS TEXT)").arg(over), true},
        {"blob in a key text", QStringLiteral("zeroblob(%1)").arg(over), true},
        {"memo at the bound", QStringLiteral("zeroblob(%1)").arg(kLongestValue), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool key = QByteArray(c.name).contains("key");
        const QString path = makeFile(QStringLiteral("long.tlm"),
                                      key ? QStringLiteral("INSERT INTO Properties VALUES (%1, 'x');").arg(c.value)
                                          : QStringLiteral("UPDATE Outcomes SET Description = %1 WHERE ItemKey = 2;").arg(c.value));
        const QByteArray before = Digest(path);
        try {
            auto db = Database::Open(path);
            EXPECT_FALSE(c.refused) << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_EQ(e.kind(), Error::Kind::Foreign);
            EXPECT_EQ(e.message(), QStringLiteral("Its field %1 holds a value of 524,289 bytes; no field of this program's "
                                                  "files holds more than 524,288.")
                                       .arg(key ? "Properties.Property" : "Outcomes.Description"));
        }
        EXPECT_EQ(Digest(path), before);
    }
}

// An open that leaves the whole check for later (the window comes up first) reads every row but
// a longer value, which is refused as the check refuses it; the check then finds it too. A file
// without one is read and written as any other, a row longer than one value may be included.
TEST_F(FileCheck, AnOpenThatLeavesTheCheckForLaterNeverReadsALongerValue)
{
    const QString refusal = QStringLiteral("Its field Outcomes.Description holds a value of 524,289 bytes; no field of "
                                           "this program's files holds more than 524,288.");
    for (const qint64 length : {kLongestValue + 1, kLongestValue}) {
        const bool refused = length > kLongestValue;
        SCOPED_TRACE(refused ? "longer" : "at the bound");
        const QString path = makeFile(
            QStringLiteral("later.tlm"),
            QStringLiteral("UPDATE Outcomes SET Description = printf('%.*c', %1, 'x') WHERE ItemKey = 2;").arg(length));
        const QByteArray before = Digest(path);
        OpenOptions options;
        options.checkEveryPage = false;
        auto db = Database::Open(path, options);
        EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT Description FROM Outcomes WHERE ItemKey = 1")), "Extreme");
        const QString read = QStringLiteral("SELECT Description FROM Outcomes WHERE ItemKey = 2");
        if (refused) {
            for (const auto& use : std::initializer_list<std::function<void()>>{
                     [&] { Scalar(*db, read); }, [&] { db->CheckEveryPage(); }}) {
                try {
                    use();
                    ADD_FAILURE() << "read";
                } catch (const Error& e) {
                    EXPECT_EQ(e.kind(), Error::Kind::Foreign);
                    EXPECT_EQ(e.message(), refusal);
                }
            }
            db->Close();
            EXPECT_EQ(Digest(path), before);
            continue;
        }
        EXPECT_EQ(Scalar(*db, read).size(), kLongestValue);
        // Its row is longer than any one value: written again whole, before the check and after.
        db->Execute(QStringLiteral("UPDATE Outcomes SET ItemKey = 3 WHERE ItemKey = 2"));
        db->CheckEveryPage();
        db->Execute(QStringLiteral("UPDATE Outcomes SET ItemKey = 4 WHERE ItemKey = 3"));
        EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT length(Description) FROM Outcomes WHERE ItemKey = 4")),
                  QString::number(kLongestValue));
        db->Close();
    }
}

// The program never stores what it would refuse to open.
TEST_F(FileCheck, AValueLongerThanAnyFieldHoldsIsNeverWritten)
{
    const QString path = makeFile(QStringLiteral("write.tlm"));
    auto db = Database::Open(path);
    auto rs = db->OpenTable(QStringLiteral("Outcomes"));
    rs->Seek(2);
    rs->Edit();
    EXPECT_THROW(rs->SetField(QStringLiteral("Description"), QString(kLongestValue + 1, QLatin1Char('x'))), Error);
    // Three bytes a character: a third as many characters are too many.
    EXPECT_THROW(rs->SetField(QStringLiteral("Description"), QString(kLongestValue / 3 + 1, QChar(0x2014))), Error);
    rs->SetField(QStringLiteral("Description"), QString(kLongestValue, QLatin1Char('x')));
    rs->Update();
    rs->Close();
    db->Close();
    EXPECT_NO_THROW(Database::Open(path));
}

// A Text(n) field reads at most its n characters however much another writer put in it, and
// never half a character.
TEST_F(FileCheck, ATextReadsNoLongerThanItsField)
{
    // A tree (U+1F332) takes two characters, the fifth and a sixth.
    const QString path = makeFile(QStringLiteral("cut.tlm"),
                                  QString::fromUtf8("CREATE TABLE Zones (\"Key\" LONG INTEGER, Name TEXT(5), Note MEMO TEXT, PRIMARY KEY (\"Key\"));"
                                                    "INSERT INTO Zones VALUES (1, 'Cedar Basin', 'Cedar Basin'), (2, 'Oak', 'Oak'),"
                                                    " (3, 'Pine\xF0\x9F\x8C\xB2', NULL), (4, CAST('Ridge Unit' AS BLOB), NULL);"));
    auto db = Database::Open(path);
    const QStringList expected = {QStringLiteral("Cedar"), QStringLiteral("Oak"), QStringLiteral("Pine"), QStringLiteral("Ridge")};
    auto table = db->OpenTable(QStringLiteral("Zones"));
    QStringList read;
    for (table->MoveFirst(); !table->Eof(); table->MoveNext())
        read << table->Field(QStringLiteral("Name")).toString();
    EXPECT_EQ(read, expected);
    table->Seek(1);
    EXPECT_EQ(table->Field(QStringLiteral("Note")).toString(), "Cedar Basin") << "a memo is not cut";

    auto query = db->OpenRecordset(QStringLiteral("SELECT Name FROM Zones ORDER BY \"Key\""));
    read.clear();
    for (; !query->Eof(); query->MoveNext())
        read << query->Field(0).toString();
    EXPECT_EQ(read, expected);

    RowReader reader(*db, QStringLiteral("SELECT Name FROM Zones ORDER BY \"Key\""));
    read.clear();
    while (reader.Next())
        read << reader.Value(0).toString();
    EXPECT_EQ(read, expected);
}

} // namespace
