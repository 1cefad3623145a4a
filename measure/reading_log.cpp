/*
 * Records one measurement run: a fixed-capacity table of every reading as received, running
 * statistics, and a multi-level trend of captured numeric values. Start clears all three and sets
 * the run's start time, reading limit and interval. Add stores each reading's texts and elapsed
 * time. A reading captured on arrival, or later through MarkLastCaptured, goes through Capture
 * into the statistics and, when its value parses to a finite number, into the trend. Visit answers
 * a time range from the finest trend level whose entries fit a per-column budget, and Decimate and
 * ValueRange build on it.
 */
#include "measure/reading_log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lyr {

namespace {

template <std::size_t N>
void StoreText(std::array<char, N>& field, QStringView text) {
    // Zero-fills first, so text shorter than N keeps a terminator; text of N bytes or more is cut
    // to N with none.
    field.fill('\0');
    const QByteArray latin1 = text.toLatin1();
    std::memcpy(field.data(), latin1.constData(),
                std::min<std::size_t>(N, static_cast<std::size_t>(latin1.size())));
}

template <std::size_t N>
QString LoadText(const std::array<char, N>& field) {
    // A field with no zero byte is read in full, all N characters.
    const auto* end = std::find(field.begin(), field.end(), '\0');
    return QString::fromLatin1(field.data(), end - field.begin());
}

// Level l of the trend groups 4^l points.
constexpr int kLevelShift = 2;

}  // namespace

// Only these exact texts match; empty, padded or lower-case text gives None.
Judgement JudgementOf(QStringView text) {
    if (text == u"HI") return Judgement::Hi;
    if (text == u"IN") return Judgement::In;
    if (text == u"LO") return Judgement::Lo;
    return Judgement::None;
}

// Surrounding blanks are ignored. Unparsable text, such as the hyphens that stand for no value,
// and infinite results give NaN.
double ReadingValueOf(QStringView text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

QString LoggedReading::ValueText() const { return LoadText(Value); }
QString LoggedReading::JudgeText() const { return LoadText(Judge); }
QString LoggedReading::TemperatureText() const { return LoadText(Temperature); }

// ---------------------------------------------------------------------------------------------

void CRunStatistics::Add(double value, ::lyr::Judgement judgement, quint32 elapsedMs) {
    // Every reading feeds the count, the judgement tallies and the time span, numeric or not; only
    // finite values reach min, max, mean and spread.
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
    // Welford's running update of the mean and of the sum of squared deviations. Example: 1 then 3
    // gives mean 1 and m2 0, then delta 2, mean 2, and m2 = 2 * (3 - 2) = 2.
    const double delta = value - m_mean;
    m_mean += delta / static_cast<double>(m_numeric);
    m_m2 += delta * (value - m_mean);
}

double CRunStatistics::StandardDeviation() const {
    // Sample deviation, divided by n - 1, so it needs two numeric values; 1 and 3 give sqrt(2 /
    // 1), about 1.414.
    if (m_numeric < 2) return kNaN;
    return std::sqrt(m_m2 / static_cast<double>(m_numeric - 1));
}

double CRunStatistics::YieldPercent() const {
    // Readings without a judgement are left out: 8 IN, 1 HI and 1 LO give 80, whatever the number
    // of None.
    const quint64 judged = m_hi + m_in + m_lo;
    if (judged == 0) return kNaN;
    return 100.0 * static_cast<double>(m_in) / static_cast<double>(judged);
}

double CRunStatistics::ReadingsPerSecond() const {
    // Counts intervals, not readings: 11 readings over 5000 ms give 10 * 1000 / 5000 = 2 per
    // second.
    if (m_count < 2 || m_lastMs <= m_firstMs) return kNaN;
    return static_cast<double>(m_count - 1) * 1000.0 / static_cast<double>(m_lastMs - m_firstMs);
}

// ---------------------------------------------------------------------------------------------

CTrendSeries::CTrendSeries(std::size_t pointCapacity) : m_points(pointCapacity) {
    m_levels.reserve(kLevels - 1);
    for (int level = 1; level < kLevels; ++level) {
        // Level l needs capacity / 4^l buckets, plus one for a partly filled bucket. Example: 4096
        // points give 1025 buckets at level 1 and 257 at level 2.
        const std::size_t buckets = (pointCapacity >> (kLevelShift * level)) + 1;
        m_levels.emplace_back(std::max(buckets, kMinBuckets));
    }
}

void CTrendSeries::Clear() {
    m_points.Clear();
    for (auto& level : m_levels) level.Clear();
}

void CTrendSeries::Add(const TrendPoint& point) {
    // Positions count every point since Clear, not only those the ring still holds; the first
    // point is position 0.
    const quint64 position = m_points.Total();
    m_points.Push(point);
    for (int level = 1; level < kLevels; ++level) {
        CReadingRing<Bucket>& buckets = m_levels[static_cast<std::size_t>(level - 1)];
        // Every level gets every point, so the ring's total is the number of buckets begun, and
        // bucket + 1 equal to it means the newest bucket grows. Example at level 1: positions 0 to
        // 3 share bucket 0, and position 4 gives bucket 1 against a total of 1, so a new bucket is
        // pushed.
        const quint64 bucket = position >> (kLevelShift * level);
        if (buckets.Total() == bucket + 1) {
            Bucket& b = buckets.Back();
            if (point.V < b.Low.V) b.Low = point;
            if (point.V > b.High.V) b.High = point;
        } else {
            buckets.Push(Bucket{point.T, point, point});
        }
    }
}

double CTrendSeries::FirstTime() const {
    if (m_points.Empty()) return 0.0;
    // The coarsest level still holds the run's first point's bucket.
    const CReadingRing<Bucket>& top = m_levels.back();
    // Once the top level has dropped bucket 0, this falls back to the oldest raw point still held.
    return top.First() == 0 ? top.At(0).TFirst : m_points.At(m_points.First()).T;
}

double CTrendSeries::LastTime() const {
    return m_points.Empty() ? 0.0 : m_points.At(m_points.Total() - 1).T;
}

template <typename F>
void CTrendSeries::Visit(double t0, double t1, int columns, F&& visit) const {
    // The negated comparison also rejects a NaN bound.
    if (m_points.Empty() || !(t1 >= t0) || columns <= 0) return;
    const quint64 budget = 4 * static_cast<quint64>(columns);

    // The first position in [first, total) whose time is after `t`, by the entries' times.
    auto upper = [](const auto& ring, double t, auto time) {
        // Binary search over absolute positions; it relies on entry times that never decrease.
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
    };

    // Level 0 when it reaches back to t0 and few enough of its points fall in the range.
    auto pointTime = [](const TrendPoint& p) { return p.T; };
    if (m_points.First() == 0 || m_points.At(m_points.First()).T <= t0) {
        // Searching past the next double below t0 finds the first point at or after t0, so the
        // range is closed at both ends.
        const quint64 begin = upper(m_points, std::nextafter(t0, -INFINITY), pointTime);
        const quint64 end = upper(m_points, t1, pointTime);
        if (end - begin <= budget) {
            for (quint64 i = begin; i < end; ++i) visit(m_points.At(i));
            return;
        }
    }
    auto bucketTime = [](const Bucket& b) { return b.TFirst; };
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        const CReadingRing<Bucket>& buckets = m_levels[level];
        if (buckets.Empty()) return;
        // A level that has dropped entries older than t0 gives way to a coarser one; the coarsest
        // is used as far as it reaches.
        const bool reachesBack = buckets.First() == 0 || buckets.At(buckets.First()).TFirst <= t0;
        if (!reachesBack && level + 1 < m_levels.size()) continue;
        // The bucket that starts at or before t0 may hold points of the range.
        quint64 begin = upper(buckets, t0, bucketTime);
        // Stepping back one takes in the bucket already under way at t0.
        if (begin > buckets.First()) --begin;
        const quint64 end = upper(buckets, t1, bucketTime);
        // Example with 100 columns and a budget of 400: 3000 raw points and about 750 level-1
        // buckets are too many, while about 188 level-2 buckets fit, giving up to 376 points.
        if (end - begin > budget && level + 1 < m_levels.size()) continue;
        for (quint64 i = begin; i < end; ++i) {
            const Bucket& b = buckets.At(i);
            // Low comes before high, not in time order. A single-point bucket gives its point
            // twice. Edge-bucket points outside [t0, t1] are dropped.
            for (const TrendPoint& p : {b.Low, b.High})
                if (p.T >= t0 && p.T <= t1) visit(p);
        }
        return;
    }
}

void CTrendSeries::Decimate(double t0, double t1, int columns, std::vector<TrendPoint>& out) const {
    out.clear();
    if (columns <= 0) return;
    struct Column {
        TrendPoint Low;
        TrendPoint High;
        bool Used = false;
    };
    std::vector<Column> cols(static_cast<std::size_t>(columns));
    // With t1 equal to t0, the span of 1 puts every point in column 0.
    const double span = t1 > t0 ? t1 - t0 : 1.0;
    Visit(t0, t1, columns, [&](const TrendPoint& p) {
        // Example: t0 0, t1 10 and 5 columns put a point at 4.3 s in column 2 (2.15); a point at
        // t1 gives 5 and is clamped to column 4.
        const int c = std::clamp(static_cast<int>((p.T - t0) / span * columns), 0, columns - 1);
        Column& col = cols[static_cast<std::size_t>(c)];
        if (!col.Used) {
            col = Column{p, p, true};
            return;
        }
        if (p.V < col.Low.V) col.Low = p;
        if (p.V > col.High.V) col.High = p;
    });
    for (const Column& col : cols) {
        if (!col.Used) continue;
        const bool lowFirst = col.Low.T <= col.High.T;
        out.push_back(lowFirst ? col.Low : col.High);
        // One point is written when low and high coincide in time and value, as in a column
        // holding one point.
        if (col.Low.T != col.High.T || col.Low.V != col.High.V)
            out.push_back(lowFirst ? col.High : col.Low);
    }
}

bool CTrendSeries::ValueRange(double t0, double t1, int columns, double& low, double& high) const {
    bool any = false;
    Visit(t0, t1, columns, [&](const TrendPoint& p) {
        // When no point falls in the range, low and high are left untouched and the result is
        // false.
        if (!any) {
            low = high = p.V;
            any = true;
        } else {
            low = std::min(low, p.V);
            high = std::max(high, p.V);
        }
    });
    return any;
}

// ---------------------------------------------------------------------------------------------

CReadingLog::CReadingLog(std::size_t tableCapacity, std::size_t trendCapacity)
    : m_rows(tableCapacity), m_trend(trendCapacity) {}

void CReadingLog::Start(qint64 startMs, quint32 limit, double intervalSeconds) {
    m_rows.Clear();
    m_trend.Clear();
    m_stats = CRunStatistics();
    // Each Start increments m_generation, so a value taken before a new run differs from one taken
    // after it.
    ++m_generation;
    m_startMs = startMs;
    m_limit = limit;
    m_interval = intervalSeconds;
}

void CReadingLog::Add(qint64 timeMs, QStringView value, QStringView judge, QStringView temperature,
                      bool captured, quint32 number) {
    LoggedReading row;
    // Times before the start become 0, and times past the 32-bit field (about 49.7 days) become
    // its maximum.
    const qint64 elapsed = std::clamp<qint64>(timeMs - m_startMs, 0, 0xFFFFFFFF);
    row.ElapsedMs = static_cast<quint32>(elapsed);
    row.Judgement = JudgementOf(judge);
    StoreText(row.Value, value);
    StoreText(row.Judge, judge);
    StoreText(row.Temperature, temperature);
    if (captured) {
        row.Captured = true;
        row.Number = number;
        // Only captured readings reach the statistics and the trend.
        Capture(row, ReadingValueOf(value));
    }
    m_rows.Push(row);
}

bool CReadingLog::MarkLastCaptured(quint32 number, qint64 timeMs) {
    if (m_rows.Empty()) return false;
    LoggedReading& row = m_rows.Back();
    // Already captured: returning here keeps one row from being counted twice.
    if (row.Captured) return false;
    row.Captured = true;
    row.Number = number;
    row.ElapsedMs = static_cast<quint32>(std::clamp<qint64>(timeMs - m_startMs, 0, 0xFFFFFFFF));
    // The value is parsed again from the stored text, which holds at most the field's width.
    Capture(row, ReadingValueOf(row.ValueText()));
    return true;
}

void CReadingLog::Capture(const LoggedReading& row, double value) {
    // Non-numeric rows still count toward the count and judgement tallies.
    m_stats.Add(value, row.Judgement, row.ElapsedMs);
    if (std::isfinite(value)) m_trend.Add(TrendPoint{row.ElapsedMs / 1000.0, value, row.Judgement});
}

double CReadingLog::SecondsLeft() const {
    if (m_limit == 0) return std::numeric_limits<double>::quiet_NaN();
    const quint64 done = m_stats.Count();
    // Example: a limit of 100 with 40 captured at 2 per second leaves 60 / 2 = 30 s. With fewer
    // than two captured the rate is NaN, and a 0.5 s interval gives 60 * 0.5 = 30 s.
    const double remaining = done >= m_limit ? 0.0 : static_cast<double>(m_limit - done);
    const double rate = m_stats.ReadingsPerSecond();
    if (std::isfinite(rate) && rate > 0.0) return remaining / rate;
    return remaining * std::max(m_interval, 0.01);
}

}  // namespace lyr
