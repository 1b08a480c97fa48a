// A full disk under the data file: opening it says so and leaves it closed and unlocked, and
// closing the program with edits the file could not take keeps the program open until they
// are stored, kept in a copy elsewhere, or given up by the user; a save that fails for another
// cause says so, and no full disk. Every other way of leaving the worksheet keeps the user on it
// with the edits as typed, says what to do, and stores them once the disk has room.

#include "shellfixture.h"

#include "model/c34nvctable.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "platform/grid/grid.h"
#include "platform/richtext/richtexteditor.h"
#include "shell/frm01start.h"
#include "support/fulldisk.h"
#include "support/keeppicture.h"
#include "support/mainwindow_fixture.h"
#include "support/rerun.h"
#include "worksheets/analysis/frm563dailycost.h"
#include "worksheets/common/modaldialog.h"
#include "worksheets/common/topiceditor.h"
#include "worksheets/objectives_alternatives/frm42alternatives.h"
#include "worksheets/setup_situation/frm15srmaster.h"
#include "worksheets/setup_situation/frm15zsrmadd.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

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
        EXPECT_TRUE(question.text.endsWith("\r\n\r\nClose anyway and lose these changes?")) << "the question stands apart: "
                                                                                          << question.text.toStdString();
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

// A save the full disk refused is told in words on a line of its own, without the statement the
// disk refused or the engine's text.
const char* const kDiskFull = "\r\nThe disk that holds the data file is full.\r\n";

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

// Edits the file refuses are refused by its copy too: Save As leaves them on screen, over the
// copy, with what to do, and once they are ones the file takes the next leave stores them there.
TEST_F(FullDiskTest, ASaveAsWhoseCopyRefusesTheEditsTooKeepsThemOnScreen)
{
    startWithFile();
    window->mnuSection_Click(4);
    window->mnuTab_Click(3);
    const QPointer<RecordingForm> sheet = form();
    ASSERT_FALSE(sheet.isNull());
    QTest::keyClicks(sheet->edit, "DataFormatID");
    sheet->onSave = [sheet] {
        core::gDatabase()->Execute(QStringLiteral("INSERT INTO Properties (Property, Value) VALUES (?, 'Type 2')"),
                                   {sheet->edit->text()});
    };
    prompter.clear();
    const QString copy = dir.filePath("Copy of Fire1.tlm");
    prompter.file(copy);
    window->mnuFile_Click(4);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->edit->text(), "DataFormatID");
    EXPECT_EQ(id(), QStringLiteral("tab43"));
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    EXPECT_TRUE(window->windowTitle().contains("[Copy of Fire1")) << window->windowTitle().toStdString();
    ASSERT_EQ(prompter.messages().size(), 2) << "the file's refusal, then the copy's";
    for (const ui::Message& told : prompter.messages())
        EXPECT_TRUE(told.text.endsWith("\r\n\r\nThe file refuses them as they are: change them on the worksheet and try "
                                       "again."))
            << told.text.toStdString();

    prompter.clear();
    sheet->edit->setText("OverheadTeam");
    window->mnuTab_Click(4);
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(id(), QStringLiteral("tab44"));
    EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 2");
}

// The ways a user leaves a worksheet other than closing the program, each taken as the user takes
// it; a file dialog that comes up is cancelled.
struct Way {
    const char* name;
    std::function<void(shell::frm0_Tolmar&)> leave;
};
void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

void ClickTab(tabs::IndexTab* row, int position)
{
    QTabBar* bar = row->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(position).center());
}

const Way kWays[] = {
    {"WorksheetTab", [](shell::frm0_Tolmar& w) { ClickTab(w.tabsForm()->vsTab2(), 4); }},
    {"WorksheetMenu", [](shell::frm0_Tolmar& w) { w.tabItem(2)->trigger(); }},
    {"WorksheetRowByKey", [](shell::frm0_Tolmar& w) { QTest::keyClick(w.tabsForm()->vsTab2()->bar(), Qt::Key_Right); }},
    {"SectionTab", [](shell::frm0_Tolmar& w) { ClickTab(w.tabsForm()->vsTab1(), 3); }},
    {"SectionMenu", [](shell::frm0_Tolmar& w) { w.sectionItem(5)->trigger(); }},
    {"ReportSection", [](shell::frm0_Tolmar& w) { ClickTab(w.tabsForm()->vsTab1(), 7); }},
    {"FileNew", [](shell::frm0_Tolmar& w) { w.fileItem(shell::frm0_Tolmar::FileNew)->trigger(); }},
    {"FileOpen", [](shell::frm0_Tolmar& w) { w.fileItem(shell::frm0_Tolmar::FileOpen)->trigger(); }},
    {"FileSaveAs", [](shell::frm0_Tolmar& w) { w.fileItem(shell::frm0_Tolmar::FileSaveAs)->trigger(); }},
    {"PrinterSetup", [](shell::frm0_Tolmar& w) { w.fileItem(shell::frm0_Tolmar::FilePrinterSetup)->trigger(); }},
};

class LeavingOnAFullDiskTest : public FullDiskTest, public ::testing::WithParamInterface<Way> {};

TEST_P(LeavingOnAFullDiskTest, KeepsTheUserOnTheWorksheetWithTheTextAsTyped)
{
    const QString path = startOnDisk();
    const QPointer<RecordingForm> sheet = form();
    ASSERT_FALSE(sheet.isNull());
    sheet->onSave = [sheet] { core::Property_Set("OverheadTeam", sheet->edit->text()); };
    QTest::keyClicks(sheet->edit, "Type 1 team by 0600");
    disk->fill();

    GetParam().leave(*window);
    ASSERT_FALSE(sheet.isNull()) << "the worksheet and what is typed on it stay";
    EXPECT_EQ(sheet, form());
    EXPECT_EQ(sheet->edit->text(), "Type 1 team by 0600");
    EXPECT_EQ(id(), QStringLiteral("tab43"));
    EXPECT_EQ(worksheets::gCurrentSection, 4);
    EXPECT_EQ(tabs()->vsTab1()->currentTab(), 4);
    EXPECT_EQ(tabs()->vsTab2()->currentTab(), 3);
    EXPECT_EQ(checkedSection(), 4);
    EXPECT_EQ(checkedWorksheet(), 3);
    EXPECT_TRUE(core::gFileOpen());
    ASSERT_EQ(prompter.messages().size(), 1);
    const ui::Message& told = prompter.messages()[0];
    EXPECT_TRUE(told.text.startsWith("The changes on this worksheet could not be saved:\r\n")) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(kDiskFull)) << told.text.toStdString();
    EXPECT_TRUE(told.text.endsWith("\r\n\r\nFree some space on the disk and try again, or keep them in another file with "
                                   "File, Save As."))
        << told.text.toStdString();
    EXPECT_EQ(core::Property_Get("OverheadTeam"), "");

    // Space freed: the same way out stores the text, without a word.
    disk->empty();
    prompter.clear();
    GetParam().leave(*window);
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 1 team by 0600");
    window.reset();
    core::CloseDatafile();
    EXPECT_EQ(StoredProperty(path, "OverheadTeam"), "Type 1 team by 0600");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LeavingOnAFullDiskTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

// The program's own worksheets and model, as a user meets them: a long description added to an
// alternative on Identify Alternatives while the disk is full, and another worksheet chosen.
class FullDiskWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        disk.emplace(dir.path());
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        disk.reset();
    }
    std::optional<testsupport::FullDisk> disk;
};

TEST_F(FullDiskWindowTest, ADescriptionAddedOnIdentifyAlternativesOutlastsAFullDisk)
{
    window->mnuSection_Click(4);
    const QPointer<worksheets::frm42Alternatives> sheet = Show<worksheets::frm42Alternatives>(2);
    ASSERT_FALSE(sheet.isNull());
    ASSERT_NE(sheet->current(), nullptr);
    const int key = sheet->current()->ItemKey();
    auto* body = sheet->topic()->bodyEditor()->textEdit();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    QString added;
    while (added.size() < 8000)
        added += QStringLiteral("Hold the dozer line on the east flank until the wind turns. ");
    added.truncate(8000);
    QApplication::clipboard()->setText(added);
    QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(body->toPlainText().contains(added));
    const QString typed = body->toPlainText();

    disk->fill();
    prompter.whileAsked([this] { testsupport::KeepPicture(*window, "fulldisk-tab42-told.png"); });
    ClickTab(window->tabsForm()->vsTab2(), 3);
    prompter.whileAsked({});
    testsupport::KeepPicture(*window, "fulldisk-tab42-stays.png");
    ASSERT_FALSE(sheet.isNull()) << "the worksheet stays, with the description as typed";
    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab42");
    EXPECT_EQ(body->toPlainText(), typed);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(kDiskFull)) << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.messages()[0].text.contains("Free some space on the disk and try again"));

    // Space freed: the worksheet is left, and the description is in the file when it is opened again.
    disk->empty();
    prompter.clear();
    ClickTab(window->tabsForm()->vsTab2(), 3);
    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab43");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_TRUE(window->close());
    testsupport::CloseMainWindow(window);
    window = std::make_unique<shell::frm0_Tolmar>();
    window->show();
    window->Startup(path);
    ASSERT_TRUE(core::gFileOpen());
    window->mnuSection_Click(4);
    auto* again = Show<worksheets::frm42Alternatives>(2);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->current(), nullptr);
    EXPECT_EQ(again->current()->ItemKey(), key);
    EXPECT_EQ(again->topic()->bodyEditor()->textEdit()->toPlainText(), typed);
}

} // namespace

// Natural Resource Impacts stores a setting it reads as it is shown, when the file has none: on a
// full disk it comes up all the same, without a word, and the setting is stored once there is room.
TEST_F(FullDiskWindowTest, AWorksheetThatStoresASettingAsItIsShownComesUpOnAFullDisk)
{
    core::gDatabase()->Execute("DELETE FROM Properties WHERE Property = 'UseNVCGains'");
    model::ForgetUseNVCGains();
    window->mnuSection_Click(5);
    disk->fill();
    window->mnuTab_Click(5);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_TRUE(worksheets::gCurrentWorksheetID.startsWith("tab55")) << worksheets::gCurrentWorksheetID.toStdString();
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "");

    disk->empty();
    window->mnuTab_Click(4);
    model::ForgetUseNVCGains();
    window->mnuTab_Click(5);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_EQ(core::Property_Get("UseNVCGains"), "No");
}

namespace {

// A list of topics whose editor shows the one chosen, as the user reaches it.
struct TopicList {
    const char* name;
    int section;
    int worksheet;
    const char* list;
};
void PrintTo(const TopicList& page, std::ostream* os) { *os << page.name; }

const TopicList kTopicLists[] = {
    {"ResourceObjectives", 1, 3, "lstRMAs"},
    {"Conditions", 2, 3, "lstTopics"},
    {"IdentifyAlternatives", 4, 2, "lstAlternatives"},
    {"DecisionTopics", 7, 2, "lstTopics"},
};

class TopicListOnAFullDiskTest : public FullDiskWindowTest, public ::testing::WithParamInterface<TopicList> {
protected:
    QListWidget* list() const
    {
        return shell::CurrentWorksheetForm()->findChild<QListWidget*>(QString::fromLatin1(GetParam().list));
    }
    worksheets::TopicEditor* editor() const { return shell::CurrentWorksheetForm()->findChild<worksheets::TopicEditor*>(); }
    QTextEdit* body() const { return editor()->bodyEditor()->textEdit(); }
    QStringList selected() const
    {
        QStringList texts;
        for (const QListWidgetItem* item : list()->selectedItems())
            texts << item->text();
        return texts;
    }
    void click(int row)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    }
};

} // namespace

// Another topic clicked while the disk is full: the topic shown could not be stored, so the list
// stays on it, highlight and all, the user is told what to do, and what is typed next goes into
// it. Once there is room, the click shows the other topic, and the first is in the file.
TEST_P(TopicListOnAFullDiskTest, TheListStaysOnTheTopicShownAndSaysWhatToDo)
{
    window->mnuSection_Click(GetParam().section);
    window->mnuTab_Click(GetParam().worksheet);
    ASSERT_NE(shell::CurrentWorksheetForm(), nullptr);
    ASSERT_NE(list(), nullptr);
    QPushButton* add = nullptr;
    for (QPushButton* button : shell::CurrentWorksheetForm()->findChildren<QPushButton*>())
        if (button->objectName().startsWith("cmdNew") || button->objectName() == "cmdAdd")
            add = button;
    while (list()->count() < 2) {
        ASSERT_NE(add, nullptr);
        add->click();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Topic %1").arg(list()->count()));
    }
    click(0);
    const QString shown = list()->item(0)->text();
    const QString other = list()->item(1)->text();
    body()->setFocus();
    body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(body(), QStringLiteral(" Crews hold the ridge."));
    prompter.clear();

    disk->fill();
    click(1);
    ASSERT_EQ(prompter.messages().size(), 1);
    const ui::Message& told = prompter.messages()[0];
    EXPECT_TRUE(told.text.startsWith("The changes on this worksheet could not be saved:\r\n")) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(kDiskFull)) << told.text.toStdString();
    EXPECT_TRUE(told.text.endsWith("\r\n\r\nFree some space on the disk and try again, or keep them in another file with "
                                   "File, Save As."))
        << told.text.toStdString();
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(selected(), QStringList{shown}) << "the highlight stays on the topic shown";
    EXPECT_TRUE(body()->toPlainText().endsWith(QStringLiteral(" Crews hold the ridge."))) << body()->toPlainText().toStdString();
    body()->setFocus();
    body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(body(), QStringLiteral(" By noon."));
    const QString typed = body()->toPlainText();
    EXPECT_TRUE(typed.endsWith(QStringLiteral(" Crews hold the ridge. By noon."))) << typed.toStdString();
    EXPECT_EQ(list()->item(0)->text(), shown);
    EXPECT_EQ(list()->item(1)->text(), other);

    disk->empty();
    prompter.clear();
    click(1);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(selected(), QStringList{other});
    EXPECT_NE(body()->toPlainText(), typed);
    click(0);
    EXPECT_EQ(body()->toPlainText(), typed) << "stored, and shown again";
}

INSTANTIATE_TEST_SUITE_P(EveryTopicList, TopicListOnAFullDiskTest, ::testing::ValuesIn(kTopicLists),
                         [](const ::testing::TestParamInfo<TopicList>& info) { return std::string(info.param.name); });

namespace {

// A dialog a worksheet opens over itself, and an edit made in it, as the user makes it.
struct EditWindow {
    const char* name;
    int section;
    int worksheet;
    const char* opener;
    std::function<void(QDialog&)> edit;
    std::function<bool(QDialog&)> shows;   // whether the dialog shows the edit
    const char* stored;                    // counts the rows that hold the edit
};
void PrintTo(const EditWindow& window, std::ostream* os) { *os << window.name; }

// A dialog a failing test leaves up is taken down unsaved, so that the test ends.
void CloseIfStillUp(QDialog& dialog)
{
    if (auto* modal = qobject_cast<worksheets::ModalDialog*>(&dialog); modal && modal->isVisible()) {
        ADD_FAILURE() << "the dialog is still up";
        modal->DropUnsaved();
    }
}

// Into the first cell of the column that takes typing.
void TypeIntoCell(QDialog& dialog, const char* gridName, int col, const QString& text)
{
    auto* g = dialog.findChild<grid::Grid*>(QString::fromLatin1(gridName));
    ASSERT_NE(g, nullptr);
    g->setFocus();
    for (int row = g->fixedRows(); row < g->rows() && !g->isEditing(); ++row) {
        g->setCurrentCell(row, col);
        g->editCell();
    }
    ASSERT_TRUE(g->isEditing());
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

const EditWindow kEditWindows[] = {
    {"DailyCost", 5, 6, "cmdDaily",
     [](QDialog& d) {
         auto* box = d.findChild<QLineEdit*>("txtContain");
         ASSERT_NE(box, nullptr);
         box->setFocus();
         box->selectAll();
         QTest::keyClicks(box, "4321");
     },
     [](QDialog& d) { return d.findChild<QLineEdit*>("txtContain")->text().remove(',') == "4321"; },
     "SELECT count(*) FROM Outcomes WHERE DailyContainCost = 4321"},
    {"CostBySize", 5, 6, "cmdSize", [](QDialog& d) { TypeIntoCell(d, "grdCosts", 2, "777"); },
     [](QDialog& d) {
         auto* g = d.findChild<grid::Grid*>("grdCosts");
         for (int row = g->fixedRows(); row < g->rows(); ++row)
             if (g->text(row, 2) == "777")
                 return true;
         return false;
     },
     "SELECT count(*) FROM SuppressionPerAcreCost WHERE Cost = 777"},
    {"FILProportions", 5, 5, "cmdFIL",
     [](QDialog& d) {
         auto* g = d.findChild<grid::Grid*>("grdFILs");
         ASSERT_NE(g, nullptr);
         const QRect cell = g->visualRect(g->gridModel()->index(1, 1));
         g->setFocus();
         QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + cell.width() * 7 / 10, cell.center().y()));
     },
     [](QDialog& d) { return d.findChild<grid::Grid*>("grdFILs")->cellFloodPercent(1, 1) == 70; },
     "SELECT count(*) FROM OutcomeFMZs WHERE FIL1Portion = 7"},
};

class EditWindowOnAFullDiskTest : public FullDiskWindowTest, public ::testing::WithParamInterface<EditWindow> {
protected:
    int stored(const QString& file) const
    {
        auto db = dao::Database::Open(file, dao::OpenOptions{false, true});
        return db->OpenRecordset(QString::fromLatin1(GetParam().stored))->Field(0).toInt();
    }
    // The question a close asks over the dialog, once; answered No it stays with the edit.
    void asksAndKeeps(QDialog& dialog, const char* how)
    {
        SCOPED_TRACE(how);
        ASSERT_EQ(prompter.messages().size(), 1);
        const ui::Message& asked = prompter.messages()[0];
        EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(asked.defaultButton, ui::Answer::No);
        EXPECT_TRUE(asked.text.startsWith("The changes in this window could not be saved:\r\n")) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(kDiskFull)) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.endsWith("\r\n\r\nThey are kept in this window. Free some space on the disk and close "
                                        "again.\r\n\r\nClose anyway and lose these changes?"))
            << asked.text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(window->isVisible());
        prompter.clear();
    }
    // The worksheet the dialog belongs to, shown; its button that opens the dialog.
    QPushButton* showOpener()
    {
        window->mnuSection_Click(GetParam().section);
        window->mnuTab_Click(GetParam().worksheet);
        if (!shell::CurrentWorksheetForm())
            return nullptr;
        return shell::CurrentWorksheetForm()->findChild<QPushButton*>(QString::fromLatin1(GetParam().opener));
    }
    // Opens the dialog by its button and runs body over it while it is up.
    void inDialog(QPushButton* opener, const std::function<void(QDialog&)>& body)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            body(*dialog);
            CloseIfStillUp(*dialog);
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        ASSERT_TRUE(ran);
    }
};

} // namespace

// Closing a dialog whose edit the full disk cannot take, by its Close button, Escape or the main
// window's close: each time the user is told that it is kept and what to do, and asked whether to
// close all the same; the dialog stays with the edit. Once there is room, the main window's close
// stores it, closes the dialog and then the program.
TEST_P(EditWindowOnAFullDiskTest, EveryCloseKeepsTheEditAndSaysWhatToDo)
{
    QPushButton* opener = showOpener();
    ASSERT_NE(opener, nullptr);
    prompter.clear();
    inDialog(opener, [&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        GetParam().edit(dialog);
        disk->fill();
        auto* close = dialog.findChild<QPushButton*>("cmdClose");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(GetParam().shows(dialog));
        QTest::mouseClick(close, Qt::LeftButton);
        asksAndKeeps(dialog, "Close");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        asksAndKeeps(dialog, "Escape");
        EXPECT_FALSE(dialog.close());
        asksAndKeeps(dialog, "the dialog's close box");
        EXPECT_FALSE(window->close());
        asksAndKeeps(dialog, "the main window's close");
        EXPECT_TRUE(GetParam().shows(dialog));

        disk->empty();
        window->close();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        EXPECT_FALSE(dialog.isVisible());
    });
    for (int i = 0; i < 100 && window->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(window->isVisible()) << "the program closes once the dialog has";
    EXPECT_FALSE(core::gFileOpen());
    EXPECT_GE(stored(path), 1);
}

// Closed anyway, the dialog takes its edit with it: nothing of it is stored later, when the disk
// has room again and the program closes.
TEST_P(EditWindowOnAFullDiskTest, AClosedAnywayLosesTheEditAndNothingStoresItLater)
{
    QPushButton* opener = showOpener();
    ASSERT_NE(opener, nullptr);
    prompter.clear();
    inDialog(opener, [&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        GetParam().edit(dialog);
        disk->fill();
        prompter.answer(ui::Answer::Yes);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    disk->empty();
    prompter.clear();
    // Opened again, it shows what the file holds, and closing it stores nothing of the edit.
    inDialog(opener, [&](QDialog& dialog) {
        EXPECT_FALSE(GetParam().shows(dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    });
    prompter.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_EQ(stored(path), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryEditWindow, EditWindowOnAFullDiskTest, ::testing::ValuesIn(kEditWindows),
                         [](const ::testing::TestParamInfo<EditWindow>& info) { return std::string(info.param.name); });
// A resource type added while the disk is full: the dialog stays with what was typed, says what to
// do, and adds it once there is room.
TEST_F(FullDiskWindowTest, AResourceAddedOnAFullDiskStaysInItsDialogUntilThereIsRoom)
{
    window->mnuSection_Click(1);
    window->mnuTab_Click(5);
    auto* master = dynamic_cast<worksheets::frm15SRMaster*>(shell::CurrentWorksheetForm());
    ASSERT_NE(master, nullptr);
    QPushButton* opener = master->cmdAdd;
    const int rows = master->grdMasterList->rows();
    prompter.clear();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<worksheets::frm15zSRMAdd*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        QApplication::setActiveWindow(dialog);
        QTest::keyClicks(dialog->txtResourceName, "Smokejumper Load");
        QTest::keyClicks(dialog->txtShortName, "SJ");
        QTest::keyClicks(dialog->txtUnits, "day");
        QTest::keyClicks(dialog->txtCost, "12500");
        disk->fill();
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->txtResourceName->text(), "Smokejumper Load");
        EXPECT_EQ(prompter.messages().size(), 1);
        const QString told = prompter.messages().value(0).text;
        EXPECT_TRUE(told.startsWith("The changes in this window could not be saved:\r\n")) << told.toStdString();
        EXPECT_TRUE(told.contains(kDiskFull)) << told.toStdString();
        EXPECT_TRUE(told.endsWith("\r\n\r\nThey are kept in this window. Free some space on the disk and try again."))
            << told.toStdString();

        disk->empty();
        prompter.clear();
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        EXPECT_FALSE(dialog->isVisible());
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(master->grdMasterList->rows(), rows + 1) << "the type is listed once";
    window.reset();
    core::CloseDatafile();
    auto db = dao::Database::Open(path, dao::OpenOptions{false, true});
    EXPECT_EQ(db->OpenRecordset("SELECT count(*) FROM SRTypes WHERE LongName = 'Smokejumper Load'")->Field(0).toInt(), 1);
    EXPECT_EQ(db->OpenRecordset("SELECT count(*) FROM SRTypes")->Field(0).toInt(), rows);
}

// File, New onto a disk too full for the new file: the analysis on screen stays open, with its
// worksheet, until the new file is whole; the user is told why and what to do, and nothing is left
// on that disk. Once there is room, the same command makes and opens the new file.
TEST_F(ShellTest, ANewFileOnAFullDiskKeepsTheAnalysisOnScreenAndSaysWhy)
{
    const QString folder = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    TOLMAR_RERUN_ON_SMALL_DISK(folder, 256 * 1024);
    const QString disk = testsupport::SmallDiskFolder();
    const QString path = startWithFile();
    window->mnuSection_Click(4);
    window->mnuTab_Click(3);
    const QString filler = QDir(disk).filePath("filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        while (f.write(QByteArray(4096, 'x')) == 4096 && f.flush()) {
        }
    }
    const QString name = QDir(disk).filePath("Fire2.tlm");
    prompter.clear();
    prompter.file(name);
    window->mnuFile_Click(shell::frm0_Tolmar::FileNew);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QString("Unable to create new file.\r\nThe file %1 cannot be written: the disk it is on is full. Free some "
                      "space on that disk, or create the file elsewhere.")
                  .arg(name));
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), path);
    EXPECT_EQ(id(), QStringLiteral("tab43")) << "the worksheet stays";
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    core::Property_Set("OverheadTeam", "Type 2");
    EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 2") << "the analysis still takes edits";

    ASSERT_TRUE(QFile::remove(filler));
    prompter.clear();
    prompter.file(name);
    window->mnuFile_Click(shell::frm0_Tolmar::FileNew);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    ASSERT_TRUE(core::gFileOpen());
    EXPECT_EQ(core::gDatabase()->Path(), name);
    window.reset();
    core::CloseDatafile();
    EXPECT_EQ(StoredProperty(path, "OverheadTeam"), "Type 2");
}

// Another outcome chosen in a cost dialog while the disk is full: the dialog stays on the outcome
// shown, its row current, and says what to do.
TEST_F(FullDiskWindowTest, AnOutcomeChosenInADialogOnAFullDiskLeavesTheOneShown)
{
    window->mnuSection_Click(5);
    window->mnuTab_Click(6);
    auto* opener = shell::CurrentWorksheetForm()->findChild<QPushButton*>("cmdDaily");
    ASSERT_NE(opener, nullptr);
    prompter.clear();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<worksheets::frm563DailyCost*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        QApplication::setActiveWindow(dialog);
        model::c53Outcome* shown = dialog->currentOutcome();
        dialog->txtContain->setFocus();
        dialog->txtContain->selectAll();
        QTest::keyClicks(dialog->txtContain, "4321");
        disk->fill();
        grid::Grid* g = dialog->grdOutcomes;
        const QRect cell = g->visualRect(g->gridModel()->index(g->row() + 1, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(dialog->currentOutcome(), shown);
        EXPECT_EQ(g->rowObject<model::c53Outcome>(g->row()), shown);
        QStringList selected;
        for (const QModelIndex& index : g->selectionModel()->selectedIndexes())
            selected << QString::number(index.row());
        EXPECT_TRUE(selected.isEmpty() || selected == QStringList(QString::number(g->row()))) << selected.join(',').toStdString();
        EXPECT_EQ(dialog->txtContain->text().remove(','), "4321");
        EXPECT_EQ(prompter.messages().size(), 1);
        const QString told = prompter.messages().value(0).text;
        EXPECT_TRUE(told.startsWith("The changes in this window could not be saved:\r\n")) << told.toStdString();
        EXPECT_TRUE(told.endsWith("\r\n\r\nThey are kept in this window. Free some space on the disk and try again."))
            << told.toStdString();
        disk->empty();
        prompter.clear();
        QTest::mouseClick(dialog->cmdClose(), Qt::LeftButton);
        EXPECT_TRUE(prompter.messages().isEmpty());
        CloseIfStillUp(*dialog);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(ran);
}
