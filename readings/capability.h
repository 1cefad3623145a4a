#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QtGlobal>

namespace lyr {

// The operator's own limits for the values, beside the meter's HI/IN/LO judgement. Either may be
// missing. A value on a limit is inside: the limits close [Lower, Upper].
struct ValueLimits {
    std::optional<double> Lower;
    std::optional<double> Upper;

    [[nodiscard]] bool Any() const { return Lower.has_value() || Upper.has_value(); }
    [[nodiscard]] bool Both() const { return Lower.has_value() && Upper.has_value(); }
    // Finite limits, the lower not above the upper.
    [[nodiscard]] bool Valid() const;
    [[nodiscard]] bool Below(double value) const { return Lower && value < *Lower; }
    [[nodiscard]] bool Above(double value) const { return Upper && value > *Upper; }
    bool operator==(const ValueLimits&) const = default;
};

// Process capability against the limits, from the mean and the sample standard deviation s of
// the numeric readings (n - 1, as CRunStatistics gives it):
//   Cp  = (USL - LSL) / (6 s)                          both limits only
//   Cpk = min(USL - mean, mean - LSL) / (3 s)          both limits
//   Cpk = (USL - mean) / (3 s)  or  (mean - LSL) / (3 s)   one limit: the one side there is
// NaN where the figure does not exist: a limit missing for Cp, no limit for Cpk, s not a finite
// number above zero (fewer than two numbers, or every value alike), limits not Valid().
[[nodiscard]] double CapabilityCp(const ValueLimits& limits, double standardDeviation);
[[nodiscard]] double CapabilityCpk(const ValueLimits& limits, double mean,
                                   double standardDeviation);

// Numbers of histogram bins for `count` values:
//   Freedman-Diaconis: width h = 2 IQR / cbrt(n), bins = ceil(range / h)
//   Sturges:           bins = ceil(log2 n) + 1
// AutoBinCount takes Freedman-Diaconis and falls back to Sturges where the interquartile range
// is zero (more than half the values alike); one bin where the range is zero or n < 2. The
// result lies in [1, kMaxBins]: past that, bars are thinner than a pixel of the pane.
inline constexpr int kMaxHistogramBins = 200;
[[nodiscard]] int FreedmanDiaconisBins(quint64 count, double iqr, double range);
[[nodiscard]] int SturgesBins(quint64 count);
[[nodiscard]] int AutoBinCount(quint64 count, double iqr, double range);

// Judgement classes of a histogram bar, as the trend colours them: IN, HI or LO, none.
enum class HistogramClass : std::uint8_t { In, HiLo, None };
inline constexpr int kHistogramClasses = 3;

struct HistogramBin {
    double Low = 0.0;  // the bin holds [Low, High)
    double High = 0.0;
    std::array<quint64, kHistogramClasses> Counts = {};
    [[nodiscard]] quint64 Count() const { return Counts[0] + Counts[1] + Counts[2]; }
};

// The distribution of every numeric value of a run, in bounded memory and with a bounded cost
// per reading, whatever the length of the run: counts per judgement class in kFineBins fine bins
// of one width, a power of two, on a grid anchored at zero. A value that falls beyond the grid
// widens it: the width doubles (or quadruples, ...) and neighbouring bins merge, which is exact
// because a bin of width 2w is exactly two bins of width w. The data thus always spans between
// half the grid and the whole of it, once it has any spread, so a histogram of up to
// kMaxHistogramBins bars is drawn from sums of fine bins, never from the values again: a redraw
// costs kFineBins steps however many millions of values were added. Its bars are whole numbers
// of fine bins, so the number of bars asked for is met to within the rounding of the data's
// span in fine bins; every count is exact. The quartiles for the automatic number of bins come
// from the same counts, interpolated within a fine bin, so they are within one fine bin (a
// 512th of the range at worst) of the values' own.
class CValueHistogram {
  public:
    static constexpr int kFineBins = 1024;

    void Clear();
    // A finite value; others are ignored (overload and error texts are not numbers).
    void Add(double value, HistogramClass judgement);

    [[nodiscard]] quint64 Count() const { return m_count; }
    [[nodiscard]] double FineBinWidth() const;
    // The value below which a share `p` in [0, 1] of the values lies; NaN when empty.
    [[nodiscard]] double Quantile(double p) const;
    // The bins of the automatic number of bars (bins <= 0) or of about `bins` bars, from the
    // lowest to the highest value added; none when empty.
    [[nodiscard]] std::vector<HistogramBin> Bins(int bins) const;
    // Values in the fine bins wholly below, wholly above, and the estimate of those in a bin a
    // limit cuts, shared out by the part of the bin beyond the limit.
    [[nodiscard]] double EstimateOutside(const ValueLimits& limits) const;

  private:
    using Counts = std::array<quint64, kHistogramClasses>;
    [[nodiscard]] qint64 IndexOf(double value) const;
    void Coarsen(int steps);
    void Reanchor(qint64 lowIndex);

    quint64 m_count = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    int m_exponent = 0;     // a fine bin is 2^m_exponent wide
    qint64 m_origin = 0;    // grid index of m_bins[0]
    qint64 m_lowIndex = 0;  // lowest and highest grid index holding values
    qint64 m_highIndex = 0;
    std::vector<Counts> m_bins;
};

}  // namespace lyr
