/*
 * Computes the capability figures Cp and Cpk, chooses histogram bar counts, and keeps
 * CValueHistogram, which holds a run's values as counts in kFineBins bins on a power-of-two grid.
 * Add indexes each value by floor(value / 2^m_exponent). When the occupied span would exceed
 * kFineBins, Add coarsens the grid by merging neighbouring bins. When the span leaves the stored
 * window, Add reanchors that window around it. Quantile, Bins and EstimateOutside only read the
 * bins from m_lowIndex to m_highIndex. Bins gets its automatic bar count from an IQR that it takes
 * from Quantile.
 */
#include "readings/capability.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyr {

namespace {

// This is the result wherever a figure or quantile does not exist.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A grid index stays below 2^61 in magnitude, so that the span of two indices is a number too.
constexpr int kIndexBits = 60;

// floor(index / 2^steps) for any number of steps.
qint64 ShiftDown(qint64 index, int steps) {
    if (steps <= 0) return index;
    // Shifting a 64-bit value by 64 or more is undefined, so large steps return the floor
    // directly: -1 for a negative index and 0 otherwise.
    if (steps >= 62) return index < 0 ? -1 : 0;
    // For example, ShiftDown(-5, 1) is -3, which is floor(-2.5).
    return index >> steps;  // arithmetic in C++20: floor for negative indices too
}

// A zero or non-finite s would give a division by zero or a meaningless figure.
bool UsableSpread(double standardDeviation) {
    return std::isfinite(standardDeviation) && standardDeviation > 0.0;
}

}  // namespace

bool ValueLimits::Valid() const {
    if (Lower && !std::isfinite(*Lower)) return false;
    if (Upper && !std::isfinite(*Upper)) return false;
    // The order of the limits is checked only when both are present.
    return !Both() || *Lower <= *Upper;
}

double CapabilityCp(const ValueLimits& limits, double standardDeviation) {
    if (!limits.Both() || !limits.Valid() || !UsableSpread(standardDeviation)) return kNaN;
    // With limits 9 and 11 and s = 0.5, Cp is 2 / 3 = 0.667.
    return (*limits.Upper - *limits.Lower) / (6.0 * standardDeviation);
}

double CapabilityCpk(const ValueLimits& limits, double mean, double standardDeviation) {
    if (!limits.Any() || !limits.Valid() || !UsableSpread(standardDeviation) ||
        !std::isfinite(mean))
        return kNaN;
    // Starting at infinity lets a single limit win the min. With limits 9 and 11, mean 10.5 and s
    // = 0.5, nearest is 0.5 and Cpk is 0.333. A mean beyond a limit makes Cpk negative.
    double nearest = std::numeric_limits<double>::infinity();
    if (limits.Upper) nearest = std::min(nearest, *limits.Upper - mean);
    if (limits.Lower) nearest = std::min(nearest, mean - *limits.Lower);
    return nearest / (3.0 * standardDeviation);
}

int SturgesBins(quint64 count) {
    if (count < 2) return 1;
    // For 1000 values, ceil(log2 1000) + 1 is 11 bins.
    const int bins = static_cast<int>(std::ceil(std::log2(static_cast<double>(count)))) + 1;
    return std::clamp(bins, 1, kMaxHistogramBins);
}

int FreedmanDiaconisBins(quint64 count, double iqr, double range) {
    // Written as !(range > 0) so that a NaN range also gives one bin.
    if (count < 2 || !(range > 0.0) || !std::isfinite(range)) return 1;
    if (!(iqr > 0.0) || !std::isfinite(iqr)) return SturgesBins(count);
    // For 1000 values with IQR 2 and range 10, the width is 0.4 and the result is 25 bins.
    const double width = 2.0 * iqr / std::cbrt(static_cast<double>(count));
    const double bins = std::ceil(range / width);
    // This also catches an infinite or NaN count before it is cast to int.
    if (!(bins < kMaxHistogramBins)) return kMaxHistogramBins;
    return std::max(1, static_cast<int>(bins));
}

int AutoBinCount(quint64 count, double iqr, double range) {
    // Freedman-Diaconis already falls back to Sturges, so nothing else is needed here.
    return FreedmanDiaconisBins(count, iqr, range);
}

// ---------------------------------------------------------------------------------------------

void CValueHistogram::Clear() { *this = CValueHistogram(); }

double CValueHistogram::FineBinWidth() const { return std::ldexp(1.0, m_exponent); }

qint64 CValueHistogram::IndexOf(double value) const {
    return static_cast<qint64>(std::floor(std::ldexp(value, -m_exponent)));
}

void CValueHistogram::Add(double value, HistogramClass judgement) {
    if (!std::isfinite(value)) return;
    if (m_count == 0) {
        // The finest grid the first value allows: its own last digit. Spread widens it.
        m_exponent = value == 0.0 ? std::numeric_limits<double>::min_exponent -
                                        std::numeric_limits<double>::digits
                                  : std::ilogb(value) - (std::numeric_limits<double>::digits - 1);
        m_bins.assign(kFineBins, Counts{});
        const qint64 index = IndexOf(value);
        // The first value is placed at the middle of the window, bin 512.
        m_origin = index - kFineBins / 2;
        m_lowIndex = m_highIndex = index;
        m_min = m_max = value;
    } else {
        // Indices are kept below 2^60 in magnitude. With an exponent of -52 and a value of 1e9
        // (ilogb 29), 81 >= 60, so the grid coarsens by 22 steps first.
        if (value != 0.0 && std::ilogb(value) - m_exponent >= kIndexBits)
            Coarsen(std::ilogb(value) - m_exponent - kIndexBits + 1);
        qint64 index = IndexOf(value);
        int steps = 0;
        // This finds the fewest halvings that fit the old span together with the new index. For
        // low 0, high 1023 and new index 1024, one step gives 0..512.
        while (ShiftDown(std::max(m_highIndex, index), steps) -
                   ShiftDown(std::min(m_lowIndex, index), steps) >=
               kFineBins)
            ++steps;
        if (steps > 0) {
            Coarsen(steps);
            // The index must be recomputed on the coarser grid.
            index = IndexOf(value);
        }
        m_lowIndex = std::min(m_lowIndex, index);
        m_highIndex = std::max(m_highIndex, index);
        // The span now fits in kFineBins, but it may still fall outside the stored window.
        if (m_lowIndex < m_origin || m_highIndex >= m_origin + kFineBins) Reanchor(m_lowIndex);
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    // The judgement's enum value, 0 to 2, picks the class counter.
    ++m_bins[static_cast<std::size_t>(IndexOf(value) - m_origin)]
            [static_cast<std::size_t>(judgement)];
    ++m_count;
}

void CValueHistogram::Coarsen(int steps) {
    std::vector<Counts> merged(kFineBins);
    const qint64 low = ShiftDown(m_lowIndex, steps);
    const qint64 high = ShiftDown(m_highIndex, steps);
    // The new origin centres the coarsened span. For 0..1023 and one step, the span is 0..511 and
    // the origin is -256.
    const qint64 origin = low - (kFineBins - (high - low + 1)) / 2;
    // Only the occupied bins are walked. Each one adds its counts to the coarse bin that holds it.
    for (qint64 i = m_lowIndex; i <= m_highIndex; ++i) {
        const Counts& from = m_bins[static_cast<std::size_t>(i - m_origin)];
        Counts& to = merged[static_cast<std::size_t>(ShiftDown(i, steps) - origin)];
        for (int c = 0; c < kHistogramClasses; ++c) to[c] += from[c];
    }
    m_bins.swap(merged);
    m_exponent += steps;
    m_origin = origin;
    m_lowIndex = low;
    m_highIndex = high;
}

void CValueHistogram::Reanchor(qint64 lowIndex) {
    // Centre the occupied span, so that the grid may grow either way before it moves again.
    const qint64 origin = lowIndex - (kFineBins - (m_highIndex - lowIndex + 1)) / 2;
    std::vector<Counts> moved(kFineBins);
    for (qint64 i = 0; i < kFineBins; ++i) {
        const qint64 index = m_origin + i;
        // Bins left outside the new window are empty, because every counted bin lies within
        // m_lowIndex..m_highIndex.
        if (index < origin || index >= origin + kFineBins) continue;
        moved[static_cast<std::size_t>(index - origin)] = m_bins[static_cast<std::size_t>(i)];
    }
    m_bins.swap(moved);
    m_origin = origin;
}

double CValueHistogram::Quantile(double p) const {
    if (m_count == 0) return kNaN;
    // For 10 values and p = 0.25, the rank is 2.5. If the bins hold 2 and then 4 values, the
    // result lies 0.125 of a width into the second bin.
    const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(m_count);
    const double width = FineBinWidth();
    double below = 0.0;
    for (qint64 i = m_lowIndex; i <= m_highIndex; ++i) {
        const Counts& c = m_bins[static_cast<std::size_t>(i - m_origin)];
        const auto inBin = static_cast<double>(c[0] + c[1] + c[2]);
        if (inBin > 0.0 && below + inBin >= rank) {
            const double edge = std::ldexp(static_cast<double>(i), m_exponent);
            // Clamping keeps the result within the values actually seen. For example, p = 0
            // returns m_min.
            return std::clamp(edge + (rank - below) / inBin * width, m_min, m_max);
        }
        below += inBin;
    }
    // This is reached only when rounding leaves the rank above the total count.
    return m_max;
}

std::vector<HistogramBin> CValueHistogram::Bins(int bins) const {
    std::vector<HistogramBin> out;
    if (m_count == 0) return out;
    // All the values are equal, so they share one fine bin and become a single zero-width bar.
    if (m_min == m_max) {
        HistogramBin only{m_min, m_max, {}};
        const Counts& c = m_bins[static_cast<std::size_t>(m_lowIndex - m_origin)];
        for (int k = 0; k < kHistogramClasses; ++k) only.Counts[k] = c[k];
        out.push_back(only);
        return out;
    }
    if (bins <= 0) bins = AutoBinCount(m_count, Quantile(0.75) - Quantile(0.25), m_max - m_min);
    bins = std::clamp(bins, 1, kMaxHistogramBins);
    const qint64 span = m_highIndex - m_lowIndex + 1;
    // For a span of 1000 fine bins and 30 bars asked for, this gives 33 bins per bar and 31 bars.
    // The last bar may reach past m_highIndex.
    const qint64 perBar =
        std::max<qint64>(1, static_cast<qint64>(std::llround(static_cast<double>(span) / bins)));
    for (qint64 first = m_lowIndex; first <= m_highIndex; first += perBar) {
        HistogramBin bar;
        bar.Low = std::ldexp(static_cast<double>(first), m_exponent);
        bar.High = std::ldexp(static_cast<double>(first + perBar), m_exponent);
        for (qint64 i = first; i < first + perBar && i <= m_highIndex; ++i) {
            const Counts& c = m_bins[static_cast<std::size_t>(i - m_origin)];
            for (int k = 0; k < kHistogramClasses; ++k) bar.Counts[k] += c[k];
        }
        out.push_back(bar);
    }
    return out;
}

double CValueHistogram::EstimateOutside(const ValueLimits& limits) const {
    if (m_count == 0 || !limits.Any()) return 0.0;
    const double width = FineBinWidth();
    double outside = 0.0;
    for (qint64 i = m_lowIndex; i <= m_highIndex; ++i) {
        const Counts& c = m_bins[static_cast<std::size_t>(i - m_origin)];
        const auto inBin = static_cast<double>(c[0] + c[1] + c[2]);
        if (inBin == 0.0) continue;
        // The bin's values lie in [a, b] narrowed to the values seen.
        const double a = std::max(std::ldexp(static_cast<double>(i), m_exponent), m_min);
        const double b = std::min(a + width, m_max);
        double share = 0.0;
        // A bin that a limit cuts contributes the share beyond the limit. With a bin of [9.8,
        // 10.0] and a lower limit of 9.9, the share is 0.5.
        if (limits.Lower && a < *limits.Lower)
            share += b <= *limits.Lower ? 1.0 : (*limits.Lower - a) / (b - a);
        if (limits.Upper && b > *limits.Upper)
            share += a > *limits.Upper ? 1.0 : (b - *limits.Upper) / (b - a);
        // The share is capped at 1 when both limits cut the same bin.
        outside += inBin * std::min(share, 1.0);
    }
    return outside;
}

}  // namespace lyr
