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
#include "ui/window_settings.h"

namespace lyr {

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
    const ReadingsWindowSettings place = LoadReadingsWindowPlace(profile);
    if (const std::optional<QRect> saved = SavedWindowPlace(place)) m_readingsGeometry = *saved;
    m_bReadingsOpen = place.Open;
    m_nHistogramBins = place.HistogramBins;
    m_readingLog.SetLimits(LoadLimitSettings(profile));
}

void CLyrSampleDlg::SaveReadingsWindowSettings(CIniProfile& profile) {
    // Nothing to keep from a program that never showed the window: its section is not made.
    if (!m_pReadingsWnd) return;
    const QRect g = m_pReadingsWnd->geometry();
    (void)SaveReadingsWindowPlace(profile, {.Left = g.x(),
                                            .Top = g.y(),
                                            .Width = g.width(),
                                            .Height = g.height(),
                                            .Open = m_pReadingsWnd->isVisible(),
                                            .HistogramBins = m_pReadingsWnd->HistogramBins()});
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
