/*
 * Draws the captured values as a stacked step-area histogram with Qt Charts, with the limits as
 * upright lines. The constructor builds one line series more than there are judgement classes.
 * Each class's area is filled between two neighbouring series, and an outline series and the two
 * limit lines are drawn over them. Redraw turns the histogram's bins into running-total step
 * points, sets both axes to cover the bars and any limit, and then calls UpdateOutline.
 * UpdateOutline runs again whenever the plot area changes, and shows the bars' edges only where
 * the narrowest bar is wide enough on screen.
 */
#include "ui/readings_window/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/chart_common.h"
#include "ui/readings_window/trace.h"

namespace lyr {

namespace {

// Marks a limit line that has no points in LimitLines.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

CHistogramView::CHistogramView(QWidget* parent)
    : QChartView(parent),
      m_chart(new QChart),
      m_axisX(new QValueAxis),
      m_axisY(new QValueAxis),
      m_outline(new QLineSeries) {
    setChart(m_chart);
    setRenderHint(QPainter::Antialiasing, false);
    setAccessibleName(LoadString(IDS_ACC_HISTOGRAM));
    setAccessibleDescription(LoadString(IDS_ACC_HISTOGRAM_DESC));
    PrepareReadingsChart(m_chart);
    // The trend beside it names the colours.
    m_chart->legend()->hide();
    m_axisX->setTitleText(LoadString(IDS_AXIS_VALUE));
    m_axisX->setLabelFormat(QStringLiteral("%.4g"));
    m_axisY->setTitleText(LoadString(IDS_AXIS_COUNT));
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);

    // Area c is filled with colours[c] and stands for bar.Counts[c], so this order must match the
    // order of the classes' counts.
    const QColor colours[kHistogramClasses] = {kJudgeGreen, kJudgeRed, kNoJudgeBlue};
    for (QLineSeries*& step : m_steps) step = new QLineSeries(this);
    for (int c = 0; c < kHistogramClasses; ++c) {
        // The lowest class stands on the axis.
        auto* area = new QAreaSeries(m_steps[c + 1], c == 0 ? nullptr : m_steps[c]);
        area->setBrush(colours[c]);
        area->setPen(Qt::NoPen);
        m_chart->addSeries(area);
        area->attachAxis(m_axisX);
        area->attachAxis(m_axisY);
        m_areas[c] = area;
    }
    // m_steps[0] has no area of its own, so it is given to area 0 along with that area's upper
    // series.
    m_steps[0]->setParent(m_areas[0]);
    for (int c = 0; c < kHistogramClasses; ++c) m_steps[c + 1]->setParent(m_areas[c]);
    m_outline->setPen(QPen(QColor(60, 60, 60), 1));
    m_chart->addSeries(m_outline);
    m_outline->attachAxis(m_axisX);
    m_outline->attachAxis(m_axisY);
    // Redraw and LimitLines use m_limits[0] and m_limits[1] as the lower and upper lines.
    AddLimitLines(m_chart, m_axisX, m_axisY, m_limits);
    // Placeholder ranges until the first Redraw.
    m_axisX->setRange(0.0, 1.0);
    m_axisY->setRange(0.0, 1.0);
    // As many ticks as the plot has room for, at any size (the report draws it larger).
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
        // A new plot size changes both how many ticks fit and how many pixels a bar spans.
        SetTicks(m_axisX->min(), m_axisX->max(), m_axisY->max());
        UpdateOutline();
    });
}

std::array<double, 2> CHistogramView::LimitLines() const {
    std::array<double, 2> at = {kNaN, kNaN};
    for (std::size_t i = 0; i < m_limits.size(); ++i)
        if (m_limits[i]->count() > 0) at[i] = m_limits[i]->at(0).x();
    return at;
}

void CHistogramView::Redraw(const CValueHistogram& histogram, int bins, const ValueLimits& limits) {
    // m_bars keeps the bars unwidened. Only the local copy is widened for drawing.
    m_bars = histogram.Bins(bins);
    std::vector<HistogramBin> bars = m_bars;
    // Every value alike: one bar, given a width to be seen by.
    if (bars.size() == 1 && !(bars[0].High > bars[0].Low)) {
        // For example, Low = 5 gives half = 5e-4 and a bar from 4.9995 to 5.0005. Low = 0 falls
        // back to half = 1e-12.
        const double half = std::max(std::abs(bars[0].Low) * 1e-4, 1e-12);
        bars[0].Low -= half;
        bars[0].High += half;
    }
    std::array<QList<QPointF>, kHistogramClasses + 1> steps;
    QList<QPointF> outline;
    quint64 tallest = 0;
    for (const HistogramBin& bar : bars) {
        quint64 total = 0;
        // Each bar adds points at Low and High to every series, so tops are flat and neighbouring
        // bars meet in vertical steps. For example, counts {3, 1, 2} give heights 0, 3, 4 and 6.
        steps[0].append({bar.Low, 0.0});
        steps[0].append({bar.High, 0.0});
        for (int c = 0; c < kHistogramClasses; ++c) {
            total += bar.Counts[c];
            steps[c + 1].append({bar.Low, static_cast<double>(total)});
            steps[c + 1].append({bar.High, static_cast<double>(total)});
        }
        // The outline goes down to 0 at both edges of each bar, so bars of equal height stay
        // apart.
        outline.append({bar.Low, 0.0});
        outline.append({bar.Low, static_cast<double>(total)});
        outline.append({bar.High, static_cast<double>(total)});
        outline.append({bar.High, 0.0});
        tallest = std::max(tallest, total);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) m_steps[i]->replace(steps[i]);
    m_outline->replace(outline);

    // With no bars, the value axis falls back to 0..1.
    double low = bars.empty() ? 0.0 : bars.front().Low;
    double high = bars.empty() ? 1.0 : bars.back().High;
    const std::optional<double> lines[] = {limits.Lower, limits.Upper};
    // A limit outside the data widens the range so its line stays on the plot. For example, bars
    // 10..20 with an upper limit of 25 give a margin of 0.45 and an axis of 9.55..25.45.
    for (const std::optional<double>& line : lines) {
        if (!line) continue;
        low = std::min(low, *line);
        high = std::max(high, *line);
    }
    const double margin = (high - low) * 0.03;
    // Kept at least 1 so an empty chart still has height. For example, a tallest bar of 50 gives
    // top = 54.
    const double top = std::max(1.0, static_cast<double>(tallest) * 1.08);
    for (std::size_t i = 0; i < m_limits.size(); ++i) {
        if (lines[i])
            m_limits[i]->replace(QList<QPointF>{{*lines[i], 0.0}, {*lines[i], top}});
        else
            m_limits[i]->clear();
    }
    SetTicks(low - margin, high + margin, top);
    m_axisX->setRange(low - margin, high + margin);
    m_axisY->setRange(0.0, top);
    // This must come after setRange, because UpdateOutline reads the axis bounds.
    UpdateOutline();
}

void CHistogramView::UpdateOutline() {
    // The narrowest bar decides: the bars of one histogram are of one width but for rounding.
    double narrowest = std::numeric_limits<double>::infinity();
    for (const HistogramBin& bar : m_bars) narrowest = std::min(narrowest, bar.High - bar.Low);
    const double span = m_axisX->max() - m_axisX->min();
    // A single bar, or a range of zero width, counts as infinitely wide, so the outline shows. For
    // example, a narrowest bar of 0.5 on a span of 20 across 400 pixels is 10 pixels wide, so the
    // outline is drawn.
    const double pixels = m_bars.size() <= 1 || !(span > 0.0)
                              ? std::numeric_limits<double>::infinity()
                              : narrowest / span * m_chart->plotArea().width();
    m_outline->setVisible(pixels >= kOutlinedBarPixels);
}

void CHistogramView::SetTicks(double low, double high, double top) {
    const QRectF area = m_chart->plotArea();
    // One value tick per 110 pixels, at least 2. A plot 660 pixels wide gets 6.
    SetRoundTicks(m_axisX, low, high, std::max(2.0, area.width() / 110.0));
    // Counts are whole: no tick between two of them.
    SetRoundTicks(m_axisY, 0.0, top, std::max(3.0, area.height() / 50.0), 1.0);
}

}  // namespace lyr
