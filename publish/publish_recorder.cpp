#include "publish/publish_recorder.h"

#include <unistd.h>

#include <cerrno>

#include <QSysInfo>

#include "publish/publish_trace.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

QString OutboxReason(int error) {
    return error == EWOULDBLOCK ? LoadString(IDS_CAUSE_FILE_IN_USE) : FileErrorReason(error);
}

}  // namespace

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
        Note(IDS_PUBLISH_OUTBOX_OPEN,
             LoadString(IDS_PUBLISH_OUTBOX_OPEN).arg(folder, OutboxReason(m_outbox.Error())));
        return false;
    }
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
    m_client->OnDisconnected = [this] { Forget(); };
    m_client->OnProblem = [this](MqttProblem problem, const QString& detail) {
        NoteProblem(problem, detail);
    };
    m_client->Start();
    return true;
}

bool CPublishRecorder::OnRunStarted(const RunStart& start) {
    m_runId = RunIdOf(start.StartMs);
    m_model = start.Model;
    m_serial = start.Serial;
    const QString target = DescribeTarget            ? DescribeTarget(start)
                           : start.Plan.LogsToFile() ? start.Plan.FilePath
                                                     : QString();
    m_runPayload = RunJson(m_runId, start, target);
    m_bRunOpen = true;
    if (Connected()) {
        int mid = 0;
        (void)m_client->Publish(m_topics.Run(), m_runPayload, true, &mid);
    }
    SetState(BenchState::Running);
    return true;
}

bool CPublishRecorder::OnSave(const RunReading& reading) {
    if (!reading.Captured || !m_outbox.IsOpen()) return true;
    const QByteArray payload = ReadingJson(m_runId, reading, m_model, m_serial);
    switch (m_outbox.Append(m_topics.Reading(m_serial), payload)) {
        case COutbox::AppendResult::Appended:
            if (m_bPaused) {
                m_bPaused = false;
                Note(IDS_PUBLISH_RESUMED, LoadString(IDS_PUBLISH_RESUMED).arg(m_nUnpublished));
                m_nUnpublished = 0;
            }
            Pump();
            break;
        case COutbox::AppendResult::Full:
            ++m_nUnpublished;
            if (!m_bPaused) {
                m_bPaused = true;
                Note(IDS_PUBLISH_OUTBOX_FULL, LoadString(IDS_PUBLISH_OUTBOX_FULL)
                                                  .arg(m_outbox.Folder())
                                                  .arg(m_outbox.LimitBytes() / (1024 * 1024)));
            }
            break;
        case COutbox::AppendResult::Failed:
            ++m_nUnpublished;
            if (!m_bPaused) {
                m_bPaused = true;
                Note(IDS_PUBLISH_OUTBOX_WRITE,
                     LoadString(IDS_PUBLISH_OUTBOX_WRITE)
                         .arg(m_outbox.Folder(), FileErrorReason(m_outbox.Error())));
            }
            break;
    }
    return true;
}

void CPublishRecorder::OnRunEnded(RunEnd why) {
    // The retained run says how it ended, so that a supervisor sees a run that stopped with an
    // error after the bench has gone idle. Only a run this recorder started: a start that failed
    // before it leaves the previous run's payload as it was.
    if (m_bRunOpen) {
        m_bRunOpen = false;
        m_runPayload = EndedRunJson(m_runPayload, why);
        if (Connected()) {
            int mid = 0;
            (void)m_client->Publish(m_topics.Run(), m_runPayload, true, &mid);
        }
    }
    SetState(BenchState::Idle);
}

void CPublishRecorder::SimulateCrash() {
    if (m_client) m_client->Abandon();
    m_client.reset();
    m_outbox.Close();
    m_inFlight.clear();
}

void CPublishRecorder::Note(unsigned message, const QString& text) {
    qCDebug(lcPublish) << "note" << message;
    if (OnNote) OnNote(PublishNote{message, text});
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
    if (!m_runPayload.isEmpty()) {
        int mid = 0;
        (void)m_client->Publish(m_topics.Run(), m_runPayload, true, &mid);
    }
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
            if (!m_client->Publish(record.Topic, record.Payload, false, &mid)) {
                // The connection ended; the records handed out after this one were not sent,
                // and all go again from the cursor on the next connection, never around a gap.
                Forget();
                return;
            }
            m_inFlight.push_back({mid, record.Seq, false});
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
        m_inFlight.pop_front();
        ++m_nAcknowledged;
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
