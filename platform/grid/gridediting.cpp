/*
 * Runs the cell editing cycle. startEdit opens one GridEdit, made on first use and reused, over
 * the current cell. commitEdit writes its text back, and cancelEdit throws it away. An mEditRow of
 * 0 or more marks an edit in progress. mSettingEditText keeps text set from code from raising
 * changeEdit. The editor's signals are routed back to commit, cancel, move and focus handling.
 * Outside an edit, cut and paste open a short edit of the current cell, so they raise the same
 * beforeEdit and afterEdit events as typing.
 */
#include "platform/grid/grid.h"

#include "platform/grid/gridedit.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QClipboard>

namespace grid {

bool Grid::isEditing() const { return mEditRow >= 0; }

QWidget* Grid::editor() const { return isEditing() ? mEditor : nullptr; }

QString Grid::editText() const { return isEditing() ? mEditor->text() : text(mRow, mCol); }

void Grid::setEditText(const QString& text)
{
    if (!isEditing())
        return;
    mSettingEditText = true;
    mEditor->setText(text);
    mSettingEditText = false;
}

void Grid::setEditMaxLength(int length)
{
    mEditMaxLength = std::max(0, length);
    if (mEditor)
        mEditor->limit = mEditMaxLength;
}

void Grid::editCell()
{
    ui::CallThroughQt([this] { startEdit(nullptr); });
}

bool Grid::startEdit(const QString* replaceWith)
{
    if (isEditing())
        return true;
    // Boolean columns never open the editor; toggleCheck changes them instead.
    if (!isDataCell(mRow, mCol) || mModel->column(mCol).type == DataType::Boolean)
        return false;
    bool cancel = false;
    emit beforeEdit(mRow, mCol, cancel);
    // The beforeEdit handler may cancel the edit or reshape the grid, so the cell is checked
    // again.
    if (cancel || !isDataCell(mRow, mCol))
        return false;

    if (!mEditor) {
        mEditor = new GridEdit(viewport());
        mEditor->hide();
        mEditor->filter = [this](int& code) { emit keyPressEdit(mEditRow, mEditCol, code); };
        connect(mEditor, &QLineEdit::textChanged, this, [this] {
            if (!mSettingEditText && isEditing())
                emit changeEdit();
        });
        connect(mEditor, &GridEdit::cancelRequested, this, &Grid::cancelEdit);
        connect(mEditor, &GridEdit::keyReleased, this, [this](int key, int shift) {
            if (isEditing())
                emit keyUpEdit(mEditRow, mEditCol, key, shift);
        });
        connect(mEditor, &GridEdit::commitRequested, this, [this](int key) {
            commitEdit();
            // Tab leaves the grid for the next control, as it does from the grid itself, unless
            // the end of the edit kept the user in the cell (an editor opened again).
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (!isEditing() && hasFocus())
                    focusNextPrevChild(key == Qt::Key_Tab);
                return;
            }
            // After the commit, Up and Down move one row from the current cell. Enter keeps the
            // same cell, where moveCurrent does nothing and showCell only brings it into view.
            int r = mRow;
            int c = mCol;
            if (key == Qt::Key_Up)
                --r;
            else if (key == Qt::Key_Down)
                ++r;
            if (isDataCell(r, c)) {
                moveCurrent(r, c);
                showCell(r, c);
            }
        });
        connect(mEditor, &GridEdit::focusLost, this, [this] {
            if (!isEditing())
                return;
            commitEdit();
            if (QApplication::focusWidget() != this)
                emit lostFocus();
        });
    }
    mEditRow = mRow;
    mEditCol = mCol;
    // The flag covers setText, so opening the editor does not raise changeEdit.
    mSettingEditText = true;
    mEditor->setText(text(mRow, mCol));
    mEditor->limit = mEditMaxLength;
    mSettingEditText = false;
    mEditor->setAlignment(mModel->alignment(mRow, mCol));
    mEditor->setFont(font());
    // The whole text is selected, so the first character typed or inserted from replaceWith
    // replaces the cell's old text.
    mEditor->selectAll();
    placeEditor();
    mEditor->show();
    mEditor->setFocus(Qt::OtherFocusReason);
    if (replaceWith)
        mEditor->insertFiltered(*replaceWith);
    return true;
}

void Grid::placeEditor()
{
    if (!isEditing())
        return;
    // The 1 px inset keeps the cell's grid lines visible around the editor.
    mEditor->setGeometry(cellRectPixels(mEditRow, mEditCol).adjusted(1, 1, -1, -1));
}

void Grid::commitEdit()
{
    if (!isEditing())
        return;
    const int r = mEditRow;
    const int c = mEditCol;
    const QString typed = mEditor->text();
    // The edit is marked over before focus moves. The editor's focusLost handler then finds no
    // edit in progress and does not commit a second time.
    mEditRow = mEditCol = -1;
    if (mEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    mEditor->hide();
    setText(r, c, typed);
    // afterEdit comes last, after the text is stored, so its handler sees the new value and may
    // open an editor again.
    emit afterEdit(r, c);
}

void Grid::cancelEdit()
{
    if (!isEditing())
        return;
    const int r = mEditRow;
    const int c = mEditCol;
    mEditRow = mEditCol = -1;
    if (mEditor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    mEditor->hide();
    emit editCancelled(r, c);
}

void Grid::finishEdit()
{
    ui::CallThroughQt([this] { commitEdit(); });
}

void Grid::toggleCheck()
{
    if (!isDataCell(mRow, mCol) || mModel->column(mCol).type != DataType::Boolean)
        return;
    bool cancel = false;
    emit beforeEdit(mRow, mCol, cancel);
    if (cancel || !isDataCell(mRow, mCol))
        return;
    const int r = mRow;
    const int c = mCol;
    setCellChecked(r, c, !cellChecked(r, c));
    emit afterEdit(r, c);
}

void Grid::copy()
{
    if (isEditing()) {
        mEditor->copy();
        return;
    }
    if (mModel->valid(mRow, mCol))
        QApplication::clipboard()->setText(text(mRow, mCol));
}

void Grid::cut()
{
    if (isEditing()) {
        mEditor->cut();
        return;
    }
    // The old text is read before the edit opens. The clipboard is left untouched when the edit is
    // refused. The cell is then emptied through a normal commit.
    const QString was = text(mRow, mCol);
    if (!startEdit(nullptr))
        return;
    QApplication::clipboard()->setText(was);
    mEditor->selectAll();
    mEditor->del();
    commitEdit();
}

void Grid::paste()
{
    const QString clip = QApplication::clipboard()->text();
    if (isEditing()) {
        mEditor->insertPasted(clip);
        return;
    }
    if (!startEdit(nullptr))
        return;
    // The pasted text replaces the selection that startEdit made, so it takes the place of the
    // whole cell up to the limit.
    mEditor->insertPasted(clip);
    commitEdit();
}

} // namespace grid
