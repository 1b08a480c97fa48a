/*
 * Tests the report sections by producing one section with the fixture's Produce and checking the
 * printer calls it records, read back through Calls(), and the per-page record kept by VSPrinter1.
 * Most tests first change the model or the database, for example by deleting alternatives, adding
 * topics or editing outcomes. Where data was edited, they clear the model caches so that Produce
 * reads it again. Expected calls are built with Call and the two layout strings below. Page breaks
 * are found as "NewPage" entries next to a heading or table, and the running line is read from the
 * last entry of each page's record.
 */
#include "report_fixture.h"
#include "section_record.h"
#include "support/drawntext.h"

#include "core/g2situation.h"
#include "model/g51alternatives.h"
#include "platform/printing/reporttable.h"
#include "reports/printsettings.h"

#include <algorithm>

using printing::PageItem;
using reports::VSPrinter1;

namespace {

// Layout shared by topic headings and bodies; each expectation appends the point size, and
// headings also append " b".
const QString kTopicLayout = QStringLiteral("margins 1440,2880,1440,720 indents 0,0,0 align 0 F");
// Page-wide layout of titles and tables; expectations append the align code, font and size.
const QString kBase = QStringLiteral("margins 720,720,720,720 indents 0,0,0");

using sectionrecord::Call;

// The texts of a page's record, without the boxes and lines of the tables.
QStringList TextsOf(int page)
{
    // Keeps only the text and running-line entries, so the cell boxes and rules of the tables
    // don't shift the indexes the tests use.
    QStringList out;
    for (const QString& line : VSPrinter1().PageRecord(page))
        if (line.startsWith(QStringLiteral("text")) || line.startsWith(QStringLiteral("running")))
            out << line;
    return out;
}

QString RunningLine(int page)
{
    // Relies on the page record ending with the running line.
    return VSPrinter1().PageRecord(page).last();
}

}  // namespace

TEST_F(ReportFixture, DecisionSummaryPrintsBothAlternativesTheTopicsAndTheApprovalBlock)
{
    ASSERT_TRUE(Produce({2}));
    // A 45-underscore rule used for the signature blanks in the first approval table.
    const QString line45(45, u'_');
    // The body of item 291 is compared in its RTF form, while item 292's body is read back, so
    // that expectation follows whatever the fixture stored there.
    const QString body291 = Rtf("Hold the fire south of the river.");
    const QString body292 = core::GetSummaryItem(292)->Body();
    // The whole call sequence is checked, so any extra or reordered call in the summary fails
    // here.
    ExpectCalls(Calls(), {
        QStringLiteral("StartDoc"),
        Call("Paragraph", "Decision Summary", "720,770", kBase + " align 1 F 12 b"),
        Call("Paragraph", "", "720,*", kBase + " align 1 F 12 b"),
        Call("Paragraph", "Selected Alternative", "1080,1440", kTopicLayout + " 11 b"),
        Call("Paragraph", "A. Strategy 1", "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "     Most Cost Effective Alternative:   C. Strategy 3", "1080,*", kTopicLayout + " 10"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 10"),
        Call("Paragraph", "Selected Alternative Description", "1080,*", kTopicLayout + " 11 b"),
        Call("Paragraph", body291, "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "Rationale for selecting this Alternative", "1080,*", kTopicLayout + " 11 b"),
        Call("Paragraph", body292, "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "1440,*", "margins 1440,1440,1440,720 indents 0,0,0 align 0 F 11"),
        Call("Paragraph", "", "1440,*", "margins 1440,1440,1440,720 indents 0,0,0 align 0 F 11"),
        QStringLiteral("TableRows \"2880|6660;Analysis prepared by:|%1; | ;|%1; | ; | ; | ;\" style 0 row 0 header 0 at 1440,* "
                       "margins 1440,1440,1440,720 indents 0,0,0 align 0 F 11").arg(line45),
        QStringLiteral("TableRows \"6660|2880;%1|%2;Agency Administrator Approval|Date/Time;\" style 0 row 0 header 0 at 1440,* "
                       "margins 1440,1440,1440,720 indents 0,0,0 align 0 F 11").arg(QString(48, u'_'), QString(20, u'_')),
        QStringLiteral("EndDoc")});
    ASSERT_EQ(VSPrinter1().PageCount(), 1);
    // The font family is taken from the recorded page, so the check does not depend on which font
    // the platform supplied.
    EXPECT_EQ(RunningLine(0), QStringLiteral("running 2 [Tolmar No. 12|Ridge|Page ___] %1 10").arg(VSPrinter1().page(0).runningLine.font.family()));
}

TEST_F(ReportFixture, DecisionSummaryWithoutAlternativesSaysSoInsteadOfNamingOne)
{
    // Deletes the key at index 0 until the table is empty, since each deletion shifts the
    // remaining keys down.
    while (!model::GetAlternatives().IsEmpty())
        model::DeleteAlternative(model::GetAlternatives().KeyAt(0));
    // Without clearing the caches, Produce could still see the deleted alternatives.
    testsupport::ClearModelCaches();
    ASSERT_TRUE(Produce({2}));
    const QStringList calls = Calls();
    const qsizetype heading = calls.indexOf(QRegularExpression(QStringLiteral("^Paragraph \"Selected Alternative\" .*")));
    // indexOf returns -1 when the heading is missing, so this also guards the offset lookups
    // below.
    ASSERT_GT(heading, 0);
    EXPECT_TRUE(calls[heading + 1].startsWith(QStringLiteral("Paragraph \"\" "))) << "no selection: the empty line follows at once";
    EXPECT_TRUE(calls[heading + 2].startsWith(QStringLiteral(
        "Paragraph \"     Most Cost Effective Alternative:   none (the analysis has no alternatives)\"")))
        << calls[heading + 2].toStdString();
    // Even with no alternatives, the approval block is printed exactly once.
    EXPECT_TRUE(calls.filter(QStringLiteral("Agency Administrator Approval")).size() == 1);
}

TEST_F(ReportFixture, ApprovalBlockLowOnThePageStartsANewPageAt5000)
{
    // Topics are added one at a time until the block no longer fits below them.
    bool sawSamePage = false, sawNewPage = false;
    // Stops at 40 topics or as soon as a page break has been seen, whichever comes first.
    for (int i = 0; i < 40 && !sawNewPage; ++i) {
        const int key = core::NewItem(QString(), core::kSummaryGroupKey);
        core::GetSummaryItem(key)->SetHeading(QStringLiteral("Topic %1").arg(i + 1));
        ASSERT_TRUE(Produce({2}));
        const QStringList calls = Calls();
        // Locates the first approval table, the one with columns 2880 and 6660.
        const qsizetype table = calls.indexOf(QRegularExpression(QStringLiteral("^TableRows \"2880\\|6660;.*")));
        // Keeps table - 3 in range for the page-break check below.
        ASSERT_GT(table, 3);
        // Two empty paragraphs precede the table, so a break taken for the block shows up three
        // calls before it.
        if (calls[table - 3] == QStringLiteral("NewPage")) {
            sawNewPage = true;
            // On the new page, the block starts at y 5000 rather than at the top margin.
            EXPECT_TRUE(calls[table].contains(QStringLiteral(" at 1440,5000 "))) << calls[table].toStdString();
        } else {
            sawSamePage = true;
            // As long as the block fits, the whole summary stays on one page.
            EXPECT_EQ(calls.count(QStringLiteral("NewPage")), 0);
        }
    }
    // Both outcomes must occur, which proves the threshold was crossed within the 40 topics.
    EXPECT_TRUE(sawSamePage && sawNewPage);
}

TEST_F(ReportFixture, SignaturePageHasTheTargetCostAndSizeAndAnEmptyTenRowGrid)
{
    ASSERT_TRUE(Produce({3}));
    // Checks the first six calls: title, blank line, cost-and-size row, blank line and the grid
    // header.
    ExpectCalls(Calls().mid(0, 6), {
        QStringLiteral("StartDoc"),
        Call("Paragraph", "Daily Review", "720,770", kBase + " align 1 F 12 b"),
        Call("Paragraph", "", "720,*", kBase + " align 1 F 12 b"),
        // The small analysis's alternative A: Target cost 150,000 dollars, 370 acres.
        QStringLiteral("TableRows \">1860|<1200|6360;$150,000|370|Estimated target suppression cost and size;\" style 0 row 0 "
                       "header 0 at 720,* ") + kBase + QStringLiteral(" align 7 F 10"),
        Call("Paragraph", "", "720,*", kBase + " align 7 F 10"),
        QStringLiteral("AddTable \"420|420|1020|720|480|4320|1080|960;\" \" National Preparedness Level| Regional Preparedness "
                       "Level| Suppression cost to date| Size to date|Selected alternative remains valid (Y or N)|By|Date|Time;\" "
                       "\"\" style 7 at 720,* ") + kBase + QStringLiteral(" align 7 F 10")});
    // The grid always gets ten empty rows.
    EXPECT_TRUE(Calls().contains(QStringLiteral("EndTable 10 rows")));

    QStringList vertical, boxes;
    for (const QString& line : VSPrinter1().PageRecord(0)) {
        // The quoted text between the first pair of double quotes is the cell text.
        if (line.contains(QStringLiteral(" vertical ")))
            vertical << line.section(u'"', 1, 1);
        if (line.startsWith(QStringLiteral("box ")) && line.endsWith(QStringLiteral("x480 frame")))
            boxes << line;
    }
    // Only five of the eight header cells are drawn vertically; By, Date and Time are not.
    EXPECT_EQ(vertical, (QStringList{" National Preparedness Level", " Regional Preparedness Level", " Suppression cost to date",
                                     " Size to date", "Selected alternative remains valid (Y or N)"}));
    EXPECT_EQ(boxes.size(), 10 * 8) << "ten empty rows of eight cells, 480 twips high";
    // Each of the eight header cells gets one tall frame.
    EXPECT_EQ(VSPrinter1().PageRecord(0).filter(QStringLiteral("x3900 frame")).size(), 8) << "the tall header row";

    const QStringList texts = TextsOf(0);
    const QStringList tail = {"Final Review", "The elements of the selected alternative were met on:",
                              "Date:" + QString(26, u'_') + "     Time:" + QString(22, u'_'), "By:" + QString(58, u'_'),
                              "Agency Administrator"};
    QStringList printed;
    // Drops empty texts, whose quoted part is "", and the running line, so the last five entries
    // are the final-review block.
    for (const QString& t : texts)
        if (!t.endsWith(QStringLiteral("\"\"")) && !t.startsWith(QStringLiteral("running")))
            printed << t.section(u'"', 1, 1);
    EXPECT_EQ(printed.mid(printed.size() - 5), tail);
}

TEST_F(ReportFixture, SignaturePageWithoutASelectionLeavesTheCostRowOut)
{
    // A key of 0 stands for no selected alternative.
    core::Property_Set(QStringLiteral("SelectedAlternativeKey"), QStringLiteral("0"));
    testsupport::ClearModelCaches();
    ASSERT_TRUE(Produce({3}));
    // Without a selection the cost row is left out, but the grid and the approval line still
    // print.
    EXPECT_TRUE(Calls().filter(QStringLiteral("Estimated target suppression cost")).isEmpty());
    EXPECT_TRUE(Calls().contains(QStringLiteral("EndTable 10 rows")));
    EXPECT_EQ(Calls().filter(QStringLiteral("Agency Administrator")).size(), 1);
}

// A Target fire size past what a Long holds (a hand-made file's) is shown as large as it is, to the
// two digits the size keeps, where it was cut to the Long's range: 2,100,000,000 acres.
TEST_F(ReportFixture, SignaturePageShowsATargetSizePastALongAsLargeAsItIs)
{
    // Each case gives the stored FireSize and the text expected in the size cell; the third value
    // is shown in exponent form.
    const struct { const char* size; const char* shown; } cases[] = {
        {"3000000000", "3,000,000,000"}, {"-5e9", "-5,000,000,000"}, {"3.4e38", "3.4e+38"}};
    for (const auto& c : cases) {
        // Edits the first outcome of the selected alternative, whose key is read from the
        // properties.
        db().Execute(QStringLiteral("UPDATE Outcomes SET FireSize = %1 WHERE ChildIndex = 1 AND ParentKey = %2")
                         .arg(QString::fromLatin1(c.size))
                         .arg(core::Property_Get(QStringLiteral("SelectedAlternativeKey"))));
        testsupport::ClearModelCaches();
        ASSERT_TRUE(Produce({3}));
        // The surrounding bars match the cell exactly, so a value cut to a narrower range would
        // not match.
        EXPECT_EQ(Calls().filter(QStringLiteral("|%1|Estimated target").arg(QString::fromLatin1(c.shown))).size(), 1)
            << c.size;
    }
}

TEST_F(ReportFixture, SituationOpensWithTheIdentificationTableAndNoRunningLine)
{
    ASSERT_TRUE(Produce({1}));
    // The identification table opens the section: one two-column AddTable after two empty
    // paragraphs.
    ExpectCalls(Calls().mid(0, 4), {
        QStringLiteral("StartDoc"),
        Call("Paragraph", "", "720,720", kBase + " align 0 F 10"),
        Call("Paragraph", "", "720,*", kBase + " align 0 F 10"),
        QStringLiteral("AddTable \"5400|5400;\" \"Ardwyn\r\n|;\" \"\" style 0 at 720,* ") + kBase + QStringLiteral(" align 0 F 11")});
    // Each label is a bold Text call, and its value follows as a Paragraph at "*,*" on the same
    // line.
    ExpectCalls(Calls().mid(4), {
        QStringLiteral("EndTable 3 rows"),
        Call("Paragraph", "", "720,*", kBase + " align 0 F 11"),
        Call("Text", "Start Date/Time:   ", "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11 b"),
        Call("Paragraph", "08/12/2026  1315", "*,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11"),
        Call("Paragraph", "", "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11"),
        Call("Text", "Current Fire Size:   ", "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11 b"),
        Call("Paragraph", "2300 acres", "*,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11"),
        Call("Paragraph", "", "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11"),
        Call("Paragraph", "Weather", "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11 b"),
        Call("Paragraph", Rtf("Dry cold front Thursday."), "720,*", "margins *,720,720,720 indents 0,0,0 align 0 F 11"),
        QStringLiteral("EndDoc")});

    const QStringList texts = TextsOf(0);
    QStringList cells;
    for (const QString& t : texts)
        cells << t.section(u'"', 1, 1);
    // Entries 2 to 6 of the page texts are the table cells and the heading after them.
    EXPECT_EQ(cells.mid(2, 5), (QStringList{
        "Ardwyn\r\n",
        "Tolmar Information",
        "\nTolmar Number:  12\n\nFire Name:  Ridge\n\nIncident Number:  ID-BOF-000417\n\nDate/Time Prepared:  08/14/2026  1400",
        "\nJurisdiction(s):  BLM, State\n\nGeographic Area:  Great Basin\n\nUnit:  Boise District\n\n"
        "Accounting or Management Code:  {P0K3}\\x",
        "Fire Situation"}));
    // The first two of those are set at 14 and 12 points, bold.
    EXPECT_TRUE(texts[2].contains(QStringLiteral(" 14 b ")) && texts[3].contains(QStringLiteral(" 12 b ")));
    // On page 0 the running line is recorded with mode 0 and three empty fields.
    EXPECT_TRUE(RunningLine(0).startsWith(QStringLiteral("running 0 [||] ")));
}

// The "Fire Situation" heading stands a line clear of the entries of the table above it, below
// whichever column runs the longer, as the entries stand below their own heading.
TEST_F(ReportFixture, FireSituationHeadingStandsClearOfTheEntriesAbove)
{
    // The second pass keeps the long body it sets, so the two passes differ only in that one item.
    for (const bool longName : {false, true}) {
        SCOPED_TRACE(longName ? "a fire name of three lines" : "columns of one length");
        if (longName)
            core::GetSituationItem(11)->SetBody(QStringLiteral("Upper Kestrel Creek municipal watershed and spotted owl "
                                                               "nesting habitat east of the Forest Road 12 junction, "
                                                               "below the ridge and above the river"));
        ASSERT_TRUE(Produce({1}));
        // Drawn texts carry their ink boxes, which lets the gap be measured on the page rather
        // than from the calls.
        const QList<testsupport::DrawnText> texts = testsupport::RecordedTexts(VSPrinter1(), 0);
        const auto heading = std::find_if(texts.begin(), texts.end(), [](const testsupport::DrawnText& t) {
            return t.text == QStringLiteral("Fire Situation");
        });
        ASSERT_NE(heading, texts.end());
        qreal above = 0;   // the lowest ink of the entries
        // Finds the lowest bottom edge among the texts that start above the heading.
        for (const testsupport::DrawnText& t : texts)
            if (t.box.top() < heading->box.top() && t.box.bottom() > above)
                above = t.box.bottom();
        // Requires at least a 200-twip gap below whichever column ended lower.
        EXPECT_GE(heading->box.top() - above, 200) << "the heading's ink starts at " << heading->box.top()
                                                   << ", the entries' ends at " << above;
    }
}

TEST_F(ReportFixture, SituationTopicsOnFurtherPagesGetTheRunningLineBack)
{
    // Every third topic, those with i % 3 == 0, gets the two-line body; the others get one line.
    for (int i = 0; i < 30; ++i) {
        const int key = core::NewSituationTopic(QStringLiteral("Topic %1").arg(i));
        core::GetItem(key)->SetHeading(QStringLiteral("Topic %1").arg(i));
        // Bodies of one and of two lines, so that some topic lands within reach of the page end.
        core::GetItem(key)->SetBody(i % 3 ? Rtf("Winds from the southwest at 15 to 25 miles an hour.")
                                          : Rtf("Winds from the southwest at 15 to 25 miles an hour, gusting to 40 on the "
                                                "ridges, humidity below ten percent and a dry cold front due overnight."));
    }
    ASSERT_TRUE(Produce({1}));
    // The 30 topics must run onto a second page for the running-line checks to mean anything.
    ASSERT_GE(VSPrinter1().PageCount(), 2);
    EXPECT_TRUE(RunningLine(0).startsWith(QStringLiteral("running 0 [||] ")));
    // From page 1 on, the running line carries the analysis number, fire name and page blank.
    EXPECT_TRUE(RunningLine(1).startsWith(QStringLiteral("running 2 [Tolmar No. 12|Ridge|Page ___] ")));
    const QStringList calls = Calls();
    int topicBreaks = 0;
    // Starts at 1 so calls[i - 1] is always in range.
    for (qsizetype i = 1; i < calls.size(); ++i) {
        if (calls[i] != QStringLiteral("NewPage"))
            continue;
        // Topics are not measured: a topic within 1080 twips of the page end goes to the next page,
        // the break coming after its leading empty line, and the page starts one inch down although
        // the section's top margin lies far lower. Any other break is a body running over the end.
        if (!calls[i - 1].startsWith(QStringLiteral("Paragraph \"\""))) {
            // A break that does not follow an empty line must follow an RTF body that ran over the
            // page end.
            EXPECT_TRUE(calls[i - 1].startsWith(QStringLiteral("Paragraph \"{\\rtf1"))) << calls[i - 1].toStdString();
            continue;
        }
        ++topicBreaks;
        // A topic break is always followed at once by that topic's heading, printed with a top
        // margin of 720.
        EXPECT_TRUE(calls[i + 1].startsWith(QStringLiteral("Paragraph \"Topic "))) << calls[i + 1].toStdString();
        EXPECT_TRUE(calls[i + 1].contains(QStringLiteral(" margins 1440,720,720,720 "))) << calls[i + 1].toStdString();
    }
    EXPECT_GE(topicBreaks, 1);
}

TEST_F(ReportFixture, ResourceObjectivesPrintEveryAreaInOrder)
{
    ASSERT_TRUE(Produce({5}));
    ExpectCalls(Calls(), {
        QStringLiteral("StartDoc"),
        Call("Paragraph", "Resource Management Objectives", "720,770", kBase + " align 1 F 12 b"),
        Call("Paragraph", "", "720,*", kBase + " align 1 F 12 b"),
        Call("Paragraph", "Owyhee Uplands", "1080,1440", kTopicLayout + " 11 b"),
        Call("Paragraph", Rtf("Protect sage grouse habitat."), "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "Snake River", "1080,*", kTopicLayout + " 11 b"),
        Call("Paragraph", Rtf("Keep fire out of the riparian zone."), "2880,*", kTopicLayout + " 11"),
        Call("Paragraph", "", "2880,*", kTopicLayout + " 11"),
        QStringLiteral("EndDoc")});
}

TEST_F(ReportFixture, ATopicStartingLowOnThePageMovesWholeToTheNextOne)
{
    // Clears the fixture's areas so that only the ones added below are printed.
    for (const core::c0Item* area : core::GetRMAs())
        core::DeleteRMA(area->ItemKey());
    // Short areas fill the page past 8000 twips; then one long one follows.
    for (int i = 0; i < 14; ++i)
        core::NewRMA(QStringLiteral("Area %1").arg(i), Rtf("Short."));
    QString words;
    // Four hundred words make a body long enough that it cannot fit on the rest of the page.
    for (int i = 0; i < 400; ++i)
        words += QStringLiteral("grazing ");
    core::NewRMA(QStringLiteral("Long area"), Rtf(words.toLatin1().constData()));
    // The new areas have to be saved before Produce can see them.
    core::SaveRMAs();
    ASSERT_TRUE(Produce({5}));
    const QStringList calls = Calls();
    const qsizetype longHeading = calls.indexOf(QRegularExpression(QStringLiteral("^Paragraph \"Long area\".*")));
    ASSERT_GT(longHeading, 0);
    // The whole topic moves, heading included, rather than splitting after the heading.
    EXPECT_EQ(calls[longHeading - 1], QStringLiteral("NewPage"));
    // On the new page, the heading takes the same position as the first topic of the section.
    EXPECT_TRUE(calls[longHeading].contains(QStringLiteral(" at 1080,1440 ") + kTopicLayout)) << calls[longHeading].toStdString();
    // Exactly one break in the section means the short areas were not moved.
    EXPECT_EQ(calls.count(QStringLiteral("NewPage")), 1) << "the short areas before it stay where they are";
    // Moving the topic must leave the print-settings stack at its single base entry.
    EXPECT_EQ(reports::PrintSettingsStack().size(), 1) << "pushes and pops balance";
}

TEST_F(ReportFixture, NoAreasLeaveTheTitleAlone)
{
    for (const core::c0Item* area : core::GetRMAs())
        core::DeleteRMA(area->ItemKey());
    ASSERT_TRUE(Produce({5}));
    // Four calls: StartDoc, the title, its empty line and EndDoc.
    EXPECT_EQ(Calls().size(), 4);
    // The running line is still recorded on a page that holds only the title.
    EXPECT_TRUE(RunningLine(0).startsWith(QStringLiteral("running 2 [Tolmar No. 12|Ridge|Page ___]")));
}
