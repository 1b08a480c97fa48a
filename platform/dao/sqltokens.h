#pragma once

// A statement of a file's schema cut into tokens as the engine reads it (schemarules.cpp). Nothing
// outside platform/dao includes it.

#include <QString>
#include <QStringView>

#include <vector>

namespace dao {
namespace detail {

// A statement's text cut into tokens as the engine reads it: enough to find a keyword where no
// text, quoted name or comment hides it.
struct Token {
    enum class Kind { Word, Name, Text, Blob, Number, Mark };
    Kind kind = Kind::Mark;
    qsizetype at = 0;
    qsizetype length = 0;
};

std::vector<Token> tokenize(const QString& sql);

// The tokens of a statement, read against its text, which they go on referring to.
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
QString unquoted(const Token& token, QStringView text);
// Whether a token of the statement is that word, in any case.
bool holdsWord(const Tokens& tokens, QLatin1String word);
// A declared type as the engine reads it: its words and marks in any case, whatever whitespace
// parts them. A comment in it stays, as text, since the engine finds a field's affinity in the
// whole of the type's text.
QString typeAsRead(const QString& declared);

} // namespace detail
} // namespace dao
