/*
 * Prints the resource value section. PrintNVCImpacts picks a band layout (tables per page and font
 * size) from the impact-table layout code and the number of alternatives, then prints the title
 * and the rounding notes. It then prints one table per alternative, each between a TableBands
 * Begin and End. PrintAlternativeImpacts builds each table from delimited row strings: a header
 * row, one row per valued resource, and a rounded total row. PushPrintSettings and
 * PopPrintSettings bracket the whole section.
 */
#include "reports/sections/sections.h"

#include "core/u91trace.h"
#include "core/u92utilities.h"
#include "model/c34nvctable.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "model/g34nvcresources.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "platform/grid/numberformat.h"
#include "reports/frmpreview.h"
#include "reports/pagefurniture.h"
#include "reports/printsettings.h"
#include "reports/sections/sectionnumbers.h"
#include "reports/sections/tablebands.h"

using model::OutcomeKind;
// The estimated loss: for every alternative, the NVC loss (or, when gains count, the impact) of
// each outcome resource by resource, the outcomes' totals and the alternative's expected impact.
namespace reports::sections {

namespace {

// The three formats share their column widths and differ only in the marks before them: '^' in the
// header, '>' in the body and, for the total row, in the label column too.
const QString kHeaderFormat = QStringLiteral("2880!|^1800!|^1800!|^1800!|^1800;");
const QString kResourceFormat = QStringLiteral("2880!|>1800!|>1800!|>1800!|>1800;");
const QString kTotalFormat = QStringLiteral(">2880!|>1800!|>1800!|>1800!|>1800;");
const QString kNotApplicable = QStringLiteral("n/a");

// Takes any numeric type and formats it with a grid format string such as "#,0" or "$#,0".
QString Money(auto value, const char* format)
{
    return grid::FormatNumber(value, QString::fromLatin1(format));
}

void PrintAlternativeImpacts(model::c51Alternative& alternative, int bodySize)
{
    printing::ReportDocument& vp = VSPrinter1();
    const auto target = alternative.Outcome(OutcomeKind::Target);
    const auto fallback = alternative.Outcome(OutcomeKind::Fallback);
    const auto extreme = model::GetExtremeOutcome();
    const bool showFallback = fallback->bShow();
    // A Target with 100% success leaves the Fallback and Extreme cells as n/a.
    const bool targetCertain = target->Success() == 100;
    // Reads the Fallback's success even when the Fallback is not shown, so a certain hidden
    // Fallback still marks the Extreme column n/a.
    const bool extremeCannotOccur = targetCertain || fallback->Success() == 100;

    vp.Paragraph(QString());
    // The table starts 150 twips below the title's lower rule, which a title that wraps moves down.
    vp.SetCurrentY(PrintSubTitle(QStringLiteral("Alternative ") + alternative.Label()) + 150);
    vp.SetTableLineStyle(printing::LineStyle::None);
    vp.SetFontSize(bodySize + 1);
    const QString percent = QStringLiteral(" (%1%)");
    const auto weight = [&](OutcomeKind kind) { return percent.arg(alternative.OutcomePercent(kind)); };
    // The header always has five cells. A hidden Fallback only empties its heading, so the columns
    // keep their places; weight(Target) gives, for example, " (60%)".
    vp.TableRows(kHeaderFormat + QStringLiteral("Item|Target Outcome") + weight(OutcomeKind::Target) + u'|'
                 + (showFallback ? QStringLiteral("Fallback Outcome") + weight(OutcomeKind::Fallback) : QString())
                 + QStringLiteral("|Extreme Outcome") + weight(OutcomeKind::Extreme)
                 + QStringLiteral("|Expected Impact;"));

    vp.SetFontSize(bodySize);
    vp.SetTableLineStyle(printing::LineStyle::RuleAbove);
    vp.SetFontBold(false);
    // Resources are numbered from 1, and one that no FMU values gets no row.
    for (int r = 1; r <= model::kNVCResourceCount; ++r) {
        if (!model::AnyFMUResourceValue(r))
            continue;
        // Here certainty is tested before visibility, so a certain Target prints n/a even in a
        // hidden Fallback column.
        const QString fallbackCell = targetCertain  ? kNotApplicable
                                     : !showFallback ? QString()
                                                     : Money(fallback->NVCResourceLoss(r), "#,0");
        const QString extremeCell = extremeCannotOccur ? kNotApplicable : Money(extreme->NVCResourceLoss(r), "#,0");
        // The trailing empty cell is the Expected Impact column, which only the total row fills.
        vp.TableRows(kResourceFormat + printing::TableText(model::GetResourceName(r)) + u'|' + Money(target->NVCResourceLoss(r), "#,0") + u'|'
                     + fallbackCell + u'|' + extremeCell + QStringLiteral("|;"));
    }

    // This setting applies to the total row alone and is set back to 0 after it.
    vp.SetTableRowSetting(50);
    vp.SetFontSize(bodySize + 1);
    const auto total = [](model::c53Outcome& outcome) {
        // Rounds to 3 significant digits before formatting: 123,456 becomes "$123,000".
        return Money(core::RoundSignificant(outcome.NVCLoss(), 3), "$#,0");
    };
    // Unlike the resource rows, the total row tests visibility first, so a hidden Fallback stays
    // blank.
    const QString fallbackTotal = !showFallback ? QString() : targetCertain ? kNotApplicable : total(*fallback);
    const QString extremeTotal = extremeCannotOccur ? kNotApplicable : total(*extreme);
    vp.TableRows(kTotalFormat + QStringLiteral("Total (rounded)|") + total(*target) + u'|' + fallbackTotal + u'|'
                 + extremeTotal + u'|' + Money(alternative.ExpectedNVCLoss(), "$#,0") + u';');
    vp.SetTableRowSetting(0);
}

}  // namespace

void PrintNVCImpacts()
{
    core::Trace(QStringLiteral("rImpacts.PrintNVCImpacts"));
    const auto alternatives = model::GetAlternatives().Items();
    const int count = int(alternatives.size());
    // Both the number of tables per page and their font size depend on the layout code and on how
    // many alternatives there are.
    const BandLayout layout = BandLayoutFor(GetImpactTableLayout(), count);
    const int perPage = layout.tablesPerPage;
    const int bodySize = layout.fontSize;

    printing::ReportDocument& vp = VSPrinter1();
    PushPrintSettings();
    SetPageHeaderFooter();
    // The same reading of the option as the model's figures below.
    PrintSectionTitle(model::UseNVCGains() ? QStringLiteral("Impact on Resource Values")
                                           : QStringLiteral("Resource Value Losses"));
    vp.SetFontSize(10);
    vp.Paragraph(QStringLiteral("Note: Outcome values, including totals, are rounded to 3 significant digits counting from the left."));
    vp.Paragraph(QStringLiteral("Expected Impact is rounded to 2 significant digits."));
    vp.Paragraph(QString());
    // The first band starts at 2040 twips, and the bands share 12000: with 3 per page, each band
    // is 4000 tall.
    TableBands bands(2040, 12000 / perPage, perPage);
    for (const auto& alternative : alternatives) {
        bands.Begin();
        PrintAlternativeImpacts(*alternative, bodySize);
        bands.End();
    }
    PopPrintSettings();
}

}  // namespace reports::sections
