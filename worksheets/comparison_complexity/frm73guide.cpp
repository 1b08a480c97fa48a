/*
 * Shows guidance on incident complexity one topic at a time: a column of checkable buttons picks
 * the topic, and its tagged text appears in a formatted label on a scrolling page. Each topic's
 * text is its pieces joined behind a common opening that resets the margins. One more button shows
 * the local guidelines held in a read-only box, with its bars turned to slashes. All the buttons
 * share one exclusive group, and ShowText sets both the caption and the checked button, so the two
 * agree even when code picks the topic. The constructor only builds the page; no text appears
 * until Setup shows the first topic.
 */
#include "worksheets/comparison_complexity/frm73guide.h"

#include "core/u91trace.h"
#include "platform/label/formattedlabel.h"
#include "platform/ui/guard.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace worksheets::comparison_complexity {

namespace {

// Every topic starts from the margins, so no indent of the topic shown before carries over.
const QString kOpening = QStringLiteral("|Before:60||Left:0||Right:0|");

// Button captions in topic order: caption i labels the button that shows Pieces(i), so the two
// must change together.
const char* const kCaptions[frm73Guide::kTopicCount] = {"Incident Complexity", "Type 1", "Type 2",
                                                        "Type 3", "Type 4", "Area Command"};

// The pieces of each topic: one starting with "|CR|" opens a paragraph, any other continues it.
QStringList Pieces(int index)
{
    // Each case returns the topic for the button of the same index; a piece that ends a sentence
    // mid-paragraph carries its own trailing spaces, as the pieces are joined with nothing between
    // them.
    switch (index) {
    case 0:
        return {
            "|B:1|Incident Complexity",
            "|CR||B:0|Many factors determine the complexity of an incident: the size of the area involved, its "
            "location, the threat to life and property, political sensitivity, organizational complexity, "
            "jurisdictional boundaries, values at risk, weather, fuels and fire behavior, and the strategy and "
            "tactics chosen.  ",
            "Incidents are typed by their complexity, from the small Type 4 initial attack incident to the Type 1 "
            "incident, the most complex of all.  ",
            "The qualifications required of the Incident Commander are decided by the agency responsible for the "
            "incident.",
            "|CR|The Agency Administrator, or a representative the administrator designates, determines the "
            "complexity of the incident and assigns personnel qualified to manage it.  ",
            "Where several agencies are involved, they determine the complexity and assign the personnel jointly.",
            "|CR|Note: The descriptions of the incident types are guidelines only.  ",
            "They describe the complexity of incidents and are not meant to correlate incident typing to the typing "
            "of incident management teams.",
        };
    // "|Left:180|" indents the numbered lines that follow, and "|Left:0|" later returns to the
    // margin within the same topic.
    case 1:
        return {
            "|B:1|Type 1:",
            "|CR||B:0|The difference between a Type 1 and a Type 2 incident is one of size and complexity.  ",
            "Whether an incident is managed as a Type 1 or a Type 2 incident depends on the needs and policies of "
            "the agencies involved.",
            "|CR|A Type 1 incident is divided into divisions and usually into branches, in operations and often in "
            "logistics as well, to keep every supervisor's span of control manageable.",
            "|CR|The most qualified incident management teams, with the most experienced Command and General Staff, "
            "are assigned to Type 1 incidents.",
            "|CR|The Type 1 Incident meets all of the criteria of a Type 2 Incident plus the following:",
            "|CR||Left:180|1. All Command and General Staff positions are activated.",
            "|CR|2. Operations personnel often exceed 500 per operational period, and total personnel usually "
            "exceed 1,000.  ",
            "These numbers are guides only.",
            "|CR||Left:0|A Type 1 incident is a large and complex incident that needs well-qualified personnel in "
            "every position.  ",
            "Personnel assigned to a Type 1 incident have usually served on several Type 2 incidents first.",
        };
    case 2:
        return {
            "|B:1|Type 2:",
            "|CR||B:0|The Type 2 incident is the first level at which most or all of the Command and General Staff "
            "positions are filled.  ",
            "Together they run a large organization, with its own base and support, over multiple operational "
            "periods.",
            "|CR|Characteristics:",
            "|CR||Left:180|1. Most or all of the Command and General Staff positions are filled.",
            "|CR|2. Base/camp(s) are established.",
            "|CR|3. The incident extends into multiple operational periods.",
            "|CR|4. A written action plan is needed and prepared.",
            "|CR|5. Many of the functional units are needed and staffed.",
            "|CR|6. Operations personnel usually do not exceed 200 per operational period, and total personnel "
            "normally do not exceed 500.  ",
            "These numbers are guides only.",
        };
    case 3:
        return {
            "|B:1|Type 3:  |B:0|(Extended Attack Incident)",
            "|CR||B:0|A Type 3 incident is an initial attack that calls for a large number of resources, or an "
            "extended attack on a fire that initial attack did not contain.  ",
            "Its size depends on the fuels: in timber a Type 3 fire may stay under 100 acres, while in range areas "
            "it may reach 1,000 acres or more.",
            "|CR|Characteristics:",
            "|CR||Left:180|1. Resources vary from several single resources to several Task Forces/Strike Teams.",
            "|CR|2. The incident may be divided into divisions, or into segments where divisions are not needed.",
            "|CR|3. The incident may extend into multiple operational periods, with a written action plan.",
            "|CR|4. Some of the Command and General Staff positions may be filled.",
            "|CR|5. May utilize staging areas and establish a base.",
        };
    case 4:
        return {
            "|B:1|Type 4:  |B:0|(Initial Attack Incident)",
            "|CR||B:0|Nationwide about 95 percent of all wildland fire incidents fall into this type.  ",
            "They are small, simple incidents, handled with very few forces and usually controlled by the first "
            "resources to arrive.",
            "|CR|Characteristics:",
            "|CR||Left:180|1. Resources vary from a single firefighter to several single resources.",
            "|CR|2. The incident is normally contained within one operational period.",
            "|CR|3. Normally does not require a written action plan.",
            "|CR|4. Normally the Command/General Staff positions will not be activated.",
        };
    case 5:
        return {
            "|B:1|Area Command:",
            "|CR||B:0|An Area Command is established when an incident is so large that it is divided into separate "
            "incidents, or when several incidents lie close together, each with its own Incident Commander and "
            "each competing for the same resources.  ",
            "The role of the Area Command is oversight: it directs the incident management teams but takes no "
            "direct part in tactical operations.  ",
            "It sets the priorities among the incidents and allocates critical resources that are in short supply "
            "according to those priorities.",
        };
    // An index with no topic gives an empty list, so TopicText shows only the opening:
    // TopicText(6) is kOpening alone.
    default: return {};
    }
}

// The label is owned by the given parent; word wrap lets the long instruction texts fit the narrow
// left column.
QLabel* Wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Joining with an empty separator keeps the tags exactly as written, so "|CR|" at the start of a
// piece is what breaks the paragraph.
QString frm73Guide::TopicText(int index) { return kOpening + Pieces(index).join(QString()); }

frm73Guide::frm73Guide(QWidget* parent) : WorksheetForm(QStringLiteral("frm73Guide"), parent)
{
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(Wrapped(
        QStringLiteral("Click each of these topics to see the relevant section of the complexity guidelines."), this));
    auto* group = new QButtonGroup(this);
    // Each button takes its topic index as its id in the group and as its slot in cmdShow.
    for (int i = 0; i < kTopicCount; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[i]), this);
        // Gives names "cmdShow(0)" through "cmdShow(5)" for the six captions.
        button->setObjectName(QStringLiteral("cmdShow(%1)").arg(i));
        button->setCheckable(true);
        group->addButton(button, i);
        // The lambda captures i by value, so each button passes its own index.
        connect(button, &QPushButton::clicked, this, ui::Guarded([this, i] { cmdShow_Click(i); }));
        // Kept so ShowText can check the button of the topic shown.
        cmdShow[size_t(i)] = button;
        left->addWidget(button);
    }
    left->addSpacing(12);
    left->addWidget(Wrapped(QStringLiteral("Guidelines can include rules of thumb and specific issues that should be "
                                           "considered in a particular location."),
                            this));
    cmdLocal = new QPushButton(QStringLiteral("Local Guidelines"), this);
    cmdLocal->setObjectName(QStringLiteral("cmdLocal"));
    cmdLocal->setCheckable(true);
    // The id one past the last topic puts the local button in the same exclusive group, so
    // checking it clears whichever topic button was checked.
    group->addButton(cmdLocal, kTopicCount);
    connect(cmdLocal, &QPushButton::clicked, this, ui::Guarded(this, &frm73Guide::cmdLocal_Click));
    left->addWidget(cmdLocal);
    // "None." is shown until the box is given other text; cmdLocal_Click shows whatever the box
    // holds.
    Text1 = new QLineEdit(QStringLiteral("None."), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Local guidelines come with the template; the box only shows them, and looks it: no caret,
    // no place in the Tab order, the page's own colour behind the text.
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFrame(false);
    QPalette shown = Text1->palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    Text1->setPalette(shown);
    left->addWidget(Text1);
    left->addWidget(Wrapped(QStringLiteral("Local guidelines can be added to a template to serve as a reminder or "
                                           "quick reference when a fire occurs."),
                            this));
    left->addStretch();

    // Created without a parent; setWidget below hands it to the scroll area.
    auto* page = new QFrame;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    // The page takes the Base colour, the colour behind edited text, so the guideline text reads
    // as a document rather than part of the form.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    page->setPalette(pal);
    FLabel1 = new label::FormattedLabel(page);
    FLabel1->setObjectName(QStringLiteral("FLabel1"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(16, 10, 16, 16);
    pageLayout->addWidget(FLabel1);
    // The stretch keeps a short topic at the top of the page instead of centred in it.
    pageLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("guideText"));
    scroll->setFrameShape(QFrame::Panel);
    scroll->setFrameShadow(QFrame::Sunken);
    // The page follows the viewport's size, growing taller than it only when the text needs more
    // room, and then the scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    // Reached by Tab, the text scrolls by the arrow and page keys; its frame shows it has the
    // focus, as the style draws nothing for a plain scroll area.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#guideText:focus { border: 2px solid palette(highlight); }"));

    // Credits the source of the topic texts beneath the page; shown in italics, set below.
    auto* source = Wrapped(QStringLiteral("The guidelines are taken from the Wildland and Prescribed Fire "
                                          "Qualification System Guide (PMS 310-1), National Wildfire Coordinating "
                                          "Group."),
                           this);
    QFont small = source->font();
    small.setItalic(true);
    source->setFont(small);

    auto* right = new QVBoxLayout;
    // The stretch gives the scroll area all the height the source line leaves.
    right->addWidget(scroll, 1);
    right->addWidget(source);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(16);
    layout->addLayout(left);
    // The right side takes all spare width; the left column keeps its natural width.
    layout->addLayout(right, 1);
    // The buttons keep their width; the text gets the rest.
    for (QPushButton* b : cmdShow)
        b->setMinimumWidth(160);
}

// BeginSetup is called before anything is shown; then the first topic is shown and its button
// checked.
void frm73Guide::Setup()
{
    BeginSetup(QStringLiteral("frm73Guide.Setup"));
    cmdShow_Click(0);
}

// The trace comes before the range check, so a call with a bad index is still logged before it is
// ignored.
void frm73Guide::cmdShow_Click(int index)
{
    core::Trace(QStringLiteral("cmdShow_Click ") + QString::number(index));
    // The buttons pass only 0 to kTopicCount-1; this guard also covers direct calls, since cmdShow
    // has no slot outside that range.
    if (index < 0 || index >= kTopicCount)
        return;
    ShowText(TopicText(index), cmdShow[size_t(index)]);
}

// Builds a bold "Local Guidelines" heading, then a new paragraph with bold off for the box's text;
// "a|b" is shown as "a/b".
void frm73Guide::cmdLocal_Click()
{
    core::Trace(QStringLiteral("cmdLocal_Click"));
    QString local = Text1->text();
    local.replace(QLatin1Char('|'), QLatin1Char('/'));   // a bar would start a tag
    ShowText(kOpening + QStringLiteral("|B:1|Local Guidelines|CR||B:0|") + local, cmdLocal);
}

// Every topic button and the local button show their text through this method.
void frm73Guide::ShowText(const QString& text, QPushButton* chosen)
{
    FLabel1->hide();
    FLabel1->setCaption(text);
    FLabel1->show();
    // Setup shows the first topic without any click, so the button must be checked here; in the
    // exclusive group this also unchecks the button checked before.
    chosen->setChecked(true);
}

} // namespace worksheets::comparison_complexity
