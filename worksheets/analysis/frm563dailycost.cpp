/*
 * Lets the user price one outcome from two daily rates and shows the result while the rates are
 * typed. Setup fills the outcome grid and opens on its first outcome. ShowOutcomeDailyCost then
 * loads that outcome's rates into the boxes and the three cost labels. Each keystroke goes
 * straight into the outcome through txtRate_Change, and CommitRates judges the text when typing
 * ends, putting back the rate from before the typing if the text is refused. mStoredContain and
 * mStoredControl hold the rates as last loaded or saved; DropChanges puts them back, and
 * SaveChanges renews them after writing the outcome.
 */
#include "worksheets/analysis/frm563dailycost.h"

#include "core/savescope.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c53outcome.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "worksheets/analysis/costentry.h"
#include "worksheets/analysis/costgrids.h"
#include "worksheets/analysis/formguards.h"
#include "worksheets/common/boxorder.h"
#include "worksheets/common/figurepanel.h"
#include "worksheets/common/numberbox.h"
#include "worksheets/common/outcomegrids.h"
#include "worksheets/common/worksheetform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace worksheets {

namespace {

// Whole dollars with thousands separators, where a zero shows as 0; used for the rate boxes, the
// cost labels and the grid's cost cell.
const QString kWholeFormat = QStringLiteral("#,0");

// Takes any number type, so floats from the outcome, doubles from the cost products and the int 0
// all format the same way.
QString Whole(auto v) { return grid::FormatNumber(v, kWholeFormat); }

// Cost figures take the same width, 110, as the rate boxes.
QLabel* CostLabel(const QString& name, QWidget* parent) { return new FigurePanel(name, 110, parent); }

QLineEdit* RateBox(const QString& name, QWidget* parent)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setAlignment(Qt::AlignRight);
    t->setMaxLength(24);
    t->setFixedWidth(110);
    SelectTextOnFocus(t);
    return t;
}

// A day count as the times give it: times from a damaged file can lie further apart than an int holds.
QString DaysText(qint64 days) { return QStringLiteral("x  ") + QString::number(days) + QStringLiteral("  ="); }

// Room for a day count of four digits from the start, so that the dialog and its buttons stay
// where they are as the count grows with the outcome shown.
QLabel* DaysLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // DaysText(9999) gives "x  9999  =", and its width in the label's own font becomes the label's
    // least width.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(DaysText(9999)));
    return label;
}

} // namespace

frm563DailyCost::frm563DailyCost(QWidget* parent) : ModalDialog(QStringLiteral("frm563DailyCost"), parent)
{
    setWindowTitle(QStringLiteral("Estimate Cost based on Daily Rate"));
    grdOutcomes = new grid::Grid(this);
    grdOutcomes->setObjectName(QStringLiteral("grdOutcomes"));
    txtContain = RateBox(QStringLiteral("txtContain"), this);
    txtControl = RateBox(QStringLiteral("txtControl"), this);
    lblContainDays = DaysLabel(QStringLiteral("lblContainDays"), this);
    lblControlDays = DaysLabel(QStringLiteral("lblControlDays"), this);
    lblContainCost = CostLabel(QStringLiteral("lblContainCost"), this);
    lblControlCost = CostLabel(QStringLiteral("lblControlCost"), this);
    lblTotalCost = CostLabel(QStringLiteral("lblTotalCost"), this);
    // Hidden until ShowControlCost finds the control time before the contain time; the dark red
    // marks it as a warning.
    lblTimes = new QLabel(this);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    lblTimes->setWordWrap(true);
    lblTimes->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblTimes->hide();

    auto* containCaption = new QLabel(QStringLiteral("Daily cost until fire is contained"), this);
    containCaption->setBuddy(txtContain);
    auto* controlCaption = new QLabel(QStringLiteral("Daily cost once fire is contained until fire is controlled"), this);
    controlCaption->setBuddy(txtControl);
    auto* totalCaption = new QLabel(QStringLiteral("Total cost based on daily rate"), this);

    auto* rates = new QGridLayout;
    rates->addWidget(containCaption, 0, 0);
    rates->addWidget(txtContain, 0, 1);
    rates->addWidget(lblContainDays, 0, 2);
    rates->addWidget(lblContainCost, 0, 3);
    rates->addWidget(controlCaption, 1, 0);
    rates->addWidget(txtControl, 1, 1);
    rates->addWidget(lblControlDays, 1, 2);
    rates->addWidget(lblControlCost, 1, 3);
    // The total's caption spans the first three columns and sits at the right, so the total lines
    // up under the two costs in column 3.
    rates->addWidget(totalCaption, 2, 0, 1, 3, Qt::AlignRight);
    rates->addWidget(lblTotalCost, 2, 3);
    rates->addWidget(lblTimes, 3, 0, 1, 4);
    // Column 0, the captions, takes any spare width, which keeps the boxes and figures together at
    // the right.
    rates->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdOutcomes, 1);
    layout->addLayout(rates);
    layout->addLayout(buttons);

    SetupGrid();
    // As narrow as the content allows and 440 high to start; the grid has stretch 1, so it gets
    // the extra height.
    resize(minimumSizeHint().width(), 440);

    // Editing is tracked per box: textEdited passes the box to txtRate_Change, and editingFinished
    // on either box runs CommitRates, which acts only on the box recorded in mTyped.
    connect(grdOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &frm563DailyCost::grdOutcomes_EnterCell));
    connect(txtContain, &QLineEdit::textEdited, this, ui::Guarded([this] { txtRate_Change(txtContain); }));
    connect(txtControl, &QLineEdit::textEdited, this, ui::Guarded([this] { txtRate_Change(txtControl); }));
    connect(txtContain, &QLineEdit::editingFinished, this, ui::Guarded(this, &frm563DailyCost::CommitRates));
    connect(txtControl, &QLineEdit::editingFinished, this, ui::Guarded(this, &frm563DailyCost::CommitRates));
}

frm563DailyCost::~frm563DailyCost()
{
    DisconnectChildren(*this);
}

void frm563DailyCost::SetupGrid() { SetupCostColumnGrid(*grdOutcomes); }

void frm563DailyCost::Setup()
{
    // The row chosen here is no change of outcome by the user.
    core::BusyScope busy;
    // The grid is built again on each Setup and then filled: the times, each outcome's daily cost
    // in the Cost column, and columns widened to their texts before a row is chosen.
    SetupGrid();
    ShowOutcomeTimes(*grdOutcomes);
    ShowDailyCosts();
    WidenColumnsToTexts(*grdOutcomes);
    // mCurrent may be null here, in which case ShowOutcomeDailyCost disables both boxes.
    mCurrent = OpenOnFirstOutcome(*grdOutcomes);
    ShowOutcomeDailyCost();
}

void frm563DailyCost::SaveChanges()
{
    core::Trace(QStringLiteral("frm563DailyCost.SaveChanges"));
    // Typing still open is judged first, so a refused text has its rate put back before the
    // outcome is written.
    CommitRates();
    if (!mCurrent)
        return;
    core::SaveAllOrNothing([this] { mCurrent->SaveChanges(); });
    // Once the outcome is written, the saved rates become the ones DropChanges returns to.
    mStoredContain = mCurrent->DailyContainCost();
    mStoredControl = mCurrent->DailyControlCost();
}

void frm563DailyCost::DropChanges()
{
    if (!mCurrent)
        return;
    // Only the two rates are set back, to their values when the outcome was shown or last saved.
    mCurrent->SetDailyContainCost(mStoredContain);
    mCurrent->SetDailyControlCost(mStoredControl);
}

void frm563DailyCost::ShowDailyCosts()
{
    ShowCostColumn(*grdOutcomes, Cost, [](model::c53Outcome& o) { return o.DailyCost(); });
}

void frm563DailyCost::ShowOutcomeDailyCost()
{
    core::BusyScope busy;
    // A box typed in for the previous outcome must not be judged against this one.
    mTyped = nullptr;
    txtContain->setEnabled(mCurrent != nullptr);
    txtControl->setEnabled(mCurrent != nullptr);
    if (!mCurrent)
        return;
    // These rates, as loaded, are what DropChanges puts back if the user gives up.
    mStoredContain = mCurrent->DailyContainCost();
    mStoredControl = mCurrent->DailyControlCost();
    txtContain->setText(Whole(mCurrent->DailyContainCost()));
    txtControl->setText(Whole(mCurrent->DailyControlCost()));
    ShowContainCost();
    ShowControlCost();
    ShowTotalDailyCost();
}

void frm563DailyCost::ShowContainCost()
{
    // Days to containment as an int. With a rate of 1,500 and 3 days, the labels read "x  3  ="
    // and 4,500.
    const int days = mCurrent->ContainTime();
    lblContainDays->setText(DaysText(days));
    lblContainCost->setText(Whole(grid::DecimalOfSingle(mCurrent->DailyContainCost()) * days));
}

void frm563DailyCost::ShowControlCost()
{
    // Widened to 64 bits before subtracting, so times far apart cannot overflow. Control on day 7
    // and contain on day 3 give 4 days at the control rate.
    const qint64 days = qint64(mCurrent->ControlTime()) - qint64(mCurrent->ContainTime());
    lblControlDays->setText(DaysText(days));
    // Worked out even when days is negative, so that the warning can state what the cost would
    // have been.
    const double cost = grid::DecimalOfSingle(mCurrent->DailyControlCost()) * double(days);
    if (days < 0) {
        // Controlled before contained: the times are wrong, and a negative cost would lower
        // the estimate. The period counts nothing until the times are put right.
        lblControlCost->setText(Whole(0));
        // At a rate of 1,500 with control on day 2 and contain on day 5, days is -3 and the
        // warning gives the cost as -4,500.
        lblTimes->setText(QStringLiteral("The fire is controlled (day %1) before it is contained (day %2), which "
                                         "would make this cost %3. It counts as 0: correct the times on the "
                                         "Outcomes worksheet.")
                              .arg(mCurrent->ControlTime())
                              .arg(mCurrent->ContainTime())
                              .arg(Whole(cost)));
        lblTimes->show();
    } else {
        lblControlCost->setText(Whole(cost));
        // Hidden again as soon as the times give a period of zero or more days.
        lblTimes->hide();
    }
}

void frm563DailyCost::ShowTotalDailyCost()
{
    // The sum of the two whole-dollar costs as shown, added exactly (in single precision a sum
    // past 16,777,216 would lose dollars the two costs show).
    const double total = grid::NumericValue(lblContainCost->text()) + grid::NumericValue(lblControlCost->text());
    lblTotalCost->setText(Whole(total));
    // Only a row above 0 is written; the cell takes the outcome's own DailyCost.
    const int r = grdOutcomes->findRowObject(mCurrent);
    if (r > 0)
        grdOutcomes->setText(r, Cost, Whole(mCurrent->DailyCost()));
}

void frm563DailyCost::grdOutcomes_EnterCell()
{
    core::Trace(QStringLiteral("grdOutcomes_EnterCell"));
    // Ignored unless idle, so cell moves the code makes under a BusyScope, as in Setup, are not
    // taken as the user choosing an outcome.
    if (!core::IsIdle())
        return;
    // SaveChanges commits any typing and writes the outcome being left before ShowOutcomeDailyCost
    // loads the new current one.
    SwitchOutcome(*grdOutcomes, mCurrent, [this] { SaveChanges(); }, [this] { ShowOutcomeDailyCost(); });
}

void frm563DailyCost::txtRate_Change(QLineEdit* box)
{
    if (!core::IsIdle() || !mCurrent)
        return;
    // On the first keystroke in a box, or on a switch to the other box, earlier typing is
    // committed first, and the rate this typing may have to give back is recorded.
    if (mTyped != box) {
        CommitRates();
        mTyped = box;
        mRateBefore = box == txtContain ? mCurrent->DailyContainCost() : mCurrent->DailyControlCost();
    }
    const costentry::Typed typed = costentry::ReadAmount(box->text());
    // A text on its way to a number, or one refused when typing ends, keeps the rate so far.
    if (!typed.ok())
        return;
    // Any accepted reading that is not a value counts as a rate of 0.
    const float rate = typed.reading == costentry::Reading::Value ? costentry::StoredAmount(typed.value) : 0.0f;
    if (box == txtContain) {
        // Only the edited period's cost is redrawn, since each period uses one rate; the total is
        // redrawn after it.
        mCurrent->SetDailyContainCost(rate);
        ShowContainCost();
    } else {
        mCurrent->SetDailyControlCost(rate);
        ShowControlCost();
    }
    ShowTotalDailyCost();
}

void frm563DailyCost::CommitRates()
{
    // mTyped is cleared before anything else, so any later call finds nothing to commit until
    // typing starts again.
    QLineEdit* box = mTyped;
    mTyped = nullptr;
    if (!box || !mCurrent)
        return;
    const QString text = box->text();
    const costentry::Typed typed = costentry::ReadAmount(text);
    if (typed.ok()) {
        // Taken as the nearest rate the outcome keeps; where the box would show that rate
        // otherwise, the user is told and the box shows it.
        if (typed.reading == costentry::Reading::Value
            && TellKeptAmount(QStringLiteral("The daily cost"), typed.value, kWholeFormat)) {
            // Under a BusyScope, so that handlers checking core::IsIdle ignore the text set here.
            core::BusyScope busy;
            box->setText(Whole(box == txtContain ? mCurrent->DailyContainCost() : mCurrent->DailyControlCost()));
        }
        return;
    }
    // The rate from before this typing began, as recorded by txtRate_Change.
    const float kept = mRateBefore;
    if (box == txtContain)
        mCurrent->SetDailyContainCost(kept);
    else
        mCurrent->SetDailyControlCost(kept);
    {
        core::BusyScope busy;
        // All three figures are redrawn from the restored rate before the message appears, so the
        // dialog behind it already shows the rate kept.
        box->setText(Whole(kept));
        ShowContainCost();
        ShowControlCost();
        ShowTotalDailyCost();
    }
    ui::MsgBox(costentry::AmountMessage(QStringLiteral("The daily cost"), text, typed) + QStringLiteral("\r\n")
                   + QStringLiteral("The rate stays ") + Whole(kept) + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Warning);
}

} // namespace worksheets
