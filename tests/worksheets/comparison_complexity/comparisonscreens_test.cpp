// The comparison worksheets on a filled analysis, as a fire manager sees them: every form
// shows every alternative, and with TOLMAR_KEEP_PNG set each is saved as a picture.

#include "core/costsource.h"
#include "core/g0items.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "platform/chart/barchart.h"
#include "platform/grid/grid.h"
#include "support/hugefigures.h"
#include "support/keeppicture.h"
#include "support/placedform.h"
#include "support/worksheet_fixture.h"
#include "worksheets/comparison_complexity/frm62graphs.h"
#include "worksheets/comparison_complexity/frm63decisiontree.h"
#include "worksheets/comparison_complexity/frm64matrix.h"
#include "worksheets/comparison_complexity/frm65decision.h"
#include "core/g8summary.h"
#include "core/c0item.h"
#include "platform/richtext/rtf.h"
#include "platform/canvas/canvas.h"
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

using namespace worksheets::comparison_complexity;

namespace {

// Each test starts from the base fixture's state and then builds kSmallAnalysis in it.
class FilledAnalysis : public WorksheetFixture<> {
protected:
    void SetUp() override
    {
        WorksheetFixture::SetUp();
        testsupport::BuildAnalysis(testsupport::kSmallAnalysis);
    }
};

TEST_F(FilledAnalysis, Graphs)
{
    frm62Graphs form;
    // The form is placed as a shell before Setup, so Setup runs with the form already placed.
    testsupport::PlaceAsShell(form);
    form.resize(1000, 760);
    form.Setup();
    form.show();
    const int n = model::GetAlternatives().Count();
    ASSERT_EQ(n, testsupport::kSmallAnalysis.alternatives);
    // The cost chart has one row per alternative.
    EXPECT_EQ(form.chtCosts()->rowCount(), n);
    EXPECT_GT(form.chtCriteria()->columnCount(), 0);
    testsupport::KeepPicture(form, "frm62graphs.png");
}

TEST_F(FilledAnalysis, DecisionTree)
{
    frm63DecisionTree form;
    testsupport::PlaceAsShell(form);
    form.resize(800, 560);
    form.Setup();
    form.show();
    // Drawing 1 on an alternative with a Fallback, drawing 2 on the one after it; the third
    // alternative (C) keeps its Fallback hidden.
    EXPECT_TRUE(form.picDecisionTree(1)->drawing().texts().contains("Fallback Plan"));
    // Index 2 is the third alternative, whose Fallback stays hidden in drawing 2.
    form.cboAlternative(2)->setCurrentIndex(2);
    EXPECT_FALSE(form.picDecisionTree(2)->drawing().texts().contains("Fallback Plan"));
    testsupport::KeepPicture(form, "frm63decisiontree.png");
}

TEST_F(FilledAnalysis, Matrix)
{
    frm64Matrix form;
    testsupport::PlaceAsShell(form);
    form.resize(1250, 760);
    form.Setup();
    form.show();
    // The matrix grid has four columns per alternative plus three more.
    EXPECT_EQ(form.Grid1()->cols(), 4 * model::GetAlternatives().Count() + 3);
    testsupport::KeepPicture(form, "frm64matrix.png");
}

TEST_F(FilledAnalysis, Decision)
{
    frm65Decision form;
    testsupport::PlaceAsShell(form);
    form.resize(1000, 620);
    form.Setup();
    form.show();
    // The builder stored the first alternative as the selection; choosing the second writes
    // its description.
    EXPECT_EQ(form.cboAlternatives()->currentIndex(), 0);
    // Changing the combo stores the chosen alternative's key as the selection and writes its
    // description into summary item 291.
    form.cboAlternatives()->setCurrentIndex(1);
    EXPECT_EQ(model::GetSelectedAlternativeKey(), model::GetAlternatives().At(1)->ItemKey());
    EXPECT_TRUE(richtext::RtfToPlainText(core::GetSummaryItem(291)->Body()).startsWith("This alternative"));
    testsupport::KeepPicture(form, "frm65decision.png");
}

// Parameterised over testsupport::kAnalysisShapes: each shape builds an analysis of its own size.
class HugeFigures : public WorksheetFixture<>, public ::testing::WithParamInterface<testsupport::AnalysisShape> {
protected:
    void SetUp() override
    {
        WorksheetFixture::SetUp();
        testsupport::BuildAnalysis(GetParam().size);
    }
};

// A file the open takes, however large its figures (see hugefigures.h): every comparison worksheet
// shows what it can. Each chart's axis takes in every bar that has a figure, so that none is left
// off it; no figure is written as the number it is not.
TEST_P(HugeFigures, EveryComparisonWorksheetShowsWhatItCan)
{
    static const QRegularExpression kNoNumber(QStringLiteral("\\b(inf|nan)\\b"), QRegularExpression::CaseInsensitiveOption);
    // Builds the analysis once, closes the file, applies the shape's optional hand-written change,
    // and copies the result to a ".built" file as the baseline for every figure set.
    const QString built = path() + QStringLiteral(".built");
    core::CloseDatafile();
    if (GetParam().change)
        testsupport::WriteByHand(path(), GetParam().change);
    ASSERT_TRUE(QFile::copy(path(), built));
    // For each set of huge figures, the data file is restored from the baseline and the figures
    // are written into it by hand. The file is then reopened and the model caches cleared, so that
    // the forms read the new values rather than cached ones.
    for (const auto& figures : testsupport::kHugeFigures) {
        SCOPED_TRACE(figures.name);
        core::CloseDatafile();
        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_TRUE(QFile::copy(built, path()));
        testsupport::WriteByHand(path(), figures.sql);
        reopen();
        testsupport::ClearModelCaches();

        frm62Graphs graphs;
        testsupport::PlaceAsShell(graphs);
        graphs.resize(1000, 760);
        graphs.Setup();
        graphs.show();
        // The axis must be finite and take in every row. Stacked rows sum their negatives and
        // positives apart; other rows use the lowest and highest bar. Both start at 0, so the axis
        // must include zero, and non-finite values are skipped. Rows and columns count from 1.
        for (chart::BarChart* c : {graphs.chtSafety(), graphs.chtCriteria(), graphs.chtCosts()}) {
            SCOPED_TRACE(c->objectName().toStdString());
            ASSERT_TRUE(std::isfinite(c->axisMin()) && std::isfinite(c->axisMax()));
            for (int r = 1; r <= c->rowCount(); ++r) {
                double below = 0, above = 0;
                for (int col = 1; col <= c->columnCount(); ++col) {
                    const double v = c->data(r, col);
                    if (!std::isfinite(v))
                        continue;
                    if (c->isStacked())
                        (v < 0 ? below : above) += v;
                    else
                        below = std::min(below, v), above = std::max(above, v);
                }
                EXPECT_LE(c->axisMin(), below) << "row " << r;
                EXPECT_GE(c->axisMax(), above) << "row " << r;
            }
        }

        frm63DecisionTree tree;
        testsupport::PlaceAsShell(tree);
        tree.resize(800, 560);
        tree.Setup();
        tree.show();
        // Every alternative is shown in turn in drawing 1, and no text in that drawing may contain
        // "inf" or "nan" as a word.
        for (int i = 0; i < model::GetAlternatives().Count(); ++i) {
            tree.cboAlternative(1)->setCurrentIndex(i);
            for (const QString& text : tree.picDecisionTree(1)->drawing().texts())
                EXPECT_FALSE(text.contains(kNoNumber)) << text.toStdString();
        }

        frm64Matrix matrix;
        testsupport::PlaceAsShell(matrix);
        matrix.resize(1250, 760);
        matrix.Setup();
        matrix.show();
        // Grid cells count from 0 in both directions; every cell is checked for the same words.
        const grid::Grid& cells = *matrix.Grid1();
        for (int r = 0; r < cells.rows(); ++r)
            for (int col = 0; col < cells.cols(); ++col)
                EXPECT_FALSE(cells.text(r, col).contains(kNoNumber)) << r << "," << col;
    }
}

// Each instance is named after its shape's name field.
INSTANTIATE_TEST_SUITE_P(Shapes, HugeFigures, ::testing::ValuesIn(testsupport::kAnalysisShapes),
                         [](const ::testing::TestParamInfo<testsupport::AnalysisShape>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
