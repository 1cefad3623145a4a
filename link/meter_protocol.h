#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

#include "platform/meter_vocabulary.h"

namespace lyr {

// Command family of the identified meter; the values are fixed and stored in `int ModelFamily`.
enum ModelFamilyValue : int {
    FamilyLyr = 0,   // LYR101, LYR102
    FamilyKtv = 1,   // KTV201, KTV202
    FamilyNone = 2,  // nothing supported identified
};

// What the answer to a family's read and fetch queries looks like, told apart from the answers
// to its other queries (temperature, trigger source and input, identity).
enum class ReadingShape : std::uint8_t {
    ValueCommaJudgement,  // value ',' (or ';') judgement: the LIMit form always has a judgement
    NoComma,              // value ';' judgement, or the value alone: a number holds no ','
    Any,                  // the value alone, like every other answer: any line
};

// Commands of one family, without line end, and the quirks of its replies. An empty command is
// not sent. A new family is a new row of the table in meter_protocol.cpp.
struct FamilyCommands {
    std::string_view ReadQuery;         // trigger a measurement, answer value and judgement
    std::string_view FetchQuery;        // answer the latest value and judgement
    std::string_view TemperatureQuery;  // answer the temperature
    std::string_view DataOutputOff;     // stop the meter's own data output (start of a run)
    std::string_view FormatCommand;     // sent right after identification
    // A reading reply comes as value ';' judgement, or the value alone: PollReply applies
    // FixUpReply to it.
    bool ReplyNeedsFixUp;
    // The temperature reply is value ',' temperature: the text up to the first ',' is dropped.
    bool TemperatureAfterValue;
    ReadingShape Reading;
};

// Whether a reply line, as the meter sent it, can answer a read or fetch query of `family`.
[[nodiscard]] bool HasReadingShape(const QString& line, int family);
// Whether an answer to the temperature query, as ReceiveReply gives it (';' read as ','), is a
// reading reply instead: value ',' judgement.
[[nodiscard]] bool IsReadingNotTemperature(const QString& reply);

// The slowest reply a meter gives. A fetch unanswered this long is asked again; a reply given up
// may come until this long after its query, and the line is not in step before it has come or
// that time has passed.
inline constexpr quint32 SlowestReplyMs = 6000;

// Commands every family takes alike, without line end: the run's set-up and stop, and the
// trigger input of the external-trigger mode.
namespace MeterCommand {
inline constexpr std::string_view Identify = "*idn?";
inline constexpr std::string_view TriggerSourceQuery = ":trig:sour?";
inline constexpr std::string_view ContinuousOn = ":init:cont on";
inline constexpr std::string_view ContinuousOff = ":init:cont off";
inline constexpr std::string_view TriggerSourceImmediate = ":trig:sour imm";
inline constexpr std::string_view TriggerInputQuery = "io:input?";
inline constexpr std::string_view Abort = ":ABORt";
}  // namespace MeterCommand

// How a meter names the immediate trigger source in its answer to TriggerSourceQuery (the
// reply's first three characters).
inline constexpr char TriggerSourceImmediateReply[] = "IMM";

// Indexed by family; any value other than FamilyLyr and FamilyKtv selects the FamilyNone row.
[[nodiscard]] const FamilyCommands& CommandsOfFamily(int family);

// A model is supported when its name occurs anywhere in the model field of "*idn?".
struct SupportedModel {
    std::string_view Name;
    int Family;
};
// In match order; the first row found wins.
extern const std::array<SupportedModel, 4> SupportedModelTable;

// The eleven hyphens that stand where a reading has no value: a KTV reply without its judgement,
// a reply too long to be shown whole (its value would be a number it never was). They are the
// windows' and the log's placeholder for a value, so such a reading reads as none.
inline constexpr const auto& NoValueMarker = kNoValueText;

// Largest reply text kept. A device that streams without ending its line cannot grow a reply
// without bound: characters past the cap are dropped until the line ends.
inline constexpr qsizetype MaxReplyLength = 4096;

// The maker field every meter of ours answers "*idn?" with.
inline constexpr QLatin1String MakerName("ZORVA");

// An answer to "*idn?": no reading, temperature or trigger input starts with the maker's name.
[[nodiscard]] bool IsIdentityLine(const QString& line);

}  // namespace lyr
