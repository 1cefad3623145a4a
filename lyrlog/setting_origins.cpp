/*
 * Explains, for each of port and rate not given on the command line, whether the plan took it from
 * the settings file or from the defaults.
 */
#include "lyrlog/setting_origins.h"

#include <QFileInfo>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

QStringList SettingOrigins(const LyrLogOptions& options, const LyrLogPlan& plan,
                           const QString& settingsPath) {
    const QFileInfo file(settingsPath);
    // A missing file selects the default wording. The absolute path is still filled in.
    const bool fromFile = file.isFile();
    const QString where = file.absoluteFilePath();
    QStringList lines;
    if (!options.Port)
        lines.append(LoadString(fromFile ? IDS_LYRLOG_PORT_FROM : IDS_LYRLOG_PORT_DEFAULT)
                         .arg(plan.Port, where));
    if (!options.BaudRate)
        lines.append(LoadString(fromFile ? IDS_LYRLOG_RATE_FROM : IDS_LYRLOG_RATE_DEFAULT)
                         .arg(QString::number(plan.BaudRate), where));
    return lines;
}

}  // namespace lyr
