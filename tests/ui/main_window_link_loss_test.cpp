// The main window while its meter is unplugged and plugged in again during a run.
#include <QLabel>

#include "record/port_identity.h"
#include "support/logging_run.h"
#include "support/main_window_fixture.h"

namespace lyr::test {
namespace {

class MainWindowLinkLoss : public MainWindowTest {
  protected:
    // Starts a run to the text file on the test's settings with `overrides`; false when the
    // simulated meter did not start.
    [[nodiscard]] bool StartRun(std::initializer_list<Setting> overrides = {}) {
        if (!StartSimulator()) return false;
        WriteSettings(overrides);
        OpenWindow();
        UseLogFile(m_logPath);
        ClickStart();
        return true;
    }
    // An interval run of `times` readings, 0.1 s apart, to the text file.
    void StartIntervalRun(unsigned times) {
        ASSERT_TRUE(StartRun({{"LOG_TYPE", "LogType", "2"},
                              {"LOG_TYPE", "LogInterval", "1"},
                              {"LOG_TYPE", "LogLimit", QString::number(times)}}));
        ASSERT_TRUE(Running());
    }
    bool WaitLines(qsizetype n) {
        return WaitUntil([&] { return LogLines().size() >= n; });
    }
    bool WaitAway() {
        return WaitUntil([this] { return !Dlg().LinkStateText().isEmpty(); });
    }
};

TEST_F(MainWindowLinkLoss, RunWaitsForTheMeterWithoutABoxAndGoesOnNumberedWhenItIsBack) {
    StartIntervalRun(30);
    ASSERT_TRUE(WaitLines(5));
    const QRect serialLine = Dlg().GetDlgItem(IDC_STATIC_SERIAL)->geometry();
    const QRect stopButton = Dlg().GetDlgItem(IDC_BUTTON_STOP)->geometry();
    const QSize idleSize = Dlg().size();

    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitAway());
    EXPECT_EQ(Dlg().LinkStateText(), LoadString(IDS_METER_DISCONNECTED));
    EXPECT_EQ(Dlg().LinkStateText(), "Meter disconnected: waiting for it to return");
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(Button(IDC_BUTTON_STOP)->isEnabled());
    // The line comes below the window's own controls, which keep their places and sizes.
    EXPECT_EQ(Dlg().GetDlgItem(IDC_STATIC_SERIAL)->geometry(), serialLine);
    EXPECT_EQ(Dlg().GetDlgItem(IDC_BUTTON_STOP)->geometry(), stopButton);
    EXPECT_EQ(Dlg().width(), idleSize.width());
    EXPECT_GT(Dlg().height(), idleSize.height());
    auto* label = Dlg().findChild<QLabel*>(QStringLiteral("linkState"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->geometry().top(), serialLine.bottom());
    EXPECT_LE(label->geometry().bottom(), Dlg().height());
    EXPECT_TRUE(
        Dlg().grab().save(QStringLiteral(LYR_SCREENSHOT_DIR) + "/main-window-meter-away.png"));

    const qsizetype atLoss = LogLines().size();
    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(WaitUntil([this] { return Dlg().LinkStateText().isEmpty(); }));
    EXPECT_EQ(Dlg().size(), idleSize);
    ASSERT_TRUE(WaitIdle(30000));  // the count of 30 ends the run by itself
    const QStringList lines = LogLines();
    EXPECT_GT(atLoss, 0);
    EXPECT_EQ(lines.size(), 30);
    EXPECT_TRUE(NumberedOnceInOrder(lines));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    ExpectIdleControls();
}

// A meter that stops answering with its cable in: the window says so below its controls, the
// run goes on asking, and the line goes once the meter answers again.
TEST_F(MainWindowLinkLoss, MeterThatStopsAnsweringIsNamedAndTheRunGoesOnWhenItAnswers) {
    StartIntervalRun(30);
    ASSERT_TRUE(WaitLines(5));
    m_sim->Change([](sim::SimConfig& c) {
        c.faultyFrom = 1;
        c.ignored = true;
    });
    ASSERT_TRUE(WaitAway());
    EXPECT_EQ(Dlg().LinkStateText(), LoadString(IDS_METER_NOT_ANSWERING));
    EXPECT_TRUE(Running());
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();

    m_sim->Change([](sim::SimConfig& c) { c.ignored = false; });
    ASSERT_TRUE(WaitUntil([this] { return Dlg().LinkStateText().isEmpty(); }));
    ASSERT_TRUE(WaitIdle(30000));  // the count of 30 ends the run by itself
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.size(), 30);
    EXPECT_TRUE(NumberedOnceInOrder(lines));
}

// The reading on display while the meter is away is the last one before the loss: Capture is
// not offered then, so it is never saved twice.
TEST_F(MainWindowLinkLoss, CaptureIsWithheldWhileTheMeterIsAwayAndNumbersGoOnAfter) {
    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(WaitUntil([this] { return Button(IDC_BUTTON_CAPTURE)->isEnabled(); }));
    ClickCapture();
    ASSERT_TRUE(WaitUntil([this] { return Button(IDC_BUTTON_CAPTURE)->isEnabled(); }));
    ASSERT_TRUE(WaitLines(1));

    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitAway());
    EXPECT_FALSE(Button(IDC_BUTTON_CAPTURE)->isEnabled());
    Dlg().OnBnClickedCapture();  // as ENTER would
    QTest::qWait(100);
    EXPECT_EQ(LogLines().size(), 1);

    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(WaitUntil([this] { return Button(IDC_BUTTON_CAPTURE)->isEnabled(); }));
    EXPECT_TRUE(Dlg().LinkStateText().isEmpty());
    ClickCapture();
    ASSERT_TRUE(WaitLines(2));
    // The hold ends before the window goes: a window destroyed within it would leave the
    // process-wide hold set for the next test's window.
    ASSERT_TRUE(WaitUntil([this] { return !Dlg().Run().CaptureHold(); }));
    StopWithoutMessage();
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(NumberedOnceInOrder(lines));
}

TEST_F(MainWindowLinkLoss, StopWhileWaitingEndsTheRunAtOnce) {
    StartIntervalRun(1000);
    ASSERT_TRUE(WaitLines(3));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitAway());
    const auto start = Clock::now();
    ClickStop();
    ASSERT_TRUE(WaitIdle(5000));
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_TRUE(Dlg().LinkStateText().isEmpty());
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    ExpectIdleControls();
    EXPECT_TRUE(NumberedOnceInOrder(LogLines()));
}

TEST_F(MainWindowLinkLoss, AnotherMeterOnThePortEndsTheRunNamingIt) {
    StartIntervalRun(1000);
    ASSERT_TRUE(WaitLines(3));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitAway());
    m_sim->Change([](sim::SimConfig& c) {
        c.model = "LYR101";
        c.serial = "1234";
    });
    const QStringList atLoss = LogLines();
    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_box.Texts(),
              QStringList{"A different meter (LYR101, serial 1234) is on the port; the run was "
                          "stopped."});
    EXPECT_TRUE(Dlg().LinkStateText().isEmpty());
    ExpectIdleControls();
    EXPECT_EQ(LogLines(), atLoss);
}

TEST_F(MainWindowLinkLoss, AnotherMeterEndsAMonitorRunAndTheMonitorCommandComesBack) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    Dlg().SendCommand(IDC_BUTTON_MONITOR);
    ASSERT_TRUE(Running());
    ASSERT_TRUE(WaitUntil([this] { return Dlg().ValueText() != QStringLiteral("-----------"); }));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitAway());
    EXPECT_EQ(Button(IDC_BUTTON_MONITOR)->text(), "Stop Monitor");
    m_sim->Change([](sim::SimConfig& c) { c.serial = "B7654321"; });
    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_box.Texts(),
              QStringList{"A different meter (LYR102, serial B7654321) is on the port; the run "
                          "was stopped."});
    EXPECT_EQ(Button(IDC_BUTTON_MONITOR)->text(), "Monitor");
    EXPECT_TRUE(Button(IDC_BUTTON_START)->isEnabled());
    EXPECT_TRUE(Dlg().LinkStateText().isEmpty());
    EXPECT_FALSE(QFile::exists(m_logPath));
}

// The port a run used is remembered with its identity; at the next start a configured port that
// is missing gives way to the port that has that identity now.
TEST_F(MainWindowLinkLoss, StartSelectsThePortWithTheRememberedIdentityWhenTheConfiguredIsGone) {
    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(WaitUntil([this] { return Dlg().ValueText() != QStringLiteral("-----------"); }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    m_dlg->DestroyWindow();
    m_dlg.reset();
    CIniProfile ini(m_settingsPath);
    const RememberedPort saved = LoadRememberedPort(ini);
    EXPECT_EQ(saved.PortName, m_sim->PortName());
    EXPECT_EQ(saved.Identity.VirtualLink, m_sim->PortName());

    // The configured name has gone; the identity remembered for it is present.
    ASSERT_TRUE(ini.WriteProfileString("COMM", "ComNo", "ttyUSB7"));
    ASSERT_TRUE(SaveRememberedPort(ini, {"ttyUSB7", saved.Identity}));
    OpenWindow();
    EXPECT_EQ(TheMeterComm().SelectedPort, m_sim->PortName());
}

}  // namespace
}  // namespace lyr::test
