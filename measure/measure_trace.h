#pragma once

#include <QLoggingCategory>

namespace lyr {

// A run's course on its thread: start and end, the meter lost and back, silent and answering
// again, another meter on the port. Debug level, off unless the logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcMeasure)

}  // namespace lyr
