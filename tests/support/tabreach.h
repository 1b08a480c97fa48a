#pragma once

// Tab as a user presses it, through one form: every control of the form that takes the focus by
// Tab, enabled and shown, must be reached before Tab leaves the form (a worksheet) or comes back
// round to where it started (a dialog, which is a window of its own). A control counts as
// reached when the focus is on it or inside it (a grid's cell editor). Real key presses, so
// what the form does on the way (a grid entering its first cell and opening its editor, a
// list choosing its first entry) happens as it happens to the user.

#include "platform/grid/grid.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QButtonGroup>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

namespace testsupport {

namespace tabreach {

inline bool TakesTab(const QWidget* w, const QWidget* form)
{
    return w->isVisibleTo(form->window()) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

inline QString Named(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    const QVariant text = w->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        name += QStringLiteral(" \"") + text.toString() + QLatin1Char('"');
    return name;
}

} // namespace tabreach

// The faults found: each control never reached, and a Tab that leaves the focus where it was.
inline QStringList TabFaults(QWidget* form, int maxPresses = 400)
{
    // The radio buttons of one group are one Tab stop, the checked one; the arrow keys move
    // within the group.
    QList<QWidget*> stops;
    QHash<QWidget*, QWidget*> groupOf;
    QHash<const QObject*, QWidget*> firstOfGroup;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!tabreach::TakesTab(w, form))
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            const QObject* group = radio->group() ? static_cast<const QObject*>(radio->group())
                                                  : radio->autoExclusive() ? radio->parent() : nullptr;
            if (group) {
                QWidget*& first = firstOfGroup[group];
                if (first) {
                    groupOf.insert(w, first);
                    continue;
                }
                first = w;
            }
        }
        stops << w;
    }
    if (stops.isEmpty())
        return {};
    // The stop that holds w, or null when w lies outside them all.
    const auto stopOf = [&](QWidget* w) -> QWidget* {
        for (; w; w = w->parentWidget()) {
            if (stops.contains(w))
                return w;
            if (groupOf.contains(w))
                return groupOf.value(w);
        }
        return nullptr;
    };
    QWidget* first = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form && !first; w = w->nextInFocusChain())
        if (stops.contains(w))
            first = w;
    if (!first)
        first = stops.first();
    first->activateWindow();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    QStringList faults;
    QSet<QWidget*> reached;
    QList<QWidget*> order;
    const bool ownWindow = form->isWindow();
    QWidget* start = QApplication::focusWidget();
    for (int press = 0; press < maxPresses; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (!form->isAncestorOf(focused) && focused != form))
            break;   // Tab has left the form
        if (QWidget* stop = stopOf(focused); stop && !reached.contains(stop)) {
            reached.insert(stop);
            order << stop;
        }
        // A grid's cell is left by Tab from its editor as the grid is: where the program opens
        // the editor, the user Tabs on from there.
        if (auto* grid = qobject_cast<grid::Grid*>(focused); grid && !grid->isEditing()) {
            grid->editCell();
            QApplication::processEvents();
            focused = QApplication::focusWidget();
            if (!focused)
                break;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* next = QApplication::focusWidget();
        if (next == focused && stopOf(focused) == focused) {
            faults << QStringLiteral("Tab stays in %1").arg(tabreach::Named(focused));
            break;
        }
        if (ownWindow && next == start && press > 0)
            break;
    }
    // In its order: down a column of controls, never back up it. A window's round comes back
    // to its start once.
    int upward = 0;
    for (int i = 1; i < order.size(); ++i) {
        const QRect from(order[i - 1]->mapTo(form->window(), QPoint(0, 0)), order[i - 1]->size());
        const QRect to(order[i]->mapTo(form->window(), QPoint(0, 0)), order[i]->size());
        if (to.bottom() < from.top() && to.left() < from.right() && from.left() < to.right() && ++upward > (ownWindow ? 1 : 0))
            faults << QStringLiteral("Tab goes back up from %1 to %2").arg(tabreach::Named(order[i - 1]), tabreach::Named(order[i]));
    }
    for (QWidget* w : stops)
        if (!reached.contains(w) && w->isEnabled())
            faults << QStringLiteral("%1 is never reached by Tab").arg(tabreach::Named(w));
    return faults;
}

} // namespace testsupport
