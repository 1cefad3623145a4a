#include "platform/file_descriptor.h"

#include <unistd.h>

namespace lyr {

void FileDescriptor::reset(int fd) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

}  // namespace lyr
