#include "lab/lab_model.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSysInfo>

#include "lab/lab_trace.h"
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

// A run's start from its id, which begins with its start in UTC to the millisecond
// ("2026-12-13T15:45:12.123Z", whatever follows); 0 when it does not.
qint64 RunStartMs(const QString& runId) {
    constexpr qsizetype kTimeChars = 24;
    const QDateTime t = QDateTime::fromString(runId.left(kTimeChars), Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// A time of a payload (ISO 8601 with an offset or Z); 0 when it is none.
qint64 TimeMs(const QJsonValue& value) {
    const QDateTime t = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// How far a bench's clock may be ahead of the Lab's.
constexpr qint64 kClockSkewMs = 24LL * 3600 * 1000;
// How fast a bench can capture, at most, and by how much a capture number may run ahead of that
// (the Lab's clock is not the bench's): a capture number beyond is no reading but a forgery or
// a fault, and would hold the count for good.
constexpr qint64 kMaxCapturesPerSecond = 1000;
constexpr qint64 kCaptureSlack = 1000;
// The longest text kept of a payload's field, and of a judgement.
constexpr int kFieldChars = 64;
constexpr int kJudgeChars = 8;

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

// A payload's text field as the Lab keeps it; `fallback` when the field is no text.
QString FieldText(const QJsonObject& o, QLatin1String key, const QString& fallback,
                  int maxChars = kFieldChars) {
    const QJsonValue value = o.value(key);
    return value.isString() ? ShownText(value.toString(), maxChars) : fallback;
}

LabBench::EarlierRun* EarlierRunOf(LabBench& bench, const QString& runId) {
    for (LabBench::EarlierRun& run : bench.EarlierRuns)
        if (!run.Id.isEmpty() && run.Id == runId) return &run;
    return nullptr;
}

// Remembers a run the bench has left, the oldest remembered one forgotten.
LabBench::EarlierRun& RememberEarlierRun(LabBench& bench, const QString& runId, qint64 readings) {
    std::move_backward(bench.EarlierRuns.begin(), bench.EarlierRuns.end() - 1,
                       bench.EarlierRuns.end());
    bench.EarlierRuns.front() = {runId, readings};
    return bench.EarlierRuns.front();
}

}  // namespace

std::optional<BenchState> LabBench::ShownState(qint64 nowMs) const {
    if (OfflineDueMs != 0 && nowMs >= OfflineDueMs) return BenchState::Offline;
    return State;
}

double LabBench::ReadingsPerSecond(qint64 nowMs) const {
    if (!RunEnd.isEmpty() || ShownState(nowMs) == BenchState::Offline) return 0.0;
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
    // Mosquitto sends the will of every bench as it shuts down, just before the Lab's own
    // connection goes: those wills wait for the broker to be back, and then for the benches to
    // have had their grace time to come back too (their retained status says so at once).
    const qint64 now = Now();
    for (const auto& bench : m_benches) {
        if (bench->OfflineDueMs == 0) continue;
        if (link == LabLink::Away)
            bench->OfflineDueMs = std::numeric_limits<qint64>::max();
        else if (link == LabLink::Connected)
            bench->OfflineDueMs = now + m_tuning.OfflineGraceMs;
    }
    m_link = link;
    m_linkDetail = ShownText(detail, 400);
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

bool CLabModel::IsBeyondLimit(const QString& name) {
    if (m_index.contains(name) || std::cmp_less(m_benches.size(), std::max(m_tuning.MaxBenches, 0)))
        return false;
    // Only a hash of each name: a flood of names costs a few bytes each, up to a bound.
    const std::size_t hash = qHash(name);
    if (m_overLimit.size() < kMaxCountedOver)
        m_overLimit.insert(hash);
    else if (!m_overLimit.contains(hash))
        m_bOverLimitCapped = true;
    return true;
}

LabBench* CLabModel::BenchNamed(const QString& name) {
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd()) return m_benches[*it].get();
    if (IsBeyondLimit(name)) return nullptr;
    m_index.insert(name, m_benches.size());
    auto bench = std::make_unique<LabBench>();
    bench->Name = name;
    m_benches.push_back(std::move(bench));
    return m_benches.back().get();
}

void CLabModel::Remove(const QString& name) {
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd()) return;
    m_benches.erase(m_benches.begin() + static_cast<std::ptrdiff_t>(*it));
    m_index.clear();
    for (std::size_t i = 0; i < m_benches.size(); ++i) m_index.insert(m_benches[i]->Name, i);
    ++m_nChanges;
}

bool CLabModel::WatchesOtherBenches(const PublishSettings& settings) const {
    return settings.BrokerUrl != m_settings.BrokerUrl ||
           TopicPrefixOf(settings.TopicPrefix) != m_prefix;
}

bool CLabModel::ConnectsOtherwise(const PublishSettings& settings) const {
    return WatchesOtherBenches(settings) || settings.CaFile != m_settings.CaFile ||
           settings.CertFile != m_settings.CertFile || settings.KeyFile != m_settings.KeyFile ||
           settings.User != m_settings.User || settings.PasswordFile != m_settings.PasswordFile;
}

bool CLabModel::Restart(PublishSettings settings) {
    if (m_client) {
        m_client->OnConnected = nullptr;
        m_client->OnProblem = nullptr;
        m_client->OnMessage = nullptr;
    }
    m_client.reset();
    if (WatchesOtherBenches(settings)) {
        m_benches.clear();
        m_index.clear();
        m_overLimit.clear();
        m_bOverLimitCapped = false;
        m_nIgnored = 0;
        m_nTaken = 0;
    }
    m_settings = std::move(settings);
    m_prefix = TopicPrefixOf(m_settings.TopicPrefix);
    m_startError.clear();
    m_link = LabLink::Connecting;
    m_linkDetail.clear();
    ++m_nChanges;
    return Start();
}

void CLabModel::Ignore() {
    ++m_nIgnored;
    ++m_nChanges;
}

void CLabModel::OnMessage(const QByteArray& topic, const QByteArray& payload, bool retained) {
    const QString text = QString::fromUtf8(topic);
    const QString head = m_prefix + QLatin1Char('/');
    if (!text.startsWith(head)) {
        qCDebug(lcLab) << "left aside, outside the prefix:" << text;
        Ignore();
        return;
    }
    const QStringList levels = text.mid(head.size()).split(QLatin1Char('/'));
    // A store's confirmation to a bench (what it has committed): no bench's own message, and
    // nothing foreign either.
    if (levels.size() == 2 && !levels[0].isEmpty() && levels[1] == topic_level::Stored) return;
    // A bench beyond the limit costs no more than its name's hash: its payload is not read.
    if (!levels[0].isEmpty() && IsBeyondLimit(levels[0])) {
        qCDebug(lcLab) << "left aside, a bench beyond the limit:" << text;
        Ignore();
        return;
    }
    bool taken = false;
    if (levels.size() == 2 && !levels[0].isEmpty() && levels[1] == topic_level::Status)
        taken = TakeStatus(levels[0], payload, retained);
    else if (levels.size() == 2 && !levels[0].isEmpty() && levels[1] == topic_level::Run)
        taken = TakeRun(levels[0], payload, retained);
    else if (levels.size() == 3 && !levels[0].isEmpty() && !levels[1].isEmpty() &&
             levels[2] == topic_level::Reading)
        taken = TakeReading(levels[0], levels[1], payload, retained);
    if (!taken) {
        // Malformed, forged, stale or implausible for its bench; only its size is told, never
        // the payload (a reading's value is not for a trace).
        qCDebug(lcLab) << "left aside:" << text << payload.size() << "bytes";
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
        LabBench* known = Find(name);
        if (known != nullptr) {
            known->State.reset();
            known->OfflineDueMs = 0;
        }
        return true;
    }
    const std::optional<BenchState> state = BenchStateOf(payload);
    if (!state) return false;
    LabBench* found = BenchNamed(name);
    if (found == nullptr) return false;
    LabBench& bench = *found;
    const qint64 now = Now();
    if (*state == BenchState::Offline) {
        NoteOffline(bench, retained, now);
    } else {
        if (*state == BenchState::Idle && bench.State != BenchState::Idle)
            bench.IdleSinceMs = !retained ? now : bench.RunEndedMs;
        bench.State = state;
        bench.OfflineDueMs = 0;
    }
    if (!retained) bench.LastMessageMs = now;
    return true;
}

void CLabModel::NoteOffline(LabBench& bench, bool retained, qint64 now) const {
    if (bench.State != BenchState::Offline && bench.OfflineDueMs == 0) {
        // A live last will: gone now. A retained one: gone since before the Lab heard it, or,
        // for a bench it heard before (the Lab or the broker was away), since the last word.
        bench.OfflineSinceMs = !retained ? now : bench.LastMessageMs;
    }
    if (bench.State && bench.State != BenchState::Offline) {
        // A bench the Lab knew alive shows offline once the grace time is over and it has not
        // come back: after a broker's restart the retained will comes before the bench has
        // reconnected to replace it.
        if (bench.OfflineDueMs == 0) bench.OfflineDueMs = now + m_tuning.OfflineGraceMs;
    } else {
        bench.State = BenchState::Offline;
        bench.OfflineDueMs = 0;
    }
}

bool CLabModel::PlausibleStart(qint64 startMs) const { return startMs <= Now() + kClockSkewMs; }

void CLabModel::FollowRun(LabBench& bench, const QString& runId, qint64 startMs) {
    if (!bench.RunId.isEmpty()) (void)RememberEarlierRun(bench, bench.RunId, bench.Readings);
    bench.RunId = runId;
    bench.RunStartMs = startMs;
    // Another run may be of another meter: its record or first reading says which.
    bench.Serial.clear();
    bench.SerialLevel.clear();
    bench.RunEnd.clear();
    bench.RunFault = false;
    bench.RunEndedMs = 0;
    bench.PlannedCount = 0;
    bench.Readings = 0;
    bench.Received = 0;
    bench.Missed = 0;
    bench.Interleaves = 0;
    bench.LastReadingCurrent = false;
    bench.LastArrivalMs = 0;
    bench.LastValue.clear();
    bench.LastJudge.clear();
    bench.ClearRate();
    bench.Log.Start(startMs);
}

bool CLabModel::TakeRun(const QString& name, const QByteArray& payload, bool retained) {
    QJsonObject o;
    if (!JsonObjectOf(payload, o)) return false;
    const QString runId = o.value(payload_key::RunId).toString();
    if (runId.isEmpty()) return false;
    qint64 startMs = TimeMs(o.value(payload_key::Start));
    if (startMs == 0) startMs = RunStartMs(runId);
    if (!PlausibleStart(startMs)) return false;
    LabBench* found = BenchNamed(name);
    if (found == nullptr) return false;
    LabBench& bench = *found;
    const qint64 now = Now();
    if (!retained) bench.LastMessageMs = now;
    // A newer run is known by its record's arrival: a bench publishes it before the run's
    // first reading. A run the bench has left (its record once more, after a reconnect) changes
    // nothing.
    if (runId != bench.RunId) {
        if (EarlierRunOf(bench, runId) != nullptr) return true;
        FollowRun(bench, runId, startMs);
    }
    bench.Model = FieldText(o, payload_key::Model, bench.Model);
    if (o.value(payload_key::Serial).isString()) {
        bench.SerialLevel = TopicLevel(o.value(payload_key::Serial).toString());
        bench.Serial = FieldText(o, payload_key::Serial, bench.Serial);
    }
    bench.Port = FieldText(o, payload_key::Port, bench.Port, 256);
    bench.LogPath = FieldText(o, payload_key::Log, bench.LogPath, 256);
    bench.Host = FieldText(o, QLatin1String("host"), bench.Host);
    const QJsonValue count = o.value(payload_key::Count);
    bench.PlannedCount = count.isDouble() && count.toDouble() >= 1.0 && count.toDouble() < 1e12
                             ? static_cast<qint64>(count.toDouble())
                             : 0;
    const QString end = FieldText(o, payload_key::End, {});
    if (!end.isEmpty() && bench.RunEnd.isEmpty()) {
        // Heard live: it ended now. Retained: at its last reading, when the Lab has one.
        bench.RunEndedMs = !retained ? now : bench.LastArrivalMs;
        bench.Log.End();
    }
    bench.RunEnd = end;
    bench.RunFault = IsFaultyRunEnd(bench.RunEnd);
    return true;
}

struct CLabModel::ReadingPayload {
    QJsonObject Object;
    QString RunId;
    qint64 Capture = 0;
    QString ValueText;
    QString Judgement;
};

std::optional<CLabModel::ReadingPayload> CLabModel::ReadingPayloadOf(const QByteArray& payload) {
    ReadingPayload r;
    if (!JsonObjectOf(payload, r.Object)) return std::nullopt;
    r.RunId = r.Object.value(payload_key::RunId).toString();
    const QJsonValue capture = r.Object.value(payload_key::Capture);
    const QJsonValue valueText = r.Object.value(payload_key::ValueText);
    const QJsonValue judgement = r.Object.value(payload_key::Judgement);
    const double number = capture.toDouble(0.0);
    // The log holds capture numbers of 32 bits; a larger one is no capture of a meter.
    if (r.RunId.isEmpty() || !capture.isDouble() || number < 1.0 || number != std::floor(number) ||
        number > static_cast<double>(UINT32_MAX) || !valueText.isString() || !judgement.isString())
        return std::nullopt;
    r.Capture = static_cast<qint64>(number);
    r.ValueText = valueText.toString();
    r.Judgement = judgement.toString();
    return r;
}

CLabModel::OtherRun CLabModel::ReadingOfOtherRun(LabBench& bench, const QString& runId,
                                                 qint64 runStartMs, qint64 capture, qint64 now) {
    LabBench::EarlierRun* earlier = EarlierRunOf(bench, runId);
    if (earlier == nullptr && runStartMs != 0 && bench.RunStartMs != 0 &&
        runStartMs < bench.RunStartMs) {
        // A run older than the current one that the Lab never saw: it was left before.
        earlier = &RememberEarlierRun(bench, runId, 0);
    }
    if (earlier != nullptr) {
        // A reading of a run the bench has left: sent again from an outbox, or the rest of that
        // run's backlog, it changes nothing. One logger sends its outbox in order, so its
        // readings of two runs meet once (or again after a reconnect sends the last few once
        // more); a run that keeps going on between the current run's readings is a second
        // logger publishing under this bench's name.
        if (bench.LastReadingCurrent && bench.Received > 0) ++bench.Interleaves;
        bench.LastReadingCurrent = false;
        const bool goesOn = capture > earlier->Readings;
        earlier->Readings = std::max(earlier->Readings, capture);
        if (goesOn && bench.Interleaves >= 2) {
            bench.ConflictMs = now;
            return OtherRun::Refused;
        }
        return OtherRun::Earlier;
    }
    // A newer run while the current one goes on: a second source on this bench (a forged
    // message, another logger with the same bench name). After the current run ended, or the
    // bench went away, it is the next run whose record the Lab missed.
    const bool currentGoesOn = !bench.RunId.isEmpty() && bench.RunEnd.isEmpty() &&
                               bench.ShownState(now) != BenchState::Offline &&
                               bench.OfflineDueMs == 0;
    if (currentGoesOn) {
        bench.ConflictMs = now;
        return OtherRun::Refused;
    }
    return OtherRun::Next;
}

bool CLabModel::PlausibleCapture(const LabBench& bench, qint64 capture, qint64 now) {
    // A capture number far beyond what the bench can have taken since the Lab last heard of it
    // (or since the run began) would hold the count and the rate for good.
    const qint64 since = bench.LastArrivalMs != 0 ? now - bench.LastArrivalMs
                         : bench.RunStartMs != 0  ? now + kClockSkewMs - bench.RunStartMs
                                                  : -1;
    return since < 0 ||
           capture - bench.Readings <= kCaptureSlack + since * kMaxCapturesPerSecond / 1000;
}

bool CLabModel::TakeReading(const QString& name, const QString& serial, const QByteArray& payload,
                            bool retained) {
    const std::optional<ReadingPayload> r = ReadingPayloadOf(payload);
    if (!r) return false;
    const qint64 runStartMs = RunStartMs(r->RunId);
    LabBench* found = Find(name);
    const qint64 now = Now();
    if (!PlausibleStart(runStartMs)) {
        // A run of the far future on a bench's topic: no bench's clock is that far off.
        if (found != nullptr) found->ConflictMs = now;
        return false;
    }
    if (found != nullptr && r->RunId != found->RunId) {
        switch (ReadingOfOtherRun(*found, r->RunId, runStartMs, r->Capture, now)) {
            case OtherRun::Refused:
                return false;
            case OtherRun::Earlier:
                if (!retained) found->LastMessageMs = now;
                return true;
            case OtherRun::Next:
                break;
        }
    }
    if (found == nullptr) found = BenchNamed(name);
    if (found == nullptr) return false;
    LabBench& bench = *found;
    if (r->RunId != bench.RunId) FollowRun(bench, r->RunId, runStartMs);
    // Another meter's serial on the current run's topic: not this bench's reading.
    if (!bench.SerialLevel.isEmpty() && bench.SerialLevel != serial) {
        bench.ConflictMs = now;
        return false;
    }
    if (!PlausibleCapture(bench, r->Capture, now)) return false;
    if (!retained) bench.LastMessageMs = now;
    bench.LastReadingCurrent = true;
    bench.Model = FieldText(r->Object, payload_key::Model, bench.Model);
    if (bench.SerialLevel.isEmpty()) {
        bench.SerialLevel = serial;
        bench.Serial = FieldText(r->Object, payload_key::Serial, ShownText(serial, kFieldChars));
    }
    // Consumers de-duplicate on the capture number: a reading sent again after a reconnect is
    // one the Lab has already counted.
    if (r->Capture > bench.Readings) CountReading(bench, *r, now);
    return true;
}

void CLabModel::CountReading(LabBench& bench, const ReadingPayload& r, qint64 now) {
    if (bench.Received > 0 && r.Capture > bench.Readings + 1) {
        // Readings the Lab missed (QoS 0, or it was away): the trend shows the hole.
        bench.Missed += r.Capture - bench.Readings - 1;
        bench.Log.NoteGap();
    }
    ++bench.Received;
    bench.Readings = r.Capture;
    bench.LastArrivalMs = now;
    bench.LastValue = ShownText(r.ValueText, kFieldChars);
    bench.LastJudge = ShownText(r.Judgement, kJudgeChars);
    const qint64 takenMs = TimeMs(r.Object.value(payload_key::Time));
    const qint64 takenAt = takenMs != 0 ? takenMs : now;
    if (bench.Log.StartMs() == 0) bench.Log.Start(takenAt);
    bench.Log.Add(takenAt, bench.LastValue, bench.LastJudge,
                  NumberText(r.Object.value(payload_key::Temperature)), true,
                  static_cast<quint32>(r.Capture));
    bench.NoteArrival(now, takenAt, r.Capture);
}

}  // namespace lyr
