/*
 * These dialogs estimate each outcome's suppression cost from an average acre cost table of fire
 * size brackets and let the user edit that table. CostBySizeDialog holds the outcomes grid and a
 * CostSizeGrid over grdCosts. It shows the table for mFMUKey and takes a snapshot of its brackets
 * after each display or save, so DropChanges can put them back. It refills the outcome cost
 * columns on every table edit. frm561CostPerAcre shows the whole fire's table with no outcome
 * chosen. frm561CostPerAcreFMU adds an FMU grid with each FMU's percent, its cost per acre at the
 * outcome's fire size and its weighted share. As the user picks an FMU, it saves the table on
 * screen and then shows that FMU's table.
 */
#include "worksheets/analysis/frm561costperacre.h"

#include "core/savescope.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c35aactable.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "model/textnumbers.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/guard.h"
#include "worksheets/analysis/costgrids.h"
#include "worksheets/analysis/formguards.h"
#include "worksheets/common/costsizegrid.h"
#include "worksheets/common/figurepanel.h"
#include "worksheets/common/gridfit.h"
#include "worksheets/common/listfills.h"
#include "worksheets/common/outcomegrids.h"
#include "worksheets/common/worksheetform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace worksheets {

namespace {

// A bold section caption, used for the titles above the grids.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

CostBySizeDialog::CostBySizeDialog(const QString& formName, QWidget* parent) : ModalDialog(formName, parent)
{
    setWindowTitle(QStringLiteral("Suppression cost based on fire size"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    grdOutcomes = new grid::Grid(this);
    grdOutcomes->setObjectName(QStringLiteral("grdOutcomes"));
    grdCosts = new grid::Grid(this);
    grdCosts->setObjectName(QStringLiteral("grdCosts"));
    // CostSizeGrid drives grdCosts: it displays a table and reports edits through tableEdited,
    // which refills the outcome costs.
    mCosts = new CostSizeGrid(grdCosts);
    SetupGrids();
    connect(mCosts, &CostSizeGrid::tableEdited, this, ui::Guarded([this] { TableEdited(); }));
    // A figure typed or computed wider than its column widens the column, and the grid with it.
    FollowColumnWidths(*grdCosts, [this] { grdCosts->setFixedSize(CellsSize(*grdCosts)); });
    FollowColumnWidths(*grdOutcomes, [this] { FitGridWidth(*grdOutcomes); });
}

CostBySizeDialog::~CostBySizeDialog() { DisconnectChildren(*this); }

// Called from the constructor and again from each Setup, so the outcome grid's layout is restored
// before figures are filled in.
void CostBySizeDialog::SetupGrids()
{
    grid::Grid& g = *grdOutcomes;
    g.setCols(5);
    SetupOutcomeAcresGrid(g);
    g.setColWidth(3, 900);
    g.setText(0, 3, QStringLiteral("$/acre"));
    g.setColWidth(4, 1200);
    g.setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    g.setText(0, 4, QStringLiteral("Estimated cost"));
    FitGridWidth(g);
    // The cost table is laid out by its own grid object; it shows whole.
    grdCosts->setFixedSize(CellsSize(*grdCosts));
}

model::c35AACTable* CostBySizeDialog::costTable() const { return mCosts->table(); }

void CostBySizeDialog::DisplayPerAcreData()
{
    core::BusyScope busy;
    // The snapshot is taken after the table is shown, so DropChanges returns to the brackets as
    // displayed.
    mCosts->Display(model::GetAACTable(mFMUKey));
    KeepStored();
}

void CostBySizeDialog::SaveTable()
{
    // A cell still being edited is finished first, so its value is in the table before the save.
    if (grdCosts->isEditing())
        grdCosts->finishEdit();
    // If the save throws, KeepStored is not reached and the snapshot still holds the brackets from
    // the last display or save, which is what DropChanges would restore.
    if (auto* table = mCosts->table())
        core::SaveAllOrNothing([table] { table->SaveChanges(); });
    KeepStored();
}

void CostBySizeDialog::KeepStored()
{
    if (const model::c35AACTable* table = mCosts->table()) {
        // Brackets are 1-based in the table and 0-based in the snapshot arrays. With no table, the
        // snapshot keeps its old values.
        for (int b = 1; b <= model::kCostBracketCount; ++b) {
            mStoredTopSize[size_t(b - 1)] = table->TopSize(b);
            mStoredCost[size_t(b - 1)] = table->Cost(b);
        }
    }
}

void CostBySizeDialog::DropChanges()
{
    // Writes the snapshot back into the table in memory, undoing every edit since the last display
    // or save. With no table, there is nothing to undo.
    if (model::c35AACTable* table = mCosts->table()) {
        for (int b = 1; b <= model::kCostBracketCount; ++b) {
            table->SetTopSize(b, mStoredTopSize[size_t(b - 1)]);
            table->SetCost(b, mStoredCost[size_t(b - 1)]);
        }
    }
}

// The outcome cost columns are computed from the table, so each edit refills them.
void CostBySizeDialog::TableEdited() { FillOutcomeCostColumns(*grdOutcomes); }

frm561CostPerAcre::frm561CostPerAcre(QWidget* parent) : CostBySizeDialog(QStringLiteral("frm561CostPerAcre"), parent)
{
    Label1->setText(QStringLiteral(
        "The Cost by Size estimate is based on the Average Acre Cost table from the Tolmar Prep file.  If you do not "
        "have a Tolmar Prep file but have access to historic cost data, you can fill in the cost per acre in the "
        "table on the bottom.  If you do not have access to historic cost data, you should not use this method to "
        "estimate cost."));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose());
    auto* costs = new QHBoxLayout;
    costs->addWidget(grdCosts);
    costs->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Caption(QStringLiteral("Outcomes"), this));
    layout->addWidget(grdOutcomes, 1);
    layout->addWidget(Caption(QStringLiteral("Cost per acre"), this));
    layout->addLayout(costs);
    layout->addLayout(buttons);
    resize(minimumSizeHint().width(), 560);
}

void frm561CostPerAcre::Setup()
{
    core::Trace(QStringLiteral("frm561CostPerAcre.Setup"));
    core::BusyScope busy;
    SetupGrids();
    ShowOutcomeAcres(*grdOutcomes);
    FillOutcomeCostColumns(*grdOutcomes);
    WidenColumnsToTexts(*grdOutcomes);
    // The table is the whole fire's, the same for every outcome: none is chosen.
    grdOutcomes->setCurrentCell(0, 0);
    // Key 0 selects the whole fire's table in GetAACTable.
    mFMUKey = 0;
    DisplayPerAcreData();
}

void frm561CostPerAcre::SaveChanges() { SaveTable(); }

frm561CostPerAcreFMU::frm561CostPerAcreFMU(QWidget* parent)
    : CostBySizeDialog(QStringLiteral("frm561CostPerAcreFMU"), parent)
{
    Label1->setText(QStringLiteral(
        "The Cost by Size estimate is based on the Average Acre Cost table from the Tolmar Prep file.  The cost for "
        "each Outcome is the total size of that Outcome times the combined cost per acre from the FMUs included in "
        "that Outcome.  Click on an Outcome to see the details for that Outcome; click on an FMU to see the Average "
        "Acre Cost table for that FMU."));
    grdFMUs = new grid::Grid(this);
    grdFMUs->setObjectName(QStringLiteral("grdFMUs"));
    // The columns come from the format string. cols() is read after it, so every column past the
    // FMU names is right-aligned.
    grdFMUs->setFormatString(QStringLiteral("FMU") + QString(39, QLatin1Char(' ')) + QStringLiteral("|%   |$/acre  |FMU% x $/acre"));
    for (int c = 1; c < grdFMUs->cols(); ++c)
        grdFMUs->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    FitGridWidth(*grdFMUs);
    auto* pnlLabel = new QLabel(QStringLiteral("Average cost per acre"), this);
    pnlLabel->setObjectName(QStringLiteral("pnlLabel"));
    pnlTotal = new FigurePanel(QStringLiteral("pnlTotal"), 100, this);

    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(pnlLabel);
    total->addWidget(pnlTotal);
    auto* fmus = new QVBoxLayout;
    auto* lblFMUs = Caption(QStringLiteral("FMUs"), this);
    lblFMUs->setObjectName(QStringLiteral("lblFMUs"));
    fmus->addWidget(lblFMUs);
    fmus->addWidget(grdFMUs, 1);
    fmus->addLayout(total);
    auto* costs = new QVBoxLayout;
    costs->addWidget(Caption(QStringLiteral("Cost per acre"), this));
    costs->addWidget(grdCosts);
    costs->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addLayout(fmus, 1);
    lower->addLayout(costs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Caption(QStringLiteral("Outcomes"), this));
    layout->addWidget(grdOutcomes, 1);
    layout->addLayout(lower);
    layout->addLayout(buttons);
    setTabOrder(grdOutcomes, grdFMUs);
    setTabOrder(grdFMUs, grdCosts);
    resize(minimumSizeHint().width(), 600);

    connect(grdOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &frm561CostPerAcreFMU::grdOutcomes_EnterCell));
    connect(grdFMUs, &grid::Grid::enterCell, this, ui::Guarded(this, &frm561CostPerAcreFMU::grdFMUs_EnterCell));
}

void frm561CostPerAcreFMU::Setup()
{
    core::Trace(QStringLiteral("frm561CostPerAcreFMU.Setup"));
    core::BusyScope busy;
    SetupGrids();
    ShowOutcomeAcres(*grdOutcomes);
    FillOutcomeCostColumns(*grdOutcomes);
    WidenColumnsToTexts(*grdOutcomes);
    FillFMUGrid(*grdFMUs);
    // mCurrent may be null when there are no outcomes; ShowFMUCosts then blanks the FMU figures.
    mCurrent = OpenOnFirstOutcome(*grdOutcomes);
    ShowFMUCosts();
    // Row 1 is the first FMU. With no FMU rows, mFMUKey keeps the key it already held and that
    // table is shown.
    if (grdFMUs->rows() > 1) {
        grdFMUs->setCurrentCell(1, 0);
        mFMUKey = grdFMUs->rowData(1).toInt();
    }
    DisplayPerAcreData();
}

void frm561CostPerAcreFMU::SaveChanges()
{
    core::Trace(QStringLiteral("frm561CostPerAcreFMU.SaveChanges"));
    SaveTable();
}

void frm561CostPerAcreFMU::TableEdited()
{
    // The FMU shares depend on the edited table, so they are redone before the base refills the
    // outcome costs.
    ShowFMUCosts();
    CostBySizeDialog::TableEdited();
}

void frm561CostPerAcreFMU::ShowFMUCosts()
{
    float total = 0;
    // Row i is passed as the position to FMUPercent(i), so the grid's rows must follow the order
    // of the FMU list.
    for (int i = 1; i < grdFMUs->rows(); ++i) {
        if (!mCurrent) {
            for (int c = 1; c <= 3; ++c)
                grdFMUs->setText(i, c, QString());
            continue;
        }
        const float p = mCurrent->FMUPercent(i);
        grdFMUs->setText(i, 1, model::textnum::SingleText(p));
        model::c35AACTable* table = model::GetAACTable(grdFMUs->rowData(i).toInt());
        // An FMU with no table counts at 0 $/acre; otherwise the cost is the one for the outcome's
        // fire size.
        const float c = table ? table->CostForSize(mCurrent->FireSizeValue()) : 0.0f;
        grdFMUs->setText(i, 2, model::textnum::SingleText(c));
        // Worked example: 40% of an FMU at 250 $/acre gives 100, and 60% at 125 gives 75, so the
        // total shown is 175.
        const float share = c * p / 100.0f;
        grdFMUs->setText(i, 3, grid::FormatNumber(share, QStringLiteral("0")));
        // The total adds the unformatted shares, so it can differ from the sum of the whole
        // figures shown in column 3.
        total += share;
    }
    pnlTotal->setText(grid::FormatNumber(total, QStringLiteral("#,0")));
}

void frm561CostPerAcreFMU::grdOutcomes_EnterCell()
{
    if (!core::IsIdle())
        return;
    // The table on screen is saved before the outcome changes. The refresh then shows the new
    // outcome's FMU costs and the per-acre table.
    SwitchOutcome(*grdOutcomes, mCurrent, [this] { SaveChanges(); },
                  [this] {
                      ShowFMUCosts();
                      DisplayPerAcreData();
                  });
}

void frm561CostPerAcreFMU::grdFMUs_EnterCell()
{
    // Row 0 is the header; picking the FMU already shown does nothing.
    if (!core::IsIdle() || grdFMUs->row() < 1)
        return;
    const int key = grdFMUs->rowData(grdFMUs->row()).toInt();
    if (key == mFMUKey)
        return;
    try {
        SwitchShownObject([this] { SaveChanges(); },
                          [this, key] {
                              // mFMUKey changes only inside the show step. If the save throws, it
                              // still names the FMU whose table is on screen.
                              mFMUKey = key;
                              DisplayPerAcreData();
                          });
    } catch (...) {
        // The table on screen could not be stored: it stays, its FMU's row current again.
        core::BusyScope busy;
        // Any result from findRow below 1 falls back to row 1.
        grdFMUs->setRow(std::max(1, grdFMUs->findRow(mFMUKey)));
        // Rethrown so the failed save still reaches the caller.
        throw;
    }
}

} // namespace worksheets
