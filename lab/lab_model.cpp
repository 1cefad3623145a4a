#include "lab/lab_model.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSysInfo>

#include "publish/broker_access.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// The Lab reads at QoS 0. At QoS 1 the broker holds at most max_queued_messages (1000 by
// default) for a subscriber beyond the 20 in flight and drops the rest: a burst of readings (an
// outbox emptied after a broker restart) lost most of them in the tests. At QoS 0 the broker
// writes each message to the connection at once, and TCP holds what the Lab has not yet read.
// A run's count is its capture number either way; the yield is that of the readings received.
constexpr int kSubscribeQos = 0;

// A run's start from its id (its start in UTC to the millisecond); 0 when the id is no time.
qint64 RunStartMs(const QString& runId) {
    const QDateTime t = QDateTime::fromString(runId, Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// The payload as a JSON object; false when it is none.
bool JsonObjectOf(const QByteArray& payload, QJsonObject& object) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    object = document.object();
    return true;
}

// A JSON number or null as the meter's text; empty for null or anything else.
QString NumberText(const QJsonValue& value) {
    return value.isDouble() ? QString::number(value.toDouble()) : QString();
}

}  // namespace

double LabBench::ReadingsPerSecond(qint64 nowMs) const {
    const std::size_t n = std::min(m_nRate, kRateSamples);
    if (n < 2) return 0.0;
    const Arrival& newest = m_rate[(m_nRate - 1) % kRateSamples];
    const Arrival& oldest = m_rate[(m_nRate - n) % kRateSamples];
    const double captures = static_cast<double>(newest.Capture - oldest.Capture);
    const qint64 span = newest.TakenMs - oldest.TakenMs;
    // Once the next reading is overdue (two gaps and a second late), the wait counts too, so
    // that a bench that stopped falls towards 0.
    const qint64 gap = span / static_cast<qint64>(n - 1);
    const qint64 quiet = nowMs - newest.Ms;
    const qint64 over = quiet > 2 * gap + 1000 ? span + quiet : span;
    return over > 0 ? captures * 1000.0 / static_cast<double>(over) : 0.0;
}

void LabBench::NoteArrival(qint64 nowMs, qint64 takenMs, qint64 capture) {
    m_rate[m_nRate % kRateSamples] = {nowMs, takenMs, capture};
    ++m_nRate;
}

CLabModel::CLabModel(PublishSettings settings, LabTuning tuning)
    : m_settings(std::move(settings)),
      m_tuning(std::move(tuning)),
      m_prefix(TopicPrefixOf(m_settings.TopicPrefix)) {}

qint64 CLabModel::Now() const {
    return m_tuning.Clock ? m_tuning.Clock() : QDateTime::currentMSecsSinceEpoch();
}

QString CLabModel::BrokerUrl() const {
    const std::optional<BrokerAddress> broker = ParseBrokerUrl(m_settings.BrokerUrl);
    return broker ? broker->Url() : ShownBrokerUrl(m_settings.BrokerUrl);
}

bool CLabModel::Start() {
    const std::optional<BrokerAddress> broker = ParseBrokerUrl(m_settings.BrokerUrl);
    if (!broker) {
        m_startError = LoadString(IDS_LAB_BAD_URL).arg(ShownBrokerUrl(m_settings.BrokerUrl));
        return false;
    }
    MqttOptions options;
    options.Broker = *broker;
    if (!m_settings.User.isEmpty() && !m_settings.PasswordFile.isEmpty()) {
        PasswordFile file = ReadPasswordFile(m_settings.PasswordFile);
        QString why;
        switch (file.Fault) {
            case PasswordFile::Problem::None:
                options.Password = std::move(file.Password);
                break;
            case PasswordFile::Problem::Unreadable:
                why = FileErrorReason(file.Error);
                break;
            case PasswordFile::Problem::NotRegular:
                why = LoadString(IDS_LAB_PASSWORD_NOT_FILE);
                break;
            case PasswordFile::Problem::Exposed:
                why = LoadString(IDS_LAB_PASSWORD_EXPOSED)
                          .arg(QStringLiteral("%1").arg(file.Permissions, 4, 8, QLatin1Char('0')));
                break;
        }
        if (!why.isEmpty()) {
            m_startError = LoadString(IDS_LAB_PASSWORD).arg(m_settings.PasswordFile, why);
            return false;
        }
    }
    // A broker lets one connection have a client id: a second Lab of the same process (a test,
    // a program that opens two) must not throw the first one out, and each out again.
    static std::atomic<int> instances{0};
    options.ClientId = QStringLiteral("lyrlogger-lab-%1-%2-%3")
                           .arg(QSysInfo::machineHostName())
                           .arg(::getpid())
                           .arg(++instances);
    options.CaFile = m_settings.CaFile;
    options.CertFile = m_settings.CertFile;
    options.KeyFile = m_settings.KeyFile;
    options.User = m_settings.User;
    options.KeepAliveS = m_tuning.KeepAliveS;
    options.ConnectTimeoutMs = m_tuning.ConnectTimeoutMs;
    options.MinRetryMs = m_tuning.MinRetryMs;
    options.MaxRetryMs = m_tuning.MaxRetryMs;
    m_client = std::make_unique<CMqttClient>(std::move(options));
    m_client->Subscribe((m_prefix + QStringLiteral("/#")).toUtf8(), kSubscribeQos);
    m_client->OnConnected = [this] { SetLink(LabLink::Connected, {}); };
    m_client->OnProblem = [this](MqttProblem, const QString& detail) {
        SetLink(LabLink::Away, detail);
    };
    m_client->OnMessage = [this](const QByteArray& topic, const QByteArray& payload,
                                 bool retained) { OnMessage(topic, payload, retained); };
    m_client->Start();
    return true;
}

void CLabModel::SetLink(LabLink link, const QString& detail) {
    m_link = link;
    m_linkDetail = detail;
    ++m_nChanges;
    if (OnLinkChanged) OnLinkChanged();
}

const LabBench* CLabModel::Find(const QString& name) const {
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : m_benches[*it].get();
}

LabBench* CLabModel::Find(const QString& name) {
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : m_benches[*it].get();
}

LabBench& CLabModel::BenchNamed(const QString& name) {
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd()) return *m_benches[*it];
    m_index.insert(name, m_benches.size());
    auto bench = std::make_unique<LabBench>();
    bench->Name = name;
    m_benches.push_back(std::move(bench));
    return *m_benches.back();
}

void CLabModel::Ignore() {
    ++m_nIgnored;
    ++m_nChanges;
}

void CLabModel::OnMessage(const QByteArray& topic, const QByteArray& payload, bool retained) {
    const QString text = QString::fromUtf8(topic);
    const QString head = m_prefix + QLatin1Char('/');
    if (!text.startsWith(head)) {
        Ignore();
        return;
    }
    const QStringList levels = text.mid(head.size()).split(QLatin1Char('/'));
    bool taken = false;
    if (levels.size() == 2 && !levels[0].isEmpty() && levels[1] == topic_level::Status)
        taken = TakeStatus(levels[0], payload, retained);
    else if (levels.size() == 2 && !levels[0].isEmpty() && levels[1] == topic_level::Run)
        taken = TakeRun(levels[0], payload, retained);
    else if (levels.size() == 3 && !levels[0].isEmpty() && !levels[1].isEmpty() &&
             levels[2] == topic_level::Reading)
        taken = TakeReading(levels[0], levels[1], payload, retained);
    if (!taken) {
        Ignore();
        return;
    }
    ++m_nTaken;
    ++m_nChanges;
}

bool CLabModel::TakeStatus(const QString& name, const QByteArray& payload, bool retained) {
    // An empty retained payload is the broker forgetting the status (someone cleared it): the
    // bench's state is unknown again.
    if (payload.isEmpty()) {
        const auto it = m_index.constFind(name);
        if (it != m_index.constEnd()) m_benches[*it]->State.reset();
        return true;
    }
    const std::optional<BenchState> state = BenchStateOf(payload);
    if (!state) return false;
    LabBench& bench = BenchNamed(name);
    const qint64 now = Now();
    if (*state == BenchState::Offline && bench.State != BenchState::Offline) {
        // A live last will: gone now. A retained one: gone since before the Lab heard it, or,
        // for a bench it heard before (the Lab or the broker was away), since the last word.
        bench.OfflineSinceMs = !retained ? now : bench.LastMessageMs;
    }
    bench.State = state;
    if (!retained) bench.LastMessageMs = now;
    return true;
}

bool CLabModel::FollowRun(LabBench& bench, const QString& runId) {
    if (runId == bench.RunId) return true;
    // Run ids are UTC times in one form: a later run sorts after an earlier one.
    if (!bench.RunId.isEmpty() && runId < bench.RunId) return false;
    bench.RunId = runId;
    bench.RunEnd.clear();
    bench.RunFault = false;
    bench.Readings = 0;
    bench.LastValue.clear();
    bench.LastJudge.clear();
    bench.ClearRate();
    bench.Log.Start(RunStartMs(runId));
    return true;
}

bool CLabModel::TakeRun(const QString& name, const QByteArray& payload, bool retained) {
    QJsonObject o;
    if (!JsonObjectOf(payload, o)) return false;
    const QString runId = o.value(payload_key::RunId).toString();
    if (runId.isEmpty()) return false;
    LabBench& bench = BenchNamed(name);
    if (!retained) bench.LastMessageMs = Now();
    if (!FollowRun(bench, runId)) return true;
    bench.Model = o.value(payload_key::Model).toString(bench.Model);
    bench.Serial = o.value(payload_key::Serial).toString(bench.Serial);
    bench.RunEnd = o.value(payload_key::End).toString();
    bench.RunFault = IsFaultyRunEnd(bench.RunEnd);
    if (!bench.RunEnd.isEmpty()) bench.Log.End();
    return true;
}

bool CLabModel::TakeReading(const QString& name, const QString& serial, const QByteArray& payload,
                            bool retained) {
    QJsonObject o;
    if (!JsonObjectOf(payload, o)) return false;
    const QString runId = o.value(payload_key::RunId).toString();
    const QJsonValue capture = o.value(payload_key::Capture);
    const QJsonValue valueText = o.value(payload_key::ValueText);
    const QJsonValue judgement = o.value(payload_key::Judgement);
    const double number = capture.toDouble(0.0);
    if (runId.isEmpty() || !capture.isDouble() || number < 1.0 || number != std::floor(number) ||
        !valueText.isString() || !judgement.isString())
        return false;
    LabBench& bench = BenchNamed(name);
    const qint64 now = Now();
    if (!retained) bench.LastMessageMs = now;
    // A reading of an earlier run (sent again from an outbox) is the bench's word, no figure.
    if (!FollowRun(bench, runId)) return true;
    bench.Model = o.value(payload_key::Model).toString(bench.Model);
    bench.Serial =
        o.value(payload_key::Serial).toString(bench.Serial.isEmpty() ? serial : bench.Serial);
    const auto captureNumber = static_cast<qint64>(number);
    // Consumers de-duplicate on the capture number: a reading sent again after a reconnect is
    // one the Lab has already counted.
    if (captureNumber <= bench.Readings) return true;
    bench.Readings = captureNumber;
    bench.LastValue = valueText.toString();
    bench.LastJudge = judgement.toString();
    const QDateTime taken =
        QDateTime::fromString(o.value(payload_key::Time).toString(), Qt::ISODateWithMs);
    const qint64 takenMs = taken.isValid() ? taken.toMSecsSinceEpoch() : now;
    if (bench.Log.StartMs() == 0) bench.Log.Start(takenMs);
    bench.Log.Add(takenMs, bench.LastValue, bench.LastJudge,
                  NumberText(o.value(payload_key::Temperature)), true,
                  static_cast<quint32>(std::min<qint64>(captureNumber, UINT32_MAX)));
    bench.NoteArrival(now, takenMs, captureNumber);
    return true;
}

}  // namespace lyr
