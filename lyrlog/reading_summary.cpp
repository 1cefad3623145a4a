/*
 * Turns a run's figures into the lines printed when it ends. SummaryText fills the string table's
 * layout from CRunStatistics. LimitsSummaryText adds the count outside the operator's limits and
 * the capability indices. PublishSummaryText reports what publishing reached. The wording comes
 * from LoadString, so it follows the installed translation, while the numbers come from
 * QString::number.
 */
#include "lyrlog/reading_summary.h"

#include <cmath>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

QString SummaryText(const CRunStatistics& figures) {
    // The Readings window's forms, with the point: standard output is read by scripts too.
    const ValueNotation& notation = figures.Notation();
    return LoadString(IDS_LYRLOG_SUMMARY)
        .arg(QString::number(figures.Count()), FormatFigure(figures.Min(), notation),
             FormatFigure(figures.Max(), notation), FormatFigure(figures.Mean(), notation),
             FormatFigure(figures.StandardDeviation(), notation),
             QString::number(figures.HiCount()), QString::number(figures.InCount()),
             QString::number(figures.LoCount()), FormatPercent(figures.YieldPercent()));
}

QString LimitsSummaryText(const ValueLimits& limits, double outside,
                          const CRunStatistics& figures) {
    const auto text = [](double figure) {
        // A non-finite figure (NaN or infinite) prints as "-". Otherwise the figure gets two fixed
        // decimals: 1.3333 prints as "1.33".
        return std::isfinite(figure) ? QString::number(figure, 'f', 2) : QStringLiteral("-");
    };
    const double s = figures.StandardDeviation();
    return LoadString(IDS_LYRLOG_SUMMARY_LIMITS)
        .arg(QString::number(static_cast<qint64>(std::llround(outside))),
             text(CapabilityCp(limits, s)), text(CapabilityCpk(limits, figures.Mean(), s)));
}

QString PublishSummaryText(const PublishFigures& figures) {
    QString text = LoadString(IDS_LYRLOG_SUMMARY_PUBLISHED)
                       .arg(QString::number(figures.Acknowledged),
                            figures.Waiting ? QString::number(*figures.Waiting)
                                            : LoadString(IDS_LYRLOG_WAITING_UNKNOWN));
    // Earlier unpublished readings choose the line that gives both counts. The plain line appears
    // only when this run alone left readings unpublished. With both at zero, no line is added.
    if (figures.EarlierUnpublished > 0)
        text += QLatin1Char('\n') + LoadString(IDS_LYRLOG_SUMMARY_UNPUBLISHED_EARLIER)
                                        .arg(figures.Unpublished)
                                        .arg(figures.EarlierUnpublished);
    else if (figures.Unpublished > 0)
        text +=
            QLatin1Char('\n') + LoadString(IDS_LYRLOG_SUMMARY_UNPUBLISHED).arg(figures.Unpublished);
    return text;
}

}  // namespace lyr
