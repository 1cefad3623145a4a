#include "lyrlog/console_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <QCoreApplication>

#include "platform/message_box.h"
#include "publish/broker_connection.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// How long the end of a run waits for a reachable broker to acknowledge what waits: enough for
// the last readings of a fast run; a broker that takes longer finds them in the outbox at the
// next start.
constexpr std::chrono::seconds kDrainLimit{3};
constexpr int kDrainPollMs = 20;

}  // namespace

CConsoleRun::CConsoleRun(const CSettingData& settings, const LyrLogPlan& plan,
                         IConsoleOutput* readings, IConsoleOutput* notices)
    : m_plan(plan), m_notices(notices), m_settings(settings), m_console(readings) {
    // The console's lines come last: they say what was opened and written.
    if (m_plan.Publish.Enabled) {
        m_publish = std::make_unique<CPublishRecorder>(m_plan.Publish, m_plan.Port);
        m_publish->OnNote = [this](const PublishNote& note) {
            // A note that only informs leaves the state as the last trouble note set it.
            if (note.Message == IDS_PUBLISH_CONNECTED || note.Message == IDS_PUBLISH_RESUMED)
                m_bPublishTrouble = false;
            else if (IsPublishTrouble(note.Message))
                m_bPublishTrouble = true;
            Notice(note.Text);
        };
    }
    m_run.AddRecorder(&m_textLog);
    m_run.AddRecorder(&m_calc);
    if (m_publish) m_run.AddRecorder(m_publish.get());
    m_run.AddRecorder(&m_console);
    if (m_plan.Limits) m_console.SetLimits(*m_plan.Limits);
    m_run.SetView(this);
    m_flapTimer.setSingleShot(true);
    m_flapTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_flapTimer, &QTimer::timeout, this, [this] { OnFlapSummaryDue(); });
    m_drainTimer.setInterval(kDrainPollMs);
    connect(&m_drainTimer, &QTimer::timeout, this, [this] { DrainOrFinish(true); });
}

QString CConsoleRun::LimitsSummary() const {
    if (!m_plan.Limits) return {};
    return LimitsSummaryText(*m_plan.Limits, static_cast<double>(m_console.Outside()),
                             m_console.Summary());
}

CConsoleRun::~CConsoleRun() {
    // The thread reports to the run and the run to this view: it ends while both are whole.
    while (m_run.Active()) {
        if (!m_run.StopLogging()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// ---------------------------------------------------------------------------------------------
// Run control

void CConsoleRun::Start() {
    RunPlan plan;
    plan.Mode = CaptureMethodOf(m_plan.Mode);
    plan.CountLimit = m_plan.CountLimit;
    plan.Interval = m_plan.Interval;
    plan.Target = SaveTargetOf(m_plan.SaveTarget);
    plan.FilePath = m_plan.FilePath;
    plan.FilterEnable = m_settings.FilterEnable;
    plan.FilterTime = m_settings.FilterTime;
    plan.SaveTemp = m_settings.SaveTemp;
    plan.LogShape = LogLineShapeOf(m_settings);
    // A publishing that cannot start has said why; the run logs all the same.
    if (m_publish) m_bPublishTrouble = !m_publish->Start();
    // A password file from a settings file without a user: the run publishes without a login.
    if (m_publish && !m_bPublishTrouble) {
        if (const auto unread = UnreadPasswordFileNote(m_plan.Publish)) Notice(unread->Text);
    }
    const RunStartOutcome outcome = m_run.StartLogging(plan);
    if (outcome.Started()) return;
    int exitCode = ExitTargetNotOpened;
    QString cause = outcome.Failure.Cause;
    if (outcome.FailedAt == RunStartOutcome::Step::Connect) {
        exitCode =
            outcome.Connect == ConnectResult::NoIdentity ? ExitNoResponse : ExitPortNotOpened;
        // Where a port or rate not given on the command line came from.
        cause = (QStringList{cause} + m_plan.SettingOrigins).join(u'\n');
    }
    AfxMessageBox(LoadString(outcome.Failure.Message), MB_OK, cause);
    // The thread of the failed start still has to end.
    Stop(exitCode, RunEnd::StartFailed);
}

void CConsoleRun::RequestStop() { Stop(ExitEnded, RunEnd::Stopped); }

void CConsoleRun::Stop(int exitCode, RunEnd why) {
    if (m_nExitCode == ExitEnded) m_nExitCode = exitCode;
    if (m_bFinished) return;
    // A second request while the thread has not ended yet changes nothing: WM_MEAS_STOP_RETRY
    // carries on with the first.
    if (m_bStopping && m_run.Active()) return;
    m_bStopping = true;
    if (m_run.StopLogging(why) || !m_run.Active()) DrainOrFinish();
}

bool CConsoleRun::MayDrain() const {
    return m_publish && m_publish->WaitingRecords() > 0 && !m_bPublishTrouble &&
           std::chrono::steady_clock::now() < m_drainEnd;
}

void CConsoleRun::DrainOrFinish(bool polled) {
    if (m_bFinished) return;
    if (!m_bDraining) {
        m_bDraining = true;
        m_drainEnd = std::chrono::steady_clock::now() + kDrainLimit;
        if (MayDrain()) {
            m_drainTimer.start();
            return;
        }
    } else if (polled && MayDrain()) {
        return;
    }
    Finish();
}

void CConsoleRun::Finish() {
    if (m_bFinished) return;
    m_bFinished = true;
    m_flapTimer.stop();
    m_drainTimer.stop();
    if (OnFinished) OnFinished();
}

// ---------------------------------------------------------------------------------------------
// What the run tells its view

void CConsoleRun::OnMeasLimit() { Stop(ExitEnded, RunEnd::CountReached); }

void CConsoleRun::OnSaveFailed(const RunFailure& failure) {
    AfxMessageBox(LoadString(failure.Message), MB_OK, failure.Cause);
    Stop(ExitSaveFailed, RunEnd::SaveFailed);
}

void CConsoleRun::OnStopped() {
    if (m_bStopping) DrainOrFinish();
}

// The run goes on while its meter is away, as the window's does: the thread waits for the port
// and the operator is told, nothing is stopped; a stop ends the wait. A reading of the run is
// never saved twice: the thread drops the one in flight and asks for it again once the meter is
// back, with the count and the numbers going on.
void CConsoleRun::OnMeterLost() {
    if (m_bStopping) return;
    m_bLinkAway = true;
    switch (m_flaps.Lost()) {
        case FlapLimiter::Note::Say:
            Notice(LoadString(IDS_METER_DISCONNECTED));
            break;
        case FlapLimiter::Note::SayStorm:
            Notice(LoadString(IDS_LYRLOG_CABLE_FLAPPING).arg(m_flaps.Cycles()));
            ArmFlapSummary();
            break;
        case FlapLimiter::Note::HoldBack:
            break;
    }
}

void CConsoleRun::OnMeterBack() {
    if (m_bStopping) return;
    m_bLinkAway = false;
    if (m_flaps.Back() == FlapLimiter::Note::Say) Notice(LoadString(IDS_LYRLOG_METER_BACK));
}

// A flapping cable's notes held back for a minute: one line says how often it came and went and
// where the meter is now; holding goes on while the cable still flaps.
void CConsoleRun::ArmFlapSummary() {
    const auto due = m_flaps.SummaryDue();
    if (!due) {
        m_flapTimer.stop();
        return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*due - FlapLimiter::Clock::now());
    m_flapTimer.start(static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
}

void CConsoleRun::OnFlapSummaryDue() {
    unsigned cycles = 0;
    if (m_flaps.TakeSummary(cycles) && !m_bStopping) {
        if (cycles == 0)
            Notice(LoadString(m_bLinkAway ? IDS_METER_DISCONNECTED : IDS_LYRLOG_METER_BACK));
        else
            Notice(LoadString(m_bLinkAway ? IDS_LYRLOG_FLAPS_AWAY : IDS_LYRLOG_FLAPS_BACK)
                       .arg(cycles));
    }
    ArmFlapSummary();
}

// A meter that stops answering is asked again and again; in a service journal these two notes
// are all that tells a stalled stretch of the log from an idle meter.
void CConsoleRun::OnMeterSilent(bool silent) {
    Notice(LoadString(silent ? IDS_METER_NOT_ANSWERING : IDS_METER_ANSWERS_AGAIN));
}

// Another meter on the port: the thread has ended; the run ends as the window ends it, stopped
// first, then the message naming what was found.
void CConsoleRun::OnOtherMeter(const QString& model, const QString& serial) {
    Stop(ExitOtherMeter, RunEnd::OtherMeter);
    AfxMessageBox(LoadString(IDS_OTHER_METER).arg(model, serial), MB_OK);
}

void CConsoleRun::Notice(const QString& text) {
    if (m_notices != nullptr) m_notices->Line(text);
}

}  // namespace lyr
