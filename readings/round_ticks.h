#pragma once

#include <optional>

namespace lyr {

// The round ticks both charts of a run's readings lay on their axes: every tick a multiple of a
// step of 1, 2 or 5 times a power of ten, so that the operator reads the labels at a glance.

// A round step near `raw`; 1 for a raw step that is no positive finite number.
[[nodiscard]] double RoundStep(double raw);

struct RoundTicks {
    double Step;    // the distance between two ticks
    double Anchor;  // the lowest multiple of Step in the range: no tick is counted from zero up
                    // to a range far from it
};

// About `ticks` round ticks over [low, high], never closer than `minStep` (a count's axis has
// none between two whole numbers); nullopt for a range that is empty or beyond the numbers,
// which has no ticks to lay out.
[[nodiscard]] std::optional<RoundTicks> RoundTicksOver(double low, double high, double ticks,
                                                       double minStep = 0.0);

}  // namespace lyr
