#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "readings/reading_log.h"
#include "review/log_reader.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QWidget;

namespace lyr {

// Open Log of the Readings window: a saved log's first lines looked at and the whole file read,
// each on a thread of its own, never on the window's (a file on a stalled share, or of
// gigabytes, would freeze the window and a live run's captures with it). Between the two, on
// the window's thread, the operator is asked for the layout where two read the lines equally
// well. A bar with the progress and Cancel shows while a file is read.
class CLogOpener final : public QObject {
  public:
    // Given the log once it has been read whole, on the window's thread.
    using Opened = std::function<void(std::unique_ptr<CReadingLog> log, const QString& path)>;
    // Picks a layout among `candidates` for `lines`; nullopt: the operator cancelled.
    using LayoutChooser = std::function<std::optional<LogLayout>(
        const QStringList& lines, const std::vector<LogLayout>& candidates)>;
    // Called on the reading thread wherever the read reports its progress (once after the
    // first lines, then now and then through the file), with the bytes read and the file's
    // size: a test holds a read in its middle with it.
    using ReadObserver = std::function<void(qint64 done, qint64 total)>;

    // `window` parents the bar.
    CLogOpener(QWidget* window, Opened opened);
    ~CLogOpener() override;
    CLogOpener(const CLogOpener&) = delete;
    CLogOpener& operator=(const CLogOpener&) = delete;

    // The progress bar, its label and Cancel, hidden while nothing is read.
    [[nodiscard]] QWidget* Bar() const { return m_bar; }
    [[nodiscard]] QProgressBar* Progress() const { return m_progress; }
    [[nodiscard]] QPushButton* CancelButton() const { return m_cancelButton; }

    // Begins opening `path`, its readings counted against `limits`; returns at once. While an
    // opening is under way another is refused with a message.
    void Open(const QString& path, const ValueLimits& limits);
    [[nodiscard]] bool Busy() const { return m_step != Step::Idle; }
    void Cancel() { m_cancel = true; }
    void SetChooser(LayoutChooser chooser) { m_choose = std::move(chooser); }
    // Takes effect from the next Open.
    void SetReadObserver(ReadObserver observer) { m_observer = std::move(observer); }

  private:
    enum class Step : std::uint8_t { Idle, Previewing, Choosing, Reading };

    // Runs `work` on a new thread; `finished` on this thread once it has ended.
    void RunOffThread(std::function<void()> work, void (CLogOpener::*finished)());
    // Waits for the thread that has just finished, and lets it go.
    void Join();
    void PreviewFinished();
    void StartReading(const LogLayoutHint& hint);
    void ReadFinished();
    // Back to idle, the bar hidden.
    void Stop();
    [[nodiscard]] LogReadControl Control();

    Opened m_opened;
    LayoutChooser m_choose;
    ReadObserver m_observer;
    Step m_step = Step::Idle;
    QString m_path;
    ValueLimits m_limits;
    // The thread that reads, and what it reads into: the thread's alone until it has finished.
    std::unique_ptr<QThread> m_thread;
    LogPreview m_preview;
    std::unique_ptr<CReadingLog> m_log;
    LogReadResult m_result;
    std::atomic<bool> m_cancel = false;
    std::atomic<qint64> m_done = 0;
    std::atomic<qint64> m_total = 0;
    QTimer m_progressTimer;  // shows the progress while the thread reads
    QWidget* m_bar;          // owned by the window once placed in its layout
    QLabel* m_label;
    QProgressBar* m_progress;
    QPushButton* m_cancelButton;
};

}  // namespace lyr
