#pragma once

#include <QLoggingCategory>

namespace lyr {

// The windows: the settings file read and written, a window placed, a dialog's change applied.
// Debug level, off unless the logging rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace lyr
