#pragma once

// The RTF report as a word processor lays it out: LibreOffice converts the file to PDF, and
// pdftotext reads every word of every page back with its box, in points from the page's
// top-left corner.

#include "support/runtool.h"

#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace testsupport {

struct PlacedWord {
    QRectF box;
    QString text;
};

struct PlacedLine {
    QRectF box;
    QList<PlacedWord> words;
    QString text() const
    {
        QStringList texts;
        for (const PlacedWord& w : words)
            texts << w.text;
        return texts.join(u' ');
    }
};

struct WordProcessorPage {
    QSizeF size;
    QList<PlacedLine> lines;   // in the order pdftotext reads them
};

// The PDFs LibreOffice makes of the RTF files, in folder, by file; "" for one it made none of.
// One start converts them all: LibreOffice's start takes longer than a report. It runs with a
// profile of its own in folder, so that none the user has open is disturbed, and is given a
// generous time: its first start builds the profile.
inline QStringList ConvertWithLibreOffice(const QStringList& rtfs, const QString& folder)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QStringList pdfs;
    if (soffice.isEmpty()) {
        for (qsizetype i = 0; i < rtfs.size(); ++i)
            pdfs << QString();
        return pdfs;
    }
    const QString out = QDir(folder).filePath(QStringLiteral("lo"));
    QDir().mkpath(out);
    RunTool(soffice,
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("lo-profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), out}
                + rtfs,
            300000 + 60000 * int(rtfs.size()));
    for (const QString& rtf : rtfs) {
        const QString pdf = QDir(out).filePath(QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf"));
        pdfs << (QFileInfo::exists(pdf) ? pdf : QString());
    }
    return pdfs;
}

inline QString ConvertWithLibreOffice(const QString& rtf, const QString& folder)
{
    return ConvertWithLibreOffice(QStringList{rtf}, folder).first();
}

// Every page of the PDF with the lines of words pdftotext finds on it.
inline QList<WordProcessorPage> ReadPlacedWords(const QString& pdf)
{
    QList<WordProcessorPage> pages;
    QXmlStreamReader xml(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}));
    const auto box = [&xml] {
        const QXmlStreamAttributes a = xml.attributes();
        return QRectF(QPointF(a.value(QStringLiteral("xMin")).toDouble(), a.value(QStringLiteral("yMin")).toDouble()),
                      QPointF(a.value(QStringLiteral("xMax")).toDouble(), a.value(QStringLiteral("yMax")).toDouble()));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("page")) {
            pages.append({QSizeF(xml.attributes().value(QStringLiteral("width")).toDouble(),
                                 xml.attributes().value(QStringLiteral("height")).toDouble()),
                          {}});
        } else if (xml.name() == QStringLiteral("line") && !pages.isEmpty()) {
            pages.last().lines.append({box(), {}});
        } else if (xml.name() == QStringLiteral("word") && !pages.isEmpty() && !pages.last().lines.isEmpty()) {
            const QRectF b = box();
            pages.last().lines.last().words.append({b, xml.readElementText()});
        }
    }
    return pages;
}

inline QString PlacedText(const PlacedWord& w)
{
    return QStringLiteral("\"%1\" at %2,%3").arg(w.text).arg(qRound(w.box.x())).arg(qRound(w.box.y()));
}

// What reads wrong on a page as the word processor laid it out, a line for each fault: two words
// printed over each other, and text of the body standing in or against the running line. The
// running line is the page's top line that ends in "Page" and its number (or the blank "___"),
// with the lines above it; a page without one (the cover page) has none.
inline QStringList WordProcessorFaults(const WordProcessorPage& page)
{
    // pdftotext's boxes run from the font's ascent to its descent, in LibreOffice's PDF 1.3 times
    // its size, where its lines of one size follow 1.15 times it apart: lines set close share a
    // sliver of their boxes without any ink touching, up to 0.15 / 1.3 of their height or two
    // points. More is a word standing on another (a title on the label under it).
    constexpr qreal kSliver = 2;
    constexpr qreal kLinesShare = 0.15 / 1.3;
    // The room the printed report leaves between its running line and the body is more than a
    // line; a word processor's may be less, but not none.
    constexpr qreal kBelowRunningLine = 6;
    QStringList faults;
    QList<PlacedWord> words;
    for (const PlacedLine& line : page.lines)
        words << line.words;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const QRectF common = words[i].box & words[j].box;
            const qreal lower = std::min(words[i].box.height(), words[j].box.height());
            if (common.width() > kSliver && common.height() > std::max(kSliver, lower * kLinesShare))
                faults << PlacedText(words[i]) + QStringLiteral(" over ") + PlacedText(words[j]);
        }

    const PlacedWord* pageWord = nullptr;
    for (const PlacedLine& line : page.lines)
        for (qsizetype i = 0; i + 1 < line.words.size(); ++i) {
            const PlacedWord& w = line.words[i];
            const QString next = line.words[i + 1].text;
            const bool number = next == QStringLiteral("___") || QRegularExpression(QStringLiteral("^\\d+$")).match(next).hasMatch();
            if (w.text == QStringLiteral("Page") && number && (!pageWord || w.box.top() < pageWord->box.top()))
                pageWord = &w;
        }
    if (!pageWord)
        return faults;
    qreal runningBottom = pageWord->box.bottom();
    for (const PlacedWord& w : words)
        if (w.box.top() <= pageWord->box.top() + kSliver)
            runningBottom = std::max(runningBottom, w.box.bottom());
    for (const PlacedWord& w : words)
        if (w.box.top() > pageWord->box.top() + kSliver && w.box.top() < runningBottom + kBelowRunningLine)
            faults << PlacedText(w) + QStringLiteral(" against the running line, which ends at %1").arg(qRound(runningBottom));
    return faults;
}

}  // namespace testsupport
