// The Jet reader as the program runs it: the converter in a child process, from a Jet file to
// a new SQLite file that the data file engine reads like one of its own.

#include "platform/jet/convert.h"
#include "support/fixturefiles.h"
#include "support/forkchild.h"
#include "support/jetfixtures.h"
#include "support/rerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using jettest::Describe;
using jettest::Fixture;
using jettest::FixturePath;
using testsupport::FileBytes;
using testsupport::WriteScriptedDatabase;

namespace {

struct Source {
    const char* jet;
    QStringList scripts;
};

const QStringList kPrepTables = {QStringLiteral("data/prep/prepfile-tables.sql"), QStringLiteral("data/prep/srmasterlist.sql")};
const QString kCommon = QStringLiteral("tests/fixtures/common-tables.sql");

// Each Jet fixture and the scripts its SQLite source is written from (see its README).
const Source kSources[] = {
    {"Cedar Basin.fcd", kPrepTables + QStringList{QStringLiteral("data/prep/cedarbasin.sql")}},
    {"Red Mesa.fcd", kPrepTables + QStringList{QStringLiteral("data/prep/redmesa.sql")}},
    {"TLM-06.01.01.tlm", {QStringLiteral("data/schema.sql")}},
    {"format-3.93.00.tlm", {kCommon, QStringLiteral("tests/fixtures/format-3.93.00.sql")}},
    {"format-4.00.00.tlm", {kCommon, QStringLiteral("tests/fixtures/format-4.00.00.sql")}},
    {"format-04.01.01.tlm", {kCommon, QStringLiteral("tests/fixtures/format-04.01.01.sql")}},
    {"format-05.01.02.tlm", {kCommon, QStringLiteral("tests/fixtures/format-05.01.02.sql")}},
};

class JetConvert : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { jet::SetConverterPath(QString()); }

    // A shell script that runs in the converter's place.
    QString standIn(const QString& name, const QString& body)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The fixture's copy, converted; "" when the conversion failed.
    QString Converted(const QString& jetPath)
    {
        const QString copy = dir.filePath(QFileInfo(jetPath).fileName() + QStringLiteral(".sqlite"));
        const jet::Result result = jet::ConvertToSqlite(jetPath, copy);
        EXPECT_EQ(result.why, QString());
        return result.done() ? copy : QString();
    }

    QTemporaryDir dir;
};

TEST_F(JetConvert, EachFixtureHoldsWhatItsSqliteSourceHolds)
{
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.jet);
        const QString jetPath = FixturePath(QString::fromUtf8(source.jet));
        const QByteArray before = FileBytes(jetPath);
        ASSERT_FALSE(before.isEmpty());
        const QString copy = Converted(jetPath);
        ASSERT_FALSE(copy.isEmpty());
        const QString sqlite = WriteScriptedDatabase(dir.filePath(QStringLiteral("source.sqlite")), source.scripts);
        EXPECT_EQ(Describe(copy), Describe(sqlite));
        EXPECT_EQ(FileBytes(jetPath), before);
    }
}

TEST_F(JetConvert, NullsAndEmptyTextsStayApart)
{
    const QString copy = Converted(FixturePath(QStringLiteral("format-4.00.00.tlm")));
    ASSERT_FALSE(copy.isEmpty());
    auto db = dao::Database::Open(copy, {.exclusive = false, .readOnly = true});
    auto rs = db->OpenTable(QStringLiteral("Brevan2Topics"));
    rs->Seek(2);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->Field(QStringLiteral("Body")).isNull());
    rs->Seek(3);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_FALSE(rs->Field(QStringLiteral("Body")).isNull());
    EXPECT_EQ(rs->Field(QStringLiteral("Body")).toString(), QString());
}

TEST_F(JetConvert, TheJet3SampleReadsWithItsKnownValues)
{
    const QString copy = Converted(FixturePath(QStringLiteral("testV1997.mdb")));
    ASSERT_FALSE(copy.isEmpty());
    auto db = dao::Database::Open(copy, {.exclusive = false, .readOnly = true});
    EXPECT_EQ(db->TableNames(), (QStringList{"Table1", "Table2", "Table3", "Table4"}));
    auto rs = db->OpenTable(QStringLiteral("Table1"));
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Seek(QStringLiteral("abcdefg"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field("A"), QVariant(QStringLiteral("abcdefg")));
    EXPECT_EQ(rs->Field("B"), QVariant(QStringLiteral("hijklmnop")));
    EXPECT_EQ(rs->Field("C"), QVariant(2));
    EXPECT_EQ(rs->Field("D"), QVariant(222));
    EXPECT_EQ(rs->Field("E"), QVariant(333333333));
    EXPECT_EQ(rs->Field("F"), QVariant(444.555));
    EXPECT_EQ(rs->Field("G"), QVariant(QStringLiteral("1974-09-21T00:00:00")));
    EXPECT_EQ(rs->Field("H"), QVariant(3.5));
    EXPECT_EQ(rs->Field("I"), QVariant(true));
    rs->Seek(QStringLiteral("a"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field("G"), QVariant(QStringLiteral("1981-12-12T00:00:00")));
    EXPECT_EQ(rs->Field("I"), QVariant(false));
}

// Jet 3 keeps text in the Windows code page: "ê" is the one byte 0xEA.
TEST_F(JetConvert, Jet3TextIsReadInItsCodePage)
{
    QByteArray bytes = Fixture(QStringLiteral("testV1997.mdb"));
    const qsizetype at = bytes.indexOf("hijklmnop");
    ASSERT_GT(at, 0);
    bytes.replace(at, 9, QByteArray("Cr" "\xea" "te Rd."));
    const QString copy = Converted(jettest::Write(dir.filePath(QStringLiteral("accents.mdb")), bytes));
    ASSERT_FALSE(copy.isEmpty());
    auto db = dao::Database::Open(copy, {.exclusive = false, .readOnly = true});
    auto rs = db->OpenTable(QStringLiteral("Table1"));
    rs->Seek(QStringLiteral("abcdefg"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field("B"), QVariant(QStringLiteral("Crête Rd.")));
}

// Objects' properties (captions, formats) are not read: a property record of length 0, which
// keeps mdbtools' own catalog reader going round for ever, costs nothing.
TEST_F(JetConvert, DamagedPropertiesAreNotRead)
{
    QByteArray bytes = Fixture(QStringLiteral("testV1997.mdb"));
    int damaged = 0;
    for (qsizetype at = bytes.indexOf(QByteArray("KKD\0", 4)); at >= 0; at = bytes.indexOf(QByteArray("KKD\0", 4), at + 4)) {
        jettest::PutLe32(bytes, at + 4, 0);
        ++damaged;
    }
    ASSERT_GT(damaged, 0);
    const QString path = jettest::Write(dir.filePath(QStringLiteral("properties.mdb")), bytes);
    const QString copy = dir.filePath(QStringLiteral("properties.sqlite"));
    ASSERT_EQ(jet::ConvertToSqlite(path, copy, {.seconds = 5}).why, QString());
    auto db = dao::Database::Open(copy, {.exclusive = false, .readOnly = true});
    EXPECT_EQ(db->OpenTable(QStringLiteral("Table1"))->RecordCount(), 2);
}

// A memo longer than fits in its row is kept on pages of its own: one page, or a chain of them.
TEST_F(JetConvert, LongMemosAreReadWhole)
{
    QString text;
    for (int line = 1; text.size() < 6000; ++line)
        text += QStringLiteral("Line %1 of the last section – the crête of the ridge.\r\n").arg(line);
    text.truncate(6000);   // three pages of 4000 bytes
    const QString onePage = text.left(1500);
    const QByteArray whole = jettest::Ucs2(text);
    const QByteArray start = jettest::Ucs2(onePage);
    const QByteArray base = Fixture(QStringLiteral("format-4.00.00.tlm"));
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QString expected;
    };
    const Case cases[] = {
        {"one page", {start}, onePage},
        {"a chain of three pages", {whole.left(4000), whole.mid(4000, 4000), whole.mid(8000)}, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = jettest::WithLongMemo(base, QStringLiteral("Last section"), c.chunks);
        ASSERT_FALSE(file.isEmpty());
        const QString copy = Converted(jettest::Write(dir.filePath(QString::fromUtf8(c.name) + ".tlm"), file));
        ASSERT_FALSE(copy.isEmpty());
        auto db = dao::Database::Open(copy, {.exclusive = false, .readOnly = true});
        auto rs = db->OpenTable(QStringLiteral("Brevan2Topics"));
        rs->Seek(7);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Field(QStringLiteral("Body")).toString(), c.expected);
        rs->Seek(8);
        EXPECT_EQ(rs->Field(QStringLiteral("Body")).toString(), QStringLiteral("Not kept"));
    }
}

// Damaged files and files that are no database at all, made from a fixture: each is refused by
// the reader, no copy is left, and the file is as it was.
TEST_F(JetConvert, HostileFilesAreRefusedAndLeftAsTheyWere)
{
    const QByteArray base = Fixture(QStringLiteral("format-4.00.00.tlm"));
    ASSERT_EQ(base.size() % jettest::kJet4Page, 0);
    const int rows = jettest::PageHolding(base, QStringLiteral("DataFormatID"));
    ASSERT_GT(rows, 2);
    const int definition = jettest::OwnerOf(base, rows);
    ASSERT_GT(definition, 2);
    QRandomGenerator random(33);
    const auto noise = [&random](int) { return random.bounded(256); };
    const auto zero = [](int) { return 0; };
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
    };
    const Case cases[] = {
        {"empty", [] { return QByteArray(); }},
        {"not a database", [] { return QByteArray("Cedar Ridge fire, 14 August: notes.\n").repeated(300); }},
        {"cut inside the header", [&] { return base.left(100); }},
        {"cut after the header", [&] { return base.left(jettest::kJet4Page); }},
        {"cut before the properties' rows", [&] { return base.left(qsizetype(rows) * jettest::kJet4Page); }},
        {"cut inside the properties' rows", [&] { return base.left(qsizetype(rows) * jettest::kJet4Page + 1000); }},
        {"the catalog zeroed", [&] { return jettest::WithPage(base, 2, zero); }},
        {"the properties' definition zeroed", [&] { return jettest::WithPage(base, definition, zero); }},
        {"the properties' rows zeroed", [&] { return jettest::WithPage(base, rows, zero); }},
        {"the properties' definition random", [&] { return jettest::WithPage(base, definition, noise); }},
        {"the properties' rows random", [&] { return jettest::WithPage(base, rows, noise); }},
        {"a huge row count",
         [&] {
             QByteArray file = base;
             jettest::PutLe32(file, qsizetype(definition) * jettest::kJet4Page + 16, 0x7fffffff);
             return file;
         }},
        {"the properties' page map empty", [&] { return jettest::WithEmptyPageMap(base, definition); }},
        {"a memo whose pages run in a loop",
         [&] {
             return jettest::WithLongMemo(base, QStringLiteral("Last section"),
                                          {QByteArray(4000, 'a'), QByteArray(4000, 'b'), QByteArray(4000, 'c')}, true);
         }},
        {"a row count two above the rows",
         [&] {
             QByteArray file = base;
             const qsizetype count = qsizetype(definition) * jettest::kJet4Page + 16;
             jettest::PutLe32(file, count, jettest::Le32(file, count) + 2);
             return file;
         }},
        // Found by fuzzing: the reader library crashed on it in the catalog's rows.
        {"a Jet 3 file whose catalog has no page map", [] { return Fixture(QStringLiteral("hostile/null-page-map.mdb")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.make();
        const QString path = jettest::Write(dir.filePath(QStringLiteral("hostile.tlm")), bytes);
        const QString copy = dir.filePath(QStringLiteral("hostile.sqlite"));
        // Refused by the reader, not left to crash or run out of time.
        const jet::Result result = jet::ConvertToSqlite(path, copy, {.seconds = 10});
        EXPECT_EQ(result.outcome, jet::Outcome::Damaged);
        EXPECT_TRUE(result.why.startsWith("the converter refused it")) << result.why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

// A table whose count is one above the rows it holds, as Jet leaves it when it stops between
// writing the rows and the count: the rows are taken, and the table is named.
TEST_F(JetConvert, ATableARowShortOfItsCountIsTakenAndNamed)
{
    QByteArray bytes = Fixture(QStringLiteral("format-4.00.00.tlm"));
    const int definition = jettest::OwnerOf(bytes, jettest::PageHolding(bytes, QStringLiteral("DataFormatID")));
    ASSERT_GT(definition, 2);
    const qsizetype count = qsizetype(definition) * jettest::kJet4Page + 16;
    ASSERT_EQ(jettest::Le32(bytes, count), 19u);   // the rows of Properties in format-4.00.00.sql
    jettest::PutLe32(bytes, count, 20);
    const QString path = jettest::Write(dir.filePath(QStringLiteral("short.tlm")), bytes);
    const QString copy = dir.filePath(QStringLiteral("short.sqlite"));

    const jet::Result result = jet::ConvertToSqlite(path, copy);
    ASSERT_EQ(result.outcome, jet::Outcome::Done) << result.why.toStdString();
    EXPECT_EQ(result.shortTables, (QList<jet::ShortTable>{{QStringLiteral("Properties"), 19, 20}}));
    const QString source = WriteScriptedDatabase(dir.filePath(QStringLiteral("source.sqlite")),
                                                 {kCommon, QStringLiteral("tests/fixtures/format-4.00.00.sql")});
    EXPECT_EQ(Describe(copy), Describe(source));
    EXPECT_EQ(FileBytes(path), bytes);
}

// Each way a conversion fails is told apart, so that the user hears what happened; no copy is
// left by any.
TEST_F(JetConvert, EachFailureIsToldForWhatItIs)
{
    const QString jetPath = jettest::Write(dir.filePath(QStringLiteral("Smith Fire.tlm")),
                                           Fixture(QStringLiteral("format-4.00.00.tlm")));
    struct Case {
        const char* name;
        QString converter;   // "" the program's own
        QString copy;
        jet::Outcome outcome;
        const char* why;     // how the reason for the log begins
    };
    const Case cases[] = {
        {"the converter missing", dir.filePath(QStringLiteral("nowhere/tolmar_jetconvert")),
         dir.filePath(QStringLiteral("a.sqlite")), jet::Outcome::NoConverter, "the converter "},
        {"a library of the converter missing",
         standIn(QStringLiteral("no-library"), QStringLiteral("echo 'error while loading shared libraries: libmdb.so.3' >&2; exit 127")),
         dir.filePath(QStringLiteral("b.sqlite")), jet::Outcome::NoConverter, "the converter cannot run: error while loading"},
        {"the converter crashing", standIn(QStringLiteral("crashing"), QStringLiteral(": > \"$2\"; kill -SEGV $$")), dir.filePath(QStringLiteral("c.sqlite")),
         jet::Outcome::Damaged, "the converter crashed"},
        {"a copy that cannot be written", QString(), dir.filePath(QStringLiteral("no such folder/d.sqlite")),
         jet::Outcome::CannotWrite, "cannot write the copy: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jet::SetConverterPath(c.converter);
        const jet::Result result = jet::ConvertToSqlite(jetPath, c.copy, {.seconds = 10});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.why.startsWith(QString::fromUtf8(c.why))) << result.why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.copy));
    }
}

// What is no file (a named pipe, whose reader waits for a writer; a folder; a device, which may
// never end) is neither taken for a Jet file nor read: the program says so at once, and so does
// the converter, run on one.
TEST_F(JetConvert, WhatIsNoFileIsNeitherTakenForOneNorRead)
{
    const QString pipe = dir.filePath(QStringLiteral("Pipe.tlm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("Folder.tlm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString device = dir.filePath(QStringLiteral("Device.tlm"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        QString path;
        const char* what;
    } cases[] = {{pipe, "a named pipe"}, {folder, "a folder"}, {device, "a device"}};
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString found = QStringLiteral("it is %1, not a file").arg(QString::fromUtf8(c.what));
        EXPECT_FALSE(jet::IsJetFile(c.path));
        const jet::Result result = jet::ConvertToSqlite(c.path, copy, {.seconds = 10});
        EXPECT_EQ(result.outcome, jet::Outcome::Damaged);
        EXPECT_EQ(result.why, QStringLiteral("the file cannot be read: ") + found);
        EXPECT_FALSE(QFileInfo::exists(copy));

        QProcess converter;
        converter.setStandardInputFile(QProcess::nullDevice());
        converter.start(jet::ConverterPath(), {c.path, copy});
        ASSERT_TRUE(converter.waitForFinished(60000));
        EXPECT_EQ(converter.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(converter.readAllStandardError()), found);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

// A full disk is a full disk, not a damaged file: the copy goes to a file system of 64 KB.
TEST_F(JetConvert, AFullDiskIsToldAsOne)
{
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    TOLMAR_RERUN_ON_SMALL_DISK(disk, 64 * 1024);
    const QString jetPath = jettest::Write(dir.filePath(QStringLiteral("Smith Fire.tlm")),
                                           Fixture(QStringLiteral("format-4.00.00.tlm")));
    const QString copy = QDir(testsupport::SmallDiskFolder()).filePath(QStringLiteral("Smith Fire.sqlite"));
    const jet::Result result = jet::ConvertToSqlite(jetPath, copy);
    EXPECT_EQ(result.outcome, jet::Outcome::DiskFull) << result.why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QDir(testsupport::SmallDiskFolder()).isEmpty());
}

// A sparse file is limited by the space it takes, not by its size: its holes read as zeros.
TEST_F(JetConvert, ASparseFileIsLimitedByTheSpaceItTakes)
{
    const QByteArray bytes = Fixture(QStringLiteral("TLM-06.01.01.tlm"));
    ASSERT_EQ(bytes.size(), 425984);
    const QString whole = jettest::Write(dir.filePath(QStringLiteral("whole.tlm")), bytes);
    const QString sparse = jettest::Write(dir.filePath(QStringLiteral("sparse.tlm")), bytes);
    ASSERT_TRUE(QFile(sparse).resize(qint64(200) << 20));

    const jet::Limits limits = jet::LimitsFor(sparse);
    EXPECT_EQ(limits.seconds, 20);
    EXPECT_EQ(limits.copyBytes, 68812800);   // 64 MB and four times the 425,984 bytes it holds
    EXPECT_EQ(jet::LimitsFor(sparse, {.seconds = 5, .copyBytes = 1000}).seconds, 5);

    const QString sparseCopy = Converted(sparse);
    const QString wholeCopy = Converted(whole);
    ASSERT_FALSE(sparseCopy.isEmpty());
    ASSERT_FALSE(wholeCopy.isEmpty());
    EXPECT_EQ(Describe(sparseCopy), Describe(wholeCopy));
}

// A stop ends the converter under way, and its copy goes with it.
TEST_F(JetConvert, AStopEndsTheConverterAndLeavesNoCopy)
{
    const QString jetPath = jettest::Write(dir.filePath(QStringLiteral("Smith Fire.tlm")),
                                           Fixture(QStringLiteral("format-4.00.00.tlm")));
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    // A converter that has begun its copy and never ends.
    jet::SetConverterPath(standIn(QStringLiteral("endless"), QStringLiteral(": > \"$2\"; exec sleep 600")));
    std::stop_source stop;
    std::atomic<bool> converting = true;
    std::thread user([&] {
        while (converting && !QFileInfo::exists(copy))
            QThread::msleep(5);
        stop.request_stop();
    });
    const jet::Result result = jet::ConvertToSqlite(jetPath, copy, {}, stop.get_token());
    converting = false;
    user.join();
    EXPECT_EQ(result.outcome, jet::Outcome::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// The converter ends with the program that runs it, even one killed outright: nothing is written
// beside the Jet file once the program is gone.
TEST_F(JetConvert, TheConverterEndsWithTheProgram)
{
    const QString jetPath = jettest::Write(dir.filePath(QStringLiteral("Smith Fire.tlm")),
                                           Fixture(QStringLiteral("format-4.00.00.tlm")));
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    const QString started = dir.filePath(QStringLiteral("converter.pid"));
    // A converter that goes on writing its copy until it is ended.
    jet::SetConverterPath(standIn(QStringLiteral("writing"),
                                  QStringLiteral("echo $$ > '%1.new'; mv '%1.new' '%1'\n"
                                                 "while :; do echo row >> \"$2\"; sleep 0.01; done")
                                      .arg(started)));
    const testsupport::ForkedChild program = testsupport::ForkChild([&](int) {
        jet::ConvertToSqlite(jetPath, copy);
        ::_exit(0);
    });
    ASSERT_GT(program.pid, 0);
    ::close(program.pipe);
    for (int waited = 0; waited < 2000 && !QFileInfo::exists(started); ++waited)
        QThread::msleep(5);
    const pid_t converter = FileBytes(started).trimmed().toInt();
    ASSERT_GT(converter, 0);
    ::kill(program.pid, SIGKILL);
    ::waitpid(program.pid, nullptr, 0);

    // Gone, or a zombie no one has reaped yet.
    const auto running = [converter] {
        const QByteArray stat = FileBytes(QStringLiteral("/proc/%1/stat").arg(converter));
        const qsizetype end = stat.lastIndexOf(')');
        return end > 0 && stat.mid(end + 2, 1) != "Z";
    };
    for (int waited = 0; waited < 400 && running(); ++waited)
        QThread::msleep(5);
    const bool ended = !running();
    if (!ended)
        ::kill(converter, SIGKILL);
    EXPECT_TRUE(ended) << "the converter outlived the program";
    const qint64 size = QFileInfo(copy).size();
    QThread::msleep(100);
    EXPECT_EQ(QFileInfo(copy).size(), size);
}

} // namespace
