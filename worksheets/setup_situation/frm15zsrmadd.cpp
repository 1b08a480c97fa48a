/*
 * Collects a new suppression resource type (names, units, how cost is measured, cost and place in
 * the list) and hands it to the master worksheet to insert. The cost and position boxes are bound
 * to NumberBox objects that keep the committed values in mCost and mPosition. EnableOK keeps OK
 * off until the four text boxes are filled and the cost reads as an amount. The master writes a
 * proposed position into txtPosition before exec, and showEvent commits it. On OK both numbers are
 * committed, then InsertType receives a callback that writes the record at the slot it chooses.
 */
#include "worksheets/setup_situation/frm15zsrmadd.h"

#include "platform/ui/guard.h"
#include "worksheets/setup_situation/frm15srmaster.h"

#include "core/u91trace.h"
#include "model/g38srtypes.h"
#include "model/textnumbers.h"
#include "worksheets/common/boxorder.h"
#include "worksheets/common/numberbox.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace worksheets {

namespace {

const QString kDigits = QStringLiteral("0123456789");
constexpr int kPositionLength = 3;
// The same bounds ReadCost applies, so the NumberBox and the OK check agree on which costs are
// allowed.
constexpr model::textnum::NumberKind kCostKind{.min = 0, .max = frm15SRMaster::kMaxUnitCost, .unit = "dollars"};

QLineEdit* Box(int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    return box;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLabel* Example(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #404040;"));
    return label;
}

} // namespace

frm15zSRMAdd::frm15zSRMAdd(frm15SRMaster& master, QWidget* parent)
    : ModalDialog(QStringLiteral("frm15zSRMAdd"), parent), mMaster(master)
{
    cmdClose()->hide();
    setWindowTitle(QStringLiteral("Add Suppression Resource"));

    txtResourceName = Box(50, this);
    txtShortName = Box(20, this);
    txtUnits = Box(20, this);
    // The two numbers stop typing at their length but take a paste whole, to be judged.
    txtCost = new QLineEdit(this);
    txtPosition = new QLineEdit(this);
    // Cost takes digits, point and comma so that amounts like 1,234.50 can be typed; position
    // takes digits only, at most three.
    AcceptOnlyCharacters(txtCost, kDigits + QStringLiteral(".,"), frm15SRMaster::kCostLength);
    AcceptOnlyCharacters(txtPosition, kDigits, kPositionLength);
    optTime = new QRadioButton(QStringLiteral("Per time unit"), this);
    optItem = new QRadioButton(QStringLiteral("Per item"), this);
    // Per time unit is the default; cmdOK_Click turns the checked button into "time" or "item".
    optTime->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Off until EnableOK finds every required box filled and a readable cost.
    cmdOK->setEnabled(false);
    // Enter does not add the type; only a click or Alt+O does.
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* names = new QGridLayout;
    names->addWidget(Caption(QStringLiteral("Resource &Name"), txtResourceName, this), 0, 0);
    names->addWidget(Caption(QStringLiteral("&Short Name"), txtShortName, this), 0, 1);
    names->addWidget(txtResourceName, 1, 0);
    names->addWidget(txtShortName, 1, 1);
    names->setColumnStretch(0, 3);
    names->setColumnStretch(1, 2);

    auto* measured = new QGroupBox(QStringLiteral("How is cost measured?"), this);
    auto* options = new QGridLayout(measured);
    options->addWidget(optTime, 0, 0);
    options->addWidget(Example(QStringLiteral("Example: Engine cost per day"), measured), 0, 1);
    options->addWidget(optItem, 1, 0);
    options->addWidget(Example(QStringLiteral("Example: Retardant cost per load"), measured), 1, 1);
    options->setColumnStretch(1, 1);

    auto* amounts = new QGridLayout;
    amounts->addWidget(Caption(QStringLiteral("&Units"), txtUnits, this), 0, 0);
    amounts->addWidget(txtUnits, 0, 1);
    amounts->addWidget(Caption(QStringLiteral("Cos&t  $"), txtCost, this), 0, 2);
    amounts->addWidget(txtCost, 0, 3);
    amounts->addWidget(Example(QStringLiteral("(hours, shifts, days, loads, etc.)"), this), 1, 1);
    amounts->addWidget(Caption(QStringLiteral("&Position in List"), txtPosition, this), 2, 0);
    amounts->addWidget(txtPosition, 2, 1, Qt::AlignLeft);
    // Room for four digits plus a 12-pixel margin, enough for the three the box takes.
    txtPosition->setFixedWidth(txtPosition->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(measured);
    layout->addLayout(amounts);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    setTabOrder(txtResourceName, txtShortName);
    setTabOrder(txtShortName, txtUnits);
    setTabOrder(txtUnits, txtCost);
    setTabOrder(txtCost, txtPosition);
    setTabOrder(txtPosition, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    // The radio buttons come last in tab order, after Cancel.
    setTabOrder(cmdCancel, optTime);

    for (QLineEdit* box : {txtResourceName, txtShortName, txtUnits, txtCost, txtPosition})
        box->installEventFilter(this);
    // Position is left out: it never affects OK, and an empty position is allowed.
    for (QLineEdit* box : {txtResourceName, txtShortName, txtUnits, txtCost})
        connect(box, &QLineEdit::textChanged, this, ui::Guarded(this, &frm15zSRMAdd::EnableOK));
    connect(optTime, &QRadioButton::clicked, this, ui::Guarded([] { core::Trace(QStringLiteral("optTime_Click")); }));
    connect(optItem, &QRadioButton::clicked, this, ui::Guarded([] { core::Trace(QStringLiteral("optItem_Click")); }));
    BindNumberBoxes();
    connect(cmdOK, &QPushButton::clicked, this, ui::Guarded(this, &frm15zSRMAdd::cmdOK_Click));
    connect(cmdCancel, &QPushButton::clicked, this, ui::Guarded(this, &frm15zSRMAdd::cmdCancel_Click));
}

bool frm15zSRMAdd::eventFilter(QObject* watched, QEvent* event)
{
    // Only the line edits are handled here; any other object goes straight to the base filter.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return ModalDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const QString name = box == txtResourceName ? QStringLiteral("txtResourceName_GotFocus")
                             : box == txtShortName  ? QStringLiteral("txtShortName_GotFocus")
                             : box == txtUnits      ? QStringLiteral("txtUnits_GotFocus")
                             : box == txtCost       ? QStringLiteral("txtCost_GotFocus")
                                                    : QStringLiteral("txtPosition_GotFocus");
        core::Trace(name);
        // Selecting the whole number on focus lets new typing replace it.
        if (box == txtCost || box == txtPosition)
            box->selectAll();
    }
    // The event is always passed on, so focus still behaves normally.
    return ModalDialog::eventFilter(watched, event);
}

// A cost as the list keeps it (an amount to the cent, as in its Cost column) and a position
// held to the list's places: what is no number is refused with a message when the typing ends.
void frm15zSRMAdd::BindNumberBoxes()
{
    // held, take and show connect the box to mCost. take rounds to cents as ReadCost does, so
    // 3.456 is kept as 3.46.
    mCostNumber = new NumberBox(txtCost, this, kCostKind, QStringLiteral("The cost"), QStringLiteral("cost"));
    mCostNumber->held = [this] { return mCost; };
    mCostNumber->take = [this](double v) { mCost = std::round(v * 100.0) / 100.0; };
    // A zero cost shows an empty box rather than 0.
    mCostNumber->show = [](double v) { return v == 0.0 ? QString() : model::textnum::PlainNumber(v); };

    // The range is fixed when the dialog is built, from the master's count. With 5 types a whole
    // number from 1 to 6 is accepted, and 6 appends.
    const model::textnum::NumberKind position{
        .min = 1, .max = double(mMaster.typeCount() + 1), .whole = true, .held = true};
    mPositionNumber = new NumberBox(txtPosition, this, position, QStringLiteral("The position in the list"),
                                    QStringLiteral("position"));
    mPositionNumber->held = [this] { return double(mPosition); };
    mPositionNumber->take = [this](double v) { mPosition = int(v); };
    mPositionNumber->show = [](double v) { return QString::number(int(v)); };
}

void frm15zSRMAdd::showEvent(QShowEvent* event)
{
    // The position the worksheet proposed is the one to come back to.
    mPositionNumber->commit();
    ModalDialog::showEvent(event);
}

void frm15zSRMAdd::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through Cancel's click so the cancel path traces and rejects.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    ModalDialog::keyPressEvent(event);
}

void frm15zSRMAdd::EnableOK()
{
    double cost = 0;
    // Position is not required; only these four boxes must hold text.
    const bool filled = !txtResourceName->text().isEmpty() && !txtShortName->text().isEmpty() &&
                        !txtUnits->text().isEmpty() && !txtCost->text().isEmpty();
    // Text such as "1.2.3" fails ReadCost, so OK stays off even when every box is filled.
    cmdOK->setEnabled(filled && frm15SRMaster::ReadCost(txtCost->text(), &cost));
}

void frm15zSRMAdd::cmdOK_Click()
{
    core::Trace(QStringLiteral("cmdOK_Click"));
    // What is being typed is judged first: a refused number adds nothing.
    if (!mCostNumber->commit() || !mPositionNumber->commit())
        return;
    // The cost is read again from the box, rounded to cents, and that value is what gets stored.
    double cost = 0;
    if (!frm15SRMaster::ReadCost(txtCost->text(), &cost))
        return;   // OK is only enabled for an amount
    const QString unitType = optTime->isChecked() ? QStringLiteral("time") : QStringLiteral("item");
    // An empty position puts the type first.
    const int position = std::clamp(mPosition, 1, mMaster.typeCount() + 1);
    // The lambda reads the boxes when InsertType calls it, inside InsertType's single save with
    // the moved rows, and it writes the record at the slot it is given.
    mMaster.InsertType(
        [&](int at) {
            return model::AddSRTypeRecord(at, txtResourceName->text(), txtShortName->text(), unitType, txtUnits->text(), cost);
        },
        position);
    // Reached only when InsertType returns; if InsertType throws, the exception leaves before
    // accept.
    accept();
}

void frm15zSRMAdd::cmdCancel_Click()
{
    core::Trace(QStringLiteral("cmdCancel_Click"));
    // Closes the dialog with nothing added to the list.
    reject();
}

} // namespace worksheets
