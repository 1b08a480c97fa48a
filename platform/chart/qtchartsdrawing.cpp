// The chart module: bar charts drawn by Qt Charts.

#include "platform/chart/barchartdrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>

namespace chart {

namespace {

class QtChartsDrawing : public QWidget, public BarChartDrawing {
public:
    explicit QtChartsDrawing(QWidget* parent) : QWidget(parent)
    {
        mChart = new QChart;
        mChart->setAnimationOptions(QChart::NoAnimation);
        mChart->setMargins(QMargins(4, 4, 4, 4));
        mChart->setBackgroundRoundness(0);
        mChart->legend()->setAlignment(Qt::AlignRight);
        mChart->legend()->setVisible(false);
        mCategories = new QBarCategoryAxis;
        mValues = new QValueAxis;
        mValues->setLabelFormat(QStringLiteral("%g"));
        // Row labels a size smaller than the chart's other texts, so that more of each fits
        // under its group before the axis cuts it short.
        QFont small = mCategories->labelsFont();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        mCategories->setLabelsFont(small);
        mValues->setLabelsFont(small);
        mLabelFont = small;
        // The room under each group follows the plot's width: the labels are fitted to it
        // again once the chart has laid itself out.
        connect(mChart, &QChart::plotAreaChanged, this, [this] { fitRowLabels(); }, Qt::QueuedConnection);
        mChart->addAxis(mCategories, Qt::AlignBottom);
        mChart->addAxis(mValues, Qt::AlignLeft);
        auto* view = new QChartView(mChart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }

    QWidget* widget() override { return this; }

    // A new series in place of the old one. Its bar sets join it one by one once it is in the
    // chart, each with all its values, so that each takes the theme's colour for its place as it
    // always has.
    void setContent(const BarChartContent& content) override
    {
        if (mSeries) {
            mChart->removeSeries(mSeries);
            delete mSeries;
        }
        mRowLabels = content.rowLabels;
        fitRowLabels();
        mSeries = content.stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                  : static_cast<QAbstractBarSeries*>(new QBarSeries);
        mChart->addSeries(mSeries);
        mSeries->attachAxis(mCategories);
        mSeries->attachAxis(mValues);
        for (int c = 0; c < content.columnLabels.size(); ++c) {
            auto* set = new QBarSet(content.columnLabels.at(c));
            set->append(content.cells.at(c));
            mSeries->append(set);
        }
    }

    void setValueRange(double low, double high, int ticks) override
    {
        mValues->setTickCount(ticks);
        mValues->setRange(low, high);
        mValues->applyNiceNumbers();
    }

    double axisMin() const override { return mValues->min(); }
    double axisMax() const override { return mValues->max(); }
    void setShowLegend(bool show) override { mChart->legend()->setVisible(show); }
    void setTitle(const QString& title) override { mChart->setTitle(title); }
    QChart* chart() const override { return mChart; }

private:
    // Each row label whole under its group of bars: the axis would cut a label wider than the
    // group to its first letters and "...". A label breaks over lines at its blanks, in the
    // largest size down to kSmallestLabelPoints at which every word fits; failing that, in the
    // smallest size, a word breaks where it must.
    void fitRowLabels()
    {
        // The axis gives each label the plot's width shared among the rows and one more on
        // each side, less its padding of 4 on each side and the text's margin of half a pixel.
        const qsizetype n = mRowLabels.size();
        const qreal room = n > 0 ? mChart->plotArea().width() / qreal(n + 2) - 8.0 - 2.0 : 0.0;
        QFont font = mLabelFont;
        QStringList lines;
        if (room > 0) {
            while (!wrapLabels(font, room, false, &lines) && font.pointSizeF() > kSmallestLabelPoints)
                font.setPointSizeF(std::max(kSmallestLabelPoints, font.pointSizeF() - 0.5));
            if (lines.isEmpty())
                wrapLabels(font, room, true, &lines);
        } else {
            for (const QString& label : mRowLabels)
                lines.append(label.toHtmlEscaped());
        }
        // The category axis keeps each text once: a label met again (two alternatives cut to
        // the same first characters, or two empty ones) is told apart by invisible zero-width
        // spaces, so every row keeps its own group of bars. The axis drops empty texts too.
        QStringList categories;
        for (const QString& line : lines) {
            QString text = line.isEmpty() ? QString(QChar(0x200B)) : line;
            while (categories.contains(text))
                text += QChar(0x200B);
            categories.append(text);
        }
        if (mCategories->labelsFont() != font)
            mCategories->setLabelsFont(font);
        if (mCategories->categories() != categories)
            mCategories->setCategories(categories);
    }

    // The labels as the axis's rich text, lines no wider than room; false when a word is wider
    // (unless breakWords, which breaks it).
    bool wrapLabels(const QFont& font, qreal room, bool breakWords, QStringList* wrapped) const
    {
        const QFontMetricsF metrics(font);
        const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
        wrapped->clear();
        for (const QString& label : mRowLabels) {
            QStringList lines;
            for (QString word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!lines.isEmpty() && fits(lines.last() + QLatin1Char(' ') + word)) {
                    lines.last() += QLatin1Char(' ') + word;
                    continue;
                }
                if (!fits(word) && !breakWords) {
                    wrapped->clear();
                    return false;
                }
                while (!fits(word) && word.size() > 1) {
                    qsizetype take = word.size() - 1;
                    while (take > 1 && !fits(word.left(take)))
                        --take;
                    lines.append(word.left(take));
                    word = word.mid(take);
                }
                lines.append(word);
            }
            for (QString& line : lines)
                line = line.toHtmlEscaped();
            // Lines of a label centred under one another, as a single line is under its bars.
            wrapped->append(lines.size() > 1 ? QStringLiteral("<div align=\"center\">") + lines.join(QStringLiteral("<br>"))
                                                   + QStringLiteral("</div>")
                                             : lines.join(QString()));
        }
        return true;
    }

    static constexpr qreal kSmallestLabelPoints = 6.0;

    QChart* mChart = nullptr;
    QStringList mRowLabels;
    QFont mLabelFont;
    QAbstractBarSeries* mSeries = nullptr;
    QBarCategoryAxis* mCategories = nullptr;
    QValueAxis* mValues = nullptr;
};

} // namespace

} // namespace chart

extern "C" Q_DECL_EXPORT chart::BarChartDrawing* tolmar_make_bar_chart_drawing(QWidget* parent)
{
    return new chart::QtChartsDrawing(parent);
}
