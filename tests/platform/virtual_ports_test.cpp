/*
 * These tests cover virtual ports: pty nodes published as symlinks in a per-user folder, which is
 * under XDG_RUNTIME_DIR or otherwise /tmp/lyrlogger-<uid>/ports. A VirtualPortPublication makes
 * the link with a lock file beside it at VirtualPortLockPath, and Withdraw removes both. Listing
 * goes through the udev port enumerator and offers a link only while VirtualPortPublisherAlive
 * finds its publisher running and VirtualPortDirectoryTrusted accepts the folder. The fixture
 * points XDG_RUNTIME_DIR at a fresh temporary directory in SetUp and restores it in TearDown, so
 * the directory functions must be called between the two. Forked children publish and exit to
 * leave the traces of a dead publisher.
 */
#include "platform/virtual_ports.h"

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/port_enumerator.h"

namespace lyr {
namespace {

TEST(VirtualPorts, DirectoryFollowsXdgRuntimeDirAndFallsBackToTmp) {
    // The caller's value is saved and put back at the end only when it was nonempty; otherwise the
    // variable is left unset.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(VirtualPortDirectory(), runtime.path() + "/lyrlogger/ports");
    EXPECT_TRUE(EnsureVirtualPortDirectory());
    EXPECT_TRUE(QDir(runtime.path() + "/lyrlogger/ports").exists());

    qunsetenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR, the folder name carries the user's uid, so each user gets their own
    // folder.
    EXPECT_EQ(VirtualPortDirectory(), QStringLiteral("/tmp/lyrlogger-%1/ports").arg(::getuid()));
    if (!saved.isEmpty()) qputenv("XDG_RUNTIME_DIR", saved);
}

// A runtime directory of the test's own, and a pty standing in for a terminal or a meter.
class VirtualPortListing : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(runtime_.isValid());
        // The variable is set before EnsureVirtualPortDirectory, so the folder is created inside
        // runtime_.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        ASSERT_TRUE(EnsureVirtualPortDirectory());
        int master = -1;
        int slave = -1;
        std::array<char, 128> name{};
        ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
        master_.reset(master);
        slave_.reset(slave);
        // The slave's path, which every test publishes as a link target.
        pty_ = QByteArray(name.data());
    }
    void TearDown() override {
        if (saved_.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved_);
    }

    // Enumerator results are filtered to names under the virtual port folder, so real serial
    // devices on the machine do not affect the comparisons.
    [[nodiscard]] static QStringList VirtualPortsListed() {
        QStringList names;
        for (const PortInfo& port : MakeUdevPortEnumerator()->Enumerate())
            if (port.PortName.startsWith(VirtualPortDirectory())) names << port.PortName;
        return names;
    }
    // The link path a publication of `name` gets in the current virtual port folder.
    [[nodiscard]] static QString LinkOf(const char* name) {
        return VirtualPortDirectory() + u'/' + QLatin1String(name);
    }

    QTemporaryDir runtime_;
    QByteArray saved_;
    FileDescriptor master_;
    FileDescriptor slave_;
    QByteArray pty_;
};

// A simulator killed before it could remove its link leaves it behind, and the pty number behind
// it soon belongs to someone's terminal: such a link is never offered.
TEST_F(VirtualPortListing, OnlyLinksOfALivePublisherAreListed) {
    VirtualPortPublication live;
    ASSERT_TRUE(live.Publish(QStringLiteral("zorva-live"), pty_));
    EXPECT_TRUE(VirtualPortPublisherAlive(live.LinkPath()));

    // Published by a process that died without withdrawing.
    const pid_t child = ::fork();
    if (child == 0) {
        VirtualPortPublication killed;
        ::_exit(killed.Publish(QStringLiteral("zorva-killed"), pty_) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo(LinkOf("zorva-killed")).exists()) << "the leftover link is gone";
    // A link made by hand, with no lock beside it at all.
    ASSERT_TRUE(QFile::link(QString::fromLatin1(pty_), LinkOf("zorva-bare")));

    // Only the live publisher's link is listed; the leftover link and the hand-made link are not.
    EXPECT_EQ(VirtualPortsListed(), QStringList{live.LinkPath()});
    EXPECT_FALSE(VirtualPortPublisherAlive(LinkOf("zorva-killed")));
    EXPECT_FALSE(VirtualPortPublisherAlive(LinkOf("zorva-bare")));

    // Withdraw must remove both the link and its lock file, and the listing must then be empty.
    live.Withdraw();
    EXPECT_FALSE(QFileInfo::exists(LinkOf("zorva-live")));
    EXPECT_FALSE(QFileInfo::exists(VirtualPortLockPath(LinkOf("zorva-live"))));
    EXPECT_TRUE(VirtualPortsListed().isEmpty());
}

TEST_F(VirtualPortListing, ANameIsTakenOverFromADeadPublisherButNeverFromALiveOne) {
    VirtualPortPublication first;
    ASSERT_TRUE(first.Publish(QStringLiteral("zorva-1"), pty_));
    VirtualPortPublication second;
    // A live publisher keeps its name: the second Publish fails, and the link still points at
    // pty_, not at the new target.
    EXPECT_FALSE(second.Publish(QStringLiteral("zorva-1"), "/dev/pts/elsewhere"));
    EXPECT_EQ(QFileInfo(first.LinkPath()).symLinkTarget(), QString::fromLatin1(pty_));

    const pid_t child = ::fork();
    if (child == 0) {
        VirtualPortPublication killed;
        ::_exit(killed.Publish(QStringLiteral("zorva-2"), "/dev/pts/old") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The dead child's name "zorva-2" is taken over, and the link now points at pty_ instead of
    // "/dev/pts/old".
    ASSERT_TRUE(second.Publish(QStringLiteral("zorva-2"), pty_));
    EXPECT_EQ(QFileInfo(second.LinkPath()).symLinkTarget(), QString::fromLatin1(pty_));
    EXPECT_TRUE(VirtualPortPublisherAlive(second.LinkPath()));
}

// Without XDG_RUNTIME_DIR the folder lies in /tmp, where another user could have made it first
// and planted links to anything in it.
TEST_F(VirtualPortListing, LinksAreListedOnlyFromAPrivateFolderOfTheUser) {
    VirtualPortPublication live;
    ASSERT_TRUE(live.Publish(QStringLiteral("zorva-1"), pty_));
    ASSERT_EQ(VirtualPortsListed(), QStringList{live.LinkPath()});
    const QByteArray base = QFile::encodeName(runtime_.path() + QStringLiteral("/lyrlogger"));
    const QByteArray ports = QFile::encodeName(VirtualPortDirectory());

    // spoil loosens a folder's mode and mend sets 0700 again, each returning whether chmod
    // succeeded. Listing must return after each mend, so trust is checked again on every listing.
    struct Case {
        const char* name;
        std::function<bool()> spoil;
        std::function<bool()> mend;
    };
    const std::vector<Case> cases = {
        {"parent writable by others", [&] { return ::chmod(base.constData(), 0777) == 0; },
         [&] { return ::chmod(base.constData(), 0700) == 0; }},
        {"parent writable by the group", [&] { return ::chmod(base.constData(), 0770) == 0; },
         [&] { return ::chmod(base.constData(), 0700) == 0; }},
        {"ports folder writable by others", [&] { return ::chmod(ports.constData(), 0733) == 0; },
         [&] { return ::chmod(ports.constData(), 0700) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.spoil());
        EXPECT_FALSE(VirtualPortDirectoryTrusted());
        EXPECT_TRUE(VirtualPortsListed().isEmpty());
        ASSERT_TRUE(c.mend());
        EXPECT_EQ(VirtualPortsListed(), QStringList{live.LinkPath()});
    }

    // Someone else's folder: only root can make one here to try.
    if (::getuid() == 0) {
        // The folder is given to another uid and gid, then handed back to root.
        ASSERT_EQ(::chown(base.constData(), 65534, 65534), 0);
        EXPECT_TRUE(VirtualPortsListed().isEmpty());
        ASSERT_EQ(::chown(base.constData(), 0, 0), 0);
    }

    // A link standing where the folder should be.
    const QByteArray moved = base + ".real";
    // The real folder is moved aside and a symlink to it takes its place; even so, nothing may be
    // listed. The last two steps restore the folder.
    ASSERT_EQ(::rename(base.constData(), moved.constData()), 0);
    ASSERT_EQ(::symlink(moved.constData(), base.constData()), 0);
    EXPECT_TRUE(VirtualPortsListed().isEmpty());
    ASSERT_EQ(::unlink(base.constData()), 0);
    ASSERT_EQ(::rename(moved.constData(), base.constData()), 0);
}

}  // namespace
}  // namespace lyr
