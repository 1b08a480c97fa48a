#include "worksheets/comparison_complexity/frm63decisiontree.h"

#include "core/costsource.h"
#include "core/g0items.h"
#include "model/c34nvctable.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "model/g51alternatives.h"
#include "platform/canvas/canvas.h"
#include "support/keeppicture.h"
#include "support/placedform.h"
#include "support/worksheet_fixture.h"
#include "worksheets/comparison_complexity/registerforms.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>

using worksheets::comparison_complexity::frm63DecisionTree;

namespace {

class DecisionTreeTest : public WorksheetFixture<frm63DecisionTree> {
protected:
    DecisionTreeTest() : WorksheetFixture({.size = {900, 560}}) {}
    frm63DecisionTree& open()
    {
        reload();
        return WorksheetFixture::open();
    }
    const canvas::Drawing& drawing(int i) const { return form->picDecisionTree(i)->drawing(); }
    // Where the text starting with prefix is drawn, the first one at x or right of it;
    // (-1, -1) when there is none.
    QPoint textAt(int picture, const QString& prefix, int x = 0) const
    {
        for (const canvas::Shape& s : drawing(picture).shapes())
            if (s.kind == canvas::Shape::Kind::Text && s.text.startsWith(prefix) && s.x1 >= x)
                return {s.x1, s.y1};
        return {-1, -1};
    }
    bool hasLine(int picture, int x1, int y1, int x2, int y2) const
    {
        for (const canvas::Shape& s : drawing(picture).shapes())
            if (s.kind == canvas::Shape::Kind::Line && s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2)
                return true;
        return false;
    }
};

TEST_F(DecisionTreeTest, IsTheRegisteredFormOfItsWorksheet)
{
    worksheets::comparison_complexity::RegisterForms();
    std::unique_ptr<worksheets::WorksheetForm> made = testsupport::CreateForm("tab63");
    ASSERT_NE(dynamic_cast<frm63DecisionTree*>(made.get()), nullptr);
    made->Setup();
    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab63");
}

TEST_F(DecisionTreeTest, WithoutAFallbackOneChanceNodeLeadsToTargetAndExtreme)
{
    addAlternative({"A long strategy label that runs past thirty-five", 250000, 70});
    open();
    EXPECT_EQ(textAt(1, "A. A long strategy label that runs p"), QPoint(-1, -1));
    EXPECT_EQ(textAt(1, "A. A long strategy label"), QPoint(120, 730));
    // The name is longer than its picker shows at its place: the tree right of the alternative's
    // node stands right of its place, every part of it alike.
    const int lead = textAt(1, "Target Outcome").x() - 3620;
    EXPECT_GT(lead, 0);
    EXPECT_EQ(textAt(1, "70%"), QPoint(2960 + lead, 420));
    EXPECT_EQ(textAt(1, "30%"), QPoint(2960 + lead, 1150));
    EXPECT_EQ(textAt(1, "Target Outcome"), QPoint(3620 + lead, 40));
    EXPECT_EQ(textAt(1, "Extreme Outcome"), QPoint(3620 + lead, 1420));
    EXPECT_EQ(textAt(1, "Fallback Plan"), QPoint(-1, -1));
    EXPECT_EQ(textAt(1, "Expected Cost:  $"), QPoint(120, 1330));
    EXPECT_TRUE(drawing(1).texts().contains("Expected Cost:  $180,000"));   // 70% of 250,000
    EXPECT_TRUE(drawing(1).texts().contains("Estimated Cost:  $250,000"));
    EXPECT_TRUE(hasLine(1, 60, 930, 3060 + lead, 930));
    EXPECT_TRUE(hasLine(1, 3060 + lead, 930, 3560 + lead, 1620));
    EXPECT_TRUE(hasLine(1, 3560 + lead, 1620, 6210 + lead, 1620));
    EXPECT_FALSE(hasLine(1, 6210 + lead, 1620, 6710 + lead, 770));
    // One alternative: the second drawing is hidden, its list empty.
    EXPECT_FALSE(form->picDecisionTree(2)->isVisible());
    EXPECT_EQ(form->cboAlternative(2)->count(), 0);
}

TEST_F(DecisionTreeTest, WithAFallbackTheSecondNodeSplitsBetweenFallbackAndExtreme)
{
    addAlternative({"Direct attack", 1000});
    addAlternative({"Confine", 1000, 70, 60});
    open();
    // Drawing 2 starts on the second alternative.
    EXPECT_TRUE(form->picDecisionTree(2)->isVisible());
    EXPECT_EQ(form->cboAlternative(2)->currentIndex(), 1);
    EXPECT_EQ(textAt(2, "B. Confine"), QPoint(120, 730));
    EXPECT_EQ(textAt(2, "70%"), QPoint(2960, 420));
    EXPECT_EQ(textAt(2, "30%"), QPoint(2960, 1150));
    EXPECT_EQ(textAt(2, "60%"), QPoint(6110, 950));
    EXPECT_EQ(textAt(2, "40%"), QPoint(6110, 1870));
    EXPECT_EQ(textAt(2, "Fallback Plan"), QPoint(3620, 1420));
    EXPECT_EQ(textAt(2, "Fallback Outcome"), QPoint(6770, 570));
    EXPECT_EQ(textAt(2, "Extreme Outcome"), QPoint(6770, 1950));
    EXPECT_TRUE(hasLine(2, 6210, 1620, 6710, 2150));
    EXPECT_TRUE(hasLine(2, 6710, 770, 9360, 770));
    // Drawing 1, the first alternative, has no Fallback: 100% and 0%.
    EXPECT_EQ(textAt(1, "100%"), QPoint(2960, 420));
    EXPECT_EQ(textAt(1, "0%"), QPoint(2960, 1150));

    // The user picks the other alternative for drawing 1.
    form->cboAlternative(1)->setCurrentIndex(1);
    EXPECT_EQ(textAt(1, "B. Confine"), QPoint(120, 730));
    EXPECT_EQ(textAt(1, "Fallback Outcome"), QPoint(6770, 570));
}

TEST_F(DecisionTreeTest, AStoredChanceOutsideZeroToHundredShowsAsTheModelWeighsIt)
{
    const int a = addAlternative({"Direct attack", 1000, 70, 60});
    auto alt = model::GetAlternative(a);
    db().Execute("UPDATE Outcomes SET Success = 150 WHERE ItemKey = ?", {alt->Outcome(model::OutcomeKind::Target)->ItemKey()});
    db().Execute("UPDATE Outcomes SET Success = -20 WHERE ItemKey = ?", {alt->Outcome(model::OutcomeKind::Fallback)->ItemKey()});
    open();
    EXPECT_EQ(textAt(1, "100%"), QPoint(2960, 420));
    EXPECT_EQ(textAt(1, "0%"), QPoint(2960, 1150));
    EXPECT_EQ(textAt(1, "0%", 6110), QPoint(6110, 950));
    EXPECT_EQ(textAt(1, "100%", 6110), QPoint(6110, 1870));
}

TEST_F(DecisionTreeTest, NVCLinesShowOnlyWhenTheNVCTableHoldsAValue)
{
    addAlternative({"Direct attack", 1000, 70, 60});
    open();
    for (const QString& t : drawing(1).texts()) {
        EXPECT_FALSE(t.startsWith("Expected NVC Loss:")) << t.toStdString();
        EXPECT_FALSE(t.startsWith("Estimated NVC Loss:")) << t.toStdString();
    }
    model::c34NVCTable* nvc = model::GetNVCTable(0);
    nvc->SetNVCCellValue(2, 3, -40);
    nvc->SaveChanges();
    open();
    EXPECT_EQ(textAt(1, "Expected NVC Loss:  $"), QPoint(120, 1730));
    // Under the Target, the Fallback and the Extreme outcome.
    EXPECT_EQ(textAt(1, "Estimated NVC Loss:  $"), QPoint(3620, 240 + 900));
    EXPECT_EQ(drawing(1).texts().filter("Estimated NVC Loss:").size(), 3);
}

TEST_F(DecisionTreeTest, NoAlternativesSaysSoAndDrawsNothing)
{
    open();
    EXPECT_TRUE(form->lblNoAlternatives()->isVisible());
    EXPECT_TRUE(drawing(1).isEmpty());
    EXPECT_FALSE(form->cboAlternative(1)->isEnabled());
    EXPECT_FALSE(form->picDecisionTree(2)->isVisible());
    testsupport::KeepPicture(*form, "frm63decisiontree_empty.png");
}

} // namespace

// A name cut short ends in an ellipsis, and its tooltip tells it whole: the first 35 characters
// were shown as if they were all of it ("A. Direct attack with hand crews an").
TEST_F(DecisionTreeTest, ANameCutShortEndsInAnEllipsisAndIsWholeInItsTooltip)
{
    const QString i31(31, u'i');
    struct Case {
        QString heading;
        QString shown;   // with the alternative's letter
        bool cut;
    };
    const Case cases[] = {
        {"Direct attack", "A. Direct attack", false},
        {i31 + "i", "B. " + i31 + "i", false},                        // 35 characters
        {i31 + "ii", "C. " + i31 + "i" + QChar(0x2026), true},        // 36
        {i31 + " tail", "D. " + i31 + QChar(0x2026), true},           // the cut falls after a blank
    };
    for (const Case& c : cases)
        addAlternative({c.heading, 1000});
    open();
    canvas::Canvas* picture = form->picDecisionTree(1);
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.shown.toStdString());
        form->cboAlternative(1)->setCurrentIndex(n);
        EXPECT_EQ(textAt(1, c.shown.left(3)), QPoint(120, 730));
        EXPECT_TRUE(drawing(1).texts().contains(c.shown));
        // The pointer rests on the name's third character.
        const QPoint at = QPointF(120 + picture->textWidth(c.shown.left(3)), 730 + 60).toPoint() *
                          picture->pixelsPerTwip();
        QHelpEvent hover(QEvent::ToolTip, at, picture->mapToGlobal(at));
        QApplication::sendEvent(picture, &hover);
        EXPECT_EQ(QToolTip::isVisible(), c.cut);
        if (c.cut) {
            EXPECT_EQ(QToolTip::text(), c.shown.left(3) + c.heading);
        }
        QToolTip::hideText();
        QApplication::processEvents();
    }
}

// A wide name (capitals, other scripts) ends before the chance node's percentages: it ran across
// the branches into the Target's facts.
TEST_F(DecisionTreeTest, AWideNameEndsBeforeTheChanceNode)
{
    addAlternative({"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1000});
    addAlternative({"\u03A9mega \u0411\u0440\u0430\u043D\u0434\u043C\u0430\u0443\u044D\u0440 \u5317\u4EAC \u00C5sa \u00D8re ridge", 1000});
    open();
    for (int picture : {1, 2}) {
        SCOPED_TRACE(picture);
        const canvas::Shape* name = nullptr;
        for (const canvas::Shape& s : drawing(picture).shapes())
            if (s.kind == canvas::Shape::Kind::Text && s.x1 == 120 && s.y1 == 730)
                name = &s;
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text.endsWith(QChar(0x2026))) << name->text.toStdString();
        // The percentages begin at 2960, right of their place as far as the tree stands.
        const int lead = textAt(picture, "Target Outcome").x() - 3620;
        EXPECT_LE(120 + form->picDecisionTree(picture)->textWidth(name->text), 2960 + lead) << name->text.toStdString();
    }
}

namespace {

// Where a drop-down list lies in its drawing, in twips.
QRect TwipsRect(const QWidget& box, const canvas::Canvas& picture)
{
    const double perTwip = picture.pixelsPerTwip();
    const QRect r = box.geometry();
    return QRectF(r.x() / perTwip, r.y() / perTwip, r.width() / perTwip, r.height() / perTwip).toAlignedRect();
}

// The room the field of a drop-down list has for its text, in pixels.
int FieldWidth(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
}

} // namespace

// The pickers showed "B. Confine...dge system" in the maximized window, empty drawing beside
// them: a name takes the room beside its picker up to the first chance node, whole where it fits
// there and whole in the tooltip where it is still cut; the picker lies over none of the drawing.
class DecisionTreePickers : public DecisionTreeTest {
protected:
    // In the worksheet area of the maximized window unless another size is given.
    void check(const QStringList& headings, bool whole, QSize size = {1260, 938})
    {
        int n = 0;
        for (const QString& heading : headings)
            addAlternative({heading, 1000.0 * ++n, 70, n % 2 ? 60 : -1});
        open();
        checkAt(size, whole);
    }

    // The worksheet as it shows once the window gives it the size.
    void checkAt(QSize size, bool whole)
    {
        form->resize(size);
        QApplication::processEvents();
        for (int i : {1, 2}) {
            SCOPED_TRACE(i);
            QComboBox& box = *form->cboAlternative(i);
            canvas::Canvas& picture = *form->picDecisionTree(i);
            for (int entry = 0; entry < box.count(); ++entry) {
                box.setCurrentIndex(entry);
                QApplication::processEvents();
                const QString text = box.currentText();
                if (whole)   // to a fraction of a pixel, as the box cuts it
                    EXPECT_LE(std::ceil(QFontMetricsF(box.font()).horizontalAdvance(text)) + 2, FieldWidth(box))
                        << text.toStdString();
                else   // wider than the list was made
                    EXPECT_GT(box.width(), int(2232 * picture.pixelsPerTwip()) + 1);
                EXPECT_EQ(box.toolTip(), text);
                // Clear of every text and line drawn beside it.
                const QRect at = TwipsRect(box, picture);
                for (const canvas::Shape& s : picture.drawing().shapes()) {
                    if (s.kind == canvas::Shape::Kind::Text) {
                        const QRect ink(s.x1, s.y1, picture.textWidth(s.text), picture.textHeight());
                        EXPECT_FALSE(ink.intersects(at)) << s.text.toStdString();
                    } else if (s.kind == canvas::Shape::Kind::Line) {
                        for (int k = 0; k <= 50; ++k) {
                            const QPoint p(s.x1 + (s.x2 - s.x1) * k / 50, s.y1 + (s.y2 - s.y1) * k / 50);
                            if (at.contains(p)) {
                                ADD_FAILURE() << "over the line (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
                                break;
                            }
                        }
                    }
                }
            }
        }
        testsupport::KeepPicture(*form, QStringLiteral("frm63decisiontree_pickers_%1.png").arg(whole ? "typical" : "long"));
    }
};

TEST_F(DecisionTreePickers, TypicalNamesShowWhole)
{
    check({"Direct attack on the west flank", "Confine to the ridge system", "Indirect from Forest Road 12",
           "Monitor and protect the homes"},
          true);
}

// "A. Direct attack w… crews and engines" beside some 500 pixels of the worksheet left empty: a
// name the drawing has no room for beside its picker moves the tree aside into the room the
// worksheet has, in the window as placed and maximized, and as the window changes size.
TEST_F(DecisionTreePickers, NamesTheDrawingHasNoRoomForMoveTheTreeAside)
{
    const QStringList headings{"Direct attack with hand crews and engines", "Indirect attack from the ridge roads",
                               "Confine within the natural barriers"};
    check(headings, true, QSize(776, 470));
    const int lead = textAt(1, "Target Outcome").x() - 3620;
    for (const QSize size : {QSize(1260, 938), QSize(776, 470)}) {
        SCOPED_TRACE(size.width());
        checkAt(size, true);
        // The tree stands right of its place as far as the longest name needs, at any size alike.
        EXPECT_EQ(textAt(1, "Target Outcome").x() - 3620, lead);
        EXPECT_GT(lead, 0);
        EXPECT_TRUE(hasLine(1, 60, 930, 3060 + lead, 930));
        EXPECT_EQ(textAt(1, "Fallback Outcome"), QPoint(6770 + lead, 570));
        EXPECT_LE(form->picDecisionTree(1)->geometry().right(), form->width() - 1);
    }
}

TEST_F(DecisionTreePickers, NamesOf150CharactersTakeTheRoomAndTheTooltip)
{
    const QString stem = QString("Confine to the ridge system along the north fork of the river above the old mill road, "
                                 "below the lookout on Cedar Ridge and east of the Pine Flats homes and the power line")
                             .left(147);
    check({stem + "-1", stem + "-2", stem + "-3", stem + "-4"}, false);
}
