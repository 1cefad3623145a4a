/*
 * Writes a byte array as a file's entire contents through POSIX calls: it creates or truncates the
 * file, loops until every byte is written, and syncs the data to disk before reporting success.
 */
#include "ui/readings_window/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <QFile>

#include "platform/file_descriptor.h"

namespace lyr {

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done,
                                  static_cast<std::size_t>(bytes.size() - done));
        // A write interrupted by a signal is retried from the same offset.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    // A full disk may only show at the close.
    return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

}  // namespace lyr
