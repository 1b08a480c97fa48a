/*
 * Lays out a report, as the report's calls arrive, into pages of items measured in twips:
 * paragraphs, continued text, text boxes, lines and tables, tracking a current position (mX, mY)
 * with margins, indents and font. StartDoc chooses the output and opens the first page. FinishPage
 * either hands a page to a PageStream for PDF or printer output and drops its items, or keeps the
 * page as one recording for preview and RTF. Preview and RTF runs also feed an RtfWriter page by
 * page. Text that runs past a page bottom goes on over page breaks, where heading rows recorded by
 * HeadingRows are laid out again. EndDoc writes or commits the output, and CancelDoc throws it
 * away.
 */
#include "platform/printing/reportdocument.h"

#include "platform/printing/pageoutput.h"
#include "platform/printing/rtfwriter.h"
#include "platform/printing/textlayout.h"
#include "platform/printing/wholefile.h"
#include "platform/ui/printersetup.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPicture>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace printing {

ReportDocument::ReportDocument(QObject* parent) : QObject(parent)
{
    // The layout starts from the same defaults that every run gets again in StartDoc.
    Reset();
}

ReportDocument::~ReportDocument() = default;

void ReportDocument::Reset()
{
    mHeading.clear();
    // Margins of 720 twips on every side. Reset leaves page size, pages, output and the open flag
    // as they are.
    mTop = mLeft = mRight = mBottom = 720;
    mLayoutMode = 0;
    mTextAlign = Align::Left;
    mIndentLeft = mIndentSecond = mIndentThird = 0;
    mFontSize = 10;
    mBold = mItalic = false;
    mPenColor = Qt::black;
    mPenWidth = 0;
    mBrushColor = Qt::black;
    mBrushStyle = 0;
    mTableLineStyle = LineStyle::None;
    mRowSetting = mHeaderSetting = 0;
    // Arial when the font system has it or stands in for it; otherwise the default family.
    mFontName = FontExists(QStringLiteral("Arial")) ? QStringLiteral("Arial") : QFont().family();
    mRunning = RunningLine();
    mRunning.font = QFont(mFontName);
    // 200 twips is 10 points.
    mRunning.font.setPixelSize(200);
}

bool ReportDocument::FontExists(const QString& name)
{
    if (QFontDatabase::families().contains(name, Qt::CaseInsensitive))
        return true;
    // A family the font system stands in for by name (Arial by Liberation Sans, which has its
    // metrics, through a fontconfig alias) is there too; one it only falls back from is not.
    const QString standIn = QFontInfo(QFont(name)).family();
    // A name the font system only falls back from resolves to the same family as a name no font
    // has, so a match means the font is absent.
    return standIn.compare(QFontInfo(QFont(QStringLiteral("No Such Family"))).family(), Qt::CaseInsensitive) != 0;
}

void ReportDocument::SetFontName(const QString& name)
{
    if (!name.isEmpty())
        mFontName = name;
}

void ReportDocument::SetFontSize(double points)
{
    // Zero or negative sizes are ignored.
    if (points > 0)
        mFontSize = points;
}

QFont ReportDocument::CurrentFont() const
{
    QFont font(mFontName);
    // The pixel size holds twips: 10 points gives 200. It never goes below 1.
    font.setPixelSize(std::max(1, int(std::lround(mFontSize * 20))));
    font.setBold(mBold);
    font.setItalic(mItalic);
    return font;
}

void ReportDocument::SetRunningLineFont(const QString& name, double points, bool bold)
{
    // An empty name or a size of zero or less keeps the current one, but bold is always set.
    if (!name.isEmpty())
        mRunning.font.setFamily(name);
    if (points > 0)
        mRunning.font.setPixelSize(int(std::lround(points * 20)));
    mRunning.font.setBold(bold);
}

void ReportDocument::SetPageSize(int width, int height)
{
    // Each side must be over 1440 twips (one inch). While a run is open the new size waits for the
    // next StartDoc.
    if (width > 1440 && height > 1440) {
        mNextWidth = width;
        mNextHeight = height;
        if (!mOpen) {
            mPageWidth = width;
            mPageHeight = height;
        }
    }
}

// ---- document ----------------------------------------------------------------------------

void ReportDocument::StartDoc(Output output, const QString& fileName)
{
    mOutput = output;
    mFileName = fileName;
    mPages.clear();
    mTable.reset();
    // A size set during the last run takes effect here, before the stream is made with it.
    mPageWidth = mNextWidth;
    mPageHeight = mNextHeight;
    // A run written to a PDF file or a printer has no RTF form: that of a long report would take
    // more memory than all else.
    mRtf.reset();
    if (output == Output::Preview || output == Output::Rtf)
        mRtf = std::make_unique<RtfWriter>(mPageWidth, mPageHeight);
    mRtfFile.reset();
    if (output == Output::Rtf) {
        mRtfFile = std::make_unique<WholeFile>(fileName);
        // The result is not checked here: EndDoc finds the file not open and tells the user.
        mRtfFile->open();   // a failure is told with the run's end
    }
    mStream.reset();
    // Made before Reset, which does not touch the page size the stream was given.
    if (output == Output::Pdf)
        mStream = PageStream::ToPdf(fileName, QSize(mPageWidth, mPageHeight));
    else if (output == Output::Printer)
        mStream = PageStream::ToPrinter(ui::SharedPrinter(), QSize(mPageWidth, mPageHeight));
    // Every run starts from the same layout, whatever an earlier run left behind.
    Reset();
    mOpen = true;
    Log([] { return QStringLiteral("StartDoc"); });
    StartPage(true);
}

void ReportDocument::StartPage(bool asked)
{
    Page page;
    // Page numbers count from 1. asked says whether NewPage started the page or text overflowed
    // onto it, and goes to the RTF writer.
    page.number = int(mPages.size()) + 1;
    mPages.append(page);
    if (mRtf)
        mRtf->StartPage(page.number, asked);
    mY = mTop;
    mX = mLeft;
    mXSet = false;
    // The handler runs once the position is at the top margin, so whatever it places opens the
    // page.
    if (mNewPageHandler)
        mNewPageHandler(*this);
}

void ReportDocument::FinishPage()
{
    Page& page = mPages.last();
    // The running line in force when the page ends is the one the page keeps.
    page.runningLine = mRunning;
    if (mRtf)
        mRtf->FinishPage(mRunning, page.number);
    if (mStream) {
        mStream->Add(page);
        page.items = QList<PageItem>();   // clear() would keep the list's room
        return;
    }
    // A finished page keeps what it draws as one recording; its text documents go, since those
    // of a long report would take many times the memory of the recordings.
    auto drawing = std::make_shared<QPicture>();
    {
        // The recording is complete only once its painter ends, when this block closes.
        QPainter painter(drawing.get());
        DrawItems(painter, page);
    }
    page.drawing = std::move(drawing);
    for (PageItem& item : page.items)
        item.doc.reset();
}

void ReportDocument::NewPage()
{
    if (!mOpen)
        return;
    Log([] { return QStringLiteral("NewPage"); });
    FinishPage();
    // A page the report asked for repeats no headings; recorded heading rows are dropped.
    mHeading.clear();
    StartPage(true);
}

void ReportDocument::OverflowPage()
{
    if (!mOpen)
        return;
    Log([] { return QStringLiteral("NewPage"); });
    FinishPage();
    StartPage(false);
    // Overflow keeps the recorded headings and lays them out again at the top of the new page.
    RepeatHeadingRows();
}

void ReportDocument::RepeatHeadingRows()
{
    // Guards against re-entry: heading rows that themselves overflow call OverflowPage again.
    if (mHeading.isEmpty() || mRepeatingHeading)
        return;
    mRepeatingHeading = true;
    // Each heading is laid out in the look it was printed with, and the old look comes back
    // afterwards so the text that overflowed keeps its own.
    const TableLook before = CurrentTableLook();
    for (const Heading& h : std::as_const(mHeading)) {
        SetTableLook(h.look);
        Log([&] { return QStringLiteral("Heading again \"%1\" %2").arg(h.formatAndRows, State()); });
        LayOutRows(TableFormat::Parse(h.formatAndRows), true);
    }
    SetTableLook(before);
    mRepeatingHeading = false;
}

ReportDocument::TableLook ReportDocument::CurrentTableLook() const
{
    return {mFontName, mFontSize, mBold, mItalic, mTableLineStyle, mRowSetting, mHeaderSetting};
}

void ReportDocument::SetTableLook(const TableLook& look)
{
    mFontName = look.fontName;
    mFontSize = look.fontSize;
    mBold = look.bold;
    mItalic = look.italic;
    mTableLineStyle = look.lineStyle;
    mRowSetting = look.rowSetting;
    mHeaderSetting = look.headerSetting;
}

bool ReportDocument::EndDoc()
{
    if (!mOpen)
        return true;
    // A table still waiting is laid out before the last page closes.
    if (mTable)
        EndTable();
    Log([] { return QStringLiteral("EndDoc"); });
    FinishPage();
    mOpen = false;
    // Emitted once the pages are final, before the output is written.
    emit Finished();
    switch (mOutput) {
    case Output::Preview:
        return true;
    case Output::Pdf:
        if (mStream->Finish())
            return true;
        TellNotWritten(mFileName, mStream->Failure());
        return false;
    case Output::Rtf: {
        // Moved out so no file is left after the run. The whole RTF is written in one go and
        // committed only if every byte was accepted.
        const std::unique_ptr<WholeFile> file = std::move(mRtfFile);
        if (file->isOpen()) {
            const QByteArray bytes = Rtf().toLatin1();
            if (file->write(bytes) == bytes.size() && file->commit())
                return true;
        }
        // A write the disk refused leaves what it began there until the file goes: gone before
        // the user reads why, as it holds room they are asked to free.
        file->discard();
        TellNotWritten(mFileName, file->Failure());
        return false;
    }
    case Output::Printer:
        if (mStream->Finish())
            return true;
        TellNotPrinted(ui::SharedPrinter(), mStream->Failure());
        return false;
    }
    return false;
}

void ReportDocument::CancelDoc()
{
    if (!mOpen)
        return;
    mTable.reset();
    Log([] { return QStringLiteral("CancelDoc"); });
    // The stream is abandoned first, so FinishPage's Add below is ignored. The last page is still
    // finished, which gives it a recording and running line.
    if (mStream)
        mStream->Abandon();
    mRtfFile.reset();   // removes what it began
    FinishPage();
    mOpen = false;
    emit Finished();
}

void ReportDocument::AddItem(const PageItem& item)
{
    if (!mOpen)
        return;
    mPages.last().items.append(item);
    PageItem& added = mPages.last().items.last();
    // The document's default font is stored so RecordOf can show it after the document is dropped.
    if (added.kind == PageItem::Kind::Text && added.doc)
        added.font = added.doc->defaultFont();
}

// ---- text --------------------------------------------------------------------------------

void ReportDocument::FlowDocument(const std::shared_ptr<QTextDocument>& doc, int x)
{
    // Splits a text document into slices, one per page, starting at mY and moving mY below the
    // last slice.
    const qreal height = DocHeight(*doc);
    // A first line set out left of the paragraph (a heading before its indented text) is part of
    // the paragraph's box on the page.
    qreal left = 0;
    // left is zero or less, never more.
    for (const LineBox& l : Lines(*doc))
        left = std::min(left, l.left);
    qreal source = 0;
    bool freshPage = false;   // a page this text has just started
    while (true) {
        const qreal room = BottomLimit() - mY;
        qreal cut = height;
        if (height - source > room) {
            // When the rest does not fit, the cut comes at a line boundary within the room. A cut
            // at or before source means no line fits.
            cut = CutBefore(*doc, source, source + room);
            if (cut <= source) {
                // A page that already holds something, or whose position is below the top, is left
                // for a new one, but only once per text.
                if (!freshPage && (!mPages.last().items.isEmpty() || mY > mTop)) {
                    OverflowPage();   // go on at the top of the next page
                    freshPage = true;
                    continue;
                }
                // Not even one line fits on an empty page: print one line at a time.
                cut = std::min(height, NextLineBottom(*doc, source));
            }
        }
        PageItem item;
        item.doc = doc;
        item.sourceTop = source;
        item.sourceLeft = left;
        item.rect = QRectF(x + left, mY, doc->textWidth() - left, cut - source);
        item.lines = LinesWithin(*doc, source, cut);
        AddItem(item);
        // The slice's height, rounded, moves the position down. With height 5000 and room 3000, a
        // first cut near 2880 is followed by a new page holding 2880 to 5000.
        mY += int(std::lround(cut - source));
        source = cut;
        // Within half a twip of the end counts as done.
        if (source >= height - 0.5)
            return;
        OverflowPage();
        freshPage = true;
    }
}

std::shared_ptr<QTextDocument> ReportDocument::ParagraphDocument(const QString& text, int& origin, int& first) const
{
    // The first line starts at mX when text was continued on a line, otherwise at origin.
    // mIndentSecond is taken off here and added back as a block margin below.
    origin = mLeft + mIndentLeft;
    first = (mXSet ? mX - origin : 0) - mIndentSecond;
    auto doc = MakeDocument(text, CurrentFont(), RightEdge() - origin - mIndentSecond, first, mTextAlign);
    if (mIndentSecond != 0) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            QTextBlockFormat bf = block.blockFormat();
            // The block margin moves every line right by mIndentSecond, and the text width grows
            // by the same amount. With a left margin of 720 and mIndentSecond 360, body lines
            // start at 1080 while the first starts at 720, a hanging indent.
            bf.setLeftMargin(bf.leftMargin() + FormatLength(mIndentSecond));
            cursor.setBlockFormat(bf);
        }
        doc->setTextWidth(RightEdge() - origin);
    }
    return doc;
}

void ReportDocument::PlaceText(const QString& text, bool endLine)
{
    if (!mOpen)
        return;
    // A pending table is laid out before the text that follows it.
    if (mTable)
        EndTable();
    int origin = 0, first = 0;
    auto doc = ParagraphDocument(text, origin, first);
    if (mRtf)
        mRtf->Paragraph(*doc, Horizontal(mTextAlign), origin, RightEdge(), endLine);
    FlowDocument(doc, origin);
    if (endLine) {
        // A line end sends the next text back to the left margin, with no first-line offset.
        mX = mLeft;
        mXSet = false;
        return;
    }
    // Text without a line end: the next text goes on after its last line, on that line.
    QTextBlock last = doc->lastBlock();
    const QTextLayout* layout = last.layout();
    if (layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const qreal blockX = doc->documentLayout()->blockBoundingRect(last).left();
        mX = origin + int(std::lround(blockX + line.x() + line.naturalTextWidth()));
        mY -= int(std::lround(line.height()));
    }
    mXSet = true;
}

void ReportDocument::Paragraph(const QString& text)
{
    Log([&] { return QStringLiteral("Paragraph \"%1\" %2").arg(text, State()); });
    PlaceText(text, true);
}

void ReportDocument::Text(const QString& text)
{
    Log([&] { return QStringLiteral("Text \"%1\" %2").arg(text, State()); });
    PlaceText(text, false);
}

QRect ReportDocument::MeasureParagraph(const QString& text) const
{
    // The same document PlaceText would make, measured at the current position without placing it.
    int origin = 0, first = 0;
    auto doc = ParagraphDocument(text, origin, first);
    return QRect(origin, mY, RightEdge() - origin, int(std::lround(DocHeight(*doc))));
}

// ---- boxes and drawing ----------------------------------------------------------------------

int ReportDocument::MeasureTextBox(const QString& text, int width) const
{
    // Box text has no first-line offset or indents.
    auto doc = MakeDocument(text, CurrentFont(), width, 0, mTextAlign);
    return int(std::lround(DocHeight(*doc)));
}

void ReportDocument::TextBox(const QString& text, int left, int top, int width, int height, bool fill)
{
    if (!mOpen)
        return;
    Log([&] { return QStringLiteral("TextBox \"%1\" %2,%3 %4x%5%6 %7").arg(text).arg(left).arg(top).arg(width).arg(height)
            .arg(fill ? QStringLiteral(" fill %1 %2").arg(mBrushColor.name()).arg(mBrushStyle) : QString(), State()); });
    // A box item is added for a fill, or for empty text with a height, which draws a frame alone.
    if (fill || (text.isEmpty() && height > 0)) {
        PageItem box;
        box.kind = PageItem::Kind::Box;
        box.rect = QRectF(left, top, width, height);
        box.fill = fill;
        box.frame = true;
        box.brushColor = mBrushColor;
        box.brushStyle = mBrushStyle;
        box.penColor = mPenColor;
        box.penWidth = mPenWidth;
        AddItem(box);
        if (fill && mRtf)
            mRtf->FilledBox(QRect(left, top, width, height), mBrushColor);
    }
    if (text.isEmpty())
        return;
    auto doc = MakeDocument(text, CurrentFont(), width, 0, mTextAlign);
    const int needed = int(std::lround(DocHeight(*doc)));
    const int boxHeight = height > 0 ? height : needed;
    // Centring applies only when a height is given. Height 1000 with 400 needed gives dy 300; text
    // taller than the box is not raised above its top.
    const int dy = (CentredVertically(mTextAlign) && height > 0) ? std::max(0, (height - needed) / 2) : 0;
    PageItem item;
    item.doc = doc;
    // Text boxes stand at absolute positions: they neither flow over pages nor move mY. A height
    // of 0 makes the box as tall as its text.
    item.rect = QRectF(left, top + dy, width, std::min(needed, boxHeight));
    for (const LineBox& l : Lines(*doc))
        item.lines.append(l.text);
    AddItem(item);
    if (mRtf)
        mRtf->TextBox(QRect(left, top, width, boxHeight), *doc);
}

void ReportDocument::DrawLine(int x1, int y1, int x2, int y2)
{
    Log([&] { return QStringLiteral("DrawLine %1,%2 %3,%4 pen %5 %6").arg(x1).arg(y1).arg(x2).arg(y2).arg(mPenColor.name()).arg(mPenWidth); });
    PageItem line;
    line.kind = PageItem::Kind::Line;
    line.from = QPointF(x1, y1);
    line.to = QPointF(x2, y2);
    line.penColor = mPenColor;
    line.penWidth = mPenWidth;
    // AddItem ignores the line when no run is open.
    AddItem(line);
}

void ReportDocument::InsertRtf(const QString& rtf)
{
    if (!mOpen)
        return;
    Log([&] { return QStringLiteral("InsertRtf %1").arg(rtf); });
    // The raw RTF reaches only the RTF form; the drawn pages do not change.
    if (mRtf)
        mRtf->Raw(rtf);
}

QString ReportDocument::Rtf() const
{
    return mRtf ? mRtf->Document() : QString();
}

// ---- tables ------------------------------------------------------------------------------

void ReportDocument::TableRows(const QString& formatAndRows)
{
    PrintTableRows(formatAndRows, false);
}

void ReportDocument::HeadingRows(const QString& formatAndRows)
{
    PrintTableRows(formatAndRows, true);
}

void ReportDocument::PrintTableRows(const QString& formatAndRows, bool heading)
{
    if (!mOpen)
        return;
    if (mTable)
        EndTable();
    Log([&] { return QStringLiteral("TableRows \"%1\"%2 style %3 row %4 header %5 %6")
            .arg(formatAndRows, heading ? QStringLiteral(" heading") : QString())
            .arg(int(mTableLineStyle)).arg(mRowSetting).arg(mHeaderSetting).arg(State()); });
    // Laid out at once, unlike AddTable, whose table waits.
    LayOutRows(TableFormat::Parse(formatAndRows), heading);
    // Recorded once placed: rows that themselves run over a page end are not repeated there.
    if (heading)
        mHeading.append({formatAndRows, CurrentTableLook()});
}

void ReportDocument::LayOutRows(const TableFormat& format, bool heading)
{
    // Without columns or rows nothing is laid out.
    if (format.columns.isEmpty() || format.rows.isEmpty())
        return;
    ReportTable table(format.columns, {}, format.rows, mFontSize, mBold, mTableLineStyle, mHeaderSetting,
                      mHeaderSetting > 0 ? 0 : mRowSetting);
    table.SetHeading(heading);
    table.Layout(*this);
}

void ReportDocument::AddTable(const QString& format, const QString& header, const QString& body)
{
    // A table is only held here. It is laid out by EndTable, which runs on the next text, table or
    // heading, or at EndDoc.
    if (mTable)
        EndTable();
    Log([&] { return QStringLiteral("AddTable \"%1\" \"%2\" \"%3\" style %4 %5").arg(format, header, body).arg(int(mTableLineStyle)).arg(State()); });
    QString columnFormat = format;
    if (columnFormat.endsWith(u';'))
        columnFormat.chop(1);
    QString head = header;
    if (head.endsWith(u';'))
        head.chop(1);
    QList<QStringList> rows;
    for (const QString& row : body.split(u';', Qt::SkipEmptyParts))
        rows.append(SplitCells(row));
    mTable = std::make_unique<ReportTable>(TableFormat::ParseColumns(columnFormat), SplitCells(head), rows, mFontSize,
                                           mBold, mTableLineStyle, mHeaderSetting, mRowSetting);
}

void ReportDocument::EndTable()
{
    if (!mTable)
        return;
    // Moved out before layout, so a call back into the document during layout finds no pending
    // table. Outside a run the table is dropped unlaid.
    std::unique_ptr<ReportTable> table = std::move(mTable);
    Log([&] { return QStringLiteral("EndTable %1 rows").arg(table->Rows()); });
    if (mOpen)
        table->Layout(*this);
}

QString ReportDocument::State() const
{
    // The position shown is mX when text was continued on a line, otherwise the left margin plus
    // the first indent.
    return QStringLiteral("at %1,%2 margins %3,%4,%5,%6 indents %7,%8,%9 align %10 %11 %12%13%14")
        .arg(mXSet ? mX : mLeft + mIndentLeft).arg(mY).arg(mTop).arg(mLeft).arg(mRight).arg(mBottom)
        .arg(mIndentLeft).arg(mIndentSecond).arg(mIndentThird).arg(int(mTextAlign)).arg(mFontName).arg(mFontSize)
        .arg(mBold ? QStringLiteral(" b") : QString()).arg(mItalic ? QStringLiteral(" i") : QString());
}

}  // namespace printing
