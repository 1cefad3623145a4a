#include "link/serial_port.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "link/line_trace.h"
#include "platform/tick.h"

namespace lyr {

CSerialPort::CSerialPort(std::unique_ptr<ISerialDevice> device) : Handle(std::move(device)) {}

CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::Open(const QString& devicePath, quint32 baudRate) {
    std::lock_guard lock(PortLock);
    if (HandleValid()) return false;
    SerialLineSettings settings;
    settings.BaudRate = baudRate;
    if (!Handle->Open(devicePath)) {
        LastOpenError = Handle->LastOpenError();
        Close();
        return false;
    }
    if (!Handle->Configure(settings) || !Handle->SetModemLines(settings.RtsOn, settings.DtrOn)) {
        LastOpenError = PortOpenError{EINVAL, {}, 0};  // the line refused the settings
        Close();
        return false;
    }
    LastOpenError = {};
    LineSettings = settings;
    (void)Handle->Purge();
    // Windows' comm event mask has no counterpart: nothing ever waits on line events.
    DevicePath = devicePath;
    return true;
}

void CSerialPort::Close() {
    std::lock_guard lock(PortLock);
    if (!HandleValid()) return;
    Handle->Close();
    DevicePath.clear();
}

quint32 CSerialPort::QueryBytesWaiting() {
    std::uint32_t count = 0;
    if (!HandleValid() || !Handle->BytesWaiting(count)) count = 0;
    return count;
}

bool CSerialPort::WaitForInput(quint32 timeoutMs) {
    if (!HandleValid()) {
        Sleep(1);
        return false;
    }
    return Handle->WaitForInput(timeoutMs);
}

void CSerialPort::DrainInput() {
    // A device that never pauses (a meter with its own data output on, a line that never ends)
    // would hold the open, and the window's thread with it, for ever; what is still coming
    // after this long is discarded by the purge before each command instead.
    constexpr quint32 MaxDrainMs = 1000;
    std::lock_guard lock(PortLock);
    const quint32 start = GetTickCount();
    std::array<char, 1024> scratch{};
    for (;;) {
        Sleep(10);
        if (static_cast<quint32>(GetTickCount() - start) >= MaxDrainMs) return;
        const quint32 waiting = QueryBytesWaiting();
        if (waiting == 0) return;
        const std::size_t take = std::min<std::size_t>(waiting, 1000);
        const std::int64_t got = Handle->Read(std::span<char>(scratch.data(), take));
        if (got < 0) return;
        qCDebug(lcLink).noquote() << DevicePath << "drained at open:"
                                  << EscapedLine(std::span<const char>(
                                         scratch.data(), static_cast<std::size_t>(got)));
    }
}

}  // namespace lyr
