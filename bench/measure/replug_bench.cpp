// The time from a meter's cable being plugged in again to the first new line of the run on disk:
// the run object (CLoggingRun) with its measurement thread and the text log, driven as the
// program drives it, against the meter simulator, which is unplugged and plugged in again many
// times during one run. Median and worst over the cycles, for an interval run (whose set-up
// includes the meter's 500 ms start pause) and an external-trigger run (none).
// Usage: replug_bench [cycles, default 20]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "platform/serial_device.h"
#include "record/setting_data.h"
#include "run/logging_run.h"
#include "run/recorders.h"
#include "run/run_plan.h"
#include "run/run_recorder.h"
#include "sim/meter_simulator.h"
#include "support/event_loop.h"
#include "support/fake_port_enumerator.h"
#include "support/selected_port.h"

namespace {

using namespace lyr;
using Clock = std::chrono::steady_clock;

// The view of the run: notes when the link was lost and when each capture was on disk (the
// text log recorder, told first, has written its line by then).
class ReplugView final : public IRunView {
  public:
    void OnReading(const RunReading& reading) override {
        if (!reading.Captured) return;
        lastLineAt = Clock::now();
        ++lines;
    }
    void OnMeterLost() override { ++lost; }

    // On the run's thread.
    unsigned lines = 0;
    unsigned lost = 0;
    Clock::time_point lastLineAt{};
};

// Runs the event loop until `done` holds; looked at every millisecond.
template <typename Predicate>
bool WaitFor(Predicate done, int timeoutMs) {
    return test::RunEventLoopUntil(done, timeoutMs, 1);
}

void ReplugCycles(const char* name, CaptureMethod mode, const sim::SimConfig& config, int cycles,
                  double setUpMs) {
    QTemporaryDir dir;
    sim::MeterSimulator meter(config);
    CMeterComm link(MakeTermiosSerialDevice(), std::make_unique<test::FakePortEnumerator>());
    CSettingData settings;
    settings.SaveDataIndex = true;
    CTextLogRecorder textLog(settings);
    ReplugView view;
    CLoggingRun run(link);  // after the recorders: it ends a run still going when it goes
    run.AddRecorder(&textLog);
    run.SetView(&view);
    const auto stop = [&] { (void)run.StopAndWait(RunEnd::Stopped, QEventLoop::AllEvents, 30000); };
    if (!dir.isValid() || !meter.Start()) {
        std::printf("%s: no simulated meter\n", name);
        return;
    }
    test::SelectOnlyPort(link, meter.PortName(), config.baudRate);
    const RunPlan plan = MakeRunPlan(
        settings, {.Mode = mode, .CountLimit = 0xFFFFFFFFu, .FilePath = dir.filePath("run.csv")});
    if (!run.StartLogging(plan).Started()) {
        std::printf("%s: the run did not start\n", name);
        stop();
        return;
    }

    std::vector<double> ms;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const unsigned before = view.lines;
        if (!WaitFor([&] { return view.lines >= before + 3; }, 10000)) break;
        const unsigned lost = view.lost;
        (void)meter.Unplug();
        if (!WaitFor([&] { return view.lost > lost; }, 10000)) break;
        test::RunEventLoopFor(50);
        const unsigned atLoss = view.lines;
        const auto replugged = Clock::now();
        if (!meter.Replug()) break;
        if (!WaitFor([&] { return view.lines > atLoss; }, 10000)) break;
        ms.push_back(
            std::chrono::duration<double, std::milli>(view.lastLineAt - replugged).count());
    }
    stop();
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
    // The run's messages are Qt events: they need an application and its event loop.
    QCoreApplication app(argc, argv);
    const int cycles = std::max(argc > 1 ? std::atoi(argv[1]) : 20, 1);
    sim::SimConfig interval;
    ReplugCycles("interval run", CaptureInterval, interval, cycles, 500.0);
    sim::SimConfig external;
    external.triggerSource = "EXT";
    external.triggerEveryMs = 10;
    ReplugCycles("external trigger (EXT)", CaptureExtTrigger, external, cycles, 0.0);
    return 0;
}
