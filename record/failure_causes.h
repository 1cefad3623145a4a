#pragma once

#include <QString>

#include "platform/serial_device.h"

namespace lyr {

// Why a port did not open, in the operator's words, with what to do about it: `error` as the
// link kept it, `port` as the port list names it (empty: no port selected). `portsPresent`
// false says discovery found no port at all, so that no open was tried and `error` may be none
// or stale: the port's path then tells whether it is missing, not permitted or merely unlisted.
[[nodiscard]] QString PortFailureCause(const PortOpenError& error, const QString& port,
                                       bool portsPresent = true);
// Which port and rate were tried when no meter answered, and what to check.
[[nodiscard]] QString NoResponseCause(const QString& port, quint32 baudRate);
// The path and the system's reason (an errno value) for a log file that did not open or take a
// line; 0 gives the path alone.
[[nodiscard]] QString FileFailureCause(const QString& path, int error);
// The path and the system's reason (an errno value) for a file that could not be read: one
// that is not there, a folder, a FIFO or a device (EINVAL: not waited on), no permission.
[[nodiscard]] QString ReadFailureCause(const QString& path, int error);
// Why a file could not be read or written, in the operator's words (a full disk, no permission,
// a read-only file system, a folder), or the system's own sentence.
[[nodiscard]] QString FileErrorReason(int error);
// A port that appeared and vanished while the meter was being connected: a loose cable or plug.
[[nodiscard]] QString PortCameAndWentCause(const QString& port);

}  // namespace lyr
