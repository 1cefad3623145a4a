#include "ui/readings_window/trace.h"

#include <algorithm>

#include <QChart>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QValueAxis>

#include "ui/judge_colors.h"

namespace lyr {

namespace {

const QColor kTraceGrey(150, 150, 150);
const QColor kBandGrey(222, 222, 222);  // opaque: a blended band cost a millisecond a redraw

constexpr int kMarkerPixels = 7;
// The least a judgement's share of the strip or the red cap of a band is drawn, in pixels.
constexpr double kLeastShare = 2.0;

// A judgement's marker as its series draws it at each point: the shape filled with the colour
// and outlined a shade darker, as a scatter series draws its own.
QImage MarkerImage(QScatterSeries::MarkerShape shape, const QColor& color) {
    QImage image(kMarkerPixels, kMarkerPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(color);
    painter.setPen(QPen(color.darker(130), 1.0));
    const QRectF box(0.5, 0.5, kMarkerPixels - 1.0, kMarkerPixels - 1.0);
    switch (shape) {
        case QScatterSeries::MarkerShapeRectangle:
            painter.drawRect(box);
            break;
        case QScatterSeries::MarkerShapeTriangle:
            painter.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomRight(),
                                          box.bottomLeft()});
            break;
        default:
            painter.drawEllipse(box);
            break;
    }
    return image;
}

}  // namespace

void CTraceLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const double dx = m_axisX->max() - m_axisX->min();
    const double dy = m_axisY->max() - m_axisY->min();
    if (m_points.isEmpty() || dx <= 0.0 || dy <= 0.0) return;
    auto x = [&](double t) { return m_area.left() + (t - m_axisX->min()) / dx * m_area.width(); };
    auto y = [&](double v) {
        return m_area.bottom() - (v - m_axisY->min()) / dy * m_area.height();
    };
    painter->save();
    painter->setClipRect(m_area);
    painter->setPen(Qt::NoPen);
    const double width = std::max(1.0, m_columnSpan / dx * m_area.width());
    const double strip = std::min(6.0, m_area.height() / 8.0);
    // One call per colour: a rectangle each would set the brush a thousand times.
    QList<QRectF> band;
    QList<QRectF> caps;  // the extremes judged HI or LO
    std::array<QList<QRectF>, TrendClasses> shares;
    band.reserve(static_cast<qsizetype>(m_bands.size()));
    for (const Band& b : m_bands) {
        const double left = x(b.T) - width / 2.0;
        const double high = y(b.High);
        const double low = y(b.Low);
        band.append(QRectF(left, high, width, std::max(1.0, low - high)));
        if (b.HighOut) caps.append(QRectF(left, high - kLeastShare / 2.0, width, kLeastShare));
        if (b.LowOut) caps.append(QRectF(left, low - kLeastShare / 2.0, width, kLeastShare));
        const std::array<double, TrendClasses> heights = Shares(b.Counts, strip, kLeastShare);
        double top = m_area.bottom() - strip;
        for (std::size_t cls = 0; cls < TrendClasses; ++cls) {
            if (heights[cls] <= 0.0) continue;
            shares[cls].append(QRectF(left, top, width, heights[cls]));
            top += heights[cls];
        }
    }
    painter->setBrush(kBandGrey);
    painter->drawRects(band);
    const QColor colors[TrendClasses] = {kJudgeGreen, kJudgeRed, kNoJudgeBlue};
    for (std::size_t cls = 0; cls < TrendClasses; ++cls) {
        painter->setBrush(colors[cls]);
        painter->drawRects(shares[cls]);
    }
    painter->setBrush(kJudgeRed);
    painter->drawRects(caps);
    painter->setPen(QPen(kTraceGrey, 1));
    QPolygonF line;
    line.reserve(m_points.size());
    std::size_t next = 0;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (next < m_breaks.size() && m_breaks[next] == i) {
            ++next;
            if (line.size() > 1) painter->drawPolyline(line);
            line.clear();
        }
        line.append(QPointF(x(m_points[i].x()), y(m_points[i].y())));
    }
    if (line.size() > 1) painter->drawPolyline(line);
    painter->restore();
}

std::array<double, TrendClasses> CTraceLine::Shares(const std::array<quint32, TrendClasses>& counts,
                                                    double strip, double least) {
    std::array<double, TrendClasses> heights = {};
    double total = 0.0;
    int present = 0;
    for (const quint32 n : counts) {
        total += n;
        present += n > 0;
    }
    if (present == 0 || strip <= 0.0) return heights;
    least = std::min(least, strip / present);
    // The classes below the least are raised to it; the others share what is left by count.
    double raised = 0.0;
    double rest = 0.0;
    for (std::size_t c = 0; c < TrendClasses; ++c) {
        if (counts[c] == 0) continue;
        if (strip * counts[c] / total < least)
            raised += least;
        else
            rest += counts[c];
    }
    for (std::size_t c = 0; c < TrendClasses; ++c) {
        if (counts[c] == 0) continue;
        const double share = strip * counts[c] / total;
        heights[c] = share < least ? least : (strip - raised) * counts[c] / rest;
    }
    return heights;
}

QScatterSeries* JudgementSeries(const QString& name, const QColor& color,
                                QScatterSeries::MarkerShape shape) {
    auto* s = new QScatterSeries;
    s->setName(name);
    s->setColor(color);
    s->setBorderColor(color.darker(130));
    s->setMarkerShape(shape);
    s->setMarkerSize(kMarkerPixels);
    // Drawn as one image per point: a scatter series' own markers are a graphics item
    // each, and replacing a thousand of them took most of a redraw's time.
    s->setLightMarker(MarkerImage(shape, color));
    return s;
}

TraceOfColumns TraceOf(const std::vector<TrendColumn>& columns) {
    // A column of one or two points shows them as they are; a thinned one its band, its share
    // of each judgement and its mean in the judgement of most of its points. Extremes alone
    // would be the HI and LO readings, and a run of half IN would look all red.
    TraceOfColumns out;
    out.trace.reserve(static_cast<qsizetype>(columns.size()) * 2);
    auto mark = [&](const TrendPoint& p) {
        out.markers.push_back(p);
        const QPointF point(p.T, p.V);
        out.trace.append(point);
        if (p.J == Judgement::In)
            out.in.append(point);
        else if (p.J == Judgement::None)
            out.none.append(point);
        else
            out.hiLo.append(point);
    };
    const auto judgedOut = [](Judgement j) { return j == Judgement::Hi || j == Judgement::Lo; };
    for (const TrendColumn& c : columns) {
        if (c.Gap && !out.trace.isEmpty()) out.breaks.push_back(static_cast<int>(out.trace.size()));
        if (c.Count() <= 2) {
            const bool lowFirst = c.Low.T <= c.High.T;
            mark(lowFirst ? c.Low : c.High);
            if (c.Low.T != c.High.T || c.Low.V != c.High.V) mark(lowFirst ? c.High : c.Low);
        } else {
            out.bands.push_back(
                {c.T, c.Low.V, c.High.V, c.Counts, judgedOut(c.Low.J), judgedOut(c.High.J)});
            mark(TrendPoint{c.T, c.Mean, c.Majority(), c.Gap});
        }
    }
    return out;
}

}  // namespace lyr
