// Adding, editing and deleting the rows of a recordset, a table cursor's or a query's.

#include "platform/dao/recordsetimpl.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

// What an AutoNumber holds: a Long.
constexpr qint64 kLargestAutoNumber = 2147483647;

// The table's AutoNumber key as the file names it; empty when it has none.
QString autoNumberOf(Database::Impl& d, const QString& table)
{
    // The key is the first column that is both an AutoNumber and part of the primary key (pk > 0).
    for (const Column& c : d.tableColumns(table))
        if (c.type == FieldType::AutoNumber && c.pk > 0)
            return c.name;
    return {};
}

// The key the engine hands out to a row added without one, as it works it out: one past the
// table's highest row id, and, for a table that keeps its keys by AUTOINCREMENT, never at or
// below the last it handed out, as the first row of the table's name in sqlite_sequence gives it
// (none counts as 0).
qint64 nextRowid(Database::Impl& d, const QString& table, const QString& key)
{
    const QString name = d.realTableName(table);
    int autoIncrement = 0;
    // The AUTOINCREMENT flag comes from the column's metadata under the table's real name; a
    // failed lookup goes to fail.
    if (sqlite3_table_column_metadata(d.db, "main", name.toUtf8().constData(), key.toUtf8().constData(), nullptr, nullptr,
                                      nullptr, nullptr, &autoIncrement) != SQLITE_OK)
        fail(d.db, sqlite3_errcode(d.db), table);
    const QString highest = QStringLiteral("(SELECT max(_rowid_) FROM %1)").arg(quoted(name));
    // Worked example with AUTOINCREMENT: if the highest rowid is 10 and seq is 15, the key is
    // max(10, 15) + 1 = 16. Without AUTOINCREMENT, an empty table gives coalesce(NULL + 1, 1) = 1.
    const QString sql = autoIncrement
                            ? QStringLiteral("SELECT max(coalesce(%1, 0), coalesce((SELECT CAST(seq AS INTEGER) FROM "
                                             "sqlite_sequence WHERE name = ? ORDER BY rowid LIMIT 1), 0)) + 1")
                                  .arg(highest)
                            : QStringLiteral("SELECT coalesce(%1 + 1, 1)").arg(highest);
    sqlite3_stmt* st = d.prepare(sql);
    // Only the AUTOINCREMENT form has a parameter: the table's name in sqlite_sequence.
    if (autoIncrement)
        bind(st, 1, name);
    qint64 next = 1;
    if (d.step(st, sql) == SQLITE_ROW)
        next = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return next;
}

} // namespace

// Throws NoSuchField when the table has no AutoNumber primary key column, since there is no key to
// work out.
qint64 Database::NextAutoNumber(const QString& table)
{
    const QString key = autoNumberOf(*d, table);
    if (key.isEmpty())
        throw Error(Error::Kind::NoSuchField, QStringLiteral("The table '%1' has no AutoNumber").arg(table));
    return nextRowid(*d, table, key);
}

void Recordset::Impl::requireUpdatable() const
{
    if (!updatable)
        throw Error(Error::Kind::Generic, QStringLiteral("The recordset is not updatable."));
}

void Recordset::Impl::AddNew()
{
    requireUpdatable();
    database();
    mode = Mode::Add;
    // Each field starts as a null that is not dirty. A field left unset is not named in the
    // INSERT, so the table's default fills it.
    buffer = QVariantList();
    for (size_t i = 0; i < columns.size(); ++i)
        buffer << QVariant();
    dirty.assign(columns.size(), false);
}

void Recordset::Impl::Edit()
{
    requireUpdatable();
    const QVariant* v = values();
    mode = Mode::Edit;
    // The buffer starts as a copy of the current row. Only fields set afterwards are written.
    buffer = QVariantList(v, v + columns.size());
    dirty.assign(columns.size(), false);
}

void Recordset::Impl::SetField(const QString& name, const QVariant& value)
{
    if (mode == Mode::None)
        throw Error(Error::Kind::Generic, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const int i = fieldIndex(name);
    // In a query, only a field that comes from a table column can be set. An AutoNumber can be set
    // only while adding.
    if (!isTable && origin[i].isEmpty())
        throw Error(Error::Kind::Generic, QStringLiteral("The field '%1' cannot be updated.").arg(name));
    if (columns[i].type == FieldType::AutoNumber && mode == Mode::Edit)
        throw Error(Error::Kind::Generic, QStringLiteral("The AutoNumber field '%1' cannot be updated.").arg(name));
    // The value is normalized to the column's type for a table cursor or a typed column. An
    // untyped query column keeps the value as given.
    buffer[i] = typed.empty() || typed[i] || isTable ? normalized(value, columns[i].type, name) : value;
    dirty[i] = true;
}

void Recordset::Impl::Update()
{
    if (mode == Mode::None)
        throw Error(Error::Kind::Generic, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    Database::Impl& d = database();
    QStringList names;
    QVariantList params;
    // Only dirty fields are named, so an update writes just what was set.
    for (int i = 0; i < int(columns.size()); ++i) {
        if (!dirty[i])
            continue;
        names << quoted(targetColumn(i));
        params << ((isTable || typed[i]) ? toStorage(buffer[i], columns[i].type, columns[i].name) : buffer[i]);
    }
    if (mode == Mode::Add) {
        // The engine would store a key past what the AutoNumber holds, which no open takes: the
        // program never stores what it would refuse.
        if (const QString key = autoNumberOf(d, table);
            !key.isEmpty() && !names.contains(quoted(key), Qt::CaseInsensitive)) {
            // This check runs only when the caller left the key unset. For example, with the
            // highest rowid at 2147483647 the next key would be 2147483648, and the add is refused
            // before anything is written.
            if (const qint64 next = nextRowid(d, table, key); next > kLargestAutoNumber)
                throw Error(Error::Kind::Generic,
                            QStringLiteral("No row can be added to the table '%1': the key it would get, %2, is past "
                                           "what its AutoNumber holds.")
                                .arg(table)
                                .arg(next));
        }
        QString sql;
        // With no field set, the row is added with DEFAULT VALUES, as an INSERT cannot have an
        // empty column list.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        d.run(sql, params);
        // The new row's id is read straight after the insert on this connection, before any other
        // statement runs.
        const qint64 id = sqlite3_last_insert_rowid(d.db);
        cancel();
        if (isTable) {
            // A table cursor makes the new row current by its rowid.
            state = State::Row;
            rowid = id;
            index = -1;
            noMatch = false;
        } else {
            // A query recordset shows the new row at its end, as read back from the table.
            QVariantList row;
            QStringList cols;
            // A field with no origin column is read back as NULL, which keeps the read-back row in
            // line with columns.
            for (const auto& o : origin)
                cols << (o.isEmpty() ? QStringLiteral("NULL") : quoted(o));
            const QString sql2 = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1String(", ")), quoted(table));
            sqlite3_stmt* st = d.prepare(sql2);
            sqlite3_bind_int64(st, 1, id);
            std::vector<int> unfitFields;
            if (d.step(st, sql2) == SQLITE_ROW)
                for (int i = 0; i < int(columns.size()); ++i) {
                    bool unfit = false;
                    row << fromStorage(st, i, columns[i].type, typed[i], columns[i].size, &unfit);
                    if (unfit)
                        unfitFields.push_back(i);
                }
            sqlite3_reset(st);
            // The unfit fields are recorded at cells.size() + i before the row is pushed, which is
            // where that row's cells will start. The list stays in rising order.
            for (const int i : unfitFields)
                unfitCells.push_back(cells.size() + size_t(i));
            // The row is padded with nulls to width in case nothing was read back.
            for (int i = 0; i < width; ++i)
                cells.push_back(i < row.size() ? row[i] : QVariant());
            ++rowCount;
            rowids.push_back(id);
            go(rowCount - 1);
        }
    } else {
        if (!names.isEmpty()) {
            QStringList sets;
            for (const auto& n : names)
                sets << n + QLatin1String(" = ?");
            // The rowid is added last to match the final ? in the WHERE clause.
            params << rowid;
            d.run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table), sets.join(QLatin1String(", "))),
                  params);
            if (!isTable) {
                // The query's copy of the row takes the whole buffer. For example, with width 4
                // and index 2, the row starts at cell 8, and cell 9 leaves unfitCells if dirty[1]
                // is set.
                std::copy(buffer.cbegin(), buffer.cend(), rowAt(index));
                // A field written holds what was written.
                const size_t row = size_t(index) * size_t(width);
                std::erase_if(unfitCells, [&](size_t cell) {
                    return cell >= row && cell < row + size_t(width) && dirty[cell - row];
                });
            }
        }
        cancel();
    }
}

void Recordset::Impl::Delete()
{
    // Any pending add or edit is dropped first. The current row is then checked twice: once when
    // its position is resolved and again once locate has looked for it, in case the row is gone.
    requireUpdatable();
    cancel();
    resolve();
    if (state != State::Row)
        throw Error(Error::Kind::NoCurrentRecord, QStringLiteral("No current record."));
    Database::Impl& d = database();
    locate();
    if (state != State::Row)
        throw Error(Error::Kind::NoCurrentRecord, QStringLiteral("No current record."));
    d.run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table)), {rowid});
    if (isTable) {
        // A table cursor keeps the place just past the deleted row.
        afterDeleted = index + 1;
    } else {
        // The row's cells and its unfit entries are removed, and later entries move down one row.
        // For example, with width 3, deleting row 1 turns cell 7 into 4.
        cells.erase(cells.begin() + ptrdiff_t(index) * width, cells.begin() + ptrdiff_t(index + 1) * width);
        const size_t row = size_t(index) * size_t(width);
        std::erase_if(unfitCells, [&](size_t cell) { return cell >= row && cell < row + size_t(width); });
        for (size_t& cell : unfitCells)
            if (cell >= row)
                cell -= size_t(width);
        --rowCount;
        rowids.erase(rowids.begin() + index);
    }
    state = State::Deleted;
}

} // namespace dao
