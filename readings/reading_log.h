#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include "platform/meter_vocabulary.h"
#include "readings/capability.h"

namespace lyr {

// The value text as a number: the whole text (blanks around it aside) must be one finite
// number. The meters' overload and error texts ("+OL", "ERR", "+9.9E+37" is a number) give NaN.
[[nodiscard]] double ReadingValueOf(QStringView text);

// A ring of the last `capacity` items of an endless sequence, addressed by each item's position
// in the whole sequence (0 for the first ever pushed). Memory grows up to the capacity and then
// stays: the oldest item makes room for the newest.
template <typename T>
class CReadingRing {
  public:
    explicit CReadingRing(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

    void Clear() {
        m_items.clear();
        m_total = 0;
    }
    void Push(const T& item) {
        if (m_items.size() < m_capacity)
            m_items.push_back(item);
        else
            m_items[static_cast<std::size_t>(m_total % m_capacity)] = item;
        ++m_total;
    }
    // Items ever pushed, and the position of the oldest one still held.
    [[nodiscard]] quint64 Total() const { return m_total; }
    [[nodiscard]] quint64 First() const { return m_total - m_items.size(); }
    [[nodiscard]] std::size_t Size() const { return m_items.size(); }
    [[nodiscard]] bool Empty() const { return m_items.empty(); }
    [[nodiscard]] std::size_t Capacity() const { return m_capacity; }
    // `position` must lie in [First(), Total()).
    [[nodiscard]] const T& At(quint64 position) const {
        return m_items[static_cast<std::size_t>(position % m_capacity)];
    }
    [[nodiscard]] T& At(quint64 position) {
        return m_items[static_cast<std::size_t>(position % m_capacity)];
    }
    [[nodiscard]] T& Back() { return At(m_total - 1); }

  private:
    std::size_t m_capacity;
    std::vector<T> m_items;
    quint64 m_total = 0;
};

// One row of the readings table, kept small because a million of them are held: the texts are
// cut to their fields (the meters' value texts take 13 characters, their temperatures 6) and
// kept as Latin-1, which is all the meters send.
struct LoggedReading {
    static constexpr std::size_t ValueSize = 16;
    static constexpr std::size_t JudgeSize = 4;
    static constexpr std::size_t TemperatureSize = 8;

    // The time since the run's start, in milliseconds, as 48 bits split around the fields
    // below: 32 bits alone end after 49.7 days, a run a lab leaves going over a summer, and the
    // two bytes that would otherwise be padding carry it to 8 900 years without a larger row.
    static constexpr qint64 MaxElapsedMs = (qint64{1} << 48) - 1;

    quint32 ElapsedLow = 0;
    quint32 Number = 0;  // the capture's number as the log writes it; 0 when only shown
    ::lyr::Judgement Judgement = Judgement::None;
    bool Captured = false;
    quint16 ElapsedHigh = 0;
    std::array<char, ValueSize> Value = {};  // zero-terminated unless full
    std::array<char, JudgeSize> Judge = {};
    std::array<char, TemperatureSize> Temperature = {};

    [[nodiscard]] qint64 ElapsedMs() const {
        return static_cast<qint64>(ElapsedHigh) << 32 | static_cast<qint64>(ElapsedLow);
    }
    // `ms` clamped to 0..MaxElapsedMs: a clock set back before the start counts as the start.
    void SetElapsedMs(qint64 ms) {
        const auto kept = static_cast<quint64>(std::clamp<qint64>(ms, 0, MaxElapsedMs));
        ElapsedLow = static_cast<quint32>(kept);
        ElapsedHigh = static_cast<quint16>(kept >> 32);
    }
    [[nodiscard]] QString ValueText() const;
    [[nodiscard]] QString JudgeText() const;
    [[nodiscard]] QString TemperatureText() const;
};
static_assert(sizeof(LoggedReading) <= 40);

// How a meter writes its numbers: "1.0012E-03" has four decimals and a two-digit exponent,
// "+23.50" two decimals, a sign and no exponent. The figures computed from its readings are
// written the same way, so that a mean reads like a reading. Until a reading has said otherwise
// it is the family's usual form.
struct ValueNotation {
    int Decimals = 4;
    bool Exponent = true;
    int ExponentDigits = 2;
    bool Plus = false;  // positive values carry their "+"

    // The notation of one value text; false (and nothing changed) for a text that is no number.
    [[nodiscard]] static bool Of(QStringView text, ValueNotation& notation);
    bool operator==(const ValueNotation&) const = default;
};

// A figure in `notation`, with `decimalMark` for the point; "-" where there is no figure (not a
// number, or beyond the range of numbers). The one form of a run's figures for the Readings
// window and lyrlog's summary alike.
[[nodiscard]] QString FormatFigure(double value, const ValueNotation& notation,
                                   QStringView decimalMark = u".");
// A share in percent with one decimal and " %"; "-" for none. A share short of 100 never rounds
// up to "100.0 %", nor one above 0 down to "0.0 %": either would say every reading was alike.
[[nodiscard]] QString FormatPercent(double percent, QStringView decimalMark = u".");

// Statistics of the captured readings of a run. Numeric figures take only values that are
// numbers; the judgement counts take every captured reading. The mean and the variance follow
// Welford's update, which stays exact to rounding over millions of readings whose spread is
// small against their mean (where the sum of squares would cancel). The update runs on the
// values scaled by a power of two no smaller than the largest magnitude so far (an exact
// scaling), so no step can overflow for finite readings, up to +-1.7E308.
class CRunStatistics {
  public:
    void Add(double value, ::lyr::Judgement judgement, qint64 elapsedMs);
    // A reading as its text: its value, and its notation when it is a number.
    void Add(QStringView valueText, ::lyr::Judgement judgement, qint64 elapsedMs);
    // Takes the notation of `valueText`, a reading that is a number, into Notation().
    void NoteNotation(QStringView valueText);

    [[nodiscard]] quint64 Count() const { return m_count; }  // captured readings
    [[nodiscard]] quint64 NumericCount() const { return m_numeric; }
    [[nodiscard]] double Min() const { return m_min; }  // NaN before the first number
    [[nodiscard]] double Max() const { return m_max; }
    [[nodiscard]] double Mean() const;
    // The sample standard deviation (n - 1); NaN below two numbers, infinite beyond the range
    // of numbers.
    [[nodiscard]] double StandardDeviation() const;
    [[nodiscard]] quint64 HiCount() const { return m_hi; }
    [[nodiscard]] quint64 InCount() const { return m_in; }
    [[nodiscard]] quint64 LoCount() const { return m_lo; }
    // IN among the judged readings (HI, IN, LO), in percent; NaN while none is judged.
    [[nodiscard]] double YieldPercent() const;
    // Captured readings per second between the first and the last capture; NaN below two.
    [[nodiscard]] double ReadingsPerSecond() const;
    [[nodiscard]] qint64 FirstElapsedMs() const { return m_firstMs; }
    [[nodiscard]] qint64 LastElapsedMs() const { return m_lastMs; }
    // The notation of the numeric readings given as texts: the finest of them.
    [[nodiscard]] const ValueNotation& Notation() const { return m_notation; }

  private:
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    quint64 m_count = 0;
    quint64 m_numeric = 0;
    double m_min = kNaN;
    double m_max = kNaN;
    // The mean and the sum of squared deviations in units of 2^m_scale.
    int m_scale = std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits;
    double m_mean = 0.0;
    double m_m2 = 0.0;
    ValueNotation m_notation;
    bool m_notationSeen = false;
    quint64 m_hi = 0;
    quint64 m_in = 0;
    quint64 m_lo = 0;
    qint64 m_firstMs = 0;
    qint64 m_lastMs = 0;
};

// A point of the trend: elapsed seconds, value, judgement. Gap: the run waited for its meter
// before this point (the link was lost), so no line joins it to the one before.
struct TrendPoint {
    double T = 0.0;
    double V = 0.0;
    ::lyr::Judgement J = Judgement::None;
    bool Gap = false;
};

// Judgement classes of the trend: IN, HI or LO, none.
enum TrendClass : std::uint8_t { TrendIn, TrendHiLo, TrendNone, TrendClasses };
[[nodiscard]] TrendClass TrendClassOf(Judgement judgement);

// What falls in one pixel column of the chart: the lowest and the highest point, the mean, and
// how many points of each judgement class. A column of one or two points holds them all (Low
// and High); more have been thinned to these figures.
struct TrendColumn {
    TrendPoint Low;
    TrendPoint High;
    double T = 0.0;  // the mean time of the column's points
    double Mean = 0.0;
    std::array<quint32, TrendClasses> Counts = {};
    bool Gap = false;  // the run waited for its meter before or among these points

    [[nodiscard]] quint64 Count() const {
        return quint64{Counts[TrendIn]} + Counts[TrendHiLo] + Counts[TrendNone];
    }
    // The judgement most of the points have (IN before HI/LO before none on a tie).
    [[nodiscard]] Judgement Majority() const;
};

// The captured values of a run against time, held so that a chart of any stretch of the run
// costs the same however long the run is. Level 0 holds the last points themselves; each level
// above holds buckets of 4^level consecutive points with the lowest and the highest of them,
// their mean and their count per judgement class. A level holds at least as many buckets as
// level 0 holds points / 4^level, and never fewer than kMinBuckets, so the coarse levels reach
// back to the run's start long after level 0 has let its oldest points go. Memory is bounded by
// the capacity; adding a point costs one step per level.
class CTrendSeries {
  public:
    static constexpr int kLevels = 12;
    static constexpr std::size_t kMinBuckets = 4096;

    // `minBuckets` below kMinBuckets makes a smaller series, whose long stretches are drawn
    // coarser: for the many benches of a lab, each with a trend of its own.
    explicit CTrendSeries(std::size_t pointCapacity, std::size_t minBuckets = kMinBuckets);

    void Clear();
    void Add(const TrendPoint& point);
    [[nodiscard]] quint64 Total() const { return m_points.Total(); }
    // Time of the first and the last point held; 0 when empty.
    [[nodiscard]] double FirstTime() const;
    [[nodiscard]] double LastTime() const;

    // The columns to draw for [t0, t1] on `columns` pixel columns, in time order, each with the
    // lowest and the highest point that falls in it (so that no spike is lost), the mean and the
    // share of each judgement (so that a thinned stretch still shows how many were IN). Reads
    // at most about 4 entries per column of the finest level that still reaches back to t0,
    // whatever the number of points in the range.
    void Decimate(double t0, double t1, int columns, std::vector<TrendColumn>& out) const;
    // The lowest and highest value among the points of [t0, t1], from the same entries; false
    // when none falls in it.
    [[nodiscard]] bool ValueRange(double t0, double t1, int columns, double& low,
                                  double& high) const;
    // The last points themselves (level 0); the first ever added is among them while
    // Points().First() is 0.
    [[nodiscard]] const CReadingRing<TrendPoint>& Points() const { return m_points; }

  private:
    struct Bucket {
        double TFirst = 0.0;  // time of the bucket's first point, for the search
        TrendPoint Low;
        TrendPoint High;
        // Sums of the times and of the values, these scaled so that no sum of a bucket's 4^11
        // points can overflow: the mean of a bucket costs an addition per point.
        double TSum = 0.0;
        double VSum = 0.0;
        std::array<quint32, TrendClasses> Counts = {};
        bool Gap = false;

        [[nodiscard]] double Count() const {
            return static_cast<double>(quint64{Counts[TrendIn]} + Counts[TrendHiLo] +
                                       Counts[TrendNone]);
        }
    };
    template <typename F>
    void Visit(double t0, double t1, int columns, F&& visit) const;

    CReadingRing<TrendPoint> m_points;
    std::vector<CReadingRing<Bucket>> m_levels;  // m_levels[l - 1] is level l
};

// What the times of a run's readings are. A live run and a log with dates and times: the
// clock. A log with times but no dates: the time of day, so the elapsed times hold (across
// midnight too) but the day is unknown. A log without times: the readings' numbers in the file,
// the n-th reading at n seconds, since nothing else tells when it was taken.
enum class ReadingTimes : std::uint8_t { Clock, TimeOfDay, Numbers };

// Every reading a run shows, for the Readings window: the last `tableCapacity` as table rows,
// the captured numeric values as a trend, the statistics of all captured readings. Lives as long
// as the main window, so a Readings window opened in the middle of a run sees the run from its
// start. User-interface thread only.
class CReadingLog {
  public:
    explicit CReadingLog(std::size_t tableCapacity = 1'000'000,
                         std::size_t trendCapacity = 1'000'000,
                         std::size_t trendMinBuckets = CTrendSeries::kMinBuckets);

    // Empties the log for a run that starts now. `limit` is an interval run's count of
    // captures (0 for other runs), `intervalSeconds` its interval, `logPath` the text log it
    // writes (empty for none).
    void Start(qint64 startMs, quint32 limit = 0, double intervalSeconds = 0.0,
               const QString& logPath = {});
    // A reading shown at `timeMs`; `number` is the capture's number when it was captured.
    void Add(qint64 timeMs, QStringView value, QStringView judge, QStringView temperature,
             bool captured, quint32 number);
    // The run has lost its meter: the trend's next point is not joined to the last one.
    void NoteGap() { m_gapPending = true; }
    // The run has ended (stopped, completed or failed after its start): nothing is left to
    // wait for, so no time is left. What it showed stays until the next Start.
    void End() { m_ended = true; }
    [[nodiscard]] bool Ended() const { return m_ended; }
    // The run was read back from a saved log (LogPath() names it) rather than shown live, with
    // times as `times` says; until the next Start.
    void MarkReviewed(ReadingTimes times) {
        m_reviewed = true;
        m_times = times;
    }
    [[nodiscard]] bool Reviewed() const { return m_reviewed; }
    [[nodiscard]] ReadingTimes Times() const { return m_times; }
    // The last reading shown has been captured (saved by the Capture button) as `number` at
    // `timeMs`, the time its line was written with: the reading takes that time.
    // False when there is no such reading or it is already captured.
    bool MarkLastCaptured(quint32 number, qint64 timeMs);

    [[nodiscard]] const CReadingRing<LoggedReading>& Rows() const { return m_rows; }
    [[nodiscard]] const CRunStatistics& Statistics() const { return m_stats; }
    [[nodiscard]] const CTrendSeries& Trend() const { return m_trend; }
    // The distribution of the captured numeric values, for the histogram.
    [[nodiscard]] const CValueHistogram& Histogram() const { return m_histogram; }

    // The operator's limits, which survive Start: a run is judged against the limits of the
    // bench, not of one run. Setting them counts the values outside again: exactly from the
    // trend's points while they reach back to the run's first value, from the histogram's fine
    // bins (an estimate, OutsideExact() false) once the run is longer than the points held.
    // Values captured after that are counted exactly as they come.
    void SetLimits(const ValueLimits& limits);
    [[nodiscard]] const ValueLimits& Limits() const { return m_limits; }
    // Numeric captured values below the lower or above the upper limit.
    [[nodiscard]] double OutsideCount() const {
        return m_outsideBefore + static_cast<double>(m_outside);
    }
    [[nodiscard]] bool OutsideExact() const { return m_outsideExact; }
    // Cp and Cpk of the numeric values against the limits (readings/capability.h).
    [[nodiscard]] double Cp() const;
    [[nodiscard]] double Cpk() const;
    // Changes with every Start: a view that saw another value starts over.
    [[nodiscard]] quint64 Generation() const { return m_generation; }
    [[nodiscard]] qint64 StartMs() const { return m_startMs; }
    [[nodiscard]] quint32 Limit() const { return m_limit; }
    [[nodiscard]] double IntervalSeconds() const { return m_interval; }
    [[nodiscard]] const QString& LogPath() const { return m_logPath; }
    // Seconds an interval run still needs for its remaining captures, from the rate so far (the
    // interval before two captures are in); NaN for other runs and once the run has ended.
    [[nodiscard]] double SecondsLeft() const;

  private:
    void Capture(const LoggedReading& row, QStringView valueText);

    CReadingRing<LoggedReading> m_rows;
    CRunStatistics m_stats;
    CTrendSeries m_trend;
    CValueHistogram m_histogram;
    ValueLimits m_limits;
    double m_outsideBefore = 0.0;  // the estimate for the values before the limits were set
    quint64 m_outside = 0;         // counted one by one
    bool m_outsideExact = true;
    quint64 m_generation = 0;
    qint64 m_startMs = 0;
    quint32 m_limit = 0;
    double m_interval = 0.0;
    QString m_logPath;
    bool m_gapPending = false;
    bool m_ended = false;
    bool m_reviewed = false;
    ReadingTimes m_times = ReadingTimes::Clock;
};

}  // namespace lyr
