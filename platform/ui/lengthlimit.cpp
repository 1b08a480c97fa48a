/*
 * Tells the user when typing into a one-line box is held back, either because the box is full or
 * because a key is not one the box takes. WatchLength attaches one LengthWatch per box and marks
 * the box with a dynamic property, so later calls add no second watch. The watch checks key
 * presses before the box handles them and the user's edits after, and shows a note beside the box.
 * DropKey and ShowKeyDropped test a key against an allowed set and describe that set in words.
 * ShowStored records the box's own length in a property, then widens the limit to fit a longer
 * stored value.
 */
#include "platform/ui/lengthlimit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <QVariant>

#include <algorithm>

namespace ui {

namespace {

// QLineEdit's own limit when none is set.
constexpr int kNoLimit = 32767;
const char* const kWatched = "tolmarLengthWatched";
const char* const kOwnLength = "tolmarOwnLength";

class LengthWatch : public QObject {
public:
    // The watch is a child of the box, so it is deleted with the box; nothing else keeps a pointer
    // to it.
    explicit LengthWatch(QLineEdit* box) : QObject(box), mBox(box)
    {
        box->installEventFilter(this);
        // Only the user's edits (typing, pasting): a stored value shown whole says nothing.
        connect(box, &QLineEdit::textEdited, this, [this] {
            // A size at or over the limit after an edit means the edit filled the box, for example
            // a paste that was cut at the limit.
            if (mBox->text().size() >= mBox->maxLength())
                ShowLengthReached(mBox, mBox->maxLength());
        });
    }

protected:
    // Runs before the box sees the key and always returns false, so the box still handles every
    // key; only the note is added.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || mBox->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys with no printable text (arrows, Backspace) and shortcuts held with Ctrl, Alt or
        // Meta add no character, so they raise no note.
        if (text.isEmpty() || !text.front().isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // The typed character replaces the selection, so the selected text does not count. With a
        // limit of 5 and text "abcde" with "cd" selected, 5 - 2 = 3, so no note; with nothing
        // selected, 5 >= 5, so the note shows.
        if (mBox->text().size() - mBox->selectedText().size() >= mBox->maxLength())
            ShowLengthReached(mBox, mBox->maxLength());
        return false;
    }

private:
    QLineEdit* mBox;
};

} // namespace

void ShowLengthReached(QWidget* box, int length)
{
    if (!box || length <= 0)
        return;
    const QString note = length == 1 ? QStringLiteral("Only 1 character fits here.")
                                     : QStringLiteral("At most %1 characters fit here.").arg(length);
    // Beside the box, so that it covers no box under it.
    QToolTip::showText(box->mapToGlobal(QPoint(box->width() + 4, 0)), note, box, QRect(), 4000);
}

bool DropKey(QWidget* box, int& code, const QString& allowed)
{
    // Codes below 32 are control characters, and codes above 0xFFFF do not fit in one QChar; these
    // pass untouched and the function returns false.
    if (code < 32 || code > 0xFFFF || !QChar(code).isPrint() || allowed.contains(QChar(code)))
        return false;
    // Zeroing the caller's code means the caller's key handling sees no character.
    code = 0;
    ShowKeyDropped(box, allowed);
    return true;
}

void ShowKeyDropped(QWidget* box, const QString& allowed)
{
    if (!box)
        return;
    // What goes in, as a fire manager would name it; the digits come first.
    QStringList kinds;
    QString others;
    for (const QChar c : allowed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // One "digits" entry goes at the front, however many digits allowed holds.
            if (!kinds.contains(QStringLiteral("digits")))
                kinds.prepend(QStringLiteral("digits"));
        } else if (c == QLatin1Char(',')) {
            kinds << QStringLiteral("commas");
        } else if (c == QLatin1Char('.')) {
            kinds << QStringLiteral("a decimal point");
        } else if (c == QLatin1Char('-')) {
            kinds << QStringLiteral("a minus sign");
        } else {
            others += c;
        }
    }
    if (!others.isEmpty())
        kinds << QStringLiteral("\"") + others + QStringLiteral("\"");
    // With allowed "0123456789.-", kinds is [digits, a decimal point, a minus sign], which joins
    // as "digits, a decimal point and a minus sign".
    QString list = kinds.value(0);
    for (int i = 1; i < kinds.size(); ++i)
        list += (i == kinds.size() - 1 ? QStringLiteral(" and ") : QStringLiteral(", ")) + kinds[i];
    const QString note = QStringLiteral("Only ") + list + QStringLiteral(" can be typed here.");
    QToolTip::showText(box->mapToGlobal(QPoint(box->width() + 4, 0)), note, box, QRect(), 4000);
}

void WatchLength(QLineEdit* box)
{
    // Boxes at QLineEdit's default limit have no length of their own and get no watch.
    if (!box || box->maxLength() >= kNoLimit || box->property(kWatched).toBool())
        return;
    box->setProperty(kWatched, true);
    new LengthWatch(box);
}

void ShowStored(QLineEdit* box, const QString& text)
{
    // The own length is recorded only on the first call, so a limit that was later widened is
    // never taken for the box's own. With an own length of 8, a 12-character value sets the limit
    // to 12; a later 5-character value sets it back to 8.
    QVariant own = box->property(kOwnLength);
    if (!own.isValid()) {
        own = box->maxLength();
        box->setProperty(kOwnLength, own);
    }
    // The limit is raised before the text is set, so the text is not cut to the old limit.
    box->setMaxLength(std::max(own.toInt(), int(text.size())));
    box->setText(text);
}

void WatchLengths(QWidget* root)
{
    if (!root)
        return;
    // findChildren searches the whole tree under root, not only its direct children.
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        WatchLength(box);
}

} // namespace ui
