// The main window's menu bar and context menu: Capture Settings, Communication Test, the
// version, the Lab window and the Monitor command.
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include "link/meter_comm.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/lab_window.h"
#include "ui/main_window/main_window.h"
#include "ui/set_dialog.h"

namespace lyr {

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
    if (!confirmed && !link.PortNames().contains(configured)) link.SelectedPort = configured;
    m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
}

void CLyrSampleDlg::OnMenuAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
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

}  // namespace lyr
