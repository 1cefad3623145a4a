// Figures of the Readings window's review of a run: the histogram and the figures against the
// limits on a live run at 100 readings a second after a long run (the window thread's share of
// a core), one histogram redraw after millions of readings, and a saved log of all six columns
// opened with Open Log: seconds to the first chart drawn, and the memory after.
//
//   review_window_bench [work folder] [readings before] [steady seconds] [log lines]
//                       (defaults /tmp 8640000 20 1000000)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <pthread.h>

#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "../review/review_log.h"
#include "readings/reading_log.h"
#include "steady_feed.h"
#include "support/bench_application.h"
#include "support/event_loop.h"
#include "support/process_figures.h"
#include "support/reading_source.h"
#include "ui/readings_window/histogram.h"
#include "ui/readings_window/readings_window.h"

namespace {

using namespace lyr;

double Mib(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    test::BenchApplication bench(argc, argv);
    const QStringList args = bench.app.arguments();
    const QString work = args.size() >= 2 ? args[1] : QStringLiteral("/tmp");
    const quint64 before = args.size() >= 3 ? args[2].toULongLong() : 8'640'000ull;
    const int steadySeconds = args.size() >= 4 ? args[3].toInt() : 20;
    const quint64 logLines = args.size() >= 5 ? args[4].toULongLong() : 1'000'000ull;

    // ---- A live run with limits, after a long run ----
    CReadingLog log;
    const test::ReadingSource source;
    QWidget owner;
    CReadingsWindow window(log, &owner);
    window.resize(1000, 740);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (!window.SetLimitTexts(QStringLiteral("0.96E-03"), QStringLiteral("1.04E-03"))) return 1;
    const qint64 start = 1'700'000'000'000;
    log.Start(start, 0, 0.0);
    quint64 n = 0;
    for (; n < before; ++n) source.AddTo(log, n, start + static_cast<qint64>(n) * 10);
    window.Refresh();
    {
        constexpr int kDraws = 100;
        const double cpu = test::ThreadCpuSeconds(pthread_self());
        for (int i = 0; i < kDraws; ++i) {
            window.Histogram()->Redraw(log.Histogram(), 0, log.Limits());
            window.Histogram()->viewport()->repaint();
        }
        std::printf(
            "histogram after %llu readings: one redraw with its painting %.2f ms of CPU, %zu "
            "bars   (goal: the same as after ten readings; 1024 fine bins, 24 KiB)\n",
            static_cast<unsigned long long>(n),
            (test::ThreadCpuSeconds(pthread_self()) - cpu) * 1000.0 / kDraws,
            window.Histogram()->Bars().size());
    }
    const bench::SteadyFeed feed =
        bench::FeedSteadily(window, log, source, n, start, steadySeconds);
    std::printf(
        "live run with limits, %.0f readings/s for %.0f s after %llu: window thread %.2f %% of "
        "one core with the trend, histogram, Cp and Cpk   (goal: <= 5 %%); redraws %.1f/s\n",
        feed.ReadingsPerS, feed.WallS, static_cast<unsigned long long>(feed.First),
        100.0 * feed.CpuShare, feed.RedrawsPerS);

    // ---- Open Log on a saved log of all six columns ----
    const QString path = work + QStringLiteral("/review-window-bench.csv");
    if (!bench::WriteSixColumnLog(path, logLines)) return 1;
    const long rssBefore = test::ResidentKiB();
    const quint64 drawn = window.RedrawCount();
    QElapsedTimer open;
    open.start();
    window.OpenLog(path);
    const bool shown = test::RunEventLoopUntil(
        [&] { return window.Reviewing() && window.RedrawCount() > drawn; }, 600000);
    const double seconds = static_cast<double>(open.nsecsElapsed()) / 1e9;
    window.ChartView()->viewport()->repaint();
    const long rssAfter = test::ResidentKiB();
    QFile::remove(path);
    std::printf(
        "Open Log of %llu lines of six columns: %.2f s to the first chart drawn   (goal: <= 2 "
        "s); RSS %.1f MiB before, %.1f MiB with it reviewed beside the live run's log   (goal: "
        "<= 150 MB for the review)\n",
        static_cast<unsigned long long>(logLines), shown ? seconds : -1.0, Mib(rssBefore),
        Mib(rssAfter));
    return shown ? 0 : 1;
}
