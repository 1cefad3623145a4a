#pragma once

#include <QLoggingCategory>

namespace lyr {

// A run as the window and lyrlog drive it: the plan it starts with, each recorder's target
// opened or refused, a save that failed and how the run ended. Debug level, off unless the
// logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcRun)

}  // namespace lyr
