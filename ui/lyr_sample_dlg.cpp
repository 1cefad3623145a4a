#include "ui/lyr_sample_dlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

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
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "link/meter_comm.h"
#include "link/port_flap.h"
#include "platform/message_box.h"
#include "platform/meter_vocabulary.h"
#include "platform/tick.h"
#include "record/failure_causes.h"
#include "record/log_format.h"
#include "record/profile.h"
#include "record/setting_data.h"
#include "res/dlg_102.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/framework/live_region.h"
#include "ui/judge_colors.h"
#include "ui/lab_window.h"
#include "ui/readings_window.h"
#include "ui/set_dialog.h"

namespace lyr {

namespace {

const QString kNoValue = QString::fromLatin1(kNoValueText);
const QString kNoJudge = QString::fromLatin1(kNoJudgeText);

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

// Reads the locale's decimal mark in the interval as a point ("0,5" in German): the field is
// written back with the point, as the settings file keeps it. A text with both marks is left
// for the prompt.
void AcceptLocaleDecimalMark(QLineEdit* edit) {
    const QString mark = QLocale().decimalPoint();
    if (edit == nullptr || mark == u"." || mark.size() != 1) return;
    const QString text = edit->text();
    if (text.count(mark) == 1 && !text.contains(u'.'))
        edit->setText(QString(text).replace(mark, QStringLiteral(".")));
}

bool IsEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Hands ENTER pressed in any other window of the program (the Readings window) to `onEnter`
// while `active` says so; a modal dialog or message box keeps its own ENTER.
class OtherWindowEnterFilter final : public QObject {
  public:
    OtherWindowEnterFilter(QWidget* mainWindow, std::function<bool()> active,
                           std::function<void()> onEnter)
        : m_mainWindow(mainWindow), m_active(std::move(active)), m_onEnter(std::move(onEnter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        if (!IsEnterKey(static_cast<QKeyEvent*>(e))) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        // A menu takes its own ENTER (it chooses the item under the cursor).
        if (window == m_mainWindow || window->isModal() || window->windowType() == Qt::Popup ||
            QApplication::activeModalWidget() != nullptr ||
            QApplication::activePopupWidget() != nullptr || !m_active())
            return false;
        m_onEnter();
        return true;
    }

  private:
    QWidget* m_mainWindow;
    std::function<bool()> m_active;
    std::function<void()> m_onEnter;
};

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

CLyrSampleDlg::CLyrSampleDlg() : CDialog(res::DialogTemplate102()) { Construct(); }

CLyrSampleDlg::CLyrSampleDlg(const QString& settingsFile) : CDialog(res::DialogTemplate102()) {
    m_settings = CSettingData(settingsFile);
    Construct();
}

void CLyrSampleDlg::Construct() {
    // The settings record and the spreadsheet link (whose construction probes the installed
    // version) came with the members, in this order. There is no COM to initialise: the Calc
    // connection sets itself up when it is first used.
    m_strValue = kNoValue;
    m_strJudge = kNoJudge;
    m_run.AddRecorder(&m_textLog);
    m_run.AddRecorder(&m_calc);
    m_run.AddRecorder(&m_publishSlot);
    m_run.AddRecorder(&m_readingLogRecorder);
    m_run.SetView(this);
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
    OnBnClicked(static_cast<int>(ID_MENU_PUBLISHING), [this] { OnMenuPublishing(); });
    // After the three items of the menu bar: Readings, never greyed (a run is what it shows),
    // and the lab's menu, whose Publishing is greyed during a run as the settings are.
    if (QMenuBar* bar = GetMenu()) {
        QAction* readings = bar->addAction(LoadString(IDS_MENU_READINGS));
        readings->setData(ID_MENU_READINGS);
        connect(readings, &QAction::triggered, this,
                [this] { SendCommand(static_cast<int>(ID_MENU_READINGS), BN_CLICKED); });
        // The lab's menu: the Lab window, which needs no meter nor a run (any LyrLogger watches
        // the lab), and Publishing.
        QMenu* lab = bar->addMenu(LoadString(IDS_MENU_LAB));
        connect(lab->addAction(LoadString(IDS_MENU_LAB_WINDOW)), &QAction::triggered, this,
                [this] { OnMenuLab(); });
        m_pPublishingItem = lab->addAction(LoadString(IDS_MENU_PUBLISHING));
        m_pPublishingItem->setData(ID_MENU_PUBLISHING);
        connect(m_pPublishingItem, &QAction::triggered, this,
                [this] { SendCommand(static_cast<int>(ID_MENU_PUBLISHING), BN_CLICKED); });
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
    // A foot switch or keyboard wedge types ENTER into whichever window of the program is in
    // front; in a Capture-button run that is a capture wherever it lands.
    m_pEnterFilter = std::make_unique<OtherWindowEnterFilter>(
        this, [this] { return ChosenMethod() == CaptureEnterKey && m_run.Active(); },
        [this] { OnBnClickedCapture(); });
    qApp->installEventFilter(m_pEnterFilter.get());
    m_statusTimer.setInterval(1000);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { UpdateStatusLine(); });
    m_statusTimer.start();
    UpdateStatusLine();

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
    // With no port present discovery keeps the selection it finds: seeding it with the
    // configured port keeps that port when the adapter happens to be unplugged now.
    link.SelectedPort = m_settings.ComNo;
    link.EnumeratePorts(m_settings.ComNo);
    link.SelectedBaudRate = static_cast<quint32>(m_settings.BaudRate);
    // A USB adapter that came back under another kernel name is still the configured port.
    const CIniProfile& profile = m_settings.LoadedProfile();
    m_rememberedPort = LoadRememberedPort(profile);
    const QString toSelect = PortToSelect(m_settings.ComNo, link.PortNames, m_rememberedPort);
    if (toSelect != m_settings.ComNo) link.EnumeratePorts(toSelect);
    // Discovery fell back to the first port found. A port the operator configured stays
    // selected although it is absent: a Start says that it is missing instead of opening
    // whichever meter sits on another port, and the exit keeps it in the settings. Only a file
    // that names no port at all takes the first one found.
    const bool configured =
        profile.IsAvailable() &&
        !profile.GetProfileString(QStringLiteral("COMM"), QStringLiteral("ComNo"), QString())
             .isEmpty();
    if (configured && link.SelectedPort != toSelect) link.SelectedPort = m_settings.ComNo;

    UpdateData(false);
    // Publishing names the bench after the port chosen above.
    m_publishSettings = LoadPublishSettings(profile);
    ApplyPublishing();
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

void CLyrSampleDlg::OnMenuLab() {
    if (!m_pLabWnd) {
        m_pLabWnd = std::make_unique<CLabWindow>(m_publishSettings, this);
        m_pLabWnd->setWindowIcon(m_hIcon);
        m_pLabWnd->LoadPlace(m_settings.LoadedProfile());
    }
    m_pLabWnd->show();
    m_pLabWnd->raise();
    m_pLabWnd->activateWindow();
}

void CLyrSampleDlg::OnClose() {
    if (m_run.Active()) {
        AfxMessageBox(LoadString(IDS_NOT_DURING_MEASUREMENT), MB_OK,
                      LoadString(IDS_CLOSE_PRESS_STOP));
        return;
    }
    CDialog::OnClose();
}

bool CLyrSampleDlg::DestroyWindow() {
    if (IsWindowDestroyed()) return false;
    StopLogging();
    // The window must not go while the thread still runs (it reports to this window): the stop
    // is repeated, with the thread's pending sends delivered in between, until it has ended.
    while (m_run.Active()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (m_run.Active()) StopLogging();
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
    // ComNo and BaudRate are the operator's choice (the two dialogs) or the port a run last
    // connected to; an adapter that was merely absent since the start keeps its place.
    const CMeterComm& link = TheMeterComm();
    if (!link.SelectedPort.isEmpty() && link.PortNames.contains(link.SelectedPort))
        m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
    // The specified settings first (a file made now gets their sections before these), and all
    // of it in one replace of the file. The port's identity and the Readings window's place only
    // help: a value the file refuses is not worth a message of its own.
    m_settings.Save([this](CIniProfile& profile) {
        if (!m_rememberedPort.PortName.isEmpty())
            (void)SaveRememberedPort(profile, m_rememberedPort);
        SaveReadingsWindowSettings(profile);
        if (m_pLabWnd) m_pLabWnd->SavePlace(profile);
        // A file that never had the section gets it only once the dialog was confirmed.
        if (m_bPublishSettingsChanged) (void)SavePublishSettings(profile, m_publishSettings);
    });
    if (m_pReadingsWnd) m_pReadingsWnd->hide();
    m_pLabWnd.reset();

    return CDialog::DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// What the run tells the window

int CLyrSampleDlg::JudgeColorOf(const QString& judge) {
    // The member hides the vocabulary's function of the same name.
    return ::lyr::JudgeColorOf(JudgementOf(judge));
}

// The run has saved a captured reading before this (a failed save is never shown: neither under
// the message box nor after it, where its number would stand for a line the log does not hold)
// and takes it into the reading log beside this.
void CLyrSampleDlg::OnReading(const RunReading& reading) {
    // A capture of the reading shown changes nothing on display.
    if (reading.OfShown) return;
    const bool numbered = m_run.Plan().Mode != CaptureMonitor;
    m_strValue = reading.Value;
    m_strJudge = reading.Judge;
    m_nJudgeColor = JudgeColorOf(m_strJudge);
    SetDlgItemText(IDC_GROUP_VALUE,
                   numbered ? NumberedCaption(reading.Number) : LoadString(IDS_MEASUREMENT_VALUE));

    m_nLastReadingMs = m_runClock.elapsed();
    if (m_runState == RunState::WaitingForMeter) SetRunState(RunState::Running);
    // The count written keeps up with the readings, at most ten times a second.
    if (m_nLastReadingMs - m_nStatusShownMs >= 100) UpdateStatusLine();
    UpdateData(false);
    AnnounceReading(numbered ? reading.Number : 0);

    // Capture saves the reading on display, so it is offered from the run's first reading on:
    // before it, the display holds only the placeholder.
    if (!m_bReadingShown) {
        m_bReadingShown = true;
        if (m_run.Plan().Mode == CaptureEnterKey && ChosenMethod() == CaptureEnterKey &&
            !m_bStopPending) {
            EnableDlgItem(IDC_BUTTON_CAPTURE, true);
            GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
        }
    }
    if (m_pReadingsWnd) m_pReadingsWnd->NoteReading();
}

void CLyrSampleDlg::OnHold(bool holding, bool afterCapture) {
    if (holding) {
        SetRunState(RunState::Holding);
        return;
    }
    if (m_runState == RunState::Holding) SetRunState(RunState::Running);
    if (!afterCapture) return;
    // A run stopped within the hold leaves the window idle, or waiting for the thread to end,
    // with Capture disabled.
    if (m_run.Active() && !m_bStopPending && LinkStateText().isEmpty()) {
        EnableDlgItem(IDC_BUTTON_CAPTURE, true);
        GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
    }
    UpdateData(false);
}

void CLyrSampleDlg::OnMeasLimit() {
    StopLogging();
    EnableControls(true, false);
}

void CLyrSampleDlg::OnIdentity(const QString& model, const QString& serial) {
    SetDlgItemText(IDC_STATIC_SERIAL, LoadString(IDS_SERIAL_PREFIX) + serial);
    m_strSerial = serial;
    m_strModel = model;
    m_strMeterPort = TheMeterComm().SelectedPort;
    UpdateStatusLine();
}

void CLyrSampleDlg::OnStopped() { EnableControls(true, m_bStopPendingMonitor); }

// The run goes on while its meter is away: no box, nothing stopped; Stop ends the wait. The
// reading on display is the last one before the loss: Capture would save it again as a new one,
// so it is not offered until the meter is back.
void CLyrSampleDlg::OnMeterLost() {
    if (m_bStopPending) return;
    ShowLinkState(LoadString(IDS_METER_DISCONNECTED));
    if (GetDlgItem(IDC_BUTTON_CAPTURE)->hasFocus()) ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
}

void CLyrSampleDlg::OnMeterBack() {
    ShowLinkState({});
    if (ChosenMethod() == CaptureEnterKey && m_run.Plan().Mode == CaptureEnterKey &&
        m_bReadingShown && !m_run.CaptureHold() && !m_bStopPending) {
        EnableDlgItem(IDC_BUTTON_CAPTURE, true);
        GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
    }
}

// The run goes on and asks again; the state line says why no reading comes meanwhile.
void CLyrSampleDlg::OnMeterSilent(bool silent) {
    ShowLinkState(silent ? LoadString(IDS_METER_NOT_ANSWERING) : QString());
}

void CLyrSampleDlg::OnOtherMeter(const QString& model, const QString& serial) {
    const bool monitor = m_run.Plan().Mode == CaptureMonitor;
    StopLogging();
    EnableControls(true, monitor);
    if (monitor && !m_run.Active()) SetDlgItemText(IDC_BUTTON_MONITOR, LoadString(IDS_MONITOR));
    AfxMessageBox(LoadString(IDS_OTHER_METER).arg(model, serial), MB_OK);
}

void CLyrSampleDlg::OnRunEnded(RunEnd /*why*/) { ShowLinkState({}); }

void CLyrSampleDlg::OnSaveFailed(const RunFailure& failure) {
    // The run has stopped taking readings: those the box's message loop delivers are dropped.
    AfxMessageBox(LoadString(failure.Message), MB_OK, failure.Cause);
    if (m_run.Active()) {
        StopLogging();
        EnableControls(true, false);
    }
}

// A file holds the readings of one meter, numbered from 1 in each run: lines of another meter
// after them could not be told apart. That meter gets a file of its own, named as at the
// program's start.
void CLyrSampleDlg::OnMeterConnected(RunPlan& plan, const QString& identity) {
    const CMeterComm& link = TheMeterComm();
    m_rememberedPort = {link.SelectedPort, link.OpenedIdentity};
    // The port this run connected to is the port of the next start too.
    m_settings.ComNo = link.SelectedPort;
    if (!plan.LogsToFile()) return;
    const auto wrote = m_fileMeters.constFind(m_strFilePath);
    if (wrote != m_fileMeters.cend() && *wrote != identity) {
        m_strFilePath = ProposedLogPath(m_settings, m_clock());
        UpdateData(false);
        m_strNote = LoadString(IDS_STATUS_OTHER_METER);
    }
    plan.FilePath = m_strFilePath;
    m_strRunIdentity = identity;
}

bool CLyrSampleDlg::OnRunStarted(const RunStart& start) {
    if (start.Plan.LogsToFile()) m_fileMeters.insert(start.Plan.FilePath, m_strRunIdentity);
    return true;
}

void CLyrSampleDlg::OnSlowOpen(bool begins) {
    // Starting the office takes seconds; the window cannot answer meanwhile.
    if (begins) {
        m_slowOpenCursor.emplace();
        return;
    }
    m_slowOpenCursor.reset();
    // The spreadsheet has just been shown over this window.
    raise();
    activateWindow();
}

std::optional<QColor> CLyrSampleDlg::OnCtlColor(int id) {
    if (id != IDC_STATIC_JUDGE) return std::nullopt;
    switch (m_nJudgeColor) {
        case JudgeColorRed:
            return m_brushRed;
        case JudgeColorGreen:
            return m_brushGreen;
        default:
            return m_brushWhite;
    }
}

// ---------------------------------------------------------------------------------------------
// Run control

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
    m_nJudgeColor = JudgeColorWhite;
    SetDlgItemText(IDC_GROUP_VALUE, LoadString(IDS_MEASUREMENT_VALUE));
    UpdateData(false);
}

void CLyrSampleDlg::OnBnClickedStart() {
    if (m_run.Active()) return;
    // A field that does not parse brings its prompt and leaves the focus in it: a run with the
    // previous interval or number of times, which the field would then show again, is not
    // what the operator typed.
    AcceptLocaleDecimalMark(GetEdit(IDC_EDIT_INTERVAL));
    if (!UpdateData(true)) return;
    // A termination signal that closed the prompt: a run now would only delay the exit.
    if (IsEndingSession()) return;
    if (StartLogging(ChosenMethod())) {
        EnableControls(false, false);
    } else {
        StopLogging();
        // Idle, unless the thread of the failed start has not ended yet.
        EnableControls(true, false);
    }
    ResetDisplay();
}

bool CLyrSampleDlg::StartLogging(CaptureMethod mode) {
    if (m_run.Active()) return true;
    // A settings file may hold a decimal comma with the comma separator, which Capture Settings
    // refuses: a text log in that format could never be split into its columns again.
    if (mode != CaptureMonitor && m_nSaveTarget == 0 &&
        !IsSplittableLogFormat(m_settings.Decimal, m_settings.Separator)) {
        AfxMessageBox(LoadString(IDS_LOG_FORMAT_CLASH), MB_OK,
                      LoadString(IDS_LOG_FORMAT_IN_SETTINGS));
        return false;
    }

    m_dInterval = CorrectInterval(m_dInterval);
    if (m_nTimes < 1) m_nTimes = 1;
    UpdateData(false);

    m_strModel.clear();
    m_strSerial.clear();
    m_strMeterPort.clear();
    m_strNote.clear();
    m_lastRun = mode == CaptureMonitor ? LastRun::Monitor : LastRun::Logged;
    NameBenchAfterPort();
    m_runClock.start();
    m_nLastReadingMs = 0;
    m_bReadingShown = false;
    SetRunState(RunState::Starting);
    // Opening the port and identifying the meter block the window for up to seconds.
    m_pStatusLine->repaint();

    // The thread, the connect, StartEvent, the log target (OnMeterConnected may give another
    // meter a file of its own), the Readings window's log, Armed: in the run's order.
    RunPlan plan;
    plan.Mode = mode;
    plan.CountLimit = m_nTimes;
    plan.Interval = m_dInterval;
    plan.Target = SaveTargetOf(m_nSaveTarget);
    plan.FilePath = m_strFilePath;
    plan.FilterEnable = m_settings.FilterEnable;
    plan.FilterTime = m_settings.FilterTime;
    plan.SaveTemp = m_settings.SaveTemp;
    plan.LogShape = LogLineShapeOf(m_settings);
    const RunStartOutcome outcome = m_run.StartLogging(plan);
    if (!outcome.Started()) {
        m_lastRun = LastRun::Failed;
        AfxMessageBox(LoadString(outcome.Failure.Message), MB_OK, outcome.Failure.Cause);
        if (outcome.FailedAt == RunStartOutcome::Step::Connect) StopLogging();
        return false;
    }
    DescribeRunToReadings(mode);
    return true;
}

bool CLyrSampleDlg::StopLogging() { return m_run.StopLogging(); }

void CLyrSampleDlg::OnBnClickedStop() {
    // A stop under way is repeated by WM_MEAS_STOP_RETRY until the thread has ended.
    if (!m_run.Active() || m_bStopPending) return;
    // Stop ends a monitor run as the Monitor command does: the button is the one in sight.
    if (m_run.Plan().Mode == CaptureMonitor) {
        OnBnClickedMonitor();
        return;
    }
    StopLogging();
    EnableControls(true, false);
}

unsigned CLyrSampleDlg::CaptureRefusal() const {
    if (m_bStopPending) return IDS_NOT_CAPTURED_STOPPING;
    if (!m_bReadingShown) return IDS_NOT_CAPTURED_NO_READING;
    if (m_run.CaptureHold()) return IDS_NOT_CAPTURED_HOLD;
    if (!LinkStateText().isEmpty()) return IDS_NOT_CAPTURED_AWAY;
    return 0;
}

void CLyrSampleDlg::RefuseCapture(unsigned why) {
    // A foot switch or a keyboard wedge gets no box to dismiss: a beep and a note that goes by
    // itself.
    QApplication::beep();
    ShowNote(LoadString(why), kCaptureNoteMs);
}

void CLyrSampleDlg::OnBnClickedCapture() {
    if (ChosenMethod() != CaptureEnterKey || !m_run.Active()) return;
    // Nothing to save yet, a capture still in its hold, a stop under way, or the meter away.
    if (const unsigned why = CaptureRefusal(); why != 0) {
        RefuseCapture(why);
        return;
    }
    // Disabling the focused Capture button would pass the focus on to Stop, which a second
    // ENTER or Space within the hold would press.
    ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    UpdateData(false);
    // Saved with the run's 10 ms hold; a failed save is reported by OnSaveFailed.
    (void)m_run.Capture();
}

void CLyrSampleDlg::OnBnClickedMonitor() {
    if (m_bStopPending) return;
    QString caption = LoadString(IDS_MONITOR);
    UpdateData(true);
    if (!m_run.Active()) {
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
    const bool captureRun = ChosenMethod() == CaptureEnterKey && m_run.Active();
    // During a Capture-button run the focus stays on Capture, so ENTER always captures.
    if ((msg->key() == Qt::Key_Tab || msg->key() == Qt::Key_Backtab) && captureRun) return true;
    // Within the hold of a capture the keys that press buttons do nothing: a second ENTER from a
    // fast typist or a keyboard-wedge reader neither captures again nor presses another button.
    const bool pressKey = IsEnterKey(msg) || msg->key() == Qt::Key_Space;
    if (pressKey && captureRun && m_run.CaptureHold()) {
        if (IsEnterKey(msg)) RefuseCapture(IDS_NOT_CAPTURED_HOLD);
        return true;
    }
    // An ENTER that cannot capture (before the run's first reading, with the meter away, while
    // the run stops) finds no enabled default button and would do nothing that can be seen.
    if (IsEnterKey(msg) && captureRun) {
        if (const unsigned why = CaptureRefusal(); why != 0) {
            RefuseCapture(why);
            return true;
        }
    }
    return false;
}

void CLyrSampleDlg::EnableControls(bool bEnable, bool bMonitor) {
    // The idle state offers the dialogs that use the port. A thread that has not ended yet may
    // still hold the port in a receive, and write to it when it wakes: the run stays active
    // until WM_MEAS_STOP_RETRY has ended it.
    if (bEnable && m_run.Active()) {
        ShowStopPending(bMonitor);
        return;
    }
    m_bStopPending = false;
    SetRunState(bEnable || !m_run.Active() ? RunState::Idle : RunState::Running);
    for (int id : kRunInputs) EnableDlgItem(id, bEnable);
    if (!bMonitor) {
        EnableDlgItem(IDC_BUTTON_MONITOR, bEnable);
        EnableDlgItem(IDC_BUTTON_START, bEnable);
        if (bEnable) {
            EnableDlgItem(IDC_BUTTON_CAPTURE, false);
        } else if (ChosenMethod() == CaptureEnterKey) {
            // Capture comes with the run's first reading (OnMeasReading). Until then the focus
            // must not pass from Start to Stop, where ENTER would end the run.
            EnableDlgItem(IDC_BUTTON_CAPTURE, m_bReadingShown);
            if (m_bReadingShown)
                GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
            else
                ParkFocus();
        }
    } else {
        // Stop stays enabled: a monitor started from the context menu would otherwise leave no
        // button that ends it.
        EnableDlgItem(IDC_BUTTON_START, bEnable);
    }
    for (unsigned command : kMenuCommands) EnableMenuItem(command, bEnable);
    if (m_pPublishingItem != nullptr) m_pPublishingItem->setEnabled(bEnable);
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
    if (m_pPublishingItem != nullptr) m_pPublishingItem->setEnabled(false);
}

void CLyrSampleDlg::ParkFocus() { setFocus(Qt::OtherFocusReason); }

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
    if (m_run.Active()) return;
    CSetDialog dlg;
    dlg.TakeSettings(m_settings);
    if (dlg.DoModal() == IDOK) dlg.GiveSettings(m_settings);
}

void CLyrSampleDlg::OnMenuCommTest() {
    if (m_run.Active()) return;
    CMeterComm& link = TheMeterComm();
    const QString configured = link.SelectedPort;
    CComTestDlg dlg;
    const bool confirmed = dlg.DoModal() == IDOK;
    // The dialog's port discovery falls back to the first port when the configured one is
    // absent; only OK makes that the operator's choice.
    if (!confirmed && !link.PortNames.contains(configured)) link.SelectedPort = configured;
    m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
}

void CLyrSampleDlg::OnMenuAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

QString CLyrSampleDlg::NumberedCaption(int number) {
    return LoadString(IDS_VALUE_NUMBERED).arg(LoadString(IDS_MEASUREMENT_VALUE)).arg(number);
}

}  // namespace lyr
