#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

class QWidget;

namespace lyr {

// What the Readings window knows of a run beyond its log: the meter (model and serial), the port
// and the capture mode, as the main window describes them when the run starts.
struct RunDescription {
    QString Meter;
    QString Port;
    QString Mode;
};

// A line of a report's table: a caption and its text.
using ReportLine = std::pair<QString, QString>;

// The run report: the run's facts, its statistics, the limits and capability, and the trend and
// the histogram as the window draws them, drawn again at the page's size.
struct RunReport {
    QString Title;
    QString Subtitle;  // the log file's name
    std::vector<ReportLine> Run;
    std::vector<ReportLine> Statistics;
    std::vector<ReportLine> Capability;
    QString CapabilityHeading;
    QString StatisticsHeading;
    QWidget* Trend = nullptr;
    QWidget* Histogram = nullptr;
    QString Footer;
};

// The report as a PDF of A4 pages: one when everything fits, the histogram on a second page
// otherwise. Empty when it could not be drawn.
[[nodiscard]] QByteArray RunReportPdf(const RunReport& report);

}  // namespace lyr
