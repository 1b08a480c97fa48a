/*
 * Checks the core helpers that read one field of a dao recordset's current row as text, whole
 * number, single or double. SetUp adds rows with nulls and halves to the fixture's datafile, and
 * each test seeks or queries a row before reading its fields. Nulls read as empty text or 0. A
 * recordset with no current row gives those defaults for any field name. On a current row, an
 * unknown field throws dao::Error, and a stored value the asked type cannot hold throws an error
 * of kind Foreign whose message names the table, field and row.
 */
#include "support/datafile_fixture.h"

#include "core/u19rowdata.h"

#include <array>
#include <limits>

namespace {

class RowDataTest : public DatafileFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, because the inserts go through its db().
        DatafileFixture::SetUp();
        // This is the row ReadsValuesAndNulls seeks by key 11; its ItemName is NULL.
        db().Execute("INSERT INTO Items (ItemKey, ItemName, Body, ParentKey) VALUES (11, NULL, 'Blue Ridge', 2.5)");
        db().Execute("INSERT INTO ValuesAtRisk (ItemKey, PotentialLoss, Probability) VALUES (1, 3.5, NULL)");
        db().Execute("INSERT INTO ValuesAtRisk (ItemKey, PotentialLoss, Probability) VALUES (2, -2.5, 95)");
    }
};

TEST_F(RowDataTest, ReadsValuesAndNulls)
{
    auto items = db().OpenTable("Items");
    items->Seek(11);
    EXPECT_EQ(core::GetFieldText(*items, "Body"), "Blue Ridge");
    EXPECT_EQ(core::GetFieldText(*items, "ItemName"), "");
    EXPECT_EQ(core::GetFieldText(*items, "ItemKey"), "11");
    // ChildIndex gets no value in the insert and reads as 0.
    EXPECT_EQ(core::GetFieldLong(*items, "ChildIndex"), 0);

    auto values = db().OpenTable("ValuesAtRisk");
    const struct {
        int key;
        int asLong;
        float asSingle;
        int probability;
    } rows[] = {{1, 4, 3.5f, 0}, {2, -2, -2.5f, 95}};   // halves go to the even neighbour
    for (const auto& r : rows) {
        values->Seek(r.key);
        EXPECT_EQ(core::GetFieldLong(*values, "PotentialLoss"), r.asLong);
        EXPECT_EQ(core::GetFieldSingle(*values, "PotentialLoss"), r.asSingle);
        // Row 1's NULL Probability reads 0, and row 2's 95 reads 95.
        EXPECT_EQ(core::GetFieldLong(*values, "Probability"), r.probability);
        // Text of a single matches QString::number of that single, e.g. "3.5" for row 1 and "-2.5"
        // for row 2.
        EXPECT_EQ(core::GetFieldText(*values, "PotentialLoss"), QString::number(r.asSingle));
    }
}

TEST_F(RowDataTest, NoRowGivesDefaults)
{
    auto values = db().OpenTable("ValuesAtRisk");
    // No row has key 99, so the table is left with no current row.
    values->Seek(99);
    ASSERT_TRUE(values->NoMatch());
    EXPECT_EQ(core::GetFieldText(*values, "PotentialLoss"), "");
    EXPECT_EQ(core::GetFieldLong(*values, "PotentialLoss"), 0);
    EXPECT_EQ(core::GetFieldSingle(*values, "PotentialLoss"), 0.0f);
    // A failed seek is checked before the field: even an unknown name gives the default.
    EXPECT_EQ(core::GetFieldText(*values, "NoSuchField"), "");

    // A query that matches nothing starts at Eof, which gives the same defaults as a failed seek.
    auto query = db().OpenRecordset("SELECT * FROM ValuesAtRisk WHERE ItemKey > 100");
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(core::GetFieldLong(*query, "Probability"), 0);

    auto all = db().OpenRecordset("SELECT * FROM ValuesAtRisk ORDER BY ItemKey");
    all->MoveLast();
    // Stepping past the last row also leaves no current row.
    all->MoveNext();
    EXPECT_EQ(core::GetFieldSingle(*all, "PotentialLoss"), 0.0f);
}

TEST_F(RowDataTest, UnknownFieldOnARowIsAnError)
{
    auto values = db().OpenTable("ValuesAtRisk");
    values->Seek(1);
    // Unlike a failed seek, a found row makes the field name matter.
    EXPECT_THROW(core::GetFieldText(*values, "NoSuchField"), dao::Error);
}

// A value that is no number of the kind asked for stops the read with its table, field and row
// named, where it once read as 0; Null stays 0, and a text that reads as a number is that number.
TEST_F(RowDataTest, ANumberNoFigureCanHoldStopsTheReadWithItsFieldNamed)
{
    // Naming each reader lets one table of cases drive all three helpers.
    enum Reader { Long, Single, Double };
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* column;
        QVariant stored;       // bound as is, past the engine's conversions
        Reader reader;
        double expected;       // where the read goes ahead
        const char* told;      // what the message says the field holds; null where the read goes ahead
    } cases[] = {
        {"L", "two", Long, 0, "holds the text \"two\", which is no number that field can hold."},
        {"L", QByteArray("\x01\x02", 2), Long, 0, "holds 2 bytes of binary data, which is no number that field can hold."},
        {"L", std::numeric_limits<qint64>::max(), Long, 0, "holds 9223372036854775807, which is no number that field can hold."},
        {"C", std::numeric_limits<qint64>::max(), Double, 0, "holds 9223372036854775807, which is no number that field can hold."},
        {"S", 1e308, Single, 0, "holds 1e+308, which is no number that field can hold."},
        {"D", inf, Double, 0, "holds infinity, which is no number that field can hold."},
        {"D", -inf, Single, 0, "holds minus infinity, which is no number that field can hold."},
        {"D", "nan", Double, 0, "holds the text \"nan\", which is no number that field can hold."},
        {"S", "inf", Single, 0, "holds the text \"inf\", which is no number that field can hold."},
        {"D", 1e300, Single, 0, "holds 1e+300, which is beyond the range of a single-precision number."},
        {"D", 1e300, Long, 0, "holds 1e+300, which is beyond the range of a whole number."},
        {"D", 2147483647.5, Long, 0, "holds 2147483647.5, which is beyond the range of a whole number."},
        {"T", "abc", Long, 0, "holds the text \"abc\", which is not a number."},
        {"T", "", Single, 0, "holds the text \"\", which is not a number."},
        // What reads on.
        {"L", QVariant(), Long, 0, nullptr},
        {"S", QVariant(), Single, 0, nullptr},
        {"D", QVariant(), Double, 0, nullptr},
        {"L", 2147483647, Long, 2147483647, nullptr},
        {"L", " 42 ", Long, 42, nullptr},
        {"S", " 12.5", Single, 12.5, nullptr},
        {"T", "12", Long, 12, nullptr},
        {"D", -2147483648.5, Long, -2147483648.0, nullptr},
        {"D", 1e300, Double, 1e300, nullptr},
        {"C", 1500.5, Long, 1500, nullptr},
        {"S", 3.4e38, Single, double(3.4e38f), nullptr},
    };
    // Each value type gets its own column, so one stored value can be read through a column of any
    // kind.
    db().Execute("CREATE TABLE Odd (Id LONG INTEGER, L LONG INTEGER, S SINGLE REAL, D DOUBLE REAL, "
                 "C CURRENCY INTEGER, T MEMO TEXT, PRIMARY KEY (Id))");
    int id = 0;
    // Case i is stored at Id i+1 with only its own column set.
    for (const auto& c : cases)
        db().Execute(QString("INSERT INTO Odd (Id, %1) VALUES (?, ?)").arg(c.column), {++id, c.stored});

    // Every result widens to double, so one expected value serves all three readers; e.g. the
    // Single case 3.4e38 expects double(3.4e38f), not 3.4e38.
    const auto read = [](const dao::Recordset& rs, const char* column, Reader reader) -> double {
        switch (reader) {
        case Long: return core::GetFieldLong(rs, column);
        case Single: return core::GetFieldSingle(rs, column);
        case Double: return core::GetFieldDouble(rs, column);
        }
        // Keeps the lambda returning a value on every path.
        return 0;
    };
    auto table = db().OpenTable("Odd");
    id = 0;
    for (const auto& c : cases) {
        ++id;
        SCOPED_TRACE(QString("%1 = %2, read %3").arg(c.column, c.stored.toString()).arg(int(c.reader)).toStdString());
        table->Seek(id);
        auto query = db().OpenRecordset("SELECT * FROM Odd WHERE Id = ?", {id});
        // Each case is read both after a table seek and through a SQL query on the same Id, and
        // both must give the same result.
        for (const dao::Recordset* rs : std::array<const dao::Recordset*, 2>{table.get(), query.get()}) {
            if (!c.told) {
                EXPECT_EQ(read(*rs, c.column, c.reader), c.expected);
                continue;
            }
            try {
                read(*rs, c.column, c.reader);
                ADD_FAILURE() << "read as a number";
            } catch (const dao::Error& e) {
                EXPECT_EQ(e.kind(), dao::Error::Kind::Foreign);
                // E.g. the first case gives "Its field Odd.L, in the row with Id 1, holds the text
                // "two", which is no number that field can hold."
                EXPECT_EQ(e.message().toStdString(), QString("Its field Odd.%1, in the row with Id %2, %3").arg(c.column).arg(id).arg(c.told).toStdString());
            }
        }
    }
}

} // namespace
