// Refusals that bind only users without privileges: file permissions and the exclusive flag.
// Root passes both, so these cases skip themselves under root; CTest runs them again as a
// throw-away user (the _unprivileged test), where they run for real.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"
#include "platform/serial_device.h"

namespace lyr {
namespace {

// A pty whose slave nobody holds open, so the device under test is the only opener.
class UnprivilegedPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() == 0) GTEST_SKIP() << "root passes permissions and TIOCEXCL";
        master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_TRUE(master_.valid());
        ASSERT_EQ(::grantpt(master_.get()), 0);
        ASSERT_EQ(::unlockpt(master_.get()), 0);
        const char* name = ::ptsname(master_.get());
        ASSERT_NE(name, nullptr);
        slavePath_ = QByteArray(name);
    }

    FileDescriptor master_;
    QByteArray slavePath_;
};

TEST_F(UnprivilegedPortTest, OpenPortRefusesEveryOtherOpener) {
    auto device = MakeTermiosSerialDevice();
    ASSERT_TRUE(device->Open(QString::fromLocal8Bit(slavePath_)));
    // A program that takes no lock (a terminal program, a plain open) is kept out by the
    // exclusive flag alone.
    const FileDescriptor other(::open(slavePath_.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    EXPECT_FALSE(other.valid());
    EXPECT_EQ(errno, EBUSY);

    // Closing gives the port back to everyone.
    device->Close();
    const FileDescriptor after(::open(slavePath_.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    EXPECT_TRUE(after.valid());
}

TEST_F(UnprivilegedPortTest, PortWithoutPermissionFailsToOpen) {
    ASSERT_EQ(::chmod(slavePath_.constData(), 0), 0);
    auto device = MakeTermiosSerialDevice();
    EXPECT_FALSE(device->Open(QString::fromLocal8Bit(slavePath_)));
    EXPECT_FALSE(device->IsOpen());
}

}  // namespace
}  // namespace lyr
