/*
 * Adds SRUses lines, each an SR type used by an outcome, and counts, finds and deletes them. New
 * keys come from gLastSRUseKey, a counter seeded from the table's highest ItemKey on first use and
 * advanced after each insert. ResetSRUseKey makes the next key read the table again.
 */
#include "model/g68sruses.h"

#include "core/keysleft.h"
#include "core/u11datafile.h"
#include "core/u19rowdata.h"
#include "model/modeldata.h"

namespace model {

namespace {
int gLastSRUseKey = 0;
}

int GetLastSRUseKey()
{
    // A value of 0 means the counter has not been read yet, so an empty table is queried again on
    // each call.
    if (gLastSRUseKey == 0)
        gLastSRUseKey = core::GetMaxKey(QStringLiteral("SRUses"), QStringLiteral("ItemKey"));
    return gLastSRUseKey;
}

int OutcomeSRUseCount(int outcomeKey)
{
    auto rs = Db().OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM SRUses WHERE OutcomeKey = ?"),
                                 {outcomeKey});
    const int n = core::GetFieldLong(*rs, QStringLiteral("N"));
    rs->Close();
    return n;
}

int OutcomeSRUseMaxIndex(int outcomeKey)
{
    auto rs = Db().OpenRecordset(
        QStringLiteral("SELECT MAX(ItemIndex) AS M FROM SRUses WHERE OutcomeKey = ?"), {outcomeKey});
    const int n = core::GetFieldLong(*rs, QStringLiteral("M"));
    rs->Close();
    return n;
}

namespace {

void InsertLine(int key, int outcomeKey, int index, int typeKey)
{
    auto rs = Db().OpenTable(QStringLiteral("SRUses"));
    rs->AddNew();
    rs->SetField(QStringLiteral("ItemKey"), key);
    rs->SetField(QStringLiteral("OutcomeKey"), outcomeKey);
    rs->SetField(QStringLiteral("ItemIndex"), index);
    rs->SetField(QStringLiteral("SRTypeKey"), typeKey);
    rs->SetField(QStringLiteral("Quantity"), 1);
    rs->SetField(QStringLiteral("Periods"), 1);
    rs->Update();
    rs->Close();
}

int NextKey()
{
    const int last = GetLastSRUseKey();
    core::RefuseUnlessKeysLeft(qint64(last) + 1, 1, QStringLiteral("selected resources"));
    return last + 1;
}

} // namespace

int AddSRUseRecord(int outcomeKey, int typeKey)
{
    // After the last line rather than at count + 1, so a deleted line cannot leave two lines
    // of one outcome at the same position.
    const qint64 after = qint64(OutcomeSRUseMaxIndex(outcomeKey)) + 1;
    // Suppose lines sit at positions 1, 2 and 3 and the second is deleted: count + 1 gives 3
    // again, while the maximum plus one gives 4.
    core::RefuseUnlessKeysLeft(after, 1, QStringLiteral("selected resources"));
    const int index = int(after);
    int key = NextKey();
    try {
        InsertLine(key, outcomeKey, index, typeKey);
    } catch (const dao::Error& e) {
        // Only a constraint failure is retried, once, after re-reading the counter from the table.
        // Any other error, or a second failure, reaches the caller.
        if (e.kind() != dao::Error::Kind::Constraint)
            throw;
        // Rows written behind the counter's back: continue above the highest one.
        gLastSRUseKey = 0;
        key = NextKey();
        InsertLine(key, outcomeKey, index, typeKey);
    }
    // The counter moves only after an insert succeeds.
    gLastSRUseKey = key;
    return key;
}

void DeleteOutcomeSRUses(int outcomeKey)
{
    Db().Execute(QStringLiteral("DELETE FROM SRUses WHERE OutcomeKey = ?"), {outcomeKey});
}

void ResetSRUseKey() { gLastSRUseKey = 0; }

} // namespace model
