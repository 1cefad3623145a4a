#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

#include <QString>

namespace lyr {

// Why the last open of a port failed, kept so that the window can tell the operator. Cause is
// an errno value (0: the open succeeded); when another process holds the port (EBUSY), its
// program name and pid, where known.
struct PortOpenError {
    int Cause = 0;
    QString HolderName;
    qint64 HolderPid = 0;
};

enum class Parity { None, Odd, Even };

// The settings of a serial line. The defaults are the line every ZORVA meter runs: 8 data bits,
// no parity, one stop bit, no flow control, RTS raised and DTR dropped; only the rate varies.
struct SerialLineSettings {
    std::uint32_t BaudRate = 0;
    std::uint8_t ByteSize = 8;  // data bits, 5 to 8
    ::lyr::Parity Parity = Parity::None;
    std::uint8_t StopBits = 1;  // 1 or 2
    bool RtsCtsFlowControl = false;
    bool XonXoffFlowControl = false;
    bool RtsOn = true;
    bool DtrOn = false;
};

// One serial line to a meter. The real implementation drives a tty with termios; tests put an
// in-memory stand-in in its place. Nothing here blocks on the device: reads take only the bytes
// already waiting.
class ISerialDevice {
  public:
    virtual ~ISerialDevice() = default;

    // Opens the tty exclusively: a port that another process holds open fails to open, and a
    // port opened here cannot be opened by anyone else until it is closed.
    [[nodiscard]] virtual bool Open(const QString& path) = 0;
    // Why the last open failed; Cause 0 after a successful one.
    [[nodiscard]] virtual PortOpenError LastOpenError() const { return {}; }
    // The rate, data bits, parity, stop bits and flow control of `settings` (its modem lines are
    // SetModemLines' part); always raw, reads never wait, no hang-up on close. Only 9600, 19200,
    // 38400 and 115200 are accepted, and the settings are read back to confirm the line took them.
    [[nodiscard]] virtual bool Configure(const SerialLineSettings& settings) = 0;
    // Raises or drops RTS and DTR. A line without modem-control lines (a pseudo-terminal, an
    // in-memory stand-in) has nothing to set, which is no failure.
    [[nodiscard]] virtual bool SetModemLines(bool rtsOn, bool dtrOn) {
        (void)rtsOn;
        (void)dtrOn;
        return true;
    }
    // Discards unread input (never unsent output: see the implementation).
    virtual bool Purge() = 0;
    // Number of received bytes waiting to be read; false when the query fails.
    [[nodiscard]] virtual bool BytesWaiting(std::uint32_t& count) = 0;
    // Reads at most buffer.size() bytes that are waiting; the count read, or -1 on an error.
    [[nodiscard]] virtual std::int64_t Read(std::span<char> buffer) = 0;
    // Writes every byte; false on an error or when the line took fewer bytes.
    [[nodiscard]] virtual bool Write(std::span<const char> data) = 0;
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    // True once the line is gone: an unplugged adapter, a simulator that closed its side. A read,
    // write or byte count failed with EIO, ENODEV or ENXIO, a wait saw hang-up, or the device
    // node no longer leads to the device that was opened (removed, or a new device under the
    // name). Looks without waiting; stays true until the next Open. A meter that merely does not
    // answer leaves it false.
    [[nodiscard]] virtual bool LineLost() { return false; }
    // Waits until input is waiting or `timeoutMs` has passed; true when input is waiting. A
    // line that has hung up, or a device that cannot wait, paces the caller with a 1 ms sleep
    // instead of returning at once for ever.
    virtual bool WaitForInput(std::uint32_t timeoutMs) {
        (void)timeoutMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::uint32_t count = 0;
        return BytesWaiting(count) && count > 0;
    }
};

// The termios implementation.
[[nodiscard]] std::unique_ptr<ISerialDevice> MakeTermiosSerialDevice();

}  // namespace lyr
