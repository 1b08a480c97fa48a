#pragma once

#include <QPlainTextEdit>

namespace worksheets {

// A one-line value (a heading) in a box that wraps it over several lines, so that a long one
// shows whole. It holds no line breaks: Enter is left to the form, and a pasted or dropped line
// break becomes a blank. Like a one-line box it has a length: typing stops there, with the note
// that says how many characters fit, and a paste is cut to it with the same note.
class WrappedTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WrappedTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int maxLength() const { return mMaxLength; }
    void setMaxLength(int length);
    // Puts a stored value in the box whole: a value longer than the box's length keeps it for
    // as long as it is shown (the user may shorten it, not lengthen it).
    void showStored(const QString& text);
    // How many lines the box shows before it scrolls.
    void setVisibleLines(int lines);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;

    int mOwnLength;
    int mMaxLength;
};

} // namespace worksheets
