#include "platform/port_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace lyr {

namespace {

struct DirCloser {
    void operator()(DIR* d) const noexcept { ::closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, DirCloser>;

// Unix98 pseudo-terminal slaves: majors 136 to 143; the multiplexer /dev/ptmx is 5:2.
constexpr unsigned PtySlaveMajorFirst = 136;
constexpr unsigned PtySlaveMajorLast = 143;
const dev_t PtyMultiplexer = makedev(5, 2);

bool ProcessAlive(qint64 pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString ProgramName(const QString& procDir, qint64 pid) {
    QFile comm(procDir + u'/' + QString::number(pid) + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The names a UUCP lock of the device may carry: minicom and most programs use the base name
// ("LCK..ttyUSB0"); others put the path below /dev with '/' turned into '_' ("LCK..pts_3").
QStringList LockNames(const QString& devicePath) {
    QStringList names;
    for (const QString& path : {devicePath, QFileInfo(devicePath).canonicalFilePath()}) {
        if (path.isEmpty()) continue;
        names << QStringLiteral("LCK..") + QFileInfo(path).fileName();
        if (path.startsWith(QLatin1String("/dev/")))
            names << QStringLiteral("LCK..") + path.mid(5).replace(u'/', u'_');
    }
    names.removeDuplicates();
    return names;
}

std::optional<PortHolder> HolderByLockFile(const QString& devicePath,
                                           const PortHolderSearch& where) {
    for (const QString& dir : where.LockDirs) {
        for (const QString& name : LockNames(devicePath)) {
            QFile lock(dir + u'/' + name);
            if (!lock.open(QIODevice::ReadOnly)) continue;
            bool ok = false;
            const qint64 pid = lock.read(64).trimmed().toLongLong(&ok);
            if (!ok || pid == ::getpid() || !ProcessAlive(pid)) continue;  // stale
            return PortHolder{pid, ProgramName(where.ProcDir, pid)};
        }
    }
    return std::nullopt;
}

// Whether the fdinfo file at `path` names the pseudo-terminal of `ptyIndexLine`.
bool FdInfoNames(const QString& path, const QByteArray& ptyIndexLine) {
    QFile info(path);
    if (!info.open(QIODevice::ReadOnly)) return false;
    bool names = false;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.trimmed() == ptyIndexLine) names = true;
    return names;
}

// What one process holds open: the device itself, and, for a pseudo-terminal's slave, its master.
struct HeldOpen {
    bool opener = false;
    bool master = false;
};

// The descriptors of the process whose /proc folder is `base`; nullopt when they cannot be
// looked into.
std::optional<HeldOpen> HeldOpenBy(const QString& base, dev_t device, bool ptySlave,
                                   const QByteArray& ptyIndexLine) {
    const dir_ptr fds(::opendir(QFile::encodeName(base + QStringLiteral("/fd")).constData()));
    if (!fds) return std::nullopt;
    const int fdsFd = ::dirfd(fds.get());
    HeldOpen held;
    while (const dirent* fd = ::readdir(fds.get())) {
        if (fd->d_name[0] == '.') continue;
        struct stat st {};
        if (::fstatat(fdsFd, fd->d_name, &st, 0) != 0 || !S_ISCHR(st.st_mode)) continue;
        if (st.st_rdev == device) {
            held.opener = true;
        } else if (ptySlave && st.st_rdev == PtyMultiplexer &&
                   FdInfoNames(base + QStringLiteral("/fdinfo/") + QString::fromLatin1(fd->d_name),
                               ptyIndexLine)) {
            held.master = true;
        }
    }
    return held;
}

}  // namespace

std::optional<PortHolder> FindPortHolder(const QString& devicePath, const PortHolderSearch& where) {
    struct stat device {};
    if (::stat(QFile::encodeName(devicePath).constData(), &device) != 0 || !S_ISCHR(device.st_mode))
        return std::nullopt;
    if (auto holder = HolderByLockFile(devicePath, where)) return holder;

    const unsigned major = ::major(device.st_rdev);
    const bool ptySlave = major >= PtySlaveMajorFirst && major <= PtySlaveMajorLast;
    const int ptyIndex =
        ptySlave ? static_cast<int>((major - PtySlaveMajorFirst) * 256 + ::minor(device.st_rdev))
                 : -1;
    const QByteArray ptyIndexLine = "tty-index:\t" + QByteArray::number(ptyIndex);

    const dir_ptr proc(::opendir(QFile::encodeName(where.ProcDir).constData()));
    if (!proc) return std::nullopt;
    const qint64 self = ::getpid();
    while (const dirent* entry = ::readdir(proc.get())) {
        bool numeric = false;
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&numeric);
        if (!numeric || pid == self) continue;
        const QString base = where.ProcDir + u'/' + QString::number(pid);
        // Other users' processes cannot be looked into without privilege; against them the
        // exclusive flag still holds, which binds everyone but root.
        const std::optional<HeldOpen> held =
            HeldOpenBy(base, device.st_rdev, ptySlave, ptyIndexLine);
        if (held && held->opener && !held->master)
            return PortHolder{pid, ProgramName(where.ProcDir, pid)};
    }
    return std::nullopt;
}

}  // namespace lyr
