#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace lyr {

// Keeps the notes of a cable that comes and goes readable: a loose plug or a failing adapter can
// drop and restore the link several times a second for hours, and a note for each change would
// flood the journal. The first few cycles of a window are told one by one; then one note says
// that the link is flapping, and the notes after it are held back until the window has passed,
// when one summary tells how many cycles the last window saw. Holding goes on window after
// window while the cable keeps flapping and ends with the first quiet one.
//
// One thread only (the event loop that receives the link's messages).
class FlapLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // `now` reads the clock (tests pass a fake one); `window` is the span the cycles are counted
    // over; up to `freeCycles` cycles within it are told one by one.
    explicit FlapLimiter(Now now = Clock::now, Clock::duration window = std::chrono::minutes(1),
                         unsigned freeCycles = 3);

    enum class Note {
        Say,       // tell this change as usual
        SayStorm,  // the cycle that starts holding: say that the cable flaps, with Cycles()
        HoldBack,  // say nothing now; the summary will count it
    };

    // The link was lost: one more cycle.
    [[nodiscard]] Note Lost();
    // The link is back.
    [[nodiscard]] Note Back();

    // While notes are held back, when the summary is due; empty otherwise.
    [[nodiscard]] std::optional<Clock::time_point> SummaryDue() const;
    // At or after SummaryDue: true when something was held back since the last note, with
    // `cycles` the cycles held back (the losses since that note, a window ago), to be said now;
    // 0 when only the link's return was held back. Holding goes on for another window
    // while the cable still flaps; SummaryDue tells when the next summary is due.
    [[nodiscard]] bool TakeSummary(unsigned& cycles);

    // Cycles (losses) within the last window.
    [[nodiscard]] unsigned Cycles();

  private:
    void Forget(Clock::time_point now);

    Now m_now;
    Clock::duration m_window;
    unsigned m_freeCycles;
    std::deque<Clock::time_point> m_losses;  // within the last window, oldest first
    std::optional<Clock::time_point> m_holdUntil;
    bool m_held = false;        // a change was held back since the last note
    unsigned m_heldLosses = 0;  // the losses among them
};

}  // namespace lyr
