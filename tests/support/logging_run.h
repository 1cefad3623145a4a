#pragma once

// A logging run at the level of the libraries, driven as the program drives it: the run object
// (CLoggingRun) with its thread on a real pty, the text log recorder, and a recording view that
// counts what is shown and saved. The test thread is the run's thread; waiting here runs its
// Qt event loop (the test binary makes a QCoreApplication).

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/serial_device.h"
#include "record/setting_data.h"
#include "run/logging_run.h"
#include "run/recorders.h"
#include "run/run_plan.h"
#include "support/event_loop.h"
#include "support/fake_port_enumerator.h"
#include "support/process_figures.h"
#include "support/run_message_log.h"
#include "support/selected_port.h"

namespace lyr::test {

using Clock = std::chrono::steady_clock;

inline long long MsSince(Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

// The lines of a text log (CR LF ends each); `torn` is set when the file does not end with a
// line end or holds a bare LF, i.e. a line was cut.
struct LogContent {
    QStringList lines;
    bool torn = false;
};
inline LogContent ReadLog(const QString& path) {
    LogContent out;
    if (path.isEmpty()) return out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return out;
    out.torn = !bytes.endsWith("\r\n") || bytes.count("\n") != bytes.count("\r\n");
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    out.lines = lines;
    return out;
}

// A line with the number first and a value after it (the layout with SaveDataIndex on).
inline const QRegularExpression& NumberedLine() {
    static const QRegularExpression layout(QStringLiteral("^(\\d+),[^,]*(,.*)?$"));
    return layout;
}

// A line with number, date, time, value and judgement (SaveDate and SaveTime on as well).
inline const QRegularExpression& NumberedLineWithDateAndTime() {
    static const QRegularExpression layout(
        QStringLiteral("^(\\d+),\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d:\\d\\d,[0-9.E+-]+,(IN|HI|LO)$"));
    return layout;
}

// True when `lines` are the captures 1..lines.size(), each once and in order, each in `layout`
// (whose first group is the number). Reports the first bad line.
inline ::testing::AssertionResult NumberedOnceInOrder(
    const QStringList& lines, const QRegularExpression& layout = NumberedLine()) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = layout.match(lines[i]);
        if (!m.hasMatch() || m.captured(1).toLongLong() != i + 1)
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " is \"" << lines[i].toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// How a LoggingRun's start went: started, ConnectInstrument's failure, or a log file that did not
// open.
enum class StartResult { Started, PortFailed, NoIdentity, LogNotOpened };

inline const char* NameOf(StartResult result) {
    switch (result) {
        case StartResult::Started:
            return "Started";
        case StartResult::PortFailed:
            return "PortFailed";
        case StartResult::NoIdentity:
            return "NoIdentity";
        case StartResult::LogNotOpened:
            return "LogNotOpened";
    }
    return "?";
}
inline void PrintTo(StartResult result, std::ostream* os) { *os << NameOf(result); }

class LoggingRun {
  public:
    LoggingRun(const QString& portName, quint32 baudRate)
        : link(MakeTermiosSerialDevice(), std::make_unique<FakePortEnumerator>()) {
        SelectOnlyPort(link, portName, baudRate);
        // Index, value and judgement, comma separated: one capture per line, easy to check.
        settings.SaveDataIndex = true;
        settings.SaveJudge = true;
        run.AddRecorder(&textLog);
        run.SetView(&view);
        messages.Attach(run, [this](const RunMessageLog::Message& m) {
            if (m.message == WM_MEAS_READING) view.arriving = m.text;
        });
    }

    // StartLogging of a run with interval 0 to the text file `logPath`, planned from `settings`
    // as a program plans it.
    StartResult Start(CaptureMethod mode, const QString& logPath, unsigned countLimit = 1000000) {
        const RunStartOutcome outcome = run.StartLogging(
            MakeRunPlan(settings, {.Mode = mode, .CountLimit = countLimit, .FilePath = logPath}));
        switch (outcome.FailedAt) {
            case RunStartOutcome::Step::Connect:
                return outcome.Connect == ConnectResult::NoIdentity ? StartResult::NoIdentity
                                                                    : StartResult::PortFailed;
            case RunStartOutcome::Step::Target:
                return StartResult::LogNotOpened;
            case RunStartOutcome::Step::None:
                break;
        }
        return StartResult::Started;
    }

    // The operator's Stop, waiting until the run is over. The time until the run was over.
    long long Stop() {
        const auto start = Clock::now();
        if (!run.Active()) return 0;
        if (!run.StopAndWait(RunEnd::Stopped, QEventLoop::AllEvents, 30000))
            ADD_FAILURE() << "the run did not end";
        return MsSince(start);
    }

    // Runs the event loop until `done` holds or `timeoutMs` passed.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
        return RunEventLoopUntil(done, timeoutMs, RunMessageLog::PollMs);
    }
    void PumpFor(int ms) { RunEventLoopFor(ms); }

    // The run's thread; null when no run is going.
    [[nodiscard]] CMeasThread* Thread() const { return run.Thread(); }

    CMeterComm link;
    CSettingData settings;  // the text log's layout, read at each start
    CTextLogRecorder textLog{settings};

    // A Capture-button run whose operator captures every reading shown: each is saved under the
    // next capture number, as the window saves the reading on display.
    bool captureEachShown = false;
    int savedCaptures = 0;  // captures written
    int saveFailures = 0;   // failed saves reported ("Failed to save data.")
    int readingsShown = 0;  // readings shown, captures or not
    QString lastText;       // the text of the last reading shown, as the meter's line gave it
    std::size_t longestText = 0;

  private:
    // The window's part that the tests look at: what is shown, saved and reported.
    class RecordingView final : public IRunView {
      public:
        explicit RecordingView(LoggingRun& owner) : m_owner(owner) {}

        void OnReading(const RunReading& reading) override {
            if (reading.Captured) ++m_owner.savedCaptures;
            if (reading.OfShown) return;
            ++m_owner.readingsShown;
            m_owner.lastText = arriving;
            m_owner.longestText = std::max<std::size_t>(m_owner.longestText,
                                                        static_cast<std::size_t>(arriving.size()));
            // The operator presses Capture once the reading is on display: the click is the
            // next event, after the reading has been handled.
            if (m_owner.captureEachShown && m_owner.run.Plan().Mode == CaptureEnterKey)
                QMetaObject::invokeMethod(
                    &m_owner.run, [this] { CaptureShown(); }, Qt::QueuedConnection);
        }
        void OnSaveFailed(const RunFailure& /*failure*/) override { ++m_owner.saveFailures; }

        QString arriving;  // the text of the reading being handled, from the message tap

      private:
        // Refused by the run's own rule, as the window refuses it.
        void CaptureShown() {
            CLoggingRun& run = m_owner.run;
            if (!run.Active() || run.CaptureRefusal() != 0) return;
            (void)run.Capture();
        }

        LoggingRun& m_owner;
    };
    RecordingView view{*this};

  public:
    RunMessageLog messages;  // every message of the thread, as the run received it
    // Declared last: a run still going ends when it goes, telling the recorders and the view.
    CLoggingRun run{link};
};

}  // namespace lyr::test
