// Every addition that takes a new key, where the data file has none left to give: the user is
// told in words what cannot be added, and nothing is written. The keys are the engine's where
// it hands them out (AutoNumbers: one past the larger of the last handed out and the highest),
// and the program's own (one past the highest) elsewhere.

#include "decision_fixture.h"

#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/g2situation.h"
#include "model/g36threateneditems.h"
#include "model/g38srtypes.h"
#include "model/g41objectives.h"
#include "model/g42safetyissues.h"
#include "model/g51alternatives.h"
#include "model/g68sruses.h"
#include "platform/ui/guard.h"

#include <QFile>

#include <functional>

namespace {

class KeysLeft : public DecisionFixture {
protected:
    void SetUp() override
    {
        DecisionFixture::SetUp();
        mFresh = bytes();
    }
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file as the test began with it, opened again.
    void fresh()
    {
        core::CloseDatafile();
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mFresh);
        file.close();
        reload();
    }
    // The last key the engine handed out for the table, as another program may have left it.
    static QString handedOut(const char* table, const char* seq)
    {
        return QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'; INSERT INTO sqlite_sequence VALUES ('%1', %2)")
            .arg(QLatin1String(table), QLatin1String(seq));
    }
    void execute(const QString& statements)
    {
        for (const QString& sql : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db().Execute(sql);
    }

private:
    QByteArray mFresh;
};

const char* const kLast = "2147483647";

} // namespace

TEST_F(KeysLeft, EveryAdditionPastTheLastKeyIsRefusedInWordsWithNothingWritten)
{
    const struct {
        const char* name;
        QString lastKey;   // leaves the table with no key above
        const char* what;
        std::function<void()> add;
    } cases[] = {
        {"an objective, its last key handed out", handedOut("Objectives", kLast), "objectives",
         [] { model::AddObjective(QString(), 3); }},
        {"an objective, its highest key the last",
         "UPDATE Objectives SET \"Key\" = 2147483647 WHERE \"Key\" = 7; UPDATE Objectives SET SiblingKey = 2147483647 "
         "WHERE SiblingKey = 7",
         "objectives", [] { model::AddObjective(QString(), 3); }},
        {"a safety issue", handedOut("Objectives", kLast), "safety issues", [] { model::AddSafetyIssue(QString()); }},
        {"an FMU", handedOut("FMZList", kLast), "FMUs", [] { model::NewFMU(QString(), QStringLiteral("North")); }},
        {"a suppression resource, its last key handed out", handedOut("SRTypes", kLast), "suppression resources",
         [] { model::AddSRTypeRecord(1, "Engine", "E", "time", "shift", 1000); }},
        {"a suppression resource, its highest key the last",
         "INSERT INTO SRTypes (ItemKey, ChildIndex, LongName) VALUES (2147483647, 1, 'Crew'); UPDATE sqlite_sequence "
         "SET seq = 10 WHERE name = 'SRTypes'",
         "suppression resources", [] { model::AddSRTypeRecord(1, "Engine", "E", "time", "shift", 1000); }},
        {"an alternative", "INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 22, 1)", "alternatives",
         [] { model::AddAlternative(QStringLiteral("A")); }},
        {"an alternative, its outcomes' highest key the last",
         "INSERT INTO Outcomes (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 999, 1)", "alternatives",
         [] { model::AddAlternative(QStringLiteral("A")); }},
        {"a situation topic", "INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 22, 1)", "topics",
         [] { core::NewSituationTopic(QStringLiteral("Smoke")); }},
        {"a summary topic", "INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 22, 1)", "topics",
         [] { core::NewItem(QString(), core::kSummaryGroupKey); }},
        {"a value at risk", "INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 22, 1)",
         "values at risk", [] { model::AddThreatenedItem(QStringLiteral("Barn")); }},
        {"an RMA", "INSERT INTO Items (ItemKey, ParentKey, ChildIndex) VALUES (2147483647, 22, 1)", "RMAs",
         [] { core::NewRMA(QStringLiteral("Uplands"), core::kDefaultItemBody); }},
        {"a selected resource",
         "INSERT INTO SRUses (ItemKey, OutcomeKey, ItemIndex, SRTypeKey, Quantity, Periods) VALUES (2147483647, 999, 1, 1, "
         "1, 1)",
         "selected resources", [] { model::AddSRUseRecord(1, 1); }},
        {"a selected resource, its outcome's last line at the last place",
         "INSERT INTO SRUses (ItemKey, OutcomeKey, ItemIndex, SRTypeKey, Quantity, Periods) VALUES (5, 1, 2147483647, 1, "
         "1, 1)",
         "selected resources", [] { model::AddSRUseRecord(1, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        execute(c.lastKey);
        reload();
        const QByteArray before = bytes();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.add();
                ADD_FAILURE() << "added";
            } catch (const ui::Refusal& e) {
                EXPECT_EQ(QString::fromStdString(e.what()),
                          QStringLiteral("No more %1 can be added to this analysis: its data file has given out the last "
                                         "number it can give one.")
                              .arg(QLatin1String(c.what)));
            }
        }
        EXPECT_EQ(bytes(), before);
    }
}

// The last key an AutoNumber holds is handed out, and the file the program wrote so opens again;
// the addition after it is refused.
TEST_F(KeysLeft, TheLastKeyALongHoldsIsHandedOutAndTheFileOpensAgain)
{
    const struct {
        const char* table;
        std::function<int()> add;
    } cases[] = {
        {"Objectives", [] { return model::AddObjective(QString(), 3)->ItemKey(); }},
        {"FMZList", [] { return model::NewFMU(QString(), QStringLiteral("North"))->ItemKey(); }},
        {"SRTypes", [] { return model::AddSRTypeRecord(1, "Engine", "E", "time", "shift", 1000)->ItemKey(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        fresh();
        execute(handedOut(c.table, "2147483646"));
        reload();
        EXPECT_EQ(c.add(), 2147483647);
        reload();
        EXPECT_THROW(c.add(), ui::Refusal);
    }
}
