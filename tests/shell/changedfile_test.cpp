// The open file changed by another program while the user works: the user is told at once, nothing
// more is written into it, and File, Save As keeps the analysis on screen with the edits its
// save could not store. A name too long for the journal beside it is refused at start-up.

#include "shellfixture.h"

#include "model/c34nvctable.h"
#include "shell/frm01start.h"
#include "support/cutsave.h"
#include "support/filechange.h"
#include "support/mainwindow_fixture.h"
#include "support/rowsdigest.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <functional>

#include <unistd.h>

using namespace shelltest;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Changed(const QString& path)
{
    return QString("The file %1 was changed, replaced, moved or deleted by another program while it was open here, so "
                   "nothing more will be written into it. To keep the analysis on screen, save it in another file with "
                   "File, Save As.")
        .arg(path);
}

class ChangedFileShellTest : public ShellTest {
protected:
    void change(testsupport::FileChange how, const QString& path)
    {
        ASSERT_TRUE(testsupport::ChangeFile(how, path, CopyTemplate(dir, "Other.tlm"), dir.filePath("Moved.tlm")));
    }
};

// The user edits a worksheet; meanwhile the file is changed. The next save tells them, and Save As
// keeps the analysis with the edit that save could not store.
TEST_F(ChangedFileShellTest, SaveAsKeepsTheAnalysisOnScreenWithTheEditsTheFileCouldNotTake)
{
    for (const auto& c : testsupport::kFileChanges) {
        SCOPED_TRACE(c.name);
        const QString path = startWithFile("Fire.tlm");
        const QString copy = dir.filePath("Kept.tlm");
        QFile::remove(copy);
        window->mnuSection_Click(4);
        window->mnuTab_Click(3);
        ASSERT_NE(form(), nullptr);
        form()->onSave = [] { core::Property_Set("OverheadTeam", "Type 2"); };
        core::Property_Set("UseNVCGains", "Yes");
        const QByteArray held = testsupport::Digest(core::gDatabase()->handle());

        change(c.change, path);
        const QByteArray atPath = Bytes(path);
        prompter.clear();
        prompter.file(copy);
        window->mnuFile_Click(4);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages()[0].text, "The changes on this worksheet could not be saved:\r\n" + Changed(path));
        EXPECT_EQ(prompter.messages().size(), 1);
        ASSERT_TRUE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase()->Path(), copy);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolmar Advanced:  [Kept.tlm]  Cedar Ridge"));
        EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 2") << "the edit its save could not store";
        EXPECT_EQ(core::Property_Get("UseNVCGains"), "Yes");
        window->close();
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(Bytes(path), atPath) << "nothing written into the changed file";
        // Row for row, what the program held, but for the copy's name and the edit.
        auto kept = dao::Database::Open(copy);
        kept->Execute("UPDATE Properties SET Value = ? WHERE Property = 'FullFileName'", {path});
        kept->Execute("DELETE FROM Properties WHERE Property = 'OverheadTeam'");
        EXPECT_EQ(testsupport::Digest(kept->handle()), held);
        kept->Close();
        // The next case starts the program anew.
        window.reset();
        window = std::make_unique<shell::frm0_Tolmar>();
        window->resize(1000, 740);
        window->show();
    }
}

// The user only looks: the next worksheet shown tells them, once; a save tells them again.
TEST_F(ChangedFileShellTest, AWorksheetShownTellsOnceThatTheFileWasChanged)
{
    const QString path = startWithFile("Fire.tlm");
    window->mnuSection_Click(2);
    change(testsupport::FileChange::CopiedOverInPlace, path);
    const QByteArray atPath = Bytes(path);
    prompter.clear();
    window->mnuTab_Click(2);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, Changed(path));
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(id(), QStringLiteral("tab22")) << "the analysis stays on screen";
    window->mnuTab_Click(3);
    window->mnuSection_Click(4);
    window->mnuTab_Click(3);
    EXPECT_EQ(prompter.messages().size(), 1);

    form()->onSave = [] { core::Property_Set("OverheadTeam", "Type 2"); };
    window->mnuTab_Click(4);
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[1].text, "The changes on this worksheet could not be saved:\r\n" + Changed(path));
    EXPECT_EQ(Bytes(path), atPath);
}

// Another analysis moved over the open file with the journal of a save of it cut short: the user is
// told, and nothing the program does from then on, to the end of the open by every way out of it,
// reads or writes either of them.
TEST_F(ChangedFileShellTest, AnotherAnalysisMovedOverTheFileIsLeftAsItIsByEveryWayOut)
{
    using shell::frm0_Tolmar;
    const struct {
        const char* name;
        std::function<void()> leave;
    } waysOut[] = {
        {"File, New", [this] { prompter.file(dir.filePath("New.tlm")); window->mnuFile_Click(frm0_Tolmar::FileNew); }},
        {"File, Open", [this] { prompter.file(CopyTemplate(dir, "Next.tlm")); window->mnuFile_Click(frm0_Tolmar::FileOpen); }},
        {"File, Save As", [this] { prompter.file(dir.filePath("Kept.tlm")); window->mnuFile_Click(frm0_Tolmar::FileSaveAs); }},
        {"File, Exit", [this] { window->mnuFile_Click(frm0_Tolmar::FileExit); }},
    };
    for (const auto& way : waysOut) {
        SCOPED_TRACE(way.name);
        for (const char* name : {"New.tlm", "Next.tlm", "Kept.tlm"})
            QFile::remove(dir.filePath(name));
        const QString other = CopyTemplate(dir, "Other.tlm");
        ASSERT_TRUE(testsupport::LeaveCutShort(other, "INSERT INTO Properties VALUES ('FireName', 'Other')"));
        const QString path = startWithFile("Fire.tlm");
        core::Property_Set("UseNVCGains", "Yes");
        ASSERT_EQ(std::rename(QFile::encodeName(other), QFile::encodeName(path)), 0);
        ASSERT_EQ(std::rename(QFile::encodeName(other + "-journal"), QFile::encodeName(path + "-journal")), 0);
        const QByteArray atPath = Bytes(path);
        const QByteArray journal = Bytes(path + "-journal");

        prompter.clear();
        window->mnuTab_Click(2);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, Changed(path));
        EXPECT_THROW(core::Property_Set("UseNVCGains", "No"), dao::Error);
        way.leave();
        EXPECT_FALSE(core::gDatabase() && core::gDatabase()->Path() == path) << "the open goes on";
        EXPECT_EQ(Bytes(path), atPath);
        EXPECT_EQ(Bytes(path + "-journal"), journal);
        // The next case starts the program anew.
        window.reset();
        if (core::gFileOpen())
            core::CloseDatafile();
        window = std::make_unique<shell::frm0_Tolmar>();
        window->resize(1000, 740);
        window->show();
    }
}

// Closing with edits the changed file could not take: what happened and what to do, and then, apart
// from it, whether to close all the same.
TEST_F(ChangedFileShellTest, ClosingAfterTheFileWasChangedAsksApartFromWhatToDo)
{
    const QString path = startWithFile("Fire.tlm");
    window->mnuSection_Click(4);
    window->mnuTab_Click(3);
    ASSERT_NE(form(), nullptr);
    form()->onSave = [] { core::Property_Set("OverheadTeam", "Type 2"); };
    change(testsupport::FileChange::CopiedOverInPlace, path);
    const QByteArray atPath = Bytes(path);
    prompter.clear();
    prompter.answer(ui::Answer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "The changes on this worksheet could not be saved:\r\n" + Changed(path) +
                                               "\r\n\r\nClose anyway and lose these changes?");
    EXPECT_EQ(prompter.messages()[0].buttons, ui::Buttons::YesNo);
    prompter.answer(ui::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Bytes(path), atPath);
}

// A name whose journal would pass the folder's longest is refused from the command line before
// anything is written, with what to do.
TEST_F(ChangedFileShellTest, ANameTooLongForItsJournalIsRefusedAtStartUp)
{
    const long most = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    const QString name = QString(int(most - 8 + 1 - 4), QChar('f')) + ".tlm";
    const QString path = CopyTemplate(dir, name);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray before = Bytes(path);
    window->Startup(path);
    EXPECT_FALSE(core::gFileOpen());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(
        QString("The file %1 cannot be opened: its name is too long.\r\n").arg(QFileInfo(path).absoluteFilePath())))
        << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString("A name of at most %1 bytes fits").arg(most - 8)));
    ASSERT_TRUE(window->startPageLoaded());
    EXPECT_TRUE(window->startPage()->cmdOpen()->isVisible());
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

} // namespace

namespace {

class ChangedFileWindowTest : public MainWindowFixture {};

} // namespace

// Natural Resource Impacts stores a setting it reads as it is shown, when the file has none. With
// the file changed elsewhere, showing it tells the user once, in the words that say what to do
// and nothing before them, and the worksheet comes up as every other does.
TEST_F(ChangedFileWindowTest, AWorksheetThatStoresAsItIsShownTellsOnceWhatToDo)
{
    core::gDatabase()->Execute("DELETE FROM Properties WHERE Property = 'UseNVCGains'");
    model::ForgetUseNVCGains();
    window->mnuSection_Click(5);
    const QString other = CopyTemplate(dir, "Other.tlm");
    ASSERT_TRUE(testsupport::ChangeFile(testsupport::FileChange::CopiedOverInPlace, path, other, dir.filePath("Moved.tlm")));
    const QByteArray atPath = Bytes(path);
    prompter.clear();
    window->mnuTab_Click(5);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, Changed(path));
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(worksheets::gCurrentWorksheetID.startsWith("tab55")) << worksheets::gCurrentWorksheetID.toStdString();
    EXPECT_EQ(Bytes(path), atPath);
}
