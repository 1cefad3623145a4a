#include "record/failure_causes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// The system's own sentence; strerror is not safe beside the measurement thread.
QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

bool IsMissing(int error) { return error == ENOENT || error == ENODEV || error == ENXIO; }

// The device a port name stands for, as the link opens it: a kernel name lives in /dev.
QByteArray DevicePath(const QString& port) {
    return (port.contains(u'/') ? port : QStringLiteral("/dev/") + port).toLocal8Bit();
}

// What opening `port` would meet, told by the path alone (no open is tried: a port may be a
// meter that a stray open resets): 0 for a serial device this user may open.
int PathError(const QString& port) {
    const QByteArray path = DevicePath(port);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return errno;
    if (!S_ISCHR(st.st_mode)) return ENOTTY;
    if (::access(path.constData(), R_OK | W_OK) != 0) return errno;
    return 0;
}

}  // namespace

QString PortFailureCause(const PortOpenError& error, const QString& port, bool portsPresent) {
    if (port.isEmpty()) return LoadString(IDS_CAUSE_NO_PORT);
    int cause = error.Cause;
    // With no port listed the link tries no open, so the error may be none or one left by an
    // earlier open: the path tells whether the port is there and what an open would meet. A
    // port that is there is never reported missing because discovery did not list it.
    if (!portsPresent || cause == 0) {
        const int onPath = PathError(port);
        if (onPath != 0) {
            cause = onPath;
        } else if (cause == 0 || IsMissing(cause)) {
            return LoadString(IDS_CAUSE_NOT_LISTED).arg(port);
        }
    }
    switch (cause) {
        case EACCES:
        case EPERM:
            return LoadString(IDS_CAUSE_PERMISSION).arg(port);
        case EBUSY:
            if (!error.HolderName.isEmpty() && error.HolderPid > 0)
                return LoadString(IDS_CAUSE_HELD_BY)
                    .arg(port, error.HolderName, QString::number(error.HolderPid));
            return LoadString(IDS_CAUSE_HELD).arg(port);
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return LoadString(IDS_CAUSE_NO_DEVICE).arg(port);
        case ENOTTY:
        case EINVAL:
            return LoadString(IDS_CAUSE_NOT_SERIAL).arg(port);
        default:
            return LoadString(IDS_CAUSE_PORT_OTHER).arg(port, SystemReason(cause));
    }
}

QString NoResponseCause(const QString& port, quint32 baudRate) {
    return LoadString(IDS_CAUSE_NO_RESPONSE).arg(port, QString::number(baudRate));
}

QString PortCameAndWentCause(const QString& port) {
    return LoadString(IDS_CAUSE_CAME_AND_WENT).arg(port);
}

QString FileErrorReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return LoadString(IDS_CAUSE_DISK_FULL);
        case EACCES:
        case EPERM:
            return LoadString(IDS_CAUSE_ACCESS);
        case EROFS:
            return LoadString(IDS_CAUSE_READ_ONLY);
        case EISDIR:
            return LoadString(IDS_CAUSE_IS_FOLDER);
        default:
            return SystemReason(error);
    }
}

QString FileFailureCause(const QString& path, int error) {
    QString reason;
    switch (error) {
        case 0:
            return path;
        case ENOENT:
            reason = LoadString(IDS_CAUSE_NO_FOLDER);
            break;
        case EBUSY:
        case EWOULDBLOCK:
            reason = LoadString(IDS_CAUSE_FILE_IN_USE);
            break;
        case ESTALE:
            // The writer's word for a log that is no longer the file at its path.
            reason = LoadString(IDS_CAUSE_LOG_GONE);
            break;
        default:
            reason = FileErrorReason(error);
            break;
    }
    return LoadString(IDS_CAUSE_FILE).arg(path, reason);
}

QString ReadFailureCause(const QString& path, int error) {
    QString reason;
    switch (error) {
        case ENOENT:
            reason = LoadString(IDS_CAUSE_NO_FILE);
            break;
        case EINVAL:
            reason = LoadString(IDS_CAUSE_NOT_REGULAR);
            break;
        default:
            reason = FileErrorReason(error);
            break;
    }
    return LoadString(IDS_CAUSE_FILE).arg(path, reason);
}

}  // namespace lyr
