#pragma once

#include <QLoggingCategory>

namespace lyr {

// Publishing to the broker: the outbox opened, compacted or refusing, the connection's attempts,
// refusals and losses. Never a password, never the readings themselves. Debug level, off unless
// the logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcPublish)

}  // namespace lyr
