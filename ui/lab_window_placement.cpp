// The Lab window's place and columns, kept in a section of "LyrSample.ini" of its own after the
// specified ones, as the Readings window's are.
#include <algorithm>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include "record/profile.h"
#include "ui/lab_window.h"

namespace lyr {

namespace {

const QString kLabSection = QStringLiteral("LAB_WINDOW");

}  // namespace

void CLabWindow::LoadPlace(const CIniProfile& profile) {
    if (!profile.IsAvailable()) return;
    const int left = profile.GetProfileInt(kLabSection, QStringLiteral("Left"), 0);
    const int top = profile.GetProfileInt(kLabSection, QStringLiteral("Top"), 0);
    const int width = profile.GetProfileInt(kLabSection, QStringLiteral("Width"), 0);
    const int height = profile.GetProfileInt(kLabSection, QStringLiteral("Height"), 0);
    constexpr int kFar = 1'000'000;
    if (width >= 200 && height >= 150 && width <= 20000 && height <= 20000) {
        // Its last place, as far as a screen shows it now (a monitor may have gone since).
        QRect place(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar), width, height);
        if (const QScreen* screen = QGuiApplication::screenAt(place.center())) {
            const QRect free = screen->availableGeometry();
            place.setSize(place.size().boundedTo(free.size()));
            place.moveLeft(std::clamp(place.left(), free.left(), free.right() - place.width()));
            place.moveTop(std::clamp(place.top(), free.top(), free.bottom() - place.height()));
        } else {
            place.moveCenter(QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->availableGeometry().center()
                                 : place.center());
        }
        setGeometry(place);
    }
    const QByteArray columns = QByteArray::fromBase64(
        profile.GetProfileString(kLabSection, QStringLiteral("Columns")).toLatin1());
    // The widths the operator chose stay (the texts widen a column only beyond them); a state
    // of other columns (another version's) is refused by the header, which keeps its own.
    if (!columns.isEmpty() && m_table->horizontalHeader()->restoreState(columns))
        m_bColumnsKept = true;
}

void CLabWindow::SavePlace(CIniProfile& profile) const {
    const QRect g = geometry();
    // A window the operator moved is a convenience: a refused write is not worth a message.
    (void)(profile.WriteProfileInt(kLabSection, QStringLiteral("Left"), g.x()) &&
           profile.WriteProfileInt(kLabSection, QStringLiteral("Top"), g.y()) &&
           profile.WriteProfileInt(kLabSection, QStringLiteral("Width"), g.width()) &&
           profile.WriteProfileInt(kLabSection, QStringLiteral("Height"), g.height()) &&
           profile.WriteProfileString(
               kLabSection, QStringLiteral("Columns"),
               QString::fromLatin1(m_table->horizontalHeader()->saveState().toBase64())));
}

}  // namespace lyr
