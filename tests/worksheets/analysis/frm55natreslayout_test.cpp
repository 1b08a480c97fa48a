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
#include "support/drawntext.h"
#include "support/layoutcheck.h"
#include "support/placedarea.h"
#include "support/placedform.h"
#include "worksheets/analysis/frm55natresfmu.h"
#include "worksheets/common/gridfit.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSet>

#include <memory>

using worksheets::frm55NatRes;
using worksheets::frm55NatResFMU;

namespace {

// The worksheet area the main window leaves a form, placed and maximized on a 1280 x 1024 screen.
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
                if (detail.visualRect(detail.gridModel()->index(0, j)).right() < detail.viewport()->width())
                    EXPECT_TRUE(texts.contains(share)) << "FMU " << j << ": " << share.toStdString() << " not drawn in "
                                                       << texts.join(" | ").toStdString();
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
