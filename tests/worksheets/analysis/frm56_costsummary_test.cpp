/*
 * Tests the Cost Summary worksheet frm56_CostSummary. They check which method option shows for a
 * stored cost source, how typed amounts are refused or rounded to what an outcome can keep, and
 * that an outcome is stored only when another row is chosen. They also check that a failed store
 * leaves the outcome shown, and that its three cost dialogs open on the first outcome and change
 * nothing when closed untouched. The fixture reads and writes Outcomes rows straight through the
 * database, bypassing the form, and clears the model caches after each write so the next Show()
 * reads the new values.
 */
#include "cost_fixture.h"

#include "core/costsource.h"
#include "platform/grid/numberformat.h"
#include "support/placedform.h"
#include "worksheets/analysis/frm561costperacre.h"
#include "worksheets/analysis/frm562sruselist.h"
#include "worksheets/analysis/frm563dailycost.h"
#include "worksheets/analysis/registerforms.h"
#include "support/placedarea.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

using model::CostSource;
using worksheets::frm56_CostSummary;

namespace {

class CostSummaryTest : public CostTest {
protected:
    // Finds the outcome grid row with this label and short name and returns that outcome's
    // ItemKey; a row of 0 or less gives -1 without asking the grid for a row object.
    int Key(const QString& label, const QString& shortName)
    {
        const int r = RowOf(*form->grdOutcomes, label, shortName);
        auto* o = r > 0 ? form->grdOutcomes->rowObject<model::c53Outcome>(r) : nullptr;
        return o ? o->ItemKey() : -1;
    }
    QVariant Stored(int outcomeKey, const QString& field)
    {
        // Only the key is bound; the field name is spliced into the SQL as a column name, so
        // callers pass literal column names.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM Outcomes WHERE ItemKey = ?"),
                                     {outcomeKey});
        // A missing row reads as the text "<no row>", so a failure message tells it apart from a
        // stored null or zero.
        return rs->Eof() ? QVariant(QStringLiteral("<no row>")) : rs->Field(0);
    }
    void Store(const QString& label, const QString& field, const QVariant& value)
    {
        // An empty label means the Extreme outcome; "A" picks the first alternative and any other
        // label the second, always its Target outcome; an index past the list gives no alternative
        // and so also falls to the Extreme outcome.
        auto alt = label.isEmpty() ? nullptr : model::GetAlternatives().Items().value(label == "A" ? 0 : 1);
        const int key = alt ? alt->Outcome(model::OutcomeKind::Target)->ItemKey() : model::GetExtremeOutcome()->ItemKey();
        db().Execute(QStringLiteral("UPDATE Outcomes SET ") + field + QStringLiteral(" = ? WHERE ItemKey = ?"), {value, key});
        // Without this the model keeps the values it had already read and the form would not see
        // the update.
        testsupport::ClearModelCaches();
    }
    QString CostCell(int row) const { return form->grdOutcomes->text(row, frm56_CostSummary::Cost); }
    // Starts at row 1 to skip the header, so entry i of the list is grid row i + 1; the
    // unknown-source test relies on this with before[r - 1].
    QStringList CostColumn() const
    {
        QStringList texts;
        for (int r = 1; r < form->grdOutcomes->rows(); ++r)
            texts << CostCell(r);
        return texts;
    }
    QList<QRadioButton*> Options() const { return {form->optSize, form->optSRUse, form->optDaily, form->optAdjust}; }
    // Each checked button adds 1 (bool to int), so 0 means no method is selected and 1 means
    // exactly one is.
    int CheckedCount() const
    {
        int n = 0;
        for (QRadioButton* o : Options())
            n += o->isChecked();
        return n;
    }
};

TEST_F(CostSummaryTest, IsTheRegisteredFormOfItsWorksheet)
{
    // Registration must come first, otherwise CreateForm has no maker for "tab56".
    worksheets::analysis::RegisterForms();
    std::unique_ptr<worksheets::WorksheetForm> made = testsupport::CreateForm("tab56");
    ASSERT_NE(dynamic_cast<frm56_CostSummary*>(made.get()), nullptr);
    made->Setup();
    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab56");
}

TEST_F(CostSummaryTest, StoredSourceZeroReadsAsCostByFireSize)
{
    BuildWithoutFMUs();
    // A stored source of 0 is written directly to the database to check how the form reads it.
    Store("A", "CostSource", 0);
    Show();
    ASSERT_EQ(form->grdOutcomes->row(), 1);
    EXPECT_EQ(form->grdOutcomes->text(1, 0), "A. Direct attack");
    EXPECT_TRUE(form->optSize->isChecked());
    EXPECT_EQ(CheckedCount(), 1);
    // 50 acres at $50 an acre.
    EXPECT_EQ(form->lblSize->text(), "2,500");
    EXPECT_EQ(CostCell(1), "2,500");
    // The other figures of an outcome without lines or rates: 0 by size shows "0", the others nothing.
    EXPECT_EQ(form->lblSRUse->text(), "");
    EXPECT_EQ(form->lblDaily->text(), "");
    // Showing stored nothing.
    EXPECT_FALSE(form->currentOutcome()->IsDirty());
}

TEST_F(CostSummaryTest, CostBySizeShowsThreeSignificantDigits)
{
    BuildWithoutFMUs();
    // Table 0 gets one bracket up to 200,000 acres at $1 an acre, so B's 123,456 acres cost
    // 123,456 dollars, shown as 123,000.
    model::c35AACTable* table = model::GetAACTable(0);
    table->SetTopSize(1, 200000);
    table->SetCost(1, 1);
    table->SaveChanges();
    Store("B", "FireSize", 123456);
    Show();
    const int b = RowOf(*form->grdOutcomes, "B. Confine", "Target");
    Choose(b);
    EXPECT_EQ(form->lblSize->text(), "123,000");
    EXPECT_EQ(CostCell(b), "123,000");
}

TEST_F(CostSummaryTest, TypingAnAmountMakesItTheEstimate)
{
    BuildWithoutFMUs();
    Show();
    const int a = Key("A. Direct attack", "Target");
    EXPECT_TRUE(form->optSize->isChecked());
    const QStringList before = CostColumn();

    TypeInto(form->txtAdjustedCost, "12,500");
    EXPECT_TRUE(form->optAdjust->isChecked());
    EXPECT_EQ(form->currentOutcome()->CostSource(), CostSource::Entered);
    EXPECT_EQ(CostCell(1), "12,500");
    // Only this outcome's cost changed.
    EXPECT_EQ(CostColumn().mid(1), before.mid(1));
    form->txtCostRationale->setFocus();
    QTest::keyClicks(form->txtCostRationale, "Two engines for ten days");

    // Stored when another outcome is chosen.
    EXPECT_EQ(Stored(a, "CostSource").toInt(), 1);
    Choose(2);
    // The stored source goes from 1 to 8 only once another row is chosen; typing alone writes
    // nothing.
    EXPECT_EQ(Stored(a, "CostSource").toInt(), 8);
    EXPECT_DOUBLE_EQ(Stored(a, "AdjustedCost").toDouble(), 12500);
    EXPECT_EQ(Stored(a, "CostRationale").toString(), "Two engines for ten days");

    // Clearing the box: 0, the typed-amount option stays.
    Choose(1);
    EXPECT_EQ(form->txtAdjustedCost->text(), "12,500");
    TypeInto(form->txtAdjustedCost, "");
    EXPECT_EQ(CostCell(1), "0");
    EXPECT_TRUE(form->optAdjust->isChecked());
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Revisit reloads the outcome from the file: the cleared box stays empty, the cost is 0 and
    // the typed-amount option stays checked.
    Revisit();
    EXPECT_TRUE(form->optAdjust->isChecked());
    EXPECT_EQ(form->txtAdjustedCost->text(), "");
    EXPECT_EQ(CostCell(1), "0");
}

// An outcome estimated by its daily rate gets a typed estimate with cents, the method chosen
// first or by the typing itself: the box shows whole dollars, so the amount is kept as the
// nearest the outcome keeps without a word, and the method chosen stays.
TEST_F(CostSummaryTest, AnAmountWithCentsIsKeptWithTheMethodChosen)
{
    BuildWithoutFMUs();
    for (const bool optionFirst : {true, false}) {
        SCOPED_TRACE(optionFirst ? "the option chosen, then the amount typed" : "the amount typed, then Tab");
        // A stored source of 4 makes the daily-rate option the checked one, which the assertion
        // below relies on.
        Store("A", "CostSource", 4);
        Store("A", "AdjustedCost", 0);
        Show();
        const int a = Key("A. Direct attack", "Target");
        ASSERT_TRUE(form->optDaily->isChecked());
        prompter.clear();
        if (optionFirst)
            QTest::mouseClick(form->optAdjust, Qt::LeftButton);
        TypeInto(form->txtAdjustedCost, "987,654.32");
        // Return ends the edit in the first run and Tab in the second, so both ways of leaving the
        // box are covered.
        QTest::keyClick(form->txtAdjustedCost, optionFirst ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        EXPECT_TRUE(form->optAdjust->isChecked());
        // Until the outcome is revisited the box keeps the cents as typed while the grid rounds to
        // whole dollars; after Revisit both show 987,654.
        EXPECT_EQ(form->txtAdjustedCost->text(), "987,654.32");
        EXPECT_EQ(CostCell(1), "987,654");
        // The float kept is the nearest one to 987,654.32; since the box shows whole dollars the
        // difference never shows, so no message is expected.
        EXPECT_FLOAT_EQ(form->currentOutcome()->EstimatedCost(), 987654.32f);
        Keep(form.get(), QStringLiteral("frm56_CostSummary-cents-%1.png").arg(optionFirst ? "option" : "typed"));
        Revisit();
        EXPECT_TRUE(form->optAdjust->isChecked());
        EXPECT_EQ(form->txtAdjustedCost->text(), "987,654");
        EXPECT_EQ(CostCell(1), "987,654");
        EXPECT_EQ(Stored(a, "CostSource").toInt(), 8);
        EXPECT_FLOAT_EQ(Stored(a, "AdjustedCost").toFloat(), 987654.32f);
    }
}

// Whatever is typed as the amount, the program keeps running, keeps an amount as the nearest it
// can store, says what it keeps where the box would show it otherwise, and says why it refuses
// the rest.
TEST_F(CostSummaryTest, HostileAmountsAreRefusedAndTheKeptAmountStays)
{
    BuildWithoutFMUs();
    Show();
    struct Case {
        const char* typed;
        // Cases with kept < 0 must leave 5,000; cases with kept >= 0 and a message are taken with
        // an Information note.
        double kept;          // the amount afterwards; -1: the one before (5,000)
        const char* message;  // part of the refusal; of an amount taken, what the user is told; "" nothing
    };
    const Case cases[] = {
        {"abc", -1, "must be a number of dollars"},
        {"12a", -1, "must be a number of dollars"},
        {"1,2,3", -1, "must be a number of dollars"},
        {"-250", -1, "cannot be below 0"},
        {"1e999", -1, "cannot be more than 999,999,999,999"},
        {"5e12", -1, "cannot be more than 999,999,999,999"},
        {"20,000,001", 20000000, "The estimated cost of 20,000,001 cannot be kept exactly: it is kept as 20,000,000."},
        {"1,000,000.01", 1000000.01, ""},
        {"\xd9\xa1\xd9\xa2", -1, ""},
        {"$7,500", 7500, ""},
        {"12,500.5", 12500.5, ""},
        {"20,000,000", 20000000, ""},
        {"0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from a stored 5,000, checked by the assertion below, so "the one
        // before" is the same for every case.
        TypeInto(form->txtAdjustedCost, "5,000");
        QTest::keyClick(form->txtAdjustedCost, Qt::Key_Return);
        ASSERT_FLOAT_EQ(form->currentOutcome()->AdjustedCost(), 5000);
        prompter.clear();
        TypeInto(form->txtAdjustedCost, QString::fromUtf8(c.typed));
        QTest::keyClick(form->txtAdjustedCost, Qt::Key_Return);
        const float amount = form->currentOutcome()->AdjustedCost();
        // No input, refused or taken, may leave a negative amount.
        EXPECT_GE(amount, 0.0f);
        // Three branches: taken silently, taken with an Information message and the box
        // reformatted as "#,#", or refused with 5,000 kept.
        if (QString::fromLatin1(c.message).isEmpty() && c.kept >= 0) {
            EXPECT_TRUE(prompter.messages().isEmpty());
            EXPECT_FLOAT_EQ(amount, float(c.kept));
        } else if (c.kept >= 0) {
            EXPECT_FLOAT_EQ(amount, float(c.kept));
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text.toStdString(), c.message);
            EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Information);
            EXPECT_EQ(form->txtAdjustedCost->text(), grid::FormatNumber(c.kept, "#,#"));
        } else if (c.kept < 0) {
            EXPECT_FLOAT_EQ(amount, 5000);
            // A refused case with empty message text checks only that 5,000 stays.
            if (*c.message) {
                ASSERT_EQ(prompter.messages().size(), 1);
                EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromLatin1(c.message)))
                    << prompter.messages()[0].text.toStdString();
                EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Warning);
                EXPECT_EQ(form->txtAdjustedCost->text(), "5,000");
            }
        }
    }
    // What was kept is what the file holds.
    Choose(2);
    Choose(1);
    EXPECT_FLOAT_EQ(form->currentOutcome()->AdjustedCost(), 0);
}

// The arrow keys move through the outcomes; each move stores the outcome left.
TEST_F(CostSummaryTest, EveryMethodCaptionShowsWholeInTheWorksheetAreaOfThePlacedWindow)
{
    BuildWithoutFMUs();
    Show();
    // The width of 792 is the worksheet area of the placed main window; each option must be at
    // least its size hint wide so its caption is not clipped.
    const testsupport::PlacedWorksheetArea placed(*form);
    ASSERT_EQ(form->width(), 792);
    for (QRadioButton* o : Options())
        EXPECT_GE(o->width(), o->sizeHint().width()) << o->text().toStdString();
}

TEST_F(CostSummaryTest, ArrowsMoveThroughTheOutcomes)
{
    BuildWithoutFMUs();
    Show();
    const int a = Key("A. Direct attack", "Target");
    // The click changes outcome A's source; the Down move below is what stores it.
    form->optDaily->click();
    form->grdOutcomes->setFocus();
    QTest::keyClick(form->grdOutcomes, Qt::Key_Down);
    EXPECT_EQ(form->grdOutcomes->row(), 2);
    EXPECT_EQ(form->currentOutcome()->ItemKey(), Key("A. Direct attack", "Fallback"));
    EXPECT_EQ(Stored(a, "CostSource").toInt(), 4);
    // Two more moves reach row 4, the Extreme outcome.
    QTest::keyClick(form->grdOutcomes, Qt::Key_Down);
    QTest::keyClick(form->grdOutcomes, Qt::Key_Down);
    EXPECT_EQ(form->grdOutcomes->text(form->grdOutcomes->row(), 0), "Extreme Outcome");
    // Four Up presses from row 4 would pass row 1; the grid stops there.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form->grdOutcomes, Qt::Key_Up);   // the header row is never entered
    EXPECT_EQ(form->grdOutcomes->row(), 1);
    EXPECT_TRUE(form->optDaily->isChecked());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(CostSummaryTest, AnOutcomeThatCannotBeStoredStaysShown)
{
    BuildWithoutFMUs();
    Show();
    const int a = Key("A. Direct attack", "Target");
    TypeInto(form->txtAdjustedCost, "12,500");
    model::c53Outcome* shown = form->currentOutcome();

    // Renaming the table makes the store of the outcome left fail.
    db().Execute("ALTER TABLE Outcomes RENAME TO OutcomesAway");   // the save fails
    // The failed store must keep the move from happening: the row, the outcome, the box and the
    // option stay as they were.
    EXPECT_ANY_THROW(Choose(2));   // the program's own move gets the handler's error
    EXPECT_EQ(form->grdOutcomes->row(), 1);
    EXPECT_EQ(form->currentOutcome(), shown);
    EXPECT_EQ(form->txtAdjustedCost->text(), "12,500");
    EXPECT_TRUE(form->optAdjust->isChecked());

    // With the table back, the same move stores the typed 12,500 with source 8.
    db().Execute("ALTER TABLE OutcomesAway RENAME TO Outcomes");
    Choose(2);
    EXPECT_NE(form->currentOutcome(), shown);
    EXPECT_DOUBLE_EQ(Stored(a, "AdjustedCost").toDouble(), 12500);
    EXPECT_EQ(Stored(a, "CostSource").toInt(), 8);
}

TEST_F(CostSummaryTest, AnUnknownStoredSourceSelectsNoOptionAndSaysSo)
{
    BuildWithoutFMUs();
    // 3 matches none of the four options.
    Store("B", "CostSource", 3);
    Store("B", "DailyContainCost", 1000);   // 6 days to containment
    Show();
    // The first row shown is A, so the size option is checked before B is chosen.
    EXPECT_TRUE(form->optSize->isChecked());
    EXPECT_TRUE(form->lblUnknownSource->isHidden());
    const int b = RowOf(*form->grdOutcomes, "B. Confine", "Target");
    const QStringList before = CostColumn();

    Choose(b);
    // Choosing B must clear the option checked for A rather than leave it.
    EXPECT_EQ(CheckedCount(), 0);   // not the option of the outcome shown before
    EXPECT_FALSE(form->lblUnknownSource->isHidden());
    EXPECT_TRUE(form->lblUnknownSource->text().contains("(3)"));
    // An unknown source estimates 0, and showing it stores nothing.
    EXPECT_EQ(CostCell(b), "0");
    EXPECT_FALSE(form->currentOutcome()->IsDirty());

    // The keyboard alone picks a method: the cost column follows at once, for this row only.
    form->optDaily->setFocus();
    // Space checks the focused option and Up moves the check to the option before it in the group;
    // each change updates B's source and cost right away.
    QTest::keyClick(form->optDaily, Qt::Key_Space);
    EXPECT_TRUE(form->optDaily->isChecked());
    EXPECT_EQ(form->currentOutcome()->CostSource(), CostSource::Daily);
    EXPECT_TRUE(form->lblUnknownSource->isHidden());
    // 1,000 a day for 6 days to containment.
    EXPECT_EQ(form->lblDaily->text(), "6,000");
    EXPECT_EQ(CostCell(b), "6,000");
    QTest::keyClick(form->optDaily, Qt::Key_Up);
    EXPECT_TRUE(form->optSRUse->isChecked());
    EXPECT_EQ(form->currentOutcome()->CostSource(), CostSource::ResourceList);
    for (int r = 1; r < form->grdOutcomes->rows(); ++r) {
        if (r != b) {
            EXPECT_EQ(CostCell(r), before[r - 1]);
        }
    }
}

// The dialogs open on their first outcome row whatever outcome the worksheet has chosen, and
// closing them unchanged changes no cost and no stored row; the worksheet keeps its outcome.
TEST_F(CostSummaryTest, DialogsOpenOnTheFirstOutcomeAndChangeNothingUntouched)
{
    BuildWithFMUs();
    Show();
    auto dump = [this] {
        // Dumps the outcome, resource-list and per-acre cost tables, so any stored change shows in
        // the comparison below.
        return rowsOf({"SELECT * FROM Outcomes ORDER BY ItemKey", "SELECT * FROM SRUses ORDER BY ItemKey",
                       "SELECT * FROM SuppressionPerAcreCost ORDER BY FMZKey, Sequence"});
    };
    const QStringList stored = dump();
    const QList<float> costs = EstimatedCosts();
    const QStringList column = CostColumn();
    // Choosing row 4 ensures the worksheet's outcome differs from row 1, where the dialogs must
    // open.
    Choose(4);
    model::c53Outcome* chosen = form->currentOutcome();
    model::c53Outcome* first = form->grdOutcomes->rowObject<model::c53Outcome>(1);
    ASSERT_NE(chosen, first);
    const QString figures = form->lblSize->text() + form->lblSRUse->text() + form->lblDaily->text();

    WithDialog<worksheets::frm561CostPerAcreFMU>(form->cmdSize, [&](worksheets::frm561CostPerAcreFMU& d) {
        EXPECT_EQ(d.currentOutcome(), first);
        EXPECT_EQ(d.grdOutcomes->row(), 1);
        EXPECT_EQ(d.grdFMUs->row(), 1);
        // With FMUs the dialog shows the first FMU row, and its key is that row's data.
        EXPECT_EQ(d.fmuKey(), d.grdFMUs->rowData(1).toInt());
        Keep(&d, "frm561CostPerAcreFMU.png");
    });
    WithDialog<worksheets::frm562SRUseList>(form->cmdSRUse, [&](worksheets::frm562SRUseList& d) {
        EXPECT_EQ(d.currentOutcome(), first);
        EXPECT_EQ(d.grdOutcomes->row(), 1);
        Keep(&d, "frm562SRUseList.png");
    });
    WithDialog<worksheets::frm563DailyCost>(form->cmdDaily, [&](worksheets::frm563DailyCost& d) {
        EXPECT_EQ(d.currentOutcome(), first);
        EXPECT_EQ(d.grdOutcomes->row(), 1);
        Keep(&d, "frm563DailyCost.png");
    });
    // Closing the dialogs leaves the worksheet on its own outcome with the same figures and
    // estimates.
    EXPECT_EQ(form->currentOutcome(), chosen);
    EXPECT_EQ(form->lblSize->text() + form->lblSRUse->text() + form->lblDaily->text(), figures);
    EXPECT_EQ(CostColumn(), column);
    EXPECT_EQ(EstimatedCosts(), costs);
    Keep(form.get(), "frm56_CostSummary.png");
    // Revisit stores whatever is pending; the dump must still match the one taken at the start.
    Revisit();
    EXPECT_EQ(dump(), stored);
    EXPECT_EQ(CostColumn(), column);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Without FMUs the one table serves every outcome: the dialog chooses none.
TEST_F(CostSummaryTest, WithoutFMUsTheWholeFireTableOpensWithNoOutcomeChosen)
{
    BuildWithoutFMUs();
    Show();
    const int b = RowOf(*form->grdOutcomes, "B. Confine", "Target");
    Choose(b);
    const QStringList tables = rowsOf({"SELECT * FROM SuppressionPerAcreCost ORDER BY FMZKey, Sequence"});
    const QList<float> costs = EstimatedCosts();
    // Looked at, every cell entered, closed: nothing changes.
    WithDialog<worksheets::frm561CostPerAcre>(form->cmdSize, [&](worksheets::frm561CostPerAcre& d) {
        // Enters every cell of every bracket row from row 2, columns 0 to 2, without typing, to
        // show that visiting alone stores nothing.
        for (int r = 2; r < d.grdCosts->rows(); ++r)
            for (int c = 0; c < 3; ++c)
                d.grdCosts->setCurrentCell(r, c);
    });
    EXPECT_EQ(rowsOf({"SELECT * FROM SuppressionPerAcreCost ORDER BY FMZKey, Sequence"}), tables);
    EXPECT_EQ(EstimatedCosts(), costs);
    WithDialog<worksheets::frm561CostPerAcre>(form->cmdSize, [&](worksheets::frm561CostPerAcre& d) {
        // Row 0 is the header: no outcome is chosen and the FMU key is 0.
        EXPECT_EQ(d.grdOutcomes->row(), 0);
        EXPECT_EQ(d.fmuKey(), 0);
        // Bracket 2 (no top size, $30) serves the fire of 2,000 acres: raise it to $40.
        Type(*d.grdCosts, 3, 2, "40");
        // The 2,000-acre fire at the new $40 an acre: 80,000 in column 4 of B's row.
        EXPECT_EQ(d.grdOutcomes->text(b, 4), "80,000");
        Keep(&d, "frm561CostPerAcre.png");
    });
    // The worksheet shows the new estimate beside the option and in the cost column.
    EXPECT_EQ(form->lblSize->text(), "80,000");
    EXPECT_EQ(CostCell(b), "80,000");
    // The new rate of bracket 2 is saved to table 0.
    EXPECT_FLOAT_EQ(model::GetAACTable(0)->Cost(2), 40);
}

} // namespace
