// The Readings window's place on the screens: the one saved, fitted to the screen that shows it
// most (monitors come and go between sessions), checked again once the window manager has
// added its frame.
#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "ui/readings_window/readings_window.h"

namespace lyr {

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
