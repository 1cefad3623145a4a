#include "measure/meas_thread.h"

#include <cstdlib>

#include "measure/measure_trace.h"
#include "platform/tick.h"

namespace lyr {
namespace {

// Trigger-source and trigger-input exchanges: blocking, the meter answers at once.
constexpr quint32 QueryTimeoutMs = 5000;
// After the set-up commands of a run without external trigger, the meter needs a moment to
// start measuring continuously before the first fetch.
constexpr std::uint32_t SetUpPauseMs = 500;
constexpr std::uint32_t EventSliceMs = 100;
constexpr std::uint32_t StopWaitMs = 100;
constexpr std::uint32_t ReplyWaitMs = 20;
// A fetch answers at once (the meter hands out its latest reading); one whose reply has not
// come in the slowest time a meter takes is asked again. Longer than the trigger queries are
// waited for: a meter slow enough to miss those still delivers its readings.
constexpr quint32 FetchReplyTimeoutMs = SlowestReplyMs;
// A port that has come back may be there before its meter answers (a meter switched on with its
// adapter, a driver still setting up): identification is tried again, this often, this far apart.
constexpr int IdentifyAttempts = 10;
constexpr std::uint32_t IdentifyRetryMs = 200;
// A port that is back but cannot be opened or gives no identity is looked at again after this.
constexpr std::uint32_t ReturnRetryMs = 500;

quint64 NextRunId() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

}  // namespace

long ParseTriggerInput(const QString& reply) {
    const QByteArray bytes = reply.toLatin1();
    return std::strtol(bytes.constData(), nullptr, 16);
}

CMeasThread::CMeasThread(INotifyWindow* notifyWnd, CMeterComm& link)
    : NotifyWnd(notifyWnd), RunId(NextRunId()), m_link(link) {}

CMeasThread::~CMeasThread() {
    // ThreadMain uses this object's members, so the thread must end before they go. A thread
    // still waiting for StartEvent is let through; one in a 5000 ms receive is waited for.
    Running = false;
    m_stopRequested.Set();
    m_portWatcher.Cancel();
    if (StartEvent) StartEvent->Set();
    Join();
}

void CMeasThread::CreateEvents() {
    IntervalEvent = std::make_unique<Event>(false);
    ReadyEvent = std::make_unique<Event>(true);
    StartEvent = std::make_unique<Event>(false);
}

ConnectResult CMeasThread::ConnectInstrument() {
    if (!m_link.OpenConfigured()) return ConnectResult::PortFailed;
    QString maker;
    QString model;
    QString serial;
    if (!m_link.Identify(maker, model, serial)) {
        // The port stays open but unusable: every later send and receive does nothing.
        m_link.Disconnect();
        return ConnectResult::NoIdentity;
    }
    char16_t serialText[IdentityTextSize];
    char16_t modelText[IdentityTextSize];
    CopyText(serialText, m_link.SerialNumber);
    CopyText(modelText, model);
    NotifyWnd->Send(WM_MEAS_IDENTITY, reinterpret_cast<WPARAM>(serialText),
                    reinterpret_cast<LPARAM>(modelText));
    return ConnectResult::Connected;
}

void CMeasThread::SleepUnlessStopped(std::uint32_t milliseconds) {
    (void)m_stopRequested.Wait(milliseconds);
}

void CMeasThread::ThreadMain() {
    // Without its events the thread has nothing to wait on; CreateEvents comes before resume.
    if (!StartEvent || !IntervalEvent || !ReadyEvent) return;

    // Armed is not cleared here: it is false from construction (see its declaration).
    m_limitReached = false;
    m_readingCount = 0;
    bool triggerSourceExternal = false;
    bool filterDone = false;
    bool firstPass = true;

    (void)StartEvent->Wait(INFINITE);
    m_runFamily = m_link.ModelFamily;
    m_runSerial = m_link.SerialNumber;
    m_runIdentity = m_link.IdentifiedAs;
    qCDebug(lcMeasure) << "run" << RunId << "started: capture mode" << CaptureMode << "meter"
                       << m_runIdentity;
    SetUpMeter(triggerSourceExternal);

    m_awaitingReply = false;
    m_captureReading = true;
    m_triggerSeen = false;
    m_link.ResetReply();

    while (Running) {
        // Noticed by whichever send, receive or wait met the dead line, in any mode.
        if (m_link.LinkLost) {
            if (!RideOutLoss()) break;
            SetUpMeter(triggerSourceExternal);
            qCDebug(lcMeasure) << "run" << RunId << "the meter is back";
            NotifyWnd->Post(WM_MEAS_LINK_BACK, static_cast<WPARAM>(RunId), 0);
            continue;
        }
        if (!Armed) {
            Sleep(10);
            continue;
        }
        switch (CaptureMode) {
            case CaptureExtTrigger:
                StepExtTrigger(triggerSourceExternal, filterDone);
                break;
            case CaptureInterval:
                StepInterval(firstPass);
                break;
            case CaptureEnterKey:
            case CaptureMonitor:
                StepEnterKeyOrMonitor();
                break;
        }
        // While a reply is awaited nothing happens until bytes arrive: waiting on the line
        // instead of waking every millisecond keeps a run that waits for an external trigger
        // off the processor, and a reply is taken the moment it comes. A stop is still seen
        // within one wait, well inside StopMeasurement's 100 ms. Otherwise the next pass
        // begins by waiting for the window's events, which paces the loop by itself; only an
        // interval run past its count has nothing to wait for.
        // Between readings (an interval run between its ticks, a Capture run waiting for its
        // button) no exchange would notice a pulled cable: the line is looked at once a pass.
        if (m_awaitingReply) {
            m_link.WaitForInput(ReplyWaitMs);
        } else if (m_limitReached) {
            Sleep(1);
        } else {
            (void)m_link.CheckLine();
        }
    }
    qCDebug(lcMeasure) << "run" << RunId << "ended after" << m_readingCount << "readings";
}

void CMeasThread::SetUpMeter(bool& triggerSourceExternal) {
    if (CaptureMode == CaptureExtTrigger) {
        m_link.SendCommand(MeterCommand::TriggerSourceQuery);
        const QString reply = m_link.ReceiveReply(QueryTimeoutMs);
        // No reply is taken as an external source: read queries then wait for the trigger.
        if (reply.left(3) == QLatin1String(TriggerSourceImmediateReply)) {
            triggerSourceExternal = false;
            m_link.SendCommand(MeterCommand::ContinuousOn);
        } else {
            triggerSourceExternal = true;
            m_link.SendCommand(MeterCommand::ContinuousOff);
        }
    } else {
        m_link.SendCommand(MeterCommand::ContinuousOn);
        m_link.SendCommand(MeterCommand::TriggerSourceImmediate);
        SleepUnlessStopped(SetUpPauseMs);
    }

    // The meter's own periodic output would mix with the replies to our queries.
    const std::string_view dataOutputOff = CommandsOfFamily(m_link.ModelFamily).DataOutputOff;
    if (!dataOutputOff.empty()) m_link.SendCommand(dataOutputOff);
}

bool CMeasThread::RideOutLoss() {
    // The reading in flight is dropped whole: its query was sent, so the window is not going to
    // acknowledge anything for it, and the query is given back (for an interval run, its tick)
    // to be asked again once the meter is back. A reading posted before the loss is the
    // window's and is acknowledged as usual.
    if (m_awaitingReply) {
        m_awaitingReply = false;
        if (CaptureMode == CaptureInterval && !m_limitReached) IntervalEvent->Set();
        ReadyEvent->Set();
    }
    m_link.ResetReply();
    qCDebug(lcMeasure) << "run" << RunId << "the meter is lost; waiting for its port";
    NotifyWnd->Post(WM_MEAS_LINK_LOST, static_cast<WPARAM>(RunId), 0);
    const PortIdentity identity = m_link.OpenedIdentity;
    // The dead descriptor goes at once: it would keep a simulator's pty, or the kernel's state
    // of an unplugged adapter, alive while we wait.
    m_link.ClosePort();

    for (;;) {
        const QString portName = m_portWatcher.WaitForPort(identity);
        if (portName.isEmpty() || !Running) return false;
        QString model;
        QString serial;
        if (!ReopenAndIdentify(portName, model, serial)) {
            m_link.ClosePort();
            if (!m_portWatcher.Pause(ReturnRetryMs) || !Running) return false;
            continue;
        }
        // Every model outside the family table gets the same serial number: two of them are
        // told apart by what they call themselves.
        if (m_link.ModelFamily == m_runFamily && serial == m_runSerial &&
            (m_runFamily != FamilyNone || m_link.IdentifiedAs == m_runIdentity))
            return true;

        // Another meter: the run's readings would be mixed with readings of another device.
        auto payload = std::make_shared<OtherMeterPayload>();
        CopyText(payload->Serial, serial);
        CopyText(payload->Model, model);
        payload->RunId = RunId;
        qCDebug(lcMeasure) << "run" << RunId << "another meter on the port:" << m_link.IdentifiedAs;
        const WPARAM wParam = payload->SerialParam();
        const LPARAM lParam = payload->ModelParam();
        NotifyWnd->Post(WM_MEAS_OTHER_METER, wParam, lParam, std::move(payload));
        // The port stays open and unusable, as after a failed identification; the stop closes it.
        m_link.Disconnect();
        return false;
    }
}

bool CMeasThread::ReopenAndIdentify(const QString& portName, QString& model, QString& serial) {
    if (!m_link.ReopenPort(portName)) return false;
    for (int attempt = 0; attempt < IdentifyAttempts; ++attempt) {
        QString maker;
        if (m_link.Identify(maker, model, serial)) return true;
        if (m_link.LinkLost || !m_portWatcher.Pause(IdentifyRetryMs) || !Running) return false;
    }
    return false;
}

void CMeasThread::StepEnterKeyOrMonitor() {
    if (m_awaitingReply) {
        m_captureReading = false;
        if (m_link.PollReply()) {
            PostReading();
            Sleep(50);
        } else {
            AskAgainWhenOverdue();
        }
    } else if (ReadyEvent->Wait(EventSliceMs) == WaitResult::Signalled) {
        m_link.SendFetchQuery();
        QuerySent();
        m_awaitingReply = true;
        ReadyEvent->Reset();
    }
}

void CMeasThread::StepExtTrigger(bool triggerSourceExternal, bool& filterDone) {
    if (m_awaitingReply) {
        if (m_link.PollReply()) {
            PostReading();
        } else if (!triggerSourceExternal) {
            // A read query waits for the next external trigger, which may take any time; only
            // a fetch has a time-out.
            AskAgainWhenOverdue();
        } else if (m_link.HeldBackCommandCanGo()) {
            m_link.SendReadQuery();
        }
        return;
    }
    if (ReadyEvent->Wait(EventSliceMs) != WaitResult::Signalled) return;

    if (triggerSourceExternal) {
        // The meter answers a read query only after its next external trigger, which may take
        // any time; the reply is polled every pass. Every such reading is a capture.
        m_awaitingReply = true;
        m_link.SendReadQuery();
        ReadyEvent->Reset();
        return;
    }

    // Source IMM: the meter measures continuously and the trigger input is watched here. The
    // filter's dead time passes before the first look at the input and after each capture, so
    // a bouncing contact makes one capture, not several.
    if (FilterEnable && !filterDone) {
        SleepUnlessStopped(FilterTime);
        // Woken by a stop: the run is over, and a meter gone quiet would hold the stop for two
        // more 5000 ms receives.
        if (!Running) return;
        m_link.SendCommand(MeterCommand::TriggerInputQuery);
        (void)m_link.ReceiveReply(QueryTimeoutMs);
        filterDone = true;
    }
    m_captureReading = false;
    m_triggerSeen = false;
    m_link.SendCommand(MeterCommand::TriggerInputQuery);
    const QString reply = m_link.ReceiveReply(QueryTimeoutMs);
    // No reply parses as 0: no trigger, and the reading fetched below is a non-capture.
    if ((ParseTriggerInput(reply) & 1) != 0) {
        filterDone = false;
        m_captureReading = true;
        m_triggerSeen = true;
    }
    m_link.SendFetchQuery();
    QuerySent();
    m_awaitingReply = true;
    ReadyEvent->Reset();
}

void CMeasThread::StepInterval(bool& firstPass) {
    if (firstPass) {
        firstPass = false;
        NotifyWnd->Post(WM_MEAS_INTERVAL_START, 0, 0);
    }
    if (m_limitReached) return;
    if (m_awaitingReply) {
        if (m_link.PollReply()) {
            PostReading();
            if (m_readingCount >= CountLimit) {
                m_limitReached = true;
                NotifyWnd->Post(WM_MEAS_LIMIT, 0, 0);
            }
        } else {
            AskAgainWhenOverdue();
        }
        return;
    }
    // Ticks that came while the window was still busy with the last reading merge into one.
    if (WaitForAll(*IntervalEvent, *ReadyEvent, EventSliceMs) == WaitResult::Signalled) {
        m_link.SendFetchQuery();
        QuerySent();
        m_awaitingReply = true;
        IntervalEvent->Reset();
        ReadyEvent->Reset();
    }
}

void CMeasThread::QuerySent() { m_querySentAt = GetTickCount(); }

void CMeasThread::AskAgainWhenOverdue() {
    // Held back while a late reply could still be taken for its answer; it goes the moment the
    // line is in step, and the meter has not missed it.
    if (m_link.HeldBackCommandCanGo()) {
        m_link.SendFetchQuery();
        QuerySent();
        return;
    }
    if (static_cast<quint32>(GetTickCount() - m_querySentAt) <= FetchReplyTimeoutMs) return;
    if (!m_meterSilent) {
        m_meterSilent = true;
        qCDebug(lcMeasure) << "run" << RunId << "the meter is silent; the fetch is asked again";
        NotifyWnd->Post(WM_MEAS_METER_SILENT, static_cast<WPARAM>(RunId), 1);
    }
    m_link.AbandonReply();
    m_link.SendFetchQuery();
    QuerySent();
}

void CMeasThread::PostReading() {
    if (m_meterSilent) {
        m_meterSilent = false;
        qCDebug(lcMeasure) << "run" << RunId << "the meter answers again";
        NotifyWnd->Post(WM_MEAS_METER_SILENT, static_cast<WPARAM>(RunId), 0);
    }
    // Copied first: the temperature query empties ReplyBuffer.
    QString reply = m_link.ReplyBuffer;
    // A reading whose temperature was cut off by a loss stays in flight, and is dropped with it.
    if (SaveTemp && !SendTemperature()) return;
    if (reply.size() >= static_cast<qsizetype>(ReadingTextSize)) {
        // Cut to fit, the value would be a number the meter never sent (a megabyte of digits
        // read as a 127-digit number): the reply counts as one without a value, and shows its
        // start where the judgement goes.
        reply.prepend(QLatin1String(NoValueMarker) + u',');
    }
    CopyText(m_readingText, reply);
    m_readingRecord.Index = m_readingCount;
    m_readingRecord.Captured = m_captureReading ? 1 : 0;
    m_readingRecord.Triggered = m_triggerSeen ? 1 : 0;
    m_awaitingReply = false;

    auto payload = std::make_shared<ReadingPayload>();
    std::copy(std::begin(m_readingText), std::end(m_readingText), std::begin(payload->ReadingText));
    payload->Record = m_readingRecord;
    payload->RunId = RunId;
    const WPARAM wParam = payload->TextParam();
    const LPARAM lParam = payload->RecordParam();
    NotifyWnd->Post(WM_MEAS_READING, wParam, lParam, std::move(payload));

    if (m_captureReading) ++m_readingCount;
}

bool CMeasThread::SendTemperature() {
    const QString text = m_link.QueryTemperature();
    if (m_link.LinkLost) return false;
    char16_t temperature[TemperatureTextSize];
    CopyText(temperature, text);
    // Sent, not posted: the window has taken the temperature before the reading it belongs to
    // is posted, and the buffer may be a local.
    NotifyWnd->Send(WM_MEAS_TEMPERATURE, reinterpret_cast<WPARAM>(temperature), 0);
    return true;
}

StopResult CMeasThread::StopMeasurement() {
    Running = false;
    m_stopRequested.Set();
    m_portWatcher.Cancel();
    // A thread in a 5000 ms receive, or blocked in a temperature send that this thread must
    // deliver, is waited for in 100 ms steps from the window's message loop.
    if (WaitForEnd(StopWaitMs) == WaitResult::Timeout) {
        NotifyWnd->Post(WM_MEAS_STOP_RETRY, 0, 0);
        return StopResult::Retrying;
    }
    Sleep(1);
    for (std::unique_ptr<Event>* event : {&IntervalEvent, &ReadyEvent, &StartEvent}) {
        if (*event) {
            (*event)->Set();
            event->reset();
        }
    }
    // A read query waiting for a trigger would otherwise stay pending in the meter.
    if (CaptureMode == CaptureExtTrigger && m_awaitingReply)
        m_link.SendCommand(MeterCommand::Abort);
    m_link.ClosePort();
    return StopResult::Stopped;
}

}  // namespace lyr
