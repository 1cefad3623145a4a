#pragma once

#include <QLoggingCategory>

namespace lyr {

// The Lab's view of the broker: each message it leaves aside and why (a forged, stale or
// implausible one, a bench beyond the limit). Never a password. Debug level, off unless the
// logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcLab)

}  // namespace lyr
