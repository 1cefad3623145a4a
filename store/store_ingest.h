#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include "publish/mqtt_client.h"
#include "store/store_batch.h"
#include "store/store_confirmation.h"
#include "store/store_engine.h"

namespace lyr {

// How the store takes the lab's messages into its database.
struct StoreIngestOptions {
    MqttOptions Mqtt;  // the broker, TLS and login; the client id and session are set here
    QString Prefix;    // as TopicPrefixOf makes it
    QString StoreName;
    // A batch is committed once it holds this many readings, or this long after its first item.
    std::size_t BatchReadings = 5000;
    int BatchMs = 200;
    // After a commit that failed for a passing reason: from the first, doubling to the second.
    int MinRetryMs = 1000;
    int MaxRetryMs = 30000;
    // What may wait in memory for the database; beyond either bound the store leaves the broker
    // (whose session for it queues what follows) until the database has taken the backlog.
    std::size_t MaxPendingReadings = 1000000;
    qint64 MaxPendingBytes = 512LL * 1024 * 1024;
    // Benches and runs kept track of: a flood of made-up names costs no more.
    int MaxBenches = 10000;
    int MaxRuns = 100000;
    // A bench's confirmation at most this often while a backlog drains.
    int ConfirmEveryMs = 1000;
};

// What the store has done since it started, for its journal.
struct StoreIngestFigures {
    quint64 Taken = 0;    // messages put into a batch
    quint64 Ignored = 0;  // messages no bench sends (malformed, forged, implausible, too large)
    quint64 Stored = 0;   // readings in committed batches (copies of stored ones among them)
    quint64 Dropped = 0;  // items a database refused for good
    quint64 Pauses = 0;   // times the store left the broker while the database was away
};

// The store's feed: its persistent session at the broker (QoS 1 on every bench's status, run
// and readings), the batches committed by count and time, the retries while the database is
// away, and the confirmations (<prefix>/<bench>/stored) that let the benches drop what the
// database holds. Everything runs on the event loop of the thread it lives on.
//
// Restart-safe by having nothing of its own on disk: whatever it held in memory and had not
// committed (the broker had it acknowledged already) is still in the benches' outboxes, which
// send again everything not confirmed when they see a store instance they do not know.
class CStoreIngest final : public QObject {
  public:
    CStoreIngest(IStoreEngine& engine, StoreIngestOptions options);
    ~CStoreIngest() override;
    CStoreIngest(const CStoreIngest&) = delete;
    CStoreIngest& operator=(const CStoreIngest&) = delete;

    void Start();
    // Commits what waits (one attempt), publishes the confirmations and leaves the broker.
    void Stop();

    [[nodiscard]] const QString& Instance() const { return m_instance; }
    [[nodiscard]] const StoreIngestFigures& Figures() const { return m_figures; }
    [[nodiscard]] bool Paused() const { return m_bPaused; }

    // A line for the journal.
    std::function<void(const QString&)> OnNote;

  private:
    struct BenchState {
        bool Announced = false;  // to this instance
        QString LatestRun;       // key of the run last confirmed or seen
        qint64 LastConfirmMs = -1;
    };
    struct RunState {
        StoreRunRef Run;
        QString Bench;
        CCommittedRun Committed;
        bool Loaded = false;  // Committed holds what the database holds
        bool Dirty = false;   // its watermark rose since its last confirmation
    };

    void OnMessage(const QByteArray& topic, const QByteArray& payload, bool retained);
    void Ignore(const QByteArray& topic, const QString& why);
    // The bench's state; nullptr when it is one too many. Announces the store to a bench first
    // seen by this instance.
    BenchState* SeeBench(const QString& bench, const StoreRunRef* run);
    RunState& RunOf(const QString& bench, const StoreRunRef& run);
    bool LoadRun(RunState& run);
    void AfterAdd();
    void Seal();
    void Drive();
    void CommitFront();
    // The batch item by item after a permanent failure: what the database refuses is dropped,
    // the rest kept. Ok when done; transient when the database went away meanwhile.
    [[nodiscard]] StoreStatus CommitItemByItem(const StoreBatch& batch, StoreBatch& kept);
    void Committed(const StoreBatch& batch);
    void Confirm(bool all);
    bool PublishConfirmation(const QString& bench, RunState* run);
    void CheckBounds();
    void Resume();
    void Note(const QString& text);
    [[nodiscard]] std::size_t PendingReadings() const;

    IStoreEngine& m_engine;
    StoreIngestOptions m_options;
    std::unique_ptr<CMqttClient> m_client;
    QString m_instance;
    StoreBatch m_open;                // takes the messages
    std::deque<StoreBatch> m_sealed;  // wait for their commit, oldest first
    std::size_t m_sealedReadings = 0;
    qint64 m_pendingBytes = 0;
    QTimer m_batchTimer;    // seals m_open BatchMs after its first item
    QTimer m_driveTimer;    // the next commit, on the next turn of the event loop
    QTimer m_retryTimer;    // the next attempt after a failed commit
    QTimer m_confirmTimer;  // confirmations held back while a backlog drains
    QTimer m_noteTimer;     // tells the ignored messages at most once a minute
    int m_nextRetryMs = 0;
    bool m_bPaused = false;
    bool m_bStopping = false;
    QHash<QString, BenchState> m_benches;
    QHash<QString, RunState> m_runs;  // by run id and serial
    QElapsedTimer m_clock;
    StoreIngestFigures m_figures;
    quint64 m_ignoredTold = 0;
    QString m_lastIgnored;
    QString m_lastFailure;  // of the database, told once until a commit succeeds
};

}  // namespace lyr
