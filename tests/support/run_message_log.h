#pragma once

#include <cstddef>
#include <functional>

#include "run/logging_run.h"
#include "support/event_loop.h"
#include "support/recording_window.h"

namespace lyr::test {

// The measurement thread's messages as a run object receives them, seen through its MessageTap
// before the run handles them: the run's thread runs its Qt event loop while a test waits here,
// so the run answers its thread as in the program. A message is recorded when it is delivered,
// on the run's thread; its texts and record are copied then, its wParam and lParam are kept as
// numbers only (they point into a payload that is gone by the time a test looks). A message the
// tap sees comes as a Post or a Send alike: `sent` stays false.
class RunMessageLog {
  public:
    using Message = RecordingWindow::Message;
    using Messages = RecordingWindow::Messages;

    // Records the messages of `run` from now on; before `next`, which sees each one as well.
    void Attach(CLoggingRun& run,
                std::function<void(const Message&)> next = std::function<void(const Message&)>()) {
        run.MessageTap = [this, next = std::move(next)](unsigned message, WPARAM wParam,
                                                        LPARAM lParam,
                                                        const MessagePayload* payload) {
            log.push_back(RecordingWindow::Decode(message, wParam, lParam, false, payload));
            if (next) next(log.back());
        };
    }

    // Runs the event loop until `done` (given the messages so far) holds or `timeoutMs` passed.
    bool WaitUntil(const std::function<bool(const Messages&)>& done, int timeoutMs) {
        return RunEventLoopUntil([&] { return done(log); }, timeoutMs, PollMs);
    }
    // Runs the event loop until `count` messages of number `message` have arrived.
    bool WaitForCount(unsigned message, std::size_t count, int timeoutMs) {
        return WaitUntil([&](const Messages& ms) { return CountIn(ms, message) >= count; },
                         timeoutMs);
    }

    [[nodiscard]] const Messages& All() const { return log; }
    [[nodiscard]] Messages Of(unsigned message) const {
        Messages out;
        for (const Message& m : log)
            if (m.message == message) out.push_back(m);
        return out;
    }
    [[nodiscard]] std::size_t Count(unsigned message) const { return CountIn(log, message); }
    static std::size_t CountIn(const Messages& ms, unsigned message) {
        return RecordingWindow::CountIn(ms, message);
    }

    // How often a wait looks at its condition (which may read a file).
    static constexpr int PollMs = 5;

  private:
    Messages log;  // on the run's thread only
};

}  // namespace lyr::test
