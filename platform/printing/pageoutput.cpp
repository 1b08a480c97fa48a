/*
 * Draws finished report pages, measured in twips, onto a painter, and streams them one at a time
 * to a PDF file or a printer. RenderPage either plays back a page's recording or draws its items
 * through DrawItems, then adds the running line, whose three parts come from
 * FittedRunningLineParts. A PageStream is made by ToPdf or ToPrinter, takes pages through Add, and
 * ends with Finish or Abandon; its destructor abandons the run. File output goes through a
 * WholeFile that is committed only when every page went out, and a printer's own file must first
 * pass IsWholePdf. RecordOf turns a page into text lines for comparison, and the ReportDocument
 * output methods report failures in message boxes.
 */
#include "platform/printing/pageoutput.h"

#include "platform/printing/reportdocument.h"
#include "platform/printing/textlayout.h"
#include "platform/printing/wholefile.h"
#include "platform/ui/printersetup.h"
#include "platform/ui/prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTextDocument>

#include <algorithm>

namespace printing {

namespace {

// Font as text for records: family, size in points, then " b" and " i". The pixel size holds
// twips, 20 to the point, so pixel size 200 prints as 10.
QString FontRecord(const QFont& f)
{
    return QStringLiteral("%1 %2%3%4").arg(f.family()).arg(f.pixelSize() / 20.0)
        .arg(f.bold() ? QStringLiteral(" b") : QString()).arg(f.italic() ? QStringLiteral(" i") : QString());
}

// Hatches are drawn as lines rather than with pattern brushes, whose cells are device pixels and
// so would come out at another size on paper, in the PDF and on screen.
void DrawHatch(QPainter& painter, const QRectF& rect, const QColor& color, int style)
{
    // Lines are 100 twips apart and 10 wide, and the first sits half a spacing in. A box 300 twips
    // high gets horizontal lines at 50, 150 and 250 below its top.
    constexpr qreal kSpacing = 100;
    painter.save();
    // Diagonals start beyond the box, so the clip trims every line to it.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(QPen(color, 10));
    // Style 2 is horizontal, 3 vertical and 6 both; 4 is falling, 5 rising and 7 both. Any other
    // style draws no lines here.
    const bool horizontal = style == 2 || style == 6;
    const bool vertical = style == 3 || style == 6;
    const bool falling = style == 4 || style == 7;
    const bool rising = style == 5 || style == 7;
    if (horizontal)
        for (qreal y = rect.top() + kSpacing / 2; y < rect.bottom(); y += kSpacing)
            painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    if (vertical)
        for (qreal x = rect.left() + kSpacing / 2; x < rect.right(); x += kSpacing)
            painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    // Each diagonal runs at 45 degrees, offset by the box height. Stepping d across width plus
    // height lets lines that begin left of the box still cover its lower-left corner.
    const qreal span = rect.width() + rect.height();
    for (qreal d = kSpacing / 2; d < span; d += kSpacing) {
        if (falling)
            painter.drawLine(QPointF(rect.left() + d - rect.height(), rect.top()), QPointF(rect.left() + d, rect.bottom()));
        if (rising)
            painter.drawLine(QPointF(rect.left() + d, rect.top()), QPointF(rect.left() + d - rect.height(), rect.bottom()));
    }
    painter.restore();
}

// An item whose document is gone draws nothing. FinishPage drops the documents once a page is
// recorded.
void DrawText(QPainter& painter, const PageItem& item)
{
    if (!item.doc)
        return;
    painter.save();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // Vertical text: the origin moves to the bottom-left corner and turns a quarter
    // counter-clockwise, so the text runs upward. In that turned frame the clip swaps width and
    // height.
    if (item.vertical) {
        painter.translate(item.rect.left(), item.rect.bottom());
        painter.rotate(-90);
        context.clip = QRectF(0, 0, item.rect.height(), item.rect.width());
    } else {
        // A slice of a document flowed over pages: the document shifts so its part from sourceTop
        // lands at the item's top. Clipping to that band keeps lines of other slices off this
        // page. The band is very wide, so only the vertical cut matters.
        painter.translate(item.rect.left() - item.sourceLeft, item.rect.top() - item.sourceTop);
        context.clip = QRectF(-1e6, item.sourceTop, 2e6, item.rect.height());
        painter.setClipRect(context.clip);
    }
    item.doc->documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace

// Pads the split text to three parts (left, centre, right), puts the page number in place of every
// "%d", and drops any part past the third. A text of one cell gives that cell on the left and two
// empty parts.
QStringList RunningLineParts(const RunningLine& line, int pageNumber)
{
    QStringList parts = SplitCells(line.text);
    while (parts.size() < 3)
        parts.append(QString());
    for (QString& part : parts)
        part.replace(QStringLiteral("%d"), QString::number(pageNumber));
    return parts.mid(0, 3);
}

// Keeps the centre part centred and clear of both sides by allowing it twice the wider side's
// room. With width 10800, a left part 1000 wide and an empty right one, room is 10800 - 2*1180 =
// 8440, and a longer centre is elided to that. Negative room elides it to nothing.
QStringList FittedRunningLineParts(const RunningLine& line, int pageNumber, int width)
{
    // Room kept between the centre part and a part beside it.
    constexpr qreal kGap = 180;
    QStringList parts = RunningLineParts(line, pageNumber);
    const QFontMetricsF metrics(line.font, LayoutDevice());
    const auto side = [&](const QString& part) { return part.isEmpty() ? 0 : metrics.horizontalAdvance(part) + kGap; };
    const qreal room = width - 2 * std::max(side(parts.at(0)), side(parts.at(2)));
    if (metrics.horizontalAdvance(parts.at(1)) > room)
        parts[1] = metrics.elidedText(parts.at(1), Qt::ElideRight, std::max<qreal>(0, room));
    return parts;
}

qreal RunningLineHeight(const RunningLine& line)
{
    return QFontMetricsF(line.font, LayoutDevice()).height();
}

qreal RunningLineInset(const RunningLine& line)
{
    return 360 - RunningLineHeight(line) / 2;
}

// Each item is drawn between save and restore, so a pen, brush, clip or transform set for one item
// does not carry into the next.
void DrawItems(QPainter& painter, const Page& page)
{
    for (const PageItem& item : page.items) {
        painter.save();
        QPen pen(item.penColor);
        pen.setWidthF(item.penWidth);
        switch (item.kind) {
        case PageItem::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(item.from, item.to);
            break;
        case PageItem::Kind::Box:
            painter.setPen(item.frame ? pen : QPen(Qt::NoPen));
            // Only style 0 fills solid. Styles from 2 up get hatch lines drawn over the box after
            // its frame, and style 1 fills nothing.
            painter.setBrush(item.fill && item.brushStyle == 0 ? QBrush(item.brushColor) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            if (item.fill && item.brushStyle >= 2)
                DrawHatch(painter, item.rect, item.brushColor, item.brushStyle);
            break;
        case PageItem::Kind::Text:
            DrawText(painter, item);
            break;
        }
        painter.restore();
    }
}

// The page size is in twips, and the painter must already count twips; PageStream::Add scales the
// painter for that.
void RenderPage(QPainter& painter, const Page& page, QSize size)
{
    if (page.drawing) {
        painter.save();
        // A picture plays back scaled by the device's resolution over its own; the recording
        // is in twips already.
        const QPaintDevice* device = painter.device();
        painter.scale(page.drawing->logicalDpiX() / qreal(device->logicalDpiX()),
                      page.drawing->logicalDpiY() / qreal(device->logicalDpiY()));
        painter.drawPicture(QPointF(0, 0), *page.drawing);
        painter.restore();
    } else {
        DrawItems(painter, page);
    }

    // The running line, centred in the top (or bottom) margin band.
    const RunningLine& line = page.runningLine;
    // The running line's band leaves 720 twips at each side, which is why 1440 comes off the
    // width.
    const QStringList parts = FittedRunningLineParts(line, page.number, size.width() - 1440);
    // When all three parts are empty there is no running line and no rule.
    if ((parts.join(QString())).isEmpty())
        return;
    painter.save();
    painter.setFont(line.font);
    painter.setPen(Qt::black);
    const bool footer = InFooter(line.mode);
    const qreal h = RunningLineHeight(line);
    // A footer band ends the inset above the page bottom; a header band starts the inset below the
    // top.
    const qreal y = footer ? size.height() - RunningLineInset(line) - h : RunningLineInset(line);
    const QRectF band(720, y, size.width() - 1440, h);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, parts.at(0));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, parts.at(1));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, parts.at(2));
    painter.setPen(QPen(Qt::black, 10));
    // The rule lies 30 twips below a header band or 30 above a footer band, across the same width
    // as the band.
    if (Ruled(line.mode))
        painter.drawLine(QPointF(720, footer ? y - 30 : y + h + 30), QPointF(size.width() - 720, footer ? y - 30 : y + h + 30));
    painter.restore();
}

// One line per item, in drawing order, then one for the running line. Text items give rounded
// positions, the font only when it differs from a default QFont, and their lines joined by '/'.
QStringList RecordOf(const Page& page)
{
    QStringList record;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Line:
            record << QStringLiteral("line %1,%2 %3,%4").arg(item.from.x()).arg(item.from.y())
                          .arg(item.to.x()).arg(item.to.y());
            break;
        case PageItem::Kind::Box:
            record << QStringLiteral("box %1,%2 %3x%4%5%6").arg(item.rect.x()).arg(item.rect.y())
                          .arg(item.rect.width()).arg(item.rect.height())
                          .arg(item.fill ? QStringLiteral(" fill %1 %2").arg(item.brushColor.name()).arg(item.brushStyle) : QString())
                          .arg(item.frame ? QStringLiteral(" frame") : QString());
            break;
        case PageItem::Kind::Text:
            record << QStringLiteral("text %1,%2 %3x%4%5 %6 \"%7\"").arg(qRound(item.rect.x())).arg(qRound(item.rect.y()))
                          .arg(qRound(item.rect.width())).arg(qRound(item.rect.height()))
                          .arg(item.vertical ? QStringLiteral(" vertical") : QString())
                          .arg(item.kind == PageItem::Kind::Text && item.font != QFont() ? FontRecord(item.font) : QString(), item.lines.join(u'/'));
            break;
        }
    }
    const QStringList parts = RunningLineParts(page.runningLine, page.number);
    // Uses the unfitted parts, so a record does not depend on font measuring.
    record << QStringLiteral("running %1 [%2|%3|%4] %5").arg(int(page.runningLine.mode))
                  .arg(parts.at(0), parts.at(1), parts.at(2), FontRecord(page.runningLine.font));
    return record;
}

// A wide page is a standard sheet turned, which printers take more readily than a custom size.
QPageLayout PageLayoutFor(int width, int height)
{
    // Inches from twips, short side first. A page of 15840 x 12240 gives an 8.5 x 11 inch sheet in
    // landscape, with no margins, since the page content places everything itself.
    const bool landscape = width > height;
    const QSizeF sheet(std::min(width, height) / 1440.0, std::max(width, height) / 1440.0);
    return QPageLayout(QPageSize(sheet, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

namespace {

// Whether bytes are the whole of a PDF that a writer wrote in one pass without a word of its
// failures (a printer printing to a file): the file ends where its trailer does, and every object
// its cross-reference table names stands where the table says. A write that went missing anywhere
// moves what follows it.
bool IsWholePdf(QByteArrayView pdf)
{
    // The file must end with the end-of-file marker and its newline.
    if (!pdf.endsWith("%%EOF\n"))
        return false;
    const qsizetype start = pdf.lastIndexOf(QByteArrayView("startxref"));
    if (start < 0)
        return false;
    bool ok = false;
    // The number between "startxref" (9 bytes) and the final 6-byte marker is the table's offset.
    // It must lie before startxref and point at "xref".
    const qsizetype table = pdf.sliced(start + 9).chopped(6).trimmed().toLongLong(&ok);
    if (!ok || table < 0 || table >= start || !pdf.sliced(table).startsWith("xref"))
        return false;
    // "xref\n0 count\n", then an entry of 20 bytes for each object.
    const qsizetype line = pdf.indexOf('\n', table + 5);
    // The subsection line after "xref\n" (5 bytes) must have two fields, and the second gives the
    // entry count.
    const QList<QByteArray> range = pdf.sliced(table + 5, std::max<qsizetype>(0, line - table - 5)).toByteArray().split(' ');
    const qsizetype count = range.size() == 2 ? range.at(1).trimmed().toLongLong(&ok) : -1;
    // Every 20-byte entry must fit before startxref.
    if (line < 0 || !ok || count < 1 || line + 1 + count * 20 > start)
        return false;
    // Entry 0, the head of the free list, is skipped. In each entry the first 10 bytes hold the
    // offset and byte 17 is 'n' for an object in use; free entries are skipped.
    for (qsizetype i = 1; i < count; ++i) {
        const QByteArrayView entry = pdf.sliced(line + 1 + i * 20, 20);
        if (entry.at(17) != 'n')
            continue;
        const qsizetype at = entry.first(10).toLongLong(&ok);
        const QByteArray object = QByteArray::number(i) + " 0 obj";
        // Object i must begin with "i 0 obj" exactly at its offset, before the table. With a count
        // of 3, objects 1 and 2 are checked.
        if (!ok || at < 0 || at + object.size() > table || !pdf.sliced(at).startsWith(object))
            return false;
    }
    // The trailer must follow the last entry directly.
    return pdf.sliced(line + 1 + count * 20).startsWith("trailer");
}

} // namespace

// A stream is returned even when the file cannot be opened. It is then never begun, so Add ignores
// pages and Finish fails with the file's reason.
std::unique_ptr<PageStream> PageStream::ToPdf(const QString& fileName, QSize pageSize)
{
    std::unique_ptr<PageStream> stream(new PageStream);
    stream->mFile = std::make_unique<WholeFile>(fileName);
    if (!stream->mFile->open())
        return stream;
    stream->mPdf = std::make_unique<QPdfWriter>(stream->mFile.get());
    // At 1440 dots per inch one device unit is one twip, so Begin gets a scale of 1.
    stream->mPdf->setResolution(1440);
    stream->mPdf->setPageLayout(PageLayoutFor(pageSize.width(), pageSize.height()));
    stream->mPdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    stream->mPdf->setCreator(QStringLiteral("Tolmar"));
    stream->Begin(stream->mPdf.get(), pageSize, 1);
    return stream;
}

std::unique_ptr<PageStream> PageStream::ToPrinter(ui::Printer& printer, QSize pageSize)
{
    std::unique_ptr<PageStream> stream(new PageStream);
    stream->mPrinter = &printer;
    // A printer with no usable device gives an unbegun stream, which fails at Finish.
    if (!printer.isValid() || !printer.device())
        return stream;
    // The printer writes the file itself, with the choices of its dialog (grey tones among them):
    // it is given the file beside the name to write.
    if (printer.printsToFile()) {
        stream->mFileName = printer.fileName();
        stream->mFile = std::make_unique<WholeFile>(stream->mFileName);
        if (!stream->mFile->open())
            return stream;
        stream->mPartName = stream->mFile->partName();
        // The user's file name is kept in mFileName so that EndPrinterFile can hand it back.
        printer.setFile(stream->mPartName);
    }
    printer.setPaper(PageLayoutFor(pageSize.width(), pageSize.height()));
    // Printer dots per twip: at 600 dpi the scale is 600/1440, about 0.417.
    stream->Begin(printer.device(), pageSize, printer.resolution() / 1440.0);
    return stream;
}

// mOk is true only if the painter began on the device; every later step checks it.
bool PageStream::Begin(QPagedPaintDevice* device, QSize pageSize, qreal scale)
{
    mDevice = device;
    mSize = pageSize;
    mScale = scale;
    mOk = mPainter.begin(device);
    return mOk;
}

PageStream::~PageStream()
{
    Abandon();
}

void PageStream::Add(const Page& page)
{
    if (!mOk)
        return;
    // The first page uses the one the painter began on, and each later page asks the device for a
    // new one. A refusal fails the run, and later pages are ignored.
    if (mPages > 0 && !mDevice->newPage()) {
        mOk = false;
        return;
    }
    mPainter.save();
    mPainter.scale(mScale, mScale);
    RenderPage(mPainter, page, mSize);
    mPainter.restore();
    ++mPages;
}

bool PageStream::Finish()
{
    // A run that already failed tells its file it stopped short, then throws the whole run away.
    if (!mOk) {
        if (mFile)
            mFile->stoppedShort();
        Abandon();
        return false;
    }
    // Cleared first so that any Add after Finish is ignored.
    mOk = false;
    const bool ended = mPainter.end();
    // The printer gets its file name back whether or not ending succeeded.
    EndPrinterFile();
    if (!ended) {
        Abandon();
        return false;
    }
    if (!mFile)
        return true;
    // A printer's own writes are not seen failing: what it left is checked instead.
    return mFile->commit(mPrinter ? std::function<bool(QByteArrayView)>(IsWholePdf) : nullptr);
}

void PageStream::Abandon()
{
    if (mPainter.isActive()) {
        // A printer printing to a file is not stopped: Qt's printer would write nothing to any
        // file after that. Its file is removed instead.
        if (mPrinter && !mFile)
            mPrinter->abort();
        mPainter.end();
    }
    EndPrinterFile();
    mOk = false;
    // The PDF writer writes into mFile, so it goes before the file is discarded.
    mPdf.reset();
    if (mFile)
        mFile->discard();   // removes the unfinished file
}

void PageStream::EndPrinterFile()
{
    // Given back once: a run's stream outlives it, and a name the user chose for the next print
    // meanwhile (the print dialog, Printer Setup) is where that print goes.
    if (mPartName.isEmpty())
        return;
    // The name is handed back only if the printer still holds the part name.
    if (mPrinter->fileName() == mPartName)
        mPrinter->setFile(mFileName);
    mPartName.clear();
}

QString PageStream::Failure() const
{
    return mFile ? mFile->Failure() : QString();
}

// ---- the document's finished pages ------------------------------------------------------

void ReportDocument::Render(QPainter& painter, int pageIndex) const
{
    // A page index out of range draws nothing.
    if (pageIndex >= 0 && pageIndex < mPages.size())
        RenderPage(painter, mPages.at(pageIndex), QSize(mPageWidth, mPageHeight));
}

bool ReportDocument::WritePdf(const QString& fileName) const
{
    // A stream that could not open ignores every Add, and Finish then reports the failure.
    const auto stream = PageStream::ToPdf(fileName, QSize(mPageWidth, mPageHeight));
    for (const Page& page : mPages)
        stream->Add(page);
    return stream->Finish();
}

bool ReportDocument::PrintTo(ui::Printer& printer, int fromPage, int toPage, QString* failure) const
{
    // An empty document counts as printed.
    if (mPages.isEmpty())
        return true;
    // A negative or too-large toPage means the last page, and fromPage is clamped into 0..toPage.
    // With 5 pages, 3 to -1 prints indices 3 and 4, and 7 to 2 prints only index 2.
    if (toPage < 0 || toPage >= mPages.size())
        toPage = int(mPages.size()) - 1;
    fromPage = std::clamp(fromPage, 0, toPage);
    const auto stream = PageStream::ToPrinter(printer, QSize(mPageWidth, mPageHeight));
    for (int i = fromPage; i <= toPage; ++i)
        stream->Add(mPages.at(i));
    if (stream->Finish())
        return true;
    if (failure)
        *failure = stream->Failure();
    return false;
}

bool ReportDocument::PrintPages(int fromPage, int toPage) const
{
    // The printer or the PDF file chosen in the print dialog, with its paper and orientation.
    ui::Printer& printer = ui::SharedPrinter();
    QString failure;
    // An invalid printer is reported with an empty failure, which gives the general message.
    if (printer.isValid() && PrintTo(printer, fromPage, toPage, &failure))
        return true;
    TellNotPrinted(printer, failure);
    return false;
}

void ReportDocument::TellNotPrinted(const ui::Printer& printer, const QString& failure)
{
    if (printer.printsToFile())
        TellNotWritten(printer.fileName(), failure);
    else
        ui::MsgBox(QStringLiteral("The report could not be sent to the printer."), ui::Buttons::OK, ui::Icon::Critical);
}

QStringList ReportDocument::PageRecord(int pageIndex) const
{
    // Out of range gives an empty record.
    if (pageIndex < 0 || pageIndex >= mPages.size())
        return QStringList();
    return RecordOf(mPages.at(pageIndex));
}

void ReportDocument::TellNotWritten(const QString& fileName, const QString& failure)
{
    QStringList lines{QStringLiteral("The report could not be written to"), fileName};
    // With no known reason, the user is given general advice instead.
    lines << (failure.isEmpty() ? QStringLiteral("Check that the folder exists and that the file is not open elsewhere.") : failure);
    // Whatever failed, a report written before under that name is still whole.
    if (QFileInfo::exists(fileName))
        lines << QStringLiteral("The earlier file of that name has not been changed.");
    ui::MsgBox(ui::Lines(lines), ui::Buttons::OK, ui::Icon::Critical);
}

}  // namespace printing
