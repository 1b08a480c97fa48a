/*
 * Builds an outcome's suppression cost from lines of resource types, each with a quantity and,
 * unless it is an item, a number of periods. Setup fills the outcome grid, opens the first outcome
 * into mCurrent and lists its lines in grdSRList. Header row 0 is followed by one row per line,
 * each holding a pointer to its line as row object, which LineOfRow turns back into the outcome's
 * shared line. mLine is the line of the current row and the only one SaveChanges stores. Typed
 * counts reach the line as they are typed and are judged when the edit ends, while additions,
 * copies, deletions and moves are stored at once inside core::SaveAllOrNothing.
 */
#include "worksheets/analysis/frm562sruselist.h"

#include "core/savescope.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "model/c38srtype.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/c67sruselist.h"
#include "model/c68sruse.h"
#include "model/g51alternatives.h"
#include "model/textnumbers.h"
#include "platform/grid/grid.h"
#include "platform/grid/numberformat.h"
#include "platform/tabs/indextab.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "platform/ui/screen.h"
#include "worksheets/analysis/costentry.h"
#include "worksheets/analysis/costgrids.h"
#include "worksheets/analysis/formguards.h"
#include "worksheets/common/figurepanel.h"
#include "worksheets/common/gridfit.h"
#include "worksheets/common/itemlist.h"
#include "worksheets/common/listfills.h"
#include "worksheets/common/outcomegrids.h"
#include "worksheets/common/worksheetform.h"
#include "worksheets/common/wrappedlist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace worksheets {

namespace {

// Light yellow marks the Name and Units cells, which are never typed into. Bright yellow marks the
// Name of the row whose line is current, and grey the Time cell of an item line, which takes no
// periods.
const QColor kLightYellow(255, 255, 224);
const QColor kBrightYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(192, 192, 192);

// A line without a resource type is not an item, so its Time cell stays white and editable.
bool IsItemType(const model::c68SRUse& line)
{
    return line.SRType() && line.SRType()->UnitType() == QLatin1String("item");
}

// The lines in the order they are stored: by position, ties in the order loaded.
QList<std::shared_ptr<model::c68SRUse>> StoredOrder(const model::c67SRUseList& list)
{
    QList<std::shared_ptr<model::c68SRUse>> lines = list.SRUseCollection().Items();
    // The collection's items are sorted as a local list, so the collection's own order is not
    // changed.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a->ItemIndex() < b->ItemIndex(); });
    return lines;
}

// The tab pages, one above the other in the same room whichever is shown. A page whose texts
// wrap would, while shown, claim the height they take at the width given, and take it from the
// outcomes above; the pages take the room of the largest instead.
class TabPages : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

frm562SRUseList::frm562SRUseList(QWidget* parent) : ModalDialog(QStringLiteral("frm562SRUseList"), parent)
{
    setWindowTitle(QStringLiteral("Estimate  Cost based on Suppression Resources"));

    grdOutcomes = new grid::Grid(this);
    grdOutcomes->setObjectName(QStringLiteral("grdOutcomes"));

    TabStrip1 = new tabs::IndexTab(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setCaptions(QStringLiteral("|Select individual resources|Copy an existing list"));
    // TabStrip1_Click shows the first page for tab 1 and the copy page for any other tab; index 0
    // is disabled so it cannot be chosen.
    TabStrip1->setTabEnabled(0, false);

    pnlTab1 = new QWidget(this);
    pnlTab1->setObjectName(QStringLiteral("pnlTab1"));
    auto* pickCaption = new QLabel(QStringLiteral("Select an item by clicking on it"), pnlTab1);
    lstSRMaster = new QListWidget(pnlTab1);
    lstSRMaster->setObjectName(QStringLiteral("lstSRMaster"));
    WrapLongEntries(lstSRMaster);
    // The filter lets Enter, Return or Space on the chosen type add a line, as a click does.
    lstSRMaster->installEventFilter(this);
    pickCaption->setBuddy(lstSRMaster);
    // mTypes->itemData(row) gives the type key that lstSRMaster_Click passes to NewSRUse.
    mTypes = new ItemList(lstSRMaster);
    auto* page1 = new QVBoxLayout(pnlTab1);
    page1->setContentsMargins(0, 0, 0, 0);
    page1->addWidget(pickCaption);
    page1->addWidget(lstSRMaster);

    pnlTab2 = new QWidget(this);
    pnlTab2->setObjectName(QStringLiteral("pnlTab2"));
    auto* copy1 = new QLabel(
        QStringLiteral("Once you have created a list for one Outcome, you can copy that list to other Outcomes."), pnlTab2);
    copy1->setWordWrap(true);
    auto* copy2 = new QLabel(
        QStringLiteral("Select the list you would like to copy and then click the Copy List button below."), pnlTab2);
    copy2->setWordWrap(true);
    grdLists = new grid::Grid(pnlTab2);
    grdLists->setObjectName(QStringLiteral("grdLists"));
    cmdCopy = new QPushButton(QStringLiteral("Copy List"), pnlTab2);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setAutoDefault(false);
    auto* page2 = new QVBoxLayout(pnlTab2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(copy1);
    page2->addWidget(copy2);
    page2->addWidget(grdLists);
    page2->addWidget(cmdCopy, 0, Qt::AlignRight);

    auto* selectedCaption = new QLabel(QStringLiteral(" Selected resources:"), this);
    grdSRList = new grid::Grid(this);
    grdSRList->setObjectName(QStringLiteral("grdSRList"));
    selectedCaption->setBuddy(grdSRList);
    cmdDelete = new QPushButton(QStringLiteral("&Delete Row"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setAutoDefault(false);
    auto* costCaption = new QLabel(QStringLiteral(" Total Suppression Costs:"), this);
    pnlCost = new FigurePanel(QStringLiteral("pnlCost"), 120, this);
    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setText(
        QStringLiteral("Note: This worksheet is optional.  ")
        + QStringLiteral("It can be used to get a general estimate of potential suppression costs.  ")
        + QStringLiteral("A general estimate may be more useful than a precise estimate that takes a lot of analysis time."));

    auto* left = new QVBoxLayout;
    left->addWidget(grdOutcomes, 3);
    left->addWidget(TabStrip1);
    // The two pages take the same room, so the outcomes above keep theirs when the tab changes.
    mPages = new TabPages(this);
    mPages->addWidget(pnlTab1);
    mPages->addWidget(pnlTab2);
    left->addWidget(mPages, 2);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(cmdDelete);
    totalRow->addStretch();
    totalRow->addWidget(costCaption);
    totalRow->addWidget(pnlCost);
    auto* right = new QVBoxLayout;
    right->addWidget(selectedCaption);
    right->addWidget(grdSRList, 1);
    right->addLayout(totalRow);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblInstructions, 1);
    bottom->addWidget(cmdClose());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    SetupOutcomeGrids();
    SetupListGrids();
    // The width is at least 900 pixels, or the layout's minimum if that is wider.
    resize(qMax(minimumSizeHint().width(), 900), ui::TwipsToPixels(7605));
    mPages->setCurrentWidget(pnlTab1);
    // Tab 1 matches the first page set just above, so strip and pages agree from the start.
    TabStrip1->setCurrentTab(1);

    connect(grdOutcomes, &grid::Grid::enterCell, this, ui::Guarded(this, &frm562SRUseList::grdOutcomes_EnterCell));
    connect(TabStrip1, &tabs::IndexTab::clicked, this, ui::Guarded(this, &frm562SRUseList::TabStrip1_Click));
    // A click (or Enter) on a resource type adds a line; moving through the list adds none.
    connect(lstSRMaster, &QListWidget::itemClicked, this, ui::Guarded([this] { lstSRMaster_Click(); }));
    connect(grdLists, &grid::Grid::enterCell, this, ui::Guarded(this, &frm562SRUseList::grdLists_EnterCell));
    connect(cmdCopy, &QPushButton::clicked, this, ui::Guarded(this, &frm562SRUseList::cmdCopy_Click));
    connect(cmdDelete, &QPushButton::clicked, this, ui::Guarded(this, &frm562SRUseList::cmdDelete_Click));
    connect(grdSRList, &grid::Grid::enterCell, this, ui::Guarded(this, &frm562SRUseList::grdSRList_EnterCell));
    connect(grdSRList, &grid::Grid::leaveCell, this, ui::Guarded(this, &frm562SRUseList::grdSRList_LeaveCell));
    connect(grdSRList, &grid::Grid::beforeEdit, this, ui::Guarded(this, &frm562SRUseList::grdSRList_BeforeEdit));
    connect(grdSRList, &grid::Grid::changeEdit, this, ui::Guarded(this, &frm562SRUseList::grdSRList_ChangeEdit));
    connect(grdSRList, &grid::Grid::afterEdit, this, ui::Guarded(this, &frm562SRUseList::grdSRList_AfterEdit));
    connect(grdSRList, &grid::Grid::editCancelled, this, ui::Guarded(this, &frm562SRUseList::grdSRList_EditCancelled));
    connect(grdSRList, &grid::Grid::keyDown, this, ui::Guarded(this, &frm562SRUseList::grdSRList_KeyDown));
    // Back in the grid, the cursor is on a name, so no count opens for typing by itself.
    connect(grdSRList, &grid::Grid::lostFocus, this, ui::Guarded([this] { grdSRList->setCol(Name); }));
    // A cost typed into being wider than its column widens the column, and the grid with it.
    FollowColumnWidths(*grdSRList, [this] { FitGridWidth(*grdSRList); });
    FollowColumnWidths(*grdOutcomes, [this] { FitGridWidth(*grdOutcomes); });
}

frm562SRUseList::~frm562SRUseList()
{
    DisconnectChildren(*this);
    mLine.reset();
    mCurrent = nullptr;
}

void frm562SRUseList::SetupOutcomeGrids()
{
    SetupCostColumnGrid(*grdOutcomes);
    // The copy list has two columns, the alternative's label and the outcome's short name, filled
    // tab-separated by LoadCopyableLists.
    grdLists->setCols(2);
    SetupOutcomeGrid(*grdLists);
    FitGridWidth(*grdLists);
}

void frm562SRUseList::SetupListGrids()
{
    grid::Grid& g = *grdSRList;
    // Row 0 is the fixed header; lines take rows 1 to rows()-1, so row r shows position r.
    g.setCols(ListColumnCount);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    struct Layout {
        const char* header;
        int width;
        grid::DataType type;
        const char* format;
        Qt::Alignment alignment;
    };
    // The array is indexed by ListColumn, so its entries must stay in the enum's order.
    const Layout columns[ListColumnCount] = {
        {"#", 300, grid::DataType::Long, "0", Qt::AlignCenter},
        {"Qty", 480, grid::DataType::Long, "#", Qt::AlignRight | Qt::AlignVCenter},
        {"Name", 1500, grid::DataType::Default, "", Qt::AlignLeft | Qt::AlignVCenter},
        {"Time", 480, grid::DataType::Long, "#", Qt::AlignRight | Qt::AlignVCenter},
        {"Units", 720, grid::DataType::String, "", Qt::AlignCenter},
        {"Cost", 1040, grid::DataType::Single, "$#,0", Qt::AlignRight | Qt::AlignVCenter},
    };
    for (int c = 0; c < ListColumnCount; ++c) {
        g.setText(0, c, QString::fromLatin1(columns[c].header));
        g.setColWidth(c, columns[c].width);
        g.setColDataType(c, columns[c].type);
        g.setColFormat(c, QString::fromLatin1(columns[c].format));
        g.setColAlignment(c, columns[c].alignment);
        g.setFixedAlignment(c, Qt::AlignCenter);
    }
    g.setEditable(true);
    FitGridWidth(g);
}

void frm562SRUseList::Setup()
{
    core::Trace(QStringLiteral("frm562SRUseList.Setup"));
    core::BusyScope busy;
    SetupOutcomeGrids();
    SetupListGrids();
    // mCurrent is set before the copy list is loaded, because LoadCopyableLists leaves the current
    // outcome out, and before ShowOutcome, which lists its lines.
    FillSRTypeList(*mTypes);
    FillOutcomeRows(*grdOutcomes);
    FillOutcomeTimes(*grdOutcomes);
    ShowOutcomeCosts();
    WidenColumnsToTexts(*grdOutcomes);
    FitGridHeight(*grdOutcomes, 12);
    mCurrent = OpenOnFirstOutcome(*grdOutcomes);
    LoadCopyableLists();
    ShowOutcome();
}

void frm562SRUseList::SaveChanges()
{
    // With neither a current line nor an open outcome there is nothing to store.
    if (!mLine && !mCurrent)
        return;
    // Only the current row's line is stored here; the list's other changes were stored when they
    // were made.
    core::SaveAllOrNothing([this] {
        if (mLine)
            mLine->SaveChanges();
    });
}

void frm562SRUseList::done(int result)
{
    ModalDialog::done(result);
    if (!unloaded())
        return;   // the save failed: the dialog stays up with the line it was editing
    mLine.reset();
    if (unloaded() && mCurrent)
        mCurrent->Reset();
}

bool frm562SRUseList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstSRMaster && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the list does nothing more with it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && lstSRMaster->currentItem()) {
            ui::RunHandler([this] { lstSRMaster_Click(); });
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

std::shared_ptr<model::c68SRUse> frm562SRUseList::LineOfRow(int row) const
{
    // Header row 0, rows past the end and a dialog with no outcome give no line.
    if (!mCurrent || row < 1 || row >= grdSRList->rows())
        return nullptr;
    auto* line = grdSRList->rowObject<model::c68SRUse>(row);
    // The row object is a plain pointer; the line is looked up again by its key in the outcome's
    // collection, so a row whose line is gone from it gives null.
    return line ? mCurrent->SRUseList().SRUseCollection().Find(line->ItemKey()) : nullptr;
}

QList<model::c53Outcome*> frm562SRUseList::GetOutcomesWithLists() const
{
    QList<model::c53Outcome*> outcomes;
    // Each alternative is checked for each kind in kAlternativeOutcomeKinds; missing, hidden or
    // empty outcomes are skipped.
    for (const auto& alternative : model::GetAlternatives()) {
        for (const model::OutcomeKind kind : model::kAlternativeOutcomeKinds) {
            model::c53Outcome* o = alternative->Outcome(kind).get();
            if (o && o->bShow() && o->SRUseList().SRUseCount() > 0)
                outcomes.append(o);
        }
    }
    return outcomes;
}

void frm562SRUseList::LoadCopyableLists()
{
    core::BusyScope busy;
    // Only the header row is kept before the outcomes with lists are added again.
    grdLists->setRows(1);
    for (model::c53Outcome* o : GetOutcomesWithLists()) {
        if (o == mCurrent)
            continue;
        const auto alternative = o->Alternative();
        grdLists->addItem((alternative ? alternative->Label() : QString()) + QLatin1Char('\t') + o->ShortName());
        // The row object is the outcome that cmdCopy_Click copies from.
        grdLists->setRowObject(grdLists->rows() - 1, o);
    }
    WidenColumnsToTexts(*grdLists);
    // With row 0 current, no source is chosen; Copy stays off until grdLists_EnterCell sees a row
    // from 1 up.
    grdLists->setRow(0);
    cmdCopy->setEnabled(false);
}

void frm562SRUseList::ShowOutcomeCosts()
{
    // Column 5 holds each outcome's SRUseCost; ShowTotalCost writes the same column for the open
    // outcome.
    ShowCostColumn(*grdOutcomes, 5, [](model::c53Outcome& o) { return o.SRUseCost(); });
}

void frm562SRUseList::ShowOutcome()
{
    core::Trace(QStringLiteral("frm562SRUseList.ShowOutcome"));
    core::BusyScope busy;
    ShowSRUseList();
}

void frm562SRUseList::ShowSRUseList()
{
    // The rows are rebuilt, so no line stays current from the ones removed.
    mLine.reset();
    grdSRList->setRows(1);
    // Without an outcome no line can be added; lstSRMaster_Click also returns early then.
    lstSRMaster->setEnabled(mCurrent != nullptr);
    if (mCurrent) {
        const auto lines = StoredOrder(mCurrent->SRUseList());
        for (int i = 0; i < lines.size(); ++i) {
            // Rows are numbered from 1 in stored order, so stored positions 1, 2, 5 show as 1, 2,
            // 3.
            grdSRList->addItem(QString());
            ShowSRUseRow(*lines[i], i + 1);
        }
    }
    // The cursor rests on the header row, so no line is current and Delete is off.
    grdSRList->setCurrentCell(0, Name);
    WidenColumnsToTexts(*grdSRList, Name);
    cmdDelete->setEnabled(false);
    ShowTotalCost();
}

void frm562SRUseList::ShowSRUseRow(model::c68SRUse& line, int row)
{
    grid::Grid& g = *grdSRList;
    const auto type = line.SRType();
    g.setText(row, Position, QString::number(row));
    g.setText(row, Qty, QString::number(line.Quantity()));
    g.setText(row, Name, type ? type->ShortName() : QStringLiteral("(not in the resource list)"));
    g.setCellBackColor(row, Name, row, Name, kLightYellow);
    if (IsItemType(line)) {
        g.setText(row, Time, QString());
        g.setCellBackColor(row, Time, row, Time, kGrey);
    } else {
        g.setText(row, Time, QString::number(line.TimePeriods()));
        g.setCellBackColor(row, Time, row, Time, kWhite);
    }
    g.setText(row, Units, type ? type->UnitName() : QString());
    g.setCellBackColor(row, Units, row, Units, kLightYellow);
    // LineOfRow later reads this pointer to find the row's line.
    g.setRowObject(row, &line);
    ShowRowCost(line, row);
}

void frm562SRUseList::ShowRowCost(model::c68SRUse& line, int row)
{
    // Fixed-point: an amount from 10^15 up written with an exponent reads as no figure.
    grdSRList->setText(row, LineCost, QString::number(grid::DecimalOfSingle(line.UseCost()), 'f', 2));
}

void frm562SRUseList::ShowTotalCost()
{
    core::Trace(QStringLiteral("ShowTotalCost"));
    // The total sums the costs on screen, so it follows counts as they are typed; for example,
    // 1200.4 and 300 give 1500.4, shown as $1,500 under the $#,0 format.
    float total = 0;
    for (int r = 1; r < grdSRList->rows(); ++r)
        total += float(grdSRList->value(r, LineCost));
    const QString text = grid::FormatNumber(total, QStringLiteral("$#,0"));
    pnlCost->setText(text);
    // The outcome grid's cost cell changes only when its selected row is the open outcome.
    if (grdOutcomes->row() > 0 && grdOutcomes->rowObject<model::c53Outcome>(grdOutcomes->row()) == mCurrent)
        grdOutcomes->setText(grdOutcomes->row(), 5, text);
}

void frm562SRUseList::lstSRMaster_Click()
{
    const int row = lstSRMaster->currentRow();
    if (!mCurrent || row < 0)
        return;
    const int typeKey = mTypes->itemData(row);
    core::Trace(QStringLiteral("lstSRMaster_Click ") + mTypes->itemText(row));
    // The line being edited is stored first, since entering the new row moves mLine away from it.
    SaveChanges();
    std::shared_ptr<model::c68SRUse> line;
    // Stored after the highest number the outcome's lines hold, gaps or none: it goes last.
    core::SaveAllOrNothing([&] { line = mCurrent->SRUseList().NewSRUse(typeKey); });
    {
        core::BusyScope busy;
        // The new row goes last, matching the stored place of the new line.
        grdSRList->addItem(QString());
        ShowSRUseRow(*line, grdSRList->rows() - 1);
        ShowTotalCost();
    }
    cmdDelete->setEnabled(true);
    grdSRList->setFocus();
    // The cursor goes to the new row's Qty cell and an edit opens, so the quantity can be typed at
    // once.
    grdSRList->setCurrentCell(grdSRList->rows() - 1, Qty);
    if (!grdSRList->isEditing())
        grdSRList->editCell();
}

void frm562SRUseList::TabStrip1_Click()
{
    // Changing tab clears any source chosen for copying.
    grdLists->setRow(0);
    const bool first = TabStrip1->currentTab() == 1;
    mPages->setCurrentWidget(first ? pnlTab1 : pnlTab2);
}

void frm562SRUseList::grdLists_EnterCell() { cmdCopy->setEnabled(grdLists->row() >= 1); }

void frm562SRUseList::cmdCopy_Click()
{
    // Copy turns off at once and turns on again only when a source row is entered.
    cmdCopy->setEnabled(false);
    auto* source = grdLists->row() >= 1 ? grdLists->rowObject<model::c53Outcome>(grdLists->row()) : nullptr;
    if (!mCurrent || !source || source == mCurrent)
        return;
    SaveChanges();
    core::SaveAllOrNothing([&] {
        // All of the outcome's lines are then renumbered 1 to n in stored order; for example,
        // positions 1, 3, 4 become 1, 2, 3, and a line already in its place is not rewritten.
        mCurrent->SRUseList().AppendList(source->SRUseList());
        // The copies follow the lines shown, in the order of the list they come from.
        int position = 0;
        for (const auto& line : StoredOrder(mCurrent->SRUseList()))
            if (line->ItemIndex() != ++position)
                line->SetItemIndex(position);
    });
    // The list is rebuilt from the stored lines, and the copy source is cleared.
    ShowOutcome();
    grdLists->setRow(0);
}

void frm562SRUseList::cmdDelete_Click()
{
    core::Trace(QStringLiteral("cmdDelete_Click ") + QString::number(grdSRList->row()));
    DeleteSRUseRow();
}

void frm562SRUseList::grdSRList_KeyDown(int& key, int)
{
    // Delete removes a line only from the Name column, so in a count cell the key keeps its usual
    // effect.
    if (key != Qt::Key_Delete || grdSRList->col() != Name)
        return;
    core::Trace(QStringLiteral("grdSRList KEY_DELETE ") + QString::number(grdSRList->row()));
    if (grdSRList->row() >= 1)
        DeleteSRUseRow();
    // Setting key to 0 consumes the Delete, even on the header row where nothing is removed.
    key = 0;
}

void frm562SRUseList::DeleteSRUseRow()
{
    const int r = grdSRList->row();
    const auto line = LineOfRow(r);
    if (!mCurrent || !line)
        return;
    // mLine may be the line being deleted, so it is dropped before the deletion.
    mLine.reset();
    // Removing the line from the outcome and its row from the grid happen in one SaveAllOrNothing
    // call.
    core::SaveAllOrNothing([&] {
        mCurrent->SRUseList().DeleteSRUse(line->ItemKey());
        core::BusyScope busy;
        grdSRList->removeItem(r);
    });
    core::BusyScope busy;
    // The lines after it move up one place on screen; their stored numbers stay, the gap among
    // them keeping the order.
    for (int row = r; row < grdSRList->rows(); ++row)
        grdSRList->setText(row, Position, QString::number(row));
    // The row the grid lands on after the removal is highlighted and its line made current; Delete
    // stays on only if that row has a line.
    const bool any = grdSRList->rows() > 1;
    if (any) {
        grdSRList->setCellBackColor(grdSRList->row(), Name, grdSRList->row(), Name, kBrightYellow);
        mLine = LineOfRow(grdSRList->row());
    }
    ShowTotalCost();
    cmdDelete->setEnabled(any && mLine != nullptr);
}

void frm562SRUseList::StoreShownOrder()
{
    // The screen number and the stored position are both set from the row, so the two agree after
    // a sort.
    for (int r = 1; r < grdSRList->rows(); ++r) {
        grdSRList->setText(r, Position, QString::number(r));
        if (auto* line = grdSRList->rowObject<model::c68SRUse>(r); line && line->ItemIndex() != r)
            line->SetItemIndex(r);
    }
}

void frm562SRUseList::MoveRow(int fromRow, int toRow)
{
    core::Trace(QStringLiteral("MoveRow ") + QString::number(fromRow) + QStringLiteral(" to ") + QString::number(toRow));
    grid::Grid& g = *grdSRList;
    core::BusyScope busy;
    // Moving row 4 to 2 shows rows 2 and 3 as 3 and 4, and row 4 as 2. Moving 2 to 4 shows rows 3
    // and 4 as 2 and 3, and row 2 as 4. Sorting on Position then puts the rows in that order.
    if (fromRow >= toRow) {
        for (int r = toRow; r < fromRow; ++r)
            g.setText(r, Position, QString::number(r + 1));
    } else {
        for (int r = fromRow + 1; r <= toRow; ++r)
            g.setText(r, Position, QString::number(r - 1));
    }
    g.setText(fromRow, Position, QString::number(toRow));
    g.sortNumeric(Position);
    core::SaveAllOrNothing([this] { StoreShownOrder(); });
    // Every Name cell is set back to light yellow, since the highlighted name may have moved with
    // the sort.
    ResetNameColors();
}

void frm562SRUseList::ResetNameColors()
{
    if (grdSRList->rows() > 1)
        grdSRList->setCellBackColor(1, Name, grdSRList->rows() - 1, Name, kLightYellow);
}

void frm562SRUseList::grdOutcomes_EnterCell()
{
    // While core::IsIdle() is false, entering an outcome row switches nothing.
    if (!core::IsIdle())
        return;
    // The first callback stores the open line and drops the outcome's loaded lines. The second
    // shows the new outcome and rebuilds the copy list, which must leave that outcome out.
    SwitchOutcome(
        *grdOutcomes, mCurrent,
        [this] {
            SaveChanges();
            mLine.reset();
            // The outcome left reads its stored lines when next asked.
            if (mCurrent)
                mCurrent->Reset();
        },
        [this] {
            ShowOutcome();
            LoadCopyableLists();
        });
}

void frm562SRUseList::grdSRList_EnterCell()
{
    // The line of the row left is stored before mLine moves to the row entered.
    SaveChanges();
    const int r = grdSRList->row();
    mLine = LineOfRow(r);
    if (!mLine) {
        cmdDelete->setEnabled(false);
        return;
    }
    grdSRList->setCellBackColor(r, Name, r, Name, kBrightYellow);
    cmdDelete->setEnabled(true);
    const int c = grdSRList->col();
    // Entering Position, Qty or Time opens an edit; an item line's Time cell is then refused by
    // grdSRList_BeforeEdit.
    if (core::IsIdle() && (c == Position || c == Qty || c == Time) && !grdSRList->isEditing())
        grdSRList->editCell();
}

void frm562SRUseList::grdSRList_LeaveCell()
{
    const int r = grdSRList->row();
    core::Trace(QStringLiteral("grdSRList_LeaveCell ") + QString::number(r) + QStringLiteral(", ")
                + QString::number(grdSRList->col()));
    // The bounds check covers a row that no longer exists when the cell is left.
    if (r >= 1 && r < grdSRList->rows())
        grdSRList->setCellBackColor(r, Name, r, Name, kLightYellow);
}

void frm562SRUseList::grdSRList_BeforeEdit(int row, int col, bool& cancel)
{
    const auto line = LineOfRow(row);
    // Only Position, Qty and, for lines that are not items, Time can be typed into; any other cell
    // or a row without a line cancels the edit.
    if (!line || !(col == Position || col == Qty || (col == Time && !IsItemType(*line)))) {
        cancel = true;
        return;
    }
    // Four characters allow counts and positions up to 9999.
    grdSRList->setEditMaxLength(4);
    // mBeforeEdit keeps the row number for Position and the count for Qty or Time, so a refused or
    // cancelled edit can put it back.
    mBeforeEdit = col == Position ? row : (col == Qty ? line->Quantity() : line->TimePeriods());
}

bool frm562SRUseList::SetCount(model::c68SRUse& line, int col, const QString& text)
{
    const costentry::Typed typed = costentry::ReadCount(text);
    if (!typed.ok())
        return false;
    const int n = int(typed.value);
    if (col == Qty)
        line.SetQuantity(n);
    else
        line.SetTimePeriods(n);
    return true;
}

void frm562SRUseList::grdSRList_ChangeEdit()
{
    const int r = grdSRList->row();
    const int c = grdSRList->col();
    const auto line = LineOfRow(r);
    if (!line || (c != Qty && c != Time))
        return;
    // A text on its way to a count keeps the count so far; the end of the edit judges it.
    if (!SetCount(*line, c, grdSRList->editText()))
        return;
    ShowRowCost(*line, r);
    ShowTotalCost();
}

void frm562SRUseList::grdSRList_AfterEdit(int row, int col)
{
    core::Trace(QStringLiteral("grdSRList_AfterEdit ") + QString::number(row) + QStringLiteral(", ")
                + QString::number(col));
    const auto line = LineOfRow(row);
    if (!line)
        return;
    if (col == Qty || col == Time) {
        const QString text = grdSRList->text(row, col);
        // A count the line cannot take is replaced by the count from before the edit.
        const bool refused = !SetCount(*line, col, text);
        if (refused)
            SetCount(*line, col, QString::number(mBeforeEdit));
        // The count kept and its cost are on screen before any message about what was typed.
        grdSRList->setText(row, col, QString::number(col == Qty ? line->Quantity() : line->TimePeriods()));
        ShowRowCost(*line, row);
        ShowTotalCost();
        if (refused)
            ui::MsgBox(costentry::CountMessage(col == Qty ? QStringLiteral("The quantity") : QStringLiteral("The number of periods"),
                                               text),
                       ui::Buttons::OK, ui::Icon::Warning);
        // The line is stored after any message, with the count it finally holds.
        SaveChanges();
        return;
    }
    if (col != Position)
        return;
    // The line is stored before a move renumbers the rows.
    SaveChanges();
    const QString text = grdSRList->text(row, col);
    double typed = 0;
    // Blank text passes with typed 0, which the clamp turns into 1 and moves the row to the top.
    if (!text.trimmed().isEmpty() && !model::textnum::IsNumeric(text, &typed)) {
        ui::MsgBox(QStringLiteral("The position must be a number from 1 to ") + QString::number(grdSRList->rows() - 1)
                       + QStringLiteral("; \"") + text.trimmed() + QStringLiteral("\" is not."),
                   ui::Buttons::OK, ui::Icon::Warning);
        grdSRList->setText(row, col, QString::number(row));
        return;
    }
    const int last = grdSRList->rows() - 1;
    // RoundHalfEven then clamping to the rows: with 4 lines, 7 gives 4, 0 gives 1 and 2.5 gives 2.
    const int n = std::clamp(model::textnum::RoundHalfEven(typed), 1, last);
    grdSRList->setText(row, col, QString::number(n));
    if (n != row)
        MoveRow(row, n);
}

void frm562SRUseList::grdSRList_EditCancelled(int row, int col)
{
    const auto line = LineOfRow(row);
    if (!line || (col != Qty && col != Time))
        return;
    // grdSRList_ChangeEdit already wrote partial counts into the line, so a cancel restores the
    // count kept in mBeforeEdit.
    SetCount(*line, col, QString::number(mBeforeEdit));
    ShowRowCost(*line, row);
    ShowTotalCost();
}

} // namespace worksheets
