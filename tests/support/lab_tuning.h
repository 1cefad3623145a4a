#pragma once

#include "lab/lab_model.h"

namespace lyr::test {

// A Lab that gives up an attempt and tries again within a fraction of a second, for tests whose
// broker comes and goes, and that shows a last will at once (the tests of the grace time set
// their own).
inline LabTuning FastLabTuning() {
    LabTuning fast;
    fast.OfflineGraceMs = 0;
    fast.MinRetryMs = 100;
    fast.MaxRetryMs = 300;
    fast.ConnectTimeoutMs = 2000;
    return fast;
}

}  // namespace lyr::test
