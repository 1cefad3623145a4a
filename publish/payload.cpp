#include "publish/payload.h"

#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace lyr {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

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

QString TopicLevel(const QString& text) {
    QString level = text.trimmed();
    for (QChar& c : level) {
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
            c.isSpace() || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return level.isEmpty() ? QStringLiteral("_") : level;
}

QString DefaultBenchName(const QString& hostName, const QString& portName) {
    const QString port = portName.mid(portName.lastIndexOf(QLatin1Char('/')) + 1);
    return TopicLevel(hostName + QLatin1Char('-') + port);
}

QByteArray BenchTopics::Status() const { return (Prefix + '/' + Bench + "/status").toUtf8(); }

QByteArray BenchTopics::Run() const { return (Prefix + '/' + Bench + "/run").toUtf8(); }

QByteArray BenchTopics::Reading(const QString& serial) const {
    return (Prefix + '/' + Bench + '/' + TopicLevel(serial) + "/reading").toUtf8();
}

QString RunIdOf(qint64 startMs) {
    return QDateTime::fromMSecsSinceEpoch(startMs).toUTC().toString(kTimeFormat) + QLatin1Char('Z');
}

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
        {QStringLiteral("run_id"), runId},
        {QStringLiteral("capture"), reading.Number},
        {QStringLiteral("time"), LocalTimeWithOffset(reading.TimeMs)},
        {QStringLiteral("value"), NumberOrNull(reading.Value)},
        {QStringLiteral("value_text"), reading.Value},
        {QStringLiteral("judgement"), reading.Judge},
        {QStringLiteral("temperature"), NumberOrNull(reading.Temperature)},
        {QStringLiteral("model"), model},
        {QStringLiteral("serial"), serial},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray RunJson(const QString& runId, const RunStart& start, const QString& target) {
    const RunPlan& plan = start.Plan;
    const bool interval = plan.Mode == CaptureInterval;
    const QJsonObject o{
        {QStringLiteral("run_id"), runId},
        {QStringLiteral("start"), LocalTimeWithOffset(start.StartMs)},
        {QStringLiteral("mode"), CaptureModeText(plan.Mode)},
        {QStringLiteral("interval"), interval ? QJsonValue(plan.Interval) : QJsonValue()},
        {QStringLiteral("count"),
         interval ? QJsonValue(static_cast<qint64>(plan.CountLimit)) : QJsonValue()},
        {QStringLiteral("target"), plan.Target == SaveTarget::Spreadsheet
                                       ? QStringLiteral("spreadsheet")
                                       : QStringLiteral("file")},
        {QStringLiteral("log"), target},
        {QStringLiteral("port"), start.Port},
        {QStringLiteral("model"), start.Model},
        {QStringLiteral("serial"), start.Serial},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace lyr
