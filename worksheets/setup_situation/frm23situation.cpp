/*
 * Defines the situation worksheet: a list of situation topics on the left and, on the right, a
 * panel of instructions above an editor for the selected topic. The base TopicListForm builds the
 * list, buttons and editor from the settings SituationControls returns. This form lays them out
 * and supplies the hooks that fill the list, look up a topic by key, delete a topic and set focus
 * once a topic is shown. Adding a topic stores the shown one first, then creates and appends the
 * new one under a default name.
 */
#include "worksheets/setup_situation/frm23situation.h"

#include "core/g2situation.h"
#include "core/savescope.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "platform/richtext/richtexteditor.h"
#include "platform/ui/guard.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/topiceditor.h"
#include "worksheets/common/wrappedtextbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace worksheets {

namespace {

// The same text is stored as the new topic's item name, shown as its list entry and set as its
// heading.
const QString kNewTopic = QStringLiteral("New Topic");

// These settings reach the base constructor before this form's body runs, so the list, buttons and
// editor already exist when the body lays them out.
TopicListForm::Controls SituationControls()
{
    TopicListForm::Controls c;
    c.listName = QStringLiteral("lstTopics");
    c.addCaption = QObject::tr("&Add Topic");
    c.addName = QStringLiteral("cmdNewTopic");
    c.deleteCaption = QObject::tr("Delete Topic");
    c.ruler = TopicEditor::Ruler::Shown;
    c.nameBox = TopicEditor::NameBox::Wrapped;
    c.naming = TopicName::HeadingAndItemName;
    c.wrapLongEntries = true;
    c.instructions = true;
    c.clickTrace = QStringLiteral("frm23Situation.lstTopics_Click ");
    return c;
}

} // namespace

frm23Situation::frm23Situation(QWidget* parent)
    : TopicListForm(QStringLiteral("frm23Situation"), SituationControls(), parent)
{
    auto* listCaption = new QLabel(tr("&Topics"), this);
    auto* listHelp = new QLabel(tr("Click on each topic below and fill in narrative on the right."), this);
    listHelp->setWordWrap(true);
    listCaption->setBuddy(listWidget());

    auto* instructionsPanel = new QFrame(this);
    instructionsPanel->setFrameShape(QFrame::StyledPanel);
    auto* instructionsCaption = new QLabel(tr("Special instructions for this topic:"), instructionsPanel);
    // Plain text, so whatever the instruction text holds is shown literally and never read as
    // markup.
    lblInstructions()->setTextFormat(Qt::PlainText);
    auto* instructionsLayout = new QVBoxLayout(instructionsPanel);
    instructionsLayout->addWidget(instructionsCaption);
    instructionsLayout->addWidget(lblInstructions());

    topic()->setObjectName(QStringLiteral("SSPanel1"));
    topic()->setCaptions(tr("Heading"), QString());
    topic()->wrappedNameBox()->setMaxLength(80);

    auto* left = new QVBoxLayout;
    left->addWidget(listCaption);
    left->addWidget(listHelp);
    left->addWidget(listWidget(), 1);
    left->addLayout(buttonRow());
    auto* right = new QVBoxLayout;
    right->addWidget(instructionsPanel);
    right->addWidget(topic(), 1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    // A stretch of 1 to 3 gives the list a quarter of the spare width and the topic side the other
    // three quarters.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 3);

    connect(addButton(), &QPushButton::clicked, this, ui::Guarded(this, &frm23Situation::cmdNewTopic_Click));
}

void frm23Situation::Setup()
{
    BeginSetup(QStringLiteral("frm23Situation.Setup"));
    core::BusyScope busy;
    ShowFirstTopic();
}

void frm23Situation::SaveChanges()
{
    // With no topic shown there is nothing to store. Otherwise the topic's save runs inside
    // SaveAllOrNothing.
    if (core::c0Item* shown = current())
        core::SaveAllOrNothing([shown] { shown->SaveChanges(); });
}

void frm23Situation::FillList(ItemList& list)
{
    list.clear();
    // Each entry carries the topic's item key next to its name.
    for (core::c0Item* item : core::GetSituationTopics())
        list.addItem(item->ItemName(), item->ItemKey());
}

core::c0Item* frm23Situation::TopicOf(int key) { return core::GetSituationItem(key); }
void frm23Situation::DeleteTopic(int key) { core::DeleteItem(key); }
// Once a topic is shown, typing goes straight into its narrative.
void frm23Situation::TopicShown() { topic()->bodyEditor()->textEdit()->setFocus(Qt::OtherFocusReason); }

void frm23Situation::cmdNewTopic_Click()
{
    core::Trace(QStringLiteral("cmdNewTopic_Click"));
    // Edits to the topic on screen are stored before the new topic is created and appended.
    SaveChanges();
    const int key = core::NewSituationTopic(kNewTopic);
    AppendEntry(kNewTopic, key);
    // The box stays empty for the user's own heading; untouched, the topic keeps the name.
    if (current())
        current()->SetHeading(kNewTopic);
    topic()->nameWidget()->setFocus(Qt::OtherFocusReason);
}

} // namespace worksheets
