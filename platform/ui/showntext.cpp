/*
 * Cuts texts to what an area can show before Qt lays them out, counting characters by the advance
 * of 'i' and by the line spacing; the delegate does this for each entry of a view, and
 * DrawFocusFrame paints the focus outline.
 */
#include "platform/ui/showntext.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>

namespace ui {

QString ShownText(const QString& text, const QFontMetrics& metrics, const QSize& area)
{
    // Each count gets one more than fits, so a partly shown line or letter is still kept: a
    // 50-pixel height at 16-pixel spacing gives 4 lines, and 200 pixels at 4 per 'i' gives 51, so
    // 204 characters.
    const qsizetype lines = std::max(1, area.height()) / std::max(1, metrics.lineSpacing()) + 1;
    const qsizetype perLine = std::max(1, area.width()) / std::max(1, metrics.horizontalAdvance(QLatin1Char('i'))) + 1;
    const qsizetype shown = std::max<qsizetype>(2, lines * perLine);
    if (text.size() <= shown)
        return text;
    qsizetype kept = shown - 1;
    // Steps back so the cut never leaves half a surrogate pair before the ellipsis.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

QString ShownEnds(const QString& line, const QFontMetrics& metrics, int width)
{
    qsizetype each = std::max(1, width) / std::max(1, metrics.horizontalAdvance(QLatin1Char('i'))) + 1;
    if (line.size() <= 2 * each + 1)
        return line;
    qsizetype tail = line.size() - each;
    if (line.at(each - 1).isHighSurrogate())
        --each;
    if (line.at(tail).isLowSurrogate())
        ++tail;
    return line.left(each) + QChar(0x2026) + line.mid(tail);
}

void ShownTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    // The viewport bounds the text when the widget is a view; otherwise the item's own rect does.
    option->text = ShownText(option->text, option->fontMetrics, view ? view->viewport()->size() : option->rect.size());
}

void DrawFocusFrame(QPainter& painter, const QPalette& palette, const QRect& rect)
{
    QPen pen(palette.color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
}

} // namespace ui
