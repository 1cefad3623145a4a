#include "platform/port_watcher.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include <QFile>
#include <QFileInfo>

#include "platform/udev_handles.h"
#include "platform/virtual_ports.h"

namespace lyr {

namespace {

using namespace udev_handles;

bool IsVirtualPortPath(const QString& path) {
    return path.startsWith(VirtualPortDirectory() + u'/');
}

// udev's properties where its daemon has recorded them; the kernel's attributes of the USB
// parents where it has not (a container, an early boot), which name the same things.
PortIdentity IdentityOfTty(udev_device* tty) {
    PortIdentity id;
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    // ID_SERIAL alone is vendor and model for an adapter without a serial string: two such
    // adapters would be one. Only a real serial (ID_SERIAL_SHORT) makes it an identity.
    if (!Text(udev_device_get_property_value(tty, "ID_SERIAL_SHORT")).isEmpty()) {
        id.Serial = Text(udev_device_get_property_value(tty, "ID_SERIAL"));
    } else if (usb != nullptr) {
        const QString serial = Text(udev_device_get_sysattr_value(usb, "serial"));
        if (!serial.isEmpty())
            id.Serial = Text(udev_device_get_sysattr_value(usb, "idVendor")) + u':' +
                        Text(udev_device_get_sysattr_value(usb, "idProduct")) + u':' + serial;
    }
    id.Interface = Text(udev_device_get_property_value(tty, "ID_USB_INTERFACE_NUM"));
    if (id.Interface.isEmpty()) {
        if (udev_device* intf =
                udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_interface"))
            id.Interface = Text(udev_device_get_sysattr_value(intf, "bInterfaceNumber"));
    }
    id.Path = Text(udev_device_get_property_value(tty, "ID_PATH"));
    if (id.Path.isEmpty()) {
        if (udev_device* parent = udev_device_get_parent(tty))
            id.Path = Text(udev_device_get_devpath(parent));
    }
    return id;
}

// The port list's name of a tty: its kernel name, or its device path when it lives in a /dev
// subfolder (the kernel name then holds '/').
QString PortNameOf(udev_device* tty) {
    const QString name = Text(udev_device_get_sysname(tty));
    return name.contains(u'/') ? Text(udev_device_get_devnode(tty)) : name;
}

bool VirtualPortPresent(const QString& link) {
    const QFileInfo info(link);
    return VirtualPortDirectoryTrusted() && info.isSymLink() && info.exists() &&
           VirtualPortPublisherAlive(link);
}

}  // namespace

PortIdentity IdentifyPort(const QString& devicePath) {
    PortIdentity id;
    if (devicePath.isEmpty()) return id;
    if (IsVirtualPortPath(devicePath)) {
        id.VirtualLink = devicePath;
        return id;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(devicePath).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return id;
    udev_ptr context(udev_new());
    if (!context) return id;
    udev_device_ptr tty(udev_device_new_from_devnum(context.get(), 'c', st.st_rdev));
    if (!tty || udev_device_get_parent(tty.get()) == nullptr) return id;
    return IdentityOfTty(tty.get());
}

bool SamePort(const PortIdentity& wanted, const PortIdentity& found) {
    if (!wanted.Serial.isEmpty())
        return found.Serial == wanted.Serial && found.Interface == wanted.Interface;
    if (!wanted.Path.isEmpty()) return found.Path == wanted.Path;
    if (!wanted.VirtualLink.isEmpty()) return found.VirtualLink == wanted.VirtualLink;
    return false;
}

QString FindPortWithIdentity(const PortIdentity& identity) {
    if (identity.IsEmpty()) return {};
    if (!identity.VirtualLink.isEmpty())
        return VirtualPortPresent(identity.VirtualLink) ? identity.VirtualLink : QString();

    udev_ptr context(udev_new());
    if (!context) return {};
    udev_enumerate_ptr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return {};
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        udev_device_ptr tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty || udev_device_get_parent(tty.get()) == nullptr ||
            udev_device_get_devnode(tty.get()) == nullptr)
            continue;
        if (SamePort(identity, IdentityOfTty(tty.get()))) return PortNameOf(tty.get());
    }
    return {};
}

PortWatcher::PortWatcher() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void PortWatcher::Cancel() {
    m_cancelled = true;
    if (m_wake) (void)::eventfd_write(m_wake.get(), 1);
}

bool PortWatcher::Pause(std::uint32_t milliseconds) {
    if (m_cancelled) return false;
    pollfd p{m_wake.get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, static_cast<int>(milliseconds));
    } while (ready < 0 && errno == EINTR && !m_cancelled);
    return !m_cancelled;
}

namespace {

// What reports an arrival: inotify on the folder of a virtual port's link, a udev monitor for
// real ttys.
struct ArrivalSource {
    FileDescriptor folderWatch;
    udev_ptr context;
    udev_monitor_ptr monitor;
    int fd = -1;  // what the wait polls; -1 without a source of events (no inotify, no netlink)

    // Reads the events that woke the wait: they only say that it is time to look again.
    void Drain() const {
        if (folderWatch) {
            alignas(inotify_event) std::array<char, 4096> buffer{};
            while (::read(folderWatch.get(), buffer.data(), buffer.size()) > 0) {
            }
        } else if (monitor) {
            while (udev_device_ptr device{udev_monitor_receive_device(monitor.get())}) {
            }
        }
    }
};

ArrivalSource WatchForArrival(const PortIdentity& identity) {
    ArrivalSource source;
    if (!identity.VirtualLink.isEmpty()) {
        source.folderWatch = FileDescriptor(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
        const QByteArray folder = QFile::encodeName(QFileInfo(identity.VirtualLink).path());
        if (source.folderWatch && ::inotify_add_watch(source.folderWatch.get(), folder.constData(),
                                                      IN_CREATE | IN_MOVED_TO) >= 0)
            source.fd = source.folderWatch.get();
        return source;
    }
    source.context.reset(udev_new());
    // Without a udev daemon (a container) nobody passes the kernel's events on; they are read
    // from the kernel then.
    const char* events = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    if (source.context)
        source.monitor.reset(udev_monitor_new_from_netlink(source.context.get(), events));
    if (source.monitor &&
        udev_monitor_filter_add_match_subsystem_devtype(source.monitor.get(), "tty", nullptr) >=
            0 &&
        udev_monitor_enable_receiving(source.monitor.get()) >= 0)
        source.fd = udev_monitor_get_fd(source.monitor.get());
    return source;
}

}  // namespace

QString PortWatcher::WaitForPort(const PortIdentity& identity) {
    // Set up before the first look, so a port that comes between the look and the wait is still
    // reported.
    const ArrivalSource source = WatchForArrival(identity);
    // Without a source of events the port is looked for once a second.
    const int timeoutMs = source.fd >= 0 ? -1 : 1000;

    for (;;) {
        if (m_cancelled) return {};
        QString name = FindPortWithIdentity(identity);
        if (!name.isEmpty()) return name;
        std::array<pollfd, 2> fds{{{m_wake.get(), POLLIN, 0}, {source.fd, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) {
            if (!Pause(1000)) return {};
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) source.Drain();
    }
}

}  // namespace lyr
