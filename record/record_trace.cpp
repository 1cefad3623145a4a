/*
 * Defines lcRecord as "lyr.record", with info and above enabled by default.
 */
#include "record/record_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcRecord, "lyr.record", QtInfoMsg)

}  // namespace lyr
