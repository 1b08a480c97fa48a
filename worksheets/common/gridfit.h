#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

namespace grid {
class Grid;
}

namespace worksheets {

// Pixels a grid needs to show all its shown rows and columns without scrolling, its frame
// included: for grids whose size is fixed by their content (the NVC and cost tables), or as
// the widest a growing list should become.
QSize CellsSize(const grid::Grid& grid);
// Pixels wide a grid needs to show every column, its column of names as wide as its longest
// name, beside a vertical scroll bar, its frame included.
int WholeNamesWidth(const grid::Grid& grid);

// Widens column c to the widest of texts in the grid's font (padding both sides); never narrows
// it, so the laid-out width holds wherever the font allows.
void WidenColumnToTexts(grid::Grid& grid, int c, const QStringList& texts);

// Runs fit each time a column of the grid changes width (a figure set or typed wider than its
// column widens it), once the change is done: for a grid, or the room around it, sized to the
// grid's columns, which would otherwise keep the size made before its longest figure. The
// caller still fits it once the grid is first filled.
void FollowColumnWidths(grid::Grid& grid, std::function<void()> fit);

} // namespace worksheets
