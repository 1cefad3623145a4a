#pragma once

#include <cstdint>

#include "link/meter_comm.h"

namespace lyr {

// The step of a connect that failed: the port did not open, or it opened and no meter answered
// the identification.
enum class FailedConnectStep : std::uint8_t { Open, Identify };

// Whether a failed connect met a port that came and went, as a loose cable or plug makes it: the
// line hung up while the meter was being identified, or the port was missing at the open and is
// back within half a second (a cable that drops out for a tenth of a second). Then the operator
// is told so rather than "No response." or "Failed to open COM port.". Waits up to half a
// second, only for a port that was missing.
[[nodiscard]] bool PortCameAndWent(const CMeterComm& link, FailedConnectStep failedStep);

}  // namespace lyr
