// The run report of the Readings window: what it says of the run shown (the run's description,
// the figures and the charts as the window shows them) and its saving as a PDF, which
// run_report.cpp draws.
#include <cerrno>

#include <QChartView>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include "platform/message_box.h"
#include "platform/meter_vocabulary.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"
#include "ui/readings_window/histogram.h"
#include "ui/readings_window/model.h"
#include "ui/readings_window/readings_window.h"
#include "ui/readings_window/whole_file.h"

namespace lyr {

// Builds the report from the log shown (Log(): the reviewed one or the live run's) and the
// description that goes with it. The statistics and capability figures are copied from the labels'
// text, so they say what the window last showed; that is why SaveReport refreshes first.
RunReport CReadingsWindow::ReportOfRun() const {
    const CReadingLog& log = Log();
    const RunDescription& run = m_reviewed ? m_reviewedDescription : m_liveDescription;
    const auto orDash = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    const auto caption = [](unsigned id) { return LoadString(id); };
    // Turns an elapsed time into local time from the log's start: a live log always gets date and
    // time, a reviewed one only what its times carry.
    const auto at = [&log](qint64 elapsedMs) {
        const LocalTime t = LocalTimeFromEpochMs(log.StartMs() + elapsedMs);
        // A log without dates tells the time of day at most; one without times, nothing.
        if (!log.Reviewed() || log.Times() == ReadingTimes::Clock) return FormatLogDateTime(t);
        return log.Times() == ReadingTimes::TimeOfDay ? FormatLogTime(t) : QStringLiteral("-");
    };
    const bool any = !log.Rows().Empty();
    QString count = QString::number(log.Statistics().Count());
    // With a limit above 0 the count reads as count against limit through IDS_PROGRESS_FORMAT;
    // otherwise it is the bare count.
    if (log.Limit() > 0)
        count = LoadString(IDS_PROGRESS_FORMAT).arg(log.Statistics().Count()).arg(log.Limit());
    const QString mark = DecimalMark();
    RunReport report;
    report.Title = LoadString(IDS_REPORT_TITLE);
    report.Subtitle = QFileInfo(log.LogPath()).fileName();
    // Start and End are dashes for an empty log; otherwise End is the last row, at index Total() -
    // 1. The interval is a dash at 0 or below, else one decimal with the window's decimal mark,
    // e.g. 2.5.
    report.Run = {
        {caption(IDS_REPORT_METER), orDash(run.Meter)},
        {caption(IDS_REPORT_PORT), orDash(run.Port)},
        {caption(IDS_REPORT_START), any ? at(0) : QStringLiteral("-")},
        {caption(IDS_REPORT_END),
         any ? at(log.Rows().At(log.Rows().Total() - 1).ElapsedMs()) : QStringLiteral("-")},
        {caption(IDS_REPORT_MODE), orDash(run.Mode)},
        {caption(IDS_REPORT_INTERVAL),
         log.IntervalSeconds() > 0.0
             ? LoadString(IDS_REPORT_SECONDS)
                   .arg(Localized(QString::number(log.IntervalSeconds(), 'f', 1), mark))
             : QStringLiteral("-")},
        {caption(IDS_REPORT_COUNT), count},
        {caption(IDS_REPORT_LOG), orDash(log.LogPath())},
    };
    report.StatisticsHeading = LoadString(IDS_STATISTICS);
    // Caption i is IDS_STAT_COUNT + i, which relies on those string ids being consecutive and in
    // the labels' order.
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        report.Statistics.emplace_back(LoadString(IDS_STAT_COUNT + static_cast<unsigned>(i)),
                                       m_stats[i]->text());
    report.CapabilityHeading = LoadString(IDS_REPORT_CAPABILITY);
    // The limits that judged the run, not the fields' text: a refused pair stays in the fields
    // to be mended, but judged nothing.
    const ValueLimits& limits = log.Limits();
    report.Capability.emplace_back(LoadString(IDS_REPORT_LIMITS),
                                   limits.Any()
                                       ? LoadString(IDS_REPORT_LIMITS_RANGE)
                                             .arg(LimitText(limits.Lower), LimitText(limits.Upper))
                                       : LoadString(IDS_REPORT_NO_LIMIT));
    const unsigned ids[] = {IDS_STAT_OUTSIDE, IDS_STAT_CP, IDS_STAT_CPK};
    for (std::size_t i = 0; i < m_capability.size(); ++i)
        report.Capability.emplace_back(LoadString(ids[i]), m_capability[i]->text());
    // The report refers to the window's own chart view and histogram.
    report.Trend = m_chartView;
    report.Histogram = m_histogram;
    report.Footer =
        LoadString(IDS_REPORT_MADE)
            .arg(QLatin1String(res::kVersionText),
                 FormatLogDateTime(LocalTimeFromEpochMs(QDateTime::currentMSecsSinceEpoch())));
    return report;
}

bool CReadingsWindow::SaveReport(const QString& path, QString* cause) {
    // The figures and the charts as they are now.
    m_chartDirty = true;
    Refresh();
    const QByteArray pdf = RunReportPdf(ReportOfRun());
    // Cleared so that a failed write gives FileFailureCause the reason WriteWholeFile left, not an
    // earlier one; an empty PDF also ends up here.
    errno = 0;
    if (!pdf.isEmpty() && WriteWholeFile(path, pdf)) return true;
    if (cause != nullptr) *cause = FileFailureCause(path, errno);
    return false;
}

QString CReadingsWindow::ProposedReportPath() const {
    QString chart = ProposedChartPath();
    // ProposedChartPath ends in ".png", so "run.log.png" becomes "run.log.pdf".
    chart.chop(4);  // ".png"
    return chart + QStringLiteral(".pdf");
}

void CReadingsWindow::OnSaveReport() {
    QString path =
        QFileDialog::getSaveFileName(this, LoadString(IDS_SAVE_REPORT).remove(u'.'),
                                     ProposedReportPath(), LoadString(IDS_SAVE_REPORT_FILTER));
    if (path.isEmpty()) return;
    // The extension is added unless present in any case: "run" becomes "run.pdf", "RUN.PDF" stays.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    QString cause;
    // A cancelled dialog returns earlier, so a message appears only when a chosen path fails, with
    // the cause SaveReport gave.
    if (!SaveReport(path, &cause)) AfxMessageBox(LoadString(IDS_SAVE_REPORT_FAILED), MB_OK, cause);
}

}  // namespace lyr
