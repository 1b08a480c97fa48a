/*
 * Cuts SQL text into tokens the way the engine reads it, skipping whitespace and comments, and
 * builds on those tokens to unquote names, find keywords and normalise declared types. tokenize
 * walks the text once and records only each token's kind, start and length. Tokens pairs these
 * with the text, and holdsWord and typeAsRead read the text through those positions. Any character
 * that starts no other token becomes a one-character Mark.
 */
#include "platform/dao/sqltokens.h"

#include <QStringList>

namespace dao {
namespace detail {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isWordChar(QChar c)
{
    // Any non-ASCII character counts as a word character, as does $, so such characters join words
    // rather than becoming marks.
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 0x7f;
}

} // namespace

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
            // A doubled quote, as in 'it''s', skips both characters and keeps scanning. A
            // bracketed name has no escape, so it closes at its first ].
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
            // Neither kind of comment emits a token, and an unterminated comment swallows the rest
            // of the text.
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
            // The scan starts from the quote after x, so x'0A' spans five characters.
            i = past(i + 1, next);
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(next))) {
            token.kind = Token::Kind::Number;
            const bool hex = c == QLatin1Char('0') && (next == QLatin1Char('x') || next == QLatin1Char('X'));
            for (++i; i < n; ++i) {
                const QChar d = sql[i];
                // Numbers take any word characters and dots, so 12abc is one token. A sign
                // continues the number only after e or E, so 1e-5 is one number, while in hex
                // 0x1E+2 the + ends it and becomes a mark.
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
            // The token keeps Token's default kind, Mark.
            ++i;
        }
        token.length = i - token.at;
        tokens.push_back(token);
    }
    return tokens;
}

QString unquoted(const Token& token, QStringView text)
{
    // Only Name tokens of two or more characters are changed: the first and last characters are
    // dropped, and for quote-style names doubled closers collapse, so "a""b" gives a"b.
    if (token.kind != Token::Kind::Name || text.size() < 2)
        return text.toString();
    const QChar close = text.front() == QLatin1Char('[') ? QLatin1Char(']') : text.front();
    QString name = text.mid(1, text.size() - 2).toString();
    if (close != QLatin1Char(']'))
        name.replace(QString(2, close), QString(close));
    return name;
}

bool holdsWord(const Tokens& tokens, QLatin1String word)
{
    for (qsizetype k = 0; k < tokens.size(); ++k)
        if (tokens.isWord(k, word))
            return true;
    return false;
}

QString typeAsRead(const QString& declared)
{
    const Tokens tokens(declared);
    QStringList parts;
    qsizetype end = 0;
    // Text between tokens that is not whitespace can only be a comment, so it is kept as it
    // stands.
    const auto between = [&](qsizetype to) {
        const QString comment = declared.mid(end, to - end).trimmed();
        if (!comment.isEmpty())
            parts << comment;
    };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        between(tokens[k].at);
        parts << tokens.view(k).toString();
        end = tokens[k].at + tokens[k].length;
    }
    between(declared.size());
    return parts.join(QLatin1Char(' ')).toUpper();
}

} // namespace detail
} // namespace dao
