// What publishing costs a run, and how soon a consumer has a reading: interval runs at 0.0 s on
// the simulated meter at 115200 baud (pacing its bytes at the wire speed), through the run
// object into a text log, in rounds with publishing off and on (off, on, off, on) in one run of
// the bench, against a mosquitto of the bench's own on loopback.
//
//   capture rate, on / off      the captures per second of the rounds with publishing over
//                               those without (goal >= 0.99)
//   capture -> subscriber       from the run handing a captured reading to its recorders (the
//                               text log's line written, the publisher next) to a subscriber at
//                               QoS 1 receiving it: p50, p99 (goal p99 <= 5 ms)
//
// Usage: publish_run_bench [captures a round]   (default 2000)

#include <mosquitto.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "publish/publish_recorder.h"
#include "sim/meter_simulator.h"
#include "support/logging_run.h"
#include "support/mqtt_broker.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr quint32 kBaud = 115200;

// When the run handed each capture to the recorders after it: added after the text log.
class SaveStamps final : public lyr::IRunRecorder {
  public:
    [[nodiscard]] bool OnSave(const lyr::RunReading& reading) override {
        if (reading.Captured) times[reading.Number] = Clock::now();
        return true;
    }
    std::map<int, Clock::time_point> times;
};

// A consumer on libmosquitto's thread that notes when each capture number arrived (the first
// copy).
class TimedSubscriber {
  public:
    TimedSubscriber(int port, const char* filter) : m_filter(filter) {
        m_mosq = mosquitto_new("lyr-bench-timed", true, this);
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* m, void* self, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, static_cast<TimedSubscriber*>(self)->m_filter, 1);
        });
        mosquitto_subscribe_callback_set(m_mosq, [](mosquitto*, void* self, int, int, const int*) {
            auto* s = static_cast<TimedSubscriber*>(self);
            const std::lock_guard lock(s->m_lock);
            s->m_subscribed = true;
        });
        mosquitto_message_callback_set(
            m_mosq, [](mosquitto*, void* self, const mosquitto_message* msg) {
                const auto now = Clock::now();
                const QByteArray payload(static_cast<const char*>(msg->payload), msg->payloadlen);
                const qsizetype at = payload.indexOf("\"capture\":");
                if (at < 0) return;
                const int capture = payload.mid(at + 10, 12).split(',').front().toInt();
                auto* s = static_cast<TimedSubscriber*>(self);
                const std::lock_guard lock(s->m_lock);
                s->m_times.emplace(capture, now);
            });
        mosquitto_connect(m_mosq, "127.0.0.1", port, 30);
        mosquitto_loop_start(m_mosq);
    }
    ~TimedSubscriber() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, true);
        mosquitto_destroy(m_mosq);
    }
    TimedSubscriber(const TimedSubscriber&) = delete;
    TimedSubscriber& operator=(const TimedSubscriber&) = delete;

    bool Subscribed() {
        const std::lock_guard lock(m_lock);
        return m_subscribed;
    }
    std::map<int, Clock::time_point> Times() {
        const std::lock_guard lock(m_lock);
        return m_times;
    }
    void Clear() {
        const std::lock_guard lock(m_lock);
        m_times.clear();
    }

  private:
    const char* m_filter;
    mosquitto* m_mosq = nullptr;
    std::mutex m_lock;  // protects m_subscribed and m_times
    bool m_subscribed = false;
    std::map<int, Clock::time_point> m_times;
};

struct Round {
    double rate = 0;           // captures per second
    std::vector<double> ms;    // capture -> subscriber, when published
    std::size_t received = 0;  // captures the subscriber had
};

// One interval run of `captures` at 0.0 s; publishing to `broker` when it is given.
bool RunRound(lyr::sim::MeterSimulator& meter, const QString& folder, unsigned captures,
              const lyr::test::MqttBroker* broker, TimedSubscriber* sub, Round& round) {
    std::unique_ptr<lyr::CPublishRecorder> publisher;
    if (broker != nullptr) {
        lyr::PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = broker->Url();
        s.Bench = QStringLiteral("bench1");
        s.OutboxDir = folder + QStringLiteral("/outbox");
        s.OutboxSizeMB = 64;
        lyr::PublishTuning t;
        t.HostName = QStringLiteral("benchhost");
        publisher = std::make_unique<lyr::CPublishRecorder>(s, meter.PortName(), t);
        if (!publisher->Start() ||
            !lyr::test::RunEventLoopUntil([&] { return publisher->Connected(); }, 10000)) {
            std::fprintf(stderr, "the publisher did not connect\n");
            return false;
        }
        sub->Clear();
    }
    SaveStamps stamps;
    auto run = std::make_unique<lyr::test::LoggingRun>(meter.PortName(), kBaud);
    run->run.AddRecorder(&stamps);
    if (publisher) run->run.AddRecorder(publisher.get());
    if (run->Start(lyr::CaptureInterval, folder + QStringLiteral("/log.csv"), captures) !=
        lyr::test::StartResult::Started) {
        std::fprintf(stderr, "the run did not start\n");
        return false;
    }
    const int timeoutMs = 30000 + static_cast<int>(captures) * 50;
    if (!run->PumpUntil([&] { return stamps.times.size() >= captures; }, timeoutMs)) {
        std::fprintf(stderr, "%zu of %u captures\n", stamps.times.size(), captures);
        return false;
    }
    (void)run->Stop();
    const double seconds =
        std::chrono::duration<double>(stamps.times.rbegin()->second - stamps.times.begin()->second)
            .count();
    round.rate = static_cast<double>(stamps.times.size() - 1) / seconds;
    if (publisher) {
        lyr::test::RunEventLoopUntil([&] { return sub->Times().size() >= captures; }, 10000);
        const std::map<int, Clock::time_point> heard = sub->Times();
        round.received = heard.size();
        for (const auto& [capture, at] : heard) {
            const auto saved = stamps.times.find(capture);
            if (saved != stamps.times.end())
                round.ms.push_back(
                    std::chrono::duration<double, std::milli>(at - saved->second).count());
        }
    }
    run.reset();
    return true;
}

double Percentile(std::vector<double> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const unsigned captures =
        argc > 1 ? static_cast<unsigned>(std::max(50, std::atoi(argv[1]))) : 2000;
    mosquitto_lib_init();
    QTemporaryDir dir;
    lyr::test::MqttBroker broker;
    if (!dir.isValid() || !broker.Start()) {
        std::fprintf(stderr, "the broker did not start\n");
        return 1;
    }
    TimedSubscriber sub(broker.Port(), "lyrlogger/+/+/reading");
    if (!lyr::test::RunEventLoopUntil([&] { return sub.Subscribed(); }, 10000)) {
        std::fprintf(stderr, "the subscriber did not subscribe\n");
        return 1;
    }
    lyr::sim::SimConfig config;
    config.baudRate = kBaud;
    config.pace = true;
    lyr::sim::MeterSimulator meter(config);
    if (!meter.Start()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    std::vector<double> off;
    std::vector<double> on;
    std::vector<double> latencies;
    std::size_t published = 0;
    std::size_t received = 0;
    for (const bool publish : {false, true, false, true}) {
        Round round;
        if (!RunRound(meter, dir.path(), captures, publish ? &broker : nullptr, &sub, round))
            return 1;
        (publish ? on : off).push_back(round.rate);
        if (publish) {
            latencies.insert(latencies.end(), round.ms.begin(), round.ms.end());
            published += captures;
            received += round.received;
        }
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / static_cast<double>(v.size());
    };
    std::printf(
        "interval run at 0.0 s, %u baud, %u captures a round: publishing off %.1f captures/s "
        "(rounds %.1f, %.1f), on %.1f captures/s (rounds %.1f, %.1f)   on/off = %.3f   (goal >= "
        "0.99)\n",
        kBaud, captures, mean(off), off[0], off[1], mean(on), on[0], on[1], mean(on) / mean(off));
    std::printf(
        "capture -> a subscriber receives it, loopback, QoS 1: p50 %.2f ms  p99 %.2f ms  max "
        "%.2f ms   (goal p99 <= 5 ms; %zu of %zu captures received)\n",
        Percentile(latencies, 50), Percentile(latencies, 99), Percentile(latencies, 100), received,
        published);
    mosquitto_lib_cleanup();
    return received == published ? 0 : 1;
}
