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
#include "measure/reading_log.h"
#include "platform/notify_window.h"
#include "record/calc/excel_record.h"
#include "record/port_identity.h"
#include "record/text_log.h"
#include "ui/framework/dialog.h"

class QContextMenuEvent;
class QLabel;

namespace lyr {

class CReadingsWindow;

// Timers of the main window.
inline constexpr unsigned ID_TIMER_INTERVAL = 1;  // interval run: sets IntervalEvent each tick
inline constexpr unsigned ID_TIMER_CAPTURE = 2;   // 10 ms hold after a Capture
inline constexpr unsigned ID_TIMER_TRIGGER = 3;   // 10 ms hold after a triggered reading

// True from a capture (Capture button or ENTER) or a triggered reading until the 10 ms timer of
// that capture or reading has fired; meanwhile no new reading is shown. User-interface thread
// only.
extern bool g_bCaptureHold;

// Where a run stands, as the status line below the window's controls shows it.
enum class RunState { Idle, Starting, Running, Holding, WaitingForMeter, Stopping };

// The main window: the settings, the log targets, the run's measurement thread and the reading
// on display. The only window the measurement thread reports to.
//
// The reading on display, the settings record and the text log file are the CRecordView part
// (m_strValue, m_strJudge, m_strTemperature, m_settings, m_pLogFile), the spreadsheet link and
// its position the CExcelRecordView part (m_excel, m_nExcelStartColumn, m_nExcelRow,
// m_nExcelCellCount): the log writers read them from there.
class CLyrSampleDlg : public CDialog,
                      public INotifyWindow,
                      public CRecordView,
                      public CExcelRecordView {
  public:
    CLyrSampleDlg();
    // A window whose settings live in `settingsFile` instead of "LyrSample.ini" beside the
    // program (tests and tools running several windows side by side).
    explicit CLyrSampleDlg(const QString& settingsFile);
    ~CLyrSampleDlg() override;

    // Stops a run (waiting for its thread to end), saves the settings and takes the window down.
    bool DestroyWindow() override;

    // INotifyWindow: the measurement thread's messages.
    void Post(unsigned message, WPARAM wParam, LPARAM lParam,
              std::shared_ptr<const MessagePayload> payload = {}) override;
    LRESULT Send(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // ---- Members (the reading texts, settings and log targets are in the bases) ----
    QIcon m_hIcon;
    QFont m_fontLarge;  // value and judgement
    QFont m_fontSmall;  // caption of the value frame, serial-number line
    QColor m_brushWhite;
    QColor m_brushRed;
    QColor m_brushGreen;
    std::unique_ptr<CMeasThread> m_pMeasThread;  // the running run's thread; empty when idle
    bool m_bRecording = false;  // cleared by OnSaveFailed so a failed save is reported once
    int m_nSaveTarget = 0;      // 0 text file, 1 spreadsheet
    int m_nCaptureMethod = 0;   // CaptureEnterKey, CaptureExtTrigger or CaptureInterval
    QString m_strFilePath;
    double m_dInterval = 0.0;  // seconds
    unsigned m_nTimes = 0;     // readings of an interval run
    int m_nCaptureCount = 0;   // captures with the Capture button or ENTER in this run
    int m_nJudgeColor = 0;     // 0 white, 1 red, 2 green
    // False from the start of a run until its first reading is on display: until then Capture
    // would save the placeholder.
    bool m_bReadingShown = false;
    // A stop was asked for but the thread has not ended yet (it may sit in a 5000 ms receive
    // with the port): the run is still active until WM_MEAS_STOP_RETRY completes the stop.
    bool m_bStopPending = false;
    bool m_bStopPendingMonitor = false;  // the pending stop ends a monitor run
    // The port of the last run that connected, and its identity, written to the settings file
    // at exit (after the settings) so that a renamed adapter is found at the next start.
    RememberedPort m_rememberedPort;
    // What the screen reader was told last, and when.
    static constexpr qint64 kAnnounceMinGapMs = 2000;
    int m_nAnnouncedNumber = -1;
    QElapsedTimer m_announceClock;

    // Every reading of the run, for the Readings window; recorded whether or not it is open.
    CReadingLog m_readingLog;
    // Made when first opened; closing only hides it. Declared after the log it reads.
    std::unique_ptr<CReadingsWindow> m_pReadingsWnd;
    QRect m_readingsGeometry;  // where the Readings window was; empty: not placed yet
    bool m_bReadingsOpen = false;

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
    QLabel* m_pStatusLine = nullptr;  // owned by the window (Qt parent)

    // ---- Run control ----
    void OnBnClickedStart();
    void OnBnClickedStop();
    void OnBnClickedCapture();
    void OnBnClickedMonitor();
    void OnBnClickedRadio();
    void OnBnClickedBrowse();
    [[nodiscard]] bool StartLogging(int mode);
    bool StopLogging();
    void EnableControls(bool bEnable, bool bMonitor);
    void SaveReading(int index);
    // The same with the line's date and time taken from `timeMs` (since the epoch).
    void SaveReading(int index, qint64 timeMs);
    void OnSaveFailed();
    // Why a capture cannot be taken now (a string id), or 0 when it can.
    [[nodiscard]] unsigned CaptureRefusal() const;
    // The caption of the value frame with the reading number: "Measurement Value No.3".
    [[nodiscard]] static QString NumberedCaption(int number);

    // ---- Menu and context-menu commands ----
    void OnMenuSettings();
    void OnMenuCommTest();
    void OnMenuAbout();
    // Shows the Readings window (made on first use) and brings it to the front.
    void OnMenuReadings();
    void OnSysCommand(unsigned id);

    // ---- Messages of the measurement thread ----
    LRESULT OnMeasReading(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasLimit(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasIntervalStart(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasIdentity(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasStopRetry(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasTemperature(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasLinkBack(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasMeterSilent(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasOtherMeter(WPARAM wParam, LPARAM lParam);

    // The state of the meter's link below the window's controls ("Meter disconnected: ...");
    // an empty text takes the line away and the window back to its own size.
    void ShowLinkState(const QString& text);
    [[nodiscard]] QString LinkStateText() const;

    void SetCaptions();

    // The judgement colour of a judgement text: exactly "IN" green (2), exactly "HI" or "LO" red
    // (1), anything else white (0).
    [[nodiscard]] static int JudgeColorOf(const QString& judge);

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(QKeyEvent* msg) override;
    bool OnInitDialog() override;
    void OnClose() override;
    void OnTimer(unsigned id) override;
    std::optional<QColor> OnCtlColor(int id) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void Construct();
    // The Readings window's place, in a section of its own after the specified ones.
    void LoadReadingsWindowSettings();
    void SaveReadingsWindowSettings(CIniProfile& profile);
    // Takes the reading just shown (or captured) at `timeMs` into the log.
    void LogReading(bool captured, quint32 number, qint64 timeMs);
    // A beep and a note for a capture (a click, ENTER in any window) that cannot be taken.
    void RefuseCapture(unsigned why);
    void UpdateStatusLine();

    RunState m_runState = RunState::Idle;
    QElapsedTimer m_runClock;     // since the run's start; invalid before the first run
    qint64 m_nRunElapsedMs = 0;   // the ended run's time, shown while idle
    qint64 m_nLastReadingMs = 0;  // m_runClock's time of the last reading shown
    qint64 m_nStatusShownMs = 0;  // m_runClock's time of the last status line update
    unsigned m_nWritten = 0;      // lines or rows written in this run
    QString m_strModel;           // the meter of the run, from its identification
    QString m_strSerial;
    QString m_strMeterPort;  // the port the meter was identified on
    QString m_strNote;       // ShowNote's text; empty when none
    // What the last Start did, for the status line once the window is idle again.
    enum class LastRun { None, Failed, Monitor, Logged };
    LastRun m_lastRun = LastRun::None;
    // The meter (CMeterComm::IdentifiedAs) that wrote each log file of this session, by path.
    QHash<QString, QString> m_fileMeters;
    std::unique_ptr<QObject> m_pEnterFilter;  // ENTER in the program's other windows
    QTimer m_statusTimer;                     // the elapsed time, once a second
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
    // Sets one of the running thread's events; nothing once the run has ended.
    void SetRunEvent(std::unique_ptr<Event> CMeasThread::*event);
    void ResetRunEvent(std::unique_ptr<Event> CMeasThread::*event);

    QLabel* m_pLinkState = nullptr;  // ShowLinkState's line; a child, owned by the window
};

}  // namespace lyr
