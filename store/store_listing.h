#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "record/text_log.h"
#include "store/store_engine.h"

namespace lyr {

// What `lyrstore --runs` and `--export` print.

// The header line of --runs (always printed, so that a script knows the columns by name).
[[nodiscard]] QString RunListHeader();
// One run, tab-separated: run id, bench, model, serial, start, end ("running" while it goes on;
// "-" for an end whose time the store never learnt), how it ended, readings. Times in the
// bench's local time with its offset, to the millisecond.
[[nodiscard]] QString RunListLine(const RunSummary& run);

// The layout of the run's log lines as its record told it; nullopt when it never did.
[[nodiscard]] std::optional<LogLineShape> LogShapeOf(const StoreRun& run);
// A reading of the run as the bench's own log line, in the bytes of its log file: every
// character as its one byte, the line ended by CR LF. Empty for a reading whose text the log
// could not have held (a character above 255: the bench's log refused that line).
[[nodiscard]] QByteArray ExportLine(const LogLineShape& shape, int utcOffsetSeconds,
                                    const StoredReading& reading);

}  // namespace lyr
