/*
 * Defines the lyr.publish logging category for publishing's messages.
 */
#include "publish/publish_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcPublish, "lyr.publish", QtInfoMsg)

}  // namespace lyr
