/*
 * Owns one POSIX file descriptor and closes it on destruction or reset. Copies are forbidden, and
 * a move or release passes it on, leaving -1 behind.
 */
#pragma once

namespace lyr {

// A file descriptor that closes itself; -1 while it holds none.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    // Takes ownership; any negative value counts as holding none.
    explicit FileDescriptor(int fd) noexcept : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    [[nodiscard]] int get() const noexcept { return m_fd; }
    [[nodiscard]] bool valid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return valid(); }
    // Hands the descriptor to the caller without closing it.
    [[nodiscard]] int release() noexcept {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept;

  private:
    int m_fd = -1;
};

}  // namespace lyr
