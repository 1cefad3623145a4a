#pragma once

#include <QString>
#include <QStringList>

#include "lyrlog/lyrlog_options.h"

namespace lyr {

// Where the plan's port and rate came from when the command line did not give them, one
// sentence each ("Rate 19200 baud from /path/LyrSample.ini."): a service's journal shows them
// beneath a failure, so that a rate taken silently from the window's settings is not a puzzle.
// `settingsPath` is the file the settings were read from; a file that is not there gave the
// defaults. Empty when both were given.
[[nodiscard]] QStringList SettingOrigins(const LyrLogOptions& options, const LyrLogPlan& plan,
                                         const QString& settingsPath);

}  // namespace lyr
