#pragma once

// A text cut short where its window has room for more of it: a name's box, picker or column
// shows part of the name while, in the rows the control stands in, the page shows nothing over a
// stretch wide enough for three more of its letters. What stands in those rows is what the
// controls there use of their width: a drawing the width of what is drawn on it, a grid its
// columns and the room of its scroll bar, a caption its words (in a form's column of captions,
// its cell up to the box it names), any other control the whole of it; what holds controls (a
// form, a panel, a group box) uses its frame and title, and what they use, since it can be laid
// out anew; what lies behind the control's whole rows (a page behind the worksheets) uses
// nothing. The page is the worksheet in a main window, any other window whole; its margin left
// of where its rows begin is no such room. Measured by geometry and font metrics, never by pixels.

#include "support/layoutcheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>
#include <utility>

namespace testsupport {

namespace roomcheck {

// Pixels a line of text needs to be shown whole: a text elided to its room is cut where it runs
// past it by a fraction of a pixel.
inline int Needs(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Whether the control shows its text, or one of its names, cut short.
inline bool ShowsCut(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text))
            return false;
        const QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        return Needs(label->font(), label->buddy() ? layoutcheck::Shown(text) : text) + indent > room.width();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QString text = combo->currentText();
        if (text.isEmpty())
            return false;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return Needs(combo->font(), text) + 2 > field.width();
    }
    if (auto* g = qobject_cast<grid::Grid*>(w)) {
        const int c = g->nameCol();
        if (c < 0 || g->isColumnHidden(c))
            return false;
        const QFontMetrics metrics(g->font());
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            const QString text = g->displayText(r, c);
            if (g->isRowHidden(r) || text.isEmpty() || g->mergedRange(r, c).width() > 1)
                continue;
            const QRect cell(0, 0, g->columnWidth(c) - (g->showGrid() ? 1 : 0), g->QTableView::rowHeight(r));
            if (!grid::CellTextFits(metrics, cell, text, false))
                return true;
        }
    }
    return false;
}

// A control laid out by what holds it, which shows nothing of its own beside them.
inline bool HoldsControls(const QWidget* w)
{
    if (layoutcheck::PaintsWhole(w))
        return false;
    const QByteArray base = layoutcheck::QtBase(w);
    return qobject_cast<const QGroupBox*>(w) || base == "QWidget" || base == "QFrame" || base == "QStackedWidget";
}

// A caption's cell in a form's column of captions: up to the box it names, where that stands
// beside it.
inline QRect CaptionCell(const QLabel* label, const QPoint& at)
{
    const QRect text = layoutcheck::LabelText(label).translated(at);
    auto* form = label->parentWidget() ? qobject_cast<const QFormLayout*>(label->parentWidget()->layout()) : nullptr;
    int row = -1;
    QFormLayout::ItemRole role{};
    if (form)
        form->getWidgetPosition(const_cast<QLabel*>(label), &row, &role);
    const QLayoutItem* item = row >= 0 && role == QFormLayout::LabelRole ? form->itemAt(row, QFormLayout::FieldRole) : nullptr;
    const QWidget* box = item ? item->widget() : nullptr;
    if (!box || !box->isVisible() || box->y() > label->geometry().bottom() || box->x() <= label->x())
        return text;
    return {QPoint(at.x(), text.top()), QPoint(at.x() + box->x() - label->x() - 1, text.bottom())};
}

// The stretches of the window's width (left, right) that a control uses in the rows top to
// bottom, leaving out the control whose text is cut and whatever lies behind it.
inline void Used(const QWidget* w, const QWidget* window, const QWidget* cut, int top, int bottom,
                 QList<std::pair<int, int>>& spans)
{
    if (!w->isVisible() || w->isWindow() || w == cut)
        return;
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    const QRect rect(at, w->size());
    const auto use = [&](const QRect& piece) {
        if (!piece.isEmpty() && piece.bottom() >= top && piece.top() <= bottom)
            spans.append({piece.left(), piece.right()});
    };
    const auto children = [&] {
        for (const QObject* o : w->children())
            if (auto* child = qobject_cast<const QWidget*>(o))
                Used(child, window, cut, top, bottom, spans);
    };
    if (HoldsControls(w)) {
        // Its own frame and title, and what its controls use.
        QList<layoutcheck::DrawnPiece> pieces;
        layoutcheck::Drawn(w, w->rect(), at, pieces);
        for (const layoutcheck::DrawnPiece& piece : pieces)
            if (piece.by == w && !piece.background)
                use(piece.rect);
        children();
        return;
    }
    if (auto* picture = qobject_cast<const canvas::Canvas*>(w)) {
        const double scale = picture->pixelsPerTwip();
        if (!picture->drawing().isEmpty()) {
            // A drawing is one whole: what it draws in other rows keeps its place in these.
            const QRect drawn = picture->drawing().extent();
            use(QRect(QPoint(at.x() + int(drawn.left() * scale), rect.top()),
                      QPoint(at.x() + int(std::ceil(drawn.right() * scale)), rect.bottom())));
        }
        children();
        return;
    }
    if (rect.contains(QRect(cut->mapTo(window, QPoint(0, 0)), cut->size())))
        return;   // behind the control
    if (auto* g = qobject_cast<const grid::Grid*>(w)) {
        // Its columns, and the room its scroll bar takes once its rows outgrow it.
        int width = 2 * g->frameWidth();
        for (int c = 0; c < g->cols(); ++c)
            width += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        if (g->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            width += g->verticalScrollBar()->isVisible() ? g->verticalScrollBar()->width()
                                                         : g->verticalScrollBar()->sizeHint().width();
        use(QRect(rect.left(), rect.top(), std::min(width, rect.width()), rect.height()));
    } else if (auto* label = qobject_cast<const QLabel*>(w);
               label && label->frameShape() == QFrame::NoFrame && !label->autoFillBackground() && !label->text().isEmpty()) {
        use(CaptionCell(label, at));
    } else {
        use(rect);
    }
}

// The room a window gives a control: a worksheet or other page of a main window, or the whole
// of any other window.
inline QRect Page(const QWidget* w, QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            if (p->parentWidget() == main->centralWidget())
                return QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return window->rect();
}

// What the window's controls use of the width in the rows top to bottom, in order.
inline QList<std::pair<int, int>> UsedSpans(QWidget* window, const QWidget* cut, int top, int bottom)
{
    QList<std::pair<int, int>> spans;
    for (const QObject* o : window->children())
        if (auto* child = qobject_cast<const QWidget*>(o))
            Used(child, window, cut, top, bottom, spans);
    std::sort(spans.begin(), spans.end());
    return spans;
}

} // namespace roomcheck

// The controls of a window that show a text cut short while, in their rows, a stretch of the
// page beside them stands empty that would show three letters more of it; one line each. The
// page's margin left of where its rows begin is not such a stretch: a row's text runs rightward.
inline QStringList CutBesideRoom(QWidget* window)
{
    QApplication::processEvents();
    QStringList faults;
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || layoutcheck::Scrolls(w, window) || !roomcheck::ShowsCut(w))
            continue;
        const QRect own(w->mapTo(window, QPoint(0, 0)), w->size());
        const QRect page = roomcheck::Page(w, window);
        int from = own.left();
        for (const auto& [left, right] : roomcheck::UsedSpans(window, w, page.top(), page.bottom()))
            if (left >= page.left() && right <= page.right())
                from = std::min(from, left);
        QList<std::pair<int, int>> spans = roomcheck::UsedSpans(window, w, own.top(), own.bottom());
        spans.append({own.left(), own.right()});
        spans.append({page.right() + 1, page.right() + 1});
        std::sort(spans.begin(), spans.end());
        std::pair<int, int> widest{0, -1};
        for (const auto& [left, right] : spans) {
            if (left - from > widest.second - widest.first + 1)
                widest = {from, left - 1};
            from = std::max(from, right + 1);
        }
        const int room = widest.second - widest.first + 1;
        if (room >= 3 * w->fontMetrics().averageCharWidth())
            faults << QStringLiteral("%1/%2: its text is cut while %3 px beside it stand empty (x %4 to %5)")
                          .arg(name, layoutcheck::Where(w, window)).arg(room).arg(widest.first).arg(widest.second);
    }
    return faults;
}

} // namespace testsupport
