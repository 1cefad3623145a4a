// Figures of the whole program: how long a start takes until the main window is on the screen,
// and how many captures per second an interval run at 0.0 s takes through the window, the
// measurement thread, the link and the text log, against the simulator at 115200 baud.
//
//   ui_bench [captures]      (default 500)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "link/meter_comm.h"
#include "res/resource.h"
#include "sim/meter_simulator.h"
#include "support/bench_application.h"
#include "support/event_loop.h"
#include "support/simulator_settings.h"
#include "ui/main_window/main_window.h"

namespace {

using namespace lyr;

// The pause OnInitDialog makes before the first exchange; not part of the start-up cost.
constexpr double kInitPauseMs = 1000.0;

// Child process: start the window and say when it is shown.
int StartupChild(const QString& settingsPath) {
    CLyrSampleDlg dlg(settingsPath);
    dlg.Create();
    if (!QTest::qWaitForWindowExposed(&dlg, 10000)) return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    dlg.DestroyWindow();
    return 0;
}

double StartupMs(const QString& program, const QString& settingsPath) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {QStringLiteral("--startup-child"), settingsPath});
    if (!child.waitForStarted(10000)) return -1;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(15000)) return -1;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    child.waitForFinished(15000);
    return ms - kInitPauseMs;
}

}  // namespace

int main(int argc, char** argv) {
    test::BenchApplication bench(argc, argv);
    const QStringList args = bench.app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--startup-child"))
        return StartupChild(args[2]);
    const unsigned captures = args.size() >= 2 ? args[1].toUInt() : 500u;

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("LyrSample.ini"));

    // Start-up, with no office running and no settings file, five times.
    double best = 1e9, sum = 0;
    constexpr int kStarts = 5;
    for (int i = 0; i < kStarts; ++i) {
        QFile::remove(settingsPath);
        const double ms = StartupMs(bench.app.applicationFilePath(), settingsPath);
        if (ms < 0) {
            std::fprintf(stderr, "start-up child failed\n");
            return 1;
        }
        best = std::min(best, ms);
        sum += ms;
    }
    std::printf(
        "start-up to main window shown (less the 1000 ms pause): best %.0f ms, mean %.0f ms"
        " over %d starts   (goal: <= 500 ms)\n",
        best, sum / kStarts, kStarts);

    // Interval run at 0.0 s, text log, simulator at 115200 baud pacing its bytes at wire speed.
    sim::SimConfig config;
    config.baudRate = 115200;
    config.pace = true;
    sim::MeterSimulator meter(config);
    if (!meter.Start()) {
        std::fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    QFile::remove(settingsPath);
    (void)test::SettingsFile(settingsPath)
        .Meter(meter.PortName(), config.baudRate, dir.path())
        .IntervalRun(captures);
    CLyrSampleDlg dlg(settingsPath);
    dlg.Create();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    const QString logPath = dlg.FilePath();
    QElapsedTimer run;
    run.start();
    dlg.GetButton(IDC_BUTTON_START)->click();
    if (!dlg.Run().Active()) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    if (!test::RunEventLoopUntil([&] { return !dlg.Run().Active(); }, 600000, 5)) return 1;
    const double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    // From the first reading to the last, by the times the window took them: the run's own
    // rate, without its start (identification, the meter's set-up pause) and its stop.
    const double steadyRate = dlg.ReadingLog().Statistics().ReadingsPerSecond();
    QFile log(logPath);
    qsizetype lines = 0;
    if (log.open(QIODevice::ReadOnly)) lines = log.readAll().count('\n');
    std::printf(
        "interval run at 0.0 s to a text file, 115200 baud: %lld captures in %.2f s from "
        "Start to idle = %.1f captures/s; from the first reading on %.1f captures/s   "
        "(bound: 100/s, the 10 ms timer)\n",
        static_cast<long long>(lines), seconds, static_cast<double>(lines) / seconds, steadyRate);
    dlg.DestroyWindow();
    return lines == static_cast<qsizetype>(captures) ? 0 : 1;
}
