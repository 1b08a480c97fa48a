// The chart module: bar charts drawn by Qt Charts.

#include "platform/chart/barchartdrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHash>
#include <QMap>
#include <QTextDocument>
#include <QLegend>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
        // Every digit a financial axis in millions of dollars can reach, never "5e+08".
        mValues->setLabelFormat(QStringLiteral("%.12g"));
        // Row labels a size smaller than the chart's other texts, so that more of each fits
        // under its group before the axis cuts it short.
        QFont small = mCategories->labelsFont();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        mCategories->setLabelsFont(small);
        mValues->setLabelsFont(small);
        mLabelFont = small;
        // The chart fills its view edge to edge: the room of a short chart goes to its bars and
        // labels, not to a border inside the view's frame.
        mChart->layout()->setContentsMargins(0, 0, 0, 0);
        // The room under each group follows the chart's size, which the view sets: the labels are
        // fitted to it as it changes, before the chart lays itself out, never after.
        connect(mChart, &QGraphicsWidget::geometryChanged, this, [this] { fitRowLabels(); });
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
        if (mRowLabels != content.rowLabels) {
            mRowLabels = content.rowLabels;
            mWords.clear();
        }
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
        // Once the legend holds the series' names: its width is taken from the labels' room.
        fitRowLabels();
    }

    void setValueRange(double low, double high, int ticks) override
    {
        mValues->setTickCount(ticks);
        mValues->setRange(low, high);
        mValues->applyNiceNumbers();
    }

    double axisMin() const override { return mValues->min(); }
    double axisMax() const override { return mValues->max(); }
    void setShowLegend(bool show) override
    {
        if (mChart->legend()->isVisible() == show)
            return;
        mChart->legend()->setVisible(show);
        fitRowLabels();
    }
    void setTitle(const QString& title) override { mChart->setTitle(title); }
    QChart* chart() const override { return mChart; }

private:
    // Each row label whole under its group of bars: the axis would cut a label wider than the
    // group, or taller than the axis's share of the chart's height, to its first letters and
    // "...". A label breaks over lines at its blanks, in the largest size down to
    // kSmallestLabelPoints at which every word fits and no label takes more lines than the
    // height holds; failing that, in the smallest size, a word breaks where it must.
    //
    // The room is worked out from the chart's size alone, as its layout shares it out, so the
    // labels are fitted once for a size and handed over once: fitting them to the plot area the
    // layout had made laid the chart out again, and again, for every fit.
    void fitRowLabels()
    {
        const qsizetype n = mRowLabels.size();
        QRectF content(QPointF(0, 0), mChart->size());
        qreal left = 0, top = 0, right = 0, bottom = 0;
        mChart->layout()->getContentsMargins(&left, &top, &right, &bottom);
        const QMargins margins = mChart->margins();
        content.adjust(left + margins.left(), top + margins.top(), -right - margins.right(), -bottom - margins.bottom());
        if (mChart->legend()->isVisible()) {
            // A legend at the right takes its width, up to 0.4 of the chart's.
            const qreal legend = mChart->legend()->effectiveSizeHint(Qt::PreferredSize).width();
            content.setWidth(content.width() - std::min(legend, 0.4 * content.width()));
        }
        // The axis gives each label the width shared among the rows and one more on each side,
        // less its padding of 4 on each side and the text's margin of half a pixel; its height
        // is at most 0.4 of the chart's (in whole pixels), less the padding of 4 above the text
        // and the text's margins.
        const qreal room = n > 0 ? content.width() / qreal(n + 2) - 8.0 - 2.0 : 0.0;
        const qreal height = std::floor(0.4 * content.height()) - 4.0 - 2.0;
        QFont font = mLabelFont;
        QStringList lines;
        if (room > 0) {
            while (!wrapLabels(font, room, height, false, &lines) && font.pointSizeF() > kSmallestLabelPoints)
                font.setPointSizeF(std::max(kSmallestLabelPoints, font.pointSizeF() - 0.5));
            if (lines.isEmpty())
                wrapLabels(font, room, height, true, &lines);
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

    // The labels as the axis's rich text, lines no wider than room and none taller together than
    // height; false when a word is wider (unless breakWords, which breaks it) or a label takes
    // more lines than fit (unless breakWords, when the axis cuts what is left).
    bool wrapLabels(const QFont& font, qreal room, qreal height, bool breakWords, QStringList* wrapped)
    {
        const Measures& measures = measuresOf(font);
        const int most = std::max(1, int((height - measures.margin) / measures.lineHeight));
        // A word's width is measured once a size, a line's is its words' and blanks'.
        const auto width = [&](const QString& word) { return wordWidth(font, word); };
        wrapped->clear();
        for (const QString& label : mRowLabels) {
            QStringList lines;
            qreal last = 0;   // the width of the last line
            for (QString word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const qreal w = width(word);
                if (!lines.isEmpty() && last + measures.blank + w <= room) {
                    lines.last() += QLatin1Char(' ') + word;
                    last += measures.blank + w;
                    continue;
                }
                if (w > room && !breakWords) {
                    wrapped->clear();
                    return false;
                }
                while (width(word) > room && word.size() > 1) {
                    qsizetype take = word.size() - 1;
                    while (take > 1 && width(word.left(take)) > room)
                        --take;
                    lines.append(word.left(take));
                    word = word.mid(take);
                }
                lines.append(word);
                last = width(word);
            }
            if (lines.size() > most && !breakWords) {
                wrapped->clear();
                return false;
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

    // What the axis's rich text takes in a size: the height of a line, the margins above and
    // below its lines together, the width of a blank. Measured once a size for the run.
    struct Measures {
        qreal lineHeight = 1;
        qreal margin = 0;
        qreal blank = 0;
    };
    static const Measures& measuresOf(const QFont& font)
    {
        static QHash<QString, Measures> known;
        const QString key = font.key();
        auto found = known.find(key);
        if (found != known.end())
            return *found;
        QTextDocument doc;
        doc.setDocumentMargin(0.5);   // as the chart lays out its texts
        doc.setDefaultFont(font);
        doc.setHtml(QStringLiteral("x"));
        const qreal one = doc.size().height();
        doc.setHtml(QStringLiteral("<div align=\"center\">x<br>x</div>"));
        const qreal two = doc.size().height();
        Measures m;
        m.lineHeight = std::max(1.0, two - one);
        m.margin = one - m.lineHeight;
        m.blank = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
        return *known.insert(key, m);
    }

    // A word's width in the size, kept while the labels stay the same.
    qreal wordWidth(const QFont& font, const QString& word)
    {
        QHash<QString, qreal>& widths = mWords[font.pointSizeF()];
        auto found = widths.find(word);
        if (found != widths.end())
            return *found;
        // Rounded up, and a pixel over for the blanks' share of a line's rounding.
        return *widths.insert(word, std::ceil(QFontMetricsF(font).horizontalAdvance(word)) + 1.0);
    }

    static constexpr qreal kSmallestLabelPoints = 6.0;

    QChart* mChart = nullptr;
    QStringList mRowLabels;
    QMap<qreal, QHash<QString, qreal>> mWords;   // the words' widths, by size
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
