#include "platform/virtual_ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include <QFile>

namespace lyr {

namespace {
QString RuntimeBase() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QString::fromLocal8Bit(runtime) + QStringLiteral("/lyrlogger");
    return QStringLiteral("/tmp/lyrlogger-%1").arg(::getuid());
}

// Open-file-description locks: unlike flock, looking at one (F_OFD_GETLK) takes nothing, so a
// port list being made never makes a simulator's start fail; unlike POSIX record locks, they
// conflict within one process too, where the tests run their simulators.
bool LockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool WholeFileLocked(int fd) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
}  // namespace

QString VirtualPortDirectory() { return RuntimeBase() + QStringLiteral("/ports"); }

bool DirectoryIsPrivate(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool VirtualPortDirectoryTrusted() {
    return DirectoryIsPrivate(RuntimeBase()) && DirectoryIsPrivate(VirtualPortDirectory());
}

bool EnsureVirtualPortDirectory() {
    const QByteArray base = QFile::encodeName(RuntimeBase());
    if (::mkdir(base.constData(), 0700) != 0 && errno != EEXIST) return false;
    const QByteArray ports = QFile::encodeName(VirtualPortDirectory());
    if (::mkdir(ports.constData(), 0700) != 0 && errno != EEXIST) return false;
    return VirtualPortDirectoryTrusted();
}

QString VirtualPortLockPath(const QString& linkPath) { return linkPath + QStringLiteral(".lock"); }

bool VirtualPortPublisherAlive(const QString& linkPath) {
    const FileDescriptor lock(::open(QFile::encodeName(VirtualPortLockPath(linkPath)).constData(),
                                     O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return lock && WholeFileLocked(lock.get());
}

bool VirtualPortPublication::Publish(const QString& linkName, const QByteArray& target) {
    Withdraw();
    if (linkName.isEmpty() || linkName.contains(u'/') || !EnsureVirtualPortDirectory())
        return false;
    const QString linkPath = VirtualPortDirectory() + u'/' + linkName;
    const QByteArray link = QFile::encodeName(linkPath);
    const QByteArray lockPath = QFile::encodeName(VirtualPortLockPath(linkPath));

    // A publisher that withdraws removes its lock file before it lets go of the lock: the lock
    // taken here counts only when it is on the file that is still there.
    FileDescriptor lock;
    for (int attempt = 0; attempt < 5 && !lock; ++attempt) {
        FileDescriptor fd(
            ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd) return false;
        if (!LockWholeFile(fd.get())) return false;  // a live publisher holds it
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(lockPath.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            lock = std::move(fd);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!lock) return false;

    struct stat st {};
    if (::lstat(link.constData(), &st) == 0) {
        // With the lock ours, a link of that name is a dead publisher's leftover.
        if (!S_ISLNK(st.st_mode) || ::unlink(link.constData()) != 0) return false;
    }
    if (::symlink(target.constData(), link.constData()) != 0) {
        ::unlink(lockPath.constData());
        return false;
    }
    m_lock = std::move(lock);
    m_linkPath = linkPath;
    m_target = target;
    return true;
}

void VirtualPortPublication::Withdraw() {
    if (!m_lock) return;
    const QByteArray link = QFile::encodeName(m_linkPath);
    std::array<char, 256> pointed{};
    const ssize_t n = ::readlink(link.constData(), pointed.data(), pointed.size() - 1);
    if (n > 0 && QByteArray(pointed.data(), n) == m_target) ::unlink(link.constData());
    ::unlink(QFile::encodeName(VirtualPortLockPath(m_linkPath)).constData());
    m_lock.reset();
    m_linkPath.clear();
    m_target.clear();
}

}  // namespace lyr
