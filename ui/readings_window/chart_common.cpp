/*
 * Helpers both Readings charts use to prepare a chart, draw the operator's two limit lines and put
 * round ticks on a value axis. Each one works only on the chart or axis it is given; the limit
 * colour is the only value they share.
 */
#include "ui/readings_window/chart_common.h"

#include <optional>

#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLocale>
#include <QMargins>
#include <QPen>
#include <QValueAxis>

#include "readings/round_ticks.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

const QColor& LimitLineColor() {
    // Made on the first call, so the trend and the histogram get the same object by reference.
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
        // Qt needs a series added to its chart before it can attach an axis, so addSeries comes
        // first.
        line->attachAxis(x);
        line->attachAxis(y);
    }
}

void SetRoundTicks(QValueAxis* axis, double low, double high, double ticks, double minStep) {
    const std::optional<RoundTicks> round = RoundTicksOver(low, high, ticks, minStep);
    // The range has no round ticks. The axis keeps its interval and anchor and falls back to fixed
    // ticks.
    if (!round) {
        axis->setTickType(QValueAxis::TicksFixed);
        return;
    }
    // Each property is set only when it differs, so an unchanged range sets nothing on the axis.
    if (axis->tickInterval() != round->Step) axis->setTickInterval(round->Step);
    if (axis->tickAnchor() != round->Anchor) axis->setTickAnchor(round->Anchor);
    if (axis->tickType() != QValueAxis::TicksDynamic) axis->setTickType(QValueAxis::TicksDynamic);
}

}  // namespace lyr
