/*
 * Defines lcCalc ("lyr.calc"), whose debug messages stay off by default.
 */
#include "record/calc/calc_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcCalc, "lyr.calc", QtInfoMsg)

}  // namespace lyr
