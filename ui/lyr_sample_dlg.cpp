#include "ui/lyr_sample_dlg.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "link/meter_comm.h"
#include "platform/message_box.h"
#include "platform/tick.h"
#include "record/profile.h"
#include "record/setting_data.h"
#include "res/dlg_102.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/failure_causes.h"
#include "ui/framework/live_region.h"
#include "ui/framework/wait_cursor.h"
#include "ui/judge_colors.h"
#include "ui/readings_window.h"
#include "ui/set_dialog.h"

namespace lyr {

bool g_bCaptureHold = false;

namespace {

const QString kNoValue = QStringLiteral("-----------");
const QString kNoJudge = QStringLiteral("---");

// The face the layout was drawn for is not on Linux; a narrow sans face keeps the large value
// and the serial line inside their boxes.
const QString kDisplayFace = QStringLiteral("MS UI Gothic");

// Controls and the string of their run-time caption, in the order they are set.
constexpr ControlCaption kCaptions[] = {
    {IDC_GROUP_SAVE_FILE, IDS_SAVE_FILE},
    {IDC_RADIO_SAVE_FILE, IDS_SAVE_TO_FILE},
    {IDC_RADIO_SAVE_EXCEL, IDS_SAVE_TO_EXCEL},
    {IDC_BUTTON_BROWSE, IDS_BROWSE},
    {IDC_GROUP_CAPTURE_METHOD, IDS_CAPTURE_METHOD},
    {IDC_RADIO_CAPTURE_ENTER, IDS_CAPTURE_ENTER_KEY},
    {IDC_RADIO_CAPTURE_TRIGGER, IDS_CAPTURE_EXT_TRIGGER},
    {IDC_RADIO_CAPTURE_INTERVAL, IDS_CAPTURE_INTERVAL},
    {IDC_STATIC_SEC, IDS_SEC},
    {IDC_STATIC_TIMES, IDS_TIMES},
    {IDC_BUTTON_MONITOR, IDS_MONITOR},
    {IDC_BUTTON_START, IDS_START},
    {IDC_BUTTON_CAPTURE, IDS_CAPTURE},
    {IDC_BUTTON_STOP, IDS_STOP},
    {IDC_GROUP_VALUE, IDS_MEASUREMENT_VALUE},
    {IDC_GROUP_JUDGE, IDS_JUDGE},
    {IDC_STATIC_SERIAL, IDS_SERIAL_NONE},
};
static_assert(std::size(kCaptions) == 17);

// Inputs that a run disables, in the order they are switched.
constexpr int kRunInputs[] = {
    IDC_RADIO_SAVE_FILE,        IDC_EDIT_FILE_PATH,      IDC_BUTTON_BROWSE,
    IDC_RADIO_SAVE_EXCEL,       IDC_RADIO_CAPTURE_ENTER, IDC_RADIO_CAPTURE_TRIGGER,
    IDC_RADIO_CAPTURE_INTERVAL, IDC_EDIT_INTERVAL,       IDC_EDIT_TIMES,
};

constexpr unsigned kMenuCommands[] = {ID_MENU_SETTINGS, ID_MENU_COMM_TEST, ID_MENU_ABOUT};

// The Readings window's place in "LyrSample.ini".
const QString kReadingsSection = QStringLiteral("READINGS_WINDOW");

QFont DisplayFont(int pointSize, int weight) {
    QFont f = CDialog::MakeFont(kDisplayFace, pointSize, weight);
    QStringList families = f.families();
    families.insert(families.indexOf(QStringLiteral("DejaVu Sans")),
                    QStringLiteral("DejaVu Sans Condensed"));
    f.setFamilies(families);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction, initialisation, captions, shutdown

CLyrSampleDlg::CLyrSampleDlg()
    : CDialog(res::DialogTemplate102()),
      CRecordView(),
      CExcelRecordView(static_cast<const CRecordView&>(*this)) {
    Construct();
}

CLyrSampleDlg::CLyrSampleDlg(const QString& settingsFile)
    : CDialog(res::DialogTemplate102()),
      CRecordView(),
      CExcelRecordView(static_cast<const CRecordView&>(*this)) {
    m_settings = CSettingData(settingsFile);
    Construct();
}

void CLyrSampleDlg::Construct() {
    // The settings record came with CRecordView and the spreadsheet link (whose construction
    // probes the installed version) with CExcelRecordView, in this order. There is no COM to
    // initialise: the Calc connection sets itself up when it is first used.
    m_hIcon = ProgramIcon();
    m_fontLarge = DisplayFont(33, QFont::Bold);
    m_fontSmall = DisplayFont(12, QFont::Normal);
    m_brushWhite = QColor(255, 255, 255);
    m_brushRed = kJudgeRed;
    m_brushGreen = kJudgeGreen;

    OnBnClicked(IDC_BUTTON_START, [this] { OnBnClickedStart(); });
    OnBnClicked(IDC_BUTTON_STOP, [this] { OnBnClickedStop(); });
    OnBnClicked(IDC_BUTTON_MONITOR, [this] { OnBnClickedMonitor(); });
    OnBnClicked(IDC_BUTTON_CAPTURE, [this] { OnBnClickedCapture(); });
    OnBnClicked(IDC_BUTTON_BROWSE, [this] { OnBnClickedBrowse(); });
    for (int radio : {IDC_RADIO_SAVE_FILE, IDC_RADIO_SAVE_EXCEL, IDC_RADIO_CAPTURE_ENTER,
                      IDC_RADIO_CAPTURE_TRIGGER, IDC_RADIO_CAPTURE_INTERVAL})
        OnBnClicked(radio, [this] { OnBnClickedRadio(); });
    OnBnClicked(static_cast<int>(ID_MENU_SETTINGS), [this] { OnMenuSettings(); });
    OnBnClicked(static_cast<int>(ID_MENU_COMM_TEST), [this] { OnMenuCommTest(); });
    OnBnClicked(static_cast<int>(ID_MENU_ABOUT), [this] { OnMenuAbout(); });
    OnBnClicked(static_cast<int>(ID_MENU_READINGS), [this] { OnMenuReadings(); });
    // After the three items of the menu bar; never greyed, a run is what it shows.
    if (QMenuBar* bar = GetMenu()) {
        QAction* readings = bar->addAction(LoadString(IDS_MENU_READINGS));
        readings->setData(ID_MENU_READINGS);
        connect(readings, &QAction::triggered, this,
                [this] { SendCommand(static_cast<int>(ID_MENU_READINGS), BN_CLICKED); });
    }

    // The status line goes below every control of the template: the window grows by its height
    // and nothing specified moves.
    m_pStatusLine = new QLabel(this);
    m_pStatusLine->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pStatusLine->setContentsMargins(4, 0, 4, 0);
    m_pStatusLine->setAccessibleDescription(LoadString(IDS_ACC_STATUS_DESC));
    const int statusHeight = m_pStatusLine->fontMetrics().height() + 8;
    m_pStatusLine->setGeometry(0, height(), width(), statusHeight);
    setFixedSize(width(), height() + statusHeight);
    m_statusTimer.setInterval(1000);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { UpdateStatusLine(); });
    m_statusTimer.start();
    UpdateStatusLine();

    OnMessage(WM_MEAS_READING, [this](WPARAM w, LPARAM l) { return OnMeasReading(w, l); });
    OnMessage(WM_MEAS_LIMIT, [this](WPARAM w, LPARAM l) { return OnMeasLimit(w, l); });
    OnMessage(WM_MEAS_INTERVAL_START,
              [this](WPARAM w, LPARAM l) { return OnMeasIntervalStart(w, l); });
    OnMessage(WM_MEAS_IDENTITY, [this](WPARAM w, LPARAM l) { return OnMeasIdentity(w, l); });
    OnMessage(WM_MEAS_STOP_RETRY, [this](WPARAM w, LPARAM l) { return OnMeasStopRetry(w, l); });
    OnMessage(WM_MEAS_TEMPERATURE, [this](WPARAM w, LPARAM l) { return OnMeasTemperature(w, l); });
    OnMessage(WM_MEAS_LINK_LOST, [this](WPARAM w, LPARAM l) { return OnMeasLinkLost(w, l); });
    OnMessage(WM_MEAS_LINK_BACK, [this](WPARAM w, LPARAM l) { return OnMeasLinkBack(w, l); });
    OnMessage(WM_MEAS_OTHER_METER, [this](WPARAM w, LPARAM l) { return OnMeasOtherMeter(w, l); });
    OnMessage(WM_MEAS_METER_SILENT, [this](WPARAM w, LPARAM l) { return OnMeasMeterSilent(w, l); });

    // A screen reader speaks each new reading without the focus going to it.
    MakeLiveRegion(GetDlgItem(IDC_STATIC_VALUE));
    // The keys a Linux desktop expects: Ctrl+Q closes the window as its close button does
    // (refused during a run), F1 opens the version dialog as the Help item does (and only when
    // that item is enabled).
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] { close(); });
    addAction(quit);
    if (QAction* help = FindMenuItem(ID_MENU_ABOUT)) help->setShortcut(QKeySequence(Qt::Key_F1));
}

CLyrSampleDlg::~CLyrSampleDlg() {
    // A window deleted without DoModal's teardown still stops its run and saves its settings:
    // the measurement thread must never outlive the window it reports to.
    if (!IsWindowDestroyed()) CLyrSampleDlg::DestroyWindow();
}

void CLyrSampleDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_RADIO_SAVE_FILE, m_nSaveTarget);
    DDX_Radio(pDX, IDC_RADIO_CAPTURE_ENTER, m_nCaptureMethod);
    DDX_Text(pDX, IDC_EDIT_FILE_PATH, m_strFilePath);
    DDX_Text(pDX, IDC_EDIT_INTERVAL, m_dInterval);
    DDX_Text(pDX, IDC_EDIT_TIMES, m_nTimes);
    DDX_Text(pDX, IDC_STATIC_VALUE, m_strValue);
    DDX_Text(pDX, IDC_STATIC_JUDGE, m_strJudge);
}

bool CLyrSampleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The version item of the system menu lives in the context menu (contextMenuEvent).
    setWindowIcon(m_hIcon);
    // Linux honours 1 ms sleeps and timers without raising a timer resolution.

    // The meters need this pause after the program starts before the first exchange.
    Sleep(1000);

    m_settings.Load();

    m_strFilePath = ProposedLogPath(m_settings, m_clock());

    m_nCaptureMethod = m_settings.LogType;
    m_nTimes = static_cast<unsigned>(m_settings.LogLimit);
    m_nSaveTarget = m_settings.CsvEnable;
    m_dInterval = m_settings.LogInterval / 10.0;

    EnableControls(true, false);

    GetDlgItem(IDC_STATIC_VALUE)->setFont(m_fontLarge);
    GetDlgItem(IDC_STATIC_JUDGE)->setFont(m_fontLarge);
    GetDlgItem(IDC_GROUP_VALUE)->setFont(m_fontSmall);
    GetDlgItem(IDC_STATIC_SERIAL)->setFont(m_fontSmall);

    SetCaptions();

    CMeterComm& link = TheMeterComm();
    // With no port present discovery keeps the selection it finds, and the exit copies it back
    // into ComNo: seeding it with the configured port keeps that port for the next start when
    // the adapter happens to be unplugged now.
    link.SelectedPort = m_settings.ComNo;
    link.EnumeratePorts(m_settings.ComNo);
    link.SelectedBaudRate = static_cast<quint32>(m_settings.BaudRate);
    // A USB adapter that came back under another kernel name is still the configured port.
    CIniProfile profile(m_settings.ProfileName());
    m_rememberedPort = LoadRememberedPort(profile);
    if (const QString renamed = PortToSelect(m_settings.ComNo, link.PortNames, m_rememberedPort);
        renamed != m_settings.ComNo)
        link.EnumeratePorts(renamed);

    UpdateData(false);
    LoadReadingsWindowSettings();
    if (m_bReadingsOpen) OnMenuReadings();
    return true;
}

void CLyrSampleDlg::SetCaptions() {
    ModifyMenuItem(0, ID_MENU_SETTINGS, LoadString(IDS_MENU_SETTINGS));
    ModifyMenuItem(1, ID_MENU_COMM_TEST, LoadString(IDS_MENU_COMM_TEST));
    ModifyMenuItem(2, ID_MENU_ABOUT, LoadString(IDS_MENU_HELP));
    SetDlgItemCaptions(kCaptions);
}

void CLyrSampleDlg::OnClose() {
    if (m_pMeasThread) {
        AfxMessageBox(LoadString(IDS_NOT_DURING_MEASUREMENT), MB_OK);
        return;
    }
    CDialog::OnClose();
}

bool CLyrSampleDlg::DestroyWindow() {
    if (IsWindowDestroyed()) return false;
    StopLogging();
    // The window must not go while the thread still runs (it reports to this window): the stop
    // is repeated, with the thread's pending sends delivered in between, until it has ended.
    while (m_pMeasThread) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (m_pMeasThread) StopLogging();
    }

    UpdateData(true);
    m_settings.FileDir = GetPathDirectory(m_strFilePath);
    m_settings.FileExtension = GetPathExtension(m_strFilePath);
    m_settings.LogLimit = static_cast<int>(std::min<unsigned>(m_nTimes, INT_MAX));
    m_settings.CsvEnable = m_nSaveTarget;
    m_settings.GetCompRes = true;
    // An interval typed but never checked by a Start may be any finite number: kept within the
    // int range before it is truncated.
    m_settings.LogInterval = static_cast<int>(
        std::clamp(m_dInterval * 10.0, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    m_settings.LogType = m_nCaptureMethod;
    const CMeterComm& link = TheMeterComm();
    m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
    // The specified settings first: a file made now gets their sections before this one.
    m_settings.Save();
    if (!m_rememberedPort.PortName.isEmpty() && !m_settings.ProfileName().isEmpty()) {
        // The port's identity only helps; a file that refuses it has shown its message above.
        CIniProfile profile(m_settings.ProfileName());
        (void)SaveRememberedPort(profile, m_rememberedPort);
    }
    SaveReadingsWindowSettings();
    if (m_pReadingsWnd) m_pReadingsWnd->hide();

    return CDialog::DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Messages from the measurement thread

void CLyrSampleDlg::Post(unsigned message, WPARAM wParam, LPARAM lParam,
                         std::shared_ptr<const MessagePayload> payload) {
    PostMessage(message, wParam, lParam, std::move(payload));
}

LRESULT CLyrSampleDlg::Send(unsigned message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(message, wParam, lParam);
}

int CLyrSampleDlg::JudgeColorOf(const QString& judge) {
    if (judge == u"IN") return 2;
    if (judge == u"HI" || judge == u"LO") return 1;
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasReading(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // The reading is read from the copy its message carries, and only when it belongs to the
    // run now going: a reading of an earlier run, or one that comes after a failed save, is
    // dropped unread and unacknowledged.
    const ReadingPayload* payload = ReadingPayloadOf(CurrentMessagePayload());
    if (!m_pMeasThread || !m_bRecording || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    const ReadingRecord& record = payload->Record;

    if (!g_bCaptureHold) {
        const bool captured = record.Captured != 0;

        const int mode = m_pMeasThread->CaptureMode;
        const bool numbered = mode != CaptureMonitor;
        const int n = ReadingNumber(mode, record, m_nCaptureCount);
        QString caption = LoadString(IDS_MEASUREMENT_VALUE);
        if (numbered) caption += QString::asprintf(" No.%d", n + 1);
        SetDlgItemText(IDC_GROUP_VALUE, caption);

        ShowReadingText(QString::fromUtf16(payload->ReadingText));
        m_nJudgeColor = JudgeColorOf(m_strJudge);

        if (captured) SaveReading(n);
        // A reading whose save failed was not captured; the run ends with the message.
        LogReading(captured && m_bRecording, static_cast<quint32>(n + 1));
        m_nLastReadingMs = m_runClock.elapsed();
        if (m_runState == RunState::WaitingForMeter) SetRunState(RunState::Running);
        // The count written keeps up with the readings, at most ten times a second.
        if (m_nLastReadingMs - m_nStatusShownMs >= 100) UpdateStatusLine();
        UpdateData(false);
        // A failed save has ended the run: nothing is left to acknowledge.
        if (!m_pMeasThread) return 0;
        AnnounceReading(numbered ? n + 1 : 0);

        // Capture saves the reading on display, so it is offered from the run's first reading
        // on: before it, the display holds only the placeholder.
        if (!m_bReadingShown) {
            m_bReadingShown = true;
            if (mode == CaptureEnterKey && m_nCaptureMethod == CaptureEnterKey && !m_bStopPending) {
                EnableDlgItem(IDC_BUTTON_CAPTURE, true);
                GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
            }
        }
    }

    if (record.Triggered != 0) {
        g_bCaptureHold = true;
        SetRunState(RunState::Holding);
        SetTimer(ID_TIMER_TRIGGER, 10);
    } else {
        SetRunEvent(&CMeasThread::ReadyEvent);
    }
    if (m_pReadingsWnd) m_pReadingsWnd->NoteReading();
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasLimit(WPARAM, LPARAM) {
    StopLogging();
    EnableControls(true, false);
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasIntervalStart(WPARAM, LPARAM) {
    if (m_nCaptureMethod != CaptureInterval) return 0;
    if (m_pMeasThread) SetRunEvent(&CMeasThread::IntervalEvent);
    SetTimer(ID_TIMER_INTERVAL, IntervalTickPeriod(m_dInterval));
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasIdentity(WPARAM wParam, LPARAM lParam) {
    SetDlgItemText(IDC_STATIC_SERIAL, LoadString(IDS_SERIAL_PREFIX) + TextAt(wParam));
    m_strSerial = TextAt(wParam);
    m_strModel = TextAt(lParam);
    UpdateStatusLine();
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasStopRetry(WPARAM, LPARAM) {
    if (StopLogging()) EnableControls(true, m_bStopPendingMonitor);
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasTemperature(WPARAM wParam, LPARAM) {
    if (m_pMeasThread) m_strTemperature = TextAt(wParam);
    return 0;
}

// The run goes on while its meter is away: no box, nothing stopped; Stop ends the wait. The
// reading on display is the last one before the loss: Capture would save it again as a new one,
// so it is not offered until the meter is back.
LRESULT CLyrSampleDlg::OnMeasLinkLost(WPARAM runId, LPARAM) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopPending) return 0;
    ShowLinkState(LoadString(IDS_METER_DISCONNECTED));
    if (GetDlgItem(IDC_BUTTON_CAPTURE)->hasFocus()) ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasLinkBack(WPARAM runId, LPARAM) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId) return 0;
    ShowLinkState({});
    if (m_nCaptureMethod == CaptureEnterKey && m_pMeasThread->CaptureMode == CaptureEnterKey &&
        m_bReadingShown && !g_bCaptureHold && !m_bStopPending) {
        EnableDlgItem(IDC_BUTTON_CAPTURE, true);
        GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
    }
    return 0;
}

// The run goes on and asks again; the state line says why no reading comes meanwhile.
LRESULT CLyrSampleDlg::OnMeasMeterSilent(WPARAM runId, LPARAM silent) {
    if (!m_pMeasThread || runId != m_pMeasThread->RunId || m_bStopPending) return 0;
    ShowLinkState(silent != 0 ? LoadString(IDS_METER_NOT_ANSWERING) : QString());
    return 0;
}

LRESULT CLyrSampleDlg::OnMeasOtherMeter(WPARAM wParam, LPARAM lParam) {
    const OtherMeterPayload* payload = OtherMeterPayloadOf(CurrentMessagePayload());
    if (!m_pMeasThread || m_bStopPending || payload == nullptr ||
        payload->RunId != m_pMeasThread->RunId)
        return 0;
    const bool monitor = m_pMeasThread->CaptureMode == CaptureMonitor;
    StopLogging();
    EnableControls(true, monitor);
    if (monitor && !m_pMeasThread) SetDlgItemText(IDC_BUTTON_MONITOR, LoadString(IDS_MONITOR));
    AfxMessageBox(
        LoadString(IDS_OTHER_METER).arg(TextAt(static_cast<quintptr>(lParam)), TextAt(wParam)),
        MB_OK);
    return 0;
}

void CLyrSampleDlg::ShowLinkState(const QString& text) {
    // A line of its own between the window's controls and the status line, there only while it
    // has something to say: the window keeps its own size otherwise.
    constexpr int kMargin = 4;
    if (m_pLinkState == nullptr) {
        m_pLinkState = new QLabel(this);
        m_pLinkState->setObjectName(QStringLiteral("linkState"));
        m_pLinkState->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        m_pLinkState->hide();
    }
    m_pLinkState->setText(text);
    const bool show = !text.isEmpty();
    if (show) {
        SetRunState(RunState::WaitingForMeter);
    } else if (m_runState == RunState::WaitingForMeter) {
        SetRunState(RunState::Running);
    }
    if (show != m_pLinkState->isHidden()) return;
    if (show) {
        const int lineHeight = m_pLinkState->sizeHint().height();
        const int top = m_pStatusLine->y();
        m_pLinkState->setGeometry(2 * kMargin, top, width() - 4 * kMargin, lineHeight);
        m_pStatusLine->move(0, top + lineHeight + kMargin);
        setFixedSize(width(), height() + lineHeight + kMargin);
        m_pLinkState->show();
    } else {
        m_pLinkState->hide();
        m_pStatusLine->move(0, m_pLinkState->y());
        setFixedSize(width(), height() - m_pLinkState->height() - kMargin);
    }
}

QString CLyrSampleDlg::LinkStateText() const {
    return m_pLinkState != nullptr && !m_pLinkState->isHidden() ? m_pLinkState->text() : QString();
}

std::optional<QColor> CLyrSampleDlg::OnCtlColor(int id) {
    if (id != IDC_STATIC_JUDGE) return std::nullopt;
    switch (m_nJudgeColor) {
        case 1:
            return m_brushRed;
        case 2:
            return m_brushGreen;
        default:
            return m_brushWhite;
    }
}

// ---------------------------------------------------------------------------------------------
// Run control

void CLyrSampleDlg::SetRunEvent(std::unique_ptr<Event> CMeasThread::*event) {
    if (m_pMeasThread && (*m_pMeasThread).*event) ((*m_pMeasThread).*event)->Set();
}

void CLyrSampleDlg::ResetRunEvent(std::unique_ptr<Event> CMeasThread::*event) {
    if (m_pMeasThread && (*m_pMeasThread).*event) ((*m_pMeasThread).*event)->Reset();
}

void CLyrSampleDlg::AnnounceReading(int number) {
    // A new number (a capture, a triggered or an interval reading) is spoken at once. Between
    // them the display follows the meter a reading every few milliseconds, value and judgement
    // flickering: that is spoken at most every kAnnounceMinGapMs, or the screen reader would
    // speak nothing else.
    const bool news = number != m_nAnnouncedNumber;
    if (!news && m_announceClock.isValid() && !m_announceClock.hasExpired(kAnnounceMinGapMs))
        return;
    const QString text =
        number > 0 ? LoadString(IDS_ACC_READING_NUMBERED).arg(m_strValue, m_strJudge).arg(number)
                   : LoadString(IDS_ACC_READING).arg(m_strValue, m_strJudge);
    m_nAnnouncedNumber = number;
    m_announceClock.start();
    Announce(GetDlgItem(IDC_STATIC_VALUE), text);
}

void CLyrSampleDlg::ResetDisplay() {
    m_strValue = kNoValue;
    m_strJudge = kNoJudge;
    m_nJudgeColor = 0;
    SetDlgItemText(IDC_GROUP_VALUE, LoadString(IDS_MEASUREMENT_VALUE));
    UpdateData(false);
}

void CLyrSampleDlg::OnBnClickedStart() {
    UpdateData(true);  // a field that does not parse keeps its value after the prompt
    // A termination signal that closed the prompt: a run now would only delay the exit.
    if (m_pMeasThread || IsEndingSession()) return;
    if (StartLogging(m_nCaptureMethod)) {
        EnableControls(false, false);
    } else {
        StopLogging();
        // Idle, unless the thread of the failed start has not ended yet.
        EnableControls(true, false);
    }
    ResetDisplay();
}

bool CLyrSampleDlg::StartLogging(int mode) {
    if (m_pMeasThread) return true;

    m_dInterval = CorrectInterval(m_dInterval);
    if (m_nTimes < 1) m_nTimes = 1;
    UpdateData(false);

    m_nWritten = 0;
    m_strModel.clear();
    m_strSerial.clear();
    m_runClock.start();
    m_nLastReadingMs = 0;
    SetRunState(RunState::Starting);
    // Opening the port and identifying the meter block the window for up to seconds.
    m_pStatusLine->repaint();

    m_pMeasThread =
        CreateMeasThread(this, MakeMeasRunFields(mode, m_nTimes, m_settings.FilterEnable,
                                                 m_settings.FilterTime, m_settings.SaveTemp));

    const int result = m_pMeasThread->ConnectInstrument();
    if (result != 0) {
        const CMeterComm& link = TheMeterComm();
        const QString cause = result == 2
                                  ? NoResponseCause(link.SelectedPort, link.SelectedBaudRate)
                                  : PortFailureCause(link.LastOpenError, link.SelectedPort,
                                                     !link.PortNames.isEmpty());
        AfxMessageBox(LoadString(result == 2 ? IDS_NO_RESPONSE : IDS_FAILED_OPEN_PORT), MB_OK,
                      cause);
        SetRunEvent(&CMeasThread::StartEvent);
        StopLogging();
        return false;
    }
    m_rememberedPort = {TheMeterComm().SelectedPort, TheMeterComm().OpenedIdentity};
    SetRunEvent(&CMeasThread::StartEvent);
    m_readingLog.Start(QDateTime::currentMSecsSinceEpoch(), mode == CaptureInterval ? m_nTimes : 0,
                       m_dInterval);
    m_bRecording = true;
    m_nCaptureCount = 0;
    m_bReadingShown = false;

    if (mode != CaptureMonitor) {
        if (m_nSaveTarget == 0) {
            if (!OpenLogFile(m_strFilePath)) {
                AfxMessageBox(LoadString(IDS_FAILED_OPEN_FILE), MB_OK,
                              FileFailureCause(m_strFilePath, m_nFileError));
                return false;
            }
        } else {
            bool opened = false;
            {
                // Starting the office takes seconds; the window cannot answer meanwhile.
                CWaitCursor wait;
                opened = m_excel.Open();
            }
            if (!opened) {
                AfxMessageBox(LoadString(IDS_FAILED_OPEN_EXCEL), MB_OK);
                return false;
            }
            // The spreadsheet has just been shown over this window.
            raise();
            activateWindow();
        }
    }
    m_pMeasThread->Armed = true;
    return true;
}

bool CLyrSampleDlg::StopLogging() {
    Sleep(50);
    if (!m_pMeasThread) return false;
    if (m_nCaptureMethod == CaptureInterval) KillTimer(ID_TIMER_INTERVAL);
    if (m_pMeasThread->StopMeasurement() == 0) return false;
    Sleep(50);
    m_pMeasThread.reset();
    ShowLinkState({});
    m_excel.Release();
    CloseLogFile();
    return true;
}

void CLyrSampleDlg::OnBnClickedStop() {
    // A stop under way is repeated by WM_MEAS_STOP_RETRY until the thread has ended.
    if (!m_pMeasThread || m_bStopPending) return;
    StopLogging();
    EnableControls(true, false);
}

void CLyrSampleDlg::OnBnClickedCapture() {
    if (m_nCaptureMethod != CaptureEnterKey || !m_pMeasThread) return;
    // Nothing to save yet, a capture still in its hold, a stop under way, or the meter away.
    if (!m_bReadingShown || g_bCaptureHold || m_bStopPending || !LinkStateText().isEmpty()) return;
    g_bCaptureHold = true;
    SetRunState(RunState::Holding);
    ResetRunEvent(&CMeasThread::ReadyEvent);
    SetTimer(ID_TIMER_CAPTURE, 10);
    // Disabling the focused Capture button would pass the focus on to Stop, which a second
    // ENTER or Space within the hold would press.
    ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    UpdateData(false);
    SaveReading(m_nCaptureCount);
    if (m_bRecording) m_readingLog.MarkLastCaptured(static_cast<quint32>(m_nCaptureCount + 1));
}

void CLyrSampleDlg::OnBnClickedMonitor() {
    if (m_bStopPending) return;
    QString caption = LoadString(IDS_MONITOR);
    UpdateData(true);
    if (!m_pMeasThread) {
        if (StartLogging(CaptureMonitor)) {
            EnableControls(false, true);
            caption = LoadString(IDS_STOP_MONITOR);
        } else {
            StopLogging();
            EnableControls(true, true);
        }
    } else {
        StopLogging();
        EnableControls(true, true);
    }
    SetDlgItemText(IDC_BUTTON_MONITOR, caption);
}

void CLyrSampleDlg::SaveReading(int index) {
    if (SaveRecord(m_nSaveTarget, *this, *this, index))
        ++m_nWritten;
    else
        OnSaveFailed();
}

void CLyrSampleDlg::OnSaveFailed() {
    if (!m_bRecording) return;
    // Cleared before the box opens: readings its message loop delivers are dropped.
    m_bRecording = false;
    // A text log says which file and why; the office has shown its own text already.
    AfxMessageBox(LoadString(IDS_FAILED_SAVE_DATA), MB_OK,
                  m_nSaveTarget == 0 ? FileFailureCause(m_strFilePath, m_nFileError) : QString());
    if (m_pMeasThread) {
        StopLogging();
        EnableControls(true, false);
    }
}

void CLyrSampleDlg::OnBnClickedRadio() { UpdateData(true); }

void CLyrSampleDlg::OnBnClickedBrowse() {
    // Starts from the path as last exchanged; the edit is not read first.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a new file may be named
    dialog.setNameFilter(LoadString(IDS_LOG_FILE_FILTER));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDirectory(GetPathDirectory(m_strFilePath));
    dialog.selectFile(GetPathFileName(m_strFilePath));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    m_strFilePath = chosen.first();
    UpdateData(false);
}

bool CLyrSampleDlg::PreTranslateMessage(QKeyEvent* msg) {
    // ESC is dropped, so it never cancels (closes) the window.
    if (msg->key() == Qt::Key_Escape) return true;
    const bool captureRun = m_nCaptureMethod == CaptureEnterKey && m_pMeasThread;
    // During a Capture-button run the focus stays on Capture, so ENTER always captures.
    if ((msg->key() == Qt::Key_Tab || msg->key() == Qt::Key_Backtab) && captureRun) return true;
    // Within the hold of a capture the keys that press buttons do nothing: a second ENTER from a
    // fast typist or a keyboard-wedge reader neither captures again nor presses another button.
    const bool pressKey =
        msg->key() == Qt::Key_Return || msg->key() == Qt::Key_Enter || msg->key() == Qt::Key_Space;
    if (pressKey && captureRun && g_bCaptureHold) return true;
    return false;
}

void CLyrSampleDlg::EnableControls(bool bEnable, bool bMonitor) {
    // The idle state offers the dialogs that use the port. A thread that has not ended yet may
    // still hold the port in a receive, and write to it when it wakes: the run stays active
    // until WM_MEAS_STOP_RETRY has ended it.
    if (bEnable && m_pMeasThread) {
        ShowStopPending(bMonitor);
        return;
    }
    m_bStopPending = false;
    SetRunState(bEnable || !m_pMeasThread ? RunState::Idle : RunState::Running);
    for (int id : kRunInputs) EnableDlgItem(id, bEnable);
    if (!bMonitor) {
        EnableDlgItem(IDC_BUTTON_MONITOR, bEnable);
        EnableDlgItem(IDC_BUTTON_START, bEnable);
        if (bEnable) {
            EnableDlgItem(IDC_BUTTON_CAPTURE, false);
        } else if (m_nCaptureMethod == CaptureEnterKey) {
            // Capture comes with the run's first reading (OnMeasReading). Until then the focus
            // must not pass from Start to Stop, where ENTER would end the run.
            EnableDlgItem(IDC_BUTTON_CAPTURE, m_bReadingShown);
            if (m_bReadingShown)
                GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
            else
                ParkFocus();
        }
    } else {
        EnableDlgItem(IDC_BUTTON_START, bEnable);
        EnableDlgItem(IDC_BUTTON_STOP, bEnable);
    }
    for (unsigned command : kMenuCommands) EnableMenuItem(command, bEnable);
}

void CLyrSampleDlg::ShowStopPending(bool bMonitor) {
    m_bStopPending = true;
    m_bStopPendingMonitor = bMonitor;
    SetRunState(RunState::Stopping);
    if (GetDlgItem(IDC_BUTTON_CAPTURE)->hasFocus()) ParkFocus();
    for (int id : kRunInputs) EnableDlgItem(id, false);
    EnableDlgItem(IDC_BUTTON_MONITOR, false);
    EnableDlgItem(IDC_BUTTON_START, false);
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    for (unsigned command : kMenuCommands) EnableMenuItem(command, false);
}

void CLyrSampleDlg::ParkFocus() { setFocus(Qt::OtherFocusReason); }

void CLyrSampleDlg::OnTimer(unsigned id) {
    switch (id) {
        case ID_TIMER_INTERVAL:
            if (m_nCaptureMethod == CaptureInterval && m_pMeasThread)
                SetRunEvent(&CMeasThread::IntervalEvent);
            break;
        case ID_TIMER_CAPTURE:
            if (g_bCaptureHold) {
                g_bCaptureHold = false;
                if (m_runState == RunState::Holding) SetRunState(RunState::Running);
                KillTimer(ID_TIMER_CAPTURE);
                // A run stopped within the hold leaves the window idle, or waiting for the
                // thread to end, with Capture disabled.
                if (m_pMeasThread && !m_bStopPending && LinkStateText().isEmpty()) {
                    EnableDlgItem(IDC_BUTTON_CAPTURE, true);
                    GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
                }
                UpdateData(false);
                ++m_nCaptureCount;
                SetRunEvent(&CMeasThread::ReadyEvent);
            }
            break;
        case ID_TIMER_TRIGGER:
            if (g_bCaptureHold) {
                g_bCaptureHold = false;
                if (m_runState == RunState::Holding) SetRunState(RunState::Running);
                KillTimer(ID_TIMER_TRIGGER);
                SetRunEvent(&CMeasThread::ReadyEvent);
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Menu bar and context menu

void CLyrSampleDlg::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    const QString version = LoadString(IDS_ABOUTBOX);
    if (!version.isEmpty()) {
        QAction* about = menu.addAction(version);
        connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
    // The Monitor button is never shown; its command is offered here with its caption and state.
    QPushButton* monitor = GetButton(IDC_BUTTON_MONITOR);
    menu.addSeparator();
    QAction* readings = menu.addAction(LoadString(IDS_MENU_READINGS));
    connect(readings, &QAction::triggered, this,
            [this] { SendCommand(static_cast<int>(ID_MENU_READINGS), BN_CLICKED); });
    QAction* monitorItem = menu.addAction(monitor->text());
    monitorItem->setEnabled(monitor->isEnabled());
    connect(monitorItem, &QAction::triggered, this,
            [this] { SendCommand(IDC_BUTTON_MONITOR, BN_CLICKED); });
    menu.exec(e->globalPos());
}

void CLyrSampleDlg::OnSysCommand(unsigned id) {
    if ((id & 0xFFF0u) == IDM_ABOUTBOX) OnMenuAbout();
}

void CLyrSampleDlg::OnMenuSettings() {
    // The dialogs that use the port open only while no run exists (their items are greyed).
    if (m_pMeasThread) return;
    CSetDialog dlg;
    dlg.SaveDataIndex = m_settings.SaveDataIndex;
    dlg.SaveDate = m_settings.SaveDate;
    dlg.SaveTime = m_settings.SaveTime;
    dlg.SaveJudge = m_settings.SaveJudge;
    dlg.SaveTemp = m_settings.SaveTemp;
    dlg.FilterEnable = m_settings.FilterEnable;
    dlg.FilterTime = static_cast<unsigned>(std::max(m_settings.FilterTime, 0));
    dlg.ComNo = m_settings.ComNo;
    dlg.BaudRate = m_settings.BaudRate;
    dlg.Decimal = m_settings.Decimal;
    dlg.Separator = m_settings.Separator;
    if (dlg.DoModal() == IDOK) {
        m_settings.SaveDataIndex = dlg.SaveDataIndex;
        m_settings.SaveDate = dlg.SaveDate;
        m_settings.SaveTime = dlg.SaveTime;
        m_settings.SaveJudge = dlg.SaveJudge;
        m_settings.SaveTemp = dlg.SaveTemp;
        m_settings.FilterEnable = dlg.FilterEnable;
        m_settings.FilterTime = static_cast<int>(dlg.FilterTime);
        m_settings.ComNo = dlg.ComNo;
        m_settings.BaudRate = dlg.BaudRate;
        m_settings.Decimal = dlg.Decimal;
        m_settings.Separator = dlg.Separator;
        const CMeterComm& link = TheMeterComm();
        m_settings.ComNo = link.SelectedPort;
        m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
    }
}

void CLyrSampleDlg::OnMenuCommTest() {
    if (m_pMeasThread) return;
    CComTestDlg dlg;
    dlg.DoModal();
    const CMeterComm& link = TheMeterComm();
    m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
}

void CLyrSampleDlg::OnMenuAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CLyrSampleDlg::LogReading(bool captured, quint32 number) {
    if (!m_pMeasThread) return;
    // The temperature belongs to this reading only when the thread fetched one for it.
    const QString temperature = m_settings.SaveTemp ? m_strTemperature : QString();
    m_readingLog.Add(QDateTime::currentMSecsSinceEpoch(), m_strValue, m_strJudge, temperature,
                     captured, captured ? number : 0);
}

void CLyrSampleDlg::OnMenuReadings() {
    if (!m_pReadingsWnd) {
        m_pReadingsWnd = std::make_unique<CReadingsWindow>(m_readingLog, this);
        m_pReadingsWnd->setWindowIcon(m_hIcon);
        if (m_readingsGeometry.isValid()) {
            // Only where a screen still shows its title bar: a monitor may have gone since.
            const QRect title(m_readingsGeometry.topLeft(), QSize(m_readingsGeometry.width(), 24));
            bool visible = false;
            for (const QScreen* screen : QGuiApplication::screens())
                visible = visible || screen->availableGeometry().intersects(title);
            if (visible)
                m_pReadingsWnd->setGeometry(m_readingsGeometry);
            else
                m_pReadingsWnd->resize(m_readingsGeometry.size());
        }
    }
    m_pReadingsWnd->show();
    m_pReadingsWnd->raise();
    m_pReadingsWnd->activateWindow();
}

void CLyrSampleDlg::LoadReadingsWindowSettings() {
    const CIniProfile profile(m_settings.ProfileName());
    if (!profile.IsAvailable()) return;
    const int left = profile.GetProfileInt(kReadingsSection, QStringLiteral("Left"), 0);
    const int top = profile.GetProfileInt(kReadingsSection, QStringLiteral("Top"), 0);
    const int width = profile.GetProfileInt(kReadingsSection, QStringLiteral("Width"), 0);
    const int height = profile.GetProfileInt(kReadingsSection, QStringLiteral("Height"), 0);
    if (width >= 200 && height >= 150 && width <= 20000 && height <= 20000)
        m_readingsGeometry = QRect(left, top, width, height);
    m_bReadingsOpen = profile.GetProfileInt(kReadingsSection, QStringLiteral("Open"), 0) != 0;
}

void CLyrSampleDlg::SaveReadingsWindowSettings() {
    // Nothing to keep from a program that never showed the window: its section is not made.
    if (!m_pReadingsWnd) return;
    CIniProfile profile(m_settings.ProfileName());
    if (!profile.IsAvailable()) return;
    const QRect g = m_pReadingsWnd->geometry();
    const bool open = m_pReadingsWnd->isVisible();
    // A window the operator moved is a convenience: a refused write is not worth a message.
    (void)(profile.WriteProfileInt(kReadingsSection, QStringLiteral("Left"), g.x()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Top"), g.y()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Width"), g.width()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Height"), g.height()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Open"), open ? 1 : 0));
}

// ---------------------------------------------------------------------------------------------
// Status line

void CLyrSampleDlg::SetRunState(RunState state) {
    if (state == RunState::Idle && m_runState != RunState::Idle && m_runClock.isValid())
        m_nRunElapsedMs = m_runClock.elapsed();
    m_runState = state;
    UpdateStatusLine();
}

QString CLyrSampleDlg::StatusText() const {
    static constexpr unsigned kStates[] = {IDS_STATE_IDLE,    IDS_STATE_STARTING,
                                           IDS_STATE_RUNNING, IDS_STATE_HOLDING,
                                           IDS_STATE_WAITING, IDS_STATE_STOPPING};
    QStringList parts;
    parts << LoadString(kStates[static_cast<int>(m_runState)]);
    const CMeterComm& link = TheMeterComm();
    // A virtual port's full path says little: its name is what the port list shows.
    const QString port = link.SelectedPort.section(u'/', -1);
    parts << (port.isEmpty() ? LoadString(IDS_STATUS_NO_PORT)
                             : LoadString(IDS_STATUS_PORT).arg(port).arg(link.SelectedBaudRate));
    const QString meter = (m_strModel + u' ' + m_strSerial).trimmed();
    if (!meter.isEmpty()) parts << meter;
    const bool idle = m_runState == RunState::Idle;
    if (!idle || m_runClock.isValid()) {
        if (m_pMeasThread && m_pMeasThread->CaptureMode == CaptureMonitor) {
            parts << LoadString(IDS_MONITOR);
        } else if (m_nSaveTarget == 0) {
            parts << GetPathFileName(m_strFilePath) << LoadString(IDS_STATUS_LINES).arg(m_nWritten);
        } else {
            const QString& document = m_excel.DocumentName();
            const QString& sheet = m_excel.SheetName();
            parts << (document.isEmpty() || sheet.isEmpty()
                          ? LoadString(IDS_STATUS_CALC)
                          : LoadString(IDS_STATUS_SHEET).arg(document, sheet))
                  << LoadString(IDS_STATUS_ROWS).arg(m_nWritten);
        }
        const qint64 ms = idle ? m_nRunElapsedMs : m_runClock.elapsed();
        const qint64 seconds = ms / 1000;
        parts << QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                                   seconds % 60);
    }
    return parts.join(QStringLiteral(" | "));
}

void CLyrSampleDlg::UpdateStatusLine() {
    if (m_pStatusLine == nullptr) return;
    // A run that has shown nothing for longer than the thread's 5000 ms receive (and its own
    // interval) has lost its meter; a trigger run waits for its trigger and says nothing of the
    // kind.
    if (m_runState == RunState::Running && m_pMeasThread &&
        m_pMeasThread->CaptureMode != CaptureExtTrigger && m_runClock.isValid()) {
        const qint64 patience = 6000 + (m_pMeasThread->CaptureMode == CaptureInterval
                                            ? static_cast<qint64>(m_dInterval * 1000.0)
                                            : 0);
        if (m_runClock.elapsed() - m_nLastReadingMs > patience)
            m_runState = RunState::WaitingForMeter;
    }
    m_nStatusShownMs = m_runClock.isValid() ? m_runClock.elapsed() : 0;
    const QString text = StatusText();
    const int room = m_pStatusLine->contentsRect().width() - 8;
    const QString shown = m_pStatusLine->fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    if (m_pStatusLine->text() != shown) m_pStatusLine->setText(shown);
    m_pStatusLine->setToolTip(shown == text ? QString() : text);
    // A screen reader reads the whole line, however much of it the label shows.
    if (m_pStatusLine->accessibleName() != text) m_pStatusLine->setAccessibleName(text);
}

}  // namespace lyr
