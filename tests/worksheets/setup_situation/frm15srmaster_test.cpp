/*
 * Tests the worksheet that lists suppression resource types, with their position, names, unit and
 * cost, and its Add dialog. The fixture stores five types A to E at positions 1 to 5 and keeps
 * their keys in that order. Each test drives the grid, the Add and Delete buttons or the dialog.
 * GridOrder and FileOrder then compare the shown and the stored order, and both check that
 * positions run from 1 without gaps. prompter records the messages shown and gives prepared
 * answers to questions. Revisit reopens the worksheet to prove that a change reached the file.
 */
#include "setup_fixture.h"

#include "worksheets/setup_situation/frm15srmaster.h"
#include "worksheets/setup_situation/frm15zsrmadd.h"

#include "core/u14properties.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g38srtypes.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/g68sruses.h"
#include "platform/ui/screen.h"
#include "support/shownnote.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using worksheets::frm15SRMaster;
using worksheets::frm15zSRMAdd;

namespace {

class SRMasterTest : public WorksheetTest<frm15SRMaster> {
protected:
    void SetUp() override
    {
        WorksheetTest::SetUp();
        // Five types A ... E at positions 1 ... 5.
        for (int i = 0; i < 5; ++i) {
            const QString name(QChar('A' + i));
            // Costs are 100 times the position (A 100, B 200, C 300, D 400, E 500), and keys[i] is
            // the key of the type at position i + 1.
            keys.append(model::AddSRTypeRecord(i + 1, name, name.toLower(), "time", "day", 100.0 * (i + 1))->ItemKey());
        }
    }



    grid::Grid& g() { return *form->grdMasterList; }

    // Row 0 is the header, so data rows start at 1. Each row's Position cell and its object's
    // Index must both equal the row number, or the check fails naming the row.
    QString GridOrder()
    {
        QString names;
        for (int r = 1; r < g().rows(); ++r) {
            EXPECT_EQ(g().text(r, frm15SRMaster::Position), QString::number(r)) << "row " << r;
            EXPECT_EQ(g().rowObject<model::c38SRType>(r)->Index(), r);
            names += g().text(r, frm15SRMaster::LongName);
        }
        return names;
    }

    // The names in stored order; every stored position must be 1 ... n.
    QString FileOrder()
    {
        // Ties in ChildIndex are broken by ItemKey, so the order is fixed even when stored
        // positions repeat.
        auto rs = db().OpenRecordset("SELECT LongName, ChildIndex FROM SRTypes ORDER BY ChildIndex, ItemKey");
        QString names;
        int expected = 1;
        while (!rs->Eof()) {
            EXPECT_EQ(rs->Field("ChildIndex").toInt(), expected++) << names.toStdString();
            names += rs->Field("LongName").toString();
            rs->MoveNext();
        }
        return names;
    }

    double StoredCost(int key)
    {
        auto rs = db().OpenRecordset("SELECT UnitCost FROM SRTypes WHERE ItemKey = ?", {key});
        return rs->Field("UnitCost").toDouble();
    }

    // Clicks Add and works the dialog while it is shown modally.
    void AddThroughDialog(const std::function<void(frm15zSRMAdd&)>& work)
    {
        bool reached = false;
        // cmdAdd->click() blocks while the dialog runs modally, so the work is queued on a
        // zero-delay timer that fires inside the dialog's own event loop. ASSERT_NE returns only
        // from the lambda, so reached is what fails the test if no modal dialog was found.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frm15zSRMAdd*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            reached = true;
            work(*dialog);
            // Rejects a dialog the work left open, so click() returns and the test can go on.
            if (dialog->isVisible())
                dialog->reject();
        });
        form->cmdAdd->click();
        EXPECT_TRUE(reached);
    }

    static void Fill(frm15zSRMAdd& d, const QString& position)
    {
        QTest::keyClicks(d.txtResourceName, "New");
        QTest::keyClicks(d.txtShortName, "nw");
        QTest::keyClicks(d.txtUnits, "shift");
        QTest::keyClicks(d.txtCost, "250");
        // The position is set rather than typed, so the box's key filtering does not apply to it.
        d.txtPosition->setText(position);
    }

    QList<int> keys;
};

struct MoveCase {
    const char* typed;
    const char* order;
    int shownAt;   // the row the type lands in, which shows this number
};

// Runs the move test once for each MoveCase below.
class SRMasterMoveTest : public SRMasterTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SRMasterMoveTest, RetypingThePositionOfRowFourMovesItThereInGridAndFile)
{
    const MoveCase c = GetParam();
    Show();
    // An edit of the same row before the move must be stored with it.
    Type(g(), 4, frm15SRMaster::ShortName, "dd");
    Type(g(), 4, frm15SRMaster::Position, c.typed);

    EXPECT_EQ(GridOrder(), c.order);
    EXPECT_EQ(g().text(c.shownAt, frm15SRMaster::LongName), "D");
    EXPECT_EQ(g().text(c.shownAt, frm15SRMaster::Position), QString::number(c.shownAt));
    EXPECT_EQ(FileOrder(), c.order);
    EXPECT_TRUE(prompter.messages().isEmpty());
    Revisit();
    EXPECT_EQ(GridOrder(), c.order);
    EXPECT_EQ(g().text(c.shownAt, frm15SRMaster::ShortName), "dd");
}

// A position below 1 lands at 1. A position beyond the list, including numbers past the integer or
// double range, lands at 5. "4" leaves the order as it was, and "1.5" lands at row 2.
INSTANTIATE_TEST_SUITE_P(Positions, SRMasterMoveTest,
                         ::testing::Values(MoveCase{"2", "ADBCE", 2}, MoveCase{"0", "DABCE", 1},
                                           MoveCase{"-3", "DABCE", 1}, MoveCase{"99", "ABCED", 5},
                                           MoveCase{"4", "ABCDE", 4}, MoveCase{"1.5", "ADBCE", 2},
                                           MoveCase{"12345678901234567890", "ABCED", 5},
                                           MoveCase{"1e309", "ABCED", 5}));

// Tab down the page as it reads, from the cell editor that entering the list opens as from the
// list itself: the list's buttons, the note on the source, and back through them with Shift+Tab.
TEST_F(SRMasterTest, TabGoesFromTheListToItsButtonsAndTheSourceNote)
{
    Show();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Runs the same Tab walk twice. The first time a cell editor is open, so focus starts in a
    // child of the grid; the second time the edit is finished first.
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "from the cell editor" : "from the list");
        g().setFocus(Qt::TabFocusReason);
        g().setCurrentCell(2, frm15SRMaster::LongName);
        if (!editing)
            g().finishEdit();
        ASSERT_EQ(g().isEditing(), editing);
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Each entry joins the focused widget's object name and its text property, so the
            // expected string names the buttons by caption and the note by object name.
            order << QApplication::focusWidget()->objectName() + QApplication::focusWidget()->property("text").toString();
        }
        EXPECT_EQ(order.join(", ").toStdString(), "&Add Item, &Delete Item, txtSource");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // Three Shift+Tabs must bring focus back to the grid or to a widget inside it.
        EXPECT_TRUE(g().hasFocus() || g().isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(SRMasterTest, APositionThatIsNoNumberIsRefusedAndMovesNothing)
{
    Show();
    // Each entry is refused with one message naming the range 1 to 5, and the order stays ABCDE;
    // "1e" is refused even though "1e309" counts as a number in the move cases.
    for (const char* typed : {"abc", "1e", "1,2,3", "", "-"}) {
        prompter.clear();
        Type(g(), 4, frm15SRMaster::Position, typed);
        ASSERT_EQ(prompter.messages().size(), 1) << typed;
        EXPECT_EQ(prompter.messages()[0].text, "The position must be a number from 1 to 5.");
        EXPECT_EQ(GridOrder(), "ABCDE") << typed;
    }
    EXPECT_EQ(FileOrder(), "ABCDE");
}

TEST_F(SRMasterTest, StoredPositionsWithGapsAndRepeatsAreNumberedOneToN)
{
    // Stored positions become 3, 6, 9, 12 and 15, and then C is set to 6 as well. With ItemKey
    // breaking the tie, the worksheet still shows ABCDE numbered 1 to 5.
    db().Execute("UPDATE SRTypes SET ChildIndex = ChildIndex * 3");
    db().Execute("UPDATE SRTypes SET ChildIndex = 6 WHERE LongName = 'C'");   // B and C share 6
    Show();
    EXPECT_EQ(GridOrder(), "ABCDE");
    // Moving with the renumbered list gives exactly the order typed.
    Type(g(), 5, frm15SRMaster::Position, "2");
    EXPECT_EQ(GridOrder(), "AEBCD");
    form->SaveChanges();
    EXPECT_EQ(FileOrder(), "AEBCD");
}

// The dialog's cost and position follow the one rule of every number box: a pasted text that is
// no number of the box's kind is refused with a message when the typing ends (Enter here), and
// the box shows what it held before; a position beyond the list shows the place it is held to.
TEST_F(SRMasterTest, AddDialogRefusesACostOrPositionThatIsNoNumber)
{
    Show();
    // With row 2 current, the dialog proposes position 3, which is the value a refused position
    // falls back to.
    g().setCurrentCell(2, frm15SRMaster::Units);
    AddThroughDialog([&](frm15zSRMAdd& d) {
        QTest::keyClicks(d.txtResourceName, "Water Tender");
        QTest::keyClicks(d.txtShortName, "WT");
        QTest::keyClicks(d.txtUnits, "day");
        d.txtCost->setFocus();
        QApplication::clipboard()->setText("12,50");
        // Ctrl+V puts text in without the per-key filter, so the refusal only comes when Enter
        // ends the typing.
        QTest::keyClick(d.txtCost, Qt::Key_V, Qt::ControlModifier);
        EXPECT_FALSE(d.cmdOK->isEnabled());
        QTest::keyClick(d.txtCost, Qt::Key_Return);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text,
                  "The cost must be a number of dollars from 0 to 99,999,999,999.99; \"12,50\" is not.");
        // The box held nothing before the paste, so it goes back to empty.
        EXPECT_EQ(d.txtCost->text(), "");
        d.txtCost->setFocus();
        QTest::keyClicks(d.txtCost, "1,250.75");
        EXPECT_TRUE(d.cmdOK->isEnabled());

        prompter.clear();
        d.txtPosition->setFocus();
        d.txtPosition->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8("\u0663"));
        QTest::keyClick(d.txtPosition, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(d.txtPosition, Qt::Key_Return);
        ASSERT_EQ(prompter.messages().size(), 1);
        // With five types in the list, the new one can go anywhere from 1 to 6.
        EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8("The position in the list must be a number "
                                                                 "from 1 to 6; \"\u0663\" is not.\r\n"
                                                                 "The position stays 3."));
        EXPECT_EQ(d.txtPosition->text(), "3");
        prompter.clear();
        d.txtPosition->setFocus();
        d.txtPosition->selectAll();
        QTest::keyClicks(d.txtPosition, "999");
        QTest::keyClick(d.txtPosition, Qt::Key_Return);
        EXPECT_TRUE(prompter.messages().isEmpty());
        // 999 is held to 6 without a message.
        EXPECT_EQ(d.txtPosition->text(), "6");
        d.cmdOK->click();
    });
    auto rs = db().OpenRecordset("SELECT UnitCost, ChildIndex FROM SRTypes WHERE LongName = 'Water Tender'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_DOUBLE_EQ(rs->Field("UnitCost").toDouble(), 1250.75);
    EXPECT_EQ(rs->Field("ChildIndex").toInt(), 6);
}

// Cost and position drop the keys that are no part of them as they are typed, and the note
// beside the box says so at once.
TEST_F(SRMasterTest, AddDialogNotesTheKeysItDrops)
{
    Show();
    const char* const costNote = "Only digits, a decimal point and commas can be typed here.";
    const char* const positionNote = "Only digits can be typed here.";
    AddThroughDialog([&](frm15zSRMAdd& d) {
        // Cost keeps digits, the point and commas, so -5 loses its minus and 1e9 loses its e.
        // Position keeps only digits, so 12.5 becomes 125. HideNote before each case lets an empty
        // note show that nothing was dropped.
        const struct {
            QLineEdit* box;
            const char* typed;
            const char* text;
            const char* note;   // "" none
        } cases[] = {
            {d.txtCost, "12.5", "12.5", ""},          {d.txtCost, "-5", "5", costNote},
            {d.txtCost, "1e9", "19", costNote},       {d.txtPosition, "12.5", "125", positionNote},
            {d.txtPosition, "-5", "5", positionNote}, {d.txtPosition, "1e9", "19", positionNote},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            c.box->setFocus();
            c.box->selectAll();
            testsupport::HideNote();
            QTest::keyClicks(c.box, c.typed);
            EXPECT_EQ(c.box->text(), c.text);
            EXPECT_EQ(testsupport::ShownNote(), c.note);
        }
        testsupport::HideNote();
    });
}

TEST_F(SRMasterTest, AddDialogPutsTheTypeAtTheTypedPosition)
{
    struct Case {
        const char* position;
        int row;
        const char* order;
    };
    // An empty or zero position puts the new type first, and 999 puts it last at row 6; the new
    // row becomes the current one.
    for (const Case& c : {Case{"", 1, "NewABCDE"}, Case{"0", 1, "NewABCDE"}, Case{"3", 3, "ABNewCDE"},
                          Case{"999", 6, "ABCDENew"}}) {
        SCOPED_TRACE(c.position);
        Show();
        AddThroughDialog([&](frm15zSRMAdd& d) {
            Fill(d, c.position);
            ASSERT_TRUE(d.cmdOK->isEnabled());
            d.cmdOK->click();
        });
        EXPECT_EQ(g().rows(), 7);
        EXPECT_EQ(GridOrder(), c.order);
        EXPECT_EQ(g().row(), c.row);
        EXPECT_EQ(form->currentResource()->LongName(), "New");
        EXPECT_EQ(form->currentResource()->UnitType(), "time");   // the option selected at first
        EXPECT_EQ(FileOrder(), c.order);
        Revisit();
        EXPECT_EQ(GridOrder(), c.order);

        // Back to A ... E for the next case.
        g().finishEdit();
        g().setCurrentCell(c.row, frm15SRMaster::LongName);
        // Answers Yes in advance to the delete question; the deletion must bring the file back to
        // ABCDE before the next case.
        prompter.answer(ui::Answer::Yes);
        form->cmdDelete->click();
        EXPECT_EQ(FileOrder(), "ABCDE");
    }
}

TEST_F(SRMasterTest, AddDialogProposesTheRowAfterTheCurrentOneAndStoresWhatWasEntered)
{
    Show();
    g().setCurrentCell(2, frm15SRMaster::Units);
    AddThroughDialog([&](frm15zSRMAdd& d) {
        // Row 2 is current, so the proposal is the row after it.
        EXPECT_EQ(d.txtPosition->text(), "3");
        EXPECT_FALSE(d.cmdOK->isEnabled());
        QTest::keyClicks(d.txtResourceName, "Water Tender");
        QTest::keyClicks(d.txtShortName, "WT");
        QTest::keyClicks(d.txtUnits, "day");
        EXPECT_FALSE(d.cmdOK->isEnabled());           // no cost yet
        // Letters are dropped as they are typed, which leaves 1,250.75.
        QTest::keyClicks(d.txtCost, "1a,2b50.7x5");   // letters are dropped as typed
        EXPECT_EQ(d.txtCost->text(), "1,250.75");
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // setText bypasses the key filter as a paste does. 12,50 is no valid amount, so OK stays
        // disabled until a valid cost is back.
        d.txtCost->setText("12,50");                  // pasted: not an amount
        EXPECT_FALSE(d.cmdOK->isEnabled());
        d.txtCost->setText("1,250.75");
        // The x is dropped, so the proposed 3 stays.
        QTest::keyClicks(d.txtPosition, "x");
        EXPECT_EQ(d.txtPosition->text(), "3");
        // optItem changes the stored unit type from time to item.
        d.optItem->click();
        QTest::keyClick(d.txtUnits, Qt::Key_Return);  // Enter does not press OK
        EXPECT_TRUE(d.isVisible());
        d.cmdOK->click();
    });
    auto rs = db().OpenRecordset("SELECT * FROM SRTypes WHERE LongName = 'Water Tender'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field("ShortName").toString(), "WT");
    EXPECT_EQ(rs->Field("UnitType").toString(), "item");
    EXPECT_EQ(rs->Field("UnitName").toString(), "day");
    EXPECT_DOUBLE_EQ(rs->Field("UnitCost").toDouble(), 1250.75);
    EXPECT_EQ(rs->Field("ChildIndex").toInt(), 3);
    // The new type sits at row 3, and its cost is shown as dollars and cents.
    EXPECT_EQ(g().displayText(3, frm15SRMaster::Cost), "$1,250.75");
}

// A file whose list has given out its last key (written so by another program): OK says so in
// words, as a warning, the dialog stays with what was typed, and the list stays as it was.
TEST_F(SRMasterTest, AddWhereTheFileHasNoKeyLeftSaysSoAndKeepsTheListAsItWas)
{
    // Sets the AUTOINCREMENT counter for SRTypes to the largest 32-bit signed integer, so SQLite
    // cannot give the next inserted row a key.
    db().Execute("UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'SRTypes'");
    Show();
    prompter.clear();
    AddThroughDialog([&](frm15zSRMAdd& d) {
        Fill(d, "2");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        // What was typed stays in the dialog for another try.
        EXPECT_EQ(d.txtResourceName->text(), "New");
    });
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "No more suppression resources can be added to this analysis: its data file "
                                           "has given out the last number it can give one.");
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_EQ(FileOrder(), "ABCDE");
}

TEST_F(SRMasterTest, CancelAndEscapeLeaveTheListAsItWas)
{
    Show();
    AddThroughDialog([&](frm15zSRMAdd& d) {
        Fill(d, "2");
        d.cmdCancel->click();
    });
    AddThroughDialog([&](frm15zSRMAdd& d) {
        Fill(d, "2");
        QTest::keyClick(d.txtCost, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_EQ(FileOrder(), "ABCDE");
}

// An add the file refuses part way (it takes the new row, not the renumbered rows after it) shows
// nothing of it: the dialog stays, and the list and its numbers are as the file holds them.
TEST_F(SRMasterTest, AnAddTheFileRefusesPartWayLeavesTheListAndItsNumbersAsTheyWere)
{
    Show();
    // The temporary trigger aborts every UPDATE on SRTypes but lets an INSERT through. The new row
    // at position 2 can be written, but moving B, C, D and E down cannot.
    db().Execute("CREATE TEMP TRIGGER keep_places BEFORE UPDATE ON SRTypes BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    AddThroughDialog([&](frm15zSRMAdd& d) {
        Fill(d, "2");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompter.messages().size(), 1);
        d.cmdCancel->click();
    });
    db().Execute("DROP TRIGGER keep_places");
    // Six rows means the header plus A to E: the new row is not shown, and positions still run 1
    // to 5 in both the grid and the file.
    EXPECT_EQ(g().rows(), 6);
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_EQ(FileOrder(), "ABCDE");
    Revisit();
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_EQ(FileOrder(), "ABCDE");
}

TEST_F(SRMasterTest, ATypeInUseByAnyOutcomeIsNotDeleted)
{
    auto alternative = model::AddAlternative("Direct attack");
    auto fallback = alternative->Outcome(model::OutcomeKind::Fallback);
    fallback->SetbShow(true);
    fallback->SaveChanges();
    // The outcome keys that will use A, B and C; the Fallback is first made shown and saved.
    const int users[] = {alternative->Outcome(model::OutcomeKind::Target)->ItemKey(), fallback->ItemKey(), model::GetExtremeOutcome()->ItemKey()};
    for (int i = 0; i < 3; ++i)
        model::AddSRUseRecord(users[i], keys[i]);   // A by the Target, B by the Fallback, C by the Extreme
    Show();
    for (int row = 1; row <= 3; ++row) {
        prompter.clear();
        g().setCurrentCell(row, frm15SRMaster::LongName);
        form->cmdDelete->click();
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, "Cannot delete resource that is in use");
        // The refusal is a message with only an OK button, not a question.
        EXPECT_EQ(prompter.messages()[0].buttons, ui::Buttons::OK);
    }
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_EQ(FileOrder(), "ABCDE");

    // The check and the deletion concern the same type: the one of the current row, here D.
    prompter.clear();
    g().setCurrentCell(4, frm15SRMaster::Cost);
    // Answering No leaves D in place; the second press, answered Yes, deletes it.
    prompter.answer(ui::Answer::No);
    form->cmdDelete->click();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Do you really want to delete D");
    EXPECT_EQ(FileOrder(), "ABCDE");
    prompter.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(GridOrder(), "ABCE");
    EXPECT_EQ(FileOrder(), "ABCE");
}

TEST_F(SRMasterTest, DeletingRenumbersTheRowsBelowAndTheDeletedTypeIsNeverWrittenAgain)
{
    Show();
    // Delete the first type while its name is still being typed (the button pressed by Alt+D).
    QLineEdit* editor = Enter(g(), 1, frm15SRMaster::LongName);
    QTest::keyClicks(editor, "x");
    prompter.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(GridOrder(), "BCDE");
    prompter.answer(ui::Answer::Yes);
    // After the first deletion the rows are BCDE, so row 4 is E.
    g().setCurrentCell(4, frm15SRMaster::LongName);
    form->cmdDelete->click();
    EXPECT_EQ(GridOrder(), "BCD");
    form->SaveChanges();
    EXPECT_EQ(FileOrder(), "BCD");
    // Three rows in the file show that neither deleted type, not even the one being edited, was
    // written back.
    auto rs = db().OpenRecordset("SELECT COUNT(*) AS n FROM SRTypes");
    EXPECT_EQ(rs->Field("n").toInt(), 3);
    EXPECT_FALSE(form->cmdDelete->isEnabled() && g().rows() == 1);
}

TEST_F(SRMasterTest, EscapeLeavesTheTypeAsItWasAndAPasteIsStoredLikeTyping)
{
    Show();
    // Escape cancels both edits, so row 2 keeps the name B and the cost 200 in the grid, the
    // object and the file.
    Type(g(), 2, frm15SRMaster::LongName, "Renamed", Qt::Key_Escape);
    Type(g(), 2, frm15SRMaster::Cost, "999", Qt::Key_Escape);
    EXPECT_EQ(g().text(2, frm15SRMaster::LongName), "B");
    EXPECT_EQ(form->currentResource()->LongName(), "B");
    EXPECT_DOUBLE_EQ(form->currentResource()->UnitCost(), 200.0);
    Revisit();
    EXPECT_EQ(GridOrder(), "ABCDE");
    EXPECT_DOUBLE_EQ(StoredCost(keys[1]), 200.0);

    // Pastes take the same path as typing and are stored when the worksheet is left.
    Paste(g(), 2, frm15SRMaster::Cost, "1,234.5");
    Paste(g(), 2, frm15SRMaster::ShortName, "bee");
    EXPECT_EQ(g().displayText(2, frm15SRMaster::Cost), "$1,234.50");
    Revisit();
    EXPECT_DOUBLE_EQ(StoredCost(keys[1]), 1234.5);
    EXPECT_EQ(g().text(2, frm15SRMaster::ShortName), "bee");
}

TEST_F(SRMasterTest, UnitCostTakesCentsUpToTheColumnsRangeAndShowsWhatIsStored)
{
    struct Case {
        const char* typed;
        double stored;
        const char* shown;
        bool refused;
    };
    // Row 3 is C, at 300. Costs are held to cents, so 0.005 becomes 0.01, empty text stores 0, and
    // 99,999,999,999.99 is the largest amount accepted. Anything refused brings one message and
    // keeps 300.
    const Case cases[] = {
        {"12.34", 12.34, "$12.34", false},
        {"99999.99", 99999.99, "$99,999.99", false},
        {"1,250,000.5", 1250000.5, "$1,250,000.50", false},
        {"0.005", 0.01, "$0.01", false},
        {"", 0, "$0.00", false},
        {"99,999,999,999.99", 99999999999.99, "$99,999,999,999.99", false},
        {"100,000,000,000", 300, "$300.00", true},
        {"-5", 300, "$300.00", true},
        {"1e309", 300, "$300.00", true},
        {"abc", 300, "$300.00", true},
        {"12345678901234567890", 300, "$300.00", true},
        {"1,2,3", 300, "$300.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Show();
        prompter.clear();
        Type(g(), 3, frm15SRMaster::Cost, c.typed);
        EXPECT_EQ(prompter.messages().size(), c.refused ? 1 : 0);
        EXPECT_EQ(g().displayText(3, frm15SRMaster::Cost), c.shown);
        Revisit();
        EXPECT_DOUBLE_EQ(StoredCost(keys[2]), c.stored);
        EXPECT_EQ(g().displayText(3, frm15SRMaster::Cost), c.shown);
        // Back to 300 for the next case.
        Type(g(), 3, frm15SRMaster::Cost, "300");
    }
}

TEST_F(SRMasterTest, AUnitNameAsLongAsTheDialogTakesFitsItsColumn)
{
    Show();
    for (const char* unit : {"person-days (12 hrs)", "loads, 3000 gal max"}) {
        Type(g(), 1, frm15SRMaster::Units, unit);
        EXPECT_EQ(g().text(1, frm15SRMaster::Units), unit);
        // The unit name, measured in the grid's font, must fit the column with room to spare;
        // colWidth is in twips, so it is converted to pixels first.
        const int textPixels = g().fontMetrics().horizontalAdvance(unit);
        EXPECT_LE(textPixels + 6, ui::TwipsToPixels(g().colWidth(frm15SRMaster::Units))) << unit;
    }
    Revisit();
    EXPECT_EQ(g().text(1, frm15SRMaster::Units), "loads, 3000 gal max");
}

TEST_F(SRMasterTest, TheSourceNoteIsStoredWhenTheWorksheetIsLeft)
{
    core::Property_Set("SRDataSource", "Prep file 2025");
    Show();
    EXPECT_EQ(form->txtSource->toPlainText(), "Prep file 2025");
    // Changing the note's text does not write the property; leaving the worksheet does.
    form->txtSource->setPlainText("Unit rates, J. Doe, 10 Dec");
    EXPECT_EQ(core::Property_Get("SRDataSource"), "Prep file 2025");
    Revisit();
    EXPECT_EQ(core::Property_Get("SRDataSource"), "Unit rates, J. Doe, 10 Dec");
}

TEST_F(SRMasterTest, AnEmptyListHasNothingToDeleteOrMove)
{
    // With no types stored, the grid has only its header row.
    db().Execute("DELETE FROM SRTypes");
    Show();
    EXPECT_EQ(g().rows(), 1);
    EXPECT_FALSE(form->cmdDelete->isEnabled());
    form->cmdDelete->click();
    EXPECT_TRUE(prompter.messages().isEmpty());
    AddThroughDialog([&](frm15zSRMAdd& d) {
        EXPECT_EQ(d.txtPosition->text(), "1");
        // Position 7 is past the end of an empty list, so the new type becomes the first and only
        // row.
        Fill(d, "7");
        d.cmdOK->click();
    });
    EXPECT_EQ(GridOrder(), "New");
    EXPECT_TRUE(form->cmdDelete->isEnabled());
}

// The worksheet opens with no row chosen: Delete waits for one instead of doing nothing when
// pressed, and then asks about the row picked.
TEST_F(SRMasterTest, DeleteIsOfferedOnceARowIsChosen)
{
    Show();
    ASSERT_EQ(g().rows(), 6);
    EXPECT_FALSE(form->cmdDelete->isEnabled());
    // Clicks the middle of row 2's name cell, as a user would, to make that row current.
    const QPoint cell = g().visualRect(g().gridModel()->index(2, frm15SRMaster::LongName)).center();
    QTest::mouseClick(g().viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(g().row(), 2);
    ASSERT_TRUE(form->cmdDelete->isEnabled());
    prompter.answer(ui::Answer::Yes);
    QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Do you really want to delete B");
    EXPECT_EQ(GridOrder(), "ACDE");
    // After the deletion, the button is enabled exactly when a row is still current.
    EXPECT_EQ(form->cmdDelete->isEnabled(), g().row() >= 1);
}

} // namespace
