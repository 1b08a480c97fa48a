// The open file changed by another program (written over in place, replaced by a rename, renamed
// away, deleted): nothing more is written into it, and Save As keeps the analysis the program
// holds.

#include "core_sandbox.h"
#include "support/filechange.h"
#include "support/rowsdigest.h"

#include "core/u11datafile.h"
#include "core/u14properties.h"

#include <QDir>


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

} // namespace
