#include "core/u14properties.h"

#include "core/u11datafile.h"
#include "core/u19rowdata.h"
#include "core/u91trace.h"

namespace core {

namespace {
const QString kValue = QStringLiteral("Value");
} // namespace

QString Property_Get(const QString& key)
{
    dao::Recordset* rs = gProperties();
    if (!rs)
        return {};
    rs->Seek(key);
    return GetFieldText(*rs, kValue);
}

QString Property_GetOrAdd(const QString& key, const QString& defaultValue)
{
    dao::Recordset* rs = gProperties();
    if (!rs)
        return {};
    rs->Seek(key);
    if (!rs->NoMatch())
        return GetFieldText(*rs, kValue);
    // The setting is its default whether or not the file takes its row now: a page that reads it
    // still comes up on a file that takes no writes (its disk full, or written over elsewhere),
    // and a later read adds the row. Inside a save, the failure is the save's.
    const dao::Database* db = gDatabase();
    const bool inSave = db && db->TransactionDepth() > 0;
    try {
        rs->AddNew();
        rs->SetField(QStringLiteral("Property"), key);
        rs->SetField(kValue, defaultValue);
        rs->Update();
    } catch (const dao::Error& e) {
        if (inSave || (e.kind() != dao::Error::Kind::DiskFull && e.kind() != dao::Error::Kind::ChangedElsewhere))
            throw;
        rs->CancelUpdate();
        TraceError(QStringLiteral("The setting %1 is not stored yet: %2").arg(key, e.message()));
    }
    return defaultValue;
}

void Property_Set(const QString& key, const QString& value)
{
    dao::Recordset* rs = gProperties();
    // The edition is written while the file is still being opened.
    if (!rs || (key != QLatin1String("ProgramID") && !gFileOpen())) {
        TraceError(QStringLiteral("Property_Set: No database loaded"));
        return;
    }
    rs->Seek(key);
    if (rs->NoMatch()) {
        rs->AddNew();
        rs->SetField(QStringLiteral("Property"), key);
        rs->SetField(kValue, value);
        rs->Update();
        return;
    }
    if (GetFieldText(*rs, kValue) == value)
        return;
    rs->Edit();
    rs->SetField(kValue, value);
    rs->Update();
}

} // namespace core
