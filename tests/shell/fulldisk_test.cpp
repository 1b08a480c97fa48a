// A full disk under the data file: opening it says so and leaves it closed and unlocked, and
// closing the program with edits the file could not take keeps the program open until they
// are stored, kept in a copy elsewhere, or given up by the user; a save that fails for another
// cause says so, and no full disk.

#include "shellfixture.h"

#include "shell/frm01start.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <memory>
#include <optional>

using namespace shelltest;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString StoredProperty(const QString& path, const QString& key)
{
    auto db = dao::Database::Open(path, dao::OpenOptions{false, true});
    auto rs = db->OpenRecordset("SELECT Value FROM Properties WHERE Property = ?", {key});
    return rs->Eof() ? QString() : rs->Field(0).toString();
}

class FullDiskTest : public ShellTest {
protected:
    // The file on a disk of its own, a worksheet shown whose save writes an edit into the file.
    QString startOnDisk()
    {
        const QString folder = dir.filePath("disk");
        QDir().mkdir(folder);
        disk.emplace(folder);
        const QString path = CopyTemplate(dir, "disk/Fire1.tlm");
        window->Startup(path);
        EXPECT_TRUE(core::gFileOpen());
        window->mnuSection_Click(4);
        window->mnuTab_Click(3);
        form()->onSave = [] { core::Property_Set("OverheadTeam", "Type 2"); };
        prompter.clear();
        return path;
    }

    // Closes the program with edits its last save could not store: it stays open, on the
    // worksheet with the edits, and asks once whether to lose them. The question's text.
    QString closeKeepsThem()
    {
        prompter.answer(ui::Answer::No);
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(core::gFileOpen());
        EXPECT_EQ(id(), QStringLiteral("tab43")) << "the worksheet stays, with its edits";
        EXPECT_EQ(prompter.messages().size(), 1);
        if (prompter.messages().isEmpty())
            return {};
        const ui::Message& question = prompter.messages()[0];
        EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(question.defaultButton, ui::Answer::No);
        EXPECT_TRUE(question.text.startsWith("The changes on this worksheet could not be saved:\r\n")) << question.text.toStdString();
        EXPECT_TRUE(question.text.endsWith("\r\nClose anyway and lose these changes?")) << question.text.toStdString();
        return question.text;
    }
    // Once the edits can be stored, the next close stores them and ends the program without a word.
    void closeStoresThem(const QString& path)
    {
        prompter.clear();
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_FALSE(core::gFileOpen());
        EXPECT_EQ(StoredProperty(path, "OverheadTeam"), "Type 2");
    }

    // Closed before the disk goes (TearDown), the disk after.
    std::optional<testsupport::FullDisk> disk;
};

const char* const kDiskFull = "database or disk is full";

TEST_F(FullDiskTest, AFileOnAFullDiskNamedOnTheCommandLineIsClosedWithAMessage)
{
    const QString folder = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    disk.emplace(folder);
    const QString path = CopyTemplate(dir, "disk/Fire1.tlm");
    const QByteArray before = Bytes(path);
    disk->fill();
    window->Startup(path);
    disk->empty();
    EXPECT_FALSE(core::gFileOpen());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QString("The file %1 cannot be opened: the disk it is on is full.\r\nNothing in it "
                                                   "has been changed. Free some space on that disk, and open it again.")
                                               .arg(QFileInfo(path).absoluteFilePath()));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_NO_THROW(dao::Database::Open(path)) << "the file is unlocked";
    ASSERT_TRUE(window->startPageLoaded());
    EXPECT_TRUE(window->startPage()->cmdOpen()->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolmar Advanced"));
}

TEST_F(FullDiskTest, ClosingWithEditsTheFullDiskCannotTakeKeepsTheProgramOpen)
{
    const QString path = startOnDisk();
    disk->fill();
    const QString question = closeKeepsThem();
    EXPECT_TRUE(question.contains(kDiskFull));
    EXPECT_TRUE(question.contains("\r\n\r\nFree some space on the disk and close again, or keep them in another file "
                                  "with File, Save As.\r\n"))
        << question.toStdString();

    // Space freed: the next close stores the edits.
    disk->empty();
    closeStoresThem(path);
}

// A save the file itself refuses (a key it holds already) is told as what it is: freeing space on
// a disk that has room would not help, nor would a copy of the file. The user stays with the
// edits unless they choose to lose them, and once the edit is one the file takes, the close
// stores it.
TEST_F(FullDiskTest, ClosingWithEditsTheFileRefusesTellsWhyAndBlamesNoDisk)
{
    const QString path = startWithFile();
    window->mnuSection_Click(4);
    window->mnuTab_Click(3);
    const auto property = std::make_shared<QString>(QStringLiteral("DataFormatID"));
    form()->onSave = [property] {
        core::gDatabase()->Execute(QStringLiteral("INSERT INTO Properties (Property, Value) VALUES (?, 'Type 2')"), {*property});
    };
    prompter.clear();
    const QString question = closeKeepsThem();
    EXPECT_TRUE(question.contains("UNIQUE constraint failed: Properties.Property")) << question.toStdString();
    EXPECT_TRUE(question.contains("\r\n\r\nThe file refuses them as they are: change them on the worksheet and close "
                                  "again.\r\n"))
        << question.toStdString();
    EXPECT_FALSE(question.contains("space")) << question.toStdString();

    // The edit made one the file takes: the next close stores it.
    *property = QStringLiteral("OverheadTeam");
    closeStoresThem(path);
}

TEST_F(FullDiskTest, TheUserMayCloseAndLoseTheEdits)
{
    const QString path = startOnDisk();
    disk->fill();
    prompter.answer(ui::Answer::No);
    window->mnuFile_Click(9);   // File, Exit asks as the close box does
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].buttons, ui::Buttons::YesNo);
    prompter.answer(ui::Answer::Yes);
    EXPECT_TRUE(window->close());
    disk->empty();
    EXPECT_FALSE(core::gFileOpen());
    EXPECT_EQ(StoredProperty(path, "OverheadTeam"), "");
    EXPECT_NO_THROW(dao::Database::Open(path));
}

TEST_F(FullDiskTest, SaveAsElsewhereTakesTheEditsTheFullDiskCannot)
{
    const QString path = startOnDisk();
    const QByteArray before = Bytes(path);
    disk->fill();
    const QString copy = dir.filePath("Copy of Fire1.tlm");
    prompter.file(copy);
    window->mnuFile_Click(4);
    ASSERT_GE(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(kDiskFull)) << "the failed save is reported first";
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 2");
    EXPECT_EQ(id(), QStringLiteral("tab11")) << "the copy is loaded as after any Save As";
    disk->empty();
    EXPECT_EQ(Bytes(path), before);

}

TEST_F(FullDiskTest, ASaveAsOntoTheFullDiskLeavesTheFileAndItsEditsOnScreen)
{
    const QString path = startOnDisk();
    disk->fill();
    prompter.file(dir.filePath("disk/Copy of Fire1.tlm"));
    window->mnuFile_Click(4);
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[1].text.contains("the disk it is on is full")) << prompter.messages()[1].text.toStdString();
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), path);
    EXPECT_EQ(id(), QStringLiteral("tab43"));

    disk->empty();
    prompter.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(StoredProperty(path, "OverheadTeam"), "Type 2");
}

} // namespace
