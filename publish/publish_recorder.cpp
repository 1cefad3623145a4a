#include "publish/publish_recorder.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFileInfo>
#include <QSysInfo>

#include "publish/outbox_takeover.h"
#include "publish/publish_trace.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Why the outbox did not open, after "The outbox <its folder or file> cannot be opened:".
QString OutboxReason(const COutbox& outbox) {
    switch (outbox.Refused()) {
        case COutbox::Refusal::SymbolicLink:
            return LoadString(IDS_OUTBOX_REFUSED_LINK);
        case COutbox::Refusal::OtherOwner:
            return LoadString(IDS_OUTBOX_REFUSED_OWNER);
        case COutbox::Refusal::WritableByOthers:
            return LoadString(IDS_OUTBOX_REFUSED_WRITABLE)
                .arg(QStringLiteral("%1").arg(outbox.ErrorMode(), 4, 8, QLatin1Char('0')));
        case COutbox::Refusal::WrongKind:
            if (outbox.ErrorPath() == outbox.Folder())
                return LoadString(IDS_OUTBOX_REFUSED_NOT_FOLDER);
            return LoadString(outbox.ErrorMode() == S_IFDIR ? IDS_CAUSE_IS_FOLDER
                                                            : IDS_CAUSE_NOT_REGULAR);
        case COutbox::Refusal::None:
            break;
    }
    return outbox.Error() == EWOULDBLOCK ? LoadString(IDS_CAUSE_FILE_IN_USE)
                                         : FileErrorReason(outbox.Error());
}

// The size a process may give a file (RLIMIT_FSIZE), in bytes; 0 when there is no limit.
qint64 FileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<qint64>(limit.rlim_cur);
}

}  // namespace

bool IsPublishTrouble(unsigned message) {
    switch (message) {
        case IDS_PUBLISH_CONNECTED:
        case IDS_PUBLISH_RESUMED:
        case IDS_PUBLISH_CURSOR_DISTRUSTED:
        case IDS_PUBLISH_EARLIER_UNPUBLISHED:
        case IDS_PUBLISH_TAKEN_OVER:
        case IDS_PUBLISH_STRANDED:
        case IDS_PUBLISH_STORE_RESEND:
        case IDS_PUBLISH_UNCONFIRMED_DROPPED:
            return false;
        default:
            return true;
    }
}

BenchTopics BenchTopicsOf(const PublishSettings& settings, const QString& hostName,
                          const QString& portName) {
    const QString host = hostName.isEmpty() ? QSysInfo::machineHostName() : hostName;
    BenchTopics topics;
    topics.Prefix = TopicPrefixOf(settings.TopicPrefix);
    topics.Bench = settings.Bench.trimmed().isEmpty() ? DefaultBenchName(host, portName)
                                                      : TopicLevel(settings.Bench);
    return topics;
}

CPublishRecorder::CPublishRecorder(PublishSettings settings, const QString& portName,
                                   PublishTuning tuning)
    : m_settings(std::move(settings)),
      m_tuning(std::move(tuning)),
      m_topics(BenchTopicsOf(m_settings, m_tuning.HostName, portName)) {}

CPublishRecorder::~CPublishRecorder() {
    if (Connected()) {
        int mid = 0;
        (void)m_client->Publish(m_topics.Status(), BenchStateText(BenchState::Offline), true, &mid);
    }
    m_client.reset();
}

QString CPublishRecorder::OutboxFolder() const {
    const QString base =
        m_settings.OutboxDir.isEmpty() ? DefaultOutboxDirectory() : m_settings.OutboxDir;
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + m_topics.Bench;
}

bool CPublishRecorder::Start() {
    BrokerSetup setup = PrepareBroker(m_settings);
    if (!setup.Options) {
        Note(setup.Refusal.Message, setup.Refusal.Text);
        return false;
    }
    m_broker = setup.Options->Broker;
    const QString folder = OutboxFolder();
    if (folder.isEmpty()) {
        Note(IDS_PUBLISH_NO_OUTBOX_PLACE, LoadString(IDS_PUBLISH_NO_OUTBOX_PLACE));
        return false;
    }
    if (!m_outbox.Open(folder, m_settings.OutboxLimitBytes(), m_tuning.SyncEachRecord)) {
        NoteRefused();
        return false;
    }
    if (m_outbox.CursorDistrusted())
        Note(IDS_PUBLISH_CURSOR_DISTRUSTED,
             LoadString(IDS_PUBLISH_CURSOR_DISTRUSTED).arg(folder).arg(Waiting()));
    if (m_outbox.EarlierUnpublished() > 0)
        Note(IDS_PUBLISH_EARLIER_UNPUBLISHED,
             LoadString(IDS_PUBLISH_EARLIER_UNPUBLISHED).arg(m_outbox.EarlierUnpublished()));
    MqttOptions options = std::move(*setup.Options);
    options.ClientId = QStringLiteral("lyrlogger-%1-%2").arg(m_topics.Bench).arg(::getpid());
    options.WillTopic = m_topics.Status();
    options.WillPayload = BenchStateText(BenchState::Offline);
    options.KeepAliveS = m_tuning.KeepAliveS;
    options.ConnectTimeoutMs = m_tuning.ConnectTimeoutMs;
    options.MinRetryMs = m_tuning.MinRetryMs;
    options.MaxRetryMs = m_tuning.MaxRetryMs;
    // Room for the retained state and run beside the full window of readings.
    options.MaxInFlight = m_tuning.MaxInFlight + 2;
    m_client = std::make_unique<CMqttClient>(std::move(options));
    m_client->OnConnected = [this] { OnConnected(); };
    m_client->OnPublished = [this](int mid) { OnPublished(mid); };
    m_client->OnDisconnected = [this] { OnDisconnected(); };
    m_client->OnMessage = [this](const QByteArray& topic, const QByteArray& payload, bool) {
        OnStoreMessage(topic, payload);
    };
    // A store's confirmations of this bench, the last one retained: it comes right after each
    // connection's subscription, before the broker acknowledges what the connection sends.
    m_client->Subscribe(m_topics.Stored(), 1);
    m_client->OnProblem = [this](MqttProblem problem, const QString& detail) {
        NoteProblem(problem, detail);
    };
    m_client->Start();
    return true;
}

bool CPublishRecorder::OnRunStarted(const RunStart& start) {
    m_runId = NewRunId(start.StartMs);
    m_model = start.Model;
    m_serial = start.Serial;
    // The log as a consumer on another machine can find it: not relative to a folder it cannot
    // know.
    const QString target = start.Plan.LogsToFile()
                               ? QFileInfo(start.Plan.FilePath).absoluteFilePath()
                           : DescribeTarget ? DescribeTarget(start)
                                            : QString();
    m_runPayload = RunJson(m_runId, start, target);
    m_bRunOpen = true;
    m_nLastCapture = 0;
    TakeOverStrandedReadings();
    PublishRun();
    SetState(BenchState::Running);
    return true;
}

void CPublishRecorder::TakeOverStrandedReadings() {
    if (!m_outbox.IsOpen() || m_serial.isEmpty() || m_serial == m_takenOverFor) return;
    m_takenOverFor = m_serial;
    const QString base = QFileInfo(m_outbox.Folder()).path();
    for (const StrandedReadings& s : TakeOverStranded(m_outbox, base, m_serial)) {
        if (s.Moved > 0)
            Note(IDS_PUBLISH_TAKEN_OVER,
                 LoadString(IDS_PUBLISH_TAKEN_OVER).arg(s.Moved).arg(m_serial, s.Folder));
        if (s.Left > 0)
            Note(IDS_PUBLISH_STRANDED,
                 LoadString(IDS_PUBLISH_STRANDED).arg(s.Left).arg(m_serial, s.Folder));
    }
    Pump();
}

void CPublishRecorder::PublishRun() {
    if (m_outbox.IsOpen() &&
        Append(m_topics.Run(), m_runPayload, true) == COutbox::AppendResult::Appended) {
        Pump();
        return;
    }
    // An outbox that is full takes no set-up either: the broker gets it directly if it is there,
    // and again at each connection (OnConnected).
    if (Connected()) {
        int mid = 0;
        (void)m_client->Publish(m_topics.Run(), m_runPayload, true, &mid);
    }
}

bool CPublishRecorder::OnSave(const RunReading& reading) {
    if (!reading.Captured || !m_outbox.IsOpen()) return true;
    const QByteArray payload = ReadingJson(m_runId, reading, m_model, m_serial);
    const COutbox::AppendResult result = Append(m_topics.Reading(m_serial), payload, false);
    if (result == COutbox::AppendResult::Appended) {
        m_nLastCapture = std::max<qint64>(m_nLastCapture, reading.Number);
        if (m_bPaused) {
            m_bPaused = false;
            Note(IDS_PUBLISH_RESUMED, LoadString(IDS_PUBLISH_RESUMED).arg(m_nUnpublished));
            m_nUnpublished = 0;
        }
        Pump();
        return true;
    }
    // Logged only: counted where this run's summary and the next program find it.
    m_outbox.CountUnpublished();
    ++m_nUnpublished;
    if (m_bPaused) return true;
    m_bPaused = true;
    if (result == COutbox::AppendResult::Full && m_outbox.Error() == EFBIG)
        Note(IDS_PUBLISH_OUTBOX_FILE_LIMIT,
             LoadString(IDS_PUBLISH_OUTBOX_FILE_LIMIT).arg(m_outbox.Folder()).arg(FileSizeLimit()));
    else if (result == COutbox::AppendResult::Full)
        Note(IDS_PUBLISH_OUTBOX_FULL, LoadString(IDS_PUBLISH_OUTBOX_FULL)
                                          .arg(m_outbox.Folder())
                                          .arg(m_outbox.LimitBytes() / (1024 * 1024)));
    else
        Note(IDS_PUBLISH_OUTBOX_WRITE,
             LoadString(IDS_PUBLISH_OUTBOX_WRITE)
                 .arg(m_outbox.Folder(), FileErrorReason(m_outbox.Error())));
    return true;
}

COutbox::AppendResult CPublishRecorder::Append(const QByteArray& topic, const QByteArray& payload,
                                               bool retained) {
    const COutbox::AppendResult result = m_outbox.Append(topic, payload, retained);
    if (result != COutbox::AppendResult::Full || m_outbox.Unconfirmed() == 0) return result;
    // The broker has these, and keeps them for a store's persistent session: dropped before a
    // new reading is refused, which nobody but the log would have.
    const qint64 line = topic.size() + payload.size() + 32;
    const qint64 dropped = m_outbox.DropUnconfirmed(line);
    if (dropped > 0)
        Note(IDS_PUBLISH_UNCONFIRMED_DROPPED,
             LoadString(IDS_PUBLISH_UNCONFIRMED_DROPPED).arg(m_outbox.Folder()).arg(dropped));
    return m_outbox.Append(topic, payload, retained);
}

void CPublishRecorder::OnRunEnded(RunEnd why) {
    // The retained run says how it ended, so that a supervisor sees a run that stopped with an
    // error after the bench has gone idle. Only a run this recorder started: a start that failed
    // before it leaves the previous run's payload as it was.
    if (m_bRunOpen) {
        m_bRunOpen = false;
        m_runPayload = EndedRunJson(m_runPayload, why);
        PublishRun();
    }
    SetState(BenchState::Idle);
}

void CPublishRecorder::SimulateCrash() {
    if (m_client) m_client->Abandon();
    m_client.reset();
    m_outbox.Close();
    m_inFlight.clear();
    m_bStoreKnown = false;
}

void CPublishRecorder::Note(unsigned message, const QString& text) {
    qCDebug(lcPublish) << "note" << message;
    if (OnNote) OnNote(PublishNote{message, text});
}

void CPublishRecorder::NoteRefused() {
    Note(IDS_PUBLISH_OUTBOX_OPEN,
         LoadString(IDS_PUBLISH_OUTBOX_OPEN).arg(m_outbox.ErrorPath(), OutboxReason(m_outbox)));
}

void CPublishRecorder::NoteProblem(MqttProblem problem, const QString& detail) {
    // Each kind of failure once until a connection succeeds: a broker down for an hour is one
    // message, not one per attempt.
    if (m_bProblemTold && problem == m_lastProblem) return;
    m_bProblemTold = true;
    m_lastProblem = problem;
    const QString url = m_broker ? m_broker->Url() : ShownBrokerUrl(m_settings.BrokerUrl);
    const PublishNote note = ProblemNote(problem, url, detail);
    Note(note.Message, note.Text);
}

void CPublishRecorder::OnConnected() {
    m_bEverConnected = true;
    m_bProblemTold = false;
    Note(IDS_PUBLISH_CONNECTED, LoadString(IDS_PUBLISH_CONNECTED).arg(m_broker->Url()));
    Forget();
    PublishState();
    // A broker without persistence forgets the retained set-up when it restarts: it is given
    // again, unless a set-up still waits in the outbox, which must not be passed by an older one.
    if (!m_runPayload.isEmpty() && m_outbox.WaitingRetained() == 0) {
        int mid = 0;
        (void)m_client->Publish(m_topics.Run(), m_runPayload, true, &mid);
    }
    Pump();
}

void CPublishRecorder::OnDisconnected() {
    // The next connection says again whether a store confirms this bench: until then an
    // acknowledgement is all a reading waits for.
    m_bStoreKnown = false;
    m_outbox.StopKeeping();
    Forget();
}

bool CPublishRecorder::BeyondPublished(const StoreConfirmation& confirmation) const {
    return m_bRunOpen && confirmation.RunId == m_runId && confirmation.Serial == m_serial &&
           confirmation.Capture > m_nLastCapture;
}

void CPublishRecorder::OnStoreMessage(const QByteArray& topic, const QByteArray& payload) {
    // A retained confirmation cleared at the broker says nothing.
    if (topic == m_topics.Stored() && payload.isEmpty()) return;
    std::optional<StoreConfirmation> confirmation;
    if (topic == m_topics.Stored()) confirmation = ParseStoreConfirmation(payload);
    if (!confirmation || BeyondPublished(*confirmation) || !m_outbox.IsOpen()) {
        // Only its size: a store's names are not for a trace either.
        qCDebug(lcPublish) << "left aside on" << topic << ":" << payload.size() << "bytes";
        ++m_nStoreIgnored;
        return;
    }
    if (!m_bStoreKnown) {
        m_bStoreKnown = true;
        m_outbox.KeepUntilStored(
            [this](const COutbox::Record& record) { return m_confirmations.Confirms(record); });
    }
    if (confirmation->Instance != m_outbox.StoreInstance()) {
        // A store that started anew may have lost what it had not committed; what it confirmed
        // before is no promise of this one.
        const qint64 again = Unconfirmed();
        m_confirmations.Clear();
        if (!m_outbox.SetStoreInstance(confirmation->Instance))
            qCDebug(lcPublish) << "the store's instance was not written, errno" << m_outbox.Error();
        if (m_outbox.Unconfirmed() > 0) {
            m_outbox.ResendUnconfirmed();
            m_inFlight.clear();
            if (again > 0)
                Note(IDS_PUBLISH_STORE_RESEND, LoadString(IDS_PUBLISH_STORE_RESEND).arg(again));
        }
    }
    m_confirmations.Take(std::move(*confirmation));
    if (!m_outbox.StoreConfirmed())
        qCDebug(lcPublish) << "the outbox's stored cursor was not written, errno"
                           << m_outbox.Error();
    Pump();
}

// A connection ended: what was in flight is sent again from the cursor on the next one.
void CPublishRecorder::Forget() {
    m_inFlight.clear();
    m_outbox.Rewind();
}

void CPublishRecorder::Pump() {
    while (Connected() && m_inFlight.size() < static_cast<std::size_t>(m_tuning.MaxInFlight)) {
        const std::vector<COutbox::Record> records =
            m_outbox.Next(static_cast<std::size_t>(m_tuning.MaxInFlight) - m_inFlight.size());
        if (records.empty()) return;
        for (const COutbox::Record& record : records) {
            int mid = 0;
            if (!m_client->Publish(record.Topic, record.Payload, record.Retained, &mid)) {
                // The connection ended; the records handed out after this one were not sent,
                // and all go again from the cursor on the next connection, never around a gap.
                Forget();
                return;
            }
            m_inFlight.push_back({mid, record.Seq, false, !record.Retained});
        }
    }
}

void CPublishRecorder::OnPublished(int mid) {
    for (Sent& f : m_inFlight) {
        if (f.Mid == mid) {
            f.Acked = true;
            break;
        }
    }
    // The cursor moves over the acknowledged records at the front only: a gap (an ack that
    // came out of order) holds it back, so that nothing unacknowledged is ever passed.
    quint64 seq = 0;
    while (!m_inFlight.empty() && m_inFlight.front().Acked) {
        seq = m_inFlight.front().Seq;
        if (m_inFlight.front().Reading) ++m_nAcknowledged;
        m_inFlight.pop_front();
    }
    if (seq != 0 && !m_outbox.Acknowledge(seq))
        qCDebug(lcPublish) << "the outbox's cursor was not written, errno" << m_outbox.Error();
    Pump();
}

void CPublishRecorder::SetState(BenchState state) {
    m_state = state;
    PublishState();
}

void CPublishRecorder::PublishState() {
    if (!Connected()) return;
    int mid = 0;
    (void)m_client->Publish(m_topics.Status(), BenchStateText(m_state), true, &mid);
}

}  // namespace lyr
