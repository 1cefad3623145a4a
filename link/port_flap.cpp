#include "link/port_flap.h"

#include <cerrno>

#include <QFileInfo>

#include "platform/tick.h"

namespace lyr {

bool PortCameAndWent(const CMeterComm& link, FailedConnectStep failedStep) {
    if (failedStep == FailedConnectStep::Identify) return link.LinkLost;
    const int cause = link.LastOpenError.Cause;
    // A pty whose other end has gone answers EIO until its link is removed.
    if (cause != ENOENT && cause != ENODEV && cause != ENXIO && cause != EIO) return false;
    const QString path = CMeterComm::DevicePathFor(link.SelectedPort);
    if (path.isEmpty()) return false;
    constexpr std::uint32_t kWatchMs = 500;
    constexpr std::uint32_t kStepMs = 20;
    for (std::uint32_t waited = 0; waited <= kWatchMs; waited += kStepMs) {
        if (QFileInfo::exists(path)) return true;
        Sleep(kStepMs);
    }
    return false;
}

}  // namespace lyr
