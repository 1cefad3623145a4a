#include "run/logging_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>

#include "link/port_flap.h"
#include "platform/meter_vocabulary.h"
#include "platform/tick.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "run/run_trace.h"

namespace lyr {

namespace {

// The hold after a capture or a triggered reading: the meter's trigger input and a fast typist
// get 10 ms in which no new reading is taken.
constexpr int kHoldMs = 10;

// What the operator is told of a failed connect: the message and its cause.
RunFailure ConnectFailure(const CMeterComm& link, ConnectResult result) {
    const FailedConnectStep step =
        result == ConnectResult::NoIdentity ? FailedConnectStep::Identify : FailedConnectStep::Open;
    if (PortCameAndWent(link, step))
        return {IDS_PORT_CAME_AND_WENT, PortCameAndWentCause(link.SelectedPort)};
    switch (result) {
        case ConnectResult::NoIdentity:
            return {IDS_NO_RESPONSE, NoResponseCause(link.SelectedPort, link.SelectedBaudRate)};
        case ConnectResult::PortFailed:
            return {IDS_FAILED_OPEN_PORT,
                    PortFailureCause(link.LastOpenError, link.SelectedPort, !link.Ports.isEmpty())};
        case ConnectResult::Connected:
            break;
    }
    return {};
}

}  // namespace

CLoggingRun::CLoggingRun(CMeterComm& link) : m_link(link) {
    for (QTimer* timer : {&m_intervalTimer, &m_captureTimer, &m_triggerTimer})
        timer->setTimerType(Qt::PreciseTimer);
    m_captureTimer.setSingleShot(true);
    m_triggerTimer.setSingleShot(true);
    connect(&m_intervalTimer, &QTimer::timeout, this, [this] { OnIntervalTick(); });
    connect(&m_captureTimer, &QTimer::timeout, this, [this] { OnHoldOver(true); });
    connect(&m_triggerTimer, &QTimer::timeout, this, [this] { OnHoldOver(false); });
}

void PauseForMeterStartUp() { Sleep(kMeterStartUpPauseMs); }

CLoggingRun::~CLoggingRun() {
    // The thread reports to this object: it must have ended before the object goes.
    (void)StopAndWait();
}

void CLoggingRun::AddRecorder(IRunRecorder* recorder) {
    if (recorder != nullptr) m_recorders.push_back(recorder);
}

template <typename Call>
void CLoggingRun::Tell(Call call) {
    for (IRunRecorder* recorder : m_recorders) call(*recorder);
    if (m_view != nullptr) call(static_cast<IRunRecorder&>(*m_view));
}

qint64 CLoggingRun::PatienceMs() const {
    return static_cast<qint64>(SlowestReplyMs) +
           (m_plan.Mode == CaptureInterval ? static_cast<qint64>(m_plan.Interval * 1000.0) : 0);
}

// ---------------------------------------------------------------------------------------------
// Messages

void CLoggingRun::Post(unsigned message, WPARAM wParam, LPARAM lParam,
                       std::shared_ptr<const MessagePayload> payload) {
    PostMessageEvent(this, message, wParam, lParam, std::move(payload));
}

LRESULT CLoggingRun::Send(unsigned message, WPARAM wParam, LPARAM lParam) {
    return SendMessageEvent(this, message, wParam, lParam, Dispatcher());
}

bool CLoggingRun::event(QEvent* e) {
    return DeliverMessageEvent(e, Dispatcher()) || QObject::event(e);
}

MessageDispatch CLoggingRun::Dispatcher() {
    return [this](unsigned message, WPARAM wParam, LPARAM lParam, const MessagePayload* payload) {
        return DispatchMessage(message, wParam, lParam, payload);
    };
}

LRESULT CLoggingRun::DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                                     const MessagePayload* payload) {
    if (MessageTap) MessageTap(message, wParam, lParam, payload);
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

LRESULT CLoggingRun::OnMeasReading(const MessagePayload* message) {
    // The reading is read from the copy its message carries, and only when it belongs to the
    // run now going: a reading of an earlier run, or one that comes after a failed save, is
    // dropped unread and unacknowledged.
    const ReadingPayload* payload = ReadingPayloadOf(message);
    if (!m_pMeasThread || !m_bRecording || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    const ReadingRecord& record = payload->Record;

    if (!m_bCaptureHold) {
        const CaptureMethod mode = m_pMeasThread->CaptureMode;
        // A monitor run numbers the readings it shows; the others their captures.
        const int n =
            mode == CaptureMonitor ? m_nShown++ : ReadingNumber(mode, record, m_nCaptureCount);
        RunReading reading;
        reading.Number = n + 1;
        reading.Captured = record.Captured != 0;
        const QString text = QString::fromUtf16(payload->ReadingText);
        const qsizetype comma = text.indexOf(u',');
        reading.Value = comma >= 0 ? text.left(comma) : text;
        reading.Judge = comma >= 0 ? text.mid(comma + 1) : QString::fromLatin1(kJudgeMissingText);
        // The temperature belongs to this reading only when the thread fetched one for it.
        if (m_plan.SaveTemp) reading.Temperature = m_strTemperature;
        // The log line, the table and the screen show the one moment the reading was taken.
        reading.TimeMs = QDateTime::currentMSecsSinceEpoch();
        reading.Local = LocalTimeFromEpochMs(reading.TimeMs);

        // Saved before it is shown: a reading whose save failed is never shown, where its
        // number would stand for a line the log does not hold.
        if (reading.Captured && !SaveReading(reading)) return 0;
        m_lastShown = reading;
        Tell([&](IRunRecorder& r) { r.OnReading(reading); });
        // Set once the view has shown it: the view's first reading offers the capture.
        m_bReadingShown = true;
        // The view may have ended the run meanwhile: nothing is left to acknowledge.
        if (!m_pMeasThread) return 0;
    }

    if (record.Triggered != 0) {
        m_bCaptureHold = true;
        if (m_view != nullptr) m_view->OnHold(true, false);
        m_triggerTimer.start(kHoldMs);
    } else {
        SetRunEvent(&CMeasThread::ReadyEvent);
    }
    return 0;
}

LRESULT CLoggingRun::OnMeasLimit() {
    EndWith(RunEnd::CountReached);
    if (m_view != nullptr) m_view->OnMeasLimit();
    return 0;
}

LRESULT CLoggingRun::OnMeasIntervalStart() {
    if (m_plan.Mode != CaptureInterval) return 0;
    if (m_pMeasThread) SetRunEvent(&CMeasThread::IntervalEvent);
    m_intervalTimer.start(static_cast<int>(IntervalTickPeriod(m_plan.Interval)));
    return 0;
}

LRESULT CLoggingRun::OnMeasIdentity(WPARAM wParam, LPARAM lParam) {
    m_strSerial = TextAt(wParam);
    m_strModel = TextAt(static_cast<quintptr>(lParam));
    Tell([&](IRunRecorder& r) { r.OnIdentity(m_strModel, m_strSerial); });
    return 0;
}

LRESULT CLoggingRun::OnMeasStopRetry() {
    if (m_bStopPending && StopLogging(m_endReason) && m_view != nullptr) m_view->OnStopped();
    return 0;
}

LRESULT CLoggingRun::OnMeasTemperature(WPARAM wParam) {
    if (m_pMeasThread) m_strTemperature = TextAt(wParam);
    return 0;
}

// The run goes on while its meter is away: nothing is stopped, and a stop ends the wait. The
// thread drops the reading in flight and asks for it again once the meter is back, with the
// count and the numbers going on.
LRESULT CLoggingRun::OnMeasLinkLost(WPARAM runId) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopPending) return 0;
    m_bMeterAway = true;
    m_bLinkTroubled = true;
    Tell([](IRunRecorder& r) { r.OnMeterLost(); });
    return 0;
}

LRESULT CLoggingRun::OnMeasLinkBack(WPARAM runId) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId) return 0;
    m_bMeterAway = false;
    m_bLinkTroubled = false;
    Tell([](IRunRecorder& r) { r.OnMeterBack(); });
    return 0;
}

// The thread asks again; the view says why no reading comes meanwhile.
LRESULT CLoggingRun::OnMeasMeterSilent(WPARAM runId, LPARAM silent) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopPending) return 0;
    m_bLinkTroubled = silent != 0;
    Tell([&](IRunRecorder& r) { r.OnMeterSilent(silent != 0); });
    return 0;
}

// Another meter on the port: the thread has ended; the view ends the run and names the meter.
LRESULT CLoggingRun::OnMeasOtherMeter(WPARAM wParam, LPARAM lParam, const MessagePayload* message) {
    const OtherMeterPayload* payload = OtherMeterPayloadOf(message);
    if (!m_pMeasThread || m_bStopPending || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    EndWith(RunEnd::OtherMeter);
    const QString model = TextAt(static_cast<quintptr>(lParam));
    const QString serial = TextAt(wParam);
    Tell([&](IRunRecorder& r) { r.OnOtherMeter(model, serial); });
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Start and stop

namespace {

// The plan a run starts with, for the trace: kept out of StartLogging, whose steps read beside
// the design's.
void TracePlan(const RunPlan& plan) {
    qCDebug(lcRun).nospace() << "start: mode " << plan.Mode << ", count " << plan.CountLimit
                             << ", interval " << plan.Interval << " s, target "
                             << static_cast<int>(plan.Target) << " " << plan.FilePath;
}

}  // namespace

RunStartOutcome CLoggingRun::StartLogging(const RunPlan& plan) {
    RunStartOutcome outcome;
    if (m_pMeasThread) return outcome;
    m_plan = plan;
    m_endReason = RunEnd::Stopped;
    m_bEndReasonSet = false;
    m_bStopPending = false;
    m_bMeterAway = false;
    m_bLinkTroubled = false;
    m_bReadingShown = false;
    m_nWritten = 0;
    m_nShown = 0;
    m_strModel.clear();
    m_strSerial.clear();

    m_pMeasThread =
        CreateMeasThread(this,
                         MakeMeasRunFields(plan.Mode, plan.CountLimit, plan.FilterEnable,
                                           plan.FilterTime, plan.SaveTemp),
                         m_link);

    TracePlan(plan);
    const ConnectResult result = m_pMeasThread->ConnectInstrument();
    if (result != ConnectResult::Connected) {
        qCDebug(lcRun) << "start failed: the meter did not connect, result"
                       << static_cast<int>(result);
        outcome.FailedAt = RunStartOutcome::Step::Connect;
        outcome.Connect = result;
        outcome.Failure = ConnectFailure(m_link, result);
        EndWith(RunEnd::StartFailed);
        SetRunEvent(&CMeasThread::StartEvent);
        return outcome;
    }
    // Maker, model and serial as the meter gave them, taken before the thread runs (it
    // identifies again after a loss).
    const QString identity = m_link.IdentifiedAs;
    SetRunEvent(&CMeasThread::StartEvent);
    m_bRecording = true;
    m_nCaptureCount = 0;
    m_bReadingShown = false;

    if (m_view != nullptr) m_view->OnMeterConnected(m_plan, identity);
    RunStart start;
    start.Plan = m_plan;
    start.StartMs = QDateTime::currentMSecsSinceEpoch();
    start.Port = m_link.SelectedPort;
    start.Model = m_strModel;
    start.Serial = m_strSerial;
    auto open = [&](IRunRecorder& recorder) {
        const bool slow = m_view != nullptr && recorder.OpensSlowly(m_plan);
        if (slow) m_view->OnSlowOpen(true);
        const bool opened = recorder.OnRunStarted(start);
        if (slow) m_view->OnSlowOpen(false);
        if (opened) return true;
        outcome.FailedAt = RunStartOutcome::Step::Target;
        outcome.Failure = recorder.Failure();
        qCDebug(lcRun) << "start failed: a target did not open, message" << outcome.Failure.Message
                       << outcome.Failure.Cause;
        EndWith(RunEnd::StartFailed);
        return false;
    };
    for (IRunRecorder* recorder : m_recorders)
        if (!open(*recorder)) return outcome;
    if (m_view != nullptr && !open(*m_view)) return outcome;
    m_pMeasThread->Armed = true;
    return outcome;
}

bool CLoggingRun::StopLogging(RunEnd why) {
    Sleep(50);
    if (!m_pMeasThread) return false;
    EndWith(why);
    if (m_plan.Mode == CaptureInterval) m_intervalTimer.stop();
    if (m_pMeasThread->StopMeasurement() == StopResult::Retrying) {
        // WM_MEAS_STOP_RETRY repeats the stop until the thread has ended.
        m_bStopPending = true;
        return false;
    }
    Sleep(50);
    m_pMeasThread.reset();
    m_bStopPending = false;
    m_bMeterAway = false;
    m_bLinkTroubled = false;
    qCDebug(lcRun) << "run ended:" << static_cast<int>(m_endReason) << "after" << m_nWritten
                   << "saved";
    Tell([&](IRunRecorder& r) { r.OnRunEnded(m_endReason); });
    return true;
}

bool CLoggingRun::StopAndWait(RunEnd why, QEventLoop::ProcessEventsFlags flags, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (m_pMeasThread) {
        if (StopLogging(why) || !m_pMeasThread) break;
        if (timeoutMs >= 0 && waited.hasExpired(timeoutMs)) return false;
        QCoreApplication::processEvents(flags, 50);
    }
    return true;
}

void CLoggingRun::EndWith(RunEnd why) {
    if (m_bEndReasonSet) return;
    m_endReason = why;
    m_bEndReasonSet = true;
}

// ---------------------------------------------------------------------------------------------
// Saving and the operator's capture

bool CLoggingRun::SaveReading(const RunReading& reading) {
    for (IRunRecorder* recorder : m_recorders) {
        if (!recorder->OnSave(reading)) {
            OnSaveFailed(recorder->Failure());
            return false;
        }
    }
    ++m_nWritten;
    return true;
}

void CLoggingRun::OnSaveFailed(const RunFailure& failure) {
    if (!m_bRecording) return;
    // Cleared before the view reports it: readings that a message box's loop delivers are
    // dropped.
    m_bRecording = false;
    qCDebug(lcRun) << "a save failed, message" << failure.Message << failure.Cause;
    EndWith(RunEnd::SaveFailed);
    if (m_view != nullptr) m_view->OnSaveFailed(failure);
}

unsigned CLoggingRun::CaptureRefusal() const {
    if (m_bStopPending) return IDS_NOT_CAPTURED_STOPPING;
    if (!m_bReadingShown) return IDS_NOT_CAPTURED_NO_READING;
    if (m_bCaptureHold) return IDS_NOT_CAPTURED_HOLD;
    if (m_bLinkTroubled) return IDS_NOT_CAPTURED_AWAY;
    return 0;
}

bool CLoggingRun::Capture() {
    if (!m_pMeasThread || !m_bReadingShown) return false;
    m_bCaptureHold = true;
    if (m_view != nullptr) m_view->OnHold(true, true);
    ResetRunEvent(&CMeasThread::ReadyEvent);
    m_captureTimer.start(kHoldMs);
    RunReading reading = m_lastShown;
    reading.Number = m_nCaptureCount + 1;
    reading.Captured = true;
    reading.OfShown = true;
    reading.TimeMs = QDateTime::currentMSecsSinceEpoch();
    reading.Local = LocalTimeFromEpochMs(reading.TimeMs);
    if (!SaveReading(reading)) return false;
    Tell([&](IRunRecorder& r) { r.OnReading(reading); });
    return true;
}

void CLoggingRun::OnIntervalTick() {
    if (m_plan.Mode == CaptureInterval && m_pMeasThread) SetRunEvent(&CMeasThread::IntervalEvent);
}

void CLoggingRun::OnHoldOver(bool afterCapture) {
    if (!m_bCaptureHold) return;
    m_bCaptureHold = false;
    if (m_view != nullptr) m_view->OnHold(false, afterCapture);
    if (afterCapture) ++m_nCaptureCount;
    SetRunEvent(&CMeasThread::ReadyEvent);
}

void CLoggingRun::SetRunEvent(std::unique_ptr<Event> CMeasThread::*event) {
    if (m_pMeasThread && (*m_pMeasThread).*event) ((*m_pMeasThread).*event)->Set();
}

void CLoggingRun::ResetRunEvent(std::unique_ptr<Event> CMeasThread::*event) {
    if (m_pMeasThread && (*m_pMeasThread).*event) ((*m_pMeasThread).*event)->Reset();
}

}  // namespace lyr
