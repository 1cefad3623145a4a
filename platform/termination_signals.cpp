#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <utility>

#include <QSocketNotifier>

namespace lyr {

namespace {

// Written by the signal handler, read by the notifier: [0] read end, [1] write end.
int g_termPipe[2] = {-1, -1};

void OnTerminationSignal(int /*signal*/) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_termPipe[1], &byte, 1);
}

}  // namespace

void InstallTerminationSignals(QObject* owner, TerminationSignals which,
                               std::function<void()> onSignal) {
    if (::pipe2(g_termPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner,
                     [onSignal = std::move(onSignal)] {
                         char bytes[16];
                         while (::read(g_termPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         onSignal();
                     });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (which == TerminationSignals::InterruptTerminateAndHangUp) {
        // A closed terminal (an ssh session that dropped) ends the program as a stop does,
        // rather than by the default kill; under nohup the signal stays ignored.
        struct sigaction hangUp = {};
        if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
            sigaction(SIGHUP, &action, nullptr);
    }
}

}  // namespace lyr
