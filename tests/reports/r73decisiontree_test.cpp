#include "comparison_fixture.h"

#include "core/u14properties.h"
#include "model/c34nvctable.h"
#include "model/c53outcome.h"
#include "model/modeldata.h"
#include "platform/printing/textlayout.h"
#include "reports/sections/decisiontree.h"

#include <QFontMetricsF>

using model::OutcomeKind;
namespace {

// The tops of the trees on a page: where their "Target Outcome" stands.
QList<int> TreeTops(int page)
{
    QList<int> tops;
    for (const sectionrecord::Printed& p : sectionrecord::PrintedOn(page))
        if (p.text == QStringLiteral("Target Outcome"))
            tops << p.y;
    return tops;
}

QString Words(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(u' ');
}

void SetRationale(int alternative, OutcomeKind outcome, const QString& text)
{
    const auto o = model::GetAlternatives().At(alternative)->Outcome(outcome);
    o->SetSuccessRationale(text);
    o->SaveChanges();
}

}  // namespace

// A and B have a Fallback, C has none.
TEST_F(ComparisonFixture, TreeHeightsFollowTheBasisOfTheChances)
{
    // Measured in the layout the report leaves, as the section measures them.
    ASSERT_TRUE(Produce({16}));
    model::c51Alternative& a = *model::GetAlternatives().At(0);
    model::c51Alternative& c = *model::GetAlternatives().At(2);
    ASSERT_TRUE(a.Outcome(OutcomeKind::Fallback)->bShow());
    ASSERT_FALSE(c.Outcome(OutcomeKind::Fallback)->bShow());
    for (int alternative : {0, 2})
        for (const OutcomeKind outcome : model::kAlternativeOutcomeKinds)
            SetRationale(alternative, outcome, QString());
    EXPECT_EQ(reports::sections::TreeHeight(c), 3500);
    EXPECT_EQ(reports::sections::TreeHeight(a), 4000);
    SetRationale(0, OutcomeKind::Target, QStringLiteral("Winds ease by evening."));
    EXPECT_EQ(reports::sections::TreeHeight(a), 4000) << "a short basis";

    // A long basis sets the height: without a Fallback the basis itself, with one the basis below
    // the branches plus 3000. The next tree starts that far below, and the printed basis (caption
    // and text) takes what was measured.
    SetRationale(2, OutcomeKind::Target, Words(150));
    SetRationale(0, OutcomeKind::Fallback, Words(150));
    ASSERT_TRUE(Produce({16}));
    struct Tree { int page, top; };
    QList<Tree> trees;
    QList<sectionrecord::Printed> printed;
    for (int page = 0; page < reports::VSPrinter1().PageCount(); ++page) {
        for (int top : TreeTops(page))
            trees.append({page, top});
        printed << sectionrecord::PrintedOn(page);
    }
    ASSERT_EQ(trees.size(), 4);
    ASSERT_EQ(trees[0].page, trees[1].page);
    ASSERT_EQ(trees[2].page, trees[3].page);
    const int heightA = trees[1].top - trees[0].top;
    const int heightC = trees[3].top - trees[2].top;
    EXPECT_GT(heightA, 4000);
    EXPECT_GT(heightC, 3500);
    const auto box = std::find_if(printed.begin(), printed.end(), [](const sectionrecord::Printed& p) {
        return p.text.startsWith(QStringLiteral("Basis for probabilities for strategy/w1 ")) && p.x == 8100;
    });
    ASSERT_NE(box, printed.end());
    EXPECT_NEAR(box->height, heightC, 250);
    const auto fallbackBox = std::find_if(printed.begin(), printed.end(), [](const sectionrecord::Printed& p) {
        return p.text.startsWith(QStringLiteral("Basis for probabilities for fallback/w1 ")) && p.x == 4900;
    });
    ASSERT_NE(fallbackBox, printed.end());
    EXPECT_NEAR(fallbackBox->height + 3000, heightA, 250);
    ExpectNothingPastTheFoot();
}

TEST_F(ComparisonFixture, TreesStackDownThePageAndBreakByItsRealHeight)
{
    // Letter: 4000, 4000 and 3500 from 1440; D would end below 14400 and starts the next page.
    ASSERT_TRUE(Produce({16}));
    ASSERT_EQ(reports::VSPrinter1().PageCount(), 2);
    EXPECT_EQ(TreeTops(0), (QList<int>{1440, 5440, 9440}));
    EXPECT_EQ(TreeTops(1), (QList<int>{1440}));
    ExpectNothingPastTheFoot();

    const struct { int width, height; QList<QList<int>> pages; } cases[] = {
        {12240, 20160, {{1440, 5440, 9440, 12940}}},        // legal: all four on one page
        {15840, 12240, {{1440, 5440}, {1440, 4940}}},       // letter turned: two a page
    };
    for (const auto& c : cases) {
        ProduceOnPage({16}, c.width, c.height);
        ASSERT_EQ(reports::VSPrinter1().PageCount(), c.pages.size()) << c.height;
        for (int page = 0; page < c.pages.size(); ++page)
            EXPECT_EQ(TreeTops(page), c.pages[page]) << c.height << " page " << page + 1;
        ExpectNothingPastTheFoot();
    }
}

TEST_F(ComparisonFixture, ABasisTallerThanThePageGoesOnAtTheTopOfTheNext)
{
    SetRationale(0, OutcomeKind::Target, Words(2500));
    SetRationale(0, OutcomeKind::Fallback, QStringLiteral("Fallback holds at the river."));
    ASSERT_TRUE(Produce({16}));
    const printing::ReportDocument& vp = reports::VSPrinter1();
    ASSERT_GE(vp.PageCount(), 3);
    ExpectNothingPastTheFoot();
    // Every word is printed once, in order, down the column at 1500.
    QStringList words;
    int lastPage = 0;
    for (int page = 0; page < vp.PageCount(); ++page)
        for (const sectionrecord::Printed& p : sectionrecord::PrintedOn(page))
            if (p.x == 1500) {
                words << p.text.split(QRegularExpression(QStringLiteral("[ /]")), Qt::SkipEmptyParts);
                lastPage = page;
            }
    EXPECT_EQ(words.mid(5).join(u' '), Words(2500));
    EXPECT_EQ(words.mid(0, 5).join(u' '), QStringLiteral("Basis for probabilities for strategy"));
    // B's tree follows below the end of A's basis, or at the top of the next page.
    int end = 0;
    for (const sectionrecord::Printed& p : sectionrecord::PrintedOn(lastPage))
        if (p.x == 1500)
            end = std::max(end, p.y + p.height);
    const QList<int> tops = TreeTops(lastPage);
    if (tops.isEmpty()) {
        ASSERT_GT(end + 650 + 4000, vp.PageHeight() - 1440) << "B would have fitted below";
        EXPECT_EQ(TreeTops(lastPage + 1).value(0), 1440);
    } else {
        EXPECT_GT(tops.first(), end);
    }
}

TEST_F(ComparisonFixture, TreeOfAnAlternativeShowsItsChancesAndAShortenedName)
{
    model::c51Alternative& a = *model::GetAlternatives().At(0);
    a.SetHeading(QStringLiteral("Direct attack along the whole west flank"));
    a.SaveChanges();
    a.Outcome(OutcomeKind::Target)->SetSuccess(70);
    a.Outcome(OutcomeKind::Target)->SaveChanges();
    ASSERT_TRUE(Produce({16}));
    const QStringList calls = Calls();
    // The first 35 characters of the name, and an ellipsis for the rest.
    EXPECT_FALSE(calls.filter(QStringLiteral("TextBox \"A. Direct attack along the whole we\u2026\" 745,2240 3600x0")).isEmpty());
    EXPECT_FALSE(calls.filter(QStringLiteral("TextBox \"70%\" 3620,1940 600x0")).isEmpty());
    EXPECT_FALSE(calls.filter(QStringLiteral("TextBox \"30%\" 3620,2790 600x0")).isEmpty());
    EXPECT_EQ(reports::PrintSettingsStack().size(), 1);

    SetAlternativeCount(0);
    ASSERT_TRUE(Produce({16}));
    EXPECT_EQ(sectionrecord::TextsOn(0), QStringList{QStringLiteral("Decision Tree")});
}

// A wide name (capitals, other scripts) stands on one line, clear of the expected values printed
// under it: it used to wrap onto them.
TEST_F(ComparisonFixture, AWideStrategyNameStaysOnOneLineAboveItsValues)
{
    for (const QString& heading : {QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                                   QStringLiteral("\u03A9mega \u0411\u0440\u0430\u043D\u0434\u043C\u0430\u0443\u044D\u0440 \u5317\u4EAC \u00C5sa \u00D8re"),
                                   QStringLiteral("Hold the ridge line from the county")}) {
        SCOPED_TRACE(heading.toStdString());
        model::c51Alternative& a = *model::GetAlternatives().At(0);
        a.SetHeading(heading);
        a.SaveChanges();
        ASSERT_TRUE(Produce({16}));
        const QString label = a.Label().left(35);
        const QChar ellipsis(0x2026);
        sectionrecord::Printed name;
        for (const sectionrecord::Printed& p : sectionrecord::PrintedOn(0)) {   // lines are joined by "/"
            QString head = QString(p.text).remove(u'/').remove(u' ');
            if (head.endsWith(ellipsis))
                head.chop(1);
            if (p.text.startsWith(QStringLiteral("A.")) && QString(label).remove(u' ').startsWith(head))
                name = p;
        }
        ASSERT_FALSE(name.text.isEmpty());
        // Cut short, it says so.
        EXPECT_TRUE(name.text == a.Label() || name.text.endsWith(ellipsis)) << name.text.toStdString();
        const sectionrecord::Printed title = sectionrecord::Find(0, QStringLiteral("Target Outcome"));
        ASSERT_GT(title.height, 0);
        EXPECT_LE(name.height, title.height);
        int valuesTop = 0;
        for (const sectionrecord::Printed& p : sectionrecord::PrintedOn(0))
            if (!valuesTop && p.text.startsWith(QStringLiteral("Expected Objectives Score:")))
                valuesTop = p.y;
        ASSERT_GT(valuesTop, 0);
        EXPECT_LE(name.y + name.height, valuesTop);
    }
}

// At the largest fire and value an acre the file holds, an outcome's facts reach seventeen-digit
// amounts ("Estimated NVC Loss: $140,000,000,000,000,000"): the lines beside a branch's chance are
// set small enough to end before the chance's figure, losses and gains alike.
TEST_F(ComparisonFixture, TheLargestAmountsEndBeforeTheChanceBesideThem)
{
    for (const char* value : {"9999999", "-9999999"}) {
        SCOPED_TRACE(value);
        model::Db().Execute(QStringLiteral("UPDATE Outcomes SET FireSize = 999999999"));
        model::Db().Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = %1, FIL2 = %1, FIL3 = %1, FIL4 = %1, FIL5 = %1, FIL6 = %1")
                                .arg(QLatin1String(value)));
        core::Property_Set(QStringLiteral("UseNVCGains"), QStringLiteral("Yes"));
        model::ForgetUseNVCGains();
        testsupport::ClearModelCaches();
        ASSERT_TRUE(Produce({16}));
        static const QRegularExpression kChance(QStringLiteral("^\\d+%$"));
        QFont font(reports::GetReportFontName());
        const auto advance = [&font](const QString& text, double size) {
            font.setPixelSize(int(std::lround(size * 20)));
            return QFontMetricsF(font, printing::LayoutDevice()).horizontalAdvance(text);
        };
        int chances = 0;
        bool large = false;
        for (int page = 0; page < reports::VSPrinter1().PageCount(); ++page) {
            const QList<sectionrecord::Printed> printed = sectionrecord::PrintedOn(page);
            for (const sectionrecord::Printed& chance : printed) {
                if (!kChance.match(chance.text).hasMatch())
                    continue;
                ++chances;
                const qreal inkLeft = chance.x + chance.width - advance(chance.text, chance.size);
                for (const sectionrecord::Printed& p : printed) {
                    const QStringList lines = p.text.split(u'/');
                    if (p.x >= chance.x || lines.isEmpty())
                        continue;
                    const qreal lineHeight = qreal(p.height) / lines.size();
                    for (qsizetype i = 0; i < lines.size(); ++i) {
                        large = large || lines[i].contains(QStringLiteral(",000,000,000,000,000"));
                        const qreal top = p.y + i * lineHeight;
                        if (top < chance.y + chance.height && top + lineHeight > chance.y) {
                            EXPECT_LE(p.x + advance(lines[i], p.size), inkLeft)
                                << lines[i].toStdString() << " at " << p.size << " points runs into " << chance.text.toStdString()
                                << " on page " << page + 1;
                        }
                    }
                }
            }
        }
        EXPECT_GT(chances, 0);
        EXPECT_TRUE(large) << "amounts of seventeen digits";
    }
}

namespace {

enum class Amounts {
    AsBuilt,    // the fixture's: six and seven digits
    Billions,   // estimates and losses in the billions, NVC gains in the hundreds of millions
    Largest,    // the largest fire at the largest value an acre the file holds
};

struct TreeShape {
    const char* name;
    int alternatives;
    Amounts amounts;
    bool nvcGain;
};

void PrintTo(const TreeShape& shape, std::ostream* os)
{
    *os << shape.name;
}

const TreeShape kTreeShapes[] = {
    {"two alternatives as built", 2, Amounts::AsBuilt, false},
    {"six alternatives in the billions", 6, Amounts::Billions, false},
    {"twelve alternatives in the billions, NVC gains", 12, Amounts::Billions, true},
    {"two alternatives at the largest gains", 2, Amounts::Largest, true},
    {"twelve alternatives at the largest losses", 12, Amounts::Largest, false},
};

class TreeFacts : public ComparisonFixture, public ::testing::WithParamInterface<TreeShape> {
protected:
    void SetUp() override
    {
        ComparisonFixture::SetUp();
        const TreeShape& shape = GetParam();
        SetAlternativeCount(shape.alternatives);
        dao::Database& db = model::Db();
        if (shape.amounts == Amounts::Billions) {
            testsupport::LengthenEntries();
            db.Execute(QStringLiteral("UPDATE Outcomes SET AdjustedCost = 4567890000 + 1000 * ItemKey"));
            db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 9876540000 - 10000 * ItemKey"));
            db.Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = 12, FIL2 = 250, FIL3 = 1100, FIL4 = 2345, FIL5 = 5678, "
                                      "FIL6 = 9999"));
        }
        if (shape.amounts == Amounts::Largest) {
            db.Execute(QStringLiteral("UPDATE Outcomes SET FireSize = 999999999, AdjustedCost = 999999999999"));
            db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 999999999999"));
            db.Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = %1, FIL2 = %1, FIL3 = %1, FIL4 = %1, FIL5 = %1, FIL6 = %1")
                           .arg(shape.nvcGain ? 9999999 : -9999999));
        }
        core::Property_Set(QStringLiteral("UseNVCGains"), shape.nvcGain ? QStringLiteral("Yes") : QStringLiteral("No"));
        model::ForgetUseNVCGains();
        testsupport::ClearModelCaches();
    }
};

QFont ReportFont(double size)
{
    QFont font(reports::GetReportFontName());
    font.setPixelSize(int(std::lround(size * 20)));
    return font;
}

qreal LineHeight(double size)
{
    return printing::DocHeight(*printing::MakeDocument(QStringLiteral("X"), ReportFont(size), 3600, 0, printing::Align::LeftMiddle));
}

// Whether the facts, set at size from the top of their printed box, would need a smaller size: a
// line wider than their box, or one beside a chance on their right (within 3 points above or
// below its box, as a word processor sets lines a little taller) that reaches into that box.
bool NeedSmaller(const sectionrecord::Printed& facts, const QList<sectionrecord::Printed>& chances, double size)
{
    constexpr qreal kClearance = 60;
    const qreal lineHeight = LineHeight(size);
    const QFontMetricsF metrics(ReportFont(size), printing::LayoutDevice());
    const QStringList lines = facts.text.split(u'/');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal right = facts.x + metrics.horizontalAdvance(lines[i]);
        if (right > facts.x + facts.width)
            return true;
        const qreal top = facts.y + i * lineHeight;
        for (const sectionrecord::Printed& chance : chances)
            if (top - kClearance < chance.y + chance.height && top + lineHeight + kClearance > chance.y && right > chance.x)
                return true;
    }
    return false;
}

}  // namespace

// The facts of a tree beside a branch's chance (the expected values beside the strategy's, the
// Target's beside the Fallback's) keep their 9 points unless a line standing beside the chance at
// that size would reach into its box (or one would not stand whole in the facts' box), and are set
// no smaller than it takes: a long line below the chance (an NVC loss in the billions) used to
// make them smaller.
TEST_P(TreeFacts, AreSetSmallerOnlyWhereALineBesideAChanceWouldReachIt)
{
    ASSERT_TRUE(Produce({16}));
    static const QRegularExpression kChance(QStringLiteral("^\\d+%$"));
    int strategies = 0, outcomes = 0, smaller = 0;
    for (int page = 0; page < reports::VSPrinter1().PageCount(); ++page) {
        const QList<sectionrecord::Printed> printed = sectionrecord::PrintedOn(page);
        for (const sectionrecord::Printed& facts : printed) {
            if (!facts.text.startsWith(QStringLiteral("Expected Objectives Score:")) && !facts.text.startsWith(QStringLiteral("Size:")))
                continue;
            // The chances beside the facts at their full size, which stand highest.
            const qreal bottom = facts.y + facts.text.count(u'/') * LineHeight(9) + LineHeight(9);
            QList<sectionrecord::Printed> chances;
            for (const sectionrecord::Printed& p : printed)
                if (kChance.match(p.text).hasMatch() && p.x > facts.x && p.y < bottom && p.y + p.height > facts.y)
                    chances << p;
            if (chances.isEmpty())
                continue;
            ++(facts.text.startsWith(QStringLiteral("Size:")) ? outcomes : strategies);
            const std::string where = facts.text.section(u'/', 0, 0).toStdString() + " on page " + std::to_string(page + 1);
            // Each fact whole on its line, its figure after its label.
            for (const QString& line : facts.text.split(u'/'))
                EXPECT_TRUE(line.isEmpty() || line.contains(QRegularExpression(QStringLiteral("\\d"))))
                    << where << ": \"" << line.toStdString() << "\" is a fact broken over two lines";
            EXPECT_FALSE(NeedSmaller(facts, chances, facts.size)) << where << " at " << facts.size << " points";
            if (facts.size < 9) {
                ++smaller;
                EXPECT_TRUE(NeedSmaller(facts, chances, facts.size + 0.5))
                    << where << " at " << facts.size << " points would stand whole and clear of the chances at "
                    << facts.size + 0.5;
            }
        }
    }
    EXPECT_EQ(strategies, GetParam().alternatives);
    EXPECT_GT(outcomes, 0) << "no Target beside a Fallback's chances";
    // Amounts in the billions beside a chance are set smaller, the fixture's are not.
    EXPECT_EQ(smaller > 0, GetParam().amounts != Amounts::AsBuilt) << smaller << " set smaller";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TreeFacts, ::testing::ValuesIn(kTreeShapes),
                         [](const ::testing::TestParamInfo<TreeShape>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });
