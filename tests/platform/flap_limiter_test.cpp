// The notes of a flapping cable on a fake clock: told one by one while rare, then one note, then
// one summary a window while the flapping goes on, and told one by one again after a quiet one.
#include "platform/flap_limiter.h"

#include <gtest/gtest.h>

namespace lyr::test {
namespace {

using namespace std::chrono_literals;
using Note = FlapLimiter::Note;

class FlapLimiterTest : public ::testing::Test {
  protected:
    FlapLimiter::Clock::time_point m_now{};
    FlapLimiter m_limiter{[this] { return m_now; }, 60s, 3};

    // One cycle of the cable: lost, then back `out` later, then `in` until the next loss.
    std::pair<Note, Note> Cycle(std::chrono::milliseconds in = 200ms,
                                std::chrono::milliseconds out = 100ms) {
        const Note lost = m_limiter.Lost();
        m_now += out;
        const Note back = m_limiter.Back();
        m_now += in;
        return {lost, back};
    }
};

TEST_F(FlapLimiterTest, RareLossesAreToldOneByOne) {
    // Three cycles a minute, for ten minutes: every change is told, nothing is held.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cycle(20s, 100ms), std::make_pair(Note::Say, Note::Say));
        EXPECT_FALSE(m_limiter.SummaryDue());
    }
}

TEST_F(FlapLimiterTest, AStormGivesOneNoteThenOneSummaryAMinute) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Cycle(), std::make_pair(Note::Say, Note::Say));
    const auto stormStart = m_now;
    EXPECT_EQ(m_limiter.Lost(), Note::SayStorm);
    EXPECT_EQ(m_limiter.Cycles(), 4U);
    ASSERT_TRUE(m_limiter.SummaryDue());
    EXPECT_EQ(*m_limiter.SummaryDue(), stormStart + 60s);
    m_now += 100ms;
    EXPECT_EQ(m_limiter.Back(), Note::HoldBack);
    m_now += 200ms;

    // Ten minutes of the storm of the report (in 0.2 s, out 0.1 s): 200 cycles a minute.
    int summaries = 0;
    for (int minute = 0; minute < 10; ++minute) {
        while (m_now < *m_limiter.SummaryDue())
            EXPECT_EQ(Cycle(), std::make_pair(Note::HoldBack, Note::HoldBack));
        unsigned cycles = 0;
        ASSERT_TRUE(m_limiter.TakeSummary(cycles));
        ++summaries;
        EXPECT_GE(cycles, 199U);
        EXPECT_LE(cycles, 201U);
        ASSERT_TRUE(m_limiter.SummaryDue()) << "still flapping: still holding";
    }
    EXPECT_EQ(summaries, 10);
}

TEST_F(FlapLimiterTest, TheSummaryIsNotDueBeforeItsTime) {
    for (int i = 0; i < 3; ++i) (void)Cycle();
    EXPECT_EQ(m_limiter.Lost(), Note::SayStorm);
    m_now += 30s;
    EXPECT_EQ(m_limiter.Back(), Note::HoldBack);
    unsigned cycles = 0;
    EXPECT_FALSE(m_limiter.TakeSummary(cycles));
    EXPECT_TRUE(m_limiter.SummaryDue());
}

TEST_F(FlapLimiterTest, AQuietWindowEndsTheHolding) {
    const struct {
        const char* name;
        bool backAfterStorm;   // the meter came back within the held window
        bool summaryExpected;  // something was held back, so the summary is said
    } cases[] = {
        {"back within the window: summed up, then told again", true, true},
        {"away since the storm note: nothing new to say", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlapLimiter limiter{[this] { return m_now; }, 60s, 3};
        for (int i = 0; i < 3; ++i) {
            (void)limiter.Lost();
            m_now += 100ms;
            (void)limiter.Back();
            m_now += 200ms;
        }
        EXPECT_EQ(limiter.Lost(), Note::SayStorm);
        m_now += 100ms;
        if (c.backAfterStorm) {
            EXPECT_EQ(limiter.Back(), Note::HoldBack);
        }
        m_now += 60s;
        unsigned cycles = 0;
        EXPECT_EQ(limiter.TakeSummary(cycles), c.summaryExpected);
        if (c.summaryExpected) {
            EXPECT_EQ(cycles, 0U) << "only the return was held back";
        }
        EXPECT_FALSE(limiter.SummaryDue());
        EXPECT_EQ(limiter.Lost(), Note::Say);
        EXPECT_EQ(limiter.Back(), Note::Say);
    }
}

}  // namespace
}  // namespace lyr::test
