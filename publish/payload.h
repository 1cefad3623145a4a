#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include "run/run_recorder.h"

namespace lyr {

// What a bench publishes, in topics and payloads a consumer takes without code of ours
// (docs/publishing.md describes them for the consumers' side). The Lab reads them back with the
// same names, so each name lives here once.

// The last levels of a bench's topics: <prefix>/<bench>/status, <prefix>/<bench>/run and
// <prefix>/<bench>/<serial>/reading.
namespace topic_level {
inline constexpr QLatin1String Status("status");
inline constexpr QLatin1String Run("run");
inline constexpr QLatin1String Reading("reading");
// <prefix>/<bench>/stored: what a store confirms it has committed of the bench's readings
// (store_confirmation.h). A store's message to the bench, not one of the bench's own.
inline constexpr QLatin1String Stored("stored");
}  // namespace topic_level

// The keys of the reading's and the run's JSON.
namespace payload_key {
inline constexpr QLatin1String RunId("run_id");
inline constexpr QLatin1String Capture("capture");
inline constexpr QLatin1String Time("time");
inline constexpr QLatin1String Value("value");
inline constexpr QLatin1String ValueText("value_text");
inline constexpr QLatin1String Judgement("judgement");
inline constexpr QLatin1String Temperature("temperature");
// The temperature exactly as the meter sent it (empty: none), as the log line shows it.
inline constexpr QLatin1String TemperatureText("temperature_text");
inline constexpr QLatin1String Model("model");
inline constexpr QLatin1String Serial("serial");
inline constexpr QLatin1String Start("start");
inline constexpr QLatin1String Mode("mode");
inline constexpr QLatin1String Interval("interval");
inline constexpr QLatin1String Count("count");
inline constexpr QLatin1String Target("target");
inline constexpr QLatin1String Log("log");
inline constexpr QLatin1String Port("port");
// The computer the bench runs on: a lab with one bench name per port has several hosts.
inline constexpr QLatin1String Host("host");
// Added to the retained run when the run has ended: how (RunEndText).
inline constexpr QLatin1String End("end");
// How the run's log lines are laid out: the columns (LogColumnsText), the separator (0-3) and
// the decimal mark (0-1) of the settings.
inline constexpr QLatin1String Columns("columns");
inline constexpr QLatin1String Separator("separator");
inline constexpr QLatin1String Decimal("decimal");
}  // namespace payload_key

// The state of a bench, retained on <prefix>/<bench>/status; Offline is also the last will.
enum class BenchState { Idle, Running, WaitingForMeter, Offline };
[[nodiscard]] QByteArray BenchStateText(BenchState state);
// The state a status payload names; nullopt for any other text.
[[nodiscard]] std::optional<BenchState> BenchStateOf(QByteArrayView text);

// A topic level made of an operator's text or a meter's serial: MQTT's wildcards ('+', '#'), the
// level separator '/', control characters and blanks become '_'; empty becomes "_".
[[nodiscard]] QString TopicLevel(const QString& text);
// The prefix as the topics' first levels: each level as TopicLevel makes it, no empty levels;
// "lyrlogger" when none is left. Publisher and Lab both take it from the settings this way.
[[nodiscard]] QString TopicPrefixOf(const QString& prefix);
// A port's name as the port list shows it: the last element of its path ("/dev/ttyUSB0" gives
// "ttyUSB0", a virtual port's link in the runtime folder its own name).
[[nodiscard]] QString PortNameOf(const QString& port);
// The bench's default name: the host name and the port's name (PortNameOf) joined by '-', so
// that two loggers on one machine never share a topic.
[[nodiscard]] QString DefaultBenchName(const QString& hostName, const QString& portName);

// The topics of a bench under `prefix` (which may hold '/': it is not a single level).
struct BenchTopics {
    QString Prefix;  // as the operator set it, without a trailing '/'
    QString Bench;   // one level (TopicLevel)

    [[nodiscard]] QByteArray Status() const;
    [[nodiscard]] QByteArray Run() const;
    [[nodiscard]] QByteArray Reading(const QString& serial) const;
    [[nodiscard]] QByteArray Stored() const;
};

// A run's start in UTC to the millisecond, as "2026-12-13T15:45:12.123Z": the first part of its id.
[[nodiscard]] QString RunIdOf(qint64 startMs);
// A new run's id: RunIdOf its start, '-' and eight hexadecimal digits drawn at random, as
// "2026-12-13T15:45:12.123Z-3f9a1c07". Benches started by one script start in the same
// millisecond; the random part keeps their ids apart. Sorted as text, the ids of the runs of one
// bench keep the order of their starts (the first part has a fixed length).
[[nodiscard]] QString NewRunId(qint64 startMs);
// Local time with milliseconds and the UTC offset: "2026-12-13T16:45:12.123+01:00".
[[nodiscard]] QString LocalTimeWithOffset(qint64 epochMs);
// A number the meter sent as text ("+1.2345E+00", " 12.5"); *ok false (and 0) when it is text
// such as an overload ("OL", "+OVER"), or beyond what JSON can hold (not finite).
[[nodiscard]] double MeterNumber(const QString& text, bool* ok);

// The JSON of one captured reading (compact, one line).
[[nodiscard]] QByteArray ReadingJson(const QString& runId, const RunReading& reading,
                                     const QString& model, const QString& serial);
// The JSON of a run's set-up, retained on <prefix>/<bench>/run. `target` is the log file (an
// absolute path) or the spreadsheet's document and sheet; "port" is the port's name (PortNameOf).
[[nodiscard]] QByteArray RunJson(const QString& runId, const RunStart& start,
                                 const QString& target);

// How a run ended, as the retained run's "end" says it: "stopped", "completed", and for the
// ends a supervisor must look at, "other_meter", "save_failed", "start_failed".
[[nodiscard]] QString RunEndText(RunEnd why);
// Whether an "end" text tells of a run that ended with an error.
[[nodiscard]] bool IsFaultyRunEnd(QStringView endText);
// The run's JSON with "end" added (or replaced): the retained run once the run is over.
[[nodiscard]] QByteArray EndedRunJson(const QByteArray& runJson, RunEnd why);

}  // namespace lyr
