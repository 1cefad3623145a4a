// CMeterComm with the real termios device and the real port enumeration, against simulated
// meters on pseudo-terminals.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "platform/virtual_ports.h"
#include "sim/meter_simulator.h"
#include "support/port_holder_process.h"

namespace lyr {
namespace {

using sim::MeterSimulator;
using sim::SimConfig;
using Clock = std::chrono::steady_clock;

// Drives CMeterComm over the termios device and the udev port enumerator against MeterSimulator
// instances on pseudo-terminals, so reply assembly, time-outs, identification, rate mismatches,
// held ports, discovery, the port search and a pulled cable are all exercised on real descriptors.
// Before any test runs, one QTemporaryDir per suite becomes XDG_RUNTIME_DIR, and the simulators
// publish their links under it. Each test gets a fresh fixture and therefore a fresh link.
// StartSim starts a simulator, and PollUntilComplete repeats PollReply the way a measurement loop
// would. Tests that open the port inside a loop close it before the next case.
class MeterCommSimTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. The third setenv argument of 1 overwrites any
    // inherited XDG_RUNTIME_DIR. encodeName turns the path into the local file-name encoding that
    // the environment expects.
    static void SetUpTestSuite() {
        // Simulators of this test publish their links in a directory of their own, so that
        // discovery sees exactly them.
        runtime_ = new QTemporaryDir();
        // An ASSERT in a static set-up stops the suite's set-up at this point, so no simulator is
        // started without the private directory.
        ASSERT_TRUE(runtime_->isValid());
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()).constData(), 1);
    }
    // Deleting the QTemporaryDir removes the directory along with any link files still in it.
    // XDG_RUNTIME_DIR keeps pointing at the removed path afterwards.
    static void TearDownTestSuite() {
        delete runtime_;
        runtime_ = nullptr;
    }

    // Each test builds its link on the real termios device and the udev enumerator, not on the
    // in-memory ones used in meter_comm_test.
    MeterCommSimTest() : link(MakeTermiosSerialDevice(), MakeUdevPortEnumerator()) {}

    // Uses EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning
    // void. A failed Start is recorded, the meter is still returned, and the caller's OpenPort
    // assertion is the one that stops the test.
    std::unique_ptr<MeterSimulator> StartSim(SimConfig config) {
        auto meter = std::make_unique<MeterSimulator>(std::move(config));
        EXPECT_TRUE(meter->Start());
        return meter;
    }

    // Polls as the measurement thread does, for at most a few seconds.
    bool PollUntilComplete() {
        // 3000 rounds with a 1 ms sleep each give at least three seconds, plus the time of each
        // poll and any sleep overshoot.
        for (int i = 0; i < 3000; ++i) {
            if (link.PollReply()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Shared by every test in the suite; created in SetUpTestSuite and freed in TearDownTestSuite.
    static QTemporaryDir* runtime_;
    CMeterComm link;
};
QTemporaryDir* MeterCommSimTest::runtime_ = nullptr;

// three_chunks sends 6-byte chunks with CR before LF. lf_before_cr uses chunk size 0 with LF
// first. both combines 4-byte chunks with LF first.
TEST_F(MeterCommSimTest, PollReplyAssemblesChunkedRepliesInEitherLineEndOrder) {
    struct Case {
        const char* name;
        int chunkSize;
        bool lfBeforeCr;
    } const cases[] = {{"three_chunks", 6, false}, {"lf_before_cr", 0, true}, {"both", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig config;
        config.chunkSize = c.chunkSize;
        config.lfBeforeCr = c.lfBeforeCr;
        auto meter = StartSim(config);
        ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
        // Set after OpenPort, because opening resets ModelFamily to FamilyNone.
        link.ModelFamily = FamilyLyr;
        ASSERT_TRUE(link.SendCommand(":FETC? LIMit"));
        ASSERT_TRUE(PollUntilComplete());
        // The assembled reply must equal the simulator's last reply read as Latin-1, with neither
        // line-end byte left in it and the comma separator kept.
        EXPECT_EQ(link.ReplyBuffer, QString::fromLatin1(meter->LastReply()));
        EXPECT_FALSE(link.ReplyBuffer.contains(u'\r') || link.ReplyBuffer.contains(u'\n'));
        EXPECT_TRUE(link.ReplyBuffer.contains(u',')) << link.ReplyBuffer.toStdString();

        // A second exchange on the same open port, through ReceiveReply this time, shows that the
        // finished poll state does not leak into it. The simulator answers the temperature with
        // 23.5.
        ASSERT_TRUE(link.SendCommand(":FETC:TEMP?"));
        EXPECT_EQ(link.ReceiveReply(3000), "23.5");
        // Closed before the next case opens a new simulator's port. The current simulator is
        // destroyed when the iteration ends.
        link.Close();
    }
}

TEST_F(MeterCommSimTest, SilentMeterTimesOutAndHalfLineIsNoReply) {
    SimConfig config;
    config.silent = true;
    auto meter = StartSim(config);
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
    ASSERT_TRUE(link.SendCommand("*idn?"));
    auto start = Clock::now();
    // Silence yields an empty string only once the full 300 ms have passed, never earlier.
    EXPECT_EQ(link.ReceiveReply(300), QString());
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    link.Close();

    // Same simulator and port name, now streaming one line that never ends. The port was closed,
    // so it is reopened.
    meter->SetSilent(false);
    meter->SetEndlessLine(true);
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
    link.ModelFamily = FamilyLyr;
    ASSERT_TRUE(link.SendCommand(":FETC? LIMit"));
    start = Clock::now();
    // A line without an end is no reply either: it times out exactly like silence.
    EXPECT_EQ(link.ReceiveReply(300), QString());
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    // The endless line keeps coming: the poll keeps at most the cap of it. The identity that
    // brings the line back in step counts even after the line the meter never ended.
    ASSERT_TRUE(link.SendCommand(":FETC? LIMit"));
    // For about 300 ms of polling, no reply completes while the unterminated line keeps growing.
    for (int i = 0; i < 300; ++i) {
        EXPECT_FALSE(link.PollReply());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Bytes beyond MaxReplyLength are dropped rather than appended, so the buffer never outgrows
    // the cap.
    EXPECT_LE(link.ReplyBuffer.size(), MaxReplyLength);
}

// The first fetch's reply lands unread in the pty. The next SendCommand must keep it from becoming
// the temperature's answer.
TEST_F(MeterCommSimTest, StaleReplyNeverMixesWithTheNextOne) {
    auto meter = StartSim({});
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
    link.ModelFamily = FamilyLyr;
    ASSERT_TRUE(link.SendCommand(":FETC? LIMit"));
    // Waiting until the simulator has received the command, then 100 ms more, gives its reply time
    // to reach the input queue before the next send.
    ASSERT_TRUE(meter->WaitForReceived(":FETC? LIMit", 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its reply waits unread
    meter->ClearReceived();
    ASSERT_TRUE(link.SendCommand(":FETC:TEMP?"));
    // Getting 23.5 rather than the fetch reply shows that the stale line was discarded.
    EXPECT_EQ(link.ReceiveReply(3000), "23.5");
}

// LYR102 maps to FamilyLyr and KTV201 to FamilyKtv, which also triggers the format command. QX900
// is unsupported, so it gets FamilyNone and the dash placeholder as its serial, even though the
// simulator has a serial.
TEST_F(MeterCommSimTest, IdentifyFindsModelFamilyAndSerial) {
    struct Case {
        QString model;
        int family;
        QString serial;
        bool formatSent;
    } const cases[] = {
        {"LYR102", FamilyLyr, "A1234567", false},
        {"KTV201", FamilyKtv, "A1234567", true},
        {"QX900", FamilyNone, "--------", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        SimConfig config;
        config.model = c.model;
        auto meter = StartSim(config);
        ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
        QString maker, model, serial;
        ASSERT_TRUE(link.Identify(maker, model, serial));
        EXPECT_EQ(maker, "ZORVA");
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(link.ModelFamily, c.family);
        // The format command must follow *idn? directly: the second-to-last received line is
        // *idn?, which makes the format command the last one.
        if (c.formatSent) {
            EXPECT_TRUE(meter->WaitForReceived(":SYST:COMM:FORM FIX", 3000));
            const auto lines = meter->Received();
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[lines.size() - 2].line, "*idn?");
        }
        link.Close();
    }
}

// The simulator answers only at 19200. Opening at 9600 succeeds but identification fails. Opening
// at 57600 is refused and leaves no handle. Opening at 19200 succeeds and identification works.
TEST_F(MeterCommSimTest, MeterAnswersOnlyAtItsRateAndUnsupportedRatesFailToOpen) {
    SimConfig config;
    config.baudRate = 19200;
    auto meter = StartSim(config);
    QString maker, model, serial;
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
    EXPECT_FALSE(link.Identify(maker, model, serial));
    link.Close();
    EXPECT_FALSE(link.OpenPort(meter->PortName(), 57600));
    EXPECT_FALSE(link.HandleValid());
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 19200));
    EXPECT_TRUE(link.Identify(maker, model, serial));
}

// PortHolderProcess opens the pty from another process. While it holds the port, OpenPort fails
// and DevicePath stays empty. After Release, the same open succeeds.
TEST_F(MeterCommSimTest, PortHeldOpenByAnotherProcessFailsToOpen) {
    auto meter = StartSim({});
    test::PortHolderProcess holder(meter->PortName());
    ASSERT_TRUE(holder.Opened());
    EXPECT_FALSE(link.OpenPort(meter->PortName(), 9600));
    EXPECT_TRUE(link.DevicePath.isEmpty());
    holder.Release();
    EXPECT_TRUE(link.OpenPort(meter->PortName(), 9600));
}

// The simulator program keeps a slave descriptor of its own beside the pty's master; being the
// pty's owner, it is not another program holding the port, and clients open it as often as
// they like.
TEST_F(MeterCommSimTest, SimulatorProgramIsNoHolderOfItsOwnPort) {
    // LYR_ZORVA_SIM is the simulator program's path, supplied by the build as a string macro.
    QProcess sim;
    sim.start(QStringLiteral(LYR_ZORVA_SIM), {"--name", "zorva-program", "--baud", "19200"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    // The program prints its port path as the first line on standard output. If nothing arrives
    // within 10 s, its standard error is shown instead.
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
    // The program publishes its link under the suite's private directory, using the name given
    // with --name.
    ASSERT_EQ(port, VirtualPortDirectory() + QStringLiteral("/zorva-program"));
    // Two rounds: the second open proves that ClosePort released the port and that the simulator's
    // own descriptor is not counted as a holder.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // On failure, prints the recorded cause and holder name so the reason for the refusal is
        // visible.
        ASSERT_TRUE(link.OpenPort(port, 19200))
            << link.LastOpenError.Cause << " " << link.LastOpenError.HolderName.toStdString();
        QString maker;
        QString model;
        QString serial;
        EXPECT_TRUE(link.Identify(maker, model, serial));
        link.ClosePort();
    }
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(10000));
}

// zorva-b starts before zorva-a, yet the list ends with a and then b, which shows the virtual
// ports are sorted by name. A link to a path that does not exist is added as a dead entry.
TEST_F(MeterCommSimTest, DiscoveryListsLiveSimulatorsByNameAfterTheSystemPorts) {
    SimConfig second;
    second.linkName = QStringLiteral("zorva-b");
    SimConfig first;
    first.linkName = QStringLiteral("zorva-a");
    auto meterB = StartSim(second);
    auto meterA = StartSim(first);
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/pts/99"),
                            VirtualPortDirectory() + QStringLiteral("/zorva-dead")));

    // meterB's port is passed as the preferred one. The dead link is removed right after
    // enumeration so it cannot reach later tests.
    link.EnumeratePorts(meterB->PortName());
    QFile::remove(VirtualPortDirectory() + QStringLiteral("/zorva-dead"));

    // System ports may come first, so only the last two entries are compared.
    const qsizetype n = link.Ports.size();
    ASSERT_GE(n, 2);
    EXPECT_EQ(link.PortNames().mid(n - 2), (QStringList{meterA->PortName(), meterB->PortName()}));
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::FriendlyName).mid(n - 2),
              (QStringList{"ZORVA simulator (zorva-a)", "ZORVA simulator (zorva-b)"}));
    // After enumeration, every entry's descriptor is a single space and every rate is 9600.
    EXPECT_EQ(link.SelectedPort, meterB->PortName());
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::FoundDescriptor), QStringList(n, " "));
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::BaudRate), QList<quint32>(n, 9600));

    // The kernel console is never offered, so the search never writes to it.
    QFile consoles(QStringLiteral("/proc/consoles"));
    // The first word of /proc/consoles names the kernel console device. If the file cannot be
    // read, the check is skipped.
    if (consoles.open(QIODevice::ReadOnly)) {
        const QByteArray console = consoles.readAll().simplified().split(' ').value(0);
        if (!console.isEmpty()) {
            EXPECT_FALSE(link.PortNames().contains(QString::fromLatin1(console)));
        }
    }
    for (const QString& name : link.PortNames()) {
        // A name made of tty followed by a digit, such as tty1, is a virtual terminal and must
        // never be listed.
        EXPECT_FALSE(name.startsWith(QLatin1String("tty")) && name.size() > 3 && name[3].isDigit())
            << "virtual terminal listed: " << name.toStdString();
        // Every listed name must resolve to a device path. Otherwise OpenPort would refuse it.
        EXPECT_FALSE(CMeterComm::DevicePathFor(name).isEmpty()) << name.toStdString();
    }
}

// Only the simulators of this test may be listed, or the search would probe real hardware.
bool OnlyVirtualPorts(const CMeterComm& link) {
    // An empty list also counts as only virtual.
    for (const QString& name : link.PortNames())
        if (!name.startsWith(VirtualPortDirectory())) return false;
    return true;
}

// zorva-1 answers at 38400 as KTV202 with serial K0042. zorva-2 stays silent.
TEST_F(MeterCommSimTest, SearchAllPortsFindsTheMeterAtItsRateAndMarksSilentPorts) {
    SimConfig found;
    found.linkName = QStringLiteral("zorva-1");
    found.baudRate = 38400;
    found.model = QStringLiteral("KTV202");
    found.serial = QStringLiteral("K0042");
    SimConfig silent;
    silent.linkName = QStringLiteral("zorva-2");
    silent.silent = true;
    auto meterFound = StartSim(found);
    auto meterSilent = StartSim(silent);
    link.EnumeratePorts({});
    // Skipped when any non-virtual port is listed, because the search would send *idn? to real
    // devices.
    if (!OnlyVirtualPorts(link)) GTEST_SKIP() << "serial hardware present";
    ASSERT_EQ(link.PortNames(), (QStringList{meterFound->PortName(), meterSilent->PortName()}));
    // The selection is set to values that match no port, to check that the search restores it
    // afterwards.
    link.SelectedPort = QStringLiteral("kept");
    link.SelectedBaudRate = 115200;

    link.SearchAllPorts();
    // A found meter's descriptor is maker, model and serial joined by dashes. A silent port gets ?
    // as its descriptor, while its serial stays a single space and its rate stays 9600.
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::FoundDescriptor),
              (QStringList{"ZORVA-KTV202-K0042", "?"}));
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::FoundSerial), (QStringList{"K0042", " "}));
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::BaudRate), (QList<quint32>{38400, 9600}));
    EXPECT_EQ(link.SelectedPort, "kept");
    EXPECT_EQ(link.SelectedBaudRate, 115200u);
    // The search leaves the link closed and disconnected.
    EXPECT_FALSE(link.HandleValid());
    EXPECT_FALSE(link.Connected);

    // With the link's own port open, nothing can be probed.
    ASSERT_TRUE(link.OpenPort(meterSilent->PortName(), 9600));
    // With the link holding meterSilent's port, the search probes nothing at all. The found meter
    // receives no line, and both descriptors become ?.
    meterFound->ClearReceived();
    link.SearchAllPorts();
    EXPECT_EQ(PortColumn(link.Ports, &PortRecord::FoundDescriptor), (QStringList{"?", "?"}));
    EXPECT_TRUE(meterFound->Received().isEmpty());
    // The link's own port stays open through the search.
    EXPECT_EQ(link.DevicePath, meterSilent->PortName());
}

// A pulled cable ends a 5000 ms receive at once and marks the link lost; every exchange then
// does nothing until the port is opened again, where it has come back. A silent meter is no loss.
TEST_F(MeterCommSimTest, PulledCableEndsTheLongReceiveAndReopenWhereItCameBackClearsTheLoss) {
    auto meter = StartSim({});
    ASSERT_TRUE(link.OpenPort(meter->PortName(), 9600));
    // OpenedIdentity.VirtualLink records the link path through which the port was opened.
    EXPECT_EQ(link.OpenedIdentity.VirtualLink, meter->PortName());
    meter->SetSilent(true);
    // A silent meter gives an empty reply after the time-out, but LinkLost stays false and
    // CheckLine reports false.
    EXPECT_TRUE(link.SendCommand(MeterCommand::TriggerInputQuery));
    EXPECT_TRUE(link.ReceiveReply(300).isEmpty());
    EXPECT_FALSE(link.LinkLost) << "a silent meter taken for a lost one";
    EXPECT_FALSE(link.CheckLine());

    // The silent meter leaves the line out of step: nothing is sent, and the receive waits all
    // the same.
    EXPECT_FALSE(link.SendCommand(MeterCommand::TriggerInputQuery));
    // The unplug comes 200 ms into a 5000 ms receive. The receive must end well within 1500 ms
    // instead of waiting the full time.
    std::thread pull([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        (void)meter->Unplug();
    });
    const auto start = Clock::now();
    EXPECT_TRUE(link.ReceiveReply(5000).isEmpty());
    const auto took = Clock::now() - start;
    // Joined before the checks, so the thread has finished whatever the outcome.
    pull.join();
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_TRUE(link.LinkLost);
    // Once the link is lost, sends and polls fail without touching the line.
    EXPECT_FALSE(link.SendCommand(MeterCommand::Identify));
    EXPECT_FALSE(link.PollReply());

    meter->SetSilent(false);
    // Replug brings the pty back under the same name, and ReopenPort clears LinkLost.
    ASSERT_TRUE(meter->Replug());
    ASSERT_TRUE(link.ReopenPort(meter->PortName()));
    EXPECT_FALSE(link.LinkLost);
    QString maker;
    QString model;
    QString serial;
    EXPECT_TRUE(link.Identify(maker, model, serial));
    // A1234567 is the simulator's serial when none is configured.
    EXPECT_EQ(serial, "A1234567");
    link.ClosePort();
}

}  // namespace
}  // namespace lyr
