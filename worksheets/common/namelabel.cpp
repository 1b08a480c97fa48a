/*
 * Draws a name cut in the middle to fit the width the layout gives the label, and keeps the
 * tooltip holding the whole name whenever the cut might change. shownText elides text() to the
 * width of textRect. paintEvent draws that cut text itself only when it differs from the whole
 * name. setText, resizeEvent and a font change each call tellWhole, which sets or clears the
 * tooltip.
 */
#include "worksheets/common/namelabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace worksheets {

NameLabel::NameLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An Ignored width lets the layout give the label any width, so a long name never widens it or
    // moves its neighbours; the height stays fixed.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void NameLabel::setText(const QString& name)
{
    QLabel::setText(name);
    tellWhole();
}

QSize NameLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    // The hint is the whole text's hint less the text's width beyond one ellipsis. For a text 200
    // pixels wide and an ellipsis of 10, room is 190, so the label asks for its frame and margins
    // plus about 10 pixels.
    const int room = fontMetrics().horizontalAdvance(text()) - fontMetrics().horizontalAdvance(QChar(0x2026));
    return {whole.width() - std::max(0, room), whole.height()};
}

QSize NameLabel::sizeHint() const { return {minimumSizeHint().width(), QLabel::sizeHint().height()}; }

int NameLabel::widthFor(const QString& name) const
{
    // As the name is cut, to a fraction of a pixel.
    return width() - textRect().width() + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(name)));
}

QRect NameLabel::textRect() const
{
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // A framed label without an indent of its own indents by half an x.
    int inset = indent();
    if (inset < 0)
        inset = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (alignment() & Qt::AlignLeft)
        room.setLeft(room.left() + inset);
    else if (alignment() & Qt::AlignRight)
        room.setRight(room.right() - inset);
    return room;
}

QString NameLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, textRect().width()));
}

void NameLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    // A name that fits is drawn by QLabel itself, with its own alignment and frame; only a cut
    // name is drawn here.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

void NameLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    tellWhole();
}

void NameLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        tellWhole();
}

// An empty tooltip clears it, so a name that fits shows none.
void NameLabel::tellWhole() { setToolTip(shownText() == text() ? QString() : text()); }

} // namespace worksheets
