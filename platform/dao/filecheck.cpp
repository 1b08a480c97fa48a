// What a file is checked for before anything reads its rows: that nothing it stores runs, that
// no value in it is too long to read, and that every number field the program reads holds a
// number of its type. What its schema may hold, and what of its rows the program reads, is the
// rule of schemarules.cpp.

#include "platform/dao/schemaread.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace dao {
namespace detail {

Statement prepared(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    Statement statement(st);
    if (rc != SQLITE_OK)
        fail(db, rc, sql);
    return statement;
}

QString columnText(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

QString shown(const QString& name)
{
    constexpr int kLongest = 60;
    const QString line = name.simplified();
    return line.size() <= kLongest ? line : line.left(kLongest - 1) + QChar(0x2026);
}

bool nextRow(sqlite3* db, sqlite3_stmt* st, const QString& context)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(db, rc, context);
    return rc == SQLITE_ROW;
}

QStringList userTables(sqlite3* db)
{
    QStringList tables;
    const QString sql = QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table' "
                                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    Statement st = prepared(db, sql);
    while (nextRow(db, st.get(), sql))
        tables << columnText(st.get(), 0);
    return tables;
}

void harden(sqlite3* db)
{
    // Triggers and views stay off for the file's own schema only: the temporary triggers a test
    // puts on a connection still fire. A function that a CHECK, a default or an index names is
    // held to the harmless ones, and the schema cannot be written as plain rows. A foreign key
    // of the file's own acts on nothing, whatever the engine was built to do by default.
    const int settings[][2] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                               {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                               {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                               {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                               {SQLITE_DBCONFIG_ENABLE_FKEY, 0}};
    for (const auto& [setting, wanted] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, setting, wanted, &now) != SQLITE_OK || now != wanted)
            throw Error(Error::Kind::Generic, QStringLiteral("The data engine cannot keep a file's own statements from running"));
    }
}

bool schemaIs(sqlite3* db, std::span<const SchemaEntry> schema)
{
    const QString sql = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master");
    Statement st = prepared(db, sql);
    std::vector<bool> matched(schema.size(), false);
    qsizetype entries = 0;
    // Byte for byte, to the last: a text the file stores can go on past a zero byte.
    const auto same = [&](int col, const char* expected) {
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), col));
        if (!value || !expected)
            return value == expected;
        const size_t length = std::strlen(expected);
        return size_t(sqlite3_column_bytes(st.get(), col)) == length && std::memcmp(value, expected, length) == 0;
    };
    while (nextRow(db, st.get(), sql)) {
        if (++entries > qsizetype(schema.size()))
            return false;
        bool found = false;
        for (size_t i = 0; i < schema.size() && !found; ++i) {
            found = !matched[i] && same(0, schema[i].type) && same(1, schema[i].name) && same(2, schema[i].table) &&
                    same(3, schema[i].statement);
            if (found)
                matched[i] = true;
        }
        if (!found)
            return false;
    }
    return entries == qsizetype(schema.size());
}

namespace {

// The first value of the table longer than kLongestValue, measured value by value. Each value's
// length comes from its row's header (typeof() reads no more, and neither does opening the value
// as a blob), so that a value of a gigabyte costs no gigabyte to find.
QString oversizedValueIn(sqlite3* db, const QString& table)
{
    struct BlobCloser {
        void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
    };
    QStringList columns;
    {
        const QString info = QStringLiteral("SELECT name FROM pragma_table_info(?)");
        Statement st = prepared(db, info);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (nextRow(db, st.get(), info))
            columns << columnText(st.get(), 0);
    }
    if (columns.isEmpty())
        return {};
    QStringList kinds;
    for (const QString& column : columns)
        kinds << QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(quoted(column));
    const QString scan = QStringLiteral("SELECT rowid, %1 FROM %2").arg(kinds.join(QLatin1String(", ")), quoted(table));
    Statement st = prepared(db, scan);
    std::vector<std::unique_ptr<sqlite3_blob, BlobCloser>> blobs(size_t(columns.size()));
    const QByteArray tableName = table.toUtf8();
    while (nextRow(db, st.get(), scan)) {
        const sqlite3_int64 rowid = sqlite3_column_int64(st.get(), 0);
        for (int c = 0; c < columns.size(); ++c) {
            if (!sqlite3_column_int(st.get(), c + 1))
                continue;
            auto& blob = blobs[size_t(c)];
            int rc = SQLITE_OK;
            if (blob) {
                rc = sqlite3_blob_reopen(blob.get(), rowid);
            } else {
                sqlite3_blob* opened = nullptr;
                rc = sqlite3_blob_open(db, "main", tableName.constData(), columns[c].toUtf8().constData(), rowid, 0, &opened);
                blob.reset(opened);
            }
            if (rc != SQLITE_OK)
                fail(db, rc, QStringLiteral("%1.%2").arg(table, columns[c]));
            const qint64 bytes = sqlite3_blob_bytes(blob.get());
            if (bytes > kLongestValue)
                return QStringLiteral("Its field %1.%2 holds a value of %L3 bytes; no field of this program's files "
                                      "holds more than %L4.")
                    .arg(shown(table), shown(columns[c]))
                    .arg(bytes)
                    .arg(kLongestValue);
        }
    }
    return {};
}

} // namespace

QString describeStored(sqlite3* db, const QString& table, const QString& column, qint64 rowid)
{
    QStringList key;
    {
        const QString info = QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        Statement st = prepared(db, info);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (nextRow(db, st.get(), info))
            key << columnText(st.get(), 0);
    }
    QStringList selected{quoted(column)};
    for (const QString& field : key)
        selected << quoted(field);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(selected.join(QLatin1String(", ")), quoted(table));
    Statement st = prepared(db, sql);
    sqlite3_bind_int64(st.get(), 1, rowid);
    const QString field = QStringLiteral("%1.%2").arg(shown(table), shown(column));
    if (!nextRow(db, st.get(), sql))
        return field;
    // As the file stores it: a number in full, a text quoted.
    const auto stored = [&](int col, bool key) -> QString {
        switch (sqlite3_column_type(st.get(), col)) {
        case SQLITE_NULL: return QStringLiteral("nothing");
        case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(st.get(), col));
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(st.get(), col);
            if (std::isinf(number))
                return number > 0 ? QStringLiteral("infinity") : QStringLiteral("minus infinity");
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
        case SQLITE_TEXT:
            return (key ? QStringLiteral("\"%1\"") : QStringLiteral("the text \"%1\"")).arg(shown(columnText(st.get(), col)));
        default: return QStringLiteral("%L1 bytes of binary data").arg(sqlite3_column_bytes(st.get(), col));
        }
    };
    QStringList keyed;
    for (int i = 0; i < key.size(); ++i)
        keyed << QStringLiteral("%1 %2").arg(shown(key[i]), stored(i + 1, true));
    const QString row = keyed.isEmpty() ? QStringLiteral("in its row %1").arg(rowid)
                                         : QStringLiteral("in the row with %1").arg(keyed.join(QLatin1String(" and ")));
    return QStringLiteral("%1, %2, holds %3").arg(field, row, stored(0, false));
}

QString unreadableValue(sqlite3* db, const FieldsRead& read)
{
    // Measuring every text and blob of a large analysis on its own took longer than the rest of
    // the open together. Read under the engine's length limit instead, a table is one plain pass,
    // a value on its page is not even copied, and a longer value fails its read from the length
    // its row records, before any of it is read; only such a table is then measured value by value
    // to name the field.
    const int before = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(kLongestValue));
    struct Restore {
        sqlite3* db;
        int limit;
        ~Restore() { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit); }
    } restore{db, before};
    for (const QString& table : userTables(db)) {
        const QString all = QStringLiteral("SELECT _rowid_, * FROM %1").arg(quoted(table));
        Statement st = prepared(db, all);
        // The same pass sees that each number field the program reads holds a number of its type:
        // a value that reads as Null where a number should be would show as 0 in every figure made
        // from it. The values are in hand after each step, and a number stored as one is checked
        // as it is. What another program keeps in fields of its own is its own.
        struct NumberField {
            int col;
            FieldType type;
        };
        const QSet<QString> fields = read ? read->value(table.toLower()) : QSet<QString>();
        std::vector<NumberField> numbers;
        for (int col = 1; col < sqlite3_column_count(st.get()); ++col) {
            if (read && !fields.contains(QString::fromUtf8(sqlite3_column_name(st.get(), col)).toLower()))
                continue;
            const char* declared = sqlite3_column_decltype(st.get(), col);
            const FieldType type = declared ? TypeFromDeclared(QString::fromUtf8(declared)) : FieldType::Memo;
            if (type != FieldType::Text && type != FieldType::Memo && type != FieldType::Date)
                numbers.push_back({col, type});
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            for (const NumberField& number : numbers) {
                if (!storedFits(st.get(), number.col, number.type))
                    return QStringLiteral("Its field %1, which is no number that field can hold.")
                        .arg(describeStored(db, table, QString::fromUtf8(sqlite3_column_name(st.get(), number.col)),
                                            sqlite3_column_int64(st.get(), 0)));
            }
        }
        if (rc == SQLITE_TOOBIG) {
            sqlite3_limit(db, SQLITE_LIMIT_LENGTH, before);
            if (const QString found = oversizedValueIn(db, table); !found.isEmpty())
                return found;
            sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(kLongestValue));
        } else if (rc != SQLITE_DONE) {
            fail(db, rc, all);
        }
    }
    return {};
}

} // namespace detail

void Database::CheckEveryValue()
{
    d->settle();
    if (!d->db)
        throw Error(Error::Kind::Generic, QStringLiteral("The database is closed"));
    const QString found = detail::unreadableValue(d->db, std::nullopt);
    if (!found.isEmpty())
        throw Error(Error::Kind::Foreign, found);
    // What the open reads is part of what was checked.
    if (d->valuesUnchecked)
        d->valuesChecked(found);
}

} // namespace dao
