#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include "lab/lab_model.h"

namespace lyr {

// The Lab's columns, in the order the window and lyrlog --lab show them.
enum class LabColumn {
    Bench,
    Model,
    Serial,
    State,
    Alert,  // beside the state: a run that ended with an error is what a supervisor looks for
    Reading,
    Judgement,
    Readings,
    Received,  // the readings of the run the Lab took, and how many it missed between them
    Yield,
    Rate,
    RunEnded,  // how and when the run ended
    LastMessage,
};
inline constexpr int kLabColumns = static_cast<int>(LabColumn::LastMessage) + 1;

[[nodiscard]] QString LabColumnTitle(LabColumn column);

// How long ago, in the two largest units: "42 s", "3 min 5 s", "2 h 10 min", "4 d 3 h".
[[nodiscard]] QString FormatAge(qint64 ms);

// The longest text a cell shows of a bench's name or a payload's text; the tool tip shows more.
inline constexpr int kLabCellChars = 40;
inline constexpr int kLabTipChars = 300;

// A cell's text at `nowMs`, with `decimalMark` in its figures. "-" where there is nothing to
// show yet (no reading, no yield, no message since the Lab started). Texts from the benches
// with their control characters escaped and cut to kLabCellChars (ShownText).
[[nodiscard]] QString LabCellText(const LabBench& bench, LabColumn column, qint64 nowMs,
                                  QStringView decimalMark = u".");
// A cell's tool tip: the whole text where the cell may be cut, and for the bench its host,
// port, log and run, what a second source on its topics looks like, what the yield is of.
[[nodiscard]] QString LabCellTip(const LabBench& bench, LabColumn column, qint64 nowMs);
// What a column sorts by: numbers as numbers (an unknown one last), the state in its order
// (running, waiting, idle, offline, unknown), text as text.
[[nodiscard]] QVariant LabSortKey(const LabBench& bench, LabColumn column, qint64 nowMs);

// The link's line: "Broker mqtt://...: connected", and the benches and ignored messages.
[[nodiscard]] QString LabLinkText(const CLabModel& model);
[[nodiscard]] QString LabCountsText(const CLabModel& model);

// The whole table as lyrlog --lab prints it: the link's and the counts' lines, then a line per
// bench in columns that line up on a terminal (wide characters take two columns), benches in
// name order.
[[nodiscard]] QStringList LabTableLines(const CLabModel& model, qint64 nowMs);

}  // namespace lyr
