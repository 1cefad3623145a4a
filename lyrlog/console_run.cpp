#include "lyrlog/console_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include "link/meter_comm.h"
#include "link/port_flap.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// The window's timer ids and the fastest timer the window gets.
constexpr unsigned ID_TIMER_INTERVAL = 1;
constexpr unsigned ID_TIMER_TRIGGER = 3;
constexpr unsigned kTimerMinimum = 10;
// lyrlog's own: the summary of a flapping cable's held-back notes is due.
constexpr unsigned ID_TIMER_FLAPS = 40;

}  // namespace

CConsoleRun::CConsoleRun(const CSettingData& settings, const LyrLogPlan& plan,
                         IConsoleOutput* readings, IConsoleOutput* notices)
    : CRecordView(),
      CExcelRecordView(static_cast<const CRecordView&>(*this)),
      m_plan(plan),
      m_readings(readings),
      m_notices(notices) {
    m_settings = settings;
    // The file and the terminal show the one moment at which the reading was handled.
    m_clock = [this] { return m_readingTime; };
}

CConsoleRun::~CConsoleRun() {
    // The thread reports to this object: it must have ended before the object goes.
    while (m_pMeasThread) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        StopLogging();
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

void CConsoleRun::Post(unsigned message, WPARAM wParam, LPARAM lParam,
                       std::shared_ptr<const MessagePayload> payload) {
    PostMessageEvent(this, message, wParam, lParam, std::move(payload));
}

LRESULT CConsoleRun::Send(unsigned message, WPARAM wParam, LPARAM lParam) {
    return SendMessageEvent(this, message, wParam, lParam, Dispatcher());
}

bool CConsoleRun::event(QEvent* e) {
    return DeliverMessageEvent(e, Dispatcher()) || QObject::event(e);
}

MessageDispatch CConsoleRun::Dispatcher() {
    return [this](unsigned message, WPARAM wParam, LPARAM lParam, const MessagePayload* payload) {
        return DispatchMessage(message, wParam, lParam, payload);
    };
}

LRESULT CConsoleRun::DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                                     const MessagePayload* payload) {
    switch (message) {
        case WM_MEAS_READING:
            return OnMeasReading(payload);
        case WM_MEAS_LIMIT:
            return OnMeasLimit();
        case WM_MEAS_INTERVAL_START:
            return OnMeasIntervalStart();
        case WM_MEAS_IDENTITY:
            return OnMeasIdentity(wParam, lParam);
        case WM_MEAS_STOP_RETRY:
            return OnMeasStopRetry();
        case WM_MEAS_TEMPERATURE:
            return OnMeasTemperature(wParam);
        case WM_MEAS_LINK_LOST:
            return OnMeasLinkLost(wParam);
        case WM_MEAS_LINK_BACK:
            return OnMeasLinkBack(wParam);
        case WM_MEAS_OTHER_METER:
            return OnMeasOtherMeter(wParam, lParam, payload);
        case WM_MEAS_METER_SILENT:
            return OnMeasMeterSilent(wParam, lParam);
        default:
            return 0;
    }
}

LRESULT CConsoleRun::OnMeasReading(const MessagePayload* message) {
    // As in the window: only a reading of the run now going, and none after a failed save.
    const ReadingPayload* payload = ReadingPayloadOf(message);
    if (!m_pMeasThread || !m_bRecording || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    const ReadingRecord& record = payload->Record;

    if (!m_bCaptureHold) {
        const int mode = m_pMeasThread->CaptureMode;
        const bool captured = record.Captured != 0;
        ShowReadingText(QString::fromUtf16(payload->ReadingText));
        m_readingTime = ReadLocalTime();

        // A monitor run shows every reading and saves none; the others save the captures.
        const bool shown = captured || mode == CaptureMonitor;
        int n = 0;
        if (mode == CaptureMonitor) {
            n = static_cast<int>(m_nShown++);
        } else {
            n = ReadingNumber(mode, record, 0);
        }
        if (captured) {
            if (!SaveRecord(m_plan.SaveTarget, *this, *this, n)) {
                // Cleared before the message: readings still queued are dropped.
                m_bRecording = false;
                AfxMessageBox(LoadString(IDS_FAILED_SAVE_DATA), MB_OK,
                              m_plan.SaveTarget == 0
                                  ? FileFailureCause(m_plan.FilePath, m_nFileError)
                                  : QString());
                Stop(ExitSaveFailed);
                return 0;
            }
        }
        if (shown) {
            // No rate is printed, so the readings' times are left out.
            m_summary.Add(m_strValue, JudgementOf(m_strJudge), 0);
            const LocalTime& t = m_readingTime;
            PrintLine(QString::asprintf("%6d  %04d-%02d-%02d %02d:%02d:%02d  ", n + 1, t.year,
                                        t.month, t.day, t.hour, t.minute, t.second) +
                      m_strValue + QStringLiteral("  ") + m_strJudge);
        }
    }

    if (record.Triggered != 0) {
        m_bCaptureHold = true;
        SetTimer(ID_TIMER_TRIGGER, 10);
    } else {
        SetRunEvent(&CMeasThread::ReadyEvent);
    }
    return 0;
}

LRESULT CConsoleRun::OnMeasLimit() {
    Stop(ExitEnded);
    return 0;
}

LRESULT CConsoleRun::OnMeasIntervalStart() {
    if (m_plan.Mode != CaptureInterval) return 0;
    if (m_pMeasThread) SetRunEvent(&CMeasThread::IntervalEvent);
    SetTimer(ID_TIMER_INTERVAL, IntervalTickPeriod(m_plan.Interval));
    return 0;
}

LRESULT CConsoleRun::OnMeasIdentity(WPARAM wParam, LPARAM lParam) {
    PrintLine(
        LoadString(IDS_LYRLOG_METER).arg(TextAt(static_cast<quintptr>(lParam)), TextAt(wParam)));
    return 0;
}

LRESULT CConsoleRun::OnMeasStopRetry() {
    if (m_bStopping && StopLogging()) Finish();
    return 0;
}

LRESULT CConsoleRun::OnMeasTemperature(WPARAM wParam) {
    if (m_pMeasThread) m_strTemperature = TextAt(wParam);
    return 0;
}

// The run goes on while its meter is away, as the window's does: the thread waits for the port
// and the operator is told, nothing is stopped; a stop ends the wait. A reading of the run is
// never saved twice: the thread drops the one in flight and asks for it again once the meter is
// back, with the count and the numbers going on.
LRESULT CConsoleRun::OnMeasLinkLost(WPARAM runId) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopping) return 0;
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
    return 0;
}

LRESULT CConsoleRun::OnMeasLinkBack(WPARAM runId) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopping) return 0;
    m_bLinkAway = false;
    if (m_flaps.Back() == FlapLimiter::Note::Say) Notice(LoadString(IDS_LYRLOG_METER_BACK));
    return 0;
}

// A flapping cable's notes held back for a minute: one line says how often it came and went and
// where the meter is now; holding goes on while the cable still flaps.
void CConsoleRun::ArmFlapSummary() {
    const auto due = m_flaps.SummaryDue();
    if (!due) {
        KillTimer(ID_TIMER_FLAPS);
        return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*due - FlapLimiter::Clock::now());
    SetTimer(ID_TIMER_FLAPS, static_cast<unsigned>(std::max<std::int64_t>(left.count(), 0)));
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
LRESULT CConsoleRun::OnMeasMeterSilent(WPARAM runId, LPARAM silent) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopping) return 0;
    Notice(LoadString(silent != 0 ? IDS_METER_NOT_ANSWERING : IDS_METER_ANSWERS_AGAIN));
    return 0;
}

// Another meter on the port: the thread has ended; the run ends as the window ends it, stopped
// first, then the message naming what was found.
LRESULT CConsoleRun::OnMeasOtherMeter(WPARAM wParam, LPARAM lParam, const MessagePayload* message) {
    const OtherMeterPayload* payload = OtherMeterPayloadOf(message);
    if (!m_pMeasThread || m_bStopping || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    Stop(ExitOtherMeter);
    AfxMessageBox(
        LoadString(IDS_OTHER_METER).arg(TextAt(static_cast<quintptr>(lParam)), TextAt(wParam)),
        MB_OK);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Run control

void CConsoleRun::SetRunEvent(std::unique_ptr<Event> CMeasThread::*event) {
    if (m_pMeasThread && (*m_pMeasThread).*event) ((*m_pMeasThread).*event)->Set();
}

void CConsoleRun::Start() {
    if (!StartLogging()) {
        // The failure's status is set; the thread of the failed start still has to end.
        Stop(m_nExitCode);
    }
}

bool CConsoleRun::StartLogging() {
    const int mode = m_plan.Mode;
    m_pMeasThread =
        CreateMeasThread(this, MakeMeasRunFields(mode, m_plan.CountLimit, m_settings.FilterEnable,
                                                 m_settings.FilterTime, m_settings.SaveTemp));

    const int result = m_pMeasThread->ConnectInstrument();
    if (result != 0) {
        // The window's message with its cause beneath it, the port named, and where a port or
        // rate not given on the command line came from.
        const CMeterComm& link = TheMeterComm();
        unsigned message = result == 2 ? IDS_NO_RESPONSE : IDS_FAILED_OPEN_PORT;
        QString cause = result == 2 ? NoResponseCause(link.SelectedPort, link.SelectedBaudRate)
                                    : PortFailureCause(link.LastOpenError, link.SelectedPort,
                                                       !link.PortNames.isEmpty());
        if (PortCameAndWent(link, result)) {
            message = IDS_PORT_CAME_AND_WENT;
            cause = PortCameAndWentCause(link.SelectedPort);
        }
        AfxMessageBox(LoadString(message), MB_OK,
                      (QStringList{cause} + m_plan.SettingOrigins).join(u'\n'));
        m_nExitCode = result == 2 ? ExitNoResponse : ExitPortNotOpened;
        SetRunEvent(&CMeasThread::StartEvent);
        return false;
    }
    SetRunEvent(&CMeasThread::StartEvent);
    m_bRecording = true;

    if (mode != CaptureMonitor) {
        if (m_plan.SaveTarget == 0) {
            if (!OpenLogFile(m_plan.FilePath)) {
                AfxMessageBox(LoadString(IDS_FAILED_OPEN_FILE), MB_OK,
                              FileFailureCause(m_plan.FilePath, m_nFileError));
                m_nExitCode = ExitTargetNotOpened;
                return false;
            }
            PrintLine(LoadString(IDS_LYRLOG_LOG_FILE).arg(m_plan.FilePath));
        } else {
            if (!m_excel.Open()) {
                AfxMessageBox(LoadString(IDS_FAILED_OPEN_EXCEL), MB_OK);
                m_nExitCode = ExitTargetNotOpened;
                return false;
            }
            PrintLine(LoadString(IDS_LYRLOG_LOG_CALC));
        }
    } else {
        PrintLine(LoadString(IDS_LYRLOG_MONITOR));
    }
    m_pMeasThread->Armed = true;
    return true;
}

bool CConsoleRun::StopLogging() {
    Sleep(50);
    if (!m_pMeasThread) return true;
    if (m_plan.Mode == CaptureInterval) KillTimer(ID_TIMER_INTERVAL);
    if (m_pMeasThread->StopMeasurement() == 0) return false;
    Sleep(50);
    m_pMeasThread.reset();
    KillTimer(ID_TIMER_TRIGGER);
    KillTimer(ID_TIMER_FLAPS);
    m_excel.Release();
    CloseLogFile();
    return true;
}

void CConsoleRun::Stop(int exitCode) {
    if (m_nExitCode == ExitEnded) m_nExitCode = exitCode;
    if (m_bFinished) return;
    // A second request while the thread has not ended yet changes nothing: WM_MEAS_STOP_RETRY
    // carries on with the first.
    if (m_bStopping && m_pMeasThread) return;
    m_bStopping = true;
    if (StopLogging()) Finish();
}

void CConsoleRun::RequestStop() { Stop(ExitEnded); }

void CConsoleRun::Finish() {
    if (m_bFinished) return;
    m_bFinished = true;
    if (OnFinished) OnFinished();
}

// ---------------------------------------------------------------------------------------------
// Timers

void CConsoleRun::SetTimer(unsigned id, unsigned milliseconds) {
    KillTimer(id);
    const int qtId =
        startTimer(static_cast<int>(std::max(milliseconds, kTimerMinimum)), Qt::PreciseTimer);
    if (qtId != 0) m_timers[id] = qtId;
}

void CConsoleRun::KillTimer(unsigned id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    killTimer(it->second);
    m_timers.erase(it);
}

void CConsoleRun::timerEvent(QTimerEvent* e) {
    unsigned id = 0;
    for (const auto& [ours, qtId] : m_timers)
        if (qtId == e->timerId()) id = ours;
    switch (id) {
        case ID_TIMER_INTERVAL:
            if (m_plan.Mode == CaptureInterval && m_pMeasThread)
                SetRunEvent(&CMeasThread::IntervalEvent);
            break;
        case ID_TIMER_FLAPS:
            OnFlapSummaryDue();
            break;
        case ID_TIMER_TRIGGER:
            if (m_bCaptureHold) {
                m_bCaptureHold = false;
                KillTimer(ID_TIMER_TRIGGER);
                SetRunEvent(&CMeasThread::ReadyEvent);
            }
            break;
        default:
            break;
    }
}

void CConsoleRun::PrintLine(const QString& text) {
    if (m_readings != nullptr) m_readings->Line(text);
}

void CConsoleRun::Notice(const QString& text) {
    if (m_notices != nullptr) m_notices->Line(text);
}

}  // namespace lyr
