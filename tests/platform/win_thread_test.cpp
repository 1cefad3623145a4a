/*
 * These tests check CWinThread's lifecycle. CreateThread makes a thread that does not run Proc
 * until ResumeThread, and each of the two calls succeeds only once. WaitForEnd returns Timeout,
 * Signalled or Failed, and ExitCode gives Proc's return value. Counter's Proc counts its runs and
 * then blocks on an Event until the test calls Set, so the test decides when the thread ends.
 */
#include "platform/win_thread.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace lyr {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct Counter {
    std::atomic<int> runs{0};
    Event release;
    // Proc takes the Counter through the void* parameter, counts the run, waits for release, and
    // returns 7 as the exit code.
    static unsigned Proc(void* param) {
        auto* self = static_cast<Counter*>(param);
        ++self->runs;
        (void)self->release.Wait(INFINITE);
        return 7;
    }
};

TEST(CWinThread, CreatedThreadRunsOnlyAfterResume) {
    Counter counter;
    CWinThread thread(&Counter::Proc, &counter);
    ASSERT_TRUE(thread.CreateThread());
    // A second CreateThread on the same object must fail.
    EXPECT_FALSE(thread.CreateThread());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(counter.runs, 0);
    EXPECT_TRUE(thread.ResumeThread());
    EXPECT_FALSE(thread.ResumeThread());

    const auto start = Clock::now();
    EXPECT_EQ(thread.WaitForEnd(100), WaitResult::Timeout);
    EXPECT_GE(MsSince(start), 100);
    counter.release.Set();
    EXPECT_EQ(thread.WaitForEnd(10000), WaitResult::Signalled);
    EXPECT_EQ(counter.runs, 1);
    EXPECT_EQ(thread.ExitCode(), 7u);
    EXPECT_EQ(thread.WaitForEnd(0), WaitResult::Signalled);  // ended stays ended
}

TEST(CWinThread, WaitForThreadNeverStartedFails) {
    Counter counter;
    CWinThread never(&Counter::Proc, &counter);
    // WaitForEnd fails both before CreateThread and when the thread was created but never resumed.
    EXPECT_EQ(never.WaitForEnd(100), WaitResult::Failed);
    ASSERT_TRUE(never.CreateThread());
    EXPECT_EQ(never.WaitForEnd(100), WaitResult::Failed);
    EXPECT_EQ(counter.runs, 0);
}

TEST(CWinThread, DestructorWaitsForARunningThread) {
    Counter counter;
    std::thread releaser;
    {
        CWinThread thread(&Counter::Proc, &counter);
        ASSERT_TRUE(thread.CreateThread());
        ASSERT_TRUE(thread.ResumeThread());
        // The releaser sets the event 50 ms later, so the destructor at the end of the scope has
        // to wait for Proc to finish.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            counter.release.Set();
        });
    }  // joins here; a joinable std::thread left behind would terminate the process
    EXPECT_EQ(counter.runs, 1);
    releaser.join();
}

}  // namespace
}  // namespace lyr
