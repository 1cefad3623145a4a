#pragma once

// Owners of libudev's reference-counted handles, and the text of a udev property, for the port
// discovery and the port watcher. Internal to platform/: libudev stays out of its interfaces.

#include <libudev.h>

#include <memory>

#include <QString>

namespace lyr::udev_handles {

struct UdevDeleter {
    void operator()(udev* u) const noexcept { udev_unref(u); }
};
struct UdevEnumerateDeleter {
    void operator()(udev_enumerate* e) const noexcept { udev_enumerate_unref(e); }
};
struct UdevDeviceDeleter {
    void operator()(udev_device* d) const noexcept { udev_device_unref(d); }
};
struct UdevMonitorDeleter {
    void operator()(udev_monitor* m) const noexcept { udev_monitor_unref(m); }
};
using udev_ptr = std::unique_ptr<udev, UdevDeleter>;
using udev_enumerate_ptr = std::unique_ptr<udev_enumerate, UdevEnumerateDeleter>;
using udev_device_ptr = std::unique_ptr<udev_device, UdevDeviceDeleter>;
using udev_monitor_ptr = std::unique_ptr<udev_monitor, UdevMonitorDeleter>;

// A property or attribute as text, blanks trimmed; empty where udev has none.
[[nodiscard]] inline QString Text(const char* value) {
    return value != nullptr ? QString::fromUtf8(value).trimmed() : QString();
}

}  // namespace lyr::udev_handles
