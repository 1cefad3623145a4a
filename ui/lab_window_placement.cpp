// The Lab window's place and columns, kept in a section of "LyrSample.ini" of its own after the
// specified ones, as the Readings window's are.
#include <algorithm>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include "record/profile.h"
#include "ui/lab_window.h"
#include "ui/window_settings.h"

namespace lyr {

void CLabWindow::LoadPlace(const CIniProfile& profile) {
    if (!profile.IsAvailable()) return;
    const LabWindowSettings saved = LoadLabWindowPlace(profile);
    if (std::optional<QRect> place = SavedWindowPlace(saved)) {
        // Its last place, as far as a screen shows it now (a monitor may have gone since).
        if (const QScreen* screen = QGuiApplication::screenAt(place->center())) {
            const QRect free = screen->availableGeometry();
            place->setSize(place->size().boundedTo(free.size()));
            place->moveLeft(std::clamp(place->left(), free.left(), free.right() - place->width()));
            place->moveTop(std::clamp(place->top(), free.top(), free.bottom() - place->height()));
        } else {
            place->moveCenter(QGuiApplication::primaryScreen() != nullptr
                                  ? QGuiApplication::primaryScreen()->availableGeometry().center()
                                  : place->center());
        }
        setGeometry(*place);
    }
    const QByteArray columns = QByteArray::fromBase64(saved.Columns.toLatin1());
    // The widths the operator chose stay (the texts widen a column only beyond them); a state
    // of other columns (another version's) is refused by the header, which keeps its own.
    if (!columns.isEmpty() && m_table->horizontalHeader()->restoreState(columns))
        m_bColumnsKept = true;
}

void CLabWindow::SavePlace(CIniProfile& profile) const {
    const QRect g = geometry();
    (void)SaveLabWindowPlace(
        profile,
        {.Left = g.x(),
         .Top = g.y(),
         .Width = g.width(),
         .Height = g.height(),
         .Columns = QString::fromLatin1(m_table->horizontalHeader()->saveState().toBase64())});
}

}  // namespace lyr
