/*
 * Reads the FIL option and writes the OutcomeFMZs rows that split an outcome's burn area by FIL.
 * FILOption and GetOrAddFILOption differ only in whether a missing property gets stored.
 * SharedFILPortions finds the set held by the Extreme outcome, the outcome under parent 0 with
 * ChildIndex 1. AddOutcomeFMZ falls back on that set when there is no Target outcome to copy.
 */
#include "model/g64burnareas.h"

#include "model/modeldata.h"
#include "model/textnumbers.h"
#include "core/u11datafile.h"
#include "core/u14properties.h"
#include "core/u19rowdata.h"
#include "platform/dao/dao.h"

#include <array>

namespace model {

namespace {

const QString kFILOptionProperty = QStringLiteral("FIL option");

int ExtremeOutcomeKey()
{
    auto rs = Db().OpenRecordset(
        QStringLiteral("SELECT ItemKey FROM Outcomes WHERE ParentKey = 0 AND ChildIndex = 1 ORDER BY ItemKey"));
    // Returns the lowest ItemKey among such rows, or 0 when there is none.
    const int key = rs->Eof() ? 0 : core::GetFieldLong(*rs, QStringLiteral("ItemKey"));
    rs->Close();
    return key;
}

} // namespace

namespace {

int OptionOf(const QString& stored)
{
    // The stored text goes through textnum::Val and is truncated to int. Anything outside 1 to 3
    // counts as 1, so 0 or 4 gives 1.
    const int option = int(textnum::Val(stored));
    return option >= 1 && option <= 3 ? option : 1;
}

} // namespace

int FILOption() { return OptionOf(core::Property_Get(kFILOptionProperty)); }

int GetOrAddFILOption() { return OptionOf(core::Property_GetOrAdd(kFILOptionProperty, QStringLiteral("1"))); }

std::optional<std::array<int, 6>> SharedFILPortions(int leaveOutFMUKey)
{
    if (FILOption() != 1)
        return std::nullopt;
    const int extreme = ExtremeOutcomeKey();
    if (extreme == 0)
        return std::nullopt;
    // The per-FMU rows first: while there are FMUs the whole-fire row is not kept up to date.
    auto rs = Db().OpenRecordset(QStringLiteral("SELECT * FROM OutcomeFMZs WHERE OutcomeKey = ? AND FMZKey <> ? "
                                                "ORDER BY FMZKey = 0, FMZKey"),
                                 {extreme, leaveOutFMUKey});
    // FMZKey = 0 sorts false before true, so per-FMU rows come before the whole-fire row, lowest
    // FMZKey first, and only the first row is read. With FMZKeys 0, 3 and 7 and leaveOutFMUKey 3,
    // the portions of FMU 7 are returned.
    std::optional<std::array<int, 6>> fil;
    if (!rs->Eof()) {
        fil.emplace();
        for (int i = 1; i <= 6; ++i)
            (*fil)[size_t(i - 1)] = core::GetFieldLong(*rs, QStringLiteral("FIL%1Portion").arg(i));
    }
    rs->Close();
    return fil;
}

void AddOutcomeFMZ(int outcomeKey, int fmuKey, int sourceOutcomeKey)
{
    // The default split puts 5 in FIL 4 and 0 in the other five.
    std::array<int, 6> fil{0, 0, 0, 5, 0, 0};
    auto rs = Db().OpenTable(QStringLiteral("OutcomeFMZs"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    // The Extreme outcome itself keeps the default, since it is the source of the shared set.
    // Passing -1 leaves out no FMU key of 0 or above.
    if (sourceOutcomeKey == 0) {
        // No Target to copy yet: under FIL option 1 the set the Extreme outcome holds.
        if (const auto shared = SharedFILPortions(-1); shared && outcomeKey != ExtremeOutcomeKey())
            fil = *shared;
    } else {
        // The PrimaryKey index is sought on two keys: outcome first, then FMU.
        rs->Seek(sourceOutcomeKey, fmuKey);
        for (int i = 1; i <= 6; ++i)
            fil[i - 1] = core::GetFieldLong(*rs, QStringLiteral("FIL%1Portion").arg(i));
    }
    // A row left behind by an earlier outcome of the same key is taken over, not a reason to fail.
    rs->Seek(outcomeKey, fmuKey);
    if (rs->NoMatch()) {
        rs->AddNew();
        rs->SetField(QStringLiteral("OutcomeKey"), outcomeKey);
        rs->SetField(QStringLiteral("FMZKey"), fmuKey);
    } else {
        rs->Edit();
    }
    rs->SetField(QStringLiteral("Portion"), 50);
    for (int i = 1; i <= 6; ++i)
        rs->SetField(QStringLiteral("FIL%1Portion").arg(i), fil[i - 1]);
    rs->Update();
    rs->Close();
}

void DeleteOutcomeFMZs(int outcomeKey)
{
    Db().Execute(QStringLiteral("DELETE FROM OutcomeFMZs WHERE OutcomeKey = ?"), {outcomeKey});
}

} // namespace model
