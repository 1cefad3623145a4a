#pragma once

#include <QString>

namespace lyr {

// The LibreOffice installation the program was built for (LYR_LIBREOFFICE_DIR of the build,
// /usr/lib/libreoffice on Debian).
inline constexpr char kLibreOfficeDirectory[] = LYR_LIBREOFFICE_DIR;

// The version text ("7.4") of the LibreOffice Calc installed in `installDirectory`, read from
// the installation's registry data (the product's ooSetupVersion) without starting an office.
// Empty when LibreOffice or its Calc module is not installed there.
[[nodiscard]] QString InstalledCalcVersion(const QString& installDirectory);

}  // namespace lyr
