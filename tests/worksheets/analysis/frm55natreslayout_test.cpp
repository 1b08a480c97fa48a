// The Natural Resource Impacts pages in every shape of analysis, in the worksheet area of the
// placed main window and of the maximized one: every outcome's row reachable (the summary scrolls
// in its own room), every figure whole, no control over another or out of the form; the FMUs'
// names as wide as the room beside their columns allows.

#include "worksheets/analysis/frm55natres.h"

#include "analysisfixture.h"
#include "model/c33fmu.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "model/g51alternatives.h"
#include "platform/grid/griddelegate.h"
#include "platform/ui/screen.h"
#include "support/drawntext.h"
#include "support/layoutcheck.h"
#include "support/placedarea.h"
#include "support/placedform.h"
#include "worksheets/analysis/frm55natresfmu.h"
#include "worksheets/common/gridfit.h"

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QLayout>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <memory>

using worksheets::frm55NatRes;
using worksheets::frm55NatResFMU;

namespace {

// The worksheet area the main window leaves a form, placed and maximized on a 1280 x 1024 screen
// (the maximized window's client area is 1276 x 1020).
struct Area {
    const char* name;
    QSize size;
};
const Area kAreas[] = {{"placed", {testsupport::PlacedWorksheetArea::kWidth, testsupport::PlacedWorksheetArea::kHeight}},
                       {"maximized", {1260, 938}}};

// A form in a host of the given size, as the shell holds it in its client area.
class HostedForm {
public:
    HostedForm(QWidget& form, QSize size) : mForm(form)
    {
        mHost.resize(size);
        mForm.setParent(&mHost);
        mForm.setMinimumSize(0, 0);
        mForm.setGeometry(QRect(QPoint(0, 0), size));
        mHost.show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    ~HostedForm() { mForm.setParent(nullptr); }
    QWidget& host() { return mHost; }

private:
    QWidget mHost;
    QWidget& mForm;
};

// Controls over controls, however they are placed, and controls out of the form; then what the
// shared checks find (every figure and caption whole, a grid able to reach every cell). Content
// that scrolls is left out, and so are a scroll area's own parts.
QStringList Faults(QWidget& form, const testsupport::NameTest& isName)
{
    QApplication::processEvents();
    QStringList faults;
    const auto inScrollArea = [&form](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p))
                return true;
        return false;
    };
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || inScrollArea(w))
            continue;
        const QString where = testsupport::layoutcheck::Where(w, &form);
        const QRect rect(w->mapTo(&form, QPoint(0, 0)), w->size());
        if (!form.rect().contains(rect))
            faults << QStringLiteral("%1 at (%2, %3, %4 x %5) leaves the form")
                          .arg(where).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other <= w || !other->isVisible() || other->isWindow())
                continue;
            if (other->geometry().intersects(w->geometry()))
                faults << QStringLiteral("%1 and %2 overlap").arg(where, testsupport::layoutcheck::Where(other, &form));
        }
        testsupport::layoutcheck::CheckText(w, where, isName, faults);
    }
    return faults;
}

// The names the pages show that may be cut: the FMUs' and the outcomes'.
testsupport::NameTest Names(const worksheets::NatResForm& form)
{
    QSet<QString> names;
    for (const model::c33FMU* fmu : model::GetFMUs())
        names.insert(fmu->ItemName());
    const grid::Grid& outcomes = *form.grdOutcomes();
    for (int r = outcomes.fixedRows(); r < outcomes.rows(); ++r)
        names.insert(outcomes.displayText(r, 0));
    return [names](const QString& text) { return names.contains(text); };
}

// An analysis of the given number of alternatives, the first `fallbacks` of them with their
// Fallback shown and the others without: alternatives + fallbacks + 1 outcome rows.
struct Shape {
    int rows;
    int alternatives;
    int fallbacks;
};
const Shape kShapes[] = {{1, 0, 0}, {2, 1, 0}, {7, 4, 2}, {13, 6, 6}, {25, 12, 12}};

struct Case {
    Shape shape;
    int fmus;
    bool longNames;
};

class NatResLayoutTest : public AnalysisFixture, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        form.reset();
        AnalysisFixture::TearDown();
    }

    void buildShape(const Case& c)
    {
        build({c.shape.alternatives, c.fmus, 3, 2, 1, 4});
        int n = 0;
        for (const auto& alt : model::GetAlternatives().Items()) {
            auto fallback = alt->Outcome(model::OutcomeKind::Fallback);
            const bool shown = n++ < c.shape.fallbacks;
            if (fallback->bShow() != shown) {
                fallback->SetbShow(shown);
                if (shown)
                    fallback->SetSuccess(60);
                fallback->SaveChanges();
            }
        }
        testsupport::ClearModelCaches();
        if (c.longNames)
            testsupport::LengthenEntries();
    }

    worksheets::NatResForm& open(int fmus)
    {
        if (fmus >= 2)
            form = testsupport::NewForm<frm55NatResFMU>();
        else
            form = testsupport::NewForm<frm55NatRes>();
        form->resize(kAreas[0].size);
        form->Setup();
        return *form;
    }

    std::unique_ptr<worksheets::NatResForm> form;
};

TEST_P(NatResLayoutTest, EveryRowReachableEveryFigureWholeNothingOverAnything)
{
    const Case c = GetParam();
    buildShape(c);
    worksheets::NatResForm& page = open(c.fmus);
    ASSERT_EQ(page.grdOutcomes()->rows() - 1, c.shape.rows);
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.name);
        HostedForm hosted(page, area.size);
        QStringList faults = Faults(page, Names(page));
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

        // The summary shows its rows or scrolls to them; the detail below shows the six levels
        // whole, never given up to the summary.
        grid::Grid& outcomes = *page.grdOutcomes();
        const QSize cells = worksheets::CellsSize(outcomes);
        if (cells.height() > outcomes.height()) {
            EXPECT_TRUE(outcomes.verticalScrollBar()->isVisible());
            outcomes.scrollToBottom();
            const int last = outcomes.rows() - 1;
            EXPECT_TRUE(outcomes.viewport()->rect().contains(outcomes.visualRect(outcomes.gridModel()->index(last, 0))))
                << "the last outcome's row cannot be reached";
            outcomes.scrollToTop();
        }
        EXPECT_GE(outcomes.height(), std::min(cells.height(), 4 * outcomes.QTableView::rowHeight(1)));
        for (grid::Grid* detail : page.findChildren<grid::Grid*>()) {
            if (detail == &outcomes || !detail->isVisible())
                continue;
            SCOPED_TRACE(detail->objectName().toStdString());
            EXPECT_FALSE(detail->verticalScrollBar()->isVisible());
            EXPECT_LE(worksheets::CellsSize(*detail).height() - 2 * detail->frameWidth() - 2, detail->viewport()->height());
        }
        // A header's name, cut or whole, leaves room for the FMU's share below it.
        if (c.fmus >= 2) {
            grid::Grid& detail = *page.grdCompute();
            testsupport::TextCapture drawn(detail.width(), detail.height());
            detail.render(&drawn);
            QStringList texts;
            for (const testsupport::DrawnText& t : drawn.texts())
                texts << t.text.trimmed();
            for (int j = 1; j < detail.cols(); ++j) {
                const QString share = detail.text(0, j).section(QLatin1Char('\n'), 1).trimmed();
                if (detail.visualRect(detail.gridModel()->index(0, j)).right() < detail.viewport()->width()) {
                    EXPECT_TRUE(texts.contains(share)) << "FMU " << j << ": " << share.toStdString() << " not drawn in "
                                                       << texts.join(" | ").toStdString();
                }
            }
        }
        AnalysisFixture::keep(hosted.host(), QStringLiteral("tab55-%1rows-%2fmus-%3%4.png")
                                                 .arg(c.shape.rows).arg(c.fmus).arg(area.name)
                                                 .arg(c.longNames ? "-long" : ""));
    }
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Shape& s : kShapes)
        for (int fmus : {0, 2, 6})
            for (bool longNames : {false, true})
                cases.push_back({s, fmus, longNames});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, NatResLayoutTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    const Case& c = info.param;
    return QStringLiteral("Rows%1Fmus%2%3").arg(c.shape.rows).arg(c.fmus).arg(c.longNames ? "Long" : "").toStdString();
});

} // namespace

namespace {

const QStringList kTypicalNames = {"Lower Monument Creek Ponderosa Pine-1", "Pine Flat Wildland Urban Interface-1",
                                   "Cedar Ridge Late-Successional Reserve", "North Fork Mixed Conifer"};

QStringList LongNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Lower Monument Creek Ponderosa Pine along the north fork of the river above the old "
                                "mill road, below the lookout on Cedar Ridge and east of the Pine Flats homes %1")
                     .arg(i)
                     .left(150);
    return names;
}

// The detail's headers cut "Lower Monument Creek Ponderosa Pine-1" to "Lower Mo...e Pine-1" in the
// maximized window, room beside the columns: each FMU's column takes what its name needs of the
// room beside them; a name that must still be cut tells itself whole in its header's tooltip.
class NatResNamesTest : public AnalysisFixture {
protected:
    void TearDown() override
    {
        form.reset();
        AnalysisFixture::TearDown();
    }
    void name(const QStringList& names)
    {
        build({4, int(names.size()), 3, 2, 1, 4});
        int i = 0;
        for (const model::c33FMU* fmu : model::GetFMUs())
            db().Execute(QStringLiteral("UPDATE FMZList SET Name = ? WHERE \"Key\" = ?"), {names[i++], fmu->ItemKey()});
        testsupport::ClearModelCaches();
        form = testsupport::NewForm<frm55NatResFMU>();
        form->resize(kAreas[1].size);
        form->Setup();
    }
    void typical(int fmus);
    void long150(int fmus);
    // The room beside the FMUs' columns that the detail leaves empty, in pixels.
    int roomLeft() const
    {
        const QMargins margins = form->layout()->contentsMargins();
        return form->width() - margins.right() - form->grdTotals()->geometry().right() - 1;
    }
    bool whole(int j) const
    {
        grid::Grid& detail = *form->grdCompute();
        const QString name = model::GetFMUs().at(j - 1)->ItemName();
        return grid::LineWidth(detail.fontMetrics(), name) + 1 <= detail.columnWidth(j);
    }
    std::unique_ptr<frm55NatResFMU> form;
};

void NatResNamesTest::typical(int fmus)
{
    name(kTypicalNames.mid(0, fmus));
    HostedForm hosted(*form, kAreas[1].size);
    for (int j = 1; j <= fmus; ++j)
        EXPECT_TRUE(whole(j)) << form->grdCompute()->text(0, j).toStdString() << " in "
                              << form->grdCompute()->columnWidth(j) << " px";
    EXPECT_FALSE(form->grdCompute()->horizontalScrollBar()->isVisible());
    AnalysisFixture::keep(hosted.host(), QStringLiteral("tab55-names-%1.png").arg(fmus));
}

void NatResNamesTest::long150(int fmus)
{
    name(LongNames(fmus));
    HostedForm hosted(*form, kAreas[1].size);
    grid::Grid& detail = *form->grdCompute();
    EXPECT_LE(roomLeft(), 2) << "the columns leave room beside them";
    for (int j = 1; j <= fmus; ++j)
        EXPECT_GE(detail.columnWidth(j), ui::TwipsToPixels(1800));
    // The first FMU's header, cut, is whole in its tooltip.
    EXPECT_FALSE(whole(1));
    const QRect header = detail.visualRect(detail.gridModel()->index(0, 1));
    QWidget* under = detail.viewport()->childAt(header.center());
    QWidget* target = under ? under : detail.viewport();
    const QPoint at = target->mapFrom(detail.viewport(), header.center());
    QHelpEvent hover(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(model::GetFMUs().first()->ItemName())) << QToolTip::text().toStdString();
    QToolTip::hideText();
    AnalysisFixture::keep(hosted.host(), QStringLiteral("tab55-longnames-%1.png").arg(fmus));
}

TEST_F(NatResNamesTest, TwoTypicalNamesShowWholeMaximized) { typical(2); }
TEST_F(NatResNamesTest, FourTypicalNamesShowWholeMaximized) { typical(4); }
TEST_F(NatResNamesTest, TwoNamesOf150CharactersTakeTheRoomAndTellThemselvesWhole) { long150(2); }
TEST_F(NatResNamesTest, SixNamesOf150CharactersTakeTheRoomAndTellThemselvesWhole) { long150(6); }

} // namespace
