/*
 * Lays out and fills the grids that list outcomes. Each Setup function builds on the one before:
 * outcome columns, then acres, then contain and control times. The Fill functions rebuild the rows
 * under the busy counter. The column fillers then walk every data row through ForEachOutcome and
 * write texts taken from the row's c53Outcome, and the Show functions do both. Columns 3 and 4 are
 * shared by the times, losses and costs, whichever filler runs last.
 */
#include "worksheets/common/outcomegrids.h"

#include "core/uimode.h"
#include "model/g53outcomes.h"
#include "platform/grid/grid.h"
#include "platform/ui/screen.h"
#include "worksheets/common/gridfit.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace worksheets {

namespace {

constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// The outcome names of the second column.
const QStringList kShortNames{QStringLiteral("Target"), QStringLiteral("Fallback")};

void AddOutcomeRow(grid::Grid& grid, const model::OutcomeRow& row)
{
    // Each row is appended as an empty item and then given its texts, so r is always the last row.
    // The row keeps the outcome's raw pointer, which later fills read back through rowObject.
    grid.addItem(QString());
    const int r = grid.rows() - 1;
    grid.setText(r, 0, row.label);
    grid.setText(r, 1, row.shortName);
    grid.setRowObject(r, row.outcome.get());
    // The Extreme row's label and short name are the same text (see FillOutcomeRows), so merging
    // the row shows them as one cell, centred.
    if (row.extreme) {
        grid.setMergeRow(r, true);
        grid.setCellAlignment(r, 0, r, 0, kCentre);
    }
}

// Runs f on the outcome of every data row that has one.
void ForEachOutcome(grid::Grid& grid, const std::function<void(int, model::c53Outcome&)>& f)
{
    // Header rows are skipped, and a data row whose rowObject is null is passed over.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (auto* outcome = grid.rowObject<model::c53Outcome>(r))
            f(r, *outcome);
}

} // namespace

void SetupOutcomeGrid(grid::Grid& grid)
{
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setColAlignment(c, kCentre);
        grid.setFixedAlignment(c, kCentre);
    }
    grid.setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    grid.setColWidth(0, 2700);
    grid.setNameCol(0);
    grid.setColWidth(1, 675);
    // setRows(1) leaves only the header row. Both header cells read Outcomes, and the row is
    // merged so they show as one heading over the label and short-name columns.
    grid.setRows(1);
    grid.setText(0, 0, QStringLiteral("Outcomes"));
    grid.setText(0, 1, QStringLiteral("Outcomes"));
    grid.setMergeRow(0, true);
    // The short-name column is widened until Target and Fallback both fit in the grid's font.
    WidenColumnToTexts(grid, 1, kShortNames);
}

void SetupOutcomeAcresGrid(grid::Grid& grid)
{
    // Builds on the outcome layout, so columns 0 and 1 are set the same way in every outcome grid.
    SetupOutcomeGrid(grid);
    grid.setColWidth(2, 900);
    grid.setText(0, 2, QStringLiteral("Acres"));
    WidenColumnToTexts(grid, 2, {grid.text(0, 2)});
}

void SetupOutcomeTimesGrid(grid::Grid& grid)
{
    SetupOutcomeAcresGrid(grid);
    grid.setColWidth(3, 720);
    grid.setColWidth(4, 720);
    grid.setText(0, 3, QStringLiteral("Contain"));
    grid.setText(0, 4, QStringLiteral("Control"));
    WidenColumnToTexts(grid, 3, {grid.text(0, 3)});
    WidenColumnToTexts(grid, 4, {grid.text(0, 4)});
}

void FitOutcomeColumnsToFont(grid::Grid& grid)
{
    for (int c = 1; c < grid.cols(); ++c)
        WidenColumnToTexts(grid, c, c == 1 ? kShortNames : QStringList{grid.text(0, c)});
    // Room for every column beside the vertical scroll bar, so no column hides off the edge.
    grid.setMinimumWidth(CellsSize(grid).width() + grid.verticalScrollBar()->sizeHint().width());
}

void HighlightOutcomeRow(grid::Grid& grid, int row)
{
    // A grid with no data rows or no columns has nothing to shade.
    if (grid.rows() <= grid.fixedRows() || grid.cols() == 0)
        return;
    const int last = grid.cols() - 1;
    // Every data row first loses its shade (an invalid QColor clears it). A row number outside the
    // data rows then leaves no row shaded.
    grid.setCellBackColor(grid.fixedRows(), 0, grid.rows() - 1, last, QColor());
    if (row >= grid.fixedRows() && row < grid.rows())
        grid.setCellBackColor(row, 0, row, last, QColor(0xD6, 0xE8, 0xFF));
}

void FillAlternativeOutcomeRows(grid::Grid& grid)
{
    core::BusyScope busy;
    // Dropping back to the header row before adding keeps a refill from doubling the rows.
    grid.setRows(1);
    for (const model::OutcomeRow& row : model::AlternativeOutcomeRows())
        AddOutcomeRow(grid, row);
}

void FillOutcomeRows(grid::Grid& grid)
{
    core::BusyScope busy;
    FillAlternativeOutcomeRows(grid);
    // The Extreme outcome is one shared outcome, so it gets a single row after all the
    // alternatives' rows.
    const auto extreme = model::GetExtremeOutcome();
    AddOutcomeRow(grid, {extreme->ShortName(), extreme->ShortName(), extreme, true});
}

void FillOutcomeAcres(grid::Grid& grid)
{
    ForEachOutcome(grid, [&](int r, model::c53Outcome& o) { grid.setText(r, 2, model::OutcomeAcresText(o)); });
}

void FillOutcomeTimes(grid::Grid& grid)
{
    // Rewrites the acres as well as the times, so ShowOutcomeTimes needs no separate acres fill.
    ForEachOutcome(grid, [&](int r, model::c53Outcome& o) {
        grid.setText(r, 2, model::OutcomeAcresText(o));
        grid.setText(r, 3, model::OutcomeContainText(o));
        grid.setText(r, 4, model::OutcomeControlText(o));
    });
}

void ShowOutcomeAcres(grid::Grid& grid)
{
    FillOutcomeRows(grid);
    FillOutcomeAcres(grid);
}

void ShowOutcomeTimes(grid::Grid& grid)
{
    FillOutcomeRows(grid);
    FillOutcomeTimes(grid);
}

void FillOutcomeLossColumns(grid::Grid& grid)
{
    // Fills columns 3 and 4 only; the acres column and the headers are left as they are.
    ForEachOutcome(grid, [&](int r, model::c53Outcome& o) {
        grid.setText(r, 3, model::OutcomeImpactPerAcreText(o));
        grid.setText(r, 4, model::OutcomeNVCLossText(o));
    });
}

void FillOutcomeCostColumns(grid::Grid& grid)
{
    ForEachOutcome(grid, [&](int r, model::c53Outcome& o) {
        grid.setText(r, 3, model::OutcomeCostPerAcreText(o));
        grid.setText(r, 4, model::OutcomeCostBySizeText(o));
    });
}

} // namespace worksheets
