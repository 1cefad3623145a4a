#pragma once

#include <algorithm>
#include <array>
#include <iterator>

#include <QList>
#include <QString>

namespace lyr {

// Rates the meters run at; dialogs index this table and the all-ports search tries it in order.
inline constexpr std::array<quint32, 4> BaudRateTable{9600, 19200, 38400, 115200};

// Position of `rate` in BaudRateTable, or 0 (9600) when it is none of the rates offered.
[[nodiscard]] constexpr int BaudRatePosition(quint32 rate) {
    const auto* it = std::find(BaudRateTable.begin(), BaudRateTable.end(), rate);
    return it == BaudRateTable.end() ? 0
                                     : static_cast<int>(std::distance(BaudRateTable.begin(), it));
}

// One port EnumeratePorts found, and what SearchAllPorts learnt of it. A port is added and
// dropped as a whole record, so that what is known of it cannot slip onto a neighbour's row.
// The defaults are those of a port not searched yet: the dialogs show " " as "not searched".
struct PortRecord {
    QString PortName;        // the name OpenPort takes
    QString FriendlyName{};  // the enumerator's description, as the port lists show it
    // The serial number of the meter that answered; kept when a later search finds none.
    QString FoundSerial = QStringLiteral(" ");
    // "ZORVA-" model '-' serial for a meter that answered, "?" where none did.
    QString FoundDescriptor = QStringLiteral(" ");
    // The rate the meter answered at; kept when a later search finds none.
    quint32 BaudRate = BaudRateTable[0];
};

// The ports in the enumerator's order: the dialogs' port lists address them by position.
using PortList = QList<PortRecord>;

// One field of every port, in list order.
template <typename Field>
[[nodiscard]] QList<Field> PortColumn(const PortList& ports, Field PortRecord::*field) {
    QList<Field> column;
    column.reserve(ports.size());
    for (const PortRecord& port : ports) column.append(port.*field);
    return column;
}

}  // namespace lyr
