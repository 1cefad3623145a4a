// lyrlog against the simulated meter on a real pty, run as a process the way an operator runs
// it: each mode, the count, every exit status, a stop by signal in the middle of a fast run, a
// pulled cable, and the search.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "sim/meter_simulator.h"
#include "support/cable_storm.h"
#include "support/logging_run.h"
#include "support/simulator_settings.h"
#include "support/small_disk.h"

namespace lyr::test {
namespace {

QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The figure of one summary line ("Readings: 25" gives "25").
QString SummaryFigure(const QString& out, const QString& label) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(label),
                                  QRegularExpression::MultilineOption);
    return line.match(out).captured(1).trimmed();
}

class LyrLogSimTest : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_settingsPath = m_dir.filePath(QStringLiteral("LyrSample.ini"));
        m_logPath = m_dir.filePath(QStringLiteral("run.csv"));
    }

    void StartSimulator(sim::SimConfig config = {}) {
        m_sim = std::make_unique<sim::MeterSimulator>(config);
        // The readings the meter was asked for, over every plug-in: the fetch query of an
        // LYR102, the simulator's model.
        m_sim->SetReceivedCallback([this](const sim::ReceivedLine& r) {
            if (r.line == ":FETC? LIMit") ++m_queries;
        });
        ASSERT_TRUE(m_sim->Start());
        // Number and judgement, comma separated: one capture per line, easy to check.
        SettingsFile file(m_settingsPath);
        file.Meter(m_sim->PortName(), config.baudRate, m_dir.path())
            .Set("SAVE", "SaveDataIndex", QStringLiteral("1"))
            .Set("SAVE", "SaveDate", QStringLiteral("0"))
            .Set("SAVE", "SaveTime", QStringLiteral("0"))
            .Set("SAVE", "SaveJudge", QStringLiteral("1"))
            .Set("SAVE", "SaveTemp", QStringLiteral("0"));
        ASSERT_TRUE(file.Written());
    }

    // The settings file and the output, then `more`.
    [[nodiscard]] QStringList Args(const QStringList& more) const {
        return QStringList{QStringLiteral("--settings"), m_settingsPath, QStringLiteral("--output"),
                           m_logPath} +
               more;
    }

    // Starts a run that goes on until stopped and waits until the log holds `lines` lines.
    void StartEndlessRun(LyrLogProcess& p, const QStringList& more, int lines) {
        ASSERT_TRUE(p.Start(Args(more)));
        ASSERT_TRUE(p.WaitWhileRunning([&] { return ReadLog(m_logPath).lines.size() >= lines; }))
            << p.Err().toStdString();
    }

    QTemporaryDir m_dir;
    QString m_settingsPath;
    QString m_logPath;
    std::atomic<int> m_queries{0};  // counted on the simulator's thread; outlives m_sim
    std::unique_ptr<sim::MeterSimulator> m_sim;
};

// ---- The modes ------------------------------------------------------------------------------

TEST_F(LyrLogSimTest, IntervalRunSavesItsCountOfReadingsInOrderAndLeavesTheSettingsAlone) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const QByteArray settingsBefore = FileHash(m_settingsPath);

    const LyrLogResult r =
        RunLyrLog(Args({"--mode", "interval", "--interval", "0.0", "--count", "25"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    ASSERT_EQ(log.lines.size(), 25);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    EXPECT_EQ(SummaryFigure(r.out, "Readings"), "25");
    const int judged = SummaryFigure(r.out, "HI").toInt() + SummaryFigure(r.out, "IN").toInt() +
                       SummaryFigure(r.out, "LO").toInt();
    EXPECT_EQ(judged, 25);
    EXPECT_EQ(FileHash(m_settingsPath), settingsBefore) << "lyrlog wrote the settings";
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(LyrLogSimTest, IntervalRunKeepsToItsInterval) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const auto start = std::chrono::steady_clock::now();
    // 0.25 s is cut to 0.2 s as the window cuts it: five readings are four ticks apart.
    const LyrLogResult r =
        RunLyrLog(Args({"--mode", "interval", "--interval", "0.25", "--count", "5"}));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ReadLog(m_logPath).lines.size(), 5);
    // One second of start-up pause and four ticks of 0.2 s at the least.
    EXPECT_GE(ms, 1000 + 800);
}

TEST_F(LyrLogSimTest, WithoutOutputTheLogTakesTheNameTheWindowProposesInTheSettingsFolder) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const LyrLogResult r = RunLyrLog(
        {"--settings", m_settingsPath, "--mode", "interval", "--count", "3", "--extension", "txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList logs = QDir(m_dir.path()).entryList({"*.txt"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{12}\\.txt$")).match(logs[0]).hasMatch())
        << logs[0].toStdString();
    EXPECT_EQ(ReadLog(m_dir.filePath(logs[0])).lines.size(), 3);
}

TEST_F(LyrLogSimTest, TextLogOptionsOverrideTheSettings) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    m_sim->SetTemperature(QStringLiteral("23.5"));
    const LyrLogResult r =
        RunLyrLog(Args({"--mode", "interval", "--count", "2", "--columns", "number,date,temp",
                        "--separator", "semicolon", "--decimal", "comma"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const LogContent log = ReadLog(m_logPath);
    ASSERT_EQ(log.lines.size(), 2);
    const QRegularExpression layout(
        QStringLiteral("^2;\\d{4}-\\d\\d-\\d\\d;\\d,\\d+E-\\d\\d;23,5$"));
    EXPECT_TRUE(layout.match(log.lines[1]).hasMatch()) << log.lines[1].toStdString();
}

// Trigger mode with either trigger source: every trigger makes one line, and a stop by
// signal leaves them all, whole and in order.
class LyrLogTriggerTest : public LyrLogSimTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(LyrLogTriggerTest, EachTriggerIsOneLineAndSigtermEndsTheRunWithZero) {
    sim::SimConfig config;
    config.triggerSource = QString::fromLatin1(GetParam());
    config.triggerEveryMs = 150;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));

    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(StartEndlessRun(p, {"--mode", "trigger"}, 5));
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.WaitForExit(5000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    EXPECT_EQ(SummaryFigure(p.Out(), "Readings").toInt(), log.lines.size());
}

INSTANTIATE_TEST_SUITE_P(Sources, LyrLogTriggerTest, ::testing::Values("EXT", "IMM"));

TEST_F(LyrLogSimTest, MonitorSavesNothingAndSumsUpWhatItShowed) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    LyrLogProcess p;
    ASSERT_TRUE(p.Start(Args({"--mode", "monitor"})));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    p.Signal(SIGINT);
    ASSERT_TRUE(p.WaitForExit(5000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();
    EXPECT_FALSE(QFile::exists(m_logPath));
    EXPECT_GT(SummaryFigure(p.Out(), "Readings").toInt(), 0) << p.Out().toStdString();
}

// ---- A stop by signal in the middle of a fast run --------------------------------------------

// SIGINT (Ctrl+C), SIGTERM (a service stopped) and SIGHUP (the terminal closed) all stop the
// run as the window's Stop does.
class LyrLogSignalTest : public LyrLogSimTest, public ::testing::WithParamInterface<int> {};

TEST_P(LyrLogSignalTest, StopBySignalMidRunKeepsEveryReadingWholeAndEndsWithinOneSecond) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));

    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(
        StartEndlessRun(p, {"--mode", "interval", "--interval", "0", "--count", "0"}, 100));
    const auto signalled = std::chrono::steady_clock::now();
    p.Signal(GetParam());
    ASSERT_TRUE(p.WaitForExit(5000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - signalled)
                        .count();
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();
    EXPECT_LT(ms, 1000);

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    // Every reading it counted as saved is in the file.
    EXPECT_EQ(SummaryFigure(p.Out(), "Readings").toInt(), log.lines.size());
}

INSTANTIATE_TEST_SUITE_P(Signals, LyrLogSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// ---- A pulled cable ---------------------------------------------------------------------------

constexpr QLatin1String kDisconnected("lyrlog: Meter disconnected: waiting for it to return");
constexpr QLatin1String kReconnected("lyrlog: Meter reconnected: the run goes on");

// The cable pulled and plugged in again in the middle of an interval run: the run goes on in
// the same file, each reading once, the numbers and the count going on, and it ends on its
// count as if nothing had happened.
TEST_F(LyrLogSimTest, IntervalRunThroughAnUnplugAndReplugSavesEveryReadingOnceNumberedOn) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    constexpr int kCount = 120;
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(StartEndlessRun(
        p, {"--mode", "interval", "--interval", "0", "--count", QString::number(kCount)}, 20));

    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(kDisconnected); }, 5000))
        << p.Err().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const QStringList atLoss = ReadLog(m_logPath).lines;
    ASSERT_LT(atLoss.size(), kCount);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadLog(m_logPath).lines.size(), atLoss.size()) << "saved while the meter was away";

    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(p.WaitForExit(30000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();
    EXPECT_TRUE(p.Err().contains(kReconnected)) << p.Err().toStdString();

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    ASSERT_EQ(log.lines.size(), kCount);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    EXPECT_EQ(log.lines.mid(0, atLoss.size()), atLoss) << "a line before the loss changed";
    // One line per reading the meter gave: the one the cable cut off is dropped, not saved
    // half or twice.
    EXPECT_GE(m_queries.load(), kCount);
    EXPECT_LE(m_queries.load(), kCount + 1);
    EXPECT_EQ(SummaryFigure(p.Out(), "Readings").toInt(), kCount);
}

// A different meter plugged in ends the run with status 7 and the window's message naming it;
// the file keeps what the run's own meter gave. --quiet leaves out the notes on the cable, not
// the message.
TEST_F(LyrLogSimTest, DifferentMeterPluggedInEndsTheRunWithSevenAndNamesIt) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(StartEndlessRun(
        p, {"--quiet", "--mode", "interval", "--interval", "0", "--count", "0"}, 10));

    ASSERT_TRUE(m_sim->Unplug());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const QStringList atLoss = ReadLog(m_logPath).lines;
    m_sim->Change([](sim::SimConfig& c) {
        c.model = QStringLiteral("LYR101");
        c.serial = QStringLiteral("1234");
    });
    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(p.WaitForExit(10000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 7) << p.Err().toStdString();
    EXPECT_EQ(p.Err(), QStringLiteral("lyrlog: A different meter (LYR101, serial 1234) is on the "
                                      "port; the run was stopped.\n"));
    EXPECT_TRUE(p.Out().isEmpty()) << p.Out().toStdString();

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_EQ(log.lines, atLoss);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
}

// Meters of models outside the family table all get the same serial number "--------": only
// what they call themselves tells them apart. The same one plugged in again goes on; another
// ends the run as for a known family.
struct UnknownMeterCase {
    const char* name;
    const char* model;  // after the replug; the run's meter is "XQ-77", serial "U100"
    const char* serial;
    int exitCode;
};

void PrintTo(const UnknownMeterCase& c, std::ostream* os) { *os << c.name; }

class LyrLogUnknownMeterTest : public LyrLogSimTest,
                               public ::testing::WithParamInterface<UnknownMeterCase> {};

TEST_P(LyrLogUnknownMeterTest, AnotherUnknownModelEndsTheRunWithSevenTheSameOneGoesOn) {
    const UnknownMeterCase& c = GetParam();
    sim::SimConfig config;
    config.baudRate = 115200;
    config.model = QStringLiteral("XQ-77");
    config.serial = QStringLiteral("U100");
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(
        StartEndlessRun(p, {"--mode", "interval", "--interval", "0", "--count", "0"}, 10));

    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(kDisconnected); }, 5000))
        << p.Err().toStdString();
    const QStringList atLoss = ReadLog(m_logPath).lines;
    m_sim->Change([&](sim::SimConfig& cfg) {
        cfg.model = QString::fromLatin1(c.model);
        cfg.serial = QString::fromLatin1(c.serial);
    });
    ASSERT_TRUE(m_sim->Replug());
    if (c.exitCode != 7) {
        ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(kReconnected); }, 10000))
            << p.Err().toStdString();
        ASSERT_TRUE(p.WaitWhileRunning(
            [&] { return ReadLog(m_logPath).lines.size() >= atLoss.size() + 10; }, 10000));
        p.Signal(SIGTERM);
    }
    ASSERT_TRUE(p.WaitForExit(10000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), c.exitCode) << p.Err().toStdString();
    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    if (c.exitCode == 7) {
        EXPECT_TRUE(p.Err().contains(QStringLiteral("A different meter (%1, serial --------)")
                                         .arg(QString::fromLatin1(c.model))))
            << p.Err().toStdString();
        EXPECT_EQ(log.lines, atLoss);
    }
}

INSTANTIATE_TEST_SUITE_P(Replugged, LyrLogUnknownMeterTest,
                         ::testing::Values(UnknownMeterCase{"SameMeter", "XQ-77", "U100", 0},
                                           UnknownMeterCase{"OtherSerial", "XQ-77", "U200", 7},
                                           UnknownMeterCase{"OtherModel", "XQ-78", "U100", 7}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Meters that answer late, twice, wrongly or not at all ----------------------------------

constexpr QLatin1String kNotAnswering(
    "lyrlog: The meter does not answer: asking again for the reading");
constexpr QLatin1String kAnswersAgain("lyrlog: The meter answers again: the run goes on");

struct ReplyFaultCase {
    const char* name;
    std::function<void(sim::SimConfig&)> fault;
    bool stalls;  // a reading reply does not come in time: the notes on standard error
};

void PrintTo(const ReplyFaultCase& c, std::ostream* os) { *os << c.name; }

class LyrLogReplyFaultTest : public LyrLogSimTest,
                             public ::testing::WithParamInterface<ReplyFaultCase> {};

// Whatever the meter does wrong, each line holds a reading of its own query: a value the meter
// measures (never the temperature, never a second line or a joined one), its judgement, and
// the temperature or nothing; the run goes on to its count.
TEST_P(LyrLogReplyFaultTest, EveryLineHoldsAReadingOfItsOwnQueryAndTheRunEndsOnItsCount) {
    const ReplyFaultCase& c = GetParam();
    sim::SimConfig config;
    config.baudRate = 115200;
    config.temperature = QStringLiteral("23.5");
    c.fault(config);
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    constexpr int kCount = 9;
    const LyrLogResult r =
        RunLyrLog(Args({"--mode", "interval", "--interval", "0", "--count", QString::number(kCount),
                        "--columns", "number,judge,temp"}),
                  60000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    ASSERT_EQ(log.lines.size(), kCount);
    static const QRegularExpression line(
        QStringLiteral("^(\\d+),(\\d\\.\\d{4}E-0[34]),(IN|HI|LO),(23\\.5)?$"));
    for (qsizetype i = 0; i < log.lines.size(); ++i) {
        const QRegularExpressionMatch m = line.match(log.lines[i]);
        ASSERT_TRUE(m.hasMatch()) << "line " << i + 1 << ": " << log.lines[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), i + 1);
        const double value = m.captured(2).toDouble();
        EXPECT_GE(value, config.valueMin) << log.lines[i].toStdString();
        EXPECT_LE(value, config.valueMax) << log.lines[i].toStdString();
    }
    EXPECT_EQ(SummaryFigure(r.out, "Readings"), QString::number(kCount));
    if (c.stalls) {
        EXPECT_TRUE(r.err.contains(kNotAnswering)) << r.err.toStdString();
        EXPECT_GT(r.err.indexOf(kAnswersAgain), r.err.indexOf(kNotAnswering))
            << r.err.toStdString();
    } else {
        EXPECT_FALSE(r.err.contains(kNotAnswering)) << r.err.toStdString();
    }
}

// The fifth reading query is the faulty one: the run is well under way.
ReplyFaultCase Fifth(const char* name, bool stalls, std::function<void(sim::SimConfig&)> fault) {
    return {name,
            [fault](sim::SimConfig& c) {
                c.faultyFrom = 5;
                c.faultyCount = 1;
                fault(c);
            },
            stalls};
}

INSTANTIATE_TEST_SUITE_P(
    Meters, LyrLogReplyFaultTest,
    ::testing::Values(Fifth("Late600ms", false, [](sim::SimConfig& c) { c.lateMs = 600; }),
                      Fifth("Late1200ms", false, [](sim::SimConfig& c) { c.lateMs = 1200; }),
                      Fifth("Late5200ms", false, [](sim::SimConfig& c) { c.lateMs = 5200; }),
                      Fifth("Late7000ms", true, [](sim::SimConfig& c) { c.lateMs = 7000; }),
                      Fifth("Ignored", true, [](sim::SimConfig& c) { c.ignored = true; }),
                      Fifth("TwoLines", false, [](sim::SimConfig& c) { c.secondLine = true; }),
                      Fifth("EndsWithCrOnly", true, [](sim::SimConfig& c) { c.crOnly = true; }),
                      Fifth("MegabyteWithoutLineEnd", true,
                            [](sim::SimConfig& c) { c.unendedBytes = 1 << 20; }),
                      ReplyFaultCase{"EveryReplyTwoLines",
                                     [](sim::SimConfig& c) {
                                         c.faultyFrom = 1;
                                         c.secondLine = true;
                                     },
                                     false},
                      ReplyFaultCase{"Temperature600msLate",
                                     [](sim::SimConfig& c) { c.temperatureLateMs = 600; }, false},
                      ReplyFaultCase{"Temperature1200msLate",
                                     [](sim::SimConfig& c) { c.temperatureLateMs = 1200; }, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A stop while the run waits for its meter ends the wait at once, with status 0 and every line
// written before the cable went.
TEST_F(LyrLogSimTest, SigtermWhileWaitingForTheMeterEndsWithinOneSecondWithEveryLineWhole) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(
        StartEndlessRun(p, {"--mode", "interval", "--interval", "0", "--count", "0"}, 20));
    m_sim->HangUp();
    ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(kDisconnected); }, 5000))
        << "lyrlog ended when the meter went: " << p.Err().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(p.EndedNormally()) << p.Err().toStdString();
    const auto signalled = std::chrono::steady_clock::now();
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.WaitForExit(5000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - signalled)
                  .count(),
              1000);
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();
    EXPECT_EQ(p.Err(), QString(kDisconnected) + QLatin1Char('\n'));
    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    EXPECT_EQ(SummaryFigure(p.Out(), "Readings").toInt(), log.lines.size());
}

// ---- Exit statuses --------------------------------------------------------------------------

struct ExitCase {
    const char* name;
    // After the settings file, unless they name one; "@dir" becomes the test's folder.
    QStringList arguments;
    int exitCode;
    const char* message;  // on standard error
    // The lines beneath it: why, which port, where a setting came from. "@dir", "@port" (the
    // meter's port) and "@settings" (the settings file) are replaced.
    QStringList cause = {};
};

class LyrLogExitTest : public LyrLogSimTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LyrLogExitTest, ExitStatusAndMessageNameTheCause) {
    const ExitCase& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    sim::SimConfig config;
    config.silent = name == u"silent_meter";
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("@dir"), m_dir.path())
            .replace(QStringLiteral("@port"), m_sim->PortName())
            .replace(QStringLiteral("@settings"), m_settingsPath);
    };
    // A program that merely keeps the port open, as a terminal program does.
    QProcess holder;
    if (name == u"port_held") {
        holder.setStandardInputFile(m_sim->PortName());
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(holder.waitForStarted());
    }
    // Each option once: a case that names a settings file of its own gives only that one.
    QStringList args;
    if (!c.arguments.contains(QStringLiteral("--settings")))
        args << QStringLiteral("--settings") << m_settingsPath;
    for (const QString& a : c.arguments) args.append(expand(a));
    const LyrLogResult r = RunLyrLog(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    // Each part of the cause on a line of its own beneath the message, in order.
    for (qsizetype k = 0; k < c.cause.size(); ++k) {
        const QString expected = QStringLiteral("lyrlog: ") + expand(c.cause[k]);
        ASSERT_GT(lines.size(), k + 1) << r.err.toStdString();
        EXPECT_TRUE(lines[k + 1].startsWith(expected))
            << lines[k + 1].toStdString() << " is not " << expected.toStdString();
    }
    if (!c.cause.isEmpty()) {
        EXPECT_EQ(lines.size(), c.cause.size() + 1) << r.err.toStdString();
    }
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LyrLogExitTest,
    ::testing::Values(
        ExitCase{"unknown_option", {"--colour"}, 2, "unrecognised option '--colour'"},
        ExitCase{"bad_mode", {"--mode", "sideways"}, 2, "invalid value 'sideways' for --mode"},
        ExitCase{"bad_rate", {"--baud", "1200"}, 2, "invalid value '1200' for --baud"},
        ExitCase{"missing_value", {"--count"}, 2, "option '--count' needs a value"},
        ExitCase{"capture_button_settings", {}, 2, "give --mode"},
        ExitCase{"output_and_calc", {"--output", "@dir/a.csv", "--calc"}, 2, "exclude"},
        ExitCase{"no_settings_file", {"--settings", "@dir/none.ini"}, 2, "no settings file"},
        ExitCase{"decimal_comma_with_comma_separator",
                 {"--mode", "interval", "--decimal", "comma", "--separator", "comma"},
                 2,
                 "a decimal comma cannot go with the comma as separator"},
        // Port and rate on the command line: nothing came from the settings.
        ExitCase{"missing_port",
                 {"--mode", "interval", "--port", "@dir/no-such-port", "--baud", "9600", "--output",
                  "@dir/a.csv"},
                 3,
                 "Failed to open COM port.",
                 {"@dir/no-such-port does not exist. Is the serial adapter plugged in?"}},
        ExitCase{"port_held",
                 {"--mode", "interval", "--port", "@port", "--output", "@dir/a.csv"},
                 3,
                 "Failed to open COM port.",
                 {"@port is in use by sleep (process ", "Rate 9600 baud from @settings."}},
        ExitCase{"silent_meter",
                 {"--mode", "interval", "--output", "@dir/a.csv"},
                 4,
                 "No response.",
                 {"No meter answered on @port at 9600 baud.", "Port @port from @settings.",
                  "Rate 9600 baud from @settings."}},
        ExitCase{"missing_folder",
                 {"--mode", "interval", "--output", "@dir/no-such-folder/a.csv"},
                 5,
                 "Failed to open file.",
                 {"@dir/no-such-folder/a.csv: the folder does not exist."}}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

TEST_F(LyrLogSimTest, FullDiskEndsTheRunWithSixAndKeepsTheLinesBeforeWhole) {
    SmallDisk disk;
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small disk: " << disk.error;
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    const QString log = disk.FilePath(QStringLiteral("run.csv"));
    const LyrLogResult r = RunLyrLog({"--settings", m_settingsPath, "--output", log, "--mode",
                                      "interval", "--interval", "0", "--count", "0"});
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("lyrlog: Failed to save data.\nlyrlog: ") + log +
                               QStringLiteral(": the disk is full.\n")))
        << r.err.toStdString();
    const LogContent content = ReadLog(log);
    EXPECT_GT(content.lines.size(), 10);
    EXPECT_FALSE(content.torn);
    EXPECT_TRUE(NumberedOnceInOrder(content.lines));
}

// ---- The operator's language ------------------------------------------------------------------

// lyrlog speaks the language of the locale variables, as the window does (the catalogues are
// compiled in; no system locale needs to be installed for them): --help, the messages on
// standard error and their causes. The log file and the exit status are the same in every
// language.
TEST_F(LyrLogSimTest, SpeaksTheLocalesLanguageButLogsAndExitsAlikeInEvery) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const struct {
        const char* lang;
        const char* help;           // the start of --help
        const char* unknown;        // the usage error
        const char* openFailed;     // "Failed to open file."
        const char* folderMissing;  // its cause
    } cases[] = {
        {"C.UTF-8", "Usage: lyrlog", "lyrlog: unrecognised option '--colour'",
         "lyrlog: Failed to open file.", "the folder does not exist"},
        {"de_DE.UTF-8", "Aufruf: lyrlog", "lyrlog: unbekannte Option '--colour'",
         "lyrlog: Die Datei konnte nicht geöffnet werden.", nullptr},
        {"ja_JP.UTF-8", "使い方: lyrlog", "lyrlog: 不明なオプション '--colour'",
         "lyrlog: ファイルを開けませんでした。", nullptr},
    };
    // A line as the window writes it, whatever the language: number, date, time, the meter's
    // value with a decimal point, its judgement.
    const QRegularExpression line(QStringLiteral(
        "^\\d+,\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:\\d\\d,[-+]?\\d\\.\\d+E[-+]\\d\\d,(HI|IN|LO)$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const QStringList env{QStringLiteral("LANGUAGE="), QStringLiteral("LC_ALL="),
                              QStringLiteral("LC_MESSAGES="),
                              QStringLiteral("LANG=") + QString::fromLatin1(c.lang)};
        const LyrLogResult help = RunLyrLog({"--help"}, 30000, env);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(c.help))) << help.out.toStdString();

        const LyrLogResult usage = RunLyrLog({"--colour"}, 30000, env);
        EXPECT_EQ(usage.exitCode, 2);
        EXPECT_TRUE(usage.err.startsWith(QString::fromUtf8(c.unknown))) << usage.err.toStdString();

        const QString missing = m_dir.filePath(QStringLiteral("no-such-folder/a.csv"));
        const LyrLogResult failed = RunLyrLog(
            {"--settings", m_settingsPath, "--mode", "interval", "--output", missing}, 30000, env);
        EXPECT_EQ(failed.exitCode, 5);
        const QStringList err = failed.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(err.size(), 2) << failed.err.toStdString();
        EXPECT_EQ(err[0], QString::fromUtf8(c.openFailed));
        EXPECT_TRUE(err[1].startsWith(QStringLiteral("lyrlog: ") + missing + u':'))
            << err[1].toStdString();
        if (c.folderMissing != nullptr) {
            EXPECT_TRUE(err[1].contains(QString::fromUtf8(c.folderMissing)));
        } else {
            EXPECT_FALSE(err[1].contains(QStringLiteral("the folder does not exist")))
                << "the cause was left in English";
        }

        const QString log = m_dir.filePath(QStringLiteral("run-%1.csv").arg(c.lang));
        const LyrLogResult run =
            RunLyrLog({"--settings", m_settingsPath, "--output", log, "--mode", "interval",
                       "--interval", "0", "--count", "5", "--columns", "number,date,time,judge"},
                      30000, env);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const LogContent content = ReadLog(log);
        ASSERT_EQ(content.lines.size(), 5);
        for (const QString& l : content.lines)
            EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
    }
}

// ---- A flapping cable -----------------------------------------------------------------------

// A cable in for 0.2 s and out for 0.1 s, shorter than the meter's set-up: the run cannot take a
// reading, and its notes must not flood the journal (two lines a cycle did): the first cycles are
// told, then one line says that the cable comes and goes and how often in the last minute.
TEST_F(LyrLogSimTest, AFlappingCablesNotesAreHeldBackAndCounted) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(
        StartEndlessRun(p, {"--mode", "interval", "--interval", "0", "--count", "0"}, 3));
    {
        CableStorm storm(*m_sim, std::chrono::milliseconds(200), std::chrono::milliseconds(100));
        while (storm.Cycles() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.WaitForExit(10000));
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 0) << p.Err().toStdString();
    const QStringList notes = p.Err().split(u'\n', Qt::SkipEmptyParts);
    // Three cycles told one by one, the note of the storm, nothing more within the minute.
    EXPECT_LE(notes.size(), 7) << p.Err().toStdString();
    EXPECT_EQ(
        notes.filter(QStringLiteral("the cable came and went 4 times in the last minute")).size(),
        1)
        << p.Err().toStdString();
    const LogContent log = ReadLog(m_logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
}

// lyrlog started while the cable flaps: the port is gone at the open, or goes while the meter is
// asked who it is. Either way the message says that the port came and went, not that the meter
// did not answer or the port did not open; the exit statuses stay those of those failures.
TEST_F(LyrLogSimTest, AStartDuringACableStormSaysThePortCameAndWent) {
    sim::SimConfig config;
    config.replyDelayMs = 400;  // longer than the cable stays in
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    CableStorm storm(*m_sim, std::chrono::milliseconds(200), std::chrono::milliseconds(100));
    const LyrLogResult r = RunLyrLog(Args({"--mode", "interval", "--count", "3"}));
    EXPECT_TRUE(r.exitCode == 3 || r.exitCode == 4) << r.exitCode << r.err.toStdString();
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(err.size(), 2) << r.err.toStdString();
    EXPECT_EQ(err[0], QStringLiteral("lyrlog: The port came and went.")) << r.err.toStdString();
    EXPECT_TRUE(err[1].startsWith(QStringLiteral("lyrlog: ") + m_sim->PortName() +
                                  QStringLiteral(" appeared and disappeared")))
        << r.err.toStdString();
}

// The pair in the settings file rather than on the command line: refused all the same, before
// the meter is asked anything or a log is made.
TEST_F(LyrLogSimTest, DecimalCommaWithCommaSeparatorFromTheSettingsFileIsRefused) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    SettingsFile file(m_settingsPath);
    file.Set("FILE_TYPE", "Decimal", QStringLiteral("1"))
        .Set("FILE_TYPE", "Separator", QStringLiteral("0"));
    ASSERT_TRUE(file.Written());
    const LyrLogResult r = RunLyrLog(Args({"--mode", "interval", "--count", "3"}));
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("give another --separator or --decimal point")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(m_logPath));
    EXPECT_EQ(m_queries.load(), 0);
}

// A settings file lyrlog cannot read: it says which file and why and stops with 2, where a run
// on defaults would log to the wrong place in the wrong format. Run as a user without
// privileges (setpriv from root), for whom the file's mode holds.
TEST_F(LyrLogSimTest, UnreadableSettingsFileIsNamedWithTheReasonAndEndsWithTwo) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const QByteArray settings = QFile::encodeName(m_settingsPath);
    const bool root = ::geteuid() == 0;
    // Its bytes while it can still be read: after the chmod only root could.
    const QByteArray before = FileHash(m_settingsPath);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(settings.constData(), root ? 0600 : 0000), 0);

    QProcess p;
    QStringList args{QStringLiteral("--settings"), m_settingsPath,
                     QStringLiteral("--mode"),     QStringLiteral("interval"),
                     QStringLiteral("--output"),   m_dir.filePath(QStringLiteral("a.csv"))};
    if (root) {
        p.setProgram(QStringLiteral("setpriv"));
        p.setArguments(QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                   QStringLiteral("--clear-groups"),
                                   QStringLiteral(LYRLOG_PROGRAM)} +
                       args);
    } else {
        p.setProgram(QStringLiteral(LYRLOG_PROGRAM));
        p.setArguments(args);
    }
    p.start();
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err,
              QStringLiteral("lyrlog: Failed to load settings.\nlyrlog: %1: permission denied. "
                             "No setting is taken from it, and it is left as it is.\n")
                  .arg(m_settingsPath))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("a.csv"))));
    ::chmod(settings.constData(), 0644);
    EXPECT_EQ(FileHash(m_settingsPath), before);
    EXPECT_EQ(m_queries.load(), 0);
}

// A log deleted while the run writes: the run ends as for a full disk (status 6), saying which
// file and why, instead of writing on into the unlinked file and ending with 0.
TEST_F(LyrLogSimTest, LogDeletedMidRunEndsTheRunWithSixAndTheCause) {
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    LyrLogProcess p;
    ASSERT_NO_FATAL_FAILURE(
        StartEndlessRun(p, {"--mode", "interval", "--interval", "0", "--count", "0"}, 10));
    ASSERT_TRUE(QFile::remove(m_logPath));
    ASSERT_TRUE(p.WaitForExit(10000)) << "lyrlog wrote on into the deleted log";
    ASSERT_TRUE(p.EndedNormally());
    EXPECT_EQ(p.ExitCode(), 6) << p.Err().toStdString();
    EXPECT_TRUE(p.Err().contains(QStringLiteral("Failed to save data."))) << p.Err().toStdString();
    EXPECT_FALSE(QFile::exists(m_logPath));
}

// ---- Diagnostics ----------------------------------------------------------------------------

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt's logging rules switch the trace on: standard error holds the line traffic, every line
// with its time to the millisecond, its category and the port, while standard output and the
// log file are byte for byte what the same run writes without it. Without the rules not one
// line of it is written.
TEST_F(LyrLogSimTest, LoggingRulesTraceTheLineOnStandardErrorAndLeaveOutputAndLogAlone) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    m_sim->SetValueRange(1.0e-3, 1.0e-3);  // the same readings in both runs
    const QStringList run{"--mode", "interval", "--interval", "0.0", "--count", "5"};

    const LyrLogResult plain = RunLyrLog(Args(run));
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();

    const QString tracedLog = m_dir.filePath(QStringLiteral("traced.csv"));
    const LyrLogResult traced =
        RunLyrLog(QStringList{"--settings", m_settingsPath, "--output", tracedLog} + run, 30000,
                  // A layout of the developer's own would hide the programs' one.
                  {QStringLiteral("QT_LOGGING_RULES=lyr.*.debug=true"),
                   QStringLiteral("QT_MESSAGE_PATTERN=")});
    ASSERT_EQ(traced.exitCode, 0) << traced.err.toStdString();

    EXPECT_EQ(traced.out, plain.out);
    EXPECT_EQ(ReadLog(tracedLog).lines.size(), 5);
    EXPECT_EQ(FileBytes(tracedLog), FileBytes(m_logPath));

    const QString stamp = QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    const QString port = QRegularExpression::escape(m_sim->PortName());
    const QStringList lines = traced.err.split(u'\n', Qt::SkipEmptyParts);
    const QRegularExpression traceLine(
        stamp + QStringLiteral(R"(lyr\.(link|measure|record|calc|run|publish|review|lab|ui): )"));
    for (const QString& line : lines)
        EXPECT_TRUE(traceLine.match(line).hasMatch()) << "not a trace line: " << line.toStdString();
    const struct {
        const char* what;
        QString pattern;
    } expected[] = {
        {"the fetch sent", QStringLiteral(R"(lyr\.link: %1 > ":FETC\? LIMit\\r\\n"$)").arg(port)},
        {"a reading received",
         QStringLiteral(R"(lyr\.link: %1 < "[-+0-9.E]+,(HI|IN|LO)\\r\\n"$)").arg(port)},
        {"the identity received", QStringLiteral(R"(lyr\.link: %1 < "ZORVA,)").arg(port)},
        {"the run's start", QStringLiteral(R"(lyr\.measure: run \d+ started)")},
        {"the log's opening", QStringLiteral(R"(lyr\.record: opened ".*traced\.csv")")},
    };
    for (const auto& e : expected) {
        const QRegularExpression pattern(stamp + e.pattern);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& l) { return pattern.match(l).hasMatch(); }))
            << e.what << " not in the trace:\n"
            << traced.err.toStdString();
    }
}

// A pulled cable in the trace: the line lost (link), the run waiting and the meter back
// (measure), in that order, then the run's end.
TEST_F(LyrLogSimTest, TraceTellsTheLineLostTheMeterAwayAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    LyrLogProcess p;
    ASSERT_TRUE(p.Start(Args({"--mode", "interval", "--interval", "0.1", "--count", "0"}),
                        {QStringLiteral("QT_LOGGING_RULES=lyr.*.debug=true")}));
    ASSERT_TRUE(p.WaitWhileRunning([&] { return ReadLog(m_logPath).lines.size() >= 3; }))
        << p.Err().toStdString();
    const QRegularExpression lost(QStringLiteral(R"(lyr\.measure: run \d+ the meter is lost)"));
    const QRegularExpression back(QStringLiteral(R"(lyr\.measure: run \d+ the meter is back)"));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(lost); }, 5000))
        << p.Err().toStdString();
    ASSERT_TRUE(m_sim->Replug());
    ASSERT_TRUE(p.WaitWhileRunning([&] { return p.Err().contains(back); }, 10000))
        << p.Err().toStdString();
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.WaitForExit(5000));
    EXPECT_EQ(p.ExitCode(), 0);

    const QString err = p.Err();
    const qsizetype lineLost =
        err.indexOf(QStringLiteral(" line lost: hung up, or the device gone"));
    const qsizetype away = err.indexOf(lost);
    const qsizetype returned = err.indexOf(back);
    const qsizetype ended =
        err.indexOf(QRegularExpression(QStringLiteral(R"(run \d+ ended after)")));
    EXPECT_GE(lineLost, 0);
    EXPECT_LT(lineLost, away);
    EXPECT_LT(away, returned);
    EXPECT_LT(returned, ended) << err.toStdString();
}

// ---- The search -----------------------------------------------------------------------------

TEST_F(LyrLogSimTest, SearchFindsTheMeterAtItsRateAndTellsItsSerialAndModel) {
    sim::SimConfig config;
    config.baudRate = 38400;
    config.model = QStringLiteral("KTV201");
    config.serial = QStringLiteral("K7654321");
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    const LyrLogResult r = RunLyrLog({"--settings", m_settingsPath, "--search"}, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    const QRegularExpression row(QStringLiteral("^%1\\s+.*\\s38400\\s+K7654321\\s+KTV201$")
                                     .arg(QRegularExpression::escape(m_sim->PortName())),
                                 QRegularExpression::MultilineOption);
    EXPECT_TRUE(row.match(r.out).hasMatch()) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("PORT"))) << r.out.toStdString();
}

TEST_F(LyrLogSimTest, SearchWithoutAnAnsweringMeterEndsWithFour) {
    sim::SimConfig config;
    config.silent = true;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));
    const LyrLogResult r = RunLyrLog({"--settings", m_settingsPath, "--search"}, 120000);
    EXPECT_EQ(r.exitCode, 4) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("No meter answered."))) << r.err.toStdString();
}

}  // namespace
}  // namespace lyr::test
