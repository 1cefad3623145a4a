#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QTimer>

#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/meter_vocabulary.h"
#include "publish/publish_recorder.h"
#include "readings/reading_log.h"
#include "record/port_identity.h"
#include "record/setting_data.h"
#include "record/text_log.h"
#include "run/logging_run.h"
#include "run/recorders.h"
#include "ui/framework/dialog.h"
#include "ui/framework/wait_cursor.h"
#include "ui/readings_window/run_report.h"

class QAction;
class QContextMenuEvent;
class QLabel;

namespace lyr {

class CReadingsWindow;
class CLabWindow;

// Where a run stands, as the status line below the window's controls shows it.
enum class RunState { Idle, Starting, Running, Holding, WaitingForMeter, Stopping };

// The main window: the settings, the operator's choices and the reading on display. It is the
// view of its run (m_run), which owns the measurement thread and feeds the recorders the window
// picks: the text log, the spreadsheet and the reading log of the Readings window. Its files,
// one concern each, are in ui/main_window/ (construction, settings, run control, the run's
// messages, menus, status line, link line, publishing); the Readings window's part is in
// ui/main_window/readings_placement.cpp.
class CLyrSampleDlg : public CDialog, public IRunView {
  public:
    CLyrSampleDlg();
    // A window whose settings live in `settingsFile` instead of "LyrSample.ini" beside the
    // program (tests and tools running several windows side by side).
    explicit CLyrSampleDlg(const QString& settingsFile);
    ~CLyrSampleDlg() override;

    // Stops a run (waiting for its thread to end), saves the settings and takes the window down.
    bool DestroyWindow() override;

    // The capture method chosen with the radio buttons, as last exchanged.
    [[nodiscard]] CaptureMethod ChosenMethod() const { return CaptureMethodOf(m_nCaptureMethod); }

    // ---- Status line (below the specified controls; the window is that much taller) ----
    // Shows `state` with the port, the meter, the target, what was written and the time. A run
    // that loses its meter (a reconnect) says so with RunState::WaitingForMeter; its next
    // reading sets Running again.
    void SetRunState(RunState state);
    [[nodiscard]] RunState GetRunState() const { return m_runState; }
    // The status line's whole text (the label may show it shortened).
    [[nodiscard]] QString StatusText() const;
    // The status line in its three parts: state, port, meter and a note (always shown whole);
    // the file or document (shortened first); the count written and the time.
    struct StatusParts {
        QStringList head;
        QString file;
        QStringList tail;
        // The text shown in `room` pixels.
        [[nodiscard]] QString Fit(const QFontMetrics& metrics, int room) const;
    };
    [[nodiscard]] StatusParts StatusLineParts() const;
    // The meter identified at the last start ("LYR102 A1234567"); empty before.
    [[nodiscard]] QString MeterOfRun() const;
    // A note in the status line after the meter; `forMs` > 0 takes it away after that time,
    // otherwise the next Start does.
    void ShowNote(const QString& text, int forMs = 0);
    static constexpr int kCaptureNoteMs = 4000;

    // ---- Run control ----
    void OnBnClickedStart();
    void OnBnClickedStop();
    void OnBnClickedCapture();
    void OnBnClickedMonitor();
    void OnBnClickedRadio();
    void OnBnClickedBrowse();
    [[nodiscard]] bool StartLogging(CaptureMethod mode);
    bool StopLogging();
    void EnableControls(bool bEnable, bool bMonitor);
    // The caption of the value frame with the reading number: "Measurement Value No.3".
    [[nodiscard]] static QString NumberedCaption(int number);

    // ---- Menu and context-menu commands ----
    void OnMenuSettings();
    void OnMenuCommTest();
    void OnMenuAbout();
    // Shows the Readings window (made on first use) and brings it to the front.
    void OnMenuReadings();
    // The Publishing dialog (greyed during a run, as the settings are).
    void OnMenuPublishing();
    // Shows the Lab window (made, and connected to the publishing settings' broker, on first use).
    void OnMenuLab();
    void OnSysCommand(unsigned id);

    // ---- Publishing (a section of its own in the settings file) ----
    // What the Publishing dialog's OK does with its settings: they become the window's, are
    // written at exit, make the recorder again and the Lab window follow them.
    void UsePublishSettings(const PublishSettings& settings);
    [[nodiscard]] const PublishSettings& PublishSettingsInUse() const { return m_publishSettings; }
    // The publishing recorder of the settings (none when publishing is off); made at the start
    // of the program and after the dialog, never during a run.
    void ApplyPublishing();
    // Makes the recorder again when the bench is named after the port and the port is not the
    // one it was made for; called at each Start.
    void NameBenchAfterPort();
    [[nodiscard]] CPublishRecorder* Publisher() const { return m_pPublisher.get(); }
    // The status line's part on the broker ("Broker: connected"); empty when not publishing.
    [[nodiscard]] QString BrokerStatusText() const;

    // ---- What the run tells its view: the window's part of the thread's messages ----
    void OnIdentity(const QString& model, const QString& serial) override;  // WM_MEAS_IDENTITY
    void OnMeterConnected(RunPlan& plan, const QString& identity) override;
    void OnSlowOpen(bool begins) override;
    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    void OnReading(const RunReading& reading) override;  // WM_MEAS_READING, once saved
    void OnHold(bool holding, bool afterCapture) override;
    void OnMeasLimit() override;  // WM_MEAS_LIMIT
    void OnSaveFailed(const RunFailure& failure) override;
    void OnStopped() override;                 // WM_MEAS_STOP_RETRY
    void OnMeterLost() override;               // WM_MEAS_LINK_LOST
    void OnMeterBack() override;               // WM_MEAS_LINK_BACK
    void OnMeterSilent(bool silent) override;  // WM_MEAS_METER_SILENT
    void OnOtherMeter(const QString& model, const QString& serial) override;  // WM_MEAS_OTHER_METER
    void OnRunEnded(RunEnd why) override;

    // The state of the meter's link below the window's controls ("Meter disconnected: ...");
    // an empty text takes the line away and the window back to its own size.
    void ShowLinkState(const QString& text);
    [[nodiscard]] QString LinkStateText() const;

    void SetCaptions();

    // The judgement colour of a judgement text: exactly "IN" green, exactly "HI" or "LO" red,
    // anything else white.
    [[nodiscard]] static JudgeColor JudgeColorOf(const QString& judge);

    // ---- What tests and benchmarks look at ----
    // Read-only views of the window's state; the operator's choices are made with the controls
    // (and UpdateData), as an operator makes them.
    [[nodiscard]] const QString& ValueText() const { return m_strValue; }  // value on display
    [[nodiscard]] const QString& JudgeText() const { return m_strJudge; }  // "--" when none
    // The log file path, the interval (s), the number of times and the save target (0 text
    // file, 1 spreadsheet) as last exchanged with the controls.
    [[nodiscard]] const QString& FilePath() const { return m_strFilePath; }
    [[nodiscard]] double Interval() const { return m_dInterval; }
    [[nodiscard]] unsigned Times() const { return m_nTimes; }
    [[nodiscard]] SaveTarget ChosenTarget() const { return SaveTargetOf(m_nSaveTarget); }
    // The settings record the window runs with. A test may change it as the Capture Settings
    // and Communication Test dialogs would.
    [[nodiscard]] CSettingData& Settings() { return m_settings; }
    // The run. Its thread reports to it, and so may a test that plays the thread.
    [[nodiscard]] CLoggingRun& Run() { return m_run; }
    [[nodiscard]] const CLoggingRun& Run() const { return m_run; }
    // Every reading of the run, as the Readings window shows them.
    [[nodiscard]] const CReadingLog& ReadingLog() const { return m_readingLog; }
    // The status line's label; the Readings and Lab windows (null until first opened); the
    // Publishing item of the Lab menu.
    [[nodiscard]] QLabel* StatusLine() const { return m_pStatusLine; }
    [[nodiscard]] CReadingsWindow* ReadingsWindow() const { return m_pReadingsWnd.get(); }
    [[nodiscard]] CLabWindow* LabWindow() const { return m_pLabWnd.get(); }
    [[nodiscard]] QAction* PublishingItem() const { return m_pPublishingItem; }

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(QKeyEvent* msg) override;
    bool OnInitDialog() override;
    void OnClose() override;
    std::optional<QColor> OnCtlColor(int id) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void Construct();
    // The Readings window's place, in a section of its own after the specified ones.
    void LoadReadingsWindowSettings();
    void SaveReadingsWindowSettings(CIniProfile& profile);
    // Tells the Readings window (for its report) the meter, port and mode of the run started.
    void DescribeRunToReadings(CaptureMethod mode);
    // A beep and a note for a capture (a click, ENTER in any window) that cannot be taken.
    void RefuseCapture(unsigned why);
    void UpdateStatusLine();
    void ShowBrokerState();
    void ResetDisplay();
    // Tells a screen reader the reading on display with its judgement and its number (0: a
    // monitor run, which numbers nothing).
    void AnnounceReading(int number);
    // The running state while a stop waits for the thread: nothing that starts a run, captures
    // or opens a dialog on the port is offered.
    void ShowStopPending(bool bMonitor);
    // Moves the focus off the push buttons onto the window itself, where ENTER finds only the
    // default button (Capture) and Space nothing.
    void ParkFocus();

    // ---- Display ----
    QIcon m_hIcon;
    QFont m_fontLarge;  // value and judgement
    QFont m_fontSmall;  // caption of the value frame, serial-number line
    QColor m_brushWhite;
    QColor m_brushRed;
    QColor m_brushGreen;
    QString m_strValue = QString::fromLatin1(kNoValueText);  // value text as displayed
    QString m_strJudge = QString::fromLatin1(kNoJudgeText);  // judgement text, "--" when none
    JudgeColor m_judgeColor = JudgeColorWhite;

    // ---- Settings and the operator's choices (exchanged with the controls) ----
    CSettingData m_settings;
    LocalClock m_clock = ReadLocalTime;  // the moment a proposed log file is named after
    int m_nSaveTarget = 0;               // radio index: 0 text file, 1 spreadsheet (SaveTargetOf)
    int m_nCaptureMethod = 0;            // CaptureEnterKey, CaptureExtTrigger or CaptureInterval
    QString m_strFilePath;
    double m_dInterval = 0.0;  // seconds
    unsigned m_nTimes = 0;     // readings of an interval run
    // The stop the run waits for (m_run.StopPending()) ends a monitor run: the controls it
    // restores are the monitor's.
    bool m_bStopPendingMonitor = false;
    // The port of the last run that connected, and its identity, written to the settings file
    // at exit (after the settings) so that a renamed adapter is found at the next start.
    RememberedPort m_rememberedPort;
    // What the screen reader was told last, and when.
    static constexpr qint64 kAnnounceMinGapMs = 2000;
    int m_nAnnouncedNumber = -1;
    QElapsedTimer m_announceClock;

    // ---- The run and its recorders ----
    // Every reading of the run, for the Readings window; recorded whether or not it is open.
    CReadingLog m_readingLog;
    // The recorders of the run, in the order they open: the text log or the spreadsheet, then
    // the reading log (which starts only once the target is open).
    CTextLogRecorder m_textLog{m_settings};
    CCalcRecorder m_calc{m_settings};
    // Publishing to the lab's broker, when its settings say so: held in the slot between the
    // target and the reading log, made again when the Publishing dialog changes the settings.
    CRecorderSlot m_publishSlot;
    std::unique_ptr<CPublishRecorder> m_pPublisher;
    CReadingLogRecorder m_readingLogRecorder{m_readingLog};
    // The run: its thread, its protocol and its messages. Declared after the recorders, which
    // it tells of its end when it goes.
    CLoggingRun m_run;

    // ---- The Readings and Lab windows ----
    // Made when first opened; closing only hides it. Declared after the log it reads.
    std::unique_ptr<CReadingsWindow> m_pReadingsWnd;
    std::unique_ptr<CLabWindow> m_pLabWnd;  // every bench on the broker; made on first use
    QRect m_readingsGeometry;               // where the Readings window was; empty: not placed yet
    bool m_bReadingsOpen = false;
    int m_nHistogramBins = 0;         // the histogram's bars in the Readings window; 0 automatic
    RunDescription m_runDescription;  // of the last run started, for the report

    // ---- Publishing ----
    PublishSettings m_publishSettings;
    bool m_bPublishSettingsChanged = false;  // the dialog's OK: the section is written at exit
    QString m_strBrokerNote;  // what publishing told last, for the status line's tool tip
    // The IDS_PUBLISH_* note of the last connection problem told since the last connection; 0
    // when none.
    unsigned m_nBrokerProblem = 0;
    QString m_strRefusalNote;  // the note in the line of settings Start refused; empty when none
    QLabel* m_pBrokerState = nullptr;      // the broker's part at the right of the status line
    QAction* m_pPublishingItem = nullptr;  // in the Lab menu; owned by the menu
    QString m_strPublishedPort;  // the port the recorder was made with (its bench's default name)

    // ---- Status line and link line ----
    QLabel* m_pStatusLine = nullptr;  // owned by the window (Qt parent)
    QLabel* m_pLinkState = nullptr;   // ShowLinkState's line; a child, owned by the window
    RunState m_runState = RunState::Idle;
    QElapsedTimer m_runClock;     // since the run's start; invalid before the first run
    qint64 m_nRunElapsedMs = 0;   // the ended run's time, shown while idle
    qint64 m_nLastReadingMs = 0;  // m_runClock's time of the last reading shown
    qint64 m_nStatusShownMs = 0;  // m_runClock's time of the last status line update
    // The meter the line shows, from the run's identification: cleared as a Start begins.
    QString m_strModel;
    QString m_strSerial;
    QString m_strMeterPort;  // the port the meter was identified on
    QString m_strNote;       // ShowNote's text; empty when none
    // What the last Start did, for the status line once the window is idle again.
    enum class LastRun { None, Failed, Monitor, Logged };
    LastRun m_lastRun = LastRun::None;
    QTimer m_statusTimer;  // the elapsed time, once a second

    // ---- Log files and the office ----
    // The meter (CMeterComm::IdentifiedAs) that wrote each log file of this session, by path.
    QHash<QString, QString> m_fileMeters;
    QString m_strRunIdentity;  // the meter of the run starting, until its file is open
    std::optional<CWaitCursor> m_slowOpenCursor;  // while the office opens (OnSlowOpen)
    std::unique_ptr<QObject> m_pEnterFilter;      // ENTER in the program's other windows
};

}  // namespace lyr
