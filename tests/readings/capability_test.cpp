// The operator's limits against a run: Cp and Cpk, the count outside, and the histogram whose
// bins are kept as the run goes. The expected figures were worked out apart from this code, with
// python3's statistics module (mean, stdev with n - 1) and the formulas written out by hand.
#include "readings/capability.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "readings/reading_log.h"

namespace lyr::test {
namespace {

// This marks an expected figure that must not exist.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// An absent limit.
const std::optional<double> kNone;

// Eight readings, mean 10.0 and s 0.2 exactly (to rounding).
const std::vector<double> kBench = {9.8, 10.1, 10.0, 10.2, 9.9, 10.0, 10.3, 9.7};

// cp and cpk hold NaN where the figure must not exist; outside is the expected count beyond the
// limits.
struct CapabilityCase {
    const char* what;
    std::vector<double> values;
    std::optional<double> lower, upper;
    double cp, cpk;  // NaN: no such figure
    int outside;
};

// Worked example with kBench, mean 10.0 and s 0.2, limits 9.6 and 10.5. Cp = 0.9 / 1.2 = 0.75. Cpk
// = min(0.5, 0.4) / 0.6 = 0.667. With the upper limit only, Cpk = 0.5 / 0.6 = 0.833. With limits
// 10.4 and 10.6, Cpk = (10.0 − 10.4) / 0.6 = −0.667, and all eight values fall below.
TEST(Capability, CpCpkAndTheCountOutsideMatchAnIndependentTable) {
    const std::vector<double> milliamps = {1.0012e-3, 1.0030e-3, 0.9990e-3,
                                           1.0005e-3, 1.0007e-3, 1.0001e-3};
    const std::vector<double> negative = {-2.5, -2.4, -2.6, -2.55, -2.45};
    const CapabilityCase cases[] = {
        {"both limits, mean off centre", kBench, 9.6, 10.5, 0.7500000000000002, 0.6666666666666672,
         0},
        {"lower limit only: one-sided Cpk", kBench, 9.6, kNone, kNaN, 0.6666666666666672, 0},
        {"upper limit only: one-sided Cpk", kBench, kNone, 10.5, kNaN, 0.8333333333333333, 0},
        {"values on a limit are inside", kBench, 9.8, 10.2, 0.3333333333333321, 0.3333333333333321,
         2},
        {"mean beyond the limits: Cpk below zero", kBench, 10.4, 10.6, 0.16666666666666605,
         -0.6666666666666672, 8},
        {"small currents", milliamps, 0.9995e-3, 1.0020e-3, 0.3138069820089045, 0.3138069820088773,
         2},
        {"negative values", negative, -2.7, -2.3, 0.8432740427115686, 0.8432740427115686, 0},
        {"negative values, upper only", negative, kNone, -2.52, kNaN, -0.08432740427115686, 3},
        {"no limits: no figures", kBench, kNone, kNone, kNaN, kNaN, 0},
    };
    // Each case uses a fresh log, so no limits or counts carry over.
    for (const CapabilityCase& c : cases) {
        SCOPED_TRACE(c.what);
        CReadingLog log;
        log.SetLimits(ValueLimits{c.lower, c.upper});
        log.Start(0);
        // The 'g', 17 text reads back as the same double. Timestamps are 100 apart and capture
        // numbers start at 1.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            log.Add(static_cast<qint64>(i) * 100, QString::number(c.values[i], 'g', 17), u"IN", u"",
                    true, static_cast<quint32>(i + 1));
        // NaN never compares equal, so an absent figure is checked with isnan.
        if (std::isnan(c.cp))
            EXPECT_TRUE(std::isnan(log.Cp())) << log.Cp();
        else
            EXPECT_NEAR(log.Cp(), c.cp, 1e-9 * std::abs(c.cp));
        // The tolerance scales with at least 1 because a Cpk can be near zero or negative, where a
        // purely relative bound would shrink to nothing.
        if (std::isnan(c.cpk))
            EXPECT_TRUE(std::isnan(log.Cpk())) << log.Cpk();
        else
            EXPECT_NEAR(log.Cpk(), c.cpk, 1e-9 * std::max(1.0, std::abs(c.cpk)));
        EXPECT_EQ(log.OutsideCount(), c.outside);
        // These runs are short, so the count comes from the readings themselves.
        EXPECT_TRUE(log.OutsideExact());
    }
}

TEST(Capability, FiguresThatCannotExistAreNotANumber) {
    const ValueLimits both{9.0, 11.0};
    // An s of zero would divide by zero; the figure must be NaN, not infinity.
    EXPECT_TRUE(std::isnan(CapabilityCp(both, 0.0))) << "every value alike";
    EXPECT_TRUE(std::isnan(CapabilityCpk(both, 10.0, 0.0)));
    EXPECT_TRUE(std::isnan(CapabilityCp(both, kNaN))) << "fewer than two numbers";
    EXPECT_TRUE(std::isnan(CapabilityCpk(both, kNaN, kNaN)));
    EXPECT_TRUE(std::isnan(CapabilityCp(both, INFINITY))) << "spread beyond the numbers";
    // A lower limit above the upper one is invalid and yields no figures.
    const ValueLimits crossed{11.0, 9.0};
    EXPECT_FALSE(crossed.Valid());
    EXPECT_TRUE(std::isnan(CapabilityCp(crossed, 0.5)));
    EXPECT_TRUE(std::isnan(CapabilityCpk(crossed, 10.0, 0.5)));
    // A NaN limit makes the pair invalid, while equal limits stay valid.
    EXPECT_FALSE((ValueLimits{kNaN, kNone}.Valid()));
    EXPECT_TRUE((ValueLimits{10.0, 10.0}.Valid())) << "a single allowed value";
}

TEST(Capability, OverloadsAreJudgedButNeverOutsideTheLimits) {
    CReadingLog log;
    log.SetLimits(ValueLimits{kNone, 1.0});
    log.Start(0);
    log.Add(0, u"+OL", u"HI", u"", true, 1);
    log.Add(10, u"ERR", u"--", u"", true, 2);
    log.Add(20, u"+2.0", u"HI", u"", true, 3);
    log.Add(30, u"+5.0", u"HI", u"", false, 0);  // only shown, not captured
    EXPECT_EQ(log.Statistics().HiCount(), 2u);
    EXPECT_EQ(log.OutsideCount(), 1.0);
    EXPECT_EQ(log.Histogram().Count(), 1u);
}

// With values 0 to 99 and limits 10 and 89.5, 0 to 9 lie below and 90 to 99 above, giving 20; the
// reading 95 then makes 21.
TEST(Capability, LimitsSetDuringARunCountTheRunFromItsStartAndSurviveTheNextStart) {
    CReadingLog log;
    log.Start(0);
    for (int i = 0; i < 100; ++i)
        log.Add(i, QString::number(i), u"IN", u"", true, static_cast<quint32>(i + 1));
    log.SetLimits(ValueLimits{10.0, 89.5});
    EXPECT_EQ(log.OutsideCount(), 10.0 + 10.0);
    EXPECT_TRUE(log.OutsideExact());
    log.Add(100, u"95", u"IN", u"", true, 101);
    EXPECT_EQ(log.OutsideCount(), 21.0);

    // A new start clears the count and the histogram but keeps the limits, so 5 counts at once
    // against the lower limit 10.
    log.Start(1000);
    EXPECT_EQ(log.OutsideCount(), 0.0);
    EXPECT_EQ(log.Histogram().Count(), 0u);
    EXPECT_EQ(log.Limits(), (ValueLimits{10.0, 89.5}));
    log.Add(1000, u"5", u"LO", u"", true, 1);
    EXPECT_EQ(log.OutsideCount(), 1.0);
}

TEST(Capability, LimitsSetPastThePointsHeldAreAnEstimateCloseToTheCount) {
    // A log that holds 1000 trend points gets 10 000 values, uniform over [0, 1): the points of
    // the run's start are gone, so the count comes from the fine bins.
    CReadingLog log(100, 1000);
    log.Start(0);
    // A fixed seed makes the values, and so the exact count, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> values;
    for (int i = 0; i < 10000; ++i) {
        values.push_back(uniform(random));
        log.Add(i, QString::number(values.back(), 'g', 17), u"IN", u"", true,
                static_cast<quint32>(i + 1));
    }
    const ValueLimits limits{0.1, 0.8};
    log.SetLimits(limits);
    EXPECT_FALSE(log.OutsideExact());
    // This is the exact count, using the same Below and Above tests as the limits.
    const auto exact = std::count_if(values.begin(), values.end(),
                                     [&](double v) { return limits.Below(v) || limits.Above(v); });
    // A fine bin is at most a 512th of the range: the two cut bins hold about 2 * 10000/512.
    EXPECT_NEAR(log.OutsideCount(), static_cast<double>(exact), 40.0);
}

// The bar holding `value` among `bins`, or -1.
int BarOf(const std::vector<HistogramBin>& bins, double value) {
    // Bars are half-open, [Low, High). A value outside every bar gives -1, which the caller turns
    // into a failure.
    for (std::size_t i = 0; i < bins.size(); ++i)
        if (value >= bins[i].Low && value < bins[i].High) return static_cast<int>(i);
    return -1;
}

struct HistogramCase {
    const char* what;
    std::vector<double> values;
};

// Seeded, so every run draws the same values.
std::vector<double> Normal(int n, double mean, double sd, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(mean, sd);
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(normal(random));
    return out;
}

TEST(Histogram, EveryValueIsCountedOnceInTheBarThatHoldsIt) {
    std::vector<double> widening;  // each value farther out: the grid coarsens again and again
    // ±2^i with alternating signs, for i from 0 to 59.
    for (int i = 0; i < 60; ++i) widening.push_back((i % 2 ? 1.0 : -1.0) * std::ldexp(1.0, i));
    std::vector<double> drifting;  // a slow drift that moves the grid along
    for (int i = 0; i < 3000; ++i) drifting.push_back(5.0 + i * 1.0e-4);
    const HistogramCase cases[] = {
        {"normal readings around a large offset", Normal(5000, 1.0e6, 0.01, 1)},
        {"negative currents", Normal(2000, -1.0e-3, 2.0e-6, 2)},
        {"zero first, then spread", {0.0, 1.0e-9, -3.0e-9, 2.5e-9, 1.0, -1.0}},
        {"values either side of zero", {-0.5, -0.25, 0.0, 0.25, 0.5, -1.0e-300, 1.0e-300}},
        {"widening by powers of two", widening},
        {"drift", drifting},
        {"extremes", {1.0e308, -1.0e308, 0.0, 1.0}},
    };
    for (const HistogramCase& c : cases) {
        SCOPED_TRACE(c.what);
        CValueHistogram histogram;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            histogram.Add(c.values[i], static_cast<HistogramClass>(i % kHistogramClasses));
        for (int asked : {0, 1, 7, 40, kMaxHistogramBins}) {
            SCOPED_TRACE(asked);
            const std::vector<HistogramBin> bins = histogram.Bins(asked);
            ASSERT_FALSE(bins.empty());
            // Whatever number is asked, the histogram never gives more than twice
            // kMaxHistogramBins bars.
            EXPECT_LE(static_cast<int>(bins.size()), 2 * kMaxHistogramBins);
            std::vector<HistogramBin> expected = bins;
            // Expected keeps the histogram's own edges with zeroed counts, then recounts each raw
            // value into the bar that BarOf finds.
            for (HistogramBin& b : expected) b.Counts = {};
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                const int bar = BarOf(bins, c.values[i]);
                ASSERT_GE(bar, 0) << c.values[i] << " falls in no bar";
                ++expected[static_cast<std::size_t>(bar)].Counts[i % kHistogramClasses];
            }
            for (std::size_t b = 0; b < bins.size(); ++b) {
                EXPECT_EQ(bins[b].Counts, expected[b].Counts) << "bar " << b;
                if (b > 0) {
                    // Each bar must begin where the one before ends, leaving neither gap nor
                    // overlap.
                    EXPECT_EQ(bins[b].Low, bins[b - 1].High) << "bars touch";
                }
            }
        }
    }
}

TEST(Histogram, TheNumberOfBarsFollowsTheAskedNumber) {
    CValueHistogram histogram;
    for (double v : Normal(10000, 0.0, 1.0, 3)) histogram.Add(v, HistogramClass::In);
    for (int asked : {5, 20, 50, 100}) {
        const auto bars = static_cast<int>(histogram.Bins(asked).size());
        // The tolerance is 10% plus one bar: for 50 asked, anything from 44 to 56 passes.
        EXPECT_NEAR(bars, asked, asked * 0.1 + 1) << asked;
    }
}

TEST(Histogram, QuartilesLieWithinAFineBinOfTheValuesOwn) {
    // 20001 values make p × (n − 1) whole: 5000, 10000 and 15000.
    std::vector<double> values = Normal(20001, 3.3, 0.05, 4);
    CValueHistogram histogram;
    for (double v : values) histogram.Add(v, HistogramClass::In);
    std::sort(values.begin(), values.end());
    for (double p : {0.25, 0.5, 0.75}) {
        const double own = values[static_cast<std::size_t>(p * (values.size() - 1))];
        // The tolerance is two fine bins.
        EXPECT_NEAR(histogram.Quantile(p), own, 2 * histogram.FineBinWidth()) << p;
    }
}

// Ten equal values give one bar starting at the value itself.
TEST(Histogram, AllValuesAlikeMakeOneBar) {
    CValueHistogram histogram;
    for (int i = 0; i < 10; ++i) histogram.Add(2.5, HistogramClass::HiLo);
    const std::vector<HistogramBin> bins = histogram.Bins(0);
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0].Low, 2.5);
    EXPECT_EQ(bins[0].Counts[static_cast<int>(HistogramClass::HiLo)], 10u);
    // An empty histogram has no bars and no quantile.
    EXPECT_TRUE(CValueHistogram().Bins(0).empty());
    EXPECT_TRUE(std::isnan(CValueHistogram().Quantile(0.5)));
}

struct BinRuleCase {
    quint64 count;
    double iqr, range;
    int bins;
};

TEST(Histogram, BinRulesMatchAnIndependentTable) {
    // ceil(range / (2 IQR / cbrt(n))); Sturges ceil(log2 n) + 1 where the IQR is zero.
    const BinRuleCase cases[] = {
        {1000, 1.35, 10.0, 38},   {8, 0.3, 0.6, 2},  {100, 0.0, 1.0, 8},  // IQR zero: Sturges
        {1000000, 0.0, 1.0, 21},                                          // IQR zero: Sturges
        {1000000, 1.0, 8.0, 200},  // 400 by the rule, held to the most a pane can show
        {2, 1.0, 1.0, 1},         {50, 2.0, 1.0, 1}, {1, 1.0, 1.0, 1},  // one value
        {100, 1.0, 0.0, 1},                                             // no range
    };
    // Each case is checked on its own, and a failure shows its count, IQR and range.
    for (const BinRuleCase& c : cases)
        EXPECT_EQ(AutoBinCount(c.count, c.iqr, c.range), c.bins)
            << c.count << " " << c.iqr << " " << c.range;
}

}  // namespace
}  // namespace lyr::test
