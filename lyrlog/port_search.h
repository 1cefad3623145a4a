#pragma once

#include <QStringList>

#include "link/meter_comm.h"

namespace lyr {

// The communication test's search of every port at every rate, as a table: the headings, then
// one row per port (port, description, rate, serial number, model; "-" where no meter
// answered), each row's cells separated by TAB. `found` tells whether any meter answered. An
// empty table: no port at all.
[[nodiscard]] QStringList SearchMeters(CMeterComm& link, bool& found);

// The rows of a TAB-separated table with each column padded to its widest cell.
[[nodiscard]] QStringList AlignColumns(const QStringList& rows);

// Makes `port` the link's selected port at `baudRate`. The port lists are rebuilt; a port the
// discovery does not list (a pty given by its path) is added to them, so that the run opens
// exactly the port the operator named and never falls back to another one.
void SelectPort(CMeterComm& link, const QString& port, quint32 baudRate);

}  // namespace lyr
