// What a file's tables hold beyond the program's own that the engine would compute, or turn the
// program's writes away by. A rule of the file's own that a write breaks fails the save, and the
// user's edit with it, after the file was opened without a word; it is found at the open instead.
//
// The engine computes a check and an index on an expression or on some rows only whenever it
// checks the file, which every open does, sooner or later, and takes up a field's default with
// every read of the field: those are refused in any table (a default only when it is longer than
// any field holds). What acts only on a write (an empty field refused, two rows refused as twins,
// a foreign key, a collation, a computed default, a conflict clause, a strict table) is refused
// only in a table the program writes; another table keeps whatever it holds, as the program never
// writes it.

#include "platform/dao/schemaread.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace dao {
namespace detail {

namespace {

// A statement's text cut into tokens as the engine reads it: enough to find a keyword where no
// text, quoted name or comment hides it.
struct Token {
    enum class Kind { Word, Name, Text, Blob, Number, Mark };
    Kind kind = Kind::Mark;
    qsizetype at = 0;
    qsizetype length = 0;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isWordChar(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 0x7f;
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    // Past the closer of a text or a quoted name that opens at from; a doubled closer is one
    // character of it (but not in brackets). An unclosed one runs to the end.
    const auto past = [&](qsizetype from, QChar close) {
        for (qsizetype j = from + 1; j < n; ++j) {
            if (sql[j] != close)
                continue;
            if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        Token token;
        token.at = i;
        if (c == QLatin1Char('\'')) {
            token.kind = Token::Kind::Text;
            i = past(i, c);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            token.kind = Token::Kind::Name;
            i = past(i, c);
        } else if (c == QLatin1Char('[')) {
            token.kind = Token::Kind::Name;
            i = past(i, QLatin1Char(']'));
        } else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && next == QLatin1Char('\'')) {
            token.kind = Token::Kind::Blob;
            i = past(i + 1, next);
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(next))) {
            token.kind = Token::Kind::Number;
            const bool hex = c == QLatin1Char('0') && (next == QLatin1Char('x') || next == QLatin1Char('X'));
            for (++i; i < n; ++i) {
                const QChar d = sql[i];
                const bool exponentSign = !hex && (d == QLatin1Char('+') || d == QLatin1Char('-')) &&
                                          (sql[i - 1] == QLatin1Char('e') || sql[i - 1] == QLatin1Char('E'));
                if (!isWordChar(d) && d != QLatin1Char('.') && !exponentSign)
                    break;
            }
        } else if (isWordChar(c)) {
            token.kind = Token::Kind::Word;
            while (i < n && isWordChar(sql[i]))
                ++i;
        } else {
            ++i;
        }
        token.length = i - token.at;
        tokens.push_back(token);
    }
    return tokens;
}

class Tokens {
public:
    explicit Tokens(const QString& sql) : mSql(sql), mTokens(tokenize(sql)) {}

    qsizetype size() const { return qsizetype(mTokens.size()); }
    const Token& operator[](qsizetype k) const { return mTokens[size_t(k)]; }
    QStringView view(qsizetype k) const { return QStringView(mSql).mid((*this)[k].at, (*this)[k].length); }
    bool isWord(qsizetype k, QLatin1String word) const
    {
        return k < size() && (*this)[k].kind == Token::Kind::Word && view(k).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isMark(qsizetype k, char mark) const
    {
        return k < size() && (*this)[k].kind == Token::Kind::Mark && view(k).front() == QLatin1Char(mark);
    }
    // The text from token first up to the end of token last.
    QString span(qsizetype first, qsizetype last) const
    {
        return mSql.mid((*this)[first].at, (*this)[last].at + (*this)[last].length - (*this)[first].at);
    }

private:
    const QString& mSql;
    std::vector<Token> mTokens;
};

// A name as the engine reads it: quoted or not, as the statement has it.
QString unquoted(const Token& token, QStringView text)
{
    if (token.kind != Token::Kind::Name || text.size() < 2)
        return text.toString();
    const QChar close = text.front() == QLatin1Char('[') ? QLatin1Char(']') : text.front();
    QString name = text.mid(1, text.size() - 2).toString();
    if (close != QLatin1Char(']'))
        name.replace(QString(2, close), QString(close));
    return name;
}

// What a table's statement declares of its fields that a write meets: the fields that refuse to
// be left empty, and those of the key (lower case). Read from the program's own statements.
struct Declared {
    QSet<QString> notNull;
    QSet<QString> key;
};

Declared declaredIn(const QString& statement)
{
    Declared declared;
    const Tokens tokens(statement);
    qsizetype k = 0;
    while (k < tokens.size() && !tokens.isMark(k, '('))
        ++k;
    // One field or table constraint after another, at the statement's first depth.
    const auto element = [&](qsizetype first, qsizetype end) {
        if (first >= end)
            return;
        const bool constraint = tokens[first].kind == Token::Kind::Word &&
                                (tokens.isWord(first, QLatin1String("CONSTRAINT")) || tokens.isWord(first, QLatin1String("PRIMARY")) ||
                                 tokens.isWord(first, QLatin1String("UNIQUE")) || tokens.isWord(first, QLatin1String("CHECK")) ||
                                 tokens.isWord(first, QLatin1String("FOREIGN")));
        const QString field = unquoted(tokens[first], tokens.view(first)).toLower();
        for (qsizetype j = first; j + 1 < end; ++j) {
            if (!constraint && tokens.isWord(j, QLatin1String("NOT")) && tokens.isWord(j + 1, QLatin1String("NULL")))
                declared.notNull.insert(field);
            if (!tokens.isWord(j, QLatin1String("PRIMARY")) || !tokens.isWord(j + 1, QLatin1String("KEY")))
                continue;
            if (!constraint) {
                declared.key.insert(field);
                continue;
            }
            // The first name of each element of the list in brackets.
            int depth = 0;
            bool named = false;
            for (qsizetype n = j + 2; n < end; ++n) {
                depth += tokens.isMark(n, '(') ? 1 : tokens.isMark(n, ')') ? -1 : 0;
                if (depth == 1 && !named && !tokens.isMark(n, '(')) {
                    declared.key.insert(unquoted(tokens[n], tokens.view(n)).toLower());
                    named = true;
                }
                named = named && !(depth == 1 && tokens.isMark(n, ','));
                if (depth == 0 && tokens.isMark(n, ')'))
                    break;
            }
        }
    };
    int depth = 0;
    qsizetype first = k + 1;
    for (; k < tokens.size(); ++k) {
        if (tokens.isMark(k, '(')) {
            ++depth;
        } else if (tokens.isMark(k, ')')) {
            if (--depth == 0) {
                element(first, k);
                break;
            }
        } else if (depth == 1 && tokens.isMark(k, ',')) {
            element(first, k);
            first = k + 1;
        }
    }
    return declared;
}

// The tables an open writes, and what the opener's own files declare in them: none for an open
// that only reads; those the opener's own schema names (any other table of the file it never
// touches); every table where it names none.
class Writes {
public:
    explicit Writes(const OpenOptions& options) : mEvery(!options.readOnly && options.ownSchema.empty())
    {
        if (options.readOnly)
            return;
        for (const SchemaEntry& entry : options.ownSchema)
            if (entry.type && entry.name && entry.statement && QLatin1String(entry.type) == QLatin1String("table"))
                mOwn.insert(QString::fromUtf8(entry.name).toLower(), declaredIn(QString::fromUtf8(entry.statement)));
    }
    bool table(const QString& name) const { return mEvery || mOwn.contains(name.toLower()); }
    // What the opener's own table of that name declares; nothing for a table it has none of.
    Declared own(const QString& name) const { return mOwn.value(name.toLower()); }

private:
    bool mEvery;
    QHash<QString, Declared> mOwn;
};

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

struct Field {
    int cid = 0;
    QString name;
    QString declared;
    bool notNull = false;
    std::optional<QString> defaultValue;
    int pk = 0;
};

class Rules {
public:
    Rules(sqlite3* db, const OpenOptions& options) : mDb(db), mWrites(options) {}

    // What the table holds that the engine would compute, in any table; when the program writes
    // it, also what would turn its writes away.
    QString inTable(const QString& table, const QString& statement, bool strict);
    // A foreign key from or to a table the program writes.
    QString foreignKey(const QString& table);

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
    std::vector<Field> fields(const QString& table);
    std::vector<Index> indexes(const QString& table);
    // An index on an expression or on some rows only, which the engine computes.
    QString computedIndex(const QString& table, const std::vector<Index>& indexes);
    // An index that compares by a collation, or refuses twins the table's key does not.
    QString refusingIndex(const QString& table, const std::vector<Index>& indexes, const std::vector<Field>& fields,
                          const Declared& own);
    // An empty field refused outside the key, a collation.
    QString inField(const QString& table, const Field& field, const Declared& own);
    // A default computed (where the program writes) or not one a field holds: too long (in any
    // table, since every read takes it up) or no number (where the program writes).
    QString defaultRule(const QString& table, const Field& field, bool written);
    Statement& statement(Statement& st, const char* sql, const QString& table);

    sqlite3* mDb;
    const Writes mWrites;
    Statement mFields, mIndexes, mIndexFields, mKeys;
};

Statement& Rules::statement(Statement& st, const char* sql, const QString& argument)
{
    if (!st)
        st = prepared(mDb, QString::fromLatin1(sql));
    sqlite3_reset(st.get());
    bindText(st.get(), 1, argument);
    return st;
}

std::vector<Field> Rules::fields(const QString& table)
{
    std::vector<Field> out;
    Statement& st = statement(mFields, "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?)", table);
    while (nextRow(mDb, st.get(), table)) {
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

std::vector<Rules::Index> Rules::indexes(const QString& table)
{
    std::vector<Index> out;
    Statement& st = statement(mIndexes, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)", table);
    while (nextRow(mDb, st.get(), table)) {
        Index index;
        index.name = columnText(st.get(), 0);
        index.unique = sqlite3_column_int(st.get(), 1) != 0;
        index.key = columnText(st.get(), 2) == QLatin1String("pk");
        index.partial = sqlite3_column_int(st.get(), 3) != 0;
        out.push_back(index);
    }
    for (Index& index : out) {
        Statement& f = statement(mIndexFields, "SELECT cid, name, coll FROM pragma_index_xinfo(?) WHERE key", index.name);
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
    }
    return {};
}

QString Rules::refusingIndex(const QString& table, const std::vector<Index>& indexes, const std::vector<Field>& fields,
                            const Declared& own)
{
    std::set<int> key;
    for (const Field& f : fields)
        if (f.pk > 0)
            key.insert(f.cid);
    // What the program's own table refuses as twins is no more than its files hold.
    std::set<int> ownKey;
    for (const Field& f : fields)
        if (own.key.contains(f.name.toLower()))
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
                             (ownKey.size() == size_t(own.key.size()) && holds(ownKey));
        if (!implied)
            return QStringLiteral("Its table %1 refuses two rows with the same %2 (UNIQUE), as in this program's files "
                                  "only a table's key does.")
                .arg(shown(table), shown(index.names.join(QLatin1String(" and "))));
    }
    return {};
}

QString Rules::defaultRule(const QString& table, const Field& field, bool written)
{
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

QString Rules::inField(const QString& table, const Field& field, const Declared& own)
{
    if (field.notNull && field.pk == 0 && !own.notNull.contains(field.name.toLower()))
        return QStringLiteral("Its field %1.%2 refuses to be left empty (NOT NULL), as in this program's files only a "
                              "key field does.")
            .arg(shown(table), shown(field.name));
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(mDb, "main", table.toUtf8().constData(), field.name.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && QString::fromUtf8(collation).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Its field %1.%2 compares texts by a rule of its own (COLLATE %3), as no field of this "
                              "program's files does.")
            .arg(shown(table), shown(field.name), shown(QString::fromUtf8(collation)));
    return {};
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
    const std::vector<Field> columns = fields(table);
    for (const Field& field : columns)
        if (QString rule = defaultRule(table, field, written); !rule.isEmpty())
            return rule;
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
    const Declared own = mWrites.own(table);
    for (const Field& field : columns)
        if (QString rule = inField(table, field, own); !rule.isEmpty())
            return rule;
    return refusingIndex(table, held, columns, own);
}

QString Rules::foreignKey(const QString& table)
{
    Statement& st = statement(mKeys, "SELECT \"table\", \"from\" FROM pragma_foreign_key_list(?)", table);
    while (nextRow(mDb, st.get(), table)) {
        const QString parent = columnText(st.get(), 0);
        if (mWrites.table(table) || mWrites.table(parent))
            return QStringLiteral("Its field %1.%2 must match a row of the table %3 (a foreign key), as no field of this "
                                  "program's files must.")
                .arg(shown(table), shown(columnText(st.get(), 1)), shown(parent));
    }
    return {};
}

} // namespace

QString foreignRule(sqlite3* db, const OpenOptions& options)
{
    const QString sql = QStringLiteral(
        "SELECT m.name, m.sql, l.strict FROM sqlite_master AS m JOIN pragma_table_list AS l "
        "ON l.schema = 'main' AND l.name = m.name WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    Statement st = prepared(db, sql);
    Rules rules(db, options);
    while (nextRow(db, st.get(), sql)) {
        const QString table = columnText(st.get(), 0);
        if (QString rule = rules.inTable(table, columnText(st.get(), 1), sqlite3_column_int(st.get(), 2) != 0); !rule.isEmpty())
            return rule;
        if (QString rule = rules.foreignKey(table); !rule.isEmpty())
            return rule;
    }
    return {};
}

} // namespace detail
} // namespace dao
