/*
 * Defines the Lab's logging category, showing info and above by default.
 */
#include "lab/lab_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcLab, "lyr.lab", QtInfoMsg)

}  // namespace lyr
