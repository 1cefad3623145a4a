// The main window's publishing to the lab's broker: the Publishing dialog, the recorder it
// makes, and the broker's part of the status line.
#include <QLocale>
#include <QSysInfo>

#include "link/meter_comm.h"
#include "publish/broker_access.h"
#include "publish/broker_connection.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/lab_window.h"
#include "ui/main_window/main_window.h"
#include "ui/publish_dialog.h"
#include "ui/ui_trace.h"

namespace lyr {

namespace {

// "1 234": groups of three digits with a no-break space, in every language, so that a backlog
// reads at a glance and never breaks across the line.
QString GroupedCount(qint64 count) {
    QString digits = QString::number(count);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QChar(0x00A0));
    return digits;
}

// "1 reading waiting" or "12 readings waiting" (or "not published"): the count in the text of its
// number.
QString WaitingText(unsigned one, unsigned many, qint64 count) {
    return count == 1 ? LoadString(one) : LoadString(many).arg(GroupedCount(count));
}

// The status line's word for a connection problem that publishing told (a IDS_PUBLISH_* note),
// or 0 when the note is none.
unsigned BrokerProblemStatus(unsigned note) {
    struct Problem {
        unsigned Note;
        unsigned Status;
    };
    static constexpr Problem kProblems[] = {
        {IDS_PUBLISH_UNKNOWN_HOST, IDS_BROKER_UNKNOWN_HOST},
        {IDS_PUBLISH_NO_BROKER, IDS_BROKER_NO_ANSWER},
        {IDS_PUBLISH_LOGIN_REFUSED, IDS_BROKER_LOGIN_REFUSED},
        {IDS_PUBLISH_NOT_AUTHORISED, IDS_BROKER_NOT_AUTHORISED},
        {IDS_PUBLISH_TLS_FAILED, IDS_BROKER_TLS_FAILED},
        {IDS_PUBLISH_TLS_FILES, IDS_BROKER_TLS_FILES},
    };
    for (const Problem& p : kProblems)
        if (p.Note == note) return p.Status;
    return 0;
}

// The broker's state with the readings waiting for it; `problemNote` the last connection problem
// told (a IDS_PUBLISH_* note), 0 for none.
QString BrokerStateText(const CPublishRecorder& publisher, unsigned problemNote) {
    // Without its outbox the recorder takes no reading, and what waits in the outbox is not
    // known: no count, least of all 0.
    if (!publisher.Started() || !publisher.WaitingKnown()) return LoadString(IDS_BROKER_OFF);
    if (publisher.Paused()) return LoadString(IDS_BROKER_PAUSED);
    const qint64 waiting = publisher.Waiting();
    if (publisher.Connected()) {
        // Readings sent and not yet acknowledged are on their way, not waiting: at a reading
        // every 0.2 s one is in flight nearly all the time.
        const qint64 queued = waiting - static_cast<qint64>(publisher.InFlight());
        return queued <= 0 ? LoadString(IDS_BROKER_CONNECTED)
                           : WaitingText(IDS_BROKER_CONNECTED_WAITING_ONE,
                                         IDS_BROKER_CONNECTED_WAITING, queued);
    }
    if (!publisher.EverConnected()) {
        // A broker that refuses from the first attempt says why here, not only in the tool tip:
        // "connecting" for ever hides a wrong password.
        if (const unsigned problem = BrokerProblemStatus(problemNote); problem != 0) {
            return waiting == 0 ? LoadString(problem)
                                : WaitingText(IDS_BROKER_PROBLEM_WAITING_ONE,
                                              IDS_BROKER_PROBLEM_WAITING, waiting)
                                      .arg(LoadString(problem));
        }
        if (waiting == 0) return LoadString(IDS_BROKER_CONNECTING);
    }
    return WaitingText(IDS_BROKER_RECONNECTING_ONE, IDS_BROKER_RECONNECTING, waiting);
}

}  // namespace

void CLyrSampleDlg::OnMenuPublishing() {
    // The recorder is made again from the new settings, which a run must not see change.
    if (m_run.Active()) return;
    CPublishDialog dlg(m_publishSettings, QSysInfo::machineHostName(), TheMeterComm().SelectedPort,
                       this);
    if (dlg.exec() != QDialog::Accepted) return;
    UsePublishSettings(dlg.Settings());
}

void CLyrSampleDlg::UsePublishSettings(const PublishSettings& settings) {
    m_publishSettings = settings;
    m_bPublishSettingsChanged = true;
    // The broker's address only: never the user's password file's contents.
    qCDebug(lcUi) << "publishing settings applied:" << (settings.Enabled ? "on," : "off,")
                  << ShownBrokerUrl(settings.BrokerUrl);
    ApplyPublishing();
    // The Lab window watches the broker of these settings: it follows them, its bench windows
    // open where the broker stays the same.
    if (m_pLabWnd) m_pLabWnd->ApplySettings(m_publishSettings);
}

void CLyrSampleDlg::ApplyPublishing() {
    // The refusal of the settings replaced now says nothing of the new ones: it goes, unless
    // something else took its place in the line meanwhile.
    if (!m_strRefusalNote.isEmpty() && m_strNote == m_strRefusalNote) ShowNote({});
    m_strRefusalNote.clear();
    m_publishSlot.Hold(nullptr);
    m_pPublisher.reset();
    m_strPublishedPort = TheMeterComm().SelectedPort;
    if (m_publishSettings.Enabled) {
        m_pPublisher = std::make_unique<CPublishRecorder>(m_publishSettings, m_strPublishedPort);
        // The broker's part of the status line says how publishing stands; the last note says
        // why, in the line's tool tip, so that a broker away for an hour does not push the
        // state, port and meter out of the line.
        m_strBrokerNote.clear();
        m_nBrokerProblem = 0;
        m_pPublisher->OnNote = [this](const PublishNote& note) {
            m_strBrokerNote = WithoutDoubledStops(note.Text);
            // A connection problem stays the broker's word in the line until a connection
            // succeeds; notes of the outbox say nothing of the connection.
            if (BrokerProblemStatus(note.Message) != 0) {
                m_nBrokerProblem = note.Message;
            } else if (note.Message == IDS_PUBLISH_CONNECTED) {
                m_nBrokerProblem = 0;
            }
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
        if (!m_pPublisher->Start()) {
            m_strRefusalNote = m_strBrokerNote;
            ShowNote(m_strRefusalNote);
        } else if (const auto unread = UnreadPasswordFileNote(m_publishSettings)) {
            m_strRefusalNote = unread->Text;
            ShowNote(m_strRefusalNote);
        }
        m_publishSlot.Hold(m_pPublisher.get());
    }
    UpdateStatusLine();
}

void CLyrSampleDlg::NameBenchAfterPort() {
    // A bench without a name of its own is named after its port: a Start on another port than
    // the recorder's is another bench, with its own topics and outbox, and a lyrlog started on the
    // old port may take that outbox meanwhile. Never during a run, whose recorder stays.
    if (!m_pPublisher || m_run.Active() || !m_publishSettings.Bench.trimmed().isEmpty()) return;
    if (m_strPublishedPort == TheMeterComm().SelectedPort) return;
    ApplyPublishing();
}

QString CLyrSampleDlg::BrokerStatusText() const {
    const CPublishRecorder* publisher = m_pPublisher.get();
    if (publisher == nullptr) return {};
    QString state = BrokerStateText(*publisher, m_nBrokerProblem);
    // Readings logged but never to be published (the outbox was full or failing) stay told for
    // as long as this recorder lives: the log has them, a consumer of the broker never will.
    const qint64 unpublished = publisher->Unpublished() + publisher->EarlierUnpublished();
    if (unpublished <= 0) return state;
    return WaitingText(IDS_BROKER_NOT_PUBLISHED_ONE, IDS_BROKER_NOT_PUBLISHED, unpublished)
        .arg(state);
}

}  // namespace lyr
