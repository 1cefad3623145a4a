#pragma once

#include <QString>

#include "measure/reading_log.h"

namespace lyr {

// The figures of a run's shown readings as printed when the run ends: how many, the spread of
// the values that read as numbers (a no-value marker or an overload text counts, but has no
// value), and the comparator's judgements. The figures are the Readings window's own
// (CRunStatistics); this is only their printed form: the string table's layout with every
// figure filled in, "-" for a figure there is nothing to compute from.
[[nodiscard]] QString SummaryText(const CRunStatistics& figures);

// The summary's lines of a run that published: the readings the broker acknowledged and those
// still waiting in the outbox.
[[nodiscard]] QString PublishSummaryText(qint64 acknowledged, qint64 waiting);

}  // namespace lyr
