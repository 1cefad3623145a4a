#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "publish/broker_connection.h"
#include "publish/mqtt_client.h"
#include "publish/outbox.h"
#include "publish/payload.h"
#include "publish/publish_settings.h"
#include "publish/store_confirmation.h"
#include "run/run_recorder.h"

namespace lyr {

// The topics of the bench the settings name, on the machine `hostName` (empty: this one) with the
// meter on `portName` (the bench's default name).
[[nodiscard]] BenchTopics BenchTopicsOf(const PublishSettings& settings, const QString& hostName,
                                        const QString& portName);

// Whether a note of the recorder tells that publishing cannot take readings now (the broker away
// or refusing, the outbox full or unusable), rather than how it goes (connected, resumed, readings
// taken over from another outbox, counts of an earlier run).
[[nodiscard]] bool IsPublishTrouble(unsigned message);

// What the program fixes and tests shorten: the in-flight window, the connection's timing, the
// outbox's sync (a write per reading, as the log line; with SyncEachRecord an fdatasync too) and
// the host name the bench is named after.
struct PublishTuning {
    int MaxInFlight = 20;
    int KeepAliveS = 30;
    int ConnectTimeoutMs = 10000;
    int MinRetryMs = 1000;
    int MaxRetryMs = 30000;
    bool SyncEachRecord = false;  // COutbox::Open
    QString HostName;             // empty: the machine's
};

// Publishes every captured reading of the runs to the lab's MQTT broker, for the window and
// lyrlog alike. OnSave appends the reading to the durable outbox (COutbox) and returns; the
// records go from there to the broker at QoS 1, at most MaxInFlight unacknowledged, and the
// outbox's cursor moves on with the acknowledgements. After a reconnect, and after the program
// starts again, publishing resumes from the cursor, in order; consumers de-duplicate on
// (serial, run id, capture number), so a record sent twice is harmless and none is lost.
//
// Publishing never ends nor slows a run: OnRunStarted and OnSave always return true. A broker
// that is away, slow or refusing only makes records wait in the outbox; a full outbox, or one
// that cannot be written, pauses publishing with a note while the log goes on (the readings
// captured meanwhile are not published; nothing already waiting is dropped). Every note goes to
// OnNote, each kind once until the situation changes.
//
// Besides the readings, the bench's state (idle, running, waiting, offline) is retained on
// <prefix>/<bench>/status, with "offline" as the last will, and the set-up of the latest run on
// <prefix>/<bench>/run. Lives on the thread of the event loop that drives the run. A program adds
// it to its runs when the settings' Enabled is set.
//
// A store of the lab's readings confirms on <prefix>/<bench>/stored (retained, QoS 1) what it has
// committed. Once such a confirmation came on a connection, the outbox keeps each reading the
// broker acknowledged until a store confirms it (COutbox::KeepUntilStored): the broker
// acknowledges before a store has written, and a store killed in between would lose it. A store
// that starts anew (another instance) gets every reading it has not confirmed again. A
// confirmation that cannot be true (malformed, too large, beyond the captures this run published)
// is ignored and counted. Without a store, nothing of this shows: the outbox works as before.
class CPublishRecorder final : public IRunRecorder {
  public:
    // `portName` is the port the bench is named after when the settings name none.
    CPublishRecorder(PublishSettings settings, const QString& portName, PublishTuning tuning = {});
    // Tells the broker "offline" and says goodbye.
    ~CPublishRecorder() override;
    CPublishRecorder(const CPublishRecorder&) = delete;
    CPublishRecorder& operator=(const CPublishRecorder&) = delete;

    // Opens the outbox and begins connecting. False when publishing cannot work (a bad URL, a
    // password file others may read, an outbox that does not open): the note says why, and the
    // recorder then records nothing.
    [[nodiscard]] bool Start();

    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    [[nodiscard]] bool OnSave(const RunReading& reading) override;
    void OnMeterLost() override { SetState(BenchState::WaitingForMeter); }
    void OnMeterBack() override { SetState(BenchState::Running); }
    void OnRunEnded(RunEnd why) override;

    // Where publishing stands, for the status line.
    [[nodiscard]] bool Connected() const { return m_client && m_client->Connected(); }
    // Start succeeded: the recorder publishes (or keeps trying to).
    [[nodiscard]] bool Started() const { return m_client != nullptr; }
    // A connection was made since Start.
    [[nodiscard]] bool EverConnected() const { return m_bEverConnected; }
    // Readings in the outbox not yet acknowledged (the runs' retained set-ups not counted); only
    // known while the outbox is open (WaitingKnown): an outbox that did not open may hold many.
    [[nodiscard]] qint64 Waiting() const { return m_outbox.Waiting() - m_outbox.WaitingRetained(); }
    [[nodiscard]] bool WaitingKnown() const { return m_outbox.IsOpen(); }
    // Records of any kind not yet acknowledged: what an end of the program waits for.
    [[nodiscard]] qint64 WaitingRecords() const { return m_outbox.Waiting(); }
    // Readings logged but not published since Start (the outbox full or failing), and those an
    // earlier program on this bench left so, told at Start.
    [[nodiscard]] qint64 Unpublished() const { return m_outbox.Unpublished(); }
    [[nodiscard]] qint64 EarlierUnpublished() const { return m_outbox.EarlierUnpublished(); }
    // Readings the broker acknowledged since Start, an earlier run's waiting ones among them.
    [[nodiscard]] qint64 Acknowledged() const { return m_nAcknowledged; }
    // Readings sent and not yet acknowledged: never more than MaxInFlight.
    [[nodiscard]] std::size_t InFlight() const { return m_inFlight.size(); }
    [[nodiscard]] bool Paused() const { return m_bPaused; }
    // A store's confirmation came on this connection: readings wait for a store.
    [[nodiscard]] bool StoreKnown() const { return m_bStoreKnown; }
    // Readings the broker acknowledged that no store has confirmed yet.
    [[nodiscard]] qint64 Unconfirmed() const {
        return m_outbox.Unconfirmed() - m_outbox.UnconfirmedRetained();
    }
    // Messages on the stored topic that were no true confirmation, since Start.
    [[nodiscard]] qint64 IgnoredStoreMessages() const { return m_nStoreIgnored; }
    [[nodiscard]] const BenchTopics& Topics() const { return m_topics; }
    [[nodiscard]] const QString& RunId() const { return m_runId; }
    [[nodiscard]] QString OutboxFolder() const;

    // The readings' target as the run payload names it when it is no log file (whose absolute
    // path it names): the program names the spreadsheet's document and sheet.
    std::function<QString(const RunStart& start)> DescribeTarget;
    std::function<void(const PublishNote& note)> OnNote;

    // Drops the connection without a goodbye and closes the outbox as it is, as a crash of the
    // program would leave them. For tests.
    void SimulateCrash();

  private:
    struct Sent {
        int Mid;
        quint64 Seq;
        bool Acked;
        bool Reading;  // not a retained run set-up
    };

    void Note(unsigned message, const QString& text);
    void NoteProblem(MqttProblem problem, const QString& detail);
    void NoteRefused();
    // The run's set-up, retained: through the outbox, so that it reaches the broker in its
    // place among the readings even when the broker is away all the run long.
    void PublishRun();
    void TakeOverStrandedReadings();
    void OnConnected();
    void OnDisconnected();
    void OnPublished(int mid);
    void OnStoreMessage(const QByteArray& topic, const QByteArray& payload);
    // A confirmation that names this run with a capture it never published.
    [[nodiscard]] bool BeyondPublished(const StoreConfirmation& confirmation) const;
    // Appends to the outbox; a full one first drops the readings that only wait for a store.
    [[nodiscard]] COutbox::AppendResult Append(const QByteArray& topic, const QByteArray& payload,
                                               bool retained);
    void Forget();
    void Pump();
    void SetState(BenchState state);
    void PublishState();

    PublishSettings m_settings;
    PublishTuning m_tuning;
    BenchTopics m_topics;
    std::optional<BrokerAddress> m_broker;
    COutbox m_outbox;
    std::unique_ptr<CMqttClient> m_client;
    std::deque<Sent> m_inFlight;  // reading records sent, in the order sent

    BenchState m_state = BenchState::Idle;
    QString m_runId;
    QByteArray m_runPayload;  // retained once known
    bool m_bRunOpen = false;  // OnRunStarted came and OnRunEnded has not yet
    QString m_model;
    QString m_serial;
    QString m_takenOverFor;  // the serial whose stranded readings were looked for

    bool m_bPaused = false;     // the outbox was full or refused the last reading
    qint64 m_nUnpublished = 0;  // readings not taken into the outbox in this pause
    qint64 m_nAcknowledged = 0;
    bool m_bEverConnected = false;
    bool m_bProblemTold = false;  // a connection problem was told since the last connect
    MqttProblem m_lastProblem = MqttProblem::Lost;

    qint64 m_nLastCapture = 0;  // the highest capture of this run taken into the outbox
    bool m_bStoreKnown = false;
    CStoreConfirmations m_confirmations;
    qint64 m_nStoreIgnored = 0;
};

}  // namespace lyr
