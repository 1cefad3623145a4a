/*
 * Builds the names and texts the publisher sends: sanitized topic levels and topics, run
 * identifiers, local times with their UTC offset, and the compact JSON of readings and runs. Every
 * serial and bench name passes through TopicLevel before it enters a topic, so it never adds a
 * level or an MQTT wildcard. Payloads are serialized compactly, one line each, which the outbox's
 * tab-separated line format relies on. Each enum-to-text function falls back to a fixed text for a
 * value outside its cases.
 */
#include "publish/payload.h"

#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>

namespace lyr {

namespace {

// Milliseconds and no zone: RunIdOf appends 'Z' after converting to UTC, and LocalTimeWithOffset
// appends the local offset.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

// A reading that is not a finite number, such as an overload text or an empty field, becomes JSON
// null; the raw text is published beside it under its own key.
QJsonValue NumberOrNull(const QString& text) {
    bool ok = false;
    const double value = MeterNumber(text, &ok);
    return ok ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QString CaptureModeText(CaptureMethod mode) {
    switch (mode) {
        case CaptureEnterKey:
            return QStringLiteral("button");
        case CaptureExtTrigger:
            return QStringLiteral("trigger");
        case CaptureInterval:
            return QStringLiteral("interval");
        case CaptureMonitor:
            return QStringLiteral("monitor");
    }
    return QStringLiteral("button");
}

}  // namespace

QByteArray BenchStateText(BenchState state) {
    switch (state) {
        case BenchState::Idle:
            return QByteArrayLiteral("idle");
        case BenchState::Running:
            return QByteArrayLiteral("running");
        case BenchState::WaitingForMeter:
            return QByteArrayLiteral("waiting");
        case BenchState::Offline:
            return QByteArrayLiteral("offline");
    }
    return QByteArrayLiteral("offline");
}

// The inverse of BenchStateText: each state's text is tried in turn, and unknown text gives
// nullopt.
std::optional<BenchState> BenchStateOf(QByteArrayView text) {
    for (const BenchState state :
         {BenchState::Idle, BenchState::Running, BenchState::WaitingForMeter, BenchState::Offline})
        if (text == BenchStateText(state)) return state;
    return std::nullopt;
}

// Trims, then replaces each '/', '+', '#', whitespace and control character with '_'. For example,
// " AB 12/3 " gives "AB_12_3", and text that trims to nothing gives "_", so a level is never
// empty.
QString TopicLevel(const QString& text) {
    QString level = text.trimmed();
    for (QChar& c : level) {
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
            c.isSpace() || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return level.isEmpty() ? QStringLiteral("_") : level;
}

// Each non-empty level is sanitized and empty ones are dropped, so "/lab//a b/" gives "lab/a_b"; a
// prefix with no level at all falls back to "lyrlogger".
QString TopicPrefixOf(const QString& prefix) {
    QStringList levels;
    for (const QString& level : prefix.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        levels.append(TopicLevel(level));
    return levels.isEmpty() ? QStringLiteral("lyrlogger") : levels.join(QLatin1Char('/'));
}

// Takes the text after the last '/', so "/dev/ttyUSB0" gives "ttyUSB0"; without a '/', lastIndexOf
// returns -1 and the whole text is kept.
QString PortNameOf(const QString& port) { return port.mid(port.lastIndexOf(QLatin1Char('/')) + 1); }

// The port is part of the name, so the same meter on another port publishes under another bench.
QString DefaultBenchName(const QString& hostName, const QString& portName) {
    return TopicLevel(hostName + QLatin1Char('-') + PortNameOf(portName));
}

QByteArray BenchTopics::Status() const {
    return (Prefix + '/' + Bench + '/' + topic_level::Status).toUtf8();
}

QByteArray BenchTopics::Run() const {
    return (Prefix + '/' + Bench + '/' + topic_level::Run).toUtf8();
}

QByteArray BenchTopics::Stored() const {
    return (Prefix + '/' + Bench + '/' + topic_level::Stored).toUtf8();
}

// The serial passes through TopicLevel here, the form the takeover matches reading topics against.
QByteArray BenchTopics::Reading(const QString& serial) const {
    return (Prefix + '/' + Bench + '/' + TopicLevel(serial) + '/' + topic_level::Reading).toUtf8();
}

QString RunIdOf(qint64 startMs) {
    return QDateTime::fromMSecsSinceEpoch(startMs).toUTC().toString(kTimeFormat) + QLatin1Char('Z');
}

// A 32-bit random value, written as eight zero-padded hex digits, follows the UTC start, so two
// runs started in the same millisecond still get different ids.
QString NewRunId(qint64 startMs) {
    return RunIdOf(startMs) + QLatin1Char('-') +
           QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                    QLatin1Char('0'));
}

// offsetFromUtc is in seconds: an offset of -19800 gives 330 minutes and the suffix "-05:30",
// while UTC gives "+00:00"; any leftover seconds are dropped.
QString LocalTimeWithOffset(qint64 epochMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(kTimeFormat) + QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

double MeterNumber(const QString& text, bool* ok) {
    bool parsed = false;
    const double value = text.trimmed().toDouble(&parsed);
    *ok = parsed && std::isfinite(value);
    return *ok ? value : 0.0;
}

QByteArray ReadingJson(const QString& runId, const RunReading& reading, const QString& model,
                       const QString& serial) {
    const QJsonObject o{
        {payload_key::RunId, runId},
        {payload_key::Capture, reading.Number},
        {payload_key::Time, LocalTimeWithOffset(reading.TimeMs)},
        {payload_key::Value, NumberOrNull(reading.Value)},
        {payload_key::ValueText, reading.Value},
        {payload_key::Judgement, reading.Judge},
        {payload_key::Temperature, NumberOrNull(reading.Temperature)},
        {payload_key::TemperatureText, reading.Temperature},
        {payload_key::Model, model},
        {payload_key::Serial, serial},
    };
    // Compact output keeps the payload on one line, and the JSON writer escapes control characters
    // inside strings, so no raw tab or line break reaches outbox.log.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray RunJson(const QString& runId, const RunStart& start, const QString& target) {
    const RunPlan& plan = start.Plan;
    // Interval and count are filled only for interval capture; otherwise QJsonValue() writes them
    // as null.
    const bool interval = plan.Mode == CaptureInterval;
    const QJsonObject o{
        {payload_key::RunId, runId},
        {payload_key::Start, LocalTimeWithOffset(start.StartMs)},
        {payload_key::Mode, CaptureModeText(plan.Mode)},
        {payload_key::Interval, interval ? QJsonValue(plan.Interval) : QJsonValue()},
        {payload_key::Count,
         interval ? QJsonValue(static_cast<qint64>(plan.CountLimit)) : QJsonValue()},
        {payload_key::Target, plan.Target == SaveTarget::Spreadsheet ? QStringLiteral("spreadsheet")
                                                                     : QStringLiteral("file")},
        {payload_key::Log, target},
        {payload_key::Port, PortNameOf(start.Port)},
        {payload_key::Host, QSysInfo::machineHostName()},
        {payload_key::Model, start.Model},
        {payload_key::Serial, start.Serial},
        {payload_key::Columns, LogColumnsText(plan.LogShape.Columns)},
        {payload_key::Separator, plan.LogShape.Separator},
        {payload_key::Decimal, plan.LogShape.Decimal},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString RunEndText(RunEnd why) {
    switch (why) {
        case RunEnd::Stopped:
            return QStringLiteral("stopped");
        // A run that reached its count limit is published as "completed".
        case RunEnd::CountReached:
            return QStringLiteral("completed");
        case RunEnd::OtherMeter:
            return QStringLiteral("other_meter");
        case RunEnd::SaveFailed:
            return QStringLiteral("save_failed");
        case RunEnd::StartFailed:
            return QStringLiteral("start_failed");
    }
    return QStringLiteral("stopped");
}

// Only these three ends count as faults; a stopped or completed run does not.
bool IsFaultyRunEnd(QStringView endText) {
    return endText == RunEndText(RunEnd::OtherMeter) || endText == RunEndText(RunEnd::SaveFailed) ||
           endText == RunEndText(RunEnd::StartFailed);
}

// The stored run JSON is parsed again and End is set, replacing any earlier value; text that is
// not a JSON object yields an object holding only End.
QByteArray EndedRunJson(const QByteArray& runJson, RunEnd why) {
    QJsonObject o = QJsonDocument::fromJson(runJson).object();
    o.insert(payload_key::End, RunEndText(why));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace lyr
