/*
 * Tests worksheets::BoxOrder, which moves the focus through an ordered list of line edits, and the
 * SelectTextOnFocus, AcceptOnlyCharacters and ui::DropKey helpers. The fixture builds one shown,
 * active form with four line edits stacked in a vertical layout. Each test installs a helper on
 * those boxes and drives them with QTest key clicks. It then checks QApplication's focus widget,
 * the selection, the text, or the note read back through testsupport::ShownNote.
 */
#include "worksheets/common/boxorder.h"

#include "platform/ui/lengthlimit.h"
#include "support/shownnote.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using worksheets::BoxOrder;

namespace {

class BoxOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        for (auto*& box : boxes) {
            box = new QLineEdit(&form);
            layout->addWidget(box);
        }
        form.show();
        QApplication::setActiveWindow(&form);
        // Key clicks and setFocus only take effect in the active window; the ASSERT stops the test
        // here rather than letting every focus check fail later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    QWidget form;
    // Zeroed until SetUp fills them; the boxes are children of form, so form deletes them.
    QLineEdit* boxes[4] = {};
};

TEST_F(BoxOrderTest, EnterAndDownMoveOnUpOnlyWhereAsked)
{
    // Only the first three boxes are in the order; the BoxOrder is parented to form and goes with
    // it.
    new BoxOrder({boxes[0], boxes[1], boxes[2]}, BoxOrder::Up::Ignored, BoxOrder::Key::Consumed, &form);
    boxes[0]->setFocus();
    QTest::keyClick(boxes[0], Qt::Key_Return);
    EXPECT_EQ(focused(), boxes[1]);
    QTest::keyClick(boxes[1], Qt::Key_Down);
    EXPECT_EQ(focused(), boxes[2]);
    QTest::keyClick(boxes[2], Qt::Key_Up);
    // With Up::Ignored, Up leaves the focus where it is.
    EXPECT_EQ(focused(), boxes[2]);
    // The last box keeps the focus: the fourth box is not in the order.
    QTest::keyClick(boxes[2], Qt::Key_Enter, Qt::KeypadModifier);
    // Keypad Enter is handled like Return, but there is no box after the last one in the order.
    EXPECT_EQ(focused(), boxes[2]);
}

// A date box with its time box beside it: Right moves on wherever the caret stands, Enter
// still does, and Down is left to the box.
TEST_F(BoxOrderTest, AnAcrossBoxMovesOnRightNotDown)
{
    auto* order = new BoxOrder({boxes[0], boxes[1], boxes[2]}, BoxOrder::Up::Ignored, BoxOrder::Key::Consumed, &form);
    // Marking box 0 as across makes Right, not Down, move on from it; the caret is put mid-text at
    // 3 to show the caret position does not matter.
    order->setMovesAcross(boxes[0]);
    boxes[0]->setText("07/14/2026");
    boxes[0]->setFocus();
    boxes[0]->setCursorPosition(3);
    QTest::keyClick(boxes[0], Qt::Key_Down);
    EXPECT_EQ(focused(), boxes[0]);
    QTest::keyClick(boxes[0], Qt::Key_Right);
    EXPECT_EQ(focused(), boxes[1]);
    // Elsewhere Right moves the caret only.
    boxes[1]->setText("1435");
    // Box 1 is not marked across, so Right from position 0 only moves the caret to 1.
    boxes[1]->setCursorPosition(0);
    QTest::keyClick(boxes[1], Qt::Key_Right);
    EXPECT_EQ(focused(), boxes[1]);
    EXPECT_EQ(boxes[1]->cursorPosition(), 1);
    boxes[0]->setFocus();
    QTest::keyClick(boxes[0], Qt::Key_Return);
    EXPECT_EQ(focused(), boxes[1]);
}

TEST_F(BoxOrderTest, UpMovesBackAndDisabledBoxesArePassedOver)
{
    new BoxOrder({boxes[0], boxes[1], boxes[2], boxes[3]}, BoxOrder::Up::MovesBack, BoxOrder::Key::Consumed, &form);
    // The disabled box is skipped going forward (0 to 2) and going back (2 to 0).
    boxes[1]->setEnabled(false);
    boxes[0]->setFocus();
    QTest::keyClick(boxes[0], Qt::Key_Down);
    EXPECT_EQ(focused(), boxes[2]);
    QTest::keyClick(boxes[2], Qt::Key_Up);
    EXPECT_EQ(focused(), boxes[0]);
    // Up on the first box does not wrap around to the last.
    QTest::keyClick(boxes[0], Qt::Key_Up);
    EXPECT_EQ(focused(), boxes[0]);
}

TEST_F(BoxOrderTest, SelectTextOnFocusSelectsAll)
{
    boxes[1]->setText("Fire Use");
    worksheets::SelectTextOnFocus(boxes[1]);
    new BoxOrder({boxes[0], boxes[1]}, BoxOrder::Up::Ignored, BoxOrder::Key::Consumed, &form);
    boxes[0]->setFocus();
    QTest::keyClick(boxes[0], Qt::Key_Return);
    // Pending events are run before the selection is checked, after the focus has moved from
    // Return.
    QApplication::processEvents();
    EXPECT_EQ(boxes[1]->selectedText(), "Fire Use");
}

TEST_F(BoxOrderTest, SelectTextOnFocusWithALengthSelectsTheFirstCharacters)
{
    boxes[1]->setText("AB");
    // A length of 1 selects only the first character, so typing C replaces A and leaves B: "AB"
    // becomes "CB".
    worksheets::SelectTextOnFocus(boxes[1], 1);
    boxes[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(boxes[1]->selectedText(), "A");
    QTest::keyClicks(boxes[1], "C");
    EXPECT_EQ(boxes[1]->text(), "CB");
}

// A dropped key says so at once, beside the box: the user typing 12.5 sees why it reads 125.
TEST_F(BoxOrderTest, AcceptOnlyCharactersDropsOtherTypedCharactersWithANote)
{
    worksheets::AcceptOnlyCharacters(boxes[0], "0123456789,");
    boxes[0]->setFocus();
    // Clears any earlier note so each check starts from an empty note.
    testsupport::HideNote();
    QTest::keyClicks(boxes[0], "12,5");
    EXPECT_EQ(testsupport::ShownNote(), "") << "nothing was dropped";
    boxes[0]->clear();
    // The '-', '.', 'e', blank and 'x' are dropped and 1, 2, 5, the comma and 0 are kept, giving
    // "125,0".
    QTest::keyClicks(boxes[0], "1-2.5e,0 x");
    EXPECT_EQ(testsupport::ShownNote(), "Only digits and commas can be typed here.");
    testsupport::HideNote();
    // A key whose text lies outside the allowed set is dropped and noted like a plain letter, even
    // though it is sent as a raw event.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(boxes[0], &accented);
    EXPECT_EQ(testsupport::ShownNote(), "Only digits and commas can be typed here.");
    EXPECT_EQ(boxes[0]->text(), "125,0");
    testsupport::HideNote();
    // Backspace removes the final 0 ("125,"), then Home and Delete remove the leading 1 ("25,");
    // none of these raises a note.
    QTest::keyClick(boxes[0], Qt::Key_Backspace);
    QTest::keyClick(boxes[0], Qt::Key_Home);
    QTest::keyClick(boxes[0], Qt::Key_Delete);
    EXPECT_EQ(boxes[0]->text(), "25,");
    EXPECT_EQ(testsupport::ShownNote(), "") << "editing keys pass";
    // A paste is the change handler's business.
    boxes[0]->setText("abc");
    EXPECT_EQ(boxes[0]->text(), "abc");
}

// The note names what each box takes.
TEST_F(BoxOrderTest, TheNoteOfADroppedKeySaysWhatGoesIn)
{
    // Each allowed set maps to the note it produces; the note wording follows which non-digit
    // characters the set holds.
    const std::pair<const char*, const char*> cases[] = {
        {"0123456789", "Only digits can be typed here."},
        {"0123456789.", "Only digits and a decimal point can be typed here."},
        {"0123456789.-", "Only digits, a decimal point and a minus sign can be typed here."},
        {"0123456789.,", "Only digits, a decimal point and commas can be typed here."},
    };
    for (const auto& [allowed, note] : cases) {
        SCOPED_TRACE(allowed);
        testsupport::HideNote();
        // DropKey takes the key code by reference: when it drops the key it returns true and sets
        // the code to 0.
        int code = 'x';
        EXPECT_TRUE(ui::DropKey(boxes[1], code, QString::fromLatin1(allowed)));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(testsupport::ShownNote(), note);
    }
    testsupport::HideNote();
    // A digit, 8 and 127 all pass: DropKey returns false, leaves the code unchanged and shows no
    // note.
    for (int code : {int('7'), 8, 127}) {   // a digit, Backspace, Delete
        const int typed = code;
        EXPECT_FALSE(ui::DropKey(boxes[1], code, QStringLiteral("0123456789")));
        EXPECT_EQ(code, typed);
    }
    EXPECT_EQ(testsupport::ShownNote(), "");
}

} // namespace
