// The Lab watching real lyrlog processes on simulated meters through a mosquitto of the test's
// own, as a lab runs them: benches appear, go through their states (running, waiting for a
// pulled cable, idle, offline through the last will of a killed lyrlog), a run ended by another
// meter is flagged, and each bench's figures are those of its log. lyrlog --lab prints the same
// table.
#include <signal.h>

#include <cmath>
#include <functional>
#include <memory>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lab/lab_model.h"
#include "lab/lab_table.h"
#include "lyrlog/lab_console.h"
#include "lyrlog/lyrlog_process.h"
#include "sim/meter_simulator.h"
#include "support/event_loop.h"
#include "support/lab_tuning.h"
#include "support/logging_run.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/simulator_settings.h"

namespace lyr {
namespace {

using test::LyrLogProcess;
using test::RunEventLoopUntil;

constexpr int kWaitMs = 20000;

// A bench: a simulated meter, its settings file (lines of number, value and judgement) and a
// lyrlog publishing under the bench's name.
class Bench {
  public:
    Bench(const QTemporaryDir& dir, const QString& name, const sim::SimConfig& config)
        : m_name(name),
          m_settings(dir.filePath(name + QStringLiteral(".ini"))),
          m_log(dir.filePath(name + QStringLiteral(".csv"))),
          m_outbox(dir.filePath(QStringLiteral("outbox"))),
          m_sim(config) {}

    [[nodiscard]] bool Start(const QString& brokerUrl, const QStringList& run) {
        if (!m_sim.Start()) return false;
        test::SettingsFile file(m_settings);
        file.Meter(m_sim.PortName(), 9600, QFileInfo(m_log).path())
            .Set("SAVE", "SaveDataIndex", QStringLiteral("1"))
            .Set("SAVE", "SaveDate", QStringLiteral("0"))
            .Set("SAVE", "SaveTime", QStringLiteral("0"))
            .Set("SAVE", "SaveJudge", QStringLiteral("1"))
            .Set("SAVE", "SaveTemp", QStringLiteral("0"));
        if (!file.Written()) return false;
        return lyrlog.Start(QStringList{"--settings", m_settings, "--output", m_log, "--bench",
                                        m_name, "--outbox", m_outbox, "--publish", brokerUrl} +
                            run);
    }
    [[nodiscard]] QStringList LogLines() const { return test::ReadLog(m_log).lines; }
    [[nodiscard]] sim::MeterSimulator& Sim() { return m_sim; }

    LyrLogProcess lyrlog;

  private:
    QString m_name;
    QString m_settings;
    QString m_log;
    QString m_outbox;
    sim::MeterSimulator m_sim;
};

// The figures of a log's lines ("number,value,judgement"): the count, the last value and
// judgement, the yield.
struct LogFigures {
    qint64 count = 0;
    QString lastValue;
    QString lastJudge;
    double yield = std::nan("");
};

LogFigures FiguresOf(const QStringList& lines) {
    LogFigures f;
    int judged = 0;
    int in = 0;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u',');
        if (fields.size() != 3) continue;
        ++f.count;
        f.lastValue = fields[1].trimmed();
        f.lastJudge = fields[2];
        if (fields[2] == u"IN" || fields[2] == u"HI" || fields[2] == u"LO") ++judged;
        if (fields[2] == u"IN") ++in;
    }
    if (judged > 0) f.yield = 100.0 * in / judged;
    return f;
}

// The Lab's row agrees with the bench's log.
::testing::AssertionResult SameAsLog(const LabBench& bench, const QStringList& lines) {
    const LogFigures log = FiguresOf(lines);
    if (bench.Readings != log.count)
        return ::testing::AssertionFailure()
               << bench.Readings << " readings in the Lab, " << log.count << " in the log";
    if (bench.LastValue.trimmed() != log.lastValue || bench.LastJudge != log.lastJudge)
        return ::testing::AssertionFailure()
               << "last reading " << bench.LastValue.toStdString() << " "
               << bench.LastJudge.toStdString() << ", the log's " << log.lastValue.toStdString()
               << " " << log.lastJudge.toStdString();
    if (FormatPercent(bench.YieldPercent()) != FormatPercent(log.yield))
        return ::testing::AssertionFailure()
               << "yield " << FormatPercent(bench.YieldPercent()).toStdString() << ", the log's "
               << FormatPercent(log.yield).toStdString();
    return ::testing::AssertionSuccess();
}

class LabLyrLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(broker.Start());
        PublishSettings s;
        s.BrokerUrl = broker.Url();
        LabTuning fast = ::lyr::test::FastLabTuning();
        lab = std::make_unique<CLabModel>(s, fast);
        ASSERT_TRUE(lab->Start());
        ASSERT_TRUE(RunEventLoopUntil([&] { return lab->Link() == LabLink::Connected; }, kWaitMs));
    }
    // The bench's row, once the Lab has one.
    const LabBench* Row(const char* name) const { return lab->Find(QLatin1String(name)); }
    bool WaitState(const char* name, BenchState state) {
        return RunEventLoopUntil(
            [&] { return Row(name) != nullptr && Row(name)->ShownState(lab->Now()) == state; },
            kWaitMs);
    }

    QTemporaryDir dir;
    test::MqttBroker broker;
    std::unique_ptr<CLabModel> lab;
};

TEST_F(LabLyrLogTest, BenchesGoThroughTheirStatesAndTheirFiguresAreThoseOfTheirLogs) {
    sim::SimConfig triggered;
    triggered.triggerSource = QStringLiteral("IMM");
    triggered.triggerEveryMs = 100;
    triggered.serial = QStringLiteral("T0000001");
    Bench a(dir, QStringLiteral("bench-a"), triggered);
    sim::SimConfig counted;
    counted.serial = QStringLiteral("C0000002");
    Bench b(dir, QStringLiteral("bench-b"), counted);
    ASSERT_TRUE(a.Start(broker.Url(), {"--mode", "trigger"}));
    ASSERT_TRUE(
        b.Start(broker.Url(), {"--mode", "interval", "--interval", "0.0", "--count", "30"}));

    // A counted run: running, then idle with its count, nothing flagged.
    ASSERT_TRUE(WaitState("bench-a", BenchState::Running));
    ASSERT_TRUE(b.lyrlog.WaitForExit(30000));
    ASSERT_EQ(b.lyrlog.ExitCode(), 0) << b.lyrlog.Err().toStdString();
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return Row("bench-b") && Row("bench-b")->RunEnd == u"completed"; }, kWaitMs));
    EXPECT_TRUE(SameAsLog(*Row("bench-b"), b.LogLines()));
    EXPECT_EQ(Row("bench-b")->Serial, QStringLiteral("C0000002"));
    EXPECT_FALSE(Row("bench-b")->RunFault);
    // lyrlog ends with a goodbye: offline, said by lyrlog itself.
    EXPECT_TRUE(WaitState("bench-b", BenchState::Offline));

    // The cable pulled and plugged in again.
    ASSERT_TRUE(RunEventLoopUntil([&] { return a.LogLines().size() >= 5; }, kWaitMs));
    ASSERT_TRUE(a.Sim().Unplug());
    EXPECT_TRUE(WaitState("bench-a", BenchState::WaitingForMeter));
    ASSERT_TRUE(a.Sim().Replug());
    EXPECT_TRUE(WaitState("bench-a", BenchState::Running));
    const auto linesNow = a.LogLines().size();
    ASSERT_TRUE(RunEventLoopUntil([&] { return a.LogLines().size() >= linesNow + 5; }, kWaitMs));
    EXPECT_GT(Row("bench-a")->ReadingsPerSecond(lab->Now()), 1.0);

    // Stopped by a signal: idle, every reading of the log in the row.
    a.lyrlog.Signal(SIGINT);
    ASSERT_TRUE(a.lyrlog.WaitForExit(10000));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Row("bench-a")->RunEnd == u"stopped"; }, kWaitMs));
    EXPECT_TRUE(SameAsLog(*Row("bench-a"), a.LogLines()));
    EXPECT_EQ(Row("bench-a")->Model, QStringLiteral("LYR102"));
    EXPECT_EQ(lab->Ignored(), 0U);
    EXPECT_EQ(lab->Benches().size(), 2U);
}

// A lyrlog killed outright: the broker's last will says offline, and the Lab counts from then.
// Another meter plugged in ends a run with an error, which the Lab flags.
TEST_F(LabLyrLogTest, AKilledLoggerGoesOfflineAndARunEndedByAnotherMeterIsFlagged) {
    sim::SimConfig triggered;
    triggered.triggerSource = QStringLiteral("IMM");
    triggered.triggerEveryMs = 100;
    Bench killed(dir, QStringLiteral("killed"), triggered);
    Bench swapped(dir, QStringLiteral("swapped"), triggered);
    ASSERT_TRUE(killed.Start(broker.Url(), {"--mode", "trigger"}));
    ASSERT_TRUE(swapped.Start(broker.Url(), {"--mode", "trigger"}));
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return Row("killed") && Row("killed")->Readings >= 5; }, kWaitMs));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Row("swapped") && Row("swapped")->Readings >= 5; },
                                  kWaitMs));

    killed.lyrlog.Signal(SIGKILL);
    ASSERT_TRUE(killed.lyrlog.WaitForExit(5000));
    ASSERT_TRUE(WaitState("killed", BenchState::Offline));
    EXPECT_GT(Row("killed")->OfflineSinceMs, 0) << "the will came while the Lab looked";
    EXPECT_TRUE(
        LabCellText(*Row("killed"), LabColumn::State, lab->Now()).startsWith("Offline for"));
    EXPECT_FALSE(Row("killed")->RunFault) << "the broker's will tells nothing of the run";

    ASSERT_TRUE(swapped.Sim().Unplug());
    swapped.Sim().Change([](sim::SimConfig& c) { c.serial = QStringLiteral("Z9999999"); });
    ASSERT_TRUE(swapped.Sim().Replug());
    ASSERT_TRUE(swapped.lyrlog.WaitForExit(20000));
    EXPECT_EQ(swapped.lyrlog.ExitCode(), 7);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Row("swapped")->RunFault; }, kWaitMs));
    EXPECT_EQ(LabCellText(*Row("swapped"), LabColumn::Alert, lab->Now()), "Another meter");
    EXPECT_TRUE(SameAsLog(*Row("swapped"), swapped.LogLines()));
}

// Messages under the prefix that no bench sends are counted, never shown; lyrlog --lab prints
// the table the Lab holds, one snapshot when its output is no terminal.
TEST_F(LabLyrLogTest, ForeignMessagesAreCountedAndLyrlogLabPrintsTheTable) {
    sim::SimConfig counted;
    Bench b(dir, QStringLiteral("bench-b"), counted);
    ASSERT_TRUE(
        b.Start(broker.Url(), {"--mode", "interval", "--interval", "0.0", "--count", "12"}));
    ASSERT_TRUE(b.lyrlog.WaitForExit(30000));
    {
        test::MqttPublisher junk(broker.Port());
        ASSERT_TRUE(junk.WaitConnected());
        junk.Publish("lyrlogger/bench-b/status", "sleeping", false);
        junk.Publish("lyrlogger/bench-b/A1234567/reading", "not json", false);
        junk.Publish("lyrlogger/dashboard/config", "{}", true);
        ASSERT_TRUE(junk.WaitAllTaken());
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return lab->Ignored() == 3; }, kWaitMs));
    EXPECT_EQ(lab->Benches().size(), 1U);

    // A settings file of the test's own: no [PUBLISH] of the machine's changes the prefix.
    const QString settings = dir.filePath(QStringLiteral("lab.ini"));
    ASSERT_TRUE(test::SettingsFile(settings).Set("PUBLISH", "Enabled", "0").Written());
    const test::LyrLogResult r =
        test::RunLyrLog({"--settings", settings, "--lab", broker.Url()}, 20000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0], "Broker " + broker.Url() + ": connected");
    // The retained foreign topic is the one lyrlog sees: the others were not retained.
    EXPECT_EQ(lines[1], "Benches: 1 | Messages ignored: 1");
    // No run failed: the run-error column is left out.
    EXPECT_TRUE(lines[2].startsWith("Bench    Model   Serial    State    Reading"))
        << lines[2].toStdString();
    const QStringList row = lines[3].split(QRegularExpression(QStringLiteral("\\s{2,}")));
    ASSERT_GE(row.size(), 5) << lines[3].toStdString();
    EXPECT_EQ(row[0], "bench-b");
    EXPECT_EQ(row[1], "LYR102");
    EXPECT_EQ(row[2], "A1234567");
    EXPECT_EQ(row[3], "Offline");
    EXPECT_FALSE(r.out.contains("\x1b[")) << "no terminal: no cursor movements";

    const test::LyrLogResult none =
        test::RunLyrLog({"--settings", settings, "--lab",
                         QStringLiteral("mqtt://127.0.0.1:%1").arg(test::FreeLoopbackPort())},
                        20000);
    EXPECT_EQ(none.exitCode, 4);
    EXPECT_TRUE(none.err.contains("cannot be reached")) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());
}

// lyrlog --lab writes nothing a bench sent as a control character: an escape sequence in a
// model, a C1 control, a bidirectional override in a name (the broker takes no C0 or C1 control
// in a topic) are shown escaped, and a bench name of 60 000 characters is cut.
TEST_F(LabLyrLogTest, LyrlogLabWritesNoControlCharacterABenchSent) {
    {
        test::MqttPublisher publisher(broker.Port());
        ASSERT_TRUE(publisher.WaitConnected());
        ASSERT_TRUE(publisher.Publish(
            "lyrlogger/evil\u202egnp.exe/run",
            "{\"run_id\":\"2026-12-13T15:45:12.123Z\",\"model\":\"LYR\\u001b[1A\\u001b"
            "[2K\",\"serial\":\"S\\u009b31m\"}",
            true));
        ASSERT_TRUE(publisher.Publish("lyrlogger/evil\u202egnp.exe/status", "running", true));
        ASSERT_TRUE(
            publisher.Publish("lyrlogger/n" + QByteArray(59998, 'x') + "z/status", "idle", true));
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    const QString settings = dir.filePath(QStringLiteral("lab.ini"));
    ASSERT_TRUE(test::SettingsFile(settings).Set("PUBLISH", "Enabled", "0").Written());
    const test::LyrLogResult r =
        test::RunLyrLog({"--settings", settings, "--lab", broker.Url()}, 20000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Benches: 2 | Messages ignored: 0")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("evil\\u202egnp.exe")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("S\\u009b31m")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("LYR\\u001b[1A\\u001b[2K")) << r.out.toStdString();
    for (const QString& line : r.out.split(u'\n')) {
        EXPECT_LT(line.size(), 400);
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E))
                << "U+" << std::hex << static_cast<int>(u);
        }
    }
}

// A broker's restart sends every bench's last will as it goes, and the retained will greets the
// Lab when it is back: a bench that comes back with the broker never shows offline.
TEST_F(LabLyrLogTest, ABrokerRestartGreysNoBenchThatComesBack) {
    LabTuning tuning = ::lyr::test::FastLabTuning();
    tuning.OfflineGraceMs = 15000;
    PublishSettings s;
    s.BrokerUrl = broker.Url();
    CLabModel watching(s, tuning);
    ASSERT_TRUE(watching.Start());
    sim::SimConfig triggered;
    triggered.triggerSource = QStringLiteral("IMM");
    triggered.triggerEveryMs = 100;
    Bench b(dir, QStringLiteral("restarted"), triggered);
    ASSERT_TRUE(b.Start(broker.Url(), {"--mode", "trigger"}));
    const auto row = [&] { return watching.Find(QStringLiteral("restarted")); };
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return row() != nullptr && row()->Readings >= 5; }, kWaitMs));
    bool offline = false;
    const auto looking = [&](const std::function<bool()>& done) {
        return [&, done] {
            offline = offline || row()->ShownState(watching.Now()) == BenchState::Offline ||
                      LabCellText(*row(), LabColumn::State, watching.Now()).startsWith("Offline");
            return done();
        };
    };
    broker.Stop();
    ASSERT_TRUE(
        RunEventLoopUntil(looking([&] { return watching.Link() == LabLink::Away; }), kWaitMs));
    ASSERT_TRUE(broker.Start());
    const qint64 before = row()->Readings;
    ASSERT_TRUE(RunEventLoopUntil(
        looking([&] { return row()->Readings >= before + 10 && row()->OfflineDueMs == 0; }),
        kWaitMs));
    EXPECT_FALSE(offline);
    EXPECT_EQ(row()->ShownState(watching.Now()), BenchState::Running);
    b.lyrlog.Signal(SIGINT);
    ASSERT_TRUE(b.lyrlog.WaitForExit(10000));
}

// On a terminal the table is drawn again in place (cursor home, screen cleared) every second and
// when the broker comes or goes, until a signal ends it with status 0.
TEST_F(LabLyrLogTest, OnATerminalTheTableIsRedrawnInPlaceUntilStopped) {
    PublishSettings s;
    s.BrokerUrl = broker.Url();
    QStringList drawn;
    CLabConsole console(s, true, [&](const QString& text) { drawn.append(text); });
    int finished = -1;
    console.OnFinished = [&](int code) { finished = code; };
    ASSERT_TRUE(console.Start());
    {
        test::MqttPublisher publisher(broker.Port());
        ASSERT_TRUE(publisher.WaitConnected());
        publisher.Publish("lyrlogger/bench-t/status", "running", true);
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return drawn.size() >= 3; }, 5000));
    for (const QString& frame : drawn)
        EXPECT_TRUE(frame.startsWith(QLatin1String(CLabConsole::kClearScreen)))
            << frame.toStdString();
    EXPECT_TRUE(drawn.last().contains(QStringLiteral("bench-t"))) << drawn.last().toStdString();
    EXPECT_EQ(finished, -1) << "a terminal's table goes on";
    console.RequestStop();
    EXPECT_EQ(finished, 0);
    const auto frames = drawn.size();
    test::RunEventLoopFor(1500);
    EXPECT_EQ(drawn.size(), frames) << "nothing drawn after the stop";
}

}  // namespace
}  // namespace lyr
