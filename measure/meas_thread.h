#pragma once

#include <atomic>
#include <memory>

#include <QString>
#include <QtGlobal>

#include "link/meter_comm.h"
#include "measure/meas_messages.h"
#include "measure/thread_object.h"
#include "platform/event.h"
#include "platform/notify_window.h"
#include "platform/port_watcher.h"

namespace lyr {

// Values of CMeasThread::CaptureMode, with the numbers of the design: 0 to 2 equal the
// capture-method choice of the main window and the settings value LogType.
// Unscoped, so that the settings value and the radio index (ints) take a method as they are;
// a switch over a method is still checked for every case.
enum CaptureMethod : int {
    CaptureEnterKey = 0,    // Capture button or ENTER key
    CaptureExtTrigger = 1,  // external trigger
    CaptureInterval = 2,    // at intervals, a given number of times
    CaptureMonitor = 3,     // monitor only
};

// The method of a settings value or radio index: any value other than 1, 2 and 3 behaves as 0.
[[nodiscard]] constexpr CaptureMethod CaptureMethodOf(int value) {
    return value >= 1 && value <= 3 ? static_cast<CaptureMethod>(value) : CaptureEnterKey;
}

// What ConnectInstrument found, with the design's numbers.
enum class ConnectResult : int {
    Connected = 0,   // port opened and meter identified
    PortFailed = 1,  // the port failed to open
    NoIdentity = 2,  // it opened but no valid identification came
};

// What StopMeasurement achieved, with the design's numbers.
enum class StopResult : int {
    Retrying = 0,  // the thread has not ended within 100 ms; WM_MEAS_STOP_RETRY is posted
    Stopped = 1,   // the run is over: events closed, port closed
};

// The answer to "io:input?" read as strtol with base 16 reads it: leading white space and a
// sign allowed, an optional 0x, digits up to the first other character, 0 when there are none.
// Bit 0 set means an external trigger came since the last poll.
[[nodiscard]] long ParseTriggerInput(const QString& reply);

// The worker of one logging or monitor run: sends the set-up commands, takes readings in the
// chosen capture mode and hands each one to whoever it reports to (NotifyWnd) as a message. A
// new object is made for every run.
//
// Start of a run, on the receiver's thread: CreateMeasThread (measure/meas_run.h) constructs
// it, creates its system thread suspended, hands it the run's fields, creates the events and
// resumes it; then ConnectInstrument, StartEvent->Set() (after a failed connect too, so that the
// thread can end), and once the run's targets are open, Armed = true. End: StopMeasurement
// until it returns Stopped (each Retrying posts WM_MEAS_STOP_RETRY, which repeats the stop),
// then delete the object. CLoggingRun (run/logging_run.h) keeps this order for every program.
class CMeasThread final : public CThreadObject {
  public:
    explicit CMeasThread(INotifyWindow* notifyWnd, CMeterComm& link = TheMeterComm());
    // Ends a thread that still runs (a stop the owner did not finish), waiting for it.
    ~CMeasThread() override;

    // Creates the run's events, in this order: IntervalEvent reset, ReadyEvent set, StartEvent
    // reset. Called by CreateMeasThread before the thread resumes.
    void CreateEvents();

    // On the receiver's thread, while the thread waits for StartEvent. After NoIdentity the port
    // stays open; StopMeasurement closes it.
    [[nodiscard]] ConnectResult ConnectInstrument();

    // On the receiver's thread; Retrying until the thread has ended (see StopResult).
    [[nodiscard]] StopResult StopMeasurement();

    void ThreadMain() override;

    // Readings captured so far in this run (the thread's own count; read once the thread has
    // ended or between readings).
    [[nodiscard]] unsigned ReadingCount() const { return m_readingCount; }

    // Written by CreateMeasThread before the thread resumes and only read afterwards, except
    // Armed and Running, each written by one thread and read by the other on every pass.
    CaptureMethod CaptureMode = CaptureMonitor;
    unsigned CountLimit = 100;
    bool FilterEnable = false;
    // Taken from the settings unchecked: the dead time waits on the stop request, so even a
    // value of weeks never holds a stop back.
    unsigned FilterTime = 0;
    // False from construction: the thread never clears it, so a set by the receiver can never
    // come before a clear and leave the thread idle for the whole run.
    std::atomic<bool> Armed{false};
    bool SaveTemp = false;
    std::atomic<bool> Running{true};
    INotifyWindow* NotifyWnd;  // not owned

    // The run's manual-reset events; empty when closed. The receiver sets StartEvent after
    // ConnectInstrument, IntervalEvent at each interval tick, ReadyEvent once it has handled a
    // reading. The pointers change only while the thread is not running.
    std::unique_ptr<Event> StartEvent;
    std::unique_ptr<Event> IntervalEvent;
    std::unique_ptr<Event> ReadyEvent;

    // Identity of this run, unique in the process; every WM_MEAS_READING carries it.
    const quint64 RunId;

  private:
    // The run's set-up commands for its capture mode, sent at the start of the run and again
    // when the meter has come back after a loss. `triggerSourceExternal` is what an external-
    // trigger run found the meter's trigger source to be.
    void SetUpMeter(bool& triggerSourceExternal);
    // The link was lost: drops the reading in flight, tells the window, waits for the port to
    // come back and opens it again. True when the run's own meter is back; false when the run
    // was stopped meanwhile or another meter answered (the window has been told, and ends the
    // run). Only a stop ends the wait for the port.
    [[nodiscard]] bool RideOutLoss();
    // After the port is back: true when it opened and the meter identified itself (retried while
    // it is still starting up); false when the port could not be opened or gave no identity.
    [[nodiscard]] bool ReopenAndIdentify(const QString& portName, QString& model, QString& serial);

    // A reading query has gone out (or been given another try): its reply is awaited from now.
    void QuerySent();
    // A fetch whose reply has not come within its time-out is given up and asked again, with the
    // same capture flags (a trigger seen is not lost); the window is told once that the meter
    // stopped answering. The link brings the line back in step before the new query, so the
    // late reply is never taken for it. A fetch the link held back while the line was out of
    // step is sent as soon as the line is in step again.
    void AskAgainWhenOverdue();

    void PostReading();
    // Queries the temperature and hands it to the window before the reading it belongs to;
    // false, with nothing handed on, when the link was lost meanwhile.
    bool SendTemperature();

    void StepEnterKeyOrMonitor();
    void StepExtTrigger(bool triggerSourceExternal, bool& filterDone);
    void StepInterval(bool& firstPass);

    // Waits like a sleep of `milliseconds` that a stop request ends at once.
    void SleepUnlessStopped(std::uint32_t milliseconds);

    // The thread's own state of the reading in hand; only the thread touches it while it runs.
    unsigned m_readingCount = 0;
    bool m_limitReached = false;
    ::lyr::ReadingRecord m_readingRecord = {};
    bool m_awaitingReply = false;
    bool m_captureReading = false;
    bool m_triggerSeen = false;
    char16_t m_readingText[ReadingTextSize] = {};

    CMeterComm& m_link;
    // Set by the stop request; ends the long sleeps (set-up pause, filter dead time) at once.
    Event m_stopRequested;
    // Waits for the port to come back after a loss; cancelled by the stop request.
    PortWatcher m_portWatcher;
    // The meter of the run, as identified at its start: only this meter may continue it.
    int m_runFamily = FamilyNone;
    QString m_runSerial;
    // Maker, model and serial: for a model outside the family table the serial says nothing.
    QString m_runIdentity;
    // When the reading query now awaited was sent (GetTickCount).
    quint32 m_querySentAt = 0;
    // The window has been told that the meter stopped answering, and not yet that it answers.
    bool m_meterSilent = false;
};

}  // namespace lyr
