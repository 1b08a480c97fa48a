// The format steps run directly on old files, as the open routine runs them: inside one
// transaction on the open file and its Properties cursor.

#include "oldfiles.h"

#include "platform/dao/dao.h"
#include "platform/richtext/texttortf.h"
#include "upgrade/convert.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using testing_upgrade::FileBytes;
using testing_upgrade::WriteOldFile;
using richtext::TextToRTF;

namespace {


// The program's empty body: the house header and one empty paragraph.
#define kEmptyBody TextToRTF(QString())

// Builds the text a converted body is expected to hold: the house header, then the inner text,
// then one closing paragraph mark and brace. For example, Rtf("Size-up") gives kRtfHeader followed
// by "Size-up\par }". Inner text is taken as UTF-8 and already written in RTF, so escapes such as
// \par or \{ must be spelled out by the caller.
QString Rtf(const char* inner) { return richtext::kRtfHeader + QString::fromUtf8(inner) + QStringLiteral("\\par }"); }

// Each test writes an old-format file into its own temporary folder and opens it through dao. It
// keeps a cursor on Properties open, because every format step takes both the database and that
// cursor. Open comes first in every test. A test that converts several files in turn calls Close
// between them, and the next Open replaces db and properties.
class OldFile : public ::testing::Test {
protected:
    // The damage statements are handed to WriteOldFile along with the format. The tests use them
    // to drop tables, delete or insert rows, or alter columns, so a step meets a file unlike the
    // usual sample.
    void Open(const QString& format, const QStringList& damage = {})
    {
        ASSERT_TRUE(dir.isValid());
        path = WriteOldFile(dir.path(), format, QString(), damage);
        db = dao::Database::Open(path);
        // Opened only after the database, since it is a cursor on it; Convert and the single-step
        // tests pass it to each step by reference.
        properties = db->OpenTable(QStringLiteral("Properties"));
    }

    // The cursor is released before the database closes, so nothing reads through the connection
    // after it is closed. db itself stays set until the next Open replaces it.
    void Close()
    {
        properties.reset();
        db->Close();
    }

    // The steps of the format's chain, in one transaction committed at the end.
    void Convert(const QString& format)
    {
        // All steps share this one transaction. The failure test expects a throw from any step to
        // leave the file byte for byte as it was, so no step may commit on its own.
        dao::Transaction transaction(*db);
        // The chain starts where the format stands. "3.93.00" and "4.00.00" run all three steps,
        // "04.01.01" starts at Convert41to5, and "05.01.02" runs only Convert5to6. Any other text
        // also runs Convert41to5 and Convert5to6.
        if (format == QLatin1String("3.93.00") || format == QLatin1String("4.00.00"))
            upgrade::Convert4to41(*db, *properties);
        if (format != QLatin1String("05.01.02"))
            upgrade::Convert41to5(*db, *properties);
        upgrade::Convert5to6(*db, *properties);
        // Reached only when every step has returned; a throw skips the commit.
        transaction.commit();
    }

    // The first column of the first row, or an invalid QVariant when the query finds no row.
    // params are bound in order to the statement's ? marks.
    QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        auto rs = db->OpenRecordset(sql, params);
        return rs->Eof() ? QVariant() : rs->Field(0);
    }

    // Every row as a list of its fields, in column order. A null field is replaced by a default
    // QVariant, so it compares equal to Null whatever type the driver gives the null.
    QList<QVariantList> Rows(const QString& sql)
    {
        QList<QVariantList> rows;
        for (auto rs = db->OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Field(i);
                row << (v.isNull() ? QVariant() : v);
            }
            rows << row;
        }
        return rows;
    }

    // The first column of each row as an int; a null key reads as 0.
    QList<int> Keys(const QString& sql)
    {
        QList<int> keys;
        for (const QVariantList& row : Rows(sql))
            keys << row.at(0).toInt();
        return keys;
    }

    // The Value text of the named property. It is "" both when the row is missing and when its
    // value is null, because an invalid QVariant converts to an empty string.
    QString Property(const QString& name)
    {
        return Value(QStringLiteral("SELECT Value FROM Properties WHERE Property = ?"), {name}).toString();
    }

    // One folder per test. Every file the test writes lies in it, and it is removed with the
    // fixture.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<dao::Database> db;
    // Must stay open from Open to Close, since Convert and the single-step tests dereference it.
    std::unique_ptr<dao::Recordset> properties;
};

// What Rows gives for a null field, so expected rows can name a null directly.
const QVariant Null;

} // namespace

TEST_F(OldFile, Format400OutcomesTakeTheirKeysParentsAndCostSources)
{
    Open(QStringLiteral("4.00.00"));
    // Only the first step runs, outside any transaction, so the checks below see the file exactly
    // as that step leaves it.
    upgrade::Convert4to41(*db, *properties);

    // Alternatives 1, 297 and 298 became the items 297, 298 and 299: each outcome follows its
    // own alternative once, even where a new key equals an old one.
    const QList<QVariantList> expected = {
        {1, QStringLiteral("Worst case"), 0, 1, 1, Null},
        {11, QStringLiteral("Target"), 297, 1, 8, 12000.0},     // stored total differs from cost by size
        {12, QStringLiteral("Fallback"), 297, 2, 2, Null},      // resource cost stands
        {2971, QStringLiteral("Target"), 298, 1, 8, 7000.0},    // no source: entered amount
        {2981, QStringLiteral("Target"), 299, 1, 1, Null},      // empty total is no difference
        {2982, QStringLiteral("Fallback"), 299, 2, 8, 4000.0},  // empty source: entered amount
    };
    const auto rows = Rows(QStringLiteral(
        "SELECT ItemKey, ItemName, ParentKey, ChildIndex, CostSource, AdjustedCost FROM Outcomes ORDER BY ItemKey"));
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        // The first five fields are compared as text, so an integer stored as a real still
        // matches. AdjustedCost is checked twice, first for null and then as a number, because a
        // null converts to 0.0 and would match an expected 0.
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(rows[i][f].toString(), expected[i][f].toString()) << "outcome " << i << " field " << f;
        EXPECT_EQ(rows[i][5].isNull(), expected[i][5].isNull()) << "outcome " << i;
        EXPECT_DOUBLE_EQ(rows[i][5].toDouble(), expected[i][5].toDouble()) << "outcome " << i;
    }
    // A line break in the old text becomes \par inside the converted body.
    EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM Outcomes WHERE ItemKey = 2971")).toString(),
              Rtf("Burn out\\par from the road"));
    // An empty old explanation becomes the program's empty body, not an empty string.
    EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM Outcomes WHERE ItemKey = 2982")).toString(), kEmptyBody);
    EXPECT_EQ(db->PrimaryKey(QStringLiteral("Outcomes")), QStringList{QStringLiteral("ItemKey")});
    // Each old column named here must be gone after the step, while FireSize is added.
    for (const char* gone : {"AlternativeKey", "OutcomeNumber", "Name", "Explanation", "SuppressionCosts", "Percent"})
        EXPECT_FALSE(db->FieldExists(QStringLiteral("Outcomes"), QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(db->FieldExists(QStringLiteral("Outcomes"), QStringLiteral("FireSize")));
    EXPECT_EQ(Property(QStringLiteral("SelectedAlternativeKey")), QStringLiteral("298"));
}

TEST_F(OldFile, Format400ResourceAndImpactTablesAreRebuilt)
{
    Open(QStringLiteral("4.00.00"));
    upgrade::Convert4to41(*db, *properties);

    // The three old resource and impact tables are dropped once their rows have moved into
    // SRTypes, SRUses and ItemImpacts.
    for (const char* gone : {"SRMasterList", "SuppressionResources", "ListedItemImpacts"})
        EXPECT_FALSE(db->TableExists(QString::fromLatin1(gone))) << gone;

    const auto types = Rows(QStringLiteral(
        "SELECT ItemKey, ParentKey, ChildIndex, LongName, ShortName, UnitType, UnitName, UnitCost FROM SRTypes ORDER BY ItemKey"));
    // Two resource types survive. The first has key 3 and no parent, and the second carries its
    // long name, unit name and a fractional unit cost unchanged.
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0][0].toInt(), 3);
    EXPECT_TRUE(types[0][1].isNull());
    EXPECT_EQ(types[1][3].toString(), QStringLiteral("Type 3 Engine"));
    EXPECT_EQ(types[1][6].toString(), QStringLiteral("shift"));
    EXPECT_DOUBLE_EQ(types[1][7].toDouble(), 2500.5);

    // Each use row is keyed 1, 2 in order and points to outcome 12 and its resource type, with
    // quantity and periods kept.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, OutcomeKey, ItemIndex, SRTypeKey, Quantity, Periods FROM SRUses ORDER BY ItemKey")),
              (QList<QVariantList>{{1, 12, 1, 3, 2, 3}, {2, 12, 2, 7, 4, 3}}));

    // List rows 5, 302 and 303 became the items 302, 303 and 304; gains turned into negative losses.
    const auto impacts = Rows(QStringLiteral("SELECT OutcomeKey, ItemKey, ItemLoss FROM ItemImpacts ORDER BY OutcomeKey, ItemKey"));
    ASSERT_EQ(impacts.size(), 4);
    // Loss is checked for null and then as a number, for the same reason as AdjustedCost above.
    // Outcome 11's impact on item 302 stays null, while outcome 12 keeps an item key of 77 as it
    // stands.
    const struct { int outcome; int item; QVariant loss; } expected[] = {
        {1, 302, 1500.0}, {1, 303, -250.0}, {11, 302, Null}, {12, 77, 100.0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(impacts[i][0].toInt(), expected[i].outcome) << i;
        EXPECT_EQ(impacts[i][1].toInt(), expected[i].item) << i;
        EXPECT_EQ(impacts[i][2].isNull(), expected[i].loss.isNull()) << i;
        EXPECT_DOUBLE_EQ(impacts[i][2].toDouble(), expected[i].loss.toDouble()) << i;
    }
}

TEST_F(OldFile, Format400ObjectivesScoresAndProperties)
{
    Open(QStringLiteral("4.00.00"));
    upgrade::Convert4to41(*db, *properties);

    // The root node keeps the name "Objectives" and points to its first category, node 3. Node 2
    // is left with no parent and no sibling.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name, ChildKey FROM Objectives WHERE \"Key\" = 1")),
              (QList<QVariantList>{{QStringLiteral("Objectives"), 3}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ParentKey, SiblingKey FROM Objectives WHERE \"Key\" = 2")),
              (QList<QVariantList>{{0, 0}}));
    EXPECT_EQ(Value(QStringLiteral("SELECT Explanation FROM Objectives WHERE \"Key\" = 3")).toString(),
              Rtf("Protect the watershed\\par and the trail"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Explanation FROM Objectives WHERE \"Key\" = 1")).toString(), kEmptyBody);
    EXPECT_TRUE(db->FieldExists(QStringLiteral("Scores"), QStringLiteral("Description")));

    // The first step alone stamps the 04.01.01 format, while ProgramID and FireName are carried
    // over.
    EXPECT_EQ(Property(QStringLiteral("DataFormatID")), QStringLiteral("04.01.01"));
    EXPECT_EQ(Property(QStringLiteral("ProgramID")), QStringLiteral("Standard"));
    EXPECT_EQ(Property(QStringLiteral("FireName")), QStringLiteral("Cedar Ridge"));
}

TEST_F(OldFile, Format400TextsMoveIntoItems)
{
    Open(QStringLiteral("4.00.00"));
    upgrade::Convert4to41(*db, *properties);

    // The five item fields for one key, or an empty list when no item has that key.
    const auto item = [&](int key) {
        const auto rows = Rows(QStringLiteral("SELECT ItemName, Heading, Body, ParentKey, ChildIndex FROM Items WHERE ItemKey = %1").arg(key));
        return rows.isEmpty() ? QVariantList() : rows.first();
    };
    EXPECT_EQ(item(21), (QVariantList{QStringLiteral("RMAs"), Null, Null, Null, Null}));
    EXPECT_EQ(item(11), (QVariantList{QStringLiteral("Fire Name"), Null, QStringLiteral("Cedar Ridge"), Null, Null}));
    // A property missing from the old file gives an empty string, not the empty RTF body.
    EXPECT_EQ(item(222)[2], QVariant(QString("")));   // no such property: empty text, not a document
    EXPECT_EQ(item(224)[2], QVariant(QStringLiteral("1200")));

    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 22 ORDER BY ChildIndex")),
              (QList<int>{81, 232, 233, 234, 235, 88}));
    EXPECT_EQ(item(81)[2].toString(), Rtf("Heavy timber\\par Dry grass"));
    // Braces and backslashes in the old text come out escaped as \{, \} and \\.
    EXPECT_EQ(item(234)[2].toString(), Rtf("Runs \\{uphill\\} \\\\ fast"));
    EXPECT_EQ(item(235)[2].toString(), kEmptyBody);
    EXPECT_EQ(item(88)[1].toString(),
              QStringLiteral("National and Regional Fire Preparedness, and Suppression Resource Availability"));

    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ParentKey = 28 ORDER BY ChildIndex")),
              (QList<int>{291, 292, 293, 294, 295, 296}));
    EXPECT_EQ(item(292), (QVariantList{Null, QStringLiteral("Rationale"), Rtf("Least cost\\par Safe"), 28, 2}));
    EXPECT_EQ(item(295)[2].toString(), kEmptyBody);
    EXPECT_EQ(item(294)[0].toString(), QStringLiteral("Critical Fire Management resources"));

    EXPECT_EQ(item(297), (QVariantList{QStringLiteral("A"), QStringLiteral("Direct attack"), Rtf("Crews on the flank"), 26, 1}));
    EXPECT_EQ(item(298), (QVariantList{QStringLiteral("B"), QStringLiteral("Indirect attack"), kEmptyBody, 26, 2}));
    EXPECT_EQ(item(299)[0].toString(), QStringLiteral("C"));

    EXPECT_EQ(item(300), (QVariantList{QString(""), QStringLiteral("North Zone"), Rtf("Protect\\par old growth"), 21, 0}));
    EXPECT_EQ(item(301), (QVariantList{QString(""), QStringLiteral("South Zone"), kEmptyBody, 21, 1}));
    EXPECT_EQ(item(302), (QVariantList{QStringLiteral("Cabins"), Null, kEmptyBody, 23, 0}));
    EXPECT_EQ(item(304), (QVariantList{QStringLiteral("Trailhead"), Null, kEmptyBody, 23, 2}));
    // Every item the step creates is counted, group by group; a duplicate or a missing row would
    // change the total.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 4 + 12 + 6 + 6 + 3 + 2 + 3);
}

TEST_F(OldFile, AlternativesBeyondTheAlphabetKeepLetterNames)
{
    // Adds 26 alternatives, keys 1000 through 1025, to the file's three, for 29 in all.
    Open(QStringLiteral("4.00.00"),
         {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1025) "
                         "INSERT INTO Alternatives SELECT i, 'Option ' || i, NULL FROM n")});
    upgrade::Convert4to41(*db, *properties);

    QStringList names;
    for (const QVariantList& row : Rows(QStringLiteral("SELECT ItemName FROM Items WHERE ParentKey = 26 ORDER BY ChildIndex")))
        names << row.at(0).toString();
    // Names run A to Z for the first 26, then two letters. Index 25 is Z, 26 is AA, and 28, the
    // last, is AC.
    ASSERT_EQ(names.size(), 29);
    EXPECT_EQ(names.at(25), QStringLiteral("Z"));
    EXPECT_EQ(names.at(26), QStringLiteral("AA"));
    EXPECT_EQ(names.at(28), QStringLiteral("AC"));
}

TEST_F(OldFile, SparseFormat393KeepsWhatItCannotRead)
{
    Open(QStringLiteral("3.93.00"));
    // The whole chain, in one transaction, from the sparsest format.
    Convert(QStringLiteral("3.93.00"));

    // A selection that is no number is no selection; the edition row is rewritten, not doubled.
    EXPECT_EQ(Property(QStringLiteral("SelectedAlternativeKey")), QStringLiteral("none"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Value FROM Properties WHERE Property = 'ProgramID'")),
              (QList<QVariantList>{{QStringLiteral("Standard")}}));
    // After the whole chain the format stamp is 06.01.01, whatever format the file started from.
    EXPECT_EQ(Property(QStringLiteral("DataFormatID")), QStringLiteral("06.01.01"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 11")), QVariant(QString("")));
    // With none of the old rows that would fill them, the groups under 21, 23 and 26 get no
    // children.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Items WHERE ParentKey IN (21, 23, 26)")).toInt(), 0);
    // 18 section rows fit neither layout: none is kept.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Items WHERE ItemKey BETWEEN 160 AND 190")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ValuesAtRisk")).toInt(), 0);
    // A total of 30,000 under the resource list, with no resource cost to match it and no
    // resource lines: the amount is the user's own, entered.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, ParentKey, CostSource, AdjustedCost FROM Outcomes")),
              (QList<QVariantList>{{1, 0, 8, 30000.0}}));
    // No category rows: the objectives root links to none rather than to a missing node 3.
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"Key\", Name, ChildKey, SiblingKey FROM Objectives ORDER BY \"Key\"")),
              (QList<QVariantList>{{1, QStringLiteral("Objectives"), 0, 2}, {2, QStringLiteral("Safety"), 0, 0}}));
}

// An outcome's old total stays its cost: it is kept by a source whose own figure equals it, and
// carried as an entered amount wherever that figure differs or is empty. An empty total leaves
// the source as it is.
TEST_F(OldFile, EveryOldTotalStaysTheOutcomesCost)
{
    // One converted file per case: the outcome key to look at, with the cost source and adjusted
    // cost it must end with. Damage is empty when the sample file is used as it is.
    const struct {
        const char* name;
        const char* format;
        QString damage;
        int outcome;
        int source;
        QVariant adjusted;
    } cases[] = {
        {"total equal to its cost by size", "4.00.00", {}, 1, 1, Null},
        {"cost by size empty", "4.00.00", "UPDATE Outcomes SET CostBySize = NULL WHERE AlternativeKey = 0", 1, 8, 50000.0},
        {"resource cost empty", "4.00.00",
         "UPDATE Outcomes SET ResourceCosts = NULL WHERE AlternativeKey = 1 AND OutcomeNumber = 2", 12, 8, 8000.0},
        {"total and figure empty", "4.00.00",
         "UPDATE Outcomes SET CostBySize = NULL, SuppressionCosts = NULL WHERE AlternativeKey = 0", 1, 1, Null},
        {"resource list without lines or cost", "3.93.00", {}, 1, 8, 30000.0},
    };
    // Each case opens its own file and closes it at the end, so the next Open replaces the
    // connection. SCOPED_TRACE labels every failure with the case's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty damage string means no statement at all, not an empty one.
        Open(QString::fromLatin1(c.format), c.damage.isEmpty() ? QStringList() : QStringList{c.damage});
        Convert(QString::fromLatin1(c.format));
        EXPECT_EQ(Rows(QStringLiteral("SELECT CostSource, AdjustedCost FROM Outcomes WHERE ItemKey = %1").arg(c.outcome)),
                  (QList<QVariantList>{{c.source, c.adjusted}}));
        Close();
    }
}

TEST_F(OldFile, Format400WholeChain)
{
    Open(QStringLiteral("4.00.00"));
    // The full chain from 4.00.00 is checked by its final state only.
    Convert(QStringLiteral("4.00.00"));

    // General-information items took their present keys.
    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ItemName IN ('Incident Number', 'Start Date', 'Start Time', "
                                  "'Jurisdiction', 'Geographic Area', 'Administrative Unit', 'Current Fire Size') ORDER BY ItemKey")),
              (QList<int>{52, 53, 54, 55, 57, 61, 62}));
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 52")).toString(), QStringLiteral("CA-SRF-001234"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 141")).toString(), Rtf("a\\par b"));
    // Only the section items 141 and 153 exist in this range; item 141's body keeps its line break
    // as \par.
    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ItemKey BETWEEN 140 AND 160 ORDER BY ItemKey")),
              (QList<int>{141, 153}));
    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ItemKey BETWEEN 160 AND 190 ORDER BY ItemKey")),
              (QList<int>{162, 167, 172, 173, 174, 175, 181, 182, 183, 184, 185, 187, 188}));
    // The body is checked against this exact string, not against the house header that Rtf builds.
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 162")).toString(), QStringLiteral("{\\rtf1 Section 2\\par }"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemName, ParentKey, ChildIndex FROM Items WHERE ItemKey IN (25, 37, 38, 39) ORDER BY ItemKey")),
              (QList<QVariantList>{{QStringLiteral("Safety Issues"), Null, Null},
                                   {QStringLiteral("Firefighter Safety"), 25, 1},
                                   {QStringLiteral("Public Safety"), 25, 2},
                                   {QStringLiteral("Aviation Safety"), 25, 3}}));

    // Success values and cost sources after all three steps, for every outcome of the file.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, CostSource, Success FROM Outcomes ORDER BY ItemKey")),
              (QList<QVariantList>{{1, 1, 0}, {11, 8, 70}, {12, 2, 20}, {2971, 8, 60}, {2981, 1, 80}, {2982, 8, 15}}));
    const auto values = Rows(QStringLiteral("SELECT ItemKey, PotentialLoss, Probability FROM ValuesAtRisk ORDER BY ItemKey"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0], (QVariantList{302, 1500.0f, 95}));
    EXPECT_EQ(values[1][0].toInt(), 303);
    EXPECT_TRUE(values[1][1].isNull());

    // Each table named here must be gone after the whole chain.
    for (const char* gone : {"BrevanAssessment", "BrevanRisk", "BrevanComplexity", "BrevanNeed", "BrevanRevalidation",
                             "Brevan2Topics", "Brevan3Topics"})
        EXPECT_FALSE(db->TableExists(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(Property(QStringLiteral("DataFormatID")), QStringLiteral("06.01.01"));
}

TEST_F(OldFile, Format4101Chain)
{
    Open(QStringLiteral("04.01.01"));
    Convert(QStringLiteral("04.01.01"));

    // The full list of low keys after the chain. Any key renumbered into a wrong place, or
    // missing, changes the list.
    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ItemKey < 100 ORDER BY ItemKey")),
              (QList<int>{11, 21, 22, 25, 26, 28, 37, 38, 39, 52, 53, 54, 55, 57, 61, 62, 81, 88}));
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 54")).toString(), QStringLiteral("Prineville"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Items WHERE ItemKey = 217")).toInt(), 1);
    // Each section body is checked with its house header; only items 143 and 151 exist between 140
    // and 160.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, Body FROM Items WHERE ItemKey BETWEEN 140 AND 160 ORDER BY ItemKey")),
              (QList<QVariantList>{{143, Rtf("Size-up")}, {151, Rtf("Stage II")}}));
    // 20 section rows: the second layout.
    EXPECT_EQ(Keys(QStringLiteral("SELECT ItemKey FROM Items WHERE ItemKey BETWEEN 160 AND 190 ORDER BY ItemKey")),
              (QList<int>{162, 165, 167, 169, 172, 173, 174, 175, 181, 182, 183, 184, 185, 187, 188}));
    EXPECT_EQ(Value(QStringLiteral("SELECT Body FROM Items WHERE ItemKey = 188")).toString(), QStringLiteral("{\\rtf1 Stage III 20\\par }"));

    // Analysis level 1 hides the fallback outcomes.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, CostSource, Success FROM Outcomes ORDER BY ItemKey")),
              (QList<QVariantList>{{1, 1, 0}, {2971, 8, 70}, {2972, 2, -1}, {2981, 1, 60}, {2982, 2, -1}}));
    const auto values = Rows(QStringLiteral("SELECT ItemKey, PotentialLoss, Probability FROM ValuesAtRisk ORDER BY ItemKey"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0], (QVariantList{300, 2500.0f, 95}));
    EXPECT_TRUE(values[1][1].isNull());
    EXPECT_TRUE(db->FieldExists(QStringLiteral("Outcomes"), QStringLiteral("SuccessRationale")));
    // BrevanContents ends with ItemKey alone as its primary key.
    EXPECT_EQ(db->PrimaryKey(QStringLiteral("BrevanContents")), QStringList{QStringLiteral("ItemKey")});
    EXPECT_EQ(Property(QStringLiteral("SelectedAlternativeKey")), QStringLiteral("298"));
}

TEST_F(OldFile, Format5102Chain)
{
    Open(QStringLiteral("05.01.02"));
    Convert(QStringLiteral("05.01.02"));

    // The bodies of items 84 and 86 end as empty strings, not as the empty RTF body.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Body FROM Items WHERE ItemKey IN (84, 86)")),
              (QList<QVariantList>{{QString("")}, {QString("")}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemKey, CostSource, Success FROM Outcomes ORDER BY ItemKey")),
              (QList<QVariantList>{{1, 8, 0}, {2971, 8, 75}, {2972, 2, 20}}));
    const auto values = Rows(QStringLiteral("SELECT ItemKey, PotentialLoss, Probability FROM ValuesAtRisk ORDER BY ItemKey"));
    ASSERT_EQ(values.size(), 2);   // item 302 has no impact under outcome 1
    EXPECT_EQ(values[0], (QVariantList{300, 40000.0f, 95}));
    EXPECT_EQ(values[1][0].toInt(), 301);
    EXPECT_TRUE(values[1][1].isNull());
    // ValuesProtected is created empty, with a two-column key of outcome and item.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ValuesProtected")).toInt(), 0);
    EXPECT_EQ(db->PrimaryKey(QStringLiteral("ValuesProtected")), (QStringList{QStringLiteral("OutcomeKey"), QStringLiteral("ItemKey")}));
}

// Each case damages a fresh file at a different point of the chain, from early in the first step
// to the last step, and expects dao::Error from Convert.
TEST_F(OldFile, AFailureAnywhereLeavesTheFileAsItWas)
{
    const struct {
        const char* format;
        const char* damage;
    } cases[] = {
        {"4.00.00", "DROP TABLE TolmarTopics"},                    // early in the first step
        {"4.00.00", "DROP TABLE Brevan3Topics"},                   // in the second step, after the first
        {"4.00.00", "DELETE FROM Objectives WHERE \"Key\" = 2"},   // a root node missing
        {"4.00.00", "INSERT INTO Outcomes (AlternativeKey, OutcomeNumber) VALUES (300000000, 1)"},   // key overflow
        {"04.01.01", "INSERT INTO Items (ItemKey) VALUES (52)"},   // a renumbered key already used
        {"05.01.02", "INSERT INTO Items (ItemKey) VALUES (25)"},   // a safety group already there
        {"05.01.02", "ALTER TABLE Outcomes ADD COLUMN DailyContainCost SINGLE REAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.damage);
        Open(QString::fromLatin1(c.format), {QString::fromLatin1(c.damage)});
        // The file is closed before its bytes are read, so the snapshot is the file as it lies on
        // disk with no connection holding it. It is then reopened to give the chain a fresh
        // connection and cursor.
        Close();
        const QByteArray before = FileBytes(path);
        db = dao::Database::Open(path);
        properties = db->OpenTable(QStringLiteral("Properties"));
        // Convert's transaction must be the only thing that could change the file, so a throw from
        // any step must undo everything before it.
        EXPECT_THROW(Convert(QString::fromLatin1(c.format)), dao::Error);
        Close();
        // Byte equality, not only equal rows: any page the failed chain wrote would show here.
        EXPECT_EQ(FileBytes(path), before);
    }
}
