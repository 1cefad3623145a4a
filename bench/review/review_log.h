#pragma once

// A saved log as the benchmarks of reading one back use it: a long run of all six columns, as
// the text-log writer makes it, and the read of it timed. The Readings window's benchmark (the
// first chart drawn after Open Log) uses the same file and the same read.

#include <chrono>
#include <cstdint>
#include <random>

#include <QString>

#include "readings/reading_log.h"
#include "record/text_log.h"
#include "review/log_reader.h"

namespace lyr::bench {

// Writes `lines` readings of all six columns into `path` with record/text_log, as a run with
// the default comma and point writes them, one a second from 2026-12-13 08:00:00: values about
// 1 mA with HI and LO among them, an overload every thousandth. False when the file could not
// be written.
inline bool WriteSixColumnLog(const QString& path, std::uint64_t lines) {
    CRecordView view;
    CSettingData& s = view.m_settings;
    s.SaveDataIndex = s.SaveDate = s.SaveTime = s.SaveJudge = s.SaveTemp = true;
    s.Separator = 0;
    s.Decimal = 0;
    qint64 second = 0;
    const qint64 first = 1'765'612'800'000;  // 2026-12-13 08:00:00 UTC
    view.m_clock = [&second, first] { return LocalTimeFromEpochMs(first + 1000 * second++); };
    if (!view.OpenLogFile(path)) return false;
    std::mt19937 random(24);
    std::normal_distribution<double> value(1.0e-3, 2.0e-6);
    for (std::uint64_t i = 0; i < lines; ++i) {
        const double v = value(random);
        if (i % 1000 == 999) {
            view.m_strValue = QStringLiteral("+OL");
            view.m_strJudge = QStringLiteral("HI");
        } else {
            view.m_strValue = QString::asprintf("%+.4E", v);
            view.m_strJudge = v > 1.004e-3   ? QStringLiteral("HI")
                              : v < 0.996e-3 ? QStringLiteral("LO")
                                             : QStringLiteral("IN");
        }
        view.m_strTemperature = QStringLiteral("23.5");
        if (!view.WriteTextRecord(static_cast<int>(i))) return false;
    }
    view.CloseLogFile();
    return true;
}

// The log at `path` read into `log` (its layout worked out, every line read, the statistics
// complete), with the seconds it took.
struct TimedRead {
    LogReadResult Result;
    double Seconds = 0.0;
};
inline TimedRead ReadLogTimed(const QString& path, CReadingLog& log) {
    const auto t0 = std::chrono::steady_clock::now();
    TimedRead read;
    read.Result = ReadLog(path, log);
    read.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return read;
}

}  // namespace lyr::bench
