// The RTF report of a whole analysis as a word processor lays it out (LibreOffice, converting to
// PDF), every section chosen: an analysis whose names run to 150 characters and whose amounts
// to nine digits, with a fire name as long, descriptions to every alternative and outcome, and
// an objective described by a bulleted list and a numbered one. No text stands over other text
// or against the running line, each alternative's tables stand on one page with its heading, and
// no rule runs through text. For six alternatives certain of their outcomes, with amounts in the
// billions, the word processor prints the figures of the printed report, none broken in two; and
// so over a table of shapes of analysis, with every line of the decision tree as printed and
// descriptions at their size. With TOLMAR_KEEP_RTF set to a path without extension, the RTF file,
// LibreOffice's PDF of it and the printed report are kept there; with TOLMAR_KEEP_SHAPES set to a
// folder, those of every shape.

#include "model/c34nvctable.h"
#include "model/c41objective.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g41objectives.h"
#include "model/g42safetyissues.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/modeldata.h"
#include "reports/frmpreview.h"
#include "reports/reportproduction.h"
#include "support/analysis_builder.h"
#include "support/datafile_fixture.h"
#include "support/wordprocessor.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using model::OutcomeKind;
using testsupport::PlacedLine;
using testsupport::PlacedWord;
using testsupport::WordProcessorPage;

namespace {

QString Rtf(const QString& text)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0\\fprq2 Arial;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\\plain\\f0\\fs20 \\pard %1\\par }")
        .arg(text);
}

// A bulleted list followed at once by a numbered one, as the editor writes them.
const char* const kLists =
    "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0\\fprq2 Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}{\\*\\listtable"
    "{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'01\\'95;}{\\levelnumbers;}\\fi-360\\li360}\\listid1}"
    "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li360}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\\plain\\f0\\fs20 "
    "\\pard{\\listtext\\'95\\tab}\\ls1\\ilvl0 Snags along the ridge road\\par "
    "\\pard{\\listtext\\'95\\tab}\\ls1\\ilvl0 Rolling rocks below the saddle\\par "
    "\\pard{\\listtext 1.\\tab}\\ls2\\ilvl0 Hold the dozer line at the creek\\par "
    "\\pard{\\listtext 2.\\tab}\\ls2\\ilvl0 Open the county road\\par }";

class WordProcessorReport : public DatafileFixture {
protected:
    void SetUp() override
    {
        DatafileFixture::SetUp();
        Build(testsupport::kLongNamesAnalysis);
    }

    static void Build(const testsupport::AnalysisSize& size)
    {
        testsupport::BuildAnalysis(size);
        testsupport::BuildSituation();
        testsupport::LengthenEntries();
        Describe();
    }

    // The report with every section chosen, written as RTF and made a PDF of by LibreOffice; ""
    // when LibreOffice made none. With TOLMAR_KEEP_RTF set, the RTF file, LibreOffice's PDF and
    // the printed report are kept.
    QString WordProcessorPdf()
    {
        reports::ReportSelection all;
        for (int i = 1; i <= reports::kSectionCount; ++i)
            all.sections[i] = true;
        reports::SetLastSelection(all);
        const QString rtf = QDir(tempDir()).filePath(QStringLiteral("Long names.rtf"));
        if (!reports::RunReport(printing::Output::Rtf, rtf))
            return QString();
        const QString pdf = testsupport::ConvertWithLibreOffice(rtf, tempDir());
        if (!pdf.isEmpty() && qEnvironmentVariableIsSet("TOLMAR_KEEP_RTF")) {
            const QString keep = qEnvironmentVariable("TOLMAR_KEEP_RTF");
            for (const char* extension : {".rtf", ".pdf", "-printed.pdf"})
                QFile::remove(keep + QString::fromLatin1(extension));
            QFile::copy(rtf, keep + ".rtf");
            QFile::copy(pdf, keep + ".pdf");
            reports::RunReport(printing::Output::Pdf, keep + "-printed.pdf");
        }
        return pdf;
    }

    void TearDown() override
    {
        reports::SetLastSelection(reports::ReportSelection());
        reports::UnloadPreviewWindow();
        DatafileFixture::TearDown();
    }

    // What a fire manager writes about each alternative and outcome, and two objectives
    // described by lists.
    static void Describe()
    {
        int n = 0;
        for (const auto& alternative : model::GetAlternatives()) {
            ++n;
            alternative->SetBody(Rtf(QStringLiteral(
                "Crews of alternative %1 anchor at the county road and work north along the ridge, with a dozer "
                "line where the slope allows and hand line below the rim; air support drops retardant ahead of "
                "the head when the wind holds from the southwest.").arg(n)));
            alternative->SaveChanges();
            for (OutcomeKind kind : {OutcomeKind::Target, OutcomeKind::Fallback}) {
                const auto outcome = alternative->Outcome(kind);
                outcome->SetDescription(Rtf(QStringLiteral(
                    "The fire is held at the creek and the ridge road before the cold front, with the line "
                    "mopped up a hundred feet in.")));
                outcome->SaveChanges();
            }
        }
        const auto extreme = model::GetExtremeOutcome();
        extreme->SetDescription(Rtf(QStringLiteral("The fire crosses the river and runs to the highway in the afternoon wind.")));
        extreme->SaveChanges();
        int described = 0;
        for (model::c41Objective* node : model::GetPrioritizedObjectives())
            if (node->Priority() > 0 && described < 2) {
                node->SetDescription(QString::fromLatin1(kLists));
                node->SaveChanges();
                ++described;
            }
        testsupport::ClearModelCaches();
    }
};

QStringList Words(const WordProcessorPage& page)
{
    QStringList words;
    for (const PlacedLine& line : page.lines)
        for (const testsupport::PlacedWord& w : line.words)
            words << w.text;
    return words;
}

// Each alternative's three tables on one page with its heading: the facts of a page (their
// labels counted) belong to the alternatives headed on it, two or three outcomes each, and no
// row of them stands on another page.
QStringList AlternativesFaults(const WordProcessorPage& page)
{
    const QStringList words = Words(page);
    int headings = 0;
    for (const PlacedLine& line : page.lines)
        headings += line.words.size() > 1 && line.words[0].text == QStringLiteral("Alternative")
                    && QRegularExpression(QStringLiteral("^[A-Z]\\.$")).match(line.words[1].text).hasMatch();
    // A label, wrapped or not, as its words in order.
    const auto count = [&words](const QStringList& label) {
        int n = 0;
        for (qsizetype i = 0; i + label.size() <= words.size(); ++i)
            n += words.mid(i, label.size()) == label;
        return n;
    };
    const int probability = count({QStringLiteral("Probability:")});
    const int size = count({QStringLiteral("Final"), QStringLiteral("Fire"), QStringLiteral("Size:")});
    const int contain = count({QStringLiteral("Time"), QStringLiteral("to"), QStringLiteral("Contain:")});
    const int control = count({QStringLiteral("Time"), QStringLiteral("to"), QStringLiteral("Control:")});
    QStringList faults;
    if (size != probability || contain != probability || control != probability)
        faults << QStringLiteral("the outcomes' facts split over the page end: %1 probabilities, %2 fire sizes, %3 contain "
                                 "and %4 control times")
                      .arg(probability).arg(size).arg(contain).arg(control);
    if (probability > 0 && (probability < 2 * headings || probability > 3 * headings))
        faults << QStringLiteral("%1 outcomes' facts under %2 alternatives' headings").arg(probability).arg(headings);
    return faults;
}

// The lines of a page as they stand on it: its words on one baseline, left to right. pdftotext
// reads a list's markers, set apart from their text by a tab, now with the text and now apart.
QStringList PrintedLines(const WordProcessorPage& page)
{
    QList<PlacedWord> words;
    for (const PlacedLine& line : page.lines)
        words << line.words;
    std::sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) {
        return std::pair(qRound(a.box.bottom()), a.box.left()) < std::pair(qRound(b.box.bottom()), b.box.left());
    });
    QStringList lines;
    qreal baseline = -100;
    for (const PlacedWord& w : words) {
        if (std::abs(w.box.bottom() - baseline) > 1 || lines.isEmpty())
            lines << w.text;
        else
            lines.last() += u' ' + w.text;
        baseline = w.box.bottom();
    }
    return lines;
}

// The heights (points from the page's top) of the rules drawn across page index (0-based) of
// the PDF: rows of the page, rendered in grey, dark over more than half its width.
QList<qreal> RulesOn(const QString& pdf, int index, const QString& folder)
{
    constexpr int kDpi = 144;
    const QString prefix = QDir(folder).filePath(QStringLiteral("page%1").arg(index + 1));
    const QString page = QString::number(index + 1);
    testsupport::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                                     QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".pgm"));
    QList<qreal> rules;
    bool inRule = false;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
        const bool rule = dark > image.width() / 2;
        if (rule && !inRule)
            rules << y * 72.0 / kDpi;
        inRule = rule;
    }
    return rules;
}

// A rule drawn through the text above it: less than a point and a half below the descent of a
// word standing over it, where the printed page leaves the row's space.
QStringList RulesOnText(const WordProcessorPage& page, const QList<qreal>& rules)
{
    constexpr qreal kClear = 1.5;
    QStringList faults;
    for (const qreal y : rules)
        for (const PlacedLine& line : page.lines)
            for (const testsupport::PlacedWord& w : line.words)
                if (w.box.top() < y && w.box.bottom() + kClear > y)
                    faults << QStringLiteral("the rule at %1 runs through %2, which ends at %3")
                                  .arg(y).arg(testsupport::PlacedText(w)).arg(w.box.bottom());
    return faults;
}

}  // namespace

TEST_F(WordProcessorReport, LongNamesKeepTablesWithTheirHeadingsAndClearOfTheRunningLine)
{
    const QString pdf = WordProcessorPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "LibreOffice made no PDF of the RTF report: run scripts/deps.sh";

    const QList<WordProcessorPage> pages = testsupport::ReadPlacedWords(pdf);
    ASSERT_GT(pages.size(), 30);
    int alternativesPages = 0;
    QStringList lines;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        for (const QString& fault : testsupport::WordProcessorFaults(pages[i]) + AlternativesFaults(pages[i]))
            ADD_FAILURE() << "page " << i + 1 << ": " << fault.toStdString();
        alternativesPages += Words(pages[i]).contains(QStringLiteral("Probability:"));
        lines << PrintedLines(pages[i]);
    }
    EXPECT_GE(alternativesPages, 2) << "the alternatives' tables fill more than a page";

    // The rule over each category of objectives and of safety issues stands clear below the
    // description above it.
    int ruledPages = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList texts = [&] {
            QStringList t;
            for (const PlacedLine& line : pages[i].lines)
                t << line.text();
            return t;
        }();
        if (!texts.contains(QStringLiteral("Objectives")) && !texts.contains(QStringLiteral("Safety Issues")))
            continue;
        const QList<qreal> rules = RulesOn(pdf, int(i), tempDir());
        ruledPages += !rules.isEmpty();
        for (const QString& fault : RulesOnText(pages[i], rules))
            ADD_FAILURE() << "page " << i + 1 << ": " << fault.toStdString();
    }
    EXPECT_GE(ruledPages, 2) << "the Objectives and Safety Issues pages and their rules";

    // The "Fire Situation" heading stands a line clear of the entries of the table above it.
    const PlacedWord* heading = nullptr;
    for (const PlacedLine& line : pages[0].lines)
        if (line.text() == QStringLiteral("Fire Situation"))
            heading = &line.words.first();
    ASSERT_NE(heading, nullptr);
    qreal entries = 0;
    for (const PlacedLine& line : pages[0].lines)
        for (const PlacedWord& w : line.words)
            if (w.box.top() < heading->box.top() - 1)
                entries = std::max(entries, w.box.bottom());
    EXPECT_GE(heading->box.top() - entries, 6) << "\"Fire Situation\" at " << heading->box.top()
                                               << ", the entries above it end at " << entries;

    // Each objective's lists: the bullets, then the numbered items from 1.
    for (const char* item : {"\u2022 Snags along the ridge road", "\u2022 Rolling rocks below the saddle",
                             "1. Hold the dozer line at the creek", "2. Open the county road"})
        EXPECT_EQ(lines.count(QString::fromUtf8(item)), 2) << item;
}

namespace {

// Six alternatives each certain of its Target and Fallback, with amounts of ten digits: the
// widest figures every table of the report holds.
class CertainAlternativesReport : public WordProcessorReport {
protected:
    void SetUp() override
    {
        DatafileFixture::SetUp();
        Build({6, 5, 12, 8, 4, 20, true});
        dao::Database& db = model::Db();
        db.Execute(QStringLiteral("UPDATE Outcomes SET Success = 100 WHERE Success > 0"));
        db.Execute(QStringLiteral("UPDATE Outcomes SET AdjustedCost = 4567890000 + 1000 * ItemKey, "
                                  "DailyContainCost = 123456000 + ItemKey, DailyControlCost = 234567000 + ItemKey"));
        db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 9876540000 - 10000 * ItemKey"));
        testsupport::ClearModelCaches();
    }
};

// The figures of a PDF (numbers, percents and amounts as printed) in the order they are printed,
// not as a reading of lines across the page groups them: a word processor sets the decision
// tree's texts where the printed ones stand but for a fraction of a point, enough to join lines of
// two boxes side by side that the printed page keeps apart. Without the running lines and their
// page numbers, and without the numbers that end the names ("Forest Road 12", "strategy 3",
// "Safety issue 2"): a page that cuts a name's lines, or a heading printed again, moves those
// elsewhere.
QStringList Figures(const QString& pdf)
{
    static const QRegularExpression kRunningLine(QStringLiteral("Page\\s+(\\d+|___)\\s*$"));
    static const QRegularExpression kNameEnd(
        QStringLiteral("\\b(Road|unit|risk|strategy|topic|objective|issue|resource|area|fire|value)\\s+\\d+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kFigure(QStringLiteral("(?<!\\S)-?\\$?\\(?\\d[\\d,]*(\\.\\d+)?\\)?%?"));
    QStringList figures;
    const QString text = testsupport::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    for (QString line : text.split(u'\n')) {
        if (kRunningLine.match(line).hasMatch())
            continue;
        line.remove(kNameEnd);
        for (auto it = kFigure.globalMatch(line); it.hasNext();)
            figures << it.next().captured();
    }
    return figures;
}

// The printed report's figures are the word processor's, in order; else the first figure where
// the two part, with what stands around it in each.
void ExpectSameFigures(const QStringList& expected, const QStringList& read)
{
    qsizetype i = 0;
    while (i < expected.size() && i < read.size() && expected[i] == read[i])
        ++i;
    EXPECT_TRUE(i == expected.size() && i == read.size())
        << "figure " << i << " of " << expected.size() << " printed, " << read.size() << " in the word processor: printed "
        << expected.mid(std::max<qsizetype>(0, i - 3), 8).join(u' ').toStdString() << ", word processor "
        << read.mid(std::max<qsizetype>(0, i - 3), 8).join(u' ').toStdString();
}

}  // namespace

TEST_F(CertainAlternativesReport, WordProcessorPrintsEveryFigureOfThePrintedReportWhole)
{
    const QString pdf = WordProcessorPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "LibreOffice made no PDF of the RTF report: run scripts/deps.sh";
    const QString printed = QDir(tempDir()).filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(reports::RunReport(printing::Output::Pdf, printed));

    const QStringList expected = Figures(printed);
    const QStringList read = Figures(pdf);
    ASSERT_GT(expected.size(), 500);
    EXPECT_TRUE(expected.contains(QStringLiteral("100")));
    EXPECT_FALSE(expected.filter(QRegularExpression(QStringLiteral("^-?\\$?\\d{1,3}(,\\d{3}){3}$"))).isEmpty())
        << "amounts in the billions";
    ExpectSameFigures(expected, read);
}

namespace {

// What an alternative's outcomes are in an analysis of a shape.
enum class Outcomes {
    AsBuilt,       // a Target, a Fallback and the Extreme outcome; every third without a Fallback
    One,           // the Target certain, no Fallback
    Two,           // the Target and the Extreme outcome
    Three,         // the Target, a Fallback and the Extreme outcome
    AllButOneCertain,   // every Target but the last certain, the last with a Fallback
};

// NoObjectives: no objective weighed nor scored; NoSafetyIssues: none in the analysis; Neither:
// neither rated.
enum class Rated { Both, NoObjectives, NoSafetyIssues, Neither };

struct Shape {
    const char* name;
    int alternatives;
    Outcomes outcomes;
    Rated rated;
    bool longNames;   // 150-character names, amounts in the billions
    bool nvcGain;     // resources gain from the fire: negative NVC losses
    // The largest amounts, fire sizes and values an acre the data file holds: the widest figures
    // of the tree's boxes and the charts' axes.
    bool widest = false;
};

// The analyses whose reports a word processor must print as the program does.
const Shape kShapes[] = {
    {"one alternative of three outcomes", 1, Outcomes::Three, Rated::Both, false, true},
    {"two alternatives of two outcomes, no objective rated", 2, Outcomes::Two, Rated::NoObjectives, false, false},
    {"three certain alternatives, no safety issue rated", 3, Outcomes::One, Rated::NoSafetyIssues, false, true},
    {"four alternatives of long names and billions", 4, Outcomes::AsBuilt, Rated::Both, true, false},
    {"six alternatives, five certain, nothing rated", 6, Outcomes::AllButOneCertain, Rated::Neither, false, true},
    {"twelve alternatives of long names and billions", 12, Outcomes::AsBuilt, Rated::Both, true, true},
    {"two alternatives of the widest figures", 2, Outcomes::Three, Rated::Both, false, true, true},
    {"three alternatives of the widest losses", 3, Outcomes::Two, Rated::NoSafetyIssues, false, false, true},
};

// An outcome's description holding a word longer than its cell is wide.
const char* const kWebAddress = "https://gis.example.org/fires/cedar-ridge/operations/division-alpha/line-maps-final.pdf";

class ReportShapes : public WordProcessorReport {
protected:
    void SetUp() override { DatafileFixture::SetUp(); }

    // The open data file made the analysis of the shape, in a file of its own after the first.
    void Make(const Shape& shape, int n)
    {
        if (n > 0) {
            core::CloseDatafile();
            const QString file = QDir(tempDir()).filePath(QStringLiteral("Shape%1.tlm").arg(n));
            ASSERT_TRUE(QFile::copy(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_TRUE(core::OpenDatafile(file));
            core::Property_Set(QStringLiteral("FullFileName"), file);
        }
        const bool safetyIssues = shape.rated == Rated::Both || shape.rated == Rated::NoObjectives;
        testsupport::BuildAnalysis({shape.alternatives, 3, 6, 6, safetyIssues ? 3 : 0, 12, shape.longNames});
        testsupport::BuildSituation();
        dao::Database& db = model::Db();
        if (shape.longNames) {
            testsupport::LengthenEntries();
            db.Execute(QStringLiteral("UPDATE Outcomes SET AdjustedCost = 4567890000 + 1000 * ItemKey"));
            db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 9876540000 - 10000 * ItemKey"));
            testsupport::ClearModelCaches();
        }
        if (shape.nvcGain) {
            db.Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = 12, FIL2 = 250, FIL3 = 1100, FIL4 = 2345, FIL5 = 5678, "
                                      "FIL6 = 9999"));
            core::Property_Set(QStringLiteral("UseNVCGains"), QStringLiteral("Yes"));
            model::ForgetUseNVCGains();
        }
        if (shape.widest) {
            db.Execute(QStringLiteral("UPDATE Outcomes SET FireSize = 999999999, AdjustedCost = 999999999999, "
                                      "DailyContainCost = 999999999999, DailyControlCost = 999999999999, ContainTime = 9998, ControlTime = 9999"));
            db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 999999999999"));
            db.Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = %1, FIL2 = %1, FIL3 = %1, FIL4 = %1, FIL5 = %1, FIL6 = %1")
                           .arg(shape.nvcGain ? 9999999 : -9999999));
            testsupport::ClearModelCaches();
        }
        Describe();
        const auto described = model::GetAlternatives().At(0)->Outcome(OutcomeKind::Target);
        described->SetDescription(Rtf(QStringLiteral("Maps of the line are at %1 for every crew.").arg(QLatin1String(kWebAddress))));
        described->SaveChanges();
        int i = 0;
        const int count = model::GetAlternatives().Count();
        for (const auto& alternative : model::GetAlternatives()) {
            ++i;
            const auto target = alternative->Outcome(OutcomeKind::Target);
            const auto fallback = alternative->Outcome(OutcomeKind::Fallback);
            const bool certain = shape.outcomes == Outcomes::One || (shape.outcomes == Outcomes::AllButOneCertain && i < count);
            if (certain)
                target->SetSuccess(100);
            if (certain || shape.outcomes == Outcomes::Two)
                fallback->SetbShow(false);
            else if (shape.outcomes == Outcomes::Three || shape.outcomes == Outcomes::AllButOneCertain)
                fallback->SetSuccess(45);
            target->SaveChanges();
            fallback->SaveChanges();
        }
        if (shape.rated == Rated::NoObjectives || shape.rated == Rated::Neither)
            for (model::c41Objective* o : model::ObjectivesCollection()) {
                if (!o->bObjective())
                    continue;
                o->SetPriority(0);
                o->SaveChanges();
                db.Execute(QStringLiteral("DELETE FROM Scores WHERE CriterionKey = ?"), {o->ItemKey()});
            }
        testsupport::ClearModelCaches();
    }
};

// The words of a page of decision trees that reach into the box of a branch's chance on their
// right, 600 twips wide, which the facts beside it are fitted to stay clear of down to the
// smallest size they are set in; none on other pages.
QList<PlacedWord> IntoChanceBoxes(const WordProcessorPage& page)
{
    static const QRegularExpression kChance(QStringLiteral("^\\d+%$"));
    QList<PlacedWord> words;
    for (const PlacedLine& line : page.lines)
        words << line.words;
    QList<PlacedWord> into;
    for (const PlacedWord& chance : words) {
        if (!kChance.match(chance.text).hasMatch())
            continue;
        const qreal boxLeft = chance.box.right() - 30;
        for (const PlacedWord& w : words)
            if (w.box.left() < boxLeft && w.box.right() > boxLeft && w.box.bottom() > chance.box.top()
                && w.box.top() < chance.box.bottom())
                into << w;
    }
    return into;
}

// Whether a page holds decision trees: an alternative's summary under its label.
bool TreesOn(const WordProcessorPage& page)
{
    for (const PlacedLine& line : page.lines)
        if (line.text().startsWith(QStringLiteral("Expected Objectives Score:")))
            return true;
    return false;
}

// A line of the decision tree's facts laid out otherwise than on paper: wrapped (a label without
// its figure after it), or reaching further into a chance's box than its printed line does
// (printed: those of the printed report).
QStringList TreeLineFaults(const WordProcessorPage& page, const QList<PlacedWord>& printed)
{
    static const QStringList kLabels{QStringLiteral("Size:"), QStringLiteral("Control:"), QStringLiteral("Score:"),
                                     QStringLiteral("Cost:"), QStringLiteral("Protected:"), QStringLiteral("Loss:")};
    QStringList faults;
    if (!TreesOn(page))
        return faults;
    for (const PlacedLine& line : page.lines)
        if (!line.words.isEmpty() && kLabels.contains(line.words.last().text))
            faults << testsupport::PlacedText(line.words.last()) + QStringLiteral(" ends its line without its figure");
    for (const PlacedWord& w : IntoChanceBoxes(page)) {
        const bool asPrinted = std::any_of(printed.begin(), printed.end(), [&w](const PlacedWord& p) {
            return p.text == w.text && std::abs(p.box.left() - w.box.left()) < 2 && p.box.right() > w.box.right() - 1;
        });
        if (!asPrinted)
            faults << testsupport::PlacedText(w) + QStringLiteral(" reaches further into the box of a branch's chance than on paper");
    }
    return faults;
}

// The value labels of the charts' axes broken over two lines: two words of a label column (right
// of the left boxes at 1380 or 1440 twips, left of the right boxes at 8700) closer one under the
// other than the closest gridlines, 240 twips apart.
QStringList BrokenAxisLabels(const WordProcessorPage& page)
{
    constexpr qreal kClosestGridlines = 12;
    constexpr qreal kNear = 3;
    bool charts = false;
    for (const PlacedLine& line : page.lines)
        charts = charts || line.text().startsWith(QStringLiteral("Financial impact"));
    QStringList faults;
    if (!charts)
        return faults;
    QList<PlacedWord> left, right;
    for (const PlacedLine& line : page.lines)
        for (const PlacedWord& w : line.words) {
            if (w.box.left() > 30 && (std::abs(w.box.right() - 69) < kNear || std::abs(w.box.right() - 72) < kNear))
                left << w;
            if (std::abs(w.box.left() - 435) < kNear)
                right << w;
        }
    for (const QList<PlacedWord>& column : {left, right})
        for (qsizetype i = 0; i < column.size(); ++i)
            for (qsizetype j = i + 1; j < column.size(); ++j)
                if (std::abs(column[i].box.center().y() - column[j].box.center().y()) < kClosestGridlines - 1
                    && std::abs(column[i].box.right() - column[j].box.right()) < kNear)
                    faults << testsupport::PlacedText(column[i]) + QStringLiteral(" and ") + testsupport::PlacedText(column[j])
                                  + QStringLiteral(" are one axis label broken over two lines");
    return faults;
}

// The web address of a description as the pages print it, the pieces of it in their order on the
// page, and the outcome's heading above it, at the size of the description.
struct AddressPieces {
    PlacedWord heading;
    QList<PlacedWord> pieces;
};

AddressPieces FindAddress(const QList<WordProcessorPage>& pages)
{
    const QString address = QString::fromLatin1(kWebAddress);
    for (const WordProcessorPage& page : pages) {
        AddressPieces found;
        for (const PlacedLine& line : page.lines)
            for (const PlacedWord& w : line.words) {
                if (w.text.size() > 3 && address.contains(w.text) && (w.text.contains(u'/') || w.text.contains(u'.')))
                    found.pieces << w;
                if (w.text == QStringLiteral("Outcome") && found.heading.text.isEmpty())
                    found.heading = w;
            }
        std::sort(found.pieces.begin(), found.pieces.end(), [](const PlacedWord& a, const PlacedWord& b) {
            return std::pair(a.box.top(), a.box.left()) < std::pair(b.box.top(), b.box.left());
        });
        QString joined;
        for (const PlacedWord& w : found.pieces)
            joined += w.text;
        if (joined == address)
            return found;
    }
    return {};
}

}  // namespace

// In every shape of analysis a word processor prints the printed report's figures, in order, no
// word of it over another and every line of the decision tree's facts whole, and a description
// at its size.
TEST_F(ReportShapes, WordProcessorPrintsThePrintedReportInEveryShape)
{
    reports::ReportSelection all;
    for (int i = 1; i <= reports::kSectionCount; ++i)
        all.sections[i] = true;
    reports::SetLastSelection(all);
    QStringList rtfs, printed;
    for (int n = 0; n < int(std::size(kShapes)); ++n) {
        SCOPED_TRACE(kShapes[n].name);
        ASSERT_NO_FATAL_FAILURE(Make(kShapes[n], n));
        rtfs << QDir(tempDir()).filePath(QStringLiteral("shape%1.rtf").arg(n + 1));
        printed << QDir(tempDir()).filePath(QStringLiteral("shape%1-printed.pdf").arg(n + 1));
        ASSERT_TRUE(reports::RunReport(printing::Output::Rtf, rtfs.last()));
        ASSERT_TRUE(reports::RunReport(printing::Output::Pdf, printed.last()));
        reports::UnloadPreviewWindow();
    }
    const QStringList pdfs = testsupport::ConvertWithLibreOffice(rtfs, tempDir());
    if (qEnvironmentVariableIsSet("TOLMAR_KEEP_SHAPES")) {
        const QDir keep(qEnvironmentVariable("TOLMAR_KEEP_SHAPES"));
        for (const QString& file : rtfs + printed + pdfs) {
            QFile::remove(keep.filePath(QFileInfo(file).fileName()));
            QFile::copy(file, keep.filePath(QFileInfo(file).fileName()));
        }
    }
    for (int n = 0; n < int(std::size(kShapes)); ++n) {
        SCOPED_TRACE(kShapes[n].name);
        ASSERT_FALSE(pdfs[n].isEmpty()) << "LibreOffice made no PDF of the RTF report: run scripts/deps.sh";
        const QStringList expected = Figures(printed[n]);
        const QStringList read = Figures(pdfs[n]);
        ASSERT_GT(expected.size(), 100);
        ExpectSameFigures(expected, read);

        const QList<WordProcessorPage> printedPages = testsupport::ReadPlacedWords(printed[n]);
        QList<PlacedWord> printedIntoChances;
        for (const WordProcessorPage& page : printedPages)
            if (TreesOn(page))
                printedIntoChances << IntoChanceBoxes(page);
        // On paper no word stands over another and every axis label is whole.
        for (qsizetype p = 0; p < printedPages.size(); ++p)
            for (const QString& fault : testsupport::WordProcessorFaults(printedPages[p]) + BrokenAxisLabels(printedPages[p]))
                ADD_FAILURE() << "printed page " << p + 1 << ": " << fault.toStdString();
        const QList<WordProcessorPage> pages = testsupport::ReadPlacedWords(pdfs[n]);
        for (qsizetype p = 0; p < pages.size(); ++p)
            for (const QString& fault : testsupport::WordProcessorFaults(pages[p]) + TreeLineFaults(pages[p], printedIntoChances)
                                            + BrokenAxisLabels(pages[p]))
                ADD_FAILURE() << "page " << p + 1 << ": " << fault.toStdString();

        // The description holding the web address at its size, the address broken at the cell's
        // edge as on paper.
        const AddressPieces printedAddress = FindAddress(printedPages);
        const AddressPieces address = FindAddress(pages);
        ASSERT_FALSE(printedAddress.pieces.isEmpty());
        ASSERT_FALSE(address.pieces.isEmpty()) << "the web address is not read whole";
        EXPECT_GT(address.pieces.size(), 1) << "the web address runs past its cell on one line";
        qreal printedRight = 0;
        for (const PlacedWord& piece : printedAddress.pieces)
            printedRight = std::max(printedRight, piece.box.right());
        for (const PlacedWord& piece : address.pieces) {
            EXPECT_NEAR(piece.box.height(), address.heading.box.height(), 0.5)
                << testsupport::PlacedText(piece).toStdString() << " under " << testsupport::PlacedText(address.heading).toStdString();
            EXPECT_LE(piece.box.right(), printedRight + 3) << testsupport::PlacedText(piece).toStdString();
        }
    }
}
