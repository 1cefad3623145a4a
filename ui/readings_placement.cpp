// The Readings window of the main window: made on first use, and its place kept in a section
// of "LyrSample.ini" of its own, after the specified ones; the operator's limits in another
// ([LIMITS], run/limit_settings.h). The window's place on the screens is fitted here too.
#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "link/meter_comm.h"
#include "record/profile.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "run/limit_settings.h"
#include "ui/lyr_sample_dlg.h"
#include "ui/readings_window.h"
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

// ---------------------------------------------------------------------------------------------
// The Readings window's own place on the screens.

QRect CReadingsWindow::FitToScreen(const QRect& saved, const QRect& available,
                                   const QMargins& frame, const QSize& minimum) {
    const QRect inner = available.marginsRemoved(frame);
    if (inner.isEmpty()) return saved;
    // The minimum gives way to a screen smaller than it.
    const int width =
        std::clamp(saved.width(), std::min(minimum.width(), inner.width()), inner.width());
    const int height =
        std::clamp(saved.height(), std::min(minimum.height(), inner.height()), inner.height());
    // Coordinates far beyond any screen are clamped before they are compared.
    const int x = std::clamp(saved.x(), inner.left(), inner.left() + inner.width() - width);
    const int y = std::clamp(saved.y(), inner.top(), inner.top() + inner.height() - height);
    return {x, y, width, height};
}

void CReadingsWindow::PlaceAt(const QRect& saved) {
    // The screen that shows most of the saved place; the main window's when none shows any.
    const QScreen* screen = nullptr;
    qint64 best = 0;
    const QRect place = saved.normalized();
    for (QScreen* candidate : QGuiApplication::screens()) {
        const QRect common = candidate->availableGeometry().intersected(place);
        const qint64 area = common.isEmpty() ? 0 : qint64{common.width()} * common.height();
        if (area > best) {
            best = area;
            screen = candidate;
        }
    }
    const bool onScreen = screen != nullptr;
    if (screen == nullptr)
        screen =
            parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    // The frame is known once the window has been shown; before that, a title bar's height.
    QMargins frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    if (isVisible())
        frame = QMargins(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    if (!saved.isValid()) {
        // Never placed: the window system places it, at a size the screen holds.
        resize(FitToScreen(QRect(available.topLeft(), size()), available, frame, minimumSize())
                   .size());
        m_placeScreen = available;
        return;
    }
    QRect wanted = saved;
    if (!onScreen) {
        // Centred: the saved place is on no screen now (a monitor has gone).
        const QSize fitted = FitToScreen(wanted, available, frame, minimumSize()).size();
        wanted = QRect(QPoint(), fitted);
        wanted.moveCenter(available.center());
    }
    setGeometry(FitToScreen(wanted, available, frame, minimumSize()));
    // The frame was a guess: once shown, the place is checked again with the frame it has.
    m_placeScreen = available;
}

void CReadingsWindow::RefitToScreen() {
    if (m_placeScreen.isEmpty() || !isVisible()) return;
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect fitted = FitToScreen(inner, m_placeScreen, frame, minimumSize());
    m_placeScreen = QRect();
    if (fitted != inner) setGeometry(fitted);
}

}  // namespace lyr
