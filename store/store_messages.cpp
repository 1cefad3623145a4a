#include "store/store_messages.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "publish/payload.h"
#include "record/text_log.h"

namespace lyr {

namespace {

// How far a bench's clock may be ahead of the store's, as the Lab allows it.
constexpr qint64 kClockSkewMs = 24LL * 3600 * 1000;
// How fast a meter can capture at most, and by how much a capture number may run ahead of that
// (the store's clock is not the bench's), as the Lab allows it.
constexpr qint64 kMaxCapturesPerSecond = 1000;
constexpr qint64 kCaptureSlack = 1000;
// A run id is its start (24 characters), '-' and a few hexadecimal digits.
constexpr qsizetype kMaxRunIdChars = 64;
constexpr qsizetype kRunIdTimeChars = 24;
// The longest judgement text a meter sends ("HI", "--", "---").
constexpr qsizetype kMaxJudgeChars = 8;

bool Fail(QString* why, const char* text) {
    if (why != nullptr) *why = QString::fromLatin1(text);
    return false;
}

std::nullopt_t Refused(QString* why, const char* text) {
    (void)Fail(why, text);
    return std::nullopt;
}

bool ObjectOf(const QByteArray& payload, QJsonObject& object, QString* why) {
    if (payload.size() > kMaxStorePayload) return Fail(why, "the payload is too large");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Fail(why, "the payload is no JSON object");
    object = document.object();
    return true;
}

// A text field, or nullopt when it is there but no text (a missing one is empty).
std::optional<QString> TextField(const QJsonObject& o, QLatin1String key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) return QString();
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

// A time with its UTC offset ("2026-12-13T16:45:12.123+01:00").
std::optional<QDateTime> TimeField(const QJsonObject& o, QLatin1String key) {
    const QJsonValue v = o.value(key);
    if (!v.isString() || v.toString().size() > 40) return std::nullopt;
    const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t;
}

// A whole number of the payload within [low, high].
std::optional<qint64> WholeField(const QJsonObject& o, QLatin1String key, qint64 low, qint64 high) {
    const QJsonValue v = o.value(key);
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(low) ||
        d > static_cast<double>(high))
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool ValidRunId(const QString& runId) {
    return runId.size() <= kMaxRunIdChars && RunIdStartMs(runId).has_value();
}

bool KnownEnd(const QString& end) {
    for (const RunEnd why : {RunEnd::Stopped, RunEnd::CountReached, RunEnd::OtherMeter,
                             RunEnd::SaveFailed, RunEnd::StartFailed})
        if (end == RunEndText(why)) return true;
    return false;
}

}  // namespace

std::optional<qint64> RunIdStartMs(const QString& runId) {
    if (runId.size() < kRunIdTimeChars || !runId.left(kRunIdTimeChars).endsWith(QLatin1Char('Z')))
        return std::nullopt;
    const QDateTime start = QDateTime::fromString(runId.left(kRunIdTimeChars), Qt::ISODateWithMs);
    if (!start.isValid()) return std::nullopt;
    return start.toMSecsSinceEpoch();
}

StoreTopic StoreTopicOf(const QByteArray& topic, const QString& prefix) {
    StoreTopic t;
    const QString text = QString::fromUtf8(topic);
    const QString head = prefix + QLatin1Char('/');
    if (!text.startsWith(head)) return t;
    const QStringList levels = text.mid(head.size()).split(QLatin1Char('/'));
    if (levels.isEmpty() || levels[0].isEmpty()) return t;
    t.Bench = levels[0];
    if (levels.size() == 2 && levels[1] == topic_level::Status)
        t.What = StoreTopic::Kind::Status;
    else if (levels.size() == 2 && levels[1] == topic_level::Run)
        t.What = StoreTopic::Kind::Run;
    else if (levels.size() == 2 && levels[1] == topic_level::Stored)
        t.What = StoreTopic::Kind::Stored;
    else if (levels.size() == 3 && !levels[1].isEmpty() && levels[2] == topic_level::Reading) {
        t.What = StoreTopic::Kind::Reading;
        t.SerialLevel = levels[1];
    }
    return t;
}

bool IsBenchStatus(const QByteArray& payload) {
    return payload.isEmpty() || BenchStateOf(payload).has_value();
}

std::optional<StoreRun> RunOfPayload(const QString& bench, const QByteArray& payload, qint64 nowMs,
                                     bool retained, QString* why) {
    QJsonObject o;
    if (!ObjectOf(payload, o, why)) return std::nullopt;
    StoreRun run;
    run.Owner.Bench = bench;
    run.Owner.Run.RunId = o.value(payload_key::RunId).toString();
    if (!ValidRunId(run.Owner.Run.RunId)) return Refused(why, "no run id");
    const std::optional<QDateTime> start = TimeField(o, payload_key::Start);
    if (!start) return Refused(why, "no start");
    run.StartMs = start->toMSecsSinceEpoch();
    run.UtcOffsetSeconds = start->offsetFromUtc();
    if (run.StartMs > nowMs + kClockSkewMs) return Refused(why, "a start to come");
    const std::optional<QString> serial = TextField(o, payload_key::Serial);
    const std::optional<QString> model = TextField(o, payload_key::Model);
    const std::optional<QString> host = TextField(o, payload_key::Host);
    const std::optional<QString> port = TextField(o, payload_key::Port);
    const std::optional<QString> log = TextField(o, payload_key::Log);
    const std::optional<QString> target = TextField(o, payload_key::Target);
    const std::optional<QString> mode = TextField(o, payload_key::Mode);
    const std::optional<QString> end = TextField(o, payload_key::End);
    const std::optional<QString> columns = TextField(o, payload_key::Columns);
    if (!serial || serial->isEmpty() || !model || !host || !port || !log || !target || !mode ||
        !end || !columns)
        return Refused(why, "a field of the wrong kind");
    run.Owner.Run.Serial = *serial;
    run.Owner.Model = *model;
    run.Host = *host;
    run.Port = *port;
    run.LogPath = *log;
    run.Target = *target;
    run.Mode = *mode;
    if (const QJsonValue interval = o.value(payload_key::Interval); interval.isDouble()) {
        if (!std::isfinite(interval.toDouble()) || interval.toDouble() < 0)
            return Refused(why, "an interval that is none");
        run.IntervalSeconds = interval.toDouble();
    }
    if (o.value(payload_key::Count).isDouble()) {
        run.CountLimit = WholeField(o, payload_key::Count, 0, std::numeric_limits<int>::max());
        if (!run.CountLimit) return Refused(why, "a count that is none");
    }
    if (!end->isEmpty()) {
        if (!KnownEnd(*end)) return Refused(why, "an unknown end");
        run.EndHow = *end;
        // A retained end came at some earlier time; only a live one tells when.
        if (!retained) run.EndMs = std::max(nowMs, run.StartMs);
    }
    // The layout of its log lines, from a bench that tells it; all three or none.
    if (!columns->isEmpty()) {
        const std::optional<qint64> separator = WholeField(o, payload_key::Separator, 0, 3);
        const std::optional<qint64> decimal = WholeField(o, payload_key::Decimal, 0, 1);
        const std::optional<LogColumnChoice> choice = LogColumnChoiceOf(*columns);
        if (!choice || !separator || !decimal) return Refused(why, "a log layout that is none");
        run.LogColumns = LogColumnsText(*choice);
        run.Separator = static_cast<int>(*separator);
        run.DecimalMark = static_cast<int>(*decimal);
    }
    return run;
}

std::optional<StoreReadingMessage> ReadingOfPayload(const QString& bench,
                                                    const QString& serialLevel,
                                                    const QByteArray& payload, qint64 nowMs,
                                                    QString* why) {
    QJsonObject o;
    if (!ObjectOf(payload, o, why)) return std::nullopt;
    StoreReadingMessage m;
    m.Owner.Bench = bench;
    m.Owner.Run.RunId = o.value(payload_key::RunId).toString();
    const std::optional<qint64> runStart = RunIdStartMs(m.Owner.Run.RunId);
    if (!ValidRunId(m.Owner.Run.RunId) || !runStart) return Refused(why, "no run id");
    if (*runStart > nowMs + kClockSkewMs) return Refused(why, "a run to come");
    const std::optional<QString> serial = TextField(o, payload_key::Serial);
    const std::optional<QString> model = TextField(o, payload_key::Model);
    if (!serial || serial->isEmpty() || !model) return Refused(why, "no meter");
    // The topic names the meter too: a payload of another meter's is no reading of this one.
    if (TopicLevel(*serial) != serialLevel) return Refused(why, "a serial other than its topic's");
    m.Owner.Run.Serial = *serial;
    m.Owner.Model = *model;
    // A capture number no meter could have reached since the run began is a forgery or a
    // fault; stored, it would stand as the run's count for good.
    const qint64 since = std::max<qint64>(nowMs + kClockSkewMs - *runStart, 0);
    const qint64 most = std::min<qint64>(kCaptureSlack + since / 1000 * kMaxCapturesPerSecond,
                                         std::numeric_limits<int>::max());
    const std::optional<qint64> capture = WholeField(o, payload_key::Capture, 1, most);
    if (!capture) return Refused(why, "an implausible capture number");
    m.Reading.Capture = static_cast<int>(*capture);
    const std::optional<QDateTime> time = TimeField(o, payload_key::Time);
    if (!time || time->toMSecsSinceEpoch() > nowMs + kClockSkewMs) return Refused(why, "no time");
    m.Reading.TimeMs = time->toMSecsSinceEpoch();
    const std::optional<QString> valueText = TextField(o, payload_key::ValueText);
    const std::optional<QString> judgement = TextField(o, payload_key::Judgement);
    std::optional<QString> temperature = TextField(o, payload_key::TemperatureText);
    if (!valueText || !judgement || judgement->size() > kMaxJudgeChars || !temperature)
        return Refused(why, "a field of the wrong kind");
    // A bench that publishes no temperature text: the number as JSON holds it.
    if (temperature->isEmpty() && o.value(payload_key::Temperature).isDouble())
        temperature = QString::number(o.value(payload_key::Temperature).toDouble());
    m.Reading.ValueText = *valueText;
    m.Reading.Judgement = *judgement;
    m.Reading.Temperature = *temperature;
    if (const QJsonValue value = o.value(payload_key::Value); value.isDouble())
        m.Reading.Value = value.toDouble();
    else if (!value.isNull() && !value.isUndefined())
        return Refused(why, "a value that is no number");
    return m;
}

}  // namespace lyr
