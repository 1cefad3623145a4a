#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/message_events.h"
#include "platform/notify_window.h"
#include "run/run_recorder.h"

class QEvent;

namespace lyr {

// How a start went: which step failed, and what the operator is told.
struct RunStartOutcome {
    enum class Step { None, Connect, Target };
    Step FailedAt = Step::None;
    ConnectResult Connect = ConnectResult::Connected;
    RunFailure Failure;
    [[nodiscard]] bool Started() const { return FailedAt == Step::None; }
};

// The meters need this pause after the program starts before the first exchange: the window
// and lyrlog take it once, before they first open the port.
inline constexpr unsigned kMeterStartUpPauseMs = 1000;
void PauseForMeterStartUp();

// One run of the measurement thread, for the main window, lyrlog, the tests and the benchmarks
// alike: the only object the thread reports to. It owns the thread object and its events, and
// keeps the order of a start and of a stop (again on each WM_MEAS_STOP_RETRY), the 10 ms hold
// after a capture or a triggered reading, the interval tick, the run-id check, the numbering,
// and the meter lost, back or replaced. It hands readings and changes of state to its
// recorders (text log, spreadsheet, reading log, ...) and its view. The object lives on the
// thread of the Qt event loop that delivers its messages, and serves one run after another.
class CLoggingRun final : public QObject, public INotifyWindow {
  public:
    explicit CLoggingRun(CMeterComm& link = TheMeterComm());
    // Ends a run still going, waiting for its thread.
    ~CLoggingRun() override;
    CLoggingRun(const CLoggingRun&) = delete;
    CLoggingRun& operator=(const CLoggingRun&) = delete;

    // The recorders, in the order they open and are told; then the view. Not owned; each must
    // outlive every run. Changed only while no run exists.
    void AddRecorder(IRunRecorder* recorder);
    void SetView(IRunView* view) { m_view = view; }

    // ---- The start, in the order of the steps ----
    // The thread made (suspended, fields, events, resumed); ConnectInstrument; StartEvent (also
    // after a failed connect, so that the thread can end); the view's OnMeterConnected; the
    // recorders' targets; Armed. A failed start leaves the thread to StopLogging.
    [[nodiscard]] RunStartOutcome StartLogging(const RunPlan& plan);
    // StopMeasurement; true once the thread has ended and the targets are closed. False when
    // no run exists, or when the thread has not ended yet: WM_MEAS_STOP_RETRY repeats the stop
    // and the view's OnStopped follows. `why` is told to the recorders unless a reason was given
    // already.
    bool StopLogging(RunEnd why = RunEnd::Stopped);
    // Stops the run and waits until its thread has ended: the stop is repeated, with the
    // thread's pending messages delivered in between (`flags` says which events the wait lets
    // through), since the thread may be waiting for an answer to a send. True once no run
    // exists; false when `timeoutMs` (>= 0) passed first.
    bool StopAndWait(RunEnd why = RunEnd::Stopped,
                     QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents,
                     int timeoutMs = -1);

    // ---- The operator's Capture (Capture button or ENTER) ----
    // Why a capture of the reading shown cannot be taken now (a string id), or 0 when it can:
    // a stop under way, no reading shown yet in this run, the 10 ms hold of the last capture or
    // trigger, or the meter away or not answering. Asked of an active run.
    [[nodiscard]] unsigned CaptureRefusal() const;
    // Saves the reading shown under the next capture number and holds the run for 10 ms. The
    // caller has checked CaptureRefusal first. False when the save failed.
    bool Capture();

    // ---- Where the run stands ----
    [[nodiscard]] bool Active() const { return m_pMeasThread != nullptr; }
    [[nodiscard]] bool StopPending() const { return m_bStopPending; }
    [[nodiscard]] bool CaptureHold() const { return m_bCaptureHold; }
    // True from the start until the first failed save: readings are taken.
    [[nodiscard]] bool Recording() const { return m_bRecording; }
    // The run's first reading has been shown (Capture has something to save). The view's
    // OnReading of that first reading still finds it false.
    [[nodiscard]] bool ReadingShown() const { return m_bReadingShown; }
    // The meter is away (lost, not back yet).
    [[nodiscard]] bool MeterAway() const { return m_bMeterAway; }
    // The view has been told that the meter is away or does not answer, and not yet that it is
    // back or answers again (its link line shows a note meanwhile).
    [[nodiscard]] bool LinkTroubled() const { return m_bLinkTroubled; }
    [[nodiscard]] const RunPlan& Plan() const { return m_plan; }
    [[nodiscard]] quint64 RunId() const { return m_pMeasThread ? m_pMeasThread->RunId : 0; }
    // Captures saved in this run (lines or rows).
    [[nodiscard]] unsigned Written() const { return m_nWritten; }
    // Readings the operator captured with the button in this run.
    [[nodiscard]] int CaptureCount() const { return m_nCaptureCount; }
    // The run's thread, for what only a test or benchmark looks at; null when idle.
    [[nodiscard]] CMeasThread* Thread() const { return m_pMeasThread.get(); }
    // How long the view waits for a reading before it calls the meter silent: the slowest
    // reply of a meter (the thread's fetch time-out) plus the run's interval.
    [[nodiscard]] qint64 PatienceMs() const;

    // Every message of the thread, before it is handled (diagnostics and tests).
    std::function<void(unsigned message, WPARAM wParam, LPARAM lParam,
                       const MessagePayload* payload)>
        MessageTap;

    // INotifyWindow: the thread's messages, as events of this object.
    void Post(unsigned message, WPARAM wParam, LPARAM lParam,
              std::shared_ptr<const MessagePayload> payload = {}) override;
    LRESULT Send(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // Every message passes here; one it does not know is dropped (0).
    LRESULT DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                            const MessagePayload* payload);

  protected:
    bool event(QEvent* e) override;

  private:
    [[nodiscard]] MessageDispatch Dispatcher();

    LRESULT OnMeasReading(const MessagePayload* payload);
    LRESULT OnMeasLimit();
    LRESULT OnMeasIntervalStart();
    LRESULT OnMeasIdentity(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasStopRetry();
    LRESULT OnMeasTemperature(WPARAM wParam);
    LRESULT OnMeasLinkLost(WPARAM runId);
    LRESULT OnMeasLinkBack(WPARAM runId);
    LRESULT OnMeasMeterSilent(WPARAM runId, LPARAM silent);
    LRESULT OnMeasOtherMeter(WPARAM wParam, LPARAM lParam, const MessagePayload* payload);

    // Saves a captured reading with every recorder; a failure ends the recording (once).
    bool SaveReading(const RunReading& reading);
    void OnSaveFailed(const RunFailure& failure);
    // The interval tick and the two holds.
    void OnIntervalTick();
    void OnHoldOver(bool afterCapture);
    void SetRunEvent(std::unique_ptr<Event> CMeasThread::*event);
    void ResetRunEvent(std::unique_ptr<Event> CMeasThread::*event);
    void EndWith(RunEnd why);
    // The recorders and then the view.
    template <typename Call>
    void Tell(Call call);

    CMeterComm& m_link;
    std::vector<IRunRecorder*> m_recorders;  // not owned
    IRunView* m_view = nullptr;              // not owned

    std::unique_ptr<CMeasThread> m_pMeasThread;  // the run's thread; empty when idle
    RunPlan m_plan;
    RunEnd m_endReason = RunEnd::Stopped;
    bool m_bEndReasonSet = false;
    bool m_bRecording = false;  // cleared by a failed save so that it is reported once
    bool m_bStopPending = false;
    // True from a capture or a triggered reading until its 10 ms hold has passed; meanwhile no
    // reading is taken.
    bool m_bCaptureHold = false;
    bool m_bReadingShown = false;
    bool m_bMeterAway = false;
    // Lost or silent told, and neither back nor answering again since (nor the run ended).
    bool m_bLinkTroubled = false;
    int m_nCaptureCount = 0;  // captures with the button in this run
    int m_nShown = 0;         // readings of a monitor run so far, for their numbers
    unsigned m_nWritten = 0;
    QString m_strTemperature;  // the temperature that came before the next reading
    QString m_strModel;
    QString m_strSerial;
    RunReading m_lastShown;  // what Capture saves

    QTimer m_intervalTimer;  // sets IntervalEvent at each tick of an interval run
    QTimer m_captureTimer;   // 10 ms hold after a capture
    QTimer m_triggerTimer;   // 10 ms hold after a triggered reading
};

}  // namespace lyr
