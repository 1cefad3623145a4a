#include "ui/ui_trace.h"

namespace lyr {

Q_LOGGING_CATEGORY(lcUi, "lyr.ui", QtInfoMsg)

}  // namespace lyr
