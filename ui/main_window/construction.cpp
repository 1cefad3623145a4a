// The main window's construction: its fonts and colours, the buttons' and menus' commands, the
// status line below the template's controls, the captions and the exchange with the controls.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "platform/message_box.h"
#include "res/dlg_102.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/framework/live_region.h"
#include "ui/judge_colors.h"
#include "ui/lab_window.h"
#include "ui/main_window/enter_filter.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

namespace {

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

QFont DisplayFont(int pointSize, int weight) {
    QFont f = CDialog::MakeFont(kDisplayFace, pointSize, weight);
    QStringList families = f.families();
    families.insert(families.indexOf(QStringLiteral("DejaVu Sans")),
                    QStringLiteral("DejaVu Sans Condensed"));
    f.setFamilies(families);
    return f;
}

}  // namespace

CLyrSampleDlg::CLyrSampleDlg() : CDialog(res::DialogTemplate102()) { Construct(); }

CLyrSampleDlg::CLyrSampleDlg(const QString& settingsFile) : CDialog(res::DialogTemplate102()) {
    m_settings = CSettingData(settingsFile);
    Construct();
}

void CLyrSampleDlg::Construct() {
    // The settings record and the spreadsheet link (whose construction probes the installed
    // version) came with the members, in this order. There is no COM to initialise: the Calc
    // connection sets itself up when it is first used.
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
    m_pEnterFilter = MakeOtherWindowEnterFilter(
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

void CLyrSampleDlg::SetCaptions() {
    ModifyMenuItem(0, ID_MENU_SETTINGS, LoadString(IDS_MENU_SETTINGS));
    ModifyMenuItem(1, ID_MENU_COMM_TEST, LoadString(IDS_MENU_COMM_TEST));
    ModifyMenuItem(2, ID_MENU_ABOUT, LoadString(IDS_MENU_HELP));
    SetDlgItemCaptions(kCaptions);
}

void CLyrSampleDlg::OnClose() {
    if (m_run.Active()) {
        AfxMessageBox(LoadString(IDS_NOT_DURING_MEASUREMENT), MB_OK,
                      LoadString(IDS_CLOSE_PRESS_STOP));
        return;
    }
    CDialog::OnClose();
}

}  // namespace lyr
