#include "core/u19rowdata.h"

#include "core/u92utilities.h"

#include <cmath>
#include <limits>

namespace core {

namespace {

// The field of the current row, or a null value where there is no row to read (row false).
QVariant ReadField(const dao::Recordset& rs, const QString& field, bool* row = nullptr)
{
    if (row)
        *row = false;
    if (rs.NoMatch())
        return {};
    QVariant v;
    try {
        v = rs.Field(field);
    } catch (const dao::Error& e) {
        if (e.kind() == dao::Error::Kind::NoCurrentRecord)
            return {};
        throw;
    }
    if (row)
        *row = true;
    return v;
}

// A value that is no number of the kind asked for stops the read, as Jet's own conversion would:
// taken as 0 it would stand in every figure made from it (a cost of $0, an outcome that is no
// outcome) and be written on into the file. The open refuses a file that holds one in a number
// field; here, a number too large for what is asked, and a text that is no number, stop it too.
[[noreturn]] void Unreadable(const dao::Recordset& rs, const QString& field, const char* what)
{
    throw dao::Error(dao::Error::Kind::Foreign, QStringLiteral("Its field %1, which is %2.").arg(rs.Described(field), QLatin1String(what)));
}

// The number a field holds, for a read of a number; 0 for Null and where there is no row.
double Number(const dao::Recordset& rs, const QString& field, const QVariant& v, bool row)
{
    if (v.isNull()) {
        if (row && rs.HoldsUnfit(field))
            Unreadable(rs, field, "no number that field can hold");
        return 0.0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || v.typeId() == QMetaType::QByteArray)
        Unreadable(rs, field, "not a number");
    return d;
}

} // namespace

QString GetFieldText(const dao::Recordset& rs, const QString& field)
{
    const QVariant v = ReadField(rs, field);
    return v.isNull() ? QString() : v.toString();
}

int GetFieldLong(const dao::Recordset& rs, const QString& field)
{
    bool row = false;
    const QVariant v = ReadField(rs, field, &row);
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    const double d = Number(rs, field, v, row);
    if (!(d >= -2147483648.5 && d < 2147483647.5))
        Unreadable(rs, field, "beyond the range of a whole number");
    return RoundHalfEven(d);
}

float GetFieldSingle(const dao::Recordset& rs, const QString& field)
{
    bool row = false;
    const QVariant v = ReadField(rs, field, &row);
    if (v.typeId() == QMetaType::Float)
        return v.toFloat();
    const double d = Number(rs, field, v, row);
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        Unreadable(rs, field, "beyond the range of a single-precision number");
    return float(d);
}

double GetFieldDouble(const dao::Recordset& rs, const QString& field)
{
    bool row = false;
    const QVariant v = ReadField(rs, field, &row);
    return Number(rs, field, v, row);
}

} // namespace core
