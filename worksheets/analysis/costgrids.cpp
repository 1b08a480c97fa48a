/*
 * Sets up, fills and sizes the outcome grids that the cost worksheet and its dialogs share, and
 * changes which outcome a dialog shows when its grid row changes. Column widths decide the grid's
 * minimum width, so setup and widening both end with FitGridWidth. SwitchOutcome keeps the
 * caller's current pointer and the grid's row together when a save fails.
 */
#include "worksheets/analysis/costgrids.h"

#include "core/uimode.h"
#include "model/c53outcome.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/screen.h"
#include "worksheets/common/gridfit.h"
#include "worksheets/common/outcomegrids.h"
#include "worksheets/common/worksheetform.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace worksheets {

void SetupCostColumnGrid(grid::Grid& grid)
{
    // Set before the times setup, so column 5 exists for the width, alignment and header below.
    grid.setCols(6);
    SetupOutcomeTimesGrid(grid);
    grid.setColWidth(5, 1200);
    grid.setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    grid.setText(0, 5, QStringLiteral("Cost"));
    FitGridWidth(grid);
}

void ShowCostColumn(grid::Grid& grid, int col, const std::function<float(model::c53Outcome&)>& figure)
{
    // Fixed rows are headers, and rows with no outcome are left blank.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (auto* o = grid.rowObject<model::c53Outcome>(r))
            grid.setText(r, col, grid::FormatNumber(figure(*o), QStringLiteral("#,0")));
}

model::c53Outcome* OpenOnFirstOutcome(grid::Grid& grid)
{
    const int first = grid.fixedRows();
    // Checking the row count first means rowObject is never asked for a row past the end.
    auto* outcome = grid.rows() > first ? grid.rowObject<model::c53Outcome>(first) : nullptr;
    if (outcome)
        grid.setCurrentCell(first, 0);
    return outcome;
}

void SwitchOutcome(grid::Grid& grid, model::c53Outcome*& current, const std::function<void()>& save,
                   const std::function<void()>& show)
{
    auto* next = grid.rowObject<model::c53Outcome>(grid.row());
    if (!next || next == current)
        return;
    // Kept so a failed save can put back both the pointer and its row.
    model::c53Outcome* shown = current;
    try {
        SwitchShownObject(save, [&] {
            current = next;
            show();
        });
    } catch (...) {
        current = shown;
        if (shown) {
            // The row is moved back as busy work, so handlers that wait for an idle moment do not
            // take it as the user's move.
            core::BusyScope busy;
            grid.setRow(grid.findRowObject(shown));
        }
        throw;
    }
}

void WidenColumnsToTexts(grid::Grid& grid, int nameCol)
{
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c < grid.cols(); ++c) {
        int pixels = 0;
        // Only the header rows are measured for nameCol, so a long outcome name never widens it.
        for (int r = 0; r < (c == nameCol ? grid.fixedRows() : grid.rows()); ++r) {
            const bool spans = c < 2 && grid.cols() > 1 && grid.text(r, 0) == grid.text(r, 1);
            if (spans)
                continue;
            for (const QString& line : grid.displayText(r, c).split(QLatin1Char('\r')))
                pixels = std::max(pixels, metrics.horizontalAdvance(line));
        }
        // Twelve pixels of padding: a 88-pixel line needs 100 pixels. Columns only grow here.
        const int twips = ui::PixelsToTwips(pixels + 12);
        if (twips > grid.colWidth(c))
            grid.setColWidth(c, twips);
    }
    FitGridWidth(grid);
}

void FitGridHeight(grid::Grid& grid, int maxRows)
{
    int pixels = 2 * grid.frameWidth() + 2;
    // Sums row 0 plus up to maxRows more; maxRows 5 counts rows 0 through 5.
    for (int r = 0; r < grid.rows() && r <= maxRows; ++r)
        pixels += ui::TwipsToPixels(grid.rowHeight(r));
    grid.setMinimumHeight(pixels);
}

void FitGridWidth(grid::Grid& grid)
{
    // Leaves room for a vertical scroll bar so it never covers the last column.
    grid.setMinimumWidth(CellsSize(grid).width() + grid.verticalScrollBar()->sizeHint().width());
}

} // namespace worksheets
