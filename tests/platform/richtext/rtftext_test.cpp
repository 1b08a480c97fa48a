/*
 * Checks two RTF clean-up helpers. TrimTrailingBreaks drops trailing spaces and line breaks from a
 * string, editing it in place as well. FixRtfLists renumbers list ids after a counter shared
 * across calls and gives list items a hanging indent. The fixture resets that counter before each
 * FixRtfLists test, because every list-bearing text advances it and the expected ids depend on
 * where it starts. Expected RTF is built from the input through Indented and plain string
 * replacement, so each case names exactly the edits the function may make.
 */
#include "platform/richtext/rtftext.h"

#include <gtest/gtest.h>

using richtext::FixRtfLists;
using richtext::TrimTrailingBreaks;

TEST(TrimTrailingBreaks, StripsOnlyTrailingBlanksAndBreaks)
{
    // Each pair is an input and its expected result; only space, CR and LF count as trailing, so a
    // string of nothing else trims to empty.
    const struct { const char* in; const char* out; } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"text  ", "text"},
        {"text\r\n", "text"},
        {"text \r\n \n\r  ", "text"},
        {" \r\n ", ""},
        {"a \r\nb", "a \r\nb"},       // inner breaks stay
        {"tabbed\t", "tabbed\t"},     // a tab is not a blank
        {"  leading", "  leading"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.in);
        const QString result = TrimTrailingBreaks(text);
        EXPECT_EQ(result, QString::fromUtf8(c.out)) << c.in;
        // TrimTrailingBreaks changes its argument as well as returning it, so both must match.
        EXPECT_EQ(text, result) << "the caller's text is trimmed too: " << c.in;
    }
}

namespace {
// A two-item bullet list as the text editor writes it.
QString ListRtf(const QString& body = QStringLiteral("Item"))
{
    return QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard{\\pntext\\f1\\'B7\\tab}\\ls1\\ilvl0 %1 one\\par"
        "{\\pntext\\f1\\'B7\\tab}\\ls1\\ilvl0 %1 two\\par}").arg(body);
}

// Builds the indent FixRtfLists gives an item: a new paragraph with a 360-twip hanging indent and
// tab stop, placed between the bullet text and the list reference. Only items that refer to list 1
// are matched.
QString Indented(QString rtf)
{
    return rtf.replace(QStringLiteral("\\tab}\\ls1\\ilvl0"),
                       QStringLiteral("\\tab}\\pard\\fi-360\\li360\\tx360\\ls1\\ilvl0"));
}

class FixRtfListsTest : public ::testing::Test {
protected:
    // Every test starts from counter 0, under which a text's lists keep their own ids.
    void SetUp() override { richtext::SetListCounter(0); }
};
}  // namespace

TEST_F(FixRtfListsTest, FirstListOnlyGetsIndentsLaterListsGetTheirOwnId)
{
    const QString source = ListRtf();
    const QString first = FixRtfLists(source);
    EXPECT_EQ(first, Indented(source));
    // The counter grows by the number of lists in the text, here one.
    EXPECT_EQ(richtext::ListCounter(), 1);

    // Same source again: with the counter at 1, every id shifts by one, so the template, list and
    // override ids all become 2.
    QString second = FixRtfLists(source);
    EXPECT_EQ(source, ListRtf()) << "the caller's text stays as it was";
    EXPECT_EQ(second, Indented(source)
                          .replace(QStringLiteral("listtemplateid1"), QStringLiteral("listtemplateid2"))
                          .replace(QStringLiteral("listid1"), QStringLiteral("listid2"))
                          .replace(QStringLiteral("\\ls1"), QStringLiteral("\\ls2")));
    EXPECT_EQ(richtext::ListCounter(), 2);
}

TEST_F(FixRtfListsTest, TextWithoutAListIsNotCounted)
{
    const QString plain = QStringLiteral("{\\rtf1\\ansi\\pard Nothing listed\\par}");
    EXPECT_EQ(FixRtfLists(plain), plain);
    // Item markup without a list table is still indented, and still not counted.
    const QString bare = QStringLiteral("{\\rtf1{\\pntext\\tab}\\ls1\\ilvl0 x\\par}");
    EXPECT_EQ(FixRtfLists(bare), Indented(bare));
    EXPECT_EQ(richtext::ListCounter(), 0);
}

TEST_F(FixRtfListsTest, TwoDigitIdsDoNotMatchThemselves)
{
    // From 11 the single list becomes 12, and \ls12 appears three times, once in the override
    // table and once per item; the counts show each id was rewritten once and not again inside the
    // 12 it had just become.
    richtext::SetListCounter(11);
    const QString fixed = FixRtfLists(ListRtf());
    EXPECT_EQ(fixed.count(QStringLiteral("listtemplateid12")), 1);
    EXPECT_EQ(fixed.count(QStringLiteral("\\listid12}")), 1);
    EXPECT_EQ(fixed.count(QStringLiteral("\\listid12\\")), 1);
    EXPECT_EQ(fixed.count(QStringLiteral("\\ls12")), 3);
    EXPECT_FALSE(fixed.contains(QStringLiteral("\\ls1\\")));
    EXPECT_FALSE(fixed.contains(QStringLiteral("listid1\\")));
}

TEST_F(FixRtfListsTest, TruncatedListTableDoesNotCorruptText)
{
    // A list table cut short, with no listid, still has its template id shifted from 1 to 2, and
    // the rest is left as it was.
    richtext::SetListCounter(1);
    const QString broken = QStringLiteral("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1}}x\\par}");
    EXPECT_EQ(FixRtfLists(broken), QStringLiteral("{\\rtf1{\\*\\listtable{\\list\\listtemplateid2}}x\\par}"));
}

namespace {
// A bulleted list followed at once by a numbered one, as the editor writes them: lists 1 and 2.
const QString kTwoLists = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable"
    "{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23}\\listid1}"
    "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc0}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
    "\\pard{\\listtext\\'95\\tab}\\ls1\\ilvl0 Snags\\par "
    "\\pard{\\listtext 1.\\tab}\\ls2\\ilvl0 Call the dozer\\par }");
}  // namespace

// Each list of a text keeps an id of its own, and the items of both get the same indents: the
// bullets renamed after the run's counter would otherwise take the id of the numbered list and
// be read as its first items.
TEST_F(FixRtfListsTest, EveryListOfATextGetsItsOwnIdAndTheIndents)
{
    // A list's new id is its old id plus the counter before, and the counter ends at the highest
    // id given: from 11, lists 1 and 2 become 12 and 13.
    const struct {
        long counterBefore;
        const char* bullets;
        const char* numbers;
        long counterAfter;
    } cases[] = {
        {0, "1", "2", 2},    // the run's first list-bearing text keeps its numbers
        {1, "2", "3", 3},
        {11, "12", "13", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counterBefore);
        richtext::SetListCounter(c.counterBefore);
        const QString b = QString::fromLatin1(c.bullets), n = QString::fromLatin1(c.numbers);
        EXPECT_EQ(FixRtfLists(kTwoLists).toStdString(),
                  QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable"
                                 "{\\list\\listtemplateid%1\\listsimple{\\listlevel\\levelnfc23}\\listid%1}"
                                 "{\\list\\listtemplateid%2\\listsimple{\\listlevel\\levelnfc0}\\listid%2}}"
                                 "{\\*\\listoverridetable{\\listoverride\\listid%1\\listoverridecount0\\ls%1}"
                                 "{\\listoverride\\listid%2\\listoverridecount0\\ls%2}}"
                                 "\\pard{\\listtext\\'95\\tab}\\pard\\fi-360\\li360\\tx360\\ls%1\\ilvl0 Snags\\par "
                                 "\\pard{\\listtext 1.\\tab}\\pard\\fi-360\\li360\\tx360\\ls%2\\ilvl0 Call the dozer\\par }")
                      .arg(b, n)
                      .toStdString());
        EXPECT_EQ(richtext::ListCounter(), c.counterAfter);
    }
}
