#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QString>

#include "lyrlog/lyrlog_options.h"
#include "lyrlog/reading_summary.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/flap_limiter.h"
#include "platform/message_events.h"
#include "platform/notify_window.h"
#include "record/calc/excel_record.h"
#include "record/text_log.h"

class QEvent;
class QTimerEvent;

namespace lyr {

// Where a console run writes what the operator reads: the reading lines and the notes at the
// start (only when standard output is a terminal), and the summary; or the notes on the meter's
// link while the run goes on (standard error, unless --quiet).
class IConsoleOutput {
  public:
    virtual ~IConsoleOutput() = default;
    virtual void Line(const QString& text) = 0;
};

// The main window's part in a run, without the window: the one object the measurement thread
// reports to. It starts and stops the run in the order of meas_run.h, handles the thread's
// messages as the window does (saves each captured reading through the same writers, then
// acknowledges it through ReadyEvent, after the 10 ms hold for a triggered one) and paces an
// interval run with the window's timer. It lives on the thread of the Qt event loop that
// delivers its messages.
//
// Its reading on display, settings record and text log are the CRecordView part, its
// spreadsheet link the CExcelRecordView part, as in the window, so the writers produce the same
// lines and rows.
class CConsoleRun final : public QObject,
                          public INotifyWindow,
                          public CRecordView,
                          public CExcelRecordView {
  public:
    // `readings` takes the reading lines and the notes at the start, `notices` the notes on the
    // link (the meter gone, the meter back); either may be null for none.
    CConsoleRun(const CSettingData& settings, const LyrLogPlan& plan, IConsoleOutput* readings,
                IConsoleOutput* notices = nullptr);
    // Ends a run still going, waiting for its thread.
    ~CConsoleRun() override;

    // The window's Start (or Monitor): connects, opens the log target and arms the thread. A
    // start that fails shows the window's message, stops and finishes with its exit status.
    void Start();
    // SIGINT and SIGTERM: the window's Stop. The run finishes once the thread has ended.
    void RequestStop();

    // Called once the run is over and its thread has ended; ExitCode() is final then.
    std::function<void()> OnFinished;
    [[nodiscard]] bool Finished() const { return m_bFinished; }
    [[nodiscard]] int ExitCode() const { return m_nExitCode; }
    [[nodiscard]] const CRunStatistics& Summary() const { return m_summary; }

    // INotifyWindow: the measurement thread's messages, as events of this object.
    void Post(unsigned message, WPARAM wParam, LPARAM lParam,
              std::shared_ptr<const MessagePayload> payload = {}) override;
    LRESULT Send(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // Every message of the thread passes here and only here; one it does not know is dropped
    // (0), so a thread newer than this handler never upsets it.
    LRESULT DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                            const MessagePayload* payload);

    std::unique_ptr<CMeasThread> m_pMeasThread;  // the run's thread; empty once it has ended

  protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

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

    [[nodiscard]] bool StartLogging();
    // The window's StopLogging; true once no thread is left.
    bool StopLogging();
    // Stops the run with `exitCode` (the first failure's status is kept) and finishes once
    // the thread has ended; until then WM_MEAS_STOP_RETRY repeats the stop.
    void Stop(int exitCode);
    void Finish();
    void SetRunEvent(std::unique_ptr<Event> CMeasThread::*event);

    // The window's timers by its ids, and the Qt timer of each.
    void SetTimer(unsigned id, unsigned milliseconds);
    void KillTimer(unsigned id);
    std::map<unsigned, int> m_timers;

    void PrintLine(const QString& text);
    void Notice(const QString& text);

    // The link's notes of a cable that comes and goes many times a minute are summed up.
    void ArmFlapSummary();
    void OnFlapSummaryDue();
    FlapLimiter m_flaps;
    bool m_bLinkAway = false;  // the last note of the link was its loss

    LyrLogPlan m_plan;
    IConsoleOutput* m_readings;  // not owned; null prints nothing
    IConsoleOutput* m_notices;   // not owned; null prints nothing
    CRunStatistics m_summary;
    // True from a triggered reading until its 10 ms hold has passed; meanwhile no reading is
    // taken (the window's g_bCaptureHold, for this object alone).
    bool m_bCaptureHold = false;
    bool m_bRecording = false;  // cleared by a failed save so that it is reported once
    bool m_bStopping = false;
    bool m_bFinished = false;
    int m_nExitCode = ExitEnded;
    unsigned m_nShown = 0;  // readings of a monitor run so far, for their numbers
    // The moment of the reading being saved: the log line and the printed line show the same.
    LocalTime m_readingTime;
};

}  // namespace lyr
