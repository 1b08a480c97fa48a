/*
 * Implements a frameless single-line cell editor whose text can enter by only three routes: typed
 * keys go through keyPressEvent; composed input goes through inputMethodEvent and then
 * insertFiltered; pastes go through insertPasted. Typed and composed characters pass the filter
 * and the limit, and pastes are held to the limit only. The context menu, drag and drop and
 * middle-click pasting are switched off. Keys that end an edit, and any loss of focus, are turned
 * into signals for the owning grid to act on.
 */
#include "platform/grid/gridedit.h"

#include "platform/ui/lengthlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

namespace grid {

GridEdit::GridEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);   // its paste would pass by the length limit
    setAcceptDrops(false);
    setDragEnabled(false);
}

// The first CR, LF or tab ends the insertion. The filter may change each code, and a code of 0
// skips that character. The limit is checked before each character, so a long text stops at the
// limit with a single notice.
void GridEdit::insertFiltered(const QString& text)
{
    for (QChar ch : text) {
        if (ch == '\r' || ch == '\n' || ch == '\t')
            break;
        int code = ch.unicode();
        if (filter)
            filter(code);
        if (code == 0)
            continue;
        if (!hasRoom()) {
            ui::ShowLengthReached(this, limit);
            break;
        }
        insert(QString(QChar(code)));
    }
}

// Selected text will be replaced, so it counts as room. With a limit of 10, a text of 8 and 3
// characters selected, the room is 5, and a pasted "abcdefg" is cut to "abcde". Nothing is
// inserted when the room is used up.
void GridEdit::insertPasted(const QString& text)
{
    QString line = text;
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\t]")));
    if (end >= 0)
        line.truncate(end);
    if (limit > 0) {
        const qsizetype room = limit - (this->text().size() - selectedText().size());
        if (line.size() > room) {
            line.truncate(std::max<qsizetype>(0, room));
            ui::ShowLengthReached(this, limit);
        }
    }
    if (!line.isEmpty())
        insert(line);
}

bool GridEdit::hasRoom() const
{
    return limit <= 0 || text().size() - selectedText().size() < limit;
}

void GridEdit::paste() { insertPasted(QApplication::clipboard()->text()); }

// Tab would otherwise move the focus on from the editor's own place in the window's tab chain,
// which is where the editor was made, not where its grid stands.
bool GridEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            emit commitRequested(forward ? Qt::Key_Tab : Qt::Key_Backtab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void GridEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit cancelRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit commitRequested(event->key());
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    const QString text = event->text();
    // Only single printable-looking key texts without Control or Alt pass the filter. Shortcuts
    // and multi-character texts go straight to the line edit.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int code = text[0].unicode();
        if (filter)
            filter(code);
        if (code == 0)
            return;
        // Codes below 32, such as Backspace's text, are let through even at the limit, so editing
        // keys still work.
        if (code >= 32 && !hasRoom()) {
            ui::ShowLengthReached(this, limit);
            return;
        }
        // When the filter changed the character, the new one is inserted here. An unchanged
        // character is left to QLineEdit.
        if (code != text[0].unicode()) {
            if (code >= 32)
                insert(QString(QChar(code)));
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void GridEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    // Releases from auto-repeat are not reported, so each key press gives at most one keyReleased.
    if (!event->isAutoRepeat())
        emit keyReleased(event->key(), int(event->modifiers()));
}

void GridEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window coming to the front leaves the edit open, as the user left it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit focusLost();
}

void GridEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        return;   // the selection paste of X11 would pass by the length limit
    QLineEdit::mousePressEvent(event);
}

void GridEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text is committed through the filter like typed text.
    const QString committed = event->commitString();
    event->accept();
    if (!committed.isEmpty())
        insertFiltered(committed);
}

} // namespace grid
