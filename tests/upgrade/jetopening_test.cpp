// Data files of earlier versions as users hold them, Jet databases, opened with File > Open:
// converted into a new data file beside them, upgraded with the usual questions, and told of.

#include "oldfiles.h"

#include "core/jetfiles.h"
#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "core/u14properties.h"
#include "platform/jet/convert.h"
#include "platform/ui/scriptedprompter.h"
#include "support/cutsave.h"
#include "support/fixturefiles.h"
#include "support/forkchild.h"
#include "support/fulldisk.h"
#include "support/immutable.h"
#include "support/jetfixtures.h"
#include "support/rerun.h"
#include "upgrade/upgrader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::FileBytes;

namespace {

class JetDataFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        upgrade::Install();
        // A program folder of its own, with the template.
        ASSERT_TRUE(QFile::copy(testing_upgrade::TemplatePath(), dir.filePath(QStringLiteral("TLM.new"))));
        core::SetAppPath(dir.path());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("TolmarData")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share")));
    }
    void TearDown() override
    {
        if (core::gDatabase())
            core::CloseDatafile();
        core::SetUpgrader(nullptr);
        core::SetAppPath(QString());
        jet::SetConverterPath(QString());
    }

    // A Jet data file of format "4.00.00" in the folder.
    QString jetFile(const QString& folder)
    {
        return jettest::Write(QDir(dir.filePath(folder)).filePath(QStringLiteral("Smith Fire.tlm")),
                              jettest::Fixture(QStringLiteral("format-4.00.00.tlm")));
    }
    QStringList files(const QString& folder) const
    {
        return QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    core::OpenResult openByDialog(const QString& path)
    {
        prompter.file(path);
        return core::QueryOpenDatafile();
    }
    // The conversion's question and the edition's, both agreed to.
    void agreeToUpgrade()
    {
        prompter.answer(ui::Answer::OK);
        prompter.answer(ui::Answer::Yes);
    }

    // A converter that has begun its copy and never ends, in the place of the program's own.
    void convertForEver()
    {
        const QString path = dir.filePath(QStringLiteral("endless"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n: > \"$2\"\nexec sleep 600\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        jet::SetConverterPath(path);
    }
    // Waits until the file is there: what the user sees meanwhile is the conversion's progress.
    static void WaitFor(const QString& path)
    {
        while (!QFileInfo::exists(path))
            QThread::msleep(5);
    }

    QTemporaryDir dir;
    ui::ScriptedPrompter prompter;
};

const QString kTold = QStringLiteral("Smith Fire.tlm was made with an earlier version of Tolmar Rude.\r\n"
                                     "Its analysis has been converted into a new file, which opens now:\r\n%1\r\n"
                                     "Smith Fire.tlm itself is left as it was.");

TEST_F(JetDataFiles, TheFirstOpenConvertsBesideTheFileAndTheNextOpensThatCopy)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QByteArray before = FileBytes(jet);
    const QString copy = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));

    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("Convert to Tolmar Rude 06 File?"));
    EXPECT_EQ(prompter.messages()[1].title, QStringLiteral("Convert to Tolmar Advanced?"));
    const ui::Message& told = prompter.messages()[2];
    EXPECT_EQ(told.text, kTold.arg(copy));
    EXPECT_EQ(told.icon, ui::Icon::Information);
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    EXPECT_EQ(core::Property_Get(QStringLiteral("FullFileName")), copy);
    EXPECT_EQ(core::Property_Get(QStringLiteral("DataFormatID")), core::kCurrentFormat);
    EXPECT_EQ(core::Property_Get(QStringLiteral("ProgramID")), core::kProgramEdition);
    core::CloseDatafile();
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
    EXPECT_EQ(FileBytes(jet), before);

    prompter.clear();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Smith Fire.tlm was converted before.\r\n"
                                                          "Its analysis opens from the converted file:\r\n%1\r\n"
                                                          "Smith Fire.tlm itself is left as it was.")
                                               .arg(copy));
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    core::CloseDatafile();
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
    EXPECT_EQ(FileBytes(jet), before);
}

TEST_F(JetDataFiles, CancelAtAnyQuestionLeavesNoNewFile)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QByteArray before = FileBytes(jet);
    const QList<QList<ui::Answer>> answers = {{ui::Answer::Cancel}, {ui::Answer::OK, ui::Answer::No}};
    for (const QList<ui::Answer>& script : answers) {
        SCOPED_TRACE(script.size());
        prompter.clear();
        for (ui::Answer a : script)
            prompter.answer(a);
        EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
        EXPECT_EQ(prompter.messages().size(), script.size()) << "no message beyond the questions";
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
        EXPECT_EQ(FileBytes(jet), before);
    }
}

// Where the Jet file's folder cannot be written, the user chooses where the copy goes, the data
// folder and the copy's name proposed; the next open finds the copy there.
TEST_F(JetDataFiles, AFolderThatCannotBeWrittenAsksWhereToKeepTheCopy)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QByteArray before = FileBytes(jet);
    std::optional<testsupport::Immutable> immutable;
    if (geteuid() == 0) {
        immutable.emplace(dir.filePath(QStringLiteral("share")));
        if (!immutable->set())
            GTEST_SKIP() << "the superuser may write any folder here";
    } else {
        QFile::setPermissions(dir.filePath(QStringLiteral("share")), QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString data = QDir::toNativeSeparators(dir.filePath(QStringLiteral("TolmarData")));

    // Cancelled: nothing anywhere.
    prompter.file(jet);
    prompter.file(QString());
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
    ASSERT_EQ(prompter.dialogs().size(), 2);
    const ui::FileDialog& asked = prompter.dialogs()[1];
    EXPECT_EQ(asked.kind, ui::FileDialog::Kind::Save);
    EXPECT_EQ(asked.title, QStringLiteral("Save the Converted Copy of Smith Fire.tlm"));
    EXPECT_EQ(asked.folder, data);
    EXPECT_EQ(asked.fileName, QStringLiteral("Smith Fire (converted).tlm"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_TRUE(files(QStringLiteral("TolmarData")).isEmpty());

    prompter.clear();
    prompter.file(jet);
    prompter.file(QDir(data).filePath(QStringLiteral("Smith Fire (converted).tlm")));
    agreeToUpgrade();
    ASSERT_EQ(core::QueryOpenDatafile(), core::OpenResult::Open);
    const QString copy = QDir(data).filePath(QStringLiteral("Smith Fire (converted).tlm"));
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    core::CloseDatafile();
    EXPECT_EQ(files(QStringLiteral("TolmarData")), QStringList{"Smith Fire (converted).tlm"});

    prompter.clear();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(prompter.dialogs().size(), 1) << "the copy is found without a second dialog";
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    core::CloseDatafile();
    immutable.reset();
    QFile::setPermissions(dir.filePath(QStringLiteral("share")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
    EXPECT_EQ(FileBytes(jet), before);
}

// A Jet file that cannot be read: one message, the file open before stays open, nothing is
// written anywhere.
TEST_F(JetDataFiles, AJetFileThatCannotBeReadIsToldAndLeftAsItWas)
{
    const QString other = dir.filePath(QStringLiteral("TolmarData/Other.tlm"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("TLM.new")), other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(core::OpenDatafile(other));
    const QByteArray base = jettest::Fixture(QStringLiteral("format-4.00.00.tlm"));
    const int rows = jettest::PageHolding(base, QStringLiteral("DataFormatID"));
    ASSERT_GT(rows, 2);
    const QByteArray damaged[] = {
        base.left(jettest::kJet4Page),
        jettest::WithPage(base, rows, [](int) { return 0; }),
        jettest::WithPage(base, jettest::OwnerOf(base, rows), [](int i) { return i * 7; }),
    };
    for (const QByteArray& bytes : damaged) {
        const QString jet = jettest::Write(dir.filePath(QStringLiteral("share/Smith Fire.tlm")), bytes);
        prompter.clear();
        EXPECT_EQ(openByDialog(jet), core::OpenResult::Cancelled);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Smith Fire.tlm cannot be read: it is damaged or not a database."));
        EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Critical);
        ASSERT_NE(core::gDatabase(), nullptr);
        EXPECT_EQ(core::gDatabase()->Path(), other);
        EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
        EXPECT_EQ(FileBytes(jet), bytes);
    }
}

// A Jet file replaced by a newer, different analysis is converted again: its copy takes the next
// name, and the copy of the analysis before stays as the user left it. A Jet file whose bytes
// stay the same is the same file, whatever its time.
TEST_F(JetDataFiles, AReplacedJetFileIsConvertedAgainBesideTheFirstCopy)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted 2).tlm")));
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    ASSERT_EQ(core::gDatabase()->Path(), first);
    core::CloseDatafile();
    const QByteArray firstBytes = FileBytes(first);

    jettest::Write(jet, jettest::Fixture(QStringLiteral("format-04.01.01.tlm")));
    prompter.clear();
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), second);
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages()[2].text,
              QStringLiteral("Smith Fire.tlm has changed since it was converted to:\r\n%1\r\nThat file is left as it was.\r\n"
                             "The analysis Smith Fire.tlm holds now has been converted into a new file, which opens now:\r\n"
                             "%2\r\nSmith Fire.tlm itself is left as it was.")
                  .arg(first, second));
    core::CloseDatafile();
    EXPECT_EQ(FileBytes(first), firstBytes);
    EXPECT_EQ(files(QStringLiteral("share")),
              (QStringList{"Smith Fire (converted 2).tlm", "Smith Fire (converted).tlm", "Smith Fire.tlm"}));

    QFile touched(jet);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    touched.close();
    prompter.clear();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), second);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("Smith Fire.tlm was converted before.\r\n"
                                                       "Its analysis opens from the converted file:\r\n" + second));
}

// The Jet file replaced by another analysis while its first copy is open in this window, open in
// another, or damaged: what the Jet file holds now is converted into the next name, and the
// first copy is left as it is. While the Jet file stays as it was, its copy open in another
// window is found, and the user told that it is in use there.
TEST_F(JetDataFiles, AReplacedJetFileConvertsWhereverItsFirstCopyIs)
{
    enum class First { OpenHere, OpenElsewhere, Damaged };
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted 2).tlm")));
    for (const First state : {First::OpenHere, First::OpenElsewhere, First::Damaged}) {
        SCOPED_TRACE(int(state));
        if (core::gDatabase())
            core::CloseDatafile();
        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("share"))).removeRecursively());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share")));
        const QString jet = jetFile(QStringLiteral("share"));
        prompter.clear();
        agreeToUpgrade();
        ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
        ASSERT_EQ(core::gDatabase()->Path(), first);

        testsupport::ForkedChild window;
        if (state != First::OpenHere)
            core::CloseDatafile();
        if (state == First::Damaged) {
            QFile damaged(first);
            ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
            ASSERT_TRUE(damaged.seek(100));
            damaged.write(QByteArray(4000, 'Z'));
        }
        if (state == First::OpenElsewhere) {
            window = testsupport::ForkChild([&first](int report) {
                const auto held = dao::Database::Open(first);
                ssize_t said = ::write(report, "h", 1);
                (void)said;
                for (;;)
                    ::pause();
            });
            ASSERT_GT(window.pid, 0);
            char held = 0;
            ASSERT_EQ(::read(window.pipe, &held, 1), 1);

            prompter.clear();
            EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
            ASSERT_EQ(prompter.messages().size(), 2);
            EXPECT_TRUE(prompter.messages()[0].text.startsWith("Smith Fire.tlm was converted before.\r\n"));
            EXPECT_EQ(prompter.messages()[1].text,
                      QStringLiteral("The file is in use by another program or by another copy of Tolmar Advanced.\r\n"
                                     "It cannot be opened until it is closed there."));
        }
        const QByteArray firstBytes = FileBytes(first);

        jettest::Write(jet, jettest::Fixture(QStringLiteral("format-04.01.01.tlm")));
        prompter.clear();
        agreeToUpgrade();
        EXPECT_EQ(openByDialog(jet), core::OpenResult::Open);
        EXPECT_EQ(core::gDatabase() ? core::gDatabase()->Path() : QString(), second);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last().text,
                  state == First::Damaged
                      ? kTold.arg(second)
                      : QStringLiteral("Smith Fire.tlm has changed since it was converted to:\r\n%1\r\n"
                                       "That file is left as it was.\r\n"
                                       "The analysis Smith Fire.tlm holds now has been converted into a new file, "
                                       "which opens now:\r\n%2\r\nSmith Fire.tlm itself is left as it was.")
                            .arg(first, second));
        if (window.pid > 0) {
            ::kill(window.pid, SIGKILL);
            ::waitpid(window.pid, nullptr, 0);
            ::close(window.pipe);
        }
        EXPECT_EQ(FileBytes(first), firstBytes);
    }
}

// A copy the open refuses for what another tool added to it may hold the user's work: the Jet
// file is converted anew, and the user is told where that copy is and why it is not taken; it is
// left as it was.
TEST_F(JetDataFiles, ACopyTheOpenRefusesIsNamedWithWhyAsTheFileIsConvertedAnew)
{
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted 2).tlm")));
    const struct {
        const char* added;
        const char* why;
    } cases[] = {
        {"CREATE TRIGGER Stamp AFTER UPDATE ON Items BEGIN SELECT 1; END;",
         "It holds a trigger (\"Stamp\" on Items): statements of its own, which no file of this program holds."},
        {"CREATE VIEW Topics AS SELECT * FROM Items;",
         "It holds a view (\"Topics\"): statements of its own, which no file of this program holds."},
        {"ALTER TABLE Items ADD COLUMN Twice LONG INTEGER GENERATED ALWAYS AS (ItemKey * 2);",
         "Its field Items.Twice is computed by statements of its own, which no file of this program holds."},
        {"CREATE VIRTUAL TABLE Notes USING fts5(Body);",
         "It holds a virtual table (\"Notes\"), which no file of this program holds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("share"))).removeRecursively());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share")));
        const QString jet = jetFile(QStringLiteral("share"));
        prompter.clear();
        agreeToUpgrade();
        ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
        ASSERT_EQ(core::gDatabase()->Path(), first);
        core::gDatabase()->Execute(
            QStringLiteral("INSERT INTO Items (ItemKey, ItemName, ParentKey, ChildIndex) VALUES (9001, 'the user''s work', 0, 1)"));
        core::CloseDatafile();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(first.toUtf8().constData(), &other), SQLITE_OK);
        testsupport::RunScript(other, QString::fromLatin1(c.added));
        sqlite3_close(other);
        const QByteArray firstBytes = FileBytes(first);

        prompter.clear();
        agreeToUpgrade();
        EXPECT_EQ(openByDialog(jet), core::OpenResult::Open);
        EXPECT_EQ(core::gDatabase() ? core::gDatabase()->Path() : QString(), second);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().last().text,
                  QStringLiteral("Smith Fire.tlm was converted before to:\r\n%1\r\n"
                                 "That file cannot be opened, and is left as it was.\r\n%2\r\n"
                                 "The analysis Smith Fire.tlm holds now has been converted into a new file, which opens "
                                 "now:\r\n%3\r\nSmith Fire.tlm itself is left as it was.")
                      .arg(first, QString::fromLatin1(c.why), second));
        EXPECT_EQ(prompter.messages().last().icon, ui::Icon::Information);
        core::CloseDatafile();
        EXPECT_EQ(FileBytes(first), firstBytes);
    }
}

// A sparse Jet file's copy is found again by its record, of the file's data, or of every byte
// as copies made before keep it.
TEST_F(JetDataFiles, ASparseJetFileFindsItsCopyByEitherRecord)
{
    const QString jet = jetFile(QStringLiteral("share"));
    ASSERT_TRUE(QFile(jet).resize(qint64(32) << 20));
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    const QString copy = core::gDatabase()->Path();
    const QString record = core::Property_Get(QStringLiteral("ConvertedFrom"));
    QFile file(jet);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QCryptographicHash whole(QCryptographicHash::Sha256);
    ASSERT_TRUE(whole.addData(&file));
    QString before = record;
    before.replace(QRegularExpression(QStringLiteral(" of its data ([0-9a-f]{64})$")),
                   QStringLiteral(" ") + QString::fromLatin1(whole.result().toHex()));
    ASSERT_NE(before, record);
    core::CloseDatafile();
    for (const QString& kept : {record, before}) {
        SCOPED_TRACE(kept.toStdString());
        ASSERT_TRUE(core::OpenDatafile(copy));
        core::Property_Set(QStringLiteral("ConvertedFrom"), kept);
        core::CloseDatafile();
        prompter.clear();
        ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
        EXPECT_EQ(core::gDatabase()->Path(), copy);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].text.startsWith("Smith Fire.tlm was converted before.\r\n"));
        core::CloseDatafile();
    }
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
}

// A disk that fills while the copy is upgraded is told as a full disk during the conversion
// is: the Jet file named, never the name the copy has until it is accepted.
TEST_F(JetDataFiles, AFullDiskDuringTheUpgradeNamesTheJetFile)
{
    const QString jet = jettest::Write(dir.filePath(QStringLiteral("share/Smith Fire.tlm")),
                                       jettest::Fixture(QStringLiteral("format-04.01.01.tlm")));
    const QByteArray before = FileBytes(jet);
    testsupport::FullDisk disk(dir.filePath(QStringLiteral("share")));
    disk.fill();   // for this program's writes: the converter, a program of its own, writes its copy
    agreeToUpgrade();
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    EXPECT_GT(disk.refusedWrites(), 0);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last().text,
              QStringLiteral("The file %1 cannot be opened: the disk it is on is full.\r\n"
                             "Nothing in it has been changed. Free some space on that disk, and open it again.")
                  .arg(jet));
    EXPECT_EQ(core::gDatabase(), nullptr);
    EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
    EXPECT_EQ(FileBytes(jet), before);
}

// A copy made before copies kept the file they were made from goes by the times of the two:
// it opens until the Jet file changes after it.
TEST_F(JetDataFiles, ACopyWithoutItsRecordOpensUntilTheJetFileChangesAfterIt)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    core::gDatabase()->Execute(QStringLiteral("DELETE FROM Properties WHERE Property = 'ConvertedFrom'"));
    core::CloseDatafile();
    const auto setTime = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const QDateTime now = QDateTime::currentDateTime();
    setTime(jet, now.addDays(-2));
    setTime(first, now.addDays(-1));
    prompter.clear();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), first);
    core::CloseDatafile();

    setTime(jet, now.addDays(1));
    prompter.clear();
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(),
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted 2).tlm"))));
}

// A save of the converted copy cut short leaves its journal beside the copy: the next open of the
// Jet file rolls it back, as any open of the copy would, and opens that copy with the user's
// work, never a new copy in its place. A journal that is not the copy's own is told, naming the
// copy that holds a save cut short, and the copy and the journal are left as they were.
TEST_F(JetDataFiles, ACopyWithASaveCutShortOpensWithTheUsersWork)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString copy = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    const QString journal = copy + QStringLiteral("-journal");
    const auto work = [](const QString& text) {
        core::gDatabase()->Execute(
            QStringLiteral("INSERT OR REPLACE INTO Items (ItemKey, ItemName, ParentKey, ChildIndex) VALUES (9001, ?, 0, 1)"),
            {text});
    };
    const auto workIn = [](const QString& path) {
        return core::gDatabase() && core::gDatabase()->Path() == path
                   ? core::gDatabase()->OpenRecordset(QStringLiteral("SELECT ItemName FROM Items WHERE ItemKey = 9001"))->Field(0).toString()
                   : QString();
    };
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    work(QStringLiteral("the user's work"));
    core::CloseDatafile();
    // The next save, killed as it writes to the copy.
    QList<testsupport::CutState> cuts;
    {
        testsupport::SaveCutter cutter;
        ASSERT_TRUE(core::OpenDatafile(copy));
        cutter.Start();
        work(QStringLiteral("a save cut short"));
        cutter.Stop();
        core::CloseDatafile();
        cuts = cutter.cuts();
    }
    ASSERT_GE(cuts.size(), 2);
    for (const testsupport::CutState& cut : {cuts.first(), cuts[1], cuts.last()}) {
        cut.LeaveAt(copy);
        prompter.clear();
        ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
        EXPECT_EQ(core::gDatabase()->Path(), copy);
        EXPECT_EQ(workIn(copy), QStringLiteral("the user's work"));
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Smith Fire.tlm was converted before.\r\n"
                                                              "Its analysis opens from the converted file:\r\n%1\r\n"
                                                              "Smith Fire.tlm itself is left as it was.")
                                                   .arg(copy));
        core::CloseDatafile();
        EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
    }

    // The copy has moved on since, by more than the one save another copy's could be: the journal
    // of that save is no longer its own.
    ASSERT_TRUE(core::OpenDatafile(copy));
    work(QStringLiteral("more work"));
    work(QStringLiteral("still more work"));
    core::CloseDatafile();
    const QByteArray copyBytes = FileBytes(copy);
    jettest::Write(journal, cuts[1].journal);
    prompter.clear();
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    EXPECT_EQ(core::gDatabase(), nullptr);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("Smith Fire.tlm was converted before to:\r\n%1\r\n"
                             "A save to that file was cut short, and the file \"Smith Fire (converted).tlm-journal\" "
                             "beside it does not fit it.\r\n"
                             "Nothing in either file has been changed.\r\n"
                             "If the file was copied there from elsewhere, move \"Smith Fire (converted).tlm-journal\" out "
                             "of that folder and open Smith Fire.tlm again.\r\n"
                             "Smith Fire.tlm itself is left as it was.")
                  .arg(copy));
    EXPECT_EQ(files(QStringLiteral("share")),
              (QStringList{"Smith Fire (converted).tlm", "Smith Fire (converted).tlm-journal", "Smith Fire.tlm"}));
    EXPECT_EQ(FileBytes(copy), copyBytes);
    EXPECT_EQ(FileBytes(journal), cuts[1].journal);
}

// A copy deleted after a save of it was cut short leaves its journal, which the engine would take
// into a new copy at that name: the Jet file is converted under the next name, the journal left as
// it was; a name the user chooses with such a journal beside it takes no copy, and the user is told.
TEST_F(JetDataFiles, AJournalLeftAtACopysNameTakesNoNewCopy)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    const QString second = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted 2).tlm")));
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    core::CloseDatafile();
    ASSERT_TRUE(testsupport::LeaveCutShort(first, "INSERT INTO Items (ItemKey, ItemName, ParentKey, ChildIndex) "
                                                  "VALUES (9001, 'cut short', 0, 1)"));
    ASSERT_TRUE(QFile::remove(first));
    const QByteArray journal = FileBytes(first + QStringLiteral("-journal"));
    ASSERT_FALSE(journal.isEmpty());

    for (int twice = 0; twice < 2; ++twice) {
        prompter.clear();
        if (twice == 0)
            agreeToUpgrade();
        ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
        EXPECT_EQ(core::gDatabase()->Path(), second);
        EXPECT_EQ(prompter.messages().last().text,
                  twice == 0 ? kTold.arg(second)
                             : QStringLiteral("Smith Fire.tlm was converted before.\r\nIts analysis opens from the "
                                              "converted file:\r\n%1\r\nSmith Fire.tlm itself is left as it was.")
                                   .arg(second));
        core::CloseDatafile();
        EXPECT_EQ(FileBytes(first + QStringLiteral("-journal")), journal);
        EXPECT_FALSE(QFileInfo::exists(first));
    }

    // Asked where the copy goes, as where the Jet file's folder cannot be written.
    ASSERT_TRUE(QFile::remove(second));
    const QString chosen = QDir::toNativeSeparators(dir.filePath(QStringLiteral("TolmarData/Kept.tlm")));
    jettest::Write(chosen + QStringLiteral("-journal"), journal);
    std::optional<testsupport::Immutable> immutable;
    if (geteuid() == 0) {
        immutable.emplace(dir.filePath(QStringLiteral("share")));
        if (!immutable->set())
            GTEST_SKIP() << "the superuser may write any folder here";
    } else {
        QFile::setPermissions(dir.filePath(QStringLiteral("share")), QFile::ReadOwner | QFile::ExeOwner);
    }
    for (int twice = 0; twice < 2; ++twice) {
        prompter.clear();
        prompter.file(jet);
        prompter.file(chosen);
        EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text,
                  QStringLiteral("Unable to save file.\r\nBeside %1 lies the file \"Kept.tlm-journal\", left by a save "
                                 "that was cut short: a file written at that name would be mixed with what that save "
                                 "left.\r\nNothing has been written. Save the converted copy under another name.")
                      .arg(chosen));
        EXPECT_EQ(files(QStringLiteral("TolmarData")), QStringList{"Kept.tlm-journal"});
        EXPECT_EQ(FileBytes(chosen + QStringLiteral("-journal")), journal);
    }
    immutable.reset();
    QFile::setPermissions(dir.filePath(QStringLiteral("share")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What stands at the name of the copy's journal and cannot be read as one keeps the engine from the
// copy: the user is told what it is, and no new copy passes the user's work in that one by.
TEST_F(JetDataFiles, WhatStandsAtTheCopysJournalNameIsToldForWhatItIs)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString copy = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    core::CloseDatafile();
    ASSERT_TRUE(QDir().mkdir(copy + QStringLiteral("-journal")));
    const QByteArray copyBytes = FileBytes(copy);
    prompter.clear();
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    EXPECT_EQ(core::gDatabase(), nullptr);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("Smith Fire.tlm was converted before to:\r\n%1\r\n"
                             "Beside it, at the name \"Smith Fire (converted).tlm-journal\" that the journal of its saves "
                             "takes, stands a folder.\r\n"
                             "Nothing in it has been changed. Rename that folder or move it elsewhere, and open Smith "
                             "Fire.tlm again.\r\n"
                             "Smith Fire.tlm itself is left as it was.")
                  .arg(copy));
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
    EXPECT_EQ(FileBytes(copy), copyBytes);
}

// A second window opening the Jet file while the first converts it is told so, and leaves the
// first one's conversion alone.
TEST_F(JetDataFiles, ASecondOpenerIsToldOfTheConversionUnderWay)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString part = dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm.part"));
    QString secondOpened = QStringLiteral("not asked");
    prompter.duringWait({});   // reading the file
    prompter.duringWait([&] {
        WaitFor(part);
        secondOpened = core::DatafileToOpen(jet);
        EXPECT_TRUE(QFileInfo::exists(part));
    });
    prompter.answer(ui::Answer::OK);   // the second window's message
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    EXPECT_EQ(secondOpened, QString());
    ASSERT_EQ(prompter.messages().size(), 4);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Smith Fire.tlm is being converted in another window.\r\n"
                                                          "Open it again once that conversion is done."));
    const QString copy = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")));
    EXPECT_EQ(prompter.messages()[3].text, kTold.arg(copy));
    EXPECT_EQ(core::gDatabase()->Path(), copy);
    core::CloseDatafile();
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Smith Fire (converted).tlm", "Smith Fire.tlm"}));
}

// Cancel while the converter runs: it is stopped, and nothing of it is left.
TEST_F(JetDataFiles, CancelDuringTheConversionLeavesNothing)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QByteArray before = FileBytes(jet);
    convertForEver();
    prompter.duringWait({});   // reading the file
    prompter.duringWait([this] { WaitFor(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm.part"))); }, true);
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    ASSERT_EQ(prompter.waits().size(), 2);
    EXPECT_EQ(prompter.waits()[1].text, QStringLiteral("Converting Smith Fire.tlm..."));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
    EXPECT_EQ(FileBytes(jet), before);
}

// A disk too full for the copy is told as the full disk it is, not as a damaged file.
TEST_F(JetDataFiles, AFullDiskIsToldAsOne)
{
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // The Jet file and 64 KB more: far less than its copy takes.
    TOLMAR_RERUN_ON_SMALL_DISK(disk, 593920 + 64 * 1024);
    const QString jet = jettest::Write(QDir(testsupport::SmallDiskFolder()).filePath(QStringLiteral("Smith Fire.tlm")),
                                       jettest::Fixture(QStringLiteral("format-4.00.00.tlm")));
    const QByteArray before = FileBytes(jet);
    const QString full = QStringLiteral("The file %1 cannot be opened: the disk it is on is full.\r\n"
                                        "Nothing in it has been changed. Free some space on that disk, and open it again.")
                             .arg(jet);
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, full);
    EXPECT_EQ(QDir(testsupport::SmallDiskFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Smith Fire.tlm"});

    // With no room left at all, not even for the mark that a conversion is under way.
    QFile filler(QDir(testsupport::SmallDiskFolder()).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
    }
    filler.close();
    prompter.clear();
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, full);
    EXPECT_EQ(QDir(testsupport::SmallDiskFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"filler", "Smith Fire.tlm"}));
    EXPECT_EQ(FileBytes(jet), before);
}

// Without the converter beside the program, the user hears that a part of it is missing.
TEST_F(JetDataFiles, AMissingConverterIsToldAsAMissingPartOfTheProgram)
{
    const QString jet = jetFile(QStringLiteral("share"));
    const QString converter = dir.filePath(QStringLiteral("program/tolmar_jetconvert"));
    jet::SetConverterPath(converter);
    EXPECT_EQ(openByDialog(jet), core::OpenResult::Failed);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("The file %1 cannot be opened: a part of Tolmar Advanced is missing.\r\n"
                             "The program that reads the files of earlier versions should be here:\r\n%2\r\n"
                             "Install Tolmar Advanced again.")
                  .arg(jet, converter));
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(files(QStringLiteral("share")), QStringList{"Smith Fire.tlm"});
}

// A table one row short of its count opens with the rows it has, and the user is told which.
TEST_F(JetDataFiles, ATableARowShortOpensAndIsNamed)
{
    QByteArray bytes = jettest::Fixture(QStringLiteral("format-4.00.00.tlm"));
    const int definition = jettest::OwnerOf(bytes, jettest::PageHolding(bytes, QStringLiteral("DataFormatID")));
    jettest::PutLe32(bytes, qsizetype(definition) * jettest::kJet4Page + 16, 20);   // 19 rows
    const QString jet = jettest::Write(dir.filePath(QStringLiteral("share/Smith Fire.tlm")), bytes);
    agreeToUpgrade();
    ASSERT_EQ(openByDialog(jet), core::OpenResult::Open);
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages()[2].text,
              QStringLiteral("Smith Fire.tlm was made with an earlier version of Tolmar Rude.\r\n"
                             "Its analysis has been converted into a new file, which opens now:\r\n%1\r\n"
                             "Its table Properties came up short: 19 of the 20 rows it counts could be read.\r\n"
                             "The new file holds the rows that could be read.\r\n"
                             "Smith Fire.tlm itself is left as it was.")
                  .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/Smith Fire (converted).tlm")))));
}

// A data file the user may not read is told as such, whatever kind of file it is.
TEST_F(JetDataFiles, AFileThatMayNotBeReadIsToldSo)
{
    TOLMAR_RERUN_UNPRIVILEGED();
    const QString native = dir.filePath(QStringLiteral("share/Jones Fire.tlm"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("TLM.new")), native));
    const QString jet = jetFile(QStringLiteral("share"));
    for (const QString& path : {native, jet}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        prompter.clear();
        EXPECT_EQ(openByDialog(path), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text,
                  QStringLiteral("You do not have permission to read the file %1.\r\nIt cannot be opened.").arg(path));
    }
    EXPECT_EQ(files(QStringLiteral("share")), (QStringList{"Jones Fire.tlm", "Smith Fire.tlm"}));
}

// Every file of the program's own schemas opens, by the dialog and from the command line (its
// whole check left until the window is up), also as other tools leave it: an older format's file
// upgraded, a Jet file's converted copy, each taken in again whole, dumped and read back as the
// engine's own tool does, with the engine's statistics, or with what acts on no write of the
// program beside its own; an older format's file also given those last two before its upgrade.
TEST_F(JetDataFiles, EveryUpgradeAndConversionOpensInEveryShapeOtherToolsLeave)
{
    const auto run = [](const QString& path, const QString& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        testsupport::RunScript(db, sql);
        sqlite3_close(db);
    };
    const struct {
        const char* name;
        QString sql;         // empty: dumped and read back
        bool schemaChanged;  // tried on an older format's file before its upgrade too
    } shapes[] = {
        {"as the program left it", QStringLiteral(";"), false},
        {"taken in again whole", QStringLiteral("VACUUM;"), false},
        {"dumped and read back", {}, false},
        {"with the engine's statistics", QStringLiteral("ANALYZE;"), true},
        {"with what acts on no write of the program",
         QStringLiteral("CREATE TABLE Notes (N LONG INTEGER NOT NULL UNIQUE REFERENCES Properties (Property)); "
                        "ALTER TABLE Properties ADD COLUMN Extra LONG INTEGER NOT NULL DEFAULT 0;"),
         true},
    };
    const auto shape = [&](const QString& path, const QString& sql) {
        if (sql.isEmpty())
            testsupport::DumpAndReload(path);
        else
            run(path, sql);
    };
    // The file an open leaves of the source, upgraded or converted, shaped first where given.
    const auto opened = [&](const QString& source, const QString* shapedFirst) {
        QDir(dir.filePath(QStringLiteral("share"))).removeRecursively();
        QDir(dir.path()).mkpath(QStringLiteral("share"));
        const bool jet = source.endsWith(QLatin1String(".tlm"));
        const QString file = jet ? jettest::Write(dir.filePath(QStringLiteral("share/Smith Fire.tlm")), jettest::Fixture(source))
                                 : testing_upgrade::WriteOldFile(dir.filePath(QStringLiteral("share")), source);
        if (shapedFirst)
            shape(file, *shapedFirst);
        prompter.clear();
        agreeToUpgrade();
        EXPECT_EQ(openByDialog(file), core::OpenResult::Open);
        const QString path = core::gDatabase() ? core::gDatabase()->Path() : QString();
        core::CloseDatafile();
        const QString left = dir.filePath(QStringLiteral("left.tlm"));
        QFile::remove(left);
        EXPECT_TRUE(QFile::copy(path, left));
        return left;
    };
    const auto opensEveryWay = [&](const QString& path) {
        for (const bool fromCommandLine : {false, true}) {
            SCOPED_TRACE(fromCommandLine ? "from the command line" : "by the dialog");
            prompter.clear();
            EXPECT_TRUE(core::OpenDatafile(path, fromCommandLine));
            EXPECT_TRUE(core::CheckOpenedFileWhole());
            EXPECT_TRUE(core::gFileOpen());
            EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
            core::CloseDatafile();
        }
    };
    for (const char* source : {"3.93.00", "4.00.00", "04.01.01", "05.01.02", "TLM-06.01.01.tlm", "format-3.93.00.tlm",
                               "format-4.00.00.tlm", "format-04.01.01.tlm", "format-05.01.02.tlm"}) {
        SCOPED_TRACE(source);
        const QString left = opened(QString::fromLatin1(source), nullptr);
        for (const auto& s : shapes) {
            SCOPED_TRACE(s.name);
            const QString path = dir.filePath(QStringLiteral("shaped.tlm"));
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(left, path));
            shape(path, s.sql);
            opensEveryWay(path);
            if (s.schemaChanged && !QString::fromLatin1(source).endsWith(QLatin1String(".tlm"))) {
                SCOPED_TRACE("shaped before its upgrade");
                opensEveryWay(opened(QString::fromLatin1(source), &s.sql));
            }
        }
    }
}

} // namespace

