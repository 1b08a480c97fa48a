/*
 * Tests that run the report through the fixture's Produce with a list of section indexes and check
 * what it leaves behind: the drawing calls it records, the pages of the VSPrinter1 document, the
 * messages collected by the prompter, and the PDF or RTF files it writes. Single tests cover
 * running lines, page numbering, bottom margins, the output kinds, a failed run and a refused
 * second run. A parameterized suite writes very large figures into copies of a data file, reopens
 * each one and checks that every section's pages stay whole in the preview, on paper and in RTF.
 * The page-size test restores the shared printer's layout before it ends.
 */
#include "report_fixture.h"
#include "support/drawntext.h"
#include "support/hugefigures.h"
#include "support/runtool.h"

#include "core/uimode.h"
#include "platform/ui/printersetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

using reports::VSPrinter1;

using testsupport::RunTool;

namespace {

// Returns the third, right-hand part of a page's running line, the part compared with "Page ___"
// or "Page N". The page number passed on is one-based, so page index 0 is page 1.
QString RightOfRunningLine(int page)
{
    return printing::RunningLineParts(VSPrinter1().page(page).runningLine, page + 1).at(2);
}

// Whether any printer is installed. A printer's paper can set the page size, so checks that assume
// letter paper run only when there is none.
bool HasPrinter()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

}  // namespace

// Sections are asked for as 19 then 1, yet section 1 opens the document, so the order given does
// not decide the order printed.
TEST_F(ReportFixture, SectionsRunInIndexOrderWithAPageBetweenTwo)
{
    ASSERT_TRUE(Produce({19, 1}));
    const QStringList calls = Calls();
    ASSERT_GE(calls.size(), 4);
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("Paragraph \"\" at 720,720 "))) << "section 1 opens the document";
    // The single NewPage stands between the two sections: the call before it is the situation's
    // last topic, and the call after it is the second section's heading, set 50 twips below the
    // 720 margin.
    const qsizetype page = calls.indexOf(QStringLiteral("NewPage"));
    ASSERT_GT(page, 0);
    EXPECT_TRUE(calls[page - 1].contains(QStringLiteral("Dry cold front"))) << "the page follows the situation's last topic";
    ExpectCalls(calls.mid(page, 2), {
        QStringLiteral("NewPage"),
        QStringLiteral("Paragraph \"Incident Complexity Analysis\" at 720,770 margins 720,720,720,720 indents 0,0,0 align 1 F 12 b")});
    EXPECT_EQ(calls.last(), QStringLiteral("EndDoc")) << "no page after the last section";
    ASSERT_GE(VSPrinter1().PageCount(), 2);
    // The second page's record ends with its running line, its three parts split by "|". The right
    // part is still "Page ___" because only two sections ran.
    EXPECT_TRUE(VSPrinter1().PageRecord(1).last().startsWith(QStringLiteral("running 2 [Tolmar No. 12|Ridge|Page ___]")));
}

// With seven sections, the right part of every running line from the second page on stays "Page
// ___". Adding an eighth section numbers them "Page 2" to "Page 8", each being the page index plus
// one.
TEST_F(ReportFixture, PagesAreNumberedFromEightSectionsOn)
{
    ASSERT_TRUE(Produce({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(VSPrinter1().PageCount(), 7);
    for (int p = 1; p < 7; ++p)
        EXPECT_EQ(RightOfRunningLine(p), QStringLiteral("Page ___")) << p;

    ASSERT_TRUE(Produce({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(VSPrinter1().PageCount(), 8);
    EXPECT_EQ(RightOfRunningLine(0), QString()) << "the situation's first page carries no running line";
    for (int p = 1; p < 8; ++p)
        EXPECT_EQ(RightOfRunningLine(p), QStringLiteral("Page %1").arg(p + 1)) << p;
}

// An empty selection still opens and closes the document, which gives one blank page and no other
// call.
TEST_F(ReportFixture, NoSectionGivesOneEmptyPage)
{
    ASSERT_TRUE(Produce({}));
    EXPECT_EQ(Calls(), (QStringList{"StartDoc", "EndDoc"}));
    EXPECT_EQ(VSPrinter1().PageCount(), 1);
}

// Sets the last selection by hand to the section at index 2 alone and produces it through
// ProduceSelectedSections. For example, a landscape letter page is 12240 twips high, at most
// 14400, so its bottom margin is 360; the portrait page, 15840 high, keeps 720. The second call
// and the second-to-last call must both carry that margin.
TEST_F(ReportFixture, AShortPageHasABottomMarginOfAQuarterInch)
{
    reports::ReportSelection selection;
    selection.sections[2] = true;
    selection.count = 1;
    reports::SetLastSelection(selection);
    auto& vp = VSPrinter1();
    for (const QSize page : {QSize(15840, 12240), QSize(12240, 15840)}) {
        vp.SetPageSize(page.width(), page.height());
        ASSERT_TRUE(reports::ProduceSelectedSections(printing::Output::Preview));
        const QString bottom = page.height() <= 14400 ? QStringLiteral("360") : QStringLiteral("720");
        EXPECT_TRUE(Calls()[1].contains(QStringLiteral(" margins 720,720,720,") + bottom + u' ')) << Calls()[1].toStdString();
        EXPECT_TRUE(Calls().last(2).first().contains(u',' + bottom + QStringLiteral(" indents")))
            << "kept to the end of the report: " << Calls().last(2).first().toStdString();
    }
}

// PDF output of four sections: it must raise no message, and both the document and pdfinfo must
// count four pages. The texts must then appear in pdftotext's layout output, and both pdfinfo and
// pdftotext are external tools started through RunTool.
TEST_F(ReportFixture, PdfOfTheFourSectionsHoldsTheFireAndTheApprovalBlock)
{
    const QString pdf = QDir(tempDir()).filePath(QStringLiteral("Ridge.pdf"));
    ASSERT_TRUE(Produce({1, 2, 3, 5}, printing::Output::Pdf, pdf));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(VSPrinter1().PageCount(), 4);
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b"))));
    if (!HasPrinter()) {   // letter paper unless a printer says otherwise
        // 612 x 792 points is letter paper, 12240 by 15840 twips at 20 twips a point.
        EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("612 x 792")));
    }
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Setting TOLMAR_KEEP_PDF copies the produced file to that path so it can be looked at.
    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("TOLMAR_KEEP_PDF"));
    for (const char* expected : {"Ardwyn", "Fire Name: Ridge", "Tolmar No. 12", "Decision Summary", "A. Strategy 1",
                                 "Analysis prepared by:", "Agency Administrator Approval", "Date/Time", "Daily Review",
                                 "Final Review", "Resource Management Objectives", "Owyhee Uplands", "Code: {P0K3}"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
}

TEST_F(ReportFixture, SavingToAFileWritesTheRtfAndNeverPrints)
{
    // A print run first: the output of one run must not carry over into the next.
    prompter.printTo(QDir(tempDir()).filePath(QStringLiteral("Ridge.pdf")));
    // This print run goes to the PDF path the prompter was just given; its messages are then
    // cleared so only the RTF run's messages are counted.
    ASSERT_TRUE(Produce({2}, printing::Output::Printer));
    prompter.clear();
    const QString rtf = QDir(tempDir()).filePath(QStringLiteral("Ridge.rtf"));
    ASSERT_TRUE(Produce({1, 2, 3, 5}, printing::Output::Rtf, rtf));
    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_RTF"))
        QFile::copy(rtf, qEnvironmentVariable("TOLMAR_KEEP_RTF"));
    // No printer was asked for: the one message says where the report went.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, "The report was saved in the file\r\n" + QDir::toNativeSeparators(rtf));
    EXPECT_EQ(VSPrinter1().output(), printing::Output::Rtf);
    // bRTFExport is false again once the run has ended.
    EXPECT_FALSE(reports::bRTFExport);
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("Agency Administrator Approval"));
    EXPECT_TRUE(bytes.contains("Estimated target suppression cost and size"));
    // RTF escapes braces and backslashes, so the typed value stands in the bytes as "\{P0K3\}\\x".
    // This shows it was written as text and not as control words.
    EXPECT_TRUE(bytes.contains("\\{P0K3\\}\\\\x")) << "a typed value stays text in the file";
}

TEST_F(ReportFixture, AFailedRunTellsTheUserAndLeavesNothingHalfDone)
{
    const QString rtf = QDir(tempDir()).filePath(QStringLiteral("Ridge.rtf"));
    testsupport::ClearModelCaches();
    core::CloseDatafile();   // every section now fails to read the analysis
    // Produce returns false. The single critical message, the absent RTF file, the idle state, the
    // closed document and the closing CancelDoc call show together that the run was undone.
    EXPECT_FALSE(Produce({2, 3}, printing::Output::Rtf, rtf));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(QStringLiteral("The report could not be produced.")));
    EXPECT_TRUE(prompter.messages()[0].text.endsWith(QStringLiteral("Nothing was printed or saved.")));
    EXPECT_EQ(prompter.messages()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(QFile::exists(rtf));
    EXPECT_FALSE(reports::bRTFExport);
    EXPECT_TRUE(core::IsIdle());
    EXPECT_FALSE(reports::ReportRunning());
    EXPECT_FALSE(VSPrinter1().IsDocOpen());
    EXPECT_EQ(Calls().last(), QStringLiteral("CancelDoc"));
}

TEST_F(ReportFixture, ASecondRunWhileOneIsUnderWayIsRefused)
{
    // The flag starts true, so the check below passes only if RunReport ran and returned false.
    bool second = true;
    // Window events run between two sections; a click there asks for another run.
    QTimer::singleShot(0, [&] { second = reports::RunReport(printing::Output::Preview); });
    ASSERT_TRUE(Produce({2, 3}));
    EXPECT_FALSE(second);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("A report is being produced.\r\nWait until it is finished, then try again."));
    // Two sections give two pages, so the refused run added nothing.
    EXPECT_EQ(VSPrinter1().PageCount(), 2) << "the first run is whole";
    EXPECT_EQ(Calls().count(QStringLiteral("StartDoc")), 1);
}

// PageSizeOf turns the printer's paper and orientation into twips. A4 landscape, 297 by 210 mm,
// gives 16838 by 11906; letter portrait, 8.5 by 11 inches, gives 12240 by 15840.
TEST(ReportPageSize, FollowsThePrintersPaper)
{
    ui::Printer& shared = ui::SharedPrinter();
    QPrinter& printer = *shared.qtPrinter();
    const QPageLayout before = printer.pageLayout();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(reports::PageSizeOf(shared), QSize(16838, 11906));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(reports::PageSizeOf(shared), QSize(12240, 15840));
    // Restores the layout so that later tests see the shared printer as it was.
    printer.setPageLayout(before);
    // ReportPageSize follows an installed printer's paper, so letter is expected only without one.
    if (!HasPrinter()) {
        EXPECT_EQ(reports::ReportPageSize(), QSize(12240, 15840));
    }
}

namespace {

// Runs the report fixture at the analysis size of each AnalysisShape by overriding Size().
class HugeFigures : public ReportFixture, public ::testing::WithParamInterface<testsupport::AnalysisShape> {
protected:
    testsupport::AnalysisSize Size() const override { return GetParam().size; }

    // What a page of the report shows is whole: no text off the paper, over another or out of
    // its box, no box off the paper, no bar of the comparison graphs outside the frame of its
    // chart, and no figure written as the number it is not ("inf", "nan").
    static void ExpectPagesWhole()
    {
        const printing::ReportDocument& doc = VSPrinter1();
        static const QRegularExpression kNoNumber(QStringLiteral("\\b(inf|nan)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRectF paper(0, 0, doc.PageWidth(), doc.PageHeight());
        for (int page = 0; page < doc.PageCount(); ++page) {
            SCOPED_TRACE(page + 1);
            for (const QString& fault : testsupport::PageFaults(doc, page))
                ADD_FAILURE() << fault.toStdString();
            // Chart frames are found as vertical lines at x 1440. Each bar found below must lie
            // between the top and foot of one of them.
            QList<std::pair<qreal, qreal>> frames;   // the left slot line of each chart: its top and foot
            for (const printing::PageItem& item : doc.page(page).items) {
                if (item.kind == printing::PageItem::Kind::Line && item.from.x() == 1440 && item.to.x() == 1440)
                    frames.append({item.from.y(), item.to.y()});
            }
            for (const printing::PageItem& item : doc.page(page).items) {
                if (item.kind == printing::PageItem::Kind::Text) {
                    EXPECT_FALSE(item.lines.join(u' ').contains(kNoNumber)) << item.lines.join(u'/').toStdString();
                }
                if (item.kind != printing::PageItem::Kind::Box)
                    continue;
                EXPECT_TRUE(paper.contains(item.rect)) << "box at " << item.rect.y() << ", " << item.rect.height() << " high";
                // A bar of the graphs: 800 twips wide in the score charts, 400 in the financial one.
                const bool bar = item.fill && (item.rect.width() == 800 || item.rect.width() == 400) &&
                                 item.rect.left() > 1440 && item.rect.right() < 8640;
                if (bar) {
                    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&item](const auto& frame) {
                        return item.rect.top() >= frame.first && item.rect.bottom() <= frame.second;
                    })) << "bar at " << item.rect.x() << "," << item.rect.y() << ", " << item.rect.height() << " high";
                }
            }
        }
    }
};

}  // namespace

// A file the open takes, however large its figures: every section of the report runs to its end
// in the preview, on paper and in an RTF file, and shows what it can.
TEST_P(HugeFigures, EverySectionEndsShowingWhatItCan)
{
    // The data file, with the shape's change if it has one, is kept as Built.tlm, so each set of
    // huge figures starts from the same copy.
    const QString built = QDir(tempDir()).filePath(QStringLiteral("Built.tlm"));
    const QString pdf = QDir(tempDir()).filePath(QStringLiteral("Report.pdf"));
    const QString rtf = QDir(tempDir()).filePath(QStringLiteral("Report.rtf"));
    core::CloseDatafile();
    if (GetParam().change)
        testsupport::WriteByHand(path(), GetParam().change);
    ASSERT_TRUE(QFile::copy(path(), built));
    // Every section index from 1 to 19.
    std::initializer_list<int> every = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (const auto& figures : testsupport::kHugeFigures) {
        SCOPED_TRACE(figures.name);
        core::CloseDatafile();
        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_TRUE(QFile::copy(built, path()));
        // Gives the fresh copy owner read and write permission before WriteByHand writes the
        // figures' SQL into it.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        testsupport::WriteByHand(path(), figures.sql);
        // Reopens the file, then clears the caches so the sections read the new figures.
        reopen();
        ASSERT_TRUE(core::gFileOpen()) << "the open takes the file";
        testsupport::ClearModelCaches();

        ASSERT_TRUE(Produce(every));
        ExpectPagesWhole();
        // On paper the pages are those of the preview.
        QFile::remove(pdf);
        prompter.printTo(pdf);
        // Printer output goes to the PDF the prompter names, and a size above zero shows that
        // pages were written.
        ASSERT_TRUE(Produce(every, printing::Output::Printer));
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        // An RTF file places some of them otherwise.
        ASSERT_TRUE(Produce(every, printing::Output::Rtf, rtf));
        ExpectPagesWhole();
        // Messages may be raised, but none may be critical, which is the icon a failed run uses.
        for (const auto& message : prompter.messages())
            EXPECT_NE(message.icon, ui::Icon::Critical) << message.text.toStdString();
        prompter.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HugeFigures, ::testing::ValuesIn(testsupport::kAnalysisShapes),
                         [](const ::testing::TestParamInfo<testsupport::AnalysisShape>& info) {
                             // Each test is named with its shape's name as it stands.
                             return std::string(info.param.name);
                         });
