/*
 * Defines the review logging category, enabled from info level upward by default.
 */
#include "review/review_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcReview, "lyr.review", QtInfoMsg)

}  // namespace lyr
