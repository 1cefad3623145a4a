/*
 * Turns a failed port open, a silent meter or a failed file write into a sentence for the
 * operator. Each sentence is built from a string-table template filled with the port or path.
 * Where no template fits, the system's own wording for the error number is used. PortFailureCause
 * checks for an empty port name and an empty port list before it looks at the error number, so
 * those two cases take precedence over any errno.
 */
#include "ui/failure_causes.h"

#include <cerrno>
#include <cstring>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// fromLocal8Bit because strerror's text follows the locale's encoding.
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

QString PortFailureCause(const PortOpenError& error, const QString& port, bool portsPresent) {
    if (port.isEmpty()) return LoadString(IDS_CAUSE_NO_PORT);
    if (!portsPresent) return LoadString(IDS_CAUSE_NO_DEVICE).arg(port);
    switch (error.Cause) {
        case EACCES:
        case EPERM:
            return LoadString(IDS_CAUSE_PERMISSION).arg(port);
        case EBUSY:
            // The holding process is named only when both its name and a positive pid are known;
            // otherwise the generic "held" sentence is used.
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
        case 0:
            // No open was tried: the port went from the list before it.
            return LoadString(IDS_CAUSE_NO_DEVICE).arg(port);
        default:
            // Any other errno, for example EIO, gets the port plus the system's own text for that
            // number.
            return LoadString(IDS_CAUSE_PORT_OTHER).arg(port, SystemReason(error.Cause));
    }
}

QString NoResponseCause(const QString& port, quint32 baudRate) {
    return LoadString(IDS_CAUSE_NO_RESPONSE).arg(port, QString::number(baudRate));
}

QString FileFailureCause(const QString& path, int error) {
    QString reason;
    switch (error) {
        case 0:
            // Error 0 gives the bare path, with no reason and no template.
            return path;
        case ENOSPC:
        case EDQUOT:
            reason = LoadString(IDS_CAUSE_DISK_FULL);
            break;
        case EACCES:
        case EPERM:
            reason = LoadString(IDS_CAUSE_ACCESS);
            break;
        case EROFS:
            reason = LoadString(IDS_CAUSE_READ_ONLY);
            break;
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
            reason = SystemReason(error);
            break;
    }
    return LoadString(IDS_CAUSE_FILE).arg(path, reason);
}

}  // namespace lyr
