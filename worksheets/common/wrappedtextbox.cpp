/*
 * The box keeps two limits: mOwnLength is the one set through setMaxLength, and mMaxLength is the
 * one in force, which showStored may raise to fit a longer stored value. room() gives how many
 * characters still fit, counting a selection as text to be replaced. Both typing and pasting check
 * room() before any text goes in. OneLine turns line breaks into blanks on the way in, for setText
 * and for pastes alike.
 */
#include "worksheets/common/wrappedtextbox.h"

#include "platform/ui/lengthlimit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>

namespace worksheets {

namespace {

// A one-line box's own limit when none is set.
constexpr int kNoLimit = 32767;

// The text as one line: each line break a blank.
QString OneLine(QString text)
{
    // "\r\n" is replaced first so that a two-character break becomes one blank, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c : {QChar('\r'), QChar('\n'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(c, QLatin1Char(' '));
    return text;
}

} // namespace

WrappedTextBox::WrappedTextBox(QWidget* parent)
    : QPlainTextEdit(parent), mOwnLength(kNoLimit), mMaxLength(kNoLimit)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box keeps no tabs, so Tab moves focus as in a one-line box.
    setTabChangesFocus(true);
    setVisibleLines(2);
}

void WrappedTextBox::setText(const QString& text)
{
    setPlainText(OneLine(text));
    moveCursor(QTextCursor::End);
}

void WrappedTextBox::setMaxLength(int length)
{
    // A negative length counts as 0; resetting mMaxLength also ends any raise made by showStored.
    mOwnLength = std::max(0, length);
    mMaxLength = mOwnLength;
}

void WrappedTextBox::showStored(const QString& text)
{
    // For example, with a length of 50 and a stored value of 80 characters, the box allows 80
    // until the next setMaxLength; a stored value of 30 leaves the limit at 50.
    mMaxLength = std::max(mOwnLength, int(text.size()));
    setText(text);
}

void WrappedTextBox::setVisibleLines(int lines)
{
    const int margins = int(2 * document()->documentMargin()) + 2 * frameWidth() + contentsMargins().top() +
                        contentsMargins().bottom();
    setFixedHeight(lines * fontMetrics().lineSpacing() + margins);
}

int WrappedTextBox::room() const
{
    // Selected text would be replaced, so it is not counted: with a limit of 10, text of 8 and 3
    // selected, room is 5.
    return mMaxLength - (int(toPlainText().size()) - int(textCursor().selectedText().size()));
}

void WrappedTextBox::keyPressEvent(QKeyEvent* event)
{
    // A heading is one line: Enter is the form's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    // Only printable text typed without Ctrl, Alt or Meta counts; shortcuts and navigation keys
    // pass straight through.
    const bool typing = !text.isEmpty() && text.front().isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && !isReadOnly() && room() < int(text.size())) {
        ui::ShowLengthReached(this, mMaxLength);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void WrappedTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString text = OneLine(source->text());
    // When the text already exceeds the limit, room is negative, so it is clamped to 0 and nothing
    // is inserted.
    const int fits = std::max(0, room());
    if (text.size() > fits) {
        text.truncate(fits);
        ui::ShowLengthReached(this, mMaxLength);
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

} // namespace worksheets
