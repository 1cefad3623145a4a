// A backlog of an hour at 100 readings a second (360 000) saved while the broker is away, then
// delivered when it comes back, through the publishing recorder and its outbox as the programs
// use them, to a mosquitto of the bench's own on loopback with a subscriber at QoS 1.
//
//   filling      the hour's readings saved one by one (as fast as they come; the outbox and
//                the recorder hold no more per reading whether it takes an hour or seconds):
//                the process's RSS at the start, its peak and at the end (goal: flat)
//   delivery     from the connection to the last acknowledgement: readings per second (goal
//                >= 10 000/s), with the RSS meanwhile, and when the subscriber had them all
//
// The broker's queue for the subscriber is unbounded here (max_queued_messages 0): with
// mosquitto's default of 1000 it drops what a subscriber has not taken yet.
//
// Usage: publish_backlog_bench [readings] [folder]   (default 360000, the system's temporary
// folder)

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "publish/publish_recorder.h"
#include "support/event_loop.h"
#include "support/mqtt_broker.h"
#include "support/process_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the readings a subscriber received, each capture once.
class CountingSubscriber {
  public:
    CountingSubscriber(int port, int readings) : m_seen(static_cast<std::size_t>(readings) + 1) {
        m_mosq = mosquitto_new("lyr-bench-backlog", true, this);
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "lyrlogger/+/+/reading", 1);
        });
        mosquitto_subscribe_callback_set(m_mosq, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<CountingSubscriber*>(self)->m_subscribed = true;
        });
        mosquitto_message_callback_set(
            m_mosq, [](mosquitto*, void* self, const mosquitto_message* msg) {
                auto* s = static_cast<CountingSubscriber*>(self);
                const QByteArray payload(static_cast<const char*>(msg->payload), msg->payloadlen);
                const qsizetype at = payload.indexOf("\"capture\":");
                if (at < 0) return;
                const auto capture =
                    static_cast<std::size_t>(payload.mid(at + 10, 12).split(',').front().toInt());
                if (capture < s->m_seen.size() && !s->m_seen[capture]) {
                    s->m_seen[capture] = true;
                    s->m_count.fetch_add(1);
                }
            });
        mosquitto_connect(m_mosq, "127.0.0.1", port, 30);
        mosquitto_loop_start(m_mosq);
    }
    ~CountingSubscriber() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, true);
        mosquitto_destroy(m_mosq);
    }
    CountingSubscriber(const CountingSubscriber&) = delete;
    CountingSubscriber& operator=(const CountingSubscriber&) = delete;

    [[nodiscard]] bool Subscribed() const { return m_subscribed.load(); }
    [[nodiscard]] int Count() const { return m_count.load(); }

  private:
    mosquitto* m_mosq = nullptr;
    std::vector<bool> m_seen;  // by capture; only libmosquitto's thread touches it
    std::atomic<int> m_count{0};
    std::atomic<bool> m_subscribed{false};
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int readings = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 360000;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/lyr-bench-XXXXXX"));
    mosquitto_lib_init();
    lyr::test::MqttBroker broker(
        {.Users = {}, .Tls = false, .Persistence = false, .MoreConfig = "max_queued_messages 0\n"});
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }

    lyr::PublishSettings s;
    s.Enabled = true;
    s.BrokerUrl = broker.Url();
    s.Bench = QStringLiteral("bench1");
    s.OutboxDir = dir.path();
    s.OutboxSizeMB = 1024;
    lyr::PublishTuning t;
    t.HostName = QStringLiteral("benchhost");
    // The broker's return is taken up at once; the back-off is not what is measured.
    t.MinRetryMs = t.MaxRetryMs = 200;
    lyr::CPublishRecorder publisher(s, QStringLiteral("ttyUSB0"), t);
    if (!publisher.Start()) {
        std::fprintf(stderr, "the publisher did not start\n");
        return 1;
    }
    lyr::RunStart start;
    start.Plan.Mode = lyr::CaptureInterval;
    start.Plan.Interval = 0.01;
    start.Plan.CountLimit = static_cast<unsigned>(readings);
    start.StartMs = QDateTime::currentMSecsSinceEpoch();
    start.Port = QStringLiteral("ttyUSB0");
    start.Model = QStringLiteral("LYR102");
    start.Serial = QStringLiteral("123456");
    (void)publisher.OnRunStarted(start);

    const long rssStart = lyr::test::ResidentKiB();
    long rssPeak = rssStart;
    const auto fillStart = Clock::now();
    lyr::RunReading r;
    r.Captured = true;
    r.Judge = QStringLiteral("IN");
    r.Temperature = QStringLiteral("23.5");
    for (int n = 1; n <= readings; ++n) {
        r.Number = n;
        r.TimeMs = start.StartMs + 10LL * n;
        r.Value = QStringLiteral("+%1E-03").arg(1.0 + (n % 1000) / 10000.0, 0, 'f', 4);
        (void)publisher.OnSave(r);
        if (n % 1000 == 0) {
            QCoreApplication::processEvents();  // the connection's attempts, as the loop runs them
            rssPeak = std::max(rssPeak, lyr::test::ResidentKiB());
        }
    }
    const double fillSeconds = Seconds(Clock::now() - fillStart);
    const long rssEnd = lyr::test::ResidentKiB();
    const qint64 waiting = publisher.Waiting();
    std::printf(
        "backlog of %d readings (an hour at 100/s) saved with the broker away in %.1f s, %lld "
        "waiting, outbox %.0f MB: RSS at the start %ld KiB, peak %ld KiB, at the end %ld KiB   "
        "(goal: flat)\n",
        readings, fillSeconds, static_cast<long long>(waiting),
        QFileInfo(publisher.OutboxFolder() + QStringLiteral("/outbox.log")).size() / 1048576.0,
        rssStart, rssPeak, rssEnd);
    if (publisher.Paused() || waiting != readings) {
        std::fprintf(stderr, "the outbox did not take every reading\n");
        return 1;
    }

    if (!broker.Start()) {
        std::fprintf(stderr, "the broker did not start\n");
        return 1;
    }
    CountingSubscriber sub(broker.Port(), readings);
    if (!lyr::test::RunEventLoopUntil([&] { return sub.Subscribed(); }, 10000) ||
        !lyr::test::RunEventLoopUntil([&] { return publisher.Connected(); }, 10000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    const auto connected = Clock::now();
    long rssDeliveryPeak = lyr::test::ResidentKiB();
    auto lastReport = connected;
    const int limitMs = 600000;
    while (publisher.Waiting() > 0 &&
           Clock::now() - connected < std::chrono::milliseconds(limitMs)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (Clock::now() - lastReport > std::chrono::milliseconds(200)) {
            rssDeliveryPeak = std::max(rssDeliveryPeak, lyr::test::ResidentKiB());
            lastReport = Clock::now();
        }
    }
    const double deliverSeconds = Seconds(Clock::now() - connected);
    const long rssAfter = lyr::test::ResidentKiB();
    (void)lyr::test::RunEventLoopUntil([&] { return sub.Count() >= readings; }, 60000);
    const double receivedSeconds = Seconds(Clock::now() - connected);
    std::printf(
        "delivered after the broker returned: %lld acknowledged in %.1f s = %.0f readings/s   "
        "(goal >= 10 000/s); the subscriber had %d of %d after %.1f s; RSS meanwhile peak %ld "
        "KiB, after %ld KiB\n",
        static_cast<long long>(publisher.Acknowledged()), deliverSeconds,
        static_cast<double>(publisher.Acknowledged()) / deliverSeconds, sub.Count(), readings,
        receivedSeconds, rssDeliveryPeak, rssAfter);
    mosquitto_lib_cleanup();
    return publisher.Waiting() == 0 && sub.Count() == readings ? 0 : 1;
}
