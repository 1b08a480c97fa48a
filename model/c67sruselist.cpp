/*
 * Keeps the resource-use lines of one outcome, keyed by line key, and sums their costs. Initialize
 * loads the lines ordered by position and then by key: it sorts them in memory when every row is
 * plain and falls back to an ordered query otherwise. NewSRUse adds a database row and a matching
 * line, and AppendList copies typed lines from another list as new rows. ReplaceList deletes this
 * list's lines before appending, and DeleteSRUse removes both the row and the line.
 */
#include "model/c67sruselist.h"

#include "core/keysleft.h"
#include "core/u19rowdata.h"
#include "model/g68sruses.h"
#include "model/modeldata.h"
#include "model/rowvalues.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace model {

namespace {

// Room for every copy first: a copy cut short would leave lines listed that the file lost.
void RefuseUnlessRoomToCopy(const QList<std::shared_ptr<c68SRUse>>& source)
{
    // Only lines with a resource type are counted, since AppendList copies only those. The check
    // asks for that many keys after the last used key.
    const auto copied = std::count_if(source.begin(), source.end(), [](const auto& line) { return line->SRType() != nullptr; });
    core::RefuseUnlessKeysLeft(qint64(GetLastSRUseKey()) + 1, copied, QStringLiteral("selected resources"));
}

} // namespace

float c67SRUseList::SRUseCost() const
{
    float sum = 0;
    // Each addition is done in double while the running sum stays in float.
    for (const auto& line : mLines)
        sum = float(double(sum) + double(line->UseCost()));
    return sum;
}

void c67SRUseList::Initialize(int outKey)
{
    mOutcomeKey = outKey;
    mLines = SRUseLines();
    struct Line {
        int key, index, type, quantity, periods;
    };
    std::vector<Line> lines;
    // The lines are put in order here: the engine's sort took about a third of the read. A line
    // whose position or key is not a plain whole number, or two lines alike in both (only a
    // damaged file has either), leave the order to the engine.
    bool plain = true;
    {
        dao::RowReader row(Db(), QStringLiteral("SELECT ItemKey, ItemIndex, SRTypeKey, Quantity, Periods FROM SRUses "
                                                "WHERE OutcomeKey = ?"),
                           {outKey});
        // Reading stops at the first row whose key or position is not whole, and plain then stays
        // false.
        while (plain && row.Next()) {
            const std::optional<int> key = row.Whole(0);
            const std::optional<int> index = row.Whole(1);
            plain = key && index;
            if (plain)
                lines.push_back({*key, *index, rowvalue::Long(row, 2), rowvalue::Long(row, 3), rowvalue::Long(row, 4)});
        }
    }
    // Position sorts first and key second. For example, (index 2, key 5), (1, 9) and (1, 3) sort
    // to (1, 3), (1, 9), (2, 5).
    const auto place = [](const Line& line) { return std::pair(line.index, line.key); };
    if (plain) {
        std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) { return place(a) < place(b); });
        // After sorting, equal (index, key) pairs sit next to each other, so adjacent_find finds
        // any duplicate.
        plain = std::adjacent_find(lines.begin(), lines.end(),
                                   [&](const Line& a, const Line& b) { return place(a) == place(b); })
                == lines.end();
    }
    if (!plain) {
        lines.clear();
        // The second read keeps every row, reads each field as a Long and leaves the order to the
        // query.
        dao::RowReader row(Db(),
                           QStringLiteral("SELECT ItemKey, ItemIndex, SRTypeKey, Quantity, Periods FROM SRUses "
                                          "WHERE OutcomeKey = ? ORDER BY ItemIndex, ItemKey"),
                           {outKey});
        while (row.Next())
            lines.push_back({rowvalue::Long(row, 0), rowvalue::Long(row, 1), rowvalue::Long(row, 2),
                             rowvalue::Long(row, 3), rowvalue::Long(row, 4)});
    }
    mLines.Reserve(int(lines.size()));
    for (const Line& l : lines) {
        // A key already present is skipped, so repeated keys yield one line each.
        if (!mLines.Contains(l.key)) {
            auto line = std::make_shared<c68SRUse>();
            line->Initialize(l.key, outKey, l.index, l.type, l.quantity, l.periods);
            mLines.Add(l.key, std::move(line));
        }
    }
}

std::shared_ptr<c68SRUse> c67SRUseList::NewSRUse(int typKey)
{
    const int key = AddSRUseRecord(mOutcomeKey, typKey);
    int index = 0;
    {
        auto rs = Db().OpenTable(QStringLiteral("SRUses"));
        rs->Seek(key);
        // The position comes from the row AddSRUseRecord made, read back by seeking the new key.
        // The in-memory line starts with quantity 1 and 1 period.
        index = core::GetFieldLong(*rs, QStringLiteral("ItemIndex"));
        rs->Close();
    }
    auto line = std::make_shared<c68SRUse>();
    line->Initialize(key, mOutcomeKey, index, typKey, 1, 1);
    mLines.Add(key, line);
    return line;
}

void c67SRUseList::AppendList(const c67SRUseList& lst)
{
    // Copy first: appending a list to itself must not walk the lines it adds.
    const QList<std::shared_ptr<c68SRUse>> source = lst.mLines.Items();
    // The key check runs before the save scope opens, so a refusal writes nothing.
    RefuseUnlessRoomToCopy(source);
    dao::SaveScope trans(Db());
    for (const auto& line : source) {
        // Lines without a type are skipped, matching the count in RefuseUnlessRoomToCopy.
        if (!line->SRType())
            continue;
        auto copy = NewSRUse(line->SRType()->ItemKey());
        copy->SetQuantity(line->Quantity());
        copy->SetTimePeriods(line->TimePeriods());
        copy->SaveChanges();
    }
    trans.commit();
}

void c67SRUseList::ReplaceList(const c67SRUseList& lst)
{
    // Replacing a list with itself would delete its lines before they could be copied, so this
    // returns at once.
    if (&lst == this)
        return;
    // Checked before any line is deleted, so a refusal leaves the old lines in place.
    RefuseUnlessRoomToCopy(lst.mLines.Items());
    dao::Transaction trans(Db());
    // Copied because DeleteSRUse removes entries from mLines while this loop runs.
    const QList<std::shared_ptr<c68SRUse>> old = mLines.Items();
    for (const auto& line : old)
        DeleteSRUse(line->ItemKey());
    // AppendList opens its own save scope, which runs inside this transaction.
    AppendList(lst);
    trans.commit();
}

void c67SRUseList::DeleteSRUse(int iKey)
{
    auto rs = Db().OpenTable(QStringLiteral("SRUses"));
    rs->Seek(iKey);
    // A key with no row in the table is still removed from mLines.
    if (!rs->NoMatch())
        rs->Delete();
    rs->Close();
    mLines.Remove(iKey);
}

} // namespace model
