#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

#include "platform/serial_device.h"

namespace lyr {

// The termios speed code of one of the meters' rates (9600, 19200, 38400, 115200); B0 for any
// other rate, which the line refuses.
[[nodiscard]] speed_t TermiosSpeed(std::uint32_t baudRate);

// The control flags of `settings`' data bits, parity, stop bits and hardware flow control, with
// the receiver on and the modem-status lines ignored; nothing for a shape no UART has.
[[nodiscard]] std::optional<tcflag_t> TermiosControlFlags(const SerialLineSettings& settings);

}  // namespace lyr
