#pragma once

#include <termios.h>

#include <cstdint>

#include "platform/serial_device.h"

namespace lyr {

// The termios speed code of one of the meters' rates (9600, 19200, 38400, 115200); B0 for any
// other rate, which the line refuses.
[[nodiscard]] speed_t TermiosSpeed(std::uint32_t baudRate);

}  // namespace lyr
