/*
 * Defines the lyr.measure logging category; its debug messages stay off by default.
 */
#include "measure/measure_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcMeasure, "lyr.measure", QtInfoMsg)

}  // namespace lyr
