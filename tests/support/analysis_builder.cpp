/*
 * Builds synthetic analyses for tests in a datafile copied from a template. BuildAnalysis fills
 * units and their cost tables, resource types, objectives and safety issues, and values at risk.
 * It adds alternatives with target and fallback outcomes plus the extreme outcome, then ratings,
 * protection and resource lines, all inside one transaction. Every amount is derived from loop
 * indices, so each run gives the same data. LengthenEntries rewrites names to 150 characters and
 * amounts to nine or ten digits through direct SQL, ComputeMatrix sums the model's computed
 * results into one checksum, and OpenAnalysis builds such a file and keeps it open while it lives.
 */
#include "support/analysis_builder.h"

#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/g2situation.h"
#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "model/c33fmu.h"
#include "model/c41objective.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/c62rating.h"
#include "model/c64burnarea.h"
#include "model/c66itemimpact.h"
#include "model/c67sruselist.h"
#include "model/g33fmus.h"
#include "model/g34nvcresources.h"
#include "model/g36threateneditems.h"
#include "model/g38srtypes.h"
#include "model/g41objectives.h"
#include "model/g42safetyissues.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"
#include "model/g68sruses.h"
#include "model/modeldata.h"
#include "platform/dao/dao.h"

#include <QFile>
#include <QList>

#include <cstdio>
#include <memory>

using model::OutcomeKind;
namespace testsupport {

namespace {

// Categories of the template's objectives tree.
constexpr int kFirstCategory = 3;
// With kFirstCategory, objectives cycle through categories 3 to 7.
constexpr int kCategoryCount = 5;

// Indices used with these tables run 0 to 5, so one pick in six takes the last entry, a bare
// number rather than a labelled percentage.
const char* const kProtectionLabels[] = {"No (0%)", "Slightly (25%)", "Partly (50%)", "Mostly (75%)",
                                         "Yes (100%)", "40"};
const char* const kProbabilityLabels[] = {"Very Low (5%)", "Low (25%)", "Medium (50%)", "High (75%)",
                                          "Very High (95%)", "30"};

// The names and amounts of the analysis: as given, or (longNames) names run on to 150 characters
// and amounts a thousand times larger, to nine digits.
struct Style {
    // Copied from AnalysisSize::longNames; when false, Name and Amount return their input
    // unchanged.
    bool longNames = false;

    QString Name(const QString& base) const
    {
        if (!longNames)
            return base;
        static const QString kMore = QStringLiteral(
            " along the north fork of the river above the old mill road, below the lookout on Cedar Ridge and"
            " east of the Pine Flats homes and the power line corridor to the south");
        // The suffix alone is 166 characters, so every long name is cut to exactly 150, with the
        // base kept at the front.
        return (base + kMore).left(150);
    }
    // Amounts scale by 1000 in long mode, e.g. a 12000 unit cost becomes 12,000,000.
    double Amount(double value) const { return longNames ? value * 1000 : value; }
};

void BuildTables(int fmuKey, int seed, const Style& style)
{
    model::c34NVCTable* nvc = model::GetNVCTable(fmuKey);
    // Each cell is ((r + fil + seed) % 7 - 4) * 10 * fil, so before scaling it runs from -40 to 20
    // times the level. For example, r = 1, fil = 1, seed = 0 gives (2 - 4) * 10 = -20.
    for (int r = 1; r <= model::kNVCResourceCount; ++r)
        for (int fil = 1; fil <= model::kFILCount; ++fil)
            nvc->SetNVCCellValue(r, fil, float(style.Amount(float(((r + fil + seed) % 7) - 4) * 10.0f * float(fil))));
    nvc->SaveChanges();
    model::c35AACTable* aac = model::GetAACTable(fmuKey);
    // Brackets past the fourth get a zero top size, while the fifth still gets a cost of 150.
    const float tops[] = {10, 100, 1000, 10000, 0, 0, 0, 0, 0};
    const float costs[] = {900, 600, 400, 250, 150, 0, 0, 0, 0};
    for (int b = 1; b <= model::kCostBracketCount; ++b) {
        aac->SetTopSize(b, tops[b - 1]);
        // The seed raises each cost by 5 per step, e.g. bracket 1 of the second unit (seed 2)
        // costs 900 + 10 = 910.
        aac->SetCost(b, float(style.Amount(costs[b - 1] + float(seed * 5))));
    }
    aac->SaveChanges();
}

QList<int> BuildFMUs(const AnalysisSize& size, const Style& style)
{
    // Tables under key 0 are built first with seed 0; SetOutcome uses the burn area under key 0
    // when no units exist.
    BuildTables(0, 0, style);
    for (int i = 1; i <= size.fmus; ++i)
        model::NewFMU(QString(), style.Name(QStringLiteral("Unit-%1").arg(i)));
    // The cached unit list is cleared after adding and before reading, so the keys come from a
    // fresh read.
    model::ClearFMUs();
    QList<int> keys;
    for (const model::c33FMU* fmu : model::GetFMUs())
        keys.append(fmu->ItemKey());
    for (int i = 0; i < keys.size(); ++i)
        BuildTables(keys[i], i + 1, style);
    return keys;
}

QList<int> BuildResourceTypes(const Style& style)
{
    struct Type { const char* longName; const char* shortName; const char* unitType; const char* unit; double cost; };
    const Type types[] = {
        {"Type 1 Crew", "T1C", "time", "crew-day", 12000}, {"Type 2 Crew", "T2C", "time", "crew-day", 8500},
        {"Engine, Type 3", "E3", "time", "engine-day", 3200}, {"Dozer", "DZR", "time", "dozer-day", 4100},
        {"Heavy Helicopter", "H1", "time", "hour", 7800}, {"Air Tanker Load", "AT", "item", "load", 9500},
        {"Portable Pump Kit", "PMP", "item", "kit", 650}, {"Incident Team", "IMT", "time", "day", 45000},
        {"Hose, 1000 ft", "HOSE", "item", "roll", 300}, {"Water Tender", "WT", "Time", "day", 1800},
    };
    // Rows are written straight into the table under parent key 1, with child indices 1 to 10 in
    // list order; only the long name and the cost follow the style.
    auto rs = model::Db().OpenTable(QStringLiteral("SRTypes"));
    int index = 0;
    for (const Type& t : types) {
        rs->AddNew();
        rs->SetField(QStringLiteral("ChildIndex"), ++index);
        rs->SetField(QStringLiteral("ParentKey"), 1);
        rs->SetField(QStringLiteral("LongName"), style.Name(QString::fromLatin1(t.longName)));
        rs->SetField(QStringLiteral("ShortName"), QString::fromLatin1(t.shortName));
        rs->SetField(QStringLiteral("UnitType"), QString::fromLatin1(t.unitType));
        rs->SetField(QStringLiteral("UnitName"), QString::fromLatin1(t.unit));
        rs->SetField(QStringLiteral("UnitCost"), style.Amount(t.cost));
        rs->Update();
    }
    rs->Close();
    model::SetSRDataSource(QStringLiteral("Unit resource list, season rates"));
    model::SaveSRDataSource();
    // The cached types are cleared first, so the keys are read back after the rows above were
    // added.
    model::ClearSRTypes();
    QList<int> keys;
    for (const auto& entry : model::SRTypeListEntries())
        keys.append(entry.Key);
    return keys;
}

void BuildCriteria(const AnalysisSize& size, const Style& style)
{
    for (int i = 0; i < size.objectives; ++i) {
        const QString name = style.Name(QStringLiteral("Objective %1").arg(i + 1));
        // i % 5 spreads objectives over the five categories, e.g. objective 6 (i = 5) lands in
        // category 3 again.
        model::c41Objective* o = model::AddObjective(name, kFirstCategory + i % kCategoryCount);
        o->SetItemName(name);
        o->SetPriority(i % 11);   // some at 0: left out of the prioritized list
        o->SaveChanges();
    }
    model::ClearObjectives();
    for (int i = 0; i < size.safetyIssues; ++i) {
        const QString name = style.Name(QStringLiteral("Safety issue %1").arg(i + 1));
        model::c41Objective* s = model::AddSafetyIssue(name);
        s->SetItemName(name);
        // Safety priorities run from 10 down to 5 and repeat every six issues.
        s->SetPriority(10 - i % 6);
        s->SaveChanges();
    }
    model::ClearSafetyIssues();
}

void BuildValuesAtRisk(const AnalysisSize& size, const Style& style)
{
    for (int i = 0; i < size.valuesAtRisk; ++i) {
        auto item = model::AddThreatenedItem(style.Name(QStringLiteral("Value at risk %1").arg(i + 1)));
        // For example, i = 1 gives 1000 * 38 + 12.5 = 38012.5; the % 500 keeps the multiplier at
        // 500 or below.
        item->SetPotentialLoss(style.Amount(1000.0 * double(1 + (i * 37) % 500) + 12.5 * i));
        item->SetProbabilityLabel(QString::fromLatin1(kProbabilityLabels[i % 6]));
        item->SetNotes(QStringLiteral("Notes on value %1").arg(i + 1));
        item->SaveChanges();
    }
}

void SetOutcome(model::c53Outcome& o, int seed, model::CostSource costSource, const QList<int>& fmuKeys,
                const Style& style)
{
    // The % binds before the +, so fire sizes run from 200 to 9199; seed 1 gives 373.
    o.SetFireSize(QString::number(200 + seed * 173 % 9000));
    // Contain times run 2 to 6 and control times 6 to 14.
    o.SetContainTimeString(QString::number(2 + seed % 5));
    o.SetControlTimeString(QString::number(6 + seed % 9));
    o.SetDailyContainCost(float(style.Amount(20000 + 1500 * (seed % 7))));
    o.SetDailyControlCost(float(style.Amount(6000 + 500 * (seed % 5))));
    o.SetAdjustedCost(float(style.Amount(150000 + 12345 * (seed % 11))));
    o.SetCostSource(costSource);
    o.SetCostRationale(QStringLiteral("Estimated from similar fires"));
    o.SaveChanges();
    // With no units the burn goes to the area under key 0, which gets FIL portions and no unit
    // portion.
    if (fmuKeys.isEmpty()) {
        model::c64BurnArea* area = o.BurnArea(0);
        for (int fil = 1; fil <= model::kFILCount; ++fil)
            area->SetFILPortion(fil, (seed + fil) % 4);
        area->SaveChanges();
        return;
    }
    for (int i = 0; i < fmuKeys.size(); ++i) {
        model::c64BurnArea* area = o.BurnArea(fmuKeys[i]);
        // One unit in five, by seed + i, gets a zero portion and the rest get 10 to 99, e.g. seed
        // 1, i = 0 gives 10 + 7 = 17.
        area->SetFMUPortion((seed + i) % 5 == 0 ? 0 : 10 + (seed * 7 + i * 3) % 90);
        for (int fil = 1; fil <= model::kFILCount; ++fil)
            area->SetFILPortion(fil, (seed + i + fil) % 4);
        area->SaveChanges();
    }
}

QList<std::shared_ptr<model::c53Outcome>> BuildAlternatives(const AnalysisSize& size, const QList<int>& fmuKeys,
                                                            const Style& style)
{
    using model::CostSource;
    const CostSource sources[] = {CostSource::BySize, CostSource::ResourceList, CostSource::Daily, CostSource::Entered};
    QList<std::shared_ptr<model::c53Outcome>> outcomes;
    for (int i = 0; i < size.alternatives; ++i) {
        // Codes cycle A to Z, so more than 26 alternatives reuse letters.
        auto alt = model::AddAlternative(QString(QChar('A' + i % 26)));
        alt->SetHeading(style.Name(QStringLiteral("Strategy %1").arg(i + 1)));
        alt->SaveChanges();
        auto target = alt->Outcome(OutcomeKind::Target);
        // Target success runs 40 to 100. Target seeds are odd and fallback seeds even, so an
        // alternative's two outcomes never share a seed.
        target->SetSuccess(40 + (i * 13) % 61);
        SetOutcome(*target, i * 2 + 1, sources[i % 4], fmuKeys, style);
        outcomes.append(target);
        auto fallback = alt->Outcome(OutcomeKind::Fallback);
        // Unless everyFallback is set, every third alternative (i % 3 == 2) keeps a blank
        // fallback. That fallback is still appended, so it still gets ratings, protection and
        // resource lines.
        if (size.everyFallback || i % 3 != 2) {
            fallback->SetSuccess(30 + (i * 17) % 71);
            // The fallback's cost source is one step ahead of the target's in the rotation.
            SetOutcome(*fallback, i * 2 + 2, sources[(i + 1) % 4], fmuKeys, style);
        }
        outcomes.append(fallback);
    }
    auto extreme = model::GetExtremeOutcome();
    // The extreme outcome is set with an entered cost and appended last, so the returned list is
    // never empty.
    SetOutcome(*extreme, 97, model::CostSource::Entered, fmuKeys, style);
    outcomes.append(extreme);
    return outcomes;
}

void BuildRatings(const QList<std::shared_ptr<model::c53Outcome>>& outcomes)
{
    QList<int> objectives;
    // Only entries flagged as objectives or as safety issues are rated; anything else in the
    // collections is skipped.
    for (const model::c41Objective* o : model::ObjectivesCollection())
        if (o->bObjective())
            objectives.append(o->ItemKey());
    QList<int> safety;
    for (const model::c41Objective* s : model::SafetyIssuesCollection())
        if (s->bSafetyIssue())
            safety.append(s->ItemKey());
    // n runs on across all outcomes, so scores vary from outcome to outcome. Objective scores step
    // by 1 and safety scores by 3, both reduced to 0 to 10.
    int n = 0;
    for (const auto& outcome : outcomes) {
        for (int key : objectives) {
            model::c62Rating r;
            r.Initialize(outcome->ItemKey(), key, model::Criteria::Objectives, model::RatingLevel::Criterion);
            r.SetRawScore(float(++n % 11));
            r.SaveChanges();
        }
        for (int key : safety) {
            model::c62Rating r;
            r.Initialize(outcome->ItemKey(), key, model::Criteria::Safety, model::RatingLevel::Criterion);
            r.SetRawScore(float((n += 3) % 11));
            r.SaveChanges();
        }
    }
}

void BuildProtection(const QList<std::shared_ptr<model::c53Outcome>>& outcomes)
{
    int n = 0;
    for (const auto& outcome : outcomes) {
        for (const auto& item : model::GetThreatenedItems()) {
            // n counts every outcome and item pair, so one pair in four gets no row.
            if (++n % 4 == 0)
                continue;   // never rated: no row, no protection
            model::c66ItemImpact impact;
            impact.Initialize(outcome->ItemKey(), item->ItemKey());
            impact.SetProtectionLabel(QString::fromLatin1(kProtectionLabels[n % 6]));
            impact.SaveChanges();
        }
    }
}

void BuildResourceLines(const AnalysisSize& size, const QList<std::shared_ptr<model::c53Outcome>>& outcomes,
                        const QList<int>& typeKeys)
{
    for (int i = 0; i < size.resourceLines; ++i) {
        // Lines are dealt round-robin over outcomes and resource types. Outcomes always holds at
        // least the extreme outcome, and typeKeys must not be empty.
        const auto& outcome = outcomes[i % outcomes.size()];
        auto line = outcome->SRUseList().NewSRUse(typeKeys[i % typeKeys.size()]);
        // Quantities run 1 to 6 and time periods 1 to 10.
        line->SetQuantity(1 + i % 6);
        line->SetTimePeriods(1 + i % 10);
        line->SaveChanges();
    }
}

} // namespace

// Adds every expected score, cost, loss, size and outcome percent of each alternative, plus the
// least-cost alternative's key when there is one, into one number to compare across runs.
double ComputeMatrix()
{
    double checksum = 0;
    QList<int> objectives, categories, safety;
    // Objectives come from the prioritized list, so those at priority 0 add nothing. Entries
    // flagged as categories add their category score instead.
    for (const model::c41Objective* o : model::GetPrioritizedObjectives())
        (o->bCategory() ? categories : objectives).append(o->ItemKey());
    for (const model::c41Objective* s : model::SafetyIssuesCollection())
        if (s->bSafetyIssue())
            safety.append(s->ItemKey());
    for (const auto& alt : model::GetAlternatives()) {
        checksum += alt->ExpectedScore() + alt->ExpectedSafetyScore();
        for (int key : categories)
            checksum += alt->ExpectedCategoryScore(key);
        for (int key : objectives)
            checksum += alt->ExpectedWgtObjScore(key) + alt->ExpectedRawObjScore(key);
        for (int key : safety)
            checksum += alt->ExpectedWgtSafetyScore(key) + alt->ExpectedRawSafetyScore(key);
        checksum += alt->ExpectedProtection() + alt->ExpectedNVCLoss() + alt->ExpectedLoss() + alt->ExpectedCost();
        checksum += alt->EstimatedCost() + alt->EstimatedSize();
        for (const OutcomeKind kind : model::kOutcomeKinds)
            checksum += alt->OutcomePercent(kind);
    }
    if (const auto least = model::GetLeastCostAlternative())
        checksum += least->ItemKey();
    return checksum;
}

// Fills the situation's general fields by item key and adds six topics, each with a heading,
// instructions and an RTF narrative, then saves once.
void BuildSituation()
{
    const std::pair<int, const char*> general[] = {
        {221, "17"}, {11, "Cedar Ridge"}, {52, "CA-SQF-001234"}, {61, "07/12/2026"}, {62, "1420"},
        {222, "07/14/2026"}, {223, "0600"}, {53, "USFS, CAL FIRE"}, {55, "South Ops"},
        {54, "Sequoia National Forest"}, {217, "P5K2LM"}, {57, "12,500"}};
    for (const auto& [key, text] : general)
        core::GetSituationItem(key)->SetBody(QString::fromLatin1(text));
    const struct {
        const char* heading;
        const char* instructions;
        const char* narrative;
    } topics[] = {
        {"Weather", "Give the forecast for the next 72 hours and any red flag warnings.",
         "Red flag warning through Thursday evening.\\par Winds SW 15 to 25 mph, gusts to 40 on the ridges; "
         "minimum humidity 8 to 12 percent.\\par A cooling trend is expected from Saturday."},
        {"Fuels", "Describe the fuel types and their moisture.",
         "Chaparral and mixed conifer with heavy dead and down.\\par 1000-hour fuels at 9 percent, live fuel "
         "moisture 68 percent."},
        {"Topography", "", "Steep drainages running north into the river canyon; slopes of 40 to 70 percent."},
        {"Fire behavior", "Expected spread, spotting and intensity.",
         "Active runs in the afternoon with spotting up to half a mile.\\par Flame lengths of 8 to 20 feet in "
         "chaparral."},
        {"Smoke", "", "Smoke settles in the valley overnight; Highway 190 may need pilot cars."},
        {"Resources committed", "", "Two type 2 crews, four engines, one dozer and a type 1 helicopter."},
    };
    for (const auto& t : topics) {
        core::c0Item* topic = core::GetSituationItem(core::NewSituationTopic(QString::fromLatin1(t.heading)));
        topic->SetHeading(QString::fromLatin1(t.heading));
        topic->SetItemText(QString::fromLatin1(t.instructions));
        // The narrative goes where the default body has an empty paragraph before its closing
        // brace, and its \par words become paragraph breaks. Where that text is absent, replace
        // leaves the default body as it is.
        topic->SetBody(QString(core::kDefaultItemBody)
                           .replace(QStringLiteral("\\pard \\par }"),
                                    QStringLiteral("\\pard ") + QString::fromLatin1(t.narrative) + QStringLiteral("\\par }")));
    }
    core::SaveSituation();
}

namespace {

// LongEntry uses the front of this stem, and IsLongEntry looks for its first 100 characters.
const QString kLongStem = QStringLiteral(
    "Upper Kestrel Creek municipal watershed and spotted owl nesting habitat east of the Forest Road 12 "
    "junction, below the ridge and above the Bear Creek summer homes along the river");

QString LongEntry(const QString& what, int n)
{
    const QString& stem = kLongStem;
    const QString end = QStringLiteral(", %1 %2").arg(what).arg(n);
    // The stem is cut so that stem plus suffix is exactly 150 characters, e.g. ", strategy 3" is
    // 12 long and keeps 138 characters of stem.
    return stem.left(150 - end.size()) + end;
}

} // namespace

// Matches any LongEntry text whose suffix leaves at least 100 stem characters, which holds for
// suffixes up to 50 characters.
bool IsLongEntry(const QString& text) { return text.contains(kLongStem.left(100)); }

void LengthenEntries()
{
    // Caches are cleared before the direct SQL writes and again after, so model objects are read
    // afresh from the database afterwards.
    ClearModelCaches();
    dao::Database& db = model::Db();
    // All renames and amount updates commit together.
    dao::Transaction trans(db);
    const auto rename = [&](const QString& select, const QString& update, const QString& what) {
        // All keys are read first, in key order, and the new names are numbered from 1 in that
        // order.
        QVariantList keys;
        for (auto rs = db.OpenRecordset(select); !rs->Eof(); rs->MoveNext())
            keys.append(rs->Field(0));
        for (int i = 0; i < keys.size(); ++i)
            db.Execute(update, {LongEntry(what, i + 1), keys[i]});
    };
    rename(QStringLiteral("SELECT \"Key\" FROM FMZList ORDER BY \"Key\""),
           QStringLiteral("UPDATE FMZList SET Name = ? WHERE \"Key\" = ?"), QStringLiteral("fire management unit"));
    rename(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 23 ORDER BY ItemKey"),
           QStringLiteral("UPDATE Items SET ItemName = ? WHERE ItemKey = ?"), QStringLiteral("value at risk"));
    rename(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 26 ORDER BY ItemKey"),
           QStringLiteral("UPDATE Items SET Heading = ? WHERE ItemKey = ?"), QStringLiteral("strategy"));
    // Numbered parameters put the same name into both Heading and ItemName.
    rename(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 22 ORDER BY ItemKey"),
           QStringLiteral("UPDATE Items SET Heading = ?1, ItemName = ?1 WHERE ItemKey = ?2"), QStringLiteral("topic"));
    rename(QStringLiteral("SELECT \"Key\" FROM Objectives WHERE ParentKey >= 2 ORDER BY \"Key\""),
           QStringLiteral("UPDATE Objectives SET Name = ? WHERE \"Key\" = ?"), QStringLiteral("objective"));
    rename(QStringLiteral("SELECT ItemKey FROM SRTypes ORDER BY ItemKey"),
           QStringLiteral("UPDATE SRTypes SET LongName = ? WHERE ItemKey = ?"), QStringLiteral("resource"));
    // Adds three new management areas with long names and the default body.
    for (int i = 1; i <= 3; ++i)
        core::NewRMA(LongEntry(QStringLiteral("management area"), i), QString(core::kDefaultItemBody));
    core::SaveRMAs();
    core::GetSituationItem(11)->SetBody(LongEntry(QStringLiteral("fire"), 1));
    core::SaveSituation();

    // Amounts typed as they come (a loss, an estimate), nine digits; rates, counts and sizes so
    // that what they make (a daily cost, a resource list, a loss over the fire) comes to nine or
    // ten digits too.
    db.Execute(QStringLiteral("UPDATE ValuesAtRisk SET PotentialLoss = 987654321 - 1000 * ItemKey"));
    db.Execute(QStringLiteral("UPDATE Outcomes SET FireSize = 123456 + 1000 * ItemKey, ContainTime = 100 + ItemKey, "
                              "ControlTime = 300 + ItemKey, DailyContainCost = 1234567 + ItemKey, "
                              "DailyControlCost = 2345678 + ItemKey, AdjustedCost = 456789012 + ItemKey"));
    db.Execute(QStringLiteral("UPDATE SRTypes SET UnitCost = 12345 + ItemKey"));
    db.Execute(QStringLiteral("UPDATE SRUses SET Quantity = 9000 + ItemKey % 1000"));
    // Every row gets the same six per-acre values, with mixed signs.
    db.Execute(QStringLiteral("UPDATE NVCPerAcre SET FIL1 = -1100, FIL2 = -2345, FIL3 = 3456, FIL4 = -4567, "
                              "FIL5 = -5678, FIL6 = -9999"));
    // Only brackets with a positive top size get a cost.
    db.Execute(QStringLiteral("UPDATE SuppressionPerAcreCost SET Cost = 7890 + Sequence WHERE TopSize > 0"));
    trans.commit();
    ClearModelCaches();
}

// Clears the cached item, unit, resource, value, type, issue, objective and alternative lists and
// resets the resource-use key. Callers run it around bulk writes and after closing a file.
void ClearModelCaches()
{
    core::ClearItems();
    model::ClearFMUs();
    model::ClearNVCResources();
    model::ClearThreatenedItems();
    model::ClearSRTypes();
    model::ClearSafetyIssues();
    model::ClearObjectives();
    model::ClearAlternatives();
    model::ResetSRUseKey();
}

void BuildAnalysis(const AnalysisSize& size)
{
    ClearModelCaches();
    // One transaction covers the whole build; ClearModelCaches runs before it and after the
    // commit.
    dao::Transaction trans(model::Db());
    const Style style{size.longNames};
    // Order matters: units and types supply keys that later steps use, and ratings, protection and
    // resource lines need the outcomes made with the alternatives.
    const QList<int> fmuKeys = BuildFMUs(size, style);
    const QList<int> typeKeys = BuildResourceTypes(style);
    BuildCriteria(size, style);
    BuildValuesAtRisk(size, style);
    const auto outcomes = BuildAlternatives(size, fmuKeys, style);
    BuildRatings(outcomes);
    BuildProtection(outcomes);
    BuildResourceLines(size, outcomes, typeKeys);
    // The first alternative is selected when any exist.
    if (!model::GetAlternatives().IsEmpty())
        model::SetSelectedAlternative(*model::GetAlternatives().At(0));
    trans.commit();
    ClearModelCaches();
}

bool CreateAnalysisFile(const QString& templatePath, const QString& path, const AnalysisSize& size, QString* error)
{
    // Any earlier file is removed, because QFile::copy does not overwrite an existing one.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path)) {
        if (error)
            *error = QStringLiteral("cannot copy the template ") + templatePath;
        return false;
    }
    // Owner read and write, so the copy can be written whatever the template's permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!core::OpenDatafile(path)) {
        // error is optional and gets a reason only when a pointer is given.
        if (error)
            *error = QStringLiteral("cannot open ") + path;
        return false;
    }
    BuildAnalysis(size);
    // The finished file is closed and caches cleared, so the caller is left with no open datafile.
    core::CloseDatafile();
    ClearModelCaches();
    return true;
}

OpenAnalysis::OpenAnalysis(const AnalysisSize& size)
{
    // The file is built in mDir from the TLM.new template in the application folder.
    mPath = mDir.filePath(QStringLiteral("Large.tlm"));
    QString error;
    mOk = CreateAnalysisFile(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), mPath, size, &error);
    // After building, the file is opened again and stays open until the destructor.
    if (mOk && !core::OpenDatafile(mPath)) {
        mOk = false;
        error = QStringLiteral("cannot open ") + mPath;
    }
    // Failure is only printed to stderr and recorded in mOk; nothing is thrown.
    if (!mOk)
        std::fprintf(stderr, "cannot build the analysis: %s\n", qPrintable(error));
}

OpenAnalysis::~OpenAnalysis()
{
    // Only a file that this object opened is closed.
    if (mOk)
        core::CloseDatafile();
}

int AddCostedAlternative(const CostedAlternative& a)
{
    // The new code letter follows the count of existing alternatives, e.g. with two alternatives
    // it gets C.
    const int n = model::GetAlternatives().Count();
    auto alt = model::AddAlternative(QString(QChar('A' + n)));
    alt->SetHeading(a.heading);
    alt->SaveChanges();
    auto target = alt->Outcome(OutcomeKind::Target);
    target->SetSuccess(a.targetSuccess);
    // Both outcomes use entered costs, with the adjusted costs given in the argument.
    target->SetCostSource(model::CostSource::Entered);
    target->SetAdjustedCost(float(a.targetCost));
    target->SaveChanges();
    auto fallback = alt->Outcome(OutcomeKind::Fallback);
    fallback->SetSuccess(a.fallbackSuccess);
    fallback->SetCostSource(model::CostSource::Entered);
    fallback->SetAdjustedCost(float(a.fallbackCost));
    fallback->SaveChanges();
    return alt->ItemKey();
}

} // namespace testsupport
