#include "worksheets/comparison_complexity/frm63decisiontree.h"

#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g34nvcresources.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "platform/canvas/canvas.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/guard.h"
#include "platform/ui/screen.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/listfills.h"
#include "worksheets/common/wrappedlist.h"
#include "worksheets/comparison_complexity/noalternatives.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QTransform>

#include <algorithm>
#include <cmath>

using model::OutcomeKind;
namespace worksheets::comparison_complexity {

namespace {

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::TwipsToPixels(left), ui::TwipsToPixels(top), ui::TwipsToPixels(width),
                   ui::TwipsToPixels(height));
}

QString Money(auto v) { return grid::FormatNumber(v, QStringLiteral("$#,0")); }
QString Score(auto v) { return grid::FormatNumber(v, QStringLiteral("0.0")); }

// A branch's chance as the model weighs it: a stored value outside 0 to 100 counts as its
// nearer end, so the two branches of a node always add up to 100%.
int Chance(const model::c53Outcome& outcome) { return std::clamp(outcome.Success(), 0, 100); }
QString Percent(int value) { return QString::number(value) + QLatin1Char('%'); }

constexpr int kPictureTop[2] = {360, 4020};
constexpr int kCaptionTop[2] = {120, 3780};
// Where the alternative's name stands, and where the percentages of the first chance node begin:
// the name ends before them.
constexpr int kLabelX = 120;
constexpr int kLabelY = 730;
constexpr int kLabelRight = 2960;
// The first chance node, the upper end of its upper branch and the top of that branch's chance.
constexpr QPoint kChanceNode(3060, 930);
constexpr QPoint kUpperBranchEnd(3560, 240);
constexpr int kUpperChanceY = 420;
// The alternative picker inside the drawing, as wide as it was made at least.
constexpr int kPickerX = 60;
constexpr int kPickerY = 60;
constexpr int kPickerWidth = 2232;
constexpr int kPictureWidth = 10215;
constexpr int kPictureHeight = 3315;
// The Target's lines begin at kTargetX; the Fallback's chance node stands at kFallbackNodeX, its
// percentages just left of it, its outcomes' lines begin at kFallbackX.
constexpr int kTargetX = 3620;
constexpr int kFallbackNodeX = 6210;
constexpr int kFallbackX = 6770;
// How far an outcome's line runs right of where its lines begin.
constexpr int kLeafLine = 2590;

// The alternative's name as the drawing shows it: its first 35 characters, ending in an ellipsis
// where the name goes on or where it would run into the chance node, lead twips right of its place.
QString ShortenedLabel(const QString& label, const canvas::Canvas& pic, int lead)
{
    const QChar ellipsis(0x2026);
    const int room = kLabelRight + lead - kLabelX;
    QString shown = label.left(35);
    if (shown.size() == label.size() && pic.textWidth(shown) <= room)
        return shown;
    shown = shown.trimmed();
    while (shown.size() > 1 && pic.textWidth(shown + ellipsis) > room)
        shown = shown.chopped(shown.back().isLowSurrogate() ? 2 : 1).trimmed();
    return shown + ellipsis;
}

} // namespace

frm63DecisionTree::frm63DecisionTree(QWidget* parent) : WorksheetForm(QStringLiteral("frm63DecisionTree"), parent)
{
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(tr("Select Alternative to display"), this);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i + 1));
        mPicture[i] = new canvas::Canvas(this);
        mPicture[i]->setObjectName(QStringLiteral("picDecisionTree(%1)").arg(i + 1));
        mPicture[i]->setBackColor(Qt::white);
        QFont f = mPicture[i]->font();
        f.setPixelSize(11);   // six lines of an outcome 180 twips (12 pixels) apart
        mPicture[i]->setFont(f);
        // A little wider than the lines need, so that the longest outcome line ("Size: ...
        // acres. Control: ... days") is not cut at the right edge in the screen's font.
        Place(mPicture[i], 1080, kPictureTop[i], kPictureWidth, kPictureHeight);
        Place(Label1[i], 1140, kCaptionTop[i], 4000, 240);
        mPicture[i]->installEventFilter(this);
        mCombo[i] = new LongChoiceBox(mPicture[i]);
        mCombo[i]->setObjectName(QStringLiteral("cboAlternative(%1)").arg(i + 1));
        mPicture[i]->placeWidget(mCombo[i], kPickerX, kPickerY, kPickerWidth,
                                 ui::PixelsToTwips(mCombo[i]->sizeHint().height()));
        mList[i] = new ItemList(mCombo[i]);
        connect(mList[i], &ItemList::click, this, ui::Guarded([this, i] { cboAlternative_Click(i + 1); }));
    }
    mEmpty = new QLabel(NoAlternativesText(), mPicture[0]);
    mEmpty->setObjectName(QStringLiteral("lblNoAlternatives"));
    mEmpty->setWordWrap(true);
    mPicture[0]->placeWidget(mEmpty, 120, 730, 9300, 900);
    mEmpty->hide();
}

void frm63DecisionTree::Setup()
{
    BeginSetup(QStringLiteral("frm63DecisionTree.Setup"));
    core::BusyScope busy;
    mNVCShown = !model::bNVCTableEmpty();
    mPicture[0]->clear();
    mLabelCut.fill(false);
    mLead.fill(0);
    FillAlternativeList(*mList[0]);
    const int count = mList[0]->count();
    if (count > 0)
        mList[0]->setListIndex(0);
    mEmpty->setVisible(count == 0);
    mCombo[0]->setEnabled(count > 0);
    if (count >= 2) {
        FillAlternativeList(*mList[1]);
        mList[1]->setListIndex(1);
    } else {
        mList[1]->clear();
    }
    mPicture[1]->setVisible(count >= 2);
    Label1[1]->setVisible(count >= 2);
    FitPicker(0);
    FitPicker(1);
}

// The right end (twips) of the room the drawing leaves picker i at its place: up to the first
// chance node, short of the node's upper branch and of the Target's caption while the picker ends
// above the branch's chance, short of the chance where it reaches down to it.
int frm63DecisionTree::PickerRoom(int i) const
{
    constexpr int gap = 60;   // beside a line or a text; a pixel above one
    const int bottom = kPickerY + ui::PixelsToTwips(mCombo[i]->height());
    if (bottom + 15 > kUpperChanceY)
        return kLabelRight - gap;
    // Where the upper branch rises past the picker's foot.
    const int branch = kChanceNode.x() + (kUpperBranchEnd.x() - kChanceNode.x()) * (kChanceNode.y() - bottom) /
                                             (kChanceNode.y() - kUpperBranchEnd.y());
    return std::min(branch, kTargetX) - gap;
}

// Pixels picker i needs to show its longest name whole, and at least the width it was made.
int frm63DecisionTree::PickerNeed(int i) const
{
    const QComboBox& box = *mCombo[i];
    const int least = ui::TwipsToPixels(kPickerWidth);
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, least, box.height());
    const int chrome = least - box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
    // Measured as the box lays its text out, to a fraction of a pixel: a name a pixel short of
    // its room is cut.
    const QFontMetricsF metrics(box.font());
    qreal widest = 0;
    for (int n = 0; n < box.count(); ++n)   // no name is measured past what a screen could show
        widest = std::max(widest, metrics.horizontalAdvance(box.itemText(n).left(500)));
    return std::max(least, int(std::ceil(widest)) + 2 + chrome);
}

// A picker of the width it was made cut names that the drawing had room for beside it. It takes
// the room the drawing leaves it, and the tree beside it stands right of its place as far as the
// worksheet has room for it there. A name still cut is whole in the picker's tooltip.
void frm63DecisionTree::FitPicker(int i)
{
    QComboBox& box = *mCombo[i];
    const int room = ui::TwipsToPixels(PickerRoom(i) + mLead[i] - kPickerX);
    const int width = std::max(ui::TwipsToPixels(kPickerWidth), std::min(PickerNeed(i), room));
    mPicture[i]->placeWidget(&box, kPickerX, kPickerY, ui::PixelsToTwips(width), ui::PixelsToTwips(box.height()));
}

// Twips the tree of drawing i stands right of its place: what picker i needs beyond the room the
// drawing leaves it, as far as the worksheet's width holds the tree that reaches to reach.
int frm63DecisionTree::Lead(int i, int reach) const
{
    const int needed = ui::PixelsToTwips(PickerNeed(i)) - (PickerRoom(i) - kPickerX);
    const int room = ui::PixelsToTwips(width() - mPicture[i]->x()) - reach;
    return std::max(0, std::min(needed, room));
}

void frm63DecisionTree::resizeEvent(QResizeEvent* event)
{
    WorksheetForm::resizeEvent(event);
    if (event->oldSize().width() == width())
        return;
    // Wider or narrower, the worksheet has other room for the trees beside their pickers.
    ui::RunHandler([this] {
        for (int i = 0; i < 2; ++i)
            if (mList[i]->listIndex() >= 0)
                cboAlternative_Click(i + 1);
    });
}

// Runs while busy too: Setup draws both pictures by choosing their first entries.
void frm63DecisionTree::cboAlternative_Click(int index)
{
    auto alt = model::GetAlternative(mList[index - 1]->currentKey());
    if (alt)
        DrawDecisionTree(*alt, *mPicture[index - 1]);
}

void frm63DecisionTree::DrawDecisionTree(model::c51Alternative& alt, canvas::Canvas& pic)
{
    pic.clear();
    const int i = &pic == mPicture[0] ? 0 : 1;
    const int reach = MakeRoom(alt, pic);
    mLead[i] = Lead(i, reach);
    mTreeLead = mLead[i];
    pic.resize(ui::TwipsToPixels(std::max(kPictureWidth, reach + mTreeLead)), pic.height());
    FitPicker(i);
    DrawAlternativeNode(alt, pic);
    DrawAlternativeSummary(alt, pic);
    DrawOutcomeBranches(alt, pic);
    DrawTargetOutcome(alt, pic);
    auto fallback = alt.Outcome(OutcomeKind::Fallback);
    if (fallback && fallback->bShow()) {
        DrawFallbackPlan(pic);
        DrawFallbackBranches(alt, pic);
        DrawFallbackOutcome(alt, pic);
        DrawFallbackExtremeOutcome(pic);
    } else {
        DrawExtremeOutcome(pic);
    }
}

void frm63DecisionTree::DrawAlternativeNode(model::c51Alternative& alt, canvas::Canvas& pic)
{
    // At most the name's first 35 characters, and no further than where the branch percentages
    // begin (a wide name, capitals or other scripts, ran across the chance node into the Target's
    // facts). A name cut short ends in an ellipsis and is told whole in the tooltip.
    const QString whole = alt.Label();
    const QString label = ShortenedLabel(whole, pic, mTreeLead);
    pic.drawText(kLabelX, kLabelY, label);
    pic.drawLine(60, 930, kChanceNode.x() + mTreeLead, 930);
    const int i = &pic == mPicture[0] ? 0 : 1;
    mLabelCut[i] = label != whole;
    mLabel[i] = whole;
    mLabelArea[i] = QRect(kLabelX, kLabelY, pic.textWidth(label), pic.textHeight());
}

bool frm63DecisionTree::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (int i = 0; i < 2; ++i) {
            if (watched != mPicture[i])
                continue;
            auto* help = static_cast<QHelpEvent*>(event);
            const double scale = mPicture[i]->pixelsPerTwip();
            const QRect area = QTransform::fromScale(scale, scale).mapRect(QRectF(mLabelArea[i])).toAlignedRect();
            if (mLabelCut[i] && area.contains(help->pos()))
                QToolTip::showText(help->globalPos(), mLabel[i], mPicture[i], area);
            else
                QToolTip::hideText();
            return true;
        }
    }
    return WorksheetForm::eventFilter(watched, event);
}

void frm63DecisionTree::DrawAlternativeSummary(model::c51Alternative& alt, canvas::Canvas& pic)
{
    pic.drawText(120, 930, QStringLiteral("Expected Objectives Score:  ") + Score(alt.ExpectedScore()));
    pic.drawText(120, 1130, QStringLiteral("Expected Safety Score:  ") + Score(alt.ExpectedSafetyScore()));
    pic.drawText(120, 1330, QStringLiteral("Expected Cost:  ") + Money(alt.ExpectedCost()));
    pic.drawText(120, 1530, QStringLiteral("Values Protected:  ") + Money(alt.ExpectedProtection()));
    if (mNVCShown)
        pic.drawText(120, 1730, QStringLiteral("Expected NVC Loss:  ") + Money(alt.ExpectedNVCLoss()));
}

void frm63DecisionTree::DrawOutcomeBranches(model::c51Alternative& alt, canvas::Canvas& pic)
{
    const QPoint lead(mTreeLead, 0);
    DrawChanceNode(pic, Chance(*alt.Outcome(OutcomeKind::Target)), kChanceNode + lead, kUpperBranchEnd + lead,
                   QPoint(3560, 1620) + lead, kUpperChanceY, 1150);
}

void frm63DecisionTree::DrawTargetOutcome(model::c51Alternative& alt, canvas::Canvas& pic)
{
    DrawOutcomeLeaf(pic, QStringLiteral("Target Outcome"), *alt.Outcome(OutcomeKind::Target), kTargetX + mTreeLead, 240);
}

void frm63DecisionTree::DrawFallbackPlan(canvas::Canvas& pic)
{
    pic.drawText(kTargetX + mTreeLead, 1420, QStringLiteral("Fallback Plan"));
    pic.drawLine(3560 + mTreeLead, 1620, kFallbackNodeX + mShift + mTreeLead, 1620);
}

void frm63DecisionTree::DrawFallbackBranches(model::c51Alternative& alt, canvas::Canvas& pic)
{
    const int x = kFallbackNodeX + mShift + mTreeLead;
    DrawChanceNode(pic, Chance(*alt.Outcome(OutcomeKind::Fallback)), {x, 1620}, {x + 500, 770}, {x + 500, 2150}, 950, 1870);
}

void frm63DecisionTree::DrawFallbackOutcome(model::c51Alternative& alt, canvas::Canvas& pic)
{
    DrawOutcomeLeaf(pic, QStringLiteral("Fallback Outcome"), *alt.Outcome(OutcomeKind::Fallback), kFallbackX + mShift + mTreeLead, 770);
}

void frm63DecisionTree::DrawFallbackExtremeOutcome(canvas::Canvas& pic)
{
    DrawOutcomeLeaf(pic, QStringLiteral("Extreme Outcome"), *model::GetExtremeOutcome(), kFallbackX + mShift + mTreeLead, 2150);
}

void frm63DecisionTree::DrawExtremeOutcome(canvas::Canvas& pic)
{
    DrawOutcomeLeaf(pic, QStringLiteral("Extreme Outcome"), *model::GetExtremeOutcome(), kTargetX + mTreeLead, 1620);
}

// A chance node: two branches from the node, the upper one's chance above it and the rest
// beside the lower one, just left of the branches' ends.
void frm63DecisionTree::DrawChanceNode(canvas::Canvas& pic, int upperChance, QPoint node, QPoint upper, QPoint lower,
                                       int upperTextY, int lowerTextY)
{
    pic.drawText(node.x() - 100, upperTextY, Percent(upperChance));
    pic.drawText(node.x() - 100, lowerTextY, Percent(100 - upperChance));
    pic.drawLine(node.x(), node.y(), upper.x(), upper.y());
    pic.drawLine(node.x(), node.y(), lower.x(), lower.y());
}

// An outcome at the end of a branch: its caption above a line 2650 twips long, its figures
// below the line; (x, y) is where the figures start.
void frm63DecisionTree::DrawOutcomeLeaf(canvas::Canvas& pic, const QString& caption, model::c53Outcome& outcome,
                                        int x, int y)
{
    pic.drawText(x, y - 200, caption);
    pic.drawLine(x - 60, y, x + kLeafLine, y);
    DrawOutcomeText(outcome, pic, x, y);
}

void frm63DecisionTree::DrawOutcomeText(model::c53Outcome& outcome, canvas::Canvas& pic, int x, int y)
{
    const QStringList lines = OutcomeLines(outcome);
    for (int i = 0; i < lines.size(); ++i)
        pic.drawText(x, y + 180 * i, lines[i]);
}

QStringList frm63DecisionTree::OutcomeLines(model::c53Outcome& outcome) const
{
    QStringList lines{QStringLiteral("Size:  ") + outcome.FireSize() + QStringLiteral(" acres. Control: ") +
                          QString::number(outcome.ControlTime()) + QStringLiteral(" days"),
                      QStringLiteral("Objectives Score:  ") + Score(outcome.TotalScore()),
                      QStringLiteral("Safety Score:  ") + Score(outcome.SafetyScore()),
                      QStringLiteral("Estimated Cost:  ") + Money(outcome.EstimatedCost()),
                      QStringLiteral("Values Protected:  ") + Money(outcome.ValueProtected())};
    if (mNVCShown)
        lines << QStringLiteral("Estimated NVC Loss:  ") + Money(outcome.NVCLoss());
    return lines;
}

// Large amounts make the Target's lines beside the Fallback's chance node (its cost, protection
// and loss, from the height of the upper branch's end down) longer than their place: they would
// run under the node's percentages and across its branches.
int frm63DecisionTree::MakeRoom(model::c51Alternative& alt, canvas::Canvas& pic)
{
    const auto widest = [&pic](const QStringList& lines) {
        int twips = 0;
        for (const QString& line : lines)
            twips = std::max(twips, pic.textWidth(line));
        return twips;
    };
    constexpr int margin = 60;   // right of the longest line or the outcomes' lines
    mShift = 0;
    auto fallback = alt.Outcome(OutcomeKind::Fallback);
    const QStringList extreme = OutcomeLines(*model::GetExtremeOutcome());
    if (!fallback || !fallback->bShow())
        return kTargetX + std::max(kLeafLine, std::max(widest(OutcomeLines(*alt.Outcome(OutcomeKind::Target))), widest(extreme))) +
               margin;
    const int gap = 60;   // between a line's end and the percentages, which start 100 left of the node
    const QStringList besideNode = OutcomeLines(*alt.Outcome(OutcomeKind::Target)).mid(3);
    mShift = std::max(0, kTargetX + widest(besideNode) + gap - (kFallbackNodeX - 100));
    const int far = std::max(widest(OutcomeLines(*fallback)), widest(extreme));
    return kFallbackX + mShift + std::max(kLeafLine, far) + margin;
}

} // namespace worksheets::comparison_complexity
