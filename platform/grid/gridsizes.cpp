/*
 * Sizes a grid's columns and rows. Widths and heights are stored in twips in the model, with -1
 * meaning the default, and pixel sizes are pushed to the view and its overlays. Columns widen to
 * fit their texts: a cheap character-width estimate screens out most cells, and merged rows are
 * deferred to fitPendingFigures, which colWidth runs first. A chosen name column takes the width
 * the other columns leave, measured lazily into mNameNeedPx; a font change clears both caches.
 */
#include "platform/grid/grid.h"

#include "platform/grid/grid_p.h"
#include "platform/grid/griddelegate.h"
#include "platform/ui/screen.h"
#include "platform/ui/showntext.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace grid {

int Grid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    // Pending merged-row widening runs first, so the width reported already includes it; a width
    // left at -1 is the view's current pixel width, converted.
    fitPendingFigures();
    const int twips = mModel->column(col).widthTwips;
    return twips >= 0 ? twips : int(std::lround(pixelsToTwips(columnWidth(col))));
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    // Negative widths clamp to 0, and fitFigures may then widen the column again, so it can end
    // wider than asked.
    mModel->columnRef(col).widthTwips = std::max(0, twips);
    setColumnWidth(col, twipsToPixels(std::max(0, twips)));
    fitFigures(col);
}

void Grid::fitFigure(int row, int col)
{
    if (mModel->column(col).type == DataType::Boolean && !mModel->isFixed(row, col))
        return;   // a check box
    if (mMergeRows.count(row)) {
        // Whether it spans its neighbours is known once the row is filled.
        mFiguresPending = true;
        return;
    }
    // Most texts fit their column by far, their characters' widths added up: they need not be
    // laid out to know it.
    const QString text = mModel->displayText(row, col);
    // The estimate plus 8 pixels must fit the column; any character outside 32..127 makes the
    // estimate 1<<20, so such text is always measured by figureWidth.
    if (estimatedWidth(text) + 8 <= twipsToPixels(colWidth(col)))
        return;
    widenTo(col, col + 1, figureWidth(text));
}

int Grid::estimatedWidth(const QString& text) const
{
    if (mCharWidths.empty()) {
        const QFontMetricsF metrics(font());
        mCharWidths.resize(128);
        for (int c = 32; c < 128; ++c)
            mCharWidths[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    }
    qreal width = 0;
    for (const QChar ch : text) {
        if (ch.unicode() < 32 || ch.unicode() >= 128)
            return 1 << 20;   // beyond the table: measured as it is laid out
        width += mCharWidths[ch.unicode()];
    }
    return int(std::ceil(width));
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both caches depend on the font: the advance table, and, through namesChanged, the name
        // column's width.
        mCharWidths.clear();
        namesChanged();
    }
}

void Grid::fitFigures(int col)
{
    for (int r = 0; r < rows(); ++r)
        fitFigure(r, col);
}

int Grid::figureWidth(const QString& text) const
{
    const int need = FigureWidth(fontMetrics(), text);
    // A cell is painted inside the grid line at its right.
    return need > 0 && showGrid() ? need + 1 : need;
}

void Grid::widenTo(int first, int end, int pixels)
{
    int shown = 0;
    int visible = 0;
    for (int c = first; c < end; ++c)
        if (!colHidden(c)) {
            shown += twipsToPixels(colWidth(c));
            ++visible;
        }
    if (pixels <= shown || visible == 0)
        return;
    // The columns a figure spans grow alike.
    const int more = (pixels - shown + visible - 1) / visible;
    for (int c = first; c < end; ++c) {
        if (colHidden(c))
            continue;
        mModel->columnRef(c).widthTwips = int(std::ceil(pixelsToTwips(twipsToPixels(colWidth(c)) + more)));
        setColumnWidth(c, twipsToPixels(mModel->column(c).widthTwips));
    }
}

void Grid::fitPendingFigures() const
{
    if (!mFiguresPending)
        return;
    // The flag is cleared before the loop because widenTo calls colWidth, which calls this method
    // again; cleared any later, it would recurse. The const_cast lets the const colWidth do the
    // widening.
    mFiguresPending = false;
    Grid* self = const_cast<Grid*>(this);
    for (int r : mMergeRows) {
        if (r >= rows())
            continue;
        // The runs of equal text that merge, as the painted row shows them.
        for (int c = 0; c < cols();) {
            const QString& t = mModel->cell(r, c).text;
            int e = c + 1;
            // A run extends over visible neighbours that hold the same text and lie on the same
            // side of the fixed-column boundary; an empty or hidden start stays a run of one.
            // Texts "A","A","B" give runs [0,2) and [2,3).
            if (!t.isEmpty() && !colHidden(c))
                while (e < cols() && !colHidden(e) && (e < fixedCols()) == (c < fixedCols()) && mModel->cell(r, e).text == t)
                    ++e;
            if (!(mModel->column(c).type == DataType::Boolean && !mModel->isFixed(r, c)))
                self->widenTo(c, e, figureWidth(mModel->displayText(r, c)));
            c = e;
        }
    }
}

int Grid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    const int twips = mModel->row(row).heightTwips;
    return twips >= 0 ? twips : int(std::lround(pixelsToTwips(mDefaultRowHeightPx)));
}

void Grid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    mModel->rowRef(row).heightTwips = std::max(0, twips);
    applyRowHeight(row);
}

void Grid::applyRowHeight(int row)
{
    const int twips = mModel->row(row).heightTwips;
    const int px = twips < 0 ? mDefaultRowHeightPx : twipsToPixels(twips);
    // Hiding or showing a row changes which rows the name width counts, so only that switch
    // invalidates it; a hidden row keeps its previous view height.
    if (isRowHidden(row) != (twips == 0))
        namesChanged();
    setRowHidden(row, twips == 0);
    if (twips != 0)
        QTableView::setRowHeight(row, px);
    // Overlays mirror the row's visibility and height; overlays without a model are skipped.
    for (QTableView* v : overlays()) {
        if (!v->model())
            continue;
        v->setRowHidden(row, twips == 0);
        if (twips != 0)
            v->setRowHeight(row, px);
    }
    if (row < fixedRows())
        placeOverlays();
}

void Grid::setDefaultRowHeight(int twips)
{
    // The default is at least one pixel, and every row is reapplied so rows left at -1 pick up the
    // new default.
    mDefaultRowHeightPx = std::max(1, twipsToPixels(twips));
    verticalHeader()->setDefaultSectionSize(mDefaultRowHeightPx);
    for (QTableView* v : overlays())
        v->verticalHeader()->setDefaultSectionSize(mDefaultRowHeightPx);
    for (int r = 0; r < rows(); ++r)
        applyRowHeight(r);
}

bool Grid::colHidden(int col) const { return col >= 0 && col < cols() && mModel->column(col).hidden; }

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols())
        return;
    // Merge runs skip hidden columns, so they are marked stale, and the name column refits into
    // the width the other columns now leave.
    mModel->columnRef(col).hidden = hidden;
    setColumnHidden(col, hidden);
    for (QTableView* v : overlays())
        if (v->model())
            v->setColumnHidden(col, hidden);
    placeOverlays();
    markMergesDirty();
    fitNameCol();
}

void Grid::setFormatString(const QString& format)
{
    // Columns are separated by '|'. A leading '<', '^' or '>' sets left, centred or right
    // alignment and is stripped: "<Name|>Sum" gives "Name" left and "Sum" right, each as wide as
    // its text plus 8 pixels.
    const QStringList parts = format.split('|');
    setCols(int(parts.size()));
    if (rows() == 0)
        setRows(1);
    for (int c = 0; c < parts.size(); ++c) {
        QString text = parts[c];
        if (!text.isEmpty() && (text[0] == '<' || text[0] == '^' || text[0] == '>')) {
            const QChar a = text[0];
            text.remove(0, 1);
            setColAlignment(c, (a == '<' ? Qt::AlignLeft : a == '^' ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
        }
        setText(0, c, text);
        setColWidth(c, int(std::lround(pixelsToTwips(fontMetrics().horizontalAdvance(text) + 8))));
    }
}

void Grid::autoSizeCols()
{
    for (int c = 0; c < cols(); ++c) {
        int widest = 0;
        for (int r = 0; r < rows(); ++r) {
            // Every row is measured, headers included. CR LF and lone CR become line breaks, so
            // each line is measured alone, and the widest line plus 10 pixels becomes the width.
            QString text = displayText(r, c);
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace('\r', '\n');
            for (const QString& line : text.split('\n'))
                widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        }
        setColWidth(c, int(std::lround(pixelsToTwips(widest + 10))));
    }
}

void Grid::setNameCol(int col)
{
    const int before = mNameCol;
    mNameCol = col >= 0 && col < cols() ? col : -1;
    // A previous name column with a stored width gets that width back, undoing the stretch that
    // fitNameCol gave it; an out-of-range column sets -1, which turns fitting off.
    if (before >= 0 && before < cols() && before != mNameCol && mModel->column(before).widthTwips >= 0)
        setColumnWidth(before, twipsToPixels(mModel->column(before).widthTwips));
    namesChanged();
    fitNameCol();
}

int Grid::nameColNeed() const { return int(std::ceil(pixelsToTwips(nameNeedPixels()))); }

int Grid::nameNeedPixels() const
{
    if (mNameCol < 0 || mNameCol >= cols())
        return 0;
    // Only visible data rows count; the result stays cached until namesChanged resets it to -1.
    if (mNameNeedPx < 0) {
        // No column is wider than a screen: a name that would be is cut whatever its length, and
        // a damaged file's name of a megabyte is not laid out to learn it.
        constexpr int kLongestMeasured = 1000;
        const QFontMetrics metrics(font());
        int widest = 0;
        for (int r = fixedRows(); r < rows(); ++r) {
            if (isRowHidden(r))
                continue;
            QString text = mModel->displayText(r, mNameCol).left(kLongestMeasured);
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace('\r', '\n');
            for (const QString& line : text.split('\n'))
                widest = std::max(widest, LineWidth(metrics, line));
        }
        // A cell is painted inside the grid line at its right.
        mNameNeedPx = widest > 0 && showGrid() ? widest + 1 : widest;
    }
    return mNameNeedPx;
}

void Grid::namesChanged()
{
    if (mNameCol < 0)
        return;
    mNameNeedPx = -1;
    // Measured once the changes of a fill are all made, not once for each of its rows.
    scheduleDelayedItemsLayout();
}

void Grid::fitNameCol()
{
    // mFittingName blocks re-entry while this method's own setColumnWidth is under way.
    if (mNameCol < 0 || mNameCol >= cols() || isColumnHidden(mNameCol) || mFittingName)
        return;
    const int set = mModel->column(mNameCol).widthTwips;
    const int least = set >= 0 ? twipsToPixels(set) : horizontalHeader()->defaultSectionSize();
    int others = 0;
    for (int c = 0; c < cols(); ++c)
        if (c != mNameCol && !isColumnHidden(c))
            others += columnWidth(c);
    // The column fills what the other visible columns leave of the viewport, but takes no more
    // than its text needs and never less than its stored or default width: viewport 600, others
    // 450, need 200 and least 80 give 150, while a need of 50 gives 80.
    const int width = std::max(least, std::min(nameNeedPixels(), viewport()->width() - others));
    if (width == columnWidth(mNameCol))
        return;
    mFittingName = true;
    setColumnWidth(mNameCol, width);
    mFittingName = false;
}

void Grid::setColWordWrap(int col, bool wrap)
{
    if (col < 0 || col >= cols())
        return;
    mModel->columnRef(col).wordWrap = wrap;
    // The whole column repaints; cellsChanged skips an empty grid.
    mModel->cellsChanged(0, col, rows() - 1, col);
}

bool Grid::colWordWrap(int col) const { return col >= 0 && col < cols() && mModel->column(col).wordWrap; }

void Grid::autoSizeRows(int minTwips)
{
    const int minPx = twipsToPixels(std::max(0, minTwips));
    for (int r = fixedRows(); r < rows(); ++r) {
        if (mModel->row(r).heightTwips == 0)
            continue;
        int needed = mDefaultRowHeightPx;
        for (int c = 0; c < cols(); ++c) {
            const QString text = displayText(r, c);
            if (!mModel->column(c).wordWrap || text.isEmpty())
                continue;
            // The same inner rectangle as the painter's: a text merged across the row is
            // laid out over all of its cells.
            const QRect merged = mergedRange(r, c);
            // Only the first cell of a merged range lays out its text.
            if (merged.x() != c)
                continue;
            // The view draws a cell one pixel narrower than its column where it draws the grid.
            int width = showGrid() ? -1 : 0;
            // A range merged along its row alone (height 1) sums its visible columns; a range
            // spanning rows is laid out in its own column.
            for (int m = c; m < c + (merged.height() == 1 ? merged.width() : 1); ++m)
                width += isColumnHidden(m) ? 0 : columnWidth(m);
            // A row grows no taller than the screen, however long its text.
            const int screen = ui::TwipsToPixels(ui::ScreenHeightTwips());
            // The width is at least 7 pixels, and the height falls back to 1024 when the screen
            // height is not positive.
            const QSize area(std::max(7, width), screen > 0 ? screen : 1024);
            const CellText laid = LayOutCellText(fontMetrics(), QRect(QPoint(0, 0), area), ui::ShownText(text, fontMetrics(), area), true);
            // The height is the wrapped text's bounding height plus 6 pixels, capped at the area:
            // text 45 pixels tall needs 51, which beats a 20-pixel default.
            needed = std::max(needed, std::min(area.height(), fontMetrics().boundingRect(laid.rect, Qt::TextWordWrap, laid.text).height() + 6));
        }
        setRowHeight(r, int(std::lround(pixelsToTwips(std::max(minPx, needed)))));
    }
}

} // namespace grid
