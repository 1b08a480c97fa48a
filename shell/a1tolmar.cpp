#include "shell/a1tolmar.h"

#include "core/jetfiles.h"
#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u91trace.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"
#include "platform/ui/waitcursor.h"
#include "shell/a3tolmarforms.h"
#include "shell/frm01start.h"
#include "shell/frm02tabs.h"
#include "shell/frm0_tolmar.h"
#include "shell/frm11intro.h"
#include "shell/modelcaches.h"
#include "worksheets/common/worksheetform.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>

namespace shell {

using worksheets::gCurrentSection;
using worksheets::gCurrentWorksheetID;

namespace {

// Where the check of the file opened at start-up stands. Every path that meets it reads this one
// state: the end of the check on its thread, the user's first input, and the message box of a
// refusal, whose own event loop runs the others while it is up.
enum class FileCheck {
    Running,      // on its thread; nothing known yet
    Collecting,   // its outcome being taken, and a refusal told: the message box takes input
    Sound,
    Refused,      // the file is closed; its page goes once the event that found it out is done
};

// The end of the check of the file opened at start-up: a damaged file is refused with its
// message and the start page comes up.
void FinishFileCheck();

// Holds the user's first click, key or closing of a window back until the file opened at
// start-up has been read through. A damaged file is then refused, and what the user did is
// dropped, since the page it was meant for goes; the page is taken down once the event that
// found it out has been dealt with, not from under it.
class FileCheckGate : public QObject {
public:
    static inline FileCheckGate* instance = nullptr;

    // Takes the outcome once, whichever path comes first; the others find it here.
    FileCheck collect()
    {
        if (mStage != FileCheck::Running)
            return mStage;
        mStage = FileCheck::Collecting;
        bool sound = false;
        RunGuarded(QStringLiteral("checking the file"), [&sound] { sound = core::CheckOpenedFileWhole(); });
        mStage = sound && core::gFileOpen() ? FileCheck::Sound : FileCheck::Refused;
        return mStage;
    }
    FileCheck stage() const { return mStage; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        switch (mStage) {
        case FileCheck::Collecting:
        case FileCheck::Sound:
            return false;
        case FileCheck::Running:
            if (collect() == FileCheck::Sound) {
                FinishFileCheck();
                return false;
            }
            // The page goes once this event is dealt with; an end of the check that came
            // inside the refusal's message box left that to this path.
            QMetaObject::invokeMethod(qApp, ui::Guarded([] { FinishFileCheck(); }), Qt::QueuedConnection);
            break;
        case FileCheck::Refused: break;
        }
        // A window closed now would take the program with it, not bring the start page back.
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }

private:
    FileCheck mStage = FileCheck::Running;
};

void FinishFileCheck()
{
    FileCheckGate* gate = FileCheckGate::instance;
    // While the outcome is being taken, the path taking it finishes.
    if (!gate || gate->collect() == FileCheck::Collecting)
        return;
    const bool refused = gate->stage() == FileCheck::Refused;
    FileCheckGate::instance = nullptr;
    qApp->removeEventFilter(gate);
    gate->deleteLater();
    if (!refused)
        return;
    RunGuarded(QStringLiteral("checking the file"), [] {
        CloseDatafileIfOpen();
        CloseFile();
        if (frm0_Tolmar* main = frm0_Tolmar::instance())
            main->setWindowTitle(QStringLiteral("Tolmar Advanced"));
    });
}

// The worksheet on screen belongs to the file that was open before: its edits were saved when
// the File menu was chosen, and nothing of it may reach the file that is loaded now.
void DropWorksheetOfPreviousFile()
{
    if (CurrentWorksheetForm() || !gCurrentWorksheetID.isEmpty())
        UnloadCurrentWorksheet();
}

// The window's layout gives the client area its size only as the window is shown; until then the
// area has a child's default size. A page built before the first show (the file named on the
// command line, or the start page) would be laid out for that size, its text broken for it, and
// all of it again at the real size.
void PlaceClientArea(frm0_Tolmar* main)
{
    if (!main->isVisible())
        if (QLayout* frame = main->layout())
            frame->activate();
}

// The command line has no menu whose error message would tell the user: say why the file
// named there did not come up.
void SayNotLoaded(const QString& path)
{
    ui::MsgBox(ui::Lines({QStringLiteral("The file %1 cannot be opened.").arg(path), ui::CurrentExceptionText()}),
               ui::Buttons::OK, ui::Icon::Critical);
}

} // namespace

void StartWithoutFile()
{
    core::Trace(QStringLiteral("a1Tolmar.StartWithoutFile"));
    gCurrentWorksheetID.clear();
    if (auto* main = frm0_Tolmar::instance()) {
        PlaceClientArea(main);
        main->startPage()->setGeometry(main->client()->rect());
        main->DisableEditMenu();
    }
}

void StartWithFile(const QString& path)
{
    core::Trace(QStringLiteral("a1Tolmar.StartWithFile ") + path);
    // A Jet file of an earlier version opens as its converted copy.
    const QString opened = core::DatafileToOpen(path);
    if (opened.isEmpty())
        return;
    // Reading every page of the file waits until the window has come up (CheckOpenedFile), but
    // not when a name is to be written into it: a refused file is left as it was.
    if (core::OpenDatafile(opened, true)) {
        // Stored whole, so that Save As recognises the open file however it was named here.
        const QString name = QFileInfo(opened).absoluteFilePath();
        if (core::Property_Get(QStringLiteral("FullFileName")) != name && !core::CheckOpenedFileWhole())
            return;
        if (!core::RecordFileName(name))
            return;
        try {
            LoadFromFile();
        } catch (...) {
            SayNotLoaded(path);
            throw;   // the start-up logs it
        }
    }
}

void CheckOpenedFile()
{
    if (!core::OpenedFileAwaitsWholeCheck() || FileCheckGate::instance)
        return;
    // The program takes input while the file is read through on a thread of its own. Whatever
    // the user does first waits for the outcome (the gate), as every use of the file does.
    FileCheckGate::instance = new FileCheckGate;
    qApp->installEventFilter(FileCheckGate::instance);
    core::StartWholeCheck([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, ui::Guarded([] { FinishFileCheck(); }), Qt::QueuedConnection);
    });
}

void NewFile()
{
    switch (core::QueryNewDatafile()) {
    case core::OpenResult::Open:
        LoadFromFile();
        if (auto* main = frm0_Tolmar::instance())
            main->SetTitleBar(QStringLiteral("New"));
        break;
    case core::OpenResult::Failed: CloseFile(); break;
    case core::OpenResult::Cancelled: break;
    }
}

void OpenFile()
{
    switch (core::QueryOpenDatafile()) {
    case core::OpenResult::Open: LoadFromFile(); break;
    case core::OpenResult::Failed: CloseFile(); break;
    case core::OpenResult::Cancelled: break;
    }
}

void SaveFileAs(bool unsavedEdits)
{
    switch (core::SaveAsDatafile()) {
    case core::OpenResult::Open:
        // The copy holds all the file held, so the edits it could not take are saved into the copy.
        // Edits the copy refuses too stay on screen, over the copy, for another try.
        if (unsavedEdits && !SaveBeforeLeaving()) {
            if (auto* main = frm0_Tolmar::instance())
                main->SetTitleBar(Model().FireName());
            break;
        }
        LoadFromFile();
        break;
    case core::OpenResult::Failed: CloseFile(); break;
    case core::OpenResult::Cancelled: break;
    }
}

namespace {

void ShowLoadedFile()
{
    DropWorksheetOfPreviousFile();
    ClearCollections();
    frm0_Tolmar* main = frm0_Tolmar::instance();
    if (!main)
        return;
    PlaceClientArea(main);
    main->backgroundPage();
    main->SetTitleBar(Model().FireName());
    main->InitializeMenus();
    gCurrentSection = 1;
    main->tabsForm()->InitializeTabs();
    ResizeCurrentWorksheet();
    if (auto* intro = qobject_cast<frm11Intro*>(LoadWorksheetForm(QStringLiteral("tab11"))))
        intro->Setup(1);
}

} // namespace

void LoadFromFile()
{
    core::Trace(QStringLiteral("a1Tolmar.LoadFromFile"));
    ui::WaitCursor hourglass;
    try {
        ShowLoadedFile();
    } catch (...) {
        // A file that cannot be brought on screen is not left open behind a half-built page.
        CloseDatafileIfOpen();
        CloseFile();
        throw;
    }
}

void CloseFile()
{
    // The worksheet goes first, so that nothing it holds outlives the caches it points into.
    UnloadCurrentWorksheet();
    ClearCollections();
    frm0_Tolmar* main = frm0_Tolmar::instance();
    if (main) {
        main->unloadStartPage();
        main->unloadTabs();
        main->setWindowTitle(QStringLiteral("Tolmar"));
        main->fileItem(frm0_Tolmar::FileSaveAs)->setEnabled(false);
        main->topMenu(frm0_Tolmar::SectionMenu)->setEnabled(false);
        main->topMenu(frm0_Tolmar::WorksheetMenu)->setEnabled(false);
    }
    StartWithoutFile();
}

void CloseDatafileIfOpen()
{
    if (core::gFileOpen())
        core::CloseDatafile();
}

} // namespace shell
