#include "reports/sections/barcharts.h"

#include "model/c41objective.h"
#include "model/c51alternative.h"
#include "model/g41objectives.h"
#include "model/g51alternatives.h"
#include "model/textnumbers.h"
#include "platform/grid/numberformat.h"
#include "platform/printing/textlayout.h"
#include "reports/frmpreview.h"
#include "reports/pagefurniture.h"
#include "reports/printsettings.h"
#include "reports/reportproduction.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace reports::sections::barcharts {

namespace {

namespace graphdata = model::mgrGraphData;
using model::textnum::RoundHalfEven;

constexpr int kGridLeft = 1440;
constexpr int kGridRight = 8640;
constexpr int kSlotWidth = 2400;
constexpr int kLegendLeft = 9540;
constexpr int kSwatch = 240;
constexpr int kLabelFontSize = 9;
constexpr double kSmallestLabelSize = 1;
constexpr int kWordProcessorSlack = 40;

constexpr int kSafetyAxis = 2400;
constexpr int kObjectivesAxis = 3000;
constexpr int kFinancialAxis = 4500;

int SlotLeft(int slot)
{
    return kGridLeft + (slot - 1) * kSlotWidth;
}

// The brush of a bar or swatch: colour by series unless black and white is chosen, the series'
// hatch unless solid colours are chosen (always solid colour in an RTF file).
void SetBarFill(int series, int pattern)
{
    printing::ReportDocument& vp = VSPrinter1();
    const GraphColors option = GraphColorOption();
    vp.SetBrushColor(option == GraphColors::BWPatterns ? QColor(Qt::black)
                                                       : printing::ColorFromBgr(graphdata::GraphColor(series).value_or(0)));
    vp.SetBrushStyle(option == GraphColors::Solid ? 0 : pattern);
}

int SeriesPattern(int series)
{
    return graphdata::GraphPattern(series).value_or(0);
}

void DrawBar(int series, int pattern, int left, int top, int width, int height)
{
    SetBarFill(series, pattern);
    if (height > 0)
        VSPrinter1().TextBox(QString(), left, top, width, height, true);
}

constexpr int kLegendTextWidth = 1440;
constexpr int kLegendSpacing = kSwatch + kLegendGap;

void DrawLegendItem(int series, int pattern, int top, const QString& text)
{
    DrawBar(series, pattern, kLegendLeft, top, kSwatch, kSwatch);
    VSPrinter1().TextBox(text, kLegendLeft + 300, top, kLegendTextWidth, 0);
}

struct LegendPlaces {
    QList<int> tops;
    int bottom = 0;
};

// Entries stand kLegendSpacing apart from the first top on; a name that wraps (a category is
// named by the user) pushes the entries below it down, so that no two names run into each other.
LegendPlaces PlaceLegend(const QStringList& texts, int firstTop)
{
    printing::ReportDocument& vp = VSPrinter1();
    PushPrintSettings();
    vp.SetFontSize(kLabelFontSize);
    LegendPlaces places;
    int top = firstTop;
    places.bottom = firstTop - kLegendSpacing + kSwatch;
    for (const QString& text : texts) {
        const int tall = std::max(kSwatch, vp.MeasureTextBox(text, kLegendTextWidth));
        places.tops.append(top);
        places.bottom = top + tall;
        top = std::max(top + kLegendSpacing, places.bottom + kLegendSpacing - kSwatch);
    }
    PopPrintSettings();
    return places;
}

QStringList CategoryNames()
{
    QStringList names;
    for (const model::c41Objective* category : model::GetPrioritizedCategories())
        names.append(category->ItemName());
    return names;
}

void ValueLabels(const QString& text, int gridline, int leftBox, int width)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetTextAlign(printing::Align::RightMiddle);
    vp.TextBox(text, leftBox, gridline - 100, width, 0);
    vp.SetTextAlign(printing::Align::LeftMiddle);
    vp.TextBox(text, 8700, gridline - 100, width, 0);
}

// A label of the financial axis: whole steps from the zero line, to the seven significant digits
// a Single holds. A Single sum from the top label down leaves the rounding of each step behind
// once the steps pass what a Single holds exactly (steps of 2e10 from 1.6e11 reach "12288" where
// 0 belongs, and -1.2e11 reads to the last digit as -119999996000).
double AxisValue(int stepsAboveZero, float unit)
{
    return QString::number(stepsAboveZero * double(unit), 'g', 7).toDouble();
}

// The value labels of an axis and the gridlines they stand beside, in the order they are printed.
struct AxisLabels {
    QStringList texts;
    QList<int> gridlines;
    int leftBox;
    int width;
};

// Prints the labels beside their gridlines, all in one size: the label size, or where the widest
// figure would not stand on one line in its box (an axis in the billions of millions), the largest
// size in half points, the steps an RTF file writes, at which it does. The boxes stay where they
// are: right of them the legend begins.
void PrintAxisLabels(const AxisLabels& labels)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetFontSize(AxisLabelSize(labels.texts, labels.width));
    for (qsizetype i = 0; i < labels.texts.size(); ++i)
        ValueLabels(labels.texts.at(i), labels.gridlines.at(i), labels.leftBox, labels.width);
    vp.SetFontSize(kLabelFontSize);
}

void SlotLines(int top, int bottom)
{
    for (int x = kGridLeft; x <= kGridRight; x += kSlotWidth)
        RtfLineShape(x, top, x, bottom);
}

// The axis of the safety and objectives charts: 0 at the bottom, up by the step.
void DrawScoreAxis(const AxisStep& axis, int tick, int top, int bottom)
{
    printing::ReportDocument& vp = VSPrinter1();
    vp.SetFontSize(kLabelFontSize);
    const QString format = axis.step == 1.0f ? QStringLiteral("0") : QStringLiteral("0.0");
    AxisLabels labels{{}, {}, 780, 600};
    float value = 0;
    for (int offset = 0; offset <= bottom - top; offset += tick) {
        RtfLineShape(kGridLeft, bottom - offset, kGridRight, bottom - offset);
        labels.texts.append(grid::FormatNumber(value, format));
        labels.gridlines.append(bottom - offset);
        value += axis.step;
    }
    PrintAxisLabels(labels);
    SlotLines(top, bottom);
}

void PrintAlternativeLabel(const model::c51Alternative& alternative, int slot, int top)
{
    printing::ReportDocument& vp = VSPrinter1();
    PushPrintSettings();
    vp.SetTextAlign(printing::Align::CenterMiddle);
    vp.TextBox(alternative.Label(), SlotLeft(slot), top, kSlotWidth, 0);
    PopPrintSettings();
}

// Height of a scaled value on an axis; none for a value that is no number.
int BarHeight(double value, const AxisStep& axis, int tick)
{
    return std::isfinite(value) ? RoundHalfEven(value * tick / axis.step) : 0;
}

// The figures of the financial chart as the Singles it draws; none for one that is no number
// (infinite where its sum passed what a Single holds, or not a number at all).
struct SingleFigures {
    std::optional<float> cost, protection, nvcLoss;
};
std::optional<float> AsSingle(double figure)
{
    const float single = float(figure);
    return std::isfinite(single) ? std::optional<float>(single) : std::nullopt;
}
SingleFigures AsSingles(const FinancialFigures& f)
{
    return {AsSingle(f.cost), AsSingle(f.protection), AsSingle(f.nvcLoss)};
}

template <typename DrawBars>
void ForEachOfGroup(int first, int last, DrawBars drawBars)
{
    model::AlternativeCollection& alternatives = model::GetAlternatives();
    for (int i = first; i <= last && i <= alternatives.Count(); ++i)
        drawBars(*alternatives.At(i - 1), i - first + 1);
}

float LargestOf(float (model::c51Alternative::*value)())
{
    float largest = 0;
    for (const auto& alternative : model::GetAlternatives())
        largest = std::max(largest, ((*alternative).*value)());
    return largest;
}

}  // namespace

double AxisLabelSize(const QStringList& labels, int width)
{
    printing::ReportDocument& vp = VSPrinter1();
    PushPrintSettings();
    vp.SetFontSize(kLabelFontSize);
    QFont font = vp.CurrentFont();
    PopPrintSettings();
    // A word processor measures a figure a little wider than the program does: a label that fills
    // its box to the twip would break there.
    const qreal room = width - kWordProcessorSlack;
    double size = kLabelFontSize;
    for (; size > kSmallestLabelSize; size -= 0.5) {
        font.setPixelSize(int(std::lround(size * 20)));
        const QFontMetricsF metrics(font, printing::LayoutDevice());
        qreal widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        if (widest <= room)
            break;
    }
    return size;
}

AxisStep AxisScaleRule(float r)
{
    static const struct { float below; AxisStep axis; } kRows[] = {
        {1.001f, {0.1f, 10}}, {2.001f, {0.2f, 10}}, {4.001f, {0.5f, 8}},
        {5.001f, {1.0f, 5}},  {6.001f, {1.0f, 6}},  {8.001f, {1.0f, 8}},
    };
    for (const auto& row : kRows)
        if (r < row.below)
            return row.axis;
    return {1.0f, 10};
}

int TickSpacing(const AxisStep& axis, int axisHeight)
{
    return RoundHalfEven(double(axisHeight) / axis.intervals);
}

FinancialAxis ComputeFinancialAxis(const QList<FinancialFigures>& figures, int scale)
{
    // What each alternative draws above and below the zero line. Without gains that is the values
    // protected above and cost plus loss below; a gain draws upward, and the total it raises may
    // stand higher than the values protected, while the cost bar then reaches below cost plus loss.
    // Each figure is taken as a Single, and summed in double: near the top of a Single's range (a
    // hand-made or damaged file holds such figures) a Single sum is infinite, and an infinite
    // reach would never be reduced by tens. A figure that is no number draws no bar and takes no
    // part in the axis, nor does a total made with it.
    double above = 0, below = 0;
    for (const FinancialFigures& f : figures) {
        const SingleFigures s = AsSingles(f);
        const double cost = s.cost.value_or(0), protection = s.protection.value_or(0), loss = s.nvcLoss.value_or(0);
        above = std::max({above, protection, -loss});
        below = std::max({below, cost + std::max(loss, 0.0), loss});
        if (s.cost && s.protection && s.nvcLoss)
            above = std::max(above, protection - cost - loss);
    }
    FinancialAxis a;
    float r = float((above + below) / scale);
    while (r > 10) {
        r /= 10;
        a.multiplier *= 10;
    }
    a.axis = AxisScaleRule(r);
    a.tick = TickSpacing(a.axis, kFinancialAxis);
    const float unit = a.axis.step * float(a.multiplier);
    while (double(a.topValue) * scale < above) {
        a.topValue += unit;
        a.zeroLine += a.tick;
    }
    a.height = a.topValue > 0 ? kFinancialAxis + a.tick : kFinancialAxis;
    return a;
}

std::array<int, 4> FinancialBarHeights(const FinancialFigures& figures, const FinancialAxis& axis, int scale)
{
    // Dollars a chart unit, a double as each figure is divided by it: at figures near the top of a
    // Single's range the unit itself passes what a Single holds.
    const double u = double(scale) * axis.multiplier;
    const SingleFigures s = AsSingles(figures);
    auto height = [&axis](float x) { return BarHeight(x, axis.axis, axis.tick); };
    const float c = float(figures.cost / u), p = float(figures.protection / u), l = float(figures.nvcLoss / u);
    std::array<int, 4> h = {};
    if (s.cost)
        h[0] = -height(c);
    if (s.protection)
        h[1] = height(p);
    if (s.nvcLoss)
        h[2] = l < 0 ? height(-l) : -height(l);
    if (s.cost && s.protection && s.nvcLoss) {
        const float t = p - c - l;
        h[3] = t <= 0 ? -height(c + l - p) : height(t);
    }
    // The axis is made to hold every bar; what a rounded threshold leaves over is cut at its ends.
    for (int& v : h)
        v = std::clamp(v, -(axis.height - axis.zeroLine), axis.zeroLine);
    return h;
}

void DrawSafetyChart(int first, int last, int dy)
{
    const AxisStep axis = AxisScaleRule(LargestOf(&model::c51Alternative::ExpectedSafetyScore));
    const int tick = TickSpacing(axis, kSafetyAxis);
    const int bottom = kSafetyBottom + dy;
    DrawScoreAxis(axis, tick, bottom - kSafetyAxis, bottom);
    ForEachOfGroup(first, last, [&](model::c51Alternative& alternative, int slot) {
        const int h = std::clamp(BarHeight(alternative.ExpectedSafetyScore(), axis, tick), 0, kSafetyAxis);
        DrawBar(1, SeriesPattern(1), SlotLeft(slot) + 800, bottom - h, 800, h);
        PrintAlternativeLabel(alternative, slot, bottom + kLabelGap);
    });
}

int ObjectivesLegendBottom()
{
    return PlaceLegend(CategoryNames(), 6300 + kLegendSpacing).bottom;
}

void DrawObjectivesChart(int first, int last, int dy)
{
    const AxisStep axis = AxisScaleRule(LargestOf(&model::c51Alternative::ExpectedScore));
    const int tick = TickSpacing(axis, kObjectivesAxis);
    const int bottom = kObjectivesBottom + dy;
    DrawScoreAxis(axis, tick, bottom - kObjectivesAxis, bottom);
    const QList<model::c41Objective*> categories = model::GetPrioritizedCategories();
    const QStringList names = CategoryNames();
    const LegendPlaces legend = PlaceLegend(names, 6300 + kLegendSpacing + dy);
    for (int k = 1; k <= categories.size(); ++k)
        DrawLegendItem(k, SeriesPattern(k), legend.tops.at(k - 1), names.at(k - 1));
    ForEachOfGroup(first, last, [&](model::c51Alternative& alternative, int slot) {
        // Each category's score is drawn on top of the one before it; whatever of a bar reaches
        // past the axis, above its top or below its zero line, is cut off.
        qint64 reach = 0;
        for (int k = 1; k <= categories.size(); ++k) {
            const int from = int(std::clamp<qint64>(reach, 0, kObjectivesAxis));
            reach += BarHeight(alternative.ExpectedCategoryScore(categories.at(k - 1)->ItemKey()), axis, tick);
            const int to = int(std::clamp<qint64>(reach, 0, kObjectivesAxis));
            DrawBar(k, SeriesPattern(k), SlotLeft(slot) + 800, bottom - to, 800, to - from);
        }
        PrintAlternativeLabel(alternative, slot, bottom + kLabelGap);
    });
}

void DrawFinancialChart(const FinancialAxis& axis, int scale, int first, int last, int dy)
{
    printing::ReportDocument& vp = VSPrinter1();
    const int top = kFinancialTop + dy;
    const int zero = top + axis.zeroLine;
    vp.SetFontSize(kLabelFontSize);
    const float unit = axis.axis.step * float(axis.multiplier);
    const QString format = unit < 1 ? QStringLiteral("0.0") : QStringLiteral("0");
    AxisLabels labels{{}, {}, 760, 680};
    for (int offset = 0; offset <= axis.height; offset += axis.tick) {
        RtfLineShape(kGridLeft, top + offset, kGridRight, top + offset);
        labels.texts.append(grid::FormatNumber(AxisValue((axis.zeroLine - offset) / axis.tick, unit), format));
        labels.gridlines.append(top + offset);
    }
    PrintAxisLabels(labels);
    SlotLines(top, top + axis.height);

    static const struct { const char* text; int pattern; } kLegend[] = {
        {"Suppression Cost", 5}, {"Values Protected", 4}, {"Resource Values", 3}, {"Total", 7}};
    QStringList names;
    for (const auto& entry : kLegend)
        names.append(QString::fromLatin1(entry.text));
    const LegendPlaces legend = PlaceLegend(names, kFinancialLegendTop + dy);
    for (int k = 0; k < 4; ++k)
        DrawLegendItem(k + 1, kLegend[k].pattern, legend.tops.at(k), names.at(k));

    ForEachOfGroup(first, last, [&](model::c51Alternative& alternative, int slot) {
        const std::array<int, 4> heights = FinancialBarHeights(graphdata::FiguresOf(alternative), axis, scale);
        int left = (slot - 1) * kSlotWidth + 1600;
        for (int k = 0; k < 4; ++k) {
            const int h = heights[k];
            DrawBar(k + 1, kLegend[k].pattern, left, h > 0 ? zero - h : zero, 400, std::abs(h));
            left += 560;
        }
        PrintAlternativeLabel(alternative, slot, top + axis.height + kLabelGap);
    });
}

int LabelsHeight(int first, int last)
{
    printing::ReportDocument& vp = VSPrinter1();
    PushPrintSettings();
    vp.SetFontSize(kLabelFontSize);
    int tallest = 0;
    ForEachOfGroup(first, last, [&](model::c51Alternative& alternative, int) {
        tallest = std::max(tallest, vp.MeasureTextBox(alternative.Label(), kSlotWidth));
    });
    PopPrintSettings();
    return tallest;
}

}  // namespace reports::sections::barcharts
