// A report written to a file of the user's choosing is whole or not written: a full disk, a
// folder or file the user may not write, or a folder that is gone leave an earlier report of
// that name byte for byte as it was and nothing beside it, and the user is told the cause.

#include "support/rerun.h"
#include "support/runtool.h"

#include "platform/printing/reportdocument.h"
#include "platform/ui/printersetup.h"
#include "platform/ui/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The three ways a report reaches a file: Save to File (RTF), a PDF written by the report
// itself, and the print dialog's printing to a PDF file.
enum class Route { Rtf, Pdf, PrintedToFile };

const char* NameOf(Route route)
{
    return route == Route::Rtf ? "report.rtf" : "report.pdf";
}

const char* Told(Route route)
{
    return route == Route::Rtf ? "RTF" : route == Route::Pdf ? "PDF" : "printed to a PDF file";
}

void Fill(printing::ReportDocument& doc, int pages)
{
    for (int p = 1; p <= pages; ++p) {
        for (int i = 1; i <= 30; ++i)
            doc.Paragraph(QStringLiteral("Page %1, line %2: the crews hold the north flank along the ridge road.").arg(p).arg(i));
        if (p < pages)
            doc.NewPage();
    }
}

// Writes a report of that many pages by route; true when it says the file was written (it tells
// the user when it was not).
bool WriteReport(Route route, const QString& file, int pages)
{
    printing::ReportDocument doc;
    if (route == Route::PrintedToFile) {
        doc.StartDoc(printing::Output::Preview);
        Fill(doc, pages);
        doc.EndDoc();
        ui::Printer& printer = ui::SharedPrinter();
        printer.setFile(file);
        const bool printed = doc.PrintPages();
        EXPECT_EQ(printer.fileName(), file) << "the printer keeps the user's file for the next print";
        printer.setFile(QString());
        return printed;
    }
    doc.StartDoc(route == Route::Rtf ? printing::Output::Rtf : printing::Output::Pdf, file);
    Fill(doc, pages);
    return doc.EndDoc();
}

QByteArray Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A report as a word processor or a PDF reader takes it: all of its pages.
void ExpectWholeReport(Route route, const QString& file, int pages)
{
    if (route == Route::Rtf) {
        const QByteArray rtf = Read(file);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1") && rtf.trimmed().endsWith('}')) << rtf.right(40).toStdString();
        EXPECT_TRUE(rtf.contains(QStringLiteral("Page %1, line 30").arg(pages).toLatin1()));
        return;
    }
    const QString info = testsupport::RunTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

const char kEarlier[] = "an earlier report, which must stay as it is";

} // namespace

// The disk fills while the report is written: on a disk that is full from the start, and on one
// with room for a part of it (where a report once was left cut and looking finished). Once space
// is freed, the same report is written whole.
TEST(WholeFile, AFullDiskLeavesTheEarlierReportAndSaysTheDiskIsFull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TOLMAR_RERUN_ON_SMALL_DISK(dir.path(), 512 * 1024);
    const QString disk = testsupport::SmallDiskFolder();
    const QString space = QDir(disk).filePath(QStringLiteral("space"));
    ASSERT_TRUE(QDir().mkpath(space));
    const QString filler = QDir(space).filePath(QStringLiteral("filler"));

    ui::ScriptedPrompter prompter;
    for (const Route route : {Route::Rtf, Route::Pdf, Route::PrintedToFile}) {
        for (const bool earlier : {true, false}) {
            // A report of one page goes out whole before the printer could see its writes fail.
            const struct {
                qsizetype room;
                int pages;
            } fills[] = {{0, 1}, {0, 20}, {24 * 1024, 20}};
            for (const auto& [room, pages] : fills) {
                const QString file = QDir(disk).filePath(QString::fromLatin1(NameOf(route)));
                SCOPED_TRACE(testing::Message() << Told(route) << (earlier ? " over an earlier one" : " new")
                                                << ", " << pages << " pages, room for " << room << " bytes");
                for (const QString& left : FilesIn(disk))
                    ASSERT_TRUE(QFile::remove(QDir(disk).filePath(left)));
                if (earlier) {
                    ASSERT_TRUE(Write(file, kEarlier));
                }
                // Everything the disk holds, then the room given back.
                {
                    const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                    ASSERT_GE(fd, 0);
                    const QByteArray block(4096, 'x');
                    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
                    }
                    const off_t full = ::lseek(fd, 0, SEEK_END);
                    ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, full - room)), 0);
                    ::close(fd);
                }
                const QStringList before = FilesIn(disk);

                prompter.clear();
                EXPECT_FALSE(WriteReport(route, file, pages));
                EXPECT_EQ(prompter.messages().size(), 1);
                const QString told = prompter.messages().value(0).text;
                EXPECT_EQ(prompter.messages().value(0).icon, ui::Icon::Critical);
                EXPECT_TRUE(told.startsWith(QStringLiteral("The report could not be written to\r\n") + file + QStringLiteral("\r\n")))
                    << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral("The disk is full. Free some space on that disk, and write the report again.")))
                    << told.toStdString();
                EXPECT_EQ(told.contains(QStringLiteral("The earlier file of that name has not been changed.")), earlier)
                    << told.toStdString();
                EXPECT_FALSE(told.contains(QStringLiteral("Check that the folder exists"))) << told.toStdString();
                if (earlier) {
                    EXPECT_EQ(Read(file), QByteArray(kEarlier));
                }
                EXPECT_EQ(QFileInfo::exists(file), earlier);
                EXPECT_EQ(FilesIn(disk), before) << "nothing is left beside the report";

                ASSERT_TRUE(QFile::remove(filler));
                prompter.clear();
                EXPECT_TRUE(WriteReport(route, file, pages));
                EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
                ExpectWholeReport(route, file, pages);
                EXPECT_EQ(FilesIn(disk), QStringList{QString::fromLatin1(NameOf(route))});
            }
        }
    }
}

// A folder the user may not write in, a report the user may not change and a folder that is gone
// are each named; nothing is written. A report is never written into in place, where a full disk
// would cut it.
TEST(WholeFile, AFolderOrFileThatMayNotBeWrittenIsNamedAndLeftAsItWas)
{
    TOLMAR_RERUN_UNPRIVILEGED();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Setting { FolderReadOnly, FileReadOnly, FolderGone };
    const struct {
        Setting setting;
        bool earlier;
        const char* told;
    } cases[] = {
        {Setting::FolderReadOnly, true, "You do not have permission to write in that folder. Choose another folder."},
        {Setting::FolderReadOnly, false, "You do not have permission to write in that folder. Choose another folder."},
        {Setting::FileReadOnly, true, "You do not have permission to change that file. Choose another name."},
        {Setting::FolderGone, false, "That folder does not exist. Choose another folder."},
    };
    ui::ScriptedPrompter prompter;
    int n = 0;
    for (const auto& c : cases) {
        for (const Route route : {Route::Rtf, Route::Pdf, Route::PrintedToFile}) {
            SCOPED_TRACE(testing::Message() << Told(route) << ": " << c.told << (c.earlier ? " (earlier report)" : ""));
            const QString folder = dir.filePath(QStringLiteral("folder%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = QDir(folder).filePath(QString::fromLatin1(NameOf(route)));
            if (c.earlier) {
                ASSERT_TRUE(Write(file, kEarlier));
            }
            if (c.setting == Setting::FileReadOnly) {
                ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
            }
            if (c.setting == Setting::FolderReadOnly) {
                ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            if (c.setting == Setting::FolderGone) {
                ASSERT_TRUE(QDir(folder).removeRecursively());
            }
            const QStringList before = FilesIn(folder);

            prompter.clear();
            EXPECT_FALSE(WriteReport(route, file, 2));
            EXPECT_EQ(prompter.messages().size(), 1);
            const QString told = prompter.messages().value(0).text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("The report could not be written to\r\n") + file + QStringLiteral("\r\n")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
            if (c.earlier) {
                EXPECT_EQ(Read(file), QByteArray(kEarlier));
            }
            EXPECT_EQ(FilesIn(folder), before);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
}

// A report over an earlier one, or through a link to one, replaces it whole and keeps the link;
// a name as long as the file system takes is written under that name.
TEST(WholeFile, AReportReplacesTheEarlierOneWholeAndKeepsALinkToIt)
{
    QTemporaryDir dir;
    ui::ScriptedPrompter prompter;
    for (const Route route : {Route::Rtf, Route::Pdf, Route::PrintedToFile}) {
        SCOPED_TRACE(Told(route));
        const QString folder = dir.filePath(QString::fromLatin1(Told(route)));
        const QString real = QDir(folder).filePath(QStringLiteral("reports/") + QString::fromLatin1(NameOf(route)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
        ASSERT_TRUE(Write(real, kEarlier));
        const QString link = QDir(folder).filePath(QStringLiteral("link-") + QString::fromLatin1(NameOf(route)));
        ASSERT_TRUE(QFile::link(real, link));
        ASSERT_TRUE(WriteReport(route, link, 3));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        ExpectWholeReport(route, real, 3);
        EXPECT_EQ(FilesIn(QFileInfo(real).path()), QStringList{QString::fromLatin1(NameOf(route))});

        // 251 bytes of a name in two-byte letters, and the suffix: 255 bytes.
        const QString longName = QString(125, QChar(0x00e9)) + QStringLiteral("x") + QString::fromLatin1(NameOf(route)).mid(6);
        ASSERT_EQ(QFile::encodeName(longName).size(), 255);
        const QString longFile = QDir(folder).filePath(QStringLiteral("long/") + longName);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(longFile).path()));
        ASSERT_TRUE(WriteReport(route, longFile, 3));
        ExpectWholeReport(route, longFile, 3);
        EXPECT_EQ(FilesIn(QFileInfo(longFile).path()), QStringList{longName});
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// What another program does at the report's name while the report is produced: a report takes
// the name where nothing stands, or in place of the file that stood there when it began, as it
// was (the one the user was asked about). A file put there or changed meanwhile is left as it
// is, the report is not written, and the user is told why.
TEST(WholeFile, AFileWrittenAtTheNameMeanwhileIsLeftAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Meanwhile { MadeAtAFreeName, EarlierReplaced, EarlierWrittenInPlace, EarlierRemoved };
    const struct {
        Meanwhile meanwhile;
        const char* what;
        bool earlier;
        bool written;
    } cases[] = {
        {Meanwhile::MadeAtAFreeName, "a file made at the free name", false, false},
        {Meanwhile::EarlierReplaced, "the earlier file replaced by another", true, false},
        {Meanwhile::EarlierWrittenInPlace, "the earlier file written in place", true, false},
        {Meanwhile::EarlierRemoved, "the earlier file removed", true, true},
    };
    const QByteArray theirs = "another program's file, which must stay as it is";
    ui::ScriptedPrompter prompter;
    ui::Printer& printer = ui::SharedPrinter();
    int n = 0;
    for (const auto& c : cases) {
        for (const Route route : {Route::Rtf, Route::Pdf, Route::PrintedToFile}) {
            SCOPED_TRACE(testing::Message() << Told(route) << ": " << c.what);
            const QString folder = dir.filePath(QStringLiteral("folder%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = QDir(folder).filePath(QString::fromLatin1(NameOf(route)));
            if (c.earlier) {
                ASSERT_TRUE(Write(file, kEarlier));
            }

            prompter.clear();
            printing::ReportDocument doc;
            if (route == Route::PrintedToFile)
                printer.setFile(file);
            doc.StartDoc(route == Route::Rtf   ? printing::Output::Rtf
                         : route == Route::Pdf ? printing::Output::Pdf
                                               : printing::Output::Printer,
                         file);
            Fill(doc, 2);
            switch (c.meanwhile) {
            case Meanwhile::MadeAtAFreeName:
                ASSERT_TRUE(Write(file, theirs));
                break;
            case Meanwhile::EarlierReplaced: {
                const QString saved = QDir(folder).filePath(QStringLiteral("saved.tmp"));
                ASSERT_TRUE(Write(saved, theirs));
                ASSERT_EQ(std::rename(QFile::encodeName(saved).constData(), QFile::encodeName(file).constData()), 0);
                break;
            }
            case Meanwhile::EarlierWrittenInPlace: {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(theirs) == theirs.size());
                break;
            }
            case Meanwhile::EarlierRemoved:
                ASSERT_TRUE(QFile::remove(file));
                break;
            }
            EXPECT_EQ(doc.EndDoc(), c.written);
            printer.setFile(QString());
            EXPECT_EQ(FilesIn(folder), QStringList{QString::fromLatin1(NameOf(route))}) << "nothing is left beside the report";
            if (c.written) {
                EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
                ExpectWholeReport(route, file, 2);
                continue;
            }
            EXPECT_EQ(Read(file), theirs);
            EXPECT_EQ(prompter.messages().size(), 1);
            const QString told = prompter.messages().value(0).text;
            EXPECT_TRUE(told.startsWith(QStringLiteral("The report could not be written to\r\n") + file + QStringLiteral("\r\n")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Another program wrote a file of that name while the report was being "
                                                     "written. Write the report again to replace it, or choose another name.")))
                << told.toStdString();
        }
    }
}
