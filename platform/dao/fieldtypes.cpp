// Jet field types, their declared SQLite types, and how values cross into and out of SQLite.

#include "platform/dao/engine.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>

namespace dao {

// The message is converted to a std::string for std::runtime_error, so what() returns the same
// text, and the kind is kept beside it.
Error::Error(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), mKind(kind)
{
}

namespace {

// Boolean counts as integral because it is stored as the integer 0 or 1.
bool isIntegral(FieldType t)
{
    return t == FieldType::Boolean || t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long
        || t == FieldType::AutoNumber;
}

// Decides which path toStorage and fromStorage take: Date, Text and Memo are not numeric and
// travel as text.
bool isNumeric(FieldType t)
{
    return isIntegral(t) || t == FieldType::Currency || t == FieldType::Single || t == FieldType::Double;
}

// Keeps four decimal places and rounds halves away from zero, unlike the whole-number fields:
// 1.23456 becomes 12345.6, then 12346, then 1.2346.
double roundCurrency(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// A Currency is a 64-bit count of 1/10,000 dollars.
constexpr double kCurrencyLimit = 922337203685477.5807;

// The number as a field of the type holds it, or nothing when the type cannot hold it: written,
// such a number is refused; read from a file something else wrote, it reads as Null. Converting
// an out-of-range double to an integer or a float is undefined, so every such conversion is
// checked here first.
std::optional<double> fitted(double number, FieldType type)
{
    // NaN and the infinities fit no type, not even Double.
    if (!std::isfinite(number))
        return std::nullopt;
    switch (type) {
    case FieldType::Boolean:
        // Any finite nonzero value is true, so -0.5 gives 1; a Boolean never refuses a number.
        return number != 0 ? 1.0 : 0.0;
    case FieldType::Currency:
        // The limit is tested before rounding, so 1e15 is refused.
        if (std::fabs(number) > kCurrencyLimit)
            return std::nullopt;
        return roundCurrency(number);
    case FieldType::Single:
        if (std::fabs(number) > double(std::numeric_limits<float>::max()))
            return std::nullopt;
        // Passing through float leaves exactly the value a Single holds; 0.1 becomes
        // 0.100000001490116….
        return double(float(number));
    case FieldType::Double:
        return number;
    // Byte, Integer, Long and AutoNumber reach this branch, and the Long range is the default
    // bounds.
    default: {
        // Whole-number fields round half to even, as the program's arithmetic does elsewhere.
        const double r = std::nearbyint(number);
        double lo = -2147483648.0, hi = 2147483647.0;
        if (type == FieldType::Byte) { lo = 0; hi = 255; }
        if (type == FieldType::Integer) { lo = -32768; hi = 32767; }
        // The range is tested after rounding: 255.4 fits a Byte as 255, but 255.5 rounds to 256
        // and is refused.
        if (r < lo || r > hi)
            return std::nullopt;
        return r;
    }
    }
}

} // namespace

namespace detail {

// Doubles each embedded quote, so a"b becomes "a""b", a valid SQL identifier whatever the name
// holds.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite keeps all index names of a schema in one namespace, so the table name is prefixed: Orders
// and PK give Orders__PK.
QString sqlIndexName(const QString& table, const QString& index)
{
    return table + QLatin1String("__") + index;
}

// Inverse of sqlIndexName, splitting at the first "__": Orders__PK gives PK, and a name without
// "__" comes back whole.
QString jetIndexName(const QString& sqlName)
{
    const int at = sqlName.indexOf(QLatin1String("__"));
    return at < 0 ? sqlName : sqlName.mid(at + 2);
}

// Masking to the low byte turns an extended result code into its primary code, so
// SQLITE_BUSY_SNAPSHOT maps as SQLITE_BUSY.
Error::Kind kindOf(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Error::Kind::NotDatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error::Kind::Locked;
    case SQLITE_READONLY:
        return Error::Kind::ReadOnly;
    case SQLITE_CONSTRAINT:
        return Error::Kind::Constraint;
    case SQLITE_CANTOPEN:
        return Error::Kind::NotFound;
    case SQLITE_FULL:
        return Error::Kind::DiskFull;
    default:
        return Error::Kind::Generic;
    }
}

[[noreturn]] void fail(sqlite3* db, int rc, const QString& context)
{
    // With a connection, its message describes the latest error in detail; without one, only the
    // generic text for rc is available.
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    Error::Kind kind = kindOf(rc);
    // SQLite reports a missing table as a plain SQLITE_ERROR, so it can only be told apart by its
    // message.
    if (kind == Error::Kind::Generic && detail.startsWith(QLatin1String("no such table")))
        kind = Error::Kind::NoSuchTable;
    throw Error(kind, context + QLatin1String(": ") + detail);
}

// "TEXT(50)" gives 50; "TEXT", "TEXT(0)", "TEXT(x)" and any declared type that is not Text give 0.
int textSize(const QString& declared)
{
    if (TypeFromDeclared(declared) != FieldType::Text)
        return 0;
    const qsizetype open = declared.indexOf(QLatin1Char('('));
    // When there is no '(' the search starts at 0, and the open < 0 test below still rejects the
    // string.
    const qsizetype close = declared.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return 0;
    bool ok = false;
    const int size = QStringView(declared).mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    return ok && size > 0 ? size : 0;
}

QVariant toStorage(const QVariant& value, FieldType type, const QString& field)
{
    // Both null and invalid values become an empty QVariant, which bind turns into SQL NULL.
    if (value.isNull() || !value.isValid())
        return {};
    if (!isNumeric(type)) {
        // Only a QDateTime becomes ISO 8601 text here; a date given as a string or another type is
        // stored as its toString text.
        if (type == FieldType::Date && value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(Qt::ISODate);
        // A bool in a text field is stored as the word True or False, not as 1 or 0.
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        QString text = value.toString();
        // A character takes at most three bytes (a pair of surrogates four), so only a long text
        // is measured.
        if (text.size() * 3 > kLongestValue) {
            const qsizetype bytes = text.toUtf8().size();
            if (bytes > kLongestValue)
                throw Error(Error::Kind::Generic,
                            QStringLiteral("The text for the field %1 is %L2 bytes long; a field holds at most %L3 "
                                               "bytes. It has not been stored: shorten it.")
                                .arg(field)
                                .arg(bytes)
                                .arg(kLongestValue));
        }
        return text;
    }
    // Every numeric input becomes a double first, and fitted then decides whether the field's type
    // can hold it.
    double number = 0;
    const int id = value.metaType().id();
    if (id == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
    } else if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        number = text.toDouble(&ok);
        // The words are accepted only for Boolean fields; "Yes" for a Long field is a conversion
        // error.
        if (!ok && type == FieldType::Boolean) {
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                || text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) {
                number = 1;
                ok = true;
            } else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
                       || text.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) {
                number = 0;
                ok = true;
            }
        }
        if (!ok)
            throw Error(Error::Kind::Generic,
                        QStringLiteral("Data type conversion error: \"%1\" is not a number (field %2)").arg(text, field));
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            throw Error(Error::Kind::Generic, QStringLiteral("Data type conversion error (field %1)").arg(field));
    }
    const std::optional<double> held = fitted(number, type);
    if (!held)
        throw Error(Error::Kind::Generic, QStringLiteral("Numeric field overflow (field %1)").arg(field));
    // Currency, Single and Double are stored as doubles; every integral type, Boolean included, is
    // stored as a 64-bit integer.
    switch (type) {
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        return QVariant(*held);
    default:
        return QVariant(qint64(*held));
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b and u are locals
// destroyed when their case ends.
void bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Any other type, QString and QDateTime included, is bound as UTF-8 text of its toString.
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

// size counts UTF-16 units: with size 5, a seven-unit text keeps 5 units, or 4 when the fifth is a
// high surrogate.
QString storedText(sqlite3_stmt* st, int col, int size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
    if (size > 0 && text.size() > size) {
        // Never half a pair of surrogates at the end.
        text.truncate(text.at(size - 1).isHighSurrogate() ? size - 1 : size);
    }
    return text;
}

} // namespace

// With typed false, a value comes back by storage class, and an integer within 32 bits becomes an
// int. With typed true, it is converted to the field's type. *unfit is only ever set to true,
// never cleared, so the caller must start it at false.
QVariant fromStorage(sqlite3_stmt* st, int col, FieldType type, bool typed, int size, bool* unfit)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL)
        return {};
    // Ignores type and size entirely; only the storage class decides the QVariant type.
    if (!typed) {
        switch (storage) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, col);
            if (v >= INT32_MIN && v <= INT32_MAX)
                return QVariant(int(v));
            return QVariant(v);
        }
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, col));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
        default:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                              sqlite3_column_bytes(st, col)));
        }
    }
    // Any storage class, blob included, reads as UTF-8 text and is cut to size.
    if (!isNumeric(type))
        return QVariant(storedText(st, col, size));
    double number = 0;
    if (storage == SQLITE_INTEGER) {
        number = double(sqlite3_column_int64(st, col));
    } else if (storage == SQLITE_FLOAT) {
        number = sqlite3_column_double(st, col);
    } else {
        // Text in a numeric column: only a file written by something else puts it there. Where it
        // reads as a number, it is that number, as Jet converts it; a blob is never one.
        bool ok = false;
        if (storage == SQLITE_TEXT)
            number = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                       sqlite3_column_bytes(st, col))
                         .trimmed()
                         .toDouble(&ok);
        if (!ok) {
            if (unfit)
                *unfit = true;
            return {};
        }
    }
    // For example, 300 stored in a Byte column reads as Null and flags unfit.
    const std::optional<double> held = fitted(number, type);
    if (!held) {
        if (unfit)
            *unfit = true;
        return {};
    }
    // Each integral range fits in an int, so the cast loses nothing once fitted has accepted the
    // value.
    switch (type) {
    case FieldType::Boolean:
        return QVariant(*held != 0);
    case FieldType::Currency:
    case FieldType::Double:
        return QVariant(*held);
    case FieldType::Single:
        return QVariant(float(*held));
    default:
        return QVariant(int(*held));
    }
}

// NULL always fits. Text and blob go through fromStorage with size 0, which never truncates.
bool storedFits(sqlite3_stmt* st, int col, FieldType type)
{
    // Numbers stored as numbers are nearly every value of a file, and are told without a QVariant.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return fitted(double(sqlite3_column_int64(st, col)), type).has_value();
    case SQLITE_FLOAT:
        return fitted(sqlite3_column_double(st, col), type).has_value();
    default: {
        bool unfit = false;
        fromStorage(st, col, type, true, 0, &unfit);
        return !unfit;
    }
    }
}

// Gives the value as it would read back after being stored: "Yes" for a Boolean becomes true, and
// 2.5 for an Integer becomes 2. It throws exactly the errors toStorage throws.
QVariant normalized(const QVariant& value, FieldType type, const QString& field)
{
    const QVariant stored = toStorage(value, type, field);
    if (stored.isNull())
        return {};
    switch (type) {
    case FieldType::Boolean: return QVariant(stored.toLongLong() != 0);
    case FieldType::Currency:
    case FieldType::Double: return QVariant(stored.toDouble());
    case FieldType::Single: return QVariant(float(stored.toDouble()));
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::AutoNumber: return QVariant(int(stored.toLongLong()));
    default: return stored;
    }
}

} // namespace detail

// Each leading word is what TypeFromDeclared tests for, and each trailing INTEGER, REAL or TEXT
// gives the column the matching SQLite affinity.
QString DeclaredType(FieldType type, int size)
{
    switch (type) {
    case FieldType::Boolean: return QStringLiteral("YESNO INTEGER");
    case FieldType::Byte: return QStringLiteral("BYTE INTEGER");
    case FieldType::Integer: return QStringLiteral("SHORT INTEGER");
    case FieldType::Long: return QStringLiteral("LONG INTEGER");
    // AutoNumber is declared as bare INTEGER, which TypeFromDeclared alone maps back to
    // AutoNumber.
    case FieldType::AutoNumber: return QStringLiteral("INTEGER");
    case FieldType::Currency: return QStringLiteral("CURRENCY INTEGER");
    case FieldType::Single: return QStringLiteral("SINGLE REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE REAL");
    case FieldType::Date: return QStringLiteral("DATE TEXT");
    // A size of zero or less is declared as TEXT(255).
    case FieldType::Text: return size > 0 ? QStringLiteral("TEXT(%1)").arg(size) : QStringLiteral("TEXT(255)");
    case FieldType::Memo: return QStringLiteral("MEMO TEXT");
    }
    // Reached only for a value outside the enumerators listed above.
    return QStringLiteral("MEMO TEXT");
}

// The exact INTEGER test comes first, and every prefix test comes before the INT fallback, so
// "LONG INTEGER" reads as Long, not through the fallback.
FieldType TypeFromDeclared(const QString& declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d == QLatin1String("INTEGER")) return FieldType::AutoNumber;
    if (d.startsWith(QLatin1String("YESNO"))) return FieldType::Boolean;
    if (d.startsWith(QLatin1String("BYTE"))) return FieldType::Byte;
    if (d.startsWith(QLatin1String("SHORT"))) return FieldType::Integer;
    if (d.startsWith(QLatin1String("LONG"))) return FieldType::Long;
    if (d.startsWith(QLatin1String("CURRENCY"))) return FieldType::Currency;
    if (d.startsWith(QLatin1String("SINGLE"))) return FieldType::Single;
    if (d.startsWith(QLatin1String("DOUBLE"))) return FieldType::Double;
    if (d.startsWith(QLatin1String("DATE"))) return FieldType::Date;
    if (d.startsWith(QLatin1String("MEMO"))) return FieldType::Memo;
    if (d.startsWith(QLatin1String("TEXT"))) return FieldType::Text;
    // Declared types of other writers, by SQLite's own affinity rules.
    if (d.contains(QLatin1String("INT"))) return FieldType::Long;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return FieldType::Double;
    return FieldType::Memo;
}

} // namespace dao
