// The line below the main window's controls that says the meter is away or not answering.
#include <QLabel>

#include "ui/main_window/main_window.h"

namespace lyr {

void CLyrSampleDlg::ShowLinkState(const QString& text) {
    // A line of its own between the window's controls and the status line, there only while it
    // has something to say: the window keeps its own size otherwise.
    constexpr int kMargin = 4;
    if (m_pLinkState == nullptr) {
        m_pLinkState = new QLabel(this);
        m_pLinkState->setObjectName(QStringLiteral("linkState"));
        m_pLinkState->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        m_pLinkState->hide();
    }
    m_pLinkState->setText(text);
    const bool show = !text.isEmpty();
    if (show) {
        SetRunState(RunState::WaitingForMeter);
    } else if (m_runState == RunState::WaitingForMeter) {
        SetRunState(RunState::Running);
    }
    if (show != m_pLinkState->isHidden()) return;
    if (show) {
        const int lineHeight = m_pLinkState->sizeHint().height();
        const int top = m_pStatusLine->y();
        m_pLinkState->setGeometry(2 * kMargin, top, width() - 4 * kMargin, lineHeight);
        m_pStatusLine->move(0, top + lineHeight + kMargin);
        setFixedSize(width(), height() + lineHeight + kMargin);
        m_pLinkState->show();
    } else {
        m_pLinkState->hide();
        m_pStatusLine->move(0, m_pLinkState->y());
        setFixedSize(width(), height() - m_pLinkState->height() - kMargin);
    }
}

QString CLyrSampleDlg::LinkStateText() const {
    return m_pLinkState != nullptr && !m_pLinkState->isHidden() ? m_pLinkState->text() : QString();
}

}  // namespace lyr
