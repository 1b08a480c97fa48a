/*
 * Tests how Prep (.fcd) files in a costs folder are listed and opened, checking what the user is
 * told and that no file is written. BuildFCDFileList reads each file's unit name and sends its
 * read errors to the trace log. PrepFile::Open either returns a file read into memory or returns
 * null after exactly one prompter message. PrepFileTest writes one file of every kind and records
 * its bytes, so expectAllUnchanged can prove that listing and opening left each file untouched.
 * JetPrepFileTest wraps the Jet converter in a counting script, which shows how many conversions
 * were run and which ones were served from the copy made earlier.
 */
#include "model/prepfile.h"

#include "core/u91trace.h"
#include "platform/dao/dao.h"
#include "platform/jet/convert.h"
#include "support/jetfixtures.h"
#include "support/prepfixture.h"
#include "support/rerun.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <sys/stat.h>

using namespace model;
using testsupport::FileBytes;
using prepfixture::SetFormat;

namespace {

// Every file written by writePrep is expected to report this unit name, unless a test deletes its
// UnitName row.
const QString kUnit = QStringLiteral("Kestrel Valley District");
// Exact prompter text for a file whose format ID is unknown or missing.
const QString kIncompatible = QStringLiteral("The file uses an incompatible format.  It cannot be opened.");
// Exact prompter text for a file that is not a Prep database, including its CR LF line break.
const QString kNotPrep = QStringLiteral("The file does not appear to be a Tolmar Prep file.\r\nIt cannot be opened.");

class PrepFileTest : public PrepFixture {
protected:
    // One file of each kind the costs folder may hold, with the bytes each had when written.
    void writeEveryKind()
    {
        // With no extra statements this is the current format, and it opens with 3 areas.
        writePrep("a 4.01.01.fcd");
        writePrep("b 4.00.00.fcd", {SetFormat("4.00.00")});
        writePrep("c 3.92.00.fcd", {SetFormat("3.92.00")});
        // With ManagementGoals dropped, the 3.00.00 file still opens, but with zero areas.
        writePrep("d 3.00.00.fcd", {SetFormat("3.00.00"), "DROP TABLE ManagementGoals"});
        // An unknown format ID is refused as incompatible, yet the file is still listed with its
        // unit.
        writePrep("e unknown.fcd", {SetFormat("7.00.00")});
        // A file with no DataFormatID row is also refused as incompatible but still listed, so
        // listing reads only the unit name.
        writePrep("f no format.fcd", {"DELETE FROM Properties WHERE Property = 'DataFormatID'"});
        // A file without a unit is listed with an empty unit and a trace line. It is left out of
        // the open cases.
        writePrep("g no unit.fcd", {"DELETE FROM Properties WHERE Property = 'UnitName'"});
        // A file without FMZList is refused as not being a Prep file.
        writePrep("h no zones.fcd", {"DROP TABLE FMZList"});
        // A plain text file with an .fcd name. Listing gives it an empty unit and logs an error
        // reading it.
        QFile text(core::JoinPath(costs(), "i text.fcd"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Unit: Kestrel Valley\r\nThis is not a database.\r\n");
        text.close();
        // Tests that use this file hold it with lock(), so it cannot be read while listing or
        // opening.
        writePrep("j locked.fcd");
        // The .txt extension keeps this file out of the expected list, so only .fcd names are
        // listed. Its bytes are still recorded and checked.
        writePrep("k notes.txt");
        // Bytes are recorded after every write, for all files and not only for the listed ones.
        for (const QString& name : QDir(costs()).entryList(QDir::Files))
            bytes[name] = FileBytes(core::JoinPath(costs(), name));
    }
    void expectAllUnchanged()
    {
        // The file name is streamed with each failure, so a mismatch names the file that changed.
        for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
            EXPECT_EQ(FileBytes(core::JoinPath(costs(), it.key())), it.value()) << it.key().toStdString();
    }
    // Held open for writing, as the program that prepares Prep files would hold it.
    std::unique_ptr<dao::Database> lock(const QString& name)
    {
        // An exclusive, writable open. It throws dao::Error of kind Locked while a PrepFile holds
        // the same file. The caller keeps the result alive to keep the lock.
        return dao::Database::Open(core::JoinPath(costs(), name), {.exclusive = true, .readOnly = false});
    }
    QString traceLog() const
    {
        // The trace log. An empty string comes back when the log cannot be opened, so the contains
        // checks then fail.
        QFile log(core::JoinPath(core::LogFolder(), "Tolmar.LOG"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // File name mapped to the bytes the file held right after writeEveryKind.
    QMap<QString, QByteArray> bytes;
};

TEST_F(PrepFileTest, ListsEveryPrepFileWithItsUnitAndWritesNone)
{
    writeEveryKind();
    // The holder must outlive the listing call, or "j locked.fcd" would be read normally.
    auto holder = lock("j locked.fcd");

    const QList<PrepFileEntry> list = BuildFCDFileList(costs());

    // Entries are expected in name order. Files that could not be read, or that have no unit,
    // appear with an empty unit instead of being dropped.
    const QList<PrepFileEntry> expected = {
        {"a 4.01.01.fcd", kUnit}, {"b 4.00.00.fcd", kUnit}, {"c 3.92.00.fcd", kUnit}, {"d 3.00.00.fcd", kUnit},
        {"e unknown.fcd", kUnit}, {"f no format.fcd", kUnit}, {"g no unit.fcd", ""}, {"h no zones.fcd", kUnit},
        {"i text.fcd", ""}, {"j locked.fcd", ""},
    };
    EXPECT_EQ(list, expected);
    const QString log = traceLog();
    EXPECT_TRUE(log.contains("Tolmar Prep file has no unit name"));
    EXPECT_TRUE(log.contains("Error reading i text.fcd"));
    EXPECT_TRUE(log.contains("Error reading j locked.fcd"));
    // Listing reports problems only through the trace log and never through message boxes.
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The lock is released first, so the byte comparison sees the file as it is after its holder
    // closed.
    holder.reset();
    expectAllUnchanged();
}

TEST_F(PrepFileTest, AnEmptyOrMissingFolderListsNothing)
{
    // A fresh costs folder is empty, and a folder that does not exist also gives an empty list
    // rather than an error.
    EXPECT_TRUE(BuildFCDFileList(costs()).isEmpty());
    EXPECT_TRUE(BuildFCDFileList(core::JoinPath(costs(), "none")).isEmpty());
}

TEST_F(PrepFileTest, OpensEachFormatInMemoryAndRefusesTheRest)
{
    writeEveryKind();
    auto holder = lock("j locked.fcd");
    // One expected outcome per file. The area count is checked only when the file opens.
    struct Case {
        const char* file;
        QString message;       // "" when the file opens
        int areas;
    };
    const Case cases[] = {
        {"a 4.01.01.fcd", "", 3},
        {"b 4.00.00.fcd", "", 3},
        {"c 3.92.00.fcd", "", 3},
        {"d 3.00.00.fcd", "", 0},
        {"e unknown.fcd", kIncompatible, 0},
        {"f no format.fcd", kIncompatible, 0},
        {"h no zones.fcd", kNotPrep, 0},
        {"i text.fcd", kNotPrep, 0},
        {"j locked.fcd", kNotPrep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so the message count belongs to that file alone.
        prompter.clear();
        auto prep = PrepFile::Open(core::JoinPath(costs(), c.file));
        if (c.message.isEmpty()) {
            ASSERT_NE(prep, nullptr);
            EXPECT_TRUE(prompter.messages().isEmpty());
            // Only the area count differs between the files that open. Zones, master list and data
            // source come from the shared fixture content.
            EXPECT_EQ(prep->Areas().size(), c.areas);
            ASSERT_EQ(prep->Zones().size(), 2);
            EXPECT_EQ(prep->MasterList().size(), 3);
            EXPECT_EQ(prep->SRDataSource(), "Kestrel Valley cost guide 2026");
            // FileName is the bare file name, not the full path.
            EXPECT_EQ(prep->FileName(), c.file);
        } else {
            EXPECT_EQ(prep, nullptr);
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text, c.message);
            EXPECT_EQ(prompter.messages()[0].buttons, ui::Buttons::OK);
        }
    }
    holder.reset();
    // Opening the older formats in memory wrote nothing back to them.
    expectAllUnchanged();
    // The old label stays on the file: the next look takes the same path.
    auto again = PrepFile::Open(core::JoinPath(costs(), "c 3.92.00.fcd"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FormatID(), "3.92.00");
}

// A Prep file damaged on its way (cut short, a page of it written over) is refused as damaged,
// not as another program's file, with what to do, and left as it was.
TEST_F(PrepFileTest, ADamagedPrepFileIsRefusedAsDamaged)
{
    const QString path = writePrep("damaged.fcd");
    QByteArray bytes = FileBytes(path);
    // The SQLite header holds the page size as a big-endian 16-bit value at offset 16. For
    // example, bytes 0x10 0x00 give 4096.
    const qsizetype page = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    // At least two pages are needed so that dropping the last page or overwriting the second page
    // still leaves a file.
    ASSERT_GT(bytes.size(), 2 * page);
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut short" : "a page written over");
        QByteArray damaged = bytes;
        // Cutting removes the last page. The other case overwrites the second page, at offset page
        // with length page, with 0x5a bytes.
        if (cut)
            damaged.truncate(damaged.size() - page);
        else
            damaged.replace(page, page, QByteArray(page, '\x5a'));
        {
            // The inner scope closes the QFile, so the damaged bytes are on disk before Open reads
            // them.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        prompter.clear();
        EXPECT_EQ(PrepFile::Open(path), nullptr);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text.toStdString(),
                  "The Prep file damaged.fcd is damaged: Tolmar Advanced cannot read all of it.\r\nIt cannot be "
                  "opened.\r\nCopy it again from where it came.");
        // The refused file keeps its damaged bytes: nothing repairs or rewrites it.
        EXPECT_EQ(FileBytes(path), damaged);
    }
}

// A Prep file made by hand to do harm is refused with the reason before a row of it is read,
// and left as it was; texts longer than their fields read cut to them.
TEST_F(PrepFileTest, AHostilePrepFileIsRefusedWithTheReasonOrReadCut)
{
    // 500 characters, longer than the 100-character ManagementArea field.
    const QString area(500, QLatin1Char('W'));
    const struct {
        const char* file;
        QString statement;
        QString reason;   // "" when the file opens
    } cases[] = {
        {"trigger.fcd", "CREATE TRIGGER wipe AFTER UPDATE ON Properties BEGIN DELETE FROM NVCPerAcre; END",
         "It holds a trigger (\"wipe\" on Properties): statements of its own, which no file of this program holds."},
        {"view.fcd", "CREATE VIEW Goals AS SELECT * FROM ManagementGoals",
         "It holds a view (\"Goals\"): statements of its own, which no file of this program holds."},
        // What the engine works out at every check of the file, though the program never writes it.
        {"check.fcd", "CREATE TABLE Notes (N LONG INTEGER, CHECK (length(zeroblob(100000000)) > N))",
         "Its table Notes has a rule of its own on what it stores (CHECK (length(zeroblob(100000000)) > N)), which no "
         "file of this program has."},
        {"expression.fcd", "CREATE INDEX Bulk ON NVCPerAcre (length(zeroblob(100000000)))",
         "It holds an index (\"Bulk\" on NVCPerAcre) computed by statements of its own, which no file of this program "
         "holds."},
        {"some rows.fcd", "CREATE INDEX Dear ON SRMasterList (Cost) WHERE Cost > 1000",
         "It holds an index (\"Dear\" on SRMasterList) of only the rows a rule of its own picks, which no file of this "
         "program holds."},
        {"huge area.fcd", "UPDATE ManagementGoals SET ManagementArea = zeroblob(5000000) WHERE \"Key\" = 1",
         "Its field ManagementGoals.ManagementArea holds a value of 5,000,000 bytes; no field of this program's files "
         "holds more than 524,288."},
        {"long area.fcd", QString("UPDATE ManagementGoals SET ManagementArea = '%1' WHERE \"Key\" = 1").arg(area), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets its own file, built from the fixture with one extra statement applied.
        const QString path = writePrep(c.file, {c.statement});
        const QByteArray before = FileBytes(path);
        prompter.clear();
        auto prep = PrepFile::Open(path);
        if (c.reason.isEmpty()) {
            ASSERT_NE(prep, nullptr);
            ASSERT_FALSE(prep->Areas().isEmpty());
            // The long text is read cut to its first 100 characters, and the file is not refused.
            EXPECT_EQ(prep->Areas()[0].ManagementArea, area.left(100)) << "the field holds 100 characters";
            // Closed before the byte comparison below.
            prep.reset();
        } else {
            EXPECT_EQ(prep, nullptr);
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text,
                      "The file does not appear to be a Tolmar Prep file.\r\n" + c.reason + "\r\nIt cannot be opened.");
        }
        // Refused files and opened files alike keep their bytes.
        EXPECT_EQ(FileBytes(path), before);
    }
}

TEST_F(PrepFileTest, ReadsAreasAndUnitsInKeyOrder)
{
    // Zone 12 is set to 0 units and zone 3 "East" is added with 2 units. So the expected units are
    // East 301–302 and North 701–703, and South is missing.
    auto prep = PrepFile::Open(writePrep("unit.fcd", {"UPDATE FMZList SET RLCount = 0 WHERE \"Key\" = 12",
                                                      "INSERT INTO FMZList VALUES (3, 'East', 2)"}));
    ASSERT_NE(prep, nullptr);
    QStringList areas;
    for (const PrepArea& a : prep->Areas())
        areas << QString::number(a.Key) + " " + a.ManagementArea;
    // Areas come back in key order, 1, 2 and 5, with no gaps filled.
    EXPECT_EQ(areas, QStringList({"1 Upper Watershed", "2 Grazing Allotments", "5 Heritage Sites"}));
    QStringList units;
    for (const PrepFMUEntry& u : prep->FMUEntries())
        units << u.Text + " " + QString::number(u.Code);
    EXPECT_EQ(units, QStringList({"East-1 301", "East-2 302", "North-1 701", "North-2 702", "North-3 703"}));
    // Zone 7 has 9 cost rows, one per size class, and 14 NVC rows, one per resource.
    EXPECT_EQ(prep->CostRows(7).size(), 9);
    EXPECT_EQ(prep->NVCRows(7).size(), 14);
    // The expected cell value is -3 * 3 - 7, that is -16.
    EXPECT_FLOAT_EQ(prep->NVCRows(7)[3][4], -3 * 3 - 7);
}

TEST_F(PrepFileTest, UnitCodesSplitBackForEveryZoneKey)
{
    // Zero, a negative key and a key beyond 32 bits are each checked with unit numbers from 1 up
    // to 99.
    for (qint64 key : {qint64(0), qint64(7), qint64(-3), qint64(21474836), qint64(5000000000)})
        for (int n : {1, 42, 99}) {
            // Splitting a code gives back both parts. For example, zone 7 with unit 1 is listed as
            // code 701 in ReadsAreasAndUnitsInKeyOrder.
            EXPECT_EQ(FMUCodeZone(FMUCode(key, n)), key) << key << " " << n;
            EXPECT_EQ(FMUCodeNumber(FMUCode(key, n)), n) << key << " " << n;
        }
}

TEST_F(PrepFileTest, AZoneClaimingMoreThan99UnitsListsNoMore)
{
    // Zone 7 claims 30000 units, but listing stops after its 99th unit, and zone 12's single unit
    // still follows.
    auto prep = PrepFile::Open(writePrep("big.fcd", {"UPDATE FMZList SET RLCount = 30000 WHERE \"Key\" = 7"}));
    ASSERT_NE(prep, nullptr);
    const QList<PrepFMUEntry> units = prep->FMUEntries();
    ASSERT_EQ(units.size(), 99 + 1);
    EXPECT_EQ(units[98].Text, "North-99");
    EXPECT_EQ(units[99].Text, "South-1");
}

TEST_F(PrepFileTest, AReadOnlyPrepFileIsListedAndOpened)
{
    const QString path = writePrep("shared.fcd", {SetFormat("3.92.00")});
    // With only read permission left, listing and opening must work without write access.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = FileBytes(path);
    EXPECT_EQ(BuildFCDFileList(costs()), QList<PrepFileEntry>({{"shared.fcd", kUnit}}));
    auto prep = PrepFile::Open(path);
    ASSERT_NE(prep, nullptr);
    EXPECT_EQ(prep->Areas().size(), 3);
    prep.reset();
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(PrepFileTest, AnOpenPrepFileKeepsWritersOutButNotReaders)
{
    const QString path = writePrep("held.fcd");
    // While this PrepFile stays open, listing can still read the file, but a writer is refused.
    auto prep = PrepFile::Open(path);
    ASSERT_NE(prep, nullptr);
    EXPECT_EQ(BuildFCDFileList(costs()), QList<PrepFileEntry>({{"held.fcd", kUnit}}));
    try {
        // The result is dropped: only the throw matters. A returned database means the lock did
        // not hold.
        lock("held.fcd");
        ADD_FAILURE() << "a writer opened a Prep file that is shown";
    } catch (const dao::Error& e) {
        EXPECT_EQ(e.kind(), dao::Error::Kind::Locked);
    }
    // Close releases the file before prep itself is destroyed, so a writer can then open it.
    prep->Close();
    EXPECT_NE(lock("held.fcd"), nullptr);
}

// A name in the Prep files' folder may stand for what is no file (a named pipe, whose reader waits
// for a writer; a folder): nothing of it is read, and opening it says what it is, at once.
TEST_F(PrepFileTest, WhatIsNoFileIsToldForWhatItIs)
{
    const QString pipe = core::JoinPath(costs(), "pipe.fcd");
    // A FIFO opened for reading would block until a writer appears. Open must therefore check the
    // file's kind first, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = core::JoinPath(costs(), "folder.fcd");
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        QString path;
        const char* what;
    } cases[] = {{pipe, "a named pipe"}, {folder, "a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        EXPECT_EQ(PrepFile::Open(c.path), nullptr);
        ASSERT_EQ(prompter.messages().size(), 1);
        // The message uses the full path, not the bare file name.
        EXPECT_EQ(prompter.messages()[0].text, QString("%1 is %2, not a file.\r\nIt cannot be opened.").arg(c.path, c.what));
    }
    // Removed so the fixture's folder cleanup meets only ordinary files.
    QFile::remove(pipe);
    QDir().rmdir(folder);
}

class JetPrepFileTest : public PrepFileTest {
protected:
    void TearDown() override
    {
        // The converter path is reset so that later tests use the default converter and not the
        // counting script.
        jet::SetConverterPath(QString());
        PrepFileTest::TearDown();
    }
    QString writeJet(const QString& name, const QByteArray& bytes)
    {
        return jettest::Write(core::JoinPath(costs(), name), bytes);
    }
    // The program's converter, run through a script that counts its runs.
    void countConversions()
    {
        // The script appends one "run" line per call and then runs the real converter with the
        // same arguments. jet::ConverterPath() is read before it is replaced, so the script wraps
        // the original converter.
        const QString script = core::JoinPath(tempDir(), "counting");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n")
                       .arg(core::JoinPath(tempDir(), "runs"), jet::ConverterPath())
                       .toUtf8());
        file.close();
        // The script needs owner execute permission, or the converter call fails.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
        jet::SetConverterPath(script);
    }
    // One counted conversion per line in the runs file.
    int conversions() const { return int(FileBytes(core::JoinPath(tempDir(), "runs")).count('\n')); }
};

// Each visit of Import Data lists the Prep files and opens one: a Jet Prep file is converted
// once while it stays as it is, a damaged one refused once, and a replaced one converted anew.
TEST_F(JetPrepFileTest, AJetPrepFileIsConvertedOnceWhileItStaysAsItIs)
{
    const QString jet = writeJet("Cedar Basin.fcd", jettest::Fixture("Cedar Basin.fcd"));
    // Only the first two Jet 4 pages of a valid file are kept, so conversion fails.
    const QString broken = writeJet("Broken.fcd", jettest::Fixture("Red Mesa.fcd").left(2 * jettest::kJet4Page));
    countConversions();
    // Two full visits over the same files. The final count of 2 shows one conversion for each
    // file, with the failed one also remembered.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // The file that fails to convert is listed with an empty unit.
        EXPECT_EQ(BuildFCDFileList(costs()),
                  QList<PrepFileEntry>({{"Broken.fcd", ""}, {"Cedar Basin.fcd", "Cedar Basin Ranger District"}}));
        auto prep = PrepFile::Open(jet);
        ASSERT_NE(prep, nullptr);
        EXPECT_EQ(prep->Areas().size(), 4);
        prep.reset();
        prompter.clear();
        EXPECT_EQ(PrepFile::Open(broken), nullptr);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text, "Broken.fcd cannot be read: it is damaged or not a database.");
    }
    EXPECT_EQ(conversions(), 2);

    // Replacing the bytes under the same name makes listing convert it again. Being second in name
    // order, it is found at index 1.
    writeJet("Cedar Basin.fcd", jettest::Fixture("Red Mesa.fcd"));
    EXPECT_EQ(BuildFCDFileList(costs()).value(1), PrepFileEntry({"Cedar Basin.fcd", "Red Mesa Field Office"}));
    EXPECT_EQ(conversions(), 3);
}

// The bytes this process has read so far, holes read as zeros included.
qint64 BytesRead()
{
    // Linux's rchar counts bytes returned by read calls, including those served from cache. It
    // gives -1 if the line is absent.
    for (const QByteArray& line : FileBytes(QStringLiteral("/proc/self/io")).split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A sparse Prep file of 256 MB holding 224 KB is converted once, and each later visit reads
// only what it holds, the box saying that it is read: its holes are never read.
TEST_F(JetPrepFileTest, ASparsePrepFileIsReadForWhatItHolds)
{
    const QString jet = writeJet("Sparse Mesa.fcd", jettest::Fixture("Red Mesa.fcd"));
    // Extending the file to 256 MiB leaves a hole after its real content.
    ASSERT_TRUE(QFile(jet).resize(qint64(256) << 20));
    countConversions();
    auto prep = PrepFile::Open(jet);
    ASSERT_NE(prep, nullptr);
    prep.reset();
    // The first open converts the file, under a "Converting" wait box.
    ASSERT_EQ(prompter.waits().size(), 1);
    EXPECT_EQ(prompter.waits()[0].text, "Converting Sparse Mesa.fcd...");

    prompter.clear();
    const qint64 before = BytesRead();
    ASSERT_GE(before, 0);
    prep = PrepFile::Open(jet);
    ASSERT_NE(prep, nullptr);
    EXPECT_FALSE(prep->Zones().isEmpty());
    // The second open reads less than 16 MiB in total, which is far below the file's length, so
    // the holes were not read.
    EXPECT_LT(BytesRead() - before, qint64(16) << 20);
    ASSERT_EQ(prompter.waits().size(), 1);
    EXPECT_EQ(prompter.waits()[0].text, "Reading Sparse Mesa.fcd...");
    EXPECT_EQ(conversions(), 1);
}

// One Cancel while the list is built stops the conversions of its Jet files; each is still
// converted when the user opens it.
TEST_F(JetPrepFileTest, OneCancelStopsTheConversionsOfTheList)
{
    writeJet("Cedar Basin.fcd", jettest::Fixture("Cedar Basin.fcd"));
    const QString redMesa = writeJet("Red Mesa.fcd", jettest::Fixture("Red Mesa.fcd"));
    // The next wait box is cancelled by the user.
    prompter.cancelWait();
    // After one cancel, neither file is converted for the list, and only the first wait box is
    // shown.
    EXPECT_EQ(BuildFCDFileList(costs()), QList<PrepFileEntry>({{"Cedar Basin.fcd", ""}, {"Red Mesa.fcd", ""}}));
    ASSERT_EQ(prompter.waits().size(), 1);
    EXPECT_EQ(prompter.waits()[0].text, "Converting Cedar Basin.fcd...");
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The cancelled conversions leave no extra files in the costs folder.
    EXPECT_EQ(QDir(costs()).entryList(QDir::Files), QStringList({"Cedar Basin.fcd", "Red Mesa.fcd"}));

    // Opening a file after the cancel still converts it, under a second wait box.
    auto prep = PrepFile::Open(redMesa);
    ASSERT_NE(prep, nullptr);
    EXPECT_FALSE(prep->Zones().isEmpty());
    EXPECT_EQ(prompter.waits().size(), 2);
}

// A table one row short of its count is offered with the rows it holds, and named.
TEST_F(JetPrepFileTest, ATableARowShortIsOfferedWithTheRowsItHolds)
{
    QByteArray bytes = jettest::Fixture("Cedar Basin.fcd");
    // The page that holds an area's text is found, and its owner page is the table definition
    // whose row count gets changed.
    const int definition = jettest::OwnerOf(bytes, jettest::PageHolding(bytes, "Cedar Creek Municipal Watershed"));
    const qsizetype count = qsizetype(definition) * jettest::kJet4Page + 16;
    ASSERT_EQ(jettest::Le32(bytes, count), 4u);   // the areas of data/prep/cedarbasin.sql
    // The count now claims 5 rows while only 4 are stored.
    jettest::PutLe32(bytes, count, 5);
    auto prep = PrepFile::Open(writeJet("Cedar Basin.fcd", bytes));
    ASSERT_NE(prep, nullptr);
    EXPECT_EQ(prep->Areas().size(), 4);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "Cedar Basin.fcd could not be read whole.\r\n"
                                           "Its table ManagementGoals came up short: 4 of the 5 rows it counts could be read.\r\n"
                                           "What could be read is offered for import.");
    // A short table gives an Information message, and the rows that could be read are still
    // offered.
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Information);
}

// The copy of a Jet Prep file goes to the temporary folder: a full disk there is told as one.
TEST_F(JetPrepFileTest, AFullTemporaryDiskIsToldAsOne)
{
    const QString disk = core::JoinPath(tempDir(), "disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // The test reruns with the temporary folder on a 16 KiB disk, too small for the converted
    // copy.
    TOLMAR_RERUN_ON_SMALL_DISK(disk, 16 * 1024);
    // TMPDIR sends the converter's copy to the small disk.
    qputenv("TMPDIR", QFile::encodeName(testsupport::SmallDiskFolder()));
    const QString jet = writeJet("Cedar Basin.fcd", jettest::Fixture("Cedar Basin.fcd"));
    EXPECT_EQ(PrepFile::Open(jet), nullptr);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("The file %1 cannot be opened: the disk of the folder %2 is full.\r\n"
                             "Nothing in it has been changed. Free some space on that disk, and open it again.")
                  .arg(jet, testsupport::SmallDiskFolder()));
    // The failed copy is not left behind on the full disk.
    EXPECT_TRUE(QDir(testsupport::SmallDiskFolder()).isEmpty());
}

// A Prep file the user may not read is told as such, not as a file of another kind.
TEST_F(JetPrepFileTest, APrepFileThatMayNotBeReadIsToldSo)
{
    // Permission bits do not stop a privileged user, so the test reruns without privileges.
    TOLMAR_RERUN_UNPRIVILEGED();
    const QStringList paths = {writePrep("Kestrel.fcd"), writeJet("Cedar Basin.fcd", jettest::Fixture("Cedar Basin.fcd"))};
    for (const QString& path : paths)
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    // Unreadable files are still listed, with an empty unit.
    EXPECT_EQ(BuildFCDFileList(costs()), QList<PrepFileEntry>({{"Cedar Basin.fcd", ""}, {"Kestrel.fcd", ""}}));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        prompter.clear();
        EXPECT_EQ(PrepFile::Open(path), nullptr);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].text,
                  QStringLiteral("You do not have permission to read the file %1.\r\nIt cannot be opened.").arg(path));
    }
}

} // namespace

