// A saved log under review in the Readings window: opened by Open Log or a file dropped onto
// the window (read off the window's thread by CLogOpener, open_log.h), shown instead of the live
// run's log, and given back to the live run once one starts.
#include <utility>

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

void CReadingsWindow::ShowLog(const CReadingLog& log) {
    m_model->SetLog(log);
    // Whatever the generations say: another log's chart starts over.
    m_chartGeneration = ~quint64{0};
    m_chartDirty = true;
    m_follow->setChecked(true);
    Refresh();
}

void CReadingsWindow::ShowReviewed(std::unique_ptr<CReadingLog> log, const QString& path,
                                   const RunDescription& description) {
    // A log read with the limits in use has counted every value against them as it came;
    // counting again would be an estimate past the points the trend holds.
    if (log->Limits() != m_liveLog.Limits()) log->SetLimits(m_liveLog.Limits());
    m_reviewed = std::move(log);
    m_reviewedPath = path;
    m_reviewedDescription = description;
    m_liveGeneration = m_liveLog.Generation();
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(LoadString(IDS_REVIEW_TITLE).arg(name));
    m_reviewNote->setText(LoadString(IDS_REVIEW_STATUS).arg(QDir::toNativeSeparators(path)));
    m_reviewNote->show();
    // The review's limits are its own from here on: the fields show them, the line beneath says
    // that a change stays with the review.
    ShowLimits(m_reviewed->Limits());
    UpdateLimitSource();
    ShowLog(*m_reviewed);
}

void CReadingsWindow::ShowLive() {
    setWindowTitle(LoadString(IDS_READINGS_TITLE));
    m_reviewNote->hide();
    // The model lets go of the reviewed rows before they go.
    m_model->SetLog(m_liveLog);
    m_reviewed.reset();
    m_reviewedPath.clear();
    ShowLimits(m_liveLog.Limits());
    UpdateLimitSource();
    ShowLog(m_liveLog);
}

const CReadingLog& CReadingsWindow::Log() const { return m_reviewed ? *m_reviewed : m_liveLog; }

// The window's ways to Open Log: its button, a file dropped onto it.

void CReadingsWindow::OnOpenLog() {
    const QString dir = m_reviewedPath.isEmpty() ? QFileInfo(ProposedChartPath()).path()
                                                 : QFileInfo(m_reviewedPath).path();
    const QString path = QFileDialog::getOpenFileName(this, LoadString(IDS_OPEN_LOG).remove(u'.'),
                                                      dir, LoadString(IDS_OPEN_LOG_FILTER));
    if (!path.isEmpty()) OpenLog(path);
}

void CReadingsWindow::dragEnterEvent(QDragEnterEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) e->acceptProposedAction();
}

void CReadingsWindow::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    e->acceptProposedAction();
    // Opened once the drop is over: the source is not kept waiting by a dialog.
    const QString path = urls.front().toLocalFile();
    QMetaObject::invokeMethod(
        this, [this, path] { OpenLog(path); }, Qt::QueuedConnection);
}

void CReadingsWindow::OpenLog(const QString& path) { m_opener->Open(path, m_liveLog.Limits()); }

}  // namespace lyr
