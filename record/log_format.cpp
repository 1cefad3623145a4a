/*
 * Maps the settings' stored integers onto the typed splittability check.
 */
#include "record/log_format.h"

namespace lyr {

bool IsSplittableLogFormat(int decimal, int separator) {
    return IsSplittableLogFormat(LogDecimalMarkOf(decimal), LogSeparatorOf(separator));
}

}  // namespace lyr
