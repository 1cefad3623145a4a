// The Lab under a flood of bench names, as a hostile or broken client can send them: 100 000
// fake benches (a retained status, a run and a reading each), first straight into the model, as
// lyrlog --lab holds them, then through a mosquitto of the benchmark's own into the Lab window.
// Then lyrlog --lab's snapshot of 50 000 retained statuses. Prints the time and memory each
// takes, the table's size, and the window's thread once the flood is over (it must come back to
// idle), each beside its goal.
//
// Usage: lab_flood_bench [benches] (default 100000)

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLabel>

#include "lab/lab_model.h"
#include "lab/lab_table.h"
#include "lyrlog/lab_console.h"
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

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

test::FakeBench Fake(int i) {
    test::FakeBench b;
    b.Name = QStringLiteral("fake-%1").arg(i);
    b.Serial = QStringLiteral("S%1").arg(i);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int nBenches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    bool ok = true;

    // The model alone: every message straight in, then the terminal's table of it. Only the
    // model's part is timed, not the making of the payloads.
    {
        PublishSettings settings;
        settings.BrokerUrl = QStringLiteral("mqtt://127.0.0.1:1");
        const long rss0 = test::ResidentKiB();
        CLabModel model(settings);
        std::chrono::steady_clock::duration fed{};
        for (int i = 0; i < nBenches; ++i) {
            const test::FakeBench b = Fake(i);
            const QByteArray status = b.Topics().Status();
            const QByteArray run = b.Topics().Run();
            const QByteArray runPayload = b.RunPayload();
            const QByteArray reading = b.Topics().Reading(b.Serial);
            const QByteArray readingPayload = b.ReadingPayload(1, "+1.0E-03", "IN");
            const auto t0 = std::chrono::steady_clock::now();
            model.OnMessage(status, "running", true);
            model.OnMessage(run, runPayload, true);
            model.OnMessage(reading, readingPayload, false);
            fed += std::chrono::steady_clock::now() - t0;
        }
        const double fedS = std::chrono::duration<double>(fed).count();
        const auto t1 = std::chrono::steady_clock::now();
        const QStringList lines = LabTableLines(model, model.Now());
        const double table = SecondsSince(t1);
        const long grown = test::ResidentKiB() - rss0;
        std::printf("lab flood, the model alone: %d benches, 3 messages each\n", nBenches);
        std::printf("  the messages taken in:      %.2f s   (goal <= 2 s)\n", fedS);
        std::printf("  the terminal's table:       %.3f s, %lld lines   (goal <= 0.5 s)\n", table,
                    static_cast<long long>(lines.size()));
        std::printf("  memory grown:               %ld KiB   (goal <= 100 MiB)\n", grown);
        std::printf("  benches kept:               %zu, %zu over the limit counted   (limit %d)\n",
                    model.Benches().size(), model.OverLimit(), model.MaxBenches());
        ok = ok && fedS <= 2.0 && table <= 0.5 && grown <= 100 * 1024 &&
             model.Benches().size() <= static_cast<std::size_t>(model.MaxBenches());
    }

    test::MqttBroker broker;
    if (!broker.Start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }

    // lyrlog --lab's snapshot of a broker that retains 50 000 bench statuses.
    {
        const int nRetained = std::min(nBenches, 50000);
        {
            test::MqttPublisher retained(broker.Port(), "lyr-bench-retained");
            if (!retained.WaitConnected()) return 1;
            for (int i = 0; i < nRetained; ++i)
                (void)retained.Publish(Fake(i).Topics().Status(), "running", true);
            if (!retained.WaitAllTaken()) return 1;
        }
        PublishSettings settings;
        settings.BrokerUrl = broker.Url();
        const long rss0 = test::ResidentKiB();
        const auto t0 = std::chrono::steady_clock::now();
        qsizetype printed = 0;
        int exitCode = -1;
        CLabConsole console(settings, false,
                            [&](const QString& text) { printed += text.count(u'\n'); });
        console.OnFinished = [&](int code) { exitCode = code; };
        if (!console.Start()) return 1;
        (void)test::RunEventLoopUntil([&] { return exitCode >= 0; }, 60000);
        const double took = SecondsSince(t0);
        const long grown = test::ResidentKiB() - rss0;
        std::printf("lab flood, lyrlog --lab's snapshot: %d retained bench statuses\n", nRetained);
        std::printf(
            "  to the snapshot:            %.2f s, %lld lines, status %d   (goal <= 3.5 s)\n", took,
            static_cast<long long>(printed), exitCode);
        std::printf("  memory grown:               %ld KiB   (goal <= 50 MiB)\n", grown);
        std::printf("  %s\n", qPrintable(LabCountsText(console.Model())));
        ok = ok && exitCode == 0 && took <= 3.5 && grown <= 50 * 1024;
        // The retained statuses go: the window's flood below is a live one.
        test::MqttPublisher clear(broker.Port(), "lyr-bench-clear");
        if (!clear.WaitConnected()) return 1;
        for (int i = 0; i < nRetained; ++i)
            (void)clear.Publish(Fake(i).Topics().Status(), "", true);
        if (!clear.WaitAllTaken()) return 1;
    }

    // The window, through the broker: a live flood, then a quiet broker. The broker drops what
    // the Lab cannot take at once (QoS 0 beyond its queue): the flood is what arrives.
    PublishSettings settings;
    settings.BrokerUrl = broker.Url();
    const long rss0 = test::ResidentKiB();
    CLabWindow window(settings, nullptr);
    window.show();
    if (!test::RunEventLoopUntil([&] { return window.Model().Link() == LabLink::Connected; },
                                 10000)) {
        std::fprintf(stderr, "the Lab did not connect\n");
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    {
        test::MqttPublisher flood(broker.Port(), "lyr-bench-flood");
        if (!flood.WaitConnected()) return 1;
        for (int i = 0; i < nBenches; ++i) {
            const test::FakeBench b = Fake(i);
            (void)flood.Publish(b.Topics().Status(), "running", false, 0);
            (void)flood.Publish(b.Topics().Reading(b.Serial), b.ReadingPayload(1, "+1.0E-03", "IN"),
                                false, 0);
        }
        (void)flood.WaitAllTaken();
        // Until nothing has come for two seconds.
        quint64 seen = ~0ULL;
        auto since = std::chrono::steady_clock::now();
        (void)test::RunEventLoopUntil(
            [&] {
                const quint64 now = window.Model().Taken() + window.Model().Ignored();
                if (now != seen) {
                    seen = now;
                    since = std::chrono::steady_clock::now();
                }
                return SecondsSince(since) >= 2.0;
            },
            120000, 100);
    }
    const double flooded = SecondsSince(t0);
    const double floodCpu = ThreadCpuSeconds() - cpu0;
    test::RunEventLoopFor(1000);
    const double quiet0 = ThreadCpuSeconds();
    const auto q0 = std::chrono::steady_clock::now();
    test::RunEventLoopFor(5000);
    const double idle = 100.0 * (ThreadCpuSeconds() - quiet0) / SecondsSince(q0);
    const long grown = test::ResidentKiB() - rss0;
    std::printf("lab flood, the window through a broker: %d benches, a status and a reading each\n",
                nBenches);
    std::printf(
        "  flood taken in:             %.1f s (2 s of quiet included), %llu messages, %.1f s "
        "of the window's thread\n",
        flooded, window.Model().Taken() + window.Model().Ignored(), floodCpu);
    std::printf("  the window's thread after:  %.1f %% of one core   (goal <= 3 %%)\n", idle);
    std::printf("  memory grown:               %ld KiB   (goal <= 150 MiB)\n", grown);
    std::printf("  benches in the table:       %zu   (goal <= %d)\n",
                window.Model().Benches().size(), window.Model().MaxBenches());
    std::printf("  %s\n", qPrintable(window.CountsLabel()->text()));
    ok = ok && idle <= 3.0 && grown <= 150 * 1024 &&
         window.Model().Benches().size() <= static_cast<std::size_t>(window.Model().MaxBenches());
    return ok ? 0 : 1;
}
