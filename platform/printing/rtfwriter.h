#pragma once

#include "platform/printing/reportpage.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextTable;

namespace printing {

class ReportTable;

// Writes the RTF form of a report run as its calls are made: paragraphs, tables as table rows,
// the rich text of paragraphs and cells merged into one font and colour table, drawing objects.
class RtfWriter {
public:
    RtfWriter(int pageWidth, int pageHeight);

    // The file's page margins; positions on the page (left and right edges of the text, a table's
    // left) are written relative to them.
    static constexpr int kPageMargin = 720;

    // A paragraph laid out in doc between left and right; endLine false leaves it open for the
    // text that follows.
    void Paragraph(const QTextDocument& doc, Align align, int left, int right, bool endLine);
    // How a table's rows stand on the printed page, for a word processor to keep them so.
    struct TablePlacement {
        QList<int> rowHeights;        // twips, by row from row 0 (the header row; 0 without one)
        bool whole = false;           // the table stands whole on its page
        bool followsOnPage = false;   // on the page the text before it ends on
    };
    void Table(const ReportTable& table, int left, const QList<int>& colX,
               const QList<QList<std::shared_ptr<QTextDocument>>>& cells, const TablePlacement& placement);
    void FilledBox(const QRect& box, const QColor& color);
    void TextBox(const QRect& box, const QTextDocument& doc);
    // A drawing object of the page being written, as RTF.
    void Raw(const QString& rtf);
    // asked: a page break of the report; otherwise the text ran on over the page end.
    void StartPage(int pageNumber, bool asked);
    void FinishPage(const RunningLine& line, int pageNumber);
    QString Document() const;

    static QString Escape(const QString& text);
    // A drawing object at a place given from the page margins, in front of the text and not
    // pushing it aside; properties are its "{\sp...}" groups (and its text).
    static QString Shape(int left, int top, int right, int bottom, const QString& properties);

private:
    // How a table of rich text is kept on the page: whole when it is no taller than a page, and
    // with the table after it when the two stand together as one (see TableKeeps).
    struct TableKeep {
        bool whole = false;
        bool withNext = false;
    };
    QList<TableKeep> TableKeeps(const QTextDocument& doc) const;
    // The most a word processor is asked to keep on one page: less than a page, as its lines may
    // run taller than the printed ones, and a group kept together that does not fit on a page is
    // set on a page of its own and divided all the same.
    int KeepRoom() const;

    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    // scale: the sizes of a cell's text set smaller to keep its words whole (CellScale).
    QString Runs(const QTextBlock& block, double scale = 1);
    QString BlockParagraphs(const QTextDocument& doc, bool inTable, double scale = 1);
    QString BlockParagraphs(const QTextFrame& frame, bool inTable, double scale = 1);
    void RichTable(const QTextTable& table, int leftOffset, qreal fallbackWidth, TableKeep keep);
    QString HeaderGroup(const RunningLine& line, int pageNumber);
    // Where in the body the drawing objects of the page being written go, in a paragraph of that
    // page, and their text; -1 when there are none.
    std::pair<qsizetype, QString> ShapesAnchor() const;
    // Inserts into the body, keeping the places remembered in it where they were.
    void InsertInBody(qsizetype at, const QString& text);
    // Starts a table whose full rows end at the column edges given, with the gap given at each
    // side of its cells: a word processor reads rows that follow each other as one table, so a
    // table right after one of other edges or gaps is parted from it. keep: the two are kept
    // together.
    void StartTable(const QList<int>& edges, int gap, bool keep);
    // A paragraph has been started at; those that lead into a table are kept with it: the last
    // with text and the empty ones after it, as a heading and the space below it.
    void NoteLeadIn(qsizetype at, bool empty);
    void KeepLeadInWithNext();

    int mPageWidth, mPageHeight;
    QString mBody;
    QStringList mFonts;
    QList<QColor> mColors;
    qsizetype mPageStart = 0;
    QString mLastHeader;
    bool mParagraphOpen = false;
    bool mPageAsked = true;
    QString mShapes;            // the drawing objects of the page being written
    qsizetype mAnchorAt = -1;   // where in the body the page's first paragraph holds its text
    QList<qsizetype> mLeadIn;   // where "\keepn" goes in the paragraphs since the last table
    bool mTail = false;         // the text being written follows a table as its own
    QList<int> mTableEdges;     // the column edges of the last table written
    int mTableGap = 0;          // and the gap at the sides of its cells
    qsizetype mTableEnd = -1;   // where in the body it ends
    // The rows of the table calls written one after another on one printed page, to be kept
    // together: where "\keepn" goes in the last row (-1: it has it), and their height.
    struct Chain {
        bool open = false;
        qsizetype keepAt = -1;
        int height = 0;
    } mChain;
};

}  // namespace printing
