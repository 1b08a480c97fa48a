/*
 * Tests for the store of items, the rows of the Items table: how new keys are chosen above the
 * fixed keys, how siblings are counted and ordered, how one cached object per key is handed out,
 * and how saves and deletes reach the file. Each test starts and ends with the item cache emptied,
 * so no object cached by one test is served to another. The helper stored() reads a row straight
 * from the table, so each check sees what was written rather than what the cache holds.
 */
#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/g2situation.h"
#include "core/g8summary.h"
#include "core/u11datafile.h"
#include "core/u19rowdata.h"
#include "support/datafile_fixture.h"
#include "platform/ui/guard.h"
#include "support/failingwrites.h"

using namespace core;

namespace {

class ItemsTest : public DatafileFixture {
protected:
    void SetUp() override
    {
        DatafileFixture::SetUp();
        // Emptied after the fixture's own setup, so every test begins by reading items afresh from
        // its file.
        ClearItems();
    }
    void TearDown() override
    {
        // Emptied before the fixture's own teardown runs, while the file is still in place.
        ClearItems();
        DatafileFixture::TearDown();
    }

    // The row as stored: null stays distinguishable from "".
    QVariant stored(int key, const QString& field)
    {
        // Seeks by key in the table itself, bypassing the cache; a missing row yields the "<no
        // row>" marker, so a null field and an absent row stay apart.
        auto rs = db().OpenTable("Items");
        rs->Seek(key);
        return rs->NoMatch() ? QVariant(QStringLiteral("<no row>")) : rs->Field(field);
    }
    // A row exists exactly when its ItemKey field is not the marker.
    bool hasRow(int key) { return stored(key, "ItemKey") != QVariant(QStringLiteral("<no row>")); }
};

TEST_F(ItemsTest, NewItemsTakeKeysAboveEveryFixedKeyAndCountTheirSiblings)
{
    // The template's highest key is a fixed item; new keys never fall on a fixed key.
    const int first = NewItem("Access", kSituationGroupKey);
    const int second = NewItem("Weather", kSituationGroupKey);
    EXPECT_GT(first, kLastFixedItemKey);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(stored(first, "ChildIndex").toInt(), 1);
    EXPECT_EQ(stored(second, "ChildIndex").toInt(), 2);
    EXPECT_EQ(stored(first, "ParentKey").toInt(), kSituationGroupKey);
    EXPECT_EQ(stored(first, "ItemName").toString(), "Access");
    EXPECT_EQ(stored(first, "Body").toString(), kDefaultItemBody);
    // The default body is 161 characters long.
    EXPECT_EQ(kDefaultItemBody.size(), 161);
    EXPECT_TRUE(stored(first, "Heading").isNull());
}

TEST_F(ItemsTest, FileWhoseRowsStayBelowTheFixedKeysNeverHandsOneOut)
{
    db().Execute("DELETE FROM Items");
    db().Execute("INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (37, 25, 1)");
    // Only key 37 is stored, below every fixed key, yet the first key handed out is still
    // kLastFixedItemKey + 1.
    EXPECT_EQ(NewItem("first", kRMAGroupKey), kLastFixedItemKey + 1);

    // A fixed item saved for the first time must not pull the counter below its own key.
    ClearItems();
    db().Execute("DELETE FROM Items WHERE ItemKey > 37");
    EXPECT_EQ(GetLastItemKey(), 37);
    // Item 292 has no row here, so this save adds one below the counter.
    c0Item* decision = GetSummaryItem(292);
    decision->SetBody("rationale");
    decision->SaveChanges();
    const int next = NewItem("second", kRMAGroupKey);
    EXPECT_EQ(next, kLastFixedItemKey + 1);
    EXPECT_EQ(stored(292, "Body").toString(), "rationale");
    EXPECT_EQ(stored(next, "ItemName").toString(), "second");
}

TEST_F(ItemsTest, KeyCounterStaysAboveRowsAddedBySavingAnUnknownKey)
{
    const int before = NewItem("a", kSituationGroupKey);
    // With before = K, saving an unknown key K + 10 adds that row, so the next key is K + 11.
    c0Item* far = GetItem(before + 10);
    far->SetBody("x");
    far->SaveChanges();
    EXPECT_EQ(NewItem("b", kSituationGroupKey), before + 11);

    // After ClearItems the counter is read again from the file.
    ClearItems();
    // Re-read from the file, the highest key is K + 11, so the next is K + 12.
    EXPECT_EQ(NewItem("c", kSituationGroupKey), before + 12);
}

// A damaged file whose highest key leaves no key above it: the addition is refused in the user's
// words, and nothing is written; below that the last key is still handed out.
TEST_F(ItemsTest, NoKeyIsHandedOutPastTheHighestALongHolds)
{
    // 2147483646 leaves exactly one key, 2147483647, to hand out. At 2147483647, or at 3000000000
    // (past what an int holds), nothing is left.
    const struct {
        const char* highest;   // as stored
        bool refused;
        int next;
    } cases[] = {
        {"2147483646", false, 2147483647},
        {"2147483647", true, 0},
        {"3000000000", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highest);
        ClearItems();
        // Removes every non-fixed row, so the inserted key is the highest in the table.
        db().Execute(QStringLiteral("DELETE FROM Items WHERE ItemKey > %1").arg(kLastFixedItemKey));
        db().Execute(QStringLiteral("INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (%1, 22, 1)")
                         .arg(QLatin1String(c.highest)));
        const QStringList before = rowsOf({"SELECT * FROM Items ORDER BY ItemKey"});
        if (!c.refused) {
            EXPECT_EQ(NewItem("Smoke", kSituationGroupKey), c.next);
            EXPECT_EQ(stored(c.next, "ItemName").toString(), "Smoke");
            continue;
        }
        // Tried twice, so a first refusal is shown to leave nothing that would let a second
        // attempt through.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                NewItem("Smoke", kSituationGroupKey);
                ADD_FAILURE() << "a key was handed out";
            } catch (const ui::Refusal& e) {
                EXPECT_STREQ(e.what(), "No more topics can be added to this analysis: its data file has given out the "
                                       "last number it can give one.");
            }
        }
        // Neither refusal wrote a row.
        EXPECT_EQ(rowsOf({"SELECT * FROM Items ORDER BY ItemKey"}), before);
        // No key wrapped round to a negative number.
        EXPECT_EQ(db().OpenRecordset("SELECT COUNT(*) FROM Items WHERE ItemKey < 0")->Field(0).toInt(), 0);
    }
}

TEST_F(ItemsTest, FixedItemWithoutRowReadsEmptyAndItsFirstSaveAddsTheRow)
{
    // Item 11 is a fixed item; this file holds no row for it.
    ASSERT_FALSE(hasRow(11));
    c0Item* name = GetSituationItem(11);
    EXPECT_EQ(name->ItemName(), "");
    EXPECT_EQ(name->Body(), "");
    SaveSituation();
    EXPECT_FALSE(hasRow(11)) << "an unchanged item writes nothing";

    name->SetBody("Cedar Ridge");
    SaveSituation();
    ASSERT_TRUE(hasRow(11));
    EXPECT_EQ(stored(11, "Body").toString(), "Cedar Ridge");
    // The row added for a fixed item has no parent.
    EXPECT_TRUE(stored(11, "ParentKey").isNull());

    // Reopened and cleared, so the body comes from the file rather than the cache.
    reopen();
    ClearItems();
    EXPECT_EQ(GetSituationItem(11)->Body(), "Cedar Ridge");
}

TEST_F(ItemsTest, SettingTheSameValueStillWritesAndTheCacheServesOneObjectPerKey)
{
    c0Item* item = GetSummaryItem(291);
    EXPECT_EQ(item, GetItem(291));
    EXPECT_EQ(item->Heading(), "Selected Alternative Description");
    item->SetHeading(item->Heading());
    // Setting a value equal to the current one still marks the item changed.
    EXPECT_TRUE(item->Changed());
    // Someone else changes the row: a save of the cached item writes its own copy back.
    db().Execute("UPDATE Items SET Heading = 'other' WHERE ItemKey = 291");
    SaveSummary();
    EXPECT_FALSE(item->Changed());
    // The save writes the cached heading over the outside change.
    EXPECT_EQ(stored(291, "Heading").toString(), "Selected Alternative Description");
}

TEST_F(ItemsTest, ChildListsFollowChildIndexWithTiesInKeyOrder)
{
    EXPECT_TRUE(GetChildKeys(kSituationGroupKey).isEmpty());
    EXPECT_EQ(CountChildItems(kSituationGroupKey), 0);

    const int a = NewItem("a", kSituationGroupKey);
    const int b = NewItem("b", kSituationGroupKey);
    const int c = NewItem("c", kSituationGroupKey);
    DeleteItem(b);
    // The others keep 1 and 3; the next child gets count + 1 = 3 and sorts after c by key.
    const int d = NewItem("d", kSituationGroupKey);
    EXPECT_EQ(stored(a, "ChildIndex").toInt(), 1);
    EXPECT_EQ(stored(c, "ChildIndex").toInt(), 3);
    EXPECT_EQ(stored(d, "ChildIndex").toInt(), 3);
    EXPECT_EQ(GetChildKeys(kSituationGroupKey), (QList<int>{a, c, d}));

    // Stored out of key order: the list still follows ChildIndex, then key.
    db().Execute("UPDATE Items SET ChildIndex = 0 WHERE ItemKey = ?", {d});
    const QList<c0Item*> items = GetSituationTopics();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->ItemKey(), d);
    EXPECT_EQ(items[1]->ItemKey(), a);
    EXPECT_EQ(items[2]->ItemKey(), c);
    EXPECT_EQ(items[1], GetItem(a));
}

TEST_F(ItemsTest, DeletingRemovesTheRowAndAStaleReferenceNeverBringsItBack)
{
    const int child = NewItem("parent", kSituationGroupKey);
    const int grandchild = NewItem("child", child);
    c0Item* stale = GetItem(child);
    // This reference is kept past the delete below.
    stale->SetHeading("edited");

    DeleteItem(child);
    EXPECT_FALSE(hasRow(child));
    EXPECT_TRUE(hasRow(grandchild)) << "children are left in place";

    // Edits and saves through the stale reference must not bring the deleted row back.
    stale->SetBody("late edit");
    stale->SaveChanges();
    SaveAllItems();
    EXPECT_FALSE(hasRow(child));
    EXPECT_NE(GetItem(child), stale) << "a later GetItem reads the key afresh";
}

// A delete the file refuses is reported to the caller, and the item stays as it was: cached,
// with its row, to be deleted once the file takes it.
TEST_F(ItemsTest, ADeleteTheFileRefusesThrowsAndKeepsTheItem)
{
    const int key = NewItem("Fuels", kSituationGroupKey);
    c0Item* item = GetItem(key);
    // From here on, deletes from Items fail.
    testsupport::BreakDeletes(db(), "Items");
    EXPECT_THROW(DeleteItem(key), dao::Error);
    EXPECT_TRUE(hasRow(key));
    // After the failed delete the cache still hands out the same object.
    EXPECT_EQ(GetItem(key), item);
    EXPECT_FALSE(item->Deleted());
    item->SetHeading("Fuels, kept");
    SaveAllItems();
    EXPECT_EQ(stored(key, "Heading").toString(), "Fuels, kept");

    testsupport::HealDeletes(db(), "Items");
    DeleteItem(key);
    EXPECT_FALSE(hasRow(key));
    EXPECT_TRUE(item->Deleted());
}

TEST_F(ItemsTest, DeletingAKeyWithoutRowDeletesNothing)
{
    const int a = NewItem("a", kSituationGroupKey);
    const int rowsBefore = db().OpenRecordset("SELECT COUNT(*) FROM Items")->Field(0).toInt();
    // a + 100 has no row, and fixed item 11 has none either; neither delete changes the row count.
    DeleteItem(a + 100);
    DeleteItem(11);
    EXPECT_EQ(db().OpenRecordset("SELECT COUNT(*) FROM Items")->Field(0).toInt(), rowsBefore);
    EXPECT_TRUE(hasRow(a));
}

TEST_F(ItemsTest, NewAreaIsListedBeforeTheSaveAndStoredByIt)
{
    EXPECT_TRUE(RMAListEntries().isEmpty());
    c0Item* north = NewRMA("North Zone", "{\\rtf1 objectives\\par }");
    c0Item* south = NewRMA("South Zone", "");
    EXPECT_EQ(RMAListEntries(), (QList<ListEntry>{{"North Zone", north->ItemKey()}, {"South Zone", south->ItemKey()}}));
    // Until SaveRMAs runs, the area is listed but its heading is not yet stored.
    EXPECT_EQ(stored(north->ItemKey(), "Heading").toString(), "");

    SaveRMAs();
    EXPECT_EQ(stored(north->ItemKey(), "Heading").toString(), "North Zone");
    // An area's name is stored in Heading, leaving ItemName empty.
    EXPECT_EQ(stored(north->ItemKey(), "ItemName").toString(), "");

    DeleteRMA(north->ItemKey());
    // South keeps ChildIndex 2 after north is deleted: siblings are not renumbered.
    EXPECT_EQ(stored(south->ItemKey(), "ChildIndex").toInt(), 2);
    ASSERT_EQ(GetRMAs().size(), 1);
    EXPECT_EQ(GetRMAs()[0]->Heading(), "South Zone");
}

TEST_F(ItemsTest, SummaryListShowsTheDecisionTopicsInOrder)
{
    // The summary list holds the two fixed decision topics, keys 291 and 292, in that order.
    EXPECT_EQ(SummaryListEntries(),
              (QList<ListEntry>{{"Selected Alternative Description", 291},
                                {"Rationale for selecting this Alternative", 292}}));
    const int topic = NewSituationTopic("Fuels");
    EXPECT_EQ(GetSituationTopics().size(), 1);
    EXPECT_EQ(GetSituationTopics()[0]->ItemName(), "Fuels");
    EXPECT_EQ(GetSituationTopics()[0]->ItemKey(), topic);
}

TEST(ItemsWithoutFile, CallsAreRefusedWithAnErrorNotACrash)
{
    // No data file is open, so every call below has no table to reach.
    ASSERT_EQ(gDatabase(), nullptr);
    ClearItems();
    EXPECT_THROW(GetItem(11), dao::Error);
    EXPECT_THROW(GetChildKeys(kSituationGroupKey), dao::Error);
    EXPECT_THROW(NewItem("x", kSituationGroupKey), dao::Error);
    EXPECT_THROW(DeleteItem(11), dao::Error);
    c0Item item;
    EXPECT_THROW(item.Initialize(11), dao::Error);
    item.SetBody("text");
    EXPECT_THROW(item.SaveChanges(), dao::Error);
    // A failed save leaves the item marked changed, so the edit can still be saved later.
    EXPECT_TRUE(item.Changed()) << "the edit is kept";
}

} // namespace
