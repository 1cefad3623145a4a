// The time from a meter's cable being plugged in again to the first new line of the run on disk:
// the measurement thread and the text log against the meter simulator, which is unplugged and
// plugged in again many times during one run. Median and worst over the cycles, for an interval
// run (whose set-up includes the meter's 500 ms start pause) and an external-trigger run (none).
// Usage: replug_bench [cycles, default 20]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include "link/meter_comm.h"
#include "measure/meas_messages.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/serial_device.h"
#include "record/text_log.h"
#include "sim/meter_simulator.h"
#include "support/fake_port_enumerator.h"
#include "support/interval_ticker.h"
#include "support/selected_port.h"

namespace {

using namespace lyr;
using Clock = std::chrono::steady_clock;

// A window that handles every message at once on the thread that posts it: writes each capture
// to the text log and acknowledges it, and notes when the link was lost and when the first line
// after a replug was written.
class LogWindow final : public INotifyWindow {
  public:
    void Post(unsigned message, WPARAM, LPARAM lParam,
              std::shared_ptr<const MessagePayload> payload) override {
        if (thread == nullptr) return;
        if (message == WM_MEAS_INTERVAL_START) thread->IntervalEvent->Set();
        if (message == WM_MEAS_LINK_LOST) ++lost;
        if (message == WM_MEAS_READING) {
            const auto* reading = ReadingPayloadOf(payload.get());
            const auto* record = reinterpret_cast<const ReadingRecord*>(lParam);
            if (reading != nullptr && record->Captured != 0) {
                const QString text = TextAt(reading->TextParam());
                const qsizetype comma = text.indexOf(u',');
                view.m_strValue = comma >= 0 ? text.left(comma) : text;
                view.m_strJudge = comma >= 0 ? text.mid(comma + 1) : QString();
                if (view.WriteTextRecord(static_cast<int>(record->Index))) {
                    std::lock_guard guard(lock);
                    lastLineAt = Clock::now();
                    ++lines;
                }
            }
            thread->ReadyEvent->Set();
        }
    }
    LRESULT Send(unsigned, WPARAM, LPARAM) override { return 0; }

    [[nodiscard]] unsigned Lines() {
        std::lock_guard guard(lock);
        return lines;
    }
    [[nodiscard]] Clock::time_point LastLineAt() {
        std::lock_guard guard(lock);
        return lastLineAt;
    }

    CMeasThread* thread = nullptr;  // set before StartEvent lets the thread post
    CRecordView view;
    std::atomic<unsigned> lost{0};

  private:
    std::mutex lock;  // protects lines and lastLineAt
    unsigned lines = 0;
    Clock::time_point lastLineAt{};
};

template <typename Predicate>
bool WaitFor(Predicate done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void ReplugCycles(const char* name, int captureMode, const sim::SimConfig& config, int cycles,
                  double setUpMs) {
    QTemporaryDir dir;
    sim::MeterSimulator meter(config);
    CMeterComm link(MakeTermiosSerialDevice(), std::make_unique<test::FakePortEnumerator>());
    LogWindow window;
    if (!dir.isValid() || !meter.Start()) {
        std::printf("%s: no simulated meter\n", name);
        return;
    }
    window.view.m_settings.SaveDataIndex = true;
    test::SelectOnlyPort(link, meter.PortName(), config.baudRate);
    MeasRunFields fields;
    fields.CaptureMode = CaptureMethodOf(captureMode);
    fields.CountLimit = 0xFFFFFFFFu;
    std::unique_ptr<CMeasThread> thread = CreateMeasThread(&window, fields, link);
    window.thread = thread.get();
    const int connected = static_cast<int>(thread->ConnectInstrument());
    thread->StartEvent->Set();
    if (connected != 0 || !window.view.OpenLogFile(dir.filePath("run.csv"))) {
        std::printf("%s: the run did not start\n", name);
        while (thread->StopMeasurement() == StopResult::Retrying) {
        }
        return;
    }
    thread->Armed = true;
    test::IntervalTicker ticker(*thread);

    std::vector<double> ms;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const unsigned before = window.Lines();
        if (!WaitFor([&] { return window.Lines() >= before + 3; }, 10000)) break;
        const unsigned lost = window.lost;
        (void)meter.Unplug();
        if (!WaitFor([&] { return window.lost > lost; }, 10000)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const unsigned atLoss = window.Lines();
        const auto replugged = Clock::now();
        if (!meter.Replug()) break;
        if (!WaitFor([&] { return window.Lines() > atLoss; }, 10000)) break;
        ms.push_back(
            std::chrono::duration<double, std::milli>(window.LastLineAt() - replugged).count());
    }
    ticker.Stop();
    while (thread->StopMeasurement() == StopResult::Retrying) {
    }
    window.view.CloseLogFile();
    if (ms.size() != static_cast<std::size_t>(cycles)) {
        std::printf("%s: the run did not come back in cycle %zu\n", name, ms.size() + 1);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    const double goal = 1000.0 + setUpMs;
    std::printf(
        "replug to first new line on disk, %s: median %.0f ms, worst %.0f ms over %d cycles   "
        "goal: at most %.0f ms (1 s + %.0f ms the meter's set-up)%s\n",
        name, median, worst, cycles, goal, setUpMs, worst <= goal ? "" : "   [worst beyond goal]");
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = std::max(argc > 1 ? std::atoi(argv[1]) : 20, 1);
    sim::SimConfig interval;
    ReplugCycles("interval run", CaptureInterval, interval, cycles, 500.0);
    sim::SimConfig external;
    external.triggerSource = "EXT";
    external.triggerEveryMs = 10;
    ReplugCycles("external trigger (EXT)", CaptureExtTrigger, external, cycles, 0.0);
    return 0;
}
