// Recordsets: table cursors ordered by an index, and query results read at once. The public
// calls; the work is done in tablecursor.cpp, queryrecordset.cpp and recordedit.cpp.

#include "platform/dao/recordsetimpl.h"

#include <algorithm>

namespace dao {

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

void Recordset::Close()
{
    // Any pending add or edit is dropped before the recordset lets go of its database.
    d->cancel();
    d->detach();
}

// Open only while the recordset has its database and that database still has a connection.
bool Recordset::IsOpen() const { return d->db && d->db->db; }
bool Recordset::IsTable() const { return d->isTable; }
bool Recordset::Updatable() const { return d->updatable; }

void Recordset::SetIndex(const QString& index)
{
    if (!d->isTable)
        throw Error(Error::Kind::Generic, QStringLiteral("An index needs a table-type recordset."));
    // An empty column list means there is no such index. The order is rebuilt from the new
    // columns, and seekByKey and keysLoaded are cleared so that nothing built for the old index is
    // used. The cursor goes back to Start.
    d->indexColumns = d->database().indexColumns(d->table, index);
    if (d->indexColumns.isEmpty())
        throw Error(Error::Kind::Generic, QStringLiteral("'%1' is not an index in table '%2'").arg(index, d->table));
    d->indexName = index;
    d->order = Database::Impl::orderByFor(d->indexColumns);
    d->seekByKey = QStringList();
    d->keysLoaded = false;
    d->cancel();
    d->state = Impl::State::Start;
}

QString Recordset::Index() const { return d->indexName; }
void Recordset::Seek(const QVariantList& keys) { d->Seek(keys); }
bool Recordset::NoMatch() const { return d->noMatch; }
void Recordset::MoveFirst() { d->MoveFirst(); }
void Recordset::MoveNext() { d->MoveNext(); }
void Recordset::MovePrevious() { d->MovePrevious(); }
void Recordset::MoveLast() { d->MoveLast(); }

bool Recordset::Eof() const
{
    // The position is resolved before it is read.
    d->resolve();
    return d->state == Impl::State::Eof;
}

bool Recordset::Bof() const
{
    d->resolve();
    // An empty recordset reports Bof as well as Eof.
    return d->state == Impl::State::Bof || (d->state == Impl::State::Eof && d->count() == 0);
}

int Recordset::RecordCount() const { return d->count(); }

QVariant Recordset::Field(const QString& name) const { return Field(d->fieldIndex(name)); }

QVariant Recordset::Field(int index) const
{
    if (index < 0 || index >= int(d->columns.size()))
        throw Error(Error::Kind::NoSuchField, QStringLiteral("Item %1 not found in this collection").arg(index));
    // During AddNew or Edit, a field reads from the buffer, so values that were set can be read
    // back before Update.
    if (d->mode != Impl::Mode::None)
        return d->buffer[index];
    return d->values()[index];
}

int Recordset::FieldCount() const { return int(d->columns.size()); }

QString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= int(d->columns.size()))
        throw Error(Error::Kind::NoSuchField, QStringLiteral("Item %1 not found in this collection").arg(index));
    return d->columns[index].name;
}

FieldType Recordset::FieldTypeOf(const QString& name) const { return d->columns[d->fieldIndex(name)].type; }
bool Recordset::HoldsUnfit(const QString& name) const { return d->holdsUnfit(d->fieldIndex(name)); }
QString Recordset::Described(const QString& name) const { return d->described(d->fieldIndex(name)); }

bool Recordset::Impl::holdsUnfit(int i)
{
    // A table cursor checks its current row's list of unfit fields. A query looks for cell index *
    // width + i in the sorted unfitCells.
    values();   // the current row as read, or why there is none
    if (mode == Mode::Add || (mode == Mode::Edit && dirty[size_t(i)]))
        return false;   // what the buffer holds was set, not read
    if (isTable)
        return std::find(currentUnfit.cbegin(), currentUnfit.cend(), i) != currentUnfit.cend();
    return std::binary_search(unfitCells.cbegin(), unfitCells.cend(), size_t(index) * size_t(width) + size_t(i));
}

QString Recordset::Impl::described(int i)
{
    values();
    const QString column = isTable ? columns[size_t(i)].name : origin[size_t(i)];
    // A query uses the field's origin column and its row's stored rowid. It has no rowid unless it
    // is updatable, and without one the field's name is returned as it is.
    const qint64 id = isTable ? rowid : (updatable && index < int(rowids.size()) ? rowids[size_t(index)] : -1);
    if (column.isEmpty() || id < 0 || table.isEmpty())
        return columns[size_t(i)].name;
    Database::Impl& d = database();
    d.settle();   // a check of every page under way has the connection to itself until it is done
    return detail::describeStored(d.db, table, column, id);
}
void Recordset::SetField(const QString& name, const QVariant& value) { d->SetField(name, value); }
void Recordset::AddNew() { d->AddNew(); }
void Recordset::Edit() { d->Edit(); }
void Recordset::Update() { d->Update(); }
void Recordset::CancelUpdate() { d->cancel(); }
void Recordset::Delete() { d->Delete(); }
bool Recordset::Editing() const { return d->mode != Impl::Mode::None; }

// ---------------------------------------------------------------------------------------------
// Recordsets as the database opens and closes them

void Database::Impl::detachRecordsets()
{
    // The loop runs over a copy, so it does not depend on recordsets staying unchanged while each
    // recordset detaches.
    for (auto* rs : std::set<Recordset::Impl*>(recordsets))
        rs->detach();
    recordsets.clear();
}

std::unique_ptr<Recordset> Database::OpenTable(const QString& table)
{
    if (!d->db)
        throw Error(Error::Kind::Generic, QStringLiteral("The database is closed"));
    const Impl::TableMeta* m = d->tableMeta(table);
    std::unique_ptr<Recordset> rs(new Recordset);
    Recordset::Impl& r = *rs->d;
    r.db = d.get();
    r.table = m->name;
    r.isTable = true;
    r.columns = m->columns;
    r.lookup = m->lookup;
    // A table with a primary key starts ordered by it, under the index name "PrimaryKey". A table
    // cursor is always updatable.
    r.indexName = m->primaryKey.isEmpty() ? QString() : QStringLiteral("PrimaryKey");
    r.indexColumns = m->primaryKey;
    r.order = m->orderBy;
    r.selectRow = m->selectRow;
    r.seekByKey = m->seekByKey;
    r.updatable = true;
    d->recordsets.insert(rs.get()->d.get());
    return rs;
}

} // namespace dao
