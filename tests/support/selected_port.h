#pragma once

#include <QString>
#include <QtGlobal>

#include "link/meter_comm.h"

namespace lyr::test {

// The link as the window leaves it for a run on `portName`, the one port listed.
inline void SelectOnlyPort(CMeterComm& link, const QString& portName, quint32 baudRate) {
    link.Ports = {PortRecord{.PortName = portName}};
    link.SelectedPort = portName;
    link.SelectedBaudRate = baudRate;
}

}  // namespace lyr::test
