#include "ui/readings_window/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QMargins>
#include <QPen>
#include <QValueAxis>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/trace.h"

namespace lyr {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A round step (1, 2 or 5 times a power of ten) of about `ticks` ticks over `span`.
double RoundStep(double span, double ticks) {
    const double raw = span / std::max(ticks, 1.0);
    if (!std::isfinite(raw) || raw <= 0.0) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0) * power;
}

// Round ticks for the range [low, high] of `axis`, set before the range itself: labels laid out
// at the old step over a range a thousand times wider would be a thousand times as many.
void SetRoundTicks(QValueAxis* axis, double low, double high, double ticks, double minStep) {
    const double span = high - low;
    if (!std::isfinite(span) || span <= 0.0) {
        axis->setTickType(QValueAxis::TicksFixed);
        return;
    }
    const double step = std::max(RoundStep(span, ticks), minStep);
    const double anchor = std::ceil(low / step) * step;
    if (axis->tickInterval() != step) axis->setTickInterval(step);
    if (axis->tickAnchor() != anchor) axis->setTickAnchor(anchor);
    if (axis->tickType() != QValueAxis::TicksDynamic) axis->setTickType(QValueAxis::TicksDynamic);
}

}  // namespace

const QColor& LimitLineColor() {
    static const QColor colour(200, 120, 0);
    return colour;
}

void PrepareReadingsChart(QChart* chart) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 8, 12, 4));
    chart->setBackgroundRoundness(0);
    QLocale ticks;
    ticks.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(ticks);
    chart->setLocalizeNumbers(true);
}

void AddLimitLines(QChart* chart, QValueAxis* x, QValueAxis* y,
                   std::array<QLineSeries*, 2>& lines) {
    for (QLineSeries*& line : lines) {
        line = new QLineSeries;
        line->setName(LoadString(IDS_SERIES_LIMITS));
        line->setPen(QPen(LimitLineColor(), 2, Qt::DashLine));
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
}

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
    m_steps[0]->setParent(m_areas[0]);
    for (int c = 0; c < kHistogramClasses; ++c) m_steps[c + 1]->setParent(m_areas[c]);
    m_outline->setPen(QPen(QColor(60, 60, 60), 1));
    m_chart->addSeries(m_outline);
    m_outline->attachAxis(m_axisX);
    m_outline->attachAxis(m_axisY);
    AddLimitLines(m_chart, m_axisX, m_axisY, m_limits);
    m_axisX->setRange(0.0, 1.0);
    m_axisY->setRange(0.0, 1.0);
    // As many ticks as the plot has room for, at any size (the report draws it larger).
    connect(m_chart, &QChart::plotAreaChanged, this, [this] {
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
    m_bars = histogram.Bins(bins);
    std::vector<HistogramBin> bars = m_bars;
    // Every value alike: one bar, given a width to be seen by.
    if (bars.size() == 1 && !(bars[0].High > bars[0].Low)) {
        const double half = std::max(std::abs(bars[0].Low) * 1e-4, 1e-12);
        bars[0].Low -= half;
        bars[0].High += half;
    }
    std::array<QList<QPointF>, kHistogramClasses + 1> steps;
    QList<QPointF> outline;
    quint64 tallest = 0;
    for (const HistogramBin& bar : bars) {
        quint64 total = 0;
        steps[0].append({bar.Low, 0.0});
        steps[0].append({bar.High, 0.0});
        for (int c = 0; c < kHistogramClasses; ++c) {
            total += bar.Counts[c];
            steps[c + 1].append({bar.Low, static_cast<double>(total)});
            steps[c + 1].append({bar.High, static_cast<double>(total)});
        }
        outline.append({bar.Low, 0.0});
        outline.append({bar.Low, static_cast<double>(total)});
        outline.append({bar.High, static_cast<double>(total)});
        outline.append({bar.High, 0.0});
        tallest = std::max(tallest, total);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) m_steps[i]->replace(steps[i]);
    m_outline->replace(outline);

    double low = bars.empty() ? 0.0 : bars.front().Low;
    double high = bars.empty() ? 1.0 : bars.back().High;
    const std::optional<double> lines[] = {limits.Lower, limits.Upper};
    for (const std::optional<double>& line : lines) {
        if (!line) continue;
        low = std::min(low, *line);
        high = std::max(high, *line);
    }
    const double margin = (high - low) * 0.03;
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
    UpdateOutline();
}

void CHistogramView::UpdateOutline() {
    // The narrowest bar decides: the bars of one histogram are of one width but for rounding.
    double narrowest = std::numeric_limits<double>::infinity();
    for (const HistogramBin& bar : m_bars) narrowest = std::min(narrowest, bar.High - bar.Low);
    const double span = m_axisX->max() - m_axisX->min();
    const double pixels = m_bars.size() <= 1 || !(span > 0.0)
                              ? std::numeric_limits<double>::infinity()
                              : narrowest / span * m_chart->plotArea().width();
    m_outline->setVisible(pixels >= kOutlinedBarPixels);
}

void CHistogramView::SetTicks(double low, double high, double top) {
    const QRectF area = m_chart->plotArea();
    SetRoundTicks(m_axisX, low, high, std::max(2.0, area.width() / 110.0), 0.0);
    // Counts are whole: no tick between two of them.
    SetRoundTicks(m_axisY, 0.0, top, std::max(3.0, area.height() / 50.0), 1.0);
}

}  // namespace lyr
