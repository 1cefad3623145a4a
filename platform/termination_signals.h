#pragma once

#include <functional>

#include <QObject>

namespace lyr {

// Which signals end the program the way its own Stop or close does.
enum class TerminationSignals {
    InterruptAndTerminate,        // SIGINT, SIGTERM
    InterruptTerminateAndHangUp,  // and SIGHUP, unless it is ignored (nohup)
};

// The signals reach the event loop through a pipe (a handler may only write a byte), where
// `onSignal` runs on `owner`'s thread, however many signals came meanwhile. Once per process.
void InstallTerminationSignals(QObject* owner, TerminationSignals which,
                               std::function<void()> onSignal);

}  // namespace lyr
