#include "platform/printing/rtfwriter.h"

#include "platform/printing/reporttable.h"
#include "platform/printing/textlayout.h"
#include "platform/richtext/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {
QString AlignWord(Align align)
{
    switch (Horizontal(align)) {
    case Align::Center: return QStringLiteral("\\qc");
    case Align::Right: return QStringLiteral("\\qr");
    default: return QStringLiteral("\\ql");
    }
}

// The alignment a rich paragraph carries itself, or otherwise when it has none of its own.
Align AlignOf(Qt::Alignment a, Align otherwise)
{
    return a & Qt::AlignHCenter ? Align::Center : a & Qt::AlignRight ? Align::Right : otherwise;
}

double Points(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() / 20.0 : font.pointSizeF();
}

int Points2(const QFont& font)
{
    return qRound(Points(font) * 2);
}

// The size a run is written in, in half points, the only steps RTF knows: the printed size, or,
// for a cell whose text must be set smaller to keep its words whole, that times scale rounded down.
int HalfPoints(const QFont& font, double scale)
{
    return scale >= 1 ? Points2(font) : std::max(2, int(std::floor(Points(font) * 2 * scale)));
}

// The font a word processor sets a run in, as the file names it and at the size written.
QFont WrittenFont(const QFont& font, double scale)
{
    QFont written = font;
    written.setPixelSize(HalfPoints(font, scale) * 10);
    return written;
}

// The widest word of the blocks from first up to the position last, as a word processor measures
// it in the fonts and sizes they are written in; a word runs on over runs of other fonts.
qreal WidestWord(const QTextBlock& first, int last, double scale)
{
    qreal widest = 0;
    for (QTextBlock b = first; b.isValid() && b.position() <= last; b = b.next()) {
        qreal word = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QFontMetricsF metrics(WrittenFont(fragment.charFormat().font(), scale), LayoutDevice());
            const QString text = fragment.text();
            qsizetype start = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && !text.at(i).isSpace())
                    continue;
                word += metrics.horizontalAdvance(text.mid(start, i - start));
                if (i < text.size()) {
                    widest = std::max(widest, word);
                    word = 0;
                }
                start = i + 1;
            }
        }
        widest = std::max(widest, word);
    }
    return widest;
}

// Word processors break a word that is wider than its cell inside itself: a figure broken so
// reads as two others. A cell whose widest word would not stand whole in room (twips) is written
// at a smaller size, as far down as the printed cells go (SmallestFitScale of its own).
// Returns the scale of its sizes, 1 for most cells.
double CellScale(const QTextBlock& first, int last, int room, const QString& text)
{
    const double smallest = SmallestFitScale(text);
    qreal widest = WidestWord(first, last, 1);
    double scale = 1;
    for (int step = 0; step < 8 && widest > room && scale > smallest; ++step) {
        scale = std::max(smallest, std::min(scale - 0.01, scale * room / widest));
        widest = WidestWord(first, last, scale);
    }
    return scale;
}

// The gap at each side of the cells of a table in rich text.
constexpr int kRichCellGap = 60;

// What a word processor leaves of a cell for its text besides the gaps at its sides: its
// borders, and room for the rounding of its own layout, which places each letter on whole units.
constexpr int kCellAllowance = 40;

// How far the layout moves a paragraph in for its block and list indents, in twips: it counts
// them in the document's indent width, in screen pixels.
int IndentTwips(const QTextBlock& block)
{
    int levels = block.blockFormat().indent();
    if (const QTextList* list = block.textList())
        levels += list->format().indent();
    return qRound(levels * block.document()->indentWidth() * kTwipsPerPixel);
}

// What every paragraph starts with; a paragraph kept with the next has "\keepn" after it.
const QString kParagraphReset = QStringLiteral("\\pard\\plain");

// The paragraph a table row's cells begin with. A word processor keeps a row on the page of the
// next when its paragraphs are kept with the next; the flag must come before "\intbl", as
// some readers take no paragraph flags inside a table.
QString RowParagraph(bool withNext)
{
    return kParagraphReset + (withNext ? QStringLiteral("\\keepn\\intbl ") : QStringLiteral("\\intbl "));
}

// A list item's bullet or number hangs this far before the text of its first line.
constexpr int kListMarkerRoom = 360;

// The paragraph properties of a block whose left edge is li (and right edge ri, when given)
// twips in from the margins: its own margins and indents added, and a list item's marker
// hanging before its text with a tab stop where the text begins.
QString ParagraphStart(const QTextBlock& block, Align otherwise, int li, const int* ri)
{
    const QTextBlockFormat bf = block.blockFormat();
    li += qRound(bf.leftMargin()) + IndentTwips(block);
    const int textIndent = qRound(bf.textIndent());
    QString out = QStringLiteral("\\pard\\plain%1\\li%2\\fi%3")
                      .arg(AlignWord(AlignOf(bf.alignment(), otherwise))).arg(li)
                      .arg(block.textList() ? textIndent - kListMarkerRoom : textIndent);
    if (ri)
        out += QStringLiteral("\\ri%1").arg(*ri + qRound(bf.rightMargin()));
    if (block.textList())
        out += QStringLiteral("\\tx%1").arg(li + textIndent);
    return out + u' ';
}
}  // namespace

RtfWriter::RtfWriter(int pageWidth, int pageHeight) : mPageWidth(pageWidth), mPageHeight(pageHeight)
{
    mFonts << QStringLiteral("Arial");
}

// Not the escaper of the stored bodies (richtext::AppendRtfText), on purpose: the report file
// declares \uc1, so each \u carries the "?" that readers without Unicode show in its place;
// and this one knows nothing of what is written around its text, so each control word it
// writes ends in its own space. Spaces that follow each other stand apart in empty groups:
// LibreOffice reads a run of them as wider spaces, which push a line's figure on past where it
// stands on paper.
QString RtfWriter::Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const ushort u = ch.unicode();
        if (ch == u' ' && i > 0 && text.at(i - 1) == u' ')
            out += QStringLiteral("{} ");
        else if (ch == u'\\' || ch == u'{' || ch == u'}')
            out += u'\\', out += ch;
        else if (ch == u'\t')
            out += QStringLiteral("\\tab ");
        else if (ch == u'\n' || ch == QChar::LineSeparator)
            out += QStringLiteral("\\line ");
        else if (ch == u'\r')
            continue;
        else if (u < 0x80)
            out += ch;
        else if (u < 0x100)
            out += QStringLiteral("\\'%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

int RtfWriter::FontIndex(const QString& family)
{
    const QString name = family.isEmpty() ? mFonts.first() : family;
    qsizetype i = mFonts.indexOf(name);
    if (i < 0) {
        mFonts.append(name);
        i = mFonts.size() - 1;
    }
    return int(i);
}

int RtfWriter::ColorIndex(const QColor& color)
{
    const QColor c = color.toRgb();
    for (qsizetype i = 0; i < mColors.size(); ++i)
        if (mColors.at(i).rgb() == c.rgb())
            return int(i) + 1;
    mColors.append(c);
    return int(mColors.size());
}

QString RtfWriter::Runs(const QTextBlock& block, double scale)
{
    QString out;
    if (QTextList* list = block.textList()) {
        const QString marker = richtext::IsBulleted(list->format().style()) ? QStringLiteral("\\bullet")
                                                                          : Escape(list->itemText(block));
        const QFont font = block.charFormat().font();
        out += QStringLiteral("{\\f%1\\fs%2 %3\\tab}").arg(FontIndex(font.family())).arg(HalfPoints(font, scale)).arg(marker);
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat f = fragment.charFormat();
        const QFont font = f.font();
        QString run = QStringLiteral("{\\f%1\\fs%2").arg(FontIndex(font.family())).arg(HalfPoints(font, scale));
        if (font.bold())
            run += QStringLiteral("\\b");
        if (font.italic())
            run += QStringLiteral("\\i");
        if (font.underline())
            run += QStringLiteral("\\ul");
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != Qt::black)
            run += QStringLiteral("\\cf%1").arg(ColorIndex(f.foreground().color()));
        run += u' ' + Escape(fragment.text()) + u'}';
        out += run;
    }
    return out;
}

QString RtfWriter::BlockParagraphs(const QTextDocument& doc, bool inTable, double scale)
{
    return BlockParagraphs(*doc.rootFrame(), inTable, scale);
}

QString RtfWriter::BlockParagraphs(const QTextFrame& frame, bool inTable, double scale)
{
    QString out;
    bool first = true;
    const QTextDocument& doc = *frame.document();
    for (QTextBlock block = doc.findBlock(frame.firstPosition());
         block.isValid() && block.position() <= frame.lastPosition(); block = block.next()) {
        if (!first)
            out += inTable ? QStringLiteral("\\par ") : QString();
        if (!inTable)
            out += ParagraphStart(block, Align::Left, 0, nullptr);
        out += Runs(block, scale);
        if (!inTable)
            out += QStringLiteral("\\par\n");
        first = false;
    }
    return out;
}

QList<RtfWriter::TableKeep> RtfWriter::TableKeeps(const QTextDocument& doc) const
{
    // The RTF form of the alternatives parts the three tables of one alternative by a line break
    // and two alternatives by two; read back, a table is followed by an empty paragraph of its
    // own besides, so the tables of one alternative stand two empty paragraphs apart.
    constexpr int kJoiningGap = 2;
    const qreal page = KeepRoom();
    QList<TableKeep> keeps;
    QList<qreal> heights;
    int gap = 0;            // empty paragraphs since the last table
    bool gapEmpty = true;   // and nothing else
    QTextFrame* root = doc.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            const qreal height = doc.documentLayout()->frameBoundingRect(table).height();
            if (!keeps.isEmpty() && keeps.last().whole && height <= page && gapEmpty && gap <= kJoiningGap) {
                qreal group = height;
                for (qsizetype i = keeps.size() - 1; i >= 0; --i) {
                    group += heights.at(i);
                    if (i == 0 || !keeps.at(i - 1).withNext)
                        break;
                }
                keeps.last().withNext = group <= page;
            }
            keeps.append({height <= page, false});
            heights.append(height);
            gap = 0;
            gapEmpty = true;
        } else if (it.currentFrame()) {
            gapEmpty = false;
        } else {
            ++gap;
            gapEmpty = gapEmpty && it.currentBlock().text().isEmpty();
        }
    }
    return keeps;
}

int RtfWriter::KeepRoom() const
{
    return (mPageHeight - 2 * kPageMargin) * 3 / 4;
}

void RtfWriter::NoteLeadIn(qsizetype at, bool empty)
{
    mChain.open = false;
    // Text right after a table belongs to it (a value's notes below its row); an empty line
    // parts it from what comes next.
    if (empty)
        mTail = false;
    else
        mLeadIn.clear();
    if (empty || !mTail)
        mLeadIn.append(at);
}

void RtfWriter::KeepLeadInWithNext()
{
    for (qsizetype i = mLeadIn.size() - 1; i >= 0; --i)
        InsertInBody(mLeadIn.at(i), QStringLiteral("\\keepn"));
    mLeadIn.clear();
}

void RtfWriter::InsertInBody(qsizetype at, const QString& text)
{
    mBody.insert(at, text);
    for (qsizetype& p : mLeadIn)
        if (p >= at)
            p += text.size();
    if (mChain.keepAt >= at)
        mChain.keepAt += text.size();
    if (mAnchorAt >= at)
        mAnchorAt += text.size();
    if (mTableEnd > at)
        mTableEnd += text.size();
    if (mPageStart > at)
        mPageStart += text.size();
}

void RtfWriter::StartTable(const QList<int>& edges, int gap, bool keep)
{
    // LibreOffice lays out such rows as one table with the cell gap of its last row, on the edges
    // of all its rows, some a few twips apart: a wider gap there breaks the figures of the narrow
    // columns above ("100" into "10" over "0"). A page the report starts parts the tables by its
    // break; a paragraph of no height parts them elsewhere.
    const bool follows = mTableEnd == mBody.size() && !(mPageStart == mBody.size() && mPageAsked);
    if (follows && (edges != mTableEdges || gap != mTableGap))
        mBody += kParagraphReset + (keep ? QStringLiteral("\\keepn") : QString())
                 + QStringLiteral("\\sl-2\\slmult0{\\fs2 }\\par\n");
    mTableEdges = edges;
    mTableGap = gap;
}

void RtfWriter::Paragraph(const QTextDocument& doc, Align align, int left, int right, bool endLine)
{
    const QList<TableKeep> keeps = TableKeeps(doc);
    qsizetype tableIndex = 0;
    bool first = true;
    QTextFrame* root = doc.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        auto next = it;
        ++next;
        if (QTextFrame* child = it.currentFrame()) {
            // Rich text built as tables stays a table: its rows go out as table rows.
            if (mParagraphOpen) {
                mBody += QStringLiteral("\\par\n");
                mParagraphOpen = false;
            }
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                RichTable(*table, left - kPageMargin, doc.textWidth(), keeps.value(tableIndex++));
            } else {
                mBody += BlockParagraphs(*child, false);
                mLeadIn.clear();
                mChain.open = false;
            }
            first = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!(first && mParagraphOpen)) {
            // The first line's indent is already in the block's text indent.
            const int ri = mPageWidth - kPageMargin - right;
            NoteLeadIn(mBody.size() + kParagraphReset.size(), block.text().isEmpty());
            mBody += ParagraphStart(block, align, left - kPageMargin, &ri);
            if (mAnchorAt < 0)
                mAnchorAt = mBody.size();
        }
        mBody += Runs(block);
        if (!next.atEnd() || endLine)
            mBody += QStringLiteral("\\par\n");
        first = false;
    }
    mParagraphOpen = !endLine;
}

void RtfWriter::RichTable(const QTextTable& table, int leftOffset, qreal fallbackWidth, TableKeep keep)
{
    KeepLeadInWithNext();
    mChain.open = false;
    const int columns = table.columns();
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    QList<int> x{0};
    for (int c = 0; c < columns; ++c) {
        qreal w = fallbackWidth / std::max(1, columns);
        if (c < widths.size() && widths.at(c).type() == QTextLength::FixedLength)
            w = widths.at(c).rawValue() * kTwipsPerPixel;
        x.append(x.last() + std::max(1, qRound(w)));
    }
    const bool ruled = table.format().border() > 0;
    QList<int> edges;
    for (qsizetype c = 1; c < x.size(); ++c)
        edges << leftOffset + x.at(c);
    StartTable(edges, kRichCellGap, false);
    for (int r = 0; r < table.rows(); ++r) {
        const bool withNext = keep.whole && (r + 1 < table.rows() || keep.withNext);
        QString defs = QStringLiteral("\\trowd\\trgaph%1\\trleft%2\\trkeep").arg(kRichCellGap).arg(leftOffset);
        if (withNext)
            defs += QStringLiteral("\\trkeepfollow");
        QString content;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            const bool covered = cell.row() != r || cell.column() != c;
            if (!covered) {
                if (cell.columnSpan() > 1)
                    defs += QStringLiteral("\\clmgf");
                if (cell.rowSpan() > 1)
                    defs += QStringLiteral("\\clvmgf");
            } else {
                defs += cell.column() != c ? QStringLiteral("\\clmrg") : QStringLiteral("\\clvmrg");
            }
            if (ruled)
                defs += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                       "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");
            defs += QStringLiteral("\\cellx%1").arg(leftOffset + x.at(c + 1));
            content += RowParagraph(withNext);
            // A table of rich text is part of a description: its text keeps its size, as on paper.
            if (!covered) {
                const QTextBlock first = cell.firstCursorPosition().block();
                for (QTextBlock b = first; b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                    if (b != first)
                        content += QStringLiteral("\\par ");
                    content += AlignWord(AlignOf(b.blockFormat().alignment(), Align::Left)) + u' ' + Runs(b);
                }
            }
            content += QStringLiteral("\\cell ");
        }
        mBody += defs + u'\n' + content + QStringLiteral("\\row\n");
    }
    mBody += QStringLiteral("\\pard\\plain\n");
    mTableEnd = mBody.size();
    mTail = true;
}

void RtfWriter::Table(const ReportTable& table, int left, const QList<int>& colX,
                      const QList<QList<std::shared_ptr<QTextDocument>>>& cells, const TablePlacement& placement)
{
    if (mParagraphOpen) {
        mBody += QStringLiteral("\\par\n");
        mParagraphOpen = false;
    }
    KeepLeadInWithNext();

    // As the printed page keeps them: no row divided between pages, a header or heading row with
    // the rows below it, each group of rows kept together, and a table whole on its page whole.
    const int first = table.HasHeader() ? 0 : 1;
    const int last = table.Rows();
    const auto height = [&](int from, int to) {
        int sum = 0;
        for (int r = from; r <= to; ++r)
            sum += placement.rowHeights.value(r);
        return sum;
    };
    const int room = KeepRoom();
    QList<bool> withNext(last + 1, false);
    // Rows that head others: heading rows, and rows printed as header rows.
    if (table.IsHeading() || (table.HeaderSetting() > 0 && !table.HasHeader()))
        withNext.fill(true);
    withNext[0] = table.HasHeader();
    for (int r = 1; r <= last; ++r) {
        int end = r;
        while (end < last && table.row(end).keepWithNext)
            ++end;
        if (height(r, end) <= room)
            for (int k = r; k < end; ++k)
                withNext[k] = true;
        r = end;
    }
    const int total = height(first, last);
    if (placement.whole && total <= room)
        for (int r = first; r < last; ++r)
            withNext[r] = true;

    // Rows printed one call at a time, or a header row printed on its own, read as one table with
    // the rows printed before them on the same page: they are kept with those as far as they
    // stood together on the printed page.
    const bool chained = mChain.open && placement.followsOnPage && placement.whole && mChain.height + total <= room;
    if (chained) {
        if (mChain.keepAt >= 0)
            InsertInBody(mChain.keepAt, QStringLiteral("\\keepn"));
        mChain.height += total;
    } else {
        mChain.height = placement.whole ? total : room + 1;
    }

    const int leftOffset = left - kPageMargin;
    const LineStyle style = table.LineStyle();
    auto border = [](const char* side) { return QStringLiteral("\\clbrdr%1\\brdrs\\brdrw10").arg(QLatin1String(side)); };
    int gap = ReportTable::CellPadding(colX.last());
    for (int c = 0; c < table.Columns(); ++c)
        gap = std::min(gap, ReportTable::CellPadding(colX.at(c + 1) - colX.at(c)));
    QList<int> edges;
    for (int c = 1; c <= table.Columns(); ++c)
        edges << leftOffset + colX.at(c);
    StartTable(edges, gap, chained);
    // A cell of the row to the left of column c runs on over it.
    const auto spannedFromLeft = [](const ReportTable::Row& row, int c) {
        for (int cc = 0; cc < c; ++cc) {
            const ReportTable::Cell& o = row.cells.at(cc);
            if (!o.covered && cc + o.colSpan > c)
                return true;
        }
        return false;
    };
    for (int r = first; r <= last; ++r) {
        const ReportTable::Row& row = table.row(r);
        const bool headerRow = r == 0 || table.IsHeading();
        // The space the printed page leaves above a row, over its rules: a row of that height and
        // nothing else, kept with the row, where no cell runs down into the row from above. A
        // word processor sets the row's rules right below the text above it otherwise, through
        // its descenders.
        bool continued = false;
        for (int c = 0; c < table.Columns() && !continued; ++c)
            continued = row.cells.at(c).covered && !spannedFromLeft(row, c);
        if (row.spaceAbove > 0 && !continued)
            mBody += QStringLiteral("\\trowd\\trgaph%1\\trleft%2\\trkeep\\trrh-%3%4\\trkeepfollow\\cellx%5\n")
                         .arg(gap).arg(leftOffset).arg(row.spaceAbove)
                         .arg(headerRow ? QStringLiteral("\\trhdr") : QString()).arg(leftOffset + colX.last())
                     + RowParagraph(true) + QStringLiteral("{\\fs2 }\\cell \\row\n");
        QString defs = QStringLiteral("\\trowd\\trgaph%1\\trleft%2\\trkeep").arg(gap).arg(leftOffset);
        if (row.height > 0)
            defs += QStringLiteral("\\trrh%1").arg(row.height);
        if (headerRow)
            defs += QStringLiteral("\\trhdr");
        if (withNext.at(r))
            defs += QStringLiteral("\\trkeepfollow");
        QString content = RowParagraph(withNext.at(r));
        for (int c = 0; c < table.Columns(); ++c) {
            const ReportTable::Cell& cell = row.cells.at(c);
            // A covered cell is merged into the cell that spans it: horizontally within the row,
            // vertically with the row above.
            const bool hCovered = spannedFromLeft(row, c);
            if (cell.colSpan > 1 && !cell.covered)
                defs += QStringLiteral("\\clmgf");
            else if (hCovered)
                defs += QStringLiteral("\\clmrg");
            if (cell.rowSpan > 1 && !cell.covered)
                defs += QStringLiteral("\\clvmgf");
            else if (cell.covered && !hCovered)
                defs += QStringLiteral("\\clvmrg");
            const bool framed = style == LineStyle::Grid || style == LineStyle::Box;
            if (framed || HasRuleAbove(style) || row.ruleAbove)
                defs += border("t");
            if (framed || HasRuleBelow(style))
                defs += border("b");
            if (style == LineStyle::Grid || HasColumnRules(style) || (style == LineStyle::Box && c == 0))
                defs += border("l");
            bool spannedRight = false;   // a cell runs on over this cell's right edge
            for (int cc = 0; cc <= c && !spannedRight; ++cc) {
                const ReportTable::Cell& o = row.cells.at(cc);
                spannedRight = !o.covered && cc + o.colSpan > c + 1;
            }
            if (style == LineStyle::Grid || HasColumnRules(style) || (table.columns().at(c).rule && !spannedRight)
                || (style == LineStyle::Box && c == table.Columns() - 1))
                defs += border("r");
            if (cell.vertical)
                defs += QStringLiteral("\\cltxbtlr");
            defs += QStringLiteral("\\cellx%1").arg(leftOffset + colX.at(c + 1));

            content += AlignWord(cell.align ? *cell.align : table.columns().at(c).align) + u' ';
            const auto& doc = cells.at(r).at(c);
            if (!cell.covered && doc) {
                const int span = std::min(c + cell.colSpan, table.Columns());
                // Rich text (a description) keeps its size and breaks a long word at the cell's
                // edge, as on paper; plain text is fitted there as on paper.
                const double scale = cell.vertical || IsRtf(cell.text)
                                         ? 1
                                         : CellScale(doc->begin(), doc->characterCount(),
                                                     colX.at(span) - colX.at(c) - 2 * gap - kCellAllowance, cell.text);
                content += BlockParagraphs(*doc, true, scale);
            }
            content += QStringLiteral("\\cell ");
        }
        // The row's paragraph follows the line of its definitions.
        const qsizetype rowStart = mBody.size() + defs.size() + 1;
        mBody += defs + u'\n' + content + QStringLiteral("\\row\n");
        mChain.keepAt = withNext.at(r) ? -1 : rowStart + kParagraphReset.size();
    }
    // Whatever follows is outside the table.
    mBody += QStringLiteral("\\pard\\plain\n");
    mTableEnd = mBody.size();
    mChain.open = true;
    mTail = true;
}

QString RtfWriter::Shape(int left, int top, int right, int bottom, const QString& properties)
{
    return QStringLiteral("{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4"
                          "\\shpbxmargin\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr3\\shpfblwtxt0"
                          "{\\sp{\\sn posrelh}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 0}}%5}}")
        .arg(left).arg(top).arg(right).arg(bottom).arg(properties);
}

void RtfWriter::FilledBox(const QRect& box, const QColor& color)
{
    mShapes += Shape(box.left() - kPageMargin, box.top() - kPageMargin, box.left() + box.width() - kPageMargin,
                     box.top() + box.height() - kPageMargin,
                     QStringLiteral("{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFilled}{\\sv 1}}"
                                    "{\\sp{\\sn fillColor}{\\sv %1}}").arg(BgrFromColor(color)));
}

void RtfWriter::TextBox(const QRect& box, const QTextDocument& doc)
{
    // No inner margins and a box that grows with its text: a word processor's own font metrics
    // would otherwise cut the last line off. Nor a fill: a word processor fills a text box white
    // unless told, over the end of a line of the box beside it (a figure beside a branch's chance).
    mShapes += Shape(box.left() - kPageMargin, box.top() - kPageMargin, box.left() + box.width() - kPageMargin,
                     box.top() + box.height() - kPageMargin,
                     QStringLiteral("{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fLine}{\\sv 0}}"
                                    "{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn dxTextRight}{\\sv 0}}"
                                    "{\\sp{\\sn dyTextTop}{\\sv 0}}{\\sp{\\sn dyTextBottom}{\\sv 0}}"
                                    "{\\sp{\\sn fFitShapeToText}{\\sv 1}}{\\sp{\\sn fFilled}{\\sv 0}}"
                                    "{\\shptxt %1}")
                         .arg(BlockParagraphs(doc, false)));
}

void RtfWriter::Raw(const QString& rtf)
{
    mShapes += rtf;
}

void RtfWriter::StartPage(int pageNumber, bool asked)
{
    if (asked && mParagraphOpen) {
        mBody += QStringLiteral("\\par\n");
        mParagraphOpen = false;
    }
    // Nothing before a page the report starts is kept with what follows on it.
    if (asked) {
        mLeadIn.clear();
        mChain.open = false;
        mTail = false;
    }
    mPageStart = mBody.size();
    mPageAsked = asked;
    mShapes.clear();
    mAnchorAt = -1;
    Q_UNUSED(pageNumber);
}

std::pair<qsizetype, QString> RtfWriter::ShapesAnchor() const
{
    if (mShapes.isEmpty())
        return {-1, QString()};
    // A word processor places a drawing object on the page of the paragraph that holds it: the
    // page's first paragraph, or one of its own at the page's top that takes no room.
    if (mAnchorAt >= 0)
        return {mAnchorAt, mShapes};
    return {mPageStart, QStringLiteral("\\pard\\plain\\sl-20\\slmult0{\\fs2 ") + mShapes + QStringLiteral("}\\par\n")};
}

QString RtfWriter::HeaderGroup(const RunningLine& line, int pageNumber)
{
    const QStringList parts = SplitCells(line.text);
    auto part = [&](int i) {
        const QString text = i < parts.size() ? parts.at(i) : QString();
        const qsizetype at = text.indexOf(QStringLiteral("%d"));
        if (at < 0)
            return Escape(text);
        return Escape(text.left(at)) + QStringLiteral("{\\field{\\*\\fldinst PAGE}{\\fldrslt %1}}").arg(pageNumber)
               + Escape(text.mid(at + 2));
    };
    const int usable = mPageWidth - 1440;
    // The centre part as printed: one too long to stand clear of the other two would wrap the
    // running line onto further lines, over the text of the page.
    const QString fitted = FittedRunningLineParts(line, pageNumber, usable).at(1);
    const QString centre = fitted == RunningLineParts(line, pageNumber).at(1) ? part(1) : Escape(fitted);
    // The line stands where the printed page has it, in the band of the page margin; without
    // this a word processor sets it at the top of the body and the body below it.
    const QString where = InFooter(line.mode) ? QStringLiteral("footer") : QStringLiteral("header");
    return QStringLiteral("\\%1y%2{\\%1\\pard\\plain\\tqc\\tx%3\\tqr\\tx%4{\\f%5\\fs%6%7 %8\\tab %9\\tab %10}\\par}")
        .arg(where).arg(qRound(RunningLineInset(line))).arg(usable / 2).arg(usable)
        .arg(FontIndex(line.font.family())).arg(Points2(line.font))
        .arg(line.font.bold() ? QStringLiteral("\\b") : QString())
        .arg(part(0), centre, part(2));
}

void RtfWriter::FinishPage(const RunningLine& line, int pageNumber)
{
    // The running line is known only when the page is finished; a page whose line differs from
    // the previous page's starts a section of its own.
    QString group = HeaderGroup(line, pageNumber);
    QString key = group;
    key.replace(QRegularExpression(QStringLiteral("\\{\\\\fldrslt \\d+\\}")), QString());
    // Only the pages the report asked for are hard breaks: text that ran on over a page end flows
    // on in the word processor.
    // A page break in the paragraph that closes a table is lost in some word processors: a page
    // that starts right after a table starts a section instead.
    const bool afterTable = QStringView(mBody).left(mPageStart).endsWith(QStringLiteral("\\row\n\\pard\\plain\n"));
    if (const auto [at, shapes] = ShapesAnchor(); at >= 0)
        InsertInBody(at, shapes);
    mShapes.clear();
    mAnchorAt = -1;
    // A break is a paragraph of its own, of plain properties: one that took those of the
    // paragraph before it (a page of drawings ends in one a point high) would pass them on to the
    // next page's first paragraph, and set its line over the running line.
    QString mark;
    if (pageNumber == 1)
        mark = QStringLiteral("\\sectd") + group + u'\n';
    else if (key == mLastHeader && !(mPageAsked && afterTable))
        mark = mPageAsked ? QStringLiteral("\\pard\\plain\\page\n") : QString();
    else
        mark = (mPageAsked ? QStringLiteral("\\pard\\plain\\sect\\sectd\\sbkpage") : QStringLiteral("\\pard\\plain\\sect\\sectd\\sbknone"))
               + group + u'\n';
    mLastHeader = key;
    InsertInBody(mPageStart, mark);
}

QString RtfWriter::Document() const
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < mFonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(mFonts.at(i));
    out += QStringLiteral("}{\\colortbl;");
    for (const QColor& c : mColors)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QStringLiteral("}\n\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%3\\margb%3\n")
               .arg(mPageWidth).arg(mPageHeight).arg(kPageMargin);
    QString body = mBody;
    if (const auto [at, shapes] = ShapesAnchor(); at >= 0)
        body.insert(at, shapes);   // those of a page not yet finished
    out += body;
    if (mParagraphOpen)
        out += QStringLiteral("\\par");
    out += QStringLiteral("}");
    return out;
}

}  // namespace printing
