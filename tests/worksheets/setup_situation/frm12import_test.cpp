/*
 * Tests the Prep-import worksheet "tab12". A grid lists the .fcd files of the costs folder with
 * their unit names. Entering a data row opens that file into lists of areas (lstRMA) and units
 * (lstFMU), and Import copies the selected entries into the open analysis, whose own lists
 * (lstRMAList, lstFMUList) allow deleting entries. PrepFixture supplies the analysis data file,
 * writePrep to script Prep files into the folder, and a prompter that records messages and
 * supplies answers. The tests check that only a user's choice of row opens a file, that a refused
 * file gives one message and stays closed, that a failed import changes neither file nor the
 * choices, and that no Prep file is ever written.
 */
#include "support/prepfixture.h"
#include "support/fulldisk.h"
#include "support/jetfixtures.h"
#include "support/keeppicture.h"
#include "support/placedarea.h"
#include "support/wholeentries.h"

#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/u11datafile.h"
#include "core/uimode.h"
#include "model/g33fmus.h"
#include "model/g38srtypes.h"
#include "platform/dao/dao.h"
#include "platform/grid/grid.h"
#include "support/placedform.h"
#include "worksheets/common/worksheetform.h"
#include "worksheets/setup_situation/frm12import.h"
#include "worksheets/setup_situation/registerforms.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace worksheets::setup_situation;
using model::PrepFile;
using testsupport::FileBytes;
using prepfixture::SetFormat;

namespace {

// The exact text shown for a file that cannot be read as a Prep file, including its "\r\n" line
// break.
const QString kNotPrep = QStringLiteral("The file does not appear to be a Tolmar Prep file.\r\nIt cannot be opened.");

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Row 0 is the grid's header, so every column read this way begins with the header caption.
QStringList Column(const grid::Grid* g, int col)
{
    QStringList texts;
    for (int r = 0; r < g->rows(); ++r)
        texts << g->text(r, col);
    return texts;
}

// Selects without a click, leaving other selected items as they are, so a test can pick several
// entries before Import.
void Select(QListWidget* list, int index) { list->item(index)->setSelected(true); }

// Scrolls first so the item's rectangle lies inside the viewport, then clicks it with the mouse,
// so the list's own click handling runs.
void ClickEntry(QListWidget* list, int index)
{
    list->scrollToItem(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
}

class Frm12ImportTest : public PrepFixture {
protected:
    // Clears the current worksheet ID, which show() sets to "tab12", so the next test starts
    // without it.
    void TearDown() override
    {
        form.reset();
        worksheets::gCurrentWorksheetID.clear();
        PrepFixture::TearDown();
    }

    // Builds and sets up the form without showing it; tests that need painting or real mouse
    // clicks call form->show() themselves.
    void show()
    {
        form = testsupport::NewForm<frm12Import>();
        form->resize(900, 600);
        form->Setup();
    }
    // Moves the grid's current cell as navigation would, which is what opens a row's file; column
    // 0 by default.
    void enterRow(int row, int col = 0) { form->grdFCD->setCurrentCell(row, col); }

    std::unique_ptr<frm12Import> form;
};

TEST_F(Frm12ImportTest, RegisteredAsTab12)
{
    RegisterForms();
    std::unique_ptr<worksheets::WorksheetForm> f = testsupport::CreateForm("tab12");
    EXPECT_NE(dynamic_cast<frm12Import*>(f.get()), nullptr);
}

TEST_F(Frm12ImportTest, SetupListsThePrepFilesAndTheAnalysisButOpensNone)
{
    writePrep("north.fcd");
    // The older format without a ManagementGoals table and with a different unit name must still
    // be listed with its own name.
    writePrep("old.fcd", {SetFormat("3.00.00"), "DROP TABLE ManagementGoals",
                          "UPDATE Properties SET Value = 'Old Unit' WHERE Property = 'UnitName'"});
    core::NewRMA("Town Edge", core::kDefaultItemBody)->SaveChanges();
    model::NewFMU("", "Valley-1");
    model::ClearFMUs();

    show();

    EXPECT_EQ(worksheets::gCurrentWorksheetID, "tab12");
    EXPECT_TRUE(core::IsIdle());
    // Files are listed after the header row, one row each, in name order, with the unit name each
    // file records.
    EXPECT_EQ(Column(form->grdFCD, 0), QStringList({"File Name", "north.fcd", "old.fcd"}));
    EXPECT_EQ(Column(form->grdFCD, 1), QStringList({"Unit Name", "Kestrel Valley District", "Old Unit"}));
    // The header row is current and no file is open until a data row is entered.
    EXPECT_EQ(form->grdFCD->row(), 0);
    EXPECT_EQ(form->prepFile(), nullptr);
    EXPECT_FALSE(form->cmdImport->isEnabled());
    // The analysis list's label is built from the analysis data file's name.
    EXPECT_EQ(form->lblTolmarFile->text(), "Fire1.tlm Contents");
    EXPECT_EQ(Texts(form->lstRMAList), QStringList({"Town Edge"}));
    EXPECT_EQ(Texts(form->lstFMUList), QStringList({"Valley-1"}));
    EXPECT_FALSE(form->cmdDeleteRMA->isEnabled());
    EXPECT_FALSE(form->cmdDeleteFMU->isEnabled());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Opened by a click the worksheet's focus is in the file grid, its header row current and no
// file opened; the grid, and the Prep file's lists still empty, each show the focus they take.
TEST_F(Frm12ImportTest, EveryTabStopShowsItsFocusBeforeAFileIsChosen)
{
    writePrep("north.fcd");
    show();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // For each tab stop, the viewport is captured with focus elsewhere and again with focus on it;
    // the two images must differ.
    for (QAbstractScrollArea* stop : std::initializer_list<QAbstractScrollArea*>{form->grdFCD, form->lstRMA, form->lstFMU}) {
        SCOPED_TRACE(stop->objectName().toStdString());
        const auto look = [stop] {
            QApplication::processEvents();
            return stop->viewport()->grab().toImage();
        };
        // The delete button is enabled here only so that it can take the focus away from the stop.
        form->cmdDeleteRMA->setEnabled(true);
        form->cmdDeleteRMA->setFocus();
        const QImage away = look();
        stop->setFocus(Qt::OtherFocusReason);   // as the worksheet shown takes the keyboard
        ASSERT_TRUE(stop->hasFocus());
        EXPECT_NE(look(), away);
    }
    EXPECT_EQ(form->grdFCD->row(), 0);
    EXPECT_EQ(form->prepFile(), nullptr);
}

TEST_F(Frm12ImportTest, EnteringARowOpensItsFileOnceAndKeepsTheChoices)
{
    writePrep("a north.fcd");
    writePrep("b old.fcd", {SetFormat("3.00.00"), "DROP TABLE ManagementGoals"});
    writePrep("c broken.fcd", {"DROP TABLE NVCPerAcre"});
    show();
    {
        // The program moving the cell while it fills opens nothing.
        core::BusyScope busy;
        enterRow(2);
    }
    EXPECT_EQ(form->prepFile(), nullptr);

    // Row 1 is "a north.fcd", the first file in name order.
    enterRow(1);
    const PrepFile* opened = form->prepFile();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(form->lblPrepFile->text(), "a north.fcd Contents");
    EXPECT_EQ(Texts(form->lstRMA), QStringList({"Upper Watershed", "Grazing Allotments", "Heritage Sites"}));
    EXPECT_EQ(Texts(form->lstFMU), QStringList({"North-1", "North-2", "North-3", "South-1"}));
    // Each entry carries its key in Qt::UserRole: 703 for the third unit and 5 for the third area
    // of this fixture.
    EXPECT_EQ(form->lstFMU->item(2)->data(Qt::UserRole).toLongLong(), 703);
    EXPECT_EQ(form->lstRMA->item(2)->data(Qt::UserRole).toInt(), 5);
    EXPECT_TRUE(form->cmdImport->isEnabled());

    // Along the row, to the header and back: the same file, the same choices.
    Select(form->lstRMA, 1);
    Select(form->lstFMU, 3);
    enterRow(1, 1);
    enterRow(0, 0);
    enterRow(1, 0);
    // The same pointer proves that the file was not opened again, which is also why the selections
    // survive.
    EXPECT_EQ(form->prepFile(), opened);
    EXPECT_TRUE(form->lstRMA->item(1)->isSelected());
    EXPECT_TRUE(form->lstFMU->item(3)->isSelected());

    // An old file: no areas.
    enterRow(2);
    ASSERT_NE(form->prepFile(), nullptr);
    EXPECT_EQ(form->prepFile()->FileName(), "b old.fcd");
    EXPECT_TRUE(Texts(form->lstRMA).isEmpty());
    EXPECT_EQ(form->lstFMU->count(), 4);
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A damaged file: the message, no file open, Import refused, the lists as they were.
    enterRow(3);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, kNotPrep);
    EXPECT_EQ(form->prepFile(), nullptr);
    EXPECT_FALSE(form->cmdImport->isEnabled());
    EXPECT_EQ(form->lblPrepFile->text(), "b old.fcd Contents");
    EXPECT_EQ(form->lstFMU->count(), 4);
    // Moving along the refused row does not ask again.
    enterRow(3, 1);
    EXPECT_EQ(prompter.messages().size(), 1);
}

// The only file of the folder is refused; the user mends it and chooses its row again, with
// the mouse on the cell already current, on the row's other cell, or with Enter. The file opens
// then, once, and choosing the row of the open file again keeps it and its choices.
TEST_F(Frm12ImportTest, ARefusedFileIsTriedAgainWhenItsRowIsChosenAgain)
{
    // The exact text, with its two spaces before "It", shown for a format the reader does not
    // accept.
    const QString incompatible = "The file uses an incompatible format.  It cannot be opened.";
    enum class Again { PressSameCell, PressOtherCell, Enter };
    enum class Spoil { Statements, HeldOpen, NotADatabase };
    struct Case {
        const char* what;
        Spoil spoil;
        QStringList statements;
        QString message;
        Again again;
    };
    // Each case pairs a way of spoiling the file and its expected message with a way of choosing
    // the same row again.
    const QList<Case> cases = {
        {"damaged", Spoil::Statements, {"DROP TABLE NVCPerAcre"}, kNotPrep, Again::PressSameCell},
        {"wrong format", Spoil::Statements, {SetFormat("4.02.00")}, incompatible, Again::PressOtherCell},
        {"held by another program", Spoil::HeldOpen, {}, kNotPrep, Again::Enter},
        {"not a database", Spoil::NotADatabase, {}, kNotPrep, Again::PressSameCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        const QString file = writePrep("north.fcd", c.statements);
        std::unique_ptr<dao::Database> holder;
        // Holding the database open keeps the form from opening it, which gives the same message
        // as a damaged file.
        if (c.spoil == Spoil::HeldOpen)
            holder = dao::Database::Open(file);
        if (c.spoil == Spoil::NotADatabase) {
            QFile text(file);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write("not a database");
        }
        show();
        form->show();
        grid::Grid* g = form->grdFCD;
        // Clicks the centre of the cell in row 1 and the given column through the grid's viewport,
        // as a user's mouse would.
        auto press = [g](int col) {
            const QRect cell = g->visualRect(g->gridModel()->index(1, col));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        };

        // The first press makes row 1 current and is refused, leaving exactly one message and no
        // open file.
        press(0);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, c.message);
        EXPECT_EQ(form->prepFile(), nullptr);

        holder.reset();
        writePrep("north.fcd");
        // The mended file's bytes are kept so that the end of each case can show that opening and
        // importing never wrote it.
        const QByteArray mended = FileBytes(file);
        // PressSameCell and Enter leave the current cell as it was, so the row must be tried again
        // without any change of row.
        switch (c.again) {
        case Again::PressSameCell: press(0); break;
        case Again::PressOtherCell: press(1); break;
        case Again::Enter: QTest::keyClick(g, Qt::Key_Return); break;
        }
        // Still one message: the mended file opens without asking anything.
        EXPECT_EQ(prompter.messages().size(), 1);
        const PrepFile* opened = form->prepFile();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(form->lblPrepFile->text(), "north.fcd Contents");
        EXPECT_EQ(form->lstFMU->count(), 4);
        EXPECT_TRUE(form->cmdImport->isEnabled());

        Select(form->lstFMU, 2);
        // Pressing either cell or Enter on the open file's row keeps the same file and the third
        // unit's selection.
        press(0);
        press(1);
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(form->prepFile(), opened);
        EXPECT_TRUE(form->lstFMU->item(2)->isSelected());
        EXPECT_EQ(prompter.messages().size(), 1);
        // The form is destroyed before the bytes are compared, so it no longer holds the file
        // open.
        form.reset();
        EXPECT_EQ(FileBytes(file), mended);
    }
}

// An area's name as long as a Prep file holds them, in the placed window: whole in the Prep
// file's list and, once imported, in the analysis's list.
TEST_F(Frm12ImportTest, LongAreaNamesShowWholeOnBothSidesInThePlacedWindow)
{
    const QString north = "Upper Kestrel Creek Municipal Watershed and Spotted Owl Nesting Habitat, North Half";
    const QString south = "Upper Kestrel Creek Municipal Watershed and Spotted Owl Nesting Habitat, South Half";
    // Keys 1 and 2 are the first two areas of the fixture, which take the long names.
    writePrep("north.fcd", {QString("UPDATE ManagementGoals SET ManagementArea = '%1' WHERE \"Key\" = 1").arg(north),
                            QString("UPDATE ManagementGoals SET ManagementArea = '%1' WHERE \"Key\" = 2").arg(south)});
    show();
    // Places the form in a host window as the program lays worksheets out, instead of the bare 900
    // by 600 form.
    testsupport::PlacedWorksheetArea placed(*form);
    enterRow(1);
    ASSERT_EQ(Texts(form->lstRMA), QStringList({north, south, "Heritage Sites"}));
    // Checks that the name is wider than the list's viewport, without which showing it whole would
    // prove nothing.
    ASSERT_GT(form->lstRMA->fontMetrics().horizontalAdvance(north), form->lstRMA->viewport()->width());
    testsupport::ExpectEntriesShowWhole(form->lstRMA);

    Select(form->lstRMA, 0);
    Select(form->lstRMA, 1);
    QTest::mouseClick(form->cmdImport, Qt::LeftButton);
    ASSERT_EQ(Texts(form->lstRMAList), QStringList({north, south}));
    testsupport::ExpectEntriesShowWhole(form->lstRMAList);
    // Saves a picture of the host window for a person to look at.
    testsupport::KeepPicture(placed.host(), "tab12_placed_long.png");
}

TEST_F(Frm12ImportTest, ImportBringsTheChoicesInAndRefreshesTheAnalysisLists)
{
    writePrep("north.fcd");
    show();
    enterRow(1);
    Select(form->lstRMA, 0);
    Select(form->lstRMA, 2);
    Select(form->lstFMU, 1);
    Select(form->lstFMU, 3);

    QTest::mouseClick(form->cmdImport, Qt::LeftButton);

    EXPECT_TRUE(prompter.messages().isEmpty());
    // Imported entries appear in the order of the Prep file's lists, not the order they were
    // picked.
    EXPECT_EQ(Texts(form->lstRMAList), QStringList({"Upper Watershed", "Heritage Sites"}));
    EXPECT_EQ(Texts(form->lstFMUList), QStringList({"North-2", "South-1"}));
    // A successful import clears both selections and leaves both delete buttons disabled.
    EXPECT_TRUE(form->lstRMA->selectedItems().isEmpty());
    EXPECT_TRUE(form->lstFMU->selectedItems().isEmpty());
    EXPECT_FALSE(form->cmdDeleteRMA->isEnabled());
    EXPECT_FALSE(form->cmdDeleteFMU->isEnabled());
    // The analysis records the name of the file it last imported from.
    EXPECT_EQ(core::Property_Get("ImportFCD"), "north.fcd");
    EXPECT_EQ(model::SRTypeListEntries().size(), 3);

    // Importing the same unit again makes a second one, as asked.
    Select(form->lstFMU, 1);
    QTest::mouseClick(form->cmdImport, Qt::LeftButton);
    EXPECT_EQ(Texts(form->lstFMUList), QStringList({"North-2", "South-1", "North-2"}));
}

TEST_F(Frm12ImportTest, AFailedImportKeepsTheChoicesAndTheFile)
{
    // Removing the cost rows for zone key 12 leaves the unit "South" without a cost per acre,
    // which makes the import fail.
    writePrep("north.fcd", {"DELETE FROM SuppressionPerAcreCost WHERE FMZKey = 12"});
    show();
    enterRow(1);
    Select(form->lstRMA, 0);
    Select(form->lstFMU, 3);
    // path() is the analysis data file; its bytes must be unchanged, so a failed import writes
    // nothing.
    const QByteArray before = FileBytes(path());

    QTest::mouseClick(form->cmdImport, Qt::LeftButton);

    EXPECT_EQ(FileBytes(path()), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains("north.fcd"));
    // The message names both the Prep file and what is missing from it.
    EXPECT_TRUE(prompter.messages()[0].text.contains("\"South\" lacks its cost per acre"));
    EXPECT_TRUE(form->lstRMA->item(0)->isSelected());
    EXPECT_TRUE(form->lstFMU->item(3)->isSelected());
    EXPECT_TRUE(Texts(form->lstRMAList).isEmpty());
    EXPECT_TRUE(Texts(form->lstFMUList).isEmpty());
}

// The disk under the data file fills up: Import says so, with what to do and without blaming the
// Prep file, and keeps the choices and the file as they were; once there is room, Import brings
// them in.
TEST_F(Frm12ImportTest, AFullDiskIsToldAsItIsAndTheChoicesWaitForRoom)
{
    // The full disk is made under the temporary folder, and reopen() moves the analysis data file
    // onto it.
    testsupport::FullDisk disk(tempDir());
    reopen();   // on the disk
    writePrep("north.fcd");
    show();
    enterRow(1);
    Select(form->lstRMA, 0);
    Select(form->lstFMU, 3);
    const QByteArray before = FileBytes(path());

    // The disk is emptied straight after the failed click, so the later checks and the second
    // import have room.
    disk.fill();
    QTest::mouseClick(form->cmdImport, Qt::LeftButton);
    disk.empty();
    EXPECT_EQ(FileBytes(path()), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text.toStdString(),
              "The Prep file north.fcd cannot be imported: the disk that holds the data file Fire1.tlm is full.\r\n"
              "Nothing has been imported. Free some space on that disk, and import it again.");
    EXPECT_TRUE(form->lstRMA->item(0)->isSelected());
    EXPECT_TRUE(form->lstFMU->item(3)->isSelected());
    EXPECT_TRUE(Texts(form->lstRMAList).isEmpty());

    // With the prompter cleared, the same choices import now, one area and one unit.
    prompter.clear();
    QTest::mouseClick(form->cmdImport, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    EXPECT_EQ(Texts(form->lstRMAList).size(), 1);
    EXPECT_EQ(Texts(form->lstFMUList).size(), 1);
    form.reset();
    core::CloseDatafile();   // before the disk goes
}

TEST_F(Frm12ImportTest, DeletingAnEntryAsksFirstAndThenWaitsForTheNextPick)
{
    core::NewRMA("Town Edge", core::kDefaultItemBody)->SaveChanges();
    core::NewRMA("Airshed", core::kDefaultItemBody)->SaveChanges();
    model::NewFMU("", "Valley-1");
    model::NewFMU("", "Valley-2");
    model::ClearFMUs();
    show();

    // Index 1 is "Airshed"; the click selects it and enables the delete button.
    ClickEntry(form->lstRMAList, 1);
    EXPECT_TRUE(form->cmdDeleteRMA->isEnabled());
    // Answering No keeps the entry, and the button stays enabled for another try.
    prompter.answer(ui::Answer::No);
    QTest::mouseClick(form->cmdDeleteRMA, Qt::LeftButton);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Do you really want to delete Airshed");
    // No is the default button, so pressing Enter on the question deletes nothing.
    EXPECT_EQ(prompter.messages()[0].defaultButton, ui::Answer::No);
    EXPECT_EQ(Texts(form->lstRMAList), QStringList({"Town Edge", "Airshed"}));
    EXPECT_TRUE(form->cmdDeleteRMA->isEnabled());

    // After a Yes the entry is gone and the button waits, disabled, for the next pick.
    prompter.answer(ui::Answer::Yes);
    QTest::mouseClick(form->cmdDeleteRMA, Qt::LeftButton);
    EXPECT_EQ(Texts(form->lstRMAList), QStringList({"Town Edge"}));
    EXPECT_FALSE(form->cmdDeleteRMA->isEnabled());
    // The stored areas are read back, so the deletion reached the data file and not only the list.
    EXPECT_EQ(core::GetRMAs().size(), 1);

    // Units are deleted the same way; the question names the unit picked.
    ClickEntry(form->lstFMUList, 0);
    prompter.answer(ui::Answer::Yes);
    QTest::mouseClick(form->cmdDeleteFMU, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last().text, "Do you really want to delete Valley-1");
    EXPECT_EQ(Texts(form->lstFMUList), QStringList({"Valley-2"}));
    EXPECT_FALSE(form->cmdDeleteFMU->isEnabled());
    model::ClearFMUs();
    EXPECT_EQ(model::FMUCount(), 1);
}

TEST_F(Frm12ImportTest, BrowsingEveryKindOfPrepFileChangesNone)
{
    // The nine files a to i sort into grid rows 1 to 9 by their leading letter.
    writePrep("a 4.01.01.fcd");
    writePrep("b 4.00.00.fcd", {SetFormat("4.00.00")});
    writePrep("c 3.92.00.fcd", {SetFormat("3.92.00")});
    writePrep("d 3.00.00.fcd", {SetFormat("3.00.00"), "DROP TABLE ManagementGoals"});
    writePrep("e unknown.fcd", {SetFormat("4.02.00")});
    writePrep("f no format.fcd", {"DELETE FROM Properties WHERE Property = 'DataFormatID'"});
    QFile text(core::JoinPath(costs(), "g text.fcd"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    writePrep("h locked.fcd");
    const QString readOnly = writePrep("i read-only.fcd", {SetFormat("3.92.00")});
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Every file in the folder is copied byte for byte before the form opens any of them.
    QMap<QString, QByteArray> bytes;
    for (const QString& name : QDir(costs()).entryList(QDir::Files))
        bytes[name] = FileBytes(core::JoinPath(costs(), name));
    // Held open here, "h locked.fcd" cannot be opened by the form.
    auto holder = dao::Database::Open(core::JoinPath(costs(), "h locked.fcd"));

    show();
    // Index 0 of the column is the header, so mid(7) gives rows 7 to 9: no unit name for the text
    // file or the held file, and the read-only file's name.
    EXPECT_EQ(Column(form->grdFCD, 1).mid(7), QStringList({"", "", "Kestrel Valley District"}));
    const QString incompatible = "The file uses an incompatible format.  It cannot be opened.";
    // Per row: 4.01.01, 4.00.00, 3.92.00 and 3.00.00 open; 4.02.00 and a missing format are
    // incompatible; the text file and the held file are not Prep; the read-only file opens.
    const QStringList expected = {"", "", "", "", incompatible, incompatible, kNotPrep, kNotPrep, ""};
    for (int row = 1; row <= expected.size(); ++row) {
        SCOPED_TRACE(row);
        prompter.clear();
        enterRow(row);
        // Each file that opens has its first unit imported, so reading every format is exercised
        // too.
        if (expected[row - 1].isEmpty()) {
            EXPECT_TRUE(prompter.messages().isEmpty());
            ASSERT_NE(form->prepFile(), nullptr);
            // Importing from each format reads the file and never writes it.
            Select(form->lstFMU, 0);
            QTest::mouseClick(form->cmdImport, Qt::LeftButton);
            EXPECT_TRUE(prompter.messages().isEmpty());
        } else {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text, expected[row - 1]);
            EXPECT_EQ(form->prepFile(), nullptr);
        }
    }
    // Five files opened, each giving its first unit, North-1.
    EXPECT_EQ(Texts(form->lstFMUList), QStringList({"North-1", "North-1", "North-1", "North-1", "North-1"}));
    // The form and the holder are released before the files are compared.
    form.reset();
    holder.reset();
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        EXPECT_EQ(FileBytes(core::JoinPath(costs(), it.key())), it.value()) << it.key().toStdString();
}

// Prep files of the setup program are Jet databases: listed beside SQLite ones, read through a
// copy with every check of the Prep reader, never written.
TEST_F(Frm12ImportTest, TheJetCedarBasinImportsAsTheSqliteOneDoes)
{
    const QStringList cedarBasin = {"data/prep/prepfile-tables.sql", "data/prep/srmasterlist.sql", "data/prep/cedarbasin.sql"};
    // Writes the Jet fixture's bytes to a file in the costs folder, which is listed beside the
    // SQLite Red Mesa file.
    const QString jet = jettest::Write(core::JoinPath(costs(), "Cedar Basin.fcd"), jettest::Fixture("Cedar Basin.fcd"));
    const QByteArray before = FileBytes(jet);
    testsupport::WriteScriptedDatabase(core::JoinPath(costs(), "Red Mesa.fcd"),
                                       {"data/prep/prepfile-tables.sql", "data/prep/srmasterlist.sql", "data/prep/redmesa.sql"});
    // Enters the Cedar Basin row and imports every area and unit it offers.
    const auto importAll = [this] {
        show();
        ASSERT_EQ(Column(form->grdFCD, 0), QStringList({"File Name", "Cedar Basin.fcd", "Red Mesa.fcd"}));
        EXPECT_EQ(form->grdFCD->text(1, 1), "Cedar Basin Ranger District");
        enterRow(1);
        ASSERT_NE(form->prepFile(), nullptr);
        for (QListWidget* list : {form->lstRMA, form->lstFMU})
            for (int i = 0; i < list->count(); ++i)
                Select(list, i);
        form->cmdImport->click();
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_GT(form->lstFMUList->count(), 0);
        form.reset();
    };
    importAll();
    // Describes the analysis after the import, without its FullFileName column, for comparison
    // with the second run.
    const QStringList fromJet = jettest::Describe(db(), {"FullFileName"});
    EXPECT_EQ(FileBytes(jet), before);

    // The same import from the SQLite file the Jet one was written from, into a new analysis.
    core::CloseDatafile();
    // A new analysis is made from the TLM.new template next to the program, made writable and
    // opened.
    ClearCaches();
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::copy(core::JoinPath(QCoreApplication::applicationDirPath(), "TLM.new"), path()));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(core::OpenDatafile(path()));
    ASSERT_TRUE(QFile::remove(jet));
    // The Jet file is replaced by an SQLite file of the same name, built from the same scripts, so
    // the grid shows the same rows.
    testsupport::WriteScriptedDatabase(jet, cedarBasin);
    importAll();
    EXPECT_EQ(jettest::Describe(db(), {"FullFileName"}), fromJet);
}

TEST_F(Frm12ImportTest, AJetPrepFileThatCannotBeReadIsTold)
{
    // Only the first two pages of a Jet fixture are kept, so the file starts as a Jet file but
    // cannot be read through.
    const QByteArray bytes = jettest::Fixture("Red Mesa.fcd").left(2 * jettest::kJet4Page);
    const QString broken = jettest::Write(core::JoinPath(costs(), "Broken.fcd"), bytes);
    show();
    // The unreadable file is still listed, with an empty unit name.
    EXPECT_EQ(Column(form->grdFCD, 1), QStringList({"Unit Name", ""}));
    enterRow(1);
    EXPECT_EQ(form->prepFile(), nullptr);
    EXPECT_FALSE(form->cmdImport->isEnabled());
    ASSERT_EQ(prompter.messages().size(), 1);
    // A Jet file that cannot be read gets its own message naming the file, not kNotPrep.
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Broken.fcd cannot be read: it is damaged or not a database."));
    EXPECT_EQ(FileBytes(broken), bytes);
}

} // namespace
