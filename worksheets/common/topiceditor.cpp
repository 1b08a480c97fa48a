/*
 * Builds the topic editor: a caption and a one-line or wrapped name box, a captioned rich-text
 * body and a spell-check button. It also holds the ending rule that bodies pass through and the
 * shared spelling checker. display and showEmpty fill the boxes under the busy counter, so the
 * change signals they cause are dropped. Only idle edits raise nameChanged and bodyChanged. Each
 * body edit is measured against the file's longest value, and one that is too long is undone from
 * mAccepted by refuseBody. StoreTopicEdits routes both signals into the item the form shows.
 */
#include "worksheets/common/topiceditor.h"

#include "core/c0item.h"
#include "core/u13folders.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "platform/dao/dao.h"
#include "platform/richtext/richtexteditor.h"
#include "platform/spell/spellchecker.h"
#include "platform/spell/spelldialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/lengthlimit.h"
#include "platform/ui/prompter.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/wrappedtextbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace worksheets {

namespace {
const QString kParagraphEnd = QStringLiteral("\\par }");

// The bytes a body takes in the file; the RTF writer escapes every character past ASCII, so
// only a long body needs measuring.
qint64 StoredBytes(const QString& rtf)
{
    // Tripling the character count bounds the UTF-8 size, since no UTF-16 unit takes more than
    // three bytes. For example, 10,000 characters take at most 30,000 bytes. A body whose triple
    // is within the limit is counted by its size alone; only longer bodies are encoded to be
    // measured.
    return rtf.size() * 3 > dao::kLongestValue ? rtf.toUtf8().size() : rtf.size();
}

// Rounds up: 1 byte is 1 KB, 1024 bytes are 1 KB, and 1025 bytes are 2 KB.
qint64 KB(qint64 bytes) { return (bytes + 1023) / 1024; }
} // namespace

QString ApplyEndingRule(const QString& rtf, const QString& plainText)
{
    // A body without text, one already ending in a closed paragraph, and RTF not ending in a brace
    // are returned unchanged. Otherwise the final brace is replaced, so "...text}" becomes
    // "...text\par }".
    if (plainText.isEmpty() || rtf.endsWith(kParagraphEnd) || !rtf.endsWith(QLatin1Char('}')))
        return rtf;
    return rtf.chopped(1) + kParagraphEnd;
}

spell::SpellChecker& TopicSpellChecker()
{
    // Made on the first call and kept for the rest of the run; every topic editor shares it.
    static std::unique_ptr<spell::SpellChecker> checker;
    if (!checker)
        checker = std::make_unique<spell::SpellChecker>(spell::CustomDictionaryFolder(core::AppPath()));
    return *checker;
}

TopicEditor::TopicEditor(QWidget* parent, Ruler ruler, NameBox nameBox) : QWidget(parent)
{
    // Only one of the two name boxes is made and the other pointer stays null; nameWidget, name,
    // showName and focusName branch on which one exists.
    if (nameBox == NameBox::Wrapped)
        mWrappedName = new WrappedTextBox(this);
    else
        mName = new QLineEdit(this);
    nameWidget()->setObjectName(QStringLiteral("txtHeading"));
    mBody = new richtext::RichTextEditor(this);
    mBody->setObjectName(QStringLiteral("txtBody"));
    mBody->setRulerVisible(ruler == Ruler::Shown);
    mSpell = new QPushButton(tr("Spellcheck"), this);
    mSpell->setObjectName(QStringLiteral("cmdSpellcheck"));
    mSpell->setToolTip(tr("Check the spelling of the text"));

    mNameCaption = new QLabel(this);
    // The buddy makes the caption's "&" shortcut move focus to the name box. The caption stays
    // hidden until setCaptions gives it text.
    mNameCaption->setBuddy(nameWidget());
    mNameCaption->hide();
    mBodyCaption = new QLabel(this);
    mBodyCaption->setWordWrap(true);   // a long caption must not widen the form
    mBodyCaption->setBuddy(mBody->textEdit());
    mBodyCaption->hide();

    auto* spellRow = new QHBoxLayout;
    spellRow->addStretch(1);
    spellRow->addWidget(mSpell);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mNameCaption);
    layout->addWidget(nameWidget());
    layout->addWidget(mBodyCaption);
    layout->addWidget(mBody, 1);
    layout->addLayout(spellRow);

    if (mName)
        connect(mName, &QLineEdit::textChanged, this, ui::Guarded(this, &TopicEditor::onNameChanged));
    else
        connect(mWrappedName, &QPlainTextEdit::textChanged, this,
                ui::Guarded([this] { onNameChanged(mWrappedName->text()); }));
    connect(mBody, &richtext::RichTextEditor::changed, this, ui::Guarded(this, &TopicEditor::onBodyChanged));
    connect(mSpell, &QPushButton::clicked, this, ui::Guarded(this, &TopicEditor::checkSpelling));
}

void TopicEditor::setCaptions(const QString& nameCaption, const QString& bodyCaption)
{
    mNameCaption->setText(nameCaption);
    // isHidden is true only after an explicit hide, so after hideNameBox the caption stays hidden
    // even when given text. The check also works before the form is first shown.
    mNameCaption->setVisible(!nameCaption.isEmpty() && !nameWidget()->isHidden());
    mBodyCaption->setText(bodyCaption);
    mBodyCaption->setVisible(!bodyCaption.isEmpty());
}

void TopicEditor::hideNameBox()
{
    nameWidget()->hide();
    mNameCaption->hide();
    mNameCaption->setText(QString());
}

void TopicEditor::display(const QString& name, const QString& rtf)
{
    core::BusyScope busy;
    showName(name);
    mBody->setRtf(rtf);
    // The body just shown becomes the one refuseBody goes back to.
    mAccepted = rtf;
    nameWidget()->setEnabled(true);
    mBody->setEnabled(true);
    mSpell->setEnabled(true);
}

void TopicEditor::showEmpty()
{
    core::BusyScope busy;
    showName(QString());
    nameWidget()->setEnabled(false);
    mBody->clear();
    mAccepted.clear();
    mBody->setEnabled(false);
    mSpell->setEnabled(false);
}

// Both boxes disabled is the state showEmpty leaves; display enables both.
bool TopicEditor::isEmptyState() const { return !nameWidget()->isEnabled() && !mBody->isEnabled(); }

QString TopicEditor::name() const { return mName ? mName->text() : mWrappedName->text(); }

QWidget* TopicEditor::nameWidget() const
{
    if (mName)
        return mName;
    return mWrappedName;
}

void TopicEditor::showName(const QString& name)
{
    if (mName)
        ui::ShowStored(mName, name);
    else
        mWrappedName->showStored(name);
}

QString TopicEditor::bodyRtf() const { return ApplyEndingRule(mBody->rtf(), mBody->plainText()); }

void TopicEditor::focusName()
{
    nameWidget()->setFocus(Qt::OtherFocusReason);
    if (mName)
        mName->selectAll();
    else
        mWrappedName->selectAll();
}

void TopicEditor::checkSpelling()
{
    core::Trace(QStringLiteral("cmdSpellcheck_Click"));
    // A disabled body (after showEmpty) has nothing to check, though the trace line is still
    // written.
    if (!mBody->isEnabled())
        return;
    spell::CheckSpelling(mBody->textEdit(), TopicSpellChecker(), window());
}

void TopicEditor::onNameChanged(const QString& text)
{
    // Changes made while busy are fills, not edits, and raise nothing. These come from display,
    // showEmpty and refuseBody's restore.
    if (!core::IsIdle())
        return;
    emit nameChanged(text);
}

void TopicEditor::onBodyChanged()
{
    if (!core::IsIdle())
        return;
    // Measured as it would be stored, with the ending rule applied.
    const QString rtf = bodyRtf();
    const qint64 bytes = StoredBytes(rtf);
    if (bytes > dao::kLongestValue) {
        refuseBody(bytes);
        return;
    }
    mAccepted = rtf;
    emit bodyChanged(rtf);
}

// A body the file cannot take would be refused only when the worksheet is left, and the
// worksheet's text would go with it: the change that made it too long is taken back at once,
// with the cursor where it was, so that the box always holds what can be stored.
void TopicEditor::refuseBody(qint64 bytes)
{
    QTextEdit* edit = mBody->textEdit();
    // The cursor position is read before the restore so the cursor can be put back where the user
    // was typing.
    const int position = edit->textCursor().position();
    {
        // The restore runs busy, so the change it causes does not come back into onBodyChanged.
        core::BusyScope busy;
        mBody->setRtf(mAccepted);
    }
    QTextCursor cursor = edit->textCursor();
    // The restored text may be shorter than the cursor's old position. characterCount counts a
    // final paragraph mark, so characterCount - 1 is the last position: a cursor at 500 in a
    // 300-character text goes to 300.
    cursor.setPosition(std::min(position, edit->document()->characterCount() - 1));
    edit->setTextCursor(cursor);
    ui::MsgBox(ui::Lines({QStringLiteral("This text would be too long to be saved: it would take %L1 KB, and a text "
                                         "holds at most %L2 KB.")
                              .arg(KB(bytes))
                              .arg(KB(dao::kLongestValue)),
                          QStringLiteral("The last change has not been taken.")}),
               ui::Buttons::OK, ui::Icon::Warning);
}

void StoreTopicEdits(TopicEditor* editor, ItemList* list, std::function<core::c0Item*()> current, TopicName name)
{
    // Each handler calls current() at every edit, so it acts on whatever item the form shows at
    // that moment. A null item or a busy program drops the edit.
    QObject::connect(editor, &TopicEditor::nameChanged, editor, ui::Guarded([list, current, name](const QString& text) {
        core::c0Item* item = current();
        if (!core::IsIdle() || !item)
            return;
        // The item name is set only when asked. The heading, and the text of the list entry at the
        // list's current index, always follow the typed name.
        if (name == TopicName::HeadingAndItemName)
            item->SetItemName(text);
        item->SetHeading(text);
        list->setItemText(list->listIndex(), text);
    }));
    QObject::connect(editor, &TopicEditor::bodyChanged, editor, ui::Guarded([current](const QString& rtf) {
        core::c0Item* item = current();
        if (!core::IsIdle() || !item)
            return;
        item->SetBody(rtf);
    }));
}

} // namespace worksheets
