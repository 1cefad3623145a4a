/*
 * Relays bytes between a client and a simulated meter while timing the fetch exchanges. Start
 * opens the meter's port raw at the baud rate, makes a pty whose slave name is published under a
 * link path for the client, and starts Run on its own thread. Run writes meter bytes straight to
 * the pty master, but holds each client byte until its wire time is over before writing it to the
 * meter. Complete lines on both sides are scanned: a client line with FETC records a query time,
 * and the meter's next complete line records a reply time. Those time lists are the only state
 * other threads read, under m_mutex.
 */
#include "bench/program/wire_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <QFile>

#include "platform/termios_serial_device.h"
#include "platform/virtual_ports.h"

namespace lyr::bench {
namespace {

bool MakeRaw(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    // With VMIN and VTIME at 0 a read returns at once with whatever is there, so the non-blocking
    // poll loop never stalls in read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // B0 leaves the line's speeds as they were; Start itself refuses B0 before getting here.
    if (speed != B0 && (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0))
        return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Numbers the relays of this process, so each published name, bench-relay-<pid>-<n>, differs from
// the others.
std::atomic<int> g_relayCounter{0};

}  // namespace

WireRelay::WireRelay(QString meterPort, quint32 baudRate, bool paceQueries)
    : m_meterPort(std::move(meterPort)), m_baudRate(baudRate), m_paceQueries(paceQueries) {}

// Stops Run through the eventfd and joins it before withdrawing the link and closing the
// descriptors Run uses; after a failed Start no thread runs, so joinable() is false.
WireRelay::~WireRelay() {
    m_stop = true;
    if (m_wake >= 0) (void)::eventfd_write(m_wake, 1);
    if (m_thread.joinable()) m_thread.join();
    m_published.Withdraw();
    for (int* fd : {&m_meterFd, &m_master, &m_slave, &m_wake}) CloseFd(*fd);
}

bool WireRelay::Start() {
    const speed_t speed = TermiosSpeed(m_baudRate);
    if (speed == B0) return false;
    // The simulator answers only while its line runs at its baud rate, so the relay's end of
    // the meter's line is set to that rate, whatever the client sets on its own end.
    m_meterFd =
        ::open(m_meterPort.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // On any failure here the descriptors already opened stay set and are closed only by the
    // destructor.
    if (m_meterFd < 0 || !MakeRaw(m_meterFd, speed)) return false;
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) return false;
    if (!MakeRaw(m_slave, speed)) return false;
    for (int fd : {m_master, m_slave})
        (void)::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    (void)::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) return false;

    std::array<char, 128> slaveName{};
    if (::ptsname_r(m_master, slaveName.data(), slaveName.size()) != 0) return false;
    if (!m_published.Publish(
            QStringLiteral("bench-relay-%1-%2").arg(::getpid()).arg(++g_relayCounter),
            QByteArray(slaveName.data())))
        return false;
    m_linkPath = m_published.LinkPath();
    m_thread = std::thread([this] { Run(); });
    return true;
}

std::vector<WireRelay::Clock::time_point> WireRelay::FetchReplyTimes() const {
    std::lock_guard lock(m_mutex);
    return m_fetchReplyTimes;
}

std::vector<WireRelay::Clock::time_point> WireRelay::FetchQueryTimes() const {
    std::lock_guard lock(m_mutex);
    return m_fetchQueryTimes;
}

void WireRelay::Run() {
    std::array<char, 4096> buffer{};
    while (!m_stop) {
        Clock::time_point now = Clock::now();
        auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(100));
        // The poll waits at most 100 ms, less when a held byte falls due sooner; an overdue byte
        // clamps the wait to 0.
        if (m_heldFirst < m_held.size())
            wait = std::clamp<std::chrono::nanoseconds>(m_held[m_heldFirst].due - now,
                                                        std::chrono::nanoseconds(0), wait);
        timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000),
                    static_cast<long>(wait.count() % 1'000'000'000)};
        std::array<pollfd, 3> fds{
            {{m_wake, POLLIN, 0}, {m_master, POLLIN, 0}, {m_meterFd, POLLIN, 0}}};
        // An interrupted poll goes round again; any other poll error ends the relay thread.
        if (::ppoll(fds.data(), fds.size(), &ts, nullptr) < 0 && errno != EINTR) break;
        if (m_stop) break;
        now = Clock::now();

        // The meter's bytes first: they are already late by their own wire time.
        if (fds[2].revents & POLLIN) {
            const ssize_t got = ::read(m_meterFd, buffer.data(), buffer.size());
            if (got > 0) FromMeter(buffer.data(), got);
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t got = ::read(m_master, buffer.data(), buffer.size());
            if (got > 0) FromClient(buffer.data(), got, now);
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // never spin on it
        }

        // Client bytes whose wire time is over go to the meter.
        now = Clock::now();
        // Held bytes are due in order, so the due ones form a run from m_heldFirst that is sent in
        // one write.
        std::size_t due = m_heldFirst;
        while (due < m_held.size() && m_held[due].due <= now) ++due;
        if (due > m_heldFirst) {
            QByteArray out;
            for (std::size_t i = m_heldFirst; i < due; ++i) out.append(m_held[i].byte);
            // A meter side that is gone loses the bytes, as a cut wire would. (A cast to void
            // does not silence warn_unused_result, which _FORTIFY_SOURCE puts on write.)
            [[maybe_unused]] const ssize_t written =
                ::write(m_meterFd, out.constData(), static_cast<size_t>(out.size()));
            m_heldFirst = due;
            // The queue is emptied only once all of it is sent, so m_heldFirst keeps indexing into
            // a queue that only grows in between.
            if (m_heldFirst == m_held.size()) {
                m_held.clear();
                m_heldFirst = 0;
            }
        }
    }
}

void WireRelay::FromClient(const char* data, long size, Clock::time_point now) {
    // Ten bit times per byte: at 9600 baud 1,041,666 ns (about 1.04 ms), at 115200 baud 86,805 ns.
    const auto byteTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(10'000'000'000LL / m_baudRate));
    for (long i = 0; i < size; ++i) {
        if (m_paceQueries) {
            // A burst is queued back to back: three bytes read together at time t at 9600 baud
            // fall due at about t+1.04, t+2.08 and t+3.13 ms.
            m_wireFreeAt = std::max(m_wireFreeAt, now) + byteTime;
            m_held.push_back({data[i], m_wireFreeAt});
        } else {
            m_held.push_back({data[i], now});
        }
        m_clientLine.append(data[i]);
        if (data[i] != '\n') continue;
        const QByteArray line = m_clientLine.toUpper();
        // Upper-casing makes the match case-blind, and FETC is tested before '?', so a fetch query
        // with '?' in it still counts as a fetch.
        if (line.contains("FETC")) {
            m_awaiting = Awaiting::Fetch;
            // Keeps the length of the latest fetch line, its line feed included.
            m_fetchQueryBytes = static_cast<int>(m_clientLine.size());
            std::lock_guard lock(m_mutex);
            m_fetchQueryTimes.push_back(now);
        } else if (line.contains('?')) {
            m_awaiting = Awaiting::Other;
        }
        m_clientLine.clear();
    }
}

void WireRelay::FromMeter(const char* data, long size) {
    // Passed on byte run by byte run as read; the master of a pty takes a few kilobytes at once.
    long written = 0;
    while (written < size) {
        const ssize_t n = ::write(m_master, data + written, static_cast<size_t>(size - written));
        if (n < 0) {
            // A full master is retried every 100 µs; any other write error drops the rest of the
            // run and records no time for it.
            if (errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            return;
        }
        written += n;
    }
    // Taken after the whole run reached the pty, so a reply's time is when its last byte arrived
    // there.
    const Clock::time_point now = Clock::now();
    for (long i = 0; i < size; ++i) {
        m_meterLine.append(data[i]);
        if (data[i] != '\n') continue;
        if (m_awaiting == Awaiting::Fetch) {
            m_fetchReplyBytes = static_cast<int>(m_meterLine.size());
            std::lock_guard lock(m_mutex);
            m_fetchReplyTimes.push_back(now);
        }
        // Any complete meter line ends the wait, so only the first line after a fetch is timed,
        // and replies to other queries never are.
        m_awaiting = Awaiting::Nothing;
        m_meterLine.clear();
    }
}

}  // namespace lyr::bench
