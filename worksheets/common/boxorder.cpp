/*
 * Moves the keyboard focus along a fixed list of widgets, and adds two filters for one-line edit
 * boxes. BoxOrder watches key presses on every box passed to its constructor. On an arrow key or
 * Enter it picks the next or previous box in the list, skipping any box that cannot take the
 * focus, then either swallows the key or passes it on. SelectOnFocus and CharacterFilter are each
 * made on a QLineEdit, owned by it, and filter its events; the two free functions only create
 * them.
 */
#include "worksheets/common/boxorder.h"

#include "platform/ui/lengthlimit.h"
#include "platform/ui/guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace worksheets {

// With no parent given, the order belongs to the first box, so it lives as long as that box; with
// no parent and no boxes, nothing owns it.
BoxOrder::BoxOrder(QList<QWidget*> boxes, Up up, Key key, QObject* parent)
    : QObject(parent ? parent : (boxes.isEmpty() ? nullptr : boxes.first())), mUp(up), mKey(key)
{
    // Null entries are kept so that positions hold. next and previous step over them, and also
    // over boxes destroyed since, which their QPointer reads as null.
    for (QWidget* box : boxes) {
        mBoxes.append(box);
        if (box)
            box->installEventFilter(this);
    }
}

void BoxOrder::setMovesAcross(QWidget* box)
{
    if (box)
        mAcross.append(box);
}

QWidget* BoxOrder::next(QWidget* box) const
{
    const int i = int(mBoxes.indexOf(box));
    // A box not in the list starts the search past the end, so the result is null.
    for (int j = i < 0 ? int(mBoxes.size()) : i + 1; j < mBoxes.size(); ++j)
        if (mBoxes[j])
            return mBoxes[j];
    return nullptr;
}

QWidget* BoxOrder::previous(QWidget* box) const
{
    const int i = int(mBoxes.indexOf(box));
    // For a box not in the list, i is -1 and j starts at -2, so the loop never runs.
    for (int j = i - 1; j >= 0; --j)
        if (mBoxes[j])
            return mBoxes[j];
    return nullptr;
}

bool BoxOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad's, such as Shift with Down, leaves the key to the box.
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    const bool across = mAcross.contains(box);
    QWidget* target = nullptr;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        // In an across box only Right moves on and Down is left to the box; in any other box only
        // Down moves on and Right is left to the box.
        if (across != (key->key() == Qt::Key_Right))
            return false;
        target = next(box);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        target = next(box);
        break;
    case Qt::Key_Up:
        if (mUp != Up::MovesBack)
            return false;
        target = previous(box);
        break;
    default:
        return false;
    }
    // A disabled or hidden box cannot take the focus: skip on past it.
    const bool back = key->key() == Qt::Key_Up;
    while (target && !(target->isEnabled() && target->isVisibleTo(target->window())))
        target = back ? previous(target) : next(target);
    if (target)
        target->setFocus(Qt::TabFocusReason);
    // At either end target is null and the focus stays where it is, yet the key is still swallowed
    // unless KeepKey was asked for.
    return mKey == Key::Consumed;
}

namespace {
class SelectOnFocus : public QObject {
public:
    SelectOnFocus(QLineEdit* box, int length) : QObject(box), mLength(length) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after the focus arrives: select once it has.
            QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
            // The call is queued with the box as its context, so it is dropped if the box goes
            // first; the check inside also skips a box that lost the focus in between.
            QTimer::singleShot(0, box, ui::Guarded([box, length = mLength] {
                if (!box || !box->hasFocus())
                    return;
                if (length < 0)
                    box->selectAll();
                else
                    box->setSelection(0, length);
            }));
        }
        return false;
    }

private:
    int mLength;
};

class CharacterFilter : public QObject {
public:
    CharacterFilter(QLineEdit* box, const QString& allowed, int length)
        : QObject(box), mBox(box), mAllowed(allowed), mLength(length)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts pass untouched, for the box or the window to handle.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        // Editing keys bring no text or a non-printable one, so Backspace, Delete and the arrows
        // pass through.
        if (text.isEmpty() || !text.front().isPrint())
            return false;
        for (const QChar c : text) {
            int code = c.unicode();
            // If ui::DropKey reports true for any character, the whole key press is swallowed.
            if (ui::DropKey(mBox, code, mAllowed))
                return true;
        }
        // Selected characters are about to be replaced, so they do not count. With length 5, text
        // 12345 and two characters selected, 5 - 2 = 3 leaves room. A length of 0 or less sets no
        // limit.
        if (mLength > 0 && mBox->text().size() - mBox->selectedText().size() >= mLength) {
            ui::ShowLengthReached(mBox, mLength);
            return true;
        }
        return false;
    }

private:
    QLineEdit* mBox;
    QString mAllowed;
    int mLength;
};
} // namespace

void AcceptOnlyCharacters(QLineEdit* box, const QString& allowed, int length)
{
    // The filter is a child of the box and goes with it; a null box is ignored.
    if (box)
        new CharacterFilter(box, allowed, length);
}

void SelectTextOnFocus(QLineEdit* box, int length)
{
    if (box)
        new SelectOnFocus(box, length);
}

} // namespace worksheets
