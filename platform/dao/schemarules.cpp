// What a file's schema may hold for an open to take it: the one rule every open reads a file
// through (of a file whose schema is the program's own, entry for entry, only the next keys of
// sqlite_sequence are read).
//
// - Nothing runs and nothing is worked out by the file's own statements whenever the engine reads
//   or checks it, in any table: no trigger, view, virtual table or computed field, no check, no
//   index on an expression or of some rows only, or ordered by a collation the engine does not
//   know, no default longer than any field holds; every table keeps the row ids the cursors go
//   by, which no field's name hides.
// - A table the program writes (those its own schema names; every table where the opener names
//   none; none in an open that only reads) declares each field the program's own schemas declare
//   as one of them does: the type, as the engine reads a declared type (its words in any case,
//   whatever whitespace parts them); an empty field refused no more than there; a default that
//   stores what that one (the template's) stores, or that stores nothing, as none does (the
//   upgrades and the Jet converter declare none), each as the engine stores it in a row added
//   without the field (DEFAULT 0.0 in a LONG INTEGER stores 0, as DEFAULT 0 does; DEFAULT NULL
//   stores nothing); texts compared as stored; and an AutoNumber kept by AUTOINCREMENT. Its other
//   fields can be left empty, or are filled in with a constant they hold, or belong to the key
//   (and compare texts as stored where the opener names no schema, as any field may then be the
//   program's). Its indexes order texts as stored and refuse no two rows the key does not; it has
//   no foreign key, conflict clause or strict types.
// - A table the program never writes may hold whatever acts only on writes to itself.
// - The engine's own tables are as the engine declares them. Where the program writes, a table
//   that keeps its keys by AUTOINCREMENT has sqlite_sequence beside it, and the last key handed
//   out there for it (the first row of its name, as the engine reads it) is a whole number a Long
//   holds, up to the largest, 2,147,483,647, which is what the program's own write of that key
//   leaves. The next key, one past the larger of that and the table's highest, is the engine's to
//   give at an addition: where no Long holds it, the addition is refused, with nothing written,
//   and the file opens as it was. No other name the engine keeps for itself is taken.
// - What the rows hold is checked where the program reads it (filecheck.cpp): a value's length in
//   every table, since a copy of the file (Save As) reads every row; that a number field holds a
//   number of its type, in the fields the program's own schema declares, of the tables it names
//   (where the opener names none, in every field of every table). A table the program never reads
//   refuses nothing for what its rows hold (another tool's times in milliseconds, row ids past a
//   Long, texts where it declared numbers). A Jet conversion carries every table of the Jet file,
//   the program's and any other, with each field of a type the program's files know, declared as
//   the Jet field's type, and each value as that field held it; an older format, which its
//   conversion reads table by table, has the numbers of every table checked before it is
//   converted.
//
// A rule of the file's own that a write breaks would fail the save, and the user's edit with it,
// after the file was opened without a word, or would store what the user did not type: it is
// found at the open instead.

#include "platform/dao/schemaread.h"
#include "platform/dao/sqltokens.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace dao {
namespace detail {

namespace {

// The first check of a table's statement, "CHECK (...)" as the file words it; empty when none.
// The word is one the engine never takes for a name unquoted.
QString checkClause(const Tokens& tokens)
{
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (!tokens.isWord(k, QLatin1String("CHECK")))
            continue;
        qsizetype last = k;
        if (tokens.isMark(k + 1, '(')) {
            int depth = 0;
            for (last = k + 1; last < tokens.size(); ++last) {
                depth += tokens.isMark(last, '(') ? 1 : tokens.isMark(last, ')') ? -1 : 0;
                if (depth == 0)
                    break;
            }
            last = std::min(last, tokens.size() - 1);
        }
        return tokens.span(k, last);
    }
    return {};
}

// A conflict clause that settles a refused change otherwise than by refusing it, as the engine
// does by itself ("ON CONFLICT REPLACE": the other row goes; IGNORE: the change is dropped
// without a word); empty when none.
QString conflictClause(const Tokens& tokens)
{
    for (qsizetype k = 0; k + 2 < tokens.size(); ++k)
        if (tokens.isWord(k, QLatin1String("ON")) && tokens.isWord(k + 1, QLatin1String("CONFLICT")) &&
            !tokens.isWord(k + 2, QLatin1String("ABORT")))
            return tokens.span(k, k + 2);
    return {};
}

// How the engine takes a field's default: a constant it stores as it is (a number, signed or
// not, a text, binary data, Null, true or false), a bare name it stores as a text, or anything
// else, which it computes (the time of day among them).
enum class Default { Constant, NameAsText, Computed };

Default defaultKind(const QString& expression, QString* name)
{
    const Tokens tokens(expression);
    qsizetype k = 0;
    if (tokens.isMark(0, '+') || tokens.isMark(0, '-'))
        k = 1;
    if (tokens.size() != k + 1)
        return Default::Computed;
    switch (tokens[k].kind) {
    case Token::Kind::Number: return Default::Constant;
    case Token::Kind::Text:
    case Token::Kind::Blob: return k == 0 ? Default::Constant : Default::Computed;
    case Token::Kind::Word:
        if (k == 1)
            return Default::Computed;
        for (const char* word : {"NULL", "TRUE", "FALSE"})
            if (tokens.isWord(0, QLatin1String(word)))
                return Default::Constant;
        for (const char* word : {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"})
            if (tokens.isWord(0, QLatin1String(word)))
                return Default::Computed;
        *name = tokens.view(0).toString();
        return Default::NameAsText;
    case Token::Kind::Name:
        if (k == 1)
            return Default::Computed;
        *name = unquoted(tokens[0], tokens.view(0));
        return Default::NameAsText;
    case Token::Kind::Mark: break;
    }
    return Default::Computed;
}

// The fields of an index as pragma_index_xinfo numbers them, besides the table's own.
constexpr int kExpression = -2;
constexpr int kRowid = -1;

void bindText(sqlite3_stmt* st, int i, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

Statement& bound(sqlite3* db, Statement& st, const char* sql, const QString& argument)
{
    if (!st)
        st = prepared(db, QString::fromLatin1(sql));
    sqlite3_reset(st.get());
    bindText(st.get(), 1, argument);
    return st;
}

struct Field {
    int cid = 0;
    QString name;
    QString declared;
    bool notNull = false;
    std::optional<QString> defaultValue;
    int pk = 0;
};

std::vector<Field> fieldsOf(sqlite3* db, Statement& st, const QString& table)
{
    std::vector<Field> out;
    bound(db, st, "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?)", table);
    while (nextRow(db, st.get(), table)) {
        Field f;
        f.cid = sqlite3_column_int(st.get(), 0);
        f.name = columnText(st.get(), 1);
        f.declared = columnText(st.get(), 2);
        f.notNull = sqlite3_column_int(st.get(), 3) != 0;
        if (sqlite3_column_type(st.get(), 4) != SQLITE_NULL)
            f.defaultValue = columnText(st.get(), 4);
        f.pk = sqlite3_column_int(st.get(), 5);
        out.push_back(f);
    }
    return out;
}

// The tables an open writes, with what the program's own schema declares of each one's fields,
// as the engine reads its statements: none for an open that only reads; those the own schema
// names; every table where it names none, with no field its own. Also what the open reads.
class Writes {
public:
    explicit Writes(const OpenOptions& options)
        : mEvery(!options.readOnly && options.ownSchema.empty()), mWrites(!options.readOnly), mNamed(!options.ownSchema.empty())
    {
        if (options.ownSchema.empty())
            return;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        mScratch.reset(raw);
        if (rc != SQLITE_OK)
            fail(raw, rc, QStringLiteral("the program's own schema"));
        for (const SchemaEntry& entry : options.ownSchema) {
            if (!entry.type || !entry.name || !entry.statement || QLatin1String(entry.type) != QLatin1String("table") ||
                QLatin1String(entry.name).startsWith(QLatin1String("sqlite_")))
                continue;
            const QString statement = QString::fromUtf8(entry.statement);
            if (const int made = sqlite3_exec(raw, entry.statement, nullptr, nullptr, nullptr); made != SQLITE_OK)
                fail(raw, made, statement);
            Table& table = mOwn[QString::fromUtf8(entry.name).toLower()];
            table.autoIncrement = holdsWord(Tokens(statement), QLatin1String("AUTOINCREMENT"));
            Statement st;
            for (Field& field : fieldsOf(raw, st, QString::fromUtf8(entry.name)))
                table.fields.insert(field.name.toLower(), std::move(field));
        }
    }
    bool every() const { return mEvery; }
    bool table(const QString& name) const { return mEvery || (mWrites && mOwn.contains(name.toLower())); }
    // The own schema's field of that name, in a table the open writes; null where it declares none.
    const Field* own(const QString& table, const QString& field) const
    {
        const auto it = mWrites ? mOwn.constFind(table.toLower()) : mOwn.cend();
        if (it == mOwn.cend())
            return nullptr;
        const auto at = it->fields.constFind(field.toLower());
        return at == it->fields.cend() ? nullptr : &*at;
    }
    bool autoIncrement(const QString& table) const { return mOwn.value(table.toLower()).autoIncrement; }
    QSet<QString> ownKey(const QString& table) const
    {
        QSet<QString> key;
        for (const Field& field : mOwn.value(table.toLower()).fields)
            if (field.pk > 0)
                key.insert(field.name.toLower());
        return key;
    }
    // What the program reads of the file's fields: those its own schema declares, of the tables
    // it names; every field where it names none.
    FieldsRead read() const
    {
        if (!mNamed)
            return std::nullopt;
        QHash<QString, QSet<QString>> read;
        for (auto it = mOwn.cbegin(); it != mOwn.cend(); ++it)
            read.insert(it.key(), QSet<QString>(it->fields.keyBegin(), it->fields.keyEnd()));
        return read;
    }
    // Whether the two defaults (none for none) store the same in a row added without the field,
    // declared as own is: each worked out by the engine itself, in a table of its own, from a
    // constant the rule has let through already.
    bool storeAlike(const Field& own, const std::optional<QString>& a, const std::optional<QString>& b)
    {
        const std::optional<Stored> first = stored(own.declared, a);
        return first && first == stored(own.declared, b);
    }

private:
    struct Table {
        QHash<QString, Field> fields;
        bool autoIncrement = false;
    };
    bool mEvery;
    bool mWrites;
    bool mNamed;   // the opener names its own schema
    QHash<QString, Table> mOwn;
    // Where the own schema is read, and defaults are worked out as the engine stores them.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> mScratch{nullptr, sqlite3_close_v2};

    struct Stored {
        int type = SQLITE_NULL;
        qint64 whole = 0;
        double number = 0;
        QByteArray bytes;
        bool operator==(const Stored&) const = default;
    };
    // What a row added without the field stores in it, the field declared so, with that default.
    std::optional<Stored> stored(const QString& declared, const std::optional<QString>& expression)
    {
        QString type = declared;
        type.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        // Beside the own schema's tables, under no name of theirs.
        const QString make = QStringLiteral("DROP TABLE IF EXISTS temp.d; CREATE TEMP TABLE d (v \"%1\"%2); "
                                            "INSERT INTO temp.d DEFAULT VALUES;")
                                 .arg(type, expression ? QStringLiteral(" DEFAULT ") + *expression : QString());
        if (sqlite3_exec(mScratch.get(), make.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::nullopt;
        Statement st = prepared(mScratch.get(), QStringLiteral("SELECT v FROM temp.d"));
        if (!nextRow(mScratch.get(), st.get(), make))
            return std::nullopt;
        Stored value;
        value.type = sqlite3_column_type(st.get(), 0);
        if (value.type == SQLITE_INTEGER)
            value.whole = sqlite3_column_int64(st.get(), 0);
        else if (value.type == SQLITE_FLOAT)
            value.number = sqlite3_column_double(st.get(), 0);
        else if (value.type != SQLITE_NULL)
            value.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)), sqlite3_column_bytes(st.get(), 0));
        return value;
    }
};

// The engine's own tables, as the engine declares them. An index it makes for a key or a UNIQUE
// has no statement, and a name of its own.
constexpr std::pair<const char*, const char*> kEngineTables[] = {
    {"sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
    {"sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
    {"sqlite_stat2", "CREATE TABLE sqlite_stat2(tbl,idx,sampleno,sample)"},
    {"sqlite_stat3", "CREATE TABLE sqlite_stat3(tbl,idx,neq,nlt,ndlt,sample)"},
    {"sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
};

// The largest key of the program's files: a Long's.
constexpr qint64 kLargestKey = 2147483647;

// What the file holds under the names the engine keeps for itself (sqlite_...), beyond its own
// tables as it declares them.
QString engineNames(sqlite3* db)
{
    const QString sql = QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name LIKE 'sqlite\\_%' ESCAPE '\\' "
        "OR tbl_name LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type <> 'table'");
    Statement st = prepared(db, sql);
    while (nextRow(db, st.get(), sql)) {
        const QString type = columnText(st.get(), 0);
        const QString name = columnText(st.get(), 1);
        const QString table = columnText(st.get(), 2);
        const bool stated = sqlite3_column_type(st.get(), 3) != SQLITE_NULL;
        const QString statement = columnText(st.get(), 3);
        if (type == QLatin1String("index") && !stated && name.startsWith(QLatin1String("sqlite_autoindex_")) &&
            !table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        bool declared = false;
        for (const auto& [engineTable, engineStatement] : kEngineTables) {
            if (name.compare(QLatin1String(engineTable), Qt::CaseInsensitive) != 0 || type != QLatin1String("table"))
                continue;
            if (name == QLatin1String(engineTable) && table == name && statement == QLatin1String(engineStatement))
                declared = true;
            else
                return QStringLiteral("Its table %1, the storage engine's own, is declared otherwise than the engine "
                                      "declares it (%2), as in no file of this program.")
                    .arg(shown(name), shown(statement));
        }
        if (declared)
            continue;
        const QString what = type == QLatin1String("table") ? QStringLiteral("\"%1\"").arg(shown(name))
                                                             : QStringLiteral("\"%1\" on %2").arg(shown(name), shown(table));
        return QStringLiteral("It holds %1 %2 (%3) under a name the storage engine keeps for itself, which no file of "
                              "this program holds.")
            .arg(type == QLatin1String("index") ? QStringLiteral("an") : QStringLiteral("a"), type, what);
    }
    return {};
}

bool holdsSequence(sqlite3* db)
{
    const QString exists = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
    Statement st = prepared(db, exists);
    return nextRow(db, st.get(), exists);
}

// The first table the open writes whose last key handed out, as sqlite_sequence gives it to the
// engine, is no key of the program's files (the largest is: the program's own write of it leaves
// it there); written: whether the open writes the table of that name. The engine reads the first
// row of a table's name, as the table's schema spells it.
QString lastKeys(sqlite3* db, const std::function<bool(const QString&)>& written)
{
    if (!holdsSequence(db))
        return {};
    const QString sql = QStringLiteral(
                            "SELECT s.name, s.seq, quote(s.seq) FROM sqlite_sequence AS s "
                            "WHERE s.rowid = (SELECT min(rowid) FROM sqlite_sequence WHERE name = s.name) "
                            "AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = s.name) "
                            "AND (typeof(s.seq) <> 'integer' OR s.seq NOT BETWEEN %1 AND %2)")
                            .arg(-kLargestKey - 1)
                            .arg(kLargestKey);
    Statement st = prepared(db, sql);
    while (nextRow(db, st.get(), sql)) {
        const QString table = columnText(st.get(), 0);
        if (!written(table))
            continue;
        const QString seq = sqlite3_column_type(st.get(), 1) == SQLITE_INTEGER
                                ? QStringLiteral("%L1").arg(qint64(sqlite3_column_int64(st.get(), 1)))
                                : shown(columnText(st.get(), 2));
        return QStringLiteral("Its table sqlite_sequence gives %1 as the last key handed out in the table %2: the next "
                              "would be no key of this program's files, which go no further than %L3.")
            .arg(seq, shown(table))
            .arg(kLargestKey);
    }
    return {};
}

class Rules {
public:
    Rules(sqlite3* db, Writes& writes) : mDb(db), mWrites(writes), mSequence(holdsSequence(db)) {}

    // What the table holds that the engine would work out; where the program writes it, also
    // what is not declared as the program's own schemas declare it.
    QString inTable(const QString& table, const QString& statement, bool strict);

private:
    struct Index {
        QString name;
        bool unique = false;
        bool key = false;       // the table's key, as the engine keeps it
        bool partial = false;   // of the rows a condition picks
        std::vector<int> fields;
        QStringList names;
        QStringList collations;
    };
    std::vector<Index> indexes(const QString& table);
    // An index the engine works out anew at each check: on an expression, of some rows only, or
    // by a collation it does not know.
    QString computedIndex(const QString& table, const std::vector<Index>& indexes);
    // An index that orders texts otherwise than as stored, or refuses twins the key does not.
    QString refusingIndex(const QString& table, const std::vector<Index>& indexes, const std::vector<Field>& fields);
    // A field of a table the program writes, against the own schemas' field of that name;
    // filled: it has a default that is a value.
    QString inField(const QString& table, const Field& field, bool filled);
    // A default computed (where the program writes) or not one a field holds: too long (in any
    // table, since every read takes it up) or no number (where the program writes). filled: it
    // is a value, not Null.
    QString defaultRule(const QString& table, const Field& field, bool written, bool* filled);
    // A foreign key from the table.
    QString foreignKey(const QString& table);

    sqlite3* mDb;
    Writes& mWrites;
    const bool mSequence;   // the engine's table of the keys handed out is there
    QHash<QString, bool> mCollations;   // known or not, by upper-case name
    Statement mFields, mIndexes, mIndexFields, mKeys;
};

std::vector<Rules::Index> Rules::indexes(const QString& table)
{
    std::vector<Index> out;
    Statement& st = bound(mDb, mIndexes, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)", table);
    while (nextRow(mDb, st.get(), table)) {
        Index index;
        index.name = columnText(st.get(), 0);
        index.unique = sqlite3_column_int(st.get(), 1) != 0;
        index.key = columnText(st.get(), 2) == QLatin1String("pk");
        index.partial = sqlite3_column_int(st.get(), 3) != 0;
        out.push_back(index);
    }
    for (Index& index : out) {
        Statement& f = bound(mDb, mIndexFields, "SELECT cid, name, coll FROM pragma_index_xinfo(?) WHERE key", index.name);
        while (nextRow(mDb, f.get(), index.name)) {
            index.fields.push_back(sqlite3_column_int(f.get(), 0));
            index.names << columnText(f.get(), 1);
            index.collations << columnText(f.get(), 2);
        }
    }
    return out;
}

QString Rules::computedIndex(const QString& table, const std::vector<Index>& indexes)
{
    // A collation the schema names but nothing defines is listed all the same: it is known by
    // whether a comparison by it can be made.
    const auto known = [this](const QString& collation) {
        const auto it = mCollations.constFind(collation.toUpper());
        if (it != mCollations.cend())
            return *it;
        const QByteArray compare = "SELECT '' < '' COLLATE " + quoted(collation).toUtf8();
        sqlite3_stmt* raw = nullptr;
        const bool defined = sqlite3_prepare_v2(mDb, compare.constData(), int(compare.size()), &raw, nullptr) == SQLITE_OK;
        sqlite3_finalize(raw);
        mCollations.insert(collation.toUpper(), defined);
        return defined;
    };
    for (const Index& index : indexes) {
        // Either is worked out anew for every row written, and for every row at each check.
        if (index.partial)
            return QStringLiteral("It holds an index (\"%1\" on %2) of only the rows a rule of its own picks, which no "
                                  "file of this program holds.")
                .arg(shown(index.name), shown(table));
        if (std::find(index.fields.begin(), index.fields.end(), kExpression) != index.fields.end())
            return QStringLiteral("It holds an index (\"%1\" on %2) computed by statements of its own, which no file of "
                                  "this program holds.")
                .arg(shown(index.name), shown(table));
        for (qsizetype i = 0; i < index.collations.size(); ++i)
            if (!known(index.collations[i]))
                return QStringLiteral("Its table %1 orders its field %2 in an index by a rule the storage engine does not "
                                      "know (COLLATE %3), so that the file cannot be checked.")
                    .arg(shown(table), shown(index.names[i]), shown(index.collations[i]));
    }
    return {};
}

QString Rules::refusingIndex(const QString& table, const std::vector<Index>& indexes, const std::vector<Field>& fields)
{
    std::set<int> key;
    for (const Field& f : fields)
        if (f.pk > 0)
            key.insert(f.cid);
    // What the program's own table refuses as twins is no more than its files hold.
    const QSet<QString> ownNames = mWrites.ownKey(table);
    std::set<int> ownKey;
    for (const Field& f : fields)
        if (ownNames.contains(f.name.toLower()))
            ownKey.insert(f.cid);
    for (const Index& index : indexes) {
        for (qsizetype i = 0; i < index.collations.size(); ++i)
            if (index.collations[i].compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                return QStringLiteral("Its table %1 orders its field %2 in an index by a rule of its own (COLLATE %3), as "
                                      "no file of this program does.")
                    .arg(shown(table), shown(index.names[i]), shown(index.collations[i]));
        // Two rows the index refuses as twins are twins in their key too, which the table refuses
        // already: only an index that holds the whole key (or the row id) refuses nothing more.
        if (!index.unique || index.key)
            continue;
        const std::set<int> held(index.fields.begin(), index.fields.end());
        const auto holds = [&held](const std::set<int>& fields) {
            return !fields.empty() && std::includes(held.begin(), held.end(), fields.begin(), fields.end());
        };
        const bool implied = held.count(kRowid) != 0 || holds(key) ||
                             (ownKey.size() == size_t(ownNames.size()) && holds(ownKey));
        if (!implied)
            return QStringLiteral("Its table %1 refuses two rows with the same %2 (UNIQUE), as in this program's files "
                                  "only a table's key does.")
                .arg(shown(table), shown(index.names.join(QLatin1String(" and "))));
    }
    return {};
}

QString Rules::defaultRule(const QString& table, const Field& field, bool written, bool* filled)
{
    *filled = false;
    if (!field.defaultValue)
        return {};
    QString name;
    const Default kind = defaultKind(*field.defaultValue, &name);
    // Read as the engine reads it, which runs nothing for a constant.
    Statement st;
    if (kind != Default::Computed) {
        const QByteArray select = kind == Default::Constant ? "SELECT " + field.defaultValue->toUtf8() : QByteArray("SELECT ?");
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(mDb, select.constData(), int(select.size()), &raw, nullptr);
        st.reset(raw);
        if (rc != SQLITE_OK)
            st.reset();
        if (st && kind == Default::NameAsText)
            bindText(st.get(), 1, name);
        if (st && !nextRow(mDb, st.get(), table))
            st.reset();
    }
    if (!st)
        return written ? QStringLiteral("Its field %1.%2 is filled in by statements of its own when a row is added "
                                        "(DEFAULT %3), which no file of this program holds.")
                             .arg(shown(table), shown(field.name), shown(*field.defaultValue))
                       : QString();
    *filled = sqlite3_column_type(st.get(), 0) != SQLITE_NULL;
    // The engine takes it up with every statement that reads the field, for a row that holds none.
    const qint64 bytes = sqlite3_column_bytes(st.get(), 0);
    if (bytes > kLongestValue)
        return QStringLiteral("Its field %1.%2 is filled in with a value of %L3 bytes when a row is added; no field of "
                              "this program's files holds more than %L4.")
            .arg(shown(table), shown(field.name))
            .arg(bytes)
            .arg(kLongestValue);
    // It goes into every row the program adds without it: it must be one the program's next open takes.
    const FieldType type = TypeFromDeclared(field.declared);
    if (written && type != FieldType::Text && type != FieldType::Memo && type != FieldType::Date &&
        !storedFits(st.get(), 0, type))
        return QStringLiteral("Its field %1.%2 is filled in with %3 when a row is added, which is no number that field "
                              "can hold.")
            .arg(shown(table), shown(field.name), shown(*field.defaultValue));
    return {};
}

QString Rules::inField(const QString& table, const Field& field, bool filled)
{
    const QString notNull = QStringLiteral("Its field %1.%2 refuses to be left empty (NOT NULL), as in this program's "
                                           "files only a key field does.")
                                .arg(shown(table), shown(field.name));
    const Field* own = mWrites.own(table, field.name);
    if (own) {
        if (typeAsRead(field.declared) != typeAsRead(own->declared))
            return QStringLiteral("Its field %1.%2 is declared %3, where this program's files declare it %4.")
                .arg(shown(table), shown(field.name),
                     field.declared.isEmpty() ? QStringLiteral("with no type") : shown(field.declared), shown(own->declared));
        if (field.notNull && !own->notNull)
            return notNull;
        if (field.defaultValue && !mWrites.storeAlike(*own, field.defaultValue, std::nullopt) &&
            !mWrites.storeAlike(*own, field.defaultValue, own->defaultValue))
            return QStringLiteral("Its field %1.%2 is filled in with %3 when a row is added, where this program's files %4.")
                .arg(shown(table), shown(field.name), shown(*field.defaultValue),
                     own->defaultValue ? QStringLiteral("fill in %1").arg(shown(*own->defaultValue))
                                       : QStringLiteral("leave it empty"));
    } else if (field.notNull && field.pk == 0 && !filled) {
        return notNull;
    }
    // Another field of a table the program's own schema names is one its statements never
    // compare; where the opener names none, any field may be.
    if (!own && !mWrites.every())
        return {};
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(mDb, "main", table.toUtf8().constData(), field.name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && QString::fromUtf8(collation).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Its field %1.%2 compares texts by a rule of its own (COLLATE %3), as no field of this "
                              "program's files does.")
            .arg(shown(table), shown(field.name), shown(QString::fromUtf8(collation)));
    return {};
}

QString Rules::foreignKey(const QString& table)
{
    Statement& st = bound(mDb, mKeys, "SELECT \"table\", \"from\" FROM pragma_foreign_key_list(?)", table);
    if (!nextRow(mDb, st.get(), table))
        return {};
    return QStringLiteral("Its field %1.%2 must match a row of the table %3 (a foreign key), as no field of this "
                          "program's files must.")
        .arg(shown(table), shown(columnText(st.get(), 1)), shown(columnText(st.get(), 0)));
}

QString Rules::inTable(const QString& table, const QString& sql, bool strict)
{
    const bool written = mWrites.table(table);
    const Tokens tokens(sql);
    if (const QString check = checkClause(tokens); !check.isEmpty())
        return QStringLiteral("Its table %1 has a rule of its own on what it stores (%2), which no file of this program "
                              "has.")
            .arg(shown(table), shown(check));
    const std::vector<Index> held = indexes(table);
    if (const QString computed = computedIndex(table, held); !computed.isEmpty())
        return computed;
    const std::vector<Field> columns = fieldsOf(mDb, mFields, table);
    std::vector<bool> filled;
    for (const Field& field : columns) {
        bool value = false;
        if (QString rule = defaultRule(table, field, written, &value); !rule.isEmpty())
            return rule;
        filled.push_back(value);
    }
    if (!written)
        return {};
    if (strict)
        return QStringLiteral("Its table %1 refuses any value not of the type its field declares (STRICT), as no file "
                              "of this program does.")
            .arg(shown(table));
    if (const QString conflict = conflictClause(tokens); !conflict.isEmpty())
        return QStringLiteral("Its table %1 settles a change it refuses by a rule of its own (%2), as no file of this "
                              "program does.")
            .arg(shown(table), shown(conflict));
    const bool autoIncrement = holdsWord(tokens, QLatin1String("AUTOINCREMENT"));
    if (mWrites.autoIncrement(table) && !autoIncrement)
        return QStringLiteral("Its table %1 hands out the key of a deleted row again (no AUTOINCREMENT), as no file of "
                              "this program does.")
            .arg(shown(table));
    // The engine refuses to add a row without it, as damage.
    if (autoIncrement && !mSequence)
        return QStringLiteral("Its table %1 keeps the last key it handed out in the table sqlite_sequence, which the "
                              "file lacks, so that no row could be added to it.")
            .arg(shown(table));
    for (size_t i = 0; i < columns.size(); ++i)
        if (QString rule = inField(table, columns[i], filled[i]); !rule.isEmpty())
            return rule;
    if (QString rule = foreignKey(table); !rule.isEmpty())
        return rule;
    return refusingIndex(table, held, columns);
}

} // namespace

QString foreignSchema(sqlite3* db, const OpenOptions& options, bool own, FieldsRead* read)
{
    // The program's own schema, entry for entry: every field is the program's.
    *read = std::nullopt;
    if (own)
        return options.readOnly ? QString() : lastKeys(db, [](const QString&) { return true; });
    // Read first, and quickly: a table of another name the engine keeps for itself is passed by
    // in every question below, and its indexes would be worked out at the first check.
    if (QString found = engineNames(db); !found.isEmpty())
        return found;
    Writes writes(options);
    *read = writes.read();
    if (QString found = lastKeys(db, [&writes](const QString& table) { return writes.table(table); }); !found.isEmpty())
        return found;
    const QString what = QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('trigger', 'view')");
    Statement st = prepared(db, what);
    if (nextRow(db, st.get(), what)) {
        const QString name = shown(columnText(st.get(), 1));
        return columnText(st.get(), 0) == QLatin1String("trigger")
                   ? QStringLiteral("It holds a trigger (\"%1\" on %2): statements of its own, which no file of this "
                                    "program holds.")
                         .arg(name, shown(columnText(st.get(), 2)))
                   : QStringLiteral("It holds a view (\"%1\"): statements of its own, which no file of this program holds.")
                         .arg(name);
    }
    // A virtual table's own tables (its shadow tables) go with it.
    const QString tables = QStringLiteral("SELECT name, type, wr FROM pragma_table_list WHERE schema = 'main' "
                                          "AND type <> 'shadow' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    st = prepared(db, tables);
    while (nextRow(db, st.get(), tables)) {
        const QString table = columnText(st.get(), 0);
        const QString type = columnText(st.get(), 1);
        if (type != QLatin1String("table"))
            return QStringLiteral("It holds a %1 table (\"%2\"), which no file of this program holds.").arg(type, shown(table));
        if (sqlite3_column_int(st.get(), 2) != 0)
            return QStringLiteral("Its table %1 is kept without row ids, as no file of this program is.").arg(shown(table));
    }
    // The cursors go by row id, which a field of that name would hide; a computed field runs
    // an expression of the file's own. One table at a time: joined to the list of tables, the
    // same question took several times as long.
    Statement hiding;
    for (const QString& name : userTables(db)) {
        bound(db, hiding, "SELECT name, hidden FROM pragma_table_xinfo(?) WHERE hidden <> 0 OR lower(name) IN ('rowid', 'oid', '_rowid_')",
              name);
        if (!nextRow(db, hiding.get(), name))
            continue;
        const QString table = shown(name);
        const QString field = shown(columnText(hiding.get(), 0));
        return sqlite3_column_int(hiding.get(), 1) != 0
                   ? QStringLiteral("Its field %1.%2 is computed by statements of its own, which no file of this "
                                    "program holds.")
                         .arg(table, field)
                   : QStringLiteral("Its table %1 has a field named %2, which no file of this program has.").arg(table, field);
    }
    const QString sql = QStringLiteral(
        "SELECT m.name, m.sql, l.strict FROM sqlite_master AS m JOIN pragma_table_list AS l "
        "ON l.schema = 'main' AND l.name = m.name WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    st = prepared(db, sql);
    Rules rules(db, writes);
    while (nextRow(db, st.get(), sql)) {
        if (QString rule = rules.inTable(columnText(st.get(), 0), columnText(st.get(), 1), sqlite3_column_int(st.get(), 2) != 0);
            !rule.isEmpty())
            return rule;
    }
    return {};
}

} // namespace detail
} // namespace dao
