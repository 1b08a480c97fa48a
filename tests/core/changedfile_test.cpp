// The open file changed by another program (written over in place, replaced by a rename, renamed
// away, deleted): nothing more is written into it, and Save As keeps the analysis the program
// holds. A name too long for the journal beside it is refused before anything is written.

#include "core_sandbox.h"
#include "support/filechange.h"
#include "support/rowsdigest.h"

#include "core/u11datafile.h"
#include "core/u14properties.h"

#include <QDir>

#include <functional>
#include <unistd.h>

using namespace coretest;

namespace {

class ChangedFileTest : public Sandbox {};

TEST_F(ChangedFileTest, SaveAsKeepsTheAnalysisTheProgramHoldsAndWritesNothingIntoTheChangedFile)
{
    for (const auto& c : testsupport::kFileChanges) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("Copy of Fire.tlm"));
        const QString path = dataFile("Fire.tlm");
        const QString other = dataFile("Other.tlm");
        Sql(other, "UPDATE Properties SET Value = 'Yes' WHERE Property = 'UseNVCGains'; "
                   "DELETE FROM Items WHERE ItemKey > 100;");
        const QString moved = file("Moved.tlm");
        // Once the file is no longer at its name, the copy may take it.
        const bool ontoItsOldName = c.change == testsupport::FileChange::RenamedAway || c.change == testsupport::FileChange::Deleted;
        const QString copy = ontoItsOldName ? path : file("Copy of Fire.tlm");
        QFile::remove(moved);
        prompter.clear();

        ASSERT_TRUE(core::OpenDatafile(path));
        ASSERT_TRUE(core::RecordFileName(path));
        core::Property_Set("OverheadTeam", "Type 2");
        const QByteArray held = testsupport::Digest(core::gDatabase()->handle());

        ASSERT_TRUE(testsupport::ChangeFile(c.change, path, other, moved));
        const QByteArray atPath = Bytes(path);
        const QByteArray atMoved = Bytes(moved);

        // The next save says so, and writes nothing.
        try {
            core::Property_Set("OverheadTeam", "Type 1");
            ADD_FAILURE() << "a save went into the changed file";
        } catch (const dao::Error& e) {
            EXPECT_EQ(e.message().toStdString(),
                      QString("The file %1 was changed, replaced, moved or deleted by another program while it was open "
                              "here, so nothing more will be written into it. To keep the analysis on screen, save it in "
                              "another file with File, Save As.")
                          .arg(path)
                          .toStdString());
        }
        EXPECT_EQ(Bytes(path), atPath);
        EXPECT_EQ(Bytes(moved), atMoved);

        prompter.file(copy);
        EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        ASSERT_TRUE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase()->Path(), copy);
        EXPECT_EQ(core::Property_Get("OverheadTeam"), "Type 2");
        core::Property_Set("OverheadTeam", "Type 3");   // the copy takes edits
        core::CloseDatafile();
        if (!ontoItsOldName) {
            EXPECT_EQ(Bytes(path), atPath);
        }
        EXPECT_EQ(Bytes(moved), atMoved);
        // The copy, row for row, is the analysis the program held, but for its name and the last edit.
        Sql(copy, QString("UPDATE Properties SET Value = '%1' WHERE Property = 'FullFileName'; "
                          "UPDATE Properties SET Value = 'Type 2' WHERE Property = 'OverheadTeam';")
                      .arg(path)
                      .toUtf8()
                      .constData());
        EXPECT_EQ(testsupport::DigestOf(copy), held);
    }
}

// Once another program has written over the open file in place (a backup copied over it, or the
// file cut short), its name is a target for Save As, as once another file, or none, stands there:
// the analysis the program holds is written there, and opens under that name.
TEST_F(ChangedFileTest, SaveAsOntoTheOpenFilesOwnNameWritesTheAnalysisOnceAnotherProgramWroteOverIt)
{
    const struct {
        const char* name;
        std::function<bool(const QString& path, const QString& other)> change;
    } cases[] = {
        {"copied over in place",
         [](const QString& path, const QString& other) {
             return testsupport::ChangeFile(testsupport::FileChange::CopiedOverInPlace, path, other, {});
         }},
        {"cut short",
         [](const QString& path, const QString&) {
             return ::truncate(QFile::encodeName(path).constData(), QFileInfo(path).size() / 2) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dataFile("Fire.tlm");
        ASSERT_TRUE(core::OpenDatafile(path));
        ASSERT_TRUE(core::RecordFileName(path));
        QByteArray held;
        // Twice in a row: the copy, open under the name, is the open file the next time.
        for (const QString edit : {"Type 2", "Type 3"}) {
            SCOPED_TRACE(edit.toStdString());
            core::Property_Set("OverheadTeam", edit);   // the file takes edits
            held = testsupport::Digest(core::gDatabase()->handle());
            const QString other = dataFile("Other.tlm");
            Sql(other, "UPDATE Properties SET Value = 'Yes' WHERE Property = 'UseNVCGains'; DELETE FROM Items WHERE ItemKey > 100;");
            ASSERT_TRUE(c.change(path, other));

            prompter.clear();
            prompter.file(path);
            prompter.answer(ui::Answer::Yes);   // another file stands there: it is replaced
            EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text, "The file already exists.  Do you want to overwrite it?");
            ASSERT_TRUE(core::gFileOpen());
            EXPECT_EQ(core::gDatabase()->Path(), path);
            EXPECT_EQ(core::Property_Get("OverheadTeam"), edit);
        }
        core::CloseDatafile();
        EXPECT_EQ(testsupport::DigestOf(path), held);
        EXPECT_EQ(QDir(file("")).entryList({"*.tlm*", ".*"}, QDir::Files | QDir::Hidden), QStringList({"Fire.tlm", "Other.tlm"}));
    }
}

// The longest name a data file may have in a folder, in bytes: its journal, named as the file
// with "-journal" added, must fit the folder too.
qint64 LongestName(const QString& folder)
{
    return ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX) - 8;
}

// A name of the given length in bytes, ending in ".tlm", of plain letters or of accented ones.
QString NameOfBytes(qint64 bytes, bool accented)
{
    QString name = accented ? QString(int((bytes - 4) / 2), QChar(0xe9)) : QString(int(bytes - 4), QChar('f'));
    if (QFile::encodeName(name).size() < bytes - 4)
        name += QChar('f');
    return name + QStringLiteral(".tlm");
}

QString TooLong(qint64 longest)
{
    return QString("While a file is open, Tolmar Advanced keeps a journal of its saves beside it, named as the file with "
                   "\"-journal\" added, and its folder takes no name that long.\r\n"
                   "A name of at most %1 bytes fits: as many plain letters or digits, fewer accented letters (two bytes "
                   "each) or letters of other scripts (three or four).")
        .arg(longest);
}

TEST_F(ChangedFileTest, ANameTooLongForTheJournalBesideItIsRefusedBeforeAnythingIsWritten)
{
    const qint64 longest = LongestName(file(""));
    ASSERT_GT(longest, 8);
    for (const bool accented : {false, true}) {
        SCOPED_TRACE(accented ? "accented" : "plain");
        const QString tooLong = file(NameOfBytes(longest + 1, accented));
        ASSERT_EQ(QFile::encodeName(QFileInfo(tooLong).fileName()).size(), longest + 1);
        ASSERT_TRUE(QFile::copy(dataFile("Source.tlm"), tooLong));
        const QByteArray before = Bytes(tooLong);

        // Open.
        prompter.clear();
        prompter.file(tooLong);
        EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text.toStdString(),
                  (QString("The file %1 cannot be opened: its name is too long.\r\n").arg(tooLong) + TooLong(longest) +
                   "\r\nNothing in it has been changed. Rename it shorter, and open it again.")
                      .toStdString());
        EXPECT_EQ(Bytes(tooLong), before);

        // New and Save As onto that name, and onto a name that does not exist yet.
        const QString absent = file(NameOfBytes(longest + 4, accented));
        for (const QString& target : {tooLong, absent}) {
            ASSERT_TRUE(core::OpenDatafile(dataFile("Fire.tlm")));
            for (const bool saveAs : {false, true}) {
                prompter.clear();
                prompter.file(target);
                prompter.answer(ui::Answer::Yes);   // replace the file there
                EXPECT_EQ(saveAs ? core::SaveAsDatafile() : core::QueryNewDatafile(), core::OpenResult::Cancelled);
                ASSERT_FALSE(prompter.messages().isEmpty());
                EXPECT_EQ(prompter.messages().last().text.toStdString(),
                          (QString(saveAs ? "Unable to save file.\r\n" : "Unable to create new file.\r\n") +
                           QString("The name %1 is too long.\r\n").arg(target) + TooLong(longest))
                              .toStdString());
                EXPECT_EQ(core::gDatabase()->Path(), file("Fire.tlm"));
            }
            core::CloseDatafile();
        }
        EXPECT_EQ(Bytes(tooLong), before);
        EXPECT_FALSE(QFileInfo::exists(absent));
        EXPECT_EQ(QDir(file("")).entryList({"*.tlm.*", ".tolmar-copy-*"}, QDir::Files | QDir::Hidden), QStringList())
            << "no part of a copy";
        QFile::remove(tooLong);
    }

    // The longest name that fits opens and keeps an edit.
    const QString longestName = file(NameOfBytes(longest, false));
    ASSERT_TRUE(QFile::copy(dataFile("Source.tlm"), longestName));
    prompter.clear();
    prompter.file(longestName);
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Open);
    EXPECT_NO_THROW(core::Property_Set("OverheadTeam", "Type 2"));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Save As takes every name that the refusal of longer ones says fits: the copy made beside it
// before it takes the name fits the folder too, with the journal the engine writes beside that.
TEST_F(ChangedFileTest, SaveAsTakesEveryNameThatFits)
{
    const qint64 longest = LongestName(file(""));
    ASSERT_TRUE(core::OpenDatafile(dataFile("Fire.tlm")));
    for (const qint64 bytes : {longest - 6, longest - 3, longest}) {
        SCOPED_TRACE(bytes);
        const QString name = file(NameOfBytes(bytes, false));
        prompter.clear();
        prompter.file(name);
        EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        ASSERT_TRUE(core::gFileOpen());
        EXPECT_EQ(core::gDatabase()->Path(), name);
        EXPECT_NO_THROW(core::Property_Set("OverheadTeam", QString::number(bytes)));
    }
}

// A link is taken as the file it names, which the engine opens and keeps its journal beside: that
// file's name is the one that must leave room for the journal, and the one the user is told of;
// Save As onto the link writes that file and leaves the link as it was.
TEST_F(ChangedFileTest, ALinkIsTakenAsTheFileItNames)
{
    const qint64 longest = LongestName(file(""));
    const QString longName = file(NameOfBytes(longest + 1, false));
    ASSERT_TRUE(QFile::copy(dataFile("Source.tlm"), longName));
    const QString link = file("Short.tlm");
    ASSERT_TRUE(QFile::link(longName, link));
    const QByteArray before = Bytes(longName);

    prompter.file(link);
    EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text.toStdString(),
              (QString("The file %1 cannot be opened: the name of the file it links to, %2, is too long.\r\n").arg(link, longName) +
               TooLong(longest) + "\r\nNothing in it has been changed. Rename that file shorter, and open it again.")
                  .toStdString());

    ASSERT_TRUE(core::OpenDatafile(dataFile("Fire.tlm")));
    core::Property_Set("OverheadTeam", "Type 2");
    prompter.clear();
    prompter.file(link);
    prompter.answer(ui::Answer::Yes);   // replace the file there
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Cancelled);
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[1].text.toStdString(),
              (QString("Unable to save file.\r\nThe name %1 is too long.\r\n").arg(longName) + TooLong(longest)).toStdString());
    EXPECT_EQ(Bytes(longName), before);

    // A link to a file of a name that fits: the copy takes that file's place, and the link stays.
    const QString named = dataFile("Named.tlm");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(named, link));
    prompter.clear();
    prompter.file(link);
    prompter.answer(ui::Answer::Yes);
    EXPECT_EQ(core::SaveAsDatafile(), core::OpenResult::Open);
    EXPECT_EQ(core::gDatabase()->Path(), link);
    core::CloseDatafile();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(SqlValue(named, "SELECT Value FROM Properties WHERE Property = 'OverheadTeam'"), "Type 2");
}

} // namespace
