#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "readings/reading_log.h"
#include "review/log_layout.h"

namespace lyr {

// A line of a log that no reading could be made of: its number in the file (from 1) and its
// text, cut to kShownLineLength characters.
struct UnreadableLine {
    quint64 Line = 0;
    QString Text;
};

inline constexpr std::size_t kNamedUnreadableLines = 5;
inline constexpr qsizetype kShownLineLength = 80;

enum class LogReadStatus : std::uint8_t {
    Read,       // every line of the file was read into the log or counted as unreadable
    Failed,     // the file could not be opened or read on: Error says why
    NotALog,    // no layout reads its first lines (a binary file, another text), or its
                // first megabyte holds no line end
    Cancelled,  // the cancel flag was raised: the reading log holds the file's first part only
};

struct LogReadResult {
    LogReadStatus Status = LogReadStatus::Failed;
    int Error = 0;  // the system's reason (errno) when Failed
    // The layouts that read the first lines: the first is the one the file was read by; more
    // than one are the choices to offer, and Ambiguous says the operator must choose.
    LogLayoutGuess Guess;
    quint64 Lines = 0;     // lines of the file (the last one may lack its line end)
    quint64 Readings = 0;  // lines read into the log
    quint64 Unreadable = 0;
    std::vector<UnreadableLine> FirstUnreadable;  // the first kNamedUnreadableLines of them
    ReadingTimes Times = ReadingTimes::Numbers;

    [[nodiscard]] const LogLayout* Layout() const {
        return Guess.Candidates.empty() ? nullptr : &Guess.Candidates.front();
    }
};

// How a caller off the window's thread follows and stops a read. Progress is called from the
// reading thread now and then (and once at the end) with the bytes read so far and the file's
// size; the read stops soon after Cancel becomes true.
struct LogReadControl {
    std::function<void(qint64 bytesRead, qint64 bytesTotal)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

// Reads the text log at `path` into `log`, whatever layout the writers gave it: the layout is
// worked out from the first lines among those `hint` admits (the guess is in the result), then
// every line becomes a captured reading of `log` with its number, value, judgement and
// temperature, at the time its date and time columns give (elapsed from the first line), or at
// its place in the file where it has no time column. A run appended to the file (the numbers
// starting again at 1) is a gap in the trend. `log` is started (LogPath is `path`), marked
// reviewed and ended; it may belong to any thread while this runs, never to two at once.
// Reads the file in large blocks; memory beyond `log` stays small whatever the file's size.
[[nodiscard]] LogReadResult ReadLog(const QString& path, CReadingLog& log,
                                    const LogLayoutHint& hint = {},
                                    const LogReadControl& control = {});

// The first lines of a log and the layouts that read them, for the window to show before
// (or instead of) reading the whole file.
struct LogPreview {
    LogReadStatus Status = LogReadStatus::Failed;
    int Error = 0;
    QStringList FirstLines;  // up to kPreviewLines, Latin-1, without their line ends
    LogLayoutGuess Guess;
};
inline constexpr int kPreviewLines = 20;
// Reads the file's first megabyte at most, so it takes little time, but as a read of a file
// it belongs off the window's thread all the same (a file on a stalled network share). Progress
// is called once the lines are read; Cancelled when the cancel flag was raised by then.
[[nodiscard]] LogPreview PreviewLog(const QString& path, const LogLayoutHint& hint = {},
                                    const LogReadControl& control = {});

}  // namespace lyr
