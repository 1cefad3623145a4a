// The main window's status line: where a run stands, the port, the meter, the target, what was
// written and the time, below the window's controls.
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

#include "link/meter_comm.h"
#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/main_window/main_window.h"

namespace lyr {

namespace {

const QString kStatusSeparator = QStringLiteral(" | ");

}  // namespace

void CLyrSampleDlg::SetRunState(RunState state) {
    if (state == RunState::Idle && m_runState != RunState::Idle && m_runClock.isValid())
        m_nRunElapsedMs = m_runClock.elapsed();
    m_runState = state;
    UpdateStatusLine();
}

CLyrSampleDlg::StatusParts CLyrSampleDlg::StatusLineParts() const {
    static constexpr unsigned kStates[] = {IDS_STATE_IDLE,    IDS_STATE_STARTING,
                                           IDS_STATE_RUNNING, IDS_STATE_HOLDING,
                                           IDS_STATE_WAITING, IDS_STATE_STOPPING};
    StatusParts parts;
    const bool idle = m_runState == RunState::Idle;
    // A start that failed is not an empty run: it has no file, count or time to show.
    parts.head << LoadString(idle && m_lastRun == LastRun::Failed
                                 ? IDS_STATE_START_FAILED
                                 : kStates[static_cast<int>(m_runState)]);
    const CMeterComm& link = TheMeterComm();
    // A virtual port's full path says little: its name is what the port list shows.
    const QString port = link.SelectedPort.section(u'/', -1);
    if (port.isEmpty()) {
        parts.head << LoadString(IDS_STATUS_NO_PORT);
    } else if (idle && !link.PortNames().contains(link.SelectedPort)) {
        parts.head << LoadString(IDS_STATUS_PORT_ABSENT).arg(port);
    } else {
        parts.head << LoadString(IDS_STATUS_PORT).arg(port).arg(link.SelectedBaudRate);
    }
    // The meter is the one identified on the port now selected; after a port change it is
    // unknown until a run identifies it.
    const QString meter = MeterOfRun();
    if (!meter.isEmpty() && m_strMeterPort == link.SelectedPort) parts.head << meter;
    if (!m_strNote.isEmpty()) parts.head << m_strNote;
    if (m_lastRun == LastRun::None || m_lastRun == LastRun::Failed || !m_runClock.isValid())
        return parts;
    if (m_lastRun == LastRun::Monitor) {
        parts.tail << LoadString(IDS_MONITOR);
    } else if (m_nSaveTarget == 0) {
        parts.file = GetPathFileName(m_strFilePath);
        parts.tail << LoadString(IDS_STATUS_LINES).arg(m_run.Written());
    } else {
        const QString& document = m_calc.Link().DocumentName();
        const QString& sheet = m_calc.Link().SheetName();
        parts.file = document.isEmpty() || sheet.isEmpty()
                         ? LoadString(IDS_STATUS_CALC)
                         : LoadString(IDS_STATUS_SHEET).arg(document, sheet);
        parts.tail << LoadString(IDS_STATUS_ROWS).arg(m_run.Written());
    }
    const qint64 ms = idle ? m_nRunElapsedMs : m_runClock.elapsed();
    parts.tail << FormatElapsed(ms);
    return parts;
}

QString CLyrSampleDlg::StatusText() const {
    const StatusParts parts = StatusLineParts();
    QStringList all = parts.head;
    if (!parts.file.isEmpty()) all << parts.file;
    all << parts.tail;
    // The broker's state closes the line, idle or not: a backlog drains between runs too.
    if (const QString broker = BrokerStatusText(); !broker.isEmpty()) all << broker;
    return all.join(kStatusSeparator);
}

QString CLyrSampleDlg::StatusParts::Fit(const QFontMetrics& metrics, int room) const {
    // The state, the port and the meter are what the operator looks for: they stay whole. The
    // file name gives way first, then the count and the time.
    const QString front = head.join(kStatusSeparator);
    const QString back = tail.join(kStatusSeparator);
    QStringList all{front};
    if (!file.isEmpty()) all << file;
    if (!back.isEmpty()) all << back;
    QString whole = all.join(kStatusSeparator);
    if (metrics.horizontalAdvance(whole) <= room) return whole;
    if (!file.isEmpty()) {
        const int fixed = metrics.horizontalAdvance(front + kStatusSeparator + kStatusSeparator +
                                                    (back.isEmpty() ? QString() : back));
        const int fileRoom = room - fixed;
        // Fewer than a few characters of a name tell nothing: then it goes altogether.
        if (fileRoom >= metrics.horizontalAdvance(QStringLiteral("0000…csv"))) {
            QStringList shown{front, metrics.elidedText(file, Qt::ElideMiddle, fileRoom)};
            if (!back.isEmpty()) shown << back;
            return shown.join(kStatusSeparator);
        }
    }
    QString withoutFile = back.isEmpty() ? front : front + kStatusSeparator + back;
    if (metrics.horizontalAdvance(withoutFile) <= room) return withoutFile;
    return metrics.elidedText(withoutFile, Qt::ElideRight, room);
}

void CLyrSampleDlg::ShowBrokerState() {
    // The broker's part has a place of its own at the right end of the line, as a status bar's
    // permanent field: it stays whole however long the rest is, and the rest gives way.
    const QString broker = BrokerStatusText();
    if (broker.isEmpty() && m_pBrokerState == nullptr) return;
    if (m_pBrokerState == nullptr) {
        m_pBrokerState = new QLabel(m_pStatusLine);
        m_pBrokerState->setObjectName(QStringLiteral("brokerState"));
    }
    m_pBrokerState->setText(broker);
    m_pBrokerState->setVisible(!broker.isEmpty());
    constexpr int kPad = 4;
    const int width = broker.isEmpty() ? 0 : m_pBrokerState->sizeHint().width();
    m_pStatusLine->setContentsMargins(kPad, 0, broker.isEmpty() ? kPad : width + 3 * kPad, 0);
    m_pBrokerState->setGeometry(m_pStatusLine->width() - width - 2 * kPad, 0, width,
                                m_pStatusLine->height());
}

QString CLyrSampleDlg::MeterOfRun() const { return (m_strModel + u' ' + m_strSerial).trimmed(); }

void CLyrSampleDlg::ShowNote(const QString& text, int forMs) {
    m_strNote = text;
    UpdateStatusLine();
    if (forMs <= 0) return;
    QTimer::singleShot(forMs, this, [this, text] {
        if (m_strNote != text) return;
        m_strNote.clear();
        UpdateStatusLine();
    });
}

void CLyrSampleDlg::UpdateStatusLine() {
    if (m_pStatusLine == nullptr) return;
    // A run that has shown nothing for longer than the thread's 5000 ms receive (and its own
    // interval) has lost its meter; a trigger run waits for its trigger and says nothing of the
    // kind.
    if (m_runState == RunState::Running && m_run.Active() &&
        m_run.Plan().Mode != CaptureExtTrigger && m_runClock.isValid()) {
        if (m_runClock.elapsed() - m_nLastReadingMs > m_run.PatienceMs())
            m_runState = RunState::WaitingForMeter;
    }
    m_nStatusShownMs = m_runClock.isValid() ? m_runClock.elapsed() : 0;
    const QString text = StatusText();
    ShowBrokerState();
    const int room = m_pStatusLine->contentsRect().width() - 8;
    const QString shown = StatusLineParts().Fit(m_pStatusLine->fontMetrics(), room);
    if (m_pStatusLine->text() != shown) m_pStatusLine->setText(shown);
    QStringList tip;
    if (shown != text) tip << text;
    if (!m_strBrokerNote.isEmpty() && !BrokerStatusText().isEmpty()) tip << m_strBrokerNote;
    m_pStatusLine->setToolTip(tip.join(u'\n'));
    // A screen reader reads the whole line, however much of it the label shows.
    if (m_pStatusLine->accessibleName() != text) m_pStatusLine->setAccessibleName(text);
}

}  // namespace lyr
