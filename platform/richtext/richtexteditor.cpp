/*
 * Implements the text area of a topic body and the editor widget that holds it above a button bar
 * and a ruler that starts hidden. BodyTextEdit adds RTF to the clipboard in both directions and
 * handles Ctrl+Tab. RichTextEditor's actions change the text area's cursor (character format,
 * alignment, lists, indents) and give the focus back to the text. refreshButtons reads the
 * cursor's format back into the buttons whenever the cursor or its format changes. setRtf and
 * clear set mLoading around their edits, so the textChanged they cause does not raise changed().
 */
#include "platform/richtext/richtexteditor.h"

#include "platform/richtext/rtf.h"
#include "platform/richtext/ruler.h"
#include "platform/richtext/units.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPolygonF>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace richtext {

namespace {

// Both names are looked for on paste; text/rtf is tried first, and only text/rtf is written on
// copy.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");
// One indent step for shiftIndent: 360 twips, a quarter inch at 1440 twips per inch.
constexpr int kIndentStepTwips = 360;

// Small drawn icons: no icon theme can be relied on. Each line is drawn from
// its first to its second x; a mark, when given, stands before lines 1 and 3.
QIcon LinesIcon(const QList<std::pair<int, int>>& lines, QChar mark = QChar())
{
    // 16 by 16 pixels, the same as the bar's icon size set in the constructor.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.2));
    int y = 3;
    for (const auto& [from, to] : lines) {
        // A pair such as {0, 0} draws nothing but still moves y on, leaving that line blank; the
        // list icons use this.
        if (to > from)
            p.drawLine(from, y, to, y);
        y += 3;
    }
    if (mark == u'*') {
        p.setBrush(ink);
        p.drawEllipse(QPointF(2.5, 3.5), 1.6, 1.6);
        p.drawEllipse(QPointF(2.5, 9.5), 1.6, 1.6);
    } else if (mark == u'1') {
        QFont f = p.font();
        f.setPixelSize(6);
        p.setFont(f);
        p.drawText(QRect(0, 0, 6, 7), Qt::AlignCenter, QStringLiteral("1"));
        p.drawText(QRect(0, 6, 6, 7), Qt::AlignCenter, QStringLiteral("2"));
    } else if (mark == u'<' || mark == u'>') {
        // For '>' the triangle points right, with its tip at x 5.5. For '<' the tip and back swap.
        // It spans y 5 to 11, beside the two middle lines.
        const double tip = mark == u'>' ? 5.5 : 0.5;
        const double back = mark == u'>' ? 0.5 : 5.5;
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(back, 5), QPointF(back, 11), QPointF(tip, 8)}));
    }
    return QIcon(pm);
}

QIcon LetterIcon(const QString& letter, bool bold, bool italic, bool underline)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(QColor(20, 20, 20));
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// A letter or digit on both sides of the caret, within its paragraph.
bool IsInsideWord(const QTextCursor& cursor)
{
    const QString text = cursor.block().text();
    const int at = cursor.positionInBlock();
    // Both neighbours of the caret must exist. In "bold" a caret at 2 sits between 'o' and 'l' and
    // gives true; a caret at 4, after the word, gives false.
    return at > 0 && at < text.size() && text.at(at - 1).isLetterOrNumber() && text.at(at).isLetterOrNumber();
}

} // namespace

BodyTextEdit::BodyTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(true);
    // The key name comes from tabKey(), so the tooltip and keyPressEvent cannot disagree.
    setToolTip(tr("Tab moves to the next box; %1 types a tab").arg(tabKey().toString(QKeySequence::NativeText)));
}

QKeySequence BodyTextEdit::tabKey() { return QKeySequence(Qt::CTRL | Qt::Key_Tab); }

bool BodyTextEdit::event(QEvent* event)
{
    // A body that is only read types nothing: its tooltip would name a key that does nothing.
    if (event->type() == QEvent::ToolTip && isReadOnly()) {
        // Taken as handled but ignored, so no tooltip is shown.
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

bool BodyTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // RTF under either name is accepted even where the base class would refuse the data.
    return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || QTextEdit::canInsertFromMimeData(source);
}

void BodyTextEdit::insertFromMimeData(const QMimeData* source)
{
    for (const QString& mime : {kRtfMime, kRtfMimeAlt}) {
        if (!source->hasFormat(mime))
            continue;
        QTextDocument part;
        // The RTF bytes are read as Latin-1. If reading fails under one name, the other name is
        // tried, then HTML, then plain text.
        if (ReadRtf(QString::fromLatin1(source->data(mime)), &part)) {
            textCursor().insertFragment(QTextDocumentFragment(&part));
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasHtml()) {
        // Foreign HTML goes in as it will be saved: no pictures, no other fonts.
        QTextDocument html;
        html.setHtml(source->html());
        QTextDocument part;
        // Round trip through WriteRtf and ReadRtf: only what RTF writing keeps reaches the body.
        // Reading failure is not checked here.
        ReadRtf(WriteRtf(html), &part);
        textCursor().insertFragment(QTextDocumentFragment(&part));
        ensureCursorVisible();
        return;
    }
    if (source->hasText()) {
        textCursor().insertText(source->text());
        ensureCursorVisible();
    }
}

QMimeData* BodyTextEdit::createMimeDataFromSelection() const
{
    // The base class's formats stay in the data; RTF is added beside them.
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    QTextDocument part;
    // The fragment's own document gets the editor's default font before it is written, as the
    // body's document has.
    part.setDefaultFont(DefaultFont());
    QTextCursor(&part).insertFragment(textCursor().selection());
    data->setData(kRtfMime, WriteRtf(part).toLatin1());
    return data;
}

void BodyTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    emit focusEntered();
}

void BodyTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        // Shift with Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier; both
        // count as back.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        if (!back) {
            // In a read-only body Ctrl+Tab is still consumed, but types nothing.
            if (!isReadOnly())
                insertPlainText(QStringLiteral("\t"));
            event->accept();
            return;
        }
        // If the focus cannot move back, the key goes on to the base class.
        if (focusNextPrevChild(false)) {
            event->accept();
            return;
        }
    }
    // Plain Tab and Shift+Tab reach the base class, which moves the focus because of
    // setTabChangesFocus(true).
    QTextEdit::keyPressEvent(event);
}

RichTextEditor::RichTextEditor(QWidget* parent)
    : QWidget(parent)
{
    mEdit = new BodyTextEdit(this);
    mEdit->document()->setDefaultFont(DefaultFont());
    // The widget font is set as well as the document's default font.
    mEdit->setFont(DefaultFont());
    mBar = new QToolBar(this);
    mBar->setIconSize(QSize(16, 16));
    mRuler = new Ruler(mEdit, this);
    mRuler->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(mBar);
    layout->addWidget(mRuler);
    // Stretch 1 gives the text area all spare height.
    layout->addWidget(mEdit, 1);
    // Focusing the editor focuses the text area.
    setFocusProxy(mEdit);

    // Must come before refreshButtons below, which uses the action pointers it fills.
    buildButtonBar();

    connect(mEdit, &QTextEdit::textChanged, this, [this] {
        // Edits made during setRtf or clear are not the user's and raise nothing.
        if (!mLoading)
            emit changed();
    });
    connect(mEdit, &BodyTextEdit::focusEntered, this, &RichTextEditor::focusEntered);
    connect(mEdit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::refreshButtons);
    connect(mEdit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::refreshButtons);
    refreshButtons();
}

void RichTextEditor::buildButtonBar()
{
    mBold = mBar->addAction(LetterIcon(QStringLiteral("B"), true, false, false), tr("Bold"));
    mItalic = mBar->addAction(LetterIcon(QStringLiteral("I"), false, true, false), tr("Italic"));
    mUnderline = mBar->addAction(LetterIcon(QStringLiteral("U"), false, false, true), tr("Underline"));
    for (QAction* a : {mBold, mItalic, mUnderline})
        a->setCheckable(true);
    mBold->setShortcut(QKeySequence::Bold);
    mItalic->setShortcut(QKeySequence::Italic);
    mUnderline->setShortcut(QKeySequence::Underline);
    // Held by the editor too, so that the keys work where the user types, not only while the
    // focus is on the bar.
    for (QAction* a : {mBold, mItalic, mUnderline}) {
        // With the actions also added to the editor, their shortcuts work while the focus is
        // anywhere inside it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(mBold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        // triggered passes the action's new checked state, so the button's state decides the
        // weight.
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(mItalic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(mUnderline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });

    mSize = new QComboBox(mBar);
    mSize->setToolTip(tr("Font size"));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        mSize->addItem(QString::number(s), s);
    mSize->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Click focus only, so Tab never stops on the size box.
    mSize->setFocusPolicy(Qt::ClickFocus);
    mBar->addWidget(mSize);
    // activated comes only from the user; setCurrentIndex in refreshButtons does not reapply a
    // size.
    connect(mSize, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        f.setFontPointSize(mSize->itemData(index).toInt());
        mergeFormat(f);
    });
    mBar->addSeparator();

    // The group makes the alignment actions exclusive, so checking one unchecks the others.
    auto* aligns = new QActionGroup(this);
    mLeft = mBar->addAction(LinesIcon({{1, 15}, {1, 10}, {1, 15}, {1, 8}}), tr("Align left"));
    mCentre = mBar->addAction(LinesIcon({{1, 15}, {4, 12}, {1, 15}, {5, 11}}), tr("Centre"));
    mRight = mBar->addAction(LinesIcon({{1, 15}, {6, 15}, {1, 15}, {8, 15}}), tr("Align right"));
    mJustify = mBar->addAction(LinesIcon({{1, 15}, {1, 15}, {1, 15}, {1, 15}}), tr("Justify"));
    const std::pair<QAction*, Qt::Alignment> alignActions[] = {
        {mLeft, Qt::AlignLeft}, {mCentre, Qt::AlignHCenter}, {mRight, Qt::AlignRight}, {mJustify, Qt::AlignJustify}};
    for (const auto& [action, alignment] : alignActions) {
        action->setCheckable(true);
        aligns->addAction(action);
        // The alignment is copied into the lambda, so each action keeps its own value.
        connect(action, &QAction::triggered, this, [this, align = alignment] { setAlignment(align); });
    }
    mBar->addSeparator();

    mBullets = mBar->addAction(LinesIcon({{6, 15}, {0, 0}, {6, 15}, {0, 0}}, u'*'), tr("Bullets"));
    mNumbers = mBar->addAction(LinesIcon({{7, 15}, {0, 0}, {7, 15}, {0, 0}}, u'1'), tr("Numbering"));
    mBullets->setCheckable(true);
    mNumbers->setCheckable(true);
    connect(mBullets, &QAction::triggered, this, [this] { toggleList(false); });
    connect(mNumbers, &QAction::triggered, this, [this] { toggleList(true); });
    QAction* outdent = mBar->addAction(LinesIcon({{1, 15}, {8, 15}, {8, 15}, {1, 15}}, u'<'),
                                       tr("Decrease indent"));
    QAction* indent = mBar->addAction(LinesIcon({{1, 15}, {8, 15}, {8, 15}, {1, 15}}, u'>'),
                                      tr("Increase indent"));
    connect(outdent, &QAction::triggered, this, [this] { shiftIndent(-kIndentStepTwips); });
    connect(indent, &QAction::triggered, this, [this] { shiftIndent(kIndentStepTwips); });
    // Only actions with text get a tooltip; separators and the size box have none.
    for (QAction* a : mBar->actions())
        if (!a->text().isEmpty())
            a->setToolTip(a->text());
}

void RichTextEditor::setRtf(const QString& rtf)
{
    mLoading = true;
    QTextDocument* doc = mEdit->document();
    // Text that ReadRtf rejects is shown as it stands, as plain text.
    if (!ReadRtf(rtf, doc))
        doc->setPlainText(rtf);
    // Set after reading, so the loaded document's default is the editor's default font.
    doc->setDefaultFont(DefaultFont());
    // Undo cannot step back into the previous body or into the load itself.
    doc->clearUndoRedoStacks();
    mEdit->moveCursor(QTextCursor::Start);
    mLoading = false;
    refreshButtons();
    mRuler->update();
}

QString RichTextEditor::rtf() const
{
    return WriteRtf(*mEdit->document());
}

QString RichTextEditor::plainText() const
{
    return PlainText(*mEdit->document());
}

int RichTextEditor::plainTextLength() const
{
    // The length is that of PlainText, not of QTextDocument's own plain text.
    return int(plainText().size());
}

void RichTextEditor::clear()
{
    mLoading = true;
    mEdit->document()->clear();
    mEdit->document()->setDefaultFont(DefaultFont());
    mEdit->document()->clearUndoRedoStacks();
    mLoading = false;
}

QTextDocument* RichTextEditor::document() const
{
    return mEdit->document();
}

void RichTextEditor::setRulerVisible(bool visible)
{
    mRuler->setVisible(visible);
}

bool RichTextEditor::isRulerVisible() const
{
    // isHidden reports the ruler's own setting even while the editor is not shown.
    return !mRuler->isHidden();
}

void RichTextEditor::cut()
{
    mEdit->cut();
}

void RichTextEditor::copy()
{
    mEdit->copy();
}

void RichTextEditor::paste()
{
    mEdit->paste();
}

// With no selection the format is for what is typed next, as word processors do it; only a
// caret inside a word takes the whole word. Taking the word at its end would undo the format of
// the word just typed when the user switches bold off to go on plainly.
void RichTextEditor::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = mEdit->textCursor();
    // A selection is left to mergeCurrentCharFormat below. With "bold|", a caret at the end of the
    // word, only text typed next changes.
    if (!cursor.hasSelection() && IsInsideWord(cursor)) {
        cursor.select(QTextCursor::WordUnderCursor);
        cursor.mergeCharFormat(format);
    }
    mEdit->mergeCurrentCharFormat(format);
    // Returns the focus to the text after a click on the bar.
    mEdit->setFocus();
}

void RichTextEditor::setAlignment(Qt::Alignment alignment)
{
    mEdit->setAlignment(alignment);
    mEdit->setFocus();
}

void RichTextEditor::toggleList(bool numbered)
{
    QTextCursor cursor = mEdit->textCursor();
    const QTextListFormat::Style wanted = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    cursor.beginEditBlock();
    // The same style takes the paragraphs out of the list. Another style restyles the whole list,
    // not only the selected items. No list creates one.
    if (QTextList* list = cursor.currentList(); list && list->format().style() == wanted) {
        // Take the selected paragraphs out of the list.
        QTextBlock block = mEdit->document()->findBlock(cursor.selectionStart());
        const QTextBlock last = mEdit->document()->findBlock(cursor.selectionEnd());
        while (block.isValid()) {
            if (QTextList* l = block.textList())
                l->remove(block);
            QTextCursor c(block);
            QTextBlockFormat bf = block.blockFormat();
            // The indent is reset after removal, so the paragraph does not stay indented.
            bf.setIndent(0);
            c.setBlockFormat(bf);
            if (block == last)
                break;
            block = block.next();
        }
    } else if (list) {
        QTextListFormat f = list->format();
        f.setStyle(wanted);
        list->setFormat(f);
    } else {
        QTextListFormat f;
        f.setStyle(wanted);
        // The list starts one indent level in.
        f.setIndent(1);
        cursor.createList(f);
    }
    cursor.endEditBlock();
    refreshButtons();
    mEdit->setFocus();
}

void RichTextEditor::shiftIndent(int twips)
{
    QTextCursor cursor = mEdit->textCursor();
    cursor.beginEditBlock();
    QTextBlock block = mEdit->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = mEdit->document()->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        QTextBlockFormat bf = block.blockFormat();
        // Computed in twips and clamped at zero: a margin of 0 outdented by 360 gives max(0, -360)
        // = 0.
        const int margin = qMax(0, PixelsToTwips(bf.leftMargin()) + twips);
        bf.setLeftMargin(TwipsToPixels(margin));
        QTextCursor(block).setBlockFormat(bf);
        if (block == last)
            break;
        block = block.next();
    }
    cursor.endEditBlock();
    mEdit->setFocus();
}

void RichTextEditor::refreshButtons()
{
    const QTextCharFormat cf = mEdit->currentCharFormat();
    // Any weight above Medium counts as bold, so DemiBold and heavier show checked.
    mBold->setChecked(cf.fontWeight() > QFont::Medium);
    mItalic->setChecked(cf.fontItalic());
    mUnderline->setChecked(cf.fontUnderline());
    // Without its own point size the text shows the default font's size, rounded to the nearest
    // whole number: 10.5 gives 11.
    const int size = int(std::lround(cf.hasProperty(QTextFormat::FontPointSize) ? cf.fontPointSize()
                                                                             : DefaultFont().pointSizeF()));
    const int index = mSize->findData(size);
    if (index >= 0)
        mSize->setCurrentIndex(index);
    else
        mSize->setEditText(QString::number(size));
    // Only the horizontal bits decide which button is checked.
    const Qt::Alignment a = mEdit->alignment() & Qt::AlignHorizontal_Mask;
    mCentre->setChecked(a & Qt::AlignHCenter);
    // Right is checked only when centre is not set.
    mRight->setChecked((a & Qt::AlignRight) && !(a & Qt::AlignHCenter));
    mJustify->setChecked(a & Qt::AlignJustify);
    // Left is checked when none of the other three is, which includes alignments that name no
    // side.
    mLeft->setChecked(!mCentre->isChecked() && !mRight->isChecked() && !mJustify->isChecked());
    const QTextList* list = mEdit->textCursor().currentList();
    mNumbers->setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
    // Any list style other than decimal shows as bullets.
    mBullets->setChecked(list && !mNumbers->isChecked());
}

} // namespace richtext
