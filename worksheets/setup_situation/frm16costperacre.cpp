/*
 * Shows and edits the per-acre cost table of one FMU at a time, with the FMU chosen from a combo
 * box. The constructor places the picker above the grid, routes the list's click to cboFMU_Click,
 * and keeps the grid's fixed size equal to its cells. Setup sizes the grid and hands ShowFirstFMU
 * a callback that shows the table for key 0. Each switch of FMU stores the table on screen before
 * loading the table for the newly chosen key.
 */
#include "worksheets/setup_situation/frm16costperacre.h"

#include "platform/ui/guard.h"
#include "worksheets/common/costsizegrid.h"
#include "worksheets/common/gridfit.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/listfills.h"
#include "worksheets/common/wrappedlist.h"

#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c35aactable.h"
#include "model/g33fmus.h"
#include "platform/grid/grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace worksheets {

frm16CostPerAcre::frm16CostPerAcre(QWidget* parent)
    : WorksheetForm(QStringLiteral("frm16CostPerAcre"), parent)
{
    lblFMU = new QLabel(QStringLiteral("FMU"), this);
    cboFMU = new LongChoiceBox(this);
    cboFMU->setMinimumContentsLength(24);
    // The list wraps the combo box, and its click signal is what drives cboFMU_Click.
    mFMUs = new ItemList(cboFMU);
    grdCosts = new grid::Grid(this);
    grdCosts->setObjectName(QStringLiteral("grdCosts"));
    mCosts = new CostSizeGrid(grdCosts);

    auto* fmuRow = new QHBoxLayout;
    fmuRow->addWidget(lblFMU);
    fmuRow->addWidget(cboFMU);
    fmuRow->addStretch();
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(grdCosts);
    gridRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fmuRow);
    layout->addLayout(gridRow);
    layout->addStretch();

    connect(mFMUs, &ItemList::click, this, ui::Guarded(this, &frm16CostPerAcre::cboFMU_Click));
    // The grid is shown whole: a longer figure widens its column, and the grid with it.
    FollowColumnWidths(*grdCosts, [this] { grdCosts->setFixedSize(CellsSize(*grdCosts)); });
}

model::c35AACTable* frm16CostPerAcre::currentTable() const { return mCosts->table(); }

void frm16CostPerAcre::Setup()
{
    BeginSetup(QStringLiteral("frmCostPerAcre.Setup"));
    core::BusyScope busy;
    SetupGrid();
    // The callback clears any earlier key, so the table shown is the one GetAACTable gives for key
    // 0.
    ShowFirstFMU(*mFMUs, lblFMU, [this] {
        mFMUKey = 0;
        DisplayData();
    });
}

void frm16CostPerAcre::SetupGrid()
{
    // The layout itself is the shared cost grid's; the worksheet shows the grid whole.
    grdCosts->setFixedSize(CellsSize(*grdCosts));
}

void frm16CostPerAcre::DisplayData()
{
    mCosts->Display(model::GetAACTable(mFMUKey));
    // A new table can change the cell widths and row count, so the fixed size is taken again after
    // Display.
    grdCosts->setFixedSize(CellsSize(*grdCosts));
}

void frm16CostPerAcre::SaveChanges()
{
    core::Trace(QStringLiteral("frm16CostPerAcre.SaveChanges"));
    // The cost grid holds no table before its first Display, and then nothing is saved.
    if (auto* table = mCosts->table())
        table->SaveChanges();
}

void frm16CostPerAcre::cboFMU_Click()
{
    core::Trace(QStringLiteral("frmCostPerAcre.cboFMU_Click"));
    // The selection Setup makes has nothing before it to store.
    const bool byUser = core::IsIdle();
    SwitchShownObject(
        [this, byUser] {
            if (byUser)
                SaveChanges();
        },
        [this] {
            // The key is read only after the store step, so the store writes the table of the FMU
            // that was shown before.
            mFMUKey = mFMUs->currentKey();
            DisplayData();
        });
}

} // namespace worksheets
