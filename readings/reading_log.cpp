/*
 * Keeps what a run shows for the Readings window: every reading goes as a fixed-size row into a
 * bounded ring, and captured readings feed running statistics, a multi-level trend, a histogram
 * and a count of values outside the limits. CReadingLog::Add stores the row, and a captured
 * reading, now or later through MarkLastCaptured, passes through Capture. Capture sends every
 * captured reading to the statistics but only numeric ones to the trend, histogram and outside
 * count. Start clears all of this except the limits. Charts read the trend through Visit, which
 * Decimate and ValueRange share, and figures are written in the notation learned from the reading
 * texts.
 */
#include "readings/reading_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace lyr {

namespace {

// Zero-fills the field first so that a shorter text stays terminated; a text of N bytes or more is
// cut to N and left with no terminator. For example, "+1.2345E-03" (11 bytes) in the 16-byte Value
// field leaves 5 zero bytes.
template <std::size_t N>
void StoreText(std::array<char, N>& field, QStringView text) {
    field.fill('\0');
    const QByteArray latin1 = text.toLatin1();
    std::memcpy(field.data(), latin1.constData(),
                std::min<std::size_t>(N, static_cast<std::size_t>(latin1.size())));
}

template <std::size_t N>
QString LoadText(const std::array<char, N>& field) {
    // A full field has no zero byte, so find returns end() and all N characters are read.
    const auto* end = std::find(field.begin(), field.end(), '\0');
    return QString::fromLatin1(field.data(), end - field.begin());
}

// Level l of the trend groups 4^l points.
constexpr int kLevelShift = 2;
// 2^-23: a bucket's sum of 4^11 = 2^22 values up to the largest number stays a number.
constexpr double kSumScale = 1.0 / 8388608.0;
// Guards the bound in kSumScale's comment for the coarsest level. With kLevels raised to 13 the
// product becomes 2^24 * 2^-23 = 2, and compilation fails here.
static_assert(static_cast<double>(quint64{1} << (kLevelShift * (CTrendSeries::kLevels - 1))) *
                  kSumScale <=
              1.0);

// The histogram's bars are coloured as the trend's classes, by the same numbers.
static_assert(static_cast<int>(HistogramClass::In) == TrendIn);
// Capture casts a TrendClass straight to HistogramClass, so reordering either enum stops the build
// here instead of miscolouring bars.
static_assert(static_cast<int>(HistogramClass::HiLo) == TrendHiLo);
static_assert(static_cast<int>(HistogramClass::None) == TrendNone);
static_assert(kHistogramClasses == TrendClasses);

}  // namespace

// HI and LO share one class; None falls out of the switch to TrendNone, and so does any value the
// switch does not name.
TrendClass TrendClassOf(Judgement judgement) {
    switch (judgement) {
        case Judgement::In:
            return TrendIn;
        case Judgement::Hi:
        case Judgement::Lo:
            return TrendHiLo;
        case Judgement::None:
            break;
    }
    return TrendNone;
}

// Ties favour IN, then HI/LO. Counts do not separate HI from LO, so Lo is reported only when both
// extreme points are Lo; anything else is Hi. Counts {2, 2, 1} give In.
Judgement TrendColumn::Majority() const {
    if (Counts[TrendIn] >= Counts[TrendHiLo] && Counts[TrendIn] >= Counts[TrendNone])
        return Judgement::In;
    if (Counts[TrendHiLo] >= Counts[TrendNone])
        return High.J == Judgement::Lo && Low.J == Judgement::Lo ? Judgement::Lo : Judgement::Hi;
    return Judgement::None;
}

double ReadingValueOf(QStringView text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

QString LoggedReading::ValueText() const { return LoadText(Value); }
QString LoggedReading::JudgeText() const { return LoadText(Judge); }
QString LoggedReading::TemperatureText() const { return LoadText(Temperature); }

// ---------------------------------------------------------------------------------------------

namespace {

// The notation of a text already known to be a number.
ValueNotation NotationOfNumber(QStringView text) {
    const QStringView t = text.trimmed();
    ValueNotation n;
    n.Plus = t.startsWith(u'+');
    // The letter that is absent gives -1, so max picks whichever one occurs.
    const qsizetype e = std::max(t.indexOf(u'E'), t.indexOf(u'e'));
    const QStringView mantissa = e >= 0 ? t.left(e) : t;
    const qsizetype point = mantissa.indexOf(u'.');
    n.Decimals = point >= 0 ? static_cast<int>(mantissa.size() - point - 1) : 0;
    n.Exponent = e >= 0;
    if (n.Exponent) {
        QStringView exponent = t.mid(e + 1);
        if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) exponent = exponent.mid(1);
        n.ExponentDigits = static_cast<int>(exponent.size());
    }
    // A text of a hundred digits is no meter's notation: the figures stay readable.
    n.Decimals = std::clamp(n.Decimals, 0, 15);
    n.ExponentDigits = std::clamp(n.ExponentDigits, 1, 3);
    return n;
}

}  // namespace

// On false the caller's notation is left as it was.
bool ValueNotation::Of(QStringView text, ValueNotation& notation) {
    if (!std::isfinite(ReadingValueOf(text))) return false;
    notation = NotationOfNumber(text);
    return true;
}

// Example: 0.0012345 with 4 decimals gives "1.2345E-03"; e is 6 and mid(e + 2) skips the E and its
// sign. With ExponentDigits 1 the zero is stripped to give "E-3"; with 3, rightJustified pads it
// to "E-003".
QString FormatFigure(double value, const ValueNotation& notation, QStringView decimalMark) {
    if (!std::isfinite(value)) return QStringLiteral("-");
    QString text;
    if (notation.Exponent) {
        text = QString::number(value, 'E', notation.Decimals);
        // Qt writes at least two exponent digits; the meter's count, at least as many as needed.
        const qsizetype e = text.indexOf(u'E');
        QString digits = text.mid(e + 2);
        while (digits.size() > notation.ExponentDigits && digits.startsWith(u'0'))
            digits.remove(0, 1);
        text = text.left(e + 2) + digits.rightJustified(notation.ExponentDigits, u'0');
    } else {
        text = QString::number(value, 'f', notation.Decimals);
    }
    // Zero also gets the "+", since only a leading "-" blocks it.
    if (notation.Plus && !text.startsWith(u'-')) text.prepend(u'+');
    if (decimalMark != u".") text.replace(u'.', decimalMark.toString());
    return text;
}

// Example: 99.96 rounds to 100.0 and is held at 99.9; 0.04 rounds to 0.0 and is raised to 0.1.
QString FormatPercent(double percent, QStringView decimalMark) {
    if (!std::isfinite(percent)) return QStringLiteral("-");
    double shown = std::round(percent * 10.0) / 10.0;
    if (shown >= 100.0 && percent < 100.0) shown = 99.9;
    if (shown <= 0.0 && percent > 0.0) shown = 0.1;
    QString text = QString::number(shown, 'f', 1);
    if (decimalMark != u".") text.replace(u'.', decimalMark.toString());
    return text + QStringLiteral(" %");
}

void CRunStatistics::Add(QStringView valueText, ::lyr::Judgement judgement, qint64 elapsedMs) {
    const double value = ReadingValueOf(valueText);
    if (std::isfinite(value)) NoteNotation(valueText);
    Add(value, judgement, elapsedMs);
}

// The first number replaces the defaults outright; later ones only widen them. For example,
// "1.23E-03" followed by "1.2345E-03" leaves 4 decimals.
void CRunStatistics::NoteNotation(QStringView valueText) {
    const ValueNotation notation = NotationOfNumber(valueText);
    if (!m_notationSeen) {
        m_notation = notation;
        m_notationSeen = true;
        return;
    }
    // The finest seen: a meter that changes its range may drop a digit for a while.
    m_notation.Decimals = std::max(m_notation.Decimals, notation.Decimals);
    m_notation.Exponent = m_notation.Exponent || notation.Exponent;
    m_notation.ExponentDigits = std::max(m_notation.ExponentDigits, notation.ExponentDigits);
    m_notation.Plus = m_notation.Plus || notation.Plus;
}

// Every reading counts toward the count, the times and its judgement; only finite values reach
// min, max, mean and variance.
void CRunStatistics::Add(double value, ::lyr::Judgement judgement, qint64 elapsedMs) {
    if (m_count == 0) m_firstMs = elapsedMs;
    m_lastMs = elapsedMs;
    ++m_count;
    switch (judgement) {
        case Judgement::Hi:
            ++m_hi;
            break;
        case Judgement::In:
            ++m_in;
            break;
        case Judgement::Lo:
            ++m_lo;
            break;
        case Judgement::None:
            break;
    }
    if (!std::isfinite(value)) return;
    ++m_numeric;
    if (m_numeric == 1) {
        m_min = m_max = value;
    } else {
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    // A larger magnitude raises the scale: the figures so far are rescaled by a power of two.
    int exponent = 0;
    (void)std::frexp(value, &exponent);
    if (value != 0.0 && exponent > m_scale) {
        // Example: going from scale 3 to exponent 7 shifts the mean by 2^-4 and m2 by 2^-8,
        // because m2 holds squares.
        m_mean = std::ldexp(m_mean, m_scale - exponent);
        m_m2 = std::ldexp(m_m2, 2 * (m_scale - exponent));
        m_scale = exponent;
    }
    // Every scaled value is below 1 in magnitude, so delta stays below 2 and m2 grows by less
    // than 4 per reading.
    const double scaled = std::ldexp(value, -m_scale);
    const double delta = scaled - m_mean;
    m_mean += delta / static_cast<double>(m_numeric);
    m_m2 += delta * (scaled - m_mean);
}

// Both figures are unscaled by ldexp. m2 is in units of 2^(2 * scale), so the square root is taken
// first and then multiplied by 2^scale; a result beyond double's range becomes infinity.
double CRunStatistics::Mean() const { return m_numeric > 0 ? std::ldexp(m_mean, m_scale) : kNaN; }

double CRunStatistics::StandardDeviation() const {
    if (m_numeric < 2) return kNaN;
    return std::ldexp(std::sqrt(m_m2 / static_cast<double>(m_numeric - 1)), m_scale);
}

// Readings judged None are left out of the denominator.
double CRunStatistics::YieldPercent() const {
    const quint64 judged = m_hi + m_in + m_lo;
    if (judged == 0) return kNaN;
    return 100.0 * static_cast<double>(m_in) / static_cast<double>(judged);
}

// n captures span n - 1 intervals: 11 captures over 5000 ms give 2 per second. Equal first and
// last times give NaN rather than a division by zero.
double CRunStatistics::ReadingsPerSecond() const {
    if (m_count < 2 || m_lastMs <= m_firstMs) return kNaN;
    return static_cast<double>(m_count - 1) * 1000.0 / static_cast<double>(m_lastMs - m_firstMs);
}

// ---------------------------------------------------------------------------------------------

CTrendSeries::CTrendSeries(std::size_t pointCapacity, std::size_t minBuckets)
    : m_points(pointCapacity) {
    m_levels.reserve(kLevels - 1);
    for (int level = 1; level < kLevels; ++level) {
        // Example: with a capacity of 1,000,000, level 1 gets 250,001 buckets; level 5 gets 976 +
        // 1 = 977, which is raised to the minimum of 4096. That is why the coarse levels span far
        // more of the run than level 0.
        const std::size_t buckets = (pointCapacity >> (kLevelShift * level)) + 1;
        m_levels.emplace_back(std::max(buckets, std::max<std::size_t>(minBuckets, 1)));
    }
}

void CTrendSeries::Clear() {
    m_points.Clear();
    for (auto& level : m_levels) level.Clear();
}

// position is the point's index in the whole run, and its bucket at level l is position >> 2l. So
// the ring's Total equals that bucket + 1 exactly while the bucket is still filling. Example:
// point 21 falls in level-1 bucket 5; point 20 pushed that bucket, and 21 merges into Back.
void CTrendSeries::Add(const TrendPoint& point) {
    const quint64 position = m_points.Total();
    m_points.Push(point);
    const std::size_t cls = TrendClassOf(point.J);
    for (int level = 1; level < kLevels; ++level) {
        CReadingRing<Bucket>& buckets = m_levels[static_cast<std::size_t>(level - 1)];
        const quint64 bucket = position >> (kLevelShift * level);
        if (buckets.Total() == bucket + 1) {
            Bucket& b = buckets.Back();
            if (point.V < b.Low.V) b.Low = point;
            if (point.V > b.High.V) b.High = point;
            b.TSum += point.T;
            b.VSum += point.V * kSumScale;
            ++b.Counts[cls];
            b.Gap = b.Gap || point.Gap;
        } else {
            // Fields in declaration order: TFirst, Low, High, TSum, VSum, Counts, Gap.
            Bucket b{point.T, point, point, point.T, point.V * kSumScale, {}, point.Gap};
            b.Counts[cls] = 1;
            buckets.Push(b);
        }
    }
}

double CTrendSeries::FirstTime() const {
    if (m_points.Empty()) return 0.0;
    // The coarsest level still holds the run's first point's bucket.
    const CReadingRing<Bucket>& top = m_levels.back();
    // If the coarsest ring still holds bucket 0, its TFirst is the run's first time; otherwise the
    // oldest point of level 0 is used.
    return top.First() == 0 ? top.At(0).TFirst : m_points.At(m_points.First()).T;
}

double CTrendSeries::LastTime() const {
    return m_points.Empty() ? 0.0 : m_points.At(m_points.Total() - 1).T;
}

namespace {

// The first position in [first, total) of `ring` whose entry's time is after `t`.
template <typename Ring, typename Time>
quint64 UpperPosition(const Ring& ring, double t, Time time) {
    // A binary search that needs times non-decreasing by position; it returns Total() when no
    // entry is after t.
    quint64 low = ring.First();
    quint64 high = ring.Total();
    while (low < high) {
        const quint64 mid = low + (high - low) / 2;
        if (time(ring.At(mid)) <= t)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// A pixel column as Decimate fills it; Extremes once a point has given it its lowest and highest.
struct DecimationColumn {
    TrendColumn C;
    bool Extremes = false;
};

// `p` as the column's lowest or highest point when it is either.
void TakeExtreme(DecimationColumn& col, const TrendPoint& p) {
    if (!col.Extremes) {
        col.C.Low = col.C.High = p;
        col.Extremes = true;
        return;
    }
    if (p.V < col.C.Low.V) col.C.Low = p;
    if (p.V > col.C.High.V) col.C.High = p;
}

// Points counted by judgement in `counts`, of mean time `tMean` and mean value `mean`, into the
// column's counts and means.
void AddToMeans(TrendColumn& c, const std::array<quint32, TrendClasses>& counts, double tMean,
                double mean) {
    // The two weights sum to 1. Example: 3 points of mean 2 joined by a 1-point bucket of mean 6
    // give 2 * 0.75 + 6 * 0.25 = 3.
    const auto had = static_cast<double>(c.Count());
    quint64 added = 0;
    for (std::size_t k = 0; k < TrendClasses; ++k) {
        c.Counts[k] += counts[k];
        added += counts[k];
    }
    const double now = had + static_cast<double>(added);
    // Weighted, not by the difference to the mean, which overflows for +-1.7E308.
    c.Mean = c.Mean * (had / now) + mean * (static_cast<double>(added) / now);
    c.T = c.T * (had / now) + tMean * (static_cast<double>(added) / now);
}

// The column as it is drawn: a column of extremes only is placed between them, one of means
// only shows its mean as both; nullopt for a column nothing fell in.
std::optional<TrendColumn> Finished(DecimationColumn col) {
    // Halves are added separately so that Low + High cannot overflow near the limits of double.
    if (!col.Extremes && col.C.Count() == 0) return std::nullopt;
    if (!col.Extremes) col.C.Low = col.C.High = TrendPoint{col.C.T, col.C.Mean, col.C.Majority()};
    if (col.C.Count() == 0) {
        col.C.T = (col.C.Low.T + col.C.High.T) / 2.0;
        col.C.Mean = col.C.Low.V / 2.0 + col.C.High.V / 2.0;
    }
    return col.C;
}

}  // namespace

// Budget is 4 entries per column. Level 0 is used when it reaches back to t0 and few enough of its
// points fall in the range; otherwise levels go from finest to coarsest, skipping those that start
// after t0 or exceed the budget. The coarsest level is taken regardless. The callback flags tell
// whether Low, High and the mean time lie in [t0, t1].
template <typename F>
void CTrendSeries::Visit(double t0, double t1, int columns, F&& visit) const {
    if (m_points.Empty() || !(t1 >= t0) || columns <= 0) return;
    const quint64 budget = 4 * static_cast<quint64>(columns);

    // Level 0 when it reaches back to t0 and few enough of its points fall in the range.
    auto pointTime = [](const TrendPoint& p) { return p.T; };
    if (m_points.First() == 0 || m_points.At(m_points.First()).T <= t0) {
        // Stepping just below t0 makes begin the first point with T >= t0, since UpperPosition
        // finds entries strictly after its time.
        const quint64 begin = UpperPosition(m_points, std::nextafter(t0, -INFINITY), pointTime);
        const quint64 end = UpperPosition(m_points, t1, pointTime);
        if (end - begin <= budget) {
            for (quint64 i = begin; i < end; ++i) {
                const TrendPoint& p = m_points.At(i);
                Bucket b{p.T, p, p, p.T, p.V * kSumScale, {}, p.Gap};
                b.Counts[TrendClassOf(p.J)] = 1;
                visit(b, true, true, true);
            }
            return;
        }
    }
    auto bucketTime = [](const Bucket& b) { return b.TFirst; };
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        const CReadingRing<Bucket>& buckets = m_levels[level];
        if (buckets.Empty()) return;
        const bool reachesBack = buckets.First() == 0 || buckets.At(buckets.First()).TFirst <= t0;
        if (!reachesBack && level + 1 < m_levels.size()) continue;
        // The bucket that starts at or before t0 may hold points of the range.
        quint64 begin = UpperPosition(buckets, t0, bucketTime);
        // Stepped back only when an earlier bucket is still held.
        if (begin > buckets.First()) --begin;
        const quint64 end = UpperPosition(buckets, t1, bucketTime);
        if (end - begin > budget && level + 1 < m_levels.size()) continue;
        auto inRange = [&](double t) { return t >= t0 && t <= t1; };
        for (quint64 i = begin; i < end; ++i) {
            const Bucket& b = buckets.At(i);
            // A bucket straddling t0 or t1 gives only its extremes that lie inside, and its means
            // only when its mean time does.
            visit(b, inRange(b.Low.T), inRange(b.High.T), inRange(b.TSum / b.Count()));
        }
        return;
    }
}

// Example: with t0 = 0, t1 = 10 and 100 columns, t = 2.55 maps to column 25; times outside clamp
// to the edge columns. Empty columns are dropped, so out can hold fewer than columns entries.
void CTrendSeries::Decimate(double t0, double t1, int columns,
                            std::vector<TrendColumn>& out) const {
    out.clear();
    if (columns <= 0) return;
    std::vector<DecimationColumn> cols(static_cast<std::size_t>(columns));
    const double span = t1 > t0 ? t1 - t0 : 1.0;
    auto columnOf = [&](double t) -> DecimationColumn& {
        const int c = std::clamp(static_cast<int>((t - t0) / span * columns), 0, columns - 1);
        return cols[static_cast<std::size_t>(c)];
    };
    Visit(t0, t1, columns, [&](const Bucket& b, bool low, bool high, bool counts) {
        for (const auto& [p, use] : {std::pair{&b.Low, low}, std::pair{&b.High, high}})
            if (use) TakeExtreme(columnOf(p->T), *p);
        // Where the bucket starts: its points are in time order, and the wait came before one
        // of them.
        if (b.Gap && (low || high || counts)) columnOf(std::max(b.TFirst, t0)).C.Gap = true;
        if (!counts) return;
        const double count = b.Count();
        const double tMean = b.TSum / count;
        // VSum / count is the scaled mean, and dividing by kSumScale restores it without leaving
        // double's range.
        AddToMeans(columnOf(tMean).C, b.Counts, tMean, b.VSum / count / kSumScale);
    });
    for (const DecimationColumn& col : cols)
        if (std::optional<TrendColumn> drawn = Finished(col)) out.push_back(*drawn);
}

// Uses only the extremes, never the means; low and high are untouched when it returns false.
bool CTrendSeries::ValueRange(double t0, double t1, int columns, double& low, double& high) const {
    bool any = false;
    Visit(t0, t1, columns, [&](const Bucket& b, bool useLow, bool useHigh, bool) {
        for (const auto& [p, use] : {std::pair{&b.Low, useLow}, std::pair{&b.High, useHigh}}) {
            if (!use) continue;
            if (!any) {
                low = high = p->V;
                any = true;
            } else {
                low = std::min(low, p->V);
                high = std::max(high, p->V);
            }
        }
    });
    return any;
}

// ---------------------------------------------------------------------------------------------

CReadingLog::CReadingLog(std::size_t tableCapacity, std::size_t trendCapacity,
                         std::size_t trendMinBuckets)
    : m_rows(tableCapacity), m_trend(trendCapacity, trendMinBuckets) {}

// Every figure of the previous run goes, including the histogram, but m_limits is kept. Generation
// rises so that views rebuild.
void CReadingLog::Start(qint64 startMs, quint32 limit, double intervalSeconds,
                        const QString& logPath) {
    m_rows.Clear();
    m_trend.Clear();
    m_stats = CRunStatistics();
    m_histogram.Clear();
    m_outside = 0;
    m_outsideBefore = 0.0;
    m_outsideExact = true;
    ++m_generation;
    m_startMs = startMs;
    m_limit = limit;
    m_interval = intervalSeconds;
    m_logPath = logPath;
    m_gapPending = false;
    m_ended = false;
    m_reviewed = false;
    m_times = ReadingTimes::Clock;
}

// Each reading becomes a table row, with its texts cut to the field sizes; only captured readings
// reach Capture.
void CReadingLog::Add(qint64 timeMs, QStringView value, QStringView judge, QStringView temperature,
                      bool captured, quint32 number) {
    LoggedReading row;
    row.SetElapsedMs(timeMs - m_startMs);
    row.Judgement = JudgementOf(judge);
    StoreText(row.Value, value);
    StoreText(row.Judge, judge);
    StoreText(row.Temperature, temperature);
    if (captured) {
        row.Captured = true;
        row.Number = number;
        Capture(row, value);
    }
    m_rows.Push(row);
}

// Only the newest row can be marked, and only once, so the statistics never take a reading twice.
// The row takes the capture's time and its stored, possibly cut, value text.
bool CReadingLog::MarkLastCaptured(quint32 number, qint64 timeMs) {
    if (m_rows.Empty()) return false;
    LoggedReading& row = m_rows.Back();
    if (row.Captured) return false;
    row.Captured = true;
    row.Number = number;
    row.SetElapsedMs(timeMs - m_startMs);
    Capture(row, row.ValueText());
    return true;
}

// m_gapPending survives non-numeric captures, so the gap lands on the next point actually drawn.
void CReadingLog::Capture(const LoggedReading& row, QStringView valueText) {
    const double value = ReadingValueOf(valueText);
    if (std::isfinite(value)) m_stats.NoteNotation(valueText);
    m_stats.Add(value, row.Judgement, row.ElapsedMs());
    if (!std::isfinite(value)) return;
    m_trend.Add(TrendPoint{static_cast<double>(row.ElapsedMs()) / 1000.0, value, row.Judgement,
                           m_gapPending});
    m_histogram.Add(value, static_cast<HistogramClass>(TrendClassOf(row.Judgement)));
    if (m_limits.Below(value) || m_limits.Above(value)) ++m_outside;
    m_gapPending = false;
}

// The trend points are exactly the numeric captured values. While they include the first one, the
// count is exact; otherwise the histogram estimate covers everything so far and m_outside restarts
// at 0 for later values.
void CReadingLog::SetLimits(const ValueLimits& limits) {
    m_limits = limits;
    m_outside = 0;
    m_outsideBefore = 0.0;
    m_outsideExact = true;
    const CReadingRing<TrendPoint>& points = m_trend.Points();
    if (points.First() == 0) {
        for (quint64 i = 0; i < points.Total(); ++i) {
            const double v = points.At(i).V;
            if (m_limits.Below(v) || m_limits.Above(v)) ++m_outside;
        }
        return;
    }
    m_outsideBefore = m_histogram.EstimateOutside(m_limits);
    m_outsideExact = false;
}

double CReadingLog::Cp() const { return CapabilityCp(m_limits, m_stats.StandardDeviation()); }

double CReadingLog::Cpk() const {
    return CapabilityCpk(m_limits, m_stats.Mean(), m_stats.StandardDeviation());
}

// Example: limit 100, 40 done at 2 per second gives 60 / 2 = 30 s. Before a rate exists, the 60
// remaining are multiplied by the interval, taken as at least 0.01 s. More captures than the limit
// give 0.
double CReadingLog::SecondsLeft() const {
    if (m_limit == 0 || m_ended) return std::numeric_limits<double>::quiet_NaN();
    const quint64 done = m_stats.Count();
    const double remaining = done >= m_limit ? 0.0 : static_cast<double>(m_limit - done);
    const double rate = m_stats.ReadingsPerSecond();
    if (std::isfinite(rate) && rate > 0.0) return remaining / rate;
    return remaining * std::max(m_interval, 0.01);
}

}  // namespace lyr
