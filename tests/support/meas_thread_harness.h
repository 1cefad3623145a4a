#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "support/fake_port_enumerator.h"
#include "support/recording_window.h"
#include "support/selected_port.h"

namespace lyr {

// ConnectInstrument's result by name in a failed check.
inline void PrintTo(ConnectResult result, std::ostream* os) {
    switch (result) {
        case ConnectResult::Connected:
            *os << "Connected";
            return;
        case ConnectResult::PortFailed:
            *os << "PortFailed";
            return;
        case ConnectResult::NoIdentity:
            *os << "NoIdentity";
            return;
    }
    *os << static_cast<int>(result);
}

}  // namespace lyr

namespace lyr::test {

using Clock = std::chrono::steady_clock;
using Message = RecordingWindow::Message;

inline long long MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The measurement thread alone, for the tests of its own contract with whoever it reports to,
// with the test thread as that receiver and a recording window that keeps every message as it
// was posted or sent. A logging run as the program drives it is CLoggingRun's (see
// support/logging_run.h); these tests need what a run object keeps to itself: readings left
// unacknowledged, a thread never armed, each StopMeasurement call counted, timed and checked
// for what it closed, the thread object's events and counts after the stop, and messages that
// outlive the thread object. So the steps are the thread's own, taken one by one, and the test
// chooses what the receiver answers.
class MeasThreadHarness {
  public:
    MeasThreadHarness(std::unique_ptr<ISerialDevice> device, const QString& portName,
                      quint32 baudRate)
        : link(std::move(device), std::make_unique<FakePortEnumerator>()) {
        SelectOnlyPort(link, portName, baudRate);
        window.SetHandler([this](const Message& m) { Handle(m); });
    }

    // Chooses the capture mode; the test sets further `fields` after this, before Begin.
    void Prepare(int captureMode) { fields.CaptureMode = CaptureMethodOf(captureMode); }

    // The thread made, ConnectInstrument, StartEvent, then Armed unless `arm` is false. The
    // ConnectInstrument result.
    ConnectResult Begin(bool arm = true) {
        thread = CreateMeasThread(&window, fields, link);
        const ConnectResult result = thread->ConnectInstrument();
        thread->StartEvent->Set();
        if (arm && result == ConnectResult::Connected) thread->Armed = true;
        return result;
    }

    struct StopOutcome {
        int retries = 0;  // unsuccessful calls
        long long durationMs = 0;
        long long shortestRetryMs = 0;  // shortest time one unsuccessful call took
        bool closedEarly = false;       // an unsuccessful call closed an event or the port
    };

    // StopMeasurement, and again each time WM_MEAS_STOP_RETRY arrives, until the thread has
    // ended; the thread object stays for the test to look at.
    StopOutcome Stop() {
        StopOutcome out;
        const auto start = Clock::now();
        out.shortestRetryMs = 1 << 30;
        const std::size_t retriesBefore = window.Count(WM_MEAS_STOP_RETRY);
        for (;;) {
            const auto callStart = Clock::now();
            if (thread->StopMeasurement() == StopResult::Stopped) break;
            ++out.retries;
            out.shortestRetryMs = std::min(out.shortestRetryMs, MsBetween(callStart, Clock::now()));
            if (!thread->StartEvent || !thread->IntervalEvent || !thread->ReadyEvent ||
                link.DevicePath.isEmpty())
                out.closedEarly = true;
            if (!window.WaitForCount(WM_MEAS_STOP_RETRY,
                                     retriesBefore + static_cast<std::size_t>(out.retries),
                                     10000)) {
                ADD_FAILURE() << "WM_MEAS_STOP_RETRY not posted";
                break;
            }
        }
        out.durationMs = MsBetween(start, Clock::now());
        return out;
    }

    // Pumps the window for `ms` whatever arrives.
    void PumpFor(int ms) {
        (void)window.WaitUntil([](const RecordingWindow::Messages&) { return false; }, ms);
    }

    [[nodiscard]] RecordingWindow::Messages Readings() const { return window.Of(WM_MEAS_READING); }

    CMeterComm link;
    RecordingWindow window;
    MeasRunFields fields;
    std::unique_ptr<CMeasThread> thread;  // destroyed first: it uses link and window
    // The receiver sets ReadyEvent (and IntervalEvent: an interval of 0, the next tick always
    // due) once it has handled a reading; false leaves the thread waiting after one.
    bool acknowledge = true;
    bool identityHandled = false;

  private:
    void Handle(const Message& m) {
        if (m.message == WM_MEAS_IDENTITY) identityHandled = true;
        // Readings and ticks that arrive after the thread has ended are ignored.
        if (!thread || !thread->ReadyEvent) return;
        if (m.message == WM_MEAS_INTERVAL_START) thread->IntervalEvent->Set();
        if (m.message == WM_MEAS_READING && m.runId == thread->RunId && acknowledge) {
            thread->IntervalEvent->Set();  // an interval of 0: the next tick is always due
            thread->ReadyEvent->Set();
        }
    }
};

}  // namespace lyr::test
