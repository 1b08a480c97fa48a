// A save cut short leaves a journal beside the file: the open rolls it back where it is proven the
// file's own and whole, and gives the last whole save; any other journal leaves both files as they
// are, and the user is told what is in the way, and never to do what would leave a save written in
// part. Power cuts tear pages at a sector, and other writers leave journals of their own.

#include "core_sandbox.h"
#include "support/cutsave.h"
#include "support/rowsdigest.h"
#include "support/rerun.h"

#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sys/stat.h>

using namespace coretest;

namespace {

class CutSaveTest : public Sandbox {};

// Whether a journal is the file's own: proven and whole; the file's, or perhaps, but not whole;
// another file's.
enum class Own { Yes, Damaged, No, Untold };

// journal: as the user is told of it.
QString ForeignJournalMessage(const QString& path, const QString& journal = "Fire.tlm-journal")
{
    return QString("The file %1 cannot be opened: the file \"%2\" beside it, left by a save that was cut short, does "
                   "not fit it.\r\nNothing in either file has been changed.\r\nIf the file was copied there from "
                   "elsewhere, move \"%2\" out of that folder and open the file again.")
        .arg(path, journal);
}

// A journal one save back from the file, whose save set a user version other than its nonce:
// another copy's, or another program's save of this file.
QString UntoldJournalMessage(const QString& path)
{
    return QString("The file %1 cannot be opened: the file \"Fire.tlm-journal\" beside it was left by a save that was "
                   "cut short, of this file by another program, or of another copy of it.\r\nNothing in either file "
                   "has been changed.\r\nIf the file was copied there from elsewhere after that save, move "
                   "\"Fire.tlm-journal\" out of that folder and open the file again. Otherwise keep the two files "
                   "together, as they are, and open the file with the program that made that save: it takes the save "
                   "back.")
        .arg(path);
}

QString DamagedJournalMessage(const QString& path)
{
    return QString("The file %1 cannot be opened: a save to it was cut short, and the file \"Fire.tlm-journal\" beside "
                   "it, which holds what that save replaced, is damaged or incomplete.\r\nNothing in either file has "
                   "been changed.\r\nKeep the two files together, as they are: without \"Fire.tlm-journal\", the file "
                   "would open with that save written only in part.")
        .arg(path);
}

// Leaves at "to" what a save of "from" killed part way leaves: the file with part of the save's
// pages written into it, and beside it the journal holding what they replaced. "from" itself
// is left as it was.
void CutShortSave(const QString& from, const QString& to)
{
    for (const char* suffix : {"", "-journal"})
        QFile::remove(to + suffix);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(from.toUtf8().constData(), &db), SQLITE_OK);
    // A cache of a few pages spills the save's pages into the file before it ends.
    const char* save = "PRAGMA cache_size = 4; BEGIN; UPDATE Properties SET Value = 'torn' WHERE Property = 'ProgramID';"
                       "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 60) INSERT INTO Filler SELECT randomblob(3000) FROM n;";
    ASSERT_EQ(sqlite3_exec(db, save, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(QFile::copy(from, to));
    EXPECT_TRUE(QFile::copy(from + "-journal", to + "-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_NE(Bytes(to), Bytes(from)) << "the save wrote none of its pages";
}

// A save cut short leaves its journal beside the file; the file opens with its last whole save.
TEST_F(CutSaveTest, AJournalOfTheFileItselfIsRolledBack)
{
    const QString source = dataFile("source.tlm");
    const QString path = file("Fire.tlm");
    CutShortSave(source, path);
    // What a trial of the same journal left when the program was killed during it.
    const QString killedTrial = file(".Fire.tlm-rollback-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(killedTrial));
    ASSERT_TRUE(QFile::copy(path, killedTrial + "/Fire.tlm"));
    prompter.clear();
    ASSERT_TRUE(core::OpenDatafile(path));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(core::Property_Get("ProgramID"), "Advanced");
    EXPECT_FALSE(core::gDatabase()->TableExists("Filler"));
    core::CloseDatafile();
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    EXPECT_EQ(SqlValue(path, "PRAGMA integrity_check"), "ok");
    // Nothing is left of the copies the journal was tried on.
    EXPECT_EQ(QDir(file("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Fire.tlm", "source.tlm", "TLM.new"}));
}

// A backup copied in beside the journal of a save of another file is no file of that journal:
// both are left as they are, and the user is told which leftover file is in the way.
TEST_F(CutSaveTest, AJournalOfAnotherFileLeavesTheFileAndTheJournalAsTheyWere)
{
    const QString small = dataFile("small.tlm");
    const QString large = dataFile("large.tlm");
    // Made, as the smaller one, by a writer that marks no nonce: the larger one's history is told
    // from the smaller one's by its count of changes alone, two on. (One on, or as many, and
    // nothing would tell the two apart.)
    for (const char* topics : {"i < 20", "i < 40"})
        Sql(large, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE %1) "
                           "INSERT OR REPLACE INTO Items (ItemKey, ItemName, Body, ParentKey, ChildIndex) "
                           "SELECT 5000 + i, 'Topic', printf('%.3000c', 'x'), 0, i FROM n;")
                       .arg(topics)
                       .toUtf8()
                       .constData());
    const struct {
        const char* name;
        QString backup;      // the sound file copied in
        QString savedFile;   // the file whose save was cut short
        bool fileOpen;       // opened through File, Open
    } cases[] = {
        {"a journal of a smaller file", large, small, true},
        {"a journal of a larger file", small, large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file("Fire.tlm");
        CutShortSave(c.savedFile, path);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(c.backup, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray file = Bytes(path);
        const QByteArray journal = Bytes(path + "-journal");
        ASSERT_FALSE(journal.isEmpty());
        prompter.clear();
        if (c.fileOpen) {
            prompter.file(path);
            EXPECT_EQ(core::QueryOpenDatafile(), core::OpenResult::Failed);
        } else {
            EXPECT_FALSE(core::OpenDatafile(path));
        }
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), file);
        EXPECT_EQ(Bytes(path + "-journal"), journal);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().text, ForeignJournalMessage(path));
        // Told as it is: with the journal moved away, the file opens as the backup it is.
        ASSERT_TRUE(QFile::rename(path + "-journal", this->file("moved-journal")));
        ASSERT_TRUE(core::OpenDatafile(path));
        EXPECT_EQ(QString::number(core::GetMaxKey("Items", "ItemKey")), SqlValue(c.backup, "SELECT max(ItemKey) FROM Items"));
        core::CloseDatafile();
        QFile::remove(this->file("moved-journal"));
    }
}

// Opened through a link, the file is judged where the engine finds it: the file the link names,
// with the journal beside that file. A backup copied back beside a later save's journal is refused
// however the name reaches it, both left as they were, and the user is told where the journal is.
TEST_F(CutSaveTest, AJournalBesideTheFileALinkNamesIsJudgedAsByThatFilesOwnName)
{
    const QString small = dataFile("small.tlm");
    const QString large = dataFile("large.tlm");
    // The backup's history is two saves on from the journal's file: nothing else tells them apart.
    for (const char* topics : {"i < 20", "i < 40"})
        Sql(large, QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE %1) "
                           "INSERT OR REPLACE INTO Items (ItemKey, ItemName, Body, ParentKey, ChildIndex) "
                           "SELECT 5000 + i, 'Topic', printf('%.3000c', 'x'), 0, i FROM n;")
                       .arg(topics)
                       .toUtf8()
                       .constData());
    ASSERT_TRUE(QDir().mkpath(file("real")));
    ASSERT_TRUE(QDir().mkpath(file("links")));
    const QString real = file("real/Fire.tlm");
    CutShortSave(small, real);
    QFile::remove(real);
    ASSERT_TRUE(QFile::copy(large, real));
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray atFile = Bytes(real);
    const QByteArray atJournal = Bytes(real + "-journal");
    ASSERT_FALSE(atJournal.isEmpty());
    ASSERT_TRUE(QFile::link("../real/Fire.tlm", file("links/Fire.tlm")));
    ASSERT_TRUE(QFile::link(real, file("links/Absolute.tlm")));
    ASSERT_TRUE(QFile::link("Fire.tlm", file("links/Chain.tlm")));
    ASSERT_TRUE(QFile::link("Fire.tlm", file("real/Alias.tlm")));
    ASSERT_TRUE(QFile::link(file("real"), file("folder link")));
    const QString elsewhere = QDir::toNativeSeparators(QFileInfo(real).canonicalFilePath() + "-journal");

    const struct {
        const char* name;
        QString path;
        QString journal;   // as the user is told of it
    } cases[] = {
        {"the file's own name", real, "Fire.tlm-journal"},
        {"a relative link", file("links/Fire.tlm"), elsewhere},
        {"an absolute link", file("links/Absolute.tlm"), elsewhere},
        {"a link to a link", file("links/Chain.tlm"), elsewhere},
        {"a link of another name beside the file", file("real/Alias.tlm"), "Fire.tlm-journal"},
        {"a file in a folder that is a link", file("folder link/Fire.tlm"), "Fire.tlm-journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        EXPECT_FALSE(core::OpenDatafile(c.path));
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(real), atFile);
        EXPECT_EQ(Bytes(real + "-journal"), atJournal);
        EXPECT_TRUE(QFileInfo(file("links/Fire.tlm")).isSymLink());
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().text, ForeignJournalMessage(c.path, c.journal));
    }
}

// What stands at the journal's name and cannot be read as a journal keeps the engine from the file
// too: the file is refused and left as it was, and the user is told what stands there.
TEST_F(CutSaveTest, WhatStandsAtTheJournalsNameAndCannotBeReadIsToldForWhatItIs)
{
    TOLMAR_RERUN_UNPRIVILEGED();
    const QString source = dataFile("source.tlm");
    const QString path = file("Fire.tlm");
    const QString journal = path + "-journal";
    const auto standing = [&](const char* what) {
        return QString("The file %1 cannot be opened: beside it, at the name \"Fire.tlm-journal\" that the journal of "
                       "its saves takes, stands a %2.\r\nNothing in it has been changed.\r\nRename that %2 or move it "
                       "elsewhere, and open the file again.")
            .arg(path, what);
    };
    const struct {
        const char* name;
        std::function<bool()> make;   // leaves the file at path, and beside it what the row is about
        QString message;
    } cases[] = {
        {"a folder", [&] { return QFile::copy(source, path) && QDir().mkdir(journal); }, standing("folder")},
        {"a named pipe",
         [&] { return QFile::copy(source, path) && ::mkfifo(QFile::encodeName(journal).constData(), 0600) == 0; },
         standing("named pipe")},
        {"a journal the user may not read",
         [&] {
             CutShortSave(source, path);
             return QFile::setPermissions(journal, QFileDevice::WriteOwner);
         },
         QString("The file %1 cannot be opened: the file \"Fire.tlm-journal\" beside it, left by a save that was cut "
                 "short, cannot be read: you do not have permission to read it.\r\nNothing in either file has been "
                 "changed.\r\nKeep the two files together, as they are, and open the file once \"Fire.tlm-journal\" "
                 "can be read: without it, the file could open with that save written only in part.")
             .arg(path)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(journal);
        QDir().rmdir(journal);
        ASSERT_TRUE(c.make());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = Bytes(path);
        prompter.clear();
        EXPECT_FALSE(core::OpenDatafile(path));
        EXPECT_EQ(core::gDatabase(), nullptr);
        EXPECT_EQ(Bytes(path), before);
        EXPECT_TRUE(QFileInfo::exists(journal));
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().text, c.message);
    }
}

// Topics of 3,000 characters, whose saves then rewrite them in place: a journal of one file
// rolled into another of the same shape gives a file SQLite finds sound.
void AddTopics(const QString& path, int topics)
{
    ASSERT_TRUE(core::OpenDatafile(path));
    dao::Database& db = *core::gDatabase();
    {
        dao::Transaction adding(db);
        for (int i = 0; i < topics; ++i)
            db.Execute("INSERT INTO Items (ItemKey, ItemName, Body, ParentKey, ChildIndex) VALUES (?, '--', ?, 0, ?)",
                       {5000 + i, QString(3000, QChar('a' + i % 26)) + "--", i});
        adding.commit();
    }
    core::CloseDatafile();
}

// A save of the program's own: every topic and a property take the version (two characters),
// after a change taken back part way (an inner transaction rolled back). With tables added, as an
// upgrade's save adds its tables, the save changes page 1 past its header (the schema's own
// pages split).
void SaveVersion(const QString& path, const QString& version, bool addingATable = false)
{
    ASSERT_TRUE(core::OpenDatafile(path));
    dao::Database& db = *core::gDatabase();
    {
        dao::Transaction save(db);
        {
            dao::Transaction takenBack(db);
            db.Execute("UPDATE Items SET ItemName = 'xx' WHERE ItemKey >= 5000");
        }
        db.Execute("UPDATE Items SET ItemName = ?, Body = substr(Body, 1, 3000) || ? WHERE ItemKey >= 5000", {version, version});
        core::Property_Set("UseNVCGains", version);
        for (int table = 0; addingATable && table < 20; ++table)
            db.Execute(QString("CREATE TABLE Notes%1_%2 (NoteKey LONG INTEGER, NoteName TEXT(100), Note MEMO TEXT, "
                               "Author TEXT(100), Written DATE TEXT, Share SINGLE REAL, PRIMARY KEY (NoteKey))")
                           .arg(version)
                           .arg(table));
        save.commit();
    }
    core::CloseDatafile();
}

QString VersionIn(const QString& path)
{
    return SqlValue(path, "SELECT ItemName FROM Items WHERE ItemKey = 5000");
}

// Opens the file as the user does: true when it opens without a word and holds the last whole save,
// V1, every topic with it; each way it does not fails the test.
bool ExpectLastWholeSave(ui::ScriptedPrompter& prompter, const QString& path)
{
    prompter.clear();
    const bool opened = core::OpenDatafile(path);
    core::CloseDatafile();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
    const bool journalLeft = QFileInfo::exists(path + "-journal");
    EXPECT_FALSE(journalLeft);
    const QString check = SqlValue(path, "PRAGMA integrity_check");
    EXPECT_EQ(check, "ok");
    const QString topics =
        SqlValue(path, "SELECT count(*) FROM Items WHERE ItemKey >= 5000 AND ItemName = 'V1' AND Body LIKE '%V1'");
    EXPECT_EQ(topics, "30");
    const QString property = SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'UseNVCGains'");
    EXPECT_EQ(property, "V1");
    const QString tables = SqlValue(path, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Notes%'");
    EXPECT_EQ(tables, "0");
    return opened && prompter.messages().isEmpty() && !journalLeft && check == "ok" && topics == "30" && property == "V1" &&
           tables == "0";
}

quint32 Big32(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8 |
           quint8(bytes[at + 3]);
}

quint32 ChangeCounter(const QByteArray& file)
{
    return Big32(file, 24);
}

// What a save of the file at path leaves at each of its writes, as a program killed there leaves
// it; the save itself ends whole, at version.
QList<testsupport::CutState> CutsOfSave(const QString& path, const QString& version, bool addingATable = false)
{
    testsupport::SaveCutter cutter;
    cutter.Start();
    SaveVersion(path, version, addingATable);
    cutter.Stop();
    return cutter.cuts();
}

// Only a journal left by a save of the very file, whole, is rolled back: it gives the last whole
// save, also where the save had reached the file's header or its every page. Any other journal
// (of a copy older or newer, however little, of another analysis of the same shape, of a file
// smaller or larger, of the template, or the file's own cut short) leaves the file and the
// journal byte for byte as they were, and the user is told which leftover file is in the way.
TEST_F(CutSaveTest, OnlyAWholeJournalOfTheFileItselfIsRolledBack)
{
    const QString fire = dataFile("Fire source.tlm");
    AddTopics(fire, 30);
    SaveVersion(fire, "V0");
    const QByteArray v0 = Bytes(fire);
    SaveVersion(fire, "V1");
    const QByteArray v1 = Bytes(fire);
    const QList<testsupport::CutState> own = CutsOfSave(fire, "V2");
    const QByteArray v2 = Bytes(fire);
    ASSERT_GE(own.size(), 3);
    EXPECT_EQ(own.first().file, v1) << "the first state is before the save's first write to the file";
    EXPECT_NE(own[1].file, v1);
    EXPECT_EQ(own.last().file, v2) << "the last state is the whole save with its journal still there";
    // One save on: a journal of B0's save, cut short, beside V1.
    const QString backup = file("Fire backup.tlm");
    {
        QFile out(backup);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(v0);
    }
    const QList<testsupport::CutState> ofB0 = CutsOfSave(backup, "B1");
    ASSERT_GE(ofB0.size(), 2);
    ASSERT_EQ(ChangeCounter(v1), ChangeCounter(v0) + 1) << "V1 is exactly one save newer";
    // Another analysis made the same way, its saves as many: the same change counter at each.
    const QString other = dataFile("Other.tlm");
    AddTopics(other, 30);
    SaveVersion(other, "W0");
    SaveVersion(other, "W1");
    const QByteArray w1 = Bytes(other);
    const QList<testsupport::CutState> ofOther = CutsOfSave(other, "W2");
    ASSERT_GE(ofOther.size(), 2);
    ASSERT_EQ(ChangeCounter(w1), ChangeCounter(v1));
    ASSERT_EQ(ChangeCounter(v2), ChangeCounter(w1) + 1);
    const QString small = dataFile("Small.tlm");
    AddTopics(small, 2);
    const QList<testsupport::CutState> ofSmall = CutsOfSave(small, "S1");
    const QString large = dataFile("Large.tlm");
    AddTopics(large, 120);
    const QList<testsupport::CutState> ofLarge = CutsOfSave(large, "L1");
    const QString fresh = file("New.tlm");
    ASSERT_TRUE(QFile::copy(file("TLM.new"), fresh));
    QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner);
    const QList<testsupport::CutState> ofTemplate = CutsOfSave(fresh, "N1");
    ASSERT_FALSE(ofSmall.isEmpty());
    ASSERT_FALSE(ofLarge.isEmpty());
    ASSERT_FALSE(ofTemplate.isEmpty());
    // A journal cut in the middle of its last page, or of its first.
    const qsizetype page = qsizetype(quint8(v1[16])) << 8 | quint8(v1[17]);
    const auto cut = [page](const QByteArray& journal, bool last) {
        const qsizetype pages = qsizetype(Big32(journal, 8));
        return journal.left(512 + (page + 8) * (last ? pages - 1 : 0) + page / 2);
    };

    const struct {
        const char* name;
        QByteArray file;
        QByteArray journal;
        Own own;
    } cases[] = {
        {"its own journal, nothing of the save in the file", own.first().file, own.first().journal, Own::Yes},
        {"its own journal, the save's header in the file", own[1].file, own[1].journal, Own::Yes},
        {"its own journal, most of the save in the file", own[own.size() - 2].file, own[own.size() - 2].journal, Own::Yes},
        {"its own journal, the whole save in the file", own.last().file, own.last().journal, Own::Yes},
        {"its own journal cut short, the save's header in the file", own[1].file, cut(own[1].journal, false), Own::Damaged},
        {"its own journal cut short, nothing in the file", own.first().file, cut(own.first().journal, true), Own::Damaged},
        {"an older copy's (B0 beside a journal of V1's save)", v0, own[1].journal, Own::No},
        {"a newer copy's, one save newer (V1 beside a journal of B0's save)", v1, ofB0[1].journal, Own::Untold},
        {"a newer copy's, one save newer, nothing of the save in its file", v1, ofB0.first().journal, Own::Untold},
        {"a newer copy's, two saves newer", v2, ofB0[1].journal, Own::No},
        {"another analysis's of the same shape", v2, ofOther[1].journal, Own::Untold},
        {"another analysis's of the same shape, as many saves", v1, ofOther.first().journal, Own::No},
        {"a smaller file's", v1, ofSmall.last().journal, Own::No},
        {"a larger file's", v1, ofLarge.last().journal, Own::No},
        {"the template's", v1, ofTemplate.last().journal, Own::No},
    };
    const QString path = file("Fire.tlm");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CutState{c.file, c.journal}.LeaveAt(path);
        prompter.clear();
        if (c.own == Own::Yes) {
            ExpectLastWholeSave(prompter, path);
            EXPECT_TRUE(QDir(file("")).entryList({".Fire.tlm-rollback-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
            continue;
        }
        const bool opened = core::OpenDatafile(path);
        core::CloseDatafile();
        EXPECT_FALSE(opened);
        EXPECT_EQ(Bytes(path), c.file);
        EXPECT_EQ(Bytes(path + "-journal"), c.journal);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().value(0).text.toStdString(),
                  (c.own == Own::Damaged  ? DamagedJournalMessage(path)
                   : c.own == Own::Untold ? UntoldJournalMessage(path)
                                          : ForeignJournalMessage(path))
                      .toStdString());
    }
}

void Put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// What a save made by a writer that marks no nonce (the engine's own tools, or a version of this
// program older than the mark) leaves at each of its writes.
// query: the options of the file's name as a URI ("psow=0": writes may reach past a sector, as
// on disks that do not promise otherwise, and the journal's header takes a whole sector of 4,096
// bytes).
QList<testsupport::CutState> CutsOfRawSave(const QString& path, const char* sql, const QString& query = {})
{
    testsupport::SaveCutter cutter;
    cutter.Start();
    sqlite3* db = nullptr;
    const QByteArray name = query.isEmpty() ? path.toUtf8() : ("file:" + QUrl::toPercentEncoding(path, "/") + "?" + query.toUtf8());
    EXPECT_EQ(sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    cutter.Stop();
    return cutter.cuts();
}

// A copy of the file at name, as it is now.
QString CopyOf(const QString& from, const QString& to)
{
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

// The analysis of thirty topics, saved twice: the last whole save is V1.
QString SavedTwice(const QString& path)
{
    AddTopics(path, 30);
    SaveVersion(path, "V0");
    SaveVersion(path, "V1");
    return path;
}

// A power cut tears a page at a sector boundary: the file's page 1 holds the start of one write and
// the end of another. Torn at each boundary, either way round, at each write of page 1 that a save
// makes and at the write of page 1 that rolls a save back, the file's own journal still gives the
// last whole save.
TEST_F(CutSaveTest, APageOneTornByAPowerCutStillGivesTheLastWholeSave)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    QList<testsupport::PageOneTearer::Tear> tears;
    {
        const QString saved = CopyOf(source, file("Saved.tlm"));
        testsupport::PageOneTearer tearer(saved);
        tearer.setStep("saving");
        SaveVersion(saved, "V2", true);
        ASSERT_EQ(VersionIn(saved), "V2");
        tears = tearer.tears();
    }
    ASSERT_FALSE(tears.isEmpty()) << "the save wrote page 1";
    const QList<testsupport::CutState> cuts = CutsOfSave(CopyOf(source, file("Cut.tlm")), "V2", true);
    ASSERT_GE(cuts.size(), 3);
    const QString path = file("Fire.tlm");
    const std::pair<const char*, testsupport::CutState> killed[] = {
        {"rolling back a save killed before it wrote the file", cuts.first()},
        {"rolling back a save killed once it wrote its header", cuts[1]},
        {"rolling back a save killed once it wrote every page", cuts.last()},
    };
    for (const auto& [step, cut] : killed) {
        cut.LeaveAt(path);
        testsupport::PageOneTearer tearer(path);
        tearer.setStep(step);
        ASSERT_TRUE(core::OpenDatafile(path)) << step;
        core::CloseDatafile();
        ASSERT_FALSE(tearer.tears().isEmpty()) << step;
        tears += tearer.tears();
    }
    EXPECT_GT(std::count_if(tears.cbegin(), tears.cend(), [](const auto& tear) { return tear.mixed; }), 0)
        << "no tear leaves a page of two writes";
    // The table of what each tear gives, a line for each write of page 1.
    QMap<QString, QPair<int, int>> table;
    for (const auto& tear : tears) {
        SCOPED_TRACE(tear.when.toStdString());
        tear.state.LeaveAt(path);
        const bool whole = ExpectLastWholeSave(prompter, path);
        auto& row = table[tear.when.section(QStringLiteral(" cut after"), 0, 0)];
        row.first += whole ? 1 : 0;
        ++row.second;
    }
    for (auto row = table.cbegin(); row != table.cend(); ++row)
        std::cout << row.key().toStdString() << ": " << row.value().first << " of " << row.value().second
                  << " tears give the last whole save\n";
}

// Each field of the file's own journal's header, and of its copy of the file's header, changed in
// turn: the journal is damaged. It is
// refused, both files as they were and the file grown by nothing, and the user is told to keep the
// two together, since part of the save may be in the file.
TEST_F(CutSaveTest, AJournalWhoseHeaderWasChangedIsRefusedAndGrowsNothing)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QList<testsupport::CutState> cuts = CutsOfSave(CopyOf(source, file("Cut.tlm")), "V2");
    ASSERT_GE(cuts.size(), 2);
    const struct {
        const char* name;
        int at;
        std::function<quint32(quint32)> to;
    } changes[] = {
        {"its count of the file's pages before the save, 1,048,576", 16, [](quint32) { return 1048576u; }},
        {"its count of the file's pages before the save, 4,294,967,295", 16, [](quint32) { return 0xffffffffu; }},
        {"its count of the file's pages before the save, one more", 16, [](quint32 v) { return v + 1; }},
        {"its count of the file's pages before the save, one fewer", 16, [](quint32 v) { return v - 1; }},
        {"its sector size, halved", 20, [](quint32 v) { return v / 2; }},
        {"its sector size, doubled", 20, [](quint32 v) { return v * 2; }},
        {"its page size, halved", 24, [](quint32 v) { return v / 2; }},
        {"its page size, doubled", 24, [](quint32 v) { return v * 2; }},
        {"its count of pages in the segment, one fewer", 8, [](quint32 v) { return v - 1; }},
        {"its count of pages in the segment, one more", 8, [](quint32 v) { return v + 1; }},
        {"its nonce", 12, [](quint32 v) { return v + 1; }},
        {"its magic", 0, [](quint32 v) { return v + 1; }},
        // Its first page is page 1, after a header of one sector; the sums leave these bytes out.
        {"its copy of the file's header, the count of changes", 512 + 4 + 24, [](quint32 v) { return v + 1; }},
        {"its copy of the file's header, the count of pages", 512 + 4 + 28, [](quint32 v) { return v + 1000; }},
    };
    const std::pair<const char*, testsupport::CutState> states[] = {
        {"nothing of the save in the file", cuts.first()},
        {"the save's header in the file", cuts[1]},
    };
    const QString path = file("Fire.tlm");
    for (const auto& [state, cut] : states) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(state) + ", " + change.name);
            QByteArray journal = cut.journal;
            Put32(journal, change.at, change.to(Big32(journal, change.at)));
            testsupport::CutState{cut.file, journal}.LeaveAt(path);
            prompter.clear();
            EXPECT_FALSE(core::OpenDatafile(path));
            EXPECT_EQ(QFileInfo(path).size(), cut.file.size());
            EXPECT_EQ(Bytes(path), cut.file);
            EXPECT_EQ(Bytes(path + "-journal"), journal);
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages().first().text, DamagedJournalMessage(path));
        }
    }
}

// A save by a writer that marks no nonce, cut short once its header reached the file: nothing tells
// its journal from the file's own, and it is rolled back. Refused, the user would be left only the
// half-written file.
TEST_F(CutSaveTest, ASaveCutShortByAWriterThatMarksNoNonceIsRolledBack)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const quint32 counter = ChangeCounter(Bytes(source));
    const QList<testsupport::CutState> cuts =
        CutsOfRawSave(CopyOf(source, file("Other writer.tlm")),
                      "BEGIN; UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' WHERE ItemKey >= 5000;"
                      "UPDATE Properties SET Value = 'V2' WHERE Property = 'UseNVCGains'; COMMIT;");
    ASSERT_GE(cuts.size(), 3);
    int headerInTheFile = 0;
    const QString path = file("Fire.tlm");
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        SCOPED_TRACE(i);
        headerInTheFile += ChangeCounter(cuts[i].file) == counter + 1 ? 1 : 0;
        cuts[i].LeaveAt(path);
        ExpectLastWholeSave(prompter, path);
    }
    EXPECT_GT(headerInTheFile, 0);
}

// A journal cut exactly where one of its segments begins reads as whole, as the engine reads it, and
// rolls back into the file with the rest of the save still in it: here, the data format the save
// wrote. A rollback that gives a file the open would refuse leaves both files as they were.
TEST_F(CutSaveTest, AJournalCutWhereAPartBeginsIsRefusedWhenItGivesAFileTheOpenRefuses)
{
    const QString saved = CopyOf(SavedTwice(dataFile("Fire source.tlm")), file("Saved.tlm"));
    testsupport::SaveCutter cutter;
    cutter.Start();
    ASSERT_TRUE(core::OpenDatafile(saved));
    {
        dao::Transaction save(*core::gDatabase());
        core::gDatabase()->Execute("UPDATE Items SET ItemName = 'V2' WHERE ItemKey >= 5000");
        // Written to the file before the save ends, as a save larger than the cache is: what the
        // save changes next goes into a segment of the journal of its own.
        ASSERT_EQ(sqlite3_db_cacheflush(core::gDatabase()->handle()), SQLITE_OK);
        core::Property_Set("DataFormatID", "99.99");
        save.commit();
    }
    core::CloseDatafile();
    cutter.Stop();
    ASSERT_FALSE(cutter.cuts().isEmpty());
    const testsupport::CutState whole = cutter.cuts().last();
    const qsizetype sector = Big32(whole.journal, 20);
    static const QByteArray kMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    qsizetype second = sector;
    while (second < whole.journal.size() && whole.journal.mid(second, 8) != kMagic)
        second += sector;
    ASSERT_LT(second, whole.journal.size()) << "the journal has a second segment";
    const testsupport::CutState cut{whole.file, whole.journal.left(second)};
    // The engine's own rollback of it.
    cut.LeaveAt(file("Engine.tlm"));
    ASSERT_EQ(SqlValue(file("Engine.tlm"), "SELECT Value FROM Properties WHERE Property = 'DataFormatID'"), "99.99");

    const QString path = file("Fire.tlm");
    cut.LeaveAt(path);
    prompter.clear();
    EXPECT_FALSE(core::OpenDatafile(path));
    EXPECT_EQ(Bytes(path), cut.file);
    EXPECT_EQ(Bytes(path + "-journal"), cut.journal);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first().text, DamagedJournalMessage(path));
}

// Whether every state a save left gives the last whole save, V1, as the program opens it; and
// where it does, that the engine's own rollback of the same pair gives the same.
void ExpectEachGivesTheLastWholeSave(ui::ScriptedPrompter& prompter, const QList<testsupport::CutState>& cuts,
                                     const QString& path, const QString& engineCopy)
{
    ASSERT_GE(cuts.size(), 2);
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cut " << i << " of " << cuts.size());
        cuts[i].LeaveAt(engineCopy);
        EXPECT_EQ(VersionIn(engineCopy), "V1");
        cuts[i].LeaveAt(path);
        ExpectLastWholeSave(prompter, path);
    }
}

// Bytes past the last page the header counts are no part of the database, and the engine counts
// them in the length it keeps in a journal: the file's own journal is rolled back all the same.
TEST_F(CutSaveTest, AFileLongerThanItsHeaderIsRolledBackToItsLastWholeSave)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    {
        QFile longer(source);
        ASSERT_TRUE(longer.open(QIODevice::Append));
        longer.write(QByteArray(4096, '\x5a'));
    }
    ASSERT_TRUE(core::OpenDatafile(source)) << "a file longer than its header opens";
    core::CloseDatafile();
    ExpectEachGivesTheLastWholeSave(prompter, CutsOfSave(CopyOf(source, file("Cut.tlm")), "V2"), file("Fire.tlm"),
                                    file("Engine.tlm"));
    ExpectEachGivesTheLastWholeSave(
        prompter,
        CutsOfRawSave(CopyOf(source, file("Other writer.tlm")),
                      "BEGIN; UPDATE Items SET ItemName = 'V2' WHERE ItemKey >= 5000; COMMIT;"),
        file("Fire.tlm"), file("Engine.tlm"));
}

// Where a sector is larger than a page, the journal's header takes a sector of its own, its first
// page's worth repeated through it; the engine fills in the count of pages of the first copy only.
// The program's own saves and another writer's, over pages of 1,024 bytes.
TEST_F(CutSaveTest, AJournalWhoseSectorIsLargerThanItsPageIsRolledBack)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    Sql(source, "PRAGMA page_size = 1024; VACUUM;");
    ASSERT_EQ(SqlValue(source, "PRAGMA page_size"), "1024");
    const QList<testsupport::CutState> raw =
        CutsOfRawSave(CopyOf(source, file("Other writer.tlm")),
                      "BEGIN; UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' WHERE ItemKey >= 5000;"
                      "UPDATE Properties SET Value = 'V2' WHERE Property = 'UseNVCGains'; COMMIT;",
                      "psow=0");
    ASSERT_FALSE(raw.isEmpty());
    ASSERT_EQ(Big32(raw.first().journal, 20), 4096u) << "a sector of 4,096 bytes";
    ExpectEachGivesTheLastWholeSave(prompter, raw, file("Fire.tlm"), file("Engine.tlm"));
}

// A rebuild of the whole file by another writer (VACUUM) may change its page size and how it
// vacuums itself: its journal keeps the pages as they were, of their own size, and its copy of
// page 1 is the header the rebuild wrote over. Cut at any write, it gives the file as it was.
TEST_F(CutSaveTest, ARebuildCutShortIsRolledBack)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    for (const char* sql : {"VACUUM;", "PRAGMA page_size = 1024; VACUUM;", "PRAGMA page_size = 8192; VACUUM;",
                            "PRAGMA auto_vacuum = FULL; VACUUM;"}) {
        SCOPED_TRACE(sql);
        const QList<testsupport::CutState> raw = CutsOfRawSave(CopyOf(source, file("Other writer.tlm")), sql);
        ExpectEachGivesTheLastWholeSave(prompter, raw, file("Fire.tlm"), file("Engine.tlm"));
    }
}

// A save larger than the engine's cache writes pages into the file before it has journaled page 1,
// as other writers' saves do (the program's own journal page 1 first): the journal holds no copy of
// the file's header, and nothing in it shows whose it is. It is rolled back; told to move it away,
// the user would open the save written in part.
TEST_F(CutSaveTest, AJournalWithoutTheFilesHeaderIsRolledBack)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QList<testsupport::CutState> cuts =
        CutsOfRawSave(CopyOf(source, file("Other writer.tlm")),
                      "PRAGMA cache_size = 8; BEGIN; UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' "
                      "WHERE ItemKey >= 5000; UPDATE Properties SET Value = 'V2' WHERE Property = 'UseNVCGains'; COMMIT;");
    const auto withoutHeader = std::count_if(cuts.cbegin(), cuts.cend(), [](const testsupport::CutState& cut) {
        return cut.journal.indexOf(QByteArray("\0\0\0\x01SQLite format 3\0", 20)) < 0;
    });
    EXPECT_GT(withoutHeader, 0) << "the save spilled before it journaled page 1";
    ExpectEachGivesTheLastWholeSave(prompter, cuts, file("Fire.tlm"), file("Engine.tlm"));
}

// The update every other writer's save in these tests makes: every topic and a property to V2.
const char* const kUpdate = "UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' WHERE ItemKey >= 5000; "
                            "UPDATE Properties SET Value = 'V2' WHERE Property = 'UseNVCGains';";

// A save by another writer may change fields of the file's header that the program's saves leave
// alone: the suggested cache size, the application id, the user version. Such a save's journal is
// the file's own, cut at any write, and gives the last whole save; told to move it away, the user
// would open the save written in part.
TEST_F(CutSaveTest, ASaveThatChangesHeaderFieldsOfItsOwnIsRolledBack)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const std::pair<const char*, QString> saves[] = {
        {"and sets the user version", QString("BEGIN; %1 PRAGMA user_version = 7; COMMIT;").arg(kUpdate)},
        {"and sets the application id", QString("BEGIN; %1 PRAGMA application_id = 7; COMMIT;").arg(kUpdate)},
        {"and sets the suggested cache size", QString("BEGIN; %1 PRAGMA default_cache_size = 500; COMMIT;").arg(kUpdate)},
        {"larger than its cache, and sets the user version",
         QString("PRAGMA cache_size = 8; BEGIN; %1 PRAGMA user_version = 7; COMMIT;").arg(kUpdate)},
    };
    for (const auto& [name, sql] : saves) {
        SCOPED_TRACE(name);
        const QList<testsupport::CutState> cuts = CutsOfRawSave(CopyOf(source, file("Other writer.tlm")), sql.toUtf8().constData());
        ExpectEachGivesTheLastWholeSave(prompter, cuts, file("Fire.tlm"), file("Engine.tlm"));
    }
}

// A save by another writer that begins as the program's own do, with page 1, and sets the user
// version leaves a header one save on from its journal's copy that a save of another copy leaves
// too: no cut of it is rolled back into a mix of two files, nor are its pages moved away on the
// program's word. Each cut gives the last whole save, or the user is told that the journal may be
// the file's own, both files left as they are.
TEST_F(CutSaveTest, ASaveThatSetsTheUserVersionFirstIsNeverCalledAnotherFilesJournal)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QString sql = QString("BEGIN; PRAGMA user_version = 7; %1 COMMIT;").arg(kUpdate);
    const QList<testsupport::CutState> cuts = CutsOfRawSave(CopyOf(source, file("Other writer.tlm")), sql.toUtf8().constData());
    ASSERT_GE(cuts.size(), 2);
    const QString path = file("Fire.tlm");
    int untold = 0;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cut " << i << " of " << cuts.size());
        cuts[i].LeaveAt(path);
        prompter.clear();
        const bool opened = core::OpenDatafile(path);
        core::CloseDatafile();
        if (opened) {
            EXPECT_EQ(VersionIn(path), "V1");
            continue;
        }
        ++untold;
        EXPECT_EQ(prompter.messages().value(0).text, UntoldJournalMessage(path));
        EXPECT_EQ(Bytes(path), cuts[i].file);
        EXPECT_EQ(Bytes(path + "-journal"), cuts[i].journal);
    }
    EXPECT_GT(untold, 0) << "the header one save on, with another user version, is in some cut";
}

// A journal whose count was never written (journal_mode=PERSIST with synchronous=OFF, or an open
// that holds the file, locking_mode=EXCLUSIVE) is followed by what an earlier, longer save left in
// it. The engine plays its pages back up to the first whose sum fails, the first of the earlier
// save's, and so does the program: every cut gives the last whole save.
TEST_F(CutSaveTest, AJournalWithoutACountIsPlayedBackToItsFirstPageOfAnotherSave)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    // The earlier save changes every topic, and leaves its names and bodies at V1.
    const QString earlier = "UPDATE Items SET ChildIndex = ChildIndex + 100 WHERE ItemKey >= 5000;";
    const QString later = "BEGIN; UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' "
                          "WHERE ItemKey BETWEEN 5000 AND 5004; COMMIT;";
    const struct {
        const char* name;
        QString before;   // a whole save first, apart
        QString save;
    } cases[] = {
        {"journal_mode=PERSIST, synchronous=OFF", "PRAGMA journal_mode = PERSIST; " + earlier,
         "PRAGMA journal_mode = PERSIST; PRAGMA synchronous = OFF; " + later},
        {"locking_mode=EXCLUSIVE, synchronous=OFF", "",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = OFF; " + earlier + later},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = CopyOf(source, file("Other writer.tlm"));
        if (!c.before.isEmpty())
            Sql(copy, c.before.toUtf8().constData());
        const QList<testsupport::CutState> cuts = CutsOfRawSave(copy, c.save.toUtf8().constData());
        const auto stale = std::count_if(cuts.cbegin(), cuts.cend(), [](const testsupport::CutState& cut) {
            const qsizetype page = qsizetype(Big32(cut.journal, 24));
            return Big32(cut.journal, 8) == 0xffffffffu && (cut.journal.size() - 512) / (page + 8) > 10;
        });
        EXPECT_GT(stale, 0) << "an uncounted journal longer than the save's own pages";
        ExpectEachGivesTheLastWholeSave(prompter, cuts, file("Fire.tlm"), file("Engine.tlm"));
    }
}

// A save over the analysis and a file attached to it names, in the journal of each, a
// super-journal listing both, which the engine deletes once both hold the whole save. While it is
// there, the journal is rolled back, whatever it lists; once it is gone (or empty, which the engine
// takes for none), the save was whole, and the journal is dropped, the file kept as it is. The
// super-journal itself is left for the attached file's journal.
TEST_F(CutSaveTest, AJournalOfASaveOverSeveralFilesGoesAsTheSuperJournalSays)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QString attached = file("Attached.db");
    Sql(attached, "CREATE TABLE t (x); INSERT INTO t VALUES ('b0');");
    const QList<testsupport::CutState> cuts = CutsOfRawSave(
        CopyOf(source, file("Other writer.tlm")),
        QString("ATTACH '%1' AS other; BEGIN; %2 UPDATE other.t SET x = 'b1'; COMMIT;").arg(attached, kUpdate).toUtf8().constData());
    ASSERT_GE(cuts.size(), 3);
    const QString super = testsupport::SuperJournalNamed(cuts.last().journal);
    ASSERT_FALSE(super.isEmpty()) << "the journal names a super-journal";
    ASSERT_FALSE(cuts.first().superJournal.isEmpty());
    ASSERT_TRUE(cuts.last().superJournal.isEmpty()) << "the last state is the whole save, its super-journal gone";
    const auto withSuper = [](testsupport::CutState cut, const QByteArray& super) {
        cut.superJournal = super;
        return cut;
    };
    struct State {
        QString name;
        testsupport::CutState cut;
        bool emptySuper = false;   // a super-journal there, of no bytes
    };
    QList<State> states;
    for (qsizetype i = 0; i < cuts.size(); ++i)
        states.append({QString("cut %1 of %2").arg(i).arg(cuts.size()), cuts[i]});
    states.append({"the whole save, its super-journal there", withSuper(cuts.last(), cuts.first().superJournal)});
    states.append({"the whole save, a super-journal there listing other journals",
                   withSuper(cuts.last(), QByteArray("/elsewhere/a.db-journal\0", 24))});
    states.append({"the whole save, an empty super-journal there", cuts.last(), true});
    const QString path = file("Fire.tlm");
    const QString engine = file("Engine.tlm");
    for (const State& state : states) {
        SCOPED_TRACE(state.name.toStdString());
        const auto leaveAt = [&](const QString& at) {
            state.cut.LeaveAt(at);
            if (state.emptySuper)
                QFile(super).open(QIODevice::WriteOnly);
        };
        const QString expected = state.cut.superJournal.isEmpty() ? "V2" : "V1";
        leaveAt(engine);
        EXPECT_EQ(VersionIn(engine), expected) << "as the engine gives it";
        leaveAt(path);
        prompter.clear();
        ASSERT_TRUE(core::OpenDatafile(path));
        core::CloseDatafile();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
        EXPECT_EQ(SqlValue(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(VersionIn(path), expected);
        EXPECT_EQ(SqlValue(path, "SELECT Value FROM Properties WHERE Property = 'UseNVCGains'"), expected);
        EXPECT_EQ(QFileInfo::exists(super), !state.cut.superJournal.isEmpty() || state.emptySuper);
    }
}

// A switch of the file out of write-ahead mode (the command the program's refusal of such a file
// gives), cut short: rolled back, as the engine rolls it back, the file is in write-ahead mode
// again. The program refuses it as it refuses any file in that mode, both files left as they are,
// and the command it gives then turns the file back with the last whole save.
TEST_F(CutSaveTest, ASwitchOutOfWriteAheadModeCutShortIsRefusedAsAFileInThatMode)
{
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QString copy = CopyOf(source, file("Other writer.tlm"));
    Sql(copy, "PRAGMA journal_mode = WAL;");
    const QList<testsupport::CutState> cuts = CutsOfRawSave(copy, "PRAGMA journal_mode = DELETE;");
    ASSERT_FALSE(cuts.isEmpty());
    EXPECT_GT(std::count_if(cuts.cbegin(), cuts.cend(), [](const testsupport::CutState& cut) { return cut.file[18] == 1; }), 0)
        << "the switch reached the file's header";
    const QString path = file("Fire.tlm");
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cut " << i << " of " << cuts.size());
        cuts[i].LeaveAt(path);
        prompter.clear();
        EXPECT_FALSE(core::OpenDatafile(path));
        EXPECT_EQ(Bytes(path), cuts[i].file);
        EXPECT_EQ(Bytes(path + "-journal"), cuts[i].journal);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages().first().text,
                  "The file does not appear to be a Tolmar Rude file.\r\nIt is kept in write-ahead mode (journal_mode=WAL), as "
                  "no file of this program is. The sqlite3 tool turns it back, taking in the log beside it, if any: sqlite3 \"" +
                      QDir::toNativeSeparators(path) + "\" \"PRAGMA journal_mode=DELETE\"\r\nIt cannot be opened.");
        Sql(path, "PRAGMA journal_mode=DELETE");
        ExpectLastWholeSave(prompter, path);
    }
}

// What the engine's own open of the file and journal at path gives: every row, as one digest, of
// the file it leaves; empty when it cannot open it or finds it unsound.
QByteArray EngineGives(const QString& path)
{
    sqlite3* db = nullptr;
    QByteArray digest;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        const bool sound = sqlite3_step(st) == SQLITE_ROW &&
                           QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        if (sound)
            digest = testsupport::Digest(db);
    }
    sqlite3_close(db);
    return digest;
}

// Saves of the engine's own (as its sqlite3 tool makes them) over the analysis, cut at every write,
// each state opened by the program and by the engine: counts of how the program's open compares,
// printed a line a kind of save. A measurement rather than a test, as it runs long: it runs where
// TOLMAR_JOURNAL_SWEEP is set.
TEST_F(CutSaveTest, MeasureOtherWritersCutSavesAgainstTheEngine)
{
    if (!std::getenv("TOLMAR_JOURNAL_SWEEP"))
        GTEST_SKIP() << "set TOLMAR_JOURNAL_SWEEP to measure";
    const QString source = SavedTwice(dataFile("Fire source.tlm"));
    const QString attached = file("Attached.db");
    const QString update = kUpdate;
    const QString all = "UPDATE Items SET Body = substr(Body, 1, 3000) || 'W1' WHERE ItemKey >= 5000;";
    const QString few = "UPDATE Items SET ItemName = 'V2', Body = substr(Body, 1, 3000) || 'V2' WHERE ItemKey BETWEEN 5000 AND 5004;";
    const struct {
        const char* name;
        QString before;   // run whole on the copy first
        QString save;     // cut at every write
    } kinds[] = {
        {"an update, then user_version", "", "BEGIN; " + update + " PRAGMA user_version = 7; COMMIT;"},
        {"user_version, then an update", "", "BEGIN; PRAGMA user_version = 7; " + update + " COMMIT;"},
        {"an update, then application_id", "", "BEGIN; " + update + " PRAGMA application_id = 7; COMMIT;"},
        {"an update, then default_cache_size", "", "BEGIN; " + update + " PRAGMA default_cache_size = 500; COMMIT;"},
        {"a spilled update, then user_version", "", "PRAGMA cache_size = 8; BEGIN; " + update + " PRAGMA user_version = 7; COMMIT;"},
        {"a spilled update, then application_id", "", "PRAGMA cache_size = 8; BEGIN; " + update + " PRAGMA application_id = 7; COMMIT;"},
        {"PERSIST, unsynced, over a longer save's journal", "PRAGMA journal_mode = PERSIST; " + all,
         "PRAGMA journal_mode = PERSIST; PRAGMA synchronous = OFF; BEGIN; " + few + " COMMIT;"},
        {"EXCLUSIVE, unsynced, two saves", "",
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = OFF; " + all + " BEGIN; " + few + " COMMIT;"},
        {"EXCLUSIVE, two saves", "", "PRAGMA locking_mode = EXCLUSIVE; " + all + " BEGIN; " + few + " COMMIT;"},
        {"a switch from write-ahead mode back", "PRAGMA journal_mode = WAL;", "PRAGMA journal_mode = DELETE;"},
        {"a save over the analysis and an attached file", "",
         "ATTACH '" + attached + "' AS other; BEGIN; " + update + " UPDATE other.t SET x = 'b1'; COMMIT;"},
    };
    const QString path = file("Fire.tlm");
    const QString engine = file("Engine.tlm");
    for (const int pageSize : {4096, 1024, 65536}) {
        const QString sized = CopyOf(source, file("Sized.tlm"));
        Sql(sized, QString("PRAGMA page_size = %1; VACUUM;").arg(pageSize).toUtf8().constData());
        for (const auto& kind : kinds) {
            QFile::remove(attached);
            Sql(attached, "CREATE TABLE t (x); INSERT INTO t VALUES ('b0');");
            const QString copy = CopyOf(sized, file("Other writer.tlm"));
            if (!kind.before.isEmpty())
                Sql(copy, kind.before.toUtf8().constData());
            QList<testsupport::CutState> cuts = CutsOfRawSave(copy, kind.save.toUtf8().constData());
            // A super-journal there and gone, for each state whose journal names one.
            for (qsizetype i = 0, n = cuts.size(); i < n; ++i) {
                if (testsupport::SuperJournalNamed(cuts[i].journal).isEmpty())
                    continue;
                testsupport::CutState flipped = cuts[i];
                flipped.superJournal = cuts[i].superJournal.isEmpty() ? QByteArray("elsewhere-journal\0", 18) : QByteArray();
                cuts.append(flipped);
            }
            int same = 0, moved = 0, movedInPart = 0, kept = 0, untold = 0, writeAhead = 0, writeAheadElsewhere = 0, otherwise = 0;
            for (const testsupport::CutState& cut : cuts) {
                cut.LeaveAt(engine);
                const QByteArray expected = EngineGives(engine);
                cut.LeaveAt(path);
                prompter.clear();
                const bool opened = core::OpenDatafile(path);
                core::CloseDatafile();
                const QString said = prompter.messages().value(0).text;
                if (opened) {
                    (testsupport::DigestOf(path) == expected ? same : otherwise) += 1;
                } else if (said == ForeignJournalMessage(path)) {
                    ++moved;
                    QFile::remove(path + "-journal");
                    movedInPart += EngineGives(path) == expected ? 0 : 1;
                } else if (said == DamagedJournalMessage(path)) {
                    ++kept;
                } else if (said == UntoldJournalMessage(path)) {
                    ++untold;
                } else if (said.contains("write-ahead")) {
                    // As the message says: the sqlite3 tool turns the file back.
                    ++writeAhead;
                    sqlite3* db = nullptr;
                    sqlite3_open(path.toUtf8().constData(), &db);
                    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
                    sqlite3_close(db);
                    writeAheadElsewhere += EngineGives(path) == expected ? 0 : 1;
                } else {
                    ++otherwise;
                    std::cout << "  " << said.toStdString() << "\n";
                }
            }
            std::cout << "pages of " << pageSize << ", " << kind.name << ": " << cuts.size() << " cut points, " << same
                      << " as the engine, " << moved << " told to move the journal away (" << movedInPart
                      << " onto a file the engine does not give), " << kept << " kept together, " << untold
                      << " kept together, its own or another copy's, " << writeAhead
                      << " refused as in write-ahead mode (" << writeAheadElsewhere << " turned back by the tool onto a file the engine does not give), "
                      << otherwise << " otherwise\n";
        }
    }
}

} // namespace
