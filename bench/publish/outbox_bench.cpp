// What appending a reading to the publishing outbox costs, with the outbox's sync of each record
// (one write and an fdatasync: the reading survives a crash of the system) and without (one
// write: it survives a crash of the program, as a log line does), at the 50th and 99th
// percentile. The record is a reading's topic and JSON as the publishing recorder makes them.
//
// Usage: publish_outbox_bench [directory] [records]   (default: the system's temporary folder,
// 2000 records)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "publish/outbox.h"
#include "publish/payload.h"

namespace {

// Appends `records` readings; false when the outbox failed.
bool Measure(const QString& folder, int records, bool sync) {
    lyr::COutbox box;
    if (!box.Open(folder, 1LL << 30, sync)) {
        std::fprintf(stderr, "cannot open the outbox in %s\n", qPrintable(folder));
        return false;
    }
    lyr::RunReading r;
    r.Captured = true;
    r.Value = QStringLiteral("+1.2345E-03");
    r.Judge = QStringLiteral("IN");
    r.Temperature = QStringLiteral("23.5");
    const lyr::BenchTopics topics{QStringLiteral("lyrlogger"), QStringLiteral("labpc-ttyUSB0")};
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(records));
    for (int i = 1; i <= records; ++i) {
        r.Number = i;
        r.TimeMs = 1765640712123 + i;
        const QByteArray payload =
            lyr::ReadingJson(QStringLiteral("2026-12-13T15:45:12.123Z"), r,
                             QStringLiteral("LYR102"), QStringLiteral("123456"));
        const auto t0 = std::chrono::steady_clock::now();
        if (box.Append(topics.Reading(QStringLiteral("123456")), payload) !=
            lyr::COutbox::AppendResult::Appended) {
            std::fprintf(stderr, "append failed\n");
            return false;
        }
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(us.begin(), us.end());
    std::printf("outbox append %-12s p50 %8.1f us  p99 %8.1f us  (%d records of %lld bytes)\n",
                sync ? "with fsync" : "write only", us[us.size() / 2], us[us.size() * 99 / 100],
                records, static_cast<long long>(box.SizeBytes() / records));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int records = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;
    QTemporaryDir dir(base + QStringLiteral("/lyr-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const bool ok = Measure(dir.filePath(QStringLiteral("write")), records, false) &&
                    Measure(dir.filePath(QStringLiteral("sync")), records, true);
    return ok ? 0 : 1;
}
