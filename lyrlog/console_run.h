#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QTimer>

#include "lyrlog/console_recorder.h"
#include "lyrlog/lyrlog_options.h"
#include "lyrlog/reading_summary.h"
#include "platform/flap_limiter.h"
#include "publish/publish_recorder.h"
#include "record/setting_data.h"
#include "run/logging_run.h"
#include "run/recorders.h"

namespace lyr {

// The main window's part in a run, without the window: the view of lyrlog's run. It picks the
// recorders (the text log or Calc, the broker when publishing is on, then the console's lines
// and summary), starts the run,
// passes on a stop, and tells the operator on standard error what happens to the meter. It
// lives on the thread of the Qt event loop that delivers the run's messages.
class CConsoleRun final : public QObject, public IRunView {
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
    [[nodiscard]] const CRunStatistics& Summary() const { return m_console.Summary(); }
    // The summary's lines of the plan's limits; empty without limits.
    [[nodiscard]] QString LimitsSummary() const;
    // The publishing recorder; null when publishing is off.
    [[nodiscard]] const CPublishRecorder* Publisher() const { return m_publish.get(); }
    // The run itself, which the thread reports to.
    [[nodiscard]] CLoggingRun& Run() { return m_run; }

    // IRunView
    void OnMeasLimit() override;
    void OnSaveFailed(const RunFailure& failure) override;
    void OnStopped() override;
    void OnMeterLost() override;
    void OnMeterBack() override;
    void OnMeterSilent(bool silent) override;
    void OnOtherMeter(const QString& model, const QString& serial) override;

  private:
    // Stops the run with `exitCode` (the first failure's status is kept) and finishes once
    // the thread has ended; until then WM_MEAS_STOP_RETRY repeats the stop.
    void Stop(int exitCode, RunEnd why);
    void Finish();
    // Before the end, the broker is given a few seconds to take what waits in the outbox, as
    // long as it is reachable; a second stop ends the wait. `polled`: the wait's timer asks.
    void DrainOrFinish(bool polled = false);
    [[nodiscard]] bool MayDrain() const;
    void Notice(const QString& text);

    // The link's notes of a cable that comes and goes many times a minute are summed up.
    void ArmFlapSummary();
    void OnFlapSummaryDue();
    FlapLimiter m_flaps;
    QTimer m_flapTimer;
    bool m_bLinkAway = false;  // the last note of the link was its loss

    LyrLogPlan m_plan;
    IConsoleOutput* m_notices;  // not owned; null prints nothing
    CSettingData m_settings;
    CTextLogRecorder m_textLog{m_settings};
    CCalcRecorder m_calc{m_settings};
    CConsoleRecorder m_console;
    std::unique_ptr<CPublishRecorder> m_publish;
    bool m_bPublishTrouble = false;  // a note on the broker said it cannot take readings now
    QTimer m_drainTimer;
    std::chrono::steady_clock::time_point m_drainEnd;
    bool m_bDraining = false;
    // Declared after the recorders, which it tells of its end when it goes.
    CLoggingRun m_run;
    bool m_bStopping = false;
    bool m_bFinished = false;
    int m_nExitCode = ExitEnded;
};

}  // namespace lyr
