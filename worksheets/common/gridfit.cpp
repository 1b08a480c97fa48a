/*
 * Measures grids in pixels and keeps a layout following their column widths. CellsSize and
 * WholeNamesWidth add up column widths and row heights, held in twips, after converting each to
 * pixels. WidenColumnToTexts only ever grows a column. FollowColumnWidths hooks header resizes to
 * a fit callback run later from the event loop.
 */
#include "worksheets/common/gridfit.h"

#include "platform/grid/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/screen.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace worksheets {

QSize CellsSize(const grid::Grid& grid)
{
    int width = 0;
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c))
            width += ui::TwipsToPixels(grid.colWidth(c));
    int height = 0;
    for (int r = 0; r < grid.rows(); ++r)
        height += ui::TwipsToPixels(grid.rowHeight(r));
    // The frame counts on both sides, plus two pixels: a frame width of 1 gives 4.
    const int frame = 2 * grid.frameWidth() + 2;
    return {width + frame, height + frame};
}

int WholeNamesWidth(const grid::Grid& grid)
{
    int width = CellsSize(grid).width() + grid.verticalScrollBar()->sizeHint().width();
    // Adds only what the name column lacks against nameColNeed, converted to pixels; a column
    // already wide enough adds nothing.
    if (const int c = grid.nameCol(); c >= 0 && !grid.colHidden(c))
        width += ui::TwipsToPixels(std::max(grid.colWidth(c), grid.nameColNeed())) - ui::TwipsToPixels(grid.colWidth(c));
    return width;
}

void WidenColumnToTexts(grid::Grid& grid, int c, const QStringList& texts)
{
    const QFontMetrics metrics(grid.font());
    const int padding = 12;   // pixels, both sides of the text
    int widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(t) + padding);
    // Takes the larger of the current width and the widest text, so the column never narrows.
    grid.setColWidth(c, std::max(grid.colWidth(c), ui::PixelsToTwips(widest)));
}

void FollowColumnWidths(grid::Grid& grid, std::function<void()> fit)
{
    // A column may widen while the grid paints (a figure merged across its row is measured
    // then): the fit waits for the event loop, once for however many columns changed.
    auto pending = std::make_shared<bool>(false);
    // pending is shared by every resize call and the queued fit, so several columns widening in
    // one paint queue a single fit. It clears just before the fit runs, so a later resize queues
    // another.
    auto follow = std::make_shared<std::function<void()>>(std::move(fit));
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionResized, &grid, ui::Guarded([&grid, pending, follow] {
        if (*pending)
            return;
        *pending = true;
        QTimer::singleShot(0, &grid, ui::Guarded([pending, follow] {
            *pending = false;
            (*follow)();
        }));
    }));
}

} // namespace worksheets
