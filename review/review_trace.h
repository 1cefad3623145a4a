#pragma once

#include <QLoggingCategory>

namespace lyr {

// A saved log read back: the layout taken (separator, decimal mark, columns) and the lines it
// could not read. Debug level, off unless the logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcReview)

}  // namespace lyr
