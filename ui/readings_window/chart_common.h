#pragma once

#include <array>

#include <QColor>

class QChart;
class QLineSeries;
class QValueAxis;

namespace lyr {

// What the Readings window's two charts, the trend and the histogram, share.

// The colour of the operator's limits, on the trend and on the histogram.
[[nodiscard]] const QColor& LimitLineColor();
// The two dashed lines of the operator's limits (lower, upper), added to `chart` on its axes;
// owned by the chart.
void AddLimitLines(QChart* chart, QValueAxis* x, QValueAxis* y, std::array<QLineSeries*, 2>& lines);
// Drawn at once, room for the plot rather than for the chart's frame (its margins took a third
// of a narrow pane's width, and the count axis's labels were elided for it), ticks in the
// window's language without group separators (a second's count is no amount).
void PrepareReadingsChart(QChart* chart);
// About `ticks` round ticks (readings/round_ticks.h) on `axis` for its range [low, high], none
// closer than `minStep`; a range without ticks falls back to the axis's fixed ones. It may be
// called before the range itself is set: labels laid out at the old step over a range a
// thousand times wider would be a thousand times as many.
void SetRoundTicks(QValueAxis* axis, double low, double high, double ticks, double minStep = 0.0);

}  // namespace lyr
