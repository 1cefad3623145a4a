/*
 * For each loss or return of a link, decides whether to report it, announce flapping, or hold it
 * back for a later summary. Losses are counted over a sliding window of timestamps.
 */
#include "platform/flap_limiter.h"

#include <utility>

namespace lyr {

FlapLimiter::FlapLimiter(Now now, Clock::duration window, unsigned freeCycles)
    : m_now(std::move(now)), m_window(window), m_freeCycles(freeCycles) {}

// The timestamps are oldest first, so dropping stops at the first loss younger than the window.
void FlapLimiter::Forget(Clock::time_point now) {
    while (!m_losses.empty() && now - m_losses.front() >= m_window) m_losses.pop_front();
}

unsigned FlapLimiter::Cycles() {
    Forget(m_now());
    return static_cast<unsigned>(m_losses.size());
}

FlapLimiter::Note FlapLimiter::Lost() {
    const Clock::time_point now = m_now();
    Forget(now);
    m_losses.push_back(now);
    if (m_holdUntil) {
        m_held = true;
        ++m_heldLosses;
        return Note::HoldBack;
    }
    // Example with 3 free cycles: the first three losses within a window are said, and the fourth
    // starts holding.
    if (m_losses.size() <= m_freeCycles) return Note::Say;
    m_holdUntil = now + m_window;
    m_held = false;
    m_heldLosses = 0;
    return Note::SayStorm;
}

FlapLimiter::Note FlapLimiter::Back() {
    if (!m_holdUntil) return Note::Say;
    m_held = true;
    return Note::HoldBack;
}

std::optional<FlapLimiter::Clock::time_point> FlapLimiter::SummaryDue() const {
    return m_holdUntil;
}

// Holding goes on only when more than the free cycles were held: with 3 free, 5 held losses hold
// for another window and 2 end it.
bool FlapLimiter::TakeSummary(unsigned& cycles) {
    const Clock::time_point now = m_now();
    if (!m_holdUntil || now < *m_holdUntil) return false;
    cycles = m_heldLosses;
    const bool say = m_held;
    m_held = false;
    m_heldLosses = 0;
    // Still flapping: another window of holding. A quiet window ends it; the next loss is told.
    if (say && cycles > m_freeCycles)
        m_holdUntil = now + m_window;
    else
        m_holdUntil.reset();
    return say;
}

}  // namespace lyr
