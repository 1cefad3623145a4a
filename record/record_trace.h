#pragma once

#include <QLoggingCategory>

namespace lyr {

// The text log file: opened, closed, a line that could not be written, with the system's
// reason. Never the readings themselves: the file holds them. Debug level, off unless the
// logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcRecord)

}  // namespace lyr
