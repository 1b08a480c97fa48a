// Older files opened the way the user opens them: the question, Cancel, OK, and what the
// converted file then holds and computes.

#include "oldfiles.h"

#include "core/g0items.h"
#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompter.h"
#include "support/headershapes.h"
#include "upgrade/upgrader.h"

#ifdef TOLMAR_HAVE_MODEL
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#endif

#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using model::OutcomeKind;
using testing_upgrade::FileBytes;
using testing_upgrade::TemplatePath;
using testing_upgrade::WriteOldFile;

namespace {

// Checks that opening an older data file through the open dialog asks the conversion question, and
// that Cancel, a declined second question, a failed conversion step or an unreadable number each
// leave the file byte for byte as it was with nothing open. The fixture's ScriptedPrompter
// supplies the chosen path and the queued answers and records every message shown, so each test
// queues its answers before calling OpenByDialog. After OK, and Yes where a second question
// follows, the tests compare the converted file's tables, keys and properties with the template
// and check that item keys come from the file being converted. When the model is built, they also
// check the outcome percentages and costs the converted alternatives compute.
const QString kHead = QStringLiteral("This file must be modified to work with Tolmar Rude 06.\r\n");
// Every question ends with this text; messages use CRLF line ends and the tests compare whole
// strings, so any change to a separator or word fails CancelLeavesTheFileAsItWas.
const QString kTail = QStringLiteral(
    "Once converted, the file cannot be opened with a previous version of TolmarVire.\r\n\r\n"
    "Do you want to convert this file to a Tolmar Rude 06 file?");
// Inserted only into the 4.00.00 and 05.01.02 questions, after the block for their version and
// before the closing "saved" line.
const QString kWorstCase = QStringLiteral("All Tolmar Worst Case data will be lost.\r\n");
// Used by the three formats before 05.01.02 (3.93.00, 4.00.00 and 04.01.01); kBefore6 takes its
// place for 05.01.02.
const QString kBefore5 = QStringLiteral(
    "All Brevan Stage I and Periodic Assessment data will be lost.\r\n"
    "All Brevan Stage II and most Stage III report sections will be saved.\r\n"
    "All Tolmar Safety issues will be lost.\r\n"
    "All values for Tolmar Threatened Items will be lost.\r\n");
const QString kBefore6 = QStringLiteral(
    "Some Brevan Size-up and Stage I data will be lost.\r\n"
    "All values for Tolmar Threatened Items will be lost.\r\n");

// Pairs a format id handed to WriteOldFile with the full question text the open must show for it.
struct Format {
    const char* id;
    QString question;
};

// The worst-case line appears where the file's analysis level is "3" (4.00.00 and 05.01.02).
const Format kFormats[] = {
    {"3.93.00", kHead + kBefore5 + QStringLiteral("All other Tolmar data will be saved.\r\n") + kTail},
    {"4.00.00", kHead + kBefore5 + kWorstCase + QStringLiteral("All other Tolmar data will be saved.\r\n") + kTail},
    {"04.01.01", kHead + kBefore5 + QStringLiteral("All other Tolmar data will be saved.\r\n") + kTail},
    {"05.01.02", kHead + kBefore6 + kWorstCase + QStringLiteral("All other data will be saved.\r\n") + kTail},
};

// Tables the conversions read and leave in place, or create for the older planning component.
const QSet<QString> kLeftBehind = {
    QStringLiteral("Alternatives"), QStringLiteral("ManagementGoals"), QStringLiteral("ListOfItems"),
    QStringLiteral("TolmarTopics"), QStringLiteral("BrevanRatings"), QStringLiteral("BrevanResources"),
    QStringLiteral("BrevanContents")};

class OpeningOldFiles : public ::testing::Test {
protected:
    // The directory is checked first, so no test writes into an unusable location; TearDown resets
    // the upgrader with SetUpgrader(nullptr), so each test starts from the Install made here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        upgrade::Install();
    }
    void TearDown() override
    {
        // Closes only when a database is open; a test that stops at a failed ASSERT can leave a
        // file open, and this keeps it out of the next test.
        if (core::gDatabase())
            core::CloseDatafile();
        core::SetUpgrader(nullptr);
    }

    // Queues the path for the prompter's file request, then runs the same QueryOpenDatafile a
    // user's open takes, so the answers the test queued earlier are read in order by its
    // questions.
    core::OpenResult OpenByDialog(const QString& path)
    {
        prompter.file(path);
        return core::QueryOpenDatafile();
    }

    // QTemporaryDir removes its contents when it is destroyed, so the files each test writes go
    // away with the fixture.
    QTemporaryDir dir;
    // Recorded messages build up across opens until clear(), so the loops clear it on each pass
    // before counting messages.
    ui::ScriptedPrompter prompter;
};

// Field name -> type, and the primary key, of every table of a file.
struct Layout {
    // Keyed by table and then by field name; QMap keeps keys sorted, so two layouts compare equal
    // whatever order the database lists them in.
    QMap<QString, QMap<QString, dao::FieldType>> fields;
    QMap<QString, QStringList> keys;
};

// Reads every table's fields and primary key the same way for both the template and the converted
// file, so the two can be compared with plain equality.
Layout LayoutOf(dao::Database& db)
{
    Layout layout;
    for (const QString& table : db.TableNames()) {
        for (const dao::FieldDef& f : db.Fields(table))
            layout.fields[table].insert(f.name, f.type);
        layout.keys[table] = db.PrimaryKey(table);
    }
    return layout;
}

} // namespace

// For each format, Cancel must show exactly one question with the expected text, title, OK/Cancel
// buttons, question icon and Cancel as the default, then report Failed with nothing open.
TEST_F(OpeningOldFiles, CancelLeavesTheFileAsItWas)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.id);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(format.id));
        // Read before the open, so any write made during it, even to the header alone, shows up in
        // the final comparison.
        const QByteArray before = FileBytes(path);
        prompter.clear();
        prompter.answer(ui::Answer::Cancel);

        EXPECT_EQ(OpenByDialog(path), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        const ui::Message& question = prompter.messages().first();
        EXPECT_EQ(question.text, format.question);
        EXPECT_EQ(question.title, QStringLiteral("Convert to Tolmar Rude 06 File?"));
        EXPECT_EQ(question.buttons, ui::Buttons::OKCancel);
        EXPECT_EQ(question.icon, ui::Icon::Question);
        EXPECT_EQ(question.defaultButton, ui::Answer::Cancel);
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(FileBytes(path), before);
    }
}

// A file of an earlier version as other writers leave its header: Cancel leaves it as it was, the
// open having written nothing into it before the question.
TEST_F(OpeningOldFiles, CancelLeavesAFileAsItWasWhateverWroteItsHeader)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.id);
        for (const auto& shape : testsupport::kHeaderShapes) {
            // Only shapes marked sound are tried here.
            if (!shape.sound)
                continue;
            SCOPED_TRACE(shape.name);
            const QString path = WriteOldFile(dir.path(), QString::fromLatin1(format.id));
            // The header is reshaped before the bytes are read, so the comparison checks only what
            // the open itself writes.
            ASSERT_TRUE(testsupport::GiveHeaderShape(path, shape.shape));
            const QByteArray before = FileBytes(path);
            prompter.clear();
            prompter.answer(ui::Answer::Cancel);
            EXPECT_EQ(OpenByDialog(path), core::OpenResult::Failed);
            EXPECT_EQ(prompter.messages().size(), 1);
            EXPECT_FALSE(core::gFileOpen());
            EXPECT_EQ(FileBytes(path), before);
        }
    }
}

// The conversion has run when the edition question comes; declining it must undo the conversion too.
TEST_F(OpeningOldFiles, DecliningTheEditionAfterConvertingLeavesTheFileAsItWas)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.id);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(format.id));
        const QByteArray before = FileBytes(path);
        prompter.clear();
        // The first answer accepts the conversion; the second, No, declines the edition question
        // that follows it.
        prompter.answer(ui::Answer::OK);
        prompter.answer(ui::Answer::No);

        EXPECT_EQ(OpenByDialog(path), core::OpenResult::Failed);
        // Exactly two messages: the conversion question and the edition question, with nothing
        // shown after the refusal.
        ASSERT_EQ(prompter.messages().size(), 2);
        EXPECT_EQ(prompter.messages().at(1).title, QStringLiteral("Convert to Tolmar Advanced?"));
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(FileBytes(path), before);
    }
}

TEST_F(OpeningOldFiles, OkConvertsToTheLayoutOfNewFiles)
{
    // The template's layout is read once and the template closed before the loop, so one reference
    // serves every format.
    auto templ = dao::Database::Open(TemplatePath(), dao::OpenOptions{false, true});
    const Layout current = LayoutOf(*templ);
    templ->Close();
    // Without this an empty template layout would let every comparison below pass without checking
    // anything.
    ASSERT_FALSE(current.fields.isEmpty());

    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.id);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(format.id));
        prompter.clear();
        prompter.answer(ui::Answer::OK);    // convert
        prompter.answer(ui::Answer::Yes);   // and take it into this edition

        ASSERT_EQ(OpenByDialog(path), core::OpenResult::Open);
        EXPECT_EQ(core::Property_Get(QStringLiteral("DataFormatID")), QStringLiteral("06.01.01"));
        EXPECT_EQ(core::Property_Get(QStringLiteral("ProgramID")), QStringLiteral("Advanced"));

        const Layout converted = LayoutOf(*core::gDatabase());
        // Every template table must exist in the converted file with the same field names, the
        // same types and the same primary key; an extra or missing field in such a table fails the
        // map equality too.
        for (auto it = current.fields.cbegin(); it != current.fields.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(converted.fields.contains(it.key()));
            EXPECT_EQ(converted.fields.value(it.key()), it.value());
            EXPECT_EQ(converted.keys.value(it.key()), current.keys.value(it.key()));
        }
        // Tables found only in the converted file must equal kLeftBehind exactly, so both a
        // missing leftover table and any further one fail.
        QSet<QString> extra;
        for (const QString& table : converted.fields.keys())
            if (!current.fields.contains(table))
                extra.insert(table);
        EXPECT_EQ(extra, kLeftBehind);

        // Opened again, it is a current file: no question.
        core::CloseDatafile();
        prompter.clear();
        // Opened directly with no answers queued; an empty message list shows the converted file
        // raised no question.
        EXPECT_TRUE(core::OpenDatafile(path));
        EXPECT_TRUE(prompter.messages().isEmpty());
        core::CloseDatafile();
    }
}

// Each case runs its damaging SQL on the old file before the test opens it, so a given conversion
// step meets a missing table.
TEST_F(OpeningOldFiles, AFailedConversionOpensNothingAndChangesNothing)
{
    const struct {
        const char* format;
        const char* damage;
    } cases[] = {
        {"4.00.00", "DROP TABLE ListOfItems"},       // the first step fails
        {"4.00.00", "DROP TABLE BrevanNeed"},        // the second step fails after the first has run
        {"05.01.02", "DROP TABLE SRUses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.damage);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(c.format), QStringLiteral("Damaged.tlm"),
                                          {QString::fromLatin1(c.damage)});
        const QByteArray before = FileBytes(path);
        prompter.clear();
        // Only OK is queued: the conversion fails before any edition question, so the second
        // message must be the refusal.
        prompter.answer(ui::Answer::OK);

        EXPECT_EQ(OpenByDialog(path), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 2);
        EXPECT_EQ(prompter.messages().at(1).text,
                  QStringLiteral("The file does not appear to be a Tolmar Rude file.\r\nIt cannot be opened."));
        EXPECT_FALSE(core::gFileOpen());
        // The unchanged bytes hold even for the second case, where the first step has already run
        // before the failure.
        EXPECT_EQ(FileBytes(path), before);
    }
}

// A value that is no number of its field's type, in an old file, is named, and the file is
// refused before anything is asked or written: converted, it would point at an outcome that does
// not exist, cost $0, keep an old key or lose a topic.
TEST_F(OpeningOldFiles, ANumberNoFieldCanHoldRefusesTheFileAsItWas)
{
    const struct {
        const char* format;
        const char* damage;
        // The first and last lines are the same for every case and are checked separately below.
        const char* told;   // the middle line of the message
    } cases[] = {
        {"4.00.00", "UPDATE Outcomes SET OutcomeNumber = 'two' WHERE AlternativeKey = 1 AND OutcomeNumber = 2",
         "Its field Outcomes.OutcomeNumber, in the row with AlternativeKey 1 and OutcomeNumber \"two\", holds the text "
         "\"two\", which is no number that field can hold."},
        {"4.00.00", "UPDATE Outcomes SET SuppressionCosts = 'lots' WHERE AlternativeKey = 297",
         "Its field Outcomes.SuppressionCosts, in the row with AlternativeKey 297 and OutcomeNumber 1, holds the text "
         "\"lots\", which is no number that field can hold."},
        {"3.93.00", "UPDATE Outcomes SET FireSize = 1e308 WHERE AlternativeKey = 0",
         "Its field Outcomes.FireSize, in the row with AlternativeKey 0 and OutcomeNumber 1, holds 1e+308, which is no "
         "number that field can hold."},
        {"04.01.01", "UPDATE Items SET ItemKey = 'x211' WHERE ItemKey = 211",
         "Its field Items.ItemKey, in the row with ItemKey \"x211\", holds the text \"x211\", which is no number that "
         "field can hold."},
        {"04.01.01", "UPDATE Brevan2Topics SET \"Key\" = 'six' WHERE \"Key\" = 6",
         "Its field Brevan2Topics.Key, in the row with Key \"six\", holds the text \"six\", which is no number that "
         "field can hold."},
        {"05.01.02", "UPDATE Outcomes SET AdjustedCost = 'lots' WHERE ItemKey = 2971",
         "Its field Outcomes.AdjustedCost, in the row with ItemKey 2971, holds the text \"lots\", which is no number "
         "that field can hold."},
        {"05.01.02", "UPDATE ItemImpacts SET ItemLoss = 'much' WHERE OutcomeKey = 1 AND ItemKey = 300",
         "Its field ItemImpacts.ItemLoss, in the row with OutcomeKey 1 and ItemKey 300, holds the text \"much\", which "
         "is no number that field can hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.damage);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(c.format), QStringLiteral("Odd.tlm"),
                                          {QString::fromLatin1(c.damage)});
        const QByteArray before = FileBytes(path);
        prompter.clear();
        prompter.answer(ui::Answer::OK);

        EXPECT_EQ(OpenByDialog(path), core::OpenResult::Failed);
        // One message means the file was refused before the conversion question, so the queued OK
        // is never used.
        ASSERT_EQ(prompter.messages().size(), 1) << "refused before the question";
        const QStringList lines = prompter.messages().at(0).text.split(QStringLiteral("\r\n"));
        // Splitting on CRLF must give exactly three lines: the fixed opening, the case's own line
        // and the fixed closing.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("The file does not appear to be a Tolmar Rude file."));
        EXPECT_EQ(lines[1].toStdString(), c.told);
        EXPECT_EQ(lines[2], QStringLiteral("It cannot be opened."));
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(FileBytes(path), before);
    }
}

// Two files are opened in turn; the key NewItem gives in the first must not shape the keys the
// second file's conversion hands out.
TEST_F(OpeningOldFiles, NewItemsTakeKeysFromTheFileBeingConverted)
{
    // A file with high item keys is opened and used first; its key counter must not leak into
    // the next file's conversion.
    const QString first = WriteOldFile(dir.path(), QStringLiteral("05.01.02"), QStringLiteral("First.tlm"),
                                       {QStringLiteral("INSERT INTO Items (ItemKey, ParentKey) VALUES (5000, 23)")});
    prompter.answer(ui::Answer::OK);
    ASSERT_EQ(OpenByDialog(first), core::OpenResult::Open);
    // The inserted row has key 5000, so the next new item in this file gets 5001.
    EXPECT_EQ(core::NewItem(QStringLiteral("Barn"), 23), 5001);
    core::CloseDatafile();

    const QString second = WriteOldFile(dir.path(), QStringLiteral("4.00.00"));
    prompter.clear();
    prompter.answer(ui::Answer::OK);
    ASSERT_EQ(OpenByDialog(second), core::OpenResult::Open);
    // Ordered by ChildIndex, so the first row is the first child under parent 26 in the converted
    // second file.
    auto rs = core::gDatabase()->OpenRecordset(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 26 ORDER BY ChildIndex"));
    ASSERT_FALSE(rs->Eof());
    // 297 rather than a key above 5001 shows the conversion counted keys from the second file, not
    // from the one opened before.
    EXPECT_EQ(rs->Field(0).toInt(), 297);
}

#ifdef TOLMAR_HAVE_MODEL
TEST_F(OpeningOldFiles, ConvertedAlternativesComputeTheirExpectedValues)
{
    const QString path = WriteOldFile(dir.path(), QStringLiteral("05.01.02"));
    prompter.answer(ui::Answer::OK);
    ASSERT_EQ(OpenByDialog(path), core::OpenResult::Open);
    // Both caches are cleared so the alternatives below are built from the converted file rather
    // than from objects already held.
    core::ClearItems();
    model::ClearAlternatives();

    auto alternative = model::GetAlternative(297);
    ASSERT_TRUE(alternative);
    // Target 75 %, Fallback 20 % of the remaining 25 (5 %), Extreme the rest (20 %).
    EXPECT_EQ(alternative->OutcomePercent(OutcomeKind::Target), 75);
    EXPECT_EQ(alternative->OutcomePercent(OutcomeKind::Fallback), 5);
    EXPECT_EQ(alternative->OutcomePercent(OutcomeKind::Extreme), 20);
    // 1,500 entered, 36,000 from the resource list, 90,000 entered for the Extreme outcome.
    EXPECT_FLOAT_EQ(alternative->ExpectedCost(), 21000.0f);
    model::ClearAlternatives();
}

// The old totals carried as entered amounts are the outcomes' costs in the program: the cost
// summary, the matrix and the report show them.
TEST_F(OpeningOldFiles, OldTotalsAreTheOutcomesCostsOnceOpened)
{
    const struct {
        const char* format;
        // Only the outcomes listed here are checked; others in the file are ignored by the
        // collection loop below.
        QMap<int, float> costs;   // outcome key -> cost
    } cases[] = {
        {"3.93.00", {{1, 30000.0f}}},
        {"4.00.00", {{11, 12000.0f}, {2971, 7000.0f}, {2982, 4000.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString path = WriteOldFile(dir.path(), QString::fromLatin1(c.format));
        prompter.answer(ui::Answer::OK);
        ASSERT_EQ(OpenByDialog(path), core::OpenResult::Open);
        model::ClearAlternatives();
        model::ClearExtremeOutcome();
        QMap<int, float> costs;
        // Keeps only outcomes whose item key is in the case's map, so an expected outcome that is
        // missing or has a different cost makes the maps unequal.
        for (const model::OutcomeRow& row : model::OutcomeRows())
            if (c.costs.contains(row.outcome->ItemKey()))
                costs.insert(row.outcome->ItemKey(), row.outcome->EstimatedCost());
        EXPECT_EQ(costs, c.costs);
        model::ClearAlternatives();
        // The caches are cleared before closing, so the next case does not read objects built from
        // this file.
        model::ClearExtremeOutcome();
        core::CloseDatafile();
    }
}

TEST_F(OpeningOldFiles, ConvertedFourZeroFileReadsAsAlternativesAndSelection)
{
    const QString path = WriteOldFile(dir.path(), QStringLiteral("4.00.00"));
    prompter.answer(ui::Answer::OK);
    ASSERT_EQ(OpenByDialog(path), core::OpenResult::Open);
    core::ClearItems();
    model::ClearAlternatives();

    QStringList labels;
    // Labels are collected in the order Items() returns them, so the expected list also checks
    // that order.
    for (const auto& alternative : model::GetAlternatives().Items())
        labels << alternative->Label();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("A. Direct attack"), QStringLiteral("B. Indirect attack"),
                                   QStringLiteral("C. Confine")}));
    auto selected = model::GetSelectedAlternative();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->Heading(), QStringLiteral("Indirect attack"));
    // Target 60 %, no Fallback row, Extreme the rest.
    EXPECT_EQ(selected->OutcomePercent(OutcomeKind::Target), 60);
    EXPECT_EQ(selected->OutcomePercent(OutcomeKind::Fallback), 0);
    EXPECT_EQ(selected->OutcomePercent(OutcomeKind::Extreme), 40);
    model::ClearAlternatives();
}
#endif
