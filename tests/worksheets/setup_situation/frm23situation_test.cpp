/*
 * Tests the situation worksheet, where a list of topics drives one topic editor made of a heading
 * box, a rich-text body and an instructions label, with New Topic and Delete buttons beside them.
 * The fixture stores topics through the core item functions before the form opens, types into the
 * widgets with QTest, and reads the Items rows back to check what reached the file and when. Edits
 * show on screen and in the list at once, but reach the file only when another topic is chosen, a
 * topic is added, or leave() saves the situation and closes the form.
 */
#include "worksheets/setup_situation/frm23situation.h"

#include "core/g0items.h"
#include "core/g2situation.h"
#include "core/uimode.h"
#include "platform/richtext/emptybody.h"
#include "platform/richtext/richtexteditor.h"
#include "support/keeppicture.h"
#include "support/worksheet_fixture.h"
#include "worksheets/common/topiceditor.h"
#include "worksheets/common/wrappedtextbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>

#include <memory>

using worksheets::frm23Situation;

namespace {

class SituationTest : public WorksheetFixture<frm23Situation> {
protected:
    // A topic as the data file brings it: a name, a heading, instructions of its own.
    int storedTopic(const QString& name, const QString& instructions = QString(), const QString& body = richtext::kEmptyBody)
    {
        const int key = core::NewSituationTopic(name);
        core::c0Item* topic = core::GetSituationItem(key);
        topic->SetHeading(name);
        topic->SetItemText(instructions);
        topic->SetBody(body);
        core::SaveSituation();
        // Clearing the items just built means the form under test starts from what was stored, as
        // it would when a data file is opened.
        core::ClearItems();
        return key;
    }
    void leave()
    {
        // Saving before the form goes writes the current topic's pending edits, so a stored()
        // check afterwards sees them; resetting the pointer closes the form.
        core::SaveSituation();
        form.reset();
    }
    // Reads one column of the topic's Items row; the deletion tests rely on it giving "<no row>"
    // once the row is gone.
    QVariant stored(int key, const QString& field) { return WorksheetFixture::stored("Items", key, field); }
    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->lstTopics()->count(); ++i)
            texts << form->lstTopics()->item(i)->text();
        return texts;
    }
    worksheets::WrappedTextBox* heading() const { return form->topic()->wrappedNameBox(); }
    QTextEdit* body() const { return form->topic()->bodyEditor()->textEdit(); }
    void typeHeading(const QString& text)
    {
        heading()->setFocus();
        // Selecting first makes the typed text replace the heading instead of adding to it; typing
        // an empty string then leaves the selection in place.
        heading()->selectAll();
        QTest::keyClicks(heading(), text);
    }
    void typeBody(const QString& text)
    {
        body()->setFocus();
        // Unlike the heading, the body is typed into at the cursor with nothing selected, so text
        // is added to what is there.
        QTest::keyClicks(body(), text);
    }
    // The state with no topic: nothing current, a blank editor and label, only New Topic enabled.
    void expectEmptyState()
    {
        EXPECT_EQ(form->lstTopics()->count(), 0);
        EXPECT_EQ(form->current(), nullptr);
        EXPECT_TRUE(form->topic()->isEmptyState());
        EXPECT_EQ(heading()->text(), "");
        EXPECT_EQ(form->topic()->bodyEditor()->plainText(), "");
        EXPECT_EQ(form->lblInstructions()->text(), "");
        EXPECT_FALSE(form->cmdDelete()->isEnabled());
        EXPECT_TRUE(form->cmdNewTopic()->isEnabled());
    }
};

TEST_F(SituationTest, OpeningShowsTheFirstTopicWithItsInstructionsAndTheNarrativeReady)
{
    // The body is stored as RTF; plainText() below must strip the markup to give just "Red flag
    // warning".
    const int weather = storedTopic("Weather", "Give the forecast for the next 72 hours.",
                                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Red flag warning\\par }");
    storedTopic("Fuels");
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(listTexts(), QStringList({"Weather", "Fuels"}));
    EXPECT_EQ(form->lstTopics()->currentRow(), 0);
    ASSERT_NE(form->current(), nullptr);
    EXPECT_EQ(form->current()->ItemKey(), weather);
    EXPECT_EQ(heading()->text(), "Weather");
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), "Red flag warning");
    EXPECT_EQ(form->lblInstructions()->text(), "Give the forecast for the next 72 hours.");
    // With topics present, opening puts the focus in the body so the narrative can be typed at
    // once.
    EXPECT_EQ(QApplication::focusWidget(), body());
    EXPECT_TRUE(form->cmdDelete()->isEnabled());
    EXPECT_FALSE(form->current()->Changed()) << "filling writes nothing";

    // A topic without instructions shows none.
    form->lstTopics()->setCurrentRow(1);
    EXPECT_EQ(heading()->text(), "Fuels");
    EXPECT_EQ(form->lblInstructions()->text(), "");
}

TEST_F(SituationTest, AnEmptyListShowsNothingToEdit)
{
    open();
    expectEmptyState();
}

// With no topic the list still takes its Tab stop, and shows that it holds the focus.
TEST_F(SituationTest, AnEmptyListShowsTheFocusItTakes)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QListWidget* list = form->lstTopics();
    // Pending events are processed before the grab so the repaint caused by the focus change is in
    // the picture.
    const auto look = [list] {
        QApplication::processEvents();
        return list->viewport()->grab().toImage();
    };
    form->cmdNewTopic()->setFocus(Qt::TabFocusReason);
    const QImage away = look();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    // The viewport must look different while the empty list holds the focus and exactly as before
    // once it loses it.
    EXPECT_NE(look(), away);
    form->cmdNewTopic()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(look(), away);
}

TEST_F(SituationTest, AddedTopicLeftUntouchedIsStoredAsNewTopic)
{
    storedTopic("Weather");
    open();
    typeBody("Winds SW 15");
    QTest::mouseClick(form->cmdNewTopic(), Qt::LeftButton);
    ASSERT_NE(form->current(), nullptr);
    const int key = form->current()->ItemKey();
    EXPECT_EQ(listTexts(), QStringList({"Weather", "New Topic"}));
    EXPECT_EQ(form->lstTopics()->currentRow(), 1);
    // The heading box waits empty for the user's heading; the body is the empty one.
    EXPECT_EQ(heading()->text(), "");
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), "");
    EXPECT_EQ(form->lblInstructions()->text(), "");
    // A new topic puts the focus in the heading box instead, ready for its name.
    EXPECT_EQ(QApplication::focusWidget(), heading());
    EXPECT_TRUE(form->cmdDelete()->isEnabled());
    // Written at once under the situation group; the topic left was stored first.
    EXPECT_EQ(stored(key, "ItemName").toString(), "New Topic");
    EXPECT_EQ(stored(key, "ParentKey").toInt(), core::kSituationGroupKey);
    EXPECT_EQ(stored(key, "Body").toString(), richtext::kEmptyBody);
    // key - 1 is the Weather topic because, in this fresh file, the new topic's key directly
    // follows it; its body holds the text typed before New Topic was clicked.
    EXPECT_TRUE(stored(key - 1, "Body").toString().contains("Winds SW 15"));

    leave();
    // The heading box was shown empty and left untouched, yet the stored heading is "New Topic",
    // the same as the item name.
    EXPECT_EQ(stored(key, "Heading").toString(), "New Topic");
    EXPECT_EQ(stored(key, "ItemName").toString(), "New Topic");
}

TEST_F(SituationTest, RenameAndNarrativeFollowTheTypingAndAreStoredWhenAnotherTopicIsChosen)
{
    const int a = storedTopic("Weather");
    const int b = storedTopic("Fuels");
    open();
    typeHeading("Weather and winds");
    EXPECT_EQ(listTexts(), QStringList({"Weather and winds", "Fuels"}));
    typeBody("Critical fire weather through Thursday");
    // The list already shows the new name, but the file keeps the old heading until the topic is
    // left.
    EXPECT_EQ(stored(a, "Heading").toString(), "Weather");

    form->lstTopics()->setCurrentRow(1);
    EXPECT_EQ(form->current()->ItemKey(), b);
    EXPECT_EQ(stored(a, "Heading").toString(), "Weather and winds");
    EXPECT_EQ(stored(a, "ItemName").toString(), "Weather and winds");
    const QString narrative = stored(a, "Body").toString();
    EXPECT_TRUE(narrative.contains("Critical fire weather through Thursday")) << narrative.toStdString();
    // The narrative is written as RTF, so the typed words sit inside markup that ends with the
    // paragraph mark and closing brace.
    EXPECT_TRUE(narrative.endsWith("\\par }")) << narrative.toStdString();

    // The heading box takes at most 80 characters; an empty heading is allowed.
    typeHeading(QString(100, QLatin1Char('h')));
    // 100 characters typed, 80 kept: the heading box stops taking keys at its limit.
    EXPECT_EQ(form->current()->Heading(), QString(80, QLatin1Char('h')));
    typeHeading("");
    heading()->selectAll();
    // Deleting the selection empties the heading; the list row then shows an empty text rather
    // than a placeholder.
    QTest::keyClick(heading(), Qt::Key_Delete);
    EXPECT_EQ(listTexts(), QStringList({"Weather and winds", ""}));
    leave();
    EXPECT_EQ(stored(b, "Heading").toString(), "");
    EXPECT_EQ(stored(b, "ItemName").toString(), "");
}

// The heading box wraps a long heading over several lines, so that all of it shows; it stays
// one heading: Enter adds no line, a pasted line break becomes a blank, and a paste is cut at
// the box's 80 characters.
TEST_F(SituationTest, TheHeadingBoxWrapsALongHeadingOverSeveralLines)
{
    const int weather = storedTopic("Weather");
    // A 600 by 480 window is narrow enough that the 77-character heading cannot fit on one line.
    open().resize(600, 480);   // a small window
    QApplication::processEvents();
    auto* box = form->findChild<QPlainTextEdit*>("txtHeading");
    ASSERT_NE(box, nullptr);
    const QString heading = "Weather: red flag warning, gusty west winds, dry lightning on the high ridges";
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, heading);
    EXPECT_EQ(box->toPlainText(), heading);
    // Wrapping is checked on the layout of the single block: one paragraph laid out over two or
    // more lines.
    EXPECT_GE(box->document()->firstBlock().layout()->lineCount(), 2);
    testsupport::KeepPicture(*form, "frm23Situation-heading.png");

    // Return is swallowed, so the text is unchanged and the document still has one block.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->toPlainText(), heading);
    EXPECT_EQ(box->document()->blockCount(), 1);

    box->selectAll();
    QApplication::clipboard()->setText("Fuels\r\nand fuel moisture");
    box->paste();
    // The CR LF pair becomes a single blank: "Fuels" + " " + "and fuel moisture".
    EXPECT_EQ(form->current()->Heading(), "Fuels and fuel moisture");
    box->selectAll();
    QApplication::clipboard()->setText(QString(50, 'a') + "\n" + QString(50, 'b'));
    box->paste();
    // 50 a's, a blank for the line break and 50 b's make 101 characters; the cut at 80 keeps 50 +
    // 1 + 29.
    EXPECT_EQ(box->toPlainText(), QString(50, 'a') + " " + QString(29, 'b'));
    leave();
    EXPECT_EQ(stored(weather, "Heading").toString(), QString(50, 'a') + " " + QString(29, 'b'));
}

// Deleting asks nothing, shows the first topic, and the topic is gone from the file for good,
// edits and all; the last one leaves nothing to edit.
TEST_F(SituationTest, DeletedTopicsStayDeleted)
{
    const int a = storedTopic("Weather");
    const int b = storedTopic("Fuels");
    const int c = storedTopic("Topography");
    open();
    form->lstTopics()->setCurrentRow(1);
    typeHeading("Fuels and fuel moisture");
    typeBody("1000-hour fuels at 9%");

    QTest::mouseClick(form->cmdDelete(), Qt::LeftButton);
    // No confirmation is asked before deleting.
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(listTexts(), QStringList({"Weather", "Topography"}));
    EXPECT_EQ(form->lstTopics()->currentRow(), 0);
    EXPECT_EQ(form->current()->ItemKey(), a);
    EXPECT_EQ(stored(b, "ItemName").toString(), "<no row>");
    // Siblings keep their places.
    EXPECT_EQ(stored(c, "ChildIndex").toInt(), 3);

    form->lstTopics()->setCurrentRow(1);   // stores the topic left: no orphan comes back
    EXPECT_EQ(stored(b, "ItemName").toString(), "<no row>");

    QTest::mouseClick(form->cmdDelete(), Qt::LeftButton);
    EXPECT_EQ(listTexts(), QStringList{"Weather"});
    typeHeading("Weather, last");
    // Deleting the last topic, even one with an unsaved heading edit, must land in the empty
    // state.
    QTest::mouseClick(form->cmdDelete(), Qt::LeftButton);
    expectEmptyState();
    // Keys typed into the empty state reach no topic.
    QTest::keyClicks(heading(), "lost?");
    QTest::keyClicks(body(), "lost?");
    leave();
    for (int key : {a, b, c})
        EXPECT_EQ(stored(key, "ItemName").toString(), "<no row>") << key;
    EXPECT_EQ(core::CountChildItems(core::kSituationGroupKey), 0);

    // A new topic after all were deleted starts clean.
    open();
    QTest::mouseClick(form->cmdNewTopic(), Qt::LeftButton);
    EXPECT_EQ(listTexts(), QStringList{"New Topic"});
    EXPECT_FALSE(form->topic()->isEmptyState());
    EXPECT_TRUE(form->cmdDelete()->isEnabled());
}

TEST_F(SituationTest, ADeleteTheFileRefusesLeavesTheTopicShownAndEdited)
{
    storedTopic("Weather");
    const int fuels = storedTopic("Fuels");
    open();
    form->lstTopics()->setCurrentRow(1);
    // The temporary trigger aborts every delete on Items, so the file refuses the delete; it is
    // dropped right away so leave() can still save.
    db().Execute("CREATE TEMP TRIGGER keep_items BEFORE DELETE ON Items BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    QTest::mouseClick(form->cmdDelete(), Qt::LeftButton);
    db().Execute("DROP TRIGGER keep_items");
    // The refusal is reported once, and the topic stays listed, current and editable.
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(listTexts(), QStringList({"Weather", "Fuels"}));
    ASSERT_NE(form->current(), nullptr);
    EXPECT_EQ(form->current()->ItemKey(), fuels);
    typeHeading("Fuels and fuel moisture");
    leave();
    // Edits made after the failed delete still reach the file.
    EXPECT_EQ(stored(fuels, "Heading").toString(), "Fuels and fuel moisture");
}

TEST_F(SituationTest, ChangesFiredWhileFillingWriteNothing)
{
    const int a = storedTopic("Weather");
    open();
    {
        // While the scope lives, changes count as the form filling itself: neither change may mark
        // the topic changed, rename the list row or be stored.
        core::BusyScope busy;
        heading()->setText("Overwritten");
        body()->insertPlainText("Overwritten");
    }
    EXPECT_FALSE(form->current()->Changed());
    EXPECT_EQ(listTexts(), QStringList{"Weather"});
    leave();
    EXPECT_EQ(stored(a, "Heading").toString(), "Weather");
    EXPECT_EQ(stored(a, "Body").toString(), richtext::kEmptyBody);
}

// Add, name, write and delete with the keyboard alone.
TEST_F(SituationTest, KeyboardAlone)
{
    storedTopic("Weather");
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->lstTopics()->setFocus();
    // Tab order: from the list, Tab reaches New Topic; Space presses it and moves the focus to the
    // new heading.
    QTest::keyClick(form->lstTopics(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->cmdNewTopic());
    QTest::keyClick(form->cmdNewTopic(), Qt::Key_Space);
    ASSERT_EQ(QApplication::focusWidget(), heading());
    QTest::keyClicks(heading(), "Values threatened");
    QTest::keyClick(heading(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), body());
    QTest::keyClicks(body(), "Structures along Hwy 190");
    EXPECT_EQ(listTexts(), QStringList({"Weather", "Values threatened"}));
    // The body typed reaches the current item's Body at once, before anything is stored.
    EXPECT_TRUE(form->current()->Body().contains("Structures along Hwy 190"));
    // Back to the buttons: Shift+Tab from the heading reaches Delete.
    heading()->setFocus();
    // Shift+Tab from the heading reaches Delete, so Delete comes just before the heading in the
    // tab order; Space on it removes the new topic.
    QTest::keyClick(heading(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), form->cmdDelete());
    QTest::keyClick(form->cmdDelete(), Qt::Key_Space);
    EXPECT_EQ(listTexts(), QStringList{"Weather"});
}

} // namespace
