// The layout walk's check of controls over controls, on small forms whose controls stand where
// they are put, as most worksheets place theirs: what is drawn over something drawn is found,
// what only stands over a plain background or inside a frame is not.

#include "support/layoutcheck.h"
#include "support/roomcheck.h"

#include "platform/canvas/canvas.h"
#include "platform/grid/grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Places a label at the exact rectangle given, with no layout involved, so the check sees the
// geometry the case chose.
QLabel* Caption(QWidget* parent, const char* text, const QRect& at)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setGeometry(at);
    return label;
}

QPushButton* Button(QWidget* parent, const QRect& at)
{
    auto* button = new QPushButton(QStringLiteral("Go"), parent);
    button->setGeometry(at);
    return button;
}

// With filled set, the frame has no outline and paints its own background, so it counts as
// something drawn; without it, only an outline is drawn over an unpainted inside. The panel and
// frame cases below depend on this difference.
QFrame* Box(QWidget* parent, const QRect& at, bool filled = false)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(filled ? QFrame::NoFrame : QFrame::Box);
    frame->setAutoFillBackground(filled);
    frame->setGeometry(at);
    return frame;
}

// One form to build, and whether the overlap check should report at least one overlap on it.
struct Case {
    const char* name;
    std::function<void(QWidget*)> build;
    bool overlap;
};

// Qt stacks siblings in the order they are created, so a later control lies over an earlier one.
// The two filled-panel cases differ only in that order, and so do their expected results.
const Case kCases[] = {
    {"two captions whose words cross",
     [](QWidget* f) {
         Caption(f, "Time to contain the fire", QRect(10, 10, 200, 20));
         Caption(f, "days", QRect(60, 10, 100, 20));
     },
     true},
    {"two captions whose boxes meet beyond their words",
     [](QWidget* f) {
         // The boxes share x 120 to 210, but "Acres" is short enough that only the boxes meet, not
         // the drawn words.
         Caption(f, "Acres", QRect(10, 10, 200, 20));
         Caption(f, "days", QRect(120, 10, 100, 20));
     },
     false},
    {"a button over a grid",
     [](QWidget* f) {
         // The grid covers 10..210 x 10..110; the button at 150..250 x 50..80 lies over the grid's
         // lower right part.
         auto* g = new grid::Grid(f);
         g->setRows(5);
         g->setCols(3);
         g->setGeometry(10, 10, 200, 100);
         Button(f, QRect(150, 50, 100, 30));
     },
     true},
    {"a grid over a caption",
     [](QWidget* f) {
         // The caption's row, y 90..110, lies within the grid's 10..110. Because the grid is
         // created afterwards, it is drawn over the caption.
         Caption(f, "Detail Table", QRect(10, 90, 200, 20));
         auto* g = new grid::Grid(f);
         g->setRows(5);
         g->setCols(3);
         g->setGeometry(10, 10, 200, 100);
     },
     true},
    {"a caption inside a frame",
     [](QWidget* f) {
         Box(f, QRect(10, 10, 200, 100));
         // The caption at 20..120 x 20..40 stays inside the outline of the frame at 10..210 x
         // 10..110, so it touches no edge.
         Caption(f, "Inside", QRect(20, 20, 100, 20));
     },
     false},
    {"a button across a frame's edge",
     [](QWidget* f) {
         Box(f, QRect(10, 10, 200, 100));
         // The button spans x 180..240, across the frame's right edge at 210.
         Button(f, QRect(180, 50, 60, 25));
     },
     true},
    {"a caption over a filled panel below it",
     [](QWidget* f) {
         Box(f, QRect(0, 0, 300, 60), true);
         Caption(f, "On the panel", QRect(10, 10, 100, 20));
     },
     false},
    {"a filled panel over a caption below it",
     [](QWidget* f) {
         Caption(f, "Under the panel", QRect(10, 10, 100, 20));
         Box(f, QRect(0, 0, 300, 60), true);
     },
     true},
    {"controls of two panels that cross",
     [](QWidget* f) {
         // The panels overlap at x 100..200. The left button sits at 150..190 in form coordinates
         // and the right one at 155..195, so the check must compare controls of different parents
         // in the form's coordinates.
         auto* left = new QWidget(f);
         left->setGeometry(0, 0, 200, 100);
         Button(left, QRect(150, 10, 40, 20));
         auto* right = new QWidget(f);
         right->setGeometry(100, 0, 200, 100);
         Button(right, QRect(55, 10, 40, 20));
     },
     true},
    {"pages stacked with one shown",
     [](QWidget* f) {
         // Both pages and their buttons lie in the same place; only page 0 is visible, so the
         // hidden page's button must not be counted.
         for (int page = 0; page < 2; ++page) {
             auto* w = new QWidget(f);
             w->setGeometry(0, 0, 300, 100);
             Button(w, QRect(10, 10, 60, 25));
             w->setVisible(page == 0);
         }
     },
     false},
    {"a box on its group box's title",
     [](QWidget* f) {
         auto* group = new QGroupBox(QStringLiteral("Cost source"), f);
         // The line edit at y 0 of the group box lies on the row where the group box draws its
         // title.
         group->setGeometry(10, 10, 250, 100);
         (new QLineEdit(group))->setGeometry(4, 0, 120, 22);
     },
     true},
    {"a box inside its group box",
     [](QWidget* f) {
         auto* group = new QGroupBox(QStringLiteral("Cost source"), f);
         // At y 40 the line edit lies below the title row.
         group->setGeometry(10, 10, 250, 100);
         (new QLineEdit(group))->setGeometry(10, 40, 120, 22);
     },
     false},
};

TEST(LayoutCheck, FindsWhatIsDrawnOverWhatIsDrawnHoweverPlaced)
{
    // Each case gets a fresh 400 x 300 form, so controls of one case cannot affect the next.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("form"));
        form->setGeometry(50, 50, 400, 300);
        c.build(form.get());
        form->show();
        // The form must be exposed before checking, so that geometry and visibility are settled
        // when the walk reads them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Only faults containing " overlap " decide this test; the walk's other kinds of fault are
        // checked elsewhere.
        const QStringList overlaps = testsupport::LayoutFaults(form.get()).filter(QStringLiteral(" overlap "));
        EXPECT_EQ(!overlaps.isEmpty(), c.overlap) << overlaps.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LayoutCheck, FindsAControlOutOfItsForm)
{
    QWidget form;
    form.setGeometry(50, 50, 400, 300);
    // The button spans x 360..440 in a form 400 wide, so it runs 40 px past the form's right edge
    // and should give exactly one "inside" fault.
    Button(&form, QRect(360, 10, 80, 25));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::LayoutFaults(&form).filter(QStringLiteral("inside")).size(), 1);
}

// A text cut short is a fault where its rows leave room beside it for a few more of its letters,
// whatever stands there: nothing, a grid's unused width, a drawing's empty part; not where the
// row is taken, by a neighbour, a grid's columns, a drawing or a caption's place in its form.
const char* const kName = "A. Direct attack with hand crews and engines - Target";

QLabel* NameBox(QWidget* parent, const QRect& at, const char* text = kName)
{
    auto* box = new QLabel(QLatin1String(text), parent);
    box->setFrameShape(QFrame::Panel);
    box->setGeometry(at);
    return box;
}

// Both column widths are the given number times 15. With 50, the two columns leave about half of a
// 250 px grid unused; with 125, they take all of it.
grid::Grid* Columns(QWidget* parent, const QRect& at, int columnWidth)
{
    auto* g = new grid::Grid(parent);
    g->setRows(3);
    g->setCols(2);
    g->setColWidth(0, columnWidth * 15);
    g->setColWidth(1, columnWidth * 15);
    g->setGeometry(at);
    return g;
}

// A picker holding the name, in a drawing whose line runs to lineEnd (twips).
void PickerInDrawing(QWidget* parent, int lineEnd)
{
    // The picker is a child of the canvas, so the room beside it depends on how far the drawn line
    // runs: 3000 or 5800 twips across a canvas 380 px wide.
    auto* picture = new canvas::Canvas(parent);
    picture->setGeometry(10, 10, 380, 200);
    picture->drawLine(60, 930, lineEnd, 930);
    auto* picker = new QComboBox(picture);
    picker->addItem(QLatin1String(kName));
    picker->setGeometry(4, 4, 120, 22);
}

// The two expectations are checked separately: whether any control shows its text cut, and whether
// CutBesideRoom reports a fault.
struct RoomCase {
    const char* name;
    std::function<void(QWidget*)> build;
    bool cut;    // a text is cut short
    bool room;   // with room beside it
};

const RoomCase kRoomCases[] = {
    {"a cut name beside nothing", [](QWidget* f) { NameBox(f, QRect(10, 10, 120, 22)); }, true, true},
    {"a cut name whose row a neighbour fills",
     [](QWidget* f) {
         NameBox(f, QRect(10, 10, 120, 22));
         // The button runs from 136 to 392, filling the row right of the name box up to within 8
         // px of the form's edge.
         Button(f, QRect(136, 10, 256, 22));
     },
     true, false},
    {"a whole name beside nothing", [](QWidget* f) { NameBox(f, QRect(10, 10, 120, 22), "A. Direct"); }, false, false},
    {"a cut name beside a grid whose columns leave half of it unused",
     [](QWidget* f) {
         Columns(f, QRect(10, 10, 250, 200), 50);
         // The name box at 266..392 stands beside the grid's 10..260, so the room in its row
         // depends on how much of the grid its columns use.
         NameBox(f, QRect(266, 10, 126, 22));
     },
     true, true},
    {"a cut name beside a grid whose columns take it all",
     [](QWidget* f) {
         Columns(f, QRect(10, 10, 250, 200), 125);
         NameBox(f, QRect(266, 10, 126, 22));
     },
     true, false},
    {"a cut picker in a drawing that ends short of the form's edge",
     [](QWidget* f) { PickerInDrawing(f, 3000); },
     true, true},
    {"a cut picker in a drawing that runs to the form's edge",
     [](QWidget* f) { PickerInDrawing(f, 5800); },
     true, false},
    {"a cut name in its form's column of boxes, its caption short of the captions' column",
     [](QWidget* f) {
         auto* group = new QGroupBox(QStringLiteral("Value protected"), f);
         group->setGeometry(0, 0, 400, 120);
         auto* form = new QFormLayout(group);
         // The empty rectangle is replaced when the form layout places the box in its column.
         form->addRow(QStringLiteral("Outcome:"), NameBox(group, QRect()));
         form->addRow(QStringLiteral("Expected value protected:"), new QLineEdit(group));
     },
     true, false},
    {"a cut name right of a margin no row uses",
     [](QWidget* f) {
         Caption(f, "Select Alternative", QRect(100, 10, 120, 20));
         // The caption fixes a left margin at x 100. The name box runs from there to the form's
         // right edge at 400, so no row leaves room beside it.
         NameBox(f, QRect(100, 40, 300, 22), "A. Direct attack with hand crews and engines from Forest Road 12 - Target");
     },
     true, false},
};

TEST(LayoutCheck, FindsATextCutBesideRoomInItsRows)
{
    for (const RoomCase& c : kRoomCases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("form"));
        form->setGeometry(50, 50, 400, 300);
        c.build(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // findChildren searches recursively, so controls inside panels, group boxes and canvases
        // are all tested for a cut text.
        const QList<QWidget*> controls = form->findChildren<QWidget*>();
        EXPECT_EQ(std::any_of(controls.begin(), controls.end(), testsupport::roomcheck::ShowsCut), c.cut);
        const QStringList faults = testsupport::CutBesideRoom(form.get());
        EXPECT_EQ(!faults.isEmpty(), c.room) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
