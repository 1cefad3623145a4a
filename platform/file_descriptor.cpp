/*
 * Closes any descriptor already held before adopting the new one.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>

namespace lyr {

void FileDescriptor::reset(int fd) noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

}  // namespace lyr
