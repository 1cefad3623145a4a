// The round ticks of both charts: the step a range gets, the first tick laid in it, and the
// ranges that get none.
#include "readings/round_ticks.h"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace lyr::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

TEST(RoundTicks, AStepIsOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double raw, step;
    };
    // Steps as a zoomed axis asks for them, the bounds between two round steps, the far ends of
    // the numbers, and raw steps that are no step at all (one).
    const Case cases[] = {
        {0.0012, 0.001}, {0.0016, 0.002},  {3.3, 2.0},  {4.0, 5.0},  {8.0, 10.0}, {16.384, 20.0},
        {1.49, 1.0},     {1.5, 2.0},       {3.49, 2.0}, {3.5, 5.0},  {7.49, 5.0}, {7.5, 10.0},
        {1e-12, 1e-12},  {2.5e300, 2e300}, {0.0, 1.0},  {-3.0, 1.0}, {kNaN, 1.0}, {kInf, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundStep(c.raw), c.step) << c.raw;
}

TEST(RoundTicks, TheFirstTickIsAMultipleOfTheStepInsideTheRange) {
    struct Case {
        const char* what;
        double low, high, ticks, minStep;
        double step, anchor;
    };
    const Case cases[] = {
        {"a zoomed trend", 33.2714, 49.6554, 9.0, 0.0, 2.0, 34.0},
        {"far from zero", 1000003.0, 1000010.0, 3.0, 0.0, 2.0, 1000004.0},
        {"below zero", -7.3, 2.0, 3.0, 0.0, 2.0, -6.0},
        {"a low already on a tick", 40.0, 90.0, 5.0, 0.0, 10.0, 40.0},
        {"fewer than one tick asked for", 0.0, 10.0, 0.5, 0.0, 10.0, 0.0},
        {"counts: no tick between two", 0.0, 3.24, 10.0, 1.0, 1.0, 0.0},
        {"counts with room for round ones", 0.0, 1080.0, 5.0, 1.0, 200.0, 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<RoundTicks> ticks = RoundTicksOver(c.low, c.high, c.ticks, c.minStep);
        ASSERT_TRUE(ticks.has_value()) << c.what;
        EXPECT_DOUBLE_EQ(ticks->Step, c.step) << c.what;
        EXPECT_DOUBLE_EQ(ticks->Anchor, c.anchor) << c.what;
    }
}

TEST(RoundTicks, AnEmptyOrEndlessRangeHasNone) {
    struct Case {
        const char* what;
        double low, high;
    };
    const Case cases[] = {{"one value", 5.0, 5.0},
                          {"upside down", 5.0, 4.0},
                          {"wider than the numbers", -kMax, kMax},
                          {"not a number", kNaN, 1.0},
                          {"endless", 0.0, kInf}};
    for (const Case& c : cases)
        EXPECT_FALSE(RoundTicksOver(c.low, c.high, 5.0).has_value()) << c.what;
}

}  // namespace
}  // namespace lyr::test
