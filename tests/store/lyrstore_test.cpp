// lyrstore as a lab runs it: a process of its own on a Mosquitto and a database the test starts
// (an SQLite file, a PostgreSQL 15 server), fed by real lyrlog benches on the simulator. What it
// stores is checked against the benches' own log files, byte for byte through --export.

#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "lyrlog/lyrlog_process.h"
#include "publish/payload.h"
#include "sim/meter_simulator.h"
#include "store/store_engine.h"
#include "store_fixture.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/simulator_settings.h"

namespace lyr::test {
namespace {

// Polls `done` every 50 ms and gives false only once the deadline has passed with `done` still
// false, so a condition that turns true during the last sleep still counts as met.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// An absent or unreadable file gives an empty array, which ExpectExportIsTheLog rejects through
// its isEmpty check before comparing bytes.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lyrstore run once to its end (--runs, --export): its exit status and output.
struct StoreResult {
    // Stays -1 when lyrstore outlives the 30 s wait or ends abnormally, because RunLyrStore then
    // returns before reading anything.
    int exitCode = -1;
    QByteArray out;
    QString err;
};
StoreResult RunLyrStore(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LYRSTORE_PROGRAM), args);
    StoreResult r;
    // A timeout and a crash return the same untouched result, so callers that compare exitCode
    // with 0, 2 or 3 fail on either.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// lyrstore feeding the database as its service does, stopped with SIGTERM.
class StoreDaemon {
  public:
    bool Start(const QStringList& args) {
        // Keeps stderr apart from stdout, so Err() holds only the diagnostics the tests search for
        // ("connected to", "is away", "ignored" and the committed count).
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(LYRSTORE_PROGRAM), args);
        return m_process.waitForStarted(10000);
    }
    // SIGTERM and its exit status (-1: it did not end normally).
    int Stop() {
        // Gives -1 for a process that already ended, one still running after 20 s and one killed
        // by a signal, so EXPECT_EQ(Stop(), 0) demands a clean exit on SIGTERM.
        if (m_process.state() == QProcess::NotRunning) return -1;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(20000)) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Reads the state only; the tests call it after the database outage and after the hostile
    // messages to show that the daemon lived through them.
    [[nodiscard]] bool Running() const { return m_process.state() == QProcess::Running; }
    // What it told so far (without an event loop QProcess reads its pipes only inside a wait).
    QString Err() {
        (void)m_process.waitForReadyRead(0);
        // readAllStandardError drains the pipe, so each call adds to m_err and returns everything
        // seen so far, which lets repeated contains() checks inside WaitUntil still find earlier
        // lines.
        m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_err;
    }
    // Kills a daemon that a failed assertion left running, so it does not outlive its test.
    ~StoreDaemon() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

  private:
    QProcess m_process;
    QString m_err;
};

// A layout of the log lines: the optional columns, the separator and the decimal mark.
struct Layout {
    const char* name;
    // Each flag becomes one SAVE key in RunBench ("1" or "0"), choosing whether that column
    // appears in the bench's log.
    bool index, date, time, judge, temperature;
    int separator;  // 0 ',' 1 ';' 2 TAB 3 ' '
    int decimal;    // 0 '.' 1 ','
};

// Each test runs once per Engine; SetUp skips an engine whose database cannot be prepared and
// reports the problem text from Prepare.
class LyrStoreTest : public testing::TestWithParam<Engine> {
  protected:
    // The database server is shared by the suite's tests and is stopped once, after the last one.
    static void TearDownTestSuite() { StoreFixture::StopServer(); }

    // The database is prepared first, so an engine that is unavailable skips before any broker or
    // simulator is started.
    void SetUp() override {
        const QString problem = db.Prepare(GetParam());
        if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
        ASSERT_TRUE(broker.Start());
        ASSERT_TRUE(m_dir.isValid());
        sim::SimConfig config;
        // Gives the simulator a temperature, so layouts with the temperature column have a value
        // to log and to export.
        config.temperature = QStringLiteral("+23.50");
        m_sim = std::make_unique<sim::MeterSimulator>(config);
        ASSERT_TRUE(m_sim->Start());
        // The test's own handle on the database that lyrstore writes, used by RunsOf and to seed
        // runs directly.
        engine = db.MakeEngine();
    }

    // The database as lyrstore is told it, with its password where it has one.
    [[nodiscard]] QStringList DbArgs() const {
        QStringList args{QStringLiteral("--db"), db.Address().Shown()};
        // Only PostgreSQL is given a password file; the unit tests show that an sqlite: address
        // refuses --db-passwd-file and that a password inside the --db address is refused.
        if (GetParam() == Engine::Postgres)
            args << QStringLiteral("--db-passwd-file") << StoreFixture::Server()->PasswordFile();
        return args;
    }
    [[nodiscard]] QStringList FeedArgs() const {
        // The store name "test" is what every confirmation's "store" field must repeat.
        return DbArgs() + QStringList{"--broker", broker.Url(), "--name", "test"};
    }

    // lyrlog's run of `count` readings as bench `bench`, its log laid out as `layout`; the log.
    QString RunBench(const QString& bench, const Layout& layout, int count) {
        // Settings and log files are named after the bench inside the test's own directory, so
        // benches never share files.
        const QString settings = m_dir.filePath(bench + QStringLiteral(".ini"));
        const QString log = m_dir.filePath(bench + QStringLiteral(".csv"));
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        SettingsFile file(settings);
        // The meter is the simulator's port at the simulator's default baud rate; Separator and
        // Decimal take the codes documented on Layout.
        file.Meter(m_sim->PortName(), sim::SimConfig{}.baudRate, m_dir.path())
            .Set("SAVE", "SaveDataIndex", flag(layout.index))
            .Set("SAVE", "SaveDate", flag(layout.date))
            .Set("SAVE", "SaveTime", flag(layout.time))
            .Set("SAVE", "SaveJudge", flag(layout.judge))
            .Set("SAVE", "SaveTemp", flag(layout.temperature))
            .Set("FILE_TYPE", "Separator", QString::number(layout.separator))
            .Set("FILE_TYPE", "Decimal", QString::number(layout.decimal));
        EXPECT_TRUE(file.Written());
        // An interval of 0.0 with --count ends the run after `count` readings, each published to
        // the test broker, with an outbox directory beside the logs.
        const LyrLogResult r =
            RunLyrLog({"--settings", settings, "--output", log, "--bench", bench, "--outbox",
                       m_dir.filePath(QStringLiteral("outbox")), "--mode", "interval", "--interval",
                       "0.0", "--count", QString::number(count), "--publish", broker.Url()});
        // EXPECT rather than ASSERT because the function returns a value; the log path is returned
        // either way, and a failed run then shows up in WaitStored or in the export comparison.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return log;
    }

    // The bench's runs in the database.
    std::vector<RunSummary> RunsOf(const QString& bench) {
        RunFilter filter;
        filter.Bench = bench;
        const auto answer = engine->ListRuns(filter);
        // A failed query gives an empty list, which WaitStored treats as not stored yet and
        // ExpectExportIsTheLog fails on through its size assertion.
        return answer.Status.Ok() ? answer.Rows : std::vector<RunSummary>{};
    }
    // Waits until the bench's one run holds `count` readings and its end.
    bool WaitStored(const QString& bench, int count, int timeoutMs = 30000) {
        return WaitUntil(
            [&] {
                const std::vector<RunSummary> runs = RunsOf(bench);
                // Stored means exactly one run for the bench, with `count` readings and a
                // non-empty EndHow; a duplicated run row or a missing end keeps it waiting until
                // the timeout.
                return runs.size() == 1 && runs.front().Readings == count &&
                       !runs.front().Run.EndHow.isEmpty();
            },
            timeoutMs);
    }
    // --export of the bench's run equals its log file, byte for byte.
    void ExpectExportIsTheLog(const QString& bench, const QString& log) {
        const std::vector<RunSummary> runs = RunsOf(bench);
        ASSERT_EQ(runs.size(), 1U);
        const StoreResult r =
            RunLyrStore(DbArgs() + QStringList{"--export", runs.front().Run.Owner.Run.RunId});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray logged = FileBytes(log);
        EXPECT_FALSE(logged.isEmpty());
        // Only the first 400 bytes of each side are printed, so a mismatch stays readable.
        EXPECT_EQ(r.out, logged) << "export:\n"
                                 << r.out.left(400).constData() << "\nlog:\n"
                                 << logged.left(400).constData();
    }

    StoreFixture db;
    // The lab's broker queues up to a million messages for a session (docs/examples), not
    // Mosquitto's default thousand: a flood would otherwise be cut short at the broker.
    MqttBroker broker{MqttBrokerOptions{.Users = {},
                                        .Tls = false,
                                        .Persistence = true,
                                        .MoreConfig = "max_queued_messages 1000000\n"}};
    std::unique_ptr<IStoreEngine> engine;
    QTemporaryDir m_dir;
    std::unique_ptr<sim::MeterSimulator> m_sim;
};

// One layout per separator code (0 to 3) and two with the decimal comma; the second layout is
// reused by the late-store test and the first by the outage test.
const Layout kLayouts[] = {
    {"number, value, judgement; comma and point", true, false, false, true, false, 0, 0},
    {"every column; semicolon and decimal comma", true, true, true, true, true, 1, 1},
    {"date, time and value; tab", false, true, true, false, false, 2, 0},
    {"value and temperature; blank and decimal comma", false, false, false, false, true, 3, 1},
};

TEST_P(LyrStoreTest, EveryReadingOfTheBenchesIsStoredOnceAndExportsAsItsLog) {
    // The + wildcard covers every bench's stored topic, and the subscription is made before any
    // bench runs, so no confirmation is missed.
    MqttSubscriber confirmations(broker.Port(), "lyrlogger/+/stored", "lyr-test-stored");
    StoreDaemon store;
    ASSERT_TRUE(store.Start(FeedArgs()));
    // Benches run only after lyrstore reports its connection, so every reading is published while
    // the store is listening.
    ASSERT_TRUE(WaitUntil([&] { return store.Err().contains(u"connected to"); }))
        << store.Err().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return confirmations.IsConnected(); }));

    constexpr int kCount = 25;
    int n = 0;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        // Benches are named bench1 to bench4; n is incremented before use.
        const QString bench = QStringLiteral("bench%1").arg(++n);
        const QString log = RunBench(bench, layout, kCount);
        ASSERT_TRUE(WaitStored(bench, kCount)) << store.Err().toStdString();
        ExpectExportIsTheLog(bench, log);
        const RunSummary run = RunsOf(bench).front();
        // A run bounded by --count ends as "completed".
        EXPECT_EQ(run.Run.EndHow, u"completed");
        EXPECT_EQ(run.Run.Owner.Model, u"LYR102");
        // The bench is told what the database holds of its run: all of it.
        const QByteArray topic = "lyrlogger/" + bench.toUtf8() + "/stored";
        // A confirmation can come more than once as captures commit; the test waits for the last
        // one to claim all kCount.
        ASSERT_TRUE(WaitUntil([&] {
            return QJsonDocument::fromJson(confirmations.Last(topic))
                       .object()
                       .value(u"capture")
                       .toInt() == kCount;
        })) << confirmations.Last(topic).constData();
        const QJsonObject c = QJsonDocument::fromJson(confirmations.Last(topic)).object();
        EXPECT_EQ(c.value(u"run_id").toString(), run.Run.Owner.Run.RunId);
        EXPECT_EQ(c.value(u"serial").toString(), run.Run.Owner.Run.Serial);
        EXPECT_EQ(c.value(u"store").toString(), u"test");
        // The instance must be exactly 16 lowercase hexadecimal digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$"))
                        .match(c.value(u"instance").toString())
                        .hasMatch());
        // An empty "missing" array means the store claims no holes in the run.
        EXPECT_TRUE(c.value(u"missing").toArray().isEmpty());
    }
    EXPECT_EQ(store.Stop(), 0) << store.Err().toStdString();
    // Every reading at least once: a bench that meets the store sends again what the store had
    // not confirmed yet, and the database ignores those copies (the exports above hold each
    // reading once).
    const QRegularExpressionMatch committed =
        QRegularExpression(QStringLiteral(R"((\d+) readings committed \(copies included\))"))
            .match(store.Err());
    ASSERT_TRUE(committed.hasMatch()) << store.Err().toStdString();
    // Four layouts of 25 readings give at least 100 committed; more is allowed because copies are
    // counted.
    EXPECT_GE(committed.captured(1).toInt(), 4 * kCount) << store.Err().toStdString();
}

TEST_P(LyrStoreTest, AStoreStartedAfterTheRunGetsItFromItsSessionAtTheBroker) {
    // The store's session exists (it ran before) but the store is away during the run.
    StoreDaemon first;
    ASSERT_TRUE(first.Start(FeedArgs()));
    ASSERT_TRUE(WaitUntil([&] { return first.Err().contains(u"connected to"); }));
    ASSERT_EQ(first.Stop(), 0);

    // Thirty readings in the every-column layout, published while no store is running.
    const QString log = RunBench(QStringLiteral("late"), kLayouts[1], 30);
    StoreDaemon store;
    ASSERT_TRUE(store.Start(FeedArgs()));
    // No wait for "connected to" is needed here: the readings are already waiting in the session,
    // and WaitStored alone decides.
    ASSERT_TRUE(WaitStored(QStringLiteral("late"), 30)) << store.Err().toStdString();
    ExpectExportIsTheLog(QStringLiteral("late"), log);
    EXPECT_EQ(store.Stop(), 0);
}

TEST_P(LyrStoreTest, ReadingsArrivingWhileTheDatabaseIsAwayAreStoredOnceItIsBack) {
    // Only PostgreSQL has a server process the fixture can stop and start again.
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "a server to stop";
    StoreDaemon store;
    ASSERT_TRUE(store.Start(FeedArgs()));
    ASSERT_TRUE(WaitUntil([&] { return store.Err().contains(u"connected to"); }));
    // The server is stopped after lyrstore has connected, so the bench's 40 readings arrive while
    // the database is gone.
    StoreFixture::Server()->Stop();
    const QString log = RunBench(QStringLiteral("away"), kLayouts[0], 40);
    // Waits until lyrstore has reported the outage before the server comes back, so the outage is
    // really seen.
    ASSERT_TRUE(WaitUntil([&] { return store.Err().contains(u"is away"); }))
        << store.Err().toStdString();
    ASSERT_TRUE(StoreFixture::Server()->Start());
    // The wait is longer than the default 30 s to leave room for reconnecting to the database.
    ASSERT_TRUE(WaitStored(QStringLiteral("away"), 40, 60000)) << store.Err().toStdString();
    ExpectExportIsTheLog(QStringLiteral("away"), log);
    EXPECT_TRUE(store.Running());
    EXPECT_EQ(store.Stop(), 0);
}

// Messages nobody's bench sends, beside a run sent twice: the run is stored once, the rest
// leaves no row, and a flood of bench names stops at the store's bound.
TEST_P(LyrStoreTest, CopiesAndHostileMessagesNeitherDoubleNorCorruptNorBloat) {
    // SQLite only; the integrity check and the file-size bound below read the SQLite file and its
    // -wal file.
    if (GetParam() != Engine::Sqlite) GTEST_SKIP() << "the engines store alike";
    StoreDaemon store;
    ASSERT_TRUE(store.Start(FeedArgs()));
    ASSERT_TRUE(WaitUntil([&] { return store.Err().contains(u"connected to"); }));
    // The publisher stands in for a bench and builds its payloads with the same RunJson and
    // ReadingJson functions.
    MqttPublisher publisher(broker.Port());
    ASSERT_TRUE(publisher.WaitConnected());

    // The run starts 5 s ago and each reading's time is 1 s ago plus its capture in ms, so no time
    // lies in the future.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    RunStart start;
    start.StartMs = now - 5000;
    start.Model = QStringLiteral("LYR102");
    start.Serial = QStringLiteral("S1");
    start.Port = QStringLiteral("/dev/ttyUSB0");
    start.Plan.Mode = CaptureInterval;
    start.Plan.LogShape.Columns.Index = true;
    const QString runId = NewRunId(start.StartMs);
    const QByteArray run = RunJson(runId, start, QStringLiteral("/tmp/h.csv"));
    const auto reading = [&](int capture, const QString& value = QStringLiteral("+1.0E+00")) {
        RunReading r;
        r.Number = capture;
        r.Value = value;
        r.Judge = QStringLiteral("IN");
        r.TimeMs = now - 1000 + capture;
        return ReadingJson(runId, r, start.Model, start.Serial);
    };
    // The retained run and captures 1 to 20 are each published twice; the counts below require 20
    // readings and 1 run.
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_TRUE(publisher.Publish("lyrlogger/h1/run", run, true));
        for (int c = 1; c <= 20; ++c)
            ASSERT_TRUE(publisher.Publish("lyrlogger/h1/S1/reading", reading(c)));
    }
    // A payload of 1 << 20 = 1 048 576 bytes.
    const QByteArray huge(1 << 20, 'x');
    // None of these may add a row: an oversized payload, a value containing a NUL, a run id
    // replaced with "forged-run", a capture of 2 000 000 000, serial level S2 against serial S1 in
    // the payload, a run with no fields but an id, an unknown status and a message on the store's
    // own stored topic.
    const std::vector<std::pair<QByteArray, QByteArray>> hostile{
        {"lyrlogger/h1/S1/reading", huge},
        {"lyrlogger/h1/S1/reading", reading(21, QStringLiteral("1\u0000"))},
        {"lyrlogger/h1/S1/reading", reading(1).replace(runId.toUtf8(), "forged-run")},
        {"lyrlogger/h1/S1/reading", reading(2000000000)},
        {"lyrlogger/h1/S2/reading", reading(22)},
        {"lyrlogger/h1/run", QByteArray(R"({"run_id":"x"})")},
        {"lyrlogger/h1/status", "exploded"},
        {"lyrlogger/h1/stored", "{}"},
    };
    for (const auto& [topic, payload] : hostile) ASSERT_TRUE(publisher.Publish(topic, payload));
    // More bench names than the store keeps track of (10 000).
    for (int i = 0; i < 10500; ++i)
        ASSERT_TRUE(
            publisher.Publish("lyrlogger/flood" + QByteArray::number(i) + "/status", "idle"));
    // Everything must have left the publisher before the database is polled.
    ASSERT_TRUE(publisher.WaitAllTaken());
    ASSERT_TRUE(
        WaitUntil([&] { return db.Scalar("SELECT count(*) FROM benches") == "10000"; }, 60000))
        << db.Scalar("SELECT count(*) FROM benches").toStdString() << store.Err().toStdString();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM readings"), "20");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM runs"), "1");
    // The highest capture is 20, so neither capture 21 nor 2 000 000 000 was stored.
    EXPECT_EQ(db.Scalar("SELECT max(capture) FROM readings"), "20");
    EXPECT_EQ(db.Scalar("PRAGMA integrity_check"), "ok");
    // The database file and its WAL together stay under 16 MiB after the 1 MiB payload and the
    // flood.
    EXPECT_LT(QFileInfo(db.Address().Path).size() +
                  QFileInfo(db.Address().Path + QStringLiteral("-wal")).size(),
              16 * 1024 * 1024);
    EXPECT_TRUE(store.Running());
    EXPECT_EQ(store.Stop(), 0);
    // lyrstore must have reported leaving some messages out.
    EXPECT_TRUE(store.Err().contains(u"ignored")) << store.Err().toStdString();
}

TEST_P(LyrStoreTest, RunsAreListedByTheirFiltersAndAnUnknownRunIsNoExport) {
    if (GetParam() != Engine::Sqlite) GTEST_SKIP() << "the engines list alike";
    // This test seeds the database directly through the engine, with no broker or bench involved.
    ASSERT_TRUE(engine->Open().Ok());
    const qint64 march5 = 1772694489000;  // 2026-03-05T07:08:09Z
    constexpr qint64 kDay = 24LL * 3600 * 1000;
    struct Made {
        const char* bench;
        const char* serial;
        const char* model;
        qint64 start;
        const char* end;
    };
    // Three runs a day apart: b1/S1 completed, b1/S2 with no end (still running) and b2/S1 ended
    // as save_failed.
    const Made made[] = {{"b1", "S1", "LYR102", march5, "completed"},
                         {"b1", "S2", "LYR103", march5 + kDay, ""},
                         {"b2", "S1", "LYR102", march5 + 2 * kDay, "save_failed"}};
    StoreBatch batch;
    QStringList ids;
    for (const Made& m : made) {
        StoreRun run;
        // The run id is RunIdOf(start) plus a suffix, and Owner is {{run id, serial}, bench,
        // model}.
        run.Owner = {{RunIdOf(m.start) + "-00000001", m.serial}, m.bench, m.model};
        run.StartMs = m.start;
        run.EndHow = QLatin1String(m.end);
        // Only ended runs get an EndMs, so the second run lists as running.
        if (!run.EndHow.isEmpty()) run.EndMs = m.start + 1000;
        ids << run.Owner.Run.RunId;
        ASSERT_TRUE(batch.AddRunStart(run));
        StoreReading r;
        // One reading per run, so every listed line must end in a readings count of 1.
        r.Capture = 1;
        r.TimeMs = m.start;
        r.ValueText = QStringLiteral("1");
        ASSERT_TRUE(batch.AddReading(run.Owner, r));
    }
    ASSERT_TRUE(engine->Commit(batch).Ok());
    struct Case {
        QStringList filter;
        QStringList listed;
    };
    // --since and --until both name the second run's day: since counts from that day's start and
    // until runs to its end, so each keeps the second run and one neighbour; the expected lists
    // are in start order.
    const std::vector<Case> cases{
        {{}, ids},
        {{"--bench", "b1"}, {ids[0], ids[1]}},
        {{"--serial", "S1"}, {ids[0], ids[2]}},
        {{"--model", "LYR103"}, {ids[1]}},
        {{"--since", "2026-03-06"}, {ids[1], ids[2]}},
        {{"--until", "2026-03-06"}, {ids[0], ids[1]}},
        {{"--ended", "running"}, {ids[1]}},
        {{"--ended", "save_failed", "--serial", "S1"}, {ids[2]}},
        {{"--bench", "nobody"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.join(u' ').toStdString());
        const StoreResult r = RunLyrStore(DbArgs() + QStringList{"--runs"} + c.filter);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The output is a header line, then one line per run with eight tab-separated columns, the
        // run id first.
        QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeFirst(), u"run_id\tbench\tmodel\tserial\tstart\tend\tended\treadings");
        QStringList listed;
        for (const QString& line : lines) {
            EXPECT_EQ(line.count(u'\t'), 7) << line.toStdString();
            EXPECT_TRUE(line.endsWith(u"\t1")) << line.toStdString();
            listed << line.section(u'\t', 0, 0);
        }
        EXPECT_EQ(listed, c.listed);
    }
    // The suffix ffffffff names no stored run, and --export then exits with 3.
    EXPECT_EQ(
        RunLyrStore(DbArgs() + QStringList{"--export", RunIdOf(march5) + "-ffffffff"}).exitCode, 3);
    // A run whose record never told its layout cannot be written as its log.
    EXPECT_EQ(RunLyrStore(DbArgs() + QStringList{"--export", ids[0]}).exitCode, 3);
    // --bench with no value is a command-line error and exits with 2.
    EXPECT_EQ(RunLyrStore(DbArgs() + QStringList{"--runs", "--bench"}).exitCode, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, LyrStoreTest, testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace lyr::test
