#pragma once

#include <pthread.h>

#include <QElapsedTimer>
#include <QTimer>

#include "readings/reading_log.h"
#include "support/event_loop.h"
#include "support/process_figures.h"
#include "support/reading_source.h"
#include "ui/readings_window/readings_window.h"

namespace lyr::bench {

// What the window thread spent while a live run fed the Readings window steadily.
struct SteadyFeed {
    quint64 First = 0;        // the reading number the feed began at
    double ReadingsPerS = 0;  // as the timer managed them
    double WallS = 0;         // the feed's length
    double CpuShare = 0;      // the window thread's CPU over the wall time, 0..1
    double RedrawsPerS = 0;   // the chart's redraws
};

// Feeds `window`'s log 100 readings a second from `source` for `seconds`, on a precise 10 ms
// timer, each followed by NoteReading() as the main window does after a reading; `n` counts on
// from where the run stands, at 10 ms a reading after `startMs`.
inline SteadyFeed FeedSteadily(CReadingsWindow& window, CReadingLog& log,
                               const test::ReadingSource& source, quint64& n, qint64 startMs,
                               int seconds) {
    QTimer meter;
    meter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&meter, &QTimer::timeout, [&] {
        source.AddTo(log, n, startMs + static_cast<qint64>(n) * 10);
        ++n;
        window.NoteReading();
    });
    SteadyFeed feed;
    feed.First = n;
    const quint64 redraws = window.RedrawCount();
    const double cpuBefore = test::ThreadCpuSeconds(pthread_self());
    QElapsedTimer steady;
    steady.start();
    meter.start(10);
    test::RunEventLoopFor(seconds * 1000);
    meter.stop();
    feed.WallS = static_cast<double>(steady.nsecsElapsed()) / 1e9;
    feed.CpuShare = (test::ThreadCpuSeconds(pthread_self()) - cpuBefore) / feed.WallS;
    feed.ReadingsPerS = static_cast<double>(n - feed.First) / feed.WallS;
    feed.RedrawsPerS = static_cast<double>(window.RedrawCount() - redraws) / feed.WallS;
    return feed;
}

}  // namespace lyr::bench
