#include "record/port_identity.h"

#include <QStringList>

namespace lyr {

namespace {
const QString kSection = QStringLiteral("PORT_IDENTITY");
}  // namespace

RememberedPort LoadRememberedPort(const CIniProfile& profile) {
    RememberedPort port;
    port.PortName = profile.GetProfileString(kSection, QStringLiteral("Port"));
    port.Identity.Serial = profile.GetProfileString(kSection, QStringLiteral("Serial"));
    port.Identity.Interface = profile.GetProfileString(kSection, QStringLiteral("Interface"));
    port.Identity.Path = profile.GetProfileString(kSection, QStringLiteral("Path"));
    port.Identity.VirtualLink = profile.GetProfileString(kSection, QStringLiteral("VirtualLink"));
    return port;
}

bool SaveRememberedPort(CIniProfile& profile, const RememberedPort& port) {
    bool written = profile.WriteProfileString(kSection, QStringLiteral("Port"), port.PortName);
    written =
        profile.WriteProfileString(kSection, QStringLiteral("Serial"), port.Identity.Serial) &&
        written;
    written = profile.WriteProfileString(kSection, QStringLiteral("Interface"),
                                         port.Identity.Interface) &&
              written;
    written =
        profile.WriteProfileString(kSection, QStringLiteral("Path"), port.Identity.Path) && written;
    written = profile.WriteProfileString(kSection, QStringLiteral("VirtualLink"),
                                         port.Identity.VirtualLink) &&
              written;
    return written;
}

QString PortToSelect(const QString& configured, const QStringList& present,
                     const RememberedPort& remembered, QString (*find)(const PortIdentity&)) {
    if (present.contains(configured) || remembered.PortName != configured ||
        remembered.Identity.IsEmpty())
        return configured;
    const QString found = find(remembered.Identity);
    return !found.isEmpty() && present.contains(found) ? found : configured;
}

}  // namespace lyr
