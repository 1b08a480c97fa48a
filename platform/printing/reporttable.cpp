/*
 * Turns tables into page items for ReportDocument: it parses "fmt;row;row;" strings into column
 * formats and rows of cells, and it holds a table that is edited cell by cell, in which Cover
 * marks the cells hidden under another cell's span. Rows are counted from 0, row 0 being the
 * header, and columns from 1. Every change to spans or to the row count works out the coverage
 * again. Layout measures each uncovered cell as a laid-out text document and works out the row
 * heights, spans included. It then gives the whole table to the RTF writer once and places the
 * rows on the document, setting the document's mY itself and calling OverflowPage, with the header
 * row printed again on each new page.
 */
#include "platform/printing/reporttable.h"

#include "platform/printing/reportdocument.h"
#include "platform/printing/rtfwriter.h"
#include "platform/printing/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace printing {

namespace {
// Stand-ins from the private-use area, which no keyboard types.
constexpr char16_t kBarStandIn = 0xE000;
constexpr char16_t kSemicolonStandIn = 0xE001;
}  // namespace

// Puts a private-use character in place of each '|' and ';', so "A;B" stays one cell in a row
// string instead of ending the row; SplitCells gives the typed characters back.
QString TableText(QString text)
{
    return text.replace(u'|', kBarStandIn).replace(u';', kSemicolonStandIn);
}

QStringList SplitCells(const QString& row)
{
    // The row is split on real bars first and the typed characters are restored afterwards, so a
    // restored '|' can never part a cell again.
    QStringList cells = row.split(u'|');
    for (QString& cell : cells)
        cell.replace(kBarStandIn, u'|').replace(kSemicolonStandIn, u';');
    return cells;
}

namespace {
// Horizontal padding on each side of a cell at most; CellPadding makes it smaller in narrow
// columns.
constexpr int kPadX = 60;
// Padding above and below the text of every cell, whatever its width.
constexpr int kPadY = 30;
// Fill of the cells of header rows.
const QColor kHeaderShade(225, 225, 225);

// Reports print the same short cells over and over (a rating, "0", a heading row on every page),
// and laying a cell out is most of a table's time: a short plain cell is laid out once for its
// text, font, width and alignment and shared by every cell like it. A laid-out cell is only read
// from then on, so sharing it changes nothing on the page. Long and rich texts rarely repeat.
std::shared_ptr<QTextDocument> SharedCell(const QString& text, const QFont& font, int width, Align align, bool vertical,
                                          const std::function<std::shared_ptr<QTextDocument>()>& layOut)
{
    constexpr qsizetype kLongest = 80;
    constexpr qsizetype kKept = 4096;
    // Texts over 80 characters and RTF texts skip the cache and are laid out each time.
    if (text.size() > kLongest || IsRtf(text))
        return layOut();
    static QHash<QString, std::shared_ptr<QTextDocument>> cells;
    const QString key = QStringLiteral("%1|%2|%3|%4|").arg(font.key()).arg(width).arg(int(align)).arg(vertical) + text;
    if (const auto found = cells.constFind(key); found != cells.cend())
        return *found;
    // A full cache is emptied all at once rather than trimmed, which keeps it to at most 4096
    // laid-out cells.
    if (cells.size() >= kKept)
        cells.clear();
    return *cells.insert(key, layOut());
}
}  // namespace

int ReportTable::CellPadding(int width)
{
    // One fifteenth of the cell width, at most 60: a 600-twip cell gets 40 on each side, a
    // 1440-twip cell 60.
    return std::min(kPadX, width / 15);
}

QList<TableColumn> TableFormat::ParseColumns(const QString& columnFormat)
{
    QList<TableColumn> columns;
    // Each part is an optional alignment mark ('<' left, '^' centre, '>' right), a width in twips,
    // and an optional '!' asking for a rule on the column's right edge: "^2000!" is a centred
    // 2000-twip column ruled on its right. Without a mark the column keeps TableColumn's own
    // default alignment.
    for (QString part : columnFormat.split(u'|')) {
        part = part.trimmed();
        TableColumn c;
        if (part.startsWith(u'<') || part.startsWith(u'^') || part.startsWith(u'>')) {
            c.align = part.at(0) == u'<' ? Align::Left : part.at(0) == u'^' ? Align::Center : Align::Right;
            part.remove(0, 1);
        }
        if (part.endsWith(u'!')) {
            c.rule = true;
            part.chop(1);
        }
        bool ok = false;
        // A negative width counts as 0.
        c.width = std::max(0, part.toInt(&ok));
        if (!ok)
            c.width = 1440;   // a damaged width still gives a readable column
        columns.append(c);
    }
    return columns;
}

TableFormat TableFormat::Parse(const QString& text)
{
    TableFormat format;
    // "1000|2000;a|b;" splits into the column format, the row "a|b" and an empty part, which the
    // check below drops.
    QStringList parts = text.split(u';');
    if (parts.isEmpty())
        return format;
    format.columns = ParseColumns(parts.takeFirst());
    // The text ends in ";", which leaves one empty part behind it.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (const QString& row : parts)
        format.rows.append(SplitCells(row));
    return format;
}

ReportTable::ReportTable(QList<TableColumn> columns, const QStringList& header,
                         const QList<QStringList>& body, double fontSize, bool bold, printing::LineStyle lineStyle,
                         int headerSetting, int rowSetting)
    : mColumns(std::move(columns)), mFontSize(fontSize), mBold(bold), mLineStyle(lineStyle),
      mHeaderSetting(headerSetting)
{
    // Every row gets exactly Columns() cells: cells it lacks are left empty, and cells beyond the
    // last column are dropped.
    auto makeRow = [this](const QStringList& cells, int spaceAbove) {
        Row row;
        row.spaceAbove = spaceAbove;
        for (int c = 0; c < Columns(); ++c) {
            Cell cell;
            cell.text = c < cells.size() ? cells.at(c) : QString();
            row.cells.append(cell);
        }
        return row;
    };
    // Row 0 is there even without a header, so body rows always start at index 1; mHasHeader tells
    // Layout whether to print row 0.
    mHasHeader = !header.isEmpty();
    mRows.append(makeRow(header, 0));
    for (const QStringList& cells : body)
        mRows.append(makeRow(cells, rowSetting));
}

void ReportTable::SetRows(int count)
{
    // The count includes row 0. Removing rows can cut short a span that reached them, so Cover
    // runs after the rows change.
    count = std::max(0, count);
    while (Rows() > count)
        mRows.removeLast();
    while (Rows() < count) {
        Row row;
        for (int c = 0; c < Columns(); ++c)
            row.cells.append(Cell());
        mRows.append(row);
    }
    Cover();
}

ReportTable::Cell* ReportTable::cell(int row, int col)
{
    // Rows are 0-based and columns 1-based; any other coordinates give nullptr, so each setter
    // below ignores them.
    if (row < 0 || row >= mRows.size() || col < 1 || col > Columns())
        return nullptr;
    return &mRows[row].cells[col - 1];
}

QString ReportTable::CellText(int row, int col) const
{
    if (row < 0 || row >= mRows.size() || col < 1 || col > Columns())
        return QString();
    return mRows.at(row).cells.at(col - 1).text;
}

void ReportTable::SetCellText(int row, int col, const QString& text)
{
    if (Cell* c = cell(row, col))
        c->text = text;
}

void ReportTable::SetColSpan(int row, int col, int span)
{
    if (Cell* c = cell(row, col)) {
        // A span never runs past the last column: in a 4-column table, a span of 5 from column 3
        // becomes 2.
        c->colSpan = std::clamp(span, 1, Columns() - col + 1);
        Cover();
    }
}

void ReportTable::SetRowSpan(int row, int col, int span)
{
    if (Cell* c = cell(row, col)) {
        // A span from row 2 of 5 rows stops at 3 rows.
        c->rowSpan = std::clamp(span, 1, int(mRows.size()) - row);
        Cover();
    }
}

void ReportTable::SetCellAlign(int row, int col, Align code)
{
    if (Cell* c = cell(row, col))
        c->align = code;
}

void ReportTable::SetCellFontSize(int row, int col, double points)
{
    if (Cell* c = cell(row, col))
        c->fontSize = points;
}

void ReportTable::SetCellBold(int row, int col, bool bold)
{
    // Layout reads a value below 0 as taking the table's bold, so once it is set here the cell no
    // longer follows the table.
    if (Cell* c = cell(row, col))
        c->bold = bold ? 1 : 0;
}

void ReportTable::SetCellVertical(int row, int col, bool vertical)
{
    if (Cell* c = cell(row, col))
        c->vertical = vertical;
}

void ReportTable::SetRowHeight(int row, int twips)
{
    if (row >= 0 && row < mRows.size())
        mRows[row].height = std::max(0, twips);
}

void ReportTable::SetKeepWithNext(int row, bool keep)
{
    if (row >= 0 && row < mRows.size())
        mRows[row].keepWithNext = keep;
}

void ReportTable::SetRuleAbove(int row, bool on)
{
    if (row >= 0 && row < mRows.size())
        mRows[row].ruleAbove = on;
}

void ReportTable::SetColumnRule(int col, bool on)
{
    if (col >= 1 && col <= Columns())
        mColumns[col - 1].rule = on;
}

void ReportTable::SetRowSpaceAbove(int row, int twips)
{
    if (row >= 0 && row < mRows.size())
        mRows[row].spaceAbove = std::max(0, twips);
}

void ReportTable::Set(Setting setting, int row1, int col1, int row2, int col2, int value)
{
    // Rows takes only value, as the new row count, and ignores the rectangle.
    if (setting == Setting::Rows) {
        SetRows(value);
        return;
    }
    // The rectangle row1..row2, col1..col2 is clipped to the table; a row height is set once for
    // each row, whatever the columns.
    for (int r = std::max(0, row1); r <= std::min<int>(row2, int(mRows.size()) - 1); ++r) {
        if (setting == Setting::RowHeight) {
            SetRowHeight(r, value);
            continue;
        }
        for (int c = std::max(1, col1); c <= std::min(col2, Columns()); ++c) {
            if (setting == Setting::CellAlign)
                SetCellAlign(r, c, Align(value));
            else if (setting == Setting::VerticalText)
                SetCellVertical(r, c, value != 0);
        }
    }
}

void ReportTable::Cover()
{
    // Coverage is cleared first and then worked out row by row, left to right. A cell that is
    // already covered does not spread its own span, so a span set inside another span's area does
    // nothing: a cell at (1,0) spanning 2 rows and 2 columns covers (1,1), (2,0) and (2,1).
    for (Row& row : mRows)
        for (Cell& c : row.cells)
            c.covered = false;
    for (int r = 0; r < mRows.size(); ++r) {
        for (int col = 0; col < Columns(); ++col) {
            const Cell& c = mRows[r].cells[col];
            if (c.covered)
                continue;
            for (int rr = r; rr < std::min<int>(r + c.rowSpan, mRows.size()); ++rr)
                for (int cc = col; cc < std::min(col + c.colSpan, Columns()); ++cc)
                    if (rr != r || cc != col)
                        mRows[rr].cells[cc].covered = true;
        }
    }
}

void ReportTable::Layout(ReportDocument& d) const
{
    const int rowCount = int(mRows.size());
    // The left edge of each column from the table's left, with the total width last: widths 1000
    // and 2000 give {0, 1000, 3000}.
    QList<int> colX{0};
    for (const TableColumn& c : mColumns)
        colX.append(colX.last() + c.width);
    const int width = colX.last();
    const int left = d.MarginLeft() + d.IndentLeft();
    const int room = d.RightEdge() - left;
    const Align h = Horizontal(d.TextAlign());
    // The document's horizontal alignment places the table within the text area: with room 10000
    // and width 3000, a centred table starts at left + 3500.
    const int x0 = left + (h == Align::Center ? (room - width) / 2 : h == Align::Right ? room - width : 0);

    struct Laid {
        std::shared_ptr<QTextDocument> doc;
        int height = 0;
    };
    // For each row and column, the laid-out cell and its height with padding.
    QList<QList<Laid>> laid(rowCount, QList<Laid>(Columns()));
    QList<int> rowHeight(rowCount, 0);
    QList<std::pair<int, int>> spanned;   // (row, col) of cells spanning rows

    auto isHeaderRow = [this](int r) { return r == 0 ? mHasHeader : false; };
    for (int r = 0; r < rowCount; ++r) {
        // Without a header, row 0 is not measured and its height stays 0.
        if (r == 0 && !mHasHeader)
            continue;
        for (int col = 0; col < Columns(); ++col) {
            const Cell& c = mRows[r].cells[col];
            if (c.covered)
                continue;
            QFont font = d.CurrentFont();
            // Pixels stand for twips here, 20 to the point: 10 points gives 200. A cell's own
            // size, when above 0, wins over the table's.
            font.setPixelSize(qRound((c.fontSize > 0 ? c.fontSize : mFontSize) * 20));
            font.setBold(c.bold >= 0 ? c.bold == 1 : mBold);
            // A spanning cell runs from its own column to the edge after its last spanned column.
            const int cellWidth = colX[std::min(col + c.colSpan, Columns())] - colX[col];
            const Align align = c.align ? Horizontal(*c.align) : mColumns[col].align;
            Laid& l = laid[r][col];
            if (c.vertical) {
                // Read bottom to top, the text wraps within a set row height and runs as long as
                // it needs otherwise.
                const int fixed = mRows[r].height;
                // A width of 100000 lets the text lie along one line, and the document is then
                // narrowed to its ideal width. The text's length across becomes the cell's height.
                const int across = fixed > 0 ? fixed - 2 * kPadY : 100000;
                l.doc = SharedCell(c.text, font, across, align, true, [&] {
                    auto doc = MakeDocument(c.text, font, across, 0, align);
                    if (fixed <= 0)
                        doc->setTextWidth(doc->idealWidth() + 1);
                    return doc;
                });
                l.height = int(l.doc->textWidth()) + 2 * kPadY;
            } else {
                const int pad = CellPadding(cellWidth);
                const int inside = cellWidth - 2 * pad;
                l.doc = SharedCell(c.text, font, inside, align, false, [&] {
                    QFont fitted = font;
                    // Only a copy of the font is fitted, so the cache key still names the font the
                    // cell asked for.
                    FitWidestWord(fitted, c.text, inside);
                    return MakeDocument(c.text, fitted, inside, 0, align);
                });
                // The laid-out height, rounded to the nearest twip, with padding above and below.
                l.height = int(l.doc->documentLayout()->documentSize().height() + 0.5) + 2 * kPadY;
            }
            // Header rows are made taller by the header setting.
            if (isHeaderRow(r))
                l.height += mHeaderSetting;
            // A cell spanning rows does not set the height of its first row; it is dealt with once
            // every row height is known.
            if (c.rowSpan > 1)
                spanned.append({r, col});
            else
                rowHeight[r] = std::max(rowHeight[r], l.height);
        }
        // A row height that has been set is a least height: taller content still makes the row
        // taller.
        rowHeight[r] = std::max(rowHeight[r], mRows[r].height);
    }
    for (auto [r, col] : spanned) {
        const int last = std::min(r + mRows[r].cells[col].rowSpan, rowCount) - 1;
        int sum = 0;
        for (int rr = r; rr <= last; ++rr)
            sum += rowHeight[rr] + (rr > r ? mRows[rr].spaceAbove : 0);
        // A spanning cell that needs more than its rows and the space between them gives the rest
        // to its last row: a 900-twip cell over rows of 300 and 400 adds 200 to the second.
        rowHeight[last] += std::max(0, laid[r][col].height - sum);
    }

    auto lineItem = [&d](qreal x1, qreal y1, qreal x2, qreal y2) {
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.from = QPointF(x1, y1);
        item.to = QPointF(x2, y2);
        d.AddItem(item);
    };

    // A cell of row r that runs across the left edge of column col (0-based).
    auto spansAcross = [this](int r, int col) {
        for (int c = 0; c < col; ++c) {
            const Cell& cell = mRows[r].cells[c];
            if (!cell.covered && c + cell.colSpan > col)
                return true;
        }
        return false;
    };

    // The rules of row r: its line style, a rule above the row where it asks for one, and the
    // rules of the ruled columns, except through a cell that spans them. frameCells also frames
    // the row's cells (grid style).
    auto drawRules = [&](int r, int top, int bottom, bool frameCells) {
        // Box frames the whole row. Grid draws no column rules here, because its cells are framed;
        // frameCells frames them for rows cut over pages, which placeRow does not frame.
        // Style-wide column rules stand at every column edge, the outer ones included.
        const printing::LineStyle style = mLineStyle;
        const int cellFrames = frameCells ? r : -1;
        if (HasRuleAbove(style) || mRows[r].ruleAbove)
            lineItem(x0, top, x0 + width, top);
        if (HasRuleBelow(style))
            lineItem(x0, bottom, x0 + width, bottom);
        if (style == LineStyle::Box) {
            PageItem box;
            box.kind = PageItem::Kind::Box;
            box.rect = QRectF(x0, top, width, bottom - top);
            box.frame = true;
            d.AddItem(box);
        }
        for (int col = 0; col <= Columns(); ++col) {
            const bool columnRule = HasColumnRules(style) || (col > 0 && mColumns[col - 1].rule && !spansAcross(r, col));
            if (columnRule && style != LineStyle::Grid)
                lineItem(x0 + colX[col], top, x0 + colX[col], bottom);
        }
        if (style == LineStyle::Grid && cellFrames >= 0) {
            for (int col = 0; col < Columns(); ++col) {
                const Cell& c = mRows[cellFrames].cells[col];
                if (c.covered)
                    continue;
                PageItem frame;
                frame.kind = PageItem::Kind::Box;
                frame.rect = QRectF(x0 + colX[col], top, colX[std::min(col + c.colSpan, Columns())] - colX[col],
                                    bottom - top);
                frame.frame = true;
                d.AddItem(frame);
            }
        }
    };

    auto placeRow = [&](int r) {
        const Row& row = mRows[r];
        // The row starts below its own space above. Without a header row, a non-zero header
        // setting shades every row as a header.
        const int top = d.CurrentY() + row.spaceAbove;
        const bool header = isHeaderRow(r) || (mHeaderSetting > 0 && !mHasHeader);
        for (int col = 0; col < Columns(); ++col) {
            const Cell& c = row.cells[col];
            if (c.covered)
                continue;
            const int x = x0 + colX[col];
            const int w = colX[std::min(col + c.colSpan, Columns())] - colX[col];
            // A cell spanning rows reaches over the heights of the rows below it and the space
            // above each of them.
            int hgt = rowHeight[r];
            for (int rr = r + 1; rr < std::min(r + c.rowSpan, rowCount); ++rr)
                hgt += rowHeight[rr] + mRows[rr].spaceAbove;
            if (header) {
                PageItem shade;
                shade.kind = PageItem::Kind::Box;
                shade.rect = QRectF(x, top, w, hgt);
                shade.fill = true;
                shade.brushColor = kHeaderShade;
                d.AddItem(shade);
            }
            const Laid& l = laid[r][col];
            if (l.doc && !c.text.isEmpty()) {
                PageItem text;
                text.doc = l.doc;
                text.vertical = c.vertical;
                // The text's own height, without padding or the header's extra height.
                const int contentH = l.height - 2 * kPadY - (isHeaderRow(r) ? mHeaderSetting : 0);
                const bool middle = (c.align && CentredVertically(*c.align)) || c.vertical;
                // Centred in the space left over, never above the top: a row of 600 with 300 of
                // content gives (600 - 60 - 300) / 2 = 120.
                const int dy = middle ? std::max(0, (hgt - 2 * kPadY - contentH) / 2) : 0;
                if (c.vertical)
                    text.rect = QRectF(x + std::max(0, (w - int(l.doc->documentLayout()->documentSize().height())) / 2),
                                       top + kPadY + dy, l.doc->documentLayout()->documentSize().height(), contentH);
                else
                    text.rect = QRectF(x + CellPadding(w), top + kPadY + (isHeaderRow(r) ? mHeaderSetting / 2 : 0) + dy,
                                       w - 2 * CellPadding(w), contentH);
                // The page record of an RTF cell shows its plain text.
                text.lines = QStringList{c.text.startsWith(QStringLiteral("{\\")) ? l.doc->toPlainText() : c.text};
                d.AddItem(text);
            }
            if (mLineStyle == LineStyle::Grid) {
                PageItem frame;
                frame.kind = PageItem::Kind::Box;
                frame.rect = QRectF(x, top, w, hgt);
                frame.frame = true;
                d.AddItem(frame);
            }
        }
        // The next row starts below this row's own height; cells spanning rows reach past it.
        const int bottom = top + rowHeight[r];
        drawRules(r, top, bottom, false);
        d.mY = bottom;
    };

    // A row taller than a page goes on over as many pages as its cells need, each cell cut
    // between two of its lines.
    auto placeTallRow = [&](int r, const std::function<void()>& newPage) {
        // source holds how far down each cell's document has been placed. Each pass places as much
        // as the room left on the page allows and cuts between lines. On a page that is not the
        // last, the rules reach down to the bottom limit. The next pass starts at the top of a new
        // page, below the header, with no space above.
        const Row& row = mRows[r];
        QList<qreal> source(Columns(), 0);
        int top = d.CurrentY() + row.spaceAbove;
        while (true) {
            const int room = d.BottomLimit() - top - 2 * kPadY;
            int used = 0;
            bool done = true;
            for (int col = 0; col < Columns(); ++col) {
                const Cell& c = row.cells[col];
                const Laid& l = laid[r][col];
                if (c.covered || !l.doc || c.text.isEmpty())
                    continue;
                const qreal height = l.doc->documentLayout()->documentSize().height();
                // A cell that ended on an earlier page (to within half a twip) is passed over, and
                // the other cells go on alone.
                if (source[col] >= height - 0.5)
                    continue;
                qreal cut = height;
                if (height - source[col] > room) {
                    cut = CutBefore(*l.doc, source[col], source[col] + room);
                    if (cut <= source[col])   // at least one line a page, however little room
                        cut = NextLineBottom(*l.doc, source[col]);
                    done = false;
                }
                const int x = x0 + colX[col];
                const int w = colX[std::min(col + c.colSpan, Columns())] - colX[col];
                PageItem text;
                text.doc = l.doc;
                text.sourceTop = source[col];
                text.rect = QRectF(x + CellPadding(w), top + kPadY, w - 2 * CellPadding(w), cut - source[col]);
                text.lines = LinesWithin(*l.doc, source[col], cut);
                d.AddItem(text);
                used = std::max(used, int(std::lround(cut - source[col])));
                source[col] = cut;
            }
            // On the last page, the row ends below its longest slice and the padding.
            const int bottom = done ? top + used + 2 * kPadY : d.BottomLimit();
            drawRules(r, top, bottom, true);
            d.mY = bottom;
            if (done)
                return;
            newPage();
            top = d.CurrentY();
        }
    };

    // Rows with a cell spanning rows, or with vertical text, are never cut, and neither is the
    // header row; such a row, if taller than a page, is placed whole.
    auto Splittable = [&](int r) {
        for (const Cell& c : mRows[r].cells)
            if (!c.covered && (c.rowSpan > 1 || c.vertical))
                return false;
        return r > 0;
    };

    auto groupHeight = [&](int from, int to) {
        int sum = 0;
        for (int r = from; r <= to; ++r)
            sum += rowHeight[r] + mRows[r].spaceAbove;
        return sum;
    };

    const int headerHeight = mHasHeader ? groupHeight(0, 0) : 0;
    // Keep the header with the first body row, or with all the rows it is kept with when they
    // fit on a page: a table kept together never leaves its header alone at a page foot. Without
    // a header, the first rows kept together go to the next page as one.
    int firstLast = 1;
    // Without a header, or when the header keeps with the next row, the first body rows chained by
    // keepWithNext join it: if rows 1 and 2 keep with the next row and row 3 does not, firstLast
    // is 3.
    if (!mHasHeader || mRows[0].keepWithNext)
        while (firstLast + 1 < rowCount && mRows[firstLast].keepWithNext)
            ++firstLast;
    // A group that, with the header, cannot fit even a fresh page keeps only row 1.
    if (firstLast > 1 && headerHeight + groupHeight(1, firstLast) > d.BottomLimit() - d.MarginTop())
        firstLast = 1;
    const int first = rowCount > 1 ? groupHeight(1, firstLast) : 0;
    // The table starts on the next page only when the page already has something on it, so a group
    // too tall for a page does not push the table on at a page top.
    const bool startsOnNextPage = d.CurrentY() + headerHeight + first > d.BottomLimit() && d.CurrentY() > d.MarginTop();

    // Rows printed again on a page the document ran on to are the word processor's to repeat.
    if (d.mRtf && !d.mRepeatingHeading) {
        QList<QList<std::shared_ptr<QTextDocument>>> docs(rowCount);
        for (int r = 0; r < rowCount; ++r)
            for (const Laid& l : laid[r])
                docs[r].append(l.doc);
        RtfWriter::TablePlacement placement;
        for (int r = 0; r < rowCount; ++r)
            placement.rowHeights.append(r == 0 && !mHasHeader ? 0 : groupHeight(r, r));
        // Whole on one page as laid out here, where it starts or on the next page, to which its
        // header and first rows go when they do not fit.
        const int height = headerHeight + (rowCount > 1 ? groupHeight(1, rowCount - 1) : 0);
        // Where the table starts once its header has moved on when needed, and whether it all fits
        // before the bottom limit from there.
        placement.whole = (startsOnNextPage ? d.MarginTop() : d.CurrentY()) + height <= d.BottomLimit();
        placement.followsOnPage = !startsOnNextPage;
        d.mRtf->Table(*this, x0, colX, docs, placement);
    }

    d.mXSet = false;
    if (mHasHeader) {
        // The table starts on a new page here, before its header.
        if (startsOnNextPage)
            d.OverflowPage();
        placeRow(0);
    }
    int r = 1;
    while (r < rowCount) {
        // A group runs on while a row keeps with the next, or while a cell in the group spans rows
        // past its last row.
        int last = r;
        while (last + 1 < rowCount) {
            bool joined = mRows[last].keepWithNext;
            for (int rr = r; rr <= last && !joined; ++rr)
                for (const Cell& c : mRows[rr].cells)
                    if (!c.covered && rr + c.rowSpan - 1 > last)
                        joined = true;
            if (!joined)
                break;
            ++last;
        }
        const bool roomOnFreshPage = groupHeight(r, last) + headerHeight <= d.BottomLimit() - d.MarginTop();
        const bool pageHasRows = d.CurrentY() > d.MarginTop() + headerHeight;
        // A group that does not fit goes to a fresh page with the header again. The exception is a
        // group too tall for any page on a page that has only the header: it starts where it is
        // and breaks row by row.
        if (d.CurrentY() + groupHeight(r, last) > d.BottomLimit() && (roomOnFreshPage || pageHasRows)) {
            d.OverflowPage();
            if (mHasHeader)
                placeRow(0);
        }
        auto newPage = [&] {
            d.OverflowPage();
            if (mHasHeader)
                placeRow(0);
        };
        for (int rr = r; rr <= last; ++rr) {
            const bool fits = d.CurrentY() + groupHeight(rr, rr) <= d.BottomLimit();
            // A row within a group that does not fit, is taller than a page with its header and
            // can be cut is carried over pages. Any other later row that does not fit starts a new
            // page.
            if (!fits && groupHeight(rr, rr) + headerHeight > d.BottomLimit() - d.MarginTop() && Splittable(rr)) {
                placeTallRow(rr, newPage);
                continue;
            }
            if (rr > r && !fits)
                newPage();
            placeRow(rr);
        }
        r = last + 1;
    }
    // After the table, x goes back to the left margin; y stays below the last row.
    d.mX = d.MarginLeft();
}

}  // namespace printing
