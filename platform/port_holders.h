#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace lyr {

// Another process that holds a port: its program name (as /proc/<pid>/comm gives it) and pid.
struct PortHolder {
    qint64 Pid = 0;
    QString Program;
};

// Where the search looks; tests point it at folders of their own.
struct PortHolderSearch {
    QString ProcDir = QStringLiteral("/proc");
    // Folders of the UUCP lock files (LCK..ttyUSB0 holding the holder's pid in ASCII) that
    // terminal programs such as minicom leave while they use a port.
    QStringList LockDirs = {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
};

// Another live process that uses the tty at `devicePath`: one named by a UUCP lock file (a lock
// whose pid is dead is stale and ignored), or one that has the tty open, found among the open
// descriptors of every process by device number. flock and TIOCEXCL stop only programs that use
// them (TIOCEXCL never stops root); a terminal program, a getty or a plain open() is found here.
// This process never counts, and neither does the process that holds the master of a
// pseudo-terminal: the meter simulator keeps a slave descriptor of its own beside its master.
[[nodiscard]] std::optional<PortHolder> FindPortHolder(const QString& devicePath,
                                                       const PortHolderSearch& where = {});

}  // namespace lyr
