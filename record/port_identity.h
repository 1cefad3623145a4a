#pragma once

#include <QString>

#include "platform/port_watcher.h"
#include "record/profile.h"

namespace lyr {

// The identity of the port the last run used, kept in a section of its own of the settings file
// (after the program's own sections), so that a USB adapter that comes back under another
// kernel name at the next start is still found.
struct RememberedPort {
    QString PortName;  // the port name the identity was taken from
    PortIdentity Identity;
};

// Empty (no PortName) when the file holds none.
[[nodiscard]] RememberedPort LoadRememberedPort(const CIniProfile& profile);
// True when every key was written.
[[nodiscard]] bool SaveRememberedPort(CIniProfile& profile, const RememberedPort& port);

// The port to select at start-up: `configured` itself when it is among `present`; else, when the
// remembered identity belongs to `configured` and a port with that identity is present under
// another name (`find` looks it up, FindPortWithIdentity by default), that name; else
// `configured` unchanged.
[[nodiscard]] QString PortToSelect(const QString& configured, const QStringList& present,
                                   const RememberedPort& remembered,
                                   QString (*find)(const PortIdentity&) = FindPortWithIdentity);

}  // namespace lyr
