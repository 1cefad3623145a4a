// Long broker weather under a real run: the simulated meter captures 20 readings a second
// through the run object into its text log and the publishing recorder, while the test's broker
// is stopped for 30 s (with and without its own persistence) or frozen for 20 s. Afterwards a
// subscriber holds every logged reading once after de-duplication on (serial, run id,
// capture), in order, with its log line's value text and judgement.
#include <chrono>
#include <set>
#include <thread>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/publish_recorder.h"
#include "res/resource.h"
#include "sim/meter_simulator.h"
#include "support/logging_run.h"
#include "support/mqtt_broker.h"

namespace lyr {
namespace {

using test::MqttBroker;
using test::MqttSubscriber;

constexpr int kCaptureMs = 50;
constexpr int kDeliveryMs = 30000;

using Heard = MqttSubscriber::Reading;

// The readings of one run as the subscriber first received each, copies dropped.
std::vector<Heard> FirstOfEach(const MqttSubscriber& sub, const QString& runId) {
    std::vector<Heard> out = sub.Readings();
    std::erase_if(out, [&](const Heard& h) { return h.RunId != runId; });
    return out;
}

// The log's lines ("number,value,judgement") are what the subscriber heard, in the same order.
::testing::AssertionResult AsLogged(const std::vector<Heard>& heard, const QStringList& lines) {
    if (heard.size() != static_cast<std::size_t>(lines.size()))
        return ::testing::AssertionFailure()
               << heard.size() << " readings heard once, " << lines.size() << " logged";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u',');
        const Heard& h = heard[static_cast<std::size_t>(i)];
        if (f.size() != 3 || f[0].toInt() != h.Capture || f[1] != h.ValueText ||
            f[2] != h.Judgement)
            return ::testing::AssertionFailure()
                   << "log line " << lines[i].toStdString() << ", heard capture " << h.Capture
                   << " " << h.ValueText.toStdString() << " " << h.Judgement.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Every payload on `topic` in the order heard, a retained one marked: what a failed check shows.
std::string History(const MqttSubscriber& sub, const QByteArray& topic) {
    std::string out;
    for (const MqttSubscriber::Message& m : sub.Messages())
        if (m.Topic == topic) out += m.Payload.toStdString() + (m.Retained ? "(r) " : " ");
    return out;
}

// Waits without running the event loop: the recorder neither reconnects nor publishes meanwhile
// (the run's readings queue up as events and are saved afterwards, none lost).
bool WaitOutsideTheLoop(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PublishWeatherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sim::SimConfig config;
        config.baudRate = 115200;
        meter = std::make_unique<sim::MeterSimulator>(config);
        ASSERT_TRUE(meter->Start());
        logPath = dir.filePath(QStringLiteral("run.csv"));
    }
    void TearDown() override {
        // The run first: it tells its recorders that it ended.
        run.reset();
        publisher.reset();
    }

    // The program's own timing, but for a back-off that tries at least every 2 s, so that the
    // broker's return is taken up within the test's time.
    static PublishTuning Tuning() {
        PublishTuning t;
        t.MinRetryMs = 500;
        t.MaxRetryMs = 2000;
        t.HostName = QStringLiteral("testhost");
        return t;
    }

    // An interval run of 20 readings a second into the text log and to `broker`.
    void StartRun(const MqttBroker& broker, const PublishTuning& tuning) {
        PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = broker.Url();
        s.Bench = QStringLiteral("bench1");
        s.TopicPrefix = QStringLiteral("lyrtest");
        s.OutboxDir = dir.filePath(QStringLiteral("outbox"));
        s.OutboxSizeMB = 16;
        publisher = std::make_unique<CPublishRecorder>(s, meter->PortName(), tuning);
        publisher->OnNote = [this](const PublishNote& n) { notes.insert(n.Message); };
        ASSERT_TRUE(publisher->Start());
        run = std::make_unique<test::LoggingRun>(meter->PortName(), 115200);
        run->run.AddRecorder(publisher.get());
        RunPlan plan;
        plan.Mode = CaptureInterval;
        plan.Interval = kCaptureMs / 1000.0;
        plan.CountLimit = 1000000;
        plan.Target = SaveTarget::TextFile;
        plan.FilePath = logPath;
        ASSERT_TRUE(run->run.StartLogging(plan).Started());
    }
    [[nodiscard]] qsizetype Logged() const { return test::ReadLog(logPath).lines.size(); }

    // Stops the run, waits until the subscriber has heard every logged reading (or the time is
    // up) and compares.
    void ExpectEveryLoggedReadingHeardOnce(const MqttSubscriber& sub) {
        (void)run->Stop();
        const test::LogContent log = test::ReadLog(logPath);
        EXPECT_FALSE(log.torn);
        const QString runId = publisher->RunId();
        (void)run->PumpUntil(
            [&] {
                return FirstOfEach(sub, runId).size() >= static_cast<std::size_t>(log.lines.size());
            },
            kDeliveryMs);
        EXPECT_TRUE(AsLogged(FirstOfEach(sub, runId), log.lines));
        EXPECT_TRUE(run->PumpUntil([&] { return publisher->Waiting() == 0; }, kDeliveryMs));
    }

    QTemporaryDir dir;
    QString logPath;
    std::unique_ptr<sim::MeterSimulator> meter;
    std::unique_ptr<CPublishRecorder> publisher;
    std::unique_ptr<test::LoggingRun> run;
    std::set<unsigned> notes;
};

// The broker stopped for 30 s and started again. With its persistence the subscriber's session
// and what it holds survive, and the recorder may come back before the subscriber does. Without,
// the broker forgets the session: the subscriber subscribes again, and what it misses is only
// what the broker took before it stopped and had not passed on yet (nothing here: the
// subscriber was keeping up); the readings captured meanwhile wait in the outbox and come once
// the recorder is back, so the subscriber must be back first (waited for here outside the
// event loop, so that the recorder cannot beat it).
TEST_F(PublishWeatherTest, ABrokerStoppedForHalfAMinuteMidRunGetsEveryReading) {
    for (const bool persistence : {true, false}) {
        SCOPED_TRACE(persistence ? "with persistence" : "without persistence");
        MqttBroker broker({.Users = {}, .Tls = false, .Persistence = persistence});
        ASSERT_TRUE(broker.Start());
        MqttSubscriber sub(broker.Port(), "lyrtest/#",
                           persistence ? "lyr-weather-kept" : "lyr-weather-forgotten");
        ASSERT_TRUE(WaitOutsideTheLoop([&] { return sub.IsConnected(); }, 10000));
        notes.clear();
        ASSERT_NO_FATAL_FAILURE(StartRun(broker, Tuning()));
        ASSERT_TRUE(run->PumpUntil(
            [&] { return FirstOfEach(sub, publisher->RunId()).size() >= 20; }, kDeliveryMs));

        broker.Stop();
        const qsizetype before = Logged();
        run->PumpFor(30000);
        EXPECT_FALSE(publisher->Connected());
        EXPECT_TRUE(notes.contains(IDS_PUBLISH_LOST));
        // The run went on: most of the half minute's readings are logged and wait.
        EXPECT_GT(Logged() - before, 30000 / kCaptureMs / 2);
        EXPECT_GT(publisher->Waiting(), 30000 / kCaptureMs / 2);

        ASSERT_TRUE(broker.Start());
        if (!persistence) {
            ASSERT_TRUE(WaitOutsideTheLoop([&] { return sub.IsConnected(); }, 10000));
        }
        run->PumpFor(2000);
        ExpectEveryLoggedReadingHeardOnce(sub);
        // The bench's state and run are retained again, even by a broker that forgot them. A
        // subscriber that comes now hears what the broker retains; the first one's own order of
        // live and retained copies across its session's return is the broker's affair.
        MqttSubscriber late(broker.Port(), "lyrtest/bench1/+",
                            persistence ? "lyr-weather-late-kept" : "lyr-weather-late-forgotten");
        const auto retainedRunId = [&] {
            return QJsonDocument::fromJson(late.Last("lyrtest/bench1/run"))
                .object()
                .value(QStringLiteral("run_id"))
                .toString();
        };
        EXPECT_TRUE(run->PumpUntil(
            [&] {
                return late.Last("lyrtest/bench1/status") == "idle" &&
                       retainedRunId() == publisher->RunId();
            },
            10000))
            << "status " << History(late, "lyrtest/bench1/status")
            << "; the first subscriber heard " << History(sub, "lyrtest/bench1/status") << "; run "
            << retainedRunId().toStdString();
        run.reset();
        publisher.reset();
        QFile::remove(logPath);
    }
}

// The broker frozen (SIGSTOP) for 20 s and thawed. A keep-alive of 5 s lets the recorder notice
// the silence and drop the connection; its attempts meanwhile reach the kernel's backlog and
// time out; once thawed the broker answers one of them.
TEST_F(PublishWeatherTest, ABrokerFrozenForTwentySecondsMidRunGetsEveryReading) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading", "lyr-weather-frozen");
    ASSERT_TRUE(WaitOutsideTheLoop([&] { return sub.IsConnected(); }, 10000));
    PublishTuning t = Tuning();
    t.KeepAliveS = 5;
    t.ConnectTimeoutMs = 3000;
    ASSERT_NO_FATAL_FAILURE(StartRun(broker, t));
    ASSERT_TRUE(run->PumpUntil([&] { return FirstOfEach(sub, publisher->RunId()).size() >= 20; },
                               kDeliveryMs));

    broker.Freeze();
    const qsizetype before = Logged();
    run->PumpFor(20000);
    EXPECT_GT(Logged() - before, 20000 / kCaptureMs / 2);
    EXPECT_GT(publisher->Waiting(), 20000 / kCaptureMs / 2);
    EXPECT_TRUE(notes.contains(IDS_PUBLISH_LOST));
    broker.Thaw();
    run->PumpFor(2000);
    ExpectEveryLoggedReadingHeardOnce(sub);
}

}  // namespace
}  // namespace lyr
