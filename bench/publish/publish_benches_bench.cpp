// A lab of benches on one broker: N lyrlog processes, each on a simulated meter of its own at 2
// readings a second (interval runs of 0.5 s), publishing into one mosquitto of the bench's own
// on loopback, read by one subscriber at QoS 1. After the run (each lyrlog stopped by SIGTERM,
// as a service manager stops it) every logged line must have reached the subscriber once after
// de-duplication, with its value and judgement; and the CPU of the broker and of each logger
// over the steady part of the run, from /proc/<pid>/stat.
//
// Usage: publish_benches_bench <lyrlog> [benches] [seconds]   (default 50 benches, 30 s)
//
// What limits N on one machine: each lyrlog is a process of its own (its RSS is printed), each
// meter a pseudo-terminal (/proc/sys/kernel/pty/max), the broker a descriptor per connection
// (its RLIMIT_NOFILE), and the cores; the figures say which comes first.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "sim/meter_simulator.h"
#include "support/logging_run.h"
#include "support/mqtt_broker.h"
#include "support/simulator_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds (user and system) a process has used so far; -1 when it cannot be read.
double CpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is the 3rd field of the line, utime the 14th and stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long ResidentKiBOf(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Bench {
    std::unique_ptr<lyr::sim::MeterSimulator> meter;
    QString folder;
    QString log;
    std::unique_ptr<QProcess> lyrlog;
    double cpuStart = 0;
    double cpuEnd = 0;
    long rss = 0;
};

struct Heard {
    QString value;
    QString judgement;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: publish_benches_bench <lyrlog> [benches] [seconds]\n");
        return 2;
    }
    const QString lyrlog = QString::fromLocal8Bit(argv[1]);
    const int n = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const int seconds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 30;
    QTemporaryDir dir;
    lyr::test::MqttBroker broker;
    if (!dir.isValid() || !broker.Start()) {
        std::fprintf(stderr, "the broker did not start\n");
        return 1;
    }
    lyr::test::MqttSubscriber sub(broker.Port(), "lyrlogger/+/+/reading", "lyr-bench-lab");

    std::vector<Bench> benches(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Bench& b = benches[static_cast<std::size_t>(i)];
        lyr::sim::SimConfig config;
        config.baudRate = 115200;
        config.serial = QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'));
        b.meter = std::make_unique<lyr::sim::MeterSimulator>(config);
        if (!b.meter->Start()) {
            std::fprintf(stderr, "simulator %d did not start\n", i);
            return 1;
        }
        b.folder = dir.filePath(QStringLiteral("bench%1").arg(i));
        QDir().mkpath(b.folder);
        b.log = b.folder + QStringLiteral("/run.csv");
        const QString settings = b.folder + QStringLiteral("/LyrSample.ini");
        // Number, value and judgement: what the payload carries beside them.
        if (!lyr::test::SettingsFile(settings)
                 .Meter(b.meter->PortName(), config.baudRate, b.folder)
                 .Set("SAVE", "SaveDataIndex", QStringLiteral("1"))
                 .Set("SAVE", "SaveDate", QStringLiteral("0"))
                 .Set("SAVE", "SaveTime", QStringLiteral("0"))
                 .Set("SAVE", "SaveJudge", QStringLiteral("1"))
                 .Set("SAVE", "SaveTemp", QStringLiteral("0"))
                 .Written())
            return 1;
        b.lyrlog = std::make_unique<QProcess>();
        b.lyrlog->setStandardOutputFile(b.folder + QStringLiteral("/out.txt"));
        b.lyrlog->setStandardErrorFile(b.folder + QStringLiteral("/err.txt"));
        b.lyrlog->start(
            lyrlog, {QStringLiteral("--settings"), settings, QStringLiteral("--output"), b.log,
                     QStringLiteral("--mode"), QStringLiteral("interval"),
                     QStringLiteral("--interval"), QStringLiteral("0.5"), QStringLiteral("--count"),
                     QStringLiteral("1000000"), QStringLiteral("--publish"), broker.Url(),
                     QStringLiteral("--bench"), QStringLiteral("bench%1").arg(i),
                     QStringLiteral("--outbox"), b.folder + QStringLiteral("/outbox")});
        if (!b.lyrlog->waitForStarted(10000)) {
            std::fprintf(stderr, "lyrlog %d did not start\n", i);
            return 1;
        }
    }
    // Steady once every bench has logged its first line.
    const auto started = Clock::now();
    const auto allLogging = [&] {
        return std::all_of(benches.begin(), benches.end(), [](const Bench& b) {
            return !lyr::test::ReadLog(b.log).lines.isEmpty();
        });
    };
    if (!lyr::test::RunEventLoopUntil(allLogging, 60000 + 200 * n)) {
        std::fprintf(stderr, "not every bench began logging\n");
        return 1;
    }
    const double startup = std::chrono::duration<double>(Clock::now() - started).count();
    const double brokerStart = CpuSeconds(broker.Pid());
    for (Bench& b : benches) b.cpuStart = CpuSeconds(b.lyrlog->processId());
    const auto steadyFrom = Clock::now();
    lyr::test::RunEventLoopFor(seconds * 1000);
    const double steady = std::chrono::duration<double>(Clock::now() - steadyFrom).count();
    const double brokerEnd = CpuSeconds(broker.Pid());
    for (Bench& b : benches) {
        b.cpuEnd = CpuSeconds(b.lyrlog->processId());
        b.rss = ResidentKiBOf(b.lyrlog->processId());
    }
    for (Bench& b : benches) ::kill(static_cast<pid_t>(b.lyrlog->processId()), SIGTERM);
    int failed = 0;
    for (Bench& b : benches) {
        if (!b.lyrlog->waitForFinished(20000) || b.lyrlog->exitCode() != 0) ++failed;
    }

    // Every logged line of every bench, heard once, with its value and judgement.
    std::size_t logged = 0;
    std::map<QString, QStringList> logs;  // serial -> lines
    for (const Bench& b : benches) {
        logs[b.meter->Config().serial] = lyr::test::ReadLog(b.log).lines;
        logged += static_cast<std::size_t>(logs[b.meter->Config().serial].size());
    }
    std::map<std::pair<QString, int>, Heard> heard;
    const auto collect = [&] {
        heard.clear();
        for (const auto& m : sub.Messages()) {
            const QJsonObject o = QJsonDocument::fromJson(m.Payload).object();
            heard.try_emplace({o.value(QStringLiteral("serial")).toString(),
                               o.value(QStringLiteral("capture")).toInt()},
                              Heard{o.value(QStringLiteral("value_text")).toString(),
                                    o.value(QStringLiteral("judgement")).toString()});
        }
        return heard.size() >= logged;
    };
    lyr::test::RunEventLoopUntil(collect, 20000);
    std::size_t missing = 0;
    std::size_t differing = 0;
    for (const auto& [serial, lines] : logs) {
        for (const QString& line : lines) {
            const QStringList f = line.split(u',');
            const auto it = heard.find({serial, f.value(0).toInt()});
            if (it == heard.end())
                ++missing;
            else if (it->second.value != f.value(1) || it->second.judgement != f.value(2))
                ++differing;
        }
    }
    const std::size_t copies = sub.Messages().size() - heard.size();

    std::vector<double> cpu;
    long rssMax = 0;
    long rssSum = 0;
    for (const Bench& b : benches) {
        cpu.push_back(100.0 * (b.cpuEnd - b.cpuStart) / steady);
        rssMax = std::max(rssMax, b.rss);
        rssSum += b.rss;
    }
    std::sort(cpu.begin(), cpu.end());
    double cpuSum = 0;
    for (double c : cpu) cpuSum += c;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    QFile ptyMax(QStringLiteral("/proc/sys/kernel/pty/max"));
    const QByteArray ptys = ptyMax.open(QIODevice::ReadOnly) ? ptyMax.readAll().trimmed() : "?";

    std::printf(
        "%d benches at 2 readings/s each into one broker, %.0f s steady (all logging %.1f s after "
        "the starts): %zu readings logged, %zu heard once after de-duplication, %zu missing, %zu "
        "with another value or judgement, %zu copies   (goal: none missing)%s\n",
        n, steady, startup, logged, heard.size(), missing, differing, copies,
        failed > 0 ? "   SOME LYRLOG DID NOT END WITH 0" : "");
    std::printf(
        "CPU over the steady part: broker %.2f %% of one core; each lyrlog mean %.2f %%, median "
        "%.2f %%, max %.2f %% of one core (all %d together %.1f %%)\n",
        100.0 * (brokerEnd - brokerStart) / steady, cpuSum / n, cpu[cpu.size() / 2], cpu.back(), n,
        cpuSum);
    std::printf(
        "what limits N here: lyrlog RSS mean %ld KiB, max %ld KiB each (%.0f MiB for all); the "
        "broker's descriptors %llu (one per bench); ptys %s; %ld cores\n",
        rssSum / n, rssMax, static_cast<double>(rssSum) / 1024.0,
        static_cast<unsigned long long>(files.rlim_cur), ptys.constData(),
        ::sysconf(_SC_NPROCESSORS_ONLN));
    return missing == 0 && differing == 0 && failed == 0 ? 0 : 1;
}
