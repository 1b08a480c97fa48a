// A file that another program changes while an open holds it is never written into again, and
// what the open holds can still be copied out whole; and two programs opening one file at the
// same moment never both give it up.

#include "platform/dao/dao.h"
#include "filedigest.h"
#include "support/cutsave.h"
#include "support/filechange.h"
#include "support/forkchild.h"
#include "support/rowsdigest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dao;

namespace {

// An analysis of its own in a file: rows enough for a few dozen pages, so that what another
// program writes over the file reaches pages the open read.
void MakeFile(const QString& path, const QString& name, int rows)
{
    QFile::remove(path);
    auto db = Database::Create(path);
    db->Execute("CREATE TABLE Items (ItemKey LONG INTEGER, ItemName TEXT(50), Body MEMO TEXT, PRIMARY KEY (ItemKey))");
    Transaction all(*db);
    for (int k = 1; k <= rows; ++k)
        db->Execute("INSERT INTO Items VALUES (?, ?, ?)", {k, QString("%1 %2").arg(name).arg(k), QString(300, QChar('a' + k % 26))});
    all.commit();
    db->Close();
}

// The bytes of the file at path, in one hash; empty when there is none.
QByteArray BytesAt(const QString& path)
{
    return QFileInfo::exists(path) ? daotest::Digest(path) : QByteArray();
}

QStringList FilesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

class ChangedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        makeFiles();
    }
    // The file the open holds, and another analysis to put in its place.
    void makeFiles()
    {
        MakeFile(path, "Fire", 120);
        MakeFile(other, "Other", 80);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("Fire.tlm");
    const QString other = dir.filePath("Other.tlm");
    const QString moved = dir.filePath("Moved.tlm");
    const QString copy = dir.filePath("Copy.tlm");
};

TEST_F(ChangedFileTest, NothingIsWrittenIntoAChangedFileAndItsCopyIsWhatTheOpenHeld)
{
    for (const auto& c : testsupport::kFileChanges) {
        SCOPED_TRACE(c.name);
        makeFiles();
        QFile::remove(moved);
        QFile::remove(copy);
        auto db = Database::Open(path);
        db->Execute("UPDATE Items SET ItemName = 'edited' WHERE ItemKey = 7");
        const QByteArray held = testsupport::Digest(db->handle());
        EXPECT_NO_THROW(db->CheckUnchanged());

        ASSERT_TRUE(testsupport::ChangeFile(c.change, path, other, moved));
        const QByteArray atPath = BytesAt(path);
        const QByteArray atMoved = BytesAt(moved);
        try {
            db->Execute("UPDATE Items SET ItemName = 'lost' WHERE ItemKey = 8");
            ADD_FAILURE() << "a save wrote into the changed file";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::ChangedElsewhere) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
        {
            // A save in a transaction of its own stops at its first write as well.
            Transaction t(*db);
            EXPECT_THROW(db->Execute("DELETE FROM Items"), Error);
        }
        EXPECT_THROW(db->CheckUnchanged(), Error);
        EXPECT_EQ(BytesAt(path), atPath);
        EXPECT_EQ(BytesAt(moved), atMoved);

        db->CopyTo(copy);
        EXPECT_EQ(testsupport::DigestOf(copy), held);
        auto reopened = Database::Open(copy);
        EXPECT_EQ(reopened->OpenRecordset("SELECT ItemName FROM Items WHERE ItemKey = 7")->Field(0), "edited");
        reopened->Close();
        db->Close();
        EXPECT_EQ(BytesAt(path), atPath) << "closing wrote into it";
        EXPECT_EQ(BytesAt(moved), atMoved) << "closing wrote into it";
    }
}

// Every file in the folder but the copies made, a line each, with a hash of what it holds (a link
// read through).
std::string FolderAsItIs(const QTemporaryDir& dir)
{
    std::string files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if (!name.startsWith("Copy"))
            files += (name + ": " + BytesAt(dir.filePath(name)).toHex().left(16) + "\n").toStdString();
    return files;
}

// What another program leaves at the open file's name: another analysis, with the journal of a
// save of it cut short or without, a file cut short or a link in its place, or nothing. Once the
// file there is not the one the open holds, nothing the open does from then on, to its end, reads
// or writes what stands at the name, the journal beside it included, nor anything else of the
// other program's.
TEST_F(ChangedFileTest, WhatAnotherProgramLeavesAtTheNameIsNeverTouched)
{
    const QString journal = path + "-journal";
    const QString otherJournal = other + "-journal";
    const auto rename = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from), QFile::encodeName(to)) == 0;
    };
    const auto copy = [](const QString& from, const QString& to) { return QProcess::execute("cp", {from, to}) == 0; };
    const struct {
        const char* name;
        std::function<bool()> leave;
    } cases[] = {
        {"moved over with its journal", [&] { return rename(other, path) && rename(otherJournal, journal); }},
        {"moved over without it", [&] { return rename(other, path); }},
        {"copied over with its journal", [&] { return copy(other, path) && copy(otherJournal, journal); }},
        {"copied over without it", [&] { return copy(other, path); }},
        {"cut short", [&] { return QFile::resize(path, 1024); }},
        {"replaced by a link", [&] { return QFile::remove(path) && QFile::link(other, path); }},
        {"deleted", [&] { return QFile::remove(path); }},
        {"renamed away", [&] { return rename(path, moved); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(dir.filePath(name));
        makeFiles();
        ASSERT_TRUE(testsupport::LeaveCutShort(other, "UPDATE Items SET ItemName = 'cut short'"));
        ASSERT_TRUE(JournalLeftBeside(other));

        auto db = Database::Open(path);
        db->Execute("UPDATE Items SET ItemName = 'edited' WHERE ItemKey = 7");
        ASSERT_TRUE(c.leave());
        const std::string left = FolderAsItIs(dir);
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"every row read",
             [&] { EXPECT_EQ(db->OpenRecordset("SELECT count(*) FROM Items WHERE Body <> ''")->Field(0).toInt(), 120); }},
            {"a save refused",
             [&] { EXPECT_THROW(db->Execute("UPDATE Items SET ItemName = 'lost' WHERE ItemKey = 8"), Error); }},
            {"the file asked for", [&] { EXPECT_THROW(db->CheckUnchanged(), Error); }},
            {"a copy made", [&] { db->CopyTo(dir.filePath("Copy.tlm")); }},
            {"the open ended", [&] { db->Close(); }},
        };
        for (const auto& [step, run] : steps) {
            run();
            EXPECT_EQ(FolderAsItIs(dir), left) << "once " << step;
        }
    }
}

// Written over while a save is under way, before the save has stored anything: the save stores
// none of it.
TEST_F(ChangedFileTest, AFileWrittenOverWhileASaveIsUnderWayTakesNoneOfIt)
{
    auto db = Database::Open(path);
    Transaction save(*db);
    db->Execute("UPDATE Items SET ItemName = 'edited' WHERE ItemKey = 7");
    ASSERT_TRUE(testsupport::ChangeFile(testsupport::FileChange::CopiedOverInPlace, path, other, moved));
    const QByteArray atPath = BytesAt(path);
    try {
        save.commit();
        ADD_FAILURE() << "the save was stored into the changed file";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::ChangedElsewhere);
    }
    EXPECT_EQ(BytesAt(path), atPath);
}

// The pages the open read and no longer holds in memory would come from the other program's file:
// the copy is refused, plainly, rather than made of both.
TEST_F(ChangedFileTest, ACopyThatCannotBeWhatTheOpenHeldIsNotMade)
{
    auto db = Database::Open(path);
    ASSERT_EQ(sqlite3_exec(db->handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(testsupport::ChangeFile(testsupport::FileChange::CopiedOverInPlace, path, other, moved));
    const QStringList before = FilesIn(dir);
    try {
        db->CopyTo(copy);
        ADD_FAILURE() << "a copy was made";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::ChangedElsewhere);
        EXPECT_TRUE(e.message().startsWith("The analysis on screen cannot be saved whole: another program wrote over the file"))
            << e.message().toStdString();
    }
    EXPECT_EQ(FilesIn(dir), before) << "no copy, nor any part of one";
}

// A file the open left as it was copies whole, what it holds in memory or not, and replaces what
// stood at the copy's name only once whole.
TEST_F(ChangedFileTest, AnUnchangedFileCopiesWholeOverAnotherFile)
{
    auto db = Database::Open(path);
    db->Execute("UPDATE Items SET ItemName = 'edited' WHERE ItemKey = 7");
    ASSERT_EQ(sqlite3_exec(db->handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray held = testsupport::Digest(db->handle());
    db->CopyTo(other);
    EXPECT_EQ(testsupport::DigestOf(other), held);
    EXPECT_EQ(FilesIn(dir), (QStringList{"Fire.tlm", "Fire.tlm-journal", "Other.tlm"}));
    EXPECT_NO_THROW(db->Execute("UPDATE Items SET ItemName = 'kept' WHERE ItemKey = 8"));
}

// Two programs started at the same moment on one file: one of them opens it, whichever; neither
// gives up on a lock the other holds only for as long as its own open takes.
TEST(OpeningAtOnce, TwoOpensStartedTogetherNeverBothGiveUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Fire.tlm");
    MakeFile(path, "Fire", 400);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        testsupport::ForkedChild children[2];
        for (auto& child : children) {
            child = testsupport::ForkChild([&](int report) {
                ::close(start[1]);
                char go = 0;
                (void)::read(start[0], &go, 1);
                char outcome = 'E';
                try {
                    auto db = Database::Open(path);
                    outcome = 'O';
                    db->Close();
                } catch (const Error& e) {
                    outcome = e.kind() == Error::Kind::Locked ? 'L' : 'E';
                }
                (void)::write(report, &outcome, 1);
                _exit(0);
            });
            ASSERT_GE(child.pid, 0);
        }
        ::close(start[0]);
        ::close(start[1]);   // both start now
        QString outcomes;
        for (auto& child : children) {
            char outcome = '?';
            (void)::read(child.pipe, &outcome, 1);
            outcomes += QChar(outcome);
            ::close(child.pipe);
            ::waitpid(child.pid, nullptr, 0);
        }
        EXPECT_TRUE(outcomes.contains('O')) << outcomes.toStdString();
        EXPECT_FALSE(outcomes.contains('E') || outcomes.contains('?')) << outcomes.toStdString();
    }
}

// A file another program holds open for as long as it works is in use, once the wait is over.
TEST(OpeningAtOnce, AFileHeldOpenElsewhereIsInUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Fire.tlm");
    MakeFile(path, "Fire", 10);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const testsupport::ForkedChild holder = testsupport::ForkChild([&](int report) {
        ::close(release[1]);
        auto db = Database::Open(path);
        const char opened = 'O';
        (void)::write(report, &opened, 1);
        char go = 0;
        (void)::read(release[0], &go, 1);
        _exit(0);
    });
    ASSERT_GE(holder.pid, 0);
    ::close(release[0]);
    char opened = 0;
    ASSERT_EQ(::read(holder.pipe, &opened, 1), 1);
    try {
        Database::Open(path);
        ADD_FAILURE() << "opened a file held elsewhere";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Locked);
    }
    ::close(release[1]);
    ::waitpid(holder.pid, nullptr, 0);
    ::close(holder.pipe);
    EXPECT_NO_THROW(Database::Open(path));
}

} // namespace
