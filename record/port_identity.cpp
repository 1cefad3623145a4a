/*
 * Stores a RememberedPort in the PORT_IDENTITY section and chooses the port to open at start-up.
 * Each row in kRows pairs a key with either a direct member or a member of Identity, and
 * LoadSettingRows and SaveSettingRows go through the rows. PortToSelect calls the lookup only when
 * the remembered identity could explain a missing configured port.
 */
#include "record/port_identity.h"

#include <variant>

#include <QStringList>

#include "record/setting_row.h"

namespace lyr {

namespace {

constexpr const char* kSection = "PORT_IDENTITY";

using R = RememberedPort;
using Of = NestedField<R, PortIdentity, QString>;
using PortIdentityRow = SettingRowOf<R, std::variant<QString R::*, Of>>;

constexpr PortIdentityRow kRows[] = {
    {.section = kSection, .key = "Port", .field = &R::PortName},
    {.section = kSection, .key = "Serial", .field = Of{&R::Identity, &PortIdentity::Serial}},
    {.section = kSection, .key = "Interface", .field = Of{&R::Identity, &PortIdentity::Interface}},
    {.section = kSection, .key = "Path", .field = Of{&R::Identity, &PortIdentity::Path}},
    {.section = kSection,
     .key = "VirtualLink",
     .field = Of{&R::Identity, &PortIdentity::VirtualLink}},
};

}  // namespace

RememberedPort LoadRememberedPort(const CIniProfile& profile) {
    RememberedPort port;
    LoadSettingRows(profile, kRows, port);
    return port;
}

bool SaveRememberedPort(CIniProfile& profile, const RememberedPort& port) {
    // A key refused does not keep the others from helping to find the adapter.
    return SaveSettingRows(profile, kRows, port, AfterRefusal::WriteRest);
}

QString PortToSelect(const QString& configured, const QStringList& present,
                     const RememberedPort& remembered, QString (*find)(const PortIdentity&)) {
    // The lookup runs only when the configured port is absent, was the remembered port, and has an
    // identity: configured "ttyUSB0" absent, remembered "ttyUSB0" with a serial, find gives
    // "ttyUSB1".
    if (present.contains(configured) || remembered.PortName != configured ||
        remembered.Identity.IsEmpty())
        return configured;
    const QString found = find(remembered.Identity);
    // A name that find returns but that is not in present is ignored.
    return !found.isEmpty() && present.contains(found) ? found : configured;
}

}  // namespace lyr
