#include "record/log_format.h"

namespace lyr {

bool IsSplittableLogFormat(int decimal, int separator) { return !(decimal == 1 && separator == 0); }

}  // namespace lyr
