#include "platform/richtext/rtftext.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace richtext {

namespace {
long gListCounter = 0;
}  // namespace

QString TrimTrailingBreaks(QString& text)
{
    qsizetype length = text.size();
    while (length > 0) {
        const QChar last = text.at(length - 1);
        if (last != u' ' && last != u'\r' && last != u'\n')
            break;
        --length;
    }
    text.truncate(length);
    return text;
}

QString FixRtfLists(const QString& rtf)
{
    QString text = rtf;

    // Every list of the text, not only its first: items left without the indents would stand
    // apart from those of the list before them.
    static const QRegularExpression kBareItem(QStringLiteral("\\\\tab\\}(\\\\ls\\d+\\\\ilvl0)"));
    text.replace(kBareItem, QStringLiteral("\\tab}\\pard\\fi-360\\li360\\tx360\\1"));

    // The editor numbers the lists of a text 1, 2, ...; each is named alike in the list table,
    // the override table and its paragraphs.
    static const QRegularExpression kTemplate(QStringLiteral("listtemplateid(\\d+)(?!\\d)"));
    QList<long> ids;
    for (const QRegularExpressionMatch& m : kTemplate.globalMatch(text)) {
        const long id = m.captured(1).toLong();
        if (!ids.contains(id))
            ids.append(id);
    }
    if (!ids.contains(1))
        return text;
    std::sort(ids.begin(), ids.end());

    // The run's first list-bearing text keeps its numbers; every later one gives each of its
    // lists the next number of the run. Renaming only the first list would give it the number
    // of a second list of the same text, and a word processor would read the two as one.
    const long first = gListCounter + 1;
    gListCounter += long(ids.size());
    if (first < 2)
        return text;

    static const QRegularExpression kName(QStringLiteral("(listtemplateid|listid|\\\\ls)(\\d+)(?!\\d)"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : kName.globalMatch(text)) {
        const qsizetype index = ids.indexOf(m.captured(2).toLong());
        if (index < 0)
            continue;
        out += QStringView(text).mid(from, m.capturedStart(2) - from);
        out += QString::number(first + index);
        from = m.capturedEnd(2);
    }
    out += QStringView(text).mid(from);
    return out;
}

long ListCounter()
{
    return gListCounter;
}

void SetListCounter(long value)
{
    gListCounter = value;
}

}  // namespace richtext
