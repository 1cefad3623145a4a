#pragma once

#include <QLoggingCategory>

namespace lyr {

// The spreadsheet: the office found running or started, the connection made or not, and every
// failure of the automation with the office's own words. Debug level, off unless the logging
// rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcCalc)

}  // namespace lyr
