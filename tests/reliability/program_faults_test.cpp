// The faults of a bench against the real main window (offscreen): a meter that goes quiet or
// is unplugged, a full disk, bad settings, garbled replies, an adapter gone before Start, a
// second LyrLogger on the same port and a kill in the middle of a run.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include "record/profile.h"
#include "scripted_meter.h"
#include "support/logging_run.h"
#include "support/main_window_fixture.h"
#include "support/small_disk.h"

namespace lyr::test {
namespace {

constexpr int WaitMs = 30000;

// The log file of the window's run.
QString RunLogPath(CLyrSampleDlg& dlg) { return dlg.FilePath(); }

int LogLineCount(const QString& path) { return static_cast<int>(ReadLog(path).lines.size()); }

// Settings of an interval run at full speed (interval 0.0), for as long as the test wants.
void WriteIntervalRun(MainWindowTest& test) {
    test.WriteSettings();
    ASSERT_TRUE(SettingsFile(test.m_settingsPath).IntervalRun(1000000).Written());
}

// Starts such a run against the simulator at 115200 baud and waits until the log, at `log`,
// holds `lines` lines.
void StartFastIntervalRun(MainWindowTest& test, int lines, QString& log) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(test.StartSimulator(config));
    WriteIntervalRun(test);
    test.OpenWindow();
    test.ClickStart();
    ASSERT_TRUE(test.Running());
    log = RunLogPath(test.Dlg());
    ASSERT_TRUE(WaitUntil([&] { return LogLineCount(log) >= lines; }, WaitMs));
}

// ---- The meter goes silent or hangs up -----------------------------------------------------

enum class MeterLoss { Silent, HangUp };

class MeterLostDuringRun : public MainWindowTest,
                           public ::testing::WithParamInterface<MeterLoss> {};

TEST_P(MeterLostDuringRun, WindowStaysResponsiveThreadIdlesAndStopKeepsEveryCaptureOnce) {
    QString log;
    ASSERT_NO_FATAL_FAILURE(StartFastIntervalRun(*this, 10, log));

    if (GetParam() == MeterLoss::Silent)
        m_sim->SetSilent(true);
    else
        m_sim->HangUp();
    QTest::qWait(300);
    const int linesBefore = LogLineCount(log);

    const pthread_t worker = Dlg().Run().Thread()->NativeHandle();
    const double cpuStart = ThreadCpuSeconds(worker);
    const auto wallStart = Clock::now();
    QTest::qWait(3000);
    const double share =
        (ThreadCpuSeconds(worker) - cpuStart) / (static_cast<double>(MsSince(wallStart)) / 1000.0);
    EXPECT_LT(share, 0.05) << "the measurement thread spins";
    std::printf("  measurement thread %.2f %% of a core with the meter gone\n", share * 100.0);
    EXPECT_EQ(LogLineCount(log), linesBefore);

    ClickStop();
    // The controls are idle once the thread has ended, within its time-outs.
    EXPECT_TRUE(WaitIdle());
    ExpectIdleControls();
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();

    const LogContent content = ReadLog(log);
    EXPECT_FALSE(content.torn);
    EXPECT_EQ(content.lines.size(), linesBefore);
    EXPECT_TRUE(NumberedOnceInOrder(content.lines));
}

INSTANTIATE_TEST_SUITE_P(Reliability, MeterLostDuringRun,
                         ::testing::Values(MeterLoss::Silent, MeterLoss::HangUp),
                         [](const auto& c) {
                             return std::string(c.param == MeterLoss::Silent ? "Silent" : "HangUp");
                         });

// ---- Stop while the meter keeps the thread waiting ------------------------------------------

// An external-trigger run (source IMM) on a meter that does not answer "io:input?": Stop comes
// while the thread sits in its 5000 ms receive on the port. Until the thread has ended, the run
// is still active: the Communication Settings and Capture Settings dialogs, which would take
// over the port the dying run still writes to, cannot be opened.
TEST_F(MainWindowTest, StopWhileTheThreadWaitsOnTheMeterKeepsTheMenuGreyedUntilTheThreadEnds) {
    ScriptedMeter meter;
    meter.SetTriggerInputUnanswered(true);
    ASSERT_TRUE(meter.Start());
    WriteSettings({{"COMM", "ComNo", meter.PortName()},
                   {"COMM", "BaudRate", "115200"},
                   {"LOG_TYPE", "LogType", "1"}});
    OpenWindow();
    ClickStart();
    ASSERT_TRUE(Running()) << m_box.Texts().join('|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return meter.TriggerInputQueries() >= 1; }, WaitMs));

    ClickStop();
    // The menu commands on offer.
    const auto menuEnabled = [this] {
        std::vector<unsigned> enabled;
        for (unsigned command : {ID_MENU_SETTINGS, ID_MENU_COMM_TEST, ID_MENU_ABOUT})
            if (Dlg().FindMenuItem(command)->isEnabled()) enabled.push_back(command);
        return enabled;
    };
    ASSERT_TRUE(Running()) << "the thread left its receive early";
    EXPECT_EQ(menuEnabled(), std::vector<unsigned>{});
    EXPECT_FALSE(Button(IDC_BUTTON_START)->isEnabled());
    EXPECT_FALSE(Button(IDC_BUTTON_CAPTURE)->isEnabled());
    QTest::qWait(500);  // the stop is retried meanwhile, and the run stays active
    if (Running()) {
        EXPECT_EQ(menuEnabled(), std::vector<unsigned>{});
    }

    EXPECT_TRUE(WaitIdle(WaitMs));
    ExpectIdleControls();
    EXPECT_EQ(menuEnabled().size(), 3);
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
}

// ---- The disk fills ------------------------------------------------------------------------

TEST_F(MainWindowTest, FullDiskReportsFailedSaveOnceStopsTheRunAndKeepsEarlierLinesWhole) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error;
    ASSERT_TRUE(disk.error.empty()) << disk.error;
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(StartSimulator(config));
    WriteIntervalRun(*this);
    WriteSettings({{"FILE_TYPE", "FileDir", disk.dir.path()},
                   {"SAVE", "SaveDate", "1"},
                   {"SAVE", "SaveTime", "1"}});
    OpenWindow();
    ClickStart();
    ASSERT_TRUE(Running());
    EXPECT_TRUE(WaitIdle(120000));
    QTest::qWait(300);  // readings still queued must not bring a second message
    EXPECT_EQ(m_box.Texts(), QStringList{LoadString(IDS_FAILED_SAVE_DATA)});
    ExpectIdleControls();

    const LogContent content = ReadLog(RunLogPath(Dlg()));
    EXPECT_FALSE(content.torn);
    EXPECT_GT(content.lines.size(), 10);
    EXPECT_TRUE(NumberedOnceInOrder(content.lines, NumberedLineWithDateAndTime()));
}

// ---- The adapter is unplugged between start-up and Start -----------------------------------

TEST_F(MainWindowTest, AdapterGoneBeforeStartFailsToOpenPortAndWorksAgainWhenPluggedBackIn) {
    sim::SimConfig config;
    config.linkName = QStringLiteral("replug-%1").arg(::getpid());
    ASSERT_TRUE(StartSimulator(config));
    WriteIntervalRun(*this);
    OpenWindow();  // the port is in the list
    m_sim.reset();
    ClickStart();
    EXPECT_EQ(m_box.Texts(), QStringList{LoadString(IDS_FAILED_OPEN_PORT)});
    ExpectIdleControls();

    // Plugged back in under the same name: the next Start runs.
    m_box.shown.clear();
    ASSERT_TRUE(StartSimulator(config));
    ClickStart();
    ASSERT_TRUE(Running());
    const QString log = RunLogPath(Dlg());
    EXPECT_TRUE(WaitUntil([&] { return LogLineCount(log) >= 3; }, WaitMs));
    StopWithoutMessage();
}

// ---- Garbled replies on display -------------------------------------------------------------

struct DisplayCase {
    const char* name;
    QByteArray reply;
    QString value;  // what the value box shows
    QString judge;
};

const DisplayCase kDisplayCases[] = {
    // Too long to show whole, the reply has no value: its start stands where the judgement goes.
    {"FarLongerThanAnyBuffer", QByteArray(100000, '6') + ",IN\r\n", "-----------",
     QString(115, u'6')},
    {"HighBytesAndNul",
     QByteArray("\xB5"
                "1.5\0E-03,\xC4N\r\n",
                14),
     QString::fromLatin1("\xB5"
                         "1.5E-03"),
     QString::fromLatin1("\xC4N")},
    {"EmptyLine", QByteArray("\r\n"), QString(), "--"},
};

class GarbledDisplay : public MainWindowTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(GarbledDisplay, ShowsWhatFitsAndLogsEveryCapture) {
    const DisplayCase& c = GetParam();
    ScriptedMeter meter;
    meter.SetReadingReply(c.reply);
    ASSERT_TRUE(meter.Start());
    WriteIntervalRun(*this);
    WriteSettings({{"COMM", "ComNo", meter.PortName()}, {"COMM", "BaudRate", "115200"}});
    OpenWindow();
    ClickStart();
    ASSERT_TRUE(Running()) << m_box.Texts().join('|').toStdString();
    const QString log = RunLogPath(Dlg());
    ASSERT_TRUE(WaitUntil([&] { return LogLineCount(log) >= 3; }, WaitMs));
    EXPECT_EQ(Dlg().ValueText(), c.value);
    EXPECT_EQ(Dlg().JudgeText(), c.judge);
    EXPECT_EQ(Dlg().GetDlgItemText(IDC_STATIC_VALUE), c.value);
    StopWithoutMessage();
    const LogContent content = ReadLog(log);
    EXPECT_FALSE(content.torn);
    ASSERT_FALSE(content.lines.isEmpty());
    EXPECT_EQ(content.lines.first(), "1," + c.value + "," + c.judge);
}

INSTANTIATE_TEST_SUITE_P(Reliability, GarbledDisplay, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- Bad settings files --------------------------------------------------------------------

struct Key {
    const char* section;
    const char* key;
    QByteArray value;
};

struct BadSettingsCase {
    const char* name;
    QByteArray before;       // bytes before the first section
    QList<Key> keys;         // replace the defaults below
    QString messageAtStart;  // the one message Start must show; empty: any the system has
};

// Placeholders: %PORT% the simulated meter, %DIR% the test's directory.
QByteArray ComposeSettings(const BadSettingsCase& c) {
    QList<Key> keys = {
        {"COMM", "ComNo", "%PORT%"},       {"COMM", "BaudRate", "9600"},
        {"SAVE", "SaveDataIndex", "1"},    {"SAVE", "SaveJudge", "1"},
        {"FILTER", "FilterEnable", "0"},   {"FILE_TYPE", "CsvEnable", "0"},
        {"FILE_TYPE", "FileDir", "%DIR%"}, {"LOG_TYPE", "LogType", "2"},
        {"LOG_TYPE", "LogInterval", "1"},  {"LOG_TYPE", "LogLimit", "1000000"},
    };
    for (const Key& k : c.keys) {
        bool replaced = false;
        for (Key& d : keys) {
            if (qstrcmp(d.section, k.section) == 0 && qstrcmp(d.key, k.key) == 0) {
                d.value = k.value;
                replaced = true;
            }
        }
        if (!replaced) keys.append(k);
    }
    QByteArray out = c.before;
    for (const char* section : {"COMM", "SAVE", "FILTER", "FILE_TYPE", "LOG_TYPE"}) {
        out += QByteArray("\n[") + section + "]\n";
        for (const Key& k : keys)
            if (qstrcmp(k.section, section) == 0) out += QByteArray(k.key) + '=' + k.value + '\n';
    }
    return out;
}

QByteArray Junk(std::size_t size) {
    std::mt19937 random(4711);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.append(static_cast<char>(random() & 0xFF));
    return bytes;
}

QList<BadSettingsCase> BadSettingsCases() {
    const QString openPort = LoadString(IDS_FAILED_OPEN_PORT);
    const QString openFile = LoadString(IDS_FAILED_OPEN_FILE);
    return {
        {"BinaryJunk", Junk(64 * 1024), {}, {}},
        {"MegabyteLines",
         "JUNK=" + QByteArray(1 << 20, 'j') + "\n",
         {{"FILE_TYPE", "FileExtension", QByteArray(1 << 20, 'x')},
          {"SAVE", "SaveDate", QByteArray(1 << 20, '9')}},
         {}},
        {"IntegersBeyond32Bits",
         {},
         {{"COMM", "BaudRate", "99999999999999999999"},
          {"LOG_TYPE", "LogInterval", "-99999999999"},
          {"LOG_TYPE", "LogLimit", "18446744073709551617"},
          {"LOG_TYPE", "LogType", "4294967298"},
          {"FILTER", "FilterTime", "4294967296"},
          {"FILE_TYPE", "Decimal", "-4294967296"},
          {"FILE_TYPE", "Separator", "9223372036854775808"}},
         openPort},
        {"NegativeFilterTime",
         {},
         {{"LOG_TYPE", "LogType", "1"},
          {"FILTER", "FilterEnable", "1"},
          {"FILTER", "FilterTime", "-1000"}},
         {}},
        {"IntervalTwoToThe31", {}, {{"LOG_TYPE", "LogInterval", "2147483648"}}, {}},
        {"BaudRateZero", {}, {{"COMM", "BaudRate", "0"}}, openPort},
        {"FileDirMissing", {}, {{"FILE_TYPE", "FileDir", "%DIR%/no/such/dir"}}, openFile},
        {"FileDirNotWritable", {}, {{"FILE_TYPE", "FileDir", "/proc/self"}}, openFile},
        {"ComNoClimbingOut", {}, {{"COMM", "ComNo", "../../dev/ttyS0"}}, {}},
        {"ComNoThroughDotDot", {}, {{"COMM", "ComNo", "%PORTDIR%/../ports/../../x"}}, {}},
    };
}

class BadSettings : public MainWindowTest, public ::testing::WithParamInterface<BadSettingsCase> {
  protected:
    void WriteBadSettings(const QString& path) {
        QByteArray bytes = ComposeSettings(GetParam());
        bytes.replace("%PORTDIR%", QFile::encodeName(QFileInfo(m_sim->PortName()).path()));
        bytes.replace("%PORT%", QFile::encodeName(m_sim->PortName()));
        bytes.replace("%DIR%", QFile::encodeName(m_dir.path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Every text the system itself can show.
    static QSet<QString> SystemMessages() {
        QSet<QString> texts = {QStringLiteral("Failed to load settings."),
                               QStringLiteral("Failed to save settings.")};
        for (unsigned id = 1; id < 65536; ++id)
            if (const QString t = LoadString(id); !t.isEmpty()) texts.insert(t);
        return texts;
    }
};

TEST_P(BadSettings, WindowStartsShowsOnlyItsOwnMessagesAndEveryRunStops) {
    ASSERT_TRUE(StartSimulator());
    WriteBadSettings(m_settingsPath);
    OpenWindow();
    const QSet<QString> known = SystemMessages();
    for (const QString& text : m_box.Texts())
        EXPECT_TRUE(known.contains(text)) << "at start-up: " << text.left(200).toStdString();

    m_box.shown.clear();
    ClickStart();
    if (!GetParam().messageAtStart.isEmpty()) {
        EXPECT_EQ(m_box.Texts(), QStringList{GetParam().messageAtStart});
    }
    if (Running()) {
        QTest::qWait(500);
        ClickStop();
    }
    EXPECT_TRUE(WaitIdle());
    ExpectIdleControls();
    for (const QString& text : m_box.Texts())
        EXPECT_TRUE(known.contains(text)) << "in the run: " << text.left(200).toStdString();
    EXPECT_LE(Dlg().Interval(), 3600.0);
    EXPECT_GE(Dlg().Interval(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Reliability, BadSettings, ::testing::ValuesIn(BadSettingsCases()),
                         [](const auto& c) { return std::string(c.param.name); });

// The program itself, with each bad file beside it where it looks for its settings: it comes
// up and stays up.
TEST_P(BadSettings, RealProgramStartsAndStaysUp) {
    ASSERT_TRUE(StartSimulator());
    const QString bin = m_dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = bin + "/lyrlogger";
    ASSERT_TRUE(QFile::copy(QStringLiteral(LYR_PROGRAM), program));
    WriteBadSettings(bin + "/LyrSample.ini");

    QProcess lyrlogger;
    lyrlogger.setProcessChannelMode(QProcess::MergedChannels);
    lyrlogger.start(program, {});
    ASSERT_TRUE(lyrlogger.waitForStarted(WaitMs));
    // The window is up after its one-second pause; a crash would have ended the process.
    EXPECT_FALSE(lyrlogger.waitForFinished(4000))
        << "exit " << lyrlogger.exitCode() << ": " << lyrlogger.readAll().left(2000).toStdString();
    lyrlogger.kill();
    lyrlogger.waitForFinished(WaitMs);
}

// ---- Other processes -----------------------------------------------------------------------

// The main window in a process of its own (reliability_window_driver), its output collected.
class WindowProcess {
  public:
    explicit WindowProcess(const QString& settings, QStringList arguments = {"--start"}) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        m_process.start(QStringLiteral(LYR_WINDOW_DRIVER), QStringList{settings} + arguments);
    }
    ~WindowProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    [[nodiscard]] QStringList Lines() const {
        return QString::fromUtf8(m_output).split(u'\n', Qt::SkipEmptyParts);
    }
    [[nodiscard]] QStringList Boxes() const {
        QStringList boxes;
        for (const QString& line : Lines())
            if (line.startsWith("BOX ")) boxes.append(line.mid(4));
        return boxes;
    }
    [[nodiscard]] bool Saw(const QString& line) const { return Lines().contains(line); }
    [[nodiscard]] bool Finished() const { return m_process.state() == QProcess::NotRunning; }
    QProcess& Process() { return m_process; }

  private:
    QProcess m_process;
    QByteArray m_output;
};

// The log file a window process made in `dir` (its name comes from the time it started).
QString OnlyLogIn(const QString& dir) {
    const QStringList files = QDir(dir).entryList({"*.csv"}, QDir::Files);
    return files.size() == 1 ? dir + '/' + files.first() : QString();
}

TEST_F(MainWindowTest, SecondProgramOnTheSamePortFailsToOpenItAndTheFirstKeepsLogging) {
    QString log;
    ASSERT_NO_FATAL_FAILURE(StartFastIntervalRun(*this, 5, log));

    // The second program: the same settings, its own log folder.
    const QString secondDir = m_dir.filePath("second");
    ASSERT_TRUE(QDir().mkpath(secondDir));
    const QString secondSettings = m_dir.filePath("second.ini");
    ASSERT_TRUE(QFile::copy(m_settingsPath, secondSettings));
    ASSERT_TRUE(CIniProfile(secondSettings).WriteProfileString("FILE_TYPE", "FileDir", secondDir));
    WindowProcess second(secondSettings, {"--start", "--run-ms", "200"});
    ASSERT_TRUE(WaitUntil([&] { return second.Finished(); }, 60000));
    EXPECT_EQ(second.Boxes(), QStringList{LoadString(IDS_FAILED_OPEN_PORT)})
        << second.Lines().join('|').toStdString();
    EXPECT_FALSE(second.Saw("STATE running"));
    EXPECT_EQ(second.Process().exitCode(), 0);
    EXPECT_TRUE(QDir(secondDir).entryList({"*.csv"}, QDir::Files).isEmpty());

    const int atRefusal = LogLineCount(log);
    EXPECT_TRUE(WaitUntil([&] { return LogLineCount(log) >= atRefusal + 10; }, WaitMs));
    EXPECT_TRUE(Running());
    StopWithoutMessage();
    const LogContent content = ReadLog(log);
    EXPECT_FALSE(content.torn);
    EXPECT_TRUE(NumberedOnceInOrder(content.lines));
}

// SIGTERM (the end of a session) or SIGINT (Ctrl-C) while a dialog, a prompt, a message box or
// a menu is open, or a run goes: the program closes them, stops the run, saves its settings
// and exits. Before, the signal ended only the main window's modal loop, and the process stayed
// until someone answered the dialog on top, so at logout it was killed unsaved.
struct TerminationCase {
    const char* name;
    QStringList arguments;  // for the program, after its settings file
    QString shownLine;      // what the program prints once it is in the state to be ended
    int signal;
    bool silentMeter;
};

class TerminatedProgram : public MainWindowTest,
                          public ::testing::WithParamInterface<TerminationCase> {};

TEST_P(TerminatedProgram, ClosesWhatIsOpenStopsTheRunSavesTheSettingsAndExits) {
    const TerminationCase& c = GetParam();
    ASSERT_TRUE(StartSimulator());
    m_sim->SetSilent(c.silentMeter);
    WriteSettings();  // without GetCompRes, which every exit writes
    ASSERT_EQ(CIniProfile(m_settingsPath).GetProfileInt("LOG_TYPE", "GetCompRes", -1), -1);

    WindowProcess program(m_settingsPath, QStringList{"--program"} + c.arguments);
    ASSERT_TRUE(WaitUntil([&] { return program.Saw(c.shownLine) || program.Finished(); }, 60000))
        << program.Lines().join('|').toStdString();
    ASSERT_FALSE(program.Finished()) << program.Lines().join('|').toStdString();
    QTest::qWait(200);  // the window settles in that state

    ::kill(static_cast<pid_t>(program.Process().processId()), c.signal);
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    // It exits within a second; the bound leaves room for a loaded machine.
    EXPECT_TRUE(WaitUntil([&] { return program.Finished(); }, 10000))
        << "still running " << sinceSignal.elapsed()
        << " ms after the signal: " << program.Lines().join('|').toStdString();
    if (program.Finished())
        std::printf("  exited %lld ms after the signal\n",
                    static_cast<long long>(sinceSignal.elapsed()));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_TRUE(program.Saw("EXIT"));
    EXPECT_EQ(CIniProfile(m_settingsPath).GetProfileInt("LOG_TYPE", "GetCompRes", -1), 1)
        << "settings not saved";
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, TerminatedProgram,
    ::testing::Values(
        TerminationCase{"CommunicationSettings",
                        {"--open", "comm"},
                        "MODAL Communication Settings",
                        SIGTERM,
                        false},
        TerminationCase{
            "CaptureSettings", {"--open", "settings"}, "MODAL Capture Settings", SIGINT, false},
        TerminationCase{
            "NumberPrompt", {"--open", "prompt"}, "MODAL Please enter a number.", SIGTERM, false},
        TerminationCase{"NoResponseBox", {"--start"}, "MODAL No response.", SIGTERM, true},
        TerminationCase{"ContextMenu", {"--open", "menu"}, "POPUP", SIGTERM, false},
        TerminationCase{"Run", {"--start"}, "STATE running", SIGINT, false}),
    [](const auto& c) { return std::string(c.param.name); });

// lyrlogger itself, with its settings file beside it: a termination signal ends it with its
// settings saved.
TEST_F(MainWindowTest, RealProgramSavesItsSettingsAndExitsOnATerminationSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString bin = m_dir.filePath(QStringLiteral("bin-%1").arg(signal));
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString program = bin + "/lyrlogger";
        ASSERT_TRUE(QFile::copy(QStringLiteral(LYR_PROGRAM), program));
        m_settingsPath = bin + "/LyrSample.ini";
        WriteSettings();

        QProcess lyrlogger;
        lyrlogger.setProcessChannelMode(QProcess::MergedChannels);
        lyrlogger.start(program, {});
        ASSERT_TRUE(lyrlogger.waitForStarted(WaitMs));
        ASSERT_FALSE(lyrlogger.waitForFinished(3000)) << lyrlogger.readAll().toStdString();
        ::kill(static_cast<pid_t>(lyrlogger.processId()), signal);
        EXPECT_TRUE(lyrlogger.waitForFinished(10000));
        EXPECT_EQ(lyrlogger.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(CIniProfile(m_settingsPath).GetProfileInt("LOG_TYPE", "GetCompRes", -1), 1);
        lyrlogger.kill();
        lyrlogger.waitForFinished(WaitMs);
    }
}

// SIGKILL at some moment of an interval run: every reading the window acknowledged (it asks the
// meter for the next one only after the line is written) is in the file once, and no line is
// torn. Several moments, each run in a fresh process and file.
TEST_F(MainWindowTest, KilledProgramLeavesEveryAcknowledgedCaptureInTheFileOnce) {
    for (const int killAfterMs : {0, 350, 1200, 2600}) {
        SCOPED_TRACE(killAfterMs);
        sim::SimConfig config;
        config.baudRate = 115200;
        ASSERT_TRUE(StartSimulator(config));
        auto fetches = std::make_shared<std::atomic<int>>(0);
        m_sim->SetReceivedCallback([fetches](const sim::ReceivedLine& line) {
            if (line.line.startsWith(":FETC?")) ++*fetches;
        });
        const QString dir = m_dir.filePath(QStringLiteral("kill-%1").arg(killAfterMs));
        ASSERT_TRUE(QDir().mkpath(dir));
        WriteIntervalRun(*this);
        WriteSettings({{"FILE_TYPE", "FileDir", dir}});

        WindowProcess program(m_settingsPath);
        ASSERT_TRUE(WaitUntil([&] { return LogLineCount(OnlyLogIn(dir)) >= 5; }, 60000))
            << program.Lines().join('|').toStdString();
        QTest::qWait(killAfterMs);
        ::kill(static_cast<pid_t>(program.Process().processId()), SIGKILL);
        ASSERT_TRUE(program.Process().waitForFinished(WaitMs));
        EXPECT_EQ(program.Process().exitStatus(), QProcess::CrashExit);
        QTest::qWait(300);  // the meter reads what the program sent before it died

        const LogContent content = ReadLog(OnlyLogIn(dir));
        const int sent = *fetches;
        EXPECT_FALSE(content.torn);
        EXPECT_TRUE(NumberedOnceInOrder(content.lines));
        // Reading k was asked for by fetch k; fetch k+1 went out only after line k was written.
        EXPECT_GE(content.lines.size(), sent - 1);
        EXPECT_LE(content.lines.size(), sent);
        EXPECT_TRUE(program.Boxes().isEmpty()) << program.Lines().join('|').toStdString();
        m_sim.reset();
    }
}

}  // namespace
}  // namespace lyr::test
