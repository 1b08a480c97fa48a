/*
 * Lays out report text, plain or RTF, in a QTextDocument on one shared twip-sized device, and
 * reads the laid-out lines back so page breaks can be placed between them. MakeDocument builds the
 * document: RTF is read and its block lengths scaled to twips, plain text is aligned, and the
 * first line is indented. FitWidestWord shrinks a cell's font before the document is made. Lines
 * gathers every line box sorted by top, and CutBefore, NextLineBottom and LinesWithin each scan
 * that list to find where a page may end or which text lies in a band.
 */
#include "platform/printing/textlayout.h"

#include "platform/richtext/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

#include <algorithm>

namespace printing {

namespace {

// Rich text is read with its lengths in screen pixels (96 an inch); the layout device counts twips.
// Qt's layout scales list indents and every length of a table (borders, padding, spacing, column
// widths) to the device by itself, so those stay as read: scaled again, a list would start some
// 9,000 twips in and a table run far off the page.
void ScaleLengths(QTextDocument& doc)
{
    // Only block margins and the first-line indent are scaled, once per block, since each pass
    // multiplies by kTwipsPerPixel again.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        bf.setLeftMargin(bf.leftMargin() * kTwipsPerPixel);
        bf.setRightMargin(bf.rightMargin() * kTwipsPerPixel);
        bf.setTopMargin(bf.topMargin() * kTwipsPerPixel);
        bf.setBottomMargin(bf.bottomMargin() * kTwipsPerPixel);
        bf.setTextIndent(bf.textIndent() * kTwipsPerPixel);
        QTextCursor(block).setBlockFormat(bf);
    }
}

Qt::Alignment HorizontalAlignment(Align code)
{
    switch (Horizontal(code)) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

}  // namespace

QPaintDevice* LayoutDevice()
{
    // 1440 dots an inch is about 56693 dots a metre; built once and shared by every document laid
    // out here.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(56693);
        image.setDotsPerMeterY(56693);
        return image;
    }();
    return &device;
}

bool IsRtf(const QString& text)
{
    // The backslash after the brace is what marks RTF, so "{draft}" stays plain.
    return text.startsWith(QStringLiteral("{\\"));
}

qreal DocHeight(const QTextDocument& doc)
{
    return doc.documentLayout()->documentSize().height();
}

QList<LineBox> Lines(const QTextDocument& doc)
{
    QList<LineBox> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        // A line's y is from its block's top, so the block's rectangle puts it in document
        // coordinates.
        const QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append({blockRect.top() + line.y(), blockRect.top() + line.y() + line.height(),
                          block.text().mid(line.textStart(), line.textLength()).trimmed(), blockRect.left() + line.x()});
        }
    }
    // Blocks of table cells follow each other in document order while standing side by side, so
    // the lines are ordered by their tops.
    std::sort(lines.begin(), lines.end(), [](const LineBox& a, const LineBox& b) { return a.top < b.top; });
    return lines;
}

double SmallestFitScale(const QString& text)
{
    // Matches a lone amount such as "-$(1,234.50)" or "12%".
    static const QRegularExpression kFigure(QStringLiteral("^-?\\$?\\(?\\d[\\d,]*(\\.\\d+)?\\)?%?$"));
    return kFigure.match(text.trimmed()).hasMatch() ? 0.5 : 2.0 / 3.0;
}

void FitWidestWord(QFont& font, const QString& text, int width)
{
    if (width <= 0 || IsRtf(text))
        return;
    QFontMetricsF metrics(font, LayoutDevice());
    if (metrics.horizontalAdvance(text) <= width)
        return;   // most cells: the whole text fits, so every word does
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    const QStringList words = text.split(kSpaces, Qt::SkipEmptyParts);
    auto widest = [&] {
        qreal w = 0;
        for (const QString& word : words)
            w = std::max(w, metrics.horizontalAdvance(word));
        return w;
    };
    const int full = font.pixelSize();
    // For example, a 200-twip font on "Total" may go down to ceil(200 × 2/3) = 134.
    const int smallest = int(std::ceil(full * SmallestFitScale(text)));
    for (qreal w = widest(); w > width && font.pixelSize() > smallest; w = widest()) {
        // Each step goes at least one twip down, to the size proportional scaling would fit, never
        // below smallest. For example, size 200, width 900 and widest word 1200 give 200 × 900 /
        // 1200 = 150.
        font.setPixelSize(std::max(smallest, std::min(font.pixelSize() - 1, int(font.pixelSize() * width / w))));
        metrics = QFontMetricsF(font, LayoutDevice());
    }
}

std::shared_ptr<QTextDocument> MakeDocument(const QString& text, const QFont& font, int width, int firstLineIndent,
                                            Align align)
{
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(LayoutDevice());
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(false);
    bool rich = false;
    // A plain lead-in before a whole RTF document (a row's number before a stored description, as
    // the page-break tests measure it) is that lead-in followed by the formatted text, not markup.
    QString lead, body = text;
    const qsizetype at = text.indexOf(QStringLiteral("{\\rtf"));
    // A lead-in is split off only when it comes before the RTF and holds no brace, so a fragment
    // is never cut.
    if (at > 0 && !IsRtf(text) && !text.left(at).contains(u'{')) {
        lead = text.left(at);
        body = text.mid(at);
    }
    if (IsRtf(body)) {
        QString rtf = body;
        // A fragment is wrapped in a whole document in the cell's font. Twips / 10 gives
        // half-points, so 200 twips is \fs20.
        if (!body.startsWith(QStringLiteral("{\\rtf"))) {
            rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 %1;}}\\f0\\fs%2%3 %4}")
                      .arg(font.family()).arg(qRound(font.pixelSize() / 10.0))
                      .arg(font.bold() ? QStringLiteral("\\b") : QString(), body);
        }
        rich = richtext::ReadRtf(rtf, doc.get());
        doc->setDefaultFont(font);
        if (rich) {
            ScaleLengths(*doc);
            // Inserted at the document's start, after scaling, so it stands before the formatted
            // text.
            if (!lead.isEmpty())
                QTextCursor(doc.get()).insertText(lead);
        }
    }
    // When the RTF cannot be read, the whole text, lead-in included, is shown as plain text.
    if (!rich) {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        doc->setPlainText(plain);
    }
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat bf = block.blockFormat();
        // Rich text keeps the alignment its RTF gives.
        if (!rich)
            bf.setAlignment(HorizontalAlignment(align));
        if (block == doc->begin())
            bf.setTextIndent(bf.textIndent() + FormatLength(firstLineIndent));
        cursor.setBlockFormat(bf);
    }
    // A width of zero or less is laid out one twip wide.
    doc->setTextWidth(std::max(1, width));
    return doc;
}

qreal CutBefore(const QTextDocument& doc, qreal from, qreal limit)
{
    const QList<LineBox> lines = Lines(doc);
    qreal cut = from;
    for (const LineBox& l : lines) {
        // Lines come in order of their tops; the half-twip allows for rounding.
        if (l.bottom > limit + 0.5)
            break;
        // Another line, such as one in a neighbouring cell, spans this bottom, so a cut there
        // would divide it.
        const bool straddled = std::any_of(lines.begin(), lines.end(), [&](const LineBox& o) {
            return o.top < l.bottom - 0.5 && o.bottom > l.bottom + 0.5;
        });
        if (!straddled && l.bottom > cut)
            cut = l.bottom;
    }
    return cut;
}

qreal NextLineBottom(const QTextDocument& doc, qreal from)
{
    for (const LineBox& l : Lines(doc))
        if (l.bottom > from + 0.5)
            return l.bottom;
    return DocHeight(doc);
}

QStringList LinesWithin(const QTextDocument& doc, qreal from, qreal to)
{
    QStringList out;
    for (const LineBox& l : Lines(doc))
        if (l.top >= from - 0.5 && l.bottom <= to + 0.5)
            out.append(l.text);
    return out;
}

}  // namespace printing
