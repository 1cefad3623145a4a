/*
 * Checks the manual-reset Event. A signal stays set through any number of waits until Reset. A
 * timed wait returns Timeout no sooner than its time. One Set from another thread releases every
 * waiter. WaitForAll returns Signalled only while both events are set at once, and it leaves both
 * set.
 */
#include "platform/event.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace lyr {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, truncated by duration_cast, so 150.9 ms reads as 150.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Event, ManualResetEventStaysSignalledUntilReset) {
    Event event(false);
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
    event.Set();
    EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
    EXPECT_EQ(event.Wait(0), WaitResult::Signalled);  // a wait does not consume it
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_TRUE(Event(true).IsSet());
}

TEST(Event, WaitTimesOutAfterItsTime) {
    Event event;
    const auto start = Clock::now();
    EXPECT_EQ(event.Wait(150), WaitResult::Timeout);
    EXPECT_GE(MsSince(start), 150);
}

TEST(Event, SetFromAnotherThreadReleasesEveryWaiter) {
    Event event;
    std::atomic<int> released{0};
    // Each thread adds one only if its wait ends Signalled, so a count of 2 means neither the
    // unbounded wait nor the 10 s wait timed out.
    std::thread a([&] { released += event.Wait(INFINITE) == WaitResult::Signalled; });
    std::thread b([&] { released += event.Wait(10000) == WaitResult::Signalled; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
}

TEST(Event, WaitForAllNeedsBothEventsSignalledAtOnce) {
    Event first;
    Event second;
    first.Set();
    // Either event set alone is not enough, whichever of the two it is.
    EXPECT_EQ(WaitForAll(first, second, 50), WaitResult::Timeout);
    first.Reset();
    second.Set();
    EXPECT_EQ(WaitForAll(first, second, 50), WaitResult::Timeout);

    // The missing event is set only after the wait has begun, so the wait must see a change that
    // happens while it blocks.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first.Set();
    });
    EXPECT_EQ(WaitForAll(first, second, 10000), WaitResult::Signalled);
    setter.join();
    EXPECT_TRUE(first.IsSet());  // the wait changes neither event
    EXPECT_TRUE(second.IsSet());
}

}  // namespace
}  // namespace lyr
