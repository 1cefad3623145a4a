#include "link/meter_protocol.h"

#include <QStringView>

namespace lyr {

namespace {

constexpr std::array<FamilyCommands, 3> FamilyCommandTable{{
    // FamilyLyr
    {":READ? LIMit", ":FETC? LIMit", ":FETC:TEMP?", "SYST:DATA 0", "", false, false,
     ReadingShape::ValueCommaJudgement},
    // FamilyKtv: value and judgement come as two answers of one combined query, joined by ';';
    // the temperature query answers the reading first: value ',' temperature.
    // A reading without its judgement comes as the value alone; the temperature reply's ','
    // tells it from a reading.
    {":READ?;:CALC:LIM:RES?", ":FETC?;:CALC:LIM:RES?", ":FETC? TEMP", "SYST:COMM:DATA 0",
     ":SYST:COMM:FORM FIX", true, true, ReadingShape::NoComma},
    // FamilyNone: the plain queries every SCPI meter knows; nothing else is sent.
    {":READ?", ":FETC?", "", "", "", false, false, ReadingShape::Any},
}};

}  // namespace

const std::array<SupportedModel, 4> SupportedModelTable{{
    {"LYR101", FamilyLyr},
    {"LYR102", FamilyLyr},
    {"KTV201", FamilyKtv},
    {"KTV202", FamilyKtv},
}};

const FamilyCommands& CommandsOfFamily(int family) {
    if (family == FamilyLyr || family == FamilyKtv)
        return FamilyCommandTable[static_cast<std::size_t>(family)];
    return FamilyCommandTable[FamilyNone];
}

bool HasReadingShape(const QString& line, int family) {
    switch (CommandsOfFamily(family).Reading) {
        case ReadingShape::ValueCommaJudgement:
            // A LYR reply is passed on as it came, ';' included. An empty line answers no other
            // query either, nor one that filled the reply text (its judgement cut off): each is
            // the meter's own, garbled reading.
            return line.isEmpty() || line.size() >= MaxReplyLength || line.contains(u',') ||
                   line.contains(u';');
        case ReadingShape::NoComma:
            return !line.contains(u',');
        case ReadingShape::Any:
            break;
    }
    return true;
}

bool IsReadingNotTemperature(const QString& reply) {
    // A KTV's temperature comes behind a value, and a LYR's may hold a ';' read as ',': only a
    // judgement after the ',' makes the line a reading.
    const qsizetype comma = reply.indexOf(u',');
    return comma >= 0 && JudgementOf(QStringView(reply).mid(comma + 1)) != Judgement::None;
}

bool IsIdentityLine(const QString& line) {
    return line.startsWith(MakerName) && line.mid(MakerName.size(), 1) == QLatin1String(",");
}

}  // namespace lyr
