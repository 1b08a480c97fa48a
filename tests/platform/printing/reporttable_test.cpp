/*
 * Tests for the report table code: parsing table strings, placing cells on the page, drawing
 * rules, and writing the same rules to RTF. They also cover breaking rows across pages, keeping
 * rows together, reading rich text inside cells, and shrinking fonts so words fit. Most cases use
 * the ReportDocumentTest fixture: they build a table with TableRows or AddTable … EndTable and
 * then inspect the PageItems the document placed on each page. The expected positions assume the
 * fixture's 720-unit left and top margins and a 10800-unit width between the margins. They also
 * assume every cell's text is inset 60 units from each side and 30 units from the top.
 */
#include <QFontMetricsF>
#include "printing_fixture.h"

#include "platform/printing/reporttable.h"
#include "platform/printing/textlayout.h"

#include <QTextBlock>
#include <QTextLayout>

using printing::PageItem;
using printing::TableFormat;

TEST(TableFormat, ParsesAlignmentsWidthsRulesAndRows)
{
    // In the column part before the first ';', '|' separates columns. A leading '<', '>' or '^'
    // sets left, right or centre alignment, and a trailing '!' rules the column's right edge. Each
    // later ';' ends one row, and the column names count as row 0.
    const TableFormat f = TableFormat::Parse(QStringLiteral("7800|>2100!|^800;Objective|Priority (high=10)|Weight;a|1|0.10;"));
    ASSERT_EQ(f.columns.size(), 3);
    EXPECT_EQ(f.columns[0].width, 7800);
    EXPECT_EQ(f.columns[0].align, printing::Align::Left);
    EXPECT_EQ(f.columns[1].align, printing::Align::Right);
    EXPECT_TRUE(f.columns[1].rule);
    EXPECT_FALSE(f.columns[2].rule);
    EXPECT_EQ(f.columns[2].align, printing::Align::Center);
    EXPECT_EQ(f.columns[2].width, 800);
    ASSERT_EQ(f.rows.size(), 2);
    EXPECT_EQ(f.rows[1], (QStringList{"a", "1", "0.10"}));

    // " | ;" is a row of two blank cells; a damaged width still gives a column.
    const TableFormat g = TableFormat::Parse(QStringLiteral("2880|<x|6660;Analysis prepared by:|____; | ;"));
    // The width "<x" has no digits, yet the column survives with a width of 1440.
    ASSERT_EQ(g.columns.size(), 3);
    EXPECT_EQ(g.columns[1].width, 1440);
    EXPECT_EQ(g.rows.size(), 2);
    EXPECT_EQ(g.rows[1], (QStringList{" ", " "}));
}

TEST_F(ReportDocumentTest, RowCellsTakeTheirColumnsAndAlignment)
{
    // Each cell's text starts at 720 plus the widths of the columns before it plus the 60 inset,
    // so the three left edges are 780, 2780 and 4780.
    doc.TableRows(QStringLiteral("<2000|^2000|>2000;left|centre|right;"));
    const QList<PageItem> texts = Texts(0);
    ASSERT_EQ(texts.size(), 3);
    const Qt::Alignment expected[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(texts[i].rect.left(), 720 + 2000 * i + 60, 1) << i;
        EXPECT_EQ(texts[i].doc->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, expected[i]) << i;
        EXPECT_EQ(texts[i].rect.top(), 720 + 30);
    }
    EXPECT_GT(doc.CurrentY(), 720);
    // Centred text alignment centres the table between the margins.
    doc.SetTextAlign(printing::Align::CenterMiddle);
    doc.TableRows(QStringLiteral("2000;x;"));
    // The centred table starts at (10800 - 2000) / 2 = 4400 past the margin, so its text sits at
    // 720 + 4400 + 60 = 5180.
    EXPECT_NEAR(Texts(0).last().rect.left(), 720 + (10800 - 2000) / 2 + 60, 1);
}

TEST_F(ReportDocumentTest, LineStylesDrawTheirRules)
{
    // Each case gives a line style, the lines it must draw, and the framed boxes it must draw for
    // a two-column, one-row table.
    struct Case { int style; const char* format; int lines; int frames; };
    const Case cases[] = {
        {0, "2000|2000;a|b;", 0, 0},
        {1, "2000|2000;a|b;", 1, 0},
        {2, "2000|2000;a|b;", 1, 0},
        {3, "2000|2000;a|b;", 2, 0},
        {4, "2000|2000;a|b;", 0, 1},
        {5, "2000|2000;a|b;", 3, 0},
        {6, "2000|2000;a|b;", 5, 0},
        {7, "2000|2000;a|b;", 0, 2},
        {0, "2000!|2000;a|b;", 1, 0},   // "!" rules the column's right edge
    };
    for (const Case& c : cases) {
        // StartDoc clears the page before each case, so counts from earlier cases do not add up.
        doc.StartDoc();
        doc.SetTableLineStyle(printing::LineStyle(c.style));
        doc.TableRows(QString::fromLatin1(c.format));
        int frames = 0;
        for (const PageItem& item : doc.page(0).items)
            frames += item.kind == PageItem::Kind::Box && item.frame;
        EXPECT_EQ(Count(0, PageItem::Kind::Line), c.lines) << "style " << c.style << " " << c.format;
        EXPECT_EQ(frames, c.frames) << "style " << c.style << " " << c.format;
    }
}

TEST_F(ReportDocumentTest, RowAndColumnRulesPartGroupsButNotSpanningCells)
{
    // There are four columns of 1000. The title row spans all four, and in row 1 column 2 spans
    // columns 2 and 3. Row 2 gets a rule above it, and column 2 gets a rule on its right.
    doc.AddTable(QStringLiteral("1000|1000|1000|1000;"), QStringLiteral("Title|||"), QStringLiteral("a|b|c|d;e|f|g|h;"));
    printing::ReportTable* t = doc.table();
    t->SetColSpan(0, 1, 4);
    t->SetColSpan(1, 2, 2);
    t->SetRuleAbove(2, true);
    t->SetColumnRule(2, true);
    doc.EndTable();
    QList<PageItem> lines;
    for (const PageItem& item : doc.page(0).items)
        if (item.kind == PageItem::Kind::Line)
            lines << item;
    // The column rule stands in row 2 only: the title and row 1 span it.
    ASSERT_EQ(lines.size(), 2);
    const PageItem& above = lines[0];
    const PageItem& column = lines[1];
    // The rule above row 2 is horizontal and runs the table's full width, from 720 to 720 + 4 ×
    // 1000 = 4720.
    EXPECT_EQ(above.from.y(), above.to.y());
    EXPECT_EQ(above.from.x(), 720);
    EXPECT_EQ(above.to.x(), 4720);
    // The column-2 rule stands at 720 + 2 × 1000 = 2720. It starts where the row-2 rule does,
    // because the spanning cells above it suppress it.
    EXPECT_EQ(column.from.x(), 2720);
    EXPECT_EQ(column.to.x(), 2720);
    EXPECT_EQ(column.from.y(), above.from.y());
    // The RTF of the table rules the same cells.
    doc.StartDoc(printing::Output::Rtf, QStringLiteral("unused.rtf"));
    doc.AddTable(QStringLiteral("1000|1000;"), QStringLiteral("Title|"), QStringLiteral("a|b;c|d;"));
    doc.table()->SetColSpan(0, 1, 2);
    doc.table()->SetRuleAbove(2, true);
    doc.table()->SetColumnRule(1, true);
    doc.EndTable();
    // Splitting on \trowd leaves the text before the table in rows[0], so rows[1] is the title row
    // and rows[2] and rows[3] are body rows 1 and 2.
    const QStringList rows = doc.Rtf().split(QStringLiteral("\\trowd"));
    ASSERT_GE(rows.size(), 4);
    // \clbrdrr marks a cell's right border and \clbrdrt its top border. A spanning title carries
    // no column rule, and only row 2 takes the rule above.
    EXPECT_FALSE(rows[1].contains(QStringLiteral("\\clbrdrr"))) << "the title spans the rule";
    EXPECT_FALSE(rows[2].contains(QStringLiteral("\\clbrdrt")));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("\\clbrdrr")));
    EXPECT_TRUE(rows[3].contains(QStringLiteral("\\clbrdrt")));
}

TEST_F(ReportDocumentTest, RowAndHeaderSettingsSetRowsApart)
{
    doc.TableRows(QStringLiteral("2000;a;"));
    // The plain height of one row, used as the baseline for the spaced row that follows.
    const int plain = doc.CurrentY() - 720;
    doc.SetTableRowSetting(120);
    doc.TableRows(QStringLiteral("2000;b;"));
    // The row setting adds 120 above row "b": it starts at the end of row "a" plus 120, and its
    // text sits another 30 below that.
    EXPECT_EQ(Texts(0)[1].rect.top(), 720 + plain + 120 + 30);
    doc.SetTableRowSetting(0);
    doc.SetHeaderRowSetting(60);
    doc.TableRows(QStringLiteral("2000;c;"));
    // A header row setting shows as at least one filled box on the page.
    bool shaded = false;
    for (const PageItem& item : doc.page(0).items)
        shaded |= item.kind == PageItem::Kind::Box && item.fill;
    EXPECT_TRUE(shaded) << "header rows stand apart";
}

TEST_F(ReportDocumentTest, CellTableWithSpansAndVerticalHeader)
{
    doc.AddTable(QStringLiteral("420|420|1020|720|480|4320|1080|960;"),
                 QStringLiteral(" National Preparedness Level| Regional Preparedness Level| Suppression cost to date|"
                                " Size to date|Selected alternative remains valid (Y or N)|By|Date|Time;"),
                 QString());
    printing::ReportTable* t = doc.table();
    ASSERT_NE(t, nullptr);
    // As the report code passes them: numbered settings over ranges of cells.
    using S = printing::ReportTable::Setting;
    // The Set arguments here are the setting, a first and last row, a first and last column, and
    // the value. For example, this call sets columns 1 to 5 of row 0 to alignment code 6.
    t->Set(S::CellAlign, 0, 1, 0, 5, 6);
    t->Set(S::CellAlign, 0, 6, 0, 8, 4);
    // An unknown numbered setting must be accepted without changing how the cells look.
    t->Set(S(8), 0, 1, 0, 8, 0);   // a code without a look of its own
    t->Set(S::Rows, 0, 0, 0, 0, 10);
    t->Set(S::VerticalText, 0, 1, 0, 5, 1);
    t->Set(S::RowHeight, 0, 0, 0, 0, 3900);
    for (int r = 1; r <= 10; ++r)
        t->Set(S::RowHeight, r, 0, r, 0, 480);
    // Setting Rows on row 0 changes the row count itself, not the look of a cell.
    EXPECT_EQ(t->Rows(), 10);
    EXPECT_EQ(t->row(0).cells[6].align, printing::Align(4));
    // Row 1's first cell spans three columns. Column 2's text is set afterwards but is covered by
    // the span.
    t->SetColSpan(1, 1, 3);
    t->SetCellText(1, 1, QStringLiteral("spanning"));
    t->SetCellText(1, 2, QStringLiteral("hidden"));
    doc.EndTable();

    const QList<PageItem> texts = Texts(0);
    int vertical = 0;
    // Column edges are the running sums of the first five widths from the 720 margin: 720, 1140,
    // 1560, 2580, 3300 and 3780.
    const int edges[] = {720, 1140, 1560, 2580, 3300, 3780};
    for (const PageItem& item : texts) {
        vertical += item.vertical;
        if (item.vertical) {
            // Read sideways, even a caption of two lines stays inside its narrow column.
            const int* right = std::upper_bound(std::begin(edges), std::end(edges), int(item.rect.left()));
            ASSERT_NE(right, std::end(edges));
            EXPECT_GE(item.rect.left(), *(right - 1)) << item.lines.value(0).toStdString();
            EXPECT_LE(item.rect.right(), *right) << item.lines.value(0).toStdString();
        }
        EXPECT_NE(item.lines.value(0), QStringLiteral("hidden")) << "a covered cell prints nothing";
        if (item.lines.value(0) == QStringLiteral("spanning")) {
            // The spanned width is the sum of the three column widths less the two 60 insets.
            EXPECT_NEAR(item.rect.width(), 420 + 420 + 1020 - 120, 1);
        }
    }
    EXPECT_EQ(vertical, 5);
    // The header's 3900 plus ten rows of 480 give 720 + 3900 + 4800 = 9420. Vertical text does not
    // make the header taller than the height set for it.
    EXPECT_EQ(doc.CurrentY(), 720 + 3900 + 10 * 480);
}

TEST_F(ReportDocumentTest, KeptRowsMoveToTheNextPageTogetherUnderTheRepeatedHeader)
{
    doc.AddTable(QStringLiteral("3000|3000;"), QStringLiteral("Head|er;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetRows(40);
    for (int r = 1; r <= 40; ++r) {
        t->SetCellText(r, 1, QStringLiteral("row %1").arg(r));
        t->SetRowHeight(r, 400);
    }
    // Rows 34 to 36 straddle the first page's end: they must not be parted.
    t->SetKeepWithNext(34, true);
    t->SetKeepWithNext(35, true);
    doc.EndTable();

    ASSERT_EQ(doc.PageCount(), 2);
    // Collects the first line of every text item on a page, in the order the items were placed.
    auto firstTexts = [this](int page) {
        QStringList out;
        for (const PageItem& item : Texts(page))
            out << item.lines.value(0);
        return out;
    };
    const QStringList one = firstTexts(0), two = firstTexts(1);
    EXPECT_EQ(one.first(), QStringLiteral("Head"));
    EXPECT_EQ(two.first(), QStringLiteral("Head")) << "the header is repeated";
    EXPECT_EQ(one.last(), QStringLiteral("row 33"));
    // Page two opens with the two header cells "Head" and "er", so the kept group starts at index
    // 2.
    EXPECT_EQ(two[2], QStringLiteral("row 34"));
}

TEST_F(ReportDocumentTest, AHeaderKeptWithItsRowsNeverStandsAloneAtThePageFoot)
{
    // Rows 1 to 5 are kept with the header; only the header and one row fit below the start.
    doc.SetCurrentY(doc.BottomLimit() - 1000);
    doc.AddTable(QStringLiteral("3000;"), QStringLiteral("Head;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetRows(5);
    // Row 0 is the header, so this loop also replaces the header text and chains the header to
    // every body row.
    for (int r = 0; r <= 5; ++r) {
        t->SetCellText(r, 1, QStringLiteral("row %1").arg(r));
        t->SetRowHeight(r, 400);
        t->SetKeepWithNext(r, true);
    }
    doc.EndTable();
    ASSERT_EQ(doc.PageCount(), 2);
    // The header and all five rows fit only together, so the whole group moves on and page one
    // holds no text.
    EXPECT_TRUE(Texts(0).isEmpty());
    EXPECT_EQ(Texts(1).size(), 6);

    // A kept group taller than a page keeps the header with its first row only.
    doc.StartDoc();
    doc.SetCurrentY(doc.BottomLimit() - 1000);
    doc.AddTable(QStringLiteral("3000;"), QStringLiteral("Head;"), QString());
    t = doc.table();
    // Sixty rows of 400 cannot fit on one page. Rather than moving the group, the table starts at
    // once, with the header and its empty first row on page one.
    t->SetRows(60);
    for (int r = 0; r <= 60; ++r) {
        t->SetRowHeight(r, 400);
        t->SetKeepWithNext(r, true);
    }
    doc.EndTable();
    ASSERT_GE(doc.PageCount(), 3);
    ASSERT_EQ(Texts(0).size(), 1);
    EXPECT_EQ(Texts(0)[0].lines.value(0), QStringLiteral("Head")) << "the header stays with its first row";
}

TEST_F(ReportDocumentTest, RowTallerThanAPageGoesOnOverPagesWithoutLosingLines)
{
    doc.SetTableLineStyle(printing::LineStyle::Grid);
    doc.AddTable(QStringLiteral("2000|6000;"), QStringLiteral("Alternative|Description;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetRows(2);
    t->SetCellText(1, 1, QStringLiteral("A"));
    // One cell holds 1500 words, far more than a page, so the row itself must break across pages.
    t->SetCellText(1, 2, Words(1500));
    t->SetCellText(2, 1, QStringLiteral("B"));
    doc.EndTable();

    ASSERT_GE(doc.PageCount(), 2);
    const int limit = doc.PageHeight() - doc.MarginBottom();
    QStringList description;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QList<PageItem> texts = Texts(p);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first().lines.value(0), QStringLiteral("Alternative")) << "header on page " << p;
        for (const PageItem& item : texts) {
            // No text item may run past the bottom margin on any page.
            EXPECT_LE(item.rect.bottom(), limit + 0.5);
            // Only the description column is wider than 5000 (6000 less the insets). Its header is
            // left out so that only the body words are gathered.
            if (item.rect.width() > 5000 && item.lines.value(0) != QStringLiteral("Description"))
                description << item.lines;
        }
    }
    // Joining the pieces from every page must give back all 1500 words in order, with none lost or
    // repeated at a break.
    const QStringList words = description.join(u' ').split(u' ');
    EXPECT_EQ(words.size(), 1500);
    EXPECT_EQ(words.last(), QStringLiteral("word1500"));
    EXPECT_EQ(Texts(doc.PageCount() - 1).last().lines.value(0), QStringLiteral("B"));
}

TEST_F(ReportDocumentTest, CellsHoldPlainLinesAndRichFragments)
{
    doc.SetFontSize(11);
    doc.AddTable(QStringLiteral("5400|5400;"), QStringLiteral("Ardwyn\r\n|;"), QString());
    printing::ReportTable* t = doc.table();
    t->SetColSpan(0, 1, 2);
    t->SetRows(1);
    // A brace group holding control words such as \par and \b is read as formatting. Bold applies
    // only inside its group, so the values after each group stay plain.
    t->SetCellText(1, 1, QStringLiteral("{\\par\\b Tolmar Number:}  12{\\par\\par\\b Fire Name:}  Ridge{\\par}"));
    // A brace group without control words is printed exactly as typed.
    t->SetCellText(1, 2, QStringLiteral("{draft} stays as typed"));
    doc.EndTable();

    const QList<PageItem> texts = Texts(0);
    ASSERT_EQ(texts.size(), 3);
    // The trailing \r\n in the header cell becomes a second text block.
    EXPECT_EQ(texts[0].doc->blockCount(), 2) << "the line break in the header cell is kept";
    const QTextDocument& rich = *texts[1].doc;
    // ParagraphSeparator and '\n' are both turned into line breaks, so the paragraphs can be
    // compared as plain lines.
    EXPECT_EQ(rich.toPlainText().split(QChar::ParagraphSeparator).join(u'\n').split(u'\n'),
              (QStringList{"", "Tolmar Number:  12", "", "Fire Name:  Ridge"}));
    bool labelBold = false, valueBold = false;
    for (QTextBlock b = rich.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(QStringLiteral("Fire Name:")))
                labelBold = it.fragment().charFormat().font().bold();
            if (it.fragment().text().contains(QStringLiteral("Ridge")))
                valueBold = it.fragment().charFormat().font().bold();
        }
    EXPECT_TRUE(labelBold);
    EXPECT_FALSE(valueBold);
    EXPECT_EQ(texts[2].doc->toPlainText(), QStringLiteral("{draft} stays as typed"));
}

TEST_F(ReportDocumentTest, DamagedTableStringsPrintWhatTheyCanAndNeverStop)
{
    const char* inputs[] = {"", ";", "abc", "|||;", "2000;", "2000", "-5|0|x!;a|b|c|d|e;", "^>!;x;",
                            "99999999|1;wide|narrow;", "2000|2000;only one cell;"};
    for (const char* input : inputs) {
        doc.TableRows(QString::fromLatin1(input));
        doc.AddTable(QString::fromLatin1(input), QString::fromLatin1(input), QString::fromLatin1(input));
        printing::ReportTable* t = doc.table();
        ASSERT_NE(t, nullptr);
        t->SetCellText(99, 99, QStringLiteral("out of range"));
        t->SetColSpan(0, 1, 50);
        t->SetRowSpan(0, 1, 50);
        t->SetRows(-3);
        doc.EndTable();
    }
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const PageItem& item : Texts(p))
            EXPECT_NE(item.lines.value(0), QStringLiteral("out of range"));
    EXPECT_TRUE(doc.EndDoc());
}

// A word wider than its cell would break inside itself ("Probabilit" over "y"): the cell is set
// smaller until the word fits whole, and a cell whose words fit keeps the table's size.
TEST_F(ReportDocumentTest, AWordWiderThanItsCellIsSetSmallerNotBroken)
{
    doc.SetFontSize(8);
    doc.SetFontBold(true);
    doc.TableRows(QStringLiteral("^800|^800;Probability of Loss (%)|of Loss;"));
    const QList<PageItem> texts = Texts(0);
    ASSERT_EQ(texts.size(), 2);
    const QTextBlock block = texts[0].doc->begin();
    ASSERT_GE(block.layout()->lineCount(), 2);
    const QTextLine first = block.layout()->lineAt(0);
    EXPECT_EQ(block.text().mid(first.textStart(), first.textLength()).trimmed(), QStringLiteral("Probability"));
    // At 20 units a point, 8 point is 160. The first cell's font must be smaller than that but at
    // least 107, about two thirds of 160.
    EXPECT_LT(texts[0].doc->defaultFont().pixelSize(), 160);
    EXPECT_GE(texts[0].doc->defaultFont().pixelSize(), 107) << "never below two thirds of the size";
    // The second cell's words fit in 800, so it keeps the table's 160.
    EXPECT_EQ(texts[1].doc->defaultFont().pixelSize(), 160);
}

// A figure alone in its cell is set smaller still until it stands whole, as large as the file
// holds it (a total of the NVC computation at the largest fire and value an acre); a word of text
// goes no further than two thirds.
TEST_F(ReportDocumentTest, AFigureAsLargeAsTheFileHoldsStandsWholeInItsCell)
{
    doc.SetFontSize(9);
    doc.TableRows(QStringLiteral("1440|>1260;Total|-$140,000,000,000,000,000;"));
    const QList<PageItem> texts = Texts(0);
    ASSERT_EQ(texts.size(), 2);
    const QFont font = texts[1].doc->defaultFont();
    // The text width of the figure, measured on the layout device, must not exceed the cell's text
    // width.
    EXPECT_LE(QFontMetricsF(font, printing::LayoutDevice()).horizontalAdvance(QStringLiteral("-$140,000,000,000,000,000")),
              texts[1].rect.width());
    // 9 point is 180 units, so 90 is half of that, below the two-thirds limit that words of text
    // keep.
    EXPECT_GE(font.pixelSize(), 90) << "never below half the size";
}

// Cells alike share one layout; a cell of the same text in another width or weight is laid out
// for itself, whatever was laid out before it.
TEST_F(ReportDocumentTest, CellsOfTheSameTextInAnotherWidthOrWeightAreLaidOutForThemselves)
{
    const QString row = QStringLiteral("Probability of Loss (%)|Probability of Loss (%);");
    // Two identical rows come first, then one bold row, with each row holding the same text in a
    // 1100 column and a 4000 column.
    doc.TableRows(QStringLiteral("1100|4000;") + row + row);
    doc.SetFontBold(true);
    doc.TableRows(QStringLiteral("1100|4000;") + row);
    const QList<PageItem> texts = Texts(0);
    ASSERT_EQ(texts.size(), 6);
    // The narrow cells wrap onto three lines (the bold ones set smaller, "Probability" being
    // wider than the cell), the wide ones keep to one.
    const struct { int item; int height; bool bold; } cases[] = {
        {0, 690, false}, {1, 230, false}, {2, 690, false}, {3, 230, false}, {4, 654, true}, {5, 230, true}};
    for (const auto& c : cases) {
        EXPECT_NEAR(texts[c.item].rect.height(), c.height, 10) << c.item;
        EXPECT_EQ(texts[c.item].font.bold(), c.bold) << c.item;
    }
    // Identical text, width and weight share one text document. The bold copy gets its own
    // document.
    EXPECT_EQ(texts[0].doc, texts[2].doc) << "alike";
    EXPECT_NE(texts[0].doc, texts[4].doc);
}
