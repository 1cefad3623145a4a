#include "link/meter_comm.h"
#include "platform/tick.h"

// CMeterComm's port list: which ports there are, and at which rate a meter answers on each.

namespace lyr {

// By value on purpose: callers pass SelectedPort itself, which the enumeration clears.
void CMeterComm::EnumeratePorts(QString preferred) {  // NOLINT(performance-unnecessary-value-param)
    Ports.clear();
    bool first = true;
    for (const PortInfo& port : m_enumerator->Enumerate()) {
        // The enumerator lists serial ports only; an entry without a name cannot be opened.
        if (port.PortName.isEmpty()) continue;
        if (first) {
            SelectedPort = port.PortName;
            first = false;
        }
        Ports.append(PortRecord{port.PortName, port.Description});
        if (port.PortName == preferred) SelectedPort = port.PortName;
    }
}

bool CMeterComm::ProbePort(const QString& portName, QString& model, QString& serial,
                           quint32& baudRate, const SearchProgress& progress) {
    for (const quint32 rate : BaudRateTable) {
        if (progress && !progress(portName, rate)) return false;
        if (OpenPort(portName, rate)) {
            QString maker;
            if (Identify(maker, model, serial)) {
                baudRate = rate;
                ClosePort();
                return true;
            }
            ClosePort();
        }
        Sleep(1);
    }
    return false;
}

bool CMeterComm::SearchAllPorts(const SearchProgress& progress) {
    // A stop ends the search at the port being probed, which keeps what it had: it was not
    // found to be without a meter.
    bool stopped = false;
    const SearchProgress watch = [&](const QString& port, quint32 rate) {
        stopped = stopped || (progress && !progress(port, rate));
        return !stopped;
    };
    for (PortRecord& port : Ports) {
        QString model;
        QString serial;
        quint32 rate = 0;
        if (ProbePort(port.PortName, model, serial, rate, watch)) {
            port.FoundDescriptor = QString(MakerName) + u'-' + model + u'-' + serial;
            port.FoundSerial = serial;
            port.BaudRate = rate;
        } else if (!stopped) {
            port.FoundDescriptor = QStringLiteral("?");
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace lyr
