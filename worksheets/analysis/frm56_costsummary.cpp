/*
 * Shows each outcome's suppression cost estimate and lets the user choose which of four methods
 * supplies it, type an amount for the fourth, and describe the basis. Setup fills the outcome grid
 * and opens on the first outcome row, and ShowOutcomeCost loads that row's method, figures, typed
 * amount and rationale. The radio buttons carry the stored CostSource values as group ids, so a
 * stored method picks its button and a click writes the id straight back. A typed amount goes into
 * the outcome on each keystroke. CommitAdjustedCost judges it when typing ends, when the outcome
 * is saved and before a cost dialog opens, and after each dialog the figures and the Cost column
 * are shown again.
 */
#include "worksheets/analysis/frm56_costsummary.h"

#include "core/savescope.h"
#include "core/u91trace.h"
#include "core/u92utilities.h"
#include "core/uimode.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/label/formattedlabel.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "worksheets/analysis/costentry.h"
#include "worksheets/analysis/costgrids.h"
#include "worksheets/analysis/formguards.h"
#include "worksheets/analysis/frm561costperacre.h"
#include "worksheets/analysis/frm562sruselist.h"
#include "worksheets/analysis/frm563dailycost.h"
#include "worksheets/common/boxorder.h"
#include "worksheets/common/figurepanel.h"
#include "worksheets/common/numberbox.h"
#include "worksheets/common/outcomegrids.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace worksheets {

namespace {

using core::CostSource;

// The typed amount's box shows whole dollars, 0 as nothing.
const QString kAmountFormat = QStringLiteral("#,#");

QLabel* FigureLabel(const QString& name, QWidget* parent)
{
    auto* l = new FigurePanel(name, 110, parent);
    // A fixed height keeps the figure from growing with the rows of the methods grid.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

QString Rounded3(float v, const char* format)
{
    // Rounds to three significant figures before formatting, so 123,456 shows as 123,000 and 4,567
    // as 4,570.
    return grid::FormatNumber(core::RoundSignificant(grid::DecimalOfSingle(v), 3), QString::fromLatin1(format));
}

} // namespace

frm56_CostSummary::frm56_CostSummary(QWidget* parent)
    : WorksheetForm(QStringLiteral("frm56_CostSummary"), parent)
{
    grdOutcomes = new grid::Grid(this);
    grdOutcomes->setObjectName(QStringLiteral("grdOutcomes"));

    auto* guideCaption = new QLabel(QStringLiteral("Guidelines for estimating suppression cost:"), this);
    guideCaption->setWordWrap(true);
    FLabel1 = new label::FormattedLabel(this);
    FLabel1->setObjectName(QStringLiteral("FLabel1"));

    auto* methods = new QFrame(this);
    methods->setObjectName(QStringLiteral("pnlMethods"));
    methods->setFrameShape(QFrame::StyledPanel);
    auto* intro = new QLabel(
        QStringLiteral("For each Outcome, select one of the following methods for estimating suppression cost:"), methods);
    intro->setWordWrap(true);
    optSize = new QRadioButton(QStringLiteral("Estimated cost based on fire size"), methods);
    optSize->setObjectName(QStringLiteral("optSize"));
    optSRUse = new QRadioButton(QStringLiteral("Estimated cost of suppression resources"), methods);
    optSRUse->setObjectName(QStringLiteral("optSRUse"));
    optDaily = new QRadioButton(QStringLiteral("Estimated cost based on daily rate"), methods);
    optDaily->setObjectName(QStringLiteral("optDaily"));
    optAdjust = new QRadioButton(QStringLiteral("Type in estimate and provide explanation below"), methods);
    optAdjust->setObjectName(QStringLiteral("optAdjust"));
    mOptions = new QButtonGroup(this);
    // Each button's id is the stored value of its CostSource, so mOptions->button(stored) finds it
    // and idClicked hands back a value that casts to CostSource.
    mOptions->addButton(optSize, core::StoredValue(CostSource::BySize));
    mOptions->addButton(optSRUse, core::StoredValue(CostSource::ResourceList));
    mOptions->addButton(optDaily, core::StoredValue(CostSource::Daily));
    mOptions->addButton(optAdjust, core::StoredValue(CostSource::Entered));
    lblSize = FigureLabel(QStringLiteral("lblSize"), methods);
    lblSRUse = FigureLabel(QStringLiteral("lblSRUse"), methods);
    lblDaily = FigureLabel(QStringLiteral("lblDaily"), methods);
    txtAdjustedCost = new QLineEdit(methods);
    txtAdjustedCost->setObjectName(QStringLiteral("txtAdjustedCost"));
    txtAdjustedCost->setAlignment(Qt::AlignRight);
    // No wider than a figure label's least width plus 10, keeping the typed amount in line with
    // the figures above it.
    txtAdjustedCost->setMaximumWidth(lblSize->minimumSizeHint().width() + 10);
    txtAdjustedCost->setMaxLength(24);
    SelectTextOnFocus(txtAdjustedCost);
    cmdSize = new QPushButton(QStringLiteral("Review Estimate"), methods);
    cmdSize->setObjectName(QStringLiteral("cmdSize"));
    cmdSRUse = new QPushButton(QStringLiteral("Get/Edit Estimate"), methods);
    cmdSRUse->setObjectName(QStringLiteral("cmdSRUse"));
    cmdDaily = new QPushButton(QStringLiteral("Get/Edit Estimate"), methods);
    cmdDaily->setObjectName(QStringLiteral("cmdDaily"));
    auto* dailyNote = new QLabel(QStringLiteral("Note: this method is generally used for a revised Tolmar after a "
                                                "daily expense rate has been established."),
                                 methods);
    dailyNote->setWordWrap(true);
    lblUnknownSource = new QLabel(methods);
    lblUnknownSource->setObjectName(QStringLiteral("lblUnknownSource"));
    lblUnknownSource->setWordWrap(true);
    lblUnknownSource->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden unless ShowOutcomeCost finds a stored method that has no button.
    lblUnknownSource->hide();

    auto* m = new QGridLayout(methods);
    m->addWidget(intro, 0, 0, 1, 4);
    m->addWidget(optSize, 1, 0);
    m->addWidget(lblSize, 1, 1);
    m->addWidget(cmdSize, 1, 2);
    m->addWidget(optSRUse, 2, 0);
    m->addWidget(lblSRUse, 2, 1);
    m->addWidget(cmdSRUse, 2, 2);
    m->addWidget(optDaily, 3, 0);
    m->addWidget(lblDaily, 3, 1);
    m->addWidget(cmdDaily, 3, 2);
    // Under its method, across the panel: beside the button it took the width the methods'
    // captions need and wrapped a word to a line.
    m->addWidget(dailyNote, 4, 0, 1, 4);
    m->addWidget(optAdjust, 5, 0);
    m->addWidget(txtAdjustedCost, 5, 1);
    m->addWidget(lblUnknownSource, 6, 0, 1, 4);
    // Column 3 holds nothing in most rows and takes the spare width, keeping figures and buttons
    // close to their options.
    m->setColumnStretch(3, 1);

    auto* rationaleCaption = new QLabel(QStringLiteral("Describe the basis or rationale for the cost estimate"), this);
    txtCostRationale = new QPlainTextEdit(this);
    txtCostRationale->setObjectName(QStringLiteral("txtCostRationale"));
    txtCostRationale->setTabChangesFocus(true);
    rationaleCaption->setBuddy(txtCostRationale);

    auto* left = new QVBoxLayout;
    // The grid gets 3 parts of the spare height to the rationale's 2.
    left->addWidget(grdOutcomes, 3);
    left->addWidget(methods);
    left->addWidget(rationaleCaption);
    left->addWidget(txtCostRationale, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(guideCaption);
    right->addWidget(FLabel1);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    // Three quarters of the width go to the grid and methods, and one quarter to the guidelines.
    layout->addLayout(right, 1);

    // Tab order runs down the panel: the grid, the first option, the three dialog buttons, the
    // typed amount, then the rationale.
    setTabOrder(grdOutcomes, optSize);
    setTabOrder(optSize, cmdSize);
    setTabOrder(cmdSize, cmdSRUse);
    setTabOrder(cmdSRUse, cmdDaily);
    setTabOrder(cmdDaily, txtAdjustedCost);
    setTabOrder(txtAdjustedCost, txtCostRationale);

    SetupGrid();

    connect(grdOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &frm56_CostSummary::grdOutcomes_EnterCell));
    // idClicked fires only on clicks, not on setChecked, so options checked by ShowOutcomeCost and
    // CommitAdjustedCost do not reach optCost_Click.
    connect(mOptions, &QButtonGroup::idClicked, this, ui::Guarded(this, &frm56_CostSummary::optCost_Click));
    connect(cmdSize, &QPushButton::clicked, this, ui::Guarded(this, &frm56_CostSummary::cmdSize_Click));
    connect(cmdSRUse, &QPushButton::clicked, this, ui::Guarded(this, &frm56_CostSummary::cmdSRUse_Click));
    connect(cmdDaily, &QPushButton::clicked, this, ui::Guarded(this, &frm56_CostSummary::cmdDaily_Click));
    // textEdited fires only for the user's typing, not for setText, while editingFinished judges
    // the text once typing ends.
    connect(txtAdjustedCost, &QLineEdit::textEdited, this, ui::Guarded(this, &frm56_CostSummary::txtAdjustedCost_Change));
    connect(txtAdjustedCost, &QLineEdit::editingFinished, this, ui::Guarded([this] { CommitAdjustedCost(); }));
    // textChanged fires for setPlainText too; those calls come under a BusyScope and the handler's
    // idle check drops them.
    connect(txtCostRationale, &QPlainTextEdit::textChanged, this, ui::Guarded(this, &frm56_CostSummary::txtCostRationale_Change));
}

frm56_CostSummary::~frm56_CostSummary()
{
    DisconnectChildren(*this);
    mCurrent = nullptr;
}

void frm56_CostSummary::Setup()
{
    BeginSetup(QStringLiteral("frm56_CostSummary.Setup"));
    // Under the BusyScope, the cell chosen below and the texts set while loading do not run the
    // handlers as if they were user edits.
    core::BusyScope busy;
    ShowCostGuidelines();
    SetupGrid();
    ShowOutcomeTimes(*grdOutcomes);
    ShowEstimatedCosts();
    WidenColumnsToTexts(*grdOutcomes);
    mCurrent = nullptr;
    // Row 0 holds no outcome, so there is one to open only when a second row exists. With none,
    // mCurrent stays null and ShowOutcomeCost disables the controls.
    if (grdOutcomes->rows() > 1) {
        grdOutcomes->setCurrentCell(1, 0);
        mCurrent = grdOutcomes->rowObject<model::c53Outcome>(1);
    }
    ShowOutcomeCost();
}

void frm56_CostSummary::SetupGrid()
{
    SetupCostColumnGrid(*grdOutcomes);
}

void frm56_CostSummary::ShowCostGuidelines()
{
    FLabel1->setCaption(QStringLiteral("If historical costs are available, they should be used ")
                        + QStringLiteral("as an initial starting point.  ")
                        + QStringLiteral("Revise costs as necessary to reflect the current incident.")
                        + QStringLiteral("|CR|Describe the basis for the cost estimate in the space provided.")
                        + QStringLiteral("|CR|Consider the following factors when making a cost estimate:")
                        + QStringLiteral("|CR||PARALEFT:180|- Fire location")
                        + QStringLiteral("|CR|- Distance to non-Federal lands") + QStringLiteral("|CR|- Access")
                        + QStringLiteral("|CR|- Terrain") + QStringLiteral("|CR|- Land management direction")
                        + QStringLiteral("|CR|- Fuel types") + QStringLiteral("|CR|- Duration")
                        + QStringLiteral("|CR|- Values at risk")
                        + QStringLiteral("|CR|- Other factors that might influence overall cost"));
}

void frm56_CostSummary::ShowEstimatedCosts()
{
    // Redrawn after a method change, a typed amount and each cost dialog.
    ShowCostColumn(*grdOutcomes, Cost, [](model::c53Outcome& o) { return o.EstimatedCost(); });
}

void frm56_CostSummary::ShowFigures()
{
    if (!mCurrent)
        return;
    // The size figure shows 0 as 0, while the resource and daily figures use "#,#", which shows 0
    // as nothing.
    lblSize->setText(Rounded3(mCurrent->CostBySize(), "#,0"));
    lblSRUse->setText(Rounded3(mCurrent->SRUseCost(), "#,#"));
    lblDaily->setText(Rounded3(mCurrent->DailyCost(), "#,#"));
}

void frm56_CostSummary::ShowOutcomeCost()
{
    core::BusyScope busy;
    const bool any = mCurrent != nullptr;
    // All nine controls follow whether there is an outcome to edit.
    for (QWidget* w : std::initializer_list<QWidget*>{optSize, optSRUse, optDaily, optAdjust, cmdSize, cmdSRUse,
                                                      cmdDaily, txtAdjustedCost, txtCostRationale})
        w->setEnabled(any);
    // A newly shown outcome has no typing pending, so CommitAdjustedCost does nothing until the
    // user types.
    mAmountTyped = false;
    if (!any)
        return;
    const int source = core::StoredValue(mCurrent->CostSource());
    if (QAbstractButton* option = mOptions->button(source)) {
        option->setChecked(true);
        lblUnknownSource->hide();
    } else {
        // A file may hold a source that is none of the four: no option is chosen, and the
        // outcome has no estimate until the user picks one.
        mOptions->setExclusive(false);
        for (QAbstractButton* b : mOptions->buttons())
            b->setChecked(false);
        mOptions->setExclusive(true);
        lblUnknownSource->setText(QStringLiteral("The cost method stored for this outcome (%1) is none of these, so "
                                                 "its estimated cost is 0. Select a method.")
                                      .arg(source));
        lblUnknownSource->show();
    }
    ShowFigures();
    // With "#,#", an adjusted cost of 0 leaves the box empty.
    txtAdjustedCost->setText(grid::FormatNumber(mCurrent->AdjustedCost(), kAmountFormat));
    // Loaded under the BusyScope, so the textChanged this causes does not write the text back into
    // the outcome.
    txtCostRationale->setPlainText(mCurrent->CostRationale());
}

void frm56_CostSummary::SaveChanges()
{
    // Pending typing is judged before the outcome is written, so a refused amount and its method
    // are put back first.
    CommitAdjustedCost();
    if (mCurrent)
        mCurrent->SaveChanges();
}

void frm56_CostSummary::grdOutcomes_EnterCell()
{
    if (!core::IsIdle())
        return;
    // The outcome being left is saved through SaveAllOrNothing before ShowOutcomeCost loads the
    // new one.
    SwitchOutcome(*grdOutcomes, mCurrent, [this] { core::SaveAllOrNothing([this] { SaveChanges(); }); },
                  [this] { ShowOutcomeCost(); });
}

void frm56_CostSummary::optCost_Click(int source)
{
    if (!core::IsIdle() || !mCurrent)
        return;
    mCurrent->SetCostSource(static_cast<CostSource>(source));
    // Any method the user chooses clears the warning about an unknown stored method.
    lblUnknownSource->hide();
    // Redrawn so that the row shows the estimate under the method just chosen.
    ShowEstimatedCosts();
}

void frm56_CostSummary::txtAdjustedCost_Change(const QString& text)
{
    if (!core::IsIdle() || !mCurrent)
        return;
    // Only the first edit of a typing run records the amount and method to restore; later
    // keystrokes keep them.
    if (!mAmountTyped) {
        mAmountTyped = true;
        mAmountBefore = mCurrent->AdjustedCost();
        mSourceBefore = mCurrent->CostSource();
    }
    const costentry::Typed typed = costentry::ReadAmount(text);
    if (typed.reading == costentry::Reading::Value) {
        mCurrent->SetAdjustedCost(costentry::StoredAmount(typed.value));
        // Typing an amount makes it the outcome's estimate.
        optAdjust->setChecked(true);
        // setChecked does not emit idClicked, so the handler is called here to store Entered and
        // redraw the column. For example, typing 2500 while Daily is chosen switches the method to
        // Entered, and a refusal at the end restores Daily.
        optCost_Click(core::StoredValue(CostSource::Entered));
    } else if (typed.reading == costentry::Reading::Empty) {
        // Clearing the box sets the amount to 0 but leaves the method as it was.
        mCurrent->SetAdjustedCost(0);
    }
    // Any other text is on its way to a number or is refused when typing ends; the amount
    // kept so far stays.
    const int r = grdOutcomes->findRowObject(mCurrent);
    if (r > 0)
        grdOutcomes->setText(r, Cost, grid::FormatNumber(mCurrent->EstimatedCost(), QStringLiteral("#,0")));
}

bool frm56_CostSummary::CommitAdjustedCost()
{
    // With nothing typed since the outcome was shown or last committed, or with no outcome, there
    // is nothing to judge.
    if (!mAmountTyped || !mCurrent)
        return true;
    // Cleared first, so any later call finds nothing pending until typing starts again.
    mAmountTyped = false;
    const QString text = txtAdjustedCost->text();
    const costentry::Typed typed = costentry::ReadAmount(text);
    if (typed.ok()) {
        // Taken as the nearest amount the outcome keeps, with the method typing chose; where the
        // box would show that amount otherwise, the user is told and the box shows it.
        if (typed.reading == costentry::Reading::Value
            && TellKeptAmount(QStringLiteral("The estimated cost"), typed.value, kAmountFormat)) {
            core::BusyScope busy;
            txtAdjustedCost->setText(grid::FormatNumber(mCurrent->AdjustedCost(), kAmountFormat));
        }
        return true;
    }
    // The outcome gets back what it had before the typing, its method included.
    mCurrent->SetAdjustedCost(mAmountBefore);
    mCurrent->SetCostSource(mSourceBefore);
    {
        core::BusyScope busy;
        txtAdjustedCost->setText(grid::FormatNumber(mAmountBefore, kAmountFormat));
        // A stored method with no button leaves the options as they are.
        if (QAbstractButton* option = mOptions->button(core::StoredValue(mSourceBefore)))
            option->setChecked(true);
        ShowEstimatedCosts();
    }
    // The message uses "#,0", so a restored 0 reads 0 here even though the box shows it empty.
    ui::MsgBox(costentry::AmountMessage(QStringLiteral("The estimated cost"), text, typed) + QStringLiteral("\r\n")
                   + QStringLiteral("The amount stays ") + grid::FormatNumber(mAmountBefore, QStringLiteral("#,0"))
                   + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
}

void frm56_CostSummary::txtCostRationale_Change()
{
    if (!core::IsIdle() || !mCurrent)
        return;
    // Every change of the rationale goes into the outcome at once and is written with the outcome.
    mCurrent->SetCostRationale(txtCostRationale->toPlainText());
}

void frm56_CostSummary::AfterDialog()
{
    // A cost dialog may have changed the outcome's figures, so the figures and the Cost column are
    // shown again.
    ShowFigures();
    ShowEstimatedCosts();
}

void frm56_CostSummary::OpenDialog(const DialogMaker& make)
{
    // The amount is judged first, so no dialog opens while the box holds unchecked text, and with
    // no outcome none opens at all.
    CommitAdjustedCost();
    if (!mCurrent)
        return;
    // The dialog lives in the temporary unique_ptr until ShowModal returns and is destroyed at the
    // end of this statement.
    make()->ShowModal();
    AfterDialog();
}

void frm56_CostSummary::cmdSize_Click()
{
    OpenDialog([]() -> std::unique_ptr<ModalDialog> {
        // With an FMU count of zero the plain per-acre dialog opens; otherwise
        // frm561CostPerAcreFMU opens.
        if (model::FMUCount() == 0)
            return std::make_unique<frm561CostPerAcre>();
        return std::make_unique<frm561CostPerAcreFMU>();
    });
}

void frm56_CostSummary::cmdSRUse_Click()
{
    OpenDialog([] { return std::make_unique<frm562SRUseList>(); });
}

void frm56_CostSummary::cmdDaily_Click()
{
    OpenDialog([] { return std::make_unique<frm563DailyCost>(); });
}

} // namespace worksheets
