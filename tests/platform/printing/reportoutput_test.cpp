#include "printing_fixture.h"
#include "support/drawntext.h"
#include "support/runtool.h"

#include "platform/printing/reportpreview.h"
#include "platform/printing/reporttable.h"
#include "platform/printing/textlayout.h"
#include "platform/richtext/rtf.h"
#include "platform/ui/printersetup.h"
#include "platform/ui/scriptedprompter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextTable>
#include <QTextCursor>
#include <QTextFrame>

#include <sys/stat.h>

using testsupport::RunTool;

namespace {
// Three pages: paragraphs, a rich paragraph, a table, a drawing object for the RTF form.
void ProduceSample(printing::ReportDocument& doc, printing::Output output, const QString& file)
{
    doc.StartDoc(output, file);
    doc.SetRunningLine(QStringLiteral("Tolmar No. 7|Ridge Fire|Page %d"));
    doc.SetFontSize(12);
    doc.SetFontBold(true);
    doc.Paragraph(QStringLiteral("Decision Summary"));
    doc.SetFontBold(false);
    doc.SetFontSize(10);
    doc.Paragraph(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                 "\\f0\\fs20 Narrative with {\\cf1\\b red bold} text.\\par}"));
    doc.SetTableLineStyle(printing::LineStyle::Grid);
    doc.TableRows(QStringLiteral("6470|>1630|^1070|>1630;Item|Potential Loss ($)|Probability of Loss (%)|Expected Value at Risk ($);"
                                 "Cabin|125,000|30|38,000;"));
    doc.InsertRtf(QStringLiteral("{\\shp{\\shpleft280\\shptop280\\shpright1280\\shpbottom2280}}"));
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Second page text"));
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Third page text"));
    doc.EndDoc();
}
}  // namespace

TEST(ReportOutput, PdfOfThreePagesHoldsThePrintedText)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    printing::ReportDocument doc;
    ProduceSample(doc, printing::Output::Pdf, pdf);
    ASSERT_EQ(doc.PageCount(), 3);
    ASSERT_TRUE(QFile::exists(pdf));
    // The pages a preview keeps give the same file as a run written straight to it.
    printing::ReportDocument preview;
    ProduceSample(preview, printing::Output::Preview, QString());
    const QString again = dir.filePath(QStringLiteral("again.pdf"));
    ASSERT_TRUE(preview.WritePdf(again));
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {again, QStringLiteral("-")}),
              RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));

    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792"))) << "letter portrait";
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"Decision Summary", "Narrative with red bold text.", "Cabin", "125,000",
                                 "Second page text", "Third page text", "Tolmar No. 7", "Ridge Fire", "Page 3"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();

    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("TOLMAR_KEEP_PDF"));
}

// A run written to a file sends each page out as it finishes and keeps nothing of what it drew,
// so a report of any length takes the memory of one page; an earlier file of the same name is
// replaced only by a whole report, never by a failed or cancelled one.
TEST(ReportOutput, PdfRunKeepsNoPagesAndReplacesTheFileOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report");
    }
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Pdf, pdf);
    doc.Paragraph(QStringLiteral("first page"));
    doc.NewPage();
    doc.Paragraph(QStringLiteral("cancelled on the second page"));
    doc.CancelDoc();
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier report"));
    kept.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")})
        << "the unfinished file is gone";

    ProduceSample(doc, printing::Output::Pdf, pdf);
    EXPECT_FALSE(doc.KeepsPages());
    for (int p = 0; p < doc.PageCount(); ++p) {
        EXPECT_TRUE(doc.page(p).items.isEmpty()) << p;
        EXPECT_FALSE(doc.page(p).drawing) << p;
    }
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});

    doc.StartDoc(printing::Output::Preview);
    EXPECT_TRUE(doc.KeepsPages());
}

// The report is written beside its name under a private mode and renamed when whole: it still
// gets the mode a file written in place would have, so that others the user shares it with can
// read it.
TEST(ReportOutput, PdfGetsTheModeOfTheFileItReplacesOrOfANewFile)
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString replaced = dir.filePath(QStringLiteral("replaced.pdf"));
    {
        QFile earlier(replaced);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(replaced).constData(), 0640), 0);
    const struct { QString file; mode_t mode; } cases[] = {{replaced, 0640},
                                                            {dir.filePath(QStringLiteral("new.pdf")), 0666 & ~mask}};
    for (const auto& c : cases) {
        printing::ReportDocument doc;
        ProduceSample(doc, printing::Output::Pdf, c.file);
        struct stat written {};
        ASSERT_EQ(::stat(QFile::encodeName(c.file).constData(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.mode) << c.file.toStdString();
    }
}

TEST(ReportOutput, PrinterGetsAllPagesOrTheOneOnView)
{
    QTemporaryDir dir;
    printing::ReportDocument doc;
    ProduceSample(doc, printing::Output::Preview, QString());
    const struct { int from, to; int pages; const char* text; } cases[] = {{0, -1, 3, "Third page text"},
                                                                          {1, 1, 1, "Second page text"}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("printed%1.pdf").arg(c.from));
        ui::Printer& printer = ui::SharedPrinter();
        printer.setFile(file);
        ASSERT_TRUE(doc.PrintTo(printer, c.from, c.to));
        EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(c.pages))));
        const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.text))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Decision Summary")), c.pages == 3);
    }
}

TEST(ReportOutput, WidePagesComeOutAsATurnedSheet)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    printing::ReportDocument doc;
    doc.SetPageSize(15840, 12240);
    doc.StartDoc(printing::Output::Pdf, pdf);
    EXPECT_EQ(doc.PageWidth(), 15840);
    doc.TableRows(QStringLiteral("14400;a row as wide as the turned page;"));
    ASSERT_TRUE(doc.EndDoc());
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("792 x 612")));
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("a row as wide as the turned page")));
}

TEST(ReportOutput, FailedOutputIsReportedNotSwallowed)
{
    ui::ScriptedPrompter prompter;
    for (printing::Output output : {printing::Output::Pdf, printing::Output::Rtf}) {
        printing::ReportDocument doc;
        doc.StartDoc(output, QStringLiteral("/nonexistent-folder/report.out"));
        doc.Paragraph(QStringLiteral("x"));
        EXPECT_FALSE(doc.EndDoc());
    }
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("/nonexistent-folder/report.out")));
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Critical);

    // A preview writes nothing and asks nothing; pages printed to a PDF file that cannot be
    // written tell the user which file.
    prompter.clear();
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(QStringLiteral("x"));
    EXPECT_TRUE(doc.EndDoc());
    EXPECT_TRUE(prompter.messages().isEmpty());
    ui::Printer& printer = ui::SharedPrinter();
    printer.setFile(QStringLiteral("/nonexistent-folder/printed.pdf"));
    EXPECT_FALSE(doc.PrintPages(0, 0));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("/nonexistent-folder/printed.pdf")));
    printer.setFile(QString());
}

TEST(ReportOutput, RtfTablesKeepTheirSpansAndHeader)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.AddTable(QStringLiteral("3600|3600|3600;"), QStringLiteral("Alternative A||;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetColSpan(0, 1, 3);
    t->SetRows(2);
    t->SetCellText(1, 1, QStringLiteral("Target"));
    t->SetCellText(1, 3, QStringLiteral("Extreme"));
    t->SetColSpan(2, 1, 3);
    t->SetCellText(2, 1, QStringLiteral("{\\b Issue:} crossing"));
    doc.EndTable();
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    EXPECT_EQ(rtf.count(QStringLiteral("\\row")), 3);
    EXPECT_EQ(rtf.count(QStringLiteral("\\clmgf")), 2);
    EXPECT_EQ(rtf.count(QStringLiteral("\\clmrg")), 4);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\trhdr")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b Issue:}"))) << "rich cell text keeps its bold run";

    QTextDocument read;
    ASSERT_TRUE(richtext::ReadRtf(rtf, &read));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : read.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("Issue: crossing")));
}

TEST(ReportOutput, RtfOfTheRunReadsBackWithItsTables)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rtf"));
    printing::ReportDocument doc;
    ProduceSample(doc, printing::Output::Rtf, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(file.readAll());

    // One font table for the whole file: the embedded text's font joined it.
    EXPECT_EQ(rtf.count(QStringLiteral("{\\fonttbl")), 1);
    EXPECT_EQ(rtf.count(QStringLiteral("{\\colortbl")), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red255\\green0\\blue0;")));
    // The drawing object stands in the first paragraph of its page, where a word processor puts
    // it on that page.
    EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral("\\{\\\\shp\\{\\\\shpleft280\\\\shptop280\\\\shpright1280\\\\shpbottom2280\\}\\}"
                                                               "\\{\\\\f\\d+\\\\fs24\\\\b Decision Summary\\}"))))
        << rtf.toStdString();
    // Two page breaks: the one after the table starts a section, as word processors lose a break
    // in the paragraph that closes a table.
    EXPECT_EQ(rtf.count(QStringLiteral("\\page\n")) + rtf.count(QStringLiteral("\\sbkpage")), 2);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\field{\\*\\fldinst PAGE}")));

    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_RTF"))
        QFile::copy(path, qEnvironmentVariable("TOLMAR_KEEP_RTF"));
    QTextDocument read;
    ASSERT_TRUE(richtext::ReadRtf(rtf, &read));
    const QString plain = read.toPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("Decision Summary")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Narrative with red bold text.")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Third page text")));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : read.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 4);
    EXPECT_EQ(table->rows(), 2);
    auto cell = [table](int r, int c) {
        QTextCursor a = table->cellAt(r, c).firstCursorPosition();
        a.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return a.selectedText();
    };
    EXPECT_EQ(cell(0, 0), QStringLiteral("Item"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("38,000"));
}

namespace {
// A page drawn at a tenth of its size on a device of 144 dots an inch, as a printer's resolution
// differs from the recording's.
QImage PageAt144(const printing::ReportDocument& doc, int page)
{
    QImage image(doc.PageWidth() / 10, doc.PageHeight() / 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(5669);
    image.setDotsPerMeterY(5669);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    doc.Render(painter, page);
    return image;
}

struct Ink {
    QRect box;
    int dots = 0;
};

Ink InkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.dots;
            }
    return ink;
}
}  // namespace

// A finished page keeps one recording of what it draws in place of its text documents: it draws
// the same text in the same place as the live page did, at any resolution.
TEST(ReportOutput, AFinishedPageDrawsWhatItsLayoutDrew)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetFontBold(true);
    doc.Paragraph(QStringLiteral("Decision Summary"));
    doc.SetFontBold(false);
    doc.Paragraph(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Narrative with {\\b bold} text.\\par}"));
    doc.SetTableLineStyle(printing::LineStyle::Grid);
    doc.TableRows(QStringLiteral("6470|>1630;Cabin|125,000;Barn|38,000;"));
    const QStringList liveRecord = doc.PageRecord(0);
    const Ink live = InkOf(PageAt144(doc, 0));
    ASSERT_TRUE(doc.page(0).items.first().doc) << "the page on which the report goes on keeps its documents";
    ASSERT_TRUE(doc.EndDoc());

    EXPECT_FALSE(doc.page(0).items.first().doc);
    EXPECT_EQ(doc.PageRecord(0).mid(0, liveRecord.size() - 1), liveRecord.mid(0, liveRecord.size() - 1))
        << "the record, fonts included, outlives the documents";
    const Ink recorded = InkOf(PageAt144(doc, 0));
    ASSERT_GT(live.dots, 100);
    EXPECT_LE((recorded.box.topLeft() - live.box.topLeft()).manhattanLength(), 2);
    EXPECT_LE((recorded.box.bottomRight() - live.box.bottomRight()).manhattanLength(), 2);
    EXPECT_NEAR(recorded.dots, live.dots, live.dots / 10);
}

TEST(ReportOutput, PreviewShowsEachPageAndFitsTheWidth)
{
    printing::ReportDocument doc;
    ProduceSample(doc, printing::Output::Preview, QString());
    printing::ReportPreview preview;
    preview.resize(900, 700);
    preview.SetDocument(&doc);
    preview.show();
    preview.ShowPage(5);
    EXPECT_EQ(preview.CurrentPage(), 2);
    // A new run shows itself as soon as it ends.
    doc.StartDoc();
    doc.EndDoc();
    EXPECT_EQ(preview.CurrentPage(), 0);
    ProduceSample(doc, printing::Output::Preview, QString());
    preview.SetZoom(1.0);
    const QImage page = preview.PageImage(0);
    EXPECT_EQ(page.width(), 816);   // 8.5 in at 96 an inch
    EXPECT_EQ(page.height(), 1056);
    // Something dark is drawn where the title stands.
    bool ink = false;
    for (int y = 40; y < 90 && !ink; ++y)
        for (int x = 40; x < 400 && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);
    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_PNG"))
        page.save(qEnvironmentVariable("TOLMAR_KEEP_PNG"));
}

TEST(ReportOutput, RichParagraphHoldingTablesKeepsThemInTheRtf)
{
    // Rich text built as tables elsewhere (the RTF form of a section) is printed as one paragraph.
    const QString built = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Before\\par"
        "\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000"
        "\\pard\\intbl {\\b Alternative A}\\cell\\pard\\intbl Target\\cell\\row"
        "\\trowd\\trgaph108\\trleft0\\cellx4000\\cellx8000"
        "\\pard\\intbl 1,200 acres\\cell\\pard\\intbl 40%\\cell\\row"
        "\\pard After\\par}");
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(built);
    doc.EndDoc();

    QTextDocument read;
    ASSERT_TRUE(richtext::ReadRtf(doc.Rtf(), &read));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : read.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr) << doc.Rtf().toStdString();
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("1,200 acres"));
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Target"));
    const QString plain = read.toPlainText();
    EXPECT_LT(plain.indexOf(QStringLiteral("Before")), plain.indexOf(QStringLiteral("Target")));
    EXPECT_GT(plain.indexOf(QStringLiteral("After")), plain.indexOf(QStringLiteral("40%")));
}

TEST(ReportOutput, RtfKeepsTheHangingIndentOfEveryListItem)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetIndentLeft(1440);
    doc.Paragraph(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20"
                                 "\\pard\\fi-360\\li360\\tx360 first item\\par"
                                 "\\pard\\fi-360\\li360\\tx360 second item\\par}"));
    doc.EndDoc();
    EXPECT_EQ(doc.Rtf().count(QStringLiteral("\\li1800\\fi-360\\ri0 ")), 2) << doc.Rtf().toStdString();
}

// A word processor shows each list item 600 twips in, as the preview does, its bullet or number
// hanging 360 twips before its text.
TEST(ReportOutput, RtfListItemsKeepTheirBulletOrNumberAndIndent)
{
    for (bool numbered : {false, true}) {
        SCOPED_TRACE(numbered ? "numbers" : "bullets");
        printing::ReportDocument doc;
        doc.StartDoc(printing::Output::Preview);
        doc.Paragraph(ListBody(numbered));
        doc.EndDoc();
        const QRegularExpression item(QStringLiteral("\\\\li600\\\\fi-360\\\\ri0\\\\tx600 \\{\\\\f(\\d+)\\\\fs20 %1\\\\tab\\}"
                                                     "\\{\\\\f\\1\\\\fs20 Two type 2")
                                          .arg(numbered ? QStringLiteral("1\\.") : QStringLiteral("\\\\bullet")));
        EXPECT_TRUE(doc.Rtf().contains(item)) << doc.Rtf().toStdString();
    }
}

// A word processor puts a drawing object on the page of the paragraph that holds it, placed from
// that page's margins: each object of a page stands in the page's first paragraph, or, on a page
// of drawings alone (a further page of trees), in a paragraph of its own that takes no room.
TEST(ReportOutput, RtfDrawingObjectsStandInAParagraphOfTheirPage)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(QStringLiteral("Decision Tree"));
    doc.TextBox(QStringLiteral("Target Outcome"), 4545, 1440, 3600, 0);
    doc.NewPage();
    doc.TextBox(QStringLiteral("Fallback Plan"), 4545, 1440, 3600, 0);
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Comparison of Alternatives"));
    doc.EndDoc();
    const QStringList pages = doc.Rtf().split(QStringLiteral("\\page\n"));
    ASSERT_EQ(pages.size(), 3) << doc.Rtf().toStdString();
    // The box 3825 twips right of the left margin and 720 below the top one, in front of the text.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("{\\shp{\\*\\shpinst\\shpleft3825\\shptop720\\shpright7425\\shpbottom")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("\\shpbxmargin\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr3")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\\\pard[^{]*\\{\\\\shp.*Target Outcome.*\\}\\{\\\\f\\d+\\\\fs20 Decision Tree\\}"),
                                   QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption)
                    .match(pages[0]).hasMatch())
        << pages[0].toStdString();
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("\\pard\\plain\\sl-20\\slmult0{\\fs2 {\\shp"))) << pages[1].toStdString();
    // The break after it is a paragraph of plain properties: one a point high would set the next
    // page's first line over its running line.
    EXPECT_TRUE(pages[1].endsWith(QStringLiteral("}\\par\n\\pard\\plain"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Fallback Plan")));
    EXPECT_FALSE(pages[2].contains(QStringLiteral("\\shp")));
}

TEST(ReportOutput, RtfBreaksPagesOnlyWhereTheReportAsksForANewPage)
{
    // Text and tables that run on over a page end flow on in the word processor; only the report's
    // own page breaks are hard breaks there.
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetRunningLine(QStringLiteral("Tolmar No. 7|Ridge|Page %d"));
    QStringList words;
    for (int i = 0; i < 1200; ++i)
        words << QStringLiteral("word%1").arg(i);
    doc.Paragraph(words.join(u' '));
    for (int i = 0; i < 60; ++i)
        doc.TableRows(QStringLiteral("3000|3000;row %1|value;").arg(i));
    ASSERT_GE(doc.PageCount(), 3);
    const int flowed = doc.PageCount();
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Next section"));
    doc.EndDoc();
    ASSERT_EQ(doc.PageCount(), flowed + 1);
    const QString rtf = doc.Rtf();
    // The page after a table starts a section: a page break in the paragraph that closes a table
    // is lost by LibreOffice.
    const QRegularExpression hardBreak(QStringLiteral("\\\\page|\\\\sbkpage"));
    EXPECT_EQ(rtf.count(hardBreak), 1);
    EXPECT_EQ(rtf.count(QStringLiteral("\\sect\\sectd\\sbkpage")), 1);
    EXPECT_LT(rtf.indexOf(QStringLiteral("row 59")), rtf.indexOf(hardBreak));
    EXPECT_GT(rtf.indexOf(QStringLiteral("Next section")), rtf.indexOf(hardBreak));

    // After a paragraph the plain page break does.
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(QStringLiteral("One"));
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Two"));
    doc.EndDoc();
    EXPECT_EQ(doc.Rtf().count(hardBreak), 1);
    EXPECT_EQ(doc.Rtf().count(QStringLiteral("\\page\n")), 1);
}

TEST(ReportOutput, RtfPlacesTextAndTablesBetweenTheMarginsOfTheRun)
{
    // The file's own page margins are those of the report's start; a section's wider margins
    // become indents there, so headings, bodies and tables stand where the preview shows them.
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetMarginLeft(2880);
    doc.SetMarginRight(1440);
    doc.SetCurrentX(1080);
    doc.Paragraph(QStringLiteral("Heading"));
    doc.Paragraph(QStringLiteral("Body"));
    doc.SetMarginLeft(1440);
    doc.TableRows(QStringLiteral("2880|6660;Selected Alternative|A;"));
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\li2160\\fi-1800\\ri720 {"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\li2160\\fi0\\ri720 {")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\trleft720")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cellx3600")));
}

// Every figure of a table cell stands whole on one line in a word processor: written in the
// half-point sizes RTF knows, at most as wide as the cell leaves it between its gaps, with
// room to spare for the word processor's own rounding. A figure that fits the printed cell only
// set smaller (a total in the billions) is written no larger than printed, or smaller still.
TEST(ReportOutput, RtfCellsHoldTheirWidestFigureOnOneLine)
{
    struct Case {
        const char* row;
        const char* figure;
        double points;
    };
    const Case cases[] = {
        {"2880|>1440|>1440;Total (rounded)|$55,000,000,000|n/a;", "$55,000,000,000", 10},
        {"3600|>450|>450|>480|720;Probability (%)|100|0|0|;", "100", 10},
        {"3600|>450|>450|>480|720;Probability (%)|100|0|0|;", "100", 11},
        {"250|2750|>600|>450|>450|>450|>750;|Objective|0.18|10|10|10|10.0;", "10.0", 10},
        {"4000|>900;Unit Cost|$1,234,567;", "$1,234,567", 12},
        // A total of the NVC computation at the largest fire and value an acre the file holds.
        {"1440|>1260;Total|-$140,000,000,000,000,000;", "-$140,000,000,000,000,000", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        printing::ReportDocument doc;
        doc.StartDoc(printing::Output::Preview);
        doc.SetFontSize(c.points);
        doc.SetTableLineStyle(printing::LineStyle::Grid);
        doc.TableRows(QString::fromLatin1(c.row));
        doc.EndDoc();
        const QString rtf = doc.Rtf();
        const QRegularExpression row(QStringLiteral("\\\\trgaph(\\d+)[^\\n]*\\n([^\\n]*)\\\\row"));
        const QRegularExpressionMatch m = row.match(rtf);
        ASSERT_TRUE(m.hasMatch()) << rtf.toStdString();
        const int gap = m.captured(1).toInt();
        QList<int> edges{0};
        for (const QRegularExpressionMatch& x : QRegularExpression(QStringLiteral("\\\\cellx(\\d+)")).globalMatch(m.captured(0)))
            edges << x.captured(1).toInt();
        const QStringList cells = m.captured(2).split(QStringLiteral("\\cell "));
        const QRegularExpression run(QStringLiteral("\\{\\\\f0\\\\fs(\\d+) ([^}]*)\\}"));
        bool found = false;
        for (qsizetype i = 0; i + 1 < edges.size() && i < cells.size(); ++i) {
            const QRegularExpressionMatch r = run.match(cells[i]);
            if (!r.hasMatch() || r.captured(2) != QLatin1String(c.figure))
                continue;
            found = true;
            QFont font(doc.FontName());
            font.setPixelSize(r.captured(1).toInt() * 10);   // half points to twips
            const qreal width = QFontMetricsF(font, printing::LayoutDevice()).horizontalAdvance(r.captured(2));
            EXPECT_LE(width + 30, edges[i + 1] - edges[i] - 2 * gap)
                << c.figure << " written at " << r.captured(1).toInt() / 2.0 << " points in a cell of "
                << edges[i + 1] - edges[i] << " twips with gaps of " << gap;
        }
        EXPECT_TRUE(found) << rtf.toStdString();
    }
}

// A word processor reads table rows that follow each other as one table and lays it out with the
// cell gap of its last row: a table after one of other column edges or gaps is parted from it by
// a paragraph of no height, kept with both where the printed page keeps them together; one of the
// same edges and gap, or one after a page the report starts, is not.
TEST(ReportOutput, RtfPartsTablesOfOtherEdges)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.TableRows(QStringLiteral(">3600|>450|>450|>480|720;Probability (%)|100|0|0|;"));
    doc.TableRows(QStringLiteral(">3600|>450|>450|>480|720;Probability (%)|100|0|0|;"));
    doc.TableRows(QStringLiteral("3000|^600|>2100|>2100|>2100;Objective|Wgt|||;"));
    doc.TableRows(QStringLiteral("3600|>2100|>2100|>2100;Expected Safety Score|4.9|5.5|5.8;"));
    doc.NewPage();
    doc.TableRows(QStringLiteral(">3600|>450|>450|>480|720;Probability (%)|100|0|0|;"));
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    // What stands between each table's last row and the next table.
    QStringList between;
    const QRegularExpression gapBetween(QStringLiteral("\\\\row\n\\\\pard\\\\plain\n((?:(?!\\\\trowd).)*)\\\\trowd"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& m : gapBetween.globalMatch(rtf))
        between << m.captured(1);
    const QString parted = QStringLiteral("\\pard\\plain\\keepn\\sl-2\\slmult0{\\fs2 }\\par\n");
    ASSERT_EQ(between.size(), 4) << rtf.toStdString();
    EXPECT_EQ(between[0], QString()) << "same edges: one table";
    EXPECT_EQ(between[1], parted);
    EXPECT_EQ(between[2], parted);
    EXPECT_FALSE(between[3].contains(QStringLiteral("\\sl-2"))) << "the page break parts them";
}

// Fitting a word to its cell is for figures: a description keeps its size and its long word
// breaks at the cell's edge, as on paper.
TEST(ReportOutput, RtfDescriptionKeepsItsSizeBesideAFittedFigure)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetTableLineStyle(printing::LineStyle::Grid);
    doc.AddTable(QStringLiteral("2400|>1440;"), QString(), QString());
    printing::ReportTable* t = doc.table();
    t->SetRows(1);
    t->SetCellText(1, 1, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Maps at "
                                        "https://gis.example.org/fires/cedar-ridge/operations/line-maps.pdf today\\par}"));
    t->SetCellText(1, 2, QStringLiteral("$55,000,000,000"));
    doc.EndTable();
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20 Maps at https://gis.example.org/"))) << rtf.toStdString();
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\\\fs20 \\$55,000,000,000")).match(rtf).hasMatch())
        << "the figure is set smaller to stand whole";
}

// A text box of the decision tree prints its lines as on paper: its runs of spaces as wide (a word
// processor reads a run of them in one group as wider spaces) and no fill over the box beside it.
TEST(ReportOutput, RtfTextBoxesKeepTheirSpacesAndHideNothing)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetFontSize(9);
    doc.TextBox(QStringLiteral("Estimated NVC Loss:  -$850,000"), 4595, 1690, 3600, 0);
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Estimated NVC Loss: {} -$850,000"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\sp{\\sn fFilled}{\\sv 0}}"))) << rtf.toStdString();
}

// The space the printed page leaves above a row stands above its rule in a word processor too:
// a row of exactly that height and nothing else, kept with the row, between the text above and
// the rule, which a word processor otherwise draws through that text's descenders.
TEST(ReportOutput, RtfKeepsTheSpaceAboveARowOverItsRule)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(QStringLiteral("A description whose last line has descenders: gpqy"));
    doc.SetTableLineStyle(printing::LineStyle::RuleAbove);
    doc.SetTableRowSetting(120);
    doc.TableRows(QStringLiteral("7800|>2100;Natural and Cultural Resources|;"));
    doc.SetTableRowSetting(0);
    doc.TableRows(QStringLiteral("7800|>2100;No space above|;"));
    doc.EndDoc();
    const QString rtf = doc.Rtf();
    const QRegularExpression spacer(QStringLiteral("\\\\trowd[^\\n]*\\\\trrh-120[^\\n]*\\\\trkeepfollow[^\\n]*\\n"
                                                   "\\\\pard\\\\plain\\\\keepn\\\\intbl \\{\\\\fs2 \\}\\\\cell \\\\row\\n"
                                                   "\\\\trowd[^\\n]*\\\\clbrdrt[^\\n]*\\n[^\\n]*Natural and Cultural"));
    EXPECT_TRUE(spacer.match(rtf).hasMatch()) << rtf.toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("\\trrh-")), 1) << "a row with no space above has no row above it";
}

namespace {
// Whether each table row of the RTF is kept on the page of the row after it, in order.
QList<bool> RowsKeptWithNext(const QString& rtf)
{
    QList<bool> kept;
    const QRegularExpression row(QStringLiteral("\\\\trowd[^\\n]*\\n\\\\pard\\\\plain(\\\\keepn)?\\\\intbl "));
    for (const QRegularExpressionMatch& m : row.globalMatch(rtf))
        kept << m.hasCaptured(1);
    return kept;
}
}  // namespace

// A word processor keeps rows as the printed page keeps them: no row divided between pages, a
// table printed whole on its page whole, with the heading above it and the empty line between;
// a table the printed page divides only in its groups of rows; rows printed one call at a time
// as far as they stood together on the printed page, but not with the notes printed below one
// of them, which belong to it; and nothing before a page the report starts.
TEST(ReportOutput, RtfKeepsTablesTogetherAsThePrintedPageDoes)
{
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.Paragraph(QStringLiteral("Section title"));
    doc.Paragraph(QStringLiteral("Fire Management Unit: Lower Montane Pine-1"));
    doc.Paragraph(QString());
    doc.AddTable(QStringLiteral("3600|3600;"), QStringLiteral("From|To;"), QStringLiteral("0|10;11|100;101|1,000;"));
    doc.EndTable();
    ASSERT_EQ(doc.PageCount(), 1);
    QString rtf = doc.Rtf();
    EXPECT_EQ(RowsKeptWithNext(rtf), (QList<bool>{true, true, true, false}));
    EXPECT_EQ(rtf.count(QStringLiteral("\\trkeep\\")), 4) << "no row divided between pages";
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\plain\\ql\\li0\\fi0\\ri0 {\\f0\\fs20 Section title}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\plain\\keepn\\ql\\li0\\fi0\\ri0 {\\f0\\fs20 Fire Management Unit")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\plain\\keepn\\ql\\li0\\fi0\\ri0 \\par")));

    // Started low on the page, a long table is divided where the printed page divides it: only
    // its header and its groups are kept.
    doc.StartDoc(printing::Output::Preview);
    doc.SetCurrentY(12000);
    doc.AddTable(QStringLiteral("3600|3600;"), QStringLiteral("Category|Rating;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetRows(30);
    for (int r = 1; r <= 30; ++r)
        t->SetCellText(r, 1, QStringLiteral("Factor %1").arg(r));
    t->SetKeepWithNext(1, true);
    doc.EndTable();
    ASSERT_EQ(doc.PageCount(), 2);
    QList<bool> expected(31, false);
    expected[0] = expected[1] = true;
    EXPECT_EQ(RowsKeptWithNext(doc.Rtf()), expected);

    // One row a call: the rows of a page kept together, the notes below a row not kept with the
    // next, and nothing kept over the page the report starts.
    doc.StartDoc(printing::Output::Preview);
    doc.TableRows(QStringLiteral("6470|1630;Item|Potential Loss ($);"));
    doc.TableRows(QStringLiteral("6470|1630;Cabin|125,000;"));
    doc.TableRows(QStringLiteral("6470|1630;Barn|38,000;"));
    doc.Paragraph(QStringLiteral("Notes on the barn"));
    doc.TableRows(QStringLiteral("6470|1630;Shed|2,000;"));
    doc.Paragraph(QStringLiteral("Closing words"));
    doc.NewPage();
    doc.TableRows(QStringLiteral("6470|1630;Total|165,000;"));
    doc.EndDoc();
    rtf = doc.Rtf();
    EXPECT_EQ(RowsKeptWithNext(rtf), (QList<bool>{true, true, false, false, false}));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\plain\\ql\\li0\\fi0\\ri0 {\\f0\\fs20 Notes on the barn}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard\\plain\\ql\\li0\\fi0\\ri0 {\\f0\\fs20 Closing words}")));
}

// The running line of a long fire name stands on one line, its name cut with an ellipsis, clear
// of the analysis number and the page number, on paper and in the RTF file; there it stands in
// the band of the page margin, as printed: 10-point Arial is 223 twips high, so its top is 248
// twips down.
TEST(ReportOutput, ALongRunningLineStandsOnOneLineInTheMarginBand)
{
    const QString fire = QStringLiteral(
        "Upper Kestrel Creek municipal watershed and spotted owl nesting habitat east of the Forest Road 12 "
        "junction, below the ridge and above the Bear Creek trail");
    printing::ReportDocument doc;
    doc.StartDoc(printing::Output::Preview);
    doc.SetRunningLine(QStringLiteral("Tolmar No. 17|") + fire + QStringLiteral("|Page %d"));
    doc.Paragraph(QStringLiteral("Alternatives"));
    doc.EndDoc();
    EXPECT_EQ(testsupport::PageFaults(doc, 0).join(u'\n').toStdString(), "");
    const QRegularExpressionMatch header =
        QRegularExpression(QStringLiteral("\\\\sectd\\\\headery248\\{\\\\header\\\\pard\\\\plain\\\\tqc\\\\tx5400\\\\tqr\\\\tx10800"
                                          "\\{\\\\f0\\\\fs20 Tolmar No\\. 17\\\\tab ([^\\\\]*)\\\\u8230\\?\\\\tab Page \\{\\\\field"))
            .match(doc.Rtf());
    ASSERT_TRUE(header.hasMatch()) << doc.Rtf().toStdString();
    EXPECT_TRUE(fire.startsWith(header.captured(1))) << header.captured(1).toStdString();
    EXPECT_GT(header.captured(1).size(), 60);
}
