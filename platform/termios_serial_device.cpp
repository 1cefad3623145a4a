#include "platform/termios_serial_device.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <QByteArray>
#include <QFile>

#include "platform/file_descriptor.h"
#include "platform/port_holders.h"

namespace lyr {

namespace {

// Pseudo-terminals (the simulator, test peers) refuse modem-control ioctls; a refusal of that
// kind means "no modem lines here", not a broken line.
bool ModemControlRefused(int error) {
    return error == ENOTTY || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

bool SetModemLine(int fd, unsigned long request, int line) {
    if (::ioctl(fd, request, &line) == 0) return true;
    return ModemControlRefused(errno);
}

// The errors with which a tty answers once its device has gone (a USB adapter unplugged) or its
// other side has hung up (a pty whose master closed).
bool DeviceGone(int error) { return error == EIO || error == ENODEV || error == ENXIO; }

// USB serial adapters hold received bytes back until their buffer fills or a latency timer runs
// out (16 ms on FTDI chips); low-latency mode sets that timer to 1 ms. True when this call set
// the flag (it is taken back at close). A port that refuses (a pty, a plain UART driver without
// the flag) is used as it is.
bool EnterLowLatency(int fd) {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return false;
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) return false;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

void LeaveLowLatency(int fd) {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
    serial.flags &= ~ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &serial);
}

class TermiosSerialDevice final : public ISerialDevice {
  public:
    bool Open(const QString& path) override {
        Close();
        m_openError = {};
        const QByteArray native = QFile::encodeName(path);
        // O_NONBLOCK only for the open itself: without CLOCAL yet, a real UART's open would
        // otherwise wait for carrier detect, which a meter never raises.
        FileDescriptor fd(::open(native.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        if (!fd) return Refuse(errno);
        if (!::isatty(fd.get())) return Refuse(ENOTTY);
        termios before{};
        if (::tcgetattr(fd.get(), &before) != 0) return Refuse(errno);
        // Three guards, because each stops only some: flock binds those who ask, TIOCEXCL binds
        // everyone but root, and only the look at the other processes' descriptors and at the
        // UUCP locks finds a terminal program, a getty or a plain open().
        // The lock first: a port that someone else holds must keep its exclusive flag.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            (void)NameHolder(path);  // for the window: who holds it
            return Refuse(error);
        }
        // Before our own exclusive flag, which would otherwise have to be taken back from a
        // port that someone else may have marked exclusive itself.
        if (NameHolder(path)) return Refuse(EBUSY);
        if (::ioctl(fd.get(), TIOCEXCL) != 0) return Refuse(errno);
        m_fd = std::move(fd);
        m_settingsAtOpen = before;
        m_path = native;
        m_lost = false;
        struct stat opened {};
        m_device = ::fstat(m_fd.get(), &opened) == 0 ? opened.st_rdev : 0;
        m_lowLatencySet = EnterLowLatency(m_fd.get());
        const int flags = ::fcntl(m_fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(m_fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            Close();
            return Refuse(error);
        }
        return true;
    }

    PortOpenError LastOpenError() const override { return m_openError; }

    bool Configure(const SerialLineSettings& settings) override {
        const speed_t speed = TermiosSpeed(settings.BaudRate);
        const std::optional<tcflag_t> cflag = TermiosControlFlags(settings);
        if (!m_fd || speed == B0 || !cflag) return false;
        const tcflag_t iflag = settings.XonXoffFlowControl ? (IXON | IXOFF) : 0;
        termios tio{};
        if (::tcgetattr(m_fd.get(), &tio) != 0) return false;
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
        tio.c_cflag |= *cflag;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_iflag |= iflag;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return false;
        if (::tcsetattr(m_fd.get(), TCSANOW, &tio) != 0) return false;

        // tcsetattr succeeds when any one of the changes was taken; only reading back shows
        // whether the line runs as asked.
        termios back{};
        if (::tcgetattr(m_fd.get(), &back) != 0) return false;
        if (::cfgetispeed(&back) != speed || ::cfgetospeed(&back) != speed) return false;
        const tcflag_t cflagMask =
            CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL | CLOCAL | CREAD;
        if ((back.c_cflag & cflagMask) != *cflag) return false;
        if ((back.c_iflag & (IXON | IXOFF)) != iflag) return false;
        return back.c_cc[VMIN] == 0 && back.c_cc[VTIME] == 0;
    }

    bool SetModemLines(bool rtsOn, bool dtrOn) override {
        if (!m_fd) return false;
        return SetModemLine(m_fd.get(), rtsOn ? TIOCMBIS : TIOCMBIC, TIOCM_RTS) &&
               SetModemLine(m_fd.get(), dtrOn ? TIOCMBIS : TIOCMBIC, TIOCM_DTR);
    }

    // Only the input is discarded. Windows' purge also drops unsent output, which there is
    // harmless because a synchronous write returns once the driver has sent the line; here
    // write() returns as soon as the line is queued, so dropping output would cut off the tail
    // of the previous command (two commands sent back to back arrive as one, or not at all).
    bool Purge() override { return m_fd && ::tcflush(m_fd.get(), TCIFLUSH) == 0; }

    bool BytesWaiting(std::uint32_t& count) override {
        count = 0;
        int waiting = 0;
        if (!m_fd) return false;
        if (::ioctl(m_fd.get(), FIONREAD, &waiting) != 0) return NoteError(errno);
        if (waiting < 0) return false;
        count = static_cast<std::uint32_t>(waiting);
        return true;
    }

    std::int64_t Read(std::span<char> buffer) override {
        if (!m_fd) return -1;
        for (;;) {
            const ssize_t n = ::read(m_fd.get(), buffer.data(), buffer.size());
            if (n >= 0) return n;
            if (errno != EINTR) {
                (void)NoteError(errno);
                return -1;
            }
        }
    }

    bool Write(std::span<const char> data) override {
        if (!m_fd) return false;
        while (!data.empty()) {
            const ssize_t n = ::write(m_fd.get(), data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return NoteError(errno);
            if (n == 0) return false;
            data = data.subspan(static_cast<std::size_t>(n));
        }
        return true;
    }

    void Close() override {
        if (!m_fd) return;
        // The tty is left as it was found: a port that turns out to be someone's terminal (or a
        // console a search probed) must not stay raw at the meter's rate. TCSANOW, because
        // waiting for output to drain could hang on a line that nobody reads.
        (void)::tcsetattr(m_fd.get(), TCSANOW, &m_settingsAtOpen);
        // The exclusive flag belongs to the tty, not to this descriptor: a pty stays alive while
        // its other end holds a descriptor (the simulator does), and the flag would then lock out
        // every later open, ours included.
        (void)::ioctl(m_fd.get(), TIOCNXCL);
        if (m_lowLatencySet) LeaveLowLatency(m_fd.get());
        m_lowLatencySet = false;
        m_fd.reset();
    }

    bool LineLost() override {
        if (!m_fd || m_lost) return m_lost;
        pollfd p{m_fd.get(), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            m_lost = true;
        } else {
            // An adapter can vanish without its tty reporting hang-up at once; its node goes, or
            // (a virtual port) the name comes to lead to another device.
            struct stat named {};
            m_lost = ::stat(m_path.constData(), &named) != 0 || named.st_rdev != m_device;
        }
        return m_lost;
    }

    bool IsOpen() const override { return m_fd.valid(); }

    bool WaitForInput(std::uint32_t timeoutMs) override {
        if (!m_fd) return ISerialDevice::WaitForInput(timeoutMs);
        pollfd p{m_fd.get(), POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&p, 1, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 60000)));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) return false;
        std::uint32_t count = 0;
        if (ready > 0 && (p.revents & POLLIN) != 0 && BytesWaiting(count) && count > 0) return true;
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) m_lost = true;
        // Hung up (an unplugged adapter, a simulator that closed its side) or failed: poll would
        // answer at once from now on.
        return ISerialDevice::WaitForInput(timeoutMs);
    }

  private:
    // True when another process holds the port; its name and pid go into the open error.
    bool NameHolder(const QString& path) {
        const std::optional<PortHolder> holder = FindPortHolder(path);
        if (!holder) return false;
        m_openError.HolderName = holder->Program;
        m_openError.HolderPid = holder->Pid;
        return true;
    }

    // Always false, the result of the failed call: an error that says the device has gone marks
    // the line lost, any other is a plain failure.
    bool NoteError(int error) {
        if (DeviceGone(error)) m_lost = true;
        return false;
    }

    bool Refuse(int error) {
        m_openError.Cause = error != 0 ? error : EIO;
        return false;
    }

    FileDescriptor m_fd;
    termios m_settingsAtOpen{};  // restored at close
    QByteArray m_path;           // as opened: a link of a virtual port stays a link
    dev_t m_device = 0;          // the device opened, to know the node still leads to it
    bool m_lowLatencySet = false;
    bool m_lost = false;  // see LineLost; the caller serialises every call (the link's PortLock)
    PortOpenError m_openError;
};

}  // namespace

speed_t TermiosSpeed(std::uint32_t baudRate) {
    switch (baudRate) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

std::optional<tcflag_t> TermiosControlFlags(const SerialLineSettings& settings) {
    tcflag_t flags = CLOCAL | CREAD;
    switch (settings.ByteSize) {
        case 5:
            flags |= CS5;
            break;
        case 6:
            flags |= CS6;
            break;
        case 7:
            flags |= CS7;
            break;
        case 8:
            flags |= CS8;
            break;
        default:
            return std::nullopt;
    }
    if (settings.Parity == Parity::Odd) flags |= PARENB | PARODD;
    if (settings.Parity == Parity::Even) flags |= PARENB;
    if (settings.StopBits == 2) {
        flags |= CSTOPB;
    } else if (settings.StopBits != 1) {
        return std::nullopt;
    }
    if (settings.RtsCtsFlowControl) flags |= CRTSCTS;
    return flags;
}

std::unique_ptr<ISerialDevice> MakeTermiosSerialDevice() {
    return std::make_unique<TermiosSerialDevice>();
}

}  // namespace lyr
