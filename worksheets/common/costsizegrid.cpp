/*
 * Lays out and drives a three-column grid that shows and edits a c35AACTable's size brackets and
 * costs. The constructor builds the headers and wires the grid's edit events to the private
 * handlers. Display then fills the rows from a table, or clears them when given null. While a To
 * or Cost cell is edited, BeforeEdit saves the old value and ChangeEdit writes each text that
 * reads as a number straight into the table. AfterEdit or EditCancelled then settles the final
 * value, refreshes the cell and the next From, and emits tableEdited. Grid row r holds table
 * bracket r - 1.
 */
#include "worksheets/common/costsizegrid.h"

#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c35aactable.h"
#include "model/textnumbers.h"
#include "platform/grid/grid.h"
#include "platform/grid/singledecimal.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "platform/ui/screen.h"
#include "worksheets/common/numberbox.h"

#include <algorithm>

namespace worksheets {

namespace {

const QString kSizeHeader = QStringLiteral("Fire size, in acres");
const QString kCostHeader = QStringLiteral("Suppression cost\rper acre");

} // namespace

CostSizeGrid::CostSizeGrid(grid::Grid* grid)
    : QObject(grid), mGrid(grid)
{
    SetupGrid();
    connect(mGrid, &grid::Grid::enterCell, this, ui::Guarded(this, &CostSizeGrid::EnterCell));
    connect(mGrid, &grid::Grid::beforeEdit, this, ui::Guarded(this, &CostSizeGrid::BeforeEdit));
    connect(mGrid, &grid::Grid::changeEdit, this, ui::Guarded(this, &CostSizeGrid::ChangeEdit));
    connect(mGrid, &grid::Grid::afterEdit, this, ui::Guarded(this, &CostSizeGrid::AfterEdit));
    connect(mGrid, &grid::Grid::editCancelled, this, ui::Guarded(this, &CostSizeGrid::EditCancelled));
}

void CostSizeGrid::SetupGrid()
{
    grid::Grid& g = *mGrid;
    g.setCols(ColumnCount);
    g.setFixedCols(0);
    g.setRows(kRowCount);
    g.setFixedRows(kFirstRow);
    // Widths are in twips, as the pixel conversion below shows. The two size columns show two
    // decimals and Cost shows whole dollars.
    const int widths[ColumnCount] = {1400, 1400, 1440};
    const QString formats[ColumnCount] = {QStringLiteral("#,#.00"), QStringLiteral("#,#.00"), QStringLiteral("$#,#")};
    const grid::DataType types[ColumnCount] = {grid::DataType::Single, grid::DataType::Single, grid::DataType::Currency};
    for (int c = 0; c < ColumnCount; ++c) {
        g.setColWidth(c, widths[c]);
        g.setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        g.setFixedAlignment(c, Qt::AlignCenter);
        g.setColFormat(c, formats[c]);
        g.setColDataType(c, types[c]);
    }
    // The cost header's longer line shows whole in the font on screen.
    const int headerPixels = g.fontMetrics().horizontalAdvance(QStringLiteral("Suppression cost")) + 16;
    g.setColWidth(Cost, std::max(widths[Cost], ui::PixelsToTwips(headerPixels)));
    g.setText(0, From, kSizeHeader);
    g.setText(0, To, kSizeHeader);
    g.setText(1, From, QStringLiteral("From"));
    g.setText(1, To, QStringLiteral("To"));
    g.setText(0, Cost, kCostHeader);
    g.setText(1, Cost, kCostHeader);
    // Only the headers merge: brackets of equal cost stay cells of their own.
    g.setMergeRow(0, true);
    g.setMergeCol(Cost, true, true);
    // Class 1 starts at 0, which reads "0", not the ".00" of the column's format.
    g.setCellUnformatted(kFirstRow, From, true);
    g.setEditable(true);
}

void CostSizeGrid::Display(model::c35AACTable* table)
{
    mTable = table;
    grid::Grid& g = *mGrid;
    // Every data cell is cleared first, so a null table leaves an empty grid and a new table shows
    // no leftovers.
    for (int r = kFirstRow; r < kRowCount; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            g.setText(r, c, QString());
    if (!mTable)
        return;
    g.setText(kFirstRow, From, QStringLiteral("0"));
    // Bracket i goes in row i + 1. The From of row i + 2 follows bracket i's top size, so the last
    // bracket, with no row after it, sets no From.
    for (int i = 1; i <= model::kCostBracketCount; ++i) {
        ShowValue(i + 1, To);
        ShowValue(i + 1, Cost);
        if (i < model::kCostBracketCount)
            SetFromValue(i + 2, mTable->TopSize(i));
    }
}

void CostSizeGrid::SetFromValue(int row, float previousTopSize)
{
    mGrid->setText(row, From, model::NextFromText(previousTopSize));
}

float CostSizeGrid::CellValue(int bracket, int col) const
{
    // bracket is the table's index, one less than the grid row; any column other than To reads the
    // cost.
    return col == To ? mTable->TopSize(bracket) : mTable->Cost(bracket);
}

void CostSizeGrid::SetCellValue(int bracket, int col, float value)
{
    if (col == To)
        mTable->SetTopSize(bracket, value);
    else
        mTable->SetCost(bracket, value);
}

void CostSizeGrid::ShowValue(int row, int col)
{
    const float v = CellValue(row - 1, col);
    // A bracket without a top size shows an empty To; a cost of 0 is shown.
    mGrid->setText(row, col, col == To && v <= 0.0f ? QString() : model::textnum::SingleText(v));
}

void CostSizeGrid::EnterCell()
{
    core::Trace(QStringLiteral("grdCosts_EnterCell"));
    if (!mTable || !core::IsIdle())
        return;
    // Entering a To or Cost cell opens its editor at once, so typing goes straight in; From cells
    // and headers are only passed through.
    if (mGrid->row() >= kFirstRow && (mGrid->col() == To || mGrid->col() == Cost))
        mGrid->editCell();
}

void CostSizeGrid::BeforeEdit(int row, int col, bool& cancel)
{
    // From is derived from the previous To, so it is never edited; header rows and a missing table
    // also refuse the editor.
    if (!mTable || row < kFirstRow || col == From) {
        cancel = true;
        return;
    }
    // 9 and 7 are the digit counts of kMaxTopSize and kMaxCost.
    mGrid->setEditMaxLength(col == To ? 9 : 7);
    // Saved for Escape and for a refused text, because ChangeEdit will have written typed values
    // into the table by then.
    mBeforeEdit = CellValue(row - 1, col);
}

namespace {

// An editor text as a To or Cost: empty is 0, otherwise a typed number from 0 to max.
bool ReadCellText(const QString& text, double max, float* value)
{
    double v = 0;
    if (!model::textnum::ReadTypedValue(text, 0.0, max, &v))
        return false;
    *value = float(v);
    return true;
}

} // namespace

void CostSizeGrid::ChangeEdit()
{
    const int row = mGrid->row();
    const int col = mGrid->col();
    if (!mTable || row < kFirstRow || col == From)
        return;
    float v = 0.0f;
    // A text on its way to a number ("1e") leaves the last good value in place.
    if (!ReadCellText(mGrid->editText(), col == To ? kMaxTopSize : kMaxCost, &v))
        return;
    // The table changes at each keystroke that reads as a number, and tableEdited lets dependent
    // figures follow; AfterEdit later replaces this value with the one kept.
    SetCellValue(row - 1, col, v);
    emit tableEdited();
}

void CostSizeGrid::AfterEdit(int row, int col)
{
    core::Trace(QStringLiteral("grdCosts_AfterEdit ") + QString::number(row) + QStringLiteral(", ") + QString::number(col));
    if (!mTable || row < kFirstRow || col == From)
        return;
    const QString text = mGrid->text(row, col);
    const double max = col == To ? kMaxTopSize : kMaxCost;
    const model::textnum::NumberKind kind{.min = 0, .max = max, .single = true, .unit = col == To ? "acres" : "dollars"};
    const QString what = col == To ? QStringLiteral("The fire size") : QStringLiteral("The cost per acre");
    double typed = 0;
    // Reads the text the grid holds once the edit ends; this is the text judged and quoted in the
    // messages.
    const bool number = model::textnum::ReadTypedValue(text, 0.0, max, &typed);
    // Kept as a Single, as every amount is: the nearest one, unless that one reads back beyond
    // the column's range.
    const bool kept = number && model::textnum::KeptInRange(typed, kind);
    // A refused text puts back the value from before the edit, overwriting whatever ChangeEdit
    // stored while it was typed.
    SetCellValue(row - 1, col, kept ? model::textnum::StoredAmount(typed) : mBeforeEdit);
    // The value kept is on screen, and the next bracket's From follows it, before any message.
    ShowValue(row, col);
    // Only a To feeds a From, and the last row has no row after it: editing row 10's To changes no
    // From.
    if (col == To && row < kRowCount - 1)
        SetFromValue(row + 1, mTable->TopSize(row - 1));
    emit tableEdited();
    if (!number) {
        ui::MsgBox(col == To ? QStringLiteral("The fire size must be a number from 0 to 999,999,999 acres.")
                             : QStringLiteral("The cost per acre must be a number from 0 to 9,999,999 dollars."),
                   ui::Buttons::OK, ui::Icon::Warning);
    } else if (!kept) {
        // A To that was 0 or less had no top size, so the refusal names no previous value.
        const bool none = col == To && mBeforeEdit <= 0.0f;
        RefuseTypedNumber(what, col == To ? QStringLiteral("fire size") : QStringLiteral("cost per acre"), text,
                          {model::textnum::Reading::Inexact, typed}, kind,
                          none ? QString() : model::textnum::PlainNumber(grid::DecimalOfSingle(mBeforeEdit)));
    } else {
        // A number kept is reported in the column's display format, such as $#,# for costs.
        TellKeptAmount(what, typed, mGrid->colFormat(col));
    }
}

void CostSizeGrid::EditCancelled(int row, int col)
{
    if (!mTable || row < kFirstRow || col == From)
        return;
    // ChangeEdit may already have stored partial texts; the saved value goes back, and listeners
    // are told the table changed again.
    SetCellValue(row - 1, col, mBeforeEdit);
    emit tableEdited();
}

} // namespace worksheets
