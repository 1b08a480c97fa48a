/*
 * Tests the worksheet that edits NVC tables: a grid of resources by FIL column, a choice between
 * counting losses only and counting gains too (kept in the UseNVCGains property), a total per FIL
 * column and an FMU chooser. The fixture seeds the whole-fire table, key 0, and saves it before
 * any worksheet is shown. Each test shows the worksheet and drives the grid or the option buttons.
 * It then checks cell colours, the totals, and what Stored reads back from NVCPerAcre. Revisit
 * reopens the worksheet, so values must survive a round trip through the file.
 */
#include "setup_fixture.h"

#include "worksheets/setup_situation/frm14nvctable.h"

#include "core/u14properties.h"
#include "model/c34nvctable.h"
#include "model/g33fmus.h"
#include "model/g34nvcresources.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <memory>

using worksheets::frm14NVCTable;

namespace {

// Foreground colours the grid uses: black for a value that enters the totals, grey for one the
// current option leaves out.
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);

class NVCTableTest : public WorksheetTest<frm14NVCTable> {
protected:
    // FIL 1 of the whole-fire table: Timber -100, Range +40, Soils -7.5; FIL 2: Range +60.
    void SetUp() override
    {
        WorksheetTest::SetUp();
        // Removes any stored choice, so each test starts from the losses-only default that the
        // first test expects to see shown and reported.
        db().Execute("DELETE FROM Properties WHERE Property = 'UseNVCGains'");
        model::c34NVCTable* t = model::GetNVCTable(0);
        // Cells are addressed as (resource row, FIL column) and saved to the file before the
        // worksheet is shown.
        t->SetNVCCellValue(1, 1, -100);
        t->SetNVCCellValue(2, 1, 40);
        t->SetNVCCellValue(4, 1, -7.5f);
        t->SetNVCCellValue(2, 2, 60);
        t->SaveChanges();
        model::ClearFMUs();
    }



    float Stored(int fmuKey, int resource, int fil)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT FIL%1 AS v FROM NVCPerAcre WHERE FMZKey = ? AND ResourceNumber = ?").arg(fil),
                                     {fmuKey, resource});
        // A missing row reads as 0, so this cannot tell an unsaved value from a stored zero.
        return rs->Eof() ? 0.0f : rs->Field("v").toFloat();
    }

    grid::Grid& g() { return *form->grdNVC; }
    // pnlAcreImpact is indexed by FIL number, the same number as the grid column.
    QString Total(int fil) { return form->pnlAcreImpact[fil]->text(); }

};

TEST_F(NVCTableTest, LossesOnlyIsTheDefaultAndGreysWhatDoesNotCount)
{
    Show();
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "No");
    EXPECT_TRUE(form->optLoss->isChecked());
    EXPECT_EQ(form->pnlLabel->text(), "Loss per acre");
    EXPECT_EQ(g().cellForeColor(1, 1), kBlack);    // -100 counts
    EXPECT_EQ(g().cellForeColor(2, 1), kGrey);     // a gain does not
    EXPECT_EQ(g().cellForeColor(3, 1), kGrey);     // nor does 0
    EXPECT_EQ(g().displayText(3, 1), ".00");
    EXPECT_EQ(g().displayText(4, 1), "-7.50");
    // -100 + -7.5 = -107.5, rounded to -$108; the +40 gain is left out.
    EXPECT_EQ(Total(1), "-$108");
    // FIL 2 holds only the +60 gain, which does not count under losses only.
    EXPECT_EQ(Total(2), "$0");
    // With no FMUs defined, the chooser and its label stay hidden.
    EXPECT_FALSE(form->cboFMU->isVisible());
    EXPECT_FALSE(form->lblFMU->isVisible());
    EXPECT_EQ(g().text(1, 0), "Timber");
}

TEST_F(NVCTableTest, PickingAnOptionStoresItAndRecoloursAndRetotalsEveryColumn)
{
    Show();
    form->optNVC->click();
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    EXPECT_EQ(form->pnlLabel->text(), "Gain or loss per acre");
    for (int r = 1; r <= 14; ++r)
        for (int c = 1; c <= 6; ++c)
            ASSERT_EQ(g().cellForeColor(r, c), kBlack) << r << "," << c;
    // With gains counted: -100 + 40 - 7.5 = -67.5, shown as -$68.
    EXPECT_EQ(Total(1), "-$68");
    EXPECT_EQ(Total(2), "$60");

    form->optLoss->click();
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "No");
    EXPECT_EQ(form->pnlLabel->text(), "Loss per acre");
    EXPECT_EQ(g().cellForeColor(2, 2), kGrey);
    EXPECT_EQ(g().cellForeColor(1, 1), kBlack);
    EXPECT_EQ(Total(1), "-$108");

    // Gains counted when the worksheet is next opened.
    form->optNVC->click();
    // The option is read back from the property when the worksheet opens again.
    Revisit();
    EXPECT_TRUE(form->optNVC->isChecked());
    EXPECT_EQ(form->pnlLabel->text(), "Gain or loss per acre");
    EXPECT_EQ(Total(2), "$60");
}

TEST_F(NVCTableTest, AFinishedEditRecoloursItsCellAndMovesTheTotal)
{
    Show();
    Type(g(), 3, 1, "-25");
    EXPECT_EQ(g().cellForeColor(3, 1), kBlack);
    // -107.5 - 25 = -132.5, shown as -$133.
    EXPECT_EQ(Total(1), "-$133");
    Type(g(), 3, 1, "25");
    EXPECT_EQ(g().cellForeColor(3, 1), kGrey);
    EXPECT_EQ(Total(1), "-$108");
    Revisit();
    // The last value typed, 25, is what the file holds under the whole-fire key 0.
    EXPECT_FLOAT_EQ(Stored(0, 3, 1), 25.0f);
}

TEST_F(NVCTableTest, TheMinusReminderShowsForADigitInAZeroCellUntilAMinusIsTyped)
{
    Show();
    // Row 5, column 3 starts at zero, the case the reminder watches for.
    QLineEdit* editor = Enter(g(), 5, 3);
    QTest::keyClicks(editor, "5");
    EXPECT_FALSE(form->lblMinus->isHidden());
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, "-");
    EXPECT_TRUE(form->lblMinus->isHidden());
    QTest::keyClicks(editor, "0");
    EXPECT_TRUE(form->lblMinus->isHidden());      // disarmed by the minus
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(form->minusReminderArmed());       // losses only: each finished edit re-arms

    editor = Enter(g(), 6, 3);
    QTest::keyClicks(editor, "7");
    EXPECT_FALSE(form->lblMinus->isHidden());
    // Escape ends the edit without storing the 7.
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(NVCTableTest, TypedPastedAndCancelledValuesReachTableTotalsAndFileAlike)
{
    Show();
    // "1,000" is one thousand both in the file and in the total.
    Type(g(), 5, 4, "-1,000");
    EXPECT_FLOAT_EQ(form->currentTable()->NVCCellValue(5, 4), -1000.0f);
    EXPECT_EQ(Total(4), "-$1,000");
    // The cell shows the plain number with two decimals and no comma.
    EXPECT_EQ(g().displayText(5, 4), "-1000.00");

    // A paste through the Edit menu is stored like typing.
    Paste(g(), 6, 4, "-2,500.5");
    EXPECT_FLOAT_EQ(form->currentTable()->NVCCellValue(6, 4), -2500.5f);
    // -1000 - 2500.5 = -3500.5, shown as -$3,501.
    EXPECT_EQ(Total(4), "-$3,501");

    // Escape puts back the value from before the edit, also after the totals followed the typing.
    QLineEdit* editor = Enter(g(), 5, 4);
    editor->selectAll();
    QTest::keyClicks(editor, "-9");
    // Totals follow the typing before the edit ends: -9 - 2500.5 = -2509.5, shown as -$2,510.
    EXPECT_EQ(Total(4), "-$2,510");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FLOAT_EQ(form->currentTable()->NVCCellValue(5, 4), -1000.0f);
    EXPECT_EQ(Total(4), "-$3,501");
    EXPECT_EQ(g().text(5, 4), "-1000");

    Revisit();
    EXPECT_FLOAT_EQ(Stored(0, 5, 4), -1000.0f);
    EXPECT_FLOAT_EQ(Stored(0, 6, 4), -2500.5f);
    EXPECT_EQ(Total(4), "-$3,501");
}

TEST_F(NVCTableTest, HostileValuesNeverCrashNorStoreGarbage)
{
    struct Case {
        const char* typed;
        float stored;
        bool refused;
    };
    // A refused entry brings one message and keeps the fixture's -100. Empty text and a lone minus
    // store 0 without a message, and 9,999,999 is kept while -1e7 is refused.
    const Case cases[] = {
        {"-5", -5.0f, false},       {"", 0.0f, false},         {"-", 0.0f, false},
        {"1e309", -100.0f, true},   {"abc", -100.0f, true},    {"12345678901234567890", -100.0f, true},
        {"1,2,3", -100.0f, true},   {"-1e7", -100.0f, true},   {"nan", -100.0f, true},
        {"9,999,999", 9999999.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Show();
        prompter.clear();
        Type(g(), 1, 1, c.typed);
        EXPECT_EQ(prompter.messages().size(), c.refused ? 1 : 0);
        EXPECT_FLOAT_EQ(form->currentTable()->NVCCellValue(1, 1), c.stored);
        Revisit();
        EXPECT_FLOAT_EQ(Stored(0, 1, 1), c.stored);
        // Restores -100 and saves it, so every case starts from the same stored value.
        Type(g(), 1, 1, "-100");
        form->SaveChanges();
    }
}

TEST_F(NVCTableTest, ChoosingAnotherFMUStoresThePreviousTableAndNamesAreShared)
{
    auto east = model::NewFMU("E", "East Zone");
    auto west = model::NewFMU("W", "West Zone");
    const int eastKey = east->ItemKey();
    const int westKey = west->ItemKey();
    model::ClearFMUs();
    Show();
    // East is the first FMU and is current; its table starts empty, so its total is $0.
    ASSERT_EQ(form->cboFMU->count(), 2);
    EXPECT_FALSE(form->cboFMU->isHidden());
    EXPECT_EQ(form->currentFMUKey(), eastKey);
    EXPECT_EQ(Total(1), "$0");

    Type(g(), 1, 2, "-42");
    Type(g(), 1, 0, "Old growth");
    // Switching FMU writes East's table at once. The values belong to each FMU, but the names in
    // column 0 come from NVCResources, which all FMUs share.
    form->cboFMU->setCurrentIndex(1);
    // Stored on the switch, before the worksheet is left.
    EXPECT_FLOAT_EQ(Stored(eastKey, 1, 2), -42.0f);
    EXPECT_EQ(form->currentFMUKey(), westKey);
    EXPECT_EQ(g().text(1, 2), "0");
    EXPECT_EQ(g().text(1, 0), "Old growth");

    Type(g(), 2, 2, "-8");
    form->cboFMU->setCurrentIndex(0);
    EXPECT_FLOAT_EQ(Stored(westKey, 2, 2), -8.0f);
    EXPECT_EQ(g().text(1, 2), "-42");
    auto rs = db().OpenRecordset("SELECT ResourceName FROM NVCResources WHERE ResourceNumber = 1");
    EXPECT_EQ(rs->Field("ResourceName").toString(), "Old growth");

    // A name edit cancelled with Escape leaves the shared name as it was.
    Type(g(), 1, 0, "Scrub", Qt::Key_Escape);
    EXPECT_EQ(model::GetResourceName(1), "Old growth");
}

TEST_F(NVCTableTest, ChangeHandlersFiredWhileSetupFillsWriteNothing)
{
    // The property is set before showing, so the option button gets checked during setup; this
    // must neither rewrite the property nor mark the table changed.
    core::Property_Set("UseNVCGains", "Yes");
    Show();
    EXPECT_TRUE(form->optNVC->isChecked());
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
    EXPECT_FALSE(form->currentTable()->Changed());
}

} // namespace

// Reached by Tab, the table shows the cell that typing goes into, the first resource's name open
// for typing, and the first Down moves on from it.
TEST_F(NVCTableTest, TabIntoTheTableShowsTheCellTypingGoesInto)
{
    Show();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto inTable = [this] {
        QWidget* f = QApplication::focusWidget();
        return f == &g() || g().isAncestorOf(f);
    };
    form->optLoss->setFocus();
    ASSERT_TRUE(form->optLoss->hasFocus());
    // At most twelve Tabs, so a broken tab order fails the assertion below instead of looping
    // forever.
    for (int i = 0; i < 12 && !inTable(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(inTable());
    EXPECT_EQ(g().row(), 1);
    EXPECT_EQ(g().col(), 0);
    EXPECT_TRUE(g().isEditing());
    // Escape closes the name editor that the Tab opened, so Down moves the current row and Timber
    // is left as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(g().row(), 2);
    EXPECT_EQ(g().text(1, 0), "Timber");
}
