#pragma once

// The note a box shows beside itself (a full box, a dropped key), as a test reads it.

#include <QApplication>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace testsupport {

// The note shown now; "" when none.
inline QString ShownNote() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }

// Takes the note away at once, so that the next key tells by itself whether it shows one:
// QToolTip::hideText lets a note fade for a while first, still visible.
inline void HideNote()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            w->hide();
}

} // namespace testsupport
