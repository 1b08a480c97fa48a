/*
 * Tests for the outcomes worksheet. Each test first saves alternatives to the model with
 * storedAlternatives, then opens the form and drives its grid, its Fallback button and its three
 * number boxes with simulated clicks and keys. The tests check the form's current outcome, the
 * grid's texts and what leave() wrote to the Outcomes table. Grid row 0 is the header and row 1
 * the Extreme outcome. Each alternative follows with its Target and, where shown, its Fallback, so
 * {false, true} gives rows 2 (A Target), 3 (B Target) and 4 (B Fallback).
 */
#include "worksheets/objectives_alternatives/frm43outcomes.h"

#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "platform/grid/grid.h"
#include "platform/richtext/richtexteditor.h"
#include "support/worksheet_fixture.h"
#include "worksheets/common/topiceditor.h"

#include <QLineEdit>
#include <QPushButton>

using model::OutcomeKind;
using worksheets::frm43Outcomes;

namespace {

class OutcomesTest : public WorksheetFixture<frm43Outcomes> {
protected:
    // Several tests compare QApplication::focusWidget, which needs the window to be active; the
    // size is the one the grid and boxes are laid out in.
    OutcomesTest() : WorksheetFixture({.size = {776, 470}, .waitUntilActive = true}) {}
    // Alternatives written by an earlier session: labels A, B, ...; Fallbacks shown as asked.
    QList<int> storedAlternatives(const QList<bool>& fallbacks)
    {
        // One alternative per entry of fallbacks, lettered from 'A', so {false, true} gives A
        // "Strategy 1" and B "Strategy 2".
        QList<int> keys;
        for (int i = 0; i < fallbacks.size(); ++i) {
            auto alt = model::AddAlternative(QString(QChar(u'A' + i)));
            alt->SetHeading(QStringLiteral("Strategy %1").arg(i + 1));
            alt->SaveChanges();
            // Only a Fallback marked shown gets a grid row of its own; an unmarked one is left as
            // the model holds it.
            if (fallbacks[i]) {
                alt->Outcome(OutcomeKind::Fallback)->SetbShow(true);
                alt->Outcome(OutcomeKind::Fallback)->SaveChanges();
            }
            keys << alt->ItemKey();
        }
        // Clearing the caches after every save lets open() read the alternatives back from
        // storage, as a later session would.
        testsupport::ClearModelCaches();
        return keys;
    }
    grid::Grid& grid() { return *form->grdOutcomes(); }
    // Starts at row 1, skipping the header, so index 0 is the Extreme outcome's row.
    QStringList column(int c)
    {
        QStringList texts;
        for (int r = 1; r < grid().rows(); ++r)
            texts << grid().text(r, c);
        return texts;
    }
    // Clicks column 1 of row r; a click on an outcome row makes it current and, as the first test
    // checks, sends the keyboard to the description editor.
    void clickRow(int r)
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                          grid().visualRect(grid().model()->index(r, 1)).center());
    }
    // Selecting all first makes the typed text replace what the box showed instead of adding to
    // it.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(OutcomesTest, OpensOnTheExtremeOutcomeWithTheRowsInOrder)
{
    storedAlternatives({false, true});
    open();
    // The Extreme row's name runs across its columns, so it reads the same in column 0 and column
    // 1.
    EXPECT_EQ(column(0), QStringList({"Extreme Outcome", "A. Strategy 1", "B. Strategy 2", "B. Strategy 2"}));
    EXPECT_EQ(column(1), QStringList({"Extreme Outcome", "Target", "Target", "Fallback"}));
    ASSERT_NE(form->current(), nullptr);
    EXPECT_EQ(form->current(), model::GetExtremeOutcome().get());
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(form->cmdFallback()->text(), "Add a Fallback for this Alternative");
    // The Extreme outcome belongs to no alternative, so the button can neither add nor remove a
    // Fallback for it.
    EXPECT_FALSE(form->cmdFallback()->isEnabled());
    EXPECT_EQ(form->txtSize()->text(), "0");
    EXPECT_EQ(form->txtContain()->text(), "0");

    clickRow(3);   // B's Target: its Fallback is already there
    EXPECT_EQ(form->current()->ShortName(), "Target");
    EXPECT_FALSE(form->cmdFallback()->isEnabled());
    clickRow(4);
    EXPECT_EQ(form->cmdFallback()->text(), "Remove this Fallback");
    EXPECT_TRUE(form->cmdFallback()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->topic()->bodyEditor()->textEdit());
}

TEST_F(OutcomesTest, AFallbackAddedRemovedAndAddedAgainKeepsItsData)
{
    const int a = storedAlternatives({false})[0];
    open();
    clickRow(2);
    QTest::mouseClick(form->cmdFallback(), Qt::LeftButton);
    // A's Fallback adds one row, from 3 to 4, and becomes current at row 3, with OutcomeIndex 2
    // against the Target's 1.
    ASSERT_EQ(grid().rows(), 4);
    EXPECT_EQ(grid().row(), 3);
    model::c53Outcome* fallback = form->current();
    ASSERT_EQ(fallback->OutcomeIndex(), 2);
    const int key = fallback->ItemKey();
    EXPECT_EQ(form->cmdFallback()->text(), "Remove this Fallback");
    type(form->txtSize(), "800");
    type(form->txtContain(), "3");
    type(form->txtControl(), "9");
    form->topic()->bodyEditor()->textEdit()->setFocus();
    QTest::keyClicks(form->topic()->bodyEditor()->textEdit(), "Hold at the river");

    QTest::mouseClick(form->cmdFallback(), Qt::LeftButton);
    EXPECT_EQ(grid().rows(), 3);
    EXPECT_EQ(form->current()->OutcomeIndex(), 1);
    EXPECT_EQ(form->current()->AlternativeKey(), a);
    EXPECT_EQ(form->cmdFallback()->text(), "Add a Fallback for this Alternative");
    EXPECT_TRUE(form->cmdFallback()->isEnabled());
    // Hidden, with everything typed kept in the file.
    EXPECT_EQ(stored("Outcomes", key, "Success").toInt(), -1);
    EXPECT_FLOAT_EQ(stored("Outcomes", key, "FireSize").toFloat(), 800);
    EXPECT_EQ(stored("Outcomes", key, "ContainTime").toInt(), 3);
    EXPECT_EQ(stored("Outcomes", key, "ControlTime").toInt(), 9);
    EXPECT_TRUE(stored("Outcomes", key, "Description").toString().contains("Hold at the river"));

    QTest::mouseClick(form->cmdFallback(), Qt::LeftButton);
    // Adding it back reuses the stored row rather than making a new one, so every value typed
    // before returns.
    EXPECT_EQ(form->current()->ItemKey(), key);
    EXPECT_EQ(form->txtSize()->text(), "800");
    EXPECT_EQ(form->txtControl()->text(), "9");
    EXPECT_TRUE(form->topic()->bodyEditor()->plainText().contains("Hold at the river"));
    // Index 2 of column 2 is grid row 3, the re-added Fallback; a size read from storage shows
    // with a space on each side.
    EXPECT_EQ(column(2)[2], " 800 ");
    leave();
    EXPECT_EQ(stored("Outcomes", key, "Success").toInt(), 0);
}

TEST_F(OutcomesTest, RemovingTheLastFallbackLeavesItsTargetCurrent)
{
    storedAlternatives({false, true});
    open();
    // Row 4 is the last row, so after removal the current outcome must move up to B's Target at
    // row 3 and not past the end.
    clickRow(4);   // the last row: B's Fallback
    ASSERT_EQ(form->current()->OutcomeIndex(), 2);
    QTest::mouseClick(form->cmdFallback(), Qt::LeftButton);
    ASSERT_EQ(grid().rows(), 4);
    model::c53Outcome* target = form->current();
    EXPECT_EQ(target->OutcomeIndex(), 1);
    EXPECT_EQ(grid().rowObject<model::c53Outcome>(grid().row()), target);
    type(form->txtSize(), "450");
    EXPECT_FLOAT_EQ(target->FireSizeValue(), 450);
    EXPECT_EQ(grid().text(3, 2), "450");
    // The size typed after the removal reached the Target only; the hidden Fallback keeps its 0.
    EXPECT_FLOAT_EQ(model::GetAlternatives().At(1)->Outcome(OutcomeKind::Fallback)->FireSizeValue(), 0);
}

TEST_F(OutcomesTest, SizeWithThousandsSeparatorsAndDigitsOnly)
{
    storedAlternatives({false});
    open();
    clickRow(2);
    const int key = form->current()->ItemKey();
    type(form->txtSize(), "12,500");
    EXPECT_EQ(form->txtSize()->text(), "12,500");
    EXPECT_FLOAT_EQ(form->current()->FireSizeValue(), 12500);
    EXPECT_EQ(grid().text(2, 2), "12500");   // as read back while typing
    // A decimal point or a minus sign cannot be typed; letters neither.
    type(form->txtContain(), "-2.5d");
    // The key filter drops the minus sign, the point and the letter, leaving only the digits 2 and
    // 5.
    EXPECT_EQ(form->txtContain()->text(), "25");
    type(form->txtControl(), "");
    QTest::keyClick(form->txtControl(), Qt::Key_Backspace);
    EXPECT_EQ(form->txtControl()->text(), "");
    // An emptied box stores 0, which the reopened form shows as "0".
    EXPECT_EQ(form->current()->ControlTime(), 0);

    leave();
    EXPECT_FLOAT_EQ(stored("Outcomes", key, "FireSize").toFloat(), 12500);
    EXPECT_EQ(stored("Outcomes", key, "ContainTime").toInt(), 25);
    testsupport::ClearModelCaches();
    open();
    EXPECT_EQ(grid().text(2, 2), " 12,500 ");
    clickRow(2);
    EXPECT_EQ(form->txtSize()->text(), "12500");
    EXPECT_EQ(form->txtControl()->text(), "0");
}

// A size the outcome's single-precision column would not hold to the acre is refused when the
// typing ends, and the size from before comes back; while typing, the size so far stands.
TEST_F(OutcomesTest, ASizeBeyondWhatIsStoredExactlyIsRefusedWhenTypingEnds)
{
    storedAlternatives({false});
    open();
    clickRow(2);
    type(form->txtSize(), "16777216");
    QTest::keyClick(form->txtSize(), Qt::Key_Return);
    // 16,777,216 is 2^24, the largest size up to which a float holds every whole number, so it is
    // accepted on Enter without a message.
    EXPECT_FLOAT_EQ(form->current()->FireSizeValue(), 16777216.0f);
    EXPECT_TRUE(prompter.messages().isEmpty());

    type(form->txtSize(), "20000001");   // 20,000,001 would be stored as 20,000,000
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Keys arrive one by one: the first seven digits give 2,000,000, and the eighth would pass the
    // limit, so 2,000,000 stands until Enter.
    EXPECT_FLOAT_EQ(form->current()->FireSizeValue(), 2000000);
    EXPECT_EQ(grid().text(2, 2), "2000000");
    QTest::keyClick(form->txtSize(), Qt::Key_Return);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              "The final fire size cannot be more than 16,777,216 acres.\r\nThe size stays 16777216.");
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Warning);
    // On Enter the box, the outcome and the grid all return to 16777216, the size from before the
    // refused typing.
    EXPECT_EQ(form->txtSize()->text(), "16777216");
    EXPECT_FLOAT_EQ(form->current()->FireSizeValue(), 16777216.0f);
    EXPECT_EQ(grid().text(2, 2), "16777216");
}

// Pasted or otherwise foreign text in the boxes (the Edit menu's paste bypasses the key
// filter), the typing ended with Enter: a text that is no number of the box's kind is refused,
// one message a box, and the value before stays; nothing out of range is stored.
TEST_F(OutcomesTest, HostileValuesAreRefusedAndTheValueBeforeStays)
{
    // Row 2 is A's Target; A's shown Fallback only lengthens the grid.
    storedAlternatives({true});
    open();
    clickRow(2);
    // setText puts the text in whole, past the key filter, as a paste would; Return then ends the
    // typing so the box judges it.
    const auto enter = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    const struct {
        QString text;
        float size;
        int days;
        int messages;
    } cases[] = {
        {"1,2,3", 123, 7, 3},
        {"-5", 123, 7, 3},
        {"1e39", 123, 7, 3},
        {"99999999999999999999", 123, 7, 3},
        {"abc", 123, 7, 3},
        {"NaN", 123, 7, 3},
        {"inf", 123, 7, 3},
        {"\u221E", 123, 7, 3},
        {"$", 123, 7, 3},
        {"0x1F", 123, 7, 3},
        {"\\par }", 123, 7, 3},
        {"{", 123, 7, 3},
        {"12\t5", 123, 7, 3},
        {"  ", 0, 0, 0},                        // an emptied box reads as 0
    };
    // Each case first sets 123, 7 and 7, then clears the prompter, so the three messages counted
    // come from the hostile text alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        enter(form->txtSize(), "123");
        enter(form->txtContain(), "7");
        enter(form->txtControl(), "7");
        prompter.clear();
        // The same text goes into all three boxes, so a refused case gives one message a box,
        // three in all.
        for (QLineEdit* box : {form->txtSize(), form->txtContain(), form->txtControl()})
            enter(box, c.text);
        EXPECT_FLOAT_EQ(form->current()->FireSizeValue(), c.size);
        EXPECT_EQ(form->current()->ContainTime(), c.days);
        EXPECT_EQ(form->current()->ControlTime(), c.days);
        EXPECT_EQ(prompter.messages().size(), c.messages);
    }
    leave();
}

TEST_F(OutcomesTest, MovingThroughTheGridWithTheKeyboardShowsEachOutcome)
{
    storedAlternatives({false, true});
    open();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down);
    ASSERT_EQ(grid().row(), 2);
    // Down moves from row 1 to row 2 and makes A's Target current, without taking the keyboard out
    // of the grid.
    EXPECT_EQ(form->current(), model::GetAlternatives().At(0)->Outcome(OutcomeKind::Target).get());
    EXPECT_EQ(QApplication::focusWidget(), &grid());   // the keyboard stays in the grid
    // A click after a key that chose no other outcome still sends the user on to the description.
    QTest::keyClick(&grid(), Qt::Key_Left);
    // Left stays on row 1; processing events lets the key's handling finish before the click that
    // follows it.
    QApplication::processEvents();
    clickRow(1);
    EXPECT_EQ(QApplication::focusWidget(), form->topic()->bodyEditor()->textEdit());
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down);
    QTest::keyClick(&grid(), Qt::Key_Down);
    QTest::keyClick(&grid(), Qt::Key_Down);
    // From row 1, three Downs reach row 4, B's Fallback, whose button offers removal.
    ASSERT_EQ(grid().row(), 4);
    model::c53Outcome* fallback = model::GetAlternatives().At(1)->Outcome(OutcomeKind::Fallback).get();
    EXPECT_EQ(form->current(), fallback);
    EXPECT_EQ(form->cmdFallback()->text(), "Remove this Fallback");
    type(form->txtContain(), "4");
    EXPECT_EQ(fallback->ContainTime(), 4);
    EXPECT_EQ(grid().text(4, 3), "4");

    // Tab from the grid reaches the Fallback button, Space presses it.
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->cmdFallback());
    // Space on the button removes B's Fallback: the rows stay 4 with B's Target last, and the
    // keyboard moves to its description.
    QTest::keyClick(form->cmdFallback(), Qt::Key_Space);
    EXPECT_EQ(grid().rows(), 4);
    EXPECT_EQ(form->current(), model::GetAlternatives().At(1)->Outcome(OutcomeKind::Target).get());
    EXPECT_EQ(QApplication::focusWidget(), form->topic()->bodyEditor()->textEdit());   // ready to describe it

    // Enter and Down walk the boxes, Up walks back.
    form->txtSize()->setFocus();
    QTest::keyClick(form->txtSize(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->txtContain());
    QTest::keyClick(form->txtContain(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form->txtControl());
    QTest::keyClick(form->txtControl(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form->txtContain());
}

// The form opens with the keyboard in the outcome's description: Tab moves on from it as from
// every other box, typing nothing into the outcome; the key the box names types a tab.
TEST_F(OutcomesTest, TabMovesOnFromTheDescriptionAndTheNamedKeyTypesATab)
{
    storedAlternatives({false, true});
    open();
    QWidget* body = form->topic()->bodyEditor()->textEdit();
    body->setFocus();
    const QString before = form->topic()->bodyEditor()->plainText();
    // A plain Tab leaves the description and types nothing into it; Backtab comes back, also
    // typing nothing.
    QTest::keyClick(body, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), body);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), body);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), before);

    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), body);
    EXPECT_TRUE(form->topic()->bodyEditor()->plainText().contains(QLatin1Char('\t')));
    EXPECT_TRUE(body->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_Tab).toString(QKeySequence::NativeText)));
}

} // namespace
