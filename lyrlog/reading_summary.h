#pragma once

#include <QString>

#include "measure/capability.h"
#include "measure/reading_log.h"

namespace lyr {

// The figures of a run's shown readings as printed when the run ends: how many, the spread of
// the values that read as numbers (a no-value marker or an overload text counts, but has no
// value), and the comparator's judgements. The figures are the Readings window's own
// (CRunStatistics); this is only their printed form: the string table's layout with every
// figure filled in, "-" for a figure there is nothing to compute from.
[[nodiscard]] QString SummaryText(const CRunStatistics& figures);

// The summary's lines of the operator's limits (--limits): the values outside them, Cp and Cpk
// of `figures` (measure/capability.h), two decimals with the point, "-" for a figure that does
// not exist.
[[nodiscard]] QString LimitsSummaryText(const ValueLimits& limits, double outside,
                                        const CRunStatistics& figures);

// The summary's lines of a run that published: the readings the broker acknowledged and those
// still waiting in the outbox.
[[nodiscard]] QString PublishSummaryText(qint64 acknowledged, qint64 waiting);

}  // namespace lyr
