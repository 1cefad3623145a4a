#pragma once

#include <memory>

#include "link/meter_comm.h"
#include "platform/serial_device.h"
#include "support/fake_port_enumerator.h"

namespace lyr::test {

// A link with two plausible ports in its list, never opened: what the settings and
// communication-test dialogs need to be shown without a meter.
[[nodiscard]] inline std::unique_ptr<CMeterComm> MakeTwoPortLink() {
    auto link = std::make_unique<CMeterComm>(
        MakeTermiosSerialDevice(),
        std::make_unique<FakePortEnumerator>(QList<PortInfo>{
            {"ttyUSB0", "FT232R USB UART (ttyUSB0)"}, {"ttyACM0", "ZORVA LYR102 (ttyACM0)"}}));
    link->EnumeratePorts("ttyUSB0");
    link->SelectedBaudRate = 9600;
    return link;
}

}  // namespace lyr::test
