/*
 * Tests of a rich-text editor, driven as a user would drive it through its button bar, size box,
 * ruler, keys and clipboard, and then checked against the RTF it saves. The EditorTest fixture
 * shows the editor with its ruler before each test and loads kBody, so every test starts from the
 * same known text and positions. Most checks look for a piece of rtf() after an action, then load
 * the saved RTF again and expect the same string back. A QSignalSpy on changed tells loading,
 * which must stay silent, apart from user edits, which must raise it. BodyFocusTest builds a small
 * form to check how Tab moves between widgets.
 */
#include "platform/richtext/richtexteditor.h"

#include "platform/richtext/emptybody.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/ruler.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace richtext;

namespace {

// One paragraph reading "Fire is active on the ridge." (28 characters) with "active" bold at
// positions 8 to 13; the position numbers in the tests below count in this text.
const QString kBody = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0\\fprq2 Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\\plain\\f0\\fs20 "
    "\\pard Fire is \\b active\\b0  on the ridge.\\par }");

class EditorTest : public ::testing::Test
{
protected:
    // Waiting until the window is exposed lets the later synthetic key and mouse events reach a
    // widget that is on screen and laid out.
    void SetUp() override
    {
        editor.resize(520, 260);
        editor.setRulerVisible(true);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setRtf(kBody);
    }

    // Looks up a bar action by its visible text; with no match it records a non-fatal failure and
    // returns nullptr, and the test goes on.
    QAction* action(const QString& text)
    {
        for (QAction* a : editor.buttonBar()->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // The anchor stays at from and the cursor moves to to, so the selection covers [from, to);
    // select(8, 14) covers "active".
    void select(int from, int to)
    {
        QTextCursor c = editor.textEdit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor.textEdit()->setTextCursor(c);
    }

    RichTextEditor editor;
};

// setRtf must not emit changed, whether it is given RTF or, as in the last load, plain text, which
// is shown as it is.
TEST_F(EditorTest, LoadingIsSilentAndSavesTheSameText)
{
    QSignalSpy changed(&editor, &RichTextEditor::changed);
    editor.setRtf(kBody);
    editor.setRtf(EmptyRtf());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(editor.rtf(), EmptyRtf());
    EXPECT_EQ(editor.plainTextLength(), 0);
    editor.setRtf(kBody);
    EXPECT_EQ(editor.rtf(), kBody);
    EXPECT_EQ(editor.plainText(), QStringLiteral("Fire is active on the ridge."));
    editor.setRtf(QStringLiteral("An old plain note"));
    EXPECT_EQ(editor.plainText(), QStringLiteral("An old plain note"));
    EXPECT_EQ(changed.count(), 0);
}

// Each kind of edit must raise changed and leave its own mark in the saved RTF.
TEST_F(EditorTest, EveryUserEditRaisesChange)
{
    QSignalSpy changed(&editor, &RichTextEditor::changed);
    editor.textEdit()->setFocus();
    editor.textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.textEdit(), " Wind");
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("ridge. Wind\\par }")));

    changed.clear();
    select(0, 4);
    action(QStringLiteral("Italic"))->trigger();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\i Fire\\i0")));

    changed.clear();
    action(QStringLiteral("Centre"))->trigger();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\pard\\qc ")));

    changed.clear();
    auto* size = editor.buttonBar()->findChild<QComboBox*>();
    ASSERT_NE(size, nullptr);
    select(0, 4);
    // setCurrentIndex alone does not emit activated, which is the user's signal, so it is emitted
    // by hand; size 14 is saved as \fs28 because RTF counts font size in half-points.
    size->setCurrentIndex(size->findData(14));
    emit size->activated(size->currentIndex());
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\fs28 Fire"))) << editor.rtf().toStdString();

    changed.clear();
    action(QStringLiteral("Bullets"))->trigger();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\tab}\\ls1\\ilvl0")));
    // A second trigger turns the list off again, and the list markup must go with it.
    action(QStringLiteral("Bullets"))->trigger();
    EXPECT_FALSE(editor.rtf().contains(QStringLiteral("\\ls1")));

    changed.clear();
    // Two steps in and one back leave one step, saved as \li360 twips, and each of the three steps
    // raises changed once.
    action(QStringLiteral("Increase indent"))->trigger();
    action(QStringLiteral("Increase indent"))->trigger();
    action(QStringLiteral("Decrease indent"))->trigger();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\li360 ")));
}

TEST_F(EditorTest, CopyAndPasteKeepFormatting)
{
    QSignalSpy changed(&editor, &RichTextEditor::changed);
    // Positions 8 to 14 hold "active"; the copy must carry RTF with the bold, and pasted at the
    // end it lands directly after "ridge.".
    select(8, 14);  // "active", bold
    editor.copy();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(QString::fromLatin1(mime->data(QStringLiteral("text/rtf"))).contains(QStringLiteral("\\b active")));
    editor.textEdit()->moveCursor(QTextCursor::End);
    editor.paste();
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("ridge.\\b active\\par }"))) << editor.rtf().toStdString();

    // Cutting positions 0 to 5 removes "Fire " and leaves the text starting with "is ".
    select(0, 5);
    editor.cut();
    EXPECT_EQ(editor.plainText().left(3), QStringLiteral("is "));
}

TEST_F(EditorTest, PastedWebTextShowsOnlyWhatTheBodyKeeps)
{
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p><span style=\"font-family:'Courier New'\"><b>Spot</b> fire</span>"
                                 "<img src=\"missing.png\" width=\"20\" height=\"20\"></p>"));
    QApplication::clipboard()->setMimeData(mime);
    editor.textEdit()->moveCursor(QTextCursor::End);
    editor.paste();
    // the editor shows no picture and no other font than the saved body would give back
    EXPECT_FALSE(editor.document()->toPlainText().contains(QChar::ObjectReplacementCharacter));
    bool otherFont = false;
    // Every fragment of every block is checked, so a Courier New run anywhere in the document
    // would be found.
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            otherFont |= it.fragment().charFormat().fontFamilies().toStringList().contains(QStringLiteral("Courier New"));
    EXPECT_FALSE(otherFont);
    const QString saved = editor.rtf();
    EXPECT_TRUE(saved.contains(QStringLiteral("\\b Spot\\b0  fire"))) << saved.toStdString();
    // Loading what was saved must give the same RTF back, so what is shown after the paste is what
    // a reload shows.
    editor.setRtf(saved);
    EXPECT_EQ(editor.rtf(), saved);
}

TEST_F(EditorTest, RulerMovesIndentsAndSetsTabStops)
{
    Ruler* ruler = editor.ruler();
    ASSERT_TRUE(ruler->isVisible());
    // x0 is the left edge of the text on the ruler; the offsets below take 96 pixels to the inch,
    // so 48 px is half an inch (720 twips) and 192 px is two inches (2880 twips).
    const int x0 = int(ruler->textLeft());
    const int bottom = ruler->height() - 3;
    QSignalSpy changed(&editor, &RichTextEditor::changed);
    // left indent marker from 0 to half an inch
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(x0, bottom));
    QTest::mouseMove(ruler, QPoint(x0 + 48, bottom));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(x0 + 48, bottom));
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\li720 "))) << editor.rtf().toStdString();
    // a click on the scale away from the markers adds a left tab stop at 2 inches
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(x0 + 192, bottom));
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\tx2880 ")));
    EXPECT_EQ(changed.count(), 2);

    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(ruler, Qt::LeftButton, {}, from);
        QTest::mouseMove(ruler, to);
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
    };
    // first line from the left indent to one inch
    drag(QPoint(x0 + 48, 3), QPoint(x0 + 96, 3));
    EXPECT_TRUE(editor.rtf().contains(QStringLiteral("\\fi720\\li720\\tx2880 "))) << editor.rtf().toStdString();
    // right indent in by one inch
    const int right = x0 + editor.textEdit()->viewport()->width() - 2 * int(editor.document()->documentMargin());
    drag(QPoint(right, bottom), QPoint(right - 96, bottom));
    EXPECT_TRUE(editor.rtf().contains(QRegularExpression(QStringLiteral("\\\\ri14[0-9]{2}"))))
        << editor.rtf().toStdString();
    // a tab stop dragged off the ruler is gone
    drag(QPoint(x0 + 192, bottom), QPoint(x0 + 192, bottom + 40));
    EXPECT_FALSE(editor.rtf().contains(QStringLiteral("\\tx")));
    // Two changes before the lambda and three drags make five.
    EXPECT_EQ(changed.count(), 5);

    // Saves a picture of the editor to the working folder.
    editor.grab().save(QStringLiteral("richtexteditor.png"));
}

// The format keys work where the user types. Switched on, typed, switched off at the end of the
// word and typing on: the word keeps its format and the words after it are plain.
TEST_F(EditorTest, FormatKeysInTheTextFormatWhatIsTypedNext)
{
    // Shortcuts reach the text only in the active window, so the test waits for it first.
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    BodyTextEdit* text = editor.textEdit();
    const struct {
        Qt::Key key;
        const char* body;
    } cases[] = {
        {Qt::Key_B, "\\b bold\\b0  words\\par }"},
        {Qt::Key_I, "\\i bold\\i0  words\\par }"},
        {Qt::Key_U, "\\ul bold\\ulnone  words\\par }"},
    };
    // Pressing the key before and after "bold" formats only that word; kRtfHeader is the fixed
    // start of a saved body, so each case compares the whole saved text.
    for (const auto& c : cases) {
        editor.setRtf(EmptyRtf());
        text->setFocus();
        QTest::keyClick(text, c.key, Qt::ControlModifier);
        QTest::keyClicks(text, "bold");
        QTest::keyClick(text, c.key, Qt::ControlModifier);
        QTest::keyClicks(text, " words");
        const QString saved = editor.rtf();
        EXPECT_EQ(saved, kRtfHeader + QLatin1String(c.body)) << saved.toStdString();
        editor.setRtf(saved);
        EXPECT_EQ(editor.rtf(), saved) << c.body;
    }

    // The same with the bar's button, clicked at the end of the word.
    editor.setRtf(EmptyRtf());
    text->setFocus();
    QWidget* bold = editor.buttonBar()->widgetForAction(action(QStringLiteral("Bold")));
    QTest::mouseClick(bold, Qt::LeftButton);
    QTest::keyClicks(text, "bold");
    QTest::mouseClick(bold, Qt::LeftButton);
    QTest::keyClicks(text, " words");
    EXPECT_EQ(editor.rtf(), kRtfHeader + QLatin1String("\\b bold\\b0  words\\par }")) << editor.rtf().toStdString();
}

// With no selection the caret decides: inside a word the key takes the word; at a word's end,
// at its start or in white space it changes nothing stored and formats what is typed there.
TEST_F(EditorTest, FormatKeyWithoutSelectionTakesOnlyTheWordAroundTheCaret)
{
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    BodyTextEdit* text = editor.textEdit();
    // kBody reads "Fire is active on the ridge.", "active" bold (characters 8 to 13).
    const struct {
        int caret;
        const char* typed;
        const char* body;
    } cases[] = {
        {11, "", "Fire is \\b\\i active\\b0\\i0  on the ridge.\\par }"},   // act|ive
        {2, "", "\\i Fire\\i0  is \\b active\\b0  on the ridge.\\par }"},   // Fi|re
        {14, "", "Fire is \\b active\\b0  on the ridge.\\par }"},           // active|
        {14, "ly", "Fire is \\b active\\i ly\\b0\\i0  on the ridge.\\par }"},
        {15, "x", "Fire is \\b active\\b0  \\i x\\i0 on the ridge.\\par }"},  // in front of "on"
        {28, "", "Fire is \\b active\\b0  on the ridge.\\par }"},           // at the end
    };
    for (const auto& c : cases) {
        editor.setRtf(kBody);
        text->setFocus();
        QTextCursor caret = text->textCursor();
        caret.setPosition(c.caret);
        text->setTextCursor(caret);
        QSignalSpy changed(&editor, &RichTextEditor::changed);
        QTest::keyClick(text, Qt::Key_I, Qt::ControlModifier);
        // changed must be raised exactly when the key alone altered the stored RTF, that is for
        // carets 11 and 2 only.
        EXPECT_EQ(changed.isEmpty(), editor.rtf() == kBody) << c.caret;
        QTest::keyClicks(text, c.typed);
        const QString saved = editor.rtf();
        EXPECT_EQ(saved, kRtfHeader + QLatin1String(c.body)) << c.caret << " " << saved.toStdString();
        editor.setRtf(saved);
        EXPECT_EQ(editor.rtf(), saved) << c.caret << c.typed;
    }
}

TEST_F(EditorTest, DisabledEditorTakesNoInput)
{
    // While disabled, typing must not reach the body; clear() afterwards empties it without
    // emitting changed.
    editor.setEnabled(false);
    QSignalSpy changed(&editor, &RichTextEditor::changed);
    QTest::keyClicks(editor.textEdit(), "x");
    EXPECT_EQ(changed.count(), 0);
    editor.setEnabled(true);
    editor.clear();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(editor.rtf(), EmptyRtf());
}

// Tab and Shift+Tab move through the form from a body as from every other box, typing nothing;
// the tab a body keeps is typed with the key its tooltip names. A body that is only read types
// no tab and names no key.
TEST(BodyFocusTest, TabLeavesTheBodyAndTheNamedKeyTypesATab)
{
    // The order line edit, editor, button sets the focus chain, so Tab out of the body lands on
    // the button and a back-tab lands on the line edit.
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* editor = new RichTextEditor(&form);
    auto* after = new QPushButton(QStringLiteral("Spellcheck"), &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(editor);
    layout->addWidget(after);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    BodyTextEdit* body = editor->textEdit();

    // Each Shift variant, with or without Ctrl and whether sent as Key_Tab or Key_Backtab, must go
    // backwards.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* lands;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, after},
        {Qt::Key_Backtab, Qt::ShiftModifier, before},
        {Qt::Key_Tab, Qt::ShiftModifier, before},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before},
    };
    for (const auto& c : cases) {
        body->setFocus();
        QTest::keyClick(body, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.lands) << int(c.key) << " " << int(c.modifiers);
    }
    EXPECT_EQ(editor->plainText(), QString());   // no key typed anything

    const QKeySequence tabKey = BodyTextEdit::tabKey();
    EXPECT_TRUE(body->toolTip().contains(tabKey.toString(QKeySequence::NativeText))) << body->toolTip().toStdString();
    body->setFocus();
    // The test presses Ctrl+Tab and expects it to be the key tabKey() names: focus stays in the
    // body and a tab is typed and saved as \tab.
    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), body);
    EXPECT_EQ(editor->plainText(), QStringLiteral("\t"));
    EXPECT_TRUE(editor->rtf().contains(QStringLiteral("\\tab"))) << editor->rtf().toStdString();

    // Once read-only, the same key adds nothing, still leaving one tab, and a tooltip event shows
    // no tooltip.
    body->setReadOnly(true);
    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(editor->plainText(), QStringLiteral("\t"));
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), body->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(body, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
