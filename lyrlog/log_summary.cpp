/*
 * Reads a saved log line by line into a CReadingLog that keeps only its running figures, then
 * prints the summary and, with limits, the limits line to `out`. ReadLog reports whether the file
 * was a log, how many lines it could not read and which layouts fit, and the two helpers turn the
 * last two into notes. Any read failure ends with a message box and an exit status before anything
 * is printed.
 */
#include "lyrlog/log_summary.h"

#include "lyrlog/reading_summary.h"
#include "platform/message_box.h"
#include "record/failure_causes.h"
#include "record/log_format.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "review/log_reader.h"

namespace lyr {

namespace {

// Nothing is told when every line was read; otherwise the count out of all lines comes first, then
// each line kept in FirstUnreadable with its number and text.
void TellUnreadable(const LogReadResult& result, IConsoleOutput& notes) {
    if (result.Unreadable == 0) return;
    notes.Line(LoadString(IDS_LYRLOG_LINES_UNREADABLE)
                   .arg(QString::number(result.Unreadable), QString::number(result.Lines)));
    for (const UnreadableLine& line : result.FirstUnreadable)
        notes.Line(
            LoadString(IDS_LYRLOG_UNREADABLE_LINE).arg(QString::number(line.Line), line.Text));
}

void TellAmbiguity(const LogLayoutGuess& guess, IConsoleOutput& notes) {
    if (!guess.Ambiguous) return;
    QStringList others;
    // Starts at 1 because the front candidate is the layout the log was read with; the rest are
    // listed as alternatives.
    for (std::size_t i = 1; i < guess.Candidates.size(); ++i)
        others.append(LayoutOptionsText(guess.Candidates[i]));
    notes.Line(
        LoadString(IDS_LYRLOG_LAYOUT_AMBIGUOUS)
            .arg(LayoutOptionsText(guess.Candidates.front()), others.join(QStringLiteral("; "))));
}

}  // namespace

int PrintLogSummary(const LyrLogOptions& options, IConsoleOutput& out, IConsoleOutput* notes) {
    const LogLayoutHint hint = LayoutHintOf(options);
    // Checked only when both marks were typed, e.g. --decimal comma --separator comma, and refused
    // before the file is opened.
    if (hint.Separator && hint.Decimal && !IsSplittableLogFormat(*hint.Decimal, *hint.Separator)) {
        AfxMessageBox(LoadString(IDS_LYRLOG_LOG_FORMAT), MB_OK);
        return ExitUsage;
    }
    const QString& path = *options.Summary;
    // Only the figures are wanted, and they are computed as the lines come (the limits set
    // first, so the count outside is exact): the table and the trend keep next to nothing.
    CReadingLog log(1, 1);
    if (options.Limits) log.SetLimits(*options.Limits);
    const LogReadResult result = ReadLog(path, log, hint);
    switch (result.Status) {
        case LogReadStatus::Read:
            break;
        case LogReadStatus::NotALog:
            AfxMessageBox(LoadString(IDS_LYRLOG_NOT_A_LOG).arg(path), MB_OK);
            return ExitTargetNotOpened;
        case LogReadStatus::Failed:
        // A cancelled read is told the same way as a failed one, with the cause worked out from
        // the path and the error.
        case LogReadStatus::Cancelled:
            AfxMessageBox(
                LoadString(IDS_LYRLOG_LOG_UNREADABLE).arg(ReadFailureCause(path, result.Error)),
                MB_OK);
            return ExitTargetNotOpened;
    }
    if (notes != nullptr) {
        TellAmbiguity(result.Guess, *notes);
        TellUnreadable(result, *notes);
    }
    out.Line(SummaryText(log.Statistics()));
    if (options.Limits)
        out.Line(LimitsSummaryText(log.Limits(), log.OutsideCount(), log.Statistics()));
    return ExitEnded;
}

}  // namespace lyr
