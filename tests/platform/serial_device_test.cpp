// The termios serial device on real pseudo-terminals.
#include <fcntl.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"
#include "platform/port_holders.h"
#include "platform/termios_serial_device.h"
#include "support/port_holder_process.h"

namespace lyr {
namespace {

// A pty pair whose master plays the meter.
class PtyTest : public ::testing::Test {
  protected:
    // Each test gets a fresh pty pair from openpty, and the ASSERT ends the test if that fails.
    // The test plays the meter through master_ with ::read, ::write and tcgetattr, while the
    // device under test opens the slave by the path in slavePath_.
    void SetUp() override {
        int master = -1;
        int slave = -1;
        // Zero-filled buffer into which openpty writes the slave's node path.
        std::array<char, 128> name{};
        ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
        master_.reset(master);
        // Keep a slave descriptor open, as the simulator does, so the master never sees hang-up
        // between the device's opens.
        slaveKeeper_.reset(slave);
        slavePath_ = QString::fromLatin1(name.data());
    }

    // Polls BytesWaiting up to 2000 times, sleeping 1 ms between polls, until at least `expected`
    // bytes are queued, so it gives up after roughly two seconds. Every poll must succeed. It
    // returns the last count so the caller's ASSERT_EQ shows how many bytes really arrived. For
    // example, with expected 8 and bytes that land after about 3 ms, the loop leaves with count 8.
    [[nodiscard]] std::uint32_t WaitForBytes(ISerialDevice& device, std::uint32_t expected) {
        std::uint32_t count = 0;
        for (int i = 0; i < 2000 && count < expected; ++i) {
            EXPECT_TRUE(device.BytesWaiting(count));
            // Sleeps only while still short, so a poll that already sees enough bytes returns
            // without a wasted millisecond.
            if (count < expected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return count;
    }

    // The meter's end of the pty; resetting it closes the master and simulates a hang-up.
    FileDescriptor master_;
    // An extra slave descriptor; tests also use it to set and read the slave's termios without
    // going through the device.
    FileDescriptor slaveKeeper_;
    // The slave's node path, which every test hands to Open.
    QString slavePath_;
};

// For each rate the meters run, the test opens, configures, reads the line settings back through
// master_ and closes. Closing in every iteration lets the next Open succeed, and each case starts
// from the settings that Close put back rather than from the previous rate.
TEST_F(PtyTest, ConfigureSetsARawEightNoneOneLineAtEachMeterRate) {
    struct Case {
        std::uint32_t rate;
        speed_t speed;
    } const cases[] = {{9600, B9600}, {19200, B19200}, {38400, B38400}, {115200, B115200}};
    auto device = MakeTermiosSerialDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(device->Open(slavePath_));
        ASSERT_TRUE(device->Configure({c.rate}));
        // A pty has no modem lines; its refusal is not a failure.
        EXPECT_TRUE(device->SetModemLines(true, false));
        termios tio{};
        ASSERT_EQ(::tcgetattr(master_.get(), &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), c.speed);
        EXPECT_EQ(::cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // Parity, two stop bits, hardware flow control and hang-up on close must all be off.
        // CLOCAL and CREAD must be on, so the line ignores modem status and receives.
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), 0u);
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        // VMIN 0 with VTIME 0 makes a read return at once with whatever is queued, even nothing;
        // BytesPassBothWaysAndReadsNeverWait relies on this.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
        device->Close();
    }
}

// Configure gets settings brace-initialised from the rate alone, and each listed rate must return
// false; the `<< rate` names the one that did not.
TEST_F(PtyTest, ConfigureRefusesRatesTheMetersDoNotRun) {
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    for (const std::uint32_t rate : {0u, 1200u, 4800u, 57600u, 12345u, 230400u})
        EXPECT_FALSE(device->Configure({rate})) << rate;
}

// TermiosControlFlags is checked with no device. Fields a case does not name keep their
// SerialLineSettings defaults, which the first case shows mean CS8 with no parity or extra stop
// bit. Every valid case carries CLOCAL|CREAD. For example, 7 data bits, even parity and 2 stop
// bits give CS7|PARENB|CSTOPB. Odd parity sets PARODD beside PARENB. Nine data bits or three stop
// bits have no termios encoding, so they give nullopt.
TEST(TermiosControlFlags, FollowTheDataBitsParityStopBitsAndFlowControlOfTheSettings) {
    struct Case {
        SerialLineSettings settings;
        std::optional<tcflag_t> flags;
    } const cases[] = {
        {{.BaudRate = 9600}, CS8 | CLOCAL | CREAD},
        {{.ByteSize = 7, .Parity = Parity::Even, .StopBits = 2},
         CS7 | PARENB | CSTOPB | CLOCAL | CREAD},
        {{.ByteSize = 5, .Parity = Parity::Odd}, CS5 | PARENB | PARODD | CLOCAL | CREAD},
        {{.ByteSize = 6, .RtsCtsFlowControl = true}, CS6 | CRTSCTS | CLOCAL | CREAD},
        {{.ByteSize = 9}, std::nullopt},
        {{.StopBits = 3}, std::nullopt},
    };
    for (const Case& c : cases) {
        // int{} makes the stream print the two fields as numbers.
        SCOPED_TRACE(testing::Message() << int{c.settings.ByteSize} << " data bits, "
                                        << int{c.settings.StopBits} << " stop bits");
        EXPECT_EQ(TermiosControlFlags(c.settings), c.flags);
    }
}

// The test checks through a real pty that stop bits and both kinds of flow control reach the line.
// Each case uses a distinct rate, which also serves as its trace tag. XON/XOFF shows only in
// c_iflag, while RTS/CTS shows only in c_cflag.
TEST_F(PtyTest, ConfigureAppliesTheStopBitsAndFlowControlOfTheSettings) {
    struct Case {
        SerialLineSettings settings;
        tcflag_t cflag;  // of CSIZE, PARENB, CSTOPB and CRTSCTS
        tcflag_t iflag;  // of IXON and IXOFF
    } const cases[] = {
        {{.BaudRate = 9600}, CS8, 0},
        {{.BaudRate = 19200, .StopBits = 2}, CS8 | CSTOPB, 0},
        {{.BaudRate = 38400, .RtsCtsFlowControl = true}, CS8 | CRTSCTS, 0},
        {{.BaudRate = 115200, .XonXoffFlowControl = true}, CS8, IXON | IXOFF},
    };
    auto device = MakeTermiosSerialDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.BaudRate);
        // The device is opened per case and closed at the end of the loop, so each case configures
        // a freshly opened port.
        ASSERT_TRUE(device->Open(slavePath_));
        ASSERT_TRUE(device->Configure(c.settings));
        termios tio{};
        ASSERT_EQ(::tcgetattr(master_.get(), &tio), 0);
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), c.cflag);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), c.iflag);
        device->Close();
    }
}

// A pseudo-terminal always runs 8 data bits without parity; the read-back finds that out.
TEST_F(PtyTest, ConfigureFailsWhenTheLineDoesNotTakeTheSettings) {
    // Each refused setting is tried on the same open device. Nine data bits has no termios
    // encoding at all, as TermiosControlFlags shows.
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    EXPECT_FALSE(device->Configure({.BaudRate = 9600, .ByteSize = 7}));
    EXPECT_FALSE(device->Configure({.BaudRate = 9600, .Parity = Parity::Even}));
    EXPECT_FALSE(device->Configure({.BaudRate = 9600, .ByteSize = 9}));
}

TEST_F(PtyTest, BytesPassBothWaysAndReadsNeverWait) {
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    ASSERT_TRUE(device->Configure({9600}));

    std::array<char, 16> buffer{};
    const auto start = std::chrono::steady_clock::now();
    // With nothing sent, Read must return 0 at once instead of blocking; three seconds only
    // separates "at once" from a hang.
    EXPECT_EQ(device->Read(buffer), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // 8 is the length of "1.0,IN\r\n": six characters plus CR and LF, without the terminating
    // null.
    ASSERT_EQ(::write(master_.get(), "1.0,IN\r\n", 8), 8);
    // Read never waits, so the test first waits for all 8 bytes to be queued; a read right after
    // the write could return fewer.
    ASSERT_EQ(WaitForBytes(*device, 8), 8u);
    // The 8-byte span limits the read to exactly the sent line.
    ASSERT_EQ(device->Read(std::span<char>(buffer.data(), 8)), 8);
    EXPECT_EQ(QByteArray(buffer.data(), 8), "1.0,IN\r\n");

    const QByteArray line("*idn?\r\n");
    ASSERT_TRUE(device->Write(std::span<const char>(line.constData(), line.size())));
    std::array<char, 16> got{};
    // ::read on the master waits for the written data. With OPOST off, "\r\n" is not rewritten, so
    // exactly line.size() bytes, here 7, come back.
    ASSERT_EQ(::read(master_.get(), got.data(), got.size()), line.size());
    EXPECT_EQ(QByteArray(got.data(), line.size()), line);
}

TEST_F(PtyTest, PurgeDiscardsWaitingInput) {
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    ASSERT_TRUE(device->Configure({9600}));
    ASSERT_EQ(::write(master_.get(), "stale\r\n", 7), 7);
    ASSERT_EQ(WaitForBytes(*device, 7), 7u);
    EXPECT_TRUE(device->Purge());
    // count starts at 99, so a BytesWaiting call that left count untouched could not pass as 0.
    std::uint32_t count = 99;
    EXPECT_TRUE(device->BytesWaiting(count));
    EXPECT_EQ(count, 0u);
}

// A port that turns out to be someone's terminal must not stay raw at the meter's rate.
TEST_F(PtyTest, CloseRestoresTheTerminalSettingsFoundAtOpen) {
    // The slave is first given cooked-terminal settings at 38400 through slaveKeeper_. It is then
    // read back, so the comparison uses what the kernel stored rather than what was asked for.
    termios cooked{};
    ASSERT_EQ(::tcgetattr(slaveKeeper_.get(), &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_cflag |= HUPCL;
    ASSERT_EQ(::cfsetispeed(&cooked, B38400), 0);
    ASSERT_EQ(::cfsetospeed(&cooked, B38400), 0);
    ASSERT_EQ(::tcsetattr(slaveKeeper_.get(), TCSANOW, &cooked), 0);
    ASSERT_EQ(::tcgetattr(slaveKeeper_.get(), &cooked), 0);

    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    ASSERT_TRUE(device->Configure({115200}));
    // Close must replace the raw 115200 line that Configure set with the settings captured at
    // Open.
    device->Close();

    termios after{};
    ASSERT_EQ(::tcgetattr(slaveKeeper_.get(), &after), 0);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_oflag, cooked.c_oflag);
    EXPECT_EQ(after.c_cflag, cooked.c_cflag);
    // The output speed is checked on its own as 38400, and all of c_cc is compared byte by byte.
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B38400));
    EXPECT_EQ(0, std::memcmp(after.c_cc, cooked.c_cc, sizeof after.c_cc));
}

// PortHolderProcess keeps the port open from another process, so Open must fail and leave the
// device closed. After Release, the open, close and reopen sequence shows that Close gives up the
// claim Open took.
TEST_F(PtyTest, PortHeldOpenByAnotherProcessFailsToOpen) {
    test::PortHolderProcess holder(slavePath_);
    ASSERT_TRUE(holder.Opened());

    auto device = MakeTermiosSerialDevice();
    EXPECT_FALSE(device->Open(slavePath_));
    EXPECT_FALSE(device->IsOpen());

    // Once the holder is gone the port opens, and closing clears the exclusive flag again.
    holder.Release();
    EXPECT_TRUE(device->Open(slavePath_));
    device->Close();
    EXPECT_TRUE(device->Open(slavePath_));
}

// A terminal program, a getty or a plain open() takes neither flock nor TIOCEXCL (and TIOCEXCL
// never stops root); both programs would then read the meter's replies.
TEST_F(PtyTest, PortThatAnotherProgramHoldsWithoutAnyLockIsRefusedAndItsHolderNamed) {
    // Two pipes synchronise with the child: `ready` carries the child's open result, and `release`
    // keeps the child holding the port until the parent's checks are done.
    std::array<int, 2> ready{};
    std::array<int, 2> release{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    ASSERT_EQ(::pipe(release.data()), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Not the pty's owner: a terminal program has only the slave.
        ::close(master_.get());
        ::close(slaveKeeper_.get());
        ::prctl(PR_SET_NAME, "plain-opener");
        // A plain open with no flock and no TIOCEXCL. O_NOCTTY keeps the pty from becoming the
        // child's controlling terminal.
        const int fd = ::open(slavePath_.toLatin1().constData(), O_RDWR | O_NOCTTY);
        const char ok = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char dummy = 0;
        (void)!::read(release[0], &dummy, 1);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    char ok = 0;
    // The parent blocks until the child reports, so the child's open has happened before the
    // device tries its own.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    auto device = MakeTermiosSerialDevice();
    EXPECT_FALSE(device->Open(slavePath_));
    EXPECT_FALSE(device->IsOpen());
    // The refusal must name its cause and its holder: EBUSY, the child's pid, and the name prctl
    // gave the child.
    const PortOpenError error = device->LastOpenError();
    EXPECT_EQ(error.Cause, EBUSY);
    EXPECT_EQ(error.HolderPid, child);
    EXPECT_EQ(error.HolderName, "plain-opener");

    (void)!::write(release[1], "x", 1);
    int status = 0;
    // The child is reaped so that it has exited, and its descriptor is gone, before the device
    // retries.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    EXPECT_TRUE(device->Open(slavePath_));
    // A successful Open resets the recorded cause to 0.
    EXPECT_EQ(device->LastOpenError().Cause, 0);
}

// Terminal programs such as minicom mark a port they use with a UUCP lock file holding their pid.
TEST_F(PtyTest, UucpLockOfALiveProcessRefusesThePortAndAStaleOneIsIgnored) {
    QTemporaryDir locks;
    ASSERT_TRUE(locks.isValid());
    // The forked child exits at once and is reaped, giving a pid whose process has already ended.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    // For /dev/pts/3, base is "3". belowDev drops the five characters "/dev/" and turns slashes
    // into underscores, giving "pts_3". The lock files are therefore LCK..3 and LCK..pts_3.
    const QString base = QFileInfo(slavePath_).fileName();
    const QString belowDev = slavePath_.mid(5).replace(u'/', u'_');
    struct Case {
        const char* name;
        QString file;
        QByteArray content;
        qint64 holder;  // 0: none
    } const cases[] = {
        {"live, minicom style", "LCK.." + base,
         QByteArray::number(::getppid()).rightJustified(10) + "\n", ::getppid()},
        {"live, path style", "LCK.." + belowDev, QByteArray::number(::getppid()) + "\n",
         ::getppid()},
        {"dead pid", "LCK.." + base, QByteArray::number(dead).rightJustified(10) + "\n", 0},
        {"our own pid", "LCK.." + base, QByteArray::number(::getpid()) + "\n", 0},
        {"not a pid", "LCK.." + base, "garbage", 0},
    };
    // The search looks only in the temporary folder, so the system's real lock files play no part
    // in these cases.
    PortHolderSearch where;
    where.LockDirs = {locks.path()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile lock(locks.filePath(c.file));
        // Each case writes its own lock file, queries, and removes it before the next case, so no
        // case sees another's file.
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(c.content);
        lock.close();
        const std::optional<PortHolder> holder = FindPortHolder(slavePath_, where);
        EXPECT_EQ(holder.has_value(), c.holder != 0);
        if (holder) {
            EXPECT_EQ(holder->Pid, c.holder);
        }
        ASSERT_TRUE(QFile::remove(lock.fileName()));
    }

    // The device honours the system's lock folder.
    const QString system = QStringLiteral("/run/lock/LCK..") + base;
    QFile lock(system);
    if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        GTEST_SKIP() << "cannot write " << system.toStdString();
    lock.write(QByteArray::number(::getppid()).rightJustified(10) + "\n");
    lock.close();
    auto device = MakeTermiosSerialDevice();
    EXPECT_FALSE(device->Open(slavePath_));
    EXPECT_EQ(device->LastOpenError().Cause, EBUSY);
    EXPECT_EQ(device->LastOpenError().HolderPid, ::getppid());
    QFile::remove(system);
    // Once the lock file is removed, the same device opens the port.
    EXPECT_TRUE(device->Open(slavePath_));
}

// Two device objects in one process: while the first holds the port, the second's Open is refused.
TEST_F(PtyTest, SecondOpenInTheSameProcessFails) {
    auto first = MakeTermiosSerialDevice();
    auto second = MakeTermiosSerialDevice();
    ASSERT_TRUE(first->Open(slavePath_));
    EXPECT_FALSE(second->Open(slavePath_));
}

TEST(SerialDeviceTest, OnlyTerminalsOpen) {
    auto device = MakeTermiosSerialDevice();
    // The paths are a non-terminal, a missing node and an empty string. After each failed Open,
    // BytesWaiting and Configure also fail, because no port is open.
    for (const char* path : {"/dev/null", "/nonexistent/ttyUSB0", ""}) {
        EXPECT_FALSE(device->Open(QString::fromLatin1(path))) << path;
        EXPECT_FALSE(device->IsOpen());
        std::uint32_t count = 0;
        EXPECT_FALSE(device->BytesWaiting(count));
        EXPECT_FALSE(device->Configure({9600}));
    }
}

}  // namespace
}  // namespace lyr

namespace lyr {
namespace {

TEST_F(PtyTest, WaitForInputWakesOnBytesTimesOutOnSilenceAndPacesAHungUpLine) {
    using Clock = std::chrono::steady_clock;
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(slavePath_));
    ASSERT_TRUE(device->Configure({9600}));

    Clock::time_point start = Clock::now();
    EXPECT_FALSE(device->WaitForInput(50));
    // The wait must last close to its 50 ms timeout; a 10 ms margin allows for timer granularity.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));

    // The write comes 20 ms later from another thread, so WaitForInput is already blocked when
    // data arrives. A 10 s timeout finishing in under 5 s shows it woke on data.
    std::thread meter([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        (void)!::write(master_.get(), "1.0,IN\r\n", 8);
    });
    start = Clock::now();
    EXPECT_TRUE(device->WaitForInput(10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    meter.join();
    std::array<char, 16> scratch{};
    // All 8 bytes are drained so the line is empty before the hang-up part.
    EXPECT_EQ(device->Read(scratch), 8);

    // The meter's side goes away: poll would answer at once for ever, so every wait still
    // takes at least a millisecond instead of letting the caller spin.
    master_.reset();
    start = Clock::now();
    // Fifty waits after the hang-up must together take at least 50 ms, which means at least about
    // one millisecond each, and none may report input.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(device->WaitForInput(10000));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

// The line is lost when its other side hangs up (an unplugged adapter, a simulator that closed
// its master) or its node comes to lead elsewhere; a silent line, however long, is not lost.
TEST_F(PtyTest, LineLostOnHangUpOrAMovedNodeNeverOnSilence) {
    // Opened by a link, as a simulator's port is.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The device is opened through a symlink in a temporary folder, so removing the link later
    // makes the node it was opened by disappear while the pty itself stays.
    const QString link = dir.filePath("port");
    ASSERT_TRUE(QFile::link(slavePath_, link));
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(link));
    ASSERT_TRUE(device->Configure({9600}));
    // 200 ms of silence must not count as a lost line.
    EXPECT_FALSE(device->WaitForInput(200));
    EXPECT_FALSE(device->LineLost()) << "a silent line taken for a lost one";
    ASSERT_TRUE(QFile::remove(link));
    EXPECT_TRUE(device->LineLost()) << "the node has gone";
    device->Close();

    // The other side hangs up: the wait returns at once, a read and a write fail, and the loss
    // stays until the next open.
    ASSERT_TRUE(device->Open(slavePath_));
    EXPECT_FALSE(device->LineLost());
    master_.reset();
    // Both the master and the extra slave descriptor are closed, so the slave sees a hang-up.
    slaveKeeper_.reset();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(device->WaitForInput(2000));
    // The wait must end well within its 2000 ms timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(device->LineLost());
    std::array<char, 8> buffer{};
    // After the hang-up, Read may return 0 or an error, but never data.
    EXPECT_LE(device->Read(buffer), 0);
    EXPECT_FALSE(device->Write(std::span<const char>("x", 1)));
    EXPECT_TRUE(device->LineLost());
    device->Close();
}

}  // namespace
}  // namespace lyr
