#pragma once

#include "lyrlog/console_recorder.h"
#include "lyrlog/lyrlog_options.h"

namespace lyr {

// lyrlog --summary FILE: the figures of a saved log, printed to `out` as SummaryText prints them
// at the end of a run, and with --limits the count outside them, Cp and Cpk. No meter and no
// settings are used. The log's layout is worked out from its lines among those --columns,
// --separator and --decimal admit; lines that could not be read, and a layout that could have
// been another, are told to `notes` (nullptr: not told, for --quiet). A log that cannot be
// read is told by the message box. Gives lyrlog's exit status: ExitEnded once the figures are
// printed, ExitTargetNotOpened for a file that is missing, a folder, unreadable or no log, and
// ExitUsage for a layout no writer makes (a decimal comma with the comma separator).
[[nodiscard]] int PrintLogSummary(const LyrLogOptions& options, IConsoleOutput& out,
                                  IConsoleOutput* notes);

}  // namespace lyr
