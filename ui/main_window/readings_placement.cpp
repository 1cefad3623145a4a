// The Readings window of the main window: made on first use, and its place kept in a section
// of "LyrSample.ini" of its own, after the specified ones; the operator's limits in another
// ([LIMITS], run/limit_settings.h). The window fits its place to the screens itself
// (ui/readings_window/placement.cpp).
#include <algorithm>

#include "link/meter_comm.h"
#include "record/profile.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "run/limit_settings.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

namespace {

const QString kReadingsSection = QStringLiteral("READINGS_WINDOW");

}  // namespace

void CLyrSampleDlg::OnMenuReadings() {
    if (!m_pReadingsWnd) {
        m_pReadingsWnd = std::make_unique<CReadingsWindow>(m_readingLog, this);
        m_pReadingsWnd->setWindowIcon(m_hIcon);
        // Its last place, as far as a screen shows it now (a monitor may have gone since).
        m_pReadingsWnd->PlaceAt(m_readingsGeometry);
        m_pReadingsWnd->SetLimits(m_readingLog.Limits());
        m_pReadingsWnd->SetHistogramBins(m_nHistogramBins);
        m_pReadingsWnd->SetRunDescription(m_runDescription);
    }
    m_pReadingsWnd->show();
    m_pReadingsWnd->raise();
    m_pReadingsWnd->activateWindow();
}

void CLyrSampleDlg::LoadReadingsWindowSettings() {
    const CIniProfile& profile = m_settings.LoadedProfile();
    if (!profile.IsAvailable()) return;
    const int left = profile.GetProfileInt(kReadingsSection, QStringLiteral("Left"), 0);
    const int top = profile.GetProfileInt(kReadingsSection, QStringLiteral("Top"), 0);
    const int width = profile.GetProfileInt(kReadingsSection, QStringLiteral("Width"), 0);
    const int height = profile.GetProfileInt(kReadingsSection, QStringLiteral("Height"), 0);
    // Far beyond any screen is as good as beyond it, and keeps the rectangle's corners in range.
    constexpr int kFar = 1'000'000;
    if (width >= 200 && height >= 150 && width <= 20000 && height <= 20000)
        m_readingsGeometry =
            QRect(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar), width, height);
    m_bReadingsOpen = profile.GetProfileInt(kReadingsSection, QStringLiteral("Open"), 0) != 0;
    m_nHistogramBins =
        std::clamp(profile.GetProfileInt(kReadingsSection, QStringLiteral("HistogramBins"), 0), 0,
                   kMaxHistogramBins);
    m_readingLog.SetLimits(LoadLimitSettings(profile));
}

void CLyrSampleDlg::SaveReadingsWindowSettings(CIniProfile& profile) {
    // Nothing to keep from a program that never showed the window: its section is not made.
    if (!m_pReadingsWnd) return;
    const QRect g = m_pReadingsWnd->geometry();
    const bool open = m_pReadingsWnd->isVisible();
    // A window the operator moved is a convenience: a refused write is not worth a message.
    (void)(profile.WriteProfileInt(kReadingsSection, QStringLiteral("Left"), g.x()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Top"), g.y()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Width"), g.width()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Height"), g.height()) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("Open"), open ? 1 : 0) &&
           profile.WriteProfileInt(kReadingsSection, QStringLiteral("HistogramBins"),
                                   m_pReadingsWnd->HistogramBins()));
    // The limits' section is made by the first limits, and kept (emptied) once there.
    const bool kept =
        std::any_of(LimitSettingRows().begin(), LimitSettingRows().end(),
                    [&profile](const LimitSettingRow& row) {
                        return !profile
                                    .GetProfileString(LimitSection(), QLatin1String(row.key),
                                                      QStringLiteral("\n"))
                                    .startsWith(u'\n');
                    });
    if (m_readingLog.Limits().Any() || kept)
        (void)SaveLimitSettings(profile, m_readingLog.Limits());
}

void CLyrSampleDlg::DescribeRunToReadings(CaptureMethod mode) {
    unsigned modeText = IDS_MONITOR;
    switch (mode) {
        case CaptureEnterKey:
            modeText = IDS_CAPTURE_ENTER_KEY;
            break;
        case CaptureExtTrigger:
            modeText = IDS_CAPTURE_EXT_TRIGGER;
            break;
        case CaptureInterval:
            modeText = IDS_CAPTURE_INTERVAL;
            break;
        case CaptureMonitor:
            break;
    }
    const CMeterComm& link = TheMeterComm();
    m_runDescription =
        RunDescription{MeterOfRun(), m_strMeterPort.isEmpty() ? link.SelectedPort : m_strMeterPort,
                       LoadString(modeText).remove(u'&')};
    if (m_pReadingsWnd) m_pReadingsWnd->SetRunDescription(m_runDescription);
}

}  // namespace lyr
