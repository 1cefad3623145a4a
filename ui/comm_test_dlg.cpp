#include "ui/comm_test_dlg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <mutex>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>

#include "platform/message_box.h"
#include "platform/tick.h"
#include "res/dlg_135.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/framework/wait_cursor.h"

namespace lyr {

namespace {

// Polls the open port for the reply.
constexpr unsigned kPollTimer = 10;
constexpr unsigned kPollPeriodMs = 50;
// Lets a port that was just closed settle before anyone opens it again.
constexpr quint32 kReleaseWaitMs = 60;

// Run-time captions, in the order they are set.
constexpr ControlCaption kCaptions[] = {
    {IDC_COM_PORT_LABEL, IDS_COM_PORT},
    {IDC_COM_BAUD_LABEL, IDS_BAUD_RATE},
    {IDC_COM_SEND_LABEL, IDS_SEND_DATA},
    {IDC_COM_RECEIVE_LABEL, IDS_RECEIVE_DATA},
    {IDC_COM_XXXXX, IDS_XXXXX},
    {IDC_COM_OPEN, IDS_OPEN},
    {IDC_COM_SEND, IDS_SEND},
    {IDC_COM_CANCEL, IDS_CANCEL},
    {IDC_COM_SEARCH, IDS_PRODUCT_INFO},
    {IDC_COM_REFRESH, IDS_REFRESH_PORTS},
    {IDC_COM_GROUP_TEST, IDS_COMM_TEST},
    {IDC_COM_GROUP_SETTINGS, IDS_COMM_SETTINGS},
};

// Command lines are ASCII. A character the 8-bit code cannot carry is sent as '?', as the
// Windows conversion to the ANSI code page does.
QByteArray ToAnsi(const QString& text) { return text.toLatin1(); }

}  // namespace

CComTestDlg::CComTestDlg(QWidget* parent, CMeterComm& link)
    : CDialog(res::DialogTemplate135(), parent), m_link(link) {
    // The operator sees the line as the meter speaks it, not as a run pairs it with queries.
    m_link.SetRawExchanges(true);
    OnBnClicked(IDC_COM_SEND, [this] { OnSend(); });
    OnBnClicked(IDC_COM_SEARCH, [this] { OnSearch(); });
    OnBnClicked(IDC_COM_REFRESH, [this] { OnRefresh(); });
    OnBnClicked(IDC_COM_CANCEL, [this] { OnCancel(); });
    OnSelChange(IDC_COM_PORT_LIST, [this] { OnSelChangePortList(); });
    OnSelChange(IDC_COM_BAUD_LIST, [this] { OnSelChangeBaudList(); });
}

CComTestDlg::~CComTestDlg() { m_link.SetRawExchanges(false); }

QComboBox* CComTestDlg::PortList() const { return GetComboBox(IDC_COM_PORT_LIST); }

QComboBox* CComTestDlg::BaudList() const { return GetComboBox(IDC_COM_BAUD_LIST); }

void CComTestDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_COM_PORT_LIST, PortIndex);
    DDX_CBIndex(pDX, IDC_COM_BAUD_LIST, BaudIndex);
    DDX_Text(pDX, IDC_COM_SEND_TEXT, SendText);
    DDX_Text(pDX, IDC_COM_RECEIVE_TEXT, ReceiveText);
}

void CComTestDlg::ReleasePort() {
    if (m_link.DevicePath.isEmpty()) return;
    KillTimer(kPollTimer);
    // Connected is left as it is: every later open sets it afresh.
    m_link.Close();
    Sleep(kReleaseWaitMs);
}

void CComTestDlg::RediscoverPorts() { m_link.EnumeratePorts(m_link.SelectedPort); }

void CComTestDlg::FillPortList() {
    QComboBox* portList = PortList();
    portList->clear();
    if (m_link.Ports.isEmpty()) return;  // the rate list keeps its selection

    int selected = -1;
    for (int i = 0; i < static_cast<int>(m_link.Ports.size()); ++i) {
        const PortRecord& port = m_link.Ports[i];
        QString text = port.FriendlyName;
        // A single space is discovery's "not searched yet".
        if (port.FoundDescriptor != QLatin1String(" ")) text += u'-' + port.FoundDescriptor;
        portList->insertItem(i, text, i);
        if (port.PortName == m_link.SelectedPort) selected = i;
    }
    if (selected < 0) selected = 0;
    portList->setCurrentIndex(selected);

    const quint32 rate = PortsSearched ? m_link.Ports[selected].BaudRate : m_link.SelectedBaudRate;
    BaudList()->setCurrentIndex(BaudRatePosition(rate));
}

bool CComTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    {
        CWaitCursor wait;
        ReleasePort();
        RediscoverPorts();
        PortsSearched = false;
        FillPortList();
    }

    SetWindowText(LoadString(IDS_COM_TEST_TITLE));
    SetDlgItemCaptions(kCaptions);
    return true;
}

void CComTestDlg::OnSend() {
    UpdateData(true);  // nothing here can fail to read back
    CWaitCursor wait;

    if (m_link.DevicePath.isEmpty()) {
        const int p = PortList()->currentIndex();
        const int q = BaudList()->currentIndex();
        bool opened = false;
        if (p >= 0 && p < m_link.Ports.size() && q >= 0 &&
            q < static_cast<int>(BaudRateTable.size())) {
            opened = m_link.OpenPort(m_link.Ports[p].PortName,
                                     BaudRateTable[static_cast<std::size_t>(q)]);
        }
        if (opened) {
            SetTimer(kPollTimer, kPollPeriodMs);
        } else {
            wait.Restore();
            AfxMessageBox(LoadString(IDS_FAILED_OPEN_PORT), MB_OK);
        }
    }

    // Without an open port nothing is sent; a refused write is not reported either, it shows
    // as a reply that never comes.
    const QByteArray line = ToAnsi(SendText);
    (void)m_link.SendCommand(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size())));

    ReceiveText.clear();
    UpdateData(false);
}

void CComTestDlg::OnTimer(unsigned id) {
    if (id == kPollTimer && m_link.PollReply()) {
        ReceiveText = m_link.ReplyBuffer;
        // Only the reply box: a command the operator is typing meanwhile stays as typed.
        SetDlgItemText(IDC_COM_RECEIVE_TEXT, ReceiveText);
    }
    CDialog::OnTimer(id);
}

void CComTestDlg::OnSelChangePortList() {
    if (PortsSearched) {
        const int p = PortList()->currentIndex();
        BaudList()->setCurrentIndex(BaudRatePosition(m_link.Ports.value(p).BaudRate));
    }
    ReleasePort();
}

void CComTestDlg::OnSelChangeBaudList() { ReleasePort(); }

void CComTestDlg::OnSearch() {
    if (AfxMessageBox(LoadString(IDS_ASK_SEARCH_ALL), MB_OKCANCEL) != IDOK) return;
    ReleasePort();
    // About 1.3 s for every port without a meter: a progress box says which port and rate is
    // being tried and takes the operator's Cancel, which ends the search before the next rate.
    QProgressDialog progress(this);
    progress.setWindowTitle(LoadString(IDS_COMM_SETTINGS));
    progress.setCancelButtonText(LoadString(IDS_CANCEL));
    progress.setRange(
        0, static_cast<int>(m_link.Ports.size() * static_cast<qsizetype>(BaudRateTable.size())));
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(
        LoadString(IDS_SEARCH_TRYING).arg(m_link.SelectedPort, QStringLiteral("115200"))));
    m_pSearchProgress = &progress;

    struct Trying {
        std::mutex lock;  // protects port, rate and steps, written by the searching thread
        QString port;
        quint32 rate = 0;
        int steps = 0;
    } trying;
    std::atomic<bool> cancelled{false};
    m_bBusy = true;
    auto done = std::async(std::launch::async, [&] {
        return m_link.SearchAllPorts([&](const QString& port, quint32 rate) {
            const std::lock_guard guard(trying.lock);
            trying.port = port;
            trying.rate = rate;
            ++trying.steps;
            return !cancelled.load();
        });
    });
    progress.show();
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // The progress box is modal over this dialog: only its Cancel takes input.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (progress.wasCanceled()) cancelled = true;
        const std::lock_guard guard(trying.lock);
        if (!trying.port.isEmpty())
            progress.setLabelText(
                LoadString(IDS_SEARCH_TRYING).arg(trying.port, QString::number(trying.rate)));
        progress.setValue(std::max(0, trying.steps - 1));
    }
    m_bBusy = false;
    m_pSearchProgress = nullptr;
    const bool completed = done.get();
    progress.close();
    // A search cut short leaves the ports it did not reach unsearched: their rate is not known.
    PortsSearched = completed;
    FillPortList();
}

void CComTestDlg::OnRefresh() {
    CWaitCursor wait;
    ReleasePort();
    RediscoverPorts();
    PortsSearched = false;
    FillPortList();
}

void CComTestDlg::OnOK() {
    if (m_bBusy) return;
    const int p = PortList()->currentIndex();
    if (p >= 0 && p < m_link.Ports.size()) {
        m_link.SelectedPort = m_link.Ports[p].PortName;
        const int q = BaudList()->currentIndex();
        if (q >= 0 && q < static_cast<int>(BaudRateTable.size()))
            m_link.SelectedBaudRate = BaudRateTable[static_cast<std::size_t>(q)];
    }
    CDialog::OnOK();
}

void CComTestDlg::OnCancel() {
    if (m_bBusy) return;
    CDialog::OnCancel();
}

void CComTestDlg::OnClose() {
    if (m_bBusy) return;
    CDialog::OnClose();
}

void CComTestDlg::OnDestroy() {
    CDialog::OnDestroy();
    KillTimer(kPollTimer);
    if (m_link.HandleValid()) m_link.Close();
}

bool CComTestDlg::PreTranslateMessage(QKeyEvent* msg) {
    const bool enter = msg->key() == Qt::Key_Return || msg->key() == Qt::Key_Enter;
    // ENTER sends only from the send box (through the default button, Send). Elsewhere it would
    // press a focused button or send from a list, so it is dropped; an open drop-down keeps it to
    // choose its entry.
    if (enter && QApplication::activePopupWidget() == nullptr &&
        focusWidget() != GetEdit(IDC_COM_SEND_TEXT))
        return true;
    return CDialog::PreTranslateMessage(msg);
}

}  // namespace lyr
