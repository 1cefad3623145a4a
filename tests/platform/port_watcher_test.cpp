/*
 * Checks how a remembered serial port is recognised and waited for. SamePort decides by serial and
 * interface when there is a serial, by USB path when there is none, and by link for a virtual
 * port; two empty identities never match. The watcher tests point XDG_RUNTIME_DIR at a temporary
 * folder, so published links appear only there. They check that a port is found only while its
 * publication lives, that a wait sleeps rather than spins and ends soon after publication, and
 * that Cancel ends the current wait and every later wait and pause.
 */
#include "platform/port_watcher.h"

#include <chrono>
#include <future>
#include <thread>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/virtual_ports.h"
#include "support/process_figures.h"

namespace lyr {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Whole milliseconds on the steady clock, truncated by duration_cast.
long long MsSince(Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

// One table row: the identity remembered, the one seen now, and whether they count as the same
// port.
struct SamePortCase {
    const char* name;
    PortIdentity wanted;
    PortIdentity found;
    bool same;
};

class SamePortTable : public ::testing::TestWithParam<SamePortCase> {};

// With a serial number the path is ignored, so the same adapter in another socket still matches.
// Another serial, or the other interface of a dual adapter, does not match.
TEST_P(SamePortTable, MatchesBySerialAndInterfaceElseByPlaceElseByLink) {
    EXPECT_EQ(SamePort(GetParam().wanted, GetParam().found), GetParam().same);
}

// Fields in order are the serial, the interface, Path, then VirtualLink; a virtual port fills only
// the last one.
const PortIdentity kFtdi{"FTDI_FT232R_A10K1234", "00", "pci-0000:00:14.0-usb-0:1:1.0", {}};

INSTANTIATE_TEST_SUITE_P(
    Identities, SamePortTable,
    ::testing::Values(
        SamePortCase{"SameAdapterAnotherSocket",
                     kFtdi,
                     {"FTDI_FT232R_A10K1234", "00", "pci-0000:00:14.0-usb-0:3:1.0", {}},
                     true},
        SamePortCase{"OtherAdapter", kFtdi, {"FTDI_FT232R_B99", "00", kFtdi.Path, {}}, false},
        SamePortCase{"OtherInterfaceOfADualAdapter",
                     kFtdi,
                     {"FTDI_FT232R_A10K1234", "01", kFtdi.Path, {}},
                     false},
        SamePortCase{"NoSerialSamePlace",
                     {{}, "00", "pci-0000:00:14.0-usb-0:2:1.0", {}},
                     {{}, "00", "pci-0000:00:14.0-usb-0:2:1.0", {}},
                     true},
        SamePortCase{"NoSerialOtherPlace",
                     {{}, "00", "pci-0000:00:14.0-usb-0:2:1.0", {}},
                     {{}, "00", "pci-0000:00:14.0-usb-0:4:1.0", {}},
                     false},
        SamePortCase{"VirtualSameLink",
                     {{}, {}, {}, "/run/p/zorva-1"},
                     {{}, {}, {}, "/run/p/zorva-1"},
                     true},
        SamePortCase{"VirtualOtherLink",
                     {{}, {}, {}, "/run/p/zorva-1"},
                     {{}, {}, {}, "/run/p/zorva-2"},
                     false},
        SamePortCase{"NothingRemembered", {}, {}, false}),
    [](const auto& c) { return std::string(c.param.name); });

// A runtime folder of the test's own, where ports are published as the simulator does.
class PortWatcherTest : public ::testing::Test {
  protected:
    // The old value is saved before the redirect so TearDown can restore it, and the link is named
    // only once the port directory exists.
    void SetUp() override {
        saved = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        ASSERT_TRUE(EnsureVirtualPortDirectory());
        link = VirtualPortDirectory() + QStringLiteral("/zorva-watched");
    }
    // An empty saved value is taken as unset, so a variable that was set but empty gets removed
    // rather than restored.
    void TearDown() override {
        if (saved.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }
    // The port published with /dev/null standing in for the pty.
    bool Publish(VirtualPortPublication& publication) {
        return publication.Publish(QStringLiteral("zorva-watched"), "/dev/null");
    }

    QByteArray saved;
    QTemporaryDir runtime;
    QString link;
};

// A virtual link gets its identity from its path alone, here before anything is published. A
// missing path, an empty string and a device with no parent give an empty identity.
TEST_F(PortWatcherTest, AVirtualPortIsKnownByItsLinkAndOtherPathsHaveNoIdentity) {
    EXPECT_EQ(IdentifyPort(link).VirtualLink, link);
    EXPECT_TRUE(IdentifyPort(QStringLiteral("/nonexistent/ttyUSB9")).IsEmpty());
    EXPECT_TRUE(IdentifyPort(QString()).IsEmpty());
    // A character device that is no serial port (no parent device).
    EXPECT_TRUE(IdentifyPort(QStringLiteral("/dev/null")).IsEmpty());
}

// The identity is taken before publishing and looked up before, during and after the publication's
// scope. Once the publication is destroyed the link is no longer found, and an empty identity
// finds nothing at any time.
TEST_F(PortWatcherTest, FindsTheLinkOnlyWhileItsPublisherLives) {
    const PortIdentity identity = IdentifyPort(link);
    EXPECT_TRUE(FindPortWithIdentity(identity).isEmpty());
    {
        VirtualPortPublication publication;
        ASSERT_TRUE(Publish(publication));
        EXPECT_EQ(FindPortWithIdentity(identity), link);
    }
    EXPECT_TRUE(FindPortWithIdentity(identity).isEmpty());
    EXPECT_TRUE(FindPortWithIdentity({}).isEmpty());
}

TEST_F(PortWatcherTest, WaitEndsWhenThePortIsPublishedAndWaitsWithoutSpinning) {
    PortWatcher watcher;
    const PortIdentity identity = IdentifyPort(link);
    // The promise passes out the waiting thread's id so its CPU time can be read from the test
    // thread.
    std::promise<pthread_t> waiting;
    auto result = std::async(std::launch::async, [&] {
        waiting.set_value(::pthread_self());
        return watcher.WaitForPort(identity);
    });
    const pthread_t waiter = waiting.get_future().get();
    // After half a second the wait must still be running and must have used under 50 ms of CPU,
    // which a polling loop would exceed.
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(result.wait_for(0ms), std::future_status::timeout);
    EXPECT_LT(test::ThreadCpuSeconds(waiter), 0.05) << "the wait looks in a loop";

    VirtualPortPublication publication;
    const auto published = Clock::now();
    ASSERT_TRUE(Publish(publication));
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(result.get(), link);
    // The wait must end within 500 ms of publication, not after a long poll interval.
    EXPECT_LT(MsSince(published), 500);

    // Present already: no wait at all.
    EXPECT_EQ(watcher.WaitForPort(identity), link);
}

// Cancel sticks. The running wait returns an empty path within 200 ms, and every later wait
// returns at once. Pause also returns at once, giving false.
TEST_F(PortWatcherTest, CancelEndsTheWaitAtOnceAndEveryLaterWaitAndPause) {
    PortWatcher watcher;
    auto result =
        std::async(std::launch::async, [&] { return watcher.WaitForPort(IdentifyPort(link)); });
    std::this_thread::sleep_for(100ms);
    const auto cancelled = Clock::now();
    watcher.Cancel();
    ASSERT_EQ(result.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(result.get().isEmpty());
    EXPECT_LT(MsSince(cancelled), 200);
    EXPECT_TRUE(watcher.Cancelled());

    const auto later = Clock::now();
    EXPECT_TRUE(watcher.WaitForPort(IdentifyPort(link)).isEmpty());
    EXPECT_FALSE(watcher.Pause(5000));
    EXPECT_LT(MsSince(later), 200);
}

// Pause gives true after sleeping its full time; the check allows 5 ms less than the 50 asked for.
TEST_F(PortWatcherTest, PauseLastsItsTimeUnlessCancelled) {
    PortWatcher watcher;
    const auto start = Clock::now();
    EXPECT_TRUE(watcher.Pause(50));
    EXPECT_GE(MsSince(start), 45);
}

}  // namespace
}  // namespace lyr
