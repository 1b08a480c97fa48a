/*
 * Lays out, measures and paints the grid's cells. The free functions place a cell's text inside
 * its margins, give the widths a column needs, and shorten text that is too large for its room.
 * The delegate paints the background, then any flood bar, then either a check box or text, and
 * finally the current cell's frame. It reads currentRow, currentCol and focused as they were set
 * from outside. Painting and tooltips both take their text from shownText. helpEvent uses
 * CellTextFits to decide whether a tooltip is needed, so it appears exactly when the painted text
 * is cut.
 */
#include "platform/grid/griddelegate.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/showntext.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// Between a cell's edge and its text.
constexpr int kCellMargin = 3;

} // namespace

// The cell is inset by kCellMargin on the left and right and by 1 px at the top and bottom. With
// wrapping, leading spaces become a left indent: if "  Total" has spaces 8 px wide, the rect moves
// 8 px right and the text becomes "Total". The left edge never passes the right edge.
CellText LayOutCellText(const QFontMetrics& metrics, const QRect& cell, const QString& text, bool wrap)
{
    CellText laid{cell.adjusted(kCellMargin, 1, -kCellMargin, -1), text};
    if (!wrap)
        return laid;
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
        ++blanks;
    // Text with no leading blanks, or made only of blanks, keeps the plain rect and is drawn
    // unchanged.
    if (blanks == 0 || blanks == text.size())
        return laid;
    laid.rect.setLeft(std::min(laid.rect.right(), laid.rect.left() + metrics.horizontalAdvance(text.left(blanks))));
    laid.text = text.mid(blanks);
    return laid;
}

int LineWidth(const QFontMetrics& metrics, const QString& line)
{
    // The advance as the text is laid out, unrounded: a rounded one can fall short of what
    // painting needs by a fraction, and the text is drawn cut.
    return int(std::ceil(QFontMetricsF(metrics).horizontalAdvance(line))) + 2 * kCellMargin;
}

// Only the test drops the surrounding blanks and one trailing '%'. The width is measured on the
// full text, so " 12.5%" is tested as "12.5" but measured with its blank and its '%'.
int FigureWidth(const QFontMetrics& metrics, const QString& text)
{
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    if (!IsNumericText(number))
        return 0;
    return LineWidth(metrics, text);
}

// Word-wraps the text at the room's width with QTextLayout and works out how many lines fit. If
// the room is 40 px high and the line spacing is 14, (40 + 2) / 14 gives 3 lines. For a text of 5
// lines, it returns the first 2 lines trimmed, then the rest of the text from the third line's
// start, elided at the right.
QString WrappedLines(const QFont& font, const QRect& room, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        lines.append(line);
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    // The 2 px of slack matches the height allowance that CellTextFits gives. At least one line is
    // always kept, however low the room.
    const int fit = std::max(1, int((room.height() + 2) / metrics.lineSpacing()));
    // Text with its own line breaks is left for the painter to wrap with Qt::TextWordWrap.
    if (lines.size() <= fit || text.contains(QLatin1Char('\n')))
        return {};
    QStringList shown;
    for (int i = 0; i < fit - 1; ++i)
        shown << text.mid(lines[i].textStart(), lines[i].textLength()).trimmed();
    shown << QFontMetrics(font).elidedText(text.mid(lines[fit - 1].textStart()).trimmed(), Qt::ElideRight, room.width());
    return shown.join(QLatin1Char('\n'));
}

QString ElidedLines(const QFontMetrics& metrics, const QRect& room, const QString& text)
{
    // No more lines than the room shows part of: a damaged file's text of a thousand lines is
    // not measured line by line.
    const qsizetype most = std::max(1, room.height()) / std::max(1, metrics.lineSpacing()) + 1;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > most)
        lines.resize(most);
    for (QString& line : lines)
        line = metrics.elidedText(ui::ShownEnds(line, metrics, room.width()), Qt::ElideMiddle, room.width());
    return lines.join(QLatin1Char('\n'));
}

// The bounding rect is measured in a rect 1 << 20 px tall, so the text's height is never clipped
// by the cell. A height that exceeds the room by more than 2 px means the text does not fit.
bool CellTextFits(const QFontMetrics& metrics, const QRect& cell, const QString& text, bool wrap)
{
    const CellText laid = LayOutCellText(metrics, cell, text, wrap);
    const QRect used = metrics.boundingRect(QRect(laid.rect.topLeft(), QSize(laid.rect.width(), 1 << 20)),
                                            wrap ? int(Qt::TextWordWrap) : 0, laid.text);
    if (used.height() > laid.rect.height() + 2)
        return false;
    if (wrap)
        return used.width() <= laid.rect.width();
    // A line is whole as it is painted (ElidedLines) while its unrounded advance stays within the
    // room; the rounded box of its letters can stand a pixel wider, which a column fitted to its
    // names (LineWidth) does not give it.
    for (const QString& line : laid.text.split(QLatin1Char('\n')))
        if (LineWidth(metrics, line) - 2 * kCellMargin > laid.rect.width())
            return false;
    return true;
}

GridDelegate::GridDelegate(const GridModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , mModel(model)
{
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int r = index.row();
    const int c = index.column();
    // Indexes outside the model paint nothing, not even a background.
    if (!mModel->valid(r, c))
        return;
    const Cell& cell = mModel->cell(r, c);
    const bool fixed = mModel->isFixed(r, c);
    const QPalette& palette = option.palette;
    const QRect rect = option.rect;

    // save and restore bracket every change to the pen, font and clip, so none of them carries
    // over into the next cell painted.
    painter->save();
    painter->fillRect(rect, cell.back.isValid() ? cell.back : palette.color(fixed ? QPalette::Button : QPalette::Base));

    // A negative flood means no bar. The value is clamped to 0..100 and rounded to whole pixels:
    // at 37.4% of a 100 px bar the width is int(37.9), which is 37.
    if (cell.flood >= 0.0) {
        const double percent = std::clamp(cell.flood, 0.0, 100.0);
        QRect bar = rect.adjusted(0, 1, 0, -1);
        bar.setWidth(int(bar.width() * percent / 100.0 + 0.5));
        if (bar.width() > 0)
            painter->fillRect(bar, floodColor);
    }

    const QColor textColor = cell.fore.isValid() ? cell.fore : palette.color(fixed ? QPalette::ButtonText : QPalette::Text);
    // Data cells of Boolean columns show a centred check box instead of text. Fixed cells in those
    // columns still go through the text branch. shownText also returns empty for these data cells.
    if (!fixed && mModel->column(c).type == DataType::Boolean) {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (mModel->isChecked(r, c) ? QStyle::State_On : QStyle::State_Off);
        const QSize size = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box).size();
        box.rect = QRect(rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    } else {
        const QString text = shownText(r, c);
        if (!text.isEmpty()) {
            painter->setPen(textColor);
            painter->setFont(option.font);
            painter->setClipRect(rect);
            const bool wrap = mModel->column(c).wordWrap;
            const QFontMetrics metrics(option.font);
            int flags = int(mModel->alignment(r, c));
            CellText laid;
            // A wrapped text goes through ui::ShownText before it is laid out. When WrappedLines
            // returns lines, they are drawn as they are. Otherwise Qt wraps the text itself.
            if (wrap) {
                laid = LayOutCellText(metrics, rect, ui::ShownText(text, metrics, rect.size()), wrap);
                const QString lines = WrappedLines(option.font, laid.rect, laid.text);
                if (!lines.isEmpty())
                    laid.text = lines;
                else
                    flags |= Qt::TextWordWrap;
            } else {
                // The whole text to the elision, which keeps its beginning and end: a text cut
                // at its end first would show that cut's ellipsis beside the one between.
                laid = LayOutCellText(metrics, rect, text, wrap);
                laid.text = ElidedLines(metrics, laid.rect, laid.text);
            }
            painter->drawText(laid.rect, flags, laid.text);
        }
    }

    // Only a data cell gets the frame. Clipping is switched off because the text branch may have
    // clipped to the cell. The brush is cleared so drawRect draws only an outline.
    if (r == currentRow && c == currentCol && !fixed) {
        painter->setClipping(false);
        painter->setBrush(Qt::NoBrush);
        if (focused) {
            ui::DrawFocusFrame(*painter, palette, rect);
        } else {
            painter->setPen(QPen(palette.color(QPalette::Mid), 1, Qt::DotLine));
            // A 1 px pen draws one pixel past the rect's right and bottom edges, so the rect is
            // shrunk by 2 px on those sides to keep the dotted line inside the cell.
            painter->drawRect(rect.adjusted(1, 1, -2, -2));
        }
    }
    painter->restore();
}

QString GridDelegate::shownText(int row, int col) const
{
    if (!mModel->isFixed(row, col) && mModel->column(col).type == DataType::Boolean)
        return {};
    QString text = mModel->displayText(row, col);
    // CRLF is replaced before any lone CR, so "a\r\nb" becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text;
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    // A tooltip is shown only for text that does not fit. Passing the cell rect keeps the tooltip
    // up only while the cursor stays in that cell. Returning true ends the event. Any other case
    // falls back to the base class.
    if (event->type() == QEvent::ToolTip && index.isValid() && mModel->valid(index.row(), index.column())) {
        const QString text = shownText(index.row(), index.column());
        if (!text.isEmpty() &&
            !CellTextFits(QFontMetrics(option.font), option.rect, text, mModel->column(index.column()).wordWrap)) {
            QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace grid
