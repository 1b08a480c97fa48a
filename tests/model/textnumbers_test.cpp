#include "model/textnumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace model::textnum;

namespace {

struct TypedCase {
    const char* text;
    bool numeric;
    double numericOrZero;
    double val;
};

// What a typed text stores where it is tested as numeric, and where it is read with Val.
const TypedCase kTyped[] = {
    {"1,500", true, 1500, 1},
    {"$1,500.50", true, 1500.5, 0},
    {"-$20", true, -20, 0},
    {"$-20", true, -20, 0},
    {"  42  ", true, 42, 42},
    {".5", true, 0.5, 0.5},
    {"-3.25", true, -3.25, -3.25},
    {"30 acres", false, 0, 30},
    {"12abc", false, 0, 12},
    {"", false, 0, 0},
    {"$", false, 0, 0},
    {"abc", false, 0, 0},
    {"1.2.3", false, 0, 1.2},
    {"--5", false, 0, 0},
};

TEST(TextNumbers, TypedTextIsReadAsNumericTestAndValSay)
{
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.numeric);
        EXPECT_DOUBLE_EQ(NumericOrZero(QString::fromUtf8(c.text)), c.numericOrZero);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.val);
    }
}

TEST(TextNumbers, WholeNumbersRoundHalfToEven)
{
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(RoundHalfEven(v), expected) << v;
}


struct StrictCase {
    const char* text;
    std::optional<double> value;
};

class TypedNumberTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(TypedNumberTest, OnlyWholeNumbersAsPeopleTypeThemAreRead)
{
    const StrictCase c = GetParam();
    double v = -12345;
    const bool ok = IsTypedNumber(QString::fromUtf8(c.text), &v);
    ASSERT_EQ(ok, c.value.has_value()) << c.text;
    if (ok)
        EXPECT_DOUBLE_EQ(v, *c.value) << c.text;
    else
        EXPECT_EQ(v, -12345) << "a refused text leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedNumberTest,
    ::testing::Values(StrictCase{"1,000", 1000}, StrictCase{"-1,000", -1000}, StrictCase{" 12,500.5 ", 12500.5},
                      StrictCase{"1,234,567", 1234567}, StrictCase{"1000", 1000}, StrictCase{".5", 0.5},
                      StrictCase{"5.", 5}, StrictCase{"+7", 7}, StrictCase{"1e3", 1000}, StrictCase{"-5", -5},
                      StrictCase{"1,2,3", std::nullopt}, StrictCase{"12,34", std::nullopt},
                      StrictCase{"1234,567", std::nullopt}, StrictCase{",100", std::nullopt},
                      StrictCase{"1,000,", std::nullopt}, StrictCase{"1e309", std::nullopt},
                      StrictCase{"abc", std::nullopt}, StrictCase{"", std::nullopt}, StrictCase{"-", std::nullopt},
                      StrictCase{".", std::nullopt}, StrictCase{"1e", std::nullopt}, StrictCase{"12a", std::nullopt},
                      StrictCase{"nan", std::nullopt}, StrictCase{"inf", std::nullopt},
                      StrictCase{"1.000,5", std::nullopt}, StrictCase{"$5", 5}, StrictCase{"-$1,500.5", -1500.5}, StrictCase{"$-20", -20},
                      StrictCase{"$", std::nullopt}, StrictCase{"5$", std::nullopt}, StrictCase{"$$5", std::nullopt}));

// Digits of other scripts are no digits: QChar::isDigit takes them, no conversion reads them
// back, and a reading that failed on them overflowed to the largest number a field holds.
TEST(TextNumbers, OnlyAsciiDigitsAreDigits)
{
    for (const char* text : {"\u0663", "\uFF15", "\u0967\u0968", "1\u0663"}) {
        const QString t = QString::fromUtf8(text);
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(IsNumeric(t));
        EXPECT_FALSE(IsTypedNumber(t));
        EXPECT_EQ(PercentFromText(t), t.startsWith('1') ? 1 : 0);
        EXPECT_EQ(ReadNumber(t, kAmountKind).reading, Reading::NotNumber);
    }
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8("\u0663")), 0);
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8("7\u0663")), 7);
}

struct ReadCase {
    const char* text;
    NumberKind kind;
    Reading reading;
    double value;
    bool held;
};

constexpr NumberKind kDays{.min = 0, .max = 9999, .whole = true, .unit = "days"};
constexpr NumberKind kPercent{.min = 0, .max = 100, .held = true};

TEST(TextNumbers, ATypedNumberIsReadByItsFieldsKind)
{
    const ReadCase cases[] = {
        {"", kDays, Reading::Empty, 0, false},
        {"  ", kDays, Reading::Empty, 0, false},
        {"12", kDays, Reading::Value, 12, false},
        {"2.5", kDays, Reading::Value, 2, false},   // halves to even
        {"9999.5", kDays, Reading::TooLarge, 10000, false},
        {"10000", kDays, Reading::TooLarge, 10000, false},
        {"-1", kDays, Reading::TooSmall, -1, false},
        {"1e309", kDays, Reading::TooLarge, HUGE_VAL, false},
        {"0x10", kDays, Reading::NotNumber, 0, false},
        {"18o,000", kDays, Reading::NotNumber, 0, false},
        {"-0", kDays, Reading::Value, 0, false},
        {"120", kPercent, Reading::Value, 100, true},
        {"-5", kPercent, Reading::Value, 0, true},
        {"1e309", kPercent, Reading::Value, 100, true},
        {"12.5", kPercent, Reading::Value, 12.5, false},
        {"1,234.56", kAmountKind, Reading::Value, 1234.56, false},
        {"$20,000,000", kAmountKind, Reading::Value, 20000000, false},
        // Taken as the Single nearest to it: 20,000,000, 100,000,000,000.
        {"20,000,001", kAmountKind, Reading::Value, 20000001, false},
        {"99999999999", kAmountKind, Reading::Value, 99999999999, false},
        {"6,100,000,000", kAmountKind, Reading::Value, 6100000000, false},
        {"6,099,999,744", kAmountKind, Reading::Value, 6099999744, false},
        // The Single nearest to the field's largest amount reads back as 1,000,000,000,000.
        {"999,999,999,999", kAmountKind, Reading::Inexact, 999999999999, false},
        {"999,999,900,000", kAmountKind, Reading::Value, 999999900000, false},
        {"1,000,000,000,000", kAmountKind, Reading::TooLarge, 1e12, false},
        {"-250", kAmountKind, Reading::TooSmall, -250, false},
        {".", kAmountKind, Reading::NotNumber, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Typed t = ReadNumber(QString::fromUtf8(c.text), c.kind);
        EXPECT_EQ(t.reading, c.reading);
        EXPECT_DOUBLE_EQ(t.value, c.value);
        EXPECT_EQ(t.held, c.held);
    }
}

TEST(TextNumbers, APercentIsANumberANumberWithItsSignOrOneOfTheFieldsLabels)
{
    const auto label = [](int n) {
        return n == 95 ? QStringLiteral("Very High (95%)") : n == 5 ? QStringLiteral("Very Low (5%)") : QString::number(n);
    };
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"95", 95}, {"95%", 95}, {" 95 % ", 95}, {"Very High (95%)", 95}, {"Very Low (5%)", 5},
        {"120", 100}, {"Very", std::nullopt}, {"%", std::nullopt}, {"(95%)x", std::nullopt},
        {"95%%", std::nullopt}, {"0x10", std::nullopt}, {"very high (95%)", std::nullopt},
        {"Medium (50%)", std::nullopt}, {"High (9%)", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        const Typed t = ReadPercent(QString::fromUtf8(text), kPercent, label);
        ASSERT_EQ(t.reading == Reading::Value, value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(t.value, *value);
        }
    }
}

// A field of whole numbers refuses a fraction as it refuses any number outside its range, with
// its one rule; a field that rounds takes the fraction and says it did, for the box to show.
TEST(TextNumbers, AFractionIsRefusedWhereOnlyWholeNumbersGoAndRoundedElsewhere)
{
    constexpr NumberKind kLevel{.min = 0, .max = 100, .wholeOnly = true};
    const char* const rule = "The level must be a whole number from 0 to 100; \"%1\" is not.";
    const struct {
        const char* text;
        Reading reading;
        const char* message;
    } cases[] = {
        {"12.5", Reading::NotWhole, rule}, {"150", Reading::TooLarge, rule}, {"-5", Reading::TooSmall, rule},
        {"1e9", Reading::TooLarge, rule},  {"12.0", Reading::Value, ""},     {"1e1", Reading::Value, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const Typed t = ReadNumber(text, kLevel);
        EXPECT_EQ(t.reading, c.reading);
        EXPECT_FALSE(t.rounded);
        const QString expected = *c.message ? QString::fromUtf8(c.message).arg(text) : QString();
        EXPECT_EQ(RefusalMessage("The level", text, t, kLevel), expected);
    }
    EXPECT_TRUE(ReadNumber("2.5", kDays).rounded);
    EXPECT_DOUBLE_EQ(ReadNumber("2.5", kDays).value, 2);
    EXPECT_FALSE(ReadNumber("2", kDays).rounded);
    EXPECT_FALSE(ReadNumber("2.5", kPercent).rounded) << "a field that is not whole keeps the fraction";
}

TEST(TextNumbers, ARefusedTextIsExplainedInTheFieldsTerms)
{
    const auto message = [](const char* text, const NumberKind& kind) {
        const QString t = QString::fromUtf8(text);
        return RefusalMessage("The time to contain", t, ReadNumber(t, kind), kind);
    };
    EXPECT_EQ(message("abc", kDays), "The time to contain must be a number of days from 0 to 9,999; \"abc\" is not.");
    EXPECT_EQ(message("12000", kDays), "The time to contain cannot be more than 9,999 days.");
    EXPECT_EQ(message("-3", kDays), "The time to contain cannot be below 0 days.");
    EXPECT_EQ(message("abc", kAmountKind),
              "The time to contain must be a number of dollars, such as 12,500; \"abc\" is not.");
    EXPECT_EQ(message("99999999999", kAmountKind), "") << "taken as the nearest amount kept";
    EXPECT_EQ(message("12", kDays), "");
    // At the top of a range only the neighbour inside it is offered: 999,999,999,999 is kept as
    // the Single that reads 1,000,000,000,000, past the largest amount.
    EXPECT_EQ(message("999999999999", kAmountKind).toStdString(),
              "The time to contain of 999,999,999,999 cannot be kept exactly; the nearest amount that can is "
              "999,999,900,000.");
    constexpr NumberKind kAcres{.min = 0, .max = 999999999, .single = true, .unit = "acres"};
    EXPECT_EQ(message("999999999", kAcres),
              "The time to contain of 999,999,999 cannot be kept exactly; the nearest amount that can is 999,999,940.");
    EXPECT_EQ(message("999999970", kAcres),
              "The time to contain of 999,999,970 cannot be kept exactly; the nearest amount that can is 999,999,940.");
}

// A field kept as a Single takes an amount as the Single nearest to it, and says so only where it
// would show the amount kept otherwise than the amount typed.
TEST(TextNumbers, AnAmountKeptAsASingleIsToldOnlyWhereItShowsOtherwise)
{
    const auto dollars = [](double v) { return FormatWhole(v, true); };
    const auto cents = [](double v) { return QString::number(v, 'f', 2); };
    const struct {
        double typed;
        bool inCents;
        const char* said;
    } cases[] = {
        {524288.01, false, ""},
        {524288.01, true, "The cost of 524,288.01 cannot be kept exactly: it is kept as 524,288."},
        {987654.32, false, ""},
        {987654.32, true, "The cost of 987,654.32 cannot be kept exactly: it is kept as 987,654.30."},
        {16777217, false, "The cost of 16,777,217 cannot be kept exactly: it is kept as 16,777,216."},
        {99999999.99, false, ""},   // whole dollars show 100,000,000 either way
        {99999999.99, true, "The cost of 99,999,999.99 cannot be kept exactly: it is kept as 100,000,000."},
        {6100000000, false, ""},    // the Single 6,099,999,744 stands for 6,100,000,000
        {1234.56, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed) + (c.inCents ? " in cents" : ""));
        const QString said = c.inCents ? KeptNote("The cost", c.typed, cents) : KeptNote("The cost", c.typed, dollars);
        EXPECT_EQ(said.toStdString(), c.said);
    }
    // A field that shows and counts its amount otherwise than kept names that figure too.
    EXPECT_EQ(KeptNote("The loss", 12345678901, dollars, "12,300,000,000").toStdString(),
              "The loss of 12,345,678,901 cannot be kept exactly: it is kept as 12,345,679,000, shown and counted as "
              "12,300,000,000.");
    EXPECT_EQ(KeptNote("The loss", 99999999999, dollars, "100,000,000,000").toStdString(),
              "The loss of 99,999,999,999 cannot be kept exactly: it is kept, shown and counted as 100,000,000,000.");
    EXPECT_EQ(KeptNote("The loss", 12345678, dollars, "12,300,000"), "");
}

TEST(SingleTextTest, WritesTheDigitsASingleHolds)
{
    EXPECT_EQ(SingleText(0.1f), "0.1");
    EXPECT_EQ(SingleText(-7.5f), "-7.5");
    EXPECT_EQ(SingleText(1234567.0f), "1234567");
    EXPECT_EQ(SingleText(123456789.0f), "123456790");   // the Single is 123,456,792 in binary
    EXPECT_EQ(SingleText(6.1e9f), "6100000000");
    EXPECT_EQ(SingleText(0.0f), "0");
}

// The whole-number texts of the outcome grids: a Single as the decimal it stands for.
TEST(FormatWholeTest, ASingleIsWrittenAsTheDecimalItStandsFor)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {16777216.0f, "16,777,216"}, {18600032.0f, "18,600,032"}, {4294967296.0f, "4,294,967,300"},
        {-6.1e9f, "-6,100,000,000"}, {6.7e9f, "6,700,000,000"}, {2.5f, "3"}, {-0.4f, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWhole(c.value, true), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(FormatWhole(6.1e9f, false), "6100000000");
    EXPECT_EQ(FormatWhole(double(6.1e9f), true), "6,099,999,744");
}

// A figure whose sum passed what a Single holds has no number: the texts of a figure leave it
// blank, as the grids' number format does, where they wrote 0, the figure of no loss or no cost.
// One past what a 64-bit whole number holds reads as that format writes it too, in exponent form,
// where it ran to some forty digits.
TEST(FormatWholeTest, AFigureThatIsNoNumberIsBlankAndOnePastWholeNumbersInExponentForm)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double none : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(FormatWhole(none, true), "");
        EXPECT_EQ(FormatWhole(float(none), false), "");
        EXPECT_EQ(SingleText(float(none)), "");
        EXPECT_EQ(PlainNumber(none), "");
    }
    const struct {
        float value;
        const char* text;
    } cases[] = {{3.4e38f, "3.4e+38"}, {-1e36f, "-1e+36"}, {9.5e18f, "9.5e+18"}, {8.9e18f, "8,900,000,000,000,000,000"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatWhole(c.value, true), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
