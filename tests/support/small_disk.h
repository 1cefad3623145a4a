#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "platform/file_descriptor.h"

namespace lyr::test {

// A tmpfs of the test's own, one page of it left free, so the log fills it after a few hundred
// lines. `room`, as mount(8) takes a size: a database needs more room than a log before it can
// start. Needs the right to mount (root in CI); skipped otherwise.
class SmallDisk {
  public:
    explicit SmallDisk(const char* room = "64k") {
        if (!dir.isValid()) return;
        const QByteArray path = QFile::encodeName(dir.path());
        const QByteArray options = QByteArray("size=") + room;
        if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            error = std::strerror(errno);
            return;
        }
        mounted = true;
        // Fill it, then give back one page: whatever is written next finds the disk full soon.
        const QByteArray filler = QFile::encodeName(dir.filePath("filler"));
        FileDescriptor fd(::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const QByteArray block(4096, 'x');
        off_t size = 0;
        for (;;) {
            const ssize_t n = ::write(fd.get(), block.constData(), block.size());
            if (n <= 0) break;
            size += n;
        }
        if (::ftruncate(fd.get(), std::max<off_t>(0, size - 4096)) != 0) error = "ftruncate";
    }
    ~SmallDisk() {
        if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    [[nodiscard]] QString FilePath(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    bool mounted = false;
    std::string error;
};

}  // namespace lyr::test
