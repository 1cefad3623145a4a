#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "run/run_recorder.h"

namespace lyr {

// What a bench publishes, in topics and payloads a consumer takes without code of ours
// (docs/publishing.md describes them for the consumers' side).

// The state of a bench, retained on <prefix>/<bench>/status; Offline is also the last will.
enum class BenchState { Idle, Running, WaitingForMeter, Offline };
[[nodiscard]] QByteArray BenchStateText(BenchState state);

// A topic level made of an operator's text or a meter's serial: MQTT's wildcards ('+', '#'), the
// level separator '/', control characters and blanks become '_'; empty becomes "_".
[[nodiscard]] QString TopicLevel(const QString& text);
// The bench's default name: the host name and the port's name joined by '-' (the last path
// element of a virtual port), so that two loggers on one machine never share a topic.
[[nodiscard]] QString DefaultBenchName(const QString& hostName, const QString& portName);

// The topics of a bench under `prefix` (which may hold '/': it is not a single level).
struct BenchTopics {
    QString Prefix;  // as the operator set it, without a trailing '/'
    QString Bench;   // one level (TopicLevel)

    [[nodiscard]] QByteArray Status() const;
    [[nodiscard]] QByteArray Run() const;
    [[nodiscard]] QByteArray Reading(const QString& serial) const;
};

// A run's id, unique across restarts of the program: its start in UTC to the millisecond, as
// "2026-12-13T15:45:12.123Z". Two runs of one meter never start in the same millisecond.
[[nodiscard]] QString RunIdOf(qint64 startMs);
// Local time with milliseconds and the UTC offset: "2026-12-13T16:45:12.123+01:00".
[[nodiscard]] QString LocalTimeWithOffset(qint64 epochMs);
// A number the meter sent as text ("+1.2345E+00", " 12.5"); *ok false (and 0) when it is text
// such as an overload ("OL", "+OVER"), or beyond what JSON can hold (not finite).
[[nodiscard]] double MeterNumber(const QString& text, bool* ok);

// The JSON of one captured reading (compact, one line).
[[nodiscard]] QByteArray ReadingJson(const QString& runId, const RunReading& reading,
                                     const QString& model, const QString& serial);
// The JSON of a run's set-up, retained on <prefix>/<bench>/run. `target` is the log file or the
// spreadsheet's document and sheet.
[[nodiscard]] QByteArray RunJson(const QString& runId, const RunStart& start,
                                 const QString& target);

}  // namespace lyr
