/*
 * Drives the logger's main window through the MainWindowTest fixture and checks what an operator
 * would see: control texts, focus, enabled buttons, message boxes, the log file's lines and the
 * settings written at exit. Most tests follow the same order: start the meter simulator, write a
 * settings file, open the window, point the run at m_logPath, click Start, then wait for the run
 * to stop. Helpers that end a run (DestroyWindow, then resetting m_dlg and m_sim) let one test
 * open several windows in turn. Message boxes are collected in m_box, so a test can assert the
 * exact texts and how many were shown. Two fake automation servers stand in for the spreadsheet
 * link, so its start can fail in a known way.
 */
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>

#include "link/meter_comm.h"
#include "record/calc/calc_server.h"
#include "record/calc/dispatch.h"
#include "record/profile.h"
#include "record/text_log.h"
#include "support/main_window_fixture.h"
#include "support/small_disk.h"

namespace lyr::test {
namespace {

// Test fixture adding two helpers on top of MainWindowTest: KeyTarget sends keys where a real
// keyboard would, and StartCaptureRun starts a Capture-button run, which is the default capture
// method, and returns once a reading is on display.
class MainWindow : public MainWindowTest {
  public:
    // Where a key typed now goes: the focused control, or the window itself.
    QWidget* KeyTarget() {
        // No widget has the focus while a capture hold lasts (see the hold test), so keys then go
        // to the window instead of being sent to nothing.
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : &Dlg();
    }
    // A run of the Capture-button mode to the log file, waiting for the first reading.
    void StartCaptureRun() {
        // StartCaptureRun must follow OpenWindow. Capture is enabled only after the placeholder
        // gives way to a reading, so callers can click Capture as soon as this returns.
        UseLogFile(m_logPath);
        ClickStart();
        ASSERT_TRUE(Running());
        ASSERT_TRUE(
            WaitUntil([this] { return Dlg().ValueText() != QStringLiteral("-----------"); }));
    }
};

// With no settings file the window runs on its defaults and shows no message. The Monitor button
// is hidden and can be reached only through SendCommand.
TEST_F(MainWindow, StartsWithoutSettingsFileOnDefaultsAndStringTableCaptions) {
    ASSERT_FALSE(QFile::exists(m_settingsPath));
    QElapsedTimer timer;
    timer.start();
    OpenWindow();
    EXPECT_GE(timer.elapsed(), 1000);  // the pause before the first exchange

    EXPECT_TRUE(Dlg().GetRadio(IDC_RADIO_SAVE_EXCEL)->isChecked());
    EXPECT_FALSE(Dlg().GetRadio(IDC_RADIO_SAVE_FILE)->isChecked());
    EXPECT_TRUE(Dlg().GetRadio(IDC_RADIO_CAPTURE_ENTER)->isChecked());
    EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), "0");
    EXPECT_EQ(Edit(IDC_EDIT_TIMES)->text(), "1");
    const QString path = Edit(IDC_EDIT_FILE_PATH)->text();
    // The default log name is fourteen digits with a .csv extension, placed in the settings'
    // FileDir.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^.+/\\d{14}\\.csv$")).match(path).hasMatch())
        << path.toStdString();
    EXPECT_EQ(GetPathDirectory(path), Dlg().Settings().FileDir);

    const struct {
        int control;
        const char* text;
    } captions[] = {
        {IDC_GROUP_SAVE_FILE, "Save File"},
        {IDC_RADIO_SAVE_FILE, "Save to File"},
        {IDC_RADIO_SAVE_EXCEL, "Save to Excel"},
        {IDC_BUTTON_BROWSE, "Browse"},
        {IDC_GROUP_CAPTURE_METHOD, "Capture Method"},
        {IDC_RADIO_CAPTURE_ENTER, "With Capture button or ENTER key"},
        {IDC_RADIO_CAPTURE_TRIGGER, "With EXT Trigger"},
        {IDC_RADIO_CAPTURE_INTERVAL, "At Intervals"},
        {IDC_STATIC_SEC, "sec"},
        {IDC_STATIC_TIMES, "Times"},
        {IDC_BUTTON_MONITOR, "Monitor"},
        {IDC_BUTTON_START, "Start"},
        {IDC_BUTTON_CAPTURE, "Capture"},
        {IDC_BUTTON_STOP, "Stop"},
        {IDC_GROUP_VALUE, "Measurement Value"},
        {IDC_GROUP_JUDGE, "Judge"},
        {IDC_STATIC_SERIAL, "Serial No.:  --------"},
        {IDC_STATIC_VALUE, "-----------"},
        {IDC_STATIC_JUDGE, "---"},
    };
    // The control ID is streamed with each failure, so a wrong caption names its control.
    for (const auto& c : captions)
        EXPECT_EQ(Dlg().GetDlgItemText(c.control), QString::fromUtf8(c.text)) << c.control;
    EXPECT_EQ(Dlg().windowTitle(), "LyrLogger");
    QStringList menu;
    // The menu's actions are collected in their order, so the comparison below also checks where
    // each one sits.
    for (QAction* a : Dlg().GetMenu()->actions()) menu << a->text();
    // The three specified items, then the Readings window's and the lab's.
    EXPECT_EQ(menu, QStringList(
                        {"Capture Settings", "Communication Settings", "Help", "Readings", "Lab"}));
    EXPECT_FALSE(Button(IDC_BUTTON_MONITOR)->isVisible());
    ExpectIdleControls();
    // A missing settings file is not reported: the defaults are taken without a message.
    EXPECT_TRUE(m_box.shown.isEmpty());
}

// A run's first reading is shown as No.1 before anything is recorded. Each capture records the
// reading on display and moves the caption to the next number, so two captures give captions up to
// No.3 and two log lines.
TEST_F(MainWindow, CaptureButtonRunWritesOneNumberedLinePerCaptureByClickAndEnter) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    StartCaptureRun();
    EXPECT_EQ(Dlg().GetDlgItemText(IDC_STATIC_SERIAL), "Serial No.: A1234567");
    EXPECT_EQ(ValueCaption(), "Measurement Value No.1");
    QPushButton* capture = Button(IDC_BUTTON_CAPTURE);
    EXPECT_TRUE(capture->isEnabled());
    EXPECT_TRUE(capture->hasFocus());
    EXPECT_FALSE(Button(IDC_BUTTON_START)->isEnabled());
    // The communication test menu item is disabled while a run holds the port.
    EXPECT_FALSE(Dlg().FindMenuItem(ID_MENU_COMM_TEST)->isEnabled());

    ClickCapture();
    // Capture is greyed during the hold after a click, so the next capture waits until it comes
    // back.
    ASSERT_TRUE(WaitUntil([&] { return capture->isEnabled(); }));
    ASSERT_TRUE(WaitUntil([&] { return ValueCaption() == "Measurement Value No.2"; }));

    // TAB keeps the focus on Capture, so ENTER captures like a click.
    QTest::keyClick(capture, Qt::Key_Tab);
    EXPECT_TRUE(capture->hasFocus());
    // The key goes to the focused widget, as a real keyboard would send it, so this checks that
    // the focus really is on Capture.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return ValueCaption() == "Measurement Value No.3"; }));
    ASSERT_TRUE(WaitUntil([&] { return capture->isEnabled() && capture->hasFocus(); }));

    // Start during the run, and ESC, do nothing; closing is refused with its message.
    ClickStart();
    QTest::keyClick(capture, Qt::Key_Escape);
    EXPECT_TRUE(Dlg().isVisible());
    // close() is refused during a run; it shows one message, and the run goes on.
    Dlg().close();
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_EQ(m_box.Texts(), QStringList{"Not available during measurement"});
    EXPECT_TRUE(Running());

    ClickStop();
    ASSERT_TRUE(WaitIdle());
    ExpectIdleControls();
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    // Each line is the capture number, a value with four decimals and a one-digit negative
    // exponent, then IN, HI or LO. The numbers run 1, 2, and so on, in file order.
    const QRegularExpression line(QStringLiteral("^(\\d+),\\d\\.\\d{4}E-0\\d,(IN|HI|LO)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const auto m = line.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), i + 1);
    }
    // The last reading stays on display after the run; the window now closes.
    EXPECT_NE(Dlg().ValueText(), "-----------");
    Dlg().close();
    EXPECT_FALSE(Dlg().isVisible());
}

// A second ENTER or a Space within the 10 ms hold of a capture (a fast typist, a keyboard-wedge
// reader, a window whose timer fires late) found the focus on Stop, where Qt had moved it from
// the disabled Capture button, and ended the run.
TEST_F(MainWindow, KeysWithinTheHoldOfACaptureNeitherStopTheRunNorCaptureAgain) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    StartCaptureRun();
    QPushButton* capture = Button(IDC_BUTTON_CAPTURE);
    int captures = 0;
    // Each pass makes one capture with Return, then sends a second key inside the hold; three
    // passes give three captures.
    for (const Qt::Key second : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(WaitUntil([&] { return capture->isEnabled() && capture->hasFocus(); }));
        // Both keys before the window handles anything else: the hold is still on.
        QTest::keyClick(KeyTarget(), Qt::Key_Return);
        ++captures;
        // keyClick is handled synchronously, so the 10 ms hold is still on when it returns.
        EXPECT_TRUE(Dlg().Run().CaptureHold());
        // With no push button focused, a second Return or Space cannot press Stop or Capture.
        EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr)
            << "the focus rests on a push button during the hold";
        QTest::keyClick(KeyTarget(), second);
        EXPECT_TRUE(Running());
    }
    ASSERT_TRUE(WaitUntil([&] { return capture->isEnabled() && capture->hasFocus(); }));
    EXPECT_TRUE(Running());
    // Three captures move the caption from No.1 to No.4 (captures + 1), so none of the second keys
    // counted.
    EXPECT_TRUE(WaitUntil([&] {
        return ValueCaption() == QStringLiteral("Measurement Value No.%1").arg(captures + 1);
    }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    // One line per first key proves that neither the second keys nor the hold added or lost a
    // line.
    EXPECT_EQ(LogLines().size(), captures) << LogLines().join('|').toStdString();
}

// Capture, ENTER or a Capture command before the run's first reading would record the
// placeholder; Capture is offered only once a reading is on display.
TEST_F(MainWindow, CaptureBeforeTheFirstReadingRecordsNothingAndEnterDoesNotStop) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    UseLogFile(m_logPath);
    // The thread pauses 500 ms after its set-up commands before it asks for the first reading.
    ClickStart();
    ASSERT_TRUE(Running()) << m_box.Texts().join('|').toStdString();
    QPushButton* capture = Button(IDC_BUTTON_CAPTURE);
    // The first reading may already have arrived by this point; the greyed Capture and the
    // unfocused buttons are checked only while the placeholder is still shown.
    if (Dlg().ValueText() == QStringLiteral("-----------")) {
        EXPECT_FALSE(capture->isEnabled());
        EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr)
            << "ENTER would press the focused push button";
    }
    // Four attempts to capture before the first reading: Return, Space, a click and the command
    // itself. None of them may end the run or record a line.
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QTest::keyClick(KeyTarget(), Qt::Key_Space);
    ClickCapture();
    Dlg().SendCommand(IDC_BUTTON_CAPTURE);
    EXPECT_TRUE(Running());

    ASSERT_TRUE(WaitUntil([&] { return capture->isEnabled() && capture->hasFocus(); }));
    EXPECT_NE(Dlg().ValueText(), "-----------");
    // The one capture after the reading is on display gives the log's only line.
    ClickCapture();
    ASSERT_TRUE(WaitUntil([&] { return ValueCaption() == "Measurement Value No.2"; }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.first().contains("-----------")) << lines.first().toStdString();
}

TEST_F(MainWindow, IntervalRunOfThreeTimesNumbersReadingsAndEndsByItself) {
    ASSERT_TRUE(StartSimulator());
    // LogType 2 selects capture at intervals. LogInterval is stored in tenths of a second, so 1 is
    // shown as 0.1. LogLimit 3 gives three readings.
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "1"},
                   {"LOG_TYPE", "LogLimit", "3"}});
    OpenWindow();
    EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), "0.1");
    UseLogFile(m_logPath);
    QStringList captions;
    ClickStart();
    ASSERT_TRUE(Running());
    EXPECT_FALSE(Button(IDC_BUTTON_CAPTURE)->isEnabled());  // not a Capture-button run
    // Captions are collected while polling, because the run ends by itself after the third
    // reading.
    ASSERT_TRUE(WaitUntil([&] {
        if (!captions.contains(ValueCaption())) captions << ValueCaption();
        return !Running();
    }));
    // The third numbered reading was both shown while the run was going and left on display once
    // it ended.
    EXPECT_TRUE(captions.contains("Measurement Value No.3"));
    EXPECT_EQ(ValueCaption(), "Measurement Value No.3");
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 3);
    // Lines are numbered 1 to 3 in the order they were written.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lines[i].startsWith(QString::number(i + 1) + ","));
    ExpectIdleControls();
    EXPECT_TRUE(m_box.shown.isEmpty());
}

TEST_F(MainWindow, ExternalTriggerRunsCaptureOnTheMetersTrigger) {
    // The same run is checked with both trigger sources of the simulator: IMM and EXT.
    for (const char* source : {"IMM", "EXT"}) {
        SCOPED_TRACE(source);
        sim::SimConfig config;
        config.triggerSource = QString::fromLatin1(source);
        ASSERT_TRUE(StartSimulator(config));
        // LogType 1 selects capture with the external trigger.
        WriteSettings({{"LOG_TYPE", "LogType", "1"}});
        // Each source gets its own log, so the second pass does not count the first pass's lines.
        m_logPath = m_dir.filePath(QStringLiteral("trigger-%1.csv").arg(source));
        OpenWindow();
        UseLogFile(m_logPath);
        ClickStart();
        ASSERT_TRUE(Running());
        for (int n = 1; n <= 2; ++n) {
            // A trigger before the thread is listening is simply missed: trigger until it counts.
            ASSERT_TRUE(WaitUntil([&] {
                // Each poll triggers again and waits 150 ms for the line to be written, until n
                // lines are in the log.
                m_sim->Trigger();
                QTest::qWait(150);
                return LogLines().size() >= n;
            })) << n;
        }
        ClickStop();
        ASSERT_TRUE(WaitIdle());
        const QStringList lines = LogLines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("1,"));
        EXPECT_TRUE(lines[1].startsWith("2,"));
        ExpectIdleControls();
        EXPECT_TRUE(m_box.shown.isEmpty());
        // The window is destroyed before the simulator goes, so each pass starts with a fresh
        // window and meter.
        m_dlg->DestroyWindow();
        m_dlg.reset();
        m_sim.reset();
    }
}

// A spreadsheet link that finds no office.
class NoOffice final : public IAutomationServer {
  public:
    // Every lookup fails and returns an empty dispatch, so any start to the spreadsheet fails.
    bool CLSIDFromProgID(const QString&, CLSID&) override { return false; }
    std::shared_ptr<IDispatch> GetActiveObject(const CLSID&) override { return {}; }
    std::shared_ptr<IDispatch> CreateDispatch(const QString&) override { return {}; }
    std::shared_ptr<IDispatch> CreateInstalledDispatch(const QString&) override { return {}; }
};

// Installs itself as the automation server for its lifetime.
struct NoOfficeInstalled {
    // The member server is built before the constructor body runs, so its address is valid here.
    // The destructor removes the server, so this object must outlive every use of the spreadsheet
    // link.
    NoOfficeInstalled() { SetAutomationServer(&server); }
    ~NoOfficeInstalled() { SetAutomationServer(nullptr); }
    NoOffice server;
};

TEST_F(MainWindow, FailedStartsShowTheirMessageOnceAndLeaveTheControlsIdle) {
    NoOfficeInstalled noOffice;
    ASSERT_TRUE(StartSimulator());
    // Each case prepares one cause of failure, then checks that one Start shows exactly its
    // message and leaves the window idle. The cases share the simulator and m_logPath and run in
    // order, so a case may need to undo the last one.
    const struct Case {
        const char* name;
        std::function<void(MainWindow&)> prepare;
        const char* message;
    } cases[] = {
        {"port missing",
         [](MainWindow& t) {
             // ComNo names a path in the test folder that does not exist.
             t.WriteSettings({{"COMM", "ComNo", t.m_dir.filePath("gone")}});
         },
         "Failed to open COM port."},
        {"silent meter",
         [](MainWindow& t) {
             t.m_sim->SetSilent(true);
             t.WriteSettings();
         },
         "No response."},
        {"folder missing",
         [](MainWindow& t) {
             // The previous case silenced the meter; it must answer again for the failure here to
             // come from the file.
             t.m_sim->SetSilent(false);
             t.WriteSettings();
             // The log path's folder does not exist, so the file cannot be created.
             t.m_logPath = t.m_dir.filePath("missing/run.csv");
         },
         "Failed to open file."},
        {"file locked",
         [](MainWindow& t) {
             t.WriteSettings();
             t.m_logPath = t.m_dir.filePath("locked.csv");
         },
         "Failed to open file."},
        {"no office",
         [](MainWindow& t) {
             // CsvEnable 1 selects the spreadsheet as the target, which the installed NoOffice
             // makes fail.
             t.WriteSettings({{"FILE_TYPE", "CsvEnable", "1"}});
         },
         "Failed to open Excel."},
        // Capture Settings refuses this pair; a settings file may hold it all the same.
        {"decimal comma with comma separator",
         [](MainWindow& t) {
             t.WriteSettings({{"FILE_TYPE", "Decimal", "1"}, {"FILE_TYPE", "Separator", "0"}});
         },
         "A decimal comma cannot go with the comma as separator: no program could tell the "
         "columns of the log apart."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        // The holder is opened only in the locked case and closes when it goes out of scope at the
        // end of each pass.
        CStdioFile holder;  // another holder of the log file
        if (QString(c.name) == "file locked") {
            ASSERT_TRUE(holder.Open(m_logPath));
        }
        OpenWindow();
        // A port that is not present at start-up is replaced by another one the discovery
        // finds, so this one vanishes after it (as an unplugged adapter does).
        if (QString(c.name) == "port missing") UseMissingPort();
        // Only a run to a text file needs a log path; spreadsheet cases skip it.
        if (Dlg().ChosenTarget() == SaveTarget::TextFile) UseLogFile(m_logPath);
        // Messages from opening the window are dropped, so only Start's messages are compared.
        m_box.shown.clear();
        ClickStart();
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(m_box.Texts(), QStringList{QString::fromUtf8(c.message)});
        ExpectIdleControls();
        // A failed start leaves the placeholder value and the caption without a number.
        EXPECT_EQ(Dlg().ValueText(), "-----------");
        EXPECT_EQ(ValueCaption(), "Measurement Value");
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

TEST_F(MainWindow, WriteFailureMidRunIsReportedOnceAndLaterReadingsAreDropped) {
    SmallDisk disk;
    // The small disk is a tmpfs mount; without mount rights the test is skipped rather than
    // failed.
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error;
    // The log fills the small disk after a few hundred readings.
    ASSERT_TRUE(OpenFastRunLoggingTo(disk.FilePath(QStringLiteral("run.csv"))));
    ClickStart();
    // The long wait allows for the few hundred readings it takes to fill the disk.
    ASSERT_TRUE(WaitIdle(60000));
    EXPECT_EQ(m_box.Texts(), QStringList{"Failed to save data."});
    ExpectIdleControls();
    const QString shown = Dlg().ValueText();
    // After the failure, readings still queued from the thread must not change the display.
    QTest::qWait(300);  // readings still queued are neither shown nor written
    EXPECT_EQ(Dlg().ValueText(), shown);
    // One failure gives one message, however many readings fail after it.
    EXPECT_EQ(m_box.shown.size(), 1);
}

// A log deleted while the run writes into it: the next line fails the save with its cause, the
// run stops, and no line goes into the unlinked file unseen.
TEST_F(MainWindow, LogDeletedMidRunFailsTheSaveNamingTheFileAndWhy) {
    ASSERT_TRUE(OpenFastRunLoggingTo(m_logPath));
    ClickStart();
    // Five lines prove the run is writing before the file is removed.
    ASSERT_TRUE(WaitUntil([this] { return LogLines().size() >= 5; }));
    ASSERT_TRUE(QFile::remove(m_logPath));
    ASSERT_TRUE(WaitIdle(60000));
    EXPECT_EQ(m_box.Texts(), QStringList{"Failed to save data."});
    // Details holds the path and the cause, apart from the short message text.
    EXPECT_EQ(
        m_box.Details(),
        QStringList{m_logPath + ": the file was deleted or replaced while the run wrote to it."});
    ExpectIdleControls();
    // The file is not created again by a later write.
    EXPECT_FALSE(QFile::exists(m_logPath));
}

// An office that takes its time to start, noting the cursor the operator sees meanwhile.
class SlowOffice final : public IAutomationServer {
  public:
    bool CLSIDFromProgID(const QString&, CLSID&) override {
        Note();
        return false;
    }
    std::shared_ptr<IDispatch> GetActiveObject(const CLSID&) override {
        Note();
        return {};
    }
    std::shared_ptr<IDispatch> CreateDispatch(const QString&) override {
        Note();
        return {};
    }
    std::shared_ptr<IDispatch> CreateInstalledDispatch(const QString&) override {
        Note();
        return {};
    }
    // Notes the override cursor, or Arrow when none is set, at each call, so the test can see what
    // the operator saw while each lookup ran.
    void Note() {
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    }
    QList<Qt::CursorShape> cursors;
};

TEST_F(MainWindow, StartToTheSpreadsheetShowsTheWaitCursorWhileTheOfficeStarts) {
    SlowOffice office;
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"FILE_TYPE", "CsvEnable", "1"}});
    OpenWindow();
    // The slow office is installed only around Start, so only calls made during the start are
    // noted. ClickStart returns after the start has tried the office.
    SetAutomationServer(&office);
    ClickStart();
    SetAutomationServer(nullptr);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_box.Texts(), QStringList{"Failed to open Excel."});
    // At least one lookup must have been made, or the loop below would pass with nothing checked.
    ASSERT_FALSE(office.cursors.isEmpty());
    for (Qt::CursorShape shape : office.cursors) EXPECT_EQ(shape, Qt::WaitCursor);
    // The wait cursor is removed again once the start has failed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, StartCorrectsIntervalAndTimesAndShowsThemAtOnce) {
    WriteSettings();
    OpenWindow();
    // Start corrects the interval and times before it opens the port, so the corrections show even
    // though every start fails.
    UseMissingPort();  // every start fails quickly
    // Times below 1 become 1. Negative intervals become 0 and intervals above 3600 become 3600.
    // The interval keeps one decimal, cut off rather than rounded: 1.27 becomes 1.2. An interval
    // below 0.1, such as 0.05, becomes 0.
    const struct {
        const char* interval;
        const char* times;
        const char* intervalShown;
        const char* timesShown;
    } cases[] = {
        {"-1", "0", "0", "1"},
        {"5000", "3", "3600", "3"},
        {"1.27", "1", "1.2", "1"},
        {"0.05", "7", "0", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        SetEditText(IDC_EDIT_INTERVAL, QString::fromUtf8(c.interval));
        SetEditText(IDC_EDIT_TIMES, QString::fromUtf8(c.times));
        ClickStart();
        EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), c.intervalShown);
        EXPECT_EQ(Edit(IDC_EDIT_TIMES)->text(), c.timesShown);
    }
    // Text that does not parse brings the prompt and leaves the previous value.
    m_box.shown.clear();
    SetEditText(IDC_EDIT_INTERVAL, "abc");
    ClickStart();
    EXPECT_EQ(m_box.Texts().value(0), "Please enter a number.");
    // The interval keeps 0, the value the last case set, because "abc" is rejected.
    EXPECT_EQ(Dlg().Interval(), 0.0);
    m_box.shown.clear();
    SetEditText(IDC_EDIT_INTERVAL, "1");
    SetEditText(IDC_EDIT_TIMES, "-2");
    ClickStart();
    EXPECT_EQ(m_box.Texts().value(0), "Please enter a positive integer.");
    // Times keeps 7 from the last case because -2 is rejected, while the interval of 1 in the same
    // click was accepted.
    EXPECT_EQ(Dlg().Times(), 7u);
    EXPECT_EQ(Dlg().Interval(), 1.0);

    // Stop and Capture while idle do nothing.
    m_box.shown.clear();
    ClickStop();
    // The handler is called directly because the Capture button is disabled while idle, and a
    // click on it would not reach it.
    Dlg().OnBnClickedCapture();
    EXPECT_TRUE(m_box.shown.isEmpty());
    ExpectIdleControls();
}

TEST_F(MainWindow, TabMovesTheFocusOutsideCaptureButtonRunsAndEscNeverCloses) {
    WriteSettings();
    OpenWindow();
    QLineEdit* interval = Edit(IDC_EDIT_INTERVAL);
    interval->setFocus();
    // Outside a Capture-button run, Tab moves the focus on to the next control as usual.
    QTest::keyClick(interval, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit(IDC_EDIT_TIMES));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Dlg().isVisible());
    // A ModalResult still at -1 shows that ESC set no result that would end the window.
    EXPECT_EQ(Dlg().ModalResult(), -1);
}

TEST_F(MainWindow, ShowsValueAndJudgementWithTheJudgementColour) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    StartCaptureRun();
    // The meter falls silent: from now on the readings are ours.
    m_sim->SetSilent(true);
    QTest::qWait(200);
    const QColor white(255, 255, 255), red(255, 0, 0), green(0, 255, 0);
    // The text is split at its first comma into value and judgement; without a comma the judgement
    // shows "--". Only an exact IN is green, and only an exact HI or LO is red. Lowercase, a
    // trailing space or an extra field such as "LO,extra" give white.
    const struct {
        const char* text;
        const char* value;
        const char* judge;
        QColor color;
    } cases[] = {
        {"1.2345E-03,IN", "1.2345E-03", "IN", green},
        {"no comma", "no comma", "--", white},
        {"-----------,HI", "-----------", "HI", red},
        {"12.5,LO", "12.5", "LO", red},
        {"12.5,LO,extra", "12.5", "LO,extra", white},
        {"1.0,in", "1.0", "in", white},
        {"1.0,IN ", "1.0", "IN ", white},
        {"", "", "--", white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto payload = std::make_shared<ReadingPayload>();
        CopyText(payload->ReadingText, QString::fromUtf8(c.text));
        // The payload carries the current run's ID, so the window accepts it.
        payload->RunId = Dlg().Run().RunId();
        Dlg().Run().Post(WM_MEAS_READING, payload->TextParam(), payload->RecordParam(), payload);
        // Sending the posted events delivers the reading now, so the labels can be checked right
        // after.
        QCoreApplication::sendPostedEvents(&Dlg().Run());
        EXPECT_EQ(Dlg().GetDlgItemText(IDC_STATIC_VALUE), c.value);
        EXPECT_EQ(Dlg().GetDlgItemText(IDC_STATIC_JUDGE), c.judge);
        QLabel* judge = Dlg().GetStatic(IDC_STATIC_JUDGE);
        EXPECT_TRUE(judge->autoFillBackground());
        EXPECT_EQ(judge->palette().color(QPalette::Window), c.color);
    }
    // A reading of another run is dropped unread.
    auto stale = std::make_shared<ReadingPayload>();
    CopyText(stale->ReadingText, QStringLiteral("9.9,IN"));
    // An ID that matches no current run marks the reading as one from another run.
    stale->RunId = Dlg().Run().RunId() + 1000;
    Dlg().Run().Post(WM_MEAS_READING, stale->TextParam(), stale->RecordParam(), stale);
    QCoreApplication::sendPostedEvents(&Dlg().Run());
    // The value stays empty, as the last case left it, so the stale reading changed nothing.
    EXPECT_EQ(Dlg().ValueText(), "");
    ClickStop();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(MainWindow, BrowseStartsFromThePathAndItsOkRefreshesEveryControlFromTheMembers) {
    WriteSettings();
    OpenWindow();
    const QString start = m_dir.filePath("run.csv");
    SetEditText(IDC_EDIT_FILE_PATH, start);
    // The typed path is read into the members and written back to the controls, so the file dialog
    // starts from it.
    ASSERT_TRUE(Dlg().UpdateData(true));
    Dlg().UpdateData(false);
    // This text is typed but not read into the members, so OK in the dialog must replace it with
    // the member's value.
    SetEditText(IDC_EDIT_INTERVAL, "2.5");  // typed, not yet read by the window
    const QString chosen = m_dir.filePath("chosen.csv");
    QString shownDirectory, shownFile;
    // The timer fires inside the file dialog's modal loop. It records where the dialog started,
    // types the new name and accepts through a queued call, so the modal loop can return normally.
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownDirectory = dialog->directory().absolutePath();
        shownFile = dialog->selectedFiles().value(0);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(chosen).fileName());
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    // The click returns only after the file dialog has closed.
    QTest::mouseClick(Button(IDC_BUTTON_BROWSE), Qt::LeftButton);
    EXPECT_EQ(shownDirectory, m_dir.path());
    EXPECT_EQ(shownFile, start);
    EXPECT_EQ(Edit(IDC_EDIT_FILE_PATH)->text(), chosen);
    // The members still hold 0, so the typed 2.5 is replaced when OK refreshes the controls.
    EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), "0");
}

TEST_F(MainWindow, ExitSavesTheSettingsWithTheTypedIntervalAndTheLinksPort) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    SetEditText(IDC_EDIT_INTERVAL, "2.35");
    SetEditText(IDC_EDIT_TIMES, "4");
    ClickRadio(IDC_RADIO_CAPTURE_INTERVAL);
    // close() is allowed while idle. The settings file is read below only after the window has
    // been destroyed.
    Dlg().close();
    EXPECT_FALSE(Dlg().isVisible());
    m_dlg->DestroyWindow();
    m_dlg.reset();
    const CIniProfile ini(m_settingsPath);
    // 2.35 seconds is stored in tenths and cut off, so 23.5 becomes 23.
    EXPECT_EQ(ini.GetProfileInt("LOG_TYPE", "LogInterval", -1), 23);
    EXPECT_EQ(ini.GetProfileInt("LOG_TYPE", "LogLimit", -1), 4);
    EXPECT_EQ(ini.GetProfileInt("LOG_TYPE", "LogType", -1), 2);
    EXPECT_EQ(ini.GetProfileInt("LOG_TYPE", "GetCompRes", -1), 1);
    EXPECT_EQ(ini.GetProfileInt("FILE_TYPE", "CsvEnable", -1), 0);
    EXPECT_EQ(ini.GetProfileString("FILE_TYPE", "FileDir", ""), m_dir.path());
    // The port saved is the one the link selected, which is the simulator's port.
    EXPECT_EQ(ini.GetProfileString("COMM", "ComNo", ""), TheMeterComm().SelectedPort);
    EXPECT_EQ(ini.GetProfileString("COMM", "ComNo", ""), m_sim->PortName());
    EXPECT_EQ(ini.GetProfileInt("COMM", "BaudRate", -1), 9600);
}

// A settings path the window cannot read (here a link to a folder): the start says which file
// and why, the window runs on the defaults, and the exit does not write them over it.
TEST_F(MainWindow, UnreadableSettingsAreNamedAtStartAndNotOverwrittenAtExit) {
    const QString folder = m_dir.filePath("settings.d");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A symbolic link to a folder stands in the settings path, so the file cannot be read.
    ASSERT_TRUE(QFile::link(folder, m_settingsPath));
    OpenWindow();
    EXPECT_EQ(m_box.Texts(), QStringList{"Failed to load settings."});
    EXPECT_EQ(m_box.Details(),
              QStringList{m_settingsPath +
                          ": it is a folder, not a file. No setting is taken from it, and it is "
                          "left as it is."});
    m_box.shown.clear();
    m_dlg->DestroyWindow();
    m_dlg.reset();
    // Destroying the window attempts the save. It is refused with its own message and leaves the
    // folder as it was.
    EXPECT_EQ(m_box.Texts(), QStringList{"Failed to save settings."});
    EXPECT_EQ(m_box.Details(),
              QStringList{m_settingsPath +
                          ": it could not be read when the program started, so it was left as it "
                          "is."});
    // The folder is neither replaced nor written into.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(MainWindow, ExitKeepsTheConfiguredPortWhenNoPortIsPresent) {
    WriteSettings({{"COMM", "ComNo", "ttyUSB7"}});
    OpenWindow();
    // The test checks only the case where no port is present at all.
    if (!TheMeterComm().Ports.isEmpty()) GTEST_SKIP() << "serial ports present";
    m_dlg->DestroyWindow();
    m_dlg.reset();
    // With no port present, the configured port name is written back unchanged.
    EXPECT_EQ(CIniProfile(m_settingsPath).GetProfileString("COMM", "ComNo", ""), "ttyUSB7");
}

TEST_F(MainWindow, ClosingTheWindowStopsARunningThreadBeforeItGoes) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"SAVE", "SaveTemp", "1"}});
    OpenWindow();
    StartCaptureRun();
    // DestroyWindow returns only after the running thread has stopped.
    m_dlg->DestroyWindow();
    EXPECT_FALSE(Running());
    m_dlg.reset();
}

// A monitor run ends by the context menu's Stop Monitor or by Stop, the button in sight: a
// window with every button greyed looked stuck.
TEST_F(MainWindow, MonitorCommandFromTheContextMenuShowsReadingsWithoutNumberAndStopEndsIt) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    // The monitor run is ended once by its own command and once by Stop. Both must return the
    // window to idle.
    for (const bool byStop : {false, true}) {
        SCOPED_TRACE(byStop ? "Stop" : "Stop Monitor");
        Dlg().SendCommand(IDC_BUTTON_MONITOR);
        ASSERT_TRUE(Running());
        // While monitoring, the Monitor command's button is relabelled to stop the run, and Start
        // is greyed.
        EXPECT_EQ(Button(IDC_BUTTON_MONITOR)->text(), "Stop Monitor");
        EXPECT_FALSE(Button(IDC_BUTTON_START)->isEnabled());
        // Stop stays enabled while monitoring, so the run can be ended from the visible button.
        EXPECT_TRUE(Button(IDC_BUTTON_STOP)->isEnabled());
        ASSERT_TRUE(WaitUntil([this] { return Dlg().ValueText() != "-----------"; }));
        // Monitor readings carry no number in the caption.
        EXPECT_EQ(ValueCaption(), "Measurement Value");
        if (byStop)
            ClickStop();
        else
            Dlg().SendCommand(IDC_BUTTON_MONITOR);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Button(IDC_BUTTON_MONITOR)->text(), "Monitor");
        EXPECT_TRUE(Button(IDC_BUTTON_START)->isEnabled());
        EXPECT_TRUE(Button(IDC_BUTTON_STOP)->isEnabled());
        // A monitor run writes no log file.
        EXPECT_FALSE(QFile::exists(m_logPath));
    }
}

TEST_F(MainWindow, ScreenshotsOfIdleAndRunningWindow) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    // The images are saved in the folder that the LYR_SCREENSHOT_DIR macro names, one idle and one
    // during a run after one capture.
    const QString dir = QStringLiteral(LYR_SCREENSHOT_DIR);
    EXPECT_TRUE(Dlg().grab().save(dir + "/main-window-idle.png"));
    StartCaptureRun();
    ClickCapture();
    ASSERT_TRUE(WaitUntil([this] { return ValueCaption() == "Measurement Value No.2"; }));
    EXPECT_TRUE(Dlg().grab().save(dir + "/main-window-running.png"));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
}

}  // namespace
}  // namespace lyr::test
