/*
 * Picks a round tick step for a raw spacing, then anchors the ticks at the first multiple of that
 * step inside the range.
 */
#include "readings/round_ticks.h"

#include <algorithm>
#include <cmath>

namespace lyr {

double RoundStep(double raw) {
    if (!std::isfinite(raw) || raw <= 0.0) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // Example: raw 0.37 gives power 0.1 and f 3.7, so the step is 5 × 0.1 = 0.5.
    return (f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0) * power;
}

std::optional<RoundTicks> RoundTicksOver(double low, double high, double ticks, double minStep) {
    const double span = high - low;
    if (!std::isfinite(span) || span <= 0.0) return std::nullopt;
    const double step = std::max(RoundStep(span / std::max(ticks, 1.0)), minStep);
    return RoundTicks{step, std::ceil(low / step) * step};
}

}  // namespace lyr
