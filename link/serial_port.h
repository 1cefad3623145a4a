#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QString>

#include "platform/serial_device.h"

namespace lyr {

// The low-level channel: owns one serial device and its line settings. Open, Close and
// DrainInput take PortLock too, so that no caller can close or reopen the port under an exchange
// of the other thread (a run's thread may still sit in a blocking receive while the window
// closes the port).
class CSerialPort {
  public:
    explicit CSerialPort(std::unique_ptr<ISerialDevice> device);
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Fails without changing anything when a port is already open; any other failure leaves the
    // port closed.
    [[nodiscard]] bool Open(const QString& devicePath, quint32 baudRate);
    void Close();
    // Reads and discards input until a 10 ms pause passes with nothing waiting, for at most
    // one second.
    void DrainInput();

    // The counterpart of a valid handle.
    [[nodiscard]] bool HandleValid() const { return Handle->IsOpen(); }

    // The path that was opened; empty while closed. A non-empty path means "a port is open".
    QString DevicePath;
    // The line settings applied at open: the meters' line (the defaults of SerialLineSettings)
    // at the rate asked for.
    SerialLineSettings LineSettings;
    // Why the last open failed (Cause 0 after a successful one), with the program and pid of
    // another process that holds the port, for the window to show.
    PortOpenError LastOpenError;

    // Protects the device's input and output and its opening and closing, and with them what
    // CMeterComm keeps of the line's state (the members it marks "Under PortLock"): held by Open,
    // Close and DrainInput, by SendCommand and SendLineEnd during purge and write, by PollReply
    // for one chunk, by ReceiveReply for its whole wait. Re-entrant.
    std::recursive_mutex PortLock;

    // Waits up to `timeoutMs` for input to arrive (at least 1 ms when the port is closed or has
    // hung up); true when input is waiting. Takes no lock: it reads nothing.
    bool WaitForInput(quint32 timeoutMs);

  protected:
    // The waiting byte count; 0 when closed or when the query fails.
    quint32 QueryBytesWaiting();

    // Stands where the Windows handle stood; it is open exactly while the handle would be valid.
    std::unique_ptr<ISerialDevice> Handle;
};

}  // namespace lyr
