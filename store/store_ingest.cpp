/*
 * Takes bench messages from an MQTT broker, turns them into StoreBatch items, commits them through
 * the engine, and publishes to each bench what is committed. OnMessage fills the open batch.
 * AfterAdd seals it once it holds BatchReadings readings, or the batch timer seals it. Drive
 * schedules CommitFront, which commits the oldest sealed batch and retries with growing delays, or
 * falls back to item by item on a permanent refusal. RunState, keyed by run id and serial, holds
 * the CCommittedRun that confirmations come from. CheckBounds leaves the broker while too much
 * waits, and Resume returns under a new instance so benches send again.
 */
#include "store/store_ingest.h"

#include <algorithm>

#include <QDateTime>

#include "platform/shown_text.h"
#include "publish/payload.h"
#include "store/store_messages.h"

namespace lyr {

namespace {

// The NUL separator keeps ("ab","c") apart from ("a","bc").
QString RunKey(const StoreRunRef& run) { return run.RunId + QChar(u'\0') + run.Serial; }

// What an item takes of memory while it waits, roughly: the struct and its texts.
qint64 BytesOf(const StoreReading& r) {
    // An estimate only: two bytes for each UTF-16 unit of the texts, plus the struct itself.
    return static_cast<qint64>(sizeof(StoreReading)) +
           2 * (r.ValueText.size() + r.Judgement.size() + r.Temperature.size());
}
qint64 BytesOf(const StoreRun& r) {
    return static_cast<qint64>(sizeof(StoreRun)) +
           2 * (r.LogPath.size() + r.Host.size() + r.Port.size() + r.Mode.size() +
                r.Owner.Run.RunId.size() + r.Owner.Run.Serial.size());
}

constexpr int kNoteEveryMs = 60000;

}  // namespace

CStoreIngest::CStoreIngest(IStoreEngine& engine, StoreIngestOptions options)
    : m_engine(engine), m_options(std::move(options)), m_instance(NewStoreInstance()) {
    // A fixed client id and a session that is not clean let the broker keep this store's session
    // and queue its QoS 1 messages while it is away, which CheckBounds relies on.
    m_options.Mqtt.ClientId = QStringLiteral("lyrstore-") + m_options.StoreName;
    m_options.Mqtt.CleanSession = false;
    m_clock.start();
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, [this] {
        Seal();
        Drive();
    });
    m_driveTimer.setSingleShot(true);
    connect(&m_driveTimer, &QTimer::timeout, this, [this] { CommitFront(); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { Drive(); });
    m_confirmTimer.setInterval(m_options.ConfirmEveryMs);
    // Confirm covers every bench only when no sealed batch waits; otherwise each bench is limited
    // to one confirmation per ConfirmEveryMs.
    connect(&m_confirmTimer, &QTimer::timeout, this, [this] { Confirm(m_sealed.empty()); });
    m_noteTimer.setInterval(kNoteEveryMs);
    connect(&m_noteTimer, &QTimer::timeout, this, [this] {
        // At most one note a minute, and only when messages were ignored since the last one.
        if (m_figures.Ignored == m_ignoredTold) return;
        Note(QStringLiteral("%1 messages ignored (malformed, forged, implausible or too large); "
                            "the last: %2")
                 .arg(m_figures.Ignored - m_ignoredTold)
                 .arg(m_lastIgnored));
        m_ignoredTold = m_figures.Ignored;
    });
}

CStoreIngest::~CStoreIngest() = default;

void CStoreIngest::Note(const QString& text) {
    if (OnNote) OnNote(text);
}

// The callbacks and all three subscriptions are set before m_client->Start. The subscriptions are
// the Status and Run levels under <prefix>/<bench> and the Reading level under
// <prefix>/<bench>/<serial>, all at QoS 1.
void CStoreIngest::Start() {
    m_nextRetryMs = m_options.MinRetryMs;
    m_client = std::make_unique<CMqttClient>(m_options.Mqtt);
    m_client->OnMessage = [this](const QByteArray& topic, const QByteArray& payload,
                                 bool retained) { OnMessage(topic, payload, retained); };
    m_client->OnConnected = [this] {
        Note(QStringLiteral("connected to %1 as %2, instance %3")
                 .arg(m_options.Mqtt.Broker.Url(), m_options.Mqtt.ClientId, m_instance));
    };
    m_client->OnProblem = [this](MqttProblem, const QString& detail) {
        Note(QStringLiteral("the broker at %1: %2").arg(m_options.Mqtt.Broker.Url(), detail));
    };
    const QByteArray prefix = m_options.Prefix.toUtf8();
    for (const QLatin1String level : {topic_level::Status, topic_level::Run})
        m_client->Subscribe(prefix + "/+/" + QByteArray(level.data(), level.size()), 1);
    m_client->Subscribe(
        prefix + "/+/+/" + QByteArray(topic_level::Reading.data(), topic_level::Reading.size()), 1);
    m_confirmTimer.start();
    m_noteTimer.start();
    m_client->Start();
}

void CStoreIngest::Stop() {
    m_bStopping = true;
    m_batchTimer.stop();
    m_driveTimer.stop();
    m_retryTimer.stop();
    m_confirmTimer.stop();
    m_noteTimer.stop();
    Seal();
    // One attempt each: a database that is away now keeps nothing from the benches, whose
    // outboxes hold what no store confirmed.
    while (!m_sealed.empty()) {
        const std::size_t before = m_sealed.size();
        CommitFront();
        if (m_sealed.size() == before) break;
    }
    // Runs before the client stops, so what was just committed can still be confirmed.
    Confirm(true);
    if (m_client) m_client->Stop();
}

std::size_t CStoreIngest::PendingReadings() const {
    return m_sealedReadings + m_open.ReadingCount();
}

void CStoreIngest::Ignore(const QByteArray& topic, const QString& why) {
    ++m_figures.Ignored;
    m_lastIgnored =
        why + QStringLiteral(" on ") + ShownText(QString::fromUtf8(topic.left(256)), 120);
}

void CStoreIngest::OnMessage(const QByteArray& topic, const QByteArray& payload, bool retained) {
    const StoreTopic t = StoreTopicOf(topic, m_options.Prefix);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString why;
    switch (t.What) {
        case StoreTopic::Kind::Other:
        case StoreTopic::Kind::Stored:
            Ignore(topic, QStringLiteral("a topic no bench publishes"));
            return;
        case StoreTopic::Kind::Status: {
            if (!IsBenchStatus(payload)) return Ignore(topic, QStringLiteral("no state"));
            // Read before SeeBench, which inserts the bench: a bench goes into the batch only the
            // first time this process sees it.
            const bool known = m_benches.contains(t.Bench);
            if (SeeBench(t.Bench, nullptr) == nullptr)
                return Ignore(topic, QStringLiteral("a bench beyond the limit"));
            if (!known && !m_open.AddBench(t.Bench)) return Ignore(topic, m_open.Refusal());
            // m_pendingBytes only estimates what waits; CheckBounds compares it with
            // MaxPendingBytes.
            m_pendingBytes += 2 * t.Bench.size();
            break;
        }
        case StoreTopic::Kind::Run: {
            const std::optional<StoreRun> run = RunOfPayload(t.Bench, payload, now, retained, &why);
            if (!run) return Ignore(topic, why);
            if (SeeBench(t.Bench, &run->Owner.Run) == nullptr)
                return Ignore(topic, QStringLiteral("a bench beyond the limit"));
            if (!m_open.AddRunStart(*run)) return Ignore(topic, m_open.Refusal());
            m_pendingBytes += BytesOf(*run);
            break;
        }
        case StoreTopic::Kind::Reading: {
            const std::optional<StoreReadingMessage> r =
                ReadingOfPayload(t.Bench, t.SerialLevel, payload, now, &why);
            if (!r) return Ignore(topic, why);
            if (SeeBench(t.Bench, &r->Owner.Run) == nullptr)
                return Ignore(topic, QStringLiteral("a bench beyond the limit"));
            if (!m_open.AddReading(r->Owner, r->Reading)) return Ignore(topic, m_open.Refusal());
            m_pendingBytes += BytesOf(r->Reading);
            break;
        }
    }
    // Only accepted messages count as taken; every refusal above went to Ignore instead.
    ++m_figures.Taken;
    AfterAdd();
}

// Returns null only when a new bench would go past MaxBenches; a known bench always passes. On a
// bench's first message in this instance, its latest run is loaded and a confirmation is
// published. If publishing fails, Announced stays false and the next message tries again.
CStoreIngest::BenchState* CStoreIngest::SeeBench(const QString& bench, const StoreRunRef* run) {
    auto it = m_benches.find(bench);
    if (it == m_benches.end()) {
        if (m_benches.size() >= m_options.MaxBenches) return nullptr;
        it = m_benches.insert(bench, BenchState{});
    }
    if (run != nullptr) {
        const QString key = RunKey(*run);
        if (!m_runs.contains(key)) RunOf(bench, *run);
        it->LatestRun = key;
    }
    if (!it->Announced) {
        // The first message of a bench in this instance: the bench learns the instance (and
        // sends again what no store confirmed), with what the database holds of its run.
        const auto found = m_runs.find(it->LatestRun);
        RunState* state = found == m_runs.end() ? nullptr : &*found;
        if (state != nullptr && !state->Loaded) (void)LoadRun(*state);
        it = m_benches.find(bench);
        it->Announced = PublishConfirmation(bench, state);
    }
    return &*it;
}

CStoreIngest::RunState& CStoreIngest::RunOf(const QString& bench, const StoreRunRef& run) {
    const QString key = RunKey(run);
    auto it = m_runs.find(key);
    if (it != m_runs.end()) return *it;
    // Only runs with no pending confirmation (Dirty false) are dropped. If every run is dirty,
    // none is dropped and the new run is still inserted.
    if (m_runs.size() >= m_options.MaxRuns) {
        // The runs whose confirmation went out are forgotten; the database tells them again.
        for (auto i = m_runs.begin(); i != m_runs.end();)
            i = i->Dirty ? std::next(i) : m_runs.erase(i);
    }
    RunState state;
    state.Run = run;
    state.Bench = bench;
    return *m_runs.insert(key, state);
}

// Asks for as many holes as CCommittedRun tracks. On failure Loaded stays false, and Confirm or
// SeeBench tries again later.
bool CStoreIngest::LoadRun(RunState& run) {
    const StoreAnswer<CommittedCaptures> answer =
        m_engine.Committed(run.Run, static_cast<int>(CCommittedRun::kTrackedHoles));
    if (!answer.Status.Ok()) return false;
    run.Committed.Load(answer.Rows);
    run.Loaded = true;
    return true;
}

// The timer starts with the first item after a seal, so BatchMs counts from the oldest unsealed
// item, not the latest.
void CStoreIngest::AfterAdd() {
    if (m_open.ReadingCount() >= m_options.BatchReadings) {
        Seal();
        Drive();
    } else if (!m_batchTimer.isActive()) {
        m_batchTimer.start(m_options.BatchMs);
    }
    CheckBounds();
}

void CStoreIngest::Seal() {
    m_batchTimer.stop();
    // An empty open batch is never queued.
    if (m_open.IsEmpty()) return;
    m_sealedReadings += m_open.ReadingCount();
    m_sealed.push_back(std::move(m_open));
    m_open = StoreBatch{};
}

void CStoreIngest::Drive() {
    // Nothing is scheduled while the retry timer runs, so a backoff delay is always served in
    // full.
    if (m_sealed.empty() || m_retryTimer.isActive() || m_driveTimer.isActive()) return;
    // On the next turn of the event loop: the messages of the broker's last step come first.
    m_driveTimer.start(0);
}

void CStoreIngest::CommitFront() {
    if (m_sealed.empty()) return;
    const StoreBatch& batch = m_sealed.front();
    StoreStatus status = m_engine.Commit(batch);
    StoreBatch kept;
    const StoreBatch* committed = &batch;
    // After a permanent refusal, `kept` collects only the items actually stored, and confirmations
    // are drawn from those.
    if (status.Result == StoreStatus::Outcome::Permanent) {
        Note(QStringLiteral("%1 refused a batch: %2; its items are written one by one")
                 .arg(m_engine.EngineName(), status.Message));
        status = CommitItemByItem(batch, kept);
        committed = &kept;
    }
    if (!status.Ok()) {
        // The batch stays, and what arrives meanwhile waits behind it, within the bounds.
        if (status.Message != m_lastFailure)
            Note(QStringLiteral("%1 is away (%2): the batch is kept and tried again")
                     .arg(m_engine.EngineName(), status.Message));
        m_lastFailure = status.Message;
        if (!m_bStopping) {
            // The delay doubles up to MaxRetryMs: with 1000 and 30000, the waits are 1000, 2000,
            // 4000 ms and so on, up to 30000. A success resets it.
            m_retryTimer.start(m_nextRetryMs);
            m_nextRetryMs = std::min(m_nextRetryMs * 2, m_options.MaxRetryMs);
        }
        return;
    }
    if (!m_lastFailure.isEmpty())
        Note(QStringLiteral("%1 takes the batches again").arg(m_engine.EngineName()));
    m_lastFailure.clear();
    m_nextRetryMs = m_options.MinRetryMs;
    Committed(*committed);
    m_sealedReadings -= m_sealed.front().ReadingCount();
    m_figures.Stored += m_sealed.front().ReadingCount();
    m_sealed.pop_front();
    // m_pendingBytes is not lowered per batch; it returns to 0 only once no sealed batch is left.
    if (m_sealed.empty()) m_pendingBytes = 0;
    Confirm(m_sealed.empty());
    if (m_bPaused) Resume();
    if (!m_bStopping) Drive();
}

// An empty commit first tests the database. A permanent failure there is turned into a transient
// one, so the batch is kept rather than split into items. Items go in this order: benches, run
// starts, readings, ends. The first failure that is not permanent stops the loop, and the whole
// batch stays at the front; items stored already are skipped as copies when it is tried again.
StoreStatus CStoreIngest::CommitItemByItem(const StoreBatch& batch, StoreBatch& kept) {
    // A database that cannot even be opened refuses no item: that is its own failure.
    if (StoreStatus status = m_engine.Commit(StoreBatch{}); !status.Ok())
        return status.Result == StoreStatus::Outcome::Permanent
                   ? StoreStatus::Failed(StoreStatus::Outcome::Transient, status.Message)
                   : status;
    // Commits one item alone. An item StoreBatch refuses, or one the engine refuses permanently,
    // returns Ok so the loop goes on; a permanently refused item is also counted as dropped.
    const auto one = [&](const std::function<bool(StoreBatch&)>& add, const QString& what) {
        StoreBatch single;
        if (!add(single)) return StoreStatus{};
        StoreStatus status = m_engine.Commit(single);
        if (status.Result == StoreStatus::Outcome::Permanent) {
            ++m_figures.Dropped;
            Note(QStringLiteral("%1 refused %2 for good: %3; it is left out")
                     .arg(m_engine.EngineName(), what, status.Message));
            return StoreStatus{};
        }
        if (status.Ok()) (void)add(kept);
        return status;
    };
    for (const QString& bench : batch.Benches())
        if (StoreStatus s = one([&](StoreBatch& b) { return b.AddBench(bench); },
                                QStringLiteral("the bench ") + ShownText(bench, 64));
            !s.Ok())
            return s;
    for (const StoreRun& run : batch.RunStarts())
        if (StoreStatus s = one([&](StoreBatch& b) { return b.AddRunStart(run); },
                                QStringLiteral("the run ") + run.Owner.Run.RunId);
            !s.Ok())
            return s;
    for (const StoreRunReadings& group : batch.Readings())
        for (const StoreReading& reading : group.Readings)
            if (StoreStatus s =
                    one([&](StoreBatch& b) { return b.AddReading(group.Owner, reading); },
                        QStringLiteral("the reading %1 of the run %2")
                            .arg(reading.Capture)
                            .arg(group.Owner.Run.RunId));
                !s.Ok())
                return s;
    for (const StoreRunEnd& end : batch.RunEnds())
        if (StoreStatus s = one([&](StoreBatch& b) { return b.AddRunEnd(end); },
                                QStringLiteral("the end of the run ") + end.Owner.Run.RunId);
            !s.Ok())
            return s;
    return {};
}

void CStoreIngest::Committed(const StoreBatch& batch) {
    for (const StoreRunReadings& group : batch.Readings()) {
        RunState& run = RunOf(group.Owner.Bench, group.Owner.Run);
        // Only a loaded run can fold in captures; an unloaded run, or one that needs a reload, is
        // marked unloaded so Confirm reads it from the database. Dirty marks a confirmation as
        // due.
        if (run.Loaded)
            for (const StoreReading& reading : group.Readings) run.Committed.Add(reading.Capture);
        // A run first seen (or forgotten) is read from the database, which now holds these too.
        if (!run.Loaded || run.Committed.NeedsReload()) run.Loaded = false;
        run.Dirty = true;
        if (auto bench = m_benches.find(group.Owner.Bench); bench != m_benches.end())
            bench->LatestRun = RunKey(group.Owner.Run);
    }
}

void CStoreIngest::Confirm(bool all) {
    const qint64 now = m_clock.elapsed();
    for (RunState& run : m_runs) {
        if (!run.Dirty) continue;
        auto bench = m_benches.find(run.Bench);
        // While a backlog drains, a bench hears of its runs about once a second.
        if (!all && bench != m_benches.end() && bench->LastConfirmMs >= 0 &&
            now - bench->LastConfirmMs < m_options.ConfirmEveryMs)
            continue;
        // A run whose load or publish fails stays dirty and is tried on the next call.
        if (!run.Loaded && !LoadRun(run)) continue;
        if (PublishConfirmation(run.Bench, &run)) run.Dirty = false;
    }
}

bool CStoreIngest::PublishConfirmation(const QString& bench, RunState* run) {
    // Returns false while the broker is not connected. With no run, or one not yet loaded, the
    // message carries an empty run and capture 0, telling the bench only the instance.
    if (!m_client || !m_client->Connected()) return false;
    StoreConfirmation c;
    c.Store = m_options.StoreName;
    c.Instance = m_instance;
    if (run != nullptr && run->Loaded) {
        c.Run = run->Run;
        std::tie(c.Capture, c.Missing) = run->Committed.Confirmed();
    }
    const QByteArray topic =
        (m_options.Prefix + QLatin1Char('/') + bench + QLatin1Char('/') + topic_level::Stored)
            .toUtf8();
    int mid = 0;
    if (!m_client->Publish(topic, StoreConfirmationJson(c), true, &mid)) return false;
    if (auto it = m_benches.find(bench); it != m_benches.end())
        it->LastConfirmMs = m_clock.elapsed();
    return true;
}

void CStoreIngest::CheckBounds() {
    // Pauses once either bound is reached. Stopping the client waits for the next event loop turn,
    // so messages of the broker's current step are still taken.
    if (m_bPaused || m_bStopping) return;
    if (PendingReadings() < m_options.MaxPendingReadings &&
        m_pendingBytes < m_options.MaxPendingBytes)
        return;
    // Reading on would not help: libmosquitto acknowledges each message as it arrives, so the
    // broker would forget it while it is only in this memory. Away from the broker, the
    // persistent session queues the messages instead, and the benches keep theirs.
    m_bPaused = true;
    ++m_figures.Pauses;
    Note(QStringLiteral("%1 readings wait for %2: the store leaves the broker until the "
                        "database has taken them")
             .arg(PendingReadings())
             .arg(m_engine.EngineName()));
    // After the broker's current step, whose messages are taken still.
    QTimer::singleShot(0, this, [this] {
        // Checked again because a commit in between may already have called Resume.
        if (m_bPaused && m_client) m_client->Stop();
    });
}

void CStoreIngest::Resume() {
    // Waits until both figures are at most half their bounds, so with MaxPendingReadings 100000
    // the store returns at 50000 or fewer.
    if (PendingReadings() > m_options.MaxPendingReadings / 2 ||
        m_pendingBytes > m_options.MaxPendingBytes / 2)
        return;
    m_bPaused = false;
    // What arrived after the bound and the broker's queue may have let go of are sent again by
    // the benches once they see an instance they do not know.
    m_instance = NewStoreInstance();
    // Every bench is treated as not yet announced, so each bench's next message publishes a
    // confirmation under the new instance.
    for (BenchState& bench : m_benches) bench.Announced = false;
    Note(QStringLiteral("the database has taken the backlog: back to the broker as instance %1")
             .arg(m_instance));
    if (m_client) m_client->Start();
}

}  // namespace lyr
