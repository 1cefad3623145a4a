#pragma once

#include <array>
#include <vector>

#include <QChartView>

#include "readings/capability.h"

class QAreaSeries;
class QChart;
class QLineSeries;
class QValueAxis;

namespace lyr {

// The Readings window's histogram: the captured values in bars stacked by judgement class (IN,
// HI or LO, none: the trend's colours), and the operator's limits as upright lines. It is drawn
// from the fine bins the reading log keeps (readings/capability.h), so a redraw costs the same
// after a million readings as after ten.
class CHistogramView final : public QChartView {
  public:
    explicit CHistogramView(QWidget* parent = nullptr);

    // Draws `histogram` in about `bins` bars (0: chosen from the values) with `limits`.
    void Redraw(const CValueHistogram& histogram, int bins, const ValueLimits& limits);

    // The bars drawn now and the limit lines' places (NaN for a line not drawn), for tests.
    [[nodiscard]] const std::vector<HistogramBin>& Bars() const { return m_bars; }
    [[nodiscard]] std::array<double, 2> LimitLines() const;
    [[nodiscard]] QValueAxis* AxisX() const { return m_axisX; }
    [[nodiscard]] QValueAxis* AxisY() const { return m_axisY; }

  private:
    // The edges are drawn on bars at least this many pixels wide; on narrower ones a pixel of
    // edge each side would be all there is of a bar (200 bars across 400 pixels draw black).
    static constexpr double kOutlinedBarPixels = 5.0;

    // Shows the bars' edges or not, for the bars' width on the plot now.
    void UpdateOutline();
    // Round ticks for the value range [low, high] and the count range [0, top].
    void SetTicks(double low, double high, double top);

    QChart* m_chart;  // owned by this view
    QValueAxis* m_axisX;
    QValueAxis* m_axisY;
    // Each class's area lies between the running total below it and the one including it; the
    // line series are the areas' children.
    std::array<QLineSeries*, kHistogramClasses + 1> m_steps = {};
    std::array<QAreaSeries*, kHistogramClasses> m_areas = {};
    QLineSeries* m_outline;  // each bar's edges, so that bars of one height stay apart
    std::array<QLineSeries*, 2> m_limits = {};  // lower, upper
    std::vector<HistogramBin> m_bars;
};

}  // namespace lyr
