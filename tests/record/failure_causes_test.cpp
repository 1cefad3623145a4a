// The causes beneath the failure messages, as the window and lyrlog show them: each system
// reason in the operator's words, and a port's own state told before the port list's.
#include "record/failure_causes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"

namespace lyr::test {
namespace {

TEST(FailureCauseTexts, EachSystemReasonInTheOperatorsWords) {
    const struct {
        int error;
        const char* port;
        const char* file;
    } cases[] = {
        {EACCES, "ttyUSB0: permission denied.", "/d/f: permission denied."},
        {EBUSY, "ttyUSB0 is in use by another program.", "/d/f: another program holds the file."},
        {ENOENT, "ttyUSB0 does not exist.", "/d/f: the folder does not exist."},
        {ENOTTY, "ttyUSB0 is not a serial port.", nullptr},
        {ENOSPC, nullptr, "/d/f: the disk is full."},
        {EROFS, nullptr, "/d/f: the file system is read-only."},
        {EIO, "ttyUSB0: ", "/d/f: "},  // the system's own sentence follows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.port != nullptr) {
            EXPECT_TRUE(PortFailureCause({c.error, {}, 0}, "ttyUSB0").startsWith(c.port))
                << PortFailureCause({c.error, {}, 0}, "ttyUSB0").toStdString();
        }
        if (c.file != nullptr) {
            EXPECT_TRUE(FileFailureCause("/d/f", c.error).startsWith(c.file))
                << FileFailureCause("/d/f", c.error).toStdString();
        }
    }
    EXPECT_EQ(PortFailureCause({EBUSY, "minicom", 4242}, "ttyUSB0"),
              "ttyUSB0 is in use by minicom (process 4242). Close that program or choose another "
              "port.");
    EXPECT_EQ(PortFailureCause({}, ""),
              "No port is selected. Choose one in Communication Settings.");
    // An error an earlier open left behind does not make a port that is gone look present.
    EXPECT_TRUE(PortFailureCause({EACCES, {}, 0}, "ttyLYRGONE0", false)
                    .startsWith("ttyLYRGONE0 does not exist"));
}

// A file read back (a saved log): one that is not there is no missing folder, and a FIFO or a
// device is no file to read.
TEST(FailureCauseTexts, AFileReadBackSaysWhyItCouldNotBeRead) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "/d/f: there is no such file."},
        {EISDIR, "/d/f: it is a folder, not a file."},
        {EINVAL, "/d/f: it is not a regular file."},
        {EACCES, "/d/f: permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ReadFailureCause("/d/f", c.error), c.text);
    }
}

// With the port list empty the link tries no open: the port's path says what is wrong, and a
// port that is there is never called missing (a pty of mode 0600 was reported as "does not
// exist. Is the serial adapter plugged in?").
TEST(FailureCauseTexts, AnEmptyPortListLooksAtThePortItself) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath("not-a-port");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        PortOpenError error;
        QString port;
        QString expected;  // the start of the cause
    } cases[] = {
        {"the open was refused", {EACCES, {}, 0}, "/dev/null", "/dev/null: permission denied."},
        {"held by another program",
         {EBUSY, "minicom", 42},
         "/dev/null",
         "/dev/null is in use by minicom (process 42)."},
        {"there, but no open was tried",
         {},
         "/dev/null",
         "/dev/null is not among the serial ports found."},
        {"gone, with no open tried", {}, "/dev/ttyLYRGONE0", "/dev/ttyLYRGONE0 does not exist."},
        {"gone, after a refused open",
         {EACCES, {}, 0},
         "ttyLYRGONE0",
         "ttyLYRGONE0 does not exist."},
        {"a file, not a device", {}, plainFile, plainFile + " is not a serial port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cause = PortFailureCause(c.error, c.port, false);
        EXPECT_TRUE(cause.startsWith(c.expected)) << cause.toStdString();
    }
}

// Root may open any device: a port without permission is made for real as a user without
// privileges (the _unprivileged test): a pty of this user's own, closed to everyone.
TEST(FailureCauseTexts, UnprivilegedPortWithoutPermissionIsNotCalledMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root passes permissions";
    const FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_TRUE(master.valid());
    ASSERT_EQ(::grantpt(master.get()), 0);
    ASSERT_EQ(::unlockpt(master.get()), 0);
    const QString port = QString::fromLocal8Bit(::ptsname(master.get()));
    ASSERT_EQ(::chmod(port.toLocal8Bit().constData(), 0), 0);
    for (const PortOpenError& error : {PortOpenError{}, PortOpenError{ENOENT, {}, 0}}) {
        const QString cause = PortFailureCause(error, port, false);
        EXPECT_TRUE(cause.startsWith(port + ": permission denied.")) << cause.toStdString();
    }
}

}  // namespace
}  // namespace lyr::test
