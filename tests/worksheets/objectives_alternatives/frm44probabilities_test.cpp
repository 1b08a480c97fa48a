/*
 * Tests for the probabilities worksheet, which has a list of alternatives, a label with the chosen
 * one's name and a drawn tree of outcome boxes. It also has, for the Target and the Fallback, a
 * success-percent box, a failure label and a rationale editor. The fixture saves A (no Fallback,
 * Target 70 %) and B (a shown Fallback at 60 %), then each test opens the form. The tests type
 * into the boxes and check the text shown, the Success stored, the failure label (100 minus the
 * stored value) and the tree's shapes. They also check that layout stays still across alternatives
 * and that the list shows only whole entries.
 */
#include "worksheets/objectives_alternatives/frm44probabilities.h"

#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "platform/canvas/canvas.h"
#include "support/keeppicture.h"
#include "support/placedarea.h"
#include "support/worksheet_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using model::OutcomeKind;
using canvas::Shape;
using worksheets::frm44Probabilities;

namespace {

class ProbabilitiesTest : public WorksheetFixture<frm44Probabilities> {
protected:
    // The tests compare widget focus and layout, so the window is given a fixed size and made
    // active first.
    ProbabilitiesTest() : WorksheetFixture({.size = {776, 470}, .waitUntilActive = true}) {}
    // A without a Fallback, B with one.
    void storeAlternatives()
    {
        auto a = model::AddAlternative("A");
        a->SetHeading("Direct attack");
        a->SaveChanges();
        // The size and contain time are set as strings, as a box would give them.
        a->Outcome(OutcomeKind::Target)->SetFireSize("1200");
        a->Outcome(OutcomeKind::Target)->SetContainTimeString("3");
        a->Outcome(OutcomeKind::Target)->SetSuccess(70);
        a->Outcome(OutcomeKind::Target)->SaveChanges();
        auto b = model::AddAlternative("B");
        b->SetHeading("Indirect with burnout");
        b->SaveChanges();
        b->Outcome(OutcomeKind::Fallback)->SetbShow(true);
        b->Outcome(OutcomeKind::Fallback)->SetSuccess(60);
        b->Outcome(OutcomeKind::Fallback)->SetSuccessRationale("Ridge top holds in most years");
        b->Outcome(OutcomeKind::Fallback)->SaveChanges();
        // Clearing the caches makes open() read both alternatives back from storage.
        testsupport::ClearModelCaches();
    }
    // The Extreme outcome has no box: txtSuccess returns nullptr for it.
    QLineEdit* box(OutcomeKind n) { return form->txtSuccess(n); }
    // Types keys one by one into a box whose text was selected on entry.
    void typeKeys(OutcomeKind n, const QStringList& keys)
    {
        box(n)->setFocus();
        // The selection makes the first key replace the box's text.
        box(n)->selectAll();
        for (const QString& k : keys)
            QTest::keyClicks(box(n), k);
    }
    // Top-left corner of the box drawn under that title; (-1, -1) when there is none.
    QPoint boxAt(const QString& title)
    {
        const QList<Shape>& shapes = form->tree()->drawing().shapes();
        // Starting at 1 keeps shapes[i - 1] in range.
        for (int i = 1; i < shapes.size(); ++i)
            if (shapes[i].kind == Shape::Kind::Text && shapes[i].text == title && shapes[i - 1].kind == Shape::Kind::Rect)
                return {shapes[i - 1].x1, shapes[i - 1].y1};
        return {-1, -1};
    }
    int boxTop(const QString& title) { return boxAt(title).y(); }
    int boxLeft(const QString& title) { return boxAt(title).x(); }
};

TEST_F(ProbabilitiesTest, TypedPercentagesStayAsTypedAndStoreWholeNumbers)
{
    storeAlternatives();
    open();
    model::c53Outcome* target = form->current()->Outcome(OutcomeKind::Target).get();
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "70");
    EXPECT_EQ(form->lblFailure(OutcomeKind::Target)->text(), "30");

    // "12.5" stays shown as typed with the cursor at its end (4), while only the whole number 12
    // is stored and the label shows 100 - 12 = 88.
    typeKeys(OutcomeKind::Target, {"1", "2", ".", "5"});
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "12.5");
    EXPECT_EQ(box(OutcomeKind::Target)->cursorPosition(), 4);
    EXPECT_EQ(target->Success(), 12);
    EXPECT_EQ(form->lblFailure(OutcomeKind::Target)->text(), "88");   // the complement of what is stored
    // Leaving the box takes the value: it then shows what is stored.
    form->txtRationale(OutcomeKind::Target)->setFocus();
    // Moving the focus away rewrites the box from the stored value, 12.
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "12");

    typeKeys(OutcomeKind::Target, {"7", "5"});
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "75");
    EXPECT_EQ(target->Success(), 75);
    EXPECT_EQ(form->lblFailure(OutcomeKind::Target)->text(), "25");
}

TEST_F(ProbabilitiesTest, OutOfRangeAndStrayKeysAreClamped)
{
    storeAlternatives();
    open();
    model::c53Outcome* target = form->current()->Outcome(OutcomeKind::Target).get();
    // Each case types its keys into a fully selected box, then checks the text shown, the cursor
    // at its end, the value stored and the failure label as 100 minus that value.
    const struct {
        QStringList keys;
        const char* shown;
        int stored;
    } cases[] = {
        {{"1", "5", "0"}, "100", 100}, {{"-", "5"}, "0", 0},   {{"0", "7"}, "7", 7},     {{"5", "x"}, "5", 5},
        {{"9", "9", ".", "9"}, "99.9", 100}, {{"1", "0", "0", ".", "5"}, "100", 100}, {{"."}, ".", 0},
    };
    for (const auto& c : cases) {
        typeKeys(OutcomeKind::Target, c.keys);
        EXPECT_EQ(box(OutcomeKind::Target)->text(), c.shown) << c.keys.join("").toStdString();
        EXPECT_EQ(box(OutcomeKind::Target)->cursorPosition(), box(OutcomeKind::Target)->text().size()) << c.keys.join("").toStdString();
        EXPECT_EQ(target->Success(), c.stored) << c.keys.join("").toStdString();
        EXPECT_EQ(form->lblFailure(OutcomeKind::Target)->text(), QString::number(100 - c.stored));
    }
    // Emptying the box gives a selected 0, which the next digit replaces.
    typeKeys(OutcomeKind::Target, {"4"});
    // Backspace on the single digit empties the box, which then holds a selected "0", so the next
    // key replaces it rather than making "06".
    QTest::keyClick(box(OutcomeKind::Target), Qt::Key_Backspace);
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "0");
    EXPECT_EQ(box(OutcomeKind::Target)->selectedText(), "0");
    QTest::keyClicks(box(OutcomeKind::Target), "6");
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "6");
    // A minus typed first reads 0, and stays for the number it starts: typed or pasted, a
    // negative number gives 0.
    typeKeys(OutcomeKind::Target, {"-"});
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "-");
    EXPECT_EQ(target->Success(), 0);
    // Pasted nonsense of any kind.
    for (const char* text : {"1e308", "-1e308", "nan", "\u221E", "$50", "50%", "4294967346"}) {
        box(OutcomeKind::Target)->setText(text);
        EXPECT_GE(target->Success(), 0) << text;
        EXPECT_LE(target->Success(), 100) << text;
    }
}

TEST_F(ProbabilitiesTest, FiftyAndFiftyGiveFiftyTwentyFiveTwentyFive)
{
    storeAlternatives();
    open();
    // Row 1 is B, the alternative with a Fallback.
    form->lstAlternatives()->setCurrentRow(1);
    model::c51Alternative* b = form->current();
    ASSERT_EQ(b->ItemName(), "B");
    typeKeys(OutcomeKind::Target, {"5", "0"});
    typeKeys(OutcomeKind::Fallback, {"5", "0"});
    EXPECT_EQ(form->lblFailure(OutcomeKind::Fallback)->text(), "50");
    // Target 50 %; in the 50 % where it fails, the Fallback succeeds half the time, 25 %, and the
    // Extreme takes the remaining 25 %.
    EXPECT_EQ(b->OutcomePercent(OutcomeKind::Target), 50);
    EXPECT_EQ(b->OutcomePercent(OutcomeKind::Fallback), 25);
    EXPECT_EQ(b->OutcomePercent(OutcomeKind::Extreme), 25);
    leave();
    // What is stored for the Fallback is its own box's 50, not its 25 % share of the whole.
    EXPECT_EQ(stored("Outcomes", model::GetAlternatives().At(1)->Outcome(OutcomeKind::Fallback)->ItemKey(), "Success").toInt(), 50);
}

// A damaged file may hold any percent: the boxes show what the expected values weigh with.
TEST_F(ProbabilitiesTest, StoredPercentsOutsideTheRangeShowAsTheyWeigh)
{
    storeAlternatives();
    // 250 and -7 lie outside 0 to 100 and can only come from the file; no box lets them in.
    auto b = model::GetAlternatives().At(1);
    b->Outcome(OutcomeKind::Target)->SetSuccess(250);
    b->Outcome(OutcomeKind::Target)->SaveChanges();
    b->Outcome(OutcomeKind::Fallback)->SetSuccess(-7);
    b->Outcome(OutcomeKind::Fallback)->SaveChanges();
    testsupport::ClearModelCaches();
    open();
    form->lstAlternatives()->setCurrentRow(1);
    // The boxes show the clamped values, 100 and 0, with failures 0 and 100, and OutcomePercent
    // weighs the Target at 100 as well.
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "100");
    EXPECT_EQ(form->lblFailure(OutcomeKind::Target)->text(), "0");
    EXPECT_EQ(box(OutcomeKind::Fallback)->text(), "0");
    EXPECT_EQ(form->lblFailure(OutcomeKind::Fallback)->text(), "100");
    EXPECT_EQ(form->current()->OutcomePercent(OutcomeKind::Target), 100);
    // Passing through the boxes writes nothing.
    box(OutcomeKind::Target)->setFocus();
    box(OutcomeKind::Fallback)->setFocus();
    form->txtRationale(OutcomeKind::Target)->setFocus();
    EXPECT_EQ(box(OutcomeKind::Target)->text(), "100");
    leave();
    // Focus passing through the boxes without typing leaves the stored 250 untouched.
    EXPECT_EQ(stored("Outcomes", model::GetAlternatives().At(1)->Outcome(OutcomeKind::Target)->ItemKey(), "Success").toInt(), 250);
}

TEST_F(ProbabilitiesTest, TheTreeHasAFallbackBranchOnlyWhereTheAlternativeHasOne)
{
    storeAlternatives();
    open();
    EXPECT_EQ(form->lblAlternative()->text(), "A. Direct attack");
    QStringList texts = form->tree()->drawing().texts();
    EXPECT_TRUE(texts.contains("Target Outcome"));
    EXPECT_TRUE(texts.contains("Extreme Outcome"));
    EXPECT_FALSE(texts.contains("Fallback Outcome"));
    EXPECT_TRUE(texts.contains("1200"));
    // With no Fallback, its boxes are hidden but still exist, unlike the Extreme's, which do not.
    EXPECT_FALSE(form->txtSuccess(OutcomeKind::Fallback)->isVisibleTo(form.get()));
    EXPECT_FALSE(form->txtRationale(OutcomeKind::Fallback)->isVisibleTo(form.get()));
    // The Extreme takes the rest: it has no boxes of its own to type into.
    EXPECT_EQ(form->txtSuccess(OutcomeKind::Extreme), nullptr);
    EXPECT_EQ(form->lblFailure(OutcomeKind::Extreme), nullptr);
    EXPECT_EQ(form->txtRationale(OutcomeKind::Extreme), nullptr);
    EXPECT_EQ(form->lblDiscuss()->text(), "Discuss probabilities");
    // Without a Fallback the Extreme box stands in the Target's column, where the plan would be.
    const int planTop = boxTop("Extreme Outcome");
    EXPECT_EQ(boxLeft("Extreme Outcome"), boxLeft("Target Outcome"));

    form->lstAlternatives()->setCurrentRow(1);
    texts = form->tree()->drawing().texts();
    EXPECT_TRUE(texts.contains("Fallback Outcome"));
    EXPECT_TRUE(texts.contains("Fallback"));
    // With a Fallback, the Extreme box moves down to 3660 twips and into the Fallback's column,
    // beside the Target's.
    EXPECT_EQ(boxTop("Extreme Outcome"), 3660);
    EXPECT_EQ(boxLeft("Extreme Outcome"), boxLeft("Fallback Outcome"));
    EXPECT_NE(boxLeft("Fallback Outcome"), boxLeft("Target Outcome"));
    EXPECT_LT(planTop, 3660);
    EXPECT_TRUE(form->txtSuccess(OutcomeKind::Fallback)->isVisibleTo(form.get()));
    EXPECT_EQ(form->txtSuccess(OutcomeKind::Fallback)->text(), "60");
    EXPECT_EQ(form->lblFailure(OutcomeKind::Fallback)->text(), "40");
    EXPECT_EQ(form->txtRationale(OutcomeKind::Fallback)->toPlainText(), "Ridge top holds in most years");
    EXPECT_EQ(form->lblDiscuss()->text(), "Discuss probabilities for primary strategy");

    // No child box overlaps a drawn outcome box.
    const QList<Shape>& shapes = form->tree()->drawing().shapes();
    // Shapes are in twips; this factor turns them into pixels to compare them with the child
    // widgets' geometry.
    const double scale = form->tree()->pixelsPerTwip();
    for (QWidget* child : {static_cast<QWidget*>(form->txtSuccess(OutcomeKind::Target)), static_cast<QWidget*>(form->txtSuccess(OutcomeKind::Fallback)),
                           static_cast<QWidget*>(form->lblFailure(OutcomeKind::Target)), static_cast<QWidget*>(form->lblFailure(OutcomeKind::Fallback))})
        for (const Shape& s : shapes)
            if (s.kind == Shape::Kind::Rect && s.x2 - s.x1 > 2000) {
                const QRect drawn(QPoint(int(s.x1 * scale), int(s.y1 * scale)), QPoint(int(s.x2 * scale), int(s.y2 * scale)));
                EXPECT_FALSE(drawn.intersects(child->geometry())) << child->objectName().toStdString();
            }
}

TEST_F(ProbabilitiesTest, SwitchingAlternativesSavesThePreviousOne)
{
    storeAlternatives();
    open();
    const int targetA = form->current()->Outcome(OutcomeKind::Target)->ItemKey();
    typeKeys(OutcomeKind::Target, {"4", "0"});
    form->txtRationale(OutcomeKind::Target)->setFocus();
    QTest::keyClicks(form->txtRationale(OutcomeKind::Target), "Crews are short");
    // Typing alone writes nothing: the 40 and the rationale reach storage only when another
    // alternative is chosen.
    EXPECT_EQ(stored("Outcomes", targetA, "Success").toInt(), 70);
    form->lstAlternatives()->setCurrentRow(1);
    EXPECT_EQ(stored("Outcomes", targetA, "Success").toInt(), 40);
    EXPECT_EQ(stored("Outcomes", targetA, "SuccessRationale").toString(), "Crews are short");
    // B's own rationale is shown.
    EXPECT_EQ(form->txtRationale(OutcomeKind::Target)->toPlainText(), "");
}

// An alternative of a 150-character name without a Fallback and one of a short name with one,
// in the placed window: choosing the other moves and resizes nothing at the top of the page,
// where the list shrank and the name's box moved as the name changed; the long name shows its
// end, its whole text in the tooltip.
TEST_F(ProbabilitiesTest, ChoosingAnotherAlternativeMovesNothing)
{
    storeAlternatives();
    const auto a = model::GetAlternatives().At(0);
    a->SetHeading(QString("Hold the ridge line from the county road to the river, ").repeated(3).left(141) + " north");
    a->SaveChanges();
    const QString longName = a->Label();
    ASSERT_EQ(longName.size(), 150);
    testsupport::ClearModelCaches();
    open();
    testsupport::PlacedWorksheetArea placed(*form);
    form->layout()->invalidate();   // laid out as a child, not as the window it was
    form->layout()->activate();
    QWidget* watched[] = {form->lstAlternatives(), form->lblAlternative(), form->tree()};
    // Records each watched widget's rectangle in the host's coordinates, so any move or resize
    // inside the page shows up as a difference.
    const auto places = [&] {
        QList<QRect> at;
        for (QWidget* w : watched)
            at << QRect(w->mapTo(&placed.host(), QPoint(0, 0)), w->size());
        return at;
    };
    const QList<QRect> first = places();
    EXPECT_EQ(form->lblAlternative()->toolTip(), longName);
    // Switching B, A, B covers both directions between the long name and the short one.
    for (int row : {1, 0, 1}) {
        form->lstAlternatives()->setCurrentRow(row);
        QApplication::processEvents();
        EXPECT_EQ(places(), first) << "row " << row;
    }
    // The loop ends on B, whose short name fits, so no tooltip is needed.
    EXPECT_EQ(form->lblAlternative()->toolTip(), "") << "the short name shows whole";
    // The label's right edge, mapped into the host, must not pass the host's width even for the
    // long name.
    EXPECT_LE(form->lblAlternative()->mapTo(&placed.host(), QPoint(form->lblAlternative()->width(), 0)).x(),
              placed.host().width());
}

TEST_F(ProbabilitiesTest, AFileWithoutAlternativesSaysSo)
{
    open();
    // With no alternatives, opening the form shows a single "No alternatives" message and leaves
    // it without a current alternative.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "No alternatives");
    EXPECT_EQ(form->current(), nullptr);
    EXPECT_FALSE(form->txtSuccess(OutcomeKind::Target)->isEnabled());
    QTest::keyClicks(form->txtSuccess(OutcomeKind::Target), "50");   // nothing to store into, nothing breaks
    leave();
}

} // namespace

namespace {

// The alternative list was three and a half entries tall in the maximized window, its fourth
// entry half hidden: the list shows whole entries, four of one line where it has them, in the
// placed window and maximized, with typical names and with names of 150 characters that break
// into lines; it scrolls to the others.
class ProbabilitiesListTest : public ProbabilitiesTest {
protected:
    // Saves one alternative per heading, lettered from 'A', then opens the form and tries it in
    // two areas: the placed worksheet size and 1260 by 938.
    void check(const QStringList& headings, int shownAtLeast)
    {
        int n = 0;
        for (const QString& heading : headings) {
            auto alt = model::AddAlternative(QString(QChar('A' + n++)));
            alt->SetHeading(heading);
            alt->SaveChanges();
        }
        testsupport::ClearModelCaches();
        open();
        for (const QSize area : {QSize(testsupport::PlacedWorksheetArea::kWidth, testsupport::PlacedWorksheetArea::kHeight),
                                 QSize(1260, 938)}) {
            SCOPED_TRACE(area.width());
            QWidget host;
            host.resize(area);
            // The form is made a child of a host of the area's size, so its layout works as a page
            // within a window.
            form->setParent(&host);
            form->setMinimumSize(0, 0);
            form->setGeometry(QRect(QPoint(0, 0), area));
            host.show();
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_LE(form->layout()->minimumSize().height(), area.height()) << "the page is squeezed";
            QListWidget& list = *form->lstAlternatives();
            // Scrolling to the first and then the last entry checks the list both at its top and
            // after scrolling.
            for (int top : {0, list.count() - 1}) {
                list.scrollToItem(list.item(top));
                QApplication::processEvents();
                const int room = list.viewport()->height();
                int whole = 0;
                for (int r = 0; r < list.count(); ++r) {
                    const QRect at = list.visualItemRect(list.item(r));
                    // Entries wholly outside the viewport are skipped; any entry partly inside
                    // fails the check below, since it must lie wholly within it.
                    if (at.bottom() < 0 || at.top() >= room)
                        continue;
                    EXPECT_TRUE(at.top() >= 0 && at.bottom() < room)
                        << "entry " << r << " at " << at.top() << " to " << at.bottom() << " of " << room;
                    ++whole;
                }
                // With fewer entries than shownAtLeast, all of them must show whole.
                EXPECT_GE(whole, std::min<int>(shownAtLeast, list.count()));
            }
            testsupport::KeepPicture(host, QStringLiteral("tab44_list_%1_%2_%3.png")
                                               .arg(headings.size()).arg(headings.first().size()).arg(area.width()));
            // Detaching the form before the host goes out of scope keeps Qt from deleting it with
            // its parent, so the next area can use it.
            form->setParent(nullptr);
        }
    }
};

// Six short names of one line each.
const QStringList kTypical = {"Direct attack on the west flank", "Confine to the ridge system",
                              "Indirect from Forest Road 12",    "Monitor and protect the homes",
                              "Burn out from the river",         "Hold the county road"};

// Every name is the same text cut at 139 characters plus ", no. NN" (8 characters, zero-padded),
// so each heading has 147 characters and each label 150.
QStringList LongNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QString("Hold the ridge line from the county road to the river above the old mill road, below the "
                         "lookout on Cedar Ridge and east of the Pine Flats homes and the power line")
                         .left(139) +
                     QString(", no. %1").arg(i, 2, 10, QChar('0'));
    return names;
}

TEST_F(ProbabilitiesListTest, FourTypicalNames) { check(kTypical.mid(0, 4), 4); }
// Twelve entries need scrolling; at least four must still show whole at the top and at the end.
TEST_F(ProbabilitiesListTest, TwelveTypicalNames) { check(kTypical + kTypical, 4); }
TEST_F(ProbabilitiesListTest, TwoTypicalNames) { check(kTypical.mid(0, 2), 2); }
// Names of 150 characters break into several lines, so at least one whole entry must show.
TEST_F(ProbabilitiesListTest, FourNamesOf150Characters) { check(LongNames(4), 1); }
TEST_F(ProbabilitiesListTest, TwelveNamesOf150Characters) { check(LongNames(12), 1); }

} // namespace
