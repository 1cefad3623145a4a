// The Readings window's trend: built, redrawn from the log's thinned columns when it is stale,
// with round ticks, and zoomed and panned by the wheel, the middle button and the keys.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFont>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMargins>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSpinBox>
#include <QValueAxis>
#include <QWheelEvent>

#include "readings/round_ticks.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/chart_common.h"
#include "ui/readings_window/histogram.h"
#include "ui/readings_window/readings_window.h"
#include "ui/readings_window/trace.h"

namespace lyr {

namespace {

constexpr qint64 kChartSpacingMs = 500;
// Pixels per decimation column: two points (lowest, highest) per two pixels.
constexpr int kColumnPixels = 2;
constexpr qint64 kHistogramSpacingMs = 1000;

// [low, high] widened to the limits, so that the distance to them shows; `any` says whether
// it held values before. True when it holds any now.
bool WithLimits(const ValueLimits& limits, bool any, double& low, double& high) {
    for (const std::optional<double>& limit : {limits.Lower, limits.Upper}) {
        if (!limit) continue;
        low = any ? std::min(low, *limit) : *limit;
        high = any ? std::max(high, *limit) : *limit;
        any = true;
    }
    return any;
}

}  // namespace

void CReadingsWindow::BuildChart() {
    m_chartView->setChart(m_chart);
    m_chartView->setRenderHint(QPainter::Antialiasing, false);
    m_chartView->setRubberBand(QChartView::RectangleRubberBand);
    m_chartView->viewport()->installEventFilter(this);
    m_chartView->installEventFilter(this);
    m_chartView->setFocusPolicy(Qt::StrongFocus);
    m_chartView->setAccessibleName(LoadString(IDS_ACC_CHART));
    m_chartView->setAccessibleDescription(LoadString(IDS_ACC_CHART_DESC));
    PrepareReadingsChart(m_chart);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    // A name the legend had to shorten is shown whole under the pointer.
    m_chart->legend()->setShowToolTips(true);
    // One row of four names under a plot 300 pixels wide, in German too.
    QFont legendFont = m_chart->legend()->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
    m_chart->legend()->setFont(legendFont);
    // The legend draws each judgement's marker as the chart does (its shape, not only its colour).
    m_chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    m_axisX = new QValueAxis;
    m_axisX->setTitleText(LoadString(IDS_AXIS_ELAPSED));
    // With localised numbers Qt draws a label only for a format with its precision.
    m_axisX->setLabelFormat(QStringLiteral("%.6g"));
    m_axisY = new QValueAxis;
    m_axisY->setTitleText(LoadString(IDS_AXIS_VALUE));
    m_axisY->setLabelFormat(QStringLiteral("%.6g"));
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);

    // Owned by the chart (its parent item).
    m_trace = new CTraceLine(m_chart, m_axisX, m_axisY);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { m_trace->PlotAreaChanged(); });
    m_seriesIn =
        JudgementSeries(LoadString(IDS_SERIES_IN), kJudgeGreen, QScatterSeries::MarkerShapeCircle);
    m_seriesHiLo = JudgementSeries(LoadString(IDS_SERIES_HI_LO), kJudgeRed,
                                   QScatterSeries::MarkerShapeRectangle);
    m_seriesNone = JudgementSeries(LoadString(IDS_SERIES_NONE), kNoJudgeBlue,
                                   QScatterSeries::MarkerShapeTriangle);
    for (QScatterSeries* s : {m_seriesIn, m_seriesHiLo, m_seriesNone}) {
        m_chart->addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    AddLimitLines(m_chart, m_axisX, m_axisY, m_trendLimits);
    // One entry in the legend for both lines.
    for (QLegendMarker* marker : m_chart->legend()->markers(m_trendLimits[1]))
        marker->setVisible(false);
    m_axisX->setRange(0.0, 1.0);
    m_axisY->setRange(0.0, 1.0);
    connect(m_axisX, &QValueAxis::rangeChanged, this, [this] { OnAxisRangeChanged(); });
    connect(m_axisY, &QValueAxis::rangeChanged, this, [this] { OnAxisRangeChanged(); });
}

void CReadingsWindow::RefreshChart() {
    m_chartQueued = false;
    m_chartDue = false;
    if ((!m_chartClock.isValid() || m_chartClock.elapsed() >= kChartSpacingMs || m_chartDirty ||
         m_chartGeneration != Log().Generation()) &&
        ChartStale()) {
        RedrawChart();
        return;
    }
    // A long run's trend is drawn less and less often, but its histogram takes every reading:
    // it is drawn on its own once a second while readings come (a redraw is 1024 additions).
    if (Log().Histogram().Count() != m_histogramCount &&
        (!m_histogramClock.isValid() || m_histogramClock.elapsed() >= kHistogramSpacingMs))
        RedrawHistogram();
}

void CReadingsWindow::RedrawHistogram() {
    m_histogram->Redraw(Log().Histogram(), m_bins->value(), Log().Limits());
    m_histogramCount = Log().Histogram().Count();
    m_histogramClock.start();
}

bool CReadingsWindow::ChartStale() const {
    const CTrendSeries& trend = Log().Trend();
    const int columns = static_cast<int>(m_chart->plotArea().width()) / kColumnPixels;
    if (m_chartGeneration != Log().Generation() || m_chartDirty || m_chartColumns != columns)
        return true;
    if (trend.Total() == m_chartTotal) return false;
    // New points change the picture once they fill a pixel column of their own: before that
    // they would only move the last column's extremes by a pixel. So a long run's chart is
    // drawn less often the longer it gets (once every 110 s on a day's axis), and a short
    // run's as often as the timer allows.
    if (m_chartTotal == 0) return true;
    const double column = (m_axisX->max() - m_axisX->min()) / std::max(columns, 1);
    if (!m_follow->isChecked() && m_chartLastTime >= m_axisX->max()) return false;  // off screen
    return trend.LastTime() - m_chartLastTime >= column;
}

void CReadingsWindow::RedrawChart() {
    const CTrendSeries& trend = Log().Trend();
    const int columns = std::max(1, static_cast<int>(m_chart->plotArea().width()) / kColumnPixels);
    double t0 = m_axisX->min();
    double t1 = m_axisX->max();
    if (m_chartGeneration != Log().Generation()) {
        m_chartGeneration = Log().Generation();
        // A new run: its chart follows it from the start.
        if (!m_follow->isChecked()) m_follow->setChecked(true);
    }
    if (m_follow->isChecked()) {
        t0 = trend.FirstTime();
        t1 = std::max(trend.LastTime(), t0 + 1.0);
    }
    trend.Decimate(t0, t1, columns, m_columns);

    TraceOfColumns shapes = TraceOf(m_columns);
    m_points = std::move(shapes.markers);
    m_trace->SetPoints(std::move(shapes.trace), std::move(shapes.breaks), std::move(shapes.bands),
                       (t1 - t0) / columns);
    m_seriesIn->replace(shapes.in);
    m_seriesHiLo->replace(shapes.hiLo);
    m_seriesNone->replace(shapes.none);

    if (m_follow->isChecked()) {
        double low = 0.0;
        double high = 1.0;
        const bool any =
            WithLimits(Log().Limits(), trend.ValueRange(t0, t1, columns, low, high), low, high);
        if (!any) {
            low = 0.0;
            high = 1.0;
        }
        // Halves first: the span of +-1.7E308 is beyond the range of numbers.
        const double half = high / 2.0 - low / 2.0;
        const double margin = half > 0.0 ? half * 0.1 : std::max(std::abs(low), 1.0) * 0.05;
        m_settingRange = true;
        // The step of the last range on a range a thousand times wider would lay out a thousand
        // times as many ticks: a wider step goes first.
        const QRectF area = m_chart->plotArea();
        for (const auto& [axis, span, ticks] :
             {std::tuple{m_axisX, t1 - t0, area.width() / 100.0},
              std::tuple{m_axisY, high / 2.0 - low / 2.0 + margin, area.height() / 100.0}}) {
            const double step = RoundStep(span / std::max(ticks, 1.0));
            if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() < step)
                axis->setTickInterval(step);
        }
        m_axisX->setRange(t0, t1);
        m_axisY->setRange(std::max(low - margin, -std::numeric_limits<double>::max()),
                          std::min(high + margin, std::numeric_limits<double>::max()));
        m_settingRange = false;
        // Round tick values the operator can read at a glance, on a range the run fills.
        SetNiceTicks();
    }
    UpdateTrendLimits();
    RedrawHistogram();
    m_chartColumns = columns;
    m_chartTotal = trend.Total();
    m_chartLastTime = trend.LastTime();
    m_chartDirty = false;
    m_chartClock.start();
    ++m_redraws;
}

void CReadingsWindow::SetNiceTicks() {
    // About one tick per 100 pixels across and per 50 up, at least three on each axis.
    const QRectF area = m_chart->plotArea();
    SetRoundTicks(m_axisX, m_axisX->min(), m_axisX->max(), std::max(3.0, area.width() / 100.0));
    SetRoundTicks(m_axisY, m_axisY->min(), m_axisY->max(), std::max(3.0, area.height() / 50.0));
}

void CReadingsWindow::OnAxisRangeChanged() {
    m_trace->update();  // it maps its points by the axes when it paints
    if (m_settingRange) return;
    UpdateTrendLimits();
    SetNiceTicks();
    // The operator zoomed or panned: the chart stays where they put it, drawn anew for that
    // range at the next refresh.
    if (m_follow->isChecked()) m_follow->setChecked(false);
    m_chartDirty = true;
}

bool CReadingsWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_chartView && e->type() == QEvent::KeyPress)
        return ChartKey(static_cast<QKeyEvent*>(e)->key());
    if (watched != m_chartView->viewport()) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::Wheel: {
            // The wheel zooms the time axis about the pointer.
            const auto* wheel = static_cast<QWheelEvent*>(e);
            const double factor = wheel->angleDelta().y() > 0 ? 0.8 : 1.25;
            const QRectF area = m_chart->plotArea();
            const double x =
                std::clamp((wheel->position().x() - area.left()) / area.width(), 0.0, 1.0);
            const double t0 = m_axisX->min();
            const double t1 = m_axisX->max();
            const double at = t0 + (t1 - t0) * x;
            m_axisX->setRange(at - (at - t0) * factor, at + (t1 - at) * factor);
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() != Qt::MiddleButton) return false;
            m_lastPan = mouse->position().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            if (!(mouse->buttons() & Qt::MiddleButton)) return false;
            // Drag with the middle button pans.
            const QPoint now = mouse->position().toPoint();
            m_chart->scroll(m_lastPan.x() - now.x(), now.y() - m_lastPan.y());
            m_lastPan = now;
            return true;
        }
        default:
            return false;
    }
}

bool CReadingsWindow::ChartKey(int key) {
    // The keyboard's zoom and pan: plus and minus zoom the time axis about its middle, the
    // arrows move it by a tenth of its span, Home brings the whole run back (Follow).
    const double t0 = m_axisX->min();
    const double t1 = m_axisX->max();
    const double span = t1 - t0;
    switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_axisX->setRange(t0 + span * 0.1, t1 - span * 0.1);
            return true;
        case Qt::Key_Minus:
            m_axisX->setRange(t0 - span * 0.125, t1 + span * 0.125);
            return true;
        case Qt::Key_Left:
            m_axisX->setRange(t0 - span * 0.1, t1 - span * 0.1);
            return true;
        case Qt::Key_Right:
            m_axisX->setRange(t0 + span * 0.1, t1 + span * 0.1);
            return true;
        case Qt::Key_Home:
            m_follow->setChecked(true);
            return true;
        default:
            return false;
    }
}

}  // namespace lyr
