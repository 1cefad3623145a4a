#include "lyrlog/reading_summary.h"

#include <cmath>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Values in the meters' own notation (1.0123E-03); "-" where there is none.
QString FormatValue(double value) {
    return std::isfinite(value) ? QString::number(value, 'E', 4) : QStringLiteral("-");
}

}  // namespace

QString SummaryText(const CRunStatistics& figures) {
    const double yield = figures.YieldPercent();
    return LoadString(IDS_LYRLOG_SUMMARY)
        .arg(QString::number(figures.Count()), FormatValue(figures.Min()),
             FormatValue(figures.Max()), FormatValue(figures.Mean()),
             FormatValue(figures.StandardDeviation()), QString::number(figures.HiCount()),
             QString::number(figures.InCount()), QString::number(figures.LoCount()),
             std::isfinite(yield) ? QString::number(yield, 'f', 1) + QStringLiteral(" %")
                                  : QStringLiteral("-"));
}

}  // namespace lyr
