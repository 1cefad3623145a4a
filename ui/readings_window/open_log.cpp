/*
 * Opens a saved reading log in two steps, each on its own QThread: a preview of the first lines,
 * then the whole read into a new CReadingLog. Open starts the preview. Its thread's finished
 * signal runs PreviewFinished on the owner's thread, which reports failures, asks the chooser when
 * the layout is ambiguous, and calls StartReading. ReadFinished then hands the log to the Opened
 * callback. The threads write m_preview, m_log and m_result, and these are read only after Join.
 * Cancelling and progress go through the atomics m_cancel, m_done and m_total, which a timer
 * polls. m_step refuses a second Open until the current one is back to Idle.
 */
#include "ui/readings_window/open_log.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include "platform/message_box.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// As often as the window's other figures are refreshed.
constexpr int kProgressMs = 200;

}  // namespace

// The label, progress bar and button become children of m_bar once they are added to its layout.
CLogOpener::CLogOpener(QWidget* window, Opened opened)
    : m_opened(std::move(opened)),
      m_bar(new QWidget(window)),
      m_label(new QLabel),
      m_progress(new QProgressBar),
      m_cancelButton(new QPushButton(LoadString(IDS_CANCEL))) {
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Per mille, so 1000 means read whole.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    row->addWidget(m_label);
    row->addWidget(m_progress, 1);
    row->addWidget(m_cancelButton);
    m_bar->hide();
    m_progressTimer.setInterval(kProgressMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // Read once, so the check and the division use the same total. For example, 3e9 bytes done
        // of 6e9 gives 500.
        const qint64 total = m_total;
        // Per mille: a file of gigabytes is beyond an int's bytes.
        m_progress->setValue(total > 0 ? static_cast<int>(m_done * 1000 / total) : 0);
    });
}

CLogOpener::~CLogOpener() {
    // The thread writes into members of this object: it ends before they go.
    if (m_thread) {
        // Raised so that a read watching Cancel can end, then waited for.
        m_cancel = true;
        m_thread->wait();
    }
}

LogReadControl CLogOpener::Control() {
    LogReadControl control;
    // The observer is captured now, so SetReadObserver affects only later reads. The lambda runs
    // on the reading thread and touches only atomics and the observer.
    control.Progress = [this, observer = m_observer](qint64 done, qint64 total) {
        m_done = done;
        m_total = total;
        if (observer) observer(done, total);
    };
    control.Cancel = &m_cancel;
    return control;
}

void CLogOpener::RunOffThread(std::function<void()> work, void (CLogOpener::*finished)()) {
    // Any earlier thread has already been joined and reset.
    m_thread.reset(QThread::create(std::move(work)));
    // Queued, so the handler runs on this object's thread and not on the thread that is ending.
    connect(
        m_thread.get(), &QThread::finished, this, [this, finished] { (this->*finished)(); },
        Qt::QueuedConnection);
    // Cleared before starting, so the previous file's figures never show.
    m_done = 0;
    m_total = 0;
    m_progress->setValue(0);
    m_bar->show();
    m_progressTimer.start();
    m_thread->start();
}

void CLogOpener::Join() {
    // The thread has finished, so the wait returns at once. After it, the members the thread wrote
    // can be read.
    m_thread->wait();
    m_thread.reset();
    m_progressTimer.stop();
}

void CLogOpener::Stop() {
    m_step = Step::Idle;
    m_bar->hide();
    m_path.clear();
}

void CLogOpener::Open(const QString& path, const ValueLimits& limits) {
    // Busy covers Choosing as well, so a second Open is refused while the operator picks a layout.
    if (Busy()) {
        AfxMessageBox(LoadString(IDS_OPEN_LOG_BUSY), MB_OK);
        return;
    }
    m_step = Step::Previewing;
    m_path = path;
    m_limits = limits;
    // Cleared here, so a Cancel from an earlier open does not stop this one.
    m_cancel = false;
    m_preview = LogPreview{};
    m_label->setText(LoadString(IDS_OPEN_LOG_READING).arg(QFileInfo(path).fileName()));
    m_progress->setAccessibleName(m_label->text());
    // The first lines only, so the layout can be asked for before the file is read.
    RunOffThread([this, path, control = Control()] { m_preview = PreviewLog(path, {}, control); },
                 &CLogOpener::PreviewFinished);
}

void CLogOpener::PreviewFinished() {
    // With no thread held, there is nothing to join or report.
    if (!m_thread) return;
    Join();
    const LogPreview preview = std::move(m_preview);
    const QString path = m_path;
    const QString shown = QDir::toNativeSeparators(path);
    // m_cancel is checked as well, so a Cancel that came after the preview completed is still
    // honoured.
    if (m_cancel || preview.Status == LogReadStatus::Cancelled) {
        Stop();
        AfxMessageBox(LoadString(IDS_REVIEW_CANCELLED), MB_OK);
        return;
    }
    if (preview.Status == LogReadStatus::Failed) {
        Stop();
        AfxMessageBox(LoadString(IDS_REVIEW_CANNOT_OPEN).arg(shown), MB_OK,
                      FileFailureCause(path, preview.Error));
        return;
    }
    if (preview.Status == LogReadStatus::NotALog || preview.Guess.Candidates.empty()) {
        Stop();
        AfxMessageBox(LoadString(IDS_REVIEW_NOT_A_LOG).arg(shown), MB_OK);
        return;
    }
    // A single fitting layout is read at once, without asking.
    if (!preview.Guess.Ambiguous) {
        StartReading(LogLayoutHint::Exactly(preview.Guess.Candidates.front()));
        return;
    }
    // Asked with nothing read meanwhile; a second Open is refused while the operator chooses.
    m_step = Step::Choosing;
    m_bar->hide();
    // With no chooser set, an ambiguous file is dropped without a message.
    const std::optional<LogLayout> chosen =
        m_choose ? m_choose(preview.FirstLines, preview.Guess.Candidates) : std::nullopt;
    if (!chosen) {
        Stop();
        return;
    }
    StartReading(LogLayoutHint::Exactly(*chosen));
}

void CLogOpener::StartReading(const LogLayoutHint& hint) {
    m_step = Step::Reading;
    // A fresh log for each read, carrying the limits given to Open.
    m_log = std::make_unique<CReadingLog>();
    m_log->SetLimits(m_limits);
    m_result = LogReadResult{};
    RunOffThread([this, path = m_path, hint,
                  control = Control()] { m_result = ReadLog(path, *m_log, hint, control); },
                 &CLogOpener::ReadFinished);
}

void CLogOpener::ReadFinished() {
    if (!m_thread) return;
    Join();
    // Taken before Stop, which clears m_path and leaves the opener idle before any message or
    // callback.
    std::unique_ptr<CReadingLog> log = std::move(m_log);
    const LogReadResult result = std::move(m_result);
    const QString path = m_path;
    const QString shown = QDir::toNativeSeparators(path);
    Stop();
    switch (result.Status) {
        case LogReadStatus::Cancelled:
            AfxMessageBox(LoadString(IDS_REVIEW_CANCELLED), MB_OK);
            return;
        case LogReadStatus::Failed:
            AfxMessageBox(LoadString(IDS_REVIEW_CANNOT_OPEN).arg(shown), MB_OK,
                          FileFailureCause(path, result.Error));
            return;
        case LogReadStatus::NotALog:
            AfxMessageBox(LoadString(IDS_REVIEW_NOT_A_LOG).arg(shown), MB_OK);
            return;
        case LogReadStatus::Read:
            break;
    }
    // The log is opened even when some lines could not be read; the message about them comes
    // afterwards.
    m_opened(std::move(log), path);
    if (result.Unreadable == 0) return;
    // None is left out silently: how many, and the first of them with their line numbers.
    QStringList named;
    // Only the lines in FirstUnreadable are named. Unreadable and Lines give the full counts.
    for (const UnreadableLine& line : result.FirstUnreadable)
        named << LoadString(IDS_REVIEW_UNREADABLE_LINE).arg(line.Line).arg(line.Text);
    AfxMessageBox(LoadString(IDS_REVIEW_UNREADABLE).arg(result.Unreadable).arg(result.Lines), MB_OK,
                  named.join(u'\n'));
}

}  // namespace lyr
