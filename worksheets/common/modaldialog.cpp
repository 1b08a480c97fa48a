#include "worksheets/common/modaldialog.h"

#include "core/savescope.h"
#include "core/u91trace.h"
#include "platform/ui/lengthlimit.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "worksheets/common/worksheetform.h"

#include <QPushButton>

namespace worksheets {

ModalDialog::ModalDialog(const QString& formName, QWidget* parent)
    : QDialog(parent ? parent : (MainWindow() ? MainWindow()->mainWindow() : nullptr)), mFormName(formName)
{
    setObjectName(formName);
    core::TraceLoad(mFormName);
    mClose = new QPushButton(tr("Close"), this);
    mClose->setObjectName(QStringLiteral("cmdClose"));
    mClose->setAutoDefault(false);
    connect(mClose, &QPushButton::clicked, this, ui::Guarded([this] { cmdClose_Click(); }));
}

ModalDialog::~ModalDialog()
{
    // A dialog destroyed without being closed has nothing more it can store safely here (its
    // derived part is gone); the trace still shows it left.
    if (!mUnloaded)
        core::TraceUnload(mFormName);
}

int ModalDialog::ShowModal()
{
    Setup();
    return exec();
}

void ModalDialog::cmdClose_Click() { accept(); }

void ModalDialog::DropUnsaved()
{
    if (!mUnloaded) {
        mUnloaded = true;
        core::TraceUnload(mFormName);
    }
    reject();
}

bool ModalDialog::StoredOrGivenUp()
{
    try {
        ui::CallThroughQt([this] { SaveChanges(); });
        return true;
    } catch (...) {
        // The edits stay on screen for another try unless the user gives them up, as the main
        // window's close does with a worksheet's.
        core::TraceError(QStringLiteral("Error in saving %1: %2").arg(mFormName, ui::CurrentExceptionText()));
        if (ui::MsgBox(core::CloseWithUnsavedChangesQuestion(core::KeptIn::Window), ui::Buttons::YesNo,
                       ui::Icon::Warning, ui::Answer::No) != ui::Answer::Yes)
            return false;
    }
    DropChanges();
    return true;
}

void ModalDialog::done(int result)
{
    if (!mUnloaded) {
        // Qt closes the dialog from its own key and close handlers, so whatever the close meets
        // is told here and goes no further.
        bool closing = false;
        if (!ui::RunHandler([&] { closing = StoredOrGivenUp(); }) || !closing)
            return;
        mUnloaded = true;
        core::TraceUnload(mFormName);
    }
    QDialog::done(result);
}

void ModalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mCentred) {
        mCentred = true;
        CenterForm(this);
        ui::WatchLengths(this);
    }
}

} // namespace worksheets
