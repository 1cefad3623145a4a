// Figures of the Readings window over a day's run: 8.64 million readings (24 h at 100 per
// second) fed into the main window's reading log at full speed with the window open, then 100
// readings a second in steady state; and the capture rate of an interval run at 0.0 s through
// the whole program with the window open and without it.
//
//   readings_bench [readings] [steady seconds] [captures]   (defaults 8640000 20 1000)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "readings/reading_log.h"
#include "res/resource.h"
#include "sim/meter_simulator.h"
#include "steady_feed.h"
#include "support/bench_application.h"
#include "support/event_loop.h"
#include "support/process_figures.h"
#include "support/reading_source.h"
#include "support/simulator_settings.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"

namespace {

using namespace lyr;

double Mib(long kib) { return static_cast<double>(kib) / 1024.0; }

// An interval run at 0.0 s to a text file with the simulator at 115200 baud; captures/s from the
// first reading to the last, by the times the window took them (the run's start and stop do not
// count). -1 when the run failed or its log does not hold every capture.
double IntervalRate(const QString& dirPath, unsigned captures, bool withReadings) {
    sim::SimConfig config;
    config.baudRate = 115200;
    config.pace = true;
    sim::MeterSimulator meter(config);
    if (!meter.Start()) return -1;
    const QString settingsPath = dirPath + QStringLiteral("/LyrSample.ini");
    QFile::remove(settingsPath);
    (void)test::SettingsFile(settingsPath)
        .Meter(meter.PortName(), config.baudRate, dirPath)
        .IntervalRun(captures);
    CLyrSampleDlg dlg(settingsPath);
    dlg.Create();
    if (!QTest::qWaitForWindowExposed(&dlg)) return -1;
    if (withReadings) dlg.SendCommand(static_cast<int>(ID_MENU_READINGS));
    const QString logPath = dlg.FilePath();
    dlg.GetButton(IDC_BUTTON_START)->click();
    if (!dlg.Run().Active()) return -1;
    if (!test::RunEventLoopUntil([&] { return !dlg.Run().Active(); }, 600000)) return -1;
    // The Readings window's own figure: captures after the first over the time between them.
    const CRunStatistics& stats = dlg.ReadingLog().Statistics();
    const double rate = stats.ReadingsPerSecond();
    QFile log(logPath);
    qsizetype lines = 0;
    if (log.open(QIODevice::ReadOnly)) lines = log.readAll().count('\n');
    dlg.DestroyWindow();
    QFile::remove(logPath);
    if (lines != static_cast<qsizetype>(captures) || stats.Count() != captures ||
        !std::isfinite(rate))
        return -1;
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    test::BenchApplication bench(argc, argv);
    const QStringList args = bench.app.arguments();
    const quint64 total = args.size() >= 2 ? args[1].toULongLong() : 8'640'000ull;
    const int steadySeconds = args.size() >= 3 ? args[2].toInt() : 20;
    const unsigned captures = args.size() >= 4 ? args[3].toUInt() : 1000u;

    // ---- The log and the window at full speed ----
    const long rssBefore = test::ResidentKiB();
    CReadingLog log;
    const test::ReadingSource source(true);  // with an overload now and then
    QWidget owner;
    CReadingsWindow window(log, &owner);
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    const qint64 start = 1'700'000'000'000;
    log.Start(start, 0, 0.0);

    quint64 n = 0;
    long rssAt10k = 0;
    double refreshEarlyMs = 0.0;  // mean Refresh over the first 10 000 readings
    double refreshLateMs = 0.0;   // mean Refresh over the last million
    int earlyRefreshes = 0;
    int lateRefreshes = 0;
    QElapsedTimer feed;
    feed.start();
    while (n < total) {
        // A batch of about 20 ms of adding, then the window catches up as its timer would.
        const quint64 batchEnd = std::min<quint64>(total, n < 10'000 ? n + 1'000 : n + 100'000);
        for (; n < batchEnd; ++n) source.AddTo(log, n, start + static_cast<qint64>(n) * 10);
        QElapsedTimer refresh;
        refresh.start();
        window.Refresh();
        const double ms = static_cast<double>(refresh.nsecsElapsed()) / 1e6;
        if (n <= 10'000) {
            refreshEarlyMs += ms;
            ++earlyRefreshes;
        } else if (n + 1'000'000 > total) {
            refreshLateMs += ms;
            ++lateRefreshes;
        }
        QCoreApplication::processEvents();
        if (n == 10'000) rssAt10k = test::ResidentKiB();
    }
    const double feedSeconds = static_cast<double>(feed.nsecsElapsed()) / 1e9;
    QCoreApplication::processEvents();
    const long rssAtEnd = test::ResidentKiB();
    std::printf(
        "readings window fed %llu readings (24 h at 100/s) at full speed: %.1f s, %.0f "
        "readings/s\n",
        static_cast<unsigned long long>(total), feedSeconds,
        static_cast<double>(total) / feedSeconds);
    std::printf(
        "  one refresh (table, statistics, chart): %.2f ms in the first 10 000 readings, "
        "%.2f ms in the last million   (goal: does not grow with the run)\n",
        earlyRefreshes > 0 ? refreshEarlyMs / earlyRefreshes : 0.0,
        lateRefreshes > 0 ? refreshLateMs / lateRefreshes : 0.0);
    std::printf("  chart points drawn: %zu for %d pixel columns   (goal: a few per column)\n",
                window.ChartPoints().size(),
                static_cast<int>(window.ChartView()->chart()->plotArea().width()));
    std::printf(
        "  RSS: %.1f MiB before, %.1f MiB after 10 000 readings, %.1f MiB after %llu   "
        "(goal: bounded; table and chart keep the last 1 000 000)\n",
        Mib(rssBefore), Mib(rssAt10k), Mib(rssAtEnd), static_cast<unsigned long long>(total));

    // One chart redraw with its painting, on the whole run, in the thread's CPU time (other work
    // on the machine does not count).
    {
        constexpr int kDraws = 40;
        const double cpu = test::ThreadCpuSeconds(pthread_self());
        for (int i = 0; i < kDraws; ++i) {
            window.FollowBox()->setChecked(false);
            window.FollowBox()->setChecked(true);  // draws the chart anew
            window.ChartView()->viewport()->repaint();
        }
        std::printf(
            "  one chart redraw and its painting: %.2f ms of CPU   (at most twice a "
            "second)\n",
            (test::ThreadCpuSeconds(pthread_self()) - cpu) * 1000.0 / kDraws);
    }

    // ---- Steady state: 100 readings a second, the window on its own timer ----
    const bench::SteadyFeed steady =
        bench::FeedSteadily(window, log, source, n, start, steadySeconds);
    std::printf(
        "steady state, %.0f readings/s for %.0f s with the window open: window thread "
        "%.2f %% of one core   (goal: < 5 %%); chart redraws %.1f/s   (goal: <= ~10)\n",
        steady.ReadingsPerS, steady.WallS, 100.0 * steady.CpuShare, steady.RedrawsPerS);
    window.hide();

    // ---- Interval run through the whole program ----
    QTemporaryDir dir;
    const double without = IntervalRate(dir.path(), captures, false);
    const double with = IntervalRate(dir.path(), captures, true);
    std::printf(
        "interval run at 0.0 s, %u captures, 115200 baud: %.1f captures/s without the "
        "Readings window, %.1f captures/s with it open   (goal: 100 %% of the bound, "
        "100/s, the 10 ms timer)\n",
        captures, without, with);
    return without > 0 && with > 0 ? 0 : 1;
}
