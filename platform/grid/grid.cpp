/*
 * Shows a spreadsheet-like grid as a QTableView over a GridModel, with a GridDelegate painting the
 * cells from its own copy of the current cell. Three overlay views hold the fixed rows, the fixed
 * columns and their corner over the scrolling cells; column resizes and scroll positions are
 * passed on to them. Each shape change ends any open edit first, moves the stored merge rows, and
 * then goes through shapeChanged to clamp mRow/mCol and mark merges dirty. Figure widths, the name
 * column's width and merged spans are worked out lazily: paintEvent applies them just before Qt
 * paints.
 */
#include "platform/grid/grid.h"

#include "platform/grid/grid_p.h"
#include "platform/grid/griddelegate.h"
#include "platform/grid/gridedit.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/showntext.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace grid {

namespace {

// Width given to each new column; at 1440 twips to the inch this is two-thirds of an inch.
constexpr int kDefaultColTwips = 960;

// Splits on tabs with empty parts kept: "a\t\tb" gives three cells, and an empty text gives one
// empty cell.
QStringList SplitTabs(const QString& text) { return text.split('\t'); }

} // namespace

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , mModel(new GridModel(this))
    , mDelegate(new GridDelegate(mModel, this))
{
    setModel(mModel);
    setItemDelegate(mDelegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(kDefaultColTwips));
    // Rows default to the font's height plus 4 pixels of padding.
    mDefaultRowHeightPx = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(mDefaultRowHeightPx);
    // Qt's own selection and edit triggers are off; the grid keeps its current cell in mRow/mCol
    // and opens its own editor.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    mLeft = makeOverlay();
    mTop = makeOverlay();
    mCorner = makeOverlay();
    // Only overlays that already have a model take the new width; the overlays are then placed
    // again to fit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        for (QTableView* v : overlays())
            if (v->model())
                v->setColumnWidth(col, size);
        placeOverlays();
        // A column set again, or widened to a figure, leaves the names another width of room.
        fitNameCol();
    });
    // The top overlay follows horizontal scrolling and the left one vertical, so headers stay
    // lined up with their cells; the corner follows neither.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, mTop->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, mLeft->verticalScrollBar(), &QScrollBar::setValue);

    // A new grid starts with two columns and one row, so cell (0, 0) is current.
    mModel->setCols(2);
    mModel->setRows(1);
    syncDelegate();
    placeOverlays();
}

Grid::~Grid()
{
    // A form being unloaded hears nothing more from its grid, an open edit included.
    if (mEditor)
        mEditor->disconnect(this);
    // Blocking signals keeps any signal of the grid from reaching handlers while its children are
    // torn down.
    mEditRow = mEditCol = -1;
    blockSignals(true);
}

bool Grid::isDataCell(int row, int col) const
{
    // Used by paintEvent: with no data cell current, a focused grid draws a frame instead.
    return mModel->valid(row, col) && !mModel->isFixed(row, col) && !isRowHidden(row) && !isColumnHidden(col);
}

void Grid::syncDelegate()
{
    // Every change of mRow/mCol must be followed by this call, or the delegate paints the old cell
    // as current.
    mDelegate->currentRow = mRow;
    mDelegate->currentCol = mCol;
    viewport()->update();
}

QRect Grid::cellRectPixels(int row, int col) const
{
    // Merges are applied first, so a merged cell returns the rectangle of its whole span; an
    // invalid QRect means the cell is outside the grid.
    if (!mModel->valid(row, col))
        return QRect();
    const_cast<Grid*>(this)->applyMerges();
    return visualRect(mModel->index(row, col));
}

void Grid::shapeChanged(int newRow, int newCol)
{
    // Clamps the wanted cell into the grid. With 5 rows, a wanted row 7 becomes 4 and -1 becomes
    // 0; a grid with no rows or columns gets (-1, -1). No enterCell or leaveCell is raised.
    if (rows() == 0 || cols() == 0) {
        newRow = -1;
        newCol = -1;
    } else {
        newRow = newRow < 0 ? 0 : std::min(newRow, rows() - 1);
        newCol = newCol < 0 ? 0 : std::min(newCol, cols() - 1);
    }
    mRow = newRow;
    mCol = newCol;
    syncDelegate();
    markMergesDirty();
}

void Grid::setRows(int n)
{
    finishEdit();
    mModel->setRows(n);   // new rows come with the default height
    // Merge settings of rows that no longer exist are dropped, so rows added later start unmerged.
    mMergeRows.erase(mMergeRows.lower_bound(rows()), mMergeRows.end());
    shapeChanged(mRow, mCol);
    namesChanged();
}

void Grid::setCols(int n)
{
    finishEdit();
    const int before = cols();
    mModel->setCols(n);
    // Only the added columns take the default width; existing columns keep theirs.
    for (int c = before; c < cols(); ++c)
        setColumnWidth(c, twipsToPixels(kDefaultColTwips));
    mMergeCols.erase(mMergeCols.lower_bound(cols()), mMergeCols.end());
    mMergeColsHeaderOnly.erase(mMergeColsHeaderOnly.lower_bound(cols()), mMergeColsHeaderOnly.end());
    // A name column that was cut off is forgotten.
    if (mNameCol >= cols())
        mNameCol = -1;
    shapeChanged(mRow, mCol);
}

void Grid::setFixedRows(int n)
{
    // A negative count is taken as 0.
    mModel->setFixedRows(std::max(0, n));
    markMergesDirty();
    namesChanged();
    placeOverlays();
    viewport()->update();
}

void Grid::setFixedCols(int n)
{
    mModel->setFixedCols(std::max(0, n));
    markMergesDirty();
    placeOverlays();
    viewport()->update();
}

void Grid::addItem(const QString& text, int index)
{
    finishEdit();
    // An index of -1, or one past the end, appends. With 3 rows, index 5 inserts at 3.
    const int at = index < 0 || index > rows() ? rows() : index;
    // With no rows mRow is -1 and is left so; shapeChanged then clamps it to 0 for the new row.
    const bool hadCell = mRow >= 0;
    mModel->insertRow(at, SplitTabs(text));
    for (int c = 0; c < cols(); ++c)
        fitFigure(at, c);
    // Merge settings at or below the inserted row move down one, keeping each with its content.
    shiftMergeRows(at, +1);
    int newRow = mRow;
    if (hadCell && at <= mRow)
        ++newRow;
    shapeChanged(newRow, mCol);
    namesChanged();
}

void Grid::removeItem(int row)
{
    finishEdit();
    // Checked after the edit ends: its after-edit handler may have changed the rows.
    if (row < 0 || row >= rows())
        return;
    int newRow = mRow;
    // Only a removed row above the current one moves it up. Removing the current row keeps the
    // index, so the next row takes its place. With 4 rows and row 3 current, removing 3 leaves 3,
    // which shapeChanged clamps to 2.
    if (row < mRow)
        --newRow;
    mModel->removeRowAt(row);
    // The removed row's own setting goes first, then the settings below it move up.
    mMergeRows.erase(row);
    shiftMergeRows(row + 1, -1);
    shapeChanged(newRow, mCol);
    namesChanged();
}

void Grid::clear()
{
    setRows(fixedRows());
}

void Grid::sortNumeric(int col)
{
    finishEdit();
    if (col < 0 || col >= cols() || rows() <= fixedRows())
        return;
    // Holds the data rows' indices. keys is indexed by absolute row, so its header entries stay
    // unused.
    std::vector<int> order(static_cast<size_t>(rows() - fixedRows()));
    std::iota(order.begin(), order.end(), fixedRows());
    std::vector<double> keys(static_cast<size_t>(rows()));
    for (int r = fixedRows(); r < rows(); ++r)
        keys[size_t(r)] = value(r, col);
    // A stable sort keeps rows with equal values in their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    int newRow = mRow;
    // Header rows keep their merge settings; each data row's setting and the current row follow
    // the content. Example: with one fixed row and values 5, 2, 9 in rows 1 to 3, order is {2, 1,
    // 3}, and a current row 1 becomes row 2.
    std::set<int> mergeRows;
    for (int r : mMergeRows)
        if (r < fixedRows())
            mergeRows.insert(r);
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == mRow)
            newRow = fixedRows() + int(i);
        if (mMergeRows.count(order[i]))
            mergeRows.insert(fixedRows() + int(i));
    }
    mMergeRows = std::move(mergeRows);
    mModel->reorderDataRows(order);
    // Each data row's height is applied again at its new position.
    for (int r = fixedRows(); r < rows(); ++r)
        applyRowHeight(r);
    shapeChanged(newRow, mCol);
}

QString Grid::text(int row, int col) const
{
    return mModel->valid(row, col) ? mModel->cell(row, col).text : QString();
}

void Grid::setText(int row, int col, const QString& text)
{
    if (!mModel->valid(row, col))
        return;
    mModel->setText(row, col, text);
    // A figure may widen its column.
    fitFigure(row, col);
    if (col == mNameCol)
        namesChanged();
    // Merges are recomputed only when the row or column takes part in merging.
    if (mMergeRows.count(row) || mMergeCols.count(col))
        markMergesDirty();
}

QString Grid::displayText(int row, int col) const
{
    return mModel->valid(row, col) ? mModel->displayText(row, col) : QString();
}

double Grid::value(int row, int col) const
{
    if (!mModel->valid(row, col))
        return 0.0;
    // Data cells of a Boolean column read their check state; header cells and other columns parse
    // the text.
    if (mModel->column(col).type == DataType::Boolean && !mModel->isFixed(row, col))
        return mModel->isChecked(row, col) ? -1.0 : 0.0;
    return NumericValue(mModel->cell(row, col).text);
}

QVariant Grid::rowData(int row) const
{
    return row >= 0 && row < rows() ? mModel->row(row).data : QVariant();
}

void Grid::setRowData(int row, const QVariant& data)
{
    if (row >= 0 && row < rows())
        mModel->rowRef(row).data = data;
}

int Grid::findRow(const QVariant& data, int startRow) const
{
    // By default the search starts at the first data row; a startRow given explicitly may also be
    // a header row.
    for (int r = startRow < 0 ? fixedRows() : startRow; r < rows(); ++r)
        if (mModel->row(r).data == data)
            return r;
    return -1;
}

QString Grid::colFormat(int col) const { return col >= 0 && col < cols() ? mModel->column(col).format : QString(); }

void Grid::setColFormat(int col, const QString& format)
{
    if (col < 0 || col >= cols())
        return;
    mModel->columnRef(col).format = format;
    mModel->cellsChanged(0, col, rows() - 1, col);
    // A new format can make figures wider, so the column's width is fitted again.
    fitFigures(col);
}

DataType Grid::colDataType(int col) const { return col >= 0 && col < cols() ? mModel->column(col).type : DataType::Default; }

void Grid::setColDataType(int col, DataType type)
{
    if (col < 0 || col >= cols())
        return;
    mModel->columnRef(col).type = type;
    mModel->cellsChanged(0, col, rows() - 1, col);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= cols())
        return;
    mModel->columnRef(col).alignment = alignment;
    mModel->cellsChanged(0, col, rows() - 1, col);
}

void Grid::setFixedAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= cols())
        return;
    mModel->columnRef(col).fixedAlignment = alignment;
    mModel->cellsChanged(0, col, rows() - 1, col);
}

namespace {

// Takes the corners in either order and clamps them to the grid, then sends one cellsChanged for
// the whole range. On a 2x2 grid, (3, 2, 1, 0) covers row 1, columns 0 to 1.
template <class F>
void ForRange(GridModel* model, int row1, int col1, int row2, int col2, F f)
{
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    // A range that lies wholly outside the grid (row -1 of a grid without rows) sets nothing.
    row1 = std::max(0, row1);
    row2 = std::min(model->rows() - 1, row2);
    col1 = std::max(0, col1);
    col2 = std::min(model->cols() - 1, col2);
    if (row1 > row2 || col1 > col2)
        return;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            f(model->cellRef(r, c));
    model->cellsChanged(row1, col1, row2, col2);
}

} // namespace

void Grid::setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment)
{
    ForRange(mModel, row1, col1, row2, col2, [&](Cell& c) { c.alignment = alignment; });
}

void Grid::setCellUnformatted(int row, int col, bool unformatted)
{
    ForRange(mModel, row, col, row, col, [&](Cell& c) { c.unformatted = unformatted; });
}

void Grid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    ForRange(mModel, row1, col1, row2, col2, [&](Cell& c) { c.back = color; });
}

void Grid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    ForRange(mModel, row1, col1, row2, col2, [&](Cell& c) { c.fore = color; });
}

QColor Grid::cellBackColor(int row, int col) const { return mModel->valid(row, col) ? mModel->cell(row, col).back : QColor(); }
QColor Grid::cellForeColor(int row, int col) const { return mModel->valid(row, col) ? mModel->cell(row, col).fore : QColor(); }

void Grid::setCellFloodPercent(int row, int col, double percent)
{
    // NaN is stored as 0, so neither painting nor cellFloodPercent ever sees NaN.
    if (std::isnan(percent))
        percent = 0.0;
    ForRange(mModel, row, col, row, col, [&](Cell& c) { c.flood = percent; });
}

double Grid::cellFloodPercent(int row, int col) const
{
    // -1, below 0, reads as "no bar" for a cell outside the grid.
    return mModel->valid(row, col) ? mModel->cell(row, col).flood : -1.0;
}

void Grid::setFloodColor(const QColor& color)
{
    mDelegate->floodColor = color;
    viewport()->update();
}

bool Grid::cellChecked(int row, int col) const { return mModel->valid(row, col) && mModel->isChecked(row, col); }

// Goes through setText, so merges and figure widths follow as they do for any text.
void Grid::setCellChecked(int row, int col, bool checked) { setText(row, col, checked ? QStringLiteral("-1") : QStringLiteral("0")); }

void Grid::paintEvent(QPaintEvent* event)
{
    // The pending widths, the name column and the spans are settled before Qt paints, so the frame
    // below uses up-to-date geometry.
    fitPendingFigures();
    fitNameCol();
    applyMerges();
    // An open editor holding the focus still counts, so the current cell keeps its focused look
    // during an edit.
    mDelegate->focused = hasFocus() || (mEditor && mEditor->hasFocus());
    QTableView::paintEvent(event);
    // A grid that holds the focus with no data cell current (none yet, or no rows at all)
    // frames its cells, so that a Tab stop on it shows where the keys now go.
    if (mDelegate->focused && !isDataCell(mRow, mCol)) {
        QPainter painter(viewport());
        // The frame leaves out the fixed columns and the header rows.
        ui::DrawFocusFrame(painter, palette(), viewport()->rect().adjusted(fixedWidth(), headerHeight(), 0, 0));
    }
}

void Grid::setRedraw(bool redraw)
{
    mRedraw = redraw;
    setUpdatesEnabled(redraw);
    // Merges are not recomputed while redraw is off, so they are applied as soon as it comes back
    // on.
    if (redraw) {
        applyMerges();
        viewport()->update();
    }
}

} // namespace grid
