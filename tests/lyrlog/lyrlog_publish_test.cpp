// lyrlog publishing on the simulated meter, run as a process the way an operator runs it, with a
// mosquitto of the test's own: every captured reading reaches a consumer with its log line's
// value and judgement, a broker that cannot be used never touches the run, and the readings of a
// lyrlog killed while the broker was away arrive when it runs again.
#include <signal.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "publish/outbox.h"
#include "publish/payload.h"
#include "sim/meter_simulator.h"
#include "support/logging_run.h"
#include "support/mqtt_broker.h"
#include "support/simulator_settings.h"

namespace lyr::test {
namespace {

// One reading as a consumer keeps it: its value text and judgement.
struct Seen {
    QString valueText;
    QString judgement;
    int copies = 0;
};
// run id -> capture number -> the reading.
using SeenReadings = std::map<QString, std::map<int, Seen>>;

SeenReadings Readings(const MqttSubscriber& subscriber) {
    SeenReadings seen;
    for (const MqttSubscriber::Message& m : subscriber.Messages()) {
        if (!m.Topic.endsWith("/reading")) continue;
        const QJsonObject o = QJsonDocument::fromJson(m.Payload).object();
        Seen& s = seen[o.value("run_id").toString()][o.value("capture").toInt()];
        s.valueText = o.value("value_text").toString();
        s.judgement = o.value("judgement").toString();
        ++s.copies;
    }
    return seen;
}

std::size_t Count(const SeenReadings& seen) {
    std::size_t n = 0;
    for (const auto& [run, captures] : seen) n += captures.size();
    return n;
}

// Every line of the log ("number,value,judgement") is a reading of `captures`, with the same
// value text and judgement; and there is no reading the log lacks.
::testing::AssertionResult SameAsLog(const QStringList& lines, const std::map<int, Seen>& captures,
                                     bool once) {
    if (captures.size() != static_cast<std::size_t>(lines.size()))
        return ::testing::AssertionFailure()
               << captures.size() << " readings published, " << lines.size() << " logged";
    for (const QString& line : lines) {
        const QStringList f = line.split(u',');
        if (f.size() != 3)
            return ::testing::AssertionFailure() << "log line " << line.toStdString();
        const auto it = captures.find(f[0].toInt());
        if (it == captures.end())
            return ::testing::AssertionFailure() << "not published: " << line.toStdString();
        if (it->second.valueText != f[1] || it->second.judgement != f[2])
            return ::testing::AssertionFailure() << "log " << line.toStdString() << ", published "
                                                 << it->second.valueText.toStdString() << " "
                                                 << it->second.judgement.toStdString();
        if (once && it->second.copies != 1)
            return ::testing::AssertionFailure() << "capture " << f[0].toStdString() << " arrived "
                                                 << it->second.copies << " times";
    }
    return ::testing::AssertionSuccess();
}

// The figure of one summary line ("Published: 25" gives "25").
QString SummaryFigure(const QString& out, const QString& label) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(label),
                                  QRegularExpression::MultilineOption);
    return line.match(out).captured(1).trimmed();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class LyrLogPublishTest : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_settingsPath = m_dir.filePath(QStringLiteral("LyrSample.ini"));
        m_logPath = m_dir.filePath(QStringLiteral("run.csv"));
        m_outbox = m_dir.filePath(QStringLiteral("outbox"));
    }

    void StartSimulator(sim::SimConfig config = {}) {
        m_sim = std::make_unique<sim::MeterSimulator>(config);
        ASSERT_TRUE(m_sim->Start());
        // Number, value and judgement, comma separated: what the payload carries beside them.
        SettingsFile file(m_settingsPath);
        file.Meter(m_sim->PortName(), config.baudRate, m_dir.path())
            .Set("SAVE", "SaveDataIndex", QStringLiteral("1"))
            .Set("SAVE", "SaveDate", QStringLiteral("0"))
            .Set("SAVE", "SaveTime", QStringLiteral("0"))
            .Set("SAVE", "SaveJudge", QStringLiteral("1"))
            .Set("SAVE", "SaveTemp", QStringLiteral("0"));
        for (const auto& [key, value] : m_publishKeys) file.Set("PUBLISH", key, value);
        ASSERT_TRUE(file.Written());
    }

    // The settings, the log, the bench and the outbox, then `more`.
    [[nodiscard]] QStringList Args(const QStringList& more, const QString& log = {}) const {
        return QStringList{
                   "--settings", m_settingsPath, "--output", log.isEmpty() ? m_logPath : log,
                   "--bench",    "bench1",       "--outbox", m_outbox} +
               more;
    }

    QTemporaryDir m_dir;
    QString m_settingsPath;
    QString m_logPath;
    QString m_outbox;
    std::vector<std::pair<const char*, QString>> m_publishKeys;  // [PUBLISH] of the settings
    std::unique_ptr<sim::MeterSimulator> m_sim;
};

constexpr QByteArrayView kReadings = "lyrlogger/bench1/+/reading";

TEST_F(LyrLogPublishTest, EveryCapturedReadingArrivesOnceWithItsLogLinesValueAndJudgement) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), kReadings.toByteArray());
    ASSERT_TRUE(WaitFor([&] { return subscriber.IsConnected(); }));
    ASSERT_NO_FATAL_FAILURE(StartSimulator());

    const LyrLogResult r = RunLyrLog(Args(
        {"--mode", "interval", "--interval", "0.0", "--count", "30", "--publish", broker.Url()}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const LogContent log = ReadLog(m_logPath);
    ASSERT_EQ(log.lines.size(), 30);

    // lyrlog waited for the acknowledgements before it ended: all were on their way out.
    ASSERT_TRUE(WaitFor([&] { return Count(Readings(subscriber)) >= 30; }))
        << Count(Readings(subscriber)) << " arrived";
    const SeenReadings seen = Readings(subscriber);
    ASSERT_EQ(seen.size(), 1U) << "one run";
    EXPECT_TRUE(SameAsLog(log.lines, seen.begin()->second, true));
    EXPECT_EQ(SummaryFigure(r.out, "Readings"), "30");
    EXPECT_EQ(SummaryFigure(r.out, "Published"), "30") << r.out.toStdString();
    EXPECT_EQ(SummaryFigure(r.out, "Waiting"), "0");
    EXPECT_TRUE(r.err.contains(broker.Url())) << "the connection is told: " << r.err.toStdString();
}

TEST_F(LyrLogPublishTest, WithoutPublishingTheSummaryHasNoPublishingLines) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const LyrLogResult r =
        RunLyrLog(Args({"--mode", "interval", "--interval", "0.0", "--count", "3"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(SummaryFigure(r.out, "Readings"), "3");
    EXPECT_FALSE(r.out.contains("Published")) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(m_outbox));
}

// A broker that cannot be used: the run logs its count as without publishing, ends with 0, and
// standard error says why the readings were not published (they wait in the outbox). Settings
// that stop publishing before the outbox is opened leave its backlog unknown, not 0.
constexpr const char* kNotOpen = "unknown (the outbox is not open)";

TEST_F(LyrLogPublishTest, ABrokerThatCannotBeUsedNeverTouchesTheRun) {
    MqttBroker guarded({.Users = {{"bench1", "right"}}, .Tls = true});
    ASSERT_TRUE(guarded.Start());
    const auto passwordFile = [&](const char* name, const QByteArray& password, unsigned mode) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(password + "\n");
        f.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    const QString wrongPassword = passwordFile("password", "wrong", 0600);
    const QString exposedPassword = passwordFile("exposed", "right", 0644);
    // Nobody ever writes into it: opened as a file, it would hold lyrlog before its run.
    const QString fifoPassword = m_dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPassword).constData(), 0600), 0);
    const QString nobody = QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort());

    struct Case {
        const char* name;
        QStringList options;
        const char* told;     // a piece of the note on standard error
        const char* waiting;  // the summary's Waiting
    };
    const Case cases[] = {
        {"no broker address",
         {"--publish", "http://127.0.0.1"},
         "is not a broker address",
         kNotOpen},
        {"nobody listening", {"--publish", nobody}, "No broker answers at", "10"},
        {"wrong password",
         {"--publish", guarded.Url(), "--user", "bench1", "--passwd-file", wrongPassword},
         "refused the login",
         "10"},
        {"a password file others may read",
         {"--publish", guarded.Url(), "--user", "bench1", "--passwd-file", exposedPassword},
         "can be read by others (permissions 0644)",
         kNotOpen},
        {"a FIFO as password file",
         {"--publish", guarded.Url(), "--user", "bench1", "--passwd-file", fifoPassword},
         "is not a regular file",
         kNotOpen},
        {"a broker certificate from another authority",
         {"--publish", guarded.TlsUrl(), "--ca-file", guarded.OtherCaFile()},
         "The TLS connection to",
         "10"},
        {"TLS files for a connection without TLS",
         {"--publish", guarded.Url(), "--ca-file", guarded.CaFile()},
         "connects without TLS, yet a CA",
         kNotOpen},
    };
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_logPath);
        QDir(m_outbox).removeRecursively();
        const LyrLogResult r = RunLyrLog(Args(
            QStringList{"--mode", "interval", "--interval", "0.0", "--count", "10"} + c.options));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const LogContent log = ReadLog(m_logPath);
        EXPECT_FALSE(log.torn);
        EXPECT_EQ(log.lines.size(), 10);
        EXPECT_TRUE(NumberedOnceInOrder(log.lines));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.told))) << r.err.toStdString();
        EXPECT_EQ(SummaryFigure(r.out, "Readings"), "10");
        EXPECT_EQ(SummaryFigure(r.out, "Published"), "0") << r.out.toStdString();
        EXPECT_EQ(SummaryFigure(r.out, "Waiting"), QLatin1String(c.waiting));
    }
}

// The Lab reads the same password file before it connects: a FIFO there is refused at once too,
// with the reason, instead of holding lyrlog --lab before it shows anything.
TEST_F(LyrLogPublishTest, AFifoAsPasswordFileIsRefusedByTheLabAtOnce) {
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(SettingsFile(m_settingsPath).Set("PUBLISH", "Enabled", "0").Written());
    const LyrLogResult r = RunLyrLog({"--settings", m_settingsPath, "--lab",
                                      QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort()),
                                      "--user", "lab", "--passwd-file", fifo},
                                     20000);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(fifo) && r.err.contains("not a regular file"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

// A password file without a user is never ignored silently: --passwd-file without one is refused
// before anything starts (status 2, as any wrong command line), by a run and by --lab alike; a
// settings file's password file without a user is told on standard error while the run logs and
// publishes without a login.
TEST_F(LyrLogPublishTest, APasswordFileWithoutAUserIsRefusedOrTold) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    const QString password = m_dir.filePath("password");
    {
        QFile f(password);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(password).constData(), 0600), 0);
    const QStringList run = {"--mode", "interval", "--interval", "0.0", "--count", "3"};

    m_publishKeys = {{"BrokerUrl", broker.Url()}};
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    for (const QStringList& arguments :
         {Args(run + QStringList{"--publish", broker.Url(), "--passwd-file", password}),
          QStringList{"--settings", m_settingsPath, "--lab", broker.Url(), "--passwd-file",
                      password}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const LyrLogResult r = RunLyrLog(arguments, 20000);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("--passwd-file") && r.err.contains("--user"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFile::exists(m_logPath));
    }

    // A settings file written by hand: the run goes on, publishing without a login.
    m_publishKeys = {{"Enabled", "1"}, {"BrokerUrl", broker.Url()}, {"PasswordFile", password}};
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const LyrLogResult r = RunLyrLog(Args(run));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("A password file needs a user name")) << r.err.toStdString();
    EXPECT_EQ(ReadLog(m_logPath).lines.size(), 3);
    EXPECT_EQ(SummaryFigure(r.out, "Published"), "3") << r.out.toStdString();
}

// The durable outbox across a crash: lyrlog killed (SIGKILL) in the middle of a run while the
// broker is down, publishing from the settings file; run again with the same outbox and the
// broker back, it sends the first run's readings before its own.
TEST_F(LyrLogPublishTest, ReadingsOfARunKilledWhileTheBrokerWasDownArriveWithTheNextRun) {
    MqttBroker broker;  // its port, not started yet
    m_publishKeys = {{"Enabled", "1"}, {"BrokerUrl", broker.Url()}};
    sim::SimConfig config;
    config.triggerSource = QStringLiteral("IMM");
    config.triggerEveryMs = 150;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(config));

    LyrLogProcess first;
    ASSERT_TRUE(first.Start(Args({"--mode", "trigger"})));
    ASSERT_TRUE(first.WaitWhileRunning([&] { return ReadLog(m_logPath).lines.size() >= 6; }))
        << first.Err().toStdString();
    first.Signal(SIGKILL);
    ASSERT_TRUE(first.WaitForExit(5000));
    EXPECT_TRUE(first.Err().contains("No broker answers at")) << first.Err().toStdString();
    const LogContent firstLog = ReadLog(m_logPath);

    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), kReadings.toByteArray());
    MqttSubscriber runs(broker.Port(), "lyrlogger/bench1/run", "lyr-test-runs");
    ASSERT_TRUE(WaitFor([&] { return subscriber.IsConnected() && runs.IsConnected(); }));
    const QString secondLogPath = m_dir.filePath("second.csv");
    const LyrLogResult second =
        RunLyrLog(Args({"--mode", "interval", "--interval", "0.0", "--count", "3"}, secondLogPath));
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    const auto total = static_cast<std::size_t>(firstLog.lines.size()) + 3;
    ASSERT_TRUE(WaitFor([&] { return Count(Readings(subscriber)) >= total; }))
        << Count(Readings(subscriber)) << " of " << total << " arrived";
    const SeenReadings seen = Readings(subscriber);
    ASSERT_EQ(seen.size(), 2U);
    // Run ids are the runs' starts in UTC: the first sorts first.
    EXPECT_TRUE(SameAsLog(firstLog.lines, seen.begin()->second, false));
    EXPECT_TRUE(SameAsLog(ReadLog(secondLogPath).lines, seen.rbegin()->second, false));
    EXPECT_EQ(SummaryFigure(second.out, "Published"), QString::number(total))
        << second.out.toStdString();
    EXPECT_EQ(SummaryFigure(second.out, "Waiting"), "0");

    // The killed run's set-up waited in the outbox with its readings, although its broker was
    // away all its life: a consumer learns the run its readings name, without an end.
    const QString killedRun = seen.begin()->first;
    ASSERT_TRUE(WaitFor([&] {
        for (const MqttSubscriber::Message& m : runs.Messages())
            if (QJsonDocument::fromJson(m.Payload).object().value("run_id") == killedRun)
                return true;
        return false;
    })) << "the killed run's set-up never arrived";
    for (const MqttSubscriber::Message& m : runs.Messages()) {
        const QJsonObject o = QJsonDocument::fromJson(m.Payload).object();
        if (o.value("run_id") != killedRun) continue;
        EXPECT_FALSE(o.contains("end")) << m.Payload.toStdString();
        EXPECT_EQ(o.value("log").toString(), m_logPath);
    }
}

// The retained run names the log as a consumer elsewhere can find it (its absolute path, also
// when lyrlog was given a relative one) and the port by its name, not the path the link opened.
TEST_F(LyrLogPublishTest, TheRunNamesTheLogsAbsolutePathAndThePortsName) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber runs(broker.Port(), "lyrlogger/bench1/run");
    ASSERT_TRUE(WaitFor([&] { return runs.IsConnected(); }));
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(LYRLOG_PROGRAM,
            QStringList{"--settings", m_settingsPath, "--output", "relative.csv", "--bench",
                        "bench1", "--outbox", m_outbox, "--mode", "interval", "--interval", "0.0",
                        "--count", "3", "--publish", broker.Url()});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return runs.Messages().size() >= 2; }));
    const QJsonObject o = QJsonDocument::fromJson(runs.Messages().back().Payload).object();
    const QFileInfo log(o.value("log").toString());
    EXPECT_TRUE(log.isAbsolute()) << log.filePath().toStdString();
    EXPECT_EQ(log.canonicalFilePath(),
              QFileInfo(m_dir.filePath("relative.csv")).canonicalFilePath());
    EXPECT_EQ(o.value("port").toString(), PortNameOf(m_sim->PortName()));
    EXPECT_NE(m_sim->PortName(), PortNameOf(m_sim->PortName())) << "a path, not a name";
    EXPECT_EQ(o.value("host").toString(), QSysInfo::machineHostName());
}

// The meter came back on another port after a run whose broker was away: the run's readings wait
// in the outbox of the old port's bench, which nobody runs any more. The next run of the meter,
// on its new bench, publishes them and says so.
TEST_F(LyrLogPublishTest, ReadingsLeftInTheOutboxOfTheMetersEarlierPortArriveWithItsNextRun) {
    MqttBroker broker;  // its port, not started yet
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const auto args = [&](const char* bench, const QString& log, const char* count) {
        return QStringList{"--settings", m_settingsPath, "--output",   log,
                           "--bench",    bench,          "--outbox",   m_outbox,
                           "--mode",     "interval",     "--interval", "0.0",
                           "--count",    count,          "--publish",  broker.Url()};
    };
    const LyrLogResult first = RunLyrLog(args("host-ttyUSB0", m_logPath, "20"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(SummaryFigure(first.out, "Waiting"), "20");

    ASSERT_TRUE(broker.Start());
    MqttSubscriber subscriber(broker.Port(), "lyrlogger/+/+/reading");
    ASSERT_TRUE(WaitFor([&] { return subscriber.IsConnected(); }));
    const QString secondLogPath = m_dir.filePath("second.csv");
    const LyrLogResult second = RunLyrLog(args("host-ttyUSB1", secondLogPath, "3"));
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(SummaryFigure(second.out, "Published"), "23") << second.out.toStdString();
    EXPECT_EQ(SummaryFigure(second.out, "Waiting"), "0");
    EXPECT_TRUE(second.err.contains(QStringLiteral("20 readings of the meter")) &&
                second.err.contains(m_outbox + QStringLiteral("/host-ttyUSB0")))
        << second.err.toStdString();
    ASSERT_TRUE(WaitFor([&] { return Count(Readings(subscriber)) >= 23; }))
        << Count(Readings(subscriber)) << " arrived";
    std::size_t underOldBench = 0;
    for (const MqttSubscriber::Message& m : subscriber.Messages())
        if (m.Topic.startsWith("lyrlogger/host-ttyUSB0/")) ++underOldBench;
    EXPECT_EQ(underOldBench, 20U) << "published under the topics they were captured for";
    const SeenReadings seen = Readings(subscriber);
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_TRUE(SameAsLog(ReadLog(m_logPath).lines, seen.begin()->second, false));
}

// An outbox that cannot be used is named (the file, when a file of it is wrong) with the reason,
// nothing is written through a link, the run logs as without publishing, and the summary does not
// pretend that nothing waits.
TEST_F(LyrLogPublishTest, AnOutboxThatCannotBeUsedIsNamedAndItsBacklogIsNotCalledZero) {
    const QString bench = m_outbox + QStringLiteral("/bench1");
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString named;
        const char* told;
    };
    const auto privateBench = [&] {
        ASSERT_TRUE(QDir().mkpath(bench));
        ASSERT_EQ(::chmod(QFile::encodeName(bench).constData(), 0700), 0);
    };
    const Case cases[] = {
        {"the folder writable by all",
         [&] {
             ASSERT_TRUE(QDir().mkpath(bench));
             ASSERT_EQ(::chmod(QFile::encodeName(bench).constData(), 01777), 0);
         },
         bench, "others may write to it (permissions 1777)"},
        {"outbox.log a folder",
         [&] {
             privateBench();
             ASSERT_TRUE(QDir().mkpath(bench + "/outbox.log"));
         },
         bench + "/outbox.log", "it is a folder"},
        {"outbox.log a link to another file",
         [&] {
             privateBench();
             ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                                 QFile::encodeName(bench + "/outbox.log").constData()),
                       0);
         },
         bench + "/outbox.log", "symbolic link"},
    };
    const QString nobody = QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort());
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_logPath);
        QDir(m_outbox).removeRecursively();
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("precious\n");
        v.close();
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        const LyrLogResult r = RunLyrLog(Args(
            {"--mode", "interval", "--interval", "0.0", "--count", "10", "--publish", nobody}));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(ReadLog(m_logPath).lines.size(), 10);
        EXPECT_TRUE(r.err.contains(QStringLiteral("The outbox %1 cannot be opened").arg(c.named)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.told))) << r.err.toStdString();
        EXPECT_EQ(SummaryFigure(r.out, "Waiting"), "unknown (the outbox is not open)")
            << r.out.toStdString();
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), "precious\n");
        v.close();
    }
}

// The outbox's folder full, in the two ways it happens: the system refuses the write (a file
// size limit, prlimit --fsize: lyrlog ignores SIGXFSZ, so that the write fails with EFBIG rather
// than the process dying) or the outbox reached its own limit (filled by an earlier run's
// readings). Either way the run logs every reading and ends as without publishing, the note says
// why, and what was in the outbox reaches the broker with the next run, in order; readings
// captured while it was full are logged only, and counted: "Not published" in the summary of
// the run and of the next one.
TEST_F(LyrLogPublishTest, AFullOutboxPausesPublishingWhileTheLogGoesOnAndLosesNothingItHeld) {
    const QString nobody = QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort());
    const QByteArray topic = BenchTopics{"lyrlogger", "bench1"}.Reading("A1234567");
    const QString earlierRun = QStringLiteral("2026-01-02T03:04:05.006Z");
    struct Case {
        const char* name;
        bool systemRefuses;  // a file size limit; otherwise the outbox's own limit, filled first
        const char* told;
    };
    const Case cases[] = {
        {"the system refuses the write", true, "the system allows its files no more than 16384"},
        {"the outbox's own limit", false, "is full (1 MB)"},
    };
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_logPath);
        QDir(m_outbox).removeRecursively();
        int earlier = 0;  // readings of an earlier run in the outbox
        if (!c.systemRefuses) {
            COutbox box;
            ASSERT_TRUE(box.Open(m_outbox + "/bench1", 1024 * 1024));
            for (;;) {
                RunReading r;
                r.Number = earlier + 1;
                r.Captured = true;
                r.Value = QStringLiteral("+1.0000E+00");
                r.Judge = QStringLiteral("IN");
                if (box.Append(topic, ReadingJson(earlierRun, r, "LYR102", "A1234567")) !=
                    COutbox::AppendResult::Appended)
                    break;
                ++earlier;
            }
        }
        QStringList args = Args({"--mode", "interval", "--interval", "0.0", "--count", "150",
                                 "--publish", nobody, "--outbox-size", "1"});
        QProcess first;
        first.setProcessChannelMode(QProcess::SeparateChannels);
        if (c.systemRefuses) {
            // 16 KiB a file: the outbox's records (about 250 bytes) reach it after some 60
            // readings, the log's lines (about 20) never. SIGXFSZ as a shell leaves it: its
            // default action ends the process.
            first.start("prlimit", QStringList{"--fsize=16384", LYRLOG_PROGRAM} + args);
        } else {
            first.start(LYRLOG_PROGRAM, args);
        }
        ASSERT_TRUE(first.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(first.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(first.readAllStandardError());
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0) << err.toStdString();
        const LogContent log = ReadLog(m_logPath);
        EXPECT_FALSE(log.torn);
        ASSERT_EQ(log.lines.size(), 150);
        EXPECT_TRUE(NumberedOnceInOrder(log.lines));
        EXPECT_TRUE(err.contains(QLatin1String(c.told))) << err.toStdString();
        EXPECT_EQ(SummaryFigure(out, "Readings"), "150");
        const int held = SummaryFigure(out, "Waiting").toInt();
        const int heldOfTheRun = held - earlier;
        if (c.systemRefuses) {
            EXPECT_GT(heldOfTheRun, 0);
            EXPECT_LT(heldOfTheRun, 150) << "the limit was never reached";
        } else {
            EXPECT_EQ(heldOfTheRun, 0) << out.toStdString();
        }
        const int unpublished = 150 - heldOfTheRun;
        EXPECT_EQ(SummaryFigure(out, "Not published"), QString::number(unpublished))
            << out.toStdString();

        // Thousands of readings in a second: more than mosquitto queues for a subscriber by
        // default (1000; beyond that it drops them, see docs/publishing.md).
        MqttBroker broker({.Users = {},
                           .Tls = false,
                           .Persistence = true,
                           .MoreConfig = "max_queued_messages 0\n"});
        ASSERT_TRUE(broker.Start());
        MqttSubscriber subscriber(broker.Port(), kReadings.toByteArray(),
                                  QByteArray("lyr-test-full-") + (c.systemRefuses ? "a" : "b"));
        ASSERT_TRUE(WaitFor([&] { return subscriber.IsConnected(); }));
        const QString secondLogPath = m_dir.filePath("second.csv");
        QFile::remove(secondLogPath);
        const LyrLogResult second = RunLyrLog(Args({"--mode", "interval", "--interval", "0.0",
                                                    "--count", "3", "--publish", broker.Url()},
                                                   secondLogPath),
                                              60000);
        ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
        EXPECT_EQ(SummaryFigure(second.out, "Not published"),
                  QStringLiteral("0 (and %1 of an earlier run)").arg(unpublished))
            << second.out.toStdString();
        EXPECT_TRUE(second.err.contains(
            QStringLiteral("%1 readings captured by an earlier run").arg(unpublished)))
            << second.err.toStdString();
        const auto total = static_cast<std::size_t>(held + 3);
        ASSERT_TRUE(WaitFor([&] { return Count(Readings(subscriber)) >= total; }, 30000))
            << Count(Readings(subscriber)) << " of " << total << " arrived";
        const SeenReadings seen = Readings(subscriber);
        EXPECT_EQ(Count(seen), total);
        if (earlier > 0) {
            ASSERT_TRUE(seen.contains(earlierRun));
            EXPECT_EQ(seen.at(earlierRun).size(), static_cast<std::size_t>(earlier));
            EXPECT_EQ(seen.at(earlierRun).rbegin()->first, earlier);
        }
        // The run's readings that the outbox held are its first ones, as logged.
        const auto runOf = [&](std::size_t lines) {
            for (const auto& [run, captures] : seen)
                if (run != earlierRun && captures.size() == lines) return captures;
            return std::map<int, Seen>{};
        };
        if (heldOfTheRun > 0) {
            EXPECT_TRUE(SameAsLog(log.lines.mid(0, heldOfTheRun),
                                  runOf(static_cast<std::size_t>(heldOfTheRun)), false));
        }
        EXPECT_TRUE(SameAsLog(ReadLog(secondLogPath).lines, runOf(3), false));
    }
}

// A consumer example of docs/examples, run as a lab runs it, its standard output kept.
class ExampleConsumer {
  public:
    ExampleConsumer(const QString& program, const QStringList& arguments,
                    const QStringList& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& var : environment)
            env.insert(var.section(u'=', 0, 0), var.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        m_process.start(program, arguments);
        EXPECT_TRUE(m_process.waitForStarted(10000)) << program.toStdString();
    }
    ~ExampleConsumer() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ExampleConsumer(const ExampleConsumer&) = delete;
    ExampleConsumer& operator=(const ExampleConsumer&) = delete;

    // The lines printed so far.
    QStringList Lines() {
        (void)m_process.waitForReadyRead(0);
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(u'\n', Qt::SkipEmptyParts);
    }
    QString Err() { return QString::fromUtf8(m_process.readAllStandardError()); }

  private:
    QProcess m_process;
    QByteArray m_out;
};

// mosquitto_pub of the test's own: one QoS 1 message to the broker on `port`.
bool Publish(int port, const QByteArray& topic, const QByteArray& payload) {
    return QProcess::execute(QStringLiteral("mosquitto_pub"),
                             {"-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-t",
                              QString::fromUtf8(topic), "-m", QString::fromUtf8(payload)}) == 0;
}

// docs/examples/mosquitto_sub.sh and docs/examples/consumer.py on one run of lyrlog, with three
// readings published a second time, as a logger's resend does: what each prints is every line
// of the log with its value text and judgement; the Python consumer prints each reading once.
TEST_F(LyrLogPublishTest, TheDocumentedConsumersReceiveEveryLoggedReading) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    const QString port = QString::number(broker.Port());
    const QString examples = QStringLiteral(LYR_EXAMPLES_DIR);
    ExampleConsumer sub(QStringLiteral("sh"), {examples + "/mosquitto_sub.sh"},
                        {"BROKER=127.0.0.1", "PORT=" + port, "CLIENT_ID=lyr-test-example-sub"});
    // Debian's Python, which has python3-paho-mqtt.
    ExampleConsumer python(QStringLiteral("/usr/bin/python3"),
                           {examples + "/consumer.py", "--host", "127.0.0.1", "--port", port,
                            "--client-id", "lyr-test-example-py"});
    // Both are listening once a probe on a reading topic of their own has reached them.
    const QByteArray probe = R"({"serial":"probe","run_id":"probe","capture":0})";
    const auto heard = [&](ExampleConsumer& c) {
        return c.Lines().join(u'\n').contains(QLatin1String("probe"));
    };
    ASSERT_TRUE(WaitFor([&] {
        (void)Publish(broker.Port(), "lyrlogger/probe/probe/reading", probe);
        return heard(sub) && heard(python);
    })) << python.Err().toStdString();
    const auto readings = [](QStringList lines) {
        lines.removeIf([](const QString& l) { return l.contains(QLatin1String("probe")); });
        return lines;
    };

    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    const LyrLogResult r = RunLyrLog(Args(
        {"--mode", "interval", "--interval", "0.0", "--count", "20", "--publish", broker.Url()}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const LogContent log = ReadLog(m_logPath);
    ASSERT_EQ(log.lines.size(), 20);

    // mosquitto_sub -v: "<topic> <payload>".
    ASSERT_TRUE(WaitFor([&] { return readings(sub.Lines()).size() >= 20; }));
    for (const QString& line : readings(sub.Lines()).mid(4, 3)) {
        ASSERT_TRUE(Publish(broker.Port(), line.section(u' ', 0, 0).toUtf8(),
                            line.section(u' ', 1).toUtf8()));
    }
    ASSERT_TRUE(WaitFor([&] { return readings(sub.Lines()).size() >= 23; }));
    std::map<int, Seen> viaSub;
    for (const QString& line : readings(sub.Lines())) {
        EXPECT_TRUE(line.startsWith(QLatin1String("lyrlogger/bench1/"))) << line.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(line.section(u' ', 1).toUtf8()).object();
        Seen& s = viaSub[o.value("capture").toInt()];
        s.valueText = o.value("value_text").toString();
        s.judgement = o.value("judgement").toString();
        ++s.copies;
    }
    EXPECT_TRUE(SameAsLog(log.lines, viaSub, false));

    // consumer.py: "bench,serial,run_id,capture,time,value,value_text,judgement,temperature",
    // each reading once, in the order captured. Its last copy came after the last mosquitto_sub
    // line: a short wait lets a wrongly printed copy show.
    ASSERT_TRUE(WaitFor([&] { return readings(python.Lines()).size() >= 20; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::map<int, Seen> viaPython;
    int previous = 0;
    for (const QString& line : readings(python.Lines())) {
        const QStringList f = line.split(u',');
        ASSERT_EQ(f.size(), 9) << line.toStdString();
        EXPECT_EQ(f[0], QLatin1String("bench1"));
        EXPECT_GT(f[3].toInt(), previous) << line.toStdString();
        previous = f[3].toInt();
        Seen& s = viaPython[f[3].toInt()];
        s.valueText = f[6];
        s.judgement = f[7];
        ++s.copies;
    }
    EXPECT_TRUE(SameAsLog(log.lines, viaPython, true));
}

}  // namespace
}  // namespace lyr::test
