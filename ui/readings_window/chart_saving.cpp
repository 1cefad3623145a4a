// Save Chart of the Readings window: the trend as it is shown, as PNG or SVG, under the name
// proposed beside the run's log.
#include <cerrno>
#include <utility>

#include <QBuffer>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>

#include "platform/message_box.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/readings_window/readings_window.h"
#include "ui/readings_window/whole_file.h"

namespace lyr {

bool CReadingsWindow::SaveChart(const QString& path, QString* cause) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(m_chartView->size());
        svg.setViewBox(m_chartView->rect());
        svg.setTitle(windowTitle());
        // Vector markers in a drawing meant to scale: the light markers' images would be
        // embedded as a picture per point.
        const std::pair<QScatterSeries*, QImage> markers[] = {
            {m_seriesIn, m_seriesIn->lightMarker()},
            {m_seriesHiLo, m_seriesHiLo->lightMarker()},
            {m_seriesNone, m_seriesNone->lightMarker()}};
        for (const auto& [series, image] : markers) series->setLightMarker(QImage());
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            m_chartView->render(&painter);
            drawn = painter.end();
        }
        for (const auto& [series, image] : markers) series->setLightMarker(image);
    } else {
        drawn = m_chartView->grab().save(&buffer, "PNG");
    }
    // The file is written here, not by the image writers, which keep the system's reason to
    // themselves.
    errno = 0;
    if (drawn && WriteWholeFile(path, buffer.data())) return true;
    if (cause != nullptr) *cause = FileFailureCause(path, errno);
    return false;
}

QString CReadingsWindow::ProposedChartPath() const {
    const QFileInfo log(Log().LogPath());
    if (Log().LogPath().isEmpty())
        return QDir::home().filePath(LoadString(IDS_READINGS_TITLE) + QStringLiteral(".png"));
    return log.dir().filePath(log.completeBaseName() + QStringLiteral(".png"));
}

void CReadingsWindow::OnSaveChart() {
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, LoadString(IDS_SAVE_CHART).remove(u'.'),
                                                ProposedChartPath(),
                                                LoadString(IDS_SAVE_CHART_FILTER), &filter);
    if (path.isEmpty()) return;
    const bool svg = filter.contains(QStringLiteral("svg"));
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    QString cause;
    if (!SaveChart(path, &cause)) AfxMessageBox(LoadString(IDS_SAVE_CHART_FAILED), MB_OK, cause);
}

}  // namespace lyr
