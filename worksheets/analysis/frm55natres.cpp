/*
 * Builds the part the two Natural Resource Impacts pages share, plus the page for one FMU or none.
 * NatResForm lays out the outcome summary, a detail area that each page fills through
 * detailArea(), the average-impact panel and the button that opens frm55FILPercents. Setup fills
 * the summary, selects the first outcome and calls the page's virtual SetupComputeGrid and
 * ShowImpactComputation. Picking another outcome row, or closing the FIL dialog, runs
 * ShowImpactComputation again. For frm55NatRes, that multiplies each level's share of the burned
 * area by the level's NVC per acre and adds the results into the impact per acre.
 */
#include "worksheets/analysis/frm55natres.h"

#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c33fmu.h"
#include "model/c34nvctable.h"
#include "model/c53outcome.h"
#include "model/c64burnarea.h"
#include "model/g33fmus.h"
#include "model/textnumbers.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/guard.h"
#include "platform/ui/screen.h"
#include "worksheets/analysis/frm55filpercents.h"
#include "worksheets/common/figurepanel.h"
#include "worksheets/common/gridfit.h"
#include "worksheets/common/outcomegrids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace worksheets {

namespace {

// Each caption on the page is made here as a word-wrapped label, bold when asked. Callers that
// need their own object name overwrite the one set here, as the introduction does.
QLabel* Text(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace

NatResForm::NatResForm(const QString& formName, const QStringList& introduction, const QString& detailTitle,
                       QWidget* parent)
    : WorksheetForm(formName, parent)
{
    // The introduction's paragraphs are joined with a blank line between them into one label.
    auto* intro = Text(introduction.join(QStringLiteral("\n\n")), this);
    intro->setObjectName(QStringLiteral("FLabel1"));
    mFIL = new QPushButton(tr("Change FIL percents"), this);
    mFIL->setObjectName(QStringLiteral("cmdFIL"));
    mOutcomes = new grid::Grid(this);
    mOutcomes->setObjectName(QStringLiteral("grdOutcomes"));
    mCompute = new grid::Grid(this);
    mCompute->setObjectName(QStringLiteral("grdCompute"));
    mImpactPerAcre = new FigurePanel(QStringLiteral("lblImpactPerAcre"), 90, this);

    auto* filRow = new QHBoxLayout;
    filRow->addWidget(Text(tr("The fire intensity level (FIL) affects the impact of the fire. Indicate the relative "
                              "amount of the fire area that will burn at each intensity level by clicking the Change "
                              "FIL percents button."),
                           this),
                      1);
    filRow->addWidget(mFIL, 0, Qt::AlignTop);

    auto* perAcre = new QHBoxLayout;
    perAcre->addWidget(new QLabel(tr("Average Impact per Acre"), this));
    perAcre->addWidget(mImpactPerAcre);
    perAcre->addStretch(1);

    // Starts with the bold detail title only. The page adds its own controls below it through
    // detailArea(), so frm55NatRes places mCompute, not this constructor.
    mDetailArea = new QVBoxLayout;
    mDetailArea->addWidget(Text(detailTitle, this, true));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(filRow);
    layout->addWidget(Text(tr("Select an Outcome to see its details below."), this));
    layout->addWidget(Text(tr("Summary Table: Overall impact for each Outcome."), this, true));
    layout->addWidget(mOutcomes, 1);
    layout->addLayout(mDetailArea);
    layout->addLayout(perAcre);
    setTabOrder(mFIL, mOutcomes);
    setTabOrder(mOutcomes, mCompute);

    connect(mOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &NatResForm::grdOutcomes_EnterCell));
    connect(mFIL, &QPushButton::clicked, this, ui::Guarded(this, &NatResForm::cmdFIL_Click));
}

void NatResForm::Setup()
{
    // SetupComputeGrid and ShowImpactComputation are virtual and are called here rather than in
    // the constructor, where the call would not reach the derived page.
    BeginSetup(formName() + QStringLiteral(".Setup"));
    core::BusyScope busy;
    // Cleared first so that, with no outcome rows, ShowImpactComputation returns at once instead
    // of showing an outcome left over from before.
    mOutcome = nullptr;
    mOutcomes->setCols(5);
    SetupOutcomeAcresGrid(*mOutcomes);
    mOutcomes->setColWidth(3, 900);
    mOutcomes->setText(0, 3, QStringLiteral("$/acre"));
    mOutcomes->setColWidth(4, 1200);
    mOutcomes->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    mOutcomes->setText(0, 4, QStringLiteral("Impact"));
    SetupComputeGrid();
    ShowOutcomeAcres(*mOutcomes);
    FillOutcomeLossColumns(*mOutcomes);
    // The summary takes the room the rest of the page leaves and scrolls to the outcomes beyond
    // it: made as tall as all its rows, it pushed the detail over itself and out of the form.
    // A few rows stay in view however small the window.
    int least = 2 * mOutcomes->frameWidth() + 2;
    // For example, with nine rows only the header and the first three outcomes count toward the
    // least height; with the header and one outcome, both rows count.
    for (int r = 0; r < std::min(mOutcomes->rows(), 4); ++r)
        least += ui::TwipsToPixels(mOutcomes->rowHeight(r));
    mOutcomes->setMinimumHeight(least);
    // Row 1 is the first outcome. mOutcome is set here directly rather than left to the enterCell
    // handler.
    if (mOutcomes->rows() > 1) {
        mOutcomes->setRow(1);
        mOutcome = mOutcomes->rowObject<model::c53Outcome>(1);
    }
    ShowImpactComputation();
}

void NatResForm::grdOutcomes_EnterCell()
{
    if (!core::IsIdle())
        return;
    // A row with no outcome is ignored, and so is choosing the outcome already shown, so the
    // detail is not rebuilt for nothing.
    auto* outcome = mOutcomes->rowObject<model::c53Outcome>(mOutcomes->row());
    if (!outcome || outcome == mOutcome)
        return;
    core::BusyScope busy;
    mOutcome = outcome;
    ShowImpactComputation();
}

void NatResForm::cmdFIL_Click()
{
    {
        // The dialog lives in its own block so that it is closed and destroyed, having stored its
        // amounts, before the figures are refilled from what it stored.
        frm55FILPercents dialog;
        dialog.ShowModal();
    }
    core::BusyScope busy;
    // The summary's loss columns and the detail both depend on the FIL percents just changed.
    FillOutcomeLossColumns(*mOutcomes);
    ShowImpactComputation();
}

frm55NatRes::frm55NatRes(QWidget* parent)
    : NatResForm(QStringLiteral("frm55NatRes"),
                 {tr("This worksheet shows the impacts to natural resource values, based on a Net Value Change (NVC) "
                     "table.  If you imported an NVC table from a Tolmar Prep file, the impacts will be shown here.  "
                     "If you do not have a Tolmar Prep file but have access to NVC data, you may enter the data in the "
                     "Setup section on the NVC Table worksheet.  If you do not have access to NVC data, ignore this "
                     "worksheet.")},
                 tr("Detail Table: Impact computation for the selected Outcome."), parent)
{
    // Stretch 1 lets the detail grid share the spare height with the summary.
    detailArea()->addWidget(mCompute, 1);
}

void frm55NatRes::SetupComputeGrid()
{
    mCompute->setCols(4);
    mCompute->setRows(7);
    const QString headers[] = {QStringLiteral("FIL"), QStringLiteral("%"), QStringLiteral("NVC/acre"),
                               QStringLiteral("FIL%  x  NVC/acre")};
    const int widths[] = {720, 720, 1020, 1800};
    for (int c = 0; c < 4; ++c) {
        mCompute->setText(0, c, headers[c]);
        mCompute->setColWidth(c, widths[c]);
        mCompute->setFixedAlignment(c, Qt::AlignCenter);
        // Only the product column is right-aligned; FIL, % and NVC/acre stay centred.
        mCompute->setColAlignment(c, c == 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    }
    // Rows 1 to kFILCount hold the levels; row 0 keeps the headers.
    for (int f = 1; f <= model::kFILCount; ++f)
        mCompute->setText(f, 0, QString::number(f));
    FitComputeGrid();
}

// The six levels always whole: the summary above gives up its room first.
void frm55NatRes::FitComputeGrid()
{
    const QSize cells = CellsSize(*mCompute);
    mCompute->setFixedHeight(cells.height());
    mCompute->setMaximumWidth(cells.width());
}

void frm55NatRes::ShowImpactComputation()
{
    if (!mOutcome)
        return;
    // One FMU or none; should FMUs have been added since the page was chosen, the first
    // stands for the fire.
    const QList<model::c33FMU*>& fmus = model::GetFMUs();
    // With no FMUs, the table and burn area under key 0 are used; otherwise those of the first
    // FMU.
    model::c34NVCTable* table = fmus.isEmpty() ? model::GetNVCTable(0) : fmus.first()->NVCTable();
    const model::c64BurnArea* area = mOutcome->BurnArea(fmus.isEmpty() ? 0 : fmus.first()->ItemKey());
    // If either is missing, the grid and the per-acre panel keep the figures they already show.
    if (!table || !area)
        return;
    // Read once, so every level's total uses the same choice between gains and losses.
    const bool gains = model::UseNVCGains();
    int total = 0;
    for (int f = 1; f <= model::kFILCount; ++f) {
        const float filTotal = table->FilTotal(f, gains);
        mCompute->setText(f, 1, QString::number(area->FILPercent(f)));
        mCompute->setText(f, 2, model::textnum::SingleText(filTotal));
        // Worked example: an NVC/acre of 200 and a share of 15% give 200 × 15 / 100 = 30 in this
        // column.
        mCompute->setText(f, 3, grid::FormatNumber(grid::DecimalOfSingle(filTotal) * area->FILPercent(f) / 100.0, QStringLiteral("0")));
        // The total adds back each cell just written, cut to an int, so the per-acre figure is
        // built from the column-3 cells rather than from the unformatted products.
        total += int(mCompute->value(f, 3));
    }
    mImpactPerAcre->setText(grid::FormatNumber(total, QStringLiteral("0")));
    FitComputeGrid();   // its columns widen to the figures just shown
}

} // namespace worksheets
