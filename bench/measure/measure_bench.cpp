// Figures of a run of the measurement thread, driven by the run object (CLoggingRun) as the
// program drives it, against the meter simulator pacing its bytes at the wire speed:
//  1. an interval run with interval 0 (the run's 10 ms interval timer sets IntervalEvent) and a
//     view that counts each reading, acknowledged by the run through its Qt event loop: captures
//     per second beside the bound min(100/s, 1 / wire time of one fetch and its reply);
//  2. the CPU time of the measurement thread while it waits for an external trigger that
//     never comes.
// Usage: measure_bench [interval-run seconds, default 5] [trigger-wait seconds, default 10]
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QCoreApplication>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/serial_device.h"
#include "run/logging_run.h"
#include "run/run_recorder.h"
#include "sim/meter_simulator.h"
#include "support/event_loop.h"
#include "support/fake_port_enumerator.h"
#include "support/process_figures.h"
#include "support/selected_port.h"

namespace {

using namespace lyr;
using Clock = std::chrono::steady_clock;

// The view of the run: counts the readings taken (a capture of the reading shown is none).
class CountingView final : public IRunView {
  public:
    void OnReading(const RunReading& reading) override {
        if (!reading.OfShown) ++readings;
    }
    unsigned readings = 0;  // on the run's thread
};

struct Run {
    explicit Run(const sim::SimConfig& config)
        : meter(config),
          link(MakeTermiosSerialDevice(), std::make_unique<test::FakePortEnumerator>()) {
        run.SetView(&view);
    }

    // A run of `mode` with interval 0 and no count to reach, saving nowhere.
    bool Start(CaptureMethod mode) {
        if (!meter.Start()) return false;
        test::SelectOnlyPort(link, meter.PortName(), meter.Config().baudRate);
        RunPlan plan;
        plan.Mode = mode;
        plan.CountLimit = 0xFFFFFFFFu;
        const bool started = run.StartLogging(plan).Started();
        if (!started) Stop();  // the thread of a failed start still has to end
        return started;
    }

    // The operator's Stop; the event loop runs until WM_MEAS_STOP_RETRY has ended the run.
    void Stop() { (void)run.StopAndWait(RunEnd::Stopped, QEventLoop::AllEvents, 30000); }

    sim::MeterSimulator meter;
    CMeterComm link;
    CountingView view;
    CLoggingRun run{link};  // last: it ends a run still going when it goes
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void IntervalRun(quint32 baudRate, double seconds) {
    sim::SimConfig config;
    config.baudRate = baudRate;
    config.pace = true;
    Run run(config);
    // Count from the first reading on, so that the set-up pause is not part of the figure.
    if (!run.Start(CaptureInterval) ||
        !test::RunEventLoopUntil([&] { return run.view.readings != 0; }, 30000, 1)) {
        std::printf("interval run at %u baud: the simulated meter did not answer\n", baudRate);
        return;
    }
    const unsigned first = run.view.readings;
    const auto start = Clock::now();
    test::RunEventLoopFor(static_cast<int>(seconds * 1000.0));
    const unsigned taken = run.view.readings - first;
    const double elapsed = Seconds(Clock::now() - start);
    run.Stop();

    // Bytes on the wire per capture: the fetch with CR LF, the reply with CR LF; 10 bits each.
    const double fetchBytes = sizeof(":FETC? LIMit\r\n") - 1;
    const double replyBytes = static_cast<double>(run.meter.LastReply().size()) + 2;
    const double wireSeconds = (fetchBytes + replyBytes) * 10.0 / baudRate;
    const double bound = std::min(100.0, 1.0 / wireSeconds);
    // The pseudo-terminal has no wire: the simulator paces the bytes it writes (the reply), the
    // fetch arrives at once. So the figure may pass the bound on the slow line, up to this one.
    const double replyOnlyBound = std::min(100.0, baudRate / (replyBytes * 10.0));
    std::printf(
        "interval run, interval 0, %6u baud: %6.1f captures/s over %.1f s   bound %.1f/s = "
        "min(100/s, 1 / %.2f ms wire time of fetch and reply) [%.0f %% of it]; reply paced "
        "only: %.1f/s\n",
        baudRate, taken / elapsed, elapsed, bound, wireSeconds * 1000.0,
        100.0 * taken / elapsed / bound, replyOnlyBound);
}

void TriggerWait(double seconds) {
    sim::SimConfig config;
    config.triggerSource = "EXT";
    config.pace = true;
    Run run(config);
    if (!run.Start(CaptureExtTrigger) ||
        !test::RunEventLoopUntil([&] { return run.meter.ReadPending(); }, 30000, 1)) {
        std::printf("trigger wait: the simulated meter did not answer\n");
        return;
    }
    const pthread_t worker = run.run.Thread()->NativeHandle();
    const double cpuStart = test::ThreadCpuSeconds(worker);
    if (cpuStart < 0) {
        std::printf("trigger wait: no CPU clock for the thread\n");
        run.Stop();
        return;
    }
    const auto start = Clock::now();
    test::RunEventLoopFor(static_cast<int>(seconds * 1000.0));
    const double cpu = test::ThreadCpuSeconds(worker) - cpuStart;
    const double elapsed = Seconds(Clock::now() - start);
    run.Stop();
    std::printf(
        "waiting for an external trigger: thread CPU %.3f s over %.1f s = %.2f %% of one core   "
        "(goal: below 5 %%; the loop polls about 1000 times a second)\n",
        cpu, elapsed, 100.0 * cpu / elapsed);
}

}  // namespace

int main(int argc, char** argv) {
    // The run's messages are Qt events: they need an application and its event loop.
    QCoreApplication app(argc, argv);
    const double intervalSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const double waitSeconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    IntervalRun(115200, intervalSeconds);
    IntervalRun(9600, intervalSeconds);
    TriggerWait(waitSeconds);
    return 0;
}
