/*
 * Turns the Lab model's benches into display text: each cell's text, tool tip and sort key per
 * column, the broker link and count lines, and the whole table as terminal lines. LabCellText is
 * the base. LabCellTip falls back to it for most columns, LabSortKey for the text columns, and
 * LabTableLines calls it for every bench and column before hiding the columns that tell nothing
 * and padding the rest to their widest cell. Every time-dependent value is measured against the
 * caller's nowMs, so one call renders against a single instant.
 */
#include "lab/lab_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Placeholder for a cell with nothing to show. Alert and RunEnded return empty text instead, which
// LabTableLines relies on to hide those columns.
const QString kNothing = QStringLiteral("-");

// Indexed by the LabColumn value, so its order must follow the enum's. Sized by kLabColumns, a
// longer list fails to compile, while a shorter one leaves zero IDs at the end.
constexpr unsigned kTitles[kLabColumns] = {
    IDS_LAB_COL_BENCH,        IDS_LAB_COL_MODEL,   IDS_LAB_COL_SERIAL,    IDS_LAB_COL_STATE,
    IDS_LAB_COL_ALERT,        IDS_LAB_COL_READING, IDS_LAB_COL_JUDGEMENT, IDS_LAB_COL_READINGS,
    IDS_LAB_COL_RECEIVED,     IDS_LAB_COL_YIELD,   IDS_LAB_COL_RATE,      IDS_LAB_COL_RUN_END,
    IDS_LAB_COL_LAST_MESSAGE,
};

// How long a second source on a bench stays in its alert after its last message.
constexpr qint64 kConflictShownMs = 10LL * 60 * 1000;

// Fixed-point text with the '.' swapped for the caller's mark, e.g. Decimal(2.345, 1, u",") gives
// "2,3".
QString Decimal(double value, int decimals, QStringView mark) {
    QString text = QString::number(value, 'f', decimals);
    if (mark != u".") text.replace(QLatin1Char('.'), mark.toString());
    return text;
}

// No shown state gives "-". Idle and offline add their age only when their since-time is positive,
// e.g. idle since 65 s ago formats "1 min 5 s" into the idle-for string.
QString StateText(const LabBench& bench, qint64 nowMs) {
    const std::optional<BenchState> state = bench.ShownState(nowMs);
    if (!state) return kNothing;
    switch (*state) {
        case BenchState::Running:
            return LoadString(IDS_LAB_STATE_RUNNING);
        case BenchState::WaitingForMeter:
            return LoadString(IDS_LAB_STATE_WAITING);
        case BenchState::Idle:
            return bench.IdleSinceMs > 0 ? LoadString(IDS_LAB_STATE_IDLE_FOR)
                                               .arg(FormatAge(nowMs - bench.IdleSinceMs))
                                         : LoadString(IDS_LAB_STATE_IDLE);
        case BenchState::Offline:
            return bench.OfflineSinceMs > 0 ? LoadString(IDS_LAB_STATE_OFFLINE_FOR)
                                                  .arg(FormatAge(nowMs - bench.OfflineSinceMs))
                                            : LoadString(IDS_LAB_STATE_OFFLINE);
    }
    // Reached only for a value outside the four states.
    return kNothing;
}

// A conflict time of 0 means none; otherwise the alert lasts ten minutes, so a conflict 9 min ago
// is shown and one exactly 10 min (600000 ms) ago is not.
bool InConflict(const LabBench& bench, qint64 nowMs) {
    return bench.ConflictMs != 0 && nowMs - bench.ConflictMs < kConflictShownMs;
}

// A live conflict comes first, then a run fault classified by its run-end text, with any other
// faulted end falling back to the start-failed alert. No conflict and no fault gives empty text,
// not "-", so the column can be hidden.
QString AlertText(const LabBench& bench, qint64 nowMs) {
    if (InConflict(bench, nowMs)) return LoadString(IDS_LAB_ALERT_CONFLICT);
    if (!bench.RunFault) return {};
    if (bench.RunEnd == RunEndText(RunEnd::OtherMeter))
        return LoadString(IDS_LAB_ALERT_OTHER_METER);
    if (bench.RunEnd == RunEndText(RunEnd::SaveFailed))
        return LoadString(IDS_LAB_ALERT_SAVE_FAILED);
    return LoadString(IDS_LAB_ALERT_START_FAILED);
}

// How the run ended: its "end", or broken off when its logger went away without one.
QString RunEndedText(const LabBench& bench, qint64 nowMs) {
    if (bench.RunId.isEmpty()) return {};
    QString how;
    qint64 atMs = bench.RunEndedMs;
    // Known ends are checked first and any other non-empty end text counts as failed. Only with no
    // end text does an offline bench mean broken off, aged from when it went offline rather than
    // from RunEndedMs.
    if (bench.RunEnd == RunEndText(RunEnd::CountReached))
        how = LoadString(IDS_LAB_END_COMPLETED);
    else if (bench.RunEnd == RunEndText(RunEnd::Stopped))
        how = LoadString(IDS_LAB_END_STOPPED);
    else if (!bench.RunEnd.isEmpty())
        how = LoadString(IDS_LAB_END_FAILED);
    else if (bench.ShownState(nowMs) == BenchState::Offline) {
        how = LoadString(IDS_LAB_END_BROKEN_OFF);
        atMs = bench.OfflineSinceMs;
    } else {
        // A run still going, with no end and not offline, shows nothing.
        return {};
    }
    // An unknown time (0 or less) shows how the run ended without an age.
    return atMs > 0 ? LoadString(IDS_LAB_END_AGO).arg(how, FormatAge(nowMs - atMs)) : how;
}

QString ReadingsText(const LabBench& bench) {
    if (bench.RunId.isEmpty()) return kNothing;
    // A run that ended before the Lab heard any of its readings: its count is known only when
    // it completed (an interval run's count), not 0.
    if (bench.Readings == 0 && !bench.RunEnd.isEmpty()) {
        return bench.RunEnd == RunEndText(RunEnd::CountReached) && bench.PlannedCount > 0
                   ? QString::number(bench.PlannedCount)
                   : kNothing;
    }
    return QString::number(bench.Readings);
}

QString ReceivedText(const LabBench& bench) {
    if (bench.RunId.isEmpty()) return kNothing;
    // The missed count is shown only when some readings were missed. With none, the bare count is
    // what LabTableLines compares with the Readings cell to hide this column.
    return bench.Missed > 0
               ? LoadString(IDS_LAB_RECEIVED_MISSED).arg(bench.Received).arg(bench.Missed)
               : QString::number(bench.Received);
}

// Sort rank in the state's display order: running 0 through offline 3, with no shown state 4,
// last.
int StateOrder(const LabBench& bench, qint64 nowMs) {
    const std::optional<BenchState> state = bench.ShownState(nowMs);
    if (!state) return 4;
    switch (*state) {
        case BenchState::Running:
            return 0;
        case BenchState::WaitingForMeter:
            return 1;
        case BenchState::Idle:
            return 2;
        case BenchState::Offline:
            return 3;
    }
    return 4;
}

// Columns a terminal gives a character: two for the wide ones of East Asian scripts.
int DisplayWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        // A surrogate pair counts once, through its high half, and as narrow, since only BMP
        // ranges are tested.
        if (!c.isLowSurrogate()) width += wide ? 2 : 1;
    }
    return width;
}

}  // namespace

// The column must lie in 0..kLabColumns-1, since it indexes kTitles directly.
QString LabColumnTitle(LabColumn column) { return LoadString(kTitles[static_cast<int>(column)]); }

// Negative ages clamp to 0 and the rest is truncated to whole seconds. For example, 3725000 ms is
// 3725 s, which is under 86400, so it shows 1 h and 3725 % 3600 / 60 = 2 min.
QString FormatAge(qint64 ms) {
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    if (s < 60) return LoadString(IDS_LAB_AGE_SECONDS).arg(s);
    if (s < 3600) return LoadString(IDS_LAB_AGE_MINUTES).arg(s / 60).arg(s % 60);
    if (s < 86400) return LoadString(IDS_LAB_AGE_HOURS).arg(s / 3600).arg(s % 3600 / 60);
    return LoadString(IDS_LAB_AGE_DAYS).arg(s / 86400).arg(s % 86400 / 3600);
}

QString LabCellText(const LabBench& bench, LabColumn column, qint64 nowMs,
                    QStringView decimalMark) {
    // Model, Serial, Reading and Judgement turn empty text into "-", while the Bench column keeps
    // an empty name as is.
    const auto orNothing = [](const QString& text) { return text.isEmpty() ? kNothing : text; };
    switch (column) {
        case LabColumn::Bench:
            return ShownText(bench.Name, kLabCellChars);
        case LabColumn::Model:
            return orNothing(ShownText(bench.Model, kLabCellChars));
        case LabColumn::Serial:
            return orNothing(ShownText(bench.Serial, kLabCellChars));
        case LabColumn::State:
            return StateText(bench, nowMs);
        case LabColumn::Reading: {
            // The meter's text with the table's decimal mark, as the yield and the rate beside it.
            QString value = bench.LastValue.trimmed();
            if (decimalMark != u".") value.replace(QLatin1Char('.'), decimalMark.toString());
            return orNothing(ShownText(value, kLabCellChars));
        }
        case LabColumn::Judgement:
            return orNothing(bench.LastJudge);
        case LabColumn::Readings:
            return ReadingsText(bench);
        case LabColumn::Received:
            return ReceivedText(bench);
        case LabColumn::RunEnded:
            return RunEndedText(bench, nowMs);
        case LabColumn::Yield:
            return FormatPercent(bench.YieldPercent(), decimalMark);
        case LabColumn::Rate:
            // No readings means no rate: "-", not 0.0.
            return bench.Readings == 0 ? kNothing
                                       : Decimal(bench.ReadingsPerSecond(nowMs), 1, decimalMark);
        case LabColumn::LastMessage:
            // A message time of 0 means no message since the Lab started.
            return bench.LastMessageMs == 0 ? kNothing : FormatAge(nowMs - bench.LastMessageMs);
        case LabColumn::Alert:
            return AlertText(bench, nowMs);
    }
    // Reached only for a value outside the enum.
    return {};
}

// Collects lines per column, then drops empty ones and joins with newlines, so a column with
// nothing to say gives an empty tip.
QString LabCellTip(const LabBench& bench, LabColumn column, qint64 nowMs) {
    QStringList lines;
    switch (column) {
        case LabColumn::Bench: {
            lines.append(ShownText(bench.Name, kLabTipChars));
            // Adds a labelled line only for a non-empty field; the run id is cut to the cell
            // length even here.
            const auto add = [&lines](unsigned id, const QString& text) {
                if (!text.isEmpty()) lines.append(LoadString(id).arg(text));
            };
            add(IDS_LAB_TIP_HOST, bench.Host);
            add(IDS_LAB_TIP_PORT, bench.Port);
            add(IDS_LAB_TIP_LOG, bench.LogPath);
            add(IDS_LAB_TIP_RUN, ShownText(bench.RunId, kLabCellChars));
            break;
        }
        case LabColumn::Alert:
            // A live conflict's tip tells how long ago ConflictMs was; otherwise it repeats the
            // alert cell, which may be empty.
            if (InConflict(bench, nowMs))
                lines.append(
                    LoadString(IDS_LAB_TIP_CONFLICT).arg(FormatAge(nowMs - bench.ConflictMs)));
            else
                lines.append(LabCellText(bench, column, nowMs));
            break;
        case LabColumn::Received:
        case LabColumn::Yield:
            // Received and Yield share one tip, shown only while a run exists: received, missed
            // and the readings count as ReadingsText gives it.
            if (!bench.RunId.isEmpty())
                lines.append(LoadString(IDS_LAB_TIP_RECEIVED)
                                 .arg(bench.Received)
                                 .arg(bench.Missed)
                                 .arg(ReadingsText(bench)));
            break;
        case LabColumn::Model:
        case LabColumn::Serial:
        case LabColumn::Reading: {
            // The uncut source texts, trimmed, at the longer tip limit. The Reading tip keeps the
            // meter's own '.' rather than the table's mark.
            const QString& text = column == LabColumn::Model    ? bench.Model
                                  : column == LabColumn::Serial ? bench.Serial
                                                                : bench.LastValue;
            lines.append(ShownText(text.trimmed(), kLabTipChars));
            break;
        }
        default:
            // Other columns repeat the cell text with the default '.' mark.
            lines.append(LabCellText(bench, column, nowMs));
            break;
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QVariant LabSortKey(const LabBench& bench, LabColumn column, qint64 nowMs) {
    // Infinity puts an unknown Reading or LastMessage after every known value in ascending order.
    constexpr double kUnknown = std::numeric_limits<double>::infinity();
    switch (column) {
        case LabColumn::State:
            return StateOrder(bench, nowMs);
        case LabColumn::Readings:
            return bench.Readings;
        case LabColumn::Received:
            return bench.Received;
        case LabColumn::Yield: {
            const double yield = bench.YieldPercent();
            // An unknown (NaN) yield sorts as -1, before any yield of 0 or more rather than last.
            return std::isnan(yield) ? -1.0 : yield;
        }
        case LabColumn::Rate:
            return bench.ReadingsPerSecond(nowMs);
        case LabColumn::LastMessage:
            // Sorts by age, so the most recent message ranks lowest.
            return bench.LastMessageMs == 0 ? kUnknown
                                            : static_cast<double>(nowMs - bench.LastMessageMs);
        case LabColumn::Reading: {
            bool ok = false;
            // Parsed with '.' as the meter sent it; text that is not a number sorts as unknown.
            const double value = bench.LastValue.trimmed().toDouble(&ok);
            return ok ? value : kUnknown;
        }
        default:
            // Text columns sort by their cell text with the default mark.
            return LabCellText(bench, column, nowMs);
    }
}

QString LabLinkText(const CLabModel& model) {
    // Each link state formats the broker URL into its string; Away adds the link detail.
    switch (model.Link()) {
        case LabLink::Connecting:
            return LoadString(IDS_LAB_BROKER_CONNECTING).arg(model.BrokerUrl());
        case LabLink::Connected:
            return LoadString(IDS_LAB_BROKER_CONNECTED).arg(model.BrokerUrl());
        case LabLink::Away:
            return LoadString(IDS_LAB_BROKER_AWAY).arg(model.BrokerUrl(), model.LinkDetail());
    }
    return {};
}

QString LabCountsText(const CLabModel& model) {
    QString text = LoadString(IDS_LAB_COUNTS).arg(model.Benches().size()).arg(model.Ignored());
    // The over-limit part appears only when positive, with '+' when the model capped its count,
    // e.g. a capped 3 reads "3+".
    if (model.OverLimit() > 0) {
        QString over = QString::number(model.OverLimit());
        if (model.OverLimitCapped()) over += QLatin1Char('+');
        text += LoadString(IDS_LAB_COUNTS_OVER).arg(model.MaxBenches()).arg(over);
    }
    return text;
}

QStringList LabTableLines(const CLabModel& model, qint64 nowMs) {
    std::vector<const LabBench*> benches;
    for (const auto& bench : model.Benches()) benches.push_back(bench.get());
    // Name order is QString's operator<, which compares UTF-16 code units, not locale order.
    std::sort(benches.begin(), benches.end(),
              [](const LabBench* a, const LabBench* b) { return a->Name < b->Name; });
    // Nothing a bench sent reaches the terminal as is (LabCellText escapes it), and no line
    // is longer than its cells at their longest.
    std::vector<QStringList> rows;
    // Row 0 is the header and bench rows follow, each with all kLabColumns cells.
    QStringList header;
    for (int c = 0; c < kLabColumns; ++c) header.append(LabColumnTitle(static_cast<LabColumn>(c)));
    rows.push_back(header);
    for (const LabBench* bench : benches) {
        QStringList cells;
        for (int c = 0; c < kLabColumns; ++c)
            cells.append(LabCellText(*bench, static_cast<LabColumn>(c), nowMs));
        rows.push_back(cells);
    }
    // A terminal is 80 to 100 columns wide: a column that tells nothing of any bench is left
    // out. The run-error and run-end columns are empty unless a run failed or ended; the
    // received readings say nothing new while the Lab missed none of any bench's.
    const auto tellsNothing = [&rows](int c) {
        const auto column = static_cast<LabColumn>(c);
        return std::all_of(rows.begin() + 1, rows.end(), [c, column](const QStringList& row) {
            // Received is hidden only while its cell matches the Readings cell on every bench,
            // e.g. both "12"; a missed count adds text and shows the column.
            if (column == LabColumn::Received)
                return row[c] == row[static_cast<int>(LabColumn::Readings)];
            return (column == LabColumn::Alert || column == LabColumn::RunEnded) &&
                   row[c].isEmpty();
        });
    };
    // Shown columns keep enum order. With no benches, all_of over no rows is true, so Alert,
    // RunEnded and Received are hidden; no other column ever is.
    std::vector<int> shown;
    for (int c = 0; c < kLabColumns; ++c)
        if (!tellsNothing(c)) shown.push_back(c);
    // Widths cover the header and hidden columns alike; only the shown ones are used.
    std::vector<int> widths(kLabColumns, 0);
    for (const QStringList& row : rows)
        for (int c = 0; c < kLabColumns; ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    // The link and counts lines, then a blank line, come before the header.
    QStringList lines{LabLinkText(model), LabCountsText(model), QString()};
    for (const QStringList& row : rows) {
        QString line;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int c = shown[i];
            line += row[c];
            // Each cell is padded to its column's widest plus two spaces, with no padding after
            // the last shown cell, e.g. widest 7 and a 5-wide cell gets 4 spaces.
            if (i + 1 < shown.size())
                line += QString(widths[c] - DisplayWidth(row[c]) + 2, QLatin1Char(' '));
        }
        // Trimming drops the padding left behind when the last shown cells are empty.
        lines.append(line.trimmed());
    }
    return lines;
}

}  // namespace lyr
