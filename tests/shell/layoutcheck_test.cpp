// The layout walk's check of controls over controls, on small forms whose controls stand where
// they are put, as most worksheets place theirs: what is drawn over something drawn is found,
// what only stands over a plain background or inside a frame is not.

#include "support/layoutcheck.h"

#include "platform/grid/grid.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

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

QFrame* Box(QWidget* parent, const QRect& at, bool filled = false)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(filled ? QFrame::NoFrame : QFrame::Box);
    frame->setAutoFillBackground(filled);
    frame->setGeometry(at);
    return frame;
}

struct Case {
    const char* name;
    std::function<void(QWidget*)> build;
    bool overlap;
};

const Case kCases[] = {
    {"two captions whose words cross",
     [](QWidget* f) {
         Caption(f, "Time to contain the fire", QRect(10, 10, 200, 20));
         Caption(f, "days", QRect(60, 10, 100, 20));
     },
     true},
    {"two captions whose boxes meet beyond their words",
     [](QWidget* f) {
         Caption(f, "Acres", QRect(10, 10, 200, 20));
         Caption(f, "days", QRect(120, 10, 100, 20));
     },
     false},
    {"a button over a grid",
     [](QWidget* f) {
         auto* g = new grid::Grid(f);
         g->setRows(5);
         g->setCols(3);
         g->setGeometry(10, 10, 200, 100);
         Button(f, QRect(150, 50, 100, 30));
     },
     true},
    {"a grid over a caption",
     [](QWidget* f) {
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
         Caption(f, "Inside", QRect(20, 20, 100, 20));
     },
     false},
    {"a button across a frame's edge",
     [](QWidget* f) {
         Box(f, QRect(10, 10, 200, 100));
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
         group->setGeometry(10, 10, 250, 100);
         (new QLineEdit(group))->setGeometry(4, 0, 120, 22);
     },
     true},
    {"a box inside its group box",
     [](QWidget* f) {
         auto* group = new QGroupBox(QStringLiteral("Cost source"), f);
         group->setGeometry(10, 10, 250, 100);
         (new QLineEdit(group))->setGeometry(10, 40, 120, 22);
     },
     false},
};

TEST(LayoutCheck, FindsWhatIsDrawnOverWhatIsDrawnHoweverPlaced)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("form"));
        form->setGeometry(50, 50, 400, 300);
        c.build(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        const QStringList overlaps = testsupport::LayoutFaults(form.get()).filter(QStringLiteral(" overlap "));
        EXPECT_EQ(!overlaps.isEmpty(), c.overlap) << overlaps.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LayoutCheck, FindsAControlOutOfItsForm)
{
    QWidget form;
    form.setGeometry(50, 50, 400, 300);
    Button(&form, QRect(360, 10, 80, 25));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(testsupport::LayoutFaults(&form).filter(QStringLiteral("inside")).size(), 1);
}

} // namespace
