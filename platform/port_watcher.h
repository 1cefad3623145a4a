#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

#include "platform/file_descriptor.h"

namespace lyr {

// What makes a port the same port after it has gone and come back, possibly under another
// kernel name (ttyUSB0 comes back as ttyUSB1). For a USB adapter: its serial (udev's ID_SERIAL,
// or the adapter's own serial string) and the interface number of a multi-port adapter; where
// the adapter has no serial, the place it is plugged into (udev's ID_PATH, or the sysfs path of
// its parent device). For a simulated port: the path of its link, which the simulator publishes
// again under the same name.
struct PortIdentity {
    QString Serial;
    QString Interface;
    QString Path;
    QString VirtualLink;

    [[nodiscard]] bool IsEmpty() const {
        return Serial.isEmpty() && Path.isEmpty() && VirtualLink.isEmpty();
    }
    friend bool operator==(const PortIdentity&, const PortIdentity&) = default;
};

// The identity of the port at `devicePath` ("/dev/ttyUSB0", or a link in the virtual port
// directory); empty when the port is neither a udev tty nor a virtual port.
[[nodiscard]] PortIdentity IdentifyPort(const QString& devicePath);

// True when `found` is the port `wanted` remembers: the same serial and interface when a serial
// is known, else the same place, else the same virtual link. Nothing matches an empty identity.
[[nodiscard]] bool SamePort(const PortIdentity& wanted, const PortIdentity& found);

// The name under which a port with that identity is present now (a kernel name as the port
// list gives it, or a virtual port's link path); empty when none is.
[[nodiscard]] QString FindPortWithIdentity(const PortIdentity& identity);

// Waits for a port to come back without looking in a loop: a udev monitor reports tty devices
// that appear, inotify reports links that appear in the virtual port folder. Cancel, from any
// thread, ends a wait at once and every later one too.
class PortWatcher {
  public:
    PortWatcher();
    PortWatcher(const PortWatcher&) = delete;
    PortWatcher& operator=(const PortWatcher&) = delete;

    // Blocks until a port with `identity` is present and returns its name; empty when cancelled.
    [[nodiscard]] QString WaitForPort(const PortIdentity& identity);
    // A pause of `milliseconds` that Cancel ends; false when cancelled.
    bool Pause(std::uint32_t milliseconds);
    void Cancel();
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }

  private:
    FileDescriptor m_wake;  // eventfd, written by Cancel
    std::atomic<bool> m_cancelled{false};
};

}  // namespace lyr
