/*
 * Prints the comparison matrix through PrintMatrix, which hands each group of alternatives, as a
 * 1-based inclusive range first..last, to PrintMatrixPage. Each page then prints four blocks in
 * order: money figures, scores and probabilities, objectives, and safety issues. Every row is
 * built as a format string naming the column widths up to a ';', followed by the cell texts. Bold
 * and line style carry over from one block to the next, so each block depends on the state the
 * previous one left.
 */
#include "reports/sections/sections.h"
#include "reports/sections/comparisongroups.h"

#include "model/c41objective.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g34nvcresources.h"
#include "model/g41objectives.h"
#include "model/g42safetyissues.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/textnumbers.h"
#include "platform/grid/numberformat.h"
#include "reports/frmpreview.h"
#include "reports/pagefurniture.h"
#include "reports/printsettings.h"

#include <algorithm>
#include <functional>

using model::OutcomeKind;
// The comparison matrix: a page for every group of up to three alternatives with their money
// figures, scores and outcome probabilities, and the ratings of every objective and safety issue
// in each outcome. Every row is a table of its own, printed from its format string.
namespace reports::sections {

namespace {

// A 3600-wide caption column and three 2100-wide columns, one per alternative; a group of fewer
// than three leaves the remaining columns empty.
const QString kMoneyRow = QStringLiteral("3600!|^2100!|^2100!|^2100;");

// "|cell" for each alternative of the group.
QString PerAlternative(int first, int last, const std::function<QString(model::c51Alternative&)>& cell)
{
    // The result is empty when first is past the last alternative.
    QString cells;
    model::AlternativeCollection& alternatives = model::GetAlternatives();
    // Indices are 1-based, hence At(i - 1). Stopping at Count lets a short last group, where last
    // points past the end, yield fewer cells without reading out of range.
    for (int i = first; i <= last && i <= alternatives.Count(); ++i)
        cells += u'|' + cell(*alternatives.At(i - 1));
    return cells;
}

// Three copies of one alternative's columns, parted by rules, closing a format.
QString ThreeGroups(const QString& group)
{
    // For example, "|>450|>450|>450|>750" becomes that group three times, joined by '!' and closed
    // by ';'. That gives twelve columns after the leading ones, four for each alternative.
    return QStringList{group, group, group}.join(u'!') + u';';
}

// Yields four cells, matching the four columns of a rated group. When the Fallback is not shown
// its cell stays empty, so the columns keep their places. The Extreme rating always comes from the
// one outcome model::GetExtremeOutcome returns, for every alternative.
QString RatingCells(model::c51Alternative& alternative, const std::function<float(model::c53Outcome&)>& rating,
                    float expected)
{
    const auto target = alternative.Outcome(OutcomeKind::Target);
    const auto fallback = alternative.Outcome(OutcomeKind::Fallback);
    return model::textnum::SingleText(rating(*target)) + u'|' +
           (fallback->bShow() ? model::textnum::SingleText(rating(*fallback)) : QString()) + u'|' +
           model::textnum::SingleText(rating(*model::GetExtremeOutcome())) + u'|' + Score(expected);
}

// Indent, name and weight, then Target, Fallback, Extreme and the expected value of each alternative.
const QString kRatedRow = QStringLiteral("250|2750|>600!") + ThreeGroups(QStringLiteral("|>450|>450|>450|>750"));

// Leaves bold on after the Total row, and PrintScoreAndProbabilities relies on that to print its
// score row bold.
void PrintFinancialMatrix(int first, int last)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetTableLineStyle(printing::LineStyle::None);
    vp.SetFontSize(10);
    vp.SetFontBold(true);
    // A group whose objectives and safety issues run on over the page end names its
    // alternatives again at the top of the next page.
    vp.HeadingRows(QStringLiteral("3600!|<6300;|Alternatives;"));
    vp.HeadingRows(kMoneyRow + PerAlternative(first, last, [](model::c51Alternative& a) { return printing::TableText(a.Label()); }) + u';');
    vp.SetTableLineStyle(printing::LineStyle::RuleAbove);
    vp.SetFontBold(false);
    // The value functions turn the Single figures through grid::DecimalOfSingle. The Total below
    // converts them the same way, so it agrees with the printed amounts.
    const struct {
        const char* caption;
        std::function<double(model::c51Alternative&)> value;
        bool shown;
    } rows[] = {
        {"Estimated Target Suppression Cost", [](model::c51Alternative& a) { return grid::DecimalOfSingle(a.EstimatedCost()); }, true},
        {"Expected Suppression Cost", [](model::c51Alternative& a) { return grid::DecimalOfSingle(a.ExpectedCost()); }, true},
        {"Expected Values Protected", [](model::c51Alternative& a) { return a.ExpectedProtection(); }, true},
        {"Expected Resource Loss", [](model::c51Alternative& a) { return grid::DecimalOfSingle(a.ExpectedNVCLoss()); },
         !model::bNVCTableEmpty()},
    };
    // The Resource Loss row is left out while the resource table is empty.
    for (const auto& row : rows) {
        if (!row.shown)
            continue;
        vp.TableRows(kMoneyRow + QString::fromLatin1(row.caption) +
                     PerAlternative(first, last, [&row](model::c51Alternative& a) { return Money(row.value(a)); }) + u';');
    }
    vp.SetFontBold(true);
    vp.TableRows(kMoneyRow + QStringLiteral("Total Expected Financial Impact") +
                 PerAlternative(first, last, [](model::c51Alternative& a) {
                     // The sum of the amounts printed above it.
                     return Money(a.ExpectedProtection() - grid::DecimalOfSingle(a.ExpectedNVCLoss())
                                  - grid::DecimalOfSingle(a.ExpectedCost()));
                 }) + QStringLiteral(";|||;"));
}

void PrintScoreAndProbabilities(int first, int last)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.TableRows(kMoneyRow + QStringLiteral("Expected Objectives Score") +
                 PerAlternative(first, last, [](model::c51Alternative& a) { return Score(a.ExpectedScore()); }) +
                 QStringLiteral(";|||;"));
    // The heading rows below are printed without rules and still in bold.
    vp.SetTableLineStyle(printing::LineStyle::None);
    vp.TableRows(QStringLiteral("3600!|2100!|2100!|2100;") +
                 PerAlternative(first, last, [](model::c51Alternative&) { return QStringLiteral(" Outcomes"); }) + u';');
    vp.TableRows(QStringLiteral("3600!|>2100!|>2100!|>2100;") +
                 PerAlternative(first, last, [](model::c51Alternative& a) { return QStringLiteral("Alt. ") + printing::TableText(a.ItemName()); }) +
                 u';');
    // Each alternative's cells end with '|', so its fourth column, 720 wide, stays empty and the
    // next alternative's cells start in the right place.
    vp.TableRows(QStringLiteral("3600!") + ThreeGroups(QStringLiteral("|^450|^450|^480|720")) +
                 PerAlternative(first, last, [](model::c51Alternative&) {
                     return model::OutcomeShortLabel(OutcomeKind::Target) + u'|'
                            + model::OutcomeShortLabel(OutcomeKind::Fallback) + u'|'
                            + model::OutcomeShortLabel(OutcomeKind::Extreme) + u'|';
                 }) + u';');
    vp.SetFontBold(false);
    vp.TableRows(QStringLiteral(">3600!") + ThreeGroups(QStringLiteral("|>450|>450|>480|720")) +
                 QStringLiteral("Probability (%)") +
                 PerAlternative(first, last, [](model::c51Alternative& a) {
                     QString cells;
                     // One percentage for each outcome kind, each followed by '|'. The trailing
                     // '|' again leaves the group's last column blank.
                     for (const OutcomeKind kind : model::kOutcomeKinds)
                         cells += QString::number(a.OutcomePercent(kind)) + u'|';
                     return cells;
                 }) + u';');
}

// A node with rated false prints only its name and its weight, at two decimals, leaving the
// alternatives' columns blank. The row resets the line style and bold, which is why a category row
// sets both again each time.
void PrintRatedRow(int first, int last, const model::c41Objective& node, bool rated,
                   const std::function<float(model::c53Outcome&)>& rating,
                   const std::function<float(model::c51Alternative&)>& expected)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetTableLineStyle(printing::LineStyle::None);
    vp.SetFontBold(false);
    QString row = kRatedRow + u'|' + printing::TableText(node.ItemName()) + u'|' + grid::FormatNumber(node.Weight(), QStringLiteral("0.00"));
    if (rated)
        row += PerAlternative(first, last, [&](model::c51Alternative& a) { return RatingCells(a, rating, expected(a)); });
    vp.TableRows(row + u';');
}

void PrintObjectivesMatrix(int first, int last)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetFontBold(true);
    // A bold heading row with empty cells for the alternative columns.
    vp.TableRows(QStringLiteral("3000|^600!|>2100!|>2100!|>2100;Objective|Wgt||;"));
    const QList<model::c41Objective*> nodes = model::GetPrioritizedObjectives();
    // Starts at index 1, so the first entry of the prioritized list is never printed.
    for (qsizetype k = 1; k < nodes.size(); ++k) {
        const model::c41Objective& node = *nodes.at(k);
        // Category rows carry rules above and below and have no ratings.
        if (node.bCategory()) {
            vp.SetTableLineStyle(printing::LineStyle::RulesAboveAndBelow);
            vp.SetFontBold(true);
            vp.TableRows(QStringLiteral("3000|600!|>2100!|>2100!|>2100;") + printing::TableText(node.ItemName()) + QStringLiteral("|;"));
            continue;
        }
        // The key is captured by value for the rating lambdas, which PrintRatedRow calls before it
        // returns.
        const int key = node.ItemKey();
        PrintRatedRow(first, last, node, node.bObjective(), [key](model::c53Outcome& o) { return o.RawObjScore(key); },
                      [key](model::c51Alternative& a) { return a.ExpectedRawObjScore(key); });
    }
}

void PrintSafetyMatrix(int first, int last)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetFontBold(true);
    // An empty bold row that separates the safety block from the objectives above it.
    vp.TableRows(QStringLiteral("3000|^600!|>2100!|>2100!|>2100;|||;"));
    vp.TableRows(kMoneyRow + QStringLiteral("Expected Safety Score") +
                 PerAlternative(first, last, [](model::c51Alternative& a) { return Score(a.ExpectedSafetyScore()); }) +
                 QStringLiteral(";|||;"));
    const QList<model::c41Objective*>& nodes = model::SafetyIssuesCollection();
    // Starts at index 1, so the first entry of the list is skipped, as it is for the objectives.
    for (qsizetype k = 1; k < nodes.size(); ++k) {
        const model::c41Objective& node = *nodes.at(k);
        const int key = node.ItemKey();
        PrintRatedRow(first, last, node, node.bSafetyIssue(), [key](model::c53Outcome& o) { return o.RawSafetyScore(key); },
                      [key](model::c51Alternative& a) { return a.ExpectedRawSafetyScore(key); });
    }
}

void PrintMatrixPage(int first, int last)
{
    // The header and footer are set before the title, and the blocks print top to bottom in this
    // order.
    SetPageHeaderFooter();
    PrintSectionTitle(QStringLiteral("Comparison of Alternatives"));
    PrintFinancialMatrix(first, last);
    PrintScoreAndProbabilities(first, last);
    PrintObjectivesMatrix(first, last);
    PrintSafetyMatrix(first, last);
}

}  // namespace

void PrintMatrix()
{
    // The pages change the font size, bold and line style; PushPrintSettings and PopPrintSettings
    // restore them for whatever prints next.
    PushPrintSettings();
    ForEachGroupOfThree(&PrintMatrixPage);
    PopPrintSettings();
}

}  // namespace reports::sections
