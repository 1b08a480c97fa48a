// A report run lets the screen catch up between its sections, and takes no input meanwhile: a
// user who presses the window's close box, File > Open or another worksheet's tab while it runs
// finds the report made, the worksheet still on screen and the file as it was. A report written
// to a file goes where the user names it, and replaces a file there only when the user says so.

#include "support/mainwindow_fixture.h"
#include "support/rerun.h"

#include "platform/tabs/indextab.h"
#include "reports/frmpreview.h"
#include "reports/reportproduction.h"
#include "shell/frm02tabs.h"
#include "worksheets/report/frm83reports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTimer>

#include <sys/stat.h>

namespace {

class ReportRunTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        reports::UnloadPreviewWindow();
        MainWindowFixture::TearDown();
    }

    QByteArray FileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What a user's hand does: a click in the middle of a rectangle of a widget.
    static void Click(QWidget* widget, const QRect& where)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, where.center());
    }

    void PressCloseBox()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::sendEvent(window->windowHandle(), &close);
    }

    void ChooseFileOpen()
    {
        QMenuBar* bar = window->menuBar();
        QAction* file = bar->actions().value(0);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->text(), QStringLiteral("&File"));
        Click(bar, bar->actionGeometry(file));
        QMenu* menu = file->menu();
        QAction* open = menu->actions().value(1);
        ASSERT_EQ(open->text(), QStringLiteral("&Open"));
        Click(menu, menu->actionGeometry(open));
    }

    void PressTopicsTab()
    {
        QTabBar* row = window->tabsForm()->vsTab2()->bar();
        Click(row, row->tabRect(2));
    }

    static QPushButton* Button(QWidget* on, const QString& caption)
    {
        for (QPushButton* button : on->findChildren<QPushButton*>())
            if (button->text() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    // The report worksheet, with the Situation section ticked.
    worksheets::report::frm83Reports* ShowReportWorksheet()
    {
        window->mnuSection_Click(7);
        auto* form = Show<worksheets::report::frm83Reports>(3);
        if (form)
            form->chkSection(1)->setChecked(true);
        return form;
    }

    // The commands that write a report to a file, each answered in its dialog with the file: the
    // print dialog's printing to a PDF file, and Save to File's RTF file.
    enum class Command { Print, SetupThenPrint, PrintReport, PrintPage, SaveToFile, PreviewSaveToFile };

    void Send(worksheets::report::frm83Reports* form, Command command, const QString& file)
    {
        switch (command) {
        case Command::Print:
            prompter.printTo(file);
            Button(form, QStringLiteral("&Print"))->click();
            break;
        case Command::SetupThenPrint:
            prompter.printTo(file);
            window->mnuFile_Click(shell::frm0_Tolmar::FilePrinterSetup);
            prompter.printTo(QString());   // the dialog accepted as Printer Setup left it
            Button(form, QStringLiteral("&Print"))->click();
            break;
        case Command::PrintReport:
            prompter.printTo(file);
            Button(&reports::PreviewWindow(), QStringLiteral("Print Report"))->click();
            break;
        case Command::PrintPage:
            prompter.printTo(file);
            Button(&reports::PreviewWindow(), QStringLiteral("Print Page"))->click();
            break;
        case Command::SaveToFile:
            prompter.file(file);
            Button(form, QStringLiteral("Save to File..."))->click();
            break;
        case Command::PreviewSaveToFile:
            prompter.file(file);
            Button(&reports::PreviewWindow(), QStringLiteral("Save to File"))->click();
            break;
        }
    }

    static const char* NameOf(Command command)
    {
        switch (command) {
        case Command::Print: return "Print";
        case Command::SetupThenPrint: return "File, Printer Setup, then Print";
        case Command::PrintReport: return "the preview's Print Report";
        case Command::PrintPage: return "the preview's Print Page";
        case Command::SaveToFile: return "Save to File";
        case Command::PreviewSaveToFile: return "the preview's Save to File";
        }
        return "";
    }
};

QByteArray Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills the disk of the folder with a file "filler", until it holds nothing more.
bool Fill(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

// Which file stands at a name: a file replaced by another of the same bytes is told apart.
ino_t Inode(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST_F(ReportRunTest, CloseOpenAndATabPressedDuringARunAreDropped)
{
    window->mnuSection_Click(7);
    auto* form = Show<worksheets::report::frm83Reports>(3);
    ASSERT_NE(form, nullptr);
    for (int i = 1; i <= reports::kSectionCount; ++i)
        form->chkSection(i)->setChecked(true);
    QPushButton* preview = nullptr;
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Pre&view"))
            preview = button;
    ASSERT_NE(preview, nullptr);
    // An undisturbed run first: it stores the default of a setting it reads.
    QTest::mouseClick(preview, Qt::LeftButton);
    reports::PreviewWindow().hide();
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());

    // Due at the first moment the run lets the event loop go, after its first section.
    bool pressedMidRun = false;
    QTimer::singleShot(0, window.get(), [&] {
        pressedMidRun = reports::ReportRunning();
        PressTopicsTab();
        ChooseFileOpen();
        PressCloseBox();
    });
    QTest::mouseClick(preview, Qt::LeftButton);

    EXPECT_TRUE(pressedMidRun);
    EXPECT_FALSE(reports::ReportRunning());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_TRUE(prompter.dialogs().isEmpty()) << "no file was asked for";
    // The whole report is there: the preview shows it, a page at least for each section.
    EXPECT_TRUE(reports::PreviewWindow().isVisible());
    EXPECT_GT(reports::VSPrinter1().PageCount(), 19);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(core::gFileOpen());
    EXPECT_EQ(shell::CurrentWorksheetForm(), form);
    EXPECT_EQ(worksheets::gCurrentWorksheetID, QStringLiteral("tab83"));
    EXPECT_EQ(window->tabsForm()->vsTab2()->currentTab(), 3);
    EXPECT_EQ(FileBytes(), before);

    // Once the run is over the same hand works again.
    PressTopicsTab();
    EXPECT_EQ(worksheets::gCurrentWorksheetID, QStringLiteral("tab82"));
}

// Each print goes to the file named for it in the print dialog, by every command that prints, one
// after another in one run; a file printed before stays as it was. A print that fails (a folder
// that is gone, a full disk) names its own file, and the print after it goes where it is named.
TEST_F(ReportRunTest, EachPrintWritesTheFileNamedForIt)
{
    QTemporaryDir diskDir;
    ASSERT_TRUE(diskDir.isValid());
    TOLMAR_RERUN_ON_SMALL_DISK(diskDir.path(), 256 * 1024);
    const QString disk = testsupport::SmallDiskFolder();
    ASSERT_TRUE(Fill(disk));
    const QString folder = dir.filePath(QStringLiteral("printed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString gone = dir.filePath(QStringLiteral("gone"));

    auto* form = ShowReportWorksheet();
    ASSERT_NE(form, nullptr);
    Button(form, QStringLiteral("Pre&view"))->click();   // the preview's own commands print from it
    reports::PreviewWindow().hide();

    using C = Command;
    const struct {
        Command command;
        QString file;
        const char* told;   // the cause of a print that fails; nullptr: written
    } steps[] = {
        {C::Print, folder + "/a.pdf", nullptr},
        {C::Print, folder + "/b.pdf", nullptr},
        {C::SetupThenPrint, folder + "/c.pdf", nullptr},
        {C::PrintReport, folder + "/d.pdf", nullptr},
        {C::PrintPage, folder + "/e.pdf", nullptr},
        {C::Print, gone + "/f.pdf", "That folder does not exist. Choose another folder."},
        {C::Print, folder + "/g.pdf", nullptr},
        {C::PrintReport, disk + "/h.pdf", "The disk is full. Free some space on that disk, and write the report again."},
        {C::SetupThenPrint, folder + "/i.pdf", nullptr},
        {C::PrintPage, gone + "/j.pdf", "That folder does not exist. Choose another folder."},
        {C::PrintReport, folder + "/k.pdf", nullptr},
        {C::SetupThenPrint, disk + "/l.pdf", "The disk is full. Free some space on that disk, and write the report again."},
        {C::PrintPage, folder + "/m.pdf", nullptr},
    };
    struct Printed {
        QString file;
        QByteArray bytes;
        ino_t inode;
    };
    QList<Printed> printed;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << NameOf(step.command) << " to " << step.file.toStdString());
        prompter.clear();
        Send(form, step.command, step.file);
        EXPECT_EQ(prompter.printDialogs().size(), step.command == C::SetupThenPrint ? 2 : 1);
        if (step.told) {
            ASSERT_EQ(prompter.messages().size(), 1);
            const QString told = prompter.messages()[0].text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("The report could not be written to\r\n") + step.file + QStringLiteral("\r\n")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromLatin1(step.told))) << told.toStdString();
            EXPECT_FALSE(QFileInfo::exists(step.file));
        } else {
            EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
            const QByteArray pdf = Read(step.file);
            EXPECT_TRUE(pdf.startsWith("%PDF") && pdf.endsWith("%%EOF\n")) << "not written";
            printed.append({step.file, pdf, Inode(step.file)});
        }
        for (const Printed& earlier : std::as_const(printed)) {
            if (earlier.file == step.file)
                continue;
            EXPECT_EQ(Read(earlier.file), earlier.bytes) << earlier.file.toStdString() << " was written again";
            EXPECT_EQ(Inode(earlier.file), earlier.inode) << earlier.file.toStdString() << " was replaced";
        }
        QStringList names;
        for (const Printed& p : std::as_const(printed))
            names << QFileInfo(p.file).fileName();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), names) << "only the files named were written";
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
        EXPECT_FALSE(QFileInfo::exists(gone));
    }
}

// A report the full disk cannot take leaves nothing of it on that disk, even while the user reads
// why: what it began there holds room the user is asked to free, and a program ended meanwhile
// would leave it there for good. The whole report, so that the disk refuses it part way.
TEST_F(ReportRunTest, AReportTheFullDiskRefusesLeavesNothingThereWhileItIsTold)
{
    QTemporaryDir diskDir;
    ASSERT_TRUE(diskDir.isValid());
    TOLMAR_RERUN_ON_SMALL_DISK(diskDir.path(), 256 * 1024);
    const QString disk = testsupport::SmallDiskFolder();
    ASSERT_TRUE(Fill(disk));
    auto* form = ShowReportWorksheet();
    ASSERT_NE(form, nullptr);
    for (int i = 1; i <= reports::kSectionCount; ++i)
        form->chkSection(i)->setChecked(true);
    Button(form, QStringLiteral("Pre&view"))->click();
    reports::PreviewWindow().hide();

    using C = Command;
    for (const Command command : {C::SaveToFile, C::PreviewSaveToFile, C::Print, C::SetupThenPrint, C::PrintReport, C::PrintPage}) {
        SCOPED_TRACE(NameOf(command));
        const bool rtf = command == C::SaveToFile || command == C::PreviewSaveToFile;
        const QString file = QDir(disk).filePath(rtf ? QStringLiteral("Fire1.rtf") : QStringLiteral("Fire1.pdf"));
        QStringList whileTold;
        prompter.clear();
        prompter.whileAsked([&] { whileTold = QDir(disk).entryList(QDir::Files | QDir::Hidden); });
        Send(form, command, file);
        prompter.whileAsked({});
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("The report could not be written to\r\n") + file +
                                                   QStringLiteral("\r\nThe disk is full. Free some space on that disk, and "
                                                                  "write the report again."));
        EXPECT_EQ(whileTold, QStringList{QStringLiteral("filler")});
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
    }
}

// A report file the user names where one stands already (the report finished in a word
// processor, a PDF printed before) is replaced only when the user says so: No leaves it byte for
// byte as it was and writes nothing, Yes replaces it with the whole report.
TEST_F(ReportRunTest, AnEarlierReportIsReplacedOnlyWhenTheUserSaysSo)
{
    auto* form = ShowReportWorksheet();
    ASSERT_NE(form, nullptr);
    Button(form, QStringLiteral("Pre&view"))->click();
    reports::PreviewWindow().hide();
    const QByteArray earlier = "{\\rtf1 the report as the user finished it}";
    int n = 0;
    using C = Command;
    for (const Command command : {C::SaveToFile, C::PreviewSaveToFile, C::Print, C::SetupThenPrint, C::PrintReport, C::PrintPage}) {
        for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
            const bool rtf = command == C::SaveToFile || command == C::PreviewSaveToFile;
            SCOPED_TRACE(testing::Message() << NameOf(command) << (answer == ui::Answer::Yes ? ", Yes" : ", No"));
            const QString folder = dir.filePath(QStringLiteral("reports%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = QDir(folder).filePath(rtf ? QStringLiteral("Fire1.rtf") : QStringLiteral("Fire1.pdf"));
            {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
            }
            const ino_t inode = Inode(file);

            prompter.clear();
            prompter.answer(answer);
            Send(form, command, file);
            ASSERT_FALSE(prompter.messages().isEmpty());
            const ui::Message& question = prompter.messages()[0];
            EXPECT_EQ(question.text, QStringLiteral("The file\r\n") + file + QStringLiteral("\r\nalready exists. Do you want to replace it?"));
            EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
            EXPECT_EQ(question.defaultButton, ui::Answer::No);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
            const QByteArray now = Read(file);
            if (answer == ui::Answer::No) {
                EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().value(1).text.toStdString();
                EXPECT_EQ(now, earlier);
                EXPECT_EQ(Inode(file), inode);
            } else {
                // Save to File tells where the report went; a print says nothing more.
                EXPECT_EQ(prompter.messages().size(), rtf ? 2 : 1) << prompter.messages().last().text.toStdString();
                if (rtf)
                    EXPECT_TRUE(now.startsWith("{\\rtf1") && now.contains("Situation")) << now.left(60).toStdString();
                else
                    EXPECT_TRUE(now.startsWith("%PDF") && now.endsWith("%%EOF\n"));
            }
        }
    }
}
