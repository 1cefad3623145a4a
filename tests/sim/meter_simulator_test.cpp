/*
 * Tests a simulated serial meter reached through a pseudo-terminal. The meter answers only at its
 * configured baud rate and shapes replies by model family. It holds reads until an external
 * trigger, can distort its reply bytes, and can be unplugged, replugged or hung up; it also runs
 * as a separate program. Client opens the port name the simulator publishes and talks to it the
 * way the logger does. Client reads either one line or everything that arrives in a window, and
 * the silence checks use ReadFor over kSilenceMs. Most tests construct a MeterSimulator, call
 * Start, then open one or more Clients on PortName and compare the received bytes exactly.
 */
#include "sim/meter_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/termios_serial_device.h"

namespace lyr::sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Talks to the port as the logger does: a plain open of the link, raw termios at one rate,
// purge before every write.
class Client {
  public:
    // If the open fails, m_fd stays -1 and m_configured stays false, so Ok() reports the failure;
    // Send and the reads must not be called then.
    Client(const QString& path, quint32 rate) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) return;
        termios tio{};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem status lines and CREAD enables the receiver. Clearing CRTSCTS
        // turns off hardware flow control, and clearing HUPCL stops a close from hanging up the
        // line.
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~(CRTSCTS | HUPCL);
        // With VMIN and VTIME both 0, read returns at once with whatever is buffered, so all
        // waiting happens in WaitReadable's poll and not in the driver.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, TermiosSpeed(rate));
        ::cfsetospeed(&tio, TermiosSpeed(rate));
        // Ok() needs both the open and this call to succeed.
        m_configured = ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
    }
    ~Client() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // The destructor closes m_fd, so a copy would close the same descriptor twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    [[nodiscard]] bool Ok() const { return m_fd >= 0 && m_configured; }
    [[nodiscard]] int Fd() const { return m_fd; }

    // Flushing both directions first drops stale input, such as a late reply to an earlier
    // command, so it cannot be read as this command's answer. The result is true only when the
    // whole line, CR LF included, went out in one write.
    bool Send(const QByteArray& command) {
        ::tcflush(m_fd, TCIOFLUSH);
        const QByteArray line = command + "\r\n";
        return ::write(m_fd, line.constData(), line.size()) == line.size();
    }

    // Bytes up to and including the first CR and LF (in either order); empty on time-out.
    QByteArray ReadLine(int timeoutMs = 3000) {
        // The loop checks for CR and LF anywhere in the buffer before each wait, and the return
        // checks again after the deadline. Any bytes before or after the line come back too, which
        // the garbage and endless-line tests rely on. "\n\r" counts as a line as well.
        QByteArray got;
        const auto end = Clock::now() + milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (got.contains('\r') && got.contains('\n')) return got;
            if (!WaitReadable(end)) break;
            char buffer[256];
            // A read of 0 or less after poll reported input means a hang-up or an error, so the
            // loop stops instead of spinning.
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, n);
            // m_reads counts only reads that delivered bytes; the chunked-reply test uses it to
            // see the reply arrive in pieces.
            ++m_reads;
        }
        return (got.contains('\r') && got.contains('\n')) ? got : QByteArray();
    }

    // Everything that arrives within the time (for silence and endless lines).
    QByteArray ReadFor(int ms) {
        QByteArray got;
        const auto end = Clock::now() + milliseconds(ms);
        // This keeps reading until no byte arrives before the deadline. A steady stream is
        // therefore collected for the whole window, while silence returns empty only after the
        // full wait.
        while (WaitReadable(end)) {
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, n);
        }
        return got;
    }

    [[nodiscard]] int Reads() const { return m_reads; }

  private:
    bool WaitReadable(Clock::time_point end) {
        // The time left is rounded down to whole milliseconds, so 0 ms left counts as expired. The
        // result is true only when POLLIN is set; a hang-up alone gives false.
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & POLLIN);
    }

    int m_fd = -1;
    bool m_configured = false;
    int m_reads = 0;
};

// Equal min and max make every reading the same value, so the tests can compare exact reply text.
SimConfig FixedValue(const char* model, double value = 1.0012e-3) {
    SimConfig config;
    config.model = model;
    config.valueMin = config.valueMax = value;
    return config;
}

// A meter of `model` on the external trigger source: a read waits for a trigger.
SimConfig ExternalTrigger(const char* model) {
    SimConfig config = FixedValue(model);
    // With the source "EXT", a read is held until Trigger() or a periodic trigger releases it.
    config.triggerSource = "EXT";
    return config;
}

// Long enough that a loaded machine has surely answered if it was going to.
constexpr int kSilenceMs = 400;

// Two clients in turn. The first, at the wrong rate, gets no answer, yet its line is still
// recorded with the rate it used. Both lines appear in Received() and in the log file.
TEST(MeterSimulator, AnswersIdentificationOnlyAtItsBaudRateAndRecordsEachLineWithItsRate) {
    QTemporaryDir dir;
    SimConfig config;
    config.baudRate = 19200;
    config.logPath = dir.filePath("rx.log");
    MeterSimulator sim(config);
    ASSERT_TRUE(sim.Start());
    {
        Client client(sim.PortName(), 9600);
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Send("*idn?"));
        EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
    }
    {
        Client client(sim.PortName(), 19200);
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Send("*idn?"));
        EXPECT_EQ(client.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n");
    }
    const QList<ReceivedLine> received = sim.Received();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].line, "*idn?");
    EXPECT_EQ(received[0].baudRate, 9600u);
    EXPECT_EQ(received[1].baudRate, 19200u);

    QFile log(config.logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // trimmed() drops the final newline, so split gives exactly one entry per logged line.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" 9600 *idn?")) << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith(" 19200 *idn?")) << lines[1].constData();
}

struct ReplyCase {
    const char* model;
    double value;
    const char* command;
    const char* reply;  // without CR LF; nullptr: no reply at all
};

// Each ReplyCase configures its own fixed-value simulator, sends one command at 9600 and expects
// either the exact reply or silence.
class ReplyForm : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyForm, FollowsTheModelFamily) {
    const ReplyCase& c = GetParam();
    MeterSimulator sim(FixedValue(c.model, c.value));
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send(c.command));
    if (c.reply) {
        EXPECT_EQ(client.ReadLine(), QByteArray(c.reply) + "\r\n");
    } else {
        EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
    }
}

// In these cases, values 0.9e-3, 1.0012e-3 and 1.2e-3 give LO, IN and HI. The LYR models append
// the limit result after a comma, and the KTV models answer the compound query with a semicolon.
// Lowercase and abbreviated spellings are accepted, unsupported command forms get no reply, and
// the unknown model answers the bare value.
INSTANTIATE_TEST_SUITE_P(
    Families, ReplyForm,
    ::testing::Values(ReplyCase{"LYR101", 1.0012e-3, ":FETC? LIMit", "1.0012E-03,IN"},
                      ReplyCase{"LYR102", 0.9e-3, ":READ? LIMit", "9.0000E-04,LO"},
                      ReplyCase{"LYR102", 1.2e-3, ":fetc? lim", "1.2000E-03,HI"},
                      ReplyCase{"LYR102", 1.0012e-3, ":FETC:TEMP?", "23.5"},
                      ReplyCase{"LYR102", 1.0012e-3, ":FETC?;:CALC:LIM:RES?", nullptr},
                      ReplyCase{"KTV201", 1.0012e-3, ":READ?;:CALC:LIM:RES?", "1.0012E-03;IN"},
                      ReplyCase{"KTV202", 1.2e-3, ":FETC?;:CALC:LIM:RES?", "1.2000E-03;HI"},
                      ReplyCase{"KTV201", 1.0012e-3, ":FETC? TEMP", "1.0012E-03,23.5"},
                      ReplyCase{"KTV201", 1.0012e-3, ":FETC? LIMit", nullptr},
                      ReplyCase{"XYZ999", 1.0012e-3, ":FETC?", "1.0012E-03"},
                      ReplyCase{"XYZ999", 1.0012e-3, ":READ?", "1.0012E-03"},
                      ReplyCase{"XYZ999", 1.0012e-3, "*IDN?", "ZORVA,XYZ999,A1234567,1.00"},
                      ReplyCase{"LYR102", 1.0012e-3, ":TRIGGER:SOURCE?", "IMM"},
                      ReplyCase{"LYR102", 1.0012e-3, "io:input?", "0"},
                      ReplyCase{"LYR102", 1.0012e-3, ":BOGUS?", nullptr}));

// Waiting until each command is received before the silence check makes sure the silence covers
// all of them, not commands still in transit. The empty command sends a bare CR LF.
TEST(MeterSimulator, CommandsWithoutReplyAndBareLineEndsAreSilent) {
    MeterSimulator sim(FixedValue("KTV201"));
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    for (const char* command :
         {"", ":SYST:COMM:FORM FIX", "SYST:COMM:DATA 0", ":init:cont on", ":trig:sour imm"}) {
        ASSERT_TRUE(client.Send(command));
        ASSERT_TRUE(sim.WaitForReceived(command, 3000)) << command;
    }
    EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
    // The identity query after the silent commands shows the meter still answers normally.
    ASSERT_TRUE(client.Send("*idn?"));
    EXPECT_EQ(client.ReadLine(), "ZORVA,KTV201,A1234567,1.00\r\n");
}

TEST(MeterSimulator, ExternalSourceAnswersReadOnlyAfterTriggerAndAbortCancelsIt) {
    MeterSimulator sim(ExternalTrigger("LYR102"));
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());

    ASSERT_TRUE(client.Send(":trig:sour?"));
    EXPECT_EQ(client.ReadLine(), "EXT\r\n");
    ASSERT_TRUE(client.Send(":READ? LIMit"));
    // Waiting for receipt first means the silence that follows is the held read, not a command
    // still on the wire.
    ASSERT_TRUE(sim.WaitForReceived(":READ? LIMit", 3000));
    EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
    EXPECT_TRUE(sim.ReadPending());
    sim.Trigger();
    EXPECT_EQ(client.ReadLine(), "1.0012E-03,IN\r\n");
    EXPECT_FALSE(sim.ReadPending());

    ASSERT_TRUE(client.Send(":READ? LIMit"));
    // The abort arrives while the read is held; the trigger after it releases nothing and leaves
    // no read pending.
    ASSERT_TRUE(client.Send(":ABORt"));
    ASSERT_TRUE(sim.WaitForReceived(":ABORt", 3000));
    sim.Trigger();
    EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
    EXPECT_FALSE(sim.ReadPending());
}

TEST(MeterSimulator, PeriodicTriggerAnswersPendingRead) {
    SimConfig config = ExternalTrigger("KTV201");
    // A trigger every 50 ms releases the held read well inside ReadLine's 3000 ms default.
    config.triggerEveryMs = 50;
    MeterSimulator sim(config);
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send(":READ?;:CALC:LIM:RES?"));
    EXPECT_EQ(client.ReadLine(), "1.0012E-03;IN\r\n");
}

TEST(MeterSimulator, TriggerInputBitIsSetOnceAfterEachTrigger) {
    MeterSimulator sim;
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send("io:input?"));
    EXPECT_EQ(client.ReadLine(), "0\r\n");
    sim.Trigger();
    // The second and third queries show the input bit reads 1 once and is then cleared by being
    // read.
    sim.Trigger();  // two triggers between polls still read as one event
    ASSERT_TRUE(client.Send("io:input?"));
    EXPECT_EQ(client.ReadLine(), "1\r\n");
    ASSERT_TRUE(client.Send("io:input?"));
    EXPECT_EQ(client.ReadLine(), "0\r\n");
}

TEST(MeterSimulator, FaultsShapeTheReplyBytes) {
    MeterSimulator sim(FixedValue("LYR102"));
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());

    sim.SetLfBeforeCr(true);
    ASSERT_TRUE(client.Send(":FETC? LIMit"));
    // ReadLine accepts LF before CR, so the swapped ending comes back whole.
    EXPECT_EQ(client.ReadLine(), "1.0012E-03,IN\n\r");

    sim.SetLfBeforeCr(false);
    sim.SetGarbage(true);
    ASSERT_TRUE(client.Send(":FETC? LIMit"));
    // The four garbage bytes arrive before the reply in the same line read; the explicit length
    // keeps the embedded zero byte.
    EXPECT_EQ(client.ReadLine(), QByteArray("\xFF\x00\x80\xFE", 4) + "1.0012E-03,IN\r\n");

    // 15 bytes in chunks of 4 with 20 ms gaps: at least three gaps pass before the end.
    sim.SetGarbage(false);
    sim.SetChunkSize(4);
    const auto start = Clock::now();
    ASSERT_TRUE(client.Send(":FETC? LIMit"));
    EXPECT_EQ(client.ReadLine(), "1.0012E-03,IN\r\n");
    // 15 bytes in chunks of 4 make four chunks and three gaps, 60 ms in all; 55 ms leaves 5 ms of
    // slack.
    EXPECT_GE(Clock::now() - start, milliseconds(55));
    EXPECT_GE(client.Reads(), 3);

    // Silent mode drops even the identity answer.
    sim.SetSilent(true);
    ASSERT_TRUE(client.Send("*idn?"));
    EXPECT_TRUE(client.ReadFor(kSilenceMs).isEmpty());
}

TEST(MeterSimulator, EndlessLineNeverEndsUntilTheNextCommand) {
    MeterSimulator sim(FixedValue("LYR102"));
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    sim.SetEndlessLine(true);
    ASSERT_TRUE(client.Send(":FETC? LIMit"));
    // 300 ms of flood must exceed 100 bytes and contain no CR or LF at all.
    const QByteArray flood = client.ReadFor(300);
    EXPECT_GT(flood.size(), 100);
    EXPECT_FALSE(flood.contains('\r') || flood.contains('\n'));
    sim.SetEndlessLine(false);
    ASSERT_TRUE(client.Send("*idn?"));
    // Digits already on their way may precede the answer; the line itself ends normally.
    EXPECT_TRUE(client.ReadLine().endsWith("ZORVA,LYR102,A1234567,1.00\r\n"));
}

TEST(MeterSimulator, PacedReplyTakesItsWireTime) {
    SimConfig config;
    config.pace = true;
    MeterSimulator sim(config);
    ASSERT_TRUE(sim.Start());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    const auto start = Clock::now();
    ASSERT_TRUE(client.Send("*idn?"));
    // 28 bytes at 10 bits each: 29 ms on a 9600 baud wire.
    EXPECT_EQ(client.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n");
    // The bound is 27 ms, 2 ms below the 29 ms wire time.
    EXPECT_GE(Clock::now() - start, milliseconds(27));
}

// Each Client closes its descriptor at the end of its iteration, so the next open is a fresh one
// on the same port.
TEST(MeterSimulator, ClientMayCloseAndReopenThePort) {
    MeterSimulator sim;
    ASSERT_TRUE(sim.Start());
    for (int i = 0; i < 3; ++i) {
        Client client(sim.PortName(), 9600);
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Send("*idn?"));
        EXPECT_EQ(client.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n") << "open " << i;
    }
}

// A client that set the exclusive flag and crashed never cleared it; on a pty the flag outlives
// the process, and every later open (but root's) would fail with EBUSY until a restart.
TEST(MeterSimulator, ExclusiveFlagOfAClientThatDiedIsCleared) {
    MeterSimulator sim;
    ASSERT_TRUE(sim.Start());
    const QByteArray slave = sim.SlaveName().toLatin1();
    // The child opens and configures the port through the logger's own device and exits with _exit
    // without closing. Its exit status is 0 only if both steps succeeded.
    const pid_t client = ::fork();
    if (client == 0) {
        auto device = MakeTermiosSerialDevice();
        // Dies holding the port: no close(), so no TIOCNXCL.
        ::_exit(device->Open(sim.PortName()) && device->Configure({9600}) ? 0 : 1);
    }
    int status = 0;
    // Requiring exit status 0 makes sure the child really held the port before it died.
    ASSERT_EQ(::waitpid(client, &status, 0), client);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Looked at through a descriptor of the test's own (root opens an exclusive tty anyway;
    // anyone else is refused with EBUSY until the flag is cleared).
    int exclusive = 1;
    // For up to 10 s, each try opens a fresh descriptor and reads the flag with TIOCGEXCL. EBUSY
    // means the flag is still set for a non-root user, and any other failure ends the test.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (exclusive != 0 && Clock::now() < deadline) {
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
            ::close(fd);
        } else {
            ASSERT_EQ(errno, EBUSY);
        }
        if (exclusive != 0) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(exclusive, 0);

    // A normal Client opening and getting an answer shows the port is usable again.
    Client next(sim.PortName(), 9600);
    ASSERT_TRUE(next.Ok());
    ASSERT_TRUE(next.Send("*idn?"));
    EXPECT_EQ(next.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n");
}

// The third answer to one query comes late. A meter that answers in order holds every later
// reply behind it; one that lets it be overtaken answers the later queries first.
TEST(MeterSimulator, LateAnswerToTheNthQueryHoldsLaterRepliesBackUnlessOvertaken) {
    for (const bool overtaken : {false, true}) {
        SCOPED_TRACE(overtaken ? "overtaken" : "in order");
        SimConfig config = FixedValue("LYR102");
        config.temperature = "23.5";
        config.lateQuery = "FETCH:TEMPERATURE?";  // another spelling of the same command
        config.lateQueryNth = 3;
        config.lateQueryMs = 300;
        config.lateOvertaken = overtaken;
        MeterSimulator sim(config);
        ASSERT_TRUE(sim.Start());
        Client client(sim.PortName(), 9600);
        ASSERT_TRUE(client.Ok());
        // Five queries in one write, and the third temperature reply is the late one. In order,
        // the fourth reply and the identity wait behind it. Overtaken, the fourth reply and the
        // identity come out first and the late reply comes last.
        ASSERT_TRUE(
            client.Send(":FETC:TEMP?\r\n:FETC:TEMP?\r\n:FETC:TEMP?\r\n"
                        ":FETC:TEMP?\r\n*idn?"));
        // The 1500 ms window covers the 300 ms delay with room to spare.
        const QByteArray got = client.ReadFor(1500);
        const QByteArray identity = "ZORVA,LYR102,A1234567,1.00\r\n";
        const QByteArray temperature = "23.5\r\n";
        EXPECT_EQ(got, overtaken
                           ? temperature + temperature + temperature + identity + temperature
                           : temperature + temperature + temperature + temperature + identity);
    }
}

TEST(MeterSimulator, HangUpReachesTheClientAndLinkGoesAway) {
    auto sim = std::make_unique<MeterSimulator>();
    ASSERT_TRUE(sim->Start());
    const QByteArray link = QFile::encodeName(sim->PortName());
    ASSERT_EQ(::access(link.constData(), F_OK), 0);
    Client client(sim->PortName(), 9600);
    ASSERT_TRUE(client.Ok());

    sim->HangUp();
    // After HangUp, the client's poll must report POLLHUP within 3 s, the read must return no
    // byte, and lstat must find the link gone.
    pollfd p{client.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    char byte = 0;
    EXPECT_LE(::read(client.Fd(), &byte, 1), 0);
    struct stat st {};
    EXPECT_NE(::lstat(link.constData(), &st), 0);

    sim.reset();  // after a hang-up the destructor has nothing left to undo

    // A new simulator publishes under a different link name from the one hung up, and destroying
    // it removes its link.
    auto other = std::make_unique<MeterSimulator>();
    ASSERT_TRUE(other->Start());
    const QByteArray otherLink = QFile::encodeName(other->PortName());
    EXPECT_NE(otherLink, link);
    ASSERT_EQ(::lstat(otherLink.constData(), &st), 0);
    other.reset();
    EXPECT_NE(::lstat(otherLink.constData(), &st), 0);
}

// True once the link exists (or, with `present` false, is gone), looked at every 5 ms.
bool WaitForLink(const QString& path, bool present, int timeoutMs = 5000) {
    // lstat looks at the link itself, so a link whose target is gone still counts as present.
    const auto end = Clock::now() + milliseconds(timeoutMs);
    for (;;) {
        struct stat st {};
        if ((::lstat(QFile::encodeName(path).constData(), &st) == 0) == present) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

TEST(MeterSimulator, UnplugHangsUpTheClientAndReplugPublishesANewPtyUnderTheSameName) {
    MeterSimulator sim;
    // Unplug fails when not plugged in and Replug fails when plugged in; the loop checks both
    // again in every cycle.
    EXPECT_FALSE(sim.Unplug());  // not plugged in before Start
    ASSERT_TRUE(sim.Start());
    EXPECT_TRUE(sim.Plugged());
    EXPECT_FALSE(sim.Replug());  // plugged in already
    const QByteArray link = QFile::encodeName(sim.PortName());

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        Client client(sim.PortName(), 9600);
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Send("*idn?"));
        ASSERT_EQ(client.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n");

        ASSERT_TRUE(sim.Unplug());
        EXPECT_FALSE(sim.Plugged());
        EXPECT_FALSE(sim.Unplug());
        pollfd p{client.Fd(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 3000), 1);
        EXPECT_TRUE(p.revents & POLLHUP);
        char byte = 0;
        EXPECT_LE(::read(client.Fd(), &byte, 1), 0);
        struct stat st {};
        EXPECT_NE(::lstat(link.constData(), &st), 0);
        // While unplugged there is no slave pty, so SlaveName is empty.
        EXPECT_TRUE(sim.SlaveName().isEmpty());

        ASSERT_TRUE(sim.Replug());
        EXPECT_TRUE(sim.Plugged());
        // After replug the port name is the same, and lstat shows it is again a symbolic link.
        EXPECT_EQ(sim.PortName(), QString::fromLocal8Bit(link));
        ASSERT_EQ(::lstat(link.constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // The old client still holds the dead pty; only a new open reaches the meter.
        Client again(sim.PortName(), 9600);
        ASSERT_TRUE(again.Ok());
        ASSERT_TRUE(again.Send("*idn?"));
        EXPECT_EQ(again.ReadLine(), "ZORVA,LYR102,A1234567,1.00\r\n");
    }
}

TEST(MeterSimulator, ReplugComesBackAsAnotherMeterWhenChangedWhileUnplugged) {
    MeterSimulator sim(FixedValue("LYR102"));
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(sim.Unplug());
    // The change made while unplugged takes effect at replug, as the new model and serial in the
    // identity show.
    sim.Change([](SimConfig& c) {
        c.model = "LYR101";
        c.serial = "1234";
    });
    ASSERT_TRUE(sim.Replug());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send("*idn?"));
    EXPECT_EQ(client.ReadLine(), "ZORVA,LYR101,1234,1.00\r\n");
}

TEST(MeterSimulator, ReplugForgetsAPendingReadAndTheTriggersGivenWhileUnplugged) {
    MeterSimulator sim(ExternalTrigger("LYR102"));
    ASSERT_TRUE(sim.Start());
    {
        Client client(sim.PortName(), 9600);
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Send(":READ? LIMit"));
        const auto end = Clock::now() + milliseconds(3000);
        while (!sim.ReadPending() && Clock::now() < end)
            std::this_thread::sleep_for(milliseconds(5));
        ASSERT_TRUE(sim.ReadPending());
        // The unplug happens while the client still holds the port; the client closes only at the
        // end of this scope.
        ASSERT_TRUE(sim.Unplug());
    }
    EXPECT_FALSE(sim.ReadPending());
    // A trigger given while unplugged must not show in the input bit after replug.
    sim.Trigger();
    ASSERT_TRUE(sim.Replug());
    Client client(sim.PortName(), 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send("io:input?"));
    EXPECT_EQ(client.ReadLine(), "0\r\n");
}

TEST(MeterSimulator, HangUpIsForGood) {
    MeterSimulator sim;
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(sim.Unplug());
    // After HangUp, both Replug and Start refuse.
    sim.HangUp();
    EXPECT_FALSE(sim.Replug());
    EXPECT_FALSE(sim.Start());
}

// The program pulls and plugs the cable on its schedule and on SIGUSR2, and comes back as the
// meter --replug-serial names.
TEST(MeterSimulatorProgram, UnplugsAndReplugsOnItsScheduleAndOnSigusr2) {
    // The simulator program prints its port name as the first line of output, which the test reads
    // once the program is ready.
    QProcess program;
    program.start(QStringLiteral(LYR_ZORVA_SIM),
                  {"--name", "zorva-cable", "--unplug-after", "0.3", "--replug-after", "0.3",
                   "--replug-serial", "B7654321"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const QString port = QString::fromLocal8Bit(program.readLine()).trimmed();
    ASSERT_FALSE(port.isEmpty());
    // Each cycle waits for the link to disappear and then to return, following the 0.3 s unplug
    // and replug schedule.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(WaitForLink(port, false));
        ASSERT_TRUE(WaitForLink(port, true));
    }
    Client client(port, 9600);
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(client.Send("*idn?"));
    // After replug, the identity carries the serial given by --replug-serial.
    EXPECT_EQ(client.ReadLine(), "ZORVA,LYR102,B7654321,1.00\r\n");
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));

    QProcess manual;
    manual.start(QStringLiteral(LYR_ZORVA_SIM), {"--name", "zorva-manual"});
    ASSERT_TRUE(manual.waitForStarted(10000));
    ASSERT_TRUE(manual.waitForReadyRead(10000));
    const QString manualPort = QString::fromLocal8Bit(manual.readLine()).trimmed();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ::kill(static_cast<pid_t>(manual.processId()), SIGUSR2);
        ASSERT_TRUE(WaitForLink(manualPort, false));
        ::kill(static_cast<pid_t>(manual.processId()), SIGUSR2);
        ASSERT_TRUE(WaitForLink(manualPort, true));
    }
    manual.terminate();
    ASSERT_TRUE(manual.waitForFinished(10000));
    // After the program terminates, its link is gone.
    EXPECT_TRUE(WaitForLink(manualPort, false));
}

}  // namespace
}  // namespace lyr::sim
