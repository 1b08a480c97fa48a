/*
 * Exercises the core routines that open, create, save under a new name and close data files, using
 * real SQLite files built by the sandbox fixture's helpers. A fake upgrader stands in for the
 * format conversions; it records every question and conversion it is asked for, and it writes
 * marker rows so a test can see which work survived. Most tests take a snapshot of a file's bytes,
 * drive one routine, and then check four things: the return value, the messages the prompter
 * collected, the global database and properties pointers, and whether a refused file is byte for
 * byte as it was. Damage, foreign statements, full disks, locks, read-only paths and names that
 * are no file are produced directly with SQL, raw page edits, permissions and POSIX calls.
 */
#include "core_sandbox.h"
#include "support/fulldisk.h"
#include "support/immutable.h"

#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"

#include <QDir>
#include <QStringList>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace coretest;

namespace {

// Records the calls the open routine makes; each conversion writes its target format as the
// real ones do, plus a marker row that shows whether its work was kept.
class FakeUpgrader : public core::Upgrader {
public:
    // Both query methods return this value, so setting it false ends the open at its first
    // question. In kFormats, every row with false shows exactly one Query call.
    bool agree = true;
    // Compared with each conversion's name after its marker row is written. A match throws, so a
    // test can check that the marker was undone along with everything else.
    QString throwIn;   // name of the conversion that fails
    // Appended in call order. Tests join the entries with single spaces and compare the result
    // with an expected string such as "Query5to6 Convert5to6".
    QStringList calls;

    // Records the question and answers with agree. kFormats shows that one agreement to this
    // question covers the whole chain from 4.x, and Query5to6 is not asked again.
    bool QueryConvert41to5() override { calls << "Query41to5"; return agree; }
    bool QueryConvert5to6() override { calls << "Query5to6"; return agree; }
    // Each conversion stamps DataFormatID with the format it produces, and kFormats shows the open
    // routine running the next step after each stamp. Its traces never show the same conversion
    // twice.
    void Convert4to41() override { convert("Convert4to41", "04.01.01"); }
    void Convert41to5() override { convert("Convert41to5", "05.01.02"); }
    void Convert5to6() override { convert("Convert5to6", "06.01.01"); }

private:
    // Records the call, adds a marker row named after the conversion with the value "done", and
    // throws if this conversion was chosen to fail. Otherwise it rewrites DataFormatID to the
    // target. The marker comes before the throw so that a failed step always leaves a write that
    // the open routine must discard.
    void convert(const QString& name, const QString& target)
    {
        calls << name;
        // Conversions must run while gFileOpen() is still false: the file is not yet taken as the
        // open file when they work on it.
        EXPECT_FALSE(core::gFileOpen());
        // The marker goes through the same properties recordset the program uses, so it is
        // committed or discarded with the conversion's own change.
        dao::Recordset* props = core::gProperties();
        props->AddNew();
        props->SetField("Property", name);
        props->SetField("Value", "done");
        props->Update();
        // Throwing here leaves the marker written but the format unchanged, which is the state
        // AFailingConversionLeavesTheFileAsItWas expects the open routine to roll back.
        if (throwIn == name)
            throw std::runtime_error("conversion failed");
        // Moves to the DataFormatID row and replaces its value. Without this, the format would
        // stay old, which is exactly what AConversionThatStopsShortIsNotTakenForDone simulates.
        props->Seek("DataFormatID");
        props->Edit();
        props->SetField("Value", target);
        props->Update();
    }
};

// Fixture for the open routine; every test in it gets a FakeUpgrader that records calls, unless
// the test installs another one.
class OpenDatafileTest : public Sandbox {
protected:
    FakeUpgrader upgrader;
    void SetUp() override
    {
        Sandbox::SetUp();
        // The upgrader is a member, so the pointer given to the core stays valid for the whole
        // test. Tests that need other behaviour call SetUpgrader again with a local object or
        // nullptr.
        core::SetUpgrader(&upgrader);
    }
    // Returns the first line of the first message, or an empty QString when none was shown. This
    // lets kFormats use "" for "no message".
    QString firstLine() const
    {
        return prompter.messages().isEmpty() ? QString() : prompter.messages().first().text.split("\r\n").first();
    }
    // Opens a file the program must refuse: it is left as it was, closed, with one message,
    // whose text is the answer.
    QString refusedUntouched(const QString& path)
    {
        // The snapshot is taken and the prompter cleared before the open, so the single expected
        // message and the byte comparison cover only this attempt.
        const QByteArray before = Bytes(path);
        prompter.clear();
        EXPECT_FALSE(core::OpenDatafile(path));
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(prompter.messages().size(), 1);
        // value(0) yields an empty message when the list is empty, so a missing message fails the
        // size check above instead of crashing here.
        return prompter.messages().value(0).text;
    }
};

// One row of the format table: the DataFormatID written into the file, the answer the upgrader
// gives, and the expected result, call trace and message.
struct FormatCase {
    const char* format;
    bool agree;
    bool opens;
    // The expected upgrader calls, joined by single spaces; "" means none.
    const char* calls;
    const char* message;   // first line of the one message shown, "" for none
};

// For example, "04.01.01" with agreement gives Query41to5, then Convert41to5 (which stamps
// 05.01.02), then Convert5to6, with no second question. "4.00.00" and "3.93.00" first need
// Convert4to41. "06.00.beta" opens as it is. "4.01.01", which lacks a leading zero, "06.01.02" and
// an empty format are all incompatible, and "3.00.00" gets a message of its own.
const FormatCase kFormats[] = {
    {"06.01.01", true, true, "", ""},
    {"06.00.beta", true, true, "", ""},
    {"05.01.02", true, true, "Query5to6 Convert5to6", ""},
    {"05.01.02", false, false, "Query5to6", ""},
    {"04.01.01", true, true, "Query41to5 Convert41to5 Convert5to6", ""},
    {"04.01.01", false, false, "Query41to5", ""},
    {"4.00.00", true, true, "Query41to5 Convert4to41 Convert41to5 Convert5to6", ""},
    {"4.00.00", false, false, "Query41to5", ""},
    {"3.93.00", true, true, "Query41to5 Convert4to41 Convert41to5 Convert5to6", ""},
    {"3.93.00", false, false, "Query41to5", ""},
    {"3.00.00", true, false, "", "This is a Tolmar Rude '98 file."},
    {"4.01.01", true, false, "", "This file uses an incompatible format"},
    {"06.01.02", true, false, "", "This file uses an incompatible format"},
    {"", true, false, "", "This file uses an incompatible format"},
};

TEST_F(OpenDatafileTest, EveryFormatGoesItsWay)
{
    // Each case builds its own file under the same name, so nothing from one case carries into the
    // next.
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.format);
        // The format string is handed to dataFile, which writes it into the fresh file before the
        // snapshot is taken.
        const QString path = dataFile("case.tlm", QString::fromLatin1(c.format));
        const QByteArray before = Bytes(path);
        // Call trace, answer and messages are reset for each case, because the fixture's upgrader
        // and prompter live across the whole loop.
        upgrader.calls.clear();
        upgrader.agree = c.agree;
        prompter.clear();

        EXPECT_EQ(core::OpenDatafile(path), c.opens);
        // Compares the whole ordered trace, so a conversion that is skipped, repeated or run
        // before its question fails here.
        EXPECT_EQ(upgrader.calls.join(' '), QString::fromLatin1(c.calls));
        EXPECT_EQ(firstLine(), QString::fromLatin1(c.message));
        EXPECT_EQ(core::gFileOpen(), c.opens);
        // An opened file must read as the current format both in memory and, after closing, on
        // disk. This shows that the conversions were committed and not only held in memory.
        if (c.opens) {
            EXPECT_EQ(core::Property_Get("DataFormatID"), "06.01.01");
            core::CloseDatafile();
            EXPECT_EQ(SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'DataFormatID'"), "06.01.01");
        } else {
            EXPECT_EQ(core::gDatabase(), nullptr);
            EXPECT_EQ(core::gProperties(), nullptr);
            EXPECT_EQ(Bytes(path), before);
        }
    }
}

// A file that lacks part of the current format would open and then fail at every load; it is
// refused before anything is written, also when its format still needs a relabel or a
// conversion, and the message names what is missing.
TEST_F(OpenDatafileTest, AFileLackingPartOfTheCurrentFormatIsRefusedUntouched)
{
    // One damaged file: its format, the SQL that damages it, and the middle line the refusal must
    // show.
    struct Case {
        const char* format;
        const char* damage;
        const char* missing;   // the middle line of the message
    };
    // Missing fields are listed before missing tables. When seven tables are gone, five are named
    // and the other two, SRUses and Scores, are counted as "2 more". The last two cases keep every
    // table but spoil the key: Items loses its primary key, and Scores gets its key columns in the
    // other order. The message therefore names the key and its expected column order.
    const Case cases[] = {
        {"06.01.01", "DROP TABLE FMZList", "Missing from it: the table FMZList."},
        {"06.01.01", "DROP TABLE Objectives", "Missing from it: the table Objectives."},
        {"06.01.01", "DROP TABLE Outcomes", "Missing from it: the table Outcomes."},
        {"06.01.01", "DROP TABLE Items", "Missing from it: the table Items."},
        {"06.01.01", "ALTER TABLE Items DROP COLUMN Body", "Missing from it: the field Items.Body."},
        {"06.01.01", "DROP TABLE Scores; ALTER TABLE SRTypes DROP COLUMN UnitCost",
         "Missing from it: the field SRTypes.UnitCost, the table Scores."},
        {"06.00.beta", "DROP TABLE FMZList", "Missing from it: the table FMZList."},
        {"05.01.02", "DROP TABLE Outcomes", "Missing from it: the table Outcomes."},
        {"06.01.01",
         "DROP TABLE FMZList; DROP TABLE Items; DROP TABLE Objectives; DROP TABLE Outcomes; DROP TABLE Scores; DROP TABLE SRUses; DROP TABLE SRTypes",
         "Missing from it: the table FMZList, the table Items, the table Objectives, the table Outcomes, the table SRTypes, 2 more."},
        // Every table is read in the order of its key and its rows found by it.
        {"06.01.01",
         "CREATE TABLE Copy (ItemKey LONG INTEGER NOT NULL, ItemName MEMO TEXT, Heading MEMO TEXT, Body MEMO TEXT, "
         "ItemText MEMO TEXT, ParentKey LONG INTEGER, ChildIndex LONG INTEGER); INSERT INTO Copy SELECT * FROM Items; "
         "DROP TABLE Items; ALTER TABLE Copy RENAME TO Items",
         "Missing from it: the key of the table Items (ItemKey)."},
        {"06.01.01",
         "CREATE TABLE Copy (OutcomeKey LONG INTEGER NOT NULL, CriterionKey LONG INTEGER NOT NULL, Value SINGLE REAL, "
         "Description MEMO TEXT, PRIMARY KEY (CriterionKey, OutcomeKey)); DROP TABLE Scores; ALTER TABLE Copy RENAME TO Scores",
         "Missing from it: the key of the table Scores (OutcomeKey, CriterionKey)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // The file is given the "Standard" edition, so an open that got past the check would ask
        // the edition question. The single message expected below proves the refusal comes first.
        const QString path = dataFile("part.tlm", QString::fromLatin1(c.format), QStringLiteral("Standard"));
        // The damage is applied after the file is built and before the snapshot, so the snapshot
        // holds the damaged state that must survive unchanged.
        Sql(path, c.damage);
        const QByteArray before = Bytes(path);
        prompter.clear();
        upgrader.calls.clear();

        EXPECT_FALSE(core::OpenDatafile(path));
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), before) << "nothing is written into a refused file";
        ASSERT_EQ(prompter.messages().size(), 1) << "refused before the edition question";
        EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("The file does not appear to be a Tolmar Rude file.\r\n%1\r\nIt cannot be opened.")
                                                   .arg(QString::fromLatin1(c.missing)));
        EXPECT_EQ(prompter.messages()[0].buttons, ui::Buttons::OK);
        // An older format still goes through its conversion first.
        EXPECT_EQ(upgrader.calls.join(' '), QString::fromLatin1(c.format) == "05.01.02" ? "Query5to6 Convert5to6" : "");
        // Besides the message to the user, each refusal leaves a line in the error log that names
        // the path.
        EXPECT_TRUE(log("ERROR.LOG").contains(QStringLiteral("OpenDatafile %1: missing").arg(path)));
    }

    // Another table or field of its own, and names in other letter cases, are no reason to refuse.
    const QString path = dataFile("extra.tlm");
    // An extra table, an extra column, a column renamed only in letter case, and Scores renamed by
    // way of Scores2 so that it ends as SCORES. All of these must still open without any message.
    Sql(path, "CREATE TABLE Notes (Line TEXT); ALTER TABLE Items ADD COLUMN Extra TEXT; "
              "ALTER TABLE FMZList RENAME COLUMN Name TO NAME; ALTER TABLE Scores RENAME TO Scores2; ALTER TABLE Scores2 RENAME TO SCORES");
    prompter.clear();
    EXPECT_TRUE(core::OpenDatafile(path));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The first column of every row a query gives on a file, straight through SQLite.
QStringList Column(const QString& path, const QString& sql)
{
    // Opens the file directly with SQLite, bypassing the program's database layer. The result of
    // the open is not checked.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QStringList values;
    // If the SQL does not prepare, the list comes back empty. The finalize and close below still
    // run on whatever handles exist.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

// A file made by hand to do harm is refused before anything of it runs or is read, with the
// reason, and left as it was; the user's analysis is not touched by its statements.
TEST_F(OpenDatafileTest, AFileHoldingStatementsOfItsOwnIsRefusedUntouched)
{
    const QString clean = dataFile("clean.tlm");
    // Every user table of a clean file, sorted by name. SQLite's own internal tables are left out
    // by the LIKE filter.
    const QStringList tables = Column(clean, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    // Pins the count, so each of the 17 tables really gets its own trigger and view below; the
    // loop then tries 1 + 2 × 17 = 35 schemas.
    ASSERT_EQ(tables.size(), 17);
    // This trigger would empty Outcomes on the first insert into Properties, such as a write the
    // open itself makes. Unchanged bytes show that it never ran.
    QStringList schemas = {"CREATE TRIGGER wipe AFTER INSERT ON Properties BEGIN DELETE FROM Outcomes; END"};
    for (const QString& table : tables) {
        // Table names are double-quoted so that every name works in the statement, whatever
        // letters it holds.
        schemas << QString("CREATE TRIGGER t_%1 BEFORE UPDATE ON \"%1\" BEGIN SELECT 1; END").arg(table);
        schemas << QString("CREATE VIEW v_%1 AS SELECT * FROM \"%1\"").arg(table);
    }
    // Each schema goes into a fresh file, so each statement is refused on its own and not because
    // of an earlier one.
    for (const QString& schema : schemas) {
        SCOPED_TRACE(schema.toStdString());
        const QString path = dataFile("hostile.tlm", QString("06.01.01"), QString("Standard"));
        Sql(path, schema.toUtf8().constData());
        // One message: refused before the edition question.
        const QStringList lines = refusedUntouched(path).split("\r\n");
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], "The file does not appear to be a Tolmar Rude file.");
        // The third space-separated word of the schema is the object's name, for example "wipe" or
        // "v_Items". The message must quote it.
        const QString name = schema.section(' ', 2, 2);
        // A trigger's line goes on to name its table, so only its opening is compared; a view's
        // line is checked up to its closing parenthesis.
        EXPECT_TRUE(lines[1].startsWith(QString(schema.contains("TRIGGER") ? "It holds a trigger (\"%1\" on " : "It holds a view (\"%1\")").arg(name)))
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], "It cannot be opened.");
    }
}

// A field added to a table of the format, computed or hiding the row id, is found as surely as
// a statement of the file's own, though every table and index the format has is there.
TEST_F(OpenDatafileTest, AFieldAddedToATableOfTheFormatIsRefusedUntouched)
{
    // A generated column and a column named rowid. Each is added to a table the format has, so no
    // table or index is missing and only the column check can catch them.
    const struct {
        const char* sql;
        const char* sentence;
    } cases[] = {
        {"ALTER TABLE Items ADD COLUMN Shown MEMO TEXT AS (ItemName)",
         "Its field Items.Shown is computed by statements of its own, which no file of this program holds."},
        {"ALTER TABLE Outcomes ADD COLUMN rowid LONG INTEGER",
         "Its table Outcomes has a field named rowid, which no file of this program has."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString path = dataFile("hostile.tlm", QString("06.01.01"), QString("Standard"));
        Sql(path, c.sql);
        // Only the middle line varies here; refusedUntouched has already checked that the file is
        // closed, unchanged and shown one message.
        const QStringList lines = refusedUntouched(path).split("\r\n");
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], c.sentence);
    }
}

// A text or blob longer than any field holds, in any field of the format, is refused from the
// length its row records, without reading it.
TEST_F(OpenDatafileTest, AValueLongerThanAnyFieldHoldsIsRefusedUntouched)
{
    const QString clean = dataFile("clean.tlm");
    struct Field {
        QString table, column;
    };
    QList<Field> fields;
    // Collects every column whose declared type contains TEXT, in every table. The LIKE also
    // matches types such as MEMO TEXT.
    for (const QString& table : Column(clean, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"))
        for (const QString& column : Column(clean, QString("SELECT name FROM pragma_table_info('%1') WHERE type LIKE '%TEXT%'").arg(table)))
            fields.append({table, column});
    // A floor on the count, so the loop cannot pass vacuously after a change to the clean file.
    ASSERT_GE(fields.size(), 20);
    // One byte over the limit. The message below expects 524,289 and 524,288, which ties
    // kLongestValue to 524,288.
    const qint64 over = dao::kLongestValue + 1;
    for (const Field& f : fields) {
        SCOPED_TRACE((f.table + "." + f.column).toStdString());
        const QString path = dataFile("long.tlm");
        // The table's primary key columns, in key order, read from the fresh file. Each key column
        // is given the value 77, so the new row has a key.
        const QStringList key = Column(path, QString("SELECT name FROM pragma_table_info('%1') WHERE pk > 0 ORDER BY pk").arg(f.table));
        QStringList keyValues;
        for (int i = 0; i < key.size(); ++i)
            keyValues << "77";
        // If the text field is itself part of the key, only that field is inserted. Otherwise the
        // key values come first. For a table keyed on columns A and B this yields INSERT INTO "T"
        // (A, B, "F") VALUES (77, 77, zeroblob(524289)). zeroblob makes the long value without
        // spelling out its bytes in the SQL.
        const QString put = key.contains(f.column)
                                ? QString("INSERT INTO \"%1\" (\"%2\") VALUES (zeroblob(%3))").arg(f.table, f.column).arg(over)
                                : QString("INSERT INTO \"%1\" (%2, \"%3\") VALUES (%4, zeroblob(%5))")
                                      .arg(f.table, key.join(", "), f.column, keyValues.join(", "))
                                      .arg(over);
        Sql(path, put.toUtf8().constData());
        // The whole message is compared, including the exact byte count and the limit as the
        // program formats them, with thousands separators.
        EXPECT_EQ(refusedUntouched(path),
                  QString("The file does not appear to be a Tolmar Rude file.\r\nIts field %1.%2 holds a value of 524,289 "
                          "bytes; no field of this program's files holds more than 524,288.\r\nIt cannot be opened.")
                      .arg(f.table, f.column));
    }
}

// A number field holding what no number of its type is (the sizes, costs and shares of an
// analysis would read as 0 on every screen) is named, and the file refused as it was, whether the
// open reads every page at once or after the window is up. What another program keeps in a table
// or field of its own, which the program never reads, refuses nothing.
TEST_F(OpenDatafileTest, ANumberNoFieldCanHoldIsRefusedUntouched)
{
    // Each case is an update and the middle line of the refusal it must cause; "" marks a case
    // that must open. Text that reads as a number (' 12.5', '3') and NULL are accepted. So are odd
    // values in a table or column the format does not have. 9e999 is stored by SQLite as infinity,
    // which the message names.
    const struct {
        const char* sql;
        const char* told;   // the middle line of the message; "" where the file opens
    } cases[] = {
        {"UPDATE Outcomes SET FireSize = 1e308 WHERE ItemKey = 11",
         "Its field Outcomes.FireSize, in the row with ItemKey 11, holds 1e+308, which is no number that field can hold."},
        {"UPDATE Outcomes SET AdjustedCost = 9223372036854775807 WHERE ItemKey = 11",
         "Its field Outcomes.AdjustedCost, in the row with ItemKey 11, holds 9223372036854775807, which is no number "
         "that field can hold."},
        {"UPDATE Outcomes SET DailyContainCost = 9e999 WHERE ItemKey = 11",
         "Its field Outcomes.DailyContainCost, in the row with ItemKey 11, holds infinity, which is no number that "
         "field can hold."},
        {"UPDATE Outcomes SET ContainTime = 'two' WHERE ItemKey = 11",
         "Its field Outcomes.ContainTime, in the row with ItemKey 11, holds the text \"two\", which is no number that "
         "field can hold."},
        {"UPDATE ValuesAtRisk SET Probability = x'0102' WHERE ItemKey = 300",
         "Its field ValuesAtRisk.Probability, in the row with ItemKey 300, holds 2 bytes of binary data, which is no "
         "number that field can hold."},
        {"UPDATE Outcomes SET FireSize = ' 12.5', ContainTime = '3' WHERE ItemKey = 11", ""},
        {"UPDATE Outcomes SET FireSize = NULL WHERE ItemKey = 11", ""},
        {"CREATE TABLE SyncLog (Id INTEGER PRIMARY KEY AUTOINCREMENT, At BIGINT, Reading REAL); "
         "INSERT INTO SyncLog VALUES (3000000000, 1717000000123, 'n/a')",
         ""},
        {"ALTER TABLE Outcomes ADD COLUMN SyncedAt BIGINT; ALTER TABLE Outcomes ADD COLUMN Gauge REAL; "
         "UPDATE Outcomes SET SyncedAt = 1717000000123, Gauge = 'n/a' WHERE ItemKey = 11",
         ""},
    };
    // Each case is run twice: once with all pages read during the open, and once with the second
    // argument true, leaving the reading to CheckOpenedFileWhole.
    for (const bool later : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(later ? "pages read later: " : "") + c.sql);
            const QString path = dataFile("odd.tlm");
            // Gives each update a row to act on: Outcomes row 11, whose FireSize is 500, and
            // ValuesAtRisk row 300, whose Probability is 95.
            Sql(path, "INSERT INTO Outcomes (ItemKey, ParentKey, ChildIndex, FireSize) VALUES (11, 297, 1, 500); "
                      "INSERT INTO ValuesAtRisk (ItemKey, PotentialLoss, Probability) VALUES (300, 1000, 95)");
            Sql(path, c.sql);
            // An empty expected line means the file must open and must also pass the later check
            // in both modes.
            if (!*c.told) {
                EXPECT_TRUE(core::OpenDatafile(path, later));
                EXPECT_TRUE(core::CheckOpenedFileWhole());
                core::CloseDatafile();
                continue;
            }
            const QByteArray before = Bytes(path);
            prompter.clear();
            // Read later, the pages are read before anything is written or shown from the file.
            EXPECT_FALSE(core::OpenDatafile(path, later) && core::CheckOpenedFileWhole());
            EXPECT_EQ(core::gDatabase(), nullptr);
            EXPECT_EQ(Bytes(path), before);
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages().at(0).text.toStdString(),
                      QString("The file does not appear to be a Tolmar Rude file.\r\n%1\r\nIt cannot be opened.")
                          .arg(c.told)
                          .toStdString());
        }
    }
}

// Opening writes to the file (its name, a conversion, the edition): on a full disk it is closed
// again and unlocked, the user told why, and nothing in it changed.
TEST_F(OpenDatafileTest, AFullDiskAtOpenLeavesTheFileClosedUnlockedAndAsItWas)
{
    // The full-disk helper is bound to this folder only, so the sandbox's other files stay
    // writable.
    const QString folder = file("full disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    testsupport::FullDisk disk(folder);
    // Three ways in that each need a write during the open: the File, Open command, a conversion
    // from 05.01.02, and the Standard edition being raised to Advanced.
    const struct {
        const char* name;
        const char* format;
        const char* edition;
        std::function<bool(const QString&)> open;
    } cases[] = {
        {"File, Open", "06.01.01", "Advanced",
         [this](const QString& path) {
             // Sets the path the open dialog will return, so QueryOpenDatafile proceeds without a
             // user.
             prompter.file(path);
             return core::QueryOpenDatafile() == core::OpenResult::Open;
         }},
        {"conversion", "05.01.02", "Advanced", [](const QString& path) { return core::OpenDatafile(path); }},
        {"edition", "06.01.01", "Standard", [](const QString& path) { return core::OpenDatafile(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dataFile("full disk/Fire1.tlm", QString(c.format), QString(c.edition));
        const QByteArray before = Bytes(path);
        prompter.clear();
        // Answers Yes, so the edition question is accepted and the write that the full disk
        // refuses is actually tried.
        prompter.answer(ui::Answer::Yes);
        // Filled after the file is built and snapshotted, so only the open's own writes are
        // refused.
        disk.fill();
        EXPECT_FALSE(c.open(path));
        disk.empty();
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), before);
        // A second open through the database layer succeeding shows that the failed open left no
        // lock on the file.
        EXPECT_NO_THROW(dao::Database::Open(path)) << "the file is unlocked";
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last().text,
                  QString("The file %1 cannot be opened: the disk it is on is full.\r\nNothing in it has been changed. "
                          "Free some space on that disk, and open it again.")
                      .arg(path));
    }
    // Proves the disk really refused something, so the cases did not pass by never writing.
    EXPECT_GT(disk.refusedWrites(), 0);
}

// An open that converts the file, and then finds no room for the file's name (the disk fills in
// between), says what became of the file: converted, and kept so, rather than that nothing in it
// has been changed. It is closed and unlocked, and opens converted once there is room.
TEST_F(OpenDatafileTest, AFullDiskAfterAConversionSaysTheFileIsConverted)
{
    // Here the first save goes through and the disk fills only afterwards. The file ends
    // converted, and the message must say what it was converted to.
    const QString folder = file("full disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    testsupport::FullDisk disk(folder);
    const struct {
        const char* name;
        const char* format;
        const char* edition;
        // The words the message uses for what the file became; "both" names the format conversion
        // and the edition together.
        const char* converted;
    } cases[] = {
        {"conversion", "05.01.02", "Advanced", "a Tolmar Rude 06 file"},
        {"edition", "06.01.01", "Standard", "an Advanced edition file"},
        {"both", "04.01.01", "Standard", "a Tolmar Rude 06 file and to an Advanced edition file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dataFile("full disk/Fire1.tlm", QString(c.format), QString(c.edition));
        prompter.clear();
        prompter.file(path);
        prompter.answer(ui::Answer::Yes);
        // Lets the next save succeed and fills the disk right after it, so the conversion is
        // stored but the later write of the file's name is not.
        disk.fillAfterNextSave();
        EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        disk.empty();
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase(), nullptr);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last().text.toStdString(),
                  QString("The file %1 cannot be opened: the disk it is on is full.\r\nIt has been converted to %2 as it "
                          "was opened, and stays so; nothing else in it has been changed. Free some space on that disk, "
                          "and open it again.")
                      .arg(path, c.converted)
                      .toStdString());
        // On disk the file keeps the current format and the Advanced edition, just as the message
        // said.
        EXPECT_EQ(SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'DataFormatID'"), "06.01.01");
        EXPECT_EQ(SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'ProgramID'"), "Advanced");
        prompter.clear();
        // Once there is room, the converted file opens at once, with no question and no
        // conversion.
        EXPECT_TRUE(core::OpenDatafile(path)) << "unlocked, and opens as converted";
        EXPECT_TRUE(prompter.messages().isEmpty());
        core::CloseDatafile();
    }
    EXPECT_GT(disk.refusedWrites(), 0);
}

TEST_F(OpenDatafileTest, RefusalMessagesHaveTheirTitlesAndIcons)
{
    // std::nullopt makes dataFile leave the format out altogether, which takes the
    // incompatible-format path. "3.00.00" gets a message of its own with a different title and
    // icon.
    EXPECT_FALSE(core::OpenDatafile(dataFile("old.tlm", QString("3.00.00"))));
    EXPECT_FALSE(core::OpenDatafile(dataFile("none.tlm", std::nullopt)));
    ASSERT_EQ(prompter.messages().size(), 2);
    const ui::Message& old = prompter.messages()[0];
    EXPECT_EQ(old.text, "This is a Tolmar Rude '98 file.\r\nIt cannot be opened using Tolmar Rude 06.");
    EXPECT_EQ(old.title, "Tolmar Rude '98 File");
    EXPECT_EQ(old.icon, ui::Icon::Critical);
    const ui::Message& none = prompter.messages()[1];
    EXPECT_EQ(none.text, "This file uses an incompatible format\r\nand cannot be opened using Tolmar Rude 06.");
    EXPECT_EQ(none.title, "Tolmar Advanced");
    EXPECT_EQ(none.buttons, ui::Buttons::OK);
}

TEST_F(OpenDatafileTest, OlderFormatsAreIncompatibleWithoutAnUpgrader)
{
    // With no upgrader installed, a file that would need converting is treated as incompatible,
    // and nothing in it is written.
    core::SetUpgrader(nullptr);
    const QString path = dataFile("old.tlm", QString("05.01.02"));
    const QByteArray before = Bytes(path);
    EXPECT_FALSE(core::OpenDatafile(path));
    EXPECT_EQ(firstLine(), "This file uses an incompatible format");
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(OpenDatafileTest, AFailingConversionLeavesTheFileAsItWas)
{
    // Makes each step of the 4.00.00 chain fail in turn. In every case the markers already written
    // by earlier steps must be discarded along with the failing one.
    for (const char* failing : {"Convert4to41", "Convert41to5", "Convert5to6"}) {
        SCOPED_TRACE(failing);
        const QString path = dataFile("old.tlm", QString("4.00.00"), QString("Standard"));
        const QByteArray before = Bytes(path);
        upgrader.throwIn = failing;
        prompter.clear();

        EXPECT_FALSE(core::OpenDatafile(path));
        EXPECT_EQ(firstLine(), "The file does not appear to be a Tolmar Rude file.");
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), before);
        // No lock is left behind.
        EXPECT_NO_THROW(dao::Database::Open(path));
    }
}

TEST_F(OpenDatafileTest, AConversionThatStopsShortIsNotTakenForDone)
{
    // This local upgrader hides the fixture's member of the same name and is installed in its
    // place.
    class StopsShort : public FakeUpgrader {
    public:
        // Converts nothing, so after Convert41to5 the file still reads 05.01.02. The open must
        // refuse rather than take the chain as done.
        void Convert5to6() override { calls << "Convert5to6"; }   // leaves the format as it was
    } upgrader;
    core::SetUpgrader(&upgrader);
    const QString path = dataFile("old.tlm", QString("04.01.01"), QString("Standard"));
    const QByteArray before = Bytes(path);
    EXPECT_FALSE(core::OpenDatafile(path));
    EXPECT_EQ(firstLine(), "The file does not appear to be a Tolmar Rude file.");
    EXPECT_EQ(core::gDatabase(), nullptr);
    EXPECT_EQ(Bytes(path), before);
}

// Opening 4.00.00 runs all three conversions. All three marker rows are found on disk after the
// close, so their work is kept together.
TEST_F(OpenDatafileTest, ConversionsCommitTogether)
{
    const QString path = dataFile("old.tlm", QString("4.00.00"));
    ASSERT_TRUE(core::OpenDatafile(path));
    core::CloseDatafile();
    for (const char* step : {"Convert4to41", "Convert41to5", "Convert5to6"})
        EXPECT_EQ(SqlValue(path, QString("SELECT Value FROM Properties WHERE Property = '%1'").arg(step)), "done");
}

// The edition written into the file (nullopt for none), the answer given to the edition question,
// whether that question must be asked, and whether the file must open.
struct EditionCase {
    std::optional<QString> edition;
    ui::Answer answer;
    bool asks;
    bool opens;
};

TEST_F(OpenDatafileTest, OtherEditionsOpenOnlyWhenConverted)
{
    // Only Advanced opens without asking. Standard, Basic and a missing edition are each asked,
    // and open only on Yes.
    const EditionCase cases[] = {
        {QString("Advanced"), ui::Answer::No, false, true},
        {QString("Standard"), ui::Answer::Yes, true, true},
        {QString("Standard"), ui::Answer::No, true, false},
        {QString("Basic"), ui::Answer::Yes, true, true},
        {QString("Basic"), ui::Answer::No, true, false},
        {std::nullopt, ui::Answer::Yes, true, true},
        {std::nullopt, ui::Answer::No, true, false},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(c.edition.value_or("<missing>").toStdString() + (c.answer == ui::Answer::Yes ? " yes" : " no"));
        const QString path = dataFile("edition.tlm", QString("06.01.01"), c.edition);
        const QByteArray before = Bytes(path);
        prompter.clear();
        prompter.answer(c.answer);

        EXPECT_EQ(core::OpenDatafile(path), c.opens);
        ASSERT_EQ(prompter.messages().size(), c.asks ? 1 : 0);
        if (c.asks) {
            const ui::Message& m = prompter.messages().first();
            EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
            EXPECT_EQ(m.icon, ui::Icon::Question);
            // A file with no edition must be asked about as if it were Standard, which is why
            // value_or supplies "Standard" here.
            EXPECT_TRUE(m.text.contains(c.edition.value_or("Standard"))) << m.text.toStdString();
        }
        if (c.opens) {
            // An accepted question rewrites ProgramID to Advanced, both in memory and, after the
            // close, on disk.
            EXPECT_EQ(core::Property_Get("ProgramID"), "Advanced");
            core::CloseDatafile();
            EXPECT_EQ(SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'ProgramID'"), "Advanced");
        } else {
            EXPECT_FALSE(core::gFileOpen());
            EXPECT_EQ(core::gDatabase(), nullptr);
            EXPECT_EQ(Bytes(path), before);
        }
    }
}

TEST_F(OpenDatafileTest, DecliningTheEditionUndoesTheUpgradeToo)
{
    const QString path = dataFile("old.tlm", QString("05.01.02"), QString("Standard"));
    const QByteArray before = Bytes(path);
    // The upgrader's questions come from FakeUpgrader's agree flag, not from the prompter, so this
    // No reaches only the edition question.
    prompter.answer(ui::Answer::No);   // the conversion question is the upgrader's own
    EXPECT_FALSE(core::OpenDatafile(path));
    // The conversion ran, yet the unchanged bytes show that declining the edition discarded it
    // too.
    EXPECT_EQ(upgrader.calls.join(' '), "Query5to6 Convert5to6");
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(OpenDatafileTest, OnlyTheEditionMayBeSetWhileOpening)
{
    class Writer : public FakeUpgrader {
    public:
        void Convert5to6() override
        {
            // This write comes during a conversion, while no database is loaded. It must fail and
            // be logged rather than reach the file.
            core::Property_Set("SelectedAlternativeKey", "7");
            FakeUpgrader::Convert5to6();
        }
    } writer;
    core::SetUpgrader(&writer);
    const QString path = dataFile("old.tlm", QString("05.01.02"), QString("Basic"));
    prompter.answer(ui::Answer::Yes);
    ASSERT_TRUE(core::OpenDatafile(path));
    // The value written during the conversion is not there, while the edition change that follows
    // the question is.
    EXPECT_EQ(core::Property_Get("SelectedAlternativeKey"), "");
    EXPECT_EQ(core::Property_Get("ProgramID"), "Advanced");
    EXPECT_TRUE(log("ERROR.LOG").contains("Property_Set: No database loaded"));
}

// Files the program must refuse, each left exactly as it was.
TEST_F(OpenDatafileTest, BadFilesAreRefusedAndLeftUnchanged)
{
    const QString text = file("notes.tlm");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Fire notes, not a data file.\r\n");
    }
    const QString empty = file("empty.tlm");
    // Opening for writing and closing at once leaves a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString truncated = dataFile("truncated.tlm");
    {
        QFile f(truncated);
        // Cuts a valid data file to a third of its length. Its header survives, so it must be
        // reported as damaged rather than as another program's file.
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    const QString foreign = file("foreign.tlm");
    // A valid SQLite file with none of the format's tables.
    Sql(foreign, "CREATE TABLE Photos (Id INTEGER PRIMARY KEY, Caption TEXT); INSERT INTO Photos VALUES (1, 'x');");
    const QString locked = dataFile("locked.tlm");
    // A second open handle on the file stands in for another running copy of the program holding
    // it.
    auto holder = dao::Database::Open(locked);   // another running copy holds it
    // A folder that carries the data-file extension.
    QDir().mkdir(file("folder.tlm"));

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {text, "The file does not appear to be a Tolmar Rude file."},
        {empty, "The file does not appear to be a Tolmar Rude file."},
        // A data file cut short is damaged, not another program's.
        {truncated, QString("The file %1 is damaged: Tolmar Advanced cannot read all of it.").arg(truncated)},
        {foreign, "The file does not appear to be a Tolmar Rude file."},
        {locked, "The file is in use by another program or by another copy of Tolmar Advanced."},
        {file("folder.tlm"), file("folder.tlm") + " is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = Bytes(c.path);
        prompter.clear();
        EXPECT_FALSE(core::OpenDatafile(c.path));
        // Each case checks only the first line, because some messages continue on further lines.
        EXPECT_EQ(firstLine(), c.message);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(c.path), before);
    }
    // Once the other holder lets go, the same file opens, so the earlier refusal came from the
    // lock alone.
    holder->Close();
    EXPECT_TRUE(core::OpenDatafile(locked));
}

// Damage inside a data file, as a disk or a copy cut short leaves it: the file is refused as the
// damaged file it is, not as another program's, with what the user can do, and left as it was.
namespace damage {

// Reads four bytes at an offset as a big-endian unsigned number, the byte order the SQLite file
// format uses.
quint32 At(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8 |
           quint32(quint8(bytes[at + 3]));
}

// Writes the low size bytes of value, most significant first. For example, Put(b, x, 0xfff0, 2)
// stores 0xff then 0xf0.
void Put(QByteArray& bytes, qsizetype at, quint32 value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * (size - 1 - i)));
}

// Byte offset of a 1-based page number. The page size is read big-endian from header bytes 16 and
// 17. For example, page 3 with 4096-byte pages starts at 2 × 4096 = 8192.
qsizetype PageAt(const QByteArray& bytes, quint32 page) { return qsizetype(page - 1) * ((quint8(bytes[16]) << 8) | quint8(bytes[17])); }

// The first page number of the table's tree, as the file's schema gives it.
quint32 Root(const QString& path, const char* table)
{
    return SqlValue(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)).toUInt();
}

struct Case {
    const char* name;
    std::function<void(const QString& path, QByteArray& bytes)> damage;
};

// Each case either damages the file through SQL or edits a copy of its bytes. The test then writes
// those bytes over the file.
const Case kCases[] = {
    {"an index that disagrees with its rows",
     [](const QString& path, QByteArray& bytes) {
         // Creates an index on Heading, then rewrites its recorded SQL to claim descending order.
         // The stored entries keep ascending order, so the index disagrees with its own
         // definition.
         Sql(path, "CREATE INDEX Skewed ON Items (Heading); PRAGMA writable_schema = 1; "
                   "UPDATE sqlite_master SET sql = 'CREATE INDEX Skewed ON Items (Heading DESC)' WHERE name = 'Skewed';");
         bytes = Bytes(path);
     }},
    {"a free-list loop",
     [](const QString& path, QByteArray& bytes) {
         // Deleting 300 of the added rows frees pages, so the file has a free list to damage.
         Sql(path, "DELETE FROM Items WHERE ItemKey >= 2000 AND ItemKey < 2300;");
         bytes = Bytes(path);
         // Header offset 32 holds the first free-list trunk page. It must be a real page beyond
         // page 1.
         const quint32 trunk = At(bytes, 32);
         ASSERT_GT(trunk, 1u);
         // A trunk page begins with the number of the next trunk page. Writing its own number
         // there makes the free list loop on itself.
         Put(bytes, PageAt(bytes, trunk), trunk);
     }},
    {"a tree page that points to itself",
     [](const QString& path, QByteArray& bytes) {
         bytes = Bytes(path);
         const quint32 root = Root(path, "Items");
         // Page type 0x05 is an interior table page, so Items spans more than one page. The bulk
         // insert in the test exists to make this true.
         ASSERT_EQ(quint8(bytes[PageAt(bytes, root)]), 0x05) << "a tree of more than one page";
         // Offset 8 of an interior page header holds its right-most child page. Pointing it back
         // at the root makes the tree contain itself.
         Put(bytes, PageAt(bytes, root) + 8, root);
     }},
    {"a bad cell pointer",
     [](const QString& path, QByteArray& bytes) {
         bytes = Bytes(path);
         const qsizetype root = PageAt(bytes, Root(path, "Items"));
         ASSERT_EQ(quint8(bytes[root]), 0x05);
         // The cell pointer array follows the 12-byte interior header. Its first entry is the
         // offset, within the page, of the first cell.
         const quint32 firstCell = (quint8(bytes[root + 12]) << 8) | quint8(bytes[root + 13]);
         // An interior cell begins with the page number of its left child.
         const qsizetype leaf = PageAt(bytes, At(bytes, root + firstCell));
         // 0x0d marks a table leaf page. The leaf's header is 8 bytes long, so its first cell
         // pointer sits at offset 8.
         ASSERT_EQ(quint8(bytes[leaf]), 0x0d);
         // A cell offset of 65520 lies beyond the end of any page smaller than that, so this cell
         // cannot be read.
         Put(bytes, leaf + 8, 0xfff0, 2);
     }},
};

} // namespace damage

TEST_F(OpenDatafileTest, ADamagedFileIsRefusedAsDamaged)
{
    for (const damage::Case& c : damage::kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh file, so one case's damage does not carry into the next.
        const QString path = dataFile("Damaged.tlm");
        // Enough topics for trees of more than one page, and pages left free.
        Sql(path, "WITH RECURSIVE n(k) AS (SELECT 2000 UNION ALL SELECT k + 1 FROM n WHERE k < 2400) "
                  "INSERT INTO Items (ItemKey, ParentKey, ChildIndex, Heading, Body) "
                  "SELECT k, 0, k, 'Topic ' || k, printf('%.300c', 'x') FROM n;");
        QByteArray bytes;
        c.damage(path, bytes);
        {
            // Writes the damaged bytes over the file. For the index case these are the same bytes
            // the file already holds.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QString told = QString("The file %1 is damaged: Tolmar Advanced cannot read all of it.\r\nIt cannot be opened. "
                                     "Nothing in it has been changed.\r\nIf you keep a copy of it elsewhere (a backup), open "
                                     "that copy.")
                                 .arg(path);
        // The open must refuse with the full three-line message, close the file and leave it
        // unchanged.
        EXPECT_EQ(refusedUntouched(path).toStdString(), told.toStdString());
        // By File, Open as well.
        prompter.clear();
        prompter.file(path);
        // The File, Open route must fail with the same words and still leave the damaged bytes
        // exactly as written.
        EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        EXPECT_EQ(prompter.messages().value(0).text.toStdString(), told.toStdString());
        EXPECT_EQ(Bytes(path), bytes);
    }
}

TEST_F(OpenDatafileTest, AMissingFileIsNeverCreated)
{
    const QString missing = file("Missing.tlm");
    EXPECT_FALSE(core::OpenDatafile(missing));
    // A failed open must not create the named file.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(firstLine(), QString("The file %1 cannot be found.").arg(missing));
    // An empty path is refused as well.
    EXPECT_FALSE(core::OpenDatafile(QString()));
}

TEST_F(OpenDatafileTest, AReadOnlyFileIsRefused)
{
    const QString path = dataFile("readonly.tlm");
    // Owner read only. A superuser may still write such a file, so the file is also made immutable
    // below, or the test is skipped.
    QFile::setPermissions(path, QFile::ReadOwner);
    std::optional<testsupport::Immutable> immutable;
    if (geteuid() == 0) {
        immutable.emplace(path);
        if (!immutable->set())
            GTEST_SKIP() << "the superuser may write any file here";
    }
    const QByteArray before = Bytes(path);
    EXPECT_FALSE(core::OpenDatafile(path));
    EXPECT_EQ(firstLine(), QString("The file %1 is read-only.").arg(path));
    EXPECT_EQ(core::gDatabase(), nullptr);
    EXPECT_EQ(Bytes(path), before);
}

// Every change goes to the file as the user works, and the engine writes its journal beside it.
TEST_F(OpenDatafileTest, AFileInAFolderThatCannotBeWrittenIsRefused)
{
    const QString folder = file("read-only folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = dataFile("read-only folder/Fire1.tlm");
    const QByteArray before = Bytes(path);
    const QFile::Permissions writable = QFile::permissions(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    std::optional<testsupport::Immutable> immutable;
    if (geteuid() == 0) {
        immutable.emplace(folder);
        if (!immutable->set())
            GTEST_SKIP() << "the superuser may write any folder here";
    }

    // Opened, a file in an unwritable folder would fail at the first change, because its journal
    // has to go beside it. The Property_Set below tries that change, as the user would.
    const bool opened = core::OpenDatafile(path);
    if (opened) {   // what the user would meet: the first change cannot be stored
        EXPECT_NO_THROW(core::Property_Set("UseNVCGains", "Yes"));
    }
    // The close and the undoing of the folder's immutable flag and permissions come before the
    // checks, so the folder is writable again whatever the checks find.
    core::CloseDatafile();
    immutable.reset();
    QFile::setPermissions(folder, writable);

    EXPECT_FALSE(opened);
    EXPECT_EQ(firstLine(), QString("The file %1 is in a folder that cannot be written.").arg(path));
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(OpenDatafileTest, OpeningAnotherFileClosesTheFirst)
{
    ASSERT_TRUE(core::OpenDatafile(dataFile("a.tlm")));
    ASSERT_TRUE(core::OpenDatafile(dataFile("b.tlm")));
    // A fresh open of the first file through the database layer succeeds, so opening the second
    // released it.
    EXPECT_NO_THROW(dao::Database::Open(file("a.tlm")));
    EXPECT_TRUE(core::gFileOpen());
}

class FileCommandTest : public Sandbox {};

TEST_F(FileCommandTest, NewFileComesFromTheTemplate)
{
    const QString path = file("Fire7.tlm");
    prompter.file(path);
    // The Save dialog returns a new path, and the file is made from the template there and opened.
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Open);
    ASSERT_TRUE(core::gFileOpen());
    // The new-file flag is already cleared by the time the command returns.
    EXPECT_FALSE(core::gCreatingNewFile());
    EXPECT_EQ(core::Property_Get("FullFileName"), path);
    EXPECT_EQ(core::Property_Get("ProgramID"), "Advanced");
    EXPECT_EQ(core::GetDatafileTitle(), "Fire7.tlm");
    EXPECT_TRUE(prompter.messages().isEmpty());

    ASSERT_EQ(prompter.dialogs().size(), 1);
    const ui::FileDialog& d = prompter.dialogs().first();
    EXPECT_EQ(d.kind, ui::FileDialog::Kind::Save);
    EXPECT_EQ(d.title, "Create new Tolmar Rude file");
    EXPECT_EQ(d.fileName, "Fire1.tlm");
    // The dialog starts in the program's own folder, with Fire1.tlm offered as the name.
    EXPECT_EQ(d.folder, core::AppPath());
    EXPECT_EQ(d.filter, "Tolmar Rude files (*.tlm);;All Files (*)");
    // The command leaves its own line in the program's log.
    EXPECT_TRUE(log("Tolmar.LOG").contains("u11Datafile.QueryNewDatafile"));
}

TEST_F(FileCommandTest, NewFileOverAnExistingOneAsksFirst)
{
    const QString path = dataFile("Old.tlm");
    // The global upgrader is cleared, so the replaced file is never touched by a conversion.
    core::SetUpgrader(nullptr);
    const QByteArray before = Bytes(path);

    prompter.file(path);
    prompter.answer(ui::Answer::No);
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Cancelled);
    EXPECT_EQ(Bytes(path), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "The file already exists.  Do you want to overwrite it?");
    EXPECT_EQ(prompter.messages()[0].title, "Replace file?");
    // The overwrite question defaults to No, so accepting it takes an explicit Yes.
    EXPECT_EQ(prompter.messages()[0].defaultButton, ui::Answer::No);

    // A recognisable row is put in the old file. After the replacement it must be gone, which
    // proves the file now comes from the template.
    Sql(path, "INSERT INTO Items (ItemKey, Body) VALUES (11, 'Old fire');");
    prompter.file(path);
    prompter.answer(ui::Answer::Yes);
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Open);
    core::CloseDatafile();
    EXPECT_EQ(SqlValue(path, "SELECT count(*) FROM Items WHERE ItemKey = 11"), "0");
}

// The open file's own name chosen for the new one: the user has agreed to replace it, and the new
// file opens in its place.
TEST_F(FileCommandTest, NewFileOverTheOpenFileReplacesIt)
{
    const QString path = dataFile("Current.tlm");
    Sql(path, "INSERT INTO Items (ItemKey, Body) VALUES (11, 'Old fire');");
    ASSERT_TRUE(core::OpenDatafile(path));
    prompter.file(path);
    prompter.answer(ui::Answer::Yes);
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Open);
    ASSERT_TRUE(core::gFileOpen());
    // The open database is the file at the chosen path, now made fresh from the template.
    EXPECT_TRUE(core::gDatabase()->IsFileAt(path));
    EXPECT_EQ(core::Property_Get("ProgramID"), "Advanced");
    core::CloseDatafile();
    EXPECT_EQ(SqlValue(path, "SELECT count(*) FROM Items WHERE ItemKey = 11"), "0");
    // When the replacement is done, no file is left with ".part" appended to the chosen path.
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
}

TEST_F(FileCommandTest, NewFileFailures)
{
    prompter.file(QString());
    // An empty name from the dialog means the user cancelled.
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Cancelled);

    // A copy that fails leaves the file before open, as it was, and names its cause.
    const QString current = dataFile("Current.tlm");
    ASSERT_TRUE(core::OpenDatafile(current));
    prompter.file(file("no such folder/Fire2.tlm"));
    // A copy into a folder that does not exist is Cancelled, not Failed: the file open before
    // stays open.
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Cancelled);
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), current);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QString("Unable to create new file.\r\nThe folder %1 does not exist.").arg(QDir::toNativeSeparators(file("no such folder"))));
    prompter.clear();

    // Removing the template makes the copy fail for a different reason.
    ASSERT_TRUE(QFile::remove(file("TLM.new")));
    // Typed without an extension, the name gets .tlm, which is why the check below looks for
    // Fire2.tlm.
    prompter.file(file("Fire2"));
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Cancelled);
    EXPECT_EQ(core::gDatabase()->Path(), current);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Unable to create new file.\r\nSource file TLM.new is missing.");
    EXPECT_FALSE(QFileInfo::exists(file("Fire2.tlm")));

    // With no file open, none is left to go back to.
    core::CloseDatafile();
    prompter.clear();
    prompter.file(file("Fire2"));
    // With nothing left open to go back to, the same failure is reported as Failed rather than
    // Cancelled.
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Failed);
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(file("Fire2.tlm")));
}

namespace {

// What stands at a name other than a file, made there.
bool MakeFolder(const QString& path) { return QDir().mkdir(path); }
// A FIFO readable and writable by the owner. Opening it to read would wait for a writer.
bool MakePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }
// Makes a Unix socket name in the file system by binding a socket to it. The name stays after the
// descriptor is closed.
bool MakeSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must fit with its terminating NUL. address was zero-initialised, so the byte after
    // the copied name is already that NUL.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}
// A symbolic link to /dev/zero, a device that can be read without end.
bool MakeDeviceLink(const QString& path) { return QFile::link("/dev/zero", path); }

} // namespace

// A name may stand for what is no file: a folder, a named pipe (whose reader waits for a writer),
// a socket, a device (which may never end). By every way in, nothing of it is read, and the user
// is told at once what it is.
TEST_F(FileCommandTest, WhatIsNoFileIsToldForWhatItIsByEveryWayIn)
{
    const struct {
        const char* what;
        bool (*make)(const QString&);
    } cases[] = {
        {"a folder", MakeFolder},
        {"a named pipe", MakePipe},
        {"a socket", MakeSocket},
        {"a device", MakeDeviceLink},
    };
    // Each kind of object is made at this one name, after the previous one has been removed.
    const QString path = file("x.tlm");
    const QString templatePath = file("TLM.new");
    const QString kept = file("TLM.kept");
    // QFile::remove cannot delete a folder, so rmdir is tried when it fails.
    const auto remove = [](const QString& at) {
        if (!QFile::remove(at))
            QDir().rmdir(at);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove(path);
        ASSERT_TRUE(c.make(path));
        const QString told = QString("%1 is %2, not a file.\r\nIt cannot be opened.").arg(path, c.what);

        // Named on the command line, as the start-up opens it.
        prompter.clear();
        // The start-up route, with page reading put off. It must still refuse at once, with one
        // message.
        EXPECT_FALSE(core::OpenDatafile(path, true));
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, told);

        // File, Open, as the start page's Open too, by way of the test for a file of an earlier version.
        prompter.clear();
        prompter.file(path);
        EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, told);

        // File, New, from a template that is no file.
        ASSERT_TRUE(QFile::rename(templatePath, kept));
        ASSERT_TRUE(c.make(templatePath));
        prompter.clear();
        prompter.file(file("New.tlm"));
        // With no file open to go back to, this New fails outright, and it must not leave the new
        // name behind.
        EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, QString("Unable to create new file.\r\nTLM.new, in the program's folder, is "
                                                       "%1, not a file.\r\nInstall Tolmar Advanced again.")
                                                   .arg(c.what));
        EXPECT_FALSE(QFileInfo::exists(file("New.tlm")));
        remove(templatePath);
        ASSERT_TRUE(QFile::rename(kept, templatePath));
        // No route in any case may leave a database open.
        EXPECT_EQ(core::gDatabase(), nullptr);
    }
}

TEST_F(FileCommandTest, NewFileIsWritableEvenFromAReadOnlyTemplate)
{
    // The template is readable but not writable. The new copy must still be writable by its owner.
    QFile::setPermissions(file("TLM.new"), QFile::ReadOwner | QFile::ReadGroup);
    // A typed name with no extension gets .tlm added.
    prompter.file(file("Fire3"));   // a typed name gets the default extension
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), file("Fire3.tlm"));
    EXPECT_TRUE(QFileInfo(file("Fire3.tlm")).permissions() & QFile::WriteOwner);
}

TEST_F(FileCommandTest, AFileInUseElsewhereIsNeverReplaced)
{
    const QString current = dataFile("Current.tlm");
    ASSERT_TRUE(core::OpenDatafile(current));
    const QString busy = dataFile("Busy.tlm");
    // The second open handle stands in for another running copy that holds Busy.tlm.
    auto other = dao::Database::Open(busy);   // held by another running copy
    const QByteArray before = Bytes(busy);

    prompter.file(busy);
    prompter.answer(ui::Answer::Yes);
    // New over the held file is Cancelled, and the file open before stays open.
    EXPECT_EQ(core::QueryNewDatafile(), core::OpenResult::Cancelled);
    prompter.file(busy);
    prompter.answer(ui::Answer::Yes);
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);

    EXPECT_EQ(Bytes(busy), before);
    EXPECT_EQ(core::gDatabase()->Path(), current);
    // Each command shows two messages: the replace question, answered Yes, and then the refusal.
    // That is why the refusals are at indices 1 and 3.
    ASSERT_EQ(prompter.messages().size(), 4);
    EXPECT_EQ(prompter.messages()[1].text,
              "Unable to create new file.\r\nThe file is in use by another program or by another copy of Tolmar Advanced.");
    EXPECT_EQ(prompter.messages()[3].text,
              "Unable to save file.\r\nThe file is in use by another program or by another copy of Tolmar Advanced.");
}

// The journal of a save cut short that no open can settle, left at a name the user chooses for New
// or Save As (beside a file it does not fit, beside no file, or a folder where it would go): the
// engine would take it into whatever is written there, so nothing is, and the user is told why.
TEST_F(FileCommandTest, AJournalLeftAtANameKeepsNewAndSaveAsFromIt)
{
    // A journal of a cut save of a file whose history is its own, and a file two saves on from the
    // template that it does not fit.
    const QString cut = dataFile("Cut.tlm");
    const QString other = dataFile("Other.tlm");
    // Each round appends one Items row with the next key, so Other.tlm differs from the template
    // by two saves.
    for (int n = 0; n < 2; ++n)
        Sql(other, "INSERT INTO Items (ItemKey, ItemName, ParentKey, ChildIndex) SELECT max(ItemKey) + 1, 'Extra', 0, 1 "
                   "FROM Items;");
    QByteArray journal;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(cut.toUtf8().constData(), &db), SQLITE_OK);
        // A cache of four pages forces SQLite to write pages to the file during the transaction,
        // which needs the journal on disk. The journal therefore exists and holds the original
        // pages while the transaction is open.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 4; BEGIN; CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS "
                                   "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) INSERT INTO Filler SELECT "
                                   "randomblob(3000) FROM n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The journal is copied while the transaction is still open, so the copy is what a save
        // cut short at this point would leave.
        journal = Bytes(cut + "-journal");
        // The rollback returns Cut.tlm to its former state. Only the copied journal bytes are used
        // afterwards.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_FALSE(journal.isEmpty());
    // Writes the bytes to a path and is true only if the file opened and every byte was written.
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    const QString current = dataFile("Current.tlm");
    const QString target = file("Target.tlm");
    const QString lies = QString("Beside %1 lies the file \"Target.tlm-journal\", left by a save that was cut short: a "
                                 "file written at that name would be mixed with what that save left.")
                             .arg(target);
    const struct {
        const char* name;
        // Sets up the target's surroundings and reports whether that worked.
        std::function<bool()> leave;   // at target
        QString told;
    } cases[] = {
        {"beside a file it does not fit", [&] { return QFile::copy(other, target) && put(target + "-journal", journal); }, lies},
        {"beside no file", [&] { return put(target + "-journal", journal); }, lies},
        {"a folder at the journal's name",
         [&] { return QFile::copy(other, target) && QDir().mkdir(target + "-journal"); },
         QString("Beside %1, at the name \"Target.tlm-journal\" that the journal of its saves takes, stands a folder.")
             .arg(target)},
    };
    const struct {
        const char* name;
        std::function<core::OpenResult()> run;
        QString unable;
        QString instead;
    } commands[] = {
        {"File, New", core::QueryNewDatafile, "Unable to create new file.", "Create the new file under another name."},
        {"File, Save As", core::SaveAsDatafile, "Unable to save file.", "Save the analysis under another name."},
    };
    for (const auto& c : cases) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + command.name);
            // Clears whatever an earlier round left at the target, whether a journal file or a
            // folder, before setting up this case.
            QFile::remove(target);
            QFile::remove(target + "-journal");
            QDir().rmdir(target + "-journal");
            ASSERT_TRUE(c.leave());
            const QByteArray atTarget = Bytes(target);
            const QByteArray atJournal = Bytes(target + "-journal");
            ASSERT_TRUE(core::OpenDatafile(current));
            // Each command is run twice. The second run shows that the first left nothing at the
            // target that would change the outcome.
            for (int twice = 0; twice < 2; ++twice) {
                prompter.clear();
                prompter.file(target);
                // Yes agrees to replacing the file at the target, so only the journal can stop the
                // command.
                prompter.answer(ui::Answer::Yes);   // to replace the file that stands there
                EXPECT_EQ(command.run(), core::OpenResult::Cancelled);
                ASSERT_NE(core::gDatabase(), nullptr);
                EXPECT_EQ(core::gDatabase()->Path(), current);
                // Both the target and its journal must be byte for byte as they were.
                EXPECT_EQ(Bytes(target), atTarget);
                EXPECT_EQ(Bytes(target + "-journal"), atJournal);
                ASSERT_FALSE(prompter.messages().isEmpty());
                EXPECT_EQ(prompter.messages().last().text,
                          QStringList({command.unable, c.told, "Nothing has been written. " + command.instead}).join("\r\n"));
            }
            core::CloseDatafile();
        }
    }
}

TEST_F(FileCommandTest, OpenCommand)
{
    const QString a = dataFile("A.tlm");
    prompter.file(a);
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Open);
    // The opened file's FullFileName property is its path.
    EXPECT_EQ(core::Property_Get("FullFileName"), a);
    EXPECT_EQ(prompter.dialogs()[0].title, "Open Tolmar Rude file");
    EXPECT_EQ(prompter.dialogs()[0].kind, ui::FileDialog::Kind::Open);

    prompter.file(QString());
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Cancelled);
    // Cancelling the dialog leaves the file open before still open.
    EXPECT_TRUE(core::gFileOpen());

    // A failed open leaves no file open, not even the one before.
    prompter.file(file("missing.tlm"));
    // Unlike a cancel, a failed open leaves no file open, not even the one before.
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
    EXPECT_FALSE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase(), nullptr);
}

class SaveAsTest : public Sandbox {
protected:
    QString original;
    void SetUp() override
    {
        Sandbox::SetUp();
        // Every SaveAs test starts with this file open and two properties set, so a test can see
        // whether the properties travel with the copy.
        original = dataFile("Fire1.tlm");
        ASSERT_TRUE(core::OpenDatafile(original));
        core::Property_Set("FullFileName", original);
        core::Property_Set("UseNVCGains", "Yes");
    }
};

TEST_F(SaveAsTest, TheCopyBecomesTheOpenFile)
{
    const QString copy = file("Fire2.tlm");
    prompter.file(copy);
    // The copy becomes the open database, and its FullFileName property names the copy.
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    EXPECT_EQ(core::Property_Get("FullFileName"), copy);
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    EXPECT_EQ(prompter.dialogs()[0].title, "Save As New Tolmar Rude file");
    // The Save As dialog is given no starting folder.
    EXPECT_TRUE(prompter.dialogs()[0].folder.isEmpty());

    const QByteArray before = Bytes(original);
    // A change made after the save goes only to the copy: the original's bytes and its stored
    // FullFileName stay as they were.
    core::Property_Set("UseNVCGains", "No");
    EXPECT_EQ(Bytes(original), before);
    EXPECT_EQ(SqlValue(original, "SELECT Value FROM Properties WHERE Property = 'FullFileName'"), original);
}

TEST_F(SaveAsTest, TheOpenFileUnderAnySpellingIsNoTarget)
{
    ASSERT_TRUE(QFile::link(original, file("link.tlm")));
    QDir().mkdir(file("sub"));
    const QString previous = QDir::currentPath();
    // Relative spellings are resolved against the current folder, which is set to the open file's
    // folder for this loop and restored after it.
    QDir::setCurrent(QFileInfo(original).path());
    // The open file written as an absolute path, as a bare name, without its extension, through ..
    // and ./, and through a symbolic link. Each must be seen as the open file.
    for (const QString& spelling : {original, QString("Fire1.tlm"), QString("Fire1"), file("sub/../Fire1.tlm"),
                                    QString("./sub/../Fire1.tlm"), file("link.tlm")}) {
        SCOPED_TRACE(spelling.toStdString());
        prompter.clear();
        prompter.file(spelling);
        // Choosing the open file itself is a silent cancel, with no message, and the file stays
        // open with its properties as they were.
        EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_TRUE(core::gFileOpen());
        EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    }
    QDir::setCurrent(previous);
}

TEST_F(SaveAsTest, ReplacingAnotherFileAsksFirst)
{
    const QString other = dataFile("Other.tlm");
    const QByteArray before = Bytes(other);
    prompter.file(other);
    prompter.answer(ui::Answer::No);
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
    EXPECT_EQ(Bytes(other), before);
    EXPECT_EQ(core::gDatabase()->Path(), original);
    ASSERT_EQ(prompter.messages().size(), 1);
    // The replace question here has the title Delete and a critical icon.
    EXPECT_EQ(prompter.messages()[0].title, "Delete");
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Critical);

    prompter.file(other);
    prompter.answer(ui::Answer::Yes);
    // After Yes, the other file is replaced by a copy of the open one and becomes the open file,
    // carrying its properties.
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    EXPECT_EQ(core::Property_Get("FullFileName"), other);
}

TEST_F(SaveAsTest, CancelAndFailure)
{
    prompter.file(QString());
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
    EXPECT_EQ(core::gDatabase()->Path(), original);

    // The file stays open as it was, so that nothing it still had to store is lost with it.
    prompter.file(file("no such folder/Fire2.tlm"));
    // A failed Save As is reported as Cancelled, and the original stays open with everything it
    // still had to store.
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
    EXPECT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), original);
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Unable to save file.");
}

// A copy on a disk too full to take its name is given up, and the file copied from stays open.
TEST_F(SaveAsTest, ACopyOnAFullDiskIsGivenUpAndTheFileStaysOpen)
{
    const QString folder = file("full disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    testsupport::FullDisk disk(folder);
    // The disk is full before the copy is tried, so the copy's first write fails.
    disk.fill();
    const QString copy = file("full disk/Fire2.tlm");
    prompter.file(copy);
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
    EXPECT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), original);
    // The original stays the open file, and its stored FullFileName still names the original.
    EXPECT_EQ(core::Property_Get("FullFileName"), original);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QString("The file %1 cannot be opened: the disk it is on is full.\r\nNothing in it has been changed. "
                      "Free some space on that disk, and open it again.")
                  .arg(copy));
    disk.empty();
    // A fresh open of the copy's path succeeds, so the failed copy left no lock.
    EXPECT_NO_THROW(dao::Database::Open(copy)) << "the copy is not left locked";
    core::CloseDatafile();
}

TEST_F(SaveAsTest, CloseReleasesTheFile)
{
    core::CloseDatafile();
    EXPECT_FALSE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase(), nullptr);
    EXPECT_EQ(core::gProperties(), nullptr);
    // After the close, the file opens again through the database layer, so the lock was released.
    EXPECT_NO_THROW(dao::Database::Open(original));
}

TEST_F(SaveAsTest, MaxKeyFollowsThePrimaryKey)
{
    // The largest key in the clean file's Items table is 292. An empty table such as SRUses gives
    // 0.
    EXPECT_EQ(core::GetMaxKey("Items", "ItemKey"), 292);
    EXPECT_EQ(core::GetMaxKey("SRUses", "ItemKey"), 0);
    core::gDatabase()->Execute("INSERT INTO Items (ItemKey) VALUES (5000)");
    // A newly inserted key of 5000 is the new maximum, so the value is read from the table at the
    // time of the call.
    EXPECT_EQ(core::GetMaxKey("Items", "ItemKey"), 5000);
    // An unknown table throws a dao::Error.
    EXPECT_THROW(core::GetMaxKey("NoTable", "Key"), dao::Error);
    core::CloseDatafile();
    // With no file open, the result is 0 rather than an error.
    EXPECT_EQ(core::GetMaxKey("Items", "ItemKey"), 0);
}

} // namespace
