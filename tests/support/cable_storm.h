#pragma once

// A loose cable on the simulated meter: pulled and plugged in again, over and over, faster than a
// meter can be set up.

#include <atomic>
#include <chrono>
#include <thread>

#include "sim/meter_simulator.h"

namespace lyr::test {

// Pulls and plugs the simulator's cable on a thread of its own: in for `in`, out for `out`,
// until destroyed (and then plugged in).
class CableStorm {
  public:
    CableStorm(sim::MeterSimulator& meter, std::chrono::milliseconds in,
               std::chrono::milliseconds out)
        : m_thread([this, &meter, in, out] {
              while (!m_stop) {
                  std::this_thread::sleep_for(in);
                  (void)meter.Unplug();
                  ++m_cycles;
                  std::this_thread::sleep_for(out);
                  (void)meter.Replug();
              }
          }) {}
    ~CableStorm() {
        m_stop = true;
        m_thread.join();
    }
    [[nodiscard]] int Cycles() const { return m_cycles; }

  private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cycles{0};
    std::thread m_thread;
};

}  // namespace lyr::test
