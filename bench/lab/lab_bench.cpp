// The Lab window watching a large lab: 200 benches at 10 readings per second each (2 000
// messages a second), published straight to a mosquitto of the benchmark's own by a small
// publisher on threads of its own, as benches publish them (retained status and run, then the
// readings). Prints the CPU the window's thread (model and table) takes, its memory, and whether
// every bench and reading made it into the table.
//
// Usage: lab_bench [steady seconds] [benches] [readings per second per bench]
//        (default 20, 200, 10)

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QApplication>

#include "lab/lab_model.h"
#include "support/event_loop.h"
#include "support/fake_bench.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/process_figures.h"
#include "ui/lab_window.h"

namespace {

using namespace lyr;

// The window's thread's CPU time, in seconds.
double ThreadCpuSeconds() { return test::ThreadCpuSeconds(::pthread_self()); }

// The benches' readings at `perSecond` each, paced in steps of 10 ms, until `stop`.
void Publish(int port, const std::vector<test::FakeBench>& benches, int perSecond,
             std::atomic<bool>& stop, std::atomic<long long>& published) {
    // If the publisher never connects, the thread ends at once without publishing, so `published`
    // stays 0.
    test::MqttPublisher publisher(port, "lyr-bench-readings");
    if (!publisher.WaitConnected()) return;
    const auto step = std::chrono::milliseconds(10);
    // Readings due per 10 ms step: 200 benches × 10/s / 100 steps a second = 20 a step. A fraction
    // carries over in `due`: 3 benches at 1/s give 0.03 a step, so about one message every 34
    // steps.
    const double perStep = static_cast<double>(benches.size()) * perSecond / 100.0;
    double due = 0.0;
    std::vector<int> capture(benches.size(), 0);
    std::size_t next = 0;
    // `at` is an absolute deadline advanced by one step each turn. The pace does not drift by the
    // time publishing takes, and a late step is caught up because sleep_until then returns at
    // once.
    auto at = std::chrono::steady_clock::now();
    // Indexed by n % 10, so eight of every ten readings judge IN, n = 8 judges HI and n = 9 judges
    // LO.
    static const char* const kJudges[] = {"IN", "IN", "IN", "IN", "IN",
                                          "IN", "IN", "IN", "HI", "LO"};
    while (!stop.load()) {
        due += perStep;
        // Only whole messages go out; what is left of `due` below 1 waits for the next step.
        for (; due >= 1.0; due -= 1.0) {
            const test::FakeBench& b = benches[next];
            // Pre-increment makes each bench's first reading 1. The value carries n % 1000 in
            // three digits, so n = 7 gives "+1.007E-03".
            const int n = ++capture[next];
            (void)publisher.Publish(
                b.Topics().Reading(b.Serial),
                b.ReadingPayload(n, QStringLiteral("+1.%1E-03").arg(n % 1000, 3, 10, QChar('0')),
                                 QLatin1String(kJudges[n % 10])),
                false, 0);
            // Counted whatever Publish returned; the final wait and the printed total compare the
            // table's readings with this.
            published.fetch_add(1);
            // Round-robin over the benches, so each gets an even share of the messages due.
            next = (next + 1) % benches.size();
        }
        at += step;
        std::this_thread::sleep_until(at);
    }
    (void)publisher.WaitAllTaken();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // atoi gives 0 for a non-number, so a bad argument falls to the minimum: 2 seconds, 1 bench, 1
    // reading a second.
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const int nBenches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int perSecond = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

    test::MqttBroker broker;
    if (!broker.Start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    std::vector<test::FakeBench> benches;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < nBenches; ++i) {
        test::FakeBench b;
        // Names bench-000, bench-001, …, with serials S100000 upwards; every bench shares the same
        // StartMs.
        b.Name = QStringLiteral("bench-%1").arg(i, 3, 10, QChar('0'));
        b.Serial = QStringLiteral("S%1").arg(100000 + i);
        b.StartMs = start;
        benches.push_back(b);
    }
    {
        // Scoped so this publisher goes before the window exists. WaitAllTaken makes sure every
        // run and status is retained on the broker, so the window gets them all when it
        // subscribes.
        test::MqttPublisher retained(broker.Port(), "lyr-bench-retained");
        if (!retained.WaitConnected()) return 1;
        for (const test::FakeBench& b : benches) {
            (void)retained.Publish(b.Topics().Run(), b.RunPayload(), true);
            (void)retained.Publish(b.Topics().Status(), "running", true);
        }
        if (!retained.WaitAllTaken()) return 1;
    }

    PublishSettings settings;
    settings.BrokerUrl = broker.Url();
    CLabWindow window(settings, nullptr);
    window.show();
    // Every bench must be in the model, from the retained messages alone, before any reading is
    // published; up to 20 s.
    if (!test::RunEventLoopUntil([&] { return window.Model().Benches().size() == benches.size(); },
                                 20000)) {
        std::fprintf(stderr, "the retained benches did not come\n");
        return 1;
    }

    std::atomic<bool> stop{false};
    std::atomic<long long> published{0};
    // The thread shares `stop` and `published` with this one by reference; both are atomics for
    // that reason.
    std::thread publisher([&] { Publish(broker.Port(), benches, perSecond, stop, published); });
    test::RunEventLoopFor(3000);  // warm-up: the flow settles

    // Baselines are taken after the warm-up, so the figures below cover the steady flow only.
    const long rss0 = test::ResidentKiB();
    const double cpu0 = ThreadCpuSeconds();
    const quint64 taken0 = window.Model().Taken();
    const quint64 redraws0 = window.RedrawCount();
    const auto wall0 = std::chrono::steady_clock::now();
    long rssHalf = 0;
    // Two halves of seconds × 500 ms each, with RSS sampled between them. For example, 20 seconds
    // gives two runs of 10 000 ms.
    test::RunEventLoopFor(seconds * 500);
    rssHalf = test::ResidentKiB();
    test::RunEventLoopFor(seconds * 500);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Only the main thread's CPU time, which runs the window, model and table; the publisher
    // thread is not counted.
    const double cpu = ThreadCpuSeconds() - cpu0;
    const quint64 taken = window.Model().Taken() - taken0;
    const quint64 redraws = window.RedrawCount() - redraws0;
    const long rss1 = test::ResidentKiB();

    // Stop first, then join: the publisher ends its loop and waits for its last messages to be
    // taken before the thread returns.
    stop = true;
    publisher.join();
    // Whatever is still on its way.
    (void)test::RunEventLoopUntil(
        [&] {
            long long highest = 0;
            // Sums the readings of all benches and waits, up to 10 s, until the sum reaches the
            // number published.
            for (const auto& b : window.Model().Benches()) highest += b->Readings;
            return highest >= published.load();
        },
        10000);
    long long counted = 0;
    std::size_t withReadings = 0;
    for (const auto& b : window.Model().Benches()) {
        counted += b->Readings;
        if (b->Readings > 0) ++withReadings;
    }
    // Share of one core. For example, 1.0 s of CPU over 20 s of wall time is 5 %.
    const double share = 100.0 * cpu / wall;
    // The log's rows and the trend points, plus the coarser trend levels' buckets, each taken at
    // two TrendPoints and 64 bytes.
    const std::size_t perBenchBound =
        LabBench::kLogRows * sizeof(LoggedReading) + LabBench::kTrendPoints * sizeof(TrendPoint) +
        (LabBench::kTrendPoints / 4 + (CTrendSeries::kLevels - 2) * LabBench::kTrendMinBuckets) *
            (sizeof(TrendPoint) * 2 + 64);
    std::printf("lab: %d benches at %d readings/s each (%d messages/s), %.1f s steady\n", nBenches,
                perSecond, nBenches * perSecond, wall);
    std::printf("  messages taken by the Lab:  %.0f/s\n", static_cast<double>(taken) / wall);
    std::printf("  the window's thread:        %.1f %% of one core   (goal <= 10 %%)\n", share);
    std::printf("  table redraws:              %.1f/s   (coalesced: at most 4/s)\n",
                static_cast<double>(redraws) / wall);
    std::printf(
        "  memory (RSS of the process, the broker apart): %ld KiB at the start, %ld KiB "
        "half-way, %ld KiB at the end; each bench's log is bounded at about %zu KiB\n",
        rss0, rssHalf, rss1, perBenchBound / 1024);
    std::printf("  benches in the table:       %zu of %d, %zu with readings   (goal: all)\n",
                window.Model().Benches().size(), nBenches, withReadings);
    std::printf("  readings counted:           %lld of %lld published   (goal: all)\n", counted,
                published.load());
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak RSS of the process:    %ld KiB\n", usage.ru_maxrss);
    // The exit status checks only that every bench is in the table with at least one reading. CPU,
    // redraw, memory and reading-count figures are printed beside their goals but not checked.
    const bool ok = window.Model().Benches().size() == static_cast<std::size_t>(nBenches) &&
                    withReadings == static_cast<std::size_t>(nBenches);
    return ok ? 0 : 1;
}
