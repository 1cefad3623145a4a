// The failure messages keep their texts and add why beneath them: each cause made for real (a
// port another process holds, a port that is gone, a silent meter, a missing folder, a full disk,
// a port without permission as a user without privileges) and met through the main window. The
// texts themselves are tested beside their library (tests/record/failure_causes_test.cpp).
#include "record/failure_causes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include "support/cable_storm.h"
#include "support/main_window_fixture.h"
#include "support/small_disk.h"
#include "ui/framework/qt_message_box.h"

namespace lyr::test {
namespace {

class FailureCauses : public MainWindowTest {
  public:
    // Start, and the one message it gave with its cause.
    RecordingMessageBox::Shown StartAndTakeMessage(int timeoutMs = 15000) {
        m_box.shown.clear();
        ClickStart();
        EXPECT_TRUE(WaitIdle(timeoutMs));
        EXPECT_EQ(m_box.shown.size(), 1) << m_box.Texts().join('|').toStdString();
        return m_box.shown.isEmpty() ? RecordingMessageBox::Shown{} : m_box.shown.first();
    }
    QProcess m_holder;
    // The port as the port list names it: a virtual port by its full path.
    QString PortName() const { return m_sim->PortName(); }
};

TEST_F(FailureCauses, StartFailuresSayWhyBeneathTheirMessage) {
    ASSERT_TRUE(StartSimulator());
    const struct Case {
        const char* name;
        std::function<void(FailureCauses&)> prepare;
        const char* message;
        std::function<QStringList(FailureCauses&)> expected;  // texts the cause must hold
    } cases[] = {
        {"port held by another program", [](FailureCauses& t) { t.WriteSettings(); },
         "Failed to open COM port.",
         [](FailureCauses& t) {
             return QStringList{t.PortName() + " is in use by sleep (process " +
                                    QString::number(t.m_holder.processId()) + ").",
                                "Close that program"};
         }},
        {"port gone", [](FailureCauses& t) { t.WriteSettings(); }, "Failed to open COM port.",
         [](FailureCauses&) {
             return QStringList{"no-such-port does not exist", "adapter plugged in"};
         }},
        {"silent meter",
         [](FailureCauses& t) {
             t.m_sim->SetSilent(true);
             t.WriteSettings();
         },
         "No response.",
         [](FailureCauses& t) {
             return QStringList{"on " + t.PortName() + " at 9600 baud", "cable",
                                "Communication Settings"};
         }},
        {"folder missing",
         [](FailureCauses& t) {
             t.m_sim->SetSilent(false);
             t.WriteSettings();
         },
         "Failed to open file.",
         [](FailureCauses& t) {
             return QStringList{t.m_dir.filePath("missing/run.csv") +
                                ": the folder does not exist."};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        OpenWindow();
        if (QString(c.name) == "port held by another program") {
            // A program that merely keeps the port open, as a terminal program does.
            m_holder.setStandardInputFile(m_sim->PortName());
            m_holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            ASSERT_TRUE(m_holder.waitForStarted());
        }
        if (QString(c.name) == "port gone") UseMissingPort();
        UseLogFile(QString(c.name) == "folder missing" ? m_dir.filePath("missing/run.csv")
                                                       : m_logPath);
        const RecordingMessageBox::Shown shown = StartAndTakeMessage();
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message));
        for (const QString& part : c.expected(*this))
            EXPECT_TRUE(shown.detail.contains(part))
                << shown.detail.toStdString() << " lacks " << part.toStdString();
        m_dlg->DestroyWindow();
        m_dlg.reset();
        m_holder.kill();
        m_holder.waitForFinished();
    }
}

// Start while the cable comes and goes faster than the meter can answer (a meter that thinks
// longer than the cable stays in): the port is gone at the open, or goes during the
// identification; the message says so instead of "No response." or "Failed to open COM port.".
TEST_F(FailureCauses, StartDuringACableStormSaysThePortCameAndWent) {
    sim::SimConfig config;
    config.replyDelayMs = 400;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings();
    OpenWindow();
    UseLogFile(m_logPath);
    const CableStorm storm(*m_sim, std::chrono::milliseconds(200), std::chrono::milliseconds(100));
    const RecordingMessageBox::Shown shown = StartAndTakeMessage();
    EXPECT_EQ(shown.text, "The port came and went.");
    EXPECT_TRUE(shown.detail.startsWith(PortName() + " appeared and disappeared"))
        << shown.detail.toStdString();
}

TEST_F(FailureCauses, FullDiskMidRunSaysWhichFileAndThatTheDiskIsFull) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error;
    ASSERT_TRUE(OpenFastRunLoggingTo(disk.FilePath(QStringLiteral("run.csv"))));
    const RecordingMessageBox::Shown shown = StartAndTakeMessage(60000);
    EXPECT_EQ(shown.text, "Failed to save data.");
    EXPECT_EQ(shown.detail, m_logPath + ": the disk is full.");
}

// Root opens any port and writes any folder: these run for real as a user without privileges
// (the _unprivileged test).
TEST_F(FailureCauses, UnprivilegedPortAndFolderWithoutPermissionSayWhatToDo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root passes permissions";
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    ASSERT_EQ(::chmod(m_sim->SlaveName().toLocal8Bit().constData(), 0), 0);
    UseLogFile(m_logPath);
    RecordingMessageBox::Shown shown = StartAndTakeMessage();
    EXPECT_EQ(shown.text, "Failed to open COM port.");
    EXPECT_TRUE(shown.detail.startsWith(PortName() + ": permission denied."))
        << shown.detail.toStdString();
    EXPECT_TRUE(shown.detail.contains("\"dialout\"")) << shown.detail.toStdString();
    EXPECT_TRUE(shown.detail.contains("log out and in again")) << shown.detail.toStdString();
    ASSERT_EQ(::chmod(m_sim->SlaveName().toLocal8Bit().constData(), 0600), 0);

    const QString locked = m_dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0500), 0);
    UseLogFile(locked + "/run.csv");
    shown = StartAndTakeMessage();
    EXPECT_EQ(shown.text, "Failed to open file.");
    EXPECT_EQ(shown.detail, locked + "/run.csv: permission denied.");
}

// The program's own box: the message as its text, the cause beneath it, always in view.
TEST(FailureCauseBox, TheCauseStandsBeneathTheUnchangedText) {
    CQtMessageBox box;
    const QString cause = PortFailureCause({EACCES, {}, 0}, "ttyUSB0");
    QString text;
    QString informative;
    QTimer::singleShot(50, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        text = shown->text();
        informative = shown->informativeText();
        const QString shots = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
        if (!shots.isEmpty()) shown->grab().save(shots + "/failure-cause-box.png");
        shown->accept();
    });
    EXPECT_EQ(box.ShowDetailed("Failed to open COM port.", cause, MB_OK), IDOK);
    EXPECT_EQ(text, "Failed to open COM port.");
    EXPECT_EQ(informative, cause);
}

}  // namespace
}  // namespace lyr::test
