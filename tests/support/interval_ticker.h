#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "measure/meas_thread.h"

namespace lyr::test {

// The main window's interval timer at interval 0.0 s, which ticks every 10 ms, without a window:
// sets the run's IntervalEvent at each tick from a thread of its own until Stop or the end of
// this object.
class IntervalTicker {
  public:
    explicit IntervalTicker(CMeasThread& thread)
        : m_ticker([this, &thread] {
              auto next = std::chrono::steady_clock::now();
              while (m_ticking) {
                  next += std::chrono::milliseconds(10);
                  std::this_thread::sleep_until(next);
                  thread.IntervalEvent->Set();
              }
          }) {}
    ~IntervalTicker() { Stop(); }
    IntervalTicker(const IntervalTicker&) = delete;
    IntervalTicker& operator=(const IntervalTicker&) = delete;

    // Returns once the last tick is set.
    void Stop() {
        m_ticking = false;
        if (m_ticker.joinable()) m_ticker.join();
    }

  private:
    std::atomic<bool> m_ticking{true};  // before m_ticker: the thread reads it from its start
    std::thread m_ticker;
};

}  // namespace lyr::test
