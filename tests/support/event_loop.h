#pragma once

#include <functional>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace lyr::test {

// The benchmarks' way of letting the window's thread run: a real event loop, as the program's
// own. QTest::qWait and qWaitFor do not do for figures: between two passes over the pending
// events they sleep for up to 10 ms, so a posted reading or a 10 ms timer tick waits for the
// sleep to end, and what is measured is the test's loop, not the program.

// Runs the event loop until `done` holds or the time is up; false when the time ran out. The
// condition is looked at every `pollMs`; nothing else is added to the thread.
inline bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 50) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Runs the event loop for `ms` with nothing of the caller's own on the thread. (A coarse timer
// would end it up to 5 % early.)
inline void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace lyr::test
