#pragma once

#include <array>
#include <vector>

#include <QChart>
#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QScatterSeries>
#include <QString>
#include <QValueAxis>

#include "readings/reading_log.h"

// The Readings window's trace: its judgements' series and the thinned trend drawn through them.

namespace lyr {

inline const QColor kNoJudgeBlue(40, 90, 200);

// The grey line through the trend's points, drawn under their markers, and, where the points
// were thinned, the band from each column's lowest to its highest value and a strip along the
// plot's foot with the column's share of each judgement. However few they are among a column's
// points, HI and LO readings stay in sight: an extreme of the band that is one is capped in
// red, and each judgement a column holds has at least a sliver of the strip (a hundredth of a
// million readings would be under a pixel of it). A line series would draw the line, but
// at each change it strokes its whole outline for hit testing, which took about half of a
// redraw; this item maps its points when it paints and draws one polyline per stretch the run
// had its meter.
class CTraceLine final : public QGraphicsItem {
  public:
    struct Band {
        double T;
        double Low;
        double High;
        std::array<quint32, TrendClasses> Counts;
        bool LowOut = false;  // the lowest value was judged HI or LO
        bool HighOut = false;
    };

    // The heights of the strip's shares of `counts` on a strip `strip` pixels high: each class
    // that has any points at least `least` pixels (or an equal part of the strip where it
    // is lower than that for all of them), the rest as the counts share it out.
    [[nodiscard]] static std::array<double, TrendClasses> Shares(
        const std::array<quint32, TrendClasses>& counts, double strip, double least);

    CTraceLine(QChart* chart, const QValueAxis* axisX, const QValueAxis* axisY)
        : QGraphicsItem(chart), m_chart(chart), m_axisX(axisX), m_axisY(axisY) {
        // Above the grid and the axes, below the series' markers.
        setZValue(3.5);
    }

    // The points in the axes' units; a stretch starts at each index of `breaks`. The bands are
    // `columnSpan` seconds wide.
    void SetPoints(QList<QPointF> points, std::vector<int> breaks, std::vector<Band> bands,
                   double columnSpan) {
        m_points = std::move(points);
        m_breaks = std::move(breaks);
        m_bands = std::move(bands);
        m_columnSpan = columnSpan;
        update();
    }

    // The plot area moved or was resized (the window, the legend, the axis labels).
    void PlotAreaChanged() {
        prepareGeometryChange();
        m_area = m_chart->plotArea();
    }

    [[nodiscard]] QRectF boundingRect() const override { return m_area; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

  private:
    QChart* m_chart;
    const QValueAxis* m_axisX;
    const QValueAxis* m_axisY;
    QList<QPointF> m_points;
    std::vector<int> m_breaks;
    std::vector<Band> m_bands;
    double m_columnSpan = 0.0;
    QRectF m_area;
};

// A judgement's series: each judgement has a shape of its own besides its colour (and its name
// in the legend), so the chart reads the same to an operator who cannot tell red from green.
[[nodiscard]] QScatterSeries* JudgementSeries(const QString& name, const QColor& color,
                                              QScatterSeries::MarkerShape shape);

// What the chart draws for the decimated columns of a trend: the markers (kept for tests), the
// trace's points with the indices where the meter was away, the bands of the thinned columns,
// and the markers' places by judgement.
struct TraceOfColumns {
    std::vector<TrendPoint> markers;
    QList<QPointF> trace;
    std::vector<int> breaks;
    std::vector<CTraceLine::Band> bands;
    QList<QPointF> in;
    QList<QPointF> hiLo;
    QList<QPointF> none;
};
[[nodiscard]] TraceOfColumns TraceOf(const std::vector<TrendColumn>& columns);

}  // namespace lyr
