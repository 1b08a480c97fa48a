// A data file whose tables carry rules of their own, which the engine would compute, or turn the
// program's writes away by: whichever way it comes in, it is refused at once, before anything of
// it is shown or written, with what was found named and the file as it was.

#include "shellfixture.h"

#include "platform/dao/dao.h"
#include "shell/frm01start.h"
#include "support/fixturefiles.h"
#include "support/headershapes.h"
#include "support/jetfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <sqlite3.h>

#include <functional>

using namespace shelltest;
using testsupport::FileBytes;

namespace {

// Another program's change to a file: a table declared anew, its rows kept, with the first match
// of a pattern in its statement replaced (names quoted or not, as the file has them: the
// template's are bare, a converted copy's quoted); or statements run as they are.
struct Change {
    const char* table;   // null: statements only
    const char* pattern;
    QString replacement;
};

void Apply(const QString& path, const Change& change)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QString sql = change.replacement;
    if (change.table) {
        const QString table = QString::fromLatin1(change.table);
        sqlite3_stmt* st = nullptr;
        const QByteArray ask = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table).toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(db, ask.constData(), -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        QString statement = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        const QRegularExpression pattern(QString::fromLatin1(change.pattern));
        ASSERT_TRUE(statement.contains(pattern)) << statement.toStdString();
        const QRegularExpressionMatch match = pattern.match(statement);
        statement.replace(match.capturedStart(), match.capturedLength(), match.captured(1) + change.replacement);
        statement.replace(QRegularExpression(QStringLiteral("^CREATE TABLE \"?%1\"?").arg(table)),
                          QStringLiteral("CREATE TABLE %1_new").arg(table));
        sql = QStringLiteral("BEGIN; %1; INSERT INTO %2_new SELECT * FROM %2; DROP TABLE %2; "
                             "ALTER TABLE %2_new RENAME TO %2; COMMIT;")
                  .arg(statement, table);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string said = error ? error : "";
    sqlite3_free(error);
    EXPECT_EQ(rc, SQLITE_OK) << said;
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

struct HostileCase {
    const char* name;
    Change change;
    const char* found;   // the line that names it
    bool computed;       // worked out by every check of the file, not only by a write
};

const HostileCase kHostile[] = {
    {"a check", {"Items", R"(("?Body"? MEMO TEXT))", " CHECK (Body IS NULL OR instr(Body, 'Complex') = 0)"},
     "Its table Items has a rule of its own on what it stores (CHECK (Body IS NULL OR instr(Body, 'Complex') = 0)), "
     "which no file of this program has.",
     true},
    {"an index on an expression", {nullptr, nullptr, "CREATE INDEX Items__Bulk ON Items (length(zeroblob(100000000)))"},
     "It holds an index (\"Items__Bulk\" on Items) computed by statements of its own, which no file of this program "
     "holds.",
     true},
    {"an index of some rows", {nullptr, nullptr, "CREATE INDEX Outcomes__Kept ON Outcomes (ItemKey) WHERE Success = 1"},
     "It holds an index (\"Outcomes__Kept\" on Outcomes) of only the rows a rule of its own picks, which no file of "
     "this program holds.",
     true},
    {"an empty field refused", {"ComplexityFactors", R"(("?Name"? TEXT\(255\)))", " NOT NULL"},
     "Its field ComplexityFactors.Name refuses to be left empty (NOT NULL), as in this program's files only a key "
     "field does.",
     false},
    {"twins refused", {nullptr, nullptr, "CREATE UNIQUE INDEX Items__Place ON Items (ParentKey, ChildIndex)"},
     "Its table Items refuses two rows with the same ParentKey and ChildIndex (UNIQUE), as in this program's files "
     "only a table's key does.",
     false},
    {"a foreign key", {"Outcomes", R"(("?ParentKey"? LONG INTEGER))", " REFERENCES Items (ItemKey)"},
     "Its field Outcomes.ParentKey must match a row of the table Items (a foreign key), as no field of this program's "
     "files must.",
     false},
    {"a collation", {"Properties", R"(("?Value"? MEMO TEXT))", " COLLATE NOCASE"},
     "Its field Properties.Value compares texts by a rule of its own (COLLATE NOCASE), as no field of this program's "
     "files does.",
     false},
    {"a computed default", {"Objectives", R"(("?Priority"? LONG INTEGER)( DEFAULT 0)?)", " DEFAULT (random() % 10)"},
     "Its field Objectives.Priority is filled in by statements of its own when a row is added (DEFAULT random() % 10), "
     "which no file of this program holds.",
     false},
    {"a change dropped", {"Items", R"((PRIMARY KEY \("?ItemKey"?\)))", " ON CONFLICT IGNORE"},
     "Its table Items settles a change it refuses by a rule of its own (ON CONFLICT IGNORE), as no file of this "
     "program does.",
     false},
    {"a type of its own", {"Items", R"(("?Body"? )MEMO TEXT)", "NUMERIC"},
     "Its field Items.Body is declared NUMERIC, where this program's files declare it MEMO TEXT.", false},
    {"a default of its own", {"Objectives", R"(("?Priority"? LONG INTEGER)( DEFAULT 0)?)", " DEFAULT 9"},
     "Its field Objectives.Priority is filled in with 9 when a row is added, where this program's files fill in 0.",
     false},
    {"a default where the program leaves none", {"Outcomes", R"(("?FireSize"? SINGLE REAL))", " DEFAULT 5000"},
     "Its field Outcomes.FireSize is filled in with 5000 when a row is added, where this program's files leave it "
     "empty.",
     false},
    {"keys handed out again", {"Objectives", R"(("?Key"? INTEGER PRIMARY KEY) AUTOINCREMENT)", ""},
     "Its table Objectives hands out the key of a deleted row again (no AUTOINCREMENT), as no file of this program "
     "does.",
     false},
    {"the engine's table declared otherwise",
     {nullptr, nullptr,
      "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE sqlite_sequence(name,seq, CHECK (seq "
      "< 56))' WHERE name = 'sqlite_sequence'; PRAGMA writable_schema = OFF;"},
     "Its table sqlite_sequence, the storage engine's own, is declared otherwise than the engine declares it (CREATE "
     "TABLE sqlite_sequence(name,seq, CHECK (seq < 56))), as in no file of this program.",
     true},
    {"the last key handed out past a Long",
     {nullptr, nullptr,
      "DELETE FROM sqlite_sequence WHERE name = 'Objectives'; "
      "INSERT INTO sqlite_sequence VALUES ('Objectives', 9223372036854775807);"},
     "Its table sqlite_sequence gives 9,223,372,036,854,775,807 as the last key handed out in the table Objectives: "
     "the next would be no key of this program's files, which go no further than 2,147,483,647.",
     false},
    {"a name the engine keeps for itself",
     {nullptr, nullptr, "PRAGMA writable_schema = ON; CREATE TABLE sqlite_zz (A LONG INTEGER); INSERT INTO sqlite_zz VALUES (1);"},
     "It holds a table (\"sqlite_zz\") under a name the storage engine keeps for itself, which no file of this program "
     "holds.",
     true},
    {"an index by a collation nothing defines",
     {nullptr, nullptr,
      "CREATE TABLE Notes (N MEMO TEXT PRIMARY KEY COLLATE NOCASE); INSERT INTO Notes VALUES ('a'), ('B'); "
      "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'NOCASE', 'Unknown') WHERE name = 'Notes';"},
     "Its table Notes orders its field N in an index by a rule the storage engine does not know (COLLATE Unknown), so "
     "that the file cannot be checked.",
     true},
    // %1: the file's path.
    {"write-ahead mode", {nullptr, nullptr, "PRAGMA journal_mode = WAL;"},
     "It is kept in write-ahead mode (journal_mode=WAL), as no file of this program is. The sqlite3 tool turns it back, "
     "taking in the log beside it, if any: sqlite3 \"%1\" \"PRAGMA journal_mode=DELETE\"",
     true},
};

QString Refusal(const char* found, const QString& path)
{
    QString sentence = QString::fromUtf8(found);
    sentence.replace(QLatin1String("%1"), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return QStringLiteral("The file does not appear to be a Tolmar Rude file.\r\n%1\r\nIt cannot be opened.").arg(sentence);
}

class HostileSchema : public UpgradingShellTest {
protected:
    // The program as a user finds it after the file was refused: no file, the start page.
    void expectStartPage()
    {
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase(), nullptr);
        ASSERT_TRUE(window->startPageLoaded());
        EXPECT_TRUE(window->startPage()->cmdOpen()->isVisible());
    }
    // A fresh window, as the next way in finds the program.
    void renewWindow()
    {
        window = std::make_unique<shell::frm0_Tolmar>();
        window->show();
    }

    struct Way {
        const char* name;
        std::function<void(const QString&)> open;
    };
    // Each way a user opens a data file: the start page's Open button, File > Open over another
    // file that is open, and the file named at start-up (whose whole check is otherwise left until
    // the window is up).
    std::vector<Way> waysIn()
    {
        const QString other = CopyTemplate(dir, QStringLiteral("Other.tlm"));
        return {
            {"the start page's Open",
             [this](const QString& path) {
                 window->Startup(QString());
                 prompter.file(path);
                 window->startPage()->cmdOpen()->click();
             }},
            {"File, Open over an open file",
             [this, other](const QString& path) {
                 window->Startup(other);
                 ASSERT_TRUE(core::gFileOpen());
                 prompter.clear();
                 prompter.file(path);
                 window->mnuFile_Click(2);
             }},
            {"start-up", [this](const QString& path) { window->Startup(path); }},
        };
    }
};

// Every way in refuses the file the same way, with one message.
TEST_F(HostileSchema, EachIsRefusedUntouchedByEveryWayIn)
{
    const std::vector<Way> ways = waysIn();
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        const QString path = CopyTemplate(dir, QStringLiteral("Hostile.tlm"));
        Apply(path, c.change);
        const QByteArray before = FileBytes(path);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            prompter.clear();
            way.open(path);
            expectStartPage();
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text, Refusal(c.found, path));
            EXPECT_EQ(FileBytes(path), before);
            renewWindow();
        }
    }
}

// A file another writer left with a header of its own (a page count not kept, or not vouched for,
// a page past the count, an older engine's version field) is refused as it is by every way in,
// nothing written into it on the way.
TEST_F(HostileSchema, AHeaderAnotherWriterLeftIsLeftAsItIsByEveryWayIn)
{
    const std::vector<Way> ways = waysIn();
    const HostileCase& hostile = kHostile[0];
    for (const auto& shape : testsupport::kHeaderShapes) {
        SCOPED_TRACE(shape.name);
        const QString path = CopyTemplate(dir, QStringLiteral("Hostile.tlm"));
        Apply(path, hostile.change);
        ASSERT_TRUE(testsupport::GiveHeaderShape(path, shape.shape));
        const QByteArray before = FileBytes(path);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            prompter.clear();
            way.open(path);
            expectStartPage();
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(FileBytes(path), before);
            EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
            renewWindow();
        }
    }
}

// A Jet file's copy, converted before, that another program changed since: a rule that only a
// write meets refuses the copy as any data file is refused; one the engine computes at every
// check makes the copy unreadable, which is passed by, and the Jet file converted anew. Either
// way that copy is left as it was.
TEST_F(HostileSchema, AConvertedCopyChangedSinceIsNeverTakenUp)
{
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath("jet")).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkdir("jet"));
        const QString jet = jettest::Write(dir.filePath("jet/Smith Fire.tlm"), jettest::Fixture("format-4.00.00.tlm"));
        agreeToUpgrade();
        window->Startup(jet);
        ASSERT_TRUE(core::gFileOpen());
        const QString copy = dir.filePath("jet/Smith Fire (converted).tlm");
        ASSERT_EQ(core::gDatabase()->Path(), copy);
        window = std::make_unique<shell::frm0_Tolmar>();
        window->show();
        core::CloseDatafile();

        Apply(copy, c.change);
        const QByteArray before = FileBytes(copy);
        prompter.clear();
        agreeToUpgrade();
        window->Startup(jet);
        EXPECT_EQ(FileBytes(copy), before);
        if (c.computed) {
            ASSERT_TRUE(core::gFileOpen());
            EXPECT_EQ(core::gDatabase()->Path(), dir.filePath("jet/Smith Fire (converted 2).tlm"));
            core::CloseDatafile();
        } else {
            expectStartPage();
            ASSERT_EQ(prompter.messages().size(), 2);
            EXPECT_TRUE(prompter.messages()[0].text.startsWith("Smith Fire.tlm was converted before."));
            EXPECT_EQ(prompter.messages()[1].text, Refusal(c.found, copy));
        }
        window = std::make_unique<shell::frm0_Tolmar>();
        window->show();
    }
}

// The program's own files still open by every way in: the template as it is, and as other tools
// leave it (taken in again whole, dumped and read back, with the engine's statistics), and with
// what acts on no write of the program beside its own (its schema no longer the template's word
// for word): another program's table, a field the program never writes that is filled in when
// left empty, and a foreign key, which the engine is kept from acting on. A Jet file's copy opens
// above, and the older formats and Jet conversions in every such shape in the upgrade's tests.
TEST_F(HostileSchema, TheProgramsOwnFilesOpen)
{
    const struct {
        const char* name;
        Change change;
        bool own;   // still the template's schema, entry for entry
    } shapes[] = {
        {"as made", {nullptr, nullptr, ""}, true},
        {"taken in again whole", {nullptr, nullptr, "VACUUM;"}, true},
        {"with the engine's statistics", {nullptr, nullptr, "ANALYZE;"}, false},
        {"another program's table",
         {nullptr, nullptr, "CREATE TABLE Notes (N LONG INTEGER NOT NULL UNIQUE DEFAULT (1 + 1) COLLATE NOCASE)"}, false},
        {"a field filled in when left empty", {nullptr, nullptr, "ALTER TABLE Items ADD COLUMN Extra LONG INTEGER NOT NULL DEFAULT 0"},
         false},
        {"a foreign key", {nullptr, nullptr, "CREATE TABLE Notes (N LONG INTEGER REFERENCES Items (ItemKey) ON DELETE CASCADE)"},
         false},
    };
    const std::vector<Way> ways = waysIn();
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const bool reloaded : {false, true}) {
            SCOPED_TRACE(reloaded ? "dumped and read back" : "as it is");
            const QString path = CopyTemplate(dir, QStringLiteral("Edited.tlm"));
            Apply(path, shape.change);
            if (reloaded)
                testsupport::DumpAndReload(path);
            for (const Way& way : ways) {
                SCOPED_TRACE(way.name);
                prompter.clear();
                way.open(path);
                ASSERT_TRUE(core::gFileOpen());
                EXPECT_EQ(core::gDatabase()->Path(), path);
                EXPECT_EQ(core::gDatabase()->IsOwnSchema(), shape.own);
                EXPECT_TRUE(prompter.messages().isEmpty());
                core::CloseDatafile();
                renewWindow();
            }
        }
    }
}

} // namespace
