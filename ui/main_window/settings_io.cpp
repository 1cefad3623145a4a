// The main window's settings: read at its start (the operator's choices, the port, the place of
// the Readings window, publishing) and written back when it goes.
#include <algorithm>
#include <climits>

#include "link/meter_comm.h"
#include "record/profile.h"
#include "record/setting_data.h"
#include "record/setting_table.h"
#include "res/resource.h"
#include "ui/lab_window.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"
#include "ui/ui_trace.h"

namespace lyr {

bool CLyrSampleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The version item of the system menu lives in the context menu (contextMenuEvent).
    setWindowIcon(m_hIcon);
    // Linux honours 1 ms sleeps and timers without raising a timer resolution.

    PauseForMeterStartUp();

    m_settings.Load();
    qCDebug(lcUi) << "settings read from" << m_settings.ProfileName()
                  << (m_settings.LoadFailed() ? "(unreadable: the defaults)" : "");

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
    const QString toSelect = PortToSelect(m_settings.ComNo, link.PortNames(), m_rememberedPort);
    if (toSelect != m_settings.ComNo) link.EnumeratePorts(toSelect);
    // Discovery fell back to the first port found. A port the operator configured stays
    // selected although it is absent: a Start says that it is missing instead of opening
    // whichever meter sits on another port, and the exit keeps it in the settings. Only a file
    // that names no port at all takes the first one found.
    const SettingRow& comNo = *FindSettingRow(&CSettingData::ComNo);
    const bool configured =
        profile.IsAvailable() &&
        !profile.GetProfileString(QLatin1String(comNo.section), QLatin1String(comNo.key), QString())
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

bool CLyrSampleDlg::DestroyWindow() {
    if (IsWindowDestroyed()) return false;
    // The window must not go while the thread still runs (it reports to this window).
    (void)m_run.StopAndWait(RunEnd::Stopped, QEventLoop::ExcludeUserInputEvents);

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
    if (!link.SelectedPort.isEmpty() && link.PortNames().contains(link.SelectedPort))
        m_settings.ComNo = link.SelectedPort;
    m_settings.BaudRate = static_cast<int>(link.SelectedBaudRate);
    // The specified settings first (a file made now gets their sections before these), and all
    // of it in one replace of the file. The port's identity and the Readings window's place only
    // help: a value the file refuses is not worth a message of its own.
    const bool saved = m_settings.Save([this](CIniProfile& profile) {
        if (!m_rememberedPort.PortName.isEmpty())
            (void)SaveRememberedPort(profile, m_rememberedPort);
        SaveReadingsWindowSettings(profile);
        if (m_pLabWnd) m_pLabWnd->SavePlace(profile);
        // A file that never had the section gets it only once the dialog was confirmed.
        if (m_bPublishSettingsChanged) (void)SavePublishSettings(profile, m_publishSettings);
    });
    qCDebug(lcUi) << "settings" << (saved ? "written to" : "could not be written to")
                  << m_settings.ProfileName();
    if (m_pReadingsWnd) m_pReadingsWnd->hide();
    m_pLabWnd.reset();

    return CDialog::DestroyWindow();
}

}  // namespace lyr
