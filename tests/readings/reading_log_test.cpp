// The readings of a run as the Readings window keeps them: bounded table rows, statistics of the
// captured readings, and a trend whose drawing cost does not grow with the run.
#include "readings/reading_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

namespace lyr::test {
namespace {

struct Sample {
    const char* value;
    const char* judge;
    bool captured;
};

// Two passes over the numbers, independent of the log's one-pass update.
struct Expected {
    double min = INFINITY, max = -INFINITY, mean = 0.0, sd = NAN;
    int count = 0, numeric = 0, hi = 0, in = 0, lo = 0;
};

Expected Compute(const std::vector<Sample>& samples) {
    Expected e;
    std::vector<double> numbers;
    for (const Sample& s : samples) {
        if (!s.captured) continue;
        ++e.count;
        const QString judge = QString::fromLatin1(s.judge);
        e.hi += judge == u"HI";
        e.in += judge == u"IN";
        e.lo += judge == u"LO";
        bool ok = false;
        const double v = QString::fromLatin1(s.value).toDouble(&ok);
        if (ok) numbers.push_back(v);
    }
    e.numeric = static_cast<int>(numbers.size());
    double sum = 0.0;
    for (double v : numbers) {
        sum += v;
        e.min = std::min(e.min, v);
        e.max = std::max(e.max, v);
    }
    e.mean = sum / static_cast<double>(numbers.size());
    double squares = 0.0;
    for (double v : numbers) squares += (v - e.mean) * (v - e.mean);
    if (numbers.size() > 1) e.sd = std::sqrt(squares / static_cast<double>(numbers.size() - 1));
    return e;
}

TEST(ReadingLog, StatisticsOfCapturedReadingsMatchTwoPassFigures) {
    const std::vector<Sample> samples = {
        {"+1.0012E-03", "IN", true},  {"+1.0030E-03", "HI", true},   {"+0.9990E-03", "LO", true},
        {"+1.0001E-03", "IN", false},  // only shown: in the table, not in the statistics
        {"+OL", "HI", true},           // overload: judged, but no number
        {"ERR", "--", true},           // no judgement at all
        {"+1.0005E-03", "IN", true},  {" +1.0007E-03 ", "IN", true},
    };
    CReadingLog log;
    log.Start(1000);
    quint32 number = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        log.Add(1000 + static_cast<qint64>(i) * 10, QString::fromLatin1(s.value),
                QString::fromLatin1(s.judge), u"23.5", s.captured, s.captured ? ++number : 0);
    }
    const Expected e = Compute(samples);
    const CRunStatistics& st = log.Statistics();
    EXPECT_EQ(st.Count(), static_cast<quint64>(e.count));
    EXPECT_EQ(st.NumericCount(), static_cast<quint64>(e.numeric));
    EXPECT_DOUBLE_EQ(st.Min(), e.min);
    EXPECT_DOUBLE_EQ(st.Max(), e.max);
    EXPECT_NEAR(st.Mean(), e.mean, 1e-15);
    EXPECT_NEAR(st.StandardDeviation(), e.sd, 1e-15);
    EXPECT_EQ(st.HiCount(), static_cast<quint64>(e.hi));
    EXPECT_EQ(st.InCount(), static_cast<quint64>(e.in));
    EXPECT_EQ(st.LoCount(), static_cast<quint64>(e.lo));
    EXPECT_DOUBLE_EQ(st.YieldPercent(), 100.0 * e.in / (e.hi + e.in + e.lo));
    // Seven captures between 0 and 70 ms: six intervals of 70/6 ms on average.
    EXPECT_NEAR(st.ReadingsPerSecond(), 6.0 / 0.070, 1e-9);

    ASSERT_EQ(log.Rows().Size(), samples.size());
    const LoggedReading& shown = log.Rows().At(3);
    EXPECT_FALSE(shown.Captured);
    EXPECT_EQ(shown.Number, 0u);
    const LoggedReading& overload = log.Rows().At(4);
    EXPECT_TRUE(overload.Captured);
    EXPECT_EQ(overload.Number, 4u);
    EXPECT_EQ(overload.ValueText(), u"+OL");
    EXPECT_EQ(overload.JudgeText(), u"HI");
    EXPECT_EQ(overload.TemperatureText(), u"23.5");
    EXPECT_EQ(overload.ElapsedMs(), 40);
    // Only numbers go into the trend.
    EXPECT_EQ(log.Trend().Total(), static_cast<quint64>(e.numeric));
}

TEST(ReadingLog, WelfordStaysExactWhereTheSumOfSquaresCancels) {
    // A large offset with a tiny spread: the textbook sum-of-squares formula loses every digit.
    CRunStatistics st;
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) values.push_back(1.0e9 + (i % 10) * 1.0e-3);
    for (double v : values) st.Add(v, Judgement::In, 0);
    const double mean = 1.0e9 + 4.5e-3;
    double squares = 0.0;
    for (double v : values) squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / (values.size() - 1));
    EXPECT_NEAR(st.StandardDeviation(), sd, sd * 1e-4);
    EXPECT_DOUBLE_EQ(st.YieldPercent(), 100.0);
}

TEST(ReadingLog, FiguresWithoutEnoughReadingsAreNotANumber) {
    CReadingLog log;
    log.Start(0);
    EXPECT_TRUE(std::isnan(log.Statistics().Mean()));
    EXPECT_TRUE(std::isnan(log.Statistics().YieldPercent()));
    log.Add(5, u"1.5", u"--", u"", true, 1);
    EXPECT_DOUBLE_EQ(log.Statistics().Mean(), 1.5);
    EXPECT_TRUE(std::isnan(log.Statistics().StandardDeviation()));
    EXPECT_TRUE(std::isnan(log.Statistics().YieldPercent()));  // nothing judged
    EXPECT_TRUE(std::isnan(log.Statistics().ReadingsPerSecond()));
}

TEST(ReadingLog, TableKeepsTheLastRowsAndStatisticsKeepEveryReading) {
    CReadingLog log(100, 100);
    log.Start(0);
    for (quint32 i = 0; i < 1000; ++i) log.Add(i, QString::number(i), u"IN", u"", true, i + 1);
    EXPECT_EQ(log.Rows().Size(), 100u);
    EXPECT_EQ(log.Rows().Total(), 1000u);
    EXPECT_EQ(log.Rows().First(), 900u);
    EXPECT_EQ(log.Rows().At(900).Number, 901u);
    EXPECT_EQ(log.Rows().At(999).ValueText(), u"999");
    EXPECT_EQ(log.Statistics().Count(), 1000u);
    EXPECT_DOUBLE_EQ(log.Statistics().Min(), 0.0);
    EXPECT_DOUBLE_EQ(log.Statistics().Mean(), 499.5);
}

TEST(ReadingLog, LongTextsAreCutToTheirFields) {
    CReadingLog log;
    log.Start(0);
    log.Add(0, u"+1.23456789012345678E+00", u"HIGH", u"123.456789", false, 0);
    const LoggedReading& row = log.Rows().At(0);
    EXPECT_EQ(row.ValueText(), u"+1.2345678901234");
    EXPECT_EQ(row.JudgeText(), u"HIGH");
    EXPECT_EQ(row.Judgement, Judgement::None);
    EXPECT_EQ(row.TemperatureText(), u"123.4567");
}

TEST(ReadingLog, CaptureButtonMarksTheReadingOnDisplay) {
    CReadingLog log;
    log.Start(0);
    EXPECT_FALSE(log.MarkLastCaptured(1, 5));
    log.Add(10, u"2.0", u"LO", u"", false, 0);
    log.Add(20, u"3.0", u"IN", u"", false, 0);
    // Captured 980 ms after it was shown: the reading takes the time its line was written with.
    EXPECT_TRUE(log.MarkLastCaptured(1, 1000));
    EXPECT_FALSE(log.MarkLastCaptured(2, 1010));  // the same reading twice
    EXPECT_EQ(log.Rows().At(1).ElapsedMs(), 1000);
    EXPECT_EQ(log.Rows().At(1).Number, 1u);
    EXPECT_TRUE(log.Rows().At(1).Captured);
    EXPECT_FALSE(log.Rows().At(0).Captured);
    EXPECT_EQ(log.Statistics().Count(), 1u);
    EXPECT_EQ(log.Statistics().InCount(), 1u);
    EXPECT_DOUBLE_EQ(log.Statistics().Mean(), 3.0);
}

// Interval logging left going over a summer: the table's times, the trend and the rate go on
// past the 49.7 days that milliseconds in 32 bits hold.
TEST(ReadingLog, ARunPastFortyNineDaysKeepsItsTimes) {
    constexpr qint64 kDayMs = 86'400'000;
    const qint64 start = 1'700'000'000'000;
    CReadingLog log;
    log.Start(start);
    for (int day = 0; day < 60; ++day)
        log.Add(start + day * kDayMs, u"+1.0000E-03", u"IN", u"", true,
                static_cast<quint32>(day + 1));
    EXPECT_EQ(log.Rows().At(59).ElapsedMs(), 59 * kDayMs);
    EXPECT_EQ(log.Statistics().LastElapsedMs(), 59 * kDayMs);
    EXPECT_DOUBLE_EQ(log.Statistics().ReadingsPerSecond(), 1.0 / 86400.0);
    EXPECT_DOUBLE_EQ(log.Trend().LastTime(), 59.0 * 86400.0);

    // A clock set back before the start counts as the start; the far end holds.
    log.Add(start - 5000, u"+1.0000E-03", u"IN", u"", false, 0);
    EXPECT_EQ(log.Rows().At(60).ElapsedMs(), 0);
    log.Add(start + LoggedReading::MaxElapsedMs + 1, u"+1.0000E-03", u"IN", u"", false, 0);
    EXPECT_EQ(log.Rows().At(61).ElapsedMs(), LoggedReading::MaxElapsedMs);
}

TEST(ReadingLog, StartEmptiesTheLogForTheNextRun) {
    CReadingLog log;
    log.Start(0, 50, 0.0);
    log.Add(10, u"1", u"IN", u"", true, 1);
    const quint64 generation = log.Generation();
    log.Start(5000);
    EXPECT_NE(log.Generation(), generation);
    EXPECT_EQ(log.Rows().Size(), 0u);
    EXPECT_EQ(log.Statistics().Count(), 0u);
    EXPECT_EQ(log.Trend().Total(), 0u);
    EXPECT_TRUE(std::isnan(log.SecondsLeft()));  // no interval run
}

TEST(ReadingLog, TimeLeftOfAnIntervalRunFollowsItsRate) {
    CReadingLog log;
    log.Start(0, 100, 0.5);
    EXPECT_DOUBLE_EQ(log.SecondsLeft(), 50.0);  // the interval before a rate exists
    for (quint32 i = 0; i < 11; ++i) log.Add(i * 100, u"1", u"IN", u"", true, i + 1);
    EXPECT_NEAR(log.SecondsLeft(), 89 * 0.1, 1e-9);  // 10 per second measured
    for (quint32 i = 11; i < 120; ++i) log.Add(i * 100, u"1", u"IN", u"", true, i + 1);
    EXPECT_DOUBLE_EQ(log.SecondsLeft(), 0.0);
}

// Lowest and highest point of every column, by brute force over all points.
struct ColumnExtremes {
    double low = INFINITY, high = -INFINITY;
};

TEST(TrendSeries, DecimationKeepsEveryColumnsExtremesWhileThePointsAreHeld) {
    CTrendSeries trend(100000);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<TrendPoint> all;
    for (int i = 0; i < 5000; ++i) {
        const TrendPoint p{i * 0.01, noise(random), i % 7 == 0 ? Judgement::Hi : Judgement::In};
        all.push_back(p);
        trend.Add(p);
    }
    const int columns = 2000;  // 2.5 points per column: level 0 is read
    const double t0 = 10.0, t1 = 40.0;
    std::vector<TrendColumn> out;
    trend.Decimate(t0, t1, columns, out);
    std::vector<ColumnExtremes> expected(columns);
    for (const TrendPoint& p : all) {
        if (p.T < t0 || p.T > t1) continue;
        const int c =
            std::clamp(static_cast<int>((p.T - t0) / (t1 - t0) * columns), 0, columns - 1);
        expected[c].low = std::min(expected[c].low, p.V);
        expected[c].high = std::max(expected[c].high, p.V);
    }
    std::vector<ColumnExtremes> got(columns);
    for (const TrendColumn& column : out) {
        for (const TrendPoint& p : {column.Low, column.High}) {
            const int c =
                std::clamp(static_cast<int>((p.T - t0) / (t1 - t0) * columns), 0, columns - 1);
            got[c].low = std::min(got[c].low, p.V);
            got[c].high = std::max(got[c].high, p.V);
            // Each point keeps its own judgement.
            EXPECT_EQ(p.J, all[static_cast<std::size_t>(std::lround(p.T / 0.01))].J);
        }
    }
    for (int c = 0; c < columns; ++c) {
        EXPECT_EQ(got[c].low, expected[c].low) << c;
        EXPECT_EQ(got[c].high, expected[c].high) << c;
    }
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].T, out[i].T);
}

TEST(TrendSeries, LongRunDrawsFewPointsAndKeepsSpikesAfterItsPointsAreGone) {
    // Level 0 holds 1000 points; the run has 300 000, with one spike down early and one up
    // late, far outside the points still held.
    CTrendSeries trend(1000);
    for (int i = 0; i < 300000; ++i) {
        double v = std::sin(i * 0.001);
        if (i == 1234) v = -50.0;
        if (i == 250000) v = 80.0;
        trend.Add(TrendPoint{i * 0.01, v, Judgement::In});
    }
    EXPECT_DOUBLE_EQ(trend.FirstTime(), 0.0);
    EXPECT_DOUBLE_EQ(trend.LastTime(), 2999.99);
    const int columns = 500;
    std::vector<TrendColumn> out;
    trend.Decimate(trend.FirstTime(), trend.LastTime(), columns, out);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(columns));  // every column has points
    quint64 counted = 0;
    for (const TrendColumn& c : out) counted += c.Count();
    EXPECT_NEAR(static_cast<double>(counted), 300000.0, 300000.0 * 0.01);
    double low = 0.0, high = 0.0;
    ASSERT_TRUE(trend.ValueRange(trend.FirstTime(), trend.LastTime(), columns, low, high));
    EXPECT_DOUBLE_EQ(low, -50.0);
    EXPECT_DOUBLE_EQ(high, 80.0);
    const auto spike =
        std::find_if(out.begin(), out.end(), [](const TrendColumn& c) { return c.Low.V == -50.0; });
    ASSERT_NE(spike, out.end());
    EXPECT_DOUBLE_EQ(spike->Low.T, 12.34);
    // The last seconds come from the points themselves.
    trend.Decimate(2992.0, 3000.0, columns, out);
    counted = 0;
    for (const TrendColumn& c : out) counted += c.Count();
    EXPECT_EQ(counted, 800u);
}

TEST(TrendSeries, EmptyOrInvalidRangesDrawNothing) {
    CTrendSeries trend(10);
    std::vector<TrendColumn> out{TrendColumn{}};
    trend.Decimate(0.0, 1.0, 100, out);
    EXPECT_TRUE(out.empty());
    trend.Add(TrendPoint{0.5, 1.0, Judgement::Lo});
    trend.Decimate(1.0, 0.0, 100, out);
    EXPECT_TRUE(out.empty());
    trend.Decimate(0.0, 1.0, 0, out);
    EXPECT_TRUE(out.empty());
    trend.Decimate(0.5, 0.5, 10, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Low.J, Judgement::Lo);
    EXPECT_EQ(out[0].Count(), 1u);
}

// Half the readings IN in the middle of the spread, the other half HI and LO at its ends: a
// long run's thinned columns must still say that half were IN (the extremes alone are all HI
// and LO), whichever level they are read from.
TEST(TrendSeries, ThinnedColumnsKeepTheShareOfEachJudgement) {
    CTrendSeries trend(1000);
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const int k = i % 4;
        const double v = k == 0 ? 2.0 : k == 2 ? -2.0 : 0.1 * (k - 2);
        const Judgement j = k == 0 ? Judgement::Hi : k == 2 ? Judgement::Lo : Judgement::In;
        trend.Add(TrendPoint{i * 0.01, v, j});
    }
    for (const auto& [t0, t1] : {std::pair{0.0, 1999.99}, std::pair{1990.0, 1999.99}}) {
        SCOPED_TRACE(t0);
        std::vector<TrendColumn> out;
        trend.Decimate(t0, t1, 200, out);
        ASSERT_FALSE(out.empty());
        std::array<quint64, TrendClasses> counts = {};
        for (const TrendColumn& c : out) {
            for (std::size_t k = 0; k < TrendClasses; ++k) counts[k] += c.Counts[k];
            EXPECT_EQ(c.Majority(), c.Count() > 2 ? Judgement::In : c.Majority());
            EXPECT_LE(c.Low.V, c.Mean);
            EXPECT_GE(c.High.V, c.Mean);
        }
        EXPECT_NEAR(static_cast<double>(counts[TrendIn]), static_cast<double>(counts[TrendHiLo]),
                    0.02 * static_cast<double>(counts[TrendIn]));
        EXPECT_EQ(counts[TrendNone], 0u);
    }
}

// Values at the ends of the range of numbers thin to columns whose means are numbers.
TEST(TrendSeries, ThinnedExtremesHaveFiniteMeans) {
    CTrendSeries trend(100);
    for (int i = 0; i < 100000; ++i)
        trend.Add(TrendPoint{i * 0.01, i % 2 == 0 ? 1.7E308 : -1.7E308, Judgement::In});
    std::vector<TrendColumn> out;
    trend.Decimate(trend.FirstTime(), trend.LastTime(), 50, out);
    ASSERT_FALSE(out.empty());
    for (const TrendColumn& c : out) {
        EXPECT_TRUE(std::isfinite(c.Mean)) << c.T;
        EXPECT_LE(std::abs(c.Mean), 1.7E308);
    }
}

// A run that waited for its meter: the first point after the wait starts a new stretch, in the
// points themselves and in every thinned level above them.
TEST(TrendSeries, AWaitForTheMeterIsAGapAtEveryLevel) {
    CReadingLog log(1000, 1000);
    log.Start(0);
    for (quint32 i = 0; i < 50000; ++i) {
        if (i == 30000) log.NoteGap();
        log.Add(i * 10, u"1.0E-03", u"IN", u"", true, i + 1);
    }
    const CTrendSeries& trend = log.Trend();
    for (const auto& [t0, t1, columns] :
         {std::tuple{0.0, 499.99, 100}, std::tuple{299.0, 301.0, 400}}) {
        SCOPED_TRACE(t0);
        std::vector<TrendColumn> out;
        trend.Decimate(t0, t1, columns, out);
        std::vector<double> gaps;
        for (const TrendColumn& c : out)
            if (c.Gap) gaps.push_back(c.Low.T);
        ASSERT_EQ(gaps.size(), 1u);
        EXPECT_NEAR(gaps[0], 300.0, (t1 - t0) / columns);
    }
    // A gap belongs to one run.
    log.NoteGap();
    log.Start(0);
    log.Add(0, u"1", u"IN", u"", true, 1);
    std::vector<TrendColumn> out;
    log.Trend().Decimate(0.0, 1.0, 10, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].Gap);
}

// Readings at the ends of the range of numbers: every figure is that of exact arithmetic, or
// "beyond the range" only where the figure itself is (a spread wider than the largest number).
TEST(ReadingLog, FiguresOfExtremeReadingsDoNotOverflow) {
    constexpr double kMax = 1.7E308;
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        std::vector<double> values;
        double mean;
        double sd;  // NaN: below two numbers; INFINITY: beyond the range
    };
    const Case cases[] = {
        {"+max alone", {kMax}, kMax, NAN},
        {"+max twice", {kMax, kMax}, kMax, 0.0},
        {"+max and -max", {kMax, -kMax}, 0.0, INFINITY},
        {"-max, +max, 0", {-kMax, kMax, 0.0}, 0.0, kMax},
        {"max and a small one", {kMax, 1.0}, kMax / 2.0, kMax / std::sqrt(2.0)},
        {"a small one, then max", {1.0, kMax}, kMax / 2.0, kMax / std::sqrt(2.0)},
        {"ten at max", std::vector<double>(10, kMax), kMax, 0.0},
        {"max/2 and max", {kMax / 2.0, kMax}, kMax * 0.75, kMax / 2.0 / std::sqrt(2.0)},
        {"the smallest numbers", {tiny, tiny, tiny}, tiny, 0.0},
        {"zeros", {0.0, 0.0}, 0.0, 0.0},
        {"1e-300 and 1e300", {1e-300, 1e300}, 5e299, 1e300 / std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRunStatistics st;
        for (double v : c.values) st.Add(v, Judgement::In, 0);
        EXPECT_DOUBLE_EQ(st.Mean(), c.mean);
        EXPECT_EQ(st.Min(), *std::min_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(st.Max(), *std::max_element(c.values.begin(), c.values.end()));
        if (std::isnan(c.sd))
            EXPECT_TRUE(std::isnan(st.StandardDeviation()));
        else if (std::isinf(c.sd))
            EXPECT_TRUE(std::isinf(st.StandardDeviation()));
        else
            EXPECT_NEAR(st.StandardDeviation(), c.sd, c.sd * 1e-12);
        // What the window and lyrlog print of it.
        EXPECT_NE(FormatFigure(st.Mean(), ValueNotation{}), QStringLiteral("-"));
    }
    // The texts as the meter sends them, through the log.
    CReadingLog log;
    log.Start(0);
    log.Add(0, u"+1.7E+308", u"HI", u"", true, 1);
    log.Add(1, u"-1.7E+308", u"LO", u"", true, 2);
    EXPECT_EQ(FormatFigure(log.Statistics().Mean(), log.Statistics().Notation()), u"+0.0E+000");
}

// One form for every figure of a run, in the notation its meter writes.
TEST(FigureFormat, FiguresTakeTheMetersNotationAndTheWindowsDecimalMark) {
    struct Case {
        const char* reading;  // the meter's text that sets the notation
        double value;
        const char16_t* mark;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"9.0078E-04", 9.0078e-4, u".", u"9.0078E-04"},
        {"9.0078E-04", 6.144211e-05, u".", u"6.1442E-05"},
        {"9.0078E-04", 1.1e-3, u".", u"1.1000E-03"},
        {"9.0078E-04", 1.1e-3, u",", u"1,1000E-03"},
        {"+1.0012E-03", 1.0e-3, u".", u"+1.0000E-03"},
        {"+1.0012E-03", -1.0e-3, u".", u"-1.0000E-03"},
        {"1.23E+005", 4.5e7, u".", u"4.50E+007"},
        {"1.2345e-3", 2.0e-3, u".", u"2.0000E-3"},
        {"23.50", 23.456, u".", u"23.46"},
        {"23.50", 23.456, u",", u"23,46"},
        {"  -5 ", 2.6, u".", u"3"},
        {"9.0078E-04", NAN, u".", u"-"},
        {"9.0078E-04", INFINITY, u".", u"-"},
        {"9.0078E-04", 1.7e308, u".", u"1.7000E+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        ValueNotation n;
        ASSERT_TRUE(ValueNotation::Of(QString::fromLatin1(c.reading), n));
        EXPECT_EQ(FormatFigure(c.value, n, QStringView(c.mark)), QStringView(c.expected));
    }
    // Texts that are no number leave the notation as it was.
    for (const char* text : {"+OL", "ERR", "-----------", ""}) {
        ValueNotation n;
        n.Decimals = 7;
        EXPECT_FALSE(ValueNotation::Of(QString::fromLatin1(text), n)) << text;
        EXPECT_EQ(n.Decimals, 7);
    }
    // The statistics take the finest notation their numeric readings had.
    CRunStatistics st;
    st.Add(u"+OL", Judgement::Hi, 0);
    EXPECT_EQ(st.Notation(), ValueNotation{});  // the family's usual form until a number
    st.Add(u"1.00E-03", Judgement::In, 0);
    st.Add(u"1.0012E-03", Judgement::In, 0);
    EXPECT_EQ(st.Notation().Decimals, 4);
    EXPECT_EQ(st.NumericCount(), 2u);
    EXPECT_EQ(st.Count(), 3u);
}

TEST(FigureFormat, SharesNeverRoundToAllOrNone) {
    struct Case {
        double percent;
        const char16_t* expected;
    };
    const Case cases[] = {{62.5, u"62.5 %"},   {50.0, u"50.0 %"}, {100.0, u"100.0 %"},
                          {99.96, u"99.9 %"},  {0.0, u"0.0 %"},   {0.01, u"0.1 %"},
                          {33.333, u"33.3 %"}, {NAN, u"-"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatPercent(c.percent), QStringView(c.expected)) << c.percent;
    EXPECT_EQ(FormatPercent(62.5, u","), u"62,5 %");
}

TEST(ReadingLog, TimeLeftEndsWithTheRunAndTheFiguresStay) {
    CReadingLog log;
    log.Start(0, 6, 1.0);
    for (quint32 i = 0; i < 3; ++i) log.Add(i * 1000, u"1", u"IN", u"", true, i + 1);
    EXPECT_GT(log.SecondsLeft(), 0.0);
    log.End();
    EXPECT_TRUE(log.Ended());
    EXPECT_TRUE(std::isnan(log.SecondsLeft()));
    EXPECT_EQ(log.Statistics().Count(), 3u);
    EXPECT_EQ(log.Rows().Size(), 3u);
    log.Start(5000, 6, 1.0);
    EXPECT_FALSE(log.Ended());
    EXPECT_DOUBLE_EQ(log.SecondsLeft(), 6.0);
}

}  // namespace
}  // namespace lyr::test
