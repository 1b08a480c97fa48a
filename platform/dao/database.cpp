// The database: opening, statements, schema reads and transactions. What a save cut short left
// beside the file is settled in journal.cpp.

#include "platform/dao/engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

namespace dao {

using namespace detail;

sqlite3_stmt* Database::Impl::prepare(const QString& sql)
{
    settle();
    if (!db)
        throw Error(Error::Kind::Generic, QStringLiteral("The database is closed"));
    auto it = statements.find(sql);
    if (it != statements.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // What the statement writes, as the engine tells it while preparing it: one that writes only
    // the connection's own temporary tables is no save of the file.
    TempWrites writes;
    sqlite3_set_authorizer(db, NoteTempWrites, &writes);
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &tail);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc, sql);
    if (writes.temp && !writes.other)
        onlyTemp.insert(st);
    if (!onlyOneStatement(tail, text.constData() + text.size())) {
        onlyTemp.erase(st);
        sqlite3_finalize(st);
        throw Error(Error::Kind::Generic, QStringLiteral("Only one statement may be run at a time: %1").arg(sql));
    }
    statements.insert(sql, st);
    return st;
}

bool Database::Impl::onlyOneStatement(const char* tail, const char* end)
{
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next)
            return false;
        if (after == tail)
            break;
        tail = after;
    }
    return true;
}

int Database::Impl::schemaCookie()
{
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA schema_version"));
    const int cookie = step(st, QStringLiteral("schema_version")) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    return cookie;
}

void Database::Impl::finalizeAll()
{
    for (sqlite3_stmt* st : std::as_const(statements))
        sqlite3_finalize(st);
    statements.clear();
    onlyTemp.clear();
    queries.clear();
}

void Database::Impl::schemaChanged()
{
    ++generation;
    columns.clear();
    metas.clear();
    // Cached statements re-prepare themselves, but one that names a dropped table must go.
    finalizeAll();
}

int Database::Impl::step(sqlite3_stmt* st, const QString& context)
{
    settle();
    if (!opensSave(st))
        return stepOnce(st, context);
    // A change outside a transaction is a save of its own: it is made one here, so that its mark
    // goes with it.
    checkFileLeft();
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own)
        execRaw("BEGIN");
    int rc = SQLITE_DONE;
    try {
        markSave(true);
        rc = stepOnce(st, context);
        if (own)
            endSave();
    } catch (...) {
        if (own && !sqlite3_get_autocommit(db)) {
            changesAtMark = -1;
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    return rc;
}

int Database::Impl::stepOnce(sqlite3_stmt* st, const QString& context)
{
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(st);
        if ((rc & 0xff) == SQLITE_TOOBIG && valuesUnchecked) {
            // A value too long to read before the check of the values came to it: the file is
            // refused for it as the check would refuse it. Without one, what failed was a row
            // written whole (its values together longer than one may be), which the engine
            // takes once the check is done: a write has nothing to lose by running again.
            valuesChecked(detail::unreadableValue(db, read));
            if (!overlong.isEmpty())
                throw Error(Error::Kind::Foreign, overlong);
            if (!sqlite3_stmt_readonly(st)) {
                rc = sqlite3_step(st);
                if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                    return rc;
                sqlite3_reset(st);
            }
        }
        fail(db, rc, context);
    }
    return rc;
}

void Database::Impl::valuesChecked(const QString& found)
{
    overlong = found;
    if (found.isEmpty() && valuesUnchecked) {
        valuesUnchecked = false;
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, lengthLimit);
    }
}

int Database::Impl::run(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = prepare(sql);
    bindAll(st, params, sql);
    while (step(st, sql) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    return sqlite3_changes(db);
}

void Database::Impl::bindAll(sqlite3_stmt* st, const QVariantList& params, const QString& sql)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw Error(Error::Kind::Generic,
                    QStringLiteral("%1 values given for %2 parameters: %3").arg(params.size()).arg(expected).arg(sql));
    for (int i = 0; i < params.size(); ++i)
        bind(st, i + 1, params[i]);
}

void Database::Impl::execRaw(const char* sql)
{
    settle();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        Error::Kind kind = kindOf(rc);
        throw Error(kind, QString::fromUtf8(sql) + QLatin1String(": ") + msg);
    }
}

const std::vector<Column>& Database::Impl::tableColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = columns.find(key);
    if (it != columns.end())
        return *it;
    std::vector<Column> cols;
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (step(st, table) == SQLITE_ROW) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        c.declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        c.type = TypeFromDeclared(c.declared);
        c.size = textSize(c.declared);
        if (sqlite3_column_type(st, 4) != SQLITE_NULL)
            c.defaultValue = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)));
        c.pk = sqlite3_column_int(st, 5);
        if (c.type == FieldType::AutoNumber && c.pk == 0)
            c.type = FieldType::Long;
        cols.push_back(c);
    }
    sqlite3_reset(st);
    if (cols.empty())
        throw Error(Error::Kind::NoSuchTable, QStringLiteral("The table '%1' does not exist").arg(table));
    return *columns.insert(key, cols);
}

QString Database::Impl::realTableName(const QString& table)
{
    sqlite3_stmt* st = prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    bind(st, 1, table);
    QString name;
    if (step(st, table) == SQLITE_ROW)
        name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_reset(st);
    return name;
}

QStringList Database::Impl::primaryKey(const QString& table)
{
    const auto& cols = tableColumns(table);
    QList<QPair<int, QString>> keyed;
    for (const auto& c : cols)
        if (c.pk > 0)
            keyed.append({c.pk, c.name});
    std::sort(keyed.begin(), keyed.end());
    QStringList out;
    for (const auto& k : keyed)
        out << k.second;
    return out;
}

const Database::Impl::TableMeta* Database::Impl::tableMeta(const QString& table)
{
    auto it = metas.find(table);
    if (it != metas.end())
        return &*it;
    TableMeta m;
    m.name = realTableName(table);
    if (m.name.isEmpty())
        throw Error(Error::Kind::NoSuchTable, QStringLiteral("The table '%1' does not exist").arg(table));
    m.columns = tableColumns(m.name);
    m.primaryKey = primaryKey(m.name);
    for (int i = 0; i < int(m.columns.size()); ++i)
        if (!m.lookup.contains(m.columns[i].name.toLower()))
            m.lookup.insert(m.columns[i].name.toLower(), i);
    m.orderBy = orderByFor(m.primaryKey);
    m.selectRow = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoted(m.name));
    for (int n = 1; n <= m.primaryKey.size(); ++n)
        m.seekByKey << seekSql(m.name, m.columns, m.lookup, m.primaryKey.mid(0, n), m.orderBy);
    return &*metas.insert(table, m);
}

QString Database::Impl::orderByFor(const QStringList& index)
{
    QStringList parts;
    for (const auto& c : index)
        parts << quoted(c);
    parts << QStringLiteral("rowid");
    return parts.join(QLatin1String(", "));
}

QString Database::Impl::seekSql(const QString& table, const std::vector<Column>& columns, const QHash<QString, int>& lookup,
                       const QStringList& keyFields, const QString& orderBy)
{
    QStringList where;
    for (const auto& f : keyFields) {
        const Column& c = columns[lookup.value(f.toLower())];
        const bool text = c.type == FieldType::Text || c.type == FieldType::Memo;
        where << quoted(c.name) + (text ? QLatin1String(" = ? COLLATE NOCASE") : QLatin1String(" = ?"));
    }
    // The row comes with its id, so reading a field after a seek needs no second query.
    return QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
        .arg(quoted(table), where.join(QLatin1String(" AND ")), orderBy);
}

QString Database::Impl::sqlIndex(const QString& table, const QString& index)
{
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table)));
    QString found;
    while (step(st, table) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (jetIndexName(name).compare(index, Qt::CaseInsensitive) == 0 && !name.startsWith(QLatin1String("sqlite_")))
            found = name;
    }
    sqlite3_reset(st);
    if (found.isEmpty())
        throw Error(Error::Kind::Generic, QStringLiteral("'%1' is not an index in table '%2'").arg(index, table));
    return found;
}

QStringList Database::Impl::indexColumns(const QString& table, const QString& index)
{
    if (index.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0)
        return primaryKey(table);
    const QString found = sqlIndex(table, index);
    QStringList out;
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(found)));
    while (step(st, found) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    sqlite3_reset(st);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Database

void Database::Close()
{
    d->settle();
    if (!d->db)
        return;
    d->detachRecordsets();
    d->finalizeAll();
    // An open transaction is abandoned, as closing without committing always was. Taken back here,
    // before the close, for the file to be looked at as the open left it: the engine ends an open
    // by deleting the journal at the file's name, which is no longer its own once another file, or
    // none, stands there.
    if (d->watched) {
        if (!sqlite3_get_autocommit(d->db))
            sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!d->changedElsewhere.isEmpty() || !d->fileAsLeft())
            d->letGoOfTheName();
    }
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->depth = 0;
    d->savepointChanges.clear();
}

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    try {
        Close();
    } catch (...) {
    }
}

namespace {

// What the file's header and schema say about it, worked out without reading its pages.
enum class Shape {
    Sound,       // the header vouches for the length, and the length and the schema agree with it
    Unvouched,   // the header does not keep a page count (another writer's): only reading every page tells
    Damaged
};

struct ShapeCheck {
    Shape shape = Shape::Sound;
    QString reason;
};

// The last writer records the page count in the header, with the change counter it was valid
// for; a file cut short is damaged, and one that runs on past it gets the whole check. The free
// list and every table and index must start on a page the file has, each on its own. Damage
// inside the pages is for the whole check; until it has run, the engine checks each page it
// reads and reports damage as an error, and a pass over a table always ends even where an index
// disagrees with its table (recordset.cpp).
ShapeCheck CheckShape(sqlite3* db)
{
    qint64 size = 0;
    const QByteArray header = FileHeader(db, &size);
    if (header.isEmpty())
        return {Shape::Damaged, QStringLiteral("the header cannot be read")};
    const qint64 bytesPerPage = HeaderPageSize(header);
    if (bytesPerPage < 512 || (bytesPerPage & (bytesPerPage - 1)) != 0)
        return {Shape::Damaged, QStringLiteral("the page size is not one the engine writes")};
    const quint32 pages = HeaderPageCount(header);
    if (pages == 0)
        return {Shape::Unvouched, {}};
    const qint64 length = qint64(pages) * bytesPerPage;
    if (size < length)
        return {Shape::Damaged, QStringLiteral("the file is %1 bytes long where its header says %2").arg(size).arg(length)};
    // Bytes past the last page are no part of the database, but whatever left them is unknown.
    if (size > length)
        return {Shape::Unvouched, {}};
    if (BigEndian32(header, 32) > pages || BigEndian32(header, 36) >= pages)
        return {Shape::Damaged, QStringLiteral("the list of free pages is out of step with the file")};

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_master WHERE type IN ('table', 'index')", -1, &st,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {Shape::Damaged, QString::fromUtf8(sqlite3_errmsg(db))};
    }
    std::set<qint64> roots;
    ShapeCheck result;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 root = sqlite3_column_int64(st, 1);
        // A view-like entry without pages has root 0; none may start on page 1 (the schema's own).
        if (root == 0 && sqlite3_column_type(st, 1) == SQLITE_INTEGER)
            continue;
        if (root < 2 || root > qint64(pages) || !roots.insert(root).second) {
            result = {Shape::Damaged, QStringLiteral("'%1' starts on page %2, which is not its own")
                                          .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))))
                                          .arg(root)};
            break;
        }
    }
    if (result.shape == Shape::Sound && rc != SQLITE_DONE)
        result = {Shape::Damaged, QString::fromUtf8(sqlite3_errmsg(db))};
    sqlite3_finalize(st);
    return result;
}

} // namespace

QString detail::WriteAheadRefusal(const QString& path)
{
    return QStringLiteral("It is kept in write-ahead mode (journal_mode=WAL), as no file of this program is. The sqlite3 "
                          "tool turns it back, taking in the log beside it, if any: sqlite3 \"%1\" \"PRAGMA journal_mode=DELETE\"")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

std::unique_ptr<Database> Database::Open(const QString& path, OpenOptions options)
{
    // Two copies of the program opening one file at the same moment each hold it, for a moment,
    // while the other asks for it alone: both would give up. Each lets go of it altogether and
    // asks again after a wait of its own length, so that one of them has it; a file held by an
    // open that goes on is in use once the wait is over.
    constexpr qint64 kLongestWait = 1500;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            return OpenFile(path, options, false);
        } catch (const Error& e) {
            if (e.kind() != Error::Kind::Locked || waited.elapsed() >= kLongestWait)
                throw;
        }
        QThread::msleep(QRandomGenerator::system()->bounded(5, 50));
    }
}

std::unique_ptr<Database> Database::OpenFile(const QString& named, const OpenOptions& options, bool trial)
{
    // The engine opens the file a link names, and keeps its journal beside that file: the file is
    // checked, and its journal judged, where the engine will find them.
    const QString path = EnginePath(named);
    const QFileInfo info(path);
    if (const QString found = NotAFile(path); !found.isEmpty())
        throw Error(Error::Kind::NotFound, QStringLiteral("'%1' is %2, not a file").arg(named, found));
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw Error(Error::Kind::NotFound, QStringLiteral("The file '%1' does not exist").arg(named));
    {
        // SQLite takes an empty file for an empty database and would write a header into it;
        // only a file that already is a database is opened.
        const QByteArray head = PlainFileStart(path, 20);
        if (head.size() < 20 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
            throw Error(Error::Kind::NotDatabase, QStringLiteral("The file '%1' is not a database").arg(path));
        // A file in write-ahead mode was put in it by another program. Taking it in as the engine
        // does would rewrite the file, and its log beside it, before the open knows whether it
        // takes the file at all; a refused file must be left exactly as it was. The engine's own
        // tool turns it back, log and all. A log beside the file is taken in by the engine
        // whatever mode the header names.
        if ((head.at(18) == 2 && head.at(19) == 2) || QFileInfo::exists(path + QStringLiteral("-wal")))
            throw Error(Error::Kind::Foreign, WriteAheadRefusal(path));
        if (head.at(18) != 1 || head.at(19) != 1)
            throw Error(Error::Kind::NotDatabase, QStringLiteral("The file '%1' is not a data file of this program").arg(path));
    }
    if (!options.readOnly && !info.isWritable())
        throw Error(Error::Kind::ReadOnly, QStringLiteral("The file '%1' is read-only").arg(path));

    std::unique_ptr<Database> db(new Database);
    Impl& d = *db->d;
    d.path = named;
    d.readOnly = options.readOnly;
    int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    QByteArray name = path.toUtf8();
    if (options.pastHolder) {
        if (!options.readOnly)
            throw Error(Error::Kind::Generic, QStringLiteral("'%1': only a read-only open reads past its holder").arg(path));
        // An immutable file takes no lock and has no journal to roll back.
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.constData(), &d.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = d.db ? QString::fromUtf8(sqlite3_errmsg(d.db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(d.db);
        d.db = nullptr;
        throw Error(kindOf(rc) == Error::Kind::NotFound ? Error::Kind::NotDatabase : kindOf(rc),
                    QStringLiteral("Cannot open '%1': %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(d.db, 1);
    sqlite3_busy_timeout(d.db, 0);
    d.noteFile();
    try {
        harden(d.db);
        if (!options.readOnly && sqlite3_db_readonly(d.db, "main") == 1)
            throw Error(Error::Kind::ReadOnly, QStringLiteral("The file '%1' is read-only").arg(path));
        // The engine rolls a journal left beside the file into it at the first read, whichever
        // file the journal was written for: one of another file (a backup copied in after a save
        // was cut short) would wreck this one. It is rolled back first, here, and only when it is
        // proven to be the file's own.
        if (!trial && !options.pastHolder) {
            SettleJournal(d.db, path, options.readOnly, [&options](const QString& copy) {
                OpenOptions check;
                check.ownSchema = options.ownSchema;
                auto rolledBack = OpenFile(copy, check, true);
                return !options.soundAfterRollback || options.soundAfterRollback(*rolledBack);
            });
        }
        if (options.exclusive)
            d.execRaw("PRAGMA locking_mode=EXCLUSIVE");
        if (options.exclusive && !options.readOnly) {
            // The write lock is taken first, before anything is read, so that a second opener is
            // refused at once rather than failing at its first save, and that two opening at the
            // same moment meet for no longer than it takes to ask for it. A trial copy, which no
            // one else opens, is left for the engine to roll back its journal at the first read.
            if (!trial)
                d.holdAlone();
            // Whatever the file's length, the engine keeps in memory every page it has read: what
            // the open's check of every page read stays as the open found it, should another
            // program write over the file.
            d.execRaw("PRAGMA cache_size=-1048576");
        }
        // Reading the schema is what tells a database from any other file (and rolls back
        // what a crash left half written).
        d.execRaw("SELECT count(*) FROM sqlite_master");
        // Each page read is checked as it is read, so damage inside a page is an error there
        // rather than a wrong answer.
        d.execRaw("PRAGMA cell_size_check=ON");
        // Read after the schema, since rolling back what a crash left changes the header. The
        // whole check grows with the analysis, and start-up with it: a caller may leave it for
        // later, but not for a file whose header does not vouch for it.
        const ShapeCheck shape = CheckShape(d.db);
        if (shape.shape == Shape::Damaged)
            throw Error(Error::Kind::NotDatabase, QStringLiteral("The file '%1' is damaged: %2").arg(path, shape.reason));
        // Asking every table for its fields is most of the open's own reading: the program's
        // own schema, recognised whole, is spared it.
        const bool own = !options.ownSchema.empty() && schemaIs(d.db, options.ownSchema);
        if (own)
            d.ownSchemaAt = d.schemaCookie();
        if (const QString foreign = foreignSchema(d.db, options, own, &d.read); !foreign.isEmpty())
            throw Error(Error::Kind::Foreign, foreign);
        if (options.checkEveryPage || shape.shape == Shape::Unvouched) {
            db->CheckEveryPage();
            if (const QString oversized = unreadableValue(d.db, d.read); !oversized.isEmpty())
                throw Error(Error::Kind::Foreign, oversized);
        } else {
            // Measuring the values reads every row, which is as much of the open as the rest
            // together: it goes with the pages, and until then no longer value can be read.
            d.valuesUnchecked = true;
            d.lengthLimit = sqlite3_limit(d.db, SQLITE_LIMIT_LENGTH, int(kLongestValue));
        }
        if (!options.readOnly) {
            sqlite3_stmt* st = d.prepare(QStringLiteral("PRAGMA journal_mode"));
            QString mode;
            if (d.step(st, QStringLiteral("journal")) == SQLITE_ROW)
                mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_reset(st);
            if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                d.execRaw("PRAGMA journal_mode=DELETE");
            d.execRaw("PRAGMA synchronous=FULL");
        }
        // Held by this open alone, the file is changed by none but this open's saves.
        d.watched = options.exclusive && !options.readOnly;
        d.noteFileLeft();
        if (d.watched && !trial)
            RemoveIdleJournal(d.file);
    } catch (const Error&) {
        d.finalizeAll();
        sqlite3_close_v2(d.db);
        d.db = nullptr;
        throw;
    }
    return db;
}

std::unique_ptr<Database> Database::Create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Error(Error::Kind::Generic, QStringLiteral("The file '%1' already exists").arg(path));
    std::unique_ptr<Database> db(new Database);
    Impl& d = *db->d;
    d.path = path;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &d.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = d.db ? QString::fromUtf8(sqlite3_errmsg(d.db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(d.db);
        d.db = nullptr;
        throw Error(Error::Kind::Generic, QStringLiteral("Cannot create '%1': %2").arg(path, msg));
    }
    sqlite3_extended_result_codes(d.db, 1);
    d.noteFile();
    harden(d.db);
    d.execRaw("PRAGMA journal_mode=DELETE");
    d.execRaw("PRAGMA synchronous=FULL");
    return db;
}

bool Database::IsOpen() const { return d->db != nullptr; }
bool Database::IsOwnSchema() const { return d->db && d->ownSchemaAt && *d->ownSchemaAt == d->schemaCookie(); }

void Database::CheckEveryPage()
{
    // Indexes against their tables too: a damaged index hands rows out twice, or leaves them
    // out, and every figure built on them would be wrong without a word.
    sqlite3_stmt* st = d->prepare(QStringLiteral("PRAGMA integrity_check(1)"));
    QString check;
    if (d->step(st, QStringLiteral("check")) == SQLITE_ROW)
        check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_reset(st);
    if (check != QLatin1String("ok"))
        throw Error(Error::Kind::NotDatabase, QStringLiteral("The file '%1' is damaged: %2").arg(d->path, check));
    if (d->valuesUnchecked)
        d->valuesChecked(detail::unreadableValue(d->db, d->read));
    if (!d->overlong.isEmpty())
        throw Error(Error::Kind::Foreign, d->overlong);
}

void Database::StartCheckEveryPage(std::function<void()> finished)
{
    if (d->checkStarted)
        return;   // under way or done, not yet finished
    d->settle();
    if (!d->db)
        throw Error(Error::Kind::Generic, QStringLiteral("The database is closed"));
    d->checkStarted = true;
    d->checkCode = SQLITE_OK;
    d->checkFound.clear();
    // The check has the connection to itself: this thread waits for it before any use (settle).
    auto task = std::make_shared<std::packaged_task<void()>>([impl = d.get(), finished = std::move(finished)] {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(impl->db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        impl->checkCode = rc;
        impl->checkFound = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                                            : QString::fromUtf8(sqlite3_errmsg(impl->db));
        sqlite3_finalize(st);
        if (rc == SQLITE_ROW && impl->checkFound == QLatin1String("ok") && impl->valuesUnchecked) {
            try {
                impl->valuesChecked(detail::unreadableValue(impl->db, impl->read));
            } catch (const Error& e) {
                impl->checkCode = SQLITE_ERROR;
                impl->checkFound = e.message();
            }
        }
        if (finished)
            finished();
    });
    d->checker = task->get_future();
    // A thread of the program's pool, idle by now, rather than one made for the check: making a
    // thread, and ending one still at work when the program ends, is a good part of a millisecond.
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->start([task] { (*task)(); });
    else
        (*task)();
}

void Database::FinishCheckEveryPage()
{
    if (!d->checkStarted) {
        CheckEveryPage();
        return;
    }
    d->settle();
    d->checkStarted = false;
    if (d->checkCode != SQLITE_ROW && d->checkCode != SQLITE_DONE)
        throw Error(kindOf(d->checkCode), QStringLiteral("check: ") + d->checkFound);
    if (d->checkFound != QLatin1String("ok"))
        throw Error(Error::Kind::NotDatabase,
                    QStringLiteral("The file '%1' is damaged: %2").arg(d->path, d->checkFound));
    if (!d->overlong.isEmpty())
        throw Error(Error::Kind::Foreign, d->overlong);
}

QString Database::Path() const { return d->path; }
bool Database::IsReadOnly() const { return d->readOnly; }
sqlite3* Database::handle() const
{
    d->settle();
    return d->db;
}
int Database::TransactionDepth() const { return d->depth; }

int Database::Execute(const QString& sql, const QVariantList& params)
{
    // SQLite bumps the schema cookie on every change to the schema, however the text reads.
    const int cookie = d->schemaCookie();
    const int n = d->run(sql, params);
    if (d->schemaCookie() != cookie)
        d->schemaChanged();
    return n;
}

bool Database::TableExists(const QString& table) const { return !d->realTableName(table).isEmpty(); }

QStringList Database::TableNames() const
{
    QStringList out;
    sqlite3_stmt* st = d->prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (d->step(st, QStringLiteral("tables")) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_reset(st);
    return out;
}

QList<FieldDef> Database::Fields(const QString& table) const
{
    QList<FieldDef> out;
    for (const auto& c : d->tableColumns(table))
        out << FieldDef{c.name, c.type, c.size};
    return out;
}

bool Database::FieldExists(const QString& table, const QString& field) const
{
    for (const auto& c : d->tableColumns(table))
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Database::PrimaryKey(const QString& table) const { return d->primaryKey(table); }

QStringList Database::IndexNames(const QString& table) const
{
    QStringList out;
    if (!d->primaryKey(table).isEmpty())
        out << QStringLiteral("PrimaryKey");
    sqlite3_stmt* st = d->prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table)));
    while (d->step(st, table) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (!name.startsWith(QLatin1String("sqlite_")))
            out << jetIndexName(name);
    }
    sqlite3_reset(st);
    return out;
}

// Where a write fails on a full disk or in reading or writing the file, the engine may take the whole
// transaction back by itself: every depth the program had begun inside it is over with it. Going on
// would begin the engine's transaction afresh with a savepoint, and the release of that would store
// what it holds without the mark every save begins with.
bool Database::Impl::takenBackByTheEngine() const
{
    return depth > 0 && sqlite3_get_autocommit(db) != 0;
}

void Database::BeginTrans()
{
    if (d->takenBackByTheEngine())
        throw Error(Error::Kind::Generic, QStringLiteral("The transaction under way was taken back by a failed write"));
    if (d->depth == 0) {
        d->execRaw("BEGIN");
    } else {
        d->execRaw(QStringLiteral("SAVEPOINT sp%1").arg(d->depth).toUtf8().constData());
        d->savepointChanges.push_back(d->changesSinceMark());
    }
    ++d->depth;
}

void Database::CommitTrans()
{
    if (d->depth == 0)
        throw Error(Error::Kind::Generic, QStringLiteral("Commit without a transaction"));
    if (d->takenBackByTheEngine())
        throw Error(Error::Kind::Generic, QStringLiteral("The transaction under way was taken back by a failed write"));
    if (d->depth == 1) {
        d->endSave();
    } else {
        d->execRaw(QStringLiteral("RELEASE sp%1").arg(d->depth - 1).toUtf8().constData());
        d->savepointChanges.pop_back();
    }
    --d->depth;
}

void Database::Rollback()
{
    if (d->depth == 0)
        throw Error(Error::Kind::Generic, QStringLiteral("Rollback without a transaction"));
    if (d->takenBackByTheEngine()) {
        // Nothing is left to take back, at this depth or any other.
        d->changesAtMark = -1;
        if (d->depth > 1)
            d->savepointChanges.pop_back();
    } else if (d->depth == 1) {
        d->changesAtMark = -1;
        d->execRaw("ROLLBACK");
    } else {
        const QByteArray sp = QStringLiteral("sp%1").arg(d->depth - 1).toUtf8();
        d->execRaw(("ROLLBACK TO " + sp).constData());
        d->execRaw(("RELEASE " + sp).constData());
        d->tookBackTo(d->savepointChanges.back());
        d->savepointChanges.pop_back();
        // The save goes on; a mark made inside what was rolled back is made again.
        if (sqlite3_txn_state(d->db, "main") == SQLITE_TXN_WRITE)
            d->markSave(false);
    }
    --d->depth;
    d->schemaChanged();
}

Transaction::Transaction(Database& db) : mDb(db) { mDb.BeginTrans(); }

Transaction::~Transaction()
{
    if (!mDone) {
        try {
            mDb.Rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    mDb.CommitTrans();
    mDone = true;
}

} // namespace dao
