/*
 * Defines the lyr.run category; its debug messages are off by default.
 */
#include "run/run_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcRun, "lyr.run", QtInfoMsg)

}  // namespace lyr
