/*
 * Exercises the decision model's alternatives and their outcomes against the database that
 * DecisionFixture provides. Each test drives the model's functions and then checks the result in
 * the model's objects and in the stored rows. Many tests write rows directly with db().Execute to
 * imitate damaged or foreign files, then call reload() to check what survives a round trip. The
 * fixture's two helpers read stored values directly, so the assertions do not depend on the
 * model's cached objects.
 */
#include "decision_fixture.h"

#include "core/g0items.h"
#include "core/u14properties.h"
#include "model/c51alternative.h"
#include "model/c62rating.h"
#include "model/c66itemimpact.h"
#include "model/c67sruselist.h"
#include "model/g36threateneditems.h"
#include "model/g51alternatives.h"
#include "model/g53outcomes.h"

using model::OutcomeKind;
using namespace model;

namespace {

// Adds two query helpers so tests can inspect the stored rows rather than only the model objects.
class Alternatives : public DecisionFixture {
protected:
    // count() returns the query's first column as an int, as the FireSize checks further down
    // confirm, so here it reads a stored sibling position rather than a tally.
    int childIndex(int key)
    {
        return count(QStringLiteral("SELECT ChildIndex FROM Items WHERE ItemKey = ?"), {key});
    }
    // Placeholders can bind only values, so the table and column names are spliced into the SQL
    // text. Callers pass fixed literals; only the key is bound.
    int rowsUnder(const char* table, const char* field, int key)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(field)),
                     {key});
    }
};

TEST_F(Alternatives, NewAlternativeHasATargetAndAHiddenFallback)
{
    // The list was never loaded: adding must neither fail nor list the alternative twice.
    auto alt = AddAlternative(QStringLiteral("A"));
    EXPECT_EQ(GetAlternatives().Count(), 1);
    EXPECT_EQ(alt->Label(), QStringLiteral("A. "));
    EXPECT_EQ(alt->Body(), core::kDefaultItemBody);
    EXPECT_EQ(alt->Outcome(OutcomeKind::Target)->Success(), 100);
    EXPECT_FALSE(alt->Outcome(OutcomeKind::Fallback)->bShow());
    // A new alternative puts its whole weight on Target: 100 there and 0 on Extreme.
    EXPECT_EQ(alt->OutcomePercent(OutcomeKind::Target), 100);
    EXPECT_EQ(alt->OutcomePercent(OutcomeKind::Extreme), 0);
    EXPECT_EQ(alt->Outcome(OutcomeKind::Target)->ItemKey(), 2);   // above the template's Extreme outcome
    EXPECT_EQ(alt->Outcome(OutcomeKind::Fallback)->ItemKey(), 3);
    // The extreme outcome belongs to no alternative and is reached only through GetExtremeOutcome.
    EXPECT_EQ(alt->Outcome(OutcomeKind::Extreme), nullptr);
    // With no FMU defined, an outcome still gets exactly one burn-area row.
    EXPECT_EQ(rowsUnder("OutcomeFMZs", "OutcomeKey", 2), 1);

    alt->SetHeading(QStringLiteral("Direct attack"));
    // The heading is saved and reloaded, so the label below is read back from the file rather than
    // from the cached object.
    SaveAlternatives();
    reload();
    EXPECT_EQ(GetAlternative(alt->ItemKey())->Label(), QStringLiteral("A. Direct attack"));
    EXPECT_EQ(AlternativeListEntries(), (QList<core::ListEntry>{{QStringLiteral("A. Direct attack"), alt->ItemKey()}}));
}

TEST_F(Alternatives, NewOutcomesGetABurnAreaInEveryFMU)
{
    // With two FMUs the expected count is 3, which is the one row from the no-FMU case plus one
    // per FMU. ClearFMUs runs first, and the FMUs are still found afterwards.
    NewFMU(QString(), QStringLiteral("North"));
    NewFMU(QString(), QStringLiteral("South"));
    ClearFMUs();
    auto alt = AddAlternative(QStringLiteral("A"));
    for (const OutcomeKind kind : kAlternativeOutcomeKinds)
        EXPECT_EQ(rowsUnder("OutcomeFMZs", "OutcomeKey", alt->Outcome(kind)->ItemKey()), 3) << int(kind);
}

TEST_F(Alternatives, DeletingKeepsTheOthersPlacesAndRemovesEveryDependentRow)
{
    auto a = AddAlternative(QStringLiteral("A"));
    auto b = AddAlternative(QStringLiteral("B"));
    auto c = AddAlternative(QStringLiteral("C"));
    // The key is captured before deletion so the target's burn-area rows can be checked once the
    // alternative is gone.
    const int bTarget = b->Outcome(OutcomeKind::Target)->ItemKey();
    DeleteAlternative(b->ItemKey());
    EXPECT_EQ(GetAlternatives().Count(), 2);
    EXPECT_EQ(GetAlternative(b->ItemKey()), nullptr);
    // Deleting B does not renumber its siblings: A stays at 1 and C at 3, leaving a gap at 2.
    EXPECT_EQ(childIndex(a->ItemKey()), 1);
    EXPECT_EQ(childIndex(c->ItemKey()), 3);
    EXPECT_EQ(rowsUnder("Outcomes", "ParentKey", b->ItemKey()), 0);
    EXPECT_EQ(rowsUnder("OutcomeFMZs", "OutcomeKey", bTarget), 0);
    DeleteAlternative(b->ItemKey());   // already gone: nothing happens
    EXPECT_EQ(GetAlternatives().Count(), 2);
}

TEST_F(Alternatives, ReAddedAlternativeInheritsNothingFromADeletedOne)
{
    // Attaches a dependent row of each kind to the old target, so that a freshly added alternative
    // reusing the same keys would expose any row the delete left behind.
    auto item = AddThreatenedItem(QStringLiteral("Cabins"));
    item->SetPotentialLoss(10000);
    item->SaveChanges();
    auto old = AddAlternative(QStringLiteral("A"));
    auto target = old->Outcome(OutcomeKind::Target);
    target->SetSuccess(40);
    target->SaveChanges();
    c66ItemImpact impact;
    impact.Initialize(target->ItemKey(), item->ItemKey());
    impact.SetbProtected(true);
    impact.SaveChanges();
    c62Rating rating;
    rating.Initialize(target->ItemKey(), 3, model::Criteria::Objectives, model::RatingLevel::Criterion);
    rating.SetRawScore(9);
    rating.SaveChanges();
    db().Execute(QStringLiteral("INSERT INTO SRUses (ItemKey, OutcomeKey, ItemIndex, SRTypeKey, Quantity, Periods) "
                                "VALUES (77, ?, 1, 1, 1, 1)"), {target->ItemKey()});
    db().Execute(QStringLiteral("INSERT INTO ItemImpacts (OutcomeKey, ItemKey, ItemLoss) VALUES (?, ?, 5)"),
                 {target->ItemKey(), item->ItemKey()});
    const int oldTargetKey = target->ItemKey();
    EXPECT_DOUBLE_EQ(target->ValueProtected(), 5000);

    DeleteAlternative(old->ItemKey());
    for (const char* table : {"ValuesProtected", "Scores", "SRUses", "ItemImpacts", "OutcomeFMZs", "Outcomes"}) {
        // Outcomes rows are found by their own ItemKey; every other table points at the outcome
        // through OutcomeKey.
        const char* field = QLatin1String(table) == QLatin1String("Outcomes") ? "ItemKey" : "OutcomeKey";
        EXPECT_EQ(rowsUnder(table, field, oldTargetKey), 0) << table;
    }

    auto fresh = AddAlternative(QStringLiteral("B"));
    // The remaining checks prove anything only if the target key is actually reused, so this is an
    // assertion that stops the test.
    ASSERT_EQ(fresh->Outcome(OutcomeKind::Target)->ItemKey(), oldTargetKey);
    EXPECT_EQ(fresh->OutcomePercent(OutcomeKind::Target), 100);
    EXPECT_DOUBLE_EQ(fresh->Outcome(OutcomeKind::Target)->ValueProtected(), 0);
    EXPECT_EQ(fresh->Outcome(OutcomeKind::Target)->SRUseList().SRUseCount(), 0);
    EXPECT_DOUBLE_EQ(fresh->ExpectedProtection(), 0);
}

TEST_F(Alternatives, SelectedKeyNamesAListedAlternativeOrNothing)
{
    EXPECT_EQ(GetSelectedAlternativeKey(), 0);
    auto alt = AddAlternative(QStringLiteral("A"));
    const QString key = QString::number(alt->ItemKey());
    // These inputs give 0: empty text, zero, non-numbers, negatives, 7 (which names no listed
    // alternative) and a number beyond int range. Leading spaces and text after the number are
    // accepted.
    const std::pair<QString, int> cases[] = {
        {QString(), 0}, {QStringLiteral("0"), 0}, {QStringLiteral("abc"), 0}, {QStringLiteral("-3"), 0},
        {QStringLiteral("7"), 0}, {QStringLiteral("99999999999"), 0}, {key, alt->ItemKey()},
        {QStringLiteral("  ") + key + QStringLiteral(" (A)"), alt->ItemKey()}};
    for (const auto& [text, expected] : cases) {
        core::Property_Set(QStringLiteral("SelectedAlternativeKey"), text);
        EXPECT_EQ(GetSelectedAlternativeKey(), expected) << text.toStdString();
    }
    // Selecting an alternative stores its key as bare digits, and reading it back yields the same
    // object.
    SetSelectedAlternative(*alt);
    EXPECT_EQ(core::Property_Get(QStringLiteral("SelectedAlternativeKey")), key);
    EXPECT_EQ(GetSelectedAlternative(), alt);
}

TEST_F(Alternatives, OutcomeNamesCarryTheAlternativesLabel)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    alt->SetHeading(QStringLiteral("Confine with natural barriers and burnout"));   // label of 44 characters
    auto target = alt->Outcome(OutcomeKind::Target);
    EXPECT_EQ(target->ShortName(), QStringLiteral("Target"));
    EXPECT_EQ(target->LongName(), alt->Label() + QStringLiteral(" - Target"));
    // The 44-character label is cut to 32 characters in FullName; LongName keeps the whole label.
    EXPECT_EQ(target->FullName(), alt->Label().left(32) + QStringLiteral(" - Target"));
    EXPECT_EQ(alt->Outcome(OutcomeKind::Fallback)->ShortName(), QStringLiteral("Fallback"));
    EXPECT_EQ(target->Alternative(), alt);

    auto ex = GetExtremeOutcome();
    // Repeated calls return the same object, keyed 1 at index 1.
    EXPECT_EQ(ex, GetExtremeOutcome());
    EXPECT_EQ(ex->ItemKey(), 1);
    EXPECT_EQ(ex->OutcomeIndex(), 1);
    EXPECT_EQ(ex->Alternative(), nullptr);
    for (const QString& name : {ex->ShortName(), ex->LongName(), ex->FullName()})
        EXPECT_EQ(name, QStringLiteral("Extreme Outcome"));
    // The values 0 and 4 lie outside the outcome kinds and map to an empty label.
    const std::pair<int, const char*> labels[] = {{0, ""}, {1, "Tgt"}, {2, "FB"}, {3, "Ex"}, {4, ""}};
    for (const auto& [idx, label] : labels)
        EXPECT_EQ(OutcomeShortLabel(OutcomeKind(idx)), QString::fromLatin1(label));
}

TEST_F(Alternatives, OutcomeFieldsReadTypedTextAsUsersExpect)
{
    // Success depends on visibility: once shown, the fallback reads 0 until a value is set, and
    // once hidden it reads -1 even with 40 stored.
    auto o = AddAlternative(QStringLiteral("A"))->Outcome(OutcomeKind::Fallback);
    o->SetbShow(true);
    EXPECT_EQ(o->Success(), 0);
    o->SetSuccess(40);
    o->SetbShow(true);
    EXPECT_EQ(o->Success(), 40);
    o->SetbShow(false);
    EXPECT_EQ(o->Success(), -1);

    EXPECT_EQ(o->ContainTimeString(), QString());
    // Halves round to even, so 2.5 gives 2 and 3.5 gives 4. Reading stops at a comma or a word,
    // and embedded spaces are dropped, so " 1 2" gives 12.
    const std::pair<const char*, int> times[] = {
        {"2.5", 2}, {"3.5", 4}, {"1,500", 1}, {"", 0}, {"days", 0}, {" 1 2", 12}, {"4 days", 4}};
    for (const auto& [text, days] : times) {
        o->SetContainTimeString(QString::fromLatin1(text));
        EXPECT_EQ(o->ContainTime(), days) << text;
    }
    // The text reads back as the number parsed from the last input, not as the typed "4 days".
    EXPECT_EQ(o->ContainTimeString(), QStringLiteral("4"));

    EXPECT_TRUE(o->SetFireSize(QStringLiteral("1234.6")));
    EXPECT_EQ(o->FireSize(), QStringLiteral("1234.6"));
    // A rejected text returns false and leaves the previous size in place.
    EXPECT_FALSE(o->SetFireSize(QStringLiteral("big")));
    EXPECT_FALSE(o->SetFireSize(QStringLiteral("1e400")));   // beyond any number: refused, not read as 0
    EXPECT_EQ(o->FireSize(), QStringLiteral("1234.6"));
    // Thousands separators are accepted here, unlike in the contain time, and are dropped when
    // stored.
    EXPECT_TRUE(o->SetFireSize(QStringLiteral("12,000")));
    EXPECT_EQ(o->FireSize(), QStringLiteral("12000"));
    // Kept as a Single, 6,100,000,000 and 123,456,789 are 6,099,999,744 and 123,456,792 in binary.
    EXPECT_TRUE(o->SetFireSize(QStringLiteral("6100000000")));
    EXPECT_EQ(o->FireSize(), QStringLiteral("6100000000"));
    EXPECT_TRUE(o->SetFireSize(QStringLiteral("123456789")));
    // Both texts read back to the stored Single. The shorter 123456800 would not, since it is a
    // Single of its own, so eight digits are kept.
    EXPECT_EQ(o->FireSize(), QStringLiteral("123456790"));
}

TEST_F(Alternatives, EstimatedSizeIsWholeAcresThenTwoDigits)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    alt->Outcome(OutcomeKind::Target)->SetFireSize(QStringLiteral("1234.6"));
    // 1234.6 rounds to 1235 whole acres, and keeping two significant digits gives 1200.
    EXPECT_EQ(alt->EstimatedSize(), 1200);
}

TEST_F(Alternatives, SavingWritesOnlyChangedOutcomes)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    auto o = alt->Outcome(OutcomeKind::Target);
    // Changes the row behind the model's back.
    db().Execute(QStringLiteral("UPDATE Outcomes SET FireSize = 77 WHERE ItemKey = ?"), {o->ItemKey()});
    o->SaveChanges();   // clean: the row keeps what another writer put there
    EXPECT_EQ(count(QStringLiteral("SELECT FireSize FROM Outcomes WHERE ItemKey = ?"), {o->ItemKey()}), 77);
    // Once dirty, the save writes all of the outcome's fields, so FireSize returns to the model's
    // 0 and the 77 is lost.
    o->SetCostRationale(QStringLiteral("Same as last year"));
    o->SaveChanges();
    EXPECT_EQ(count(QStringLiteral("SELECT FireSize FROM Outcomes WHERE ItemKey = ?"), {o->ItemKey()}), 0);
    EXPECT_FALSE(o->IsDirty());
}

TEST_F(Alternatives, OutcomeWhoseRowWasLostKeepsItsEditsWhenSaved)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    // Removes the fallback row (ChildIndex 2) while keeping its alternative.
    db().Execute(QStringLiteral("DELETE FROM Outcomes WHERE ParentKey = ? AND ChildIndex = 2"), {alt->ItemKey()});
    reload();
    auto fallback = GetAlternative(alt->ItemKey())->Outcome(OutcomeKind::Fallback);
    // The outcome object still exists with its name even though no row backs it, and saving it
    // inserts the row.
    EXPECT_FALSE(fallback->Exists());
    EXPECT_EQ(fallback->ShortName(), QStringLiteral("Fallback"));
    fallback->SetSuccess(30);
    fallback->SaveChanges();
    EXPECT_TRUE(fallback->Exists());
    reload();
    fallback = GetAlternative(alt->ItemKey())->Outcome(OutcomeKind::Fallback);
    EXPECT_EQ(fallback->Success(), 30);
    EXPECT_EQ(GetAlternative(alt->ItemKey())->OutcomePercent(OutcomeKind::Fallback), 0);   // Target still at 100
}

TEST_F(Alternatives, GridRowsListShownOutcomesThenTheExtreme)
{
    // With no alternatives, only the extreme outcome is listed.
    auto rows = OutcomeRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].extreme);
    EXPECT_EQ(rows[0].label, QStringLiteral("Extreme Outcome"));

    auto a = AddAlternative(QStringLiteral("A"));
    auto b = AddAlternative(QStringLiteral("B"));
    // Setting a success alone, without SetbShow, is enough for B's fallback to be listed. A's
    // fallback stays hidden, giving A Target, B Target, B Fallback and Extreme.
    b->Outcome(OutcomeKind::Fallback)->SetSuccess(50);
    rows = OutcomeRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].outcome, a->Outcome(OutcomeKind::Target));
    EXPECT_EQ(rows[2].outcome, b->Outcome(OutcomeKind::Fallback));
    EXPECT_EQ(rows[2].shortName, QStringLiteral("Fallback"));
    EXPECT_EQ(rows[2].label, QStringLiteral("B. "));
    EXPECT_EQ(AlternativeOutcomeRows().size(), 3);

    // The acres text is padded with one space on each side and gets a thousands separator from
    // 10,000 up.
    const std::pair<const char*, const char*> acres[] = {{"9999", " 9999 "}, {"10000", " 10,000 "}, {"0", " 0 "}};
    for (const auto& [size, text] : acres) {
        a->Outcome(OutcomeKind::Target)->SetFireSize(QString::fromLatin1(size));
        EXPECT_EQ(OutcomeAcresText(*a->Outcome(OutcomeKind::Target)), QString::fromLatin1(text));
    }
}

TEST_F(Alternatives, ClearingForgetsTheOpenFile)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    auto ex = GetExtremeOutcome();
    // The rows stay in the file, so the count is still 1, but both the extreme outcome and the
    // alternative come back as new objects.
    ClearAlternatives();
    EXPECT_NE(GetExtremeOutcome(), ex);
    EXPECT_NE(GetAlternative(alt->ItemKey()), alt);
    EXPECT_EQ(GetAlternatives().Count(), 1);
}

TEST_F(Alternatives, FileWithoutTheExtremeRowWeighsItAsZeroAndSavingWritesItBack)
{
    auto alt = AddAlternative(QStringLiteral("A"));
    // ParentKey 0 marks the extreme outcome's row.
    db().Execute(QStringLiteral("DELETE FROM Outcomes WHERE ParentKey = 0"));
    reload();
    alt = GetAlternative(alt->ItemKey());
    auto target = alt->Outcome(OutcomeKind::Target);
    target->SetSuccess(60);
    target->SetCostSource(CostSource::Entered);
    target->SetAdjustedCost(10000);
    // Target at 60 percent of 10,000 gives 6,000, and the absent extreme row adds nothing to the
    // sum.
    EXPECT_FLOAT_EQ(alt->ExpectedCost(), 6000);
    EXPECT_DOUBLE_EQ(alt->ExpectedProtection(), 0);
    // Only Target and the extreme outcome are listed, since the fallback is still hidden.
    ASSERT_EQ(OutcomeRows().size(), 2);
    EXPECT_EQ(OutcomeCostBySizeText(*OutcomeRows().last().outcome), QStringLiteral("0"));

    // Saving the extreme outcome inserts its row again at ParentKey 0, ChildIndex 1.
    GetExtremeOutcome()->SetFireSize(QStringLiteral("100"));
    GetExtremeOutcome()->SaveChanges();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Outcomes WHERE ParentKey = 0 AND ChildIndex = 1")), 1);
}

TEST_F(Alternatives, NewAlternativeIgnoresOutcomesADamagedFileKeptUnderItsKey)
{
    auto item = AddThreatenedItem(QStringLiteral("Cabins"));
    item->SetPotentialLoss(10000);
    item->SaveChanges();
    AddAlternative(QStringLiteral("A"));
    auto b = AddAlternative(QStringLiteral("B"));
    const int bKey = b->ItemKey();
    auto oldTarget = b->Outcome(OutcomeKind::Target);
    oldTarget->SetSuccess(30);
    oldTarget->SaveChanges();
    c66ItemImpact impact;
    impact.Initialize(oldTarget->ItemKey(), item->ItemKey());
    impact.SetbProtected(true);
    impact.SaveChanges();
    // The Items row went, the outcomes stayed.
    db().Execute(QStringLiteral("DELETE FROM Items WHERE ItemKey = ?"), {bKey});
    reload();

    // C takes B's freed key, and the outcomes left under that key must not leak into it.
    auto c = AddAlternative(QStringLiteral("C"));
    ASSERT_EQ(c->ItemKey(), bKey);
    EXPECT_EQ(c->Outcome(OutcomeKind::Target)->Success(), 100);
    EXPECT_EQ(c->OutcomePercent(OutcomeKind::Target), 100);
    EXPECT_DOUBLE_EQ(c->ExpectedProtection(), 0);
    // Two rows, not four: the stale outcomes were replaced rather than kept beside the new ones.
    EXPECT_EQ(rowsUnder("Outcomes", "ParentKey", bKey), 2);
    EXPECT_EQ(rowsUnder("ValuesProtected", "OutcomeKey", oldTarget->ItemKey()), 0);
}

} // namespace
