#pragma once

#include <optional>

#include <QString>

#include "readings/capability.h"
#include "readings/reading_log.h"

namespace lyr {

// The figures of a run's shown readings as printed when the run ends: how many, the spread of
// the values that read as numbers (a no-value marker or an overload text counts, but has no
// value), and the comparator's judgements. The figures are the Readings window's own
// (CRunStatistics); this is only their printed form: the string table's layout with every
// figure filled in, "-" for a figure there is nothing to compute from.
[[nodiscard]] QString SummaryText(const CRunStatistics& figures);

// The summary's lines of the operator's limits (--limits): the values outside them, Cp and Cpk
// of `figures` (readings/capability.h), two decimals with the point, "-" for a figure that does
// not exist.
[[nodiscard]] QString LimitsSummaryText(const ValueLimits& limits, double outside,
                                        const CRunStatistics& figures);

// What a run that published sums up.
struct PublishFigures {
    qint64 Acknowledged = 0;        // by the broker, an earlier run's among them
    std::optional<qint64> Waiting;  // in the outbox; not known when it did not open
    qint64 Unpublished = 0;         // logged but never published (the outbox full or failing)
    qint64 EarlierUnpublished = 0;  // an earlier run's, told once
};

// The summary's lines of a run that published: the readings the broker acknowledged, those still
// waiting in the outbox ("unknown" when it did not open), and a line of the readings logged but
// not published when there are any.
[[nodiscard]] QString PublishSummaryText(const PublishFigures& figures);

}  // namespace lyr
