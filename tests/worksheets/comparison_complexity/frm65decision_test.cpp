/*
 * Tests the Decision worksheet form frm65Decision and the description-building functions it relies
 * on, driving the real form through its Qt widgets and checking what lands in the Items table.
 * DecisionTest wraps the worksheet fixture: a test seeds alternatives through the model, calls
 * open() to reload and show the form, works its combo box, topic list and editors, then calls
 * leave() to save the summary and drop the form before reading rows back with storedBody(). Stored
 * bodies are compared as plain text, so the expected strings spell out the \r\n paragraph breaks
 * the RTF conversion yields. Questions to the user go to the fixture's prompter, whose scripted
 * answer and recorded messages show whether replacing an edited description was asked about.
 */
#include "worksheets/comparison_complexity/frm65decision.h"

#include "core/c0item.h"
#include "core/costsource.h"
#include "core/g0items.h"
#include "core/g8summary.h"
#include "core/u14properties.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "platform/richtext/richtexteditor.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/scratchdocument.h"
#include "support/keeppicture.h"
#include "support/placedform.h"
#include "support/worksheet_fixture.h"
#include "worksheets/common/topiceditor.h"
#include "worksheets/comparison_complexity/decisiondescription.h"
#include "worksheets/comparison_complexity/registerforms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using model::OutcomeKind;
using worksheets::comparison_complexity::frm65Decision;
namespace cc = worksheets::comparison_complexity;

namespace {

// A body in the house format holding the paragraphs of text ("\n" between them); boldFirst
// makes the first paragraph bold.
QString Rtf(const QString& text, bool boldFirst = false)
{
    // Builds the body in a scratch document so the result has the same RTF shape the form and the
    // Report Topics worksheet save.
    richtext::ScratchDocument doc;
    doc.insertText(text);
    if (boldFirst) {
        // The selection runs from 0 to the first newline, or over the whole text when there is
        // none; for "Hold the ridge road.\nBurn out from it." that is 0 to 20, just the first
        // paragraph.
        doc.setSelection(0, int(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n')));
        doc.setSelectionBold(true);
    }
    return doc.save();
}

// Every test here shows the form in a 900 by 600 window.
class DecisionTest : public WorksheetFixture<frm65Decision> {
protected:
    DecisionTest() : WorksheetFixture({.size = {900, 600}}) {}
    frm65Decision& open()
    {
        // Reloads first, so each open reads whatever the test stored or left behind since the
        // previous open.
        reload();
        return WorksheetFixture::open();
    }
    // The worksheet as the shell leaves it: the summary items saved, the form gone.
    void leave()
    {
        // The summary is saved while the form still exists, then the form is destroyed; tests read
        // the Items table only after both steps.
        core::SaveSummary();
        form.reset();
    }
    // An alternative with descriptions of its own and of its outcomes.
    int describedAlternative(const Alt& a, const QString& own, const QString& target, const QString& fallback)
    {
        // The alternative's own body is bold in its first paragraph, while both outcome
        // descriptions are plain; the alternative and each outcome are saved separately.
        const int key = addAlternative(a);
        auto alt = model::GetAlternative(key);
        alt->SetBody(Rtf(own, true));
        alt->SaveChanges();
        alt->Outcome(OutcomeKind::Target)->SetDescription(Rtf(target));
        alt->Outcome(OutcomeKind::Target)->SaveChanges();
        alt->Outcome(OutcomeKind::Fallback)->SetDescription(Rtf(fallback));
        alt->Outcome(OutcomeKind::Fallback)->SaveChanges();
        return key;
    }
    QString storedBody(int key)
    {
        // Reads the row straight from the Items table rather than through a summary item, so it
        // shows what was actually written.
        auto rs = db().OpenTable("Items");
        rs->Seek(key);
        // A missing row yields a marker string, so an equality check fails visibly instead of
        // reading a field of no row.
        return rs->NoMatch() ? QStringLiteral("<no row>") : rs->Field("Body").toString();
    }
    void storeBody(int key, const QString& body)
    {
        // Writes through the summary item the way another worksheet would, saves, and reloads so
        // the next open() starts from this body.
        core::GetSummaryItem(key)->SetBody(body);
        core::SaveSummary();
        reload();
    }
    // The selection is kept as a string property; an empty string means nothing has been chosen.
    QString selectedKey() { return core::Property_Get("SelectedAlternativeKey"); }

};

TEST(DecisionDescription, FallbackTextIsOneDocumentWithItsLabelsAndBlankLines)
{
    // Blocks of the result: 0 is the fixed sentence, 1 blank, 2 and 3 the alternative's two
    // paragraphs, 4 blank, 5 "Target:", which the bold checks below rely on.
    const QString built = cc::BuildFallbackDescription(Rtf("Hold the ridge road.\nBurn out from it.", true),
                                                       Rtf("Contained at 400 acres."), Rtf("Held at the river."));
    EXPECT_EQ(richtext::RtfToPlainText(built),
              "This alternative includes a Fallback outcome.\r\n\r\n"
              "Hold the ridge road.\r\nBurn out from it.\r\n\r\n"
              "Target:\r\n\r\nContained at 400 acres.\r\n"
              "Fallback:\r\n\r\nHeld at the river.");
    // A single "{\rtf" header shows the three bodies were merged into one document rather than
    // nested inside each other.
    EXPECT_EQ(built.count("{\\rtf"), 1);
    EXPECT_TRUE(built.endsWith("\\par }"));
    // The bold of the alternative's own text survives; the labels after it are plain.
    QTextDocument doc;
    ASSERT_TRUE(richtext::ReadRtf(built, &doc));
    // Block 2 is "Hold the ridge road.", the paragraph made bold by Rtf; block 5 is the "Target:"
    // label, which must stay plain.
    EXPECT_TRUE(doc.findBlockByNumber(2).begin().fragment().charFormat().font().bold());
    EXPECT_FALSE(doc.findBlockByNumber(5).begin().fragment().charFormat().font().bold());

    // Without a Fallback there is no leading sentence and no labels: only the own text, a blank
    // line and the Target text.
    const QString targetOnly = cc::BuildTargetOnlyDescription(Rtf("Hold the ridge road."), Rtf("Contained."));
    EXPECT_EQ(richtext::RtfToPlainText(targetOnly), "Hold the ridge road.\r\n\r\nContained.");
    EXPECT_EQ(targetOnly.count("{\\rtf"), 1);
}

TEST(DecisionDescription, OnlyABuiltFallbackDescriptionIsBuiltAgain)
{
    EXPECT_TRUE(cc::IsBuiltFallbackDescription(cc::BuildFallbackDescription(Rtf("a"), Rtf("b"), Rtf("c"))));
    // Recognition goes by the leading fixed sentence, so even a plain-text body that starts with
    // it counts as built.
    EXPECT_TRUE(cc::IsBuiltFallbackDescription("This alternative includes a Fallback outcome. Old plain text"));
    // Text that merely starts with "This" is not taken as built, and neither is an empty body.
    EXPECT_FALSE(cc::IsBuiltFallbackDescription(Rtf("This is the alternative we chose, because...")));
    EXPECT_FALSE(cc::IsBuiltFallbackDescription(Rtf("Our own words")));
    EXPECT_FALSE(cc::IsBuiltFallbackDescription(""));
}

TEST_F(DecisionTest, IsTheRegisteredFormOfItsWorksheet)
{
    // Forms must be registered before CreateForm can map the worksheet id "tab65" to a form.
    worksheets::comparison_complexity::RegisterForms();
    std::unique_ptr<worksheets::WorksheetForm> made = testsupport::CreateForm("tab65");
    ASSERT_NE(dynamic_cast<frm65Decision*>(made.get()), nullptr);
    made->Setup();
    // Setup is what records the form's worksheet as the current one.
    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab65");
}

TEST_F(DecisionTest, LeastCostLabelTiesGoToTheEarlierAlternative)
{
    // Letters follow the order of adding: A, B, C. B and C share the least cost of 200000, and the
    // earlier B wins the label.
    addAlternative({"Direct attack", 300000});
    addAlternative({"Confine", 200000});
    addAlternative({"Contain", 200000});
    open();
    EXPECT_EQ(form->lblLeastCost()->text(), "B. Confine");
    EXPECT_EQ(form->cboAlternatives()->count(), 3);
}

TEST_F(DecisionTest, WithNoStoredSelectionNothingIsChosenAndTheDescriptionIsKept)
{
    addAlternative({"Direct attack", 1000});
    storeBody(core::kDecisionDescriptionKey, Rtf("Written before any choice."));
    const QString before = storedBody(core::kDecisionDescriptionKey);
    open();
    // An index of -1 means the combo shows no choice at all.
    EXPECT_EQ(form->cboAlternatives()->currentIndex(), -1);
    // Row 0 of the topic list is the description item and row 1 the rationale, as the later tests
    // also assume.
    EXPECT_EQ(form->lstTopics()->currentRow(), 0);
    EXPECT_EQ(form->current()->ItemKey(), core::kDecisionDescriptionKey);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), "Written before any choice.");
    leave();
    // Opening and leaving with no choice must leave the stored description untouched, byte for
    // byte.
    EXPECT_EQ(storedBody(core::kDecisionDescriptionKey), before);
}

TEST_F(DecisionTest, ChoosingAnAlternativeWithAFallbackWritesItsDescriptionOnce)
{
    describedAlternative({"Direct attack", 1000}, "Attack at the head.", "Caught in a day.", "-");
    const int b = describedAlternative({"Confine", 1000, 70, 30}, "Hold the ridge road.", "Contained at 400 acres.",
                                       "Held at the river.");
    open();
    // Starting on the rationale shows the choice brings the description topic forward on its own.
    form->lstTopics()->setCurrentRow(1);   // the user is on the rationale
    form->cboAlternatives()->setCurrentIndex(1);

    EXPECT_EQ(selectedKey(), QString::number(b));
    const QString stored = storedBody(core::kDecisionDescriptionKey);
    const QString text = richtext::RtfToPlainText(stored);
    EXPECT_EQ(text, "This alternative includes a Fallback outcome.\r\n\r\nHold the ridge road.\r\n\r\n"
                    "Target:\r\n\r\nContained at 400 acres.\r\nFallback:\r\n\r\nHeld at the river.");
    // The alternative's own text appears exactly once, not once from the body and again from an
    // outcome.
    EXPECT_EQ(text.count("Hold the ridge road."), 1);
    EXPECT_EQ(stored.count("{\\rtf"), 1);
    // The description topic is shown with what was written.
    EXPECT_EQ(form->lstTopics()->currentRow(), 0);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), text);
    // Showing it wrote nothing back; leaving keeps it as it is.
    leave();
    // Comparing the raw stored RTF proves that showing the built text in the editor did not save
    // it again in another form.
    EXPECT_EQ(storedBody(core::kDecisionDescriptionKey), stored);
}

TEST_F(DecisionTest, ChoosingAnAlternativeWithoutAFallbackJoinsItsTextAndTheTargets)
{
    addAlternative({"Direct attack", 1000});
    const int b = describedAlternative({"Confine", 1000, 100, -1}, "Hold the ridge road.", "Contained at 400 acres.",
                                       "Never used.");
    open();
    // Something typed in the description before the choice is replaced when the user says so.
    form->topic()->bodyEditor()->textEdit()->setFocus();
    QTest::keyClicks(form->topic()->bodyEditor()->textEdit(), "scratch notes");
    // The scripted Yes answers the single question about replacing the typed text.
    prompter.answer(ui::Answer::Yes);
    form->cboAlternatives()->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(selectedKey(), QString::number(b));
    EXPECT_EQ(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)),
              "Hold the ridge road.\r\n\r\nContained at 400 acres.");

    // Picking the alternative already selected changes nothing.
    const QString stored = storedBody(core::kDecisionDescriptionKey);
    leave();
    open();
    // After leaving and opening, the stored selection brings the combo back to the second
    // alternative.
    EXPECT_EQ(form->cboAlternatives()->currentIndex(), 1);
    form->cboAlternatives()->setCurrentIndex(0);
    // Going to the first alternative and back again must end with the same plain text as before
    // the round trip.
    form->cboAlternatives()->setCurrentIndex(1);
    EXPECT_EQ(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)), richtext::RtfToPlainText(stored));
}

TEST_F(DecisionTest, OpeningBuildsABuiltDescriptionAgainButKeepsTheUsersOwn)
{
    const int a = describedAlternative({"Direct attack", 1000, 70, 30}, "Attack at the head.", "Caught in a day.",
                                       "Held at the river.");
    open();
    // Choosing the Fallback alternative stores a built description, which later opens may build
    // again.
    form->cboAlternatives()->setCurrentIndex(0);
    leave();
    // The Target's description changes on the Outcomes worksheet.
    auto target = model::GetAlternative(a)->Outcome(OutcomeKind::Target);
    target->SetDescription(Rtf("Caught in two days."));
    target->SaveChanges();
    open();
    // Reopening rebuilt the description from the changed Target, both in storage and in the
    // editor.
    EXPECT_TRUE(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)).contains("Caught in two days."));
    EXPECT_TRUE(form->topic()->bodyEditor()->plainText().contains("Caught in two days."));
    leave();

    // The Fallback is given up: the description is built again without it.
    auto fallback = model::GetAlternative(a)->Outcome(OutcomeKind::Fallback);
    // Once the Fallback is hidden, the rebuild switches to the target-only layout, with no fixed
    // sentence and no labels.
    fallback->SetbShow(false);
    fallback->SaveChanges();
    open();
    EXPECT_EQ(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)),
              "Attack at the head.\r\n\r\nCaught in two days.");
    leave();

    // A description of the user's own that happens to begin with "This" is kept.
    storeBody(core::kDecisionDescriptionKey, Rtf("This is the strategy the line officer chose."));
    const QString own = storedBody(core::kDecisionDescriptionKey);
    open();
    leave();
    EXPECT_EQ(storedBody(core::kDecisionDescriptionKey), own);
}

// What the user adds to a built description, here or on the Report Topics worksheet, is theirs:
// coming back to the worksheet builds nothing over it.
TEST_F(DecisionTest, ASentenceAddedToABuiltDescriptionIsKept)
{
    describedAlternative({"Direct attack", 1000, 70, 30}, "Attack at the head.", "Caught in a day.",
                         "Held at the river.");
    open();
    form->cboAlternatives()->setCurrentIndex(0);
    QTextEdit* body = form->topic()->bodyEditor()->textEdit();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    // The words are typed at the very end, after "Held at the river.", so the body no longer
    // matches what was built.
    QTest::keyClicks(body, " Call the county first.");
    leave();
    open();
    EXPECT_TRUE(form->topic()->bodyEditor()->plainText().endsWith("Held at the river. Call the county first."));
    EXPECT_TRUE(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey))
                    .endsWith("Held at the river. Call the county first."));
    leave();

    // The same text edited on the Report Topics worksheet, which stores the item as this one does.
    const QString edited = Rtf(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey))
                                   .replace("\r\n", "\n") + "\nSigned off by the duty officer.");
    storeBody(core::kDecisionDescriptionKey, edited);
    open();
    leave();
    // An exact match shows opening neither rebuilt nor reformatted the edited body.
    EXPECT_EQ(storedBody(core::kDecisionDescriptionKey), edited);
}

// Choosing another alternative replaces a description that is still the text last built, across
// leaving the worksheet and reopening the file, without a word; one the user has edited only
// when the user says so.
TEST_F(DecisionTest, ChoosingAnotherAlternativeAsksBeforeReplacingAnEditedDescription)
{
    const int a = describedAlternative({"Direct attack", 1000, 70, 30}, "Attack at the head.", "Caught in a day.",
                                       "Held at the river.");
    describedAlternative({"Confine", 1000, 100, -1}, "Hold the ridge road.", "Contained at 400 acres.", "-");
    const QString builtA = "This alternative includes a Fallback outcome.\r\n\r\nAttack at the head.\r\n\r\n"
                           "Target:\r\n\r\nCaught in a day.\r\nFallback:\r\n\r\nHeld at the river.";
    const QString builtB = "Hold the ridge road.\r\n\r\nContained at 400 acres.";
    // Reads the stored description as plain text, for comparing with builtA and builtB.
    auto storedText = [this] { return richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)); };
    QTextEdit* body = nullptr;
    auto typeAtEnd = [&](const QString& keys) {
        // The editor is fetched again on each call because open() makes a new form, and body keeps
        // the latest one for the key presses below.
        body = form->topic()->bodyEditor()->textEdit();
        body->setFocus();
        body->moveCursor(QTextCursor::End);
        QTest::keyClicks(body, keys);
    };

    open();
    form->cboAlternatives()->setCurrentIndex(0);
    EXPECT_EQ(storedText(), builtA);
    leave();
    // Reopening the file shows the "still as built" state does not depend on anything kept in
    // memory.
    reopen();
    open();
    typeAtEnd("x");
    // Typing and erasing one character leaves the text equal to builtB's source, so the switch
    // below asks nothing.
    QTest::keyClick(body, Qt::Key_Backspace);   // touched, but the text is what was built
    form->cboAlternatives()->setCurrentIndex(1);
    EXPECT_EQ(storedText(), builtB);
    EXPECT_TRUE(prompter.messages().isEmpty());

    // Words added, then another alternative: asked, and No (the default) keeps the text.
    typeAtEnd(" Call the county first.");
    // The body now differs from what was built, so this switch must ask first.
    form->cboAlternatives()->setCurrentIndex(0);
    ASSERT_EQ(prompter.messages().size(), 1);
    const ui::Message& asked = prompter.messages().front();
    EXPECT_EQ(asked.title, "Decision");
    EXPECT_EQ(asked.text, "The Selected Alternative Description has been edited.\r\n"
                          "Replace it with the description of A. Direct attack? Your edits will be lost.\r\n"
                          "Choose No to keep the text as it is.");
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked.icon, ui::Icon::Warning);
    EXPECT_EQ(asked.defaultButton, ui::Answer::No);
    // With No, the selection still moves to the first alternative, but the description stays
    // builtB plus the typed words.
    EXPECT_EQ(selectedKey(), QString::number(a));
    EXPECT_EQ(storedText(), builtB + " Call the county first.");
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), builtB + " Call the county first.");
    // The editor keeps what it can undo: Ctrl+Z takes back the words typed before the question.
    body->setFocus();
    // Undo stops as soon as the text equals builtB, and the 30-press limit keeps a failing undo
    // from looping forever.
    for (int i = 0; i < 30 && form->topic()->bodyEditor()->plainText() != builtB; ++i)
        QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), builtB);
    typeAtEnd(" Call the county first.");

    // Still the user's text after a reopen: asked again, and Yes replaces it.
    leave();
    reopen();
    open();
    // The body is still edited after the reopen, so the next switch asks again and the scripted
    // Yes lets it replace.
    prompter.answer(ui::Answer::Yes);
    form->cboAlternatives()->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(storedText(), builtB);
    EXPECT_EQ(form->topic()->bodyEditor()->plainText(), builtB);
    form->cboAlternatives()->setCurrentIndex(0);
    // The count stays at one: after a Yes the body is exactly what was built, so switching to the
    // first alternative replaces it without asking.
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(storedText(), builtA);
}

TEST_F(DecisionTest, RationaleEditsAreStoredOnTopicChangeAndOnLeaving)
{
    addAlternative({"Direct attack", 1000});
    open();
    form->lstTopics()->setCurrentRow(1);
    EXPECT_EQ(form->current()->ItemKey(), core::kDecisionRationaleKey);
    // The instructions label shows the current item's text.
    EXPECT_EQ(form->lblInstructions()->text(), form->current()->ItemText());
    form->topic()->bodyEditor()->textEdit()->setFocus();
    QTest::keyClicks(form->topic()->bodyEditor()->textEdit(), "Least cost and safest");
    form->lstTopics()->setCurrentRow(0);
    // Moving back to row 0 is enough to store the rationale typed while row 1 was current.
    EXPECT_TRUE(storedBody(core::kDecisionRationaleKey).contains("Least cost and safest"));
    form->topic()->nameBox()->setFocus();
    form->topic()->nameBox()->selectAll();
    // The heading is typed on the description topic and is checked only after leave(), in the
    // Heading field of its row.
    QTest::keyClicks(form->topic()->nameBox(), "Chosen strategy");
    leave();
    auto rs = db().OpenTable("Items");
    rs->Seek(core::kDecisionDescriptionKey);
    EXPECT_EQ(rs->Field("Heading").toString(), "Chosen strategy");
}

TEST_F(DecisionTest, KeyboardOnlyChoosesAnAlternativeAndReachesTheRationale)
{
    const int a = describedAlternative({"Direct attack", 1000}, "Attack at the head.", "Caught in a day.", "-");
    open();
    // The form must be the active window for the Alt shortcuts to reach it.
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), form->cboAlternatives());
    // From no choice, Down picks the first alternative; with no Fallback shown its description is
    // the target-only one.
    QTest::keyClick(form->cboAlternatives(), Qt::Key_Down);
    EXPECT_EQ(selectedKey(), QString::number(a));
    EXPECT_EQ(richtext::RtfToPlainText(storedBody(core::kDecisionDescriptionKey)),
              "Attack at the head.\r\n\r\nCaught in a day.");
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), form->lstTopics());
    // Down on the topic list moves from the description to the rationale.
    QTest::keyClick(form->lstTopics(), Qt::Key_Down);
    EXPECT_EQ(form->current()->ItemKey(), core::kDecisionRationaleKey);
}

TEST_F(DecisionTest, NoAlternativesShowsTheEmptyStateAndKeepsTheTopicsEditable)
{
    open();
    // With no alternatives the empty-state label shows and the combo is disabled, while the topic
    // editor can still be used.
    EXPECT_TRUE(form->lblNoAlternatives()->isVisible());
    EXPECT_FALSE(form->cboAlternatives()->isEnabled());
    EXPECT_EQ(form->lblLeastCost()->text(), "");
    EXPECT_TRUE(form->topic()->bodyEditor()->isEnabled());
    EXPECT_EQ(selectedKey(), "");
}

} // namespace
