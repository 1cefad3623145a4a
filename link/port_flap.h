#pragma once

#include "link/meter_comm.h"

namespace lyr {

// Whether a failed connect (`connectResult` of CMeasThread::ConnectInstrument: 1 the port did not
// open, 2 no meter answered) met a port that came and went, as a loose cable or plug makes it:
// the line hung up while the meter was being identified, or the port was missing at the open and
// is back within half a second (a cable that drops out for a tenth of a second). Then the
// operator is told so rather than "No response." or "Failed to open COM port.". Waits up to half
// a second, only for a port that was missing.
[[nodiscard]] bool PortCameAndWent(const CMeterComm& link, int connectResult);

}  // namespace lyr
