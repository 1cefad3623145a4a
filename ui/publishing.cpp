// The main window's publishing to the lab's broker: the Publishing dialog, the recorder it
// makes, and the broker's part of the status line.
#include <QLocale>
#include <QSysInfo>

#include "link/meter_comm.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/lab_window.h"
#include "ui/lyr_sample_dlg.h"
#include "ui/publish_dialog.h"

namespace lyr {

namespace {

// "1 234": groups of three digits with a no-break space, in every language, so that a backlog
// reads at a glance and never breaks across the line.
QString GroupedCount(qint64 count) {
    QString digits = QString::number(count);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QChar(0x00A0));
    return digits;
}

}  // namespace

void CLyrSampleDlg::OnMenuPublishing() {
    // The recorder is made again from the new settings, which a run must not see change.
    if (m_run.Active()) return;
    CPublishDialog dlg(m_publishSettings, QSysInfo::machineHostName(), TheMeterComm().SelectedPort,
                       this);
    if (dlg.exec() != QDialog::Accepted) return;
    m_publishSettings = dlg.Settings();
    m_bPublishSettingsChanged = true;
    ApplyPublishing();
    // The Lab window watches the broker of these settings: it follows them, its bench windows
    // open where the broker stays the same.
    if (m_pLabWnd) m_pLabWnd->ApplySettings(m_publishSettings);
}

void CLyrSampleDlg::ApplyPublishing() {
    m_publishSlot.Hold(nullptr);
    m_pPublisher.reset();
    if (m_publishSettings.Enabled) {
        m_pPublisher =
            std::make_unique<CPublishRecorder>(m_publishSettings, TheMeterComm().SelectedPort);
        // The broker's part of the status line says how publishing stands; the last note says
        // why, in the line's tool tip, so that a broker away for an hour does not push the
        // state, port and meter out of the line.
        m_strBrokerNote.clear();
        m_pPublisher->OnNote = [this](const PublishNote& note) {
            m_strBrokerNote = note.Text;
            UpdateStatusLine();
        };
        // The run's target as a consumer reads it: the log file, or the document and sheet.
        m_pPublisher->DescribeTarget = [this](const RunStart& start) {
            if (start.Plan.LogsToFile()) return start.Plan.FilePath;
            return LoadString(IDS_STATUS_SHEET)
                .arg(m_calc.Link().DocumentName(), m_calc.Link().SheetName());
        };
        // Settings that cannot work have said why (the note), which stays in the line until they
        // are mended; the recorder then records nothing and the runs log as without it.
        if (!m_pPublisher->Start()) ShowNote(m_strBrokerNote);
        m_publishSlot.Hold(m_pPublisher.get());
    }
    UpdateStatusLine();
}

QString CLyrSampleDlg::BrokerStatusText() const {
    const CPublishRecorder* publisher = m_pPublisher.get();
    if (publisher == nullptr) return {};
    if (!publisher->Started()) return LoadString(IDS_BROKER_OFF);
    if (publisher->Paused()) return LoadString(IDS_BROKER_PAUSED);
    const qint64 waiting = publisher->Waiting();
    if (publisher->Connected()) {
        return waiting == 0 ? LoadString(IDS_BROKER_CONNECTED)
                            : LoadString(IDS_BROKER_CONNECTED_WAITING).arg(GroupedCount(waiting));
    }
    if (!publisher->EverConnected() && waiting == 0) return LoadString(IDS_BROKER_CONNECTING);
    return LoadString(IDS_BROKER_RECONNECTING).arg(GroupedCount(waiting));
}

}  // namespace lyr
