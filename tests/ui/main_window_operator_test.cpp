// The main window as an operator meets it: the file a meter logs to, the port it is configured
// for, the fields it types, the keys it presses in other windows and what the status line says.

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/port_watcher.h"
#include "record/port_identity.h"
#include "record/profile.h"
#include "res/catalogues.h"
#include "support/main_window_fixture.h"
#include "support/small_disk.h"
#include "ui/readings_window/readings_window.h"

namespace lyr::test {
namespace {

const QString kNoValue = QStringLiteral("-----------");

class OperatorTest : public MainWindowTest {
  public:
    void TearDown() override {
        MainWindowTest::TearDown();
        RemoveTranslations();
        QLocale::setDefault(QLocale::c());
    }

    // Waits for an interval run of the window's number of times to end by itself.
    void RunToTheEnd() {
        ClickStart();
        ASSERT_TRUE(Running()) << m_box.Texts().join('|').toStdString();
        ASSERT_TRUE(WaitIdle());
    }

    // The run of the Capture-button mode, waiting for its first reading.
    void StartCaptureRun() {
        UseLogFile(m_logPath);
        ClickStart();
        ASSERT_TRUE(Running()) << m_box.Texts().join('|').toStdString();
        ASSERT_TRUE(WaitUntil([this] {
            return Button(IDC_BUTTON_CAPTURE)->isEnabled() && Dlg().ValueText() != kNoValue;
        }));
    }

    [[nodiscard]] static QStringList LinesOf(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    [[nodiscard]] static QStringList NumbersOf(const QStringList& lines) {
        QStringList numbers;
        for (const QString& line : lines) numbers << line.section(u',', 0, 0);
        return numbers;
    }
};

// A file holds the lines of one meter: another meter at a Start gets a file of its own, named as
// at the program's start, and the status line says so. The same meter appends, each run
// numbered from 1.
TEST_F(OperatorTest, AnotherMeterAtStartGetsANewFileAndTheSameMeterAppends) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "0"},
                   {"LOG_TYPE", "LogLimit", "2"}});
    OpenWindow();
    const QString first = m_logPath;
    UseLogFile(first);
    RunToTheEnd();
    RunToTheEnd();
    EXPECT_EQ(NumbersOf(LinesOf(first)), QStringList({"1", "2", "1", "2"}));
    EXPECT_FALSE(Dlg().StatusText().contains("Another meter")) << Dlg().StatusText().toStdString();

    m_sim->Change([](sim::SimConfig& c) { c.serial = QStringLiteral("B7654321"); });
    RunToTheEnd();
    const QString second = Edit(IDC_EDIT_FILE_PATH)->text();
    EXPECT_NE(second, first);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^%1/\\d{14}\\.csv$").arg(QRegularExpression::escape(m_dir.path())))
            .match(second)
            .hasMatch())
        << second.toStdString();
    EXPECT_TRUE(Dlg().StatusText().contains("Another meter: new log file"))
        << Dlg().StatusText().toStdString();
    EXPECT_EQ(LinesOf(first).size(), 4) << "the other meter's lines went to the first file";
    EXPECT_EQ(NumbersOf(LinesOf(second)), QStringList({"1", "2"}));

    // The second meter again: its own file goes on.
    RunToTheEnd();
    EXPECT_EQ(Edit(IDC_EDIT_FILE_PATH)->text(), second);
    EXPECT_EQ(NumbersOf(LinesOf(second)), QStringList({"1", "2", "1", "2"}));
    EXPECT_FALSE(Dlg().StatusText().contains("Another meter")) << Dlg().StatusText().toStdString();
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
}

// A configured port that is absent at start-up stays the configured port: the status line says
// it is missing, a Start opens no other meter, and the exit keeps it in the settings. A USB
// adapter whose remembered identity is present under another name is still found.
TEST_F(OperatorTest, AnAbsentConfiguredPortIsKeptAndNamedAndNoOtherMeterIsOpened) {
    const QString absent = QStringLiteral("ttyUSB97");
    const struct Case {
        const char* name;
        bool remembered;  // the absent port's identity is the simulator's
    } cases[] = {{"absent", false}, {"renamed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimConfig config;
        config.logPath = m_dir.filePath(QStringLiteral("meter-%1.log").arg(c.name));
        ASSERT_TRUE(StartSimulator(config));  // a port that is present
        WriteSettings({{"COMM", "ComNo", absent}});
        if (c.remembered) {
            CIniProfile profile(m_settingsPath);
            ASSERT_TRUE(SaveRememberedPort(profile, {absent, IdentifyPort(m_sim->PortName())}));
        }
        OpenWindow();
        const CMeterComm& link = TheMeterComm();
        ASSERT_TRUE(link.PortNames().contains(m_sim->PortName()));
        m_box.shown.clear();
        if (!c.remembered) {
            EXPECT_EQ(link.SelectedPort, absent);
            EXPECT_TRUE(Dlg().StatusText().contains("ttyUSB97 not present"))
                << Dlg().StatusText().toStdString();
            ClickStart();
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(m_box.Texts(), QStringList{"Failed to open COM port."});
            EXPECT_TRUE(LinesOf(config.logPath).isEmpty()) << "another meter was asked";
        } else {
            EXPECT_EQ(link.SelectedPort, m_sim->PortName());
        }
        m_dlg->DestroyWindow();
        m_dlg.reset();
        EXPECT_EQ(CIniProfile(m_settingsPath).GetProfileString("COMM", "ComNo", ""),
                  c.remembered ? m_sim->PortName() : absent);
        m_sim.reset();
    }
}

// On a full disk the reading whose line was lost is never shown: the caption's number and the
// value on display are those of the log's last line, during the message and after it.
TEST_F(OperatorTest, AFailedSaveLeavesTheLastSavedReadingAndItsNumberOnDisplay) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error;
    ASSERT_TRUE(OpenFastRunLoggingTo(disk.FilePath(QStringLiteral("run.csv"))));
    ClickStart();
    ASSERT_TRUE(WaitIdle(60000));
    ASSERT_EQ(m_box.Texts(), QStringList{"Failed to save data."});
    const QRegularExpression whole(QStringLiteral("^(\\d+),(\\d\\.\\d{4}E-0\\d),(IN|HI|LO)$"));
    QRegularExpressionMatch last;
    for (const QString& line : LogLines())
        if (const auto m = whole.match(line); m.hasMatch()) last = m;
    ASSERT_TRUE(last.hasMatch());
    EXPECT_EQ(ValueCaption(), "Measurement Value No." + last.captured(1));
    EXPECT_EQ(Dlg().GetDlgItemText(IDC_STATIC_VALUE), last.captured(2));
    EXPECT_EQ(Dlg().ValueText(), last.captured(2));
}

// A number that does not parse starts nothing: the prompt, the focus in the field, and what
// was typed in the other field stays. The locale's decimal comma is read as the point.
TEST_F(OperatorTest, AFieldThatDoesNotParseStartsNoRunAndTheLocalesDecimalMarkIsRead) {
    WriteSettings({{"LOG_TYPE", "LogType", "2"}, {"LOG_TYPE", "LogLimit", "20"}});
    OpenWindow();
    UseMissingPort();  // a start that does happen fails at once with its own message
    const struct Case {
        const char* name;
        QLocale locale;
        const char* interval;
        const char* times;
        const char* prompt;  // empty: a start is attempted
        double intervalRead;
    } cases[] = {
        {"unit typed", QLocale::c(), "1s", "3", "Please enter a number.", 0.0},
        {"comma in English", QLocale(QLocale::English), "0,5", "3", "Please enter a number.", 0.0},
        {"times not a number", QLocale::c(), "1", "x", "Please enter a positive integer.", 1.0},
        {"comma in German", QLocale(QLocale::German, QLocale::Germany), "0,5", "3", "", 0.5},
        {"point in German", QLocale(QLocale::German, QLocale::Germany), "0.3", "3", "", 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        // The interval read before is forgotten: a field that does not parse leaves it so.
        SetEditText(IDC_EDIT_INTERVAL, QStringLiteral("0"));
        SetEditText(IDC_EDIT_TIMES, QStringLiteral("1"));
        ASSERT_TRUE(Dlg().UpdateData(true));
        SetEditText(IDC_EDIT_INTERVAL, QString::fromUtf8(c.interval));
        SetEditText(IDC_EDIT_TIMES, QString::fromUtf8(c.times));
        m_box.shown.clear();
        ClickStart();
        ASSERT_TRUE(WaitIdle());
        EXPECT_DOUBLE_EQ(Dlg().Interval(), c.intervalRead);
        if (*c.prompt != '\0') {
            EXPECT_EQ(m_box.Texts(), QStringList{QString::fromUtf8(c.prompt)}) << "a run started";
            const int failing =
                QString(c.name) == "times not a number" ? IDC_EDIT_TIMES : IDC_EDIT_INTERVAL;
            EXPECT_EQ(QApplication::focusWidget(), Edit(failing));
            EXPECT_EQ(Edit(IDC_EDIT_TIMES)->text(), c.times);
            EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), c.interval);
        } else {
            EXPECT_EQ(m_box.Texts(), QStringList{"Failed to open COM port."});
            EXPECT_EQ(Dlg().Times(), 3u);
            EXPECT_EQ(Edit(IDC_EDIT_INTERVAL)->text(), QString::number(c.intervalRead));
        }
    }
}

// ENTER in the Readings window captures in a Capture-button run, as in the main window; a press
// that cannot capture says so in the status line.
TEST_F(OperatorTest, EnterInTheReadingsWindowCapturesAndARefusedPressIsSeen) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    StartCaptureRun();
    Dlg().OnMenuReadings();
    QWidget* readings = Dlg().ReadingsWindow();
    ASSERT_NE(readings, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(readings));
    QWidget* target = readings->focusWidget() != nullptr ? readings->focusWidget() : readings;

    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_TRUE(Dlg().Run().CaptureHold()) << "ENTER in the Readings window did not capture";
    // Within the capture's hold: not taken, and said.
    QTest::keyClick(target, Qt::Key_Enter);
    EXPECT_TRUE(
        Dlg().StatusText().contains("Not captured: the previous capture is still being saved"))
        << Dlg().StatusText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ValueCaption() == "Measurement Value No.2"; }));
    ASSERT_TRUE(WaitUntil([&] { return Button(IDC_BUTTON_CAPTURE)->isEnabled(); }));
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return ValueCaption() == "Measurement Value No.3"; }));
    // The note goes by itself.
    EXPECT_TRUE(WaitUntil([&] { return !Dlg().StatusText().contains("Not captured"); }, 8000));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(NumbersOf(LogLines()), QStringList({"1", "2"}));
}

// The main window's own ENTER before the run's first reading is refused visibly.
// The meter takes its time over the first reading, so the press always comes before it; the
// press is not kept for the reading that comes after it.
TEST_F(OperatorTest, EnterBeforeTheFirstReadingIsRefusedVisibly) {
    sim::SimConfig config;
    config.faultyFrom = 1;
    config.faultyCount = 1;
    config.lateMs = 2500;  // within the run's wait for a reply
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings();
    OpenWindow();
    UseLogFile(m_logPath);
    ClickStart();
    ASSERT_TRUE(Running());
    ASSERT_EQ(Dlg().ValueText(), kNoValue) << "a reading came before the meter gave one";
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &Dlg(), Qt::Key_Return);
    EXPECT_TRUE(Dlg().StatusText().contains("Not captured: no reading on display yet"))
        << Dlg().StatusText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Dlg().ValueText() != kNoValue; }, 10000));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(LogLines().isEmpty());
}

// One capture, one time: the Readings window's row of a capture has the time its log line has,
// however long the reading was on display before.
TEST_F(OperatorTest, ACaptureHasTheSameTimeInTheLogAndInTheReadingsWindow) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"SAVE", "SaveTime", "1"}});
    OpenWindow();
    StartCaptureRun();
    // The reading on display gets old: the capture is more than a second after it came.
    m_sim->SetSilent(true);
    QTest::qWait(1500);
    ClickCapture();
    ASSERT_TRUE(WaitUntil([&] { return !Dlg().Run().CaptureHold(); }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    const QString logged = lines.first().section(u',', 1, 1);  // number, time, value, judgement
    const auto& rows = Dlg().ReadingLog().Rows();
    QStringList shown;
    for (quint64 i = rows.First(); i < rows.Total(); ++i)
        if (const LoggedReading& row = rows.At(i); row.Captured)
            shown << QDateTime::fromMSecsSinceEpoch(Dlg().ReadingLog().StartMs() + row.ElapsedMs())
                         .toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(shown, QStringList{logged});
}

// The status line keeps the state, the port and the meter whole, in each language and with any
// file name; what gives way is the file name.
TEST_F(OperatorTest, StatusLineKeepsStatePortAndMeterWhole) {
    const struct Case {
        const char* language;
        const char* file;
        const char* lines;
    } cases[] = {
        {"en", "20261213103005.csv", "Lines: 2"},
        {"en", "a-very-long-name-of-a-log-file-for-the-morning-shift-of-line-4.csv", "Lines: 2"},
        {"de", "20261213103005.csv", "Zeilen: 2"},
        {"ja", "20261213103005.csv", nullptr},
    };
    ASSERT_TRUE(StartSimulator());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.file);
        if (QString(c.language) != "en") {
            ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(c.language))), c.language);
        }
        WriteSettings({{"LOG_TYPE", "LogType", "2"},
                       {"LOG_TYPE", "LogInterval", "0"},
                       {"LOG_TYPE", "LogLimit", "2"}});
        OpenWindow();
        UseLogFile(m_dir.filePath(QString::fromLatin1(c.file)));
        RunToTheEnd();
        const QLabel* line = Dlg().StatusLine();
        const QString shown = line->text();
        const QString port = m_sim->PortName().section(u'/', -1);
        for (const QString& whole :
             {LoadString(IDS_STATE_IDLE), LoadString(IDS_STATUS_PORT).arg(port).arg(9600),
              QStringLiteral("LYR102 A1234567")})
            EXPECT_TRUE(shown.contains(whole)) << shown.toStdString();
        if (c.lines != nullptr) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.lines))) << shown.toStdString();
        }
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
        EXPECT_EQ(line->accessibleName(), Dlg().StatusText());
        m_dlg->DestroyWindow();
        m_dlg.reset();
        RemoveTranslations();
    }
}

// What no longer holds leaves the status line: a failed Start is not an empty run, a monitor run
// wrote no lines, and a meter is that of the port it was found on.
TEST_F(OperatorTest, StatusLineSaysOnlyWhatStillHolds) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "0"},
                   {"LOG_TYPE", "LogLimit", "3"}});
    OpenWindow();
    UseLogFile(m_logPath);
    RunToTheEnd();
    EXPECT_TRUE(Dlg().StatusText().contains(" | run.csv | Lines: 3 | "))
        << Dlg().StatusText().toStdString();

    // A monitor run after it: nothing was written, and the file is not the monitor's.
    Dlg().SendCommand(IDC_BUTTON_MONITOR);
    ASSERT_TRUE(Running());
    ASSERT_TRUE(WaitUntil([this] { return Dlg().ValueText() != kNoValue; }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    QString text = Dlg().StatusText();
    EXPECT_TRUE(text.startsWith("Idle | ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" | Monitor | ")) << text.toStdString();
    EXPECT_FALSE(text.contains("Lines")) << text.toStdString();

    // Another port chosen: the meter found on the old one is not this port's.
    CMeterComm& link = TheMeterComm();
    const QString meterPort = link.SelectedPort;
    link.SelectedPort = m_dir.filePath("other-port");
    text = Dlg().StatusText();
    EXPECT_FALSE(text.contains("A1234567")) << text.toStdString();
    link.SelectedPort = meterPort;
    EXPECT_TRUE(Dlg().StatusText().contains("LYR102 A1234567"));

    // A Start that fails: no meter, no file, no count, no time.
    m_sim->SetSilent(true);
    m_box.shown.clear();
    ClickStart();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_box.Texts(), QStringList{"No response."});
    text = Dlg().StatusText();
    EXPECT_TRUE(text.startsWith("Start failed | ")) << text.toStdString();
    for (const char* gone : {"Lines", "run.csv", "A1234567", "0:00:0"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(gone)))
            << gone << ": " << text.toStdString();
}

// The reading number is part of the translated caption; closing during a run says what to do.
TEST_F(OperatorTest, TheReadingNumberIsTranslatedAndARefusedCloseSaysPressStop) {
    ASSERT_TRUE(StartSimulator());
    ASSERT_EQ(InstallTranslations(QLocale(QStringLiteral("de"))), "de");
    WriteSettings();
    OpenWindow();
    StartCaptureRun();
    EXPECT_EQ(ValueCaption(), "Messwert Nr. 1");
    Dlg().close();
    EXPECT_TRUE(Dlg().isVisible());
    ASSERT_EQ(m_box.shown.size(), 1);
    EXPECT_EQ(m_box.shown.first().text, "Während der Messung nicht verfügbar");
    EXPECT_EQ(m_box.shown.first().detail,
              "Beenden Sie die Messung mit Stopp und schließen Sie dann das Fenster.");
    ClickStop();
    ASSERT_TRUE(WaitIdle());
}

}  // namespace
}  // namespace lyr::test
