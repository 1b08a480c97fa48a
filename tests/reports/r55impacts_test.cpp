// Resource value losses: two tables a page, with the totals and the expected impact.

#include "sectiontexts_fixture.h"

#include <QDir>
#include <QFile>

#include "model/c34nvctable.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "reports/sections/sectionnumbers.h"

using model::OutcomeKind;
using reports::VSPrinter1;

TEST_F(ReportFixture, EstimatedLossPrintsTwoTablesAPageWithTheTotalsAndTheExpectedImpact)
{
    ASSERT_TRUE(Produce({12}));
    const QStringList calls = Calls();
    ExpectCalls(calls.mid(0, 6), SectionStart("Resource Value Losses") + QStringList{
        QStringLiteral("Paragraph \"Note: Outcome values, including totals, are rounded to 3 significant digits counting from the left.\" "
                       "at 720,* ") + kBase + " align 0 F 10",
        QStringLiteral("Paragraph \"Expected Impact is rounded to 2 significant digits.\" at 720,* ") + kBase + " align 0 F 10",
        QStringLiteral("Paragraph \"\" at 720,* ") + kBase + " align 0 F 10"});
    const qsizetype a = IndexOf(calls, QStringLiteral("Paragraph \"Alternative A. Strategy 1\""));
    ASSERT_GT(a, 0);
    const QString at = QStringLiteral(" at 720,* margins 2040,720,720,720 indents 0,0,0 align 0 F ");
    ExpectCalls(calls.mid(a, 3), {
        QStringLiteral("Paragraph \"Alternative A. Strategy 1\" at 720,2040 margins 2040,720,720,720 indents 0,0,0 align 1 F 11 b"),
        QStringLiteral("TableRows \"2880!|^1800!|^1800!|^1800!|^1800;Item|Target Outcome (40%)|Fallback Outcome (18%)|"
                       "Extreme Outcome (42%)|Expected Impact;\" style 0 row 0 header 0 at 720,2440 margins 2040,720,720,720 "
                       "indents 0,0,0 align 0 F 10 b"),
        QStringLiteral("TableRows \"2880!|>1800!|>1800!|>1800!|>1800;Timber|31,600|42,100|676,000|;\" style 2 row 0 header 0")
            + at + "9"});
    ExpectCalls(calls.mid(a + 16, 1), {
        QStringLiteral("TableRows \">2880!|>1800!|>1800!|>1800!|>1800;Total (rounded)|$250,000|$370,000|$5,400,000|$2,400,000;\" "
                       "style 2 row 50 header 0") + at + "10"});
    // Fourteen resources with values and four alternatives: two tables a page.
    const qsizetype b = IndexOf(calls, QStringLiteral("Paragraph \"Alternative B. Strategy 2\""));
    EXPECT_EQ(YOf(calls[b]), 8040);
    const qsizetype c = IndexOf(calls, QStringLiteral("Paragraph \"Alternative C. Strategy 3\""));
    EXPECT_EQ(calls.mid(b, c - b).count(QStringLiteral("NewPage")), 1);
    EXPECT_EQ(YOf(calls[c]), 2040);
    // C's Fallback is hidden: its title and cells are empty.
    EXPECT_TRUE(calls[c + 1].contains(QStringLiteral(";Item|Target Outcome (66%)||Extreme Outcome (34%)|Expected Impact;")));
    EXPECT_TRUE(calls[c + 2].contains(QStringLiteral(";Timber|90,200||676,000|;")));
    EXPECT_EQ(VSPrinter1().TableRowSetting(), 0);
}

TEST_F(ReportFixture, EstimatedLossOfAnOutcomeThatCannotOccurIsNotApplicable)
{
    const auto alternatives = model::GetAlternatives().Items();
    alternatives[0]->Outcome(OutcomeKind::Target)->SetSuccess(100);   // A's Target always succeeds
    alternatives[0]->Outcome(OutcomeKind::Target)->SaveChanges();
    alternatives[1]->Outcome(OutcomeKind::Fallback)->SetSuccess(100);   // B's Fallback always succeeds
    alternatives[1]->Outcome(OutcomeKind::Fallback)->SaveChanges();
    alternatives[2]->Outcome(OutcomeKind::Target)->SetSuccess(100);   // C's Target, with its Fallback hidden
    alternatives[2]->Outcome(OutcomeKind::Target)->SaveChanges();
    ASSERT_TRUE(Produce({12}));
    const QStringList calls = Calls();
    const auto rowsOf = [&calls](const char* label) {
        const qsizetype at = IndexOf(calls, QStringLiteral("Paragraph \"") + QString::fromLatin1(label));
        return std::make_pair(calls[at + 2].section(u';', 1, 1), calls[at + 16].section(u';', 1, 1));
    };
    const auto a = rowsOf("Alternative A.");
    EXPECT_EQ(a.first, QStringLiteral("Timber|31,600|n/a|n/a|"));
    EXPECT_TRUE(a.second.startsWith(QStringLiteral("Total (rounded)|$250,000|n/a|n/a|$"))) << a.second.toStdString();
    const auto b = rowsOf("Alternative B.");
    EXPECT_TRUE(b.first.endsWith(QStringLiteral("|n/a|"))) << b.first.toStdString();
    EXPECT_FALSE(b.first.contains(QStringLiteral("n/a|n/a")));
    const auto c = rowsOf("Alternative C.");
    EXPECT_EQ(c.first, QStringLiteral("Timber|90,200|n/a|n/a|"));
    EXPECT_TRUE(c.second.startsWith(QStringLiteral("Total (rounded)|$680,000||n/a|$"))) << c.second.toStdString();
}

TEST_F(ReportFixture, EstimatedLossLayoutFollowsTheResourcesWithValues)
{
    // Resources without a value in any FMU are left out; fewer rows, more tables a page.
    const struct { int withValues; int code; } cases[] = {{14, 38}, {13, 39}, {11, 39}, {10, 48}, {9, 48}, {8, 49}, {0, 49}};
    for (const auto& c : cases) {
        for (model::c33FMU* fmu : model::GetFMUs()) {
            model::c34NVCTable* table = fmu->NVCTable();
            for (int r = 1; r <= model::kNVCResourceCount; ++r)
                for (int fil = 1; fil <= model::kFILCount; ++fil)
                    table->SetNVCCellValue(r, fil, r <= c.withValues ? -10.0f * fil : 0.0f);
            table->SaveChanges();
        }
        EXPECT_EQ(reports::sections::GetImpactTableLayout(), c.code) << c.withValues;
    }
    // No resource with a value: each table has its header and its total only.
    ASSERT_TRUE(Produce({12}));
    const QStringList calls = Calls();
    const qsizetype a = IndexOf(calls, QStringLiteral("Paragraph \"Alternative A."));
    EXPECT_TRUE(calls[a + 2].startsWith(QStringLiteral("TableRows \">2880!|>1800!|>1800!|>1800!|>1800;Total (rounded)|$0|$0|$0|$0;\"")))
        << calls[a + 2].toStdString();
    // Four alternatives at code 49 are four a page.
    EXPECT_EQ(YOf(calls[IndexOf(calls, QStringLiteral("Paragraph \"Alternative B."))]), 5040);
    EXPECT_EQ(YOf(calls[IndexOf(calls, QStringLiteral("Paragraph \"Alternative D."))]), 11040);
    EXPECT_EQ(calls.count(QStringLiteral("NewPage")), 0);
}

// A loss in the billions: each outcome loses $1,000 an acre on every acre of its fire, at the
// first level, and the fires are 6.1, 6.5 and 6.7 million acres. Kept as Singles, the rounded
// amounts are 6,099,999,744, 6,499,999,744 and 6,700,000,256 in binary.
TEST_F(NoFMUReport, ALossInTheBillionsPrintsEveryRoundedAmountWithItsRoundedDigits)
{
    db().Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = 0, FIL2 = 0, FIL3 = 0, FIL4 = 0, FIL5 = 0, FIL6 = 0"));
    db().Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = -1000, FIL2 = -1000, FIL3 = -1000, FIL4 = -1000, "
                                "FIL5 = -1000, FIL6 = -1000 WHERE ResourceNumber = 1"));
    db().Execute(QStringLiteral("UPDATE OutcomeFMZs SET FIL1Portion = 1, FIL2Portion = 0, FIL3Portion = 0, "
                                "FIL4Portion = 0, FIL5Portion = 0, FIL6Portion = 0"));
    testsupport::ClearModelCaches();
    model::c51Alternative& a = *model::GetAlternatives().At(0);
    const std::pair<std::shared_ptr<model::c53Outcome>, const char*> sizes[] = {
        {a.Outcome(OutcomeKind::Target), "6100000"}, {a.Outcome(OutcomeKind::Fallback), "6500000"},
        {model::GetExtremeOutcome(), "6700000"}};
    for (const auto& [outcome, size] : sizes) {
        ASSERT_TRUE(outcome->SetFireSize(QString::fromLatin1(size)));
        outcome->SaveChanges();
    }
    a.Outcome(OutcomeKind::Target)->SetSuccess(20);
    a.Outcome(OutcomeKind::Target)->SaveChanges();
    a.Outcome(OutcomeKind::Fallback)->SetSuccess(50);
    a.Outcome(OutcomeKind::Fallback)->SaveChanges();
    testsupport::ClearModelCaches();

    // P1 20%, P2 40%, P3 40%: 0.2 x 6.1 + 0.4 x 6.5 + 0.4 x 6.7 = 6.5 billion expected.
    ASSERT_TRUE(Produce({12, 13, 16, 17}));
    // Estimated Loss: the outcomes' losses, their totals and the expected impact.
    EXPECT_EQ(TextsAfter(QStringLiteral("Timber"), 3), (QStringList{"6,100,000,000", "6,500,000,000", "6,700,000,000"}));
    EXPECT_EQ(TextsAfter(QStringLiteral("Total (rounded)"), 4),
              (QStringList{"$6,100,000,000", "$6,500,000,000", "$6,700,000,000", "$6,500,000,000"}));
    // Computation of NVC: each outcome's total.
    const QStringList texts = Texts();
    const qsizetype total = texts.indexOf(QStringLiteral("Total"));
    ASSERT_GT(total, 0);
    EXPECT_EQ(texts.mid(total, 10), (QStringList{"Total", "100", "6100000", "-$6,100,000,000", "100", "6500000",
                                                  "-$6,500,000,000", "100", "6700000", "-$6,700,000,000"}));
    // Decision tree: each outcome's loss and the alternative's expected one.
    for (const char* line : {"Estimated NVC Loss:  $6,100,000,000", "Estimated NVC Loss:  $6,500,000,000",
                             "Estimated NVC Loss:  $6,700,000,000", "Expected NVC Loss: $6,500,000,000"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(texts.filter(QString::fromLatin1(line)).isEmpty());
    }
    // Comparison matrix: the expected loss, and the total of the amounts above it:
    // $4,800 protected - $6,500,000,000 lost - $180,000,000 spent.
    EXPECT_EQ(TextsAfter(QStringLiteral("Expected Suppression Cost"), 1), QStringList{"$180,000,000"});
    EXPECT_EQ(TextsAfter(QStringLiteral("Expected Values Protected"), 1), QStringList{"$4,800"});
    EXPECT_EQ(TextsAfter(QStringLiteral("Expected Resource Loss"), 1), QStringList{"$6,500,000,000"});
    EXPECT_EQ(TextsAfter(QStringLiteral("Total Expected Financial Impact"), 1), QStringList{"-$6,679,995,200"});

    // The RTF file is written from the same run.
    const QString file = QDir(tempDir()).filePath(QStringLiteral("Loss.rtf"));
    ASSERT_TRUE(Produce({12}, printing::Output::Rtf, file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(in.readAll());
    EXPECT_EQ(rtf.count(QStringLiteral("$6,500,000,000")), 2);
    EXPECT_FALSE(rtf.contains(QStringLiteral("6,499,999,744")));
}
