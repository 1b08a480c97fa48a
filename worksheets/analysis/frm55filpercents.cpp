/*
 * Edits the relative amounts of a fire area that burn at each FIL and stores them under one of
 * three scopes: one setting for all computations, one per FMU, or one per outcome and FMU. Setup
 * reads the stored scope and arranges the controls for it, then LoadFILPortions copies the shown
 * burn area's amounts into mAmounts and keeps a copy in mLoaded. Dragging a bar edits mAmounts.
 * SaveChanges then writes them to every burn area the scope reaches (AreasFor), keeping the old
 * amounts in mUnstored until the store returns. Switching scope, outcome or FMU saves first;
 * done() may ask to spread unchanged amounts before closing.
 */
#include "worksheets/analysis/frm55filpercents.h"

#include "core/savescope.h"
#include "core/u14properties.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c33fmu.h"
#include "model/c34nvctable.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/c64burnarea.h"
#include "model/g33fmus.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/g64burnareas.h"
#include "model/textnumbers.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "platform/ui/screen.h"
#include "worksheets/analysis/formguards.h"
#include "worksheets/common/bardrag.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/listfills.h"
#include "worksheets/common/outcomegrids.h"
#include "worksheets/common/worksheetform.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace worksheets {

namespace {

// The stored scope: "1", "2" or "3", matching mOption and the radio buttons optFIL1 to optFIL3.
const QString kOptionProperty = QStringLiteral("FIL option");
constexpr int kAmountCol = 1;
constexpr int kPercentCol = 2;

// Places a control by twips, as the dialog was designed.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(ui::TwipsToPixels(left), ui::TwipsToPixels(top), ui::TwipsToPixels(width),
                   ui::TwipsToPixels(height));
}

constexpr int kWidth = 9720;
constexpr int kHeight = 6360;
constexpr int kAreaTop = 1740;

} // namespace

frm55FILPercents::frm55FILPercents(QWidget* parent) : ModalDialog(QStringLiteral("frm55FILPercents"), parent)
{
    setWindowTitle(tr("FIL Proportions"));
    setFixedSize(ui::TwipsToPixels(kWidth), ui::TwipsToPixels(kHeight));

    mInstructions = new QLabel(tr("Indicate the relative amount of the fire area that will burn at each intensity "
                                  "level."),
                               this);
    mInstructions->setObjectName(QStringLiteral("Label1"));
    mInstructions->setWordWrap(true);
    Place(mInstructions, 120, 120, kWidth - 240, 420);

    const QString captions[] = {tr("Use &same FIL settings for all computations"),
                                tr("Use separate FIL settings for each &FMU"),
                                tr("Use separate FIL settings for each &outcome")};
    // toggled fires for both the button leaving and the button taking the check, so only the one
    // turned on acts, passing its 1-based scope.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i], this);
        option->setObjectName(QStringLiteral("optFIL%1").arg(i + 1));
        Place(option, 240, 600 + i * 340, 6000, 300);
        connect(option, &QRadioButton::toggled, this, ui::Guarded([this, i](bool on) {
            if (on)
                optFIL_Click(i + 1);
        }));
        mOptions[i] = option;
    }

    mFMUPanel = new QGroupBox(tr("Fire Management Units (FMUs)"), this);
    mFMUPanel->setObjectName(QStringLiteral("pnlFMUs"));
    mFMUList = new QListWidget(mFMUPanel);
    mFMUList->setObjectName(QStringLiteral("lstFMUs"));
    mFMUs = new ItemList(mFMUList);
    (new QVBoxLayout(mFMUPanel))->addWidget(mFMUList);
    Place(mFMUPanel, 120, kAreaTop, 5880, 1300);

    mOutcomes = new grid::Grid(this);
    mOutcomes->setObjectName(QStringLiteral("grdOutcomes"));

    mFILPanel = new QFrame(this);
    mFILPanel->setObjectName(QStringLiteral("pnlFILs"));
    mFILs = new grid::Grid(mFILPanel);
    mFILs->setObjectName(QStringLiteral("grdFILs"));
    (new QVBoxLayout(mFILPanel))->addWidget(mFILs);

    Place(cmdClose(), kWidth - 1440, kHeight - 560, 1200, 400);

    mBar = new BarDrag(*mFILs, kAmountCol);
    // The bar reports the row dragged and how far along its cell the bar reaches, as a fraction.
    mBar->set = [this](int row, double fraction) { SetFILPortionFromFraction(row, fraction); };

    connect(mOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &frm55FILPercents::grdOutcomes_EnterCell));
    connect(mFMUs, &ItemList::click, this, ui::Guarded(this, &frm55FILPercents::lstFMUs_Click));
}

int frm55FILPercents::StoredFILOption() { return model::GetOrAddFILOption(); }

void frm55FILPercents::Setup()
{
    core::Trace(QStringLiteral("frm55FILPercents.Setup"));
    core::BusyScope busy;
    SetupFILGrids();
    ShowOutcomeAcres(*mOutcomes);
    if (mOutcomes->rows() > 1) {
        mOutcomes->setRow(1);
        mOutcome = mOutcomes->rowObject<model::c53Outcome>(1);
    }
    const int fmus = model::FMUCount();
    if (fmus >= 2) {
        FillFMUList(*mFMUs);
        mFMUs->setListIndex(0);
        mFMUKey = mFMUs->currentKey();
    } else {
        // With one FMU its key is used; with none the key is 0.
        mFMUKey = fmus == 1 ? model::GetFMUs().first()->ItemKey() : 0;
    }
    mOptions[1]->setVisible(fmus >= 2);
    mOptions[2]->setText(fmus >= 2 ? tr("Use separate FIL settings for each &outcome and FMU")
                                   : tr("Use separate FIL settings for each &outcome"));
    // Per FMU means the same as for everything while there are fewer than two; the file says
    // so too, since the burn areas made later follow what it holds.
    mOption = StoredFILOption();
    // A stored per-FMU scope cannot be shown once its button is hidden, so it falls back to one
    // setting for all.
    if (fmus < 2 && mOption == 2) {
        mOption = 1;
        core::Property_Set(kOptionProperty, QString::number(mOption));
    }
    ShowOption();
    ArrangeForFILOption();
    LoadFILPortions();
}

void frm55FILPercents::SetupFILGrids()
{
    mFILs->setCols(3);
    mFILs->setRows(7);
    const QString headers[] = {QStringLiteral("FIL"), QStringLiteral("Relative Amount"), QStringLiteral("%")};
    const int widths[] = {480, 1800, 600};
    for (int c = 0; c < 3; ++c) {
        mFILs->setText(0, c, headers[c]);
        mFILs->setColWidth(c, widths[c]);
        mFILs->setFixedAlignment(c, Qt::AlignCenter);
    }
    mFILs->setColAlignment(0, Qt::AlignCenter);
    mFILs->setColAlignment(kPercentCol, Qt::AlignRight | Qt::AlignVCenter);
    for (int f = 1; f <= model::kFILCount; ++f)
        mFILs->setText(f, 0, QString::number(f));

    mOutcomes->setCols(3);
    SetupOutcomeAcresGrid(*mOutcomes);
}

void frm55FILPercents::ArrangeForFILOption()
{
    const bool severalFMUs = model::FMUCount() >= 2;
    // Per outcome with several FMUs needs the FMU list too, since each outcome then holds one
    // setting per FMU.
    const bool fmusShown = mOption == 2 || (mOption == 3 && severalFMUs);
    mFMUPanel->setVisible(fmusShown);
    mOutcomes->setVisible(mOption == 3);
    // The outcomes grid moves down below the FMU panel and shortens when the FMU panel is shown.
    Place(mOutcomes, 120, fmusShown ? kAreaTop + 1400 : kAreaTop, 5880, fmusShown ? 2600 : 4000);
    // The amounts panel stands further in when nothing is beside it, and to the right of the lists
    // otherwise.
    Place(mFILPanel, mOption == 1 ? 3120 : 6180, kAreaTop, 3360, 2280);
}

void frm55FILPercents::LoadFILPortions()
{
    // Whatever the scope, the amounts come from the current outcome's burn area for the current
    // FMU. With no outcome or no such area every amount reads 0.
    const model::c64BurnArea* area = mOutcome ? mOutcome->BurnArea(mFMUKey) : nullptr;
    for (int f = 1; f <= model::kFILCount; ++f) {
        mAmounts[f - 1] = area ? area->FILPortion(f) : 0;
        // An amount stored outside 0 ... 10 still paints a bar within its cell.
        mFILs->setCellFloodPercent(f, kAmountCol, std::clamp(mAmounts[f - 1] * 10, 0, 100));
    }
    // The snapshot SaveChanges compares against, so that an untouched dialog stores nothing.
    mLoaded = mAmounts;
    ShowFILPercents();
}

// The same percents the impact figures use.
void frm55FILPercents::ShowFILPercents()
{
    model::c64BurnArea shares;
    shares.InitializeWith(0, 0, 0, mAmounts);
    for (int f = 1; f <= model::kFILCount; ++f)
        mFILs->setText(f, kPercentCol, QString::number(shares.FILPercent(f)));
}

void frm55FILPercents::SetFILPortionFromFraction(int row, double fraction)
{
    if (row < 1 || row > model::kFILCount)
        return;
    // Rounds the drag to tenths by formatting and reading back. For example, 0.437 becomes "0.4",
    // paints a 40% bar and stores the amount 4 (0.4 × 10, halves going to the even number).
    const double tenths = model::textnum::Val(grid::FormatNumber(fraction, QStringLiteral("0.0")));
    mFILs->setCellFloodPercent(row, kAmountCol, tenths * 100.0);
    mAmounts[row - 1] = model::textnum::RoundHalfEven(tenths * 10.0);
    ShowFILPercents();
}

QList<model::c64BurnArea*> frm55FILPercents::AreasFor(int option)
{
    QList<model::c64BurnArea*> areas;
    if (option == 3) {
        if (mOutcome)
            areas << mOutcome->BurnArea(mFMUKey);
    } else {
        // The whole collection of an outcome's burn areas is taken only for one setting for all
        // with at least one FMU. Per FMU, or with no FMUs, only the area for mFMUKey is taken.
        const bool everyFMU = option == 1 && model::FMUCount() >= 1;
        auto add = [&](model::c53Outcome& outcome) {
            if (everyFMU)
                areas << outcome.BurnAreaCollection();
            else
                areas << outcome.BurnArea(mFMUKey);
        };
        // Walks every alternative's outcomes and the extreme outcome, not the grid's rows, so the
        // wider scopes reach outcomes whether or not they are listed.
        for (const auto& alt : model::GetAlternatives())
            for (const model::OutcomeKind kind : model::kAlternativeOutcomeKinds)
                if (auto outcome = alt->Outcome(kind))
                    add(*outcome);
        if (auto extreme = model::GetExtremeOutcome())
            add(*extreme);
    }
    // Outcomes without an area for the key give null entries, dropped here so callers can use
    // every pointer.
    areas.removeAll(nullptr);
    return areas;
}

void frm55FILPercents::StoreForOption(int option)
{
    for (model::c64BurnArea* area : AreasFor(option)) {
        for (int f = 1; f <= model::kFILCount; ++f)
            area->SetFILPortion(f, mAmounts[f - 1]);
        area->SaveChanges();
    }
}

// A single amount differing in a single area is enough to count as overwriting.
bool frm55FILPercents::OverwritesOtherAmounts(int option)
{
    for (const model::c64BurnArea* area : AreasFor(option))
        for (int f = 1; f <= model::kFILCount; ++f)
            if (area->FILPortion(f) != mAmounts[f - 1])
                return true;
    return false;
}

void frm55FILPercents::SaveChanges()
{
    // Unchanged amounts still go out when done() got a yes to spreading them.
    if (mAmounts == mLoaded && !mSpread)
        return;
    mSpread = false;
    // The snapshot is taken only when none is held, so after a store that did not complete it
    // still holds the amounts from before the first attempt.
    if (mUnstored.isEmpty()) {
        for (model::c64BurnArea* area : AreasFor(mOption)) {
            std::array<int, 6> held{};
            for (int f = 1; f <= model::kFILCount; ++f)
                held[size_t(f - 1)] = area->FILPortion(f);
            mUnstored.append({area, held});
        }
    }
    core::SaveAllOrNothing([this] { StoreForOption(mOption); });
    // Cleared only after the store returns, so a store that leaves by throwing keeps the snapshot
    // for DropChanges.
    mUnstored.clear();
    mLoaded = mAmounts;
}

void frm55FILPercents::DropChanges()
{
    // Puts the snapshot's amounts back into the areas in memory without saving them.
    for (const auto& [area, held] : mUnstored)
        for (int f = 1; f <= model::kFILCount; ++f)
            area->SetFILPortion(f, held[size_t(f - 1)]);
    mUnstored.clear();
}

void frm55FILPercents::optFIL_Click(int index)
{
    core::Trace(QStringLiteral("optFIL_Click ") + QString::number(index));
    // ShowOption re-checks a button while busy. Its toggled call, and a click on the button
    // already in use, end here.
    if (!core::IsIdle() || index == mOption)
        return;
    // The amounts on screen are first saved under the scope being left. Otherwise the button goes
    // back to that scope.
    SaveOrPutBack([this] { SaveChanges(); }, [this] { ShowOption(); });
    // A wider reach puts the amounts on screen over every outcome (and FMU) it covers: where
    // some hold amounts of their own, the user says first whether they go.
    if (index < 3 && OverwritesOtherAmounts(index) && !ConfirmOverwrite(index)) {
        ShowOption();
        return;
    }
    // Scope 3 reaches only the shown area, so it needs no question. The new scope and its amounts
    // are stored together or not at all.
    core::SaveAllOrNothing([this, index] {
        core::Property_Set(kOptionProperty, QString::number(index));
        StoreForOption(index);
    });
    mOption = index;
    ArrangeForFILOption();
}

void frm55FILPercents::grdOutcomes_EnterCell()
{
    if (!core::IsIdle())
        return;
    auto* outcome = mOutcomes->rowObject<model::c53Outcome>(mOutcomes->row());
    if (!outcome || outcome == mOutcome)
        return;
    // The new outcome is taken only after the shown amounts are saved. Otherwise the grid's row
    // goes back to the outcome still shown, with signals blocked so no second switch starts.
    SwitchShownObject([this] { SaveOrPutBack([this] { SaveChanges(); },
                                             [this] {
                                                 const QSignalBlocker quiet(mOutcomes);
                                                 mOutcomes->setRow(mOutcomes->findRowObject(mOutcome));
                                             }); },
                      [this, outcome] {
                          mOutcome = outcome;
                          LoadFILPortions();
                      });
}

void frm55FILPercents::lstFMUs_Click()
{
    core::Trace(QStringLiteral("lstFMUs_Click ") + QString::number(mFMUs->listIndex()));
    if (!core::IsIdle())
        return;
    // The key is read before the switch, because putting the list back changes its current key.
    const int key = mFMUs->currentKey();
    SwitchShownObject([this] { SaveOrPutBack([this] { SaveChanges(); },
                                             [this] {
                                                 const QSignalBlocker quiet(mFMUList);
                                                 mFMUs->setListIndex(mFMUs->findKey(mFMUKey));
                                             }); },
                      [this, key] {
                          mFMUKey = key;
                          LoadFILPortions();
                      });
}

void frm55FILPercents::ShowOption()
{
    core::BusyScope busy;
    // mOption runs from 1 to 3, while the buttons are indexed from 0.
    mOptions[mOption - 1]->setChecked(true);
}

bool frm55FILPercents::ConfirmOverwrite(int option)
{
    // The message names the reach the user chose: everything, or the outcomes for this FMU.
    const QString scope = option == 1 ? tr("The outcomes and FMUs do not all have the same FIL settings.")
                                      : tr("The outcomes do not all have the same FIL settings for this FMU.");
    return ui::MsgBox(ui::Lines({scope, tr("Use the settings shown for all of them?")}), ui::Buttons::YesNo,
                      ui::Icon::Question, ui::Answer::No, tr("FIL Proportions")) == ui::Answer::Yes;
}

// One setting for all computations holds for every burn area, also those made before it
// reached them (in a file from before new FMUs took it): closing with such areas left asks
// whether they take the amounts shown. Qt calls this from its own key and close handling, so
// areas that cannot be read are told of here, and amounts no one was asked about stay as
// they are.
void frm55FILPercents::done(int result)
{
    // Changed amounts are stored by SaveChanges anyway, so only unchanged ones need asking about.
    if (!unloaded() && mOption == 1 && mAmounts == mLoaded) {
        // Cleared first, so only a yes given during this close makes SaveChanges store amounts
        // that did not change.
        mSpread = false;
        ui::RunHandler([this] { mSpread = OverwritesOtherAmounts(1) && ConfirmOverwrite(1); });
    }
    ModalDialog::done(result);
}

void frm55FILPercents::cmdClose_Click()
{
    core::Trace(QStringLiteral("frm55FILPercents.cmdClose_Click"));
    ModalDialog::cmdClose_Click();
}

} // namespace worksheets
