#pragma once

#include <QByteArray>
#include <QString>

#include "platform/file_descriptor.h"

namespace lyr {

// Directory where simulated meters publish their ports as symbolic links to pseudo-terminals:
// $XDG_RUNTIME_DIR/lyrlogger/ports, or /tmp/lyrlogger-<uid>/ports when that variable is unset.
// The directory is not created here.
[[nodiscard]] QString VirtualPortDirectory();

// Creates the virtual port directory (mode 0700 for the per-user parent) when missing; true when
// it is there and trusted (VirtualPortDirectoryTrusted).
[[nodiscard]] bool EnsureVirtualPortDirectory();

// True when `path` is a directory itself (not a link to one) that belongs to this user and that
// nobody else may write to.
[[nodiscard]] bool DirectoryIsPrivate(const QString& path);

// True when the per-user parent and the ports directory are both private. In /tmp another user
// could have made them first and planted links in them; such links are never offered.
[[nodiscard]] bool VirtualPortDirectoryTrusted();

// The lock file that a live publisher holds beside its link.
[[nodiscard]] QString VirtualPortLockPath(const QString& linkPath);

// True while the process that published the link at `linkPath` is alive: it holds the lock of
// the lock file beside the link. A publisher that died (a killed simulator) leaves its link
// behind, and the pty number behind it is soon reused by someone's terminal.
[[nodiscard]] bool VirtualPortPublisherAlive(const QString& linkPath);

// One published virtual port: the link in the virtual port directory and the lock held beside it
// for as long as this object (or the process) lives.
class VirtualPortPublication {
  public:
    VirtualPortPublication() = default;
    ~VirtualPortPublication() { Withdraw(); }
    VirtualPortPublication(const VirtualPortPublication&) = delete;
    VirtualPortPublication& operator=(const VirtualPortPublication&) = delete;

    // Publishes `linkName` pointing at `target` (a pty slave). A link of the same name left by a
    // publisher that died is replaced; a live one belongs to someone else, and the call fails.
    [[nodiscard]] bool Publish(const QString& linkName, const QByteArray& target);
    // Removes the link (only while it still points at our target) and the lock file.
    void Withdraw();
    [[nodiscard]] QString LinkPath() const { return m_linkPath; }

  private:
    FileDescriptor m_lock;
    QString m_linkPath;
    QByteArray m_target;
};

}  // namespace lyr
