/*
 * Keeps the FMUs of the FMZList table in memory and adds and removes them in the database.
 * Everything shares one FMUState: the current list, which is read on first use; lists replaced by
 * later loads; and default NVC and AAC tables used only while no FMU exists. ClearFMUs drops all
 * of it, so the next call reads the table again. NewFMU writes the FMZList row and one OutcomeFMZs
 * row per outcome in one transaction, and returns the object without placing it in the list.
 */
#include "model/g33fmus.h"

#include "model/modeldata.h"
#include "model/g64burnareas.h"
#include "core/keysleft.h"
#include "core/u11datafile.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"
#include "model/fmurows.h"
#include "model/keyedlist.h"
#include "model/rowvalues.h"
#include "platform/dao/dao.h"

#include <vector>

namespace model {

namespace {

// Each pointer is null until its first use and null again after ClearFMUs.
struct FMUState {
    std::unique_ptr<KeyedList<c33FMU>> list;
    std::unique_ptr<c34NVCTable> defaultNVC;
    std::unique_ptr<c35AACTable> defaultAAC;
    // Holds every list that LoadFMUs replaced, so that FMU pointers taken from it stay valid; only
    // ClearFMUs empties it.
    std::vector<std::unique_ptr<KeyedList<c33FMU>>> retired;
};

FMUState& state()
{
    static FMUState s;
    return s;
}

KeyedList<c33FMU>& fmuList()
{
    // Any caller that reaches the list triggers the database read on first use, and again after
    // ClearFMUs.
    if (!state().list)
        LoadFMUs();
    return *state().list;
}

} // namespace

void LoadFMUs()
{
    // The new list is filled completely before it replaces the current one, so a read that throws
    // leaves the loaded list as it was.
    auto list = std::make_unique<KeyedList<c33FMU>>();
    // The rows in the order of the table's key, in one read: the table's cursor read each row
    // with a query of its own, which a comparison of 100 FMUs paid for a hundred times.
    dao::RowReader row(Db(), QStringLiteral("SELECT \"Key\", FMZCode, Name FROM FMZList ORDER BY \"Key\", rowid"));
    while (row.Next()) {
        auto fmu = std::make_unique<c33FMU>();
        const int key = rowvalue::Long(row, 0);
        fmu->Initialize(key, rowvalue::Text(row, 1), rowvalue::Text(row, 2));
        list->Add(key, std::move(fmu));
    }
    // FMUs of an earlier load stay alive until ClearFMUs: pointers to them may still be held.
    if (state().list)
        state().retired.push_back(std::move(state().list));
    state().list = std::move(list);
}

const QList<c33FMU*>& GetFMUs() { return fmuList().Items(); }

int FMUCount() { return fmuList().Count(); }

c33FMU* GetFMU(int key) { return fmuList().Get(key); }

c34NVCTable* GetNVCTable(int key)
{
    // With at least one FMU, the table comes from the FMU with this key. With none, every key
    // shares one default table initialised with 0, made once and kept until ClearFMUs. FMUCount
    // loads the list on first use.
    if (FMUCount() > 0)
        return GetFMU(key)->NVCTable();
    auto& s = state();
    if (!s.defaultNVC) {
        auto table = std::make_unique<c34NVCTable>();
        table->Initialize(0);
        s.defaultNVC = std::move(table);
    }
    return s.defaultNVC.get();
}

c35AACTable* GetAACTable(int key)
{
    if (FMUCount() > 0)
        return GetFMU(key)->AACTable();
    auto& s = state();
    if (!s.defaultAAC) {
        auto table = std::make_unique<c35AACTable>();
        table->Initialize(0);
        s.defaultAAC = std::move(table);
    }
    return s.defaultAAC.get();
}

bool AnyFMUResourceValue(int resourceKey) { return AnyFMUResourceValue(resourceKey, UseNVCGains()); }

// Returns true as soon as one FMU's NVC table reports the resource; with no FMUs, the default
// table alone decides. The one-argument overload takes useGains from UseNVCGains().
bool AnyFMUResourceValue(int resourceKey, bool useGains)
{
    if (FMUCount() > 0) {
        for (c33FMU* fmu : GetFMUs())
            if (fmu->NVCTable()->bResourceValue(resourceKey, useGains))
                return true;
        return false;
    }
    return GetNVCTable(0)->bResourceValue(resourceKey, useGains);
}

QList<core::ListEntry> FMUListEntries() { return core::EntriesOf(GetFMUs(), &c33FMU::ItemName); }

void ClearFMUs()
{
    auto& s = state();
    // Along with the list and the default tables, this forgets the cached NVC-gains setting and
    // the FMU rows, so all of them are read afresh together.
    s.list.reset();
    s.defaultNVC.reset();
    s.defaultAAC.reset();
    s.retired.clear();
    ForgetUseNVCGains();
    ClearFMURows();
}

std::unique_ptr<c33FMU> NewFMU(const QString& code, const QString& name)
{
    core::Trace(QStringLiteral("srvFMU.NewFMU"));
    // The check on remaining auto numbers runs before the transaction opens, so a refusal writes
    // nothing.
    core::RefuseUnlessAutoNumbersLeft(QStringLiteral("FMZList"), 1, QStringLiteral("FMUs"));
    dao::Database* db = &Db();
    dao::Transaction tx(*db);
    auto rs = db->OpenTable(QStringLiteral("FMZList"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->AddNew();
    rs->SetField(QStringLiteral("FMZCode"), code);
    rs->SetField(QStringLiteral("Name"), name);
    rs->Update();
    // Under the PrimaryKey index, the last row is taken to be the one just added, whose key the
    // database assigned.
    rs->MoveLast();
    const int key = core::GetFieldLong(*rs, QStringLiteral("Key"));
    rs->Close();

    QList<int> outcomeKeys;
    auto outcomes = db->OpenTable(QStringLiteral("Outcomes"));
    outcomes->SetIndex(QStringLiteral("PrimaryKey"));
    if (outcomes->RecordCount() > 0) {
        outcomes->MoveFirst();
        while (!outcomes->Eof()) {
            outcomeKeys.append(core::GetFieldLong(*outcomes, QStringLiteral("ItemKey")));
            outcomes->MoveNext();
        }
    }
    outcomes->Close();

    // Under FIL option 1 the new FMU's burn areas take the one set all the others hold.
    const std::optional<std::array<int, 6>> shared = SharedFILPortions(key);
    // Each outcome gets one row for the new FMU, with portion 50. Its FIL portions are the shared
    // six when there are any; otherwise only FIL4Portion is set, to 5. Passing the new key to
    // SharedFILPortions keeps any stale rows under that key out of the choice.
    auto fmzs = db->OpenTable(QStringLiteral("OutcomeFMZs"));
    for (int outcomeKey : outcomeKeys) {
        fmzs->AddNew();
        fmzs->SetField(QStringLiteral("OutcomeKey"), outcomeKey);
        fmzs->SetField(QStringLiteral("FMZKey"), key);
        fmzs->SetField(QStringLiteral("Portion"), 50);
        if (shared) {
            for (int i = 1; i <= 6; ++i)
                fmzs->SetField(QStringLiteral("FIL%1Portion").arg(i), (*shared)[size_t(i - 1)]);
        } else {
            fmzs->SetField(QStringLiteral("FIL4Portion"), 5);
        }
        fmzs->Update();
    }
    fmzs->Close();
    tx.commit();

    // The returned object is not added to the loaded list here.
    auto fmu = std::make_unique<c33FMU>();
    fmu->Initialize(key, code, name);
    return fmu;
}

void DeleteFMU(int key)
{
    core::Trace(QStringLiteral("g33FMUs.DeleteFMU"));
    c33FMU* fmu = GetFMU(key);
    fmu->Delete();
    fmuList().Remove(key);
}

} // namespace model
