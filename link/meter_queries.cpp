#include <array>

#include "link/meter_comm.h"

// CMeterComm's dialogue with an open meter: who it is, and its readings and temperature.

namespace lyr {

namespace {

constexpr quint32 IdentifyTimeoutMs = 300;
constexpr quint32 TemperatureTimeoutMs = 500;
const QString UnknownSerial = QStringLiteral("--------");

QString FromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool CMeterComm::Identify(QString& maker, QString& model, QString& serial) {
    // A bare line end first, so that a partial command left in the meter's input is ended and
    // cannot swallow the query.
    (void)SendLineEnd();
    (void)SendCommand(MeterCommand::Identify);
    QString rest = ReceiveReply(IdentifyTimeoutMs);
    if (rest.isEmpty()) {
        qCDebug(lcLink).noquote() << PortForTrace() << "no identity";
        return false;
    }

    std::array<QString, 4> field;
    for (std::size_t i = 0; i < 3; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        if (rest.isEmpty() || comma < 0) break;
        field[i] = rest.left(comma);
        rest.remove(0, comma + 1);
        if (i == 2) field[3] = rest;  // firmware version, not used
    }
    if (field[0] != MakerName) {
        qCDebug(lcLink).noquote() << PortForTrace() << "no meter of ours answers:" << field[0];
        return false;
    }

    int family = FamilyNone;
    for (const SupportedModel& supported : SupportedModelTable) {
        if (field[1].contains(FromAscii(supported.Name))) {
            family = supported.Family;
            break;
        }
    }
    ModelFamily = family;
    // No reply is read: the purge before the next command discards whatever it answers.
    if (const std::string_view format = CommandsOfFamily(family).FormatCommand; !format.empty())
        (void)SendCommand(format);

    maker = field[0];
    model = field[1];
    serial = family != FamilyNone ? field[2] : UnknownSerial;
    SerialNumber = serial;
    IdentifiedAs = field[0] + u',' + field[1] + u',' + field[2];
    qCDebug(lcLink).noquote() << PortForTrace() << "identified as" << IdentifiedAs << "of family"
                              << family;
    return true;
}

void CMeterComm::SendReadQuery() { (void)SendCommand(CommandsOfFamily(ModelFamily).ReadQuery); }

void CMeterComm::SendFetchQuery() { (void)SendCommand(CommandsOfFamily(ModelFamily).FetchQuery); }

QString CMeterComm::QueryTemperature() {
    const FamilyCommands& commands = CommandsOfFamily(ModelFamily);
    if (commands.TemperatureQuery.empty()) return {};
    (void)SendCommand(commands.TemperatureQuery);
    QString result = ReceiveReply(TemperatureTimeoutMs);
    if (IsIdentityLine(result) || IsReadingNotTemperature(result)) {
        // An answer to BringLineInStep that came too late for it, or a reading that missed its
        // time-out: the temperature's own reply is still to come and would be taken for the
        // next reading.
        qCDebug(lcLink).noquote() << PortForTrace()
                                  << "no temperature:" << EscapedLine(result.toLatin1());
        result.clear();
        AbandonReply();
    }
    if (commands.TemperatureAfterValue && !result.isEmpty()) {
        const qsizetype comma = result.indexOf(u',');
        if (comma >= 0) result.remove(0, comma + 1);
    }
    return result;
}

void CMeterComm::FixUpReply(QString& reply) {
    // A KTV meter that has no judgement to give answers the value alone; the rest of the
    // program always expects value ',' judgement, so the value moves behind a no-value marker.
    if (reply.isEmpty() || !reply.contains(u';'))
        reply.prepend(QLatin1String(NoValueMarker) + u';');
    reply.replace(u';', u',');
}

}  // namespace lyr
