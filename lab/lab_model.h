#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include "platform/shown_text.h"
#include "publish/mqtt_client.h"
#include "publish/payload.h"
#include "publish/publish_settings.h"
#include "readings/reading_log.h"

namespace lyr {

// What the Lab knows of one bench, from what the bench publishes (docs/publishing.md). Every
// figure is bounded: the recent readings in a CReadingLog of fixed capacity, the rate from the
// last few arrivals, the texts cut to a few dozen characters.
struct LabBench {
    // The log's capacity: the table rows and the trend points of the Readings window, and the
    // trend's coarse levels (each a ring of this many buckets at least).
    static constexpr std::size_t kLogRows = 1000;
    static constexpr std::size_t kTrendPoints = 2048;
    static constexpr std::size_t kTrendMinBuckets = 128;
    // Arrivals kept for the rate.
    static constexpr std::size_t kRateSamples = 32;
    // Runs the bench has left, remembered so that a late message of one changes nothing.
    static constexpr std::size_t kEarlierRuns = 4;

    LabBench() : Log(kLogRows, kTrendPoints, kTrendMinBuckets) {}

    QString Name;  // the bench's topic level, as it came (views escape and shorten it)
    // What the bench's messages say, with control characters escaped and cut to a few dozen
    // characters when they are stored (ShownText): a payload never reaches a terminal as is.
    QString Model;
    QString Serial;
    QString SerialLevel;  // the current run's serial as its readings' topic level has it
    QString Host;         // the run's "host", when the bench sends one
    QString Port;         // the run's "port"
    QString LogPath;      // the run's "log"
    std::optional<BenchState> State;  // nullopt: no status seen (or the retained one cleared)
    QString RunId;                    // the current run; empty before any
    QString RunEnd;                   // the retained run's "end"; empty while it runs
    bool RunFault = false;            // RunEnd tells of an error (IsFaultyRunEnd)
    qint64 RunStartMs = 0;            // the run's start (its record, else its id); 0 unknown
    qint64 PlannedCount = 0;          // an interval run's count; 0 when none
    qint64 RunEndedMs = 0;            // when the run ended, as far as the Lab knows; 0 unknown
    QString LastValue;                // the last reading's value text and judgement
    QString LastJudge;
    qint64 Readings = 0;  // the highest capture number of the current run
    qint64 Received = 0;  // readings of the current run the Lab took
    qint64 Missed = 0;    // capture numbers skipped between the ones it took (readings it missed)
    qint64 LastArrivalMs = 0;  // when the last counted reading came, on the Lab's clock
    // Whether the last reading was of the current run, and how often an earlier run's readings
    // came between the current run's (a second logger on the bench keeps doing so).
    bool LastReadingCurrent = false;
    int Interleaves = 0;
    // When the last message came, on the model's clock; 0 when only retained ones did (they
    // tell nothing of when the bench last spoke).
    qint64 LastMessageMs = 0;
    // Since when the bench is offline; 0 when it was before the Lab heard from it.
    qint64 OfflineSinceMs = 0;
    // A last will heard live is shown from this time on (0: none pending): the broker sends every
    // will as it shuts down, and benches that come back with it must not flash offline.
    qint64 OfflineDueMs = 0;
    qint64 IdleSinceMs = 0;  // since when the bench is idle, when the Lab saw it become so
    // When the Lab last saw messages of a second source on this bench's topics (another run
    // interleaved with the current one, another meter's serial); 0 never.
    qint64 ConflictMs = 0;
    CReadingLog Log;  // the current run's readings received, for the Readings window

    // The state to show at `nowMs`: a pending last will counts once it is due.
    [[nodiscard]] std::optional<BenchState> ShownState(qint64 nowMs) const;
    // Captured readings per second of the current run: the capture numbers of the last
    // readings over the times they were taken (so a burst of readings that waited in an outbox
    // shows the bench's rate, not the burst's); it falls off when they stop arriving, and is 0
    // once the run has ended or the bench is offline. 0 before two readings.
    [[nodiscard]] double ReadingsPerSecond(qint64 nowMs) const;
    // IN among the judged readings received of the current run, in percent; NaN before one.
    [[nodiscard]] double YieldPercent() const { return Log.Statistics().YieldPercent(); }

    // A reading of the current run taken at `takenMs` arrived at `nowMs` with capture number
    // `capture`.
    void NoteArrival(qint64 nowMs, qint64 takenMs, qint64 capture);
    void ClearRate() { m_nRate = 0; }

    // The runs left, with the highest capture number each had when it was left.
    struct EarlierRun {
        QString Id;
        qint64 Readings = 0;
    };
    std::array<EarlierRun, kEarlierRuns> EarlierRuns{};

  private:
    struct Arrival {
        qint64 Ms;
        qint64 TakenMs;
        qint64 Capture;
    };
    std::array<Arrival, kRateSamples> m_rate{};
    std::size_t m_nRate = 0;  // arrivals ever noted since ClearRate; the newest at (n-1) % size
};

// The connection to the broker as the Lab shows it.
enum class LabLink { Connecting, Connected, Away };

// What the Lab is given besides the settings: the clock (epoch ms) and the connection's timing,
// which tests shorten.
struct LabTuning {
    std::function<qint64()> Clock;  // empty: the system's
    int MinRetryMs = 1000;
    int MaxRetryMs = 10000;
    int KeepAliveS = 30;
    int ConnectTimeoutMs = 10000;
    // The benches the Lab keeps; messages of further benches are counted and ignored.
    int MaxBenches = 1000;
    // How long a last will heard live waits before the bench shows offline.
    int OfflineGraceMs = 15000;
};

// The lab at a glance: every bench that publishes under the prefix of the publishing settings,
// kept from the broker's retained status and run and from the readings. Read-only: it
// subscribes to <prefix>/# and publishes nothing, with no last will. A message that is not one
// of a bench's topics, or whose payload is not what a bench publishes, is counted and ignored,
// never made a bench. When the broker goes away the table stays as it was and the link says so;
// on the next connection the retained topics bring every bench's state back. Lives on the
// thread of an event loop; the window and lyrlog --lab both show it.
class CLabModel {
  public:
    explicit CLabModel(PublishSettings settings, LabTuning tuning = {});
    CLabModel(const CLabModel&) = delete;
    CLabModel& operator=(const CLabModel&) = delete;

    // Reads the password file and begins connecting. False (and StartError says why) when the
    // URL is no broker address or the password file may not be used.
    [[nodiscard]] bool Start();
    [[nodiscard]] const QString& StartError() const { return m_startError; }

    // One message as the broker delivered it; the connection calls it, tests may too.
    void OnMessage(const QByteArray& topic, const QByteArray& payload, bool retained);

    [[nodiscard]] LabLink Link() const { return m_link; }
    // The reason the broker is away, as the system or the broker said it.
    [[nodiscard]] const QString& LinkDetail() const { return m_linkDetail; }
    // The broker's URL as the messages show it.
    [[nodiscard]] QString BrokerUrl() const;
    [[nodiscard]] const QString& Prefix() const { return m_prefix; }

    // The benches in the order they first appeared; a bench, once there, stays at its place
    // (views keep rows and windows on it).
    [[nodiscard]] const std::vector<std::unique_ptr<LabBench>>& Benches() const {
        return m_benches;
    }
    [[nodiscard]] const LabBench* Find(const QString& name) const;
    // The same, for a Readings window that sets limits on the bench's log.
    [[nodiscard]] LabBench* Find(const QString& name);
    // Messages under the prefix that were not a bench's, or not well formed, or not believed
    // (an implausible capture number or run, a second source on a bench).
    [[nodiscard]] quint64 Ignored() const { return m_nIgnored; }
    // The benches beyond the limit (LabTuning::MaxBenches) whose messages were ignored: how
    // many, counted up to kMaxCountedOver (OverLimitCapped says when more were left uncounted).
    [[nodiscard]] std::size_t OverLimit() const { return m_overLimit.size(); }
    [[nodiscard]] bool OverLimitCapped() const { return m_bOverLimitCapped; }
    [[nodiscard]] int MaxBenches() const { return m_tuning.MaxBenches; }
    static constexpr std::size_t kMaxCountedOver = 100000;
    // Every message taken (not ignored).
    [[nodiscard]] quint64 Taken() const { return m_nTaken; }
    // Grows with every change of the table or the link: a view redraws when it moved.
    [[nodiscard]] quint64 Changes() const { return m_nChanges; }
    [[nodiscard]] qint64 Now() const;

    // Forgets a bench (one the operator knows is gone); its next message makes it again.
    // A view holding the bench (its row, its Readings window) lets go of it first.
    void Remove(const QString& name);
    // Connects anew with other settings; the benches stay when the broker and the prefix are
    // the same (another login, TLS files), and are forgotten otherwise. False as Start.
    [[nodiscard]] bool Restart(PublishSettings settings);
    // Whether `settings` watch another broker or prefix than these (the benches would not be
    // the same), or log in otherwise (a reconnect is needed).
    [[nodiscard]] bool WatchesOtherBenches(const PublishSettings& settings) const;
    [[nodiscard]] bool ConnectsOtherwise(const PublishSettings& settings) const;

    // The link came up (after the subscription was sent) or went away.
    std::function<void()> OnLinkChanged;

  private:
    // Whether a bench of that name would be beyond the limit (counted among those over it).
    [[nodiscard]] bool IsBeyondLimit(const QString& name);
    // The bench of that name, made when the limit allows; null when it does not.
    LabBench* BenchNamed(const QString& name);
    void Ignore();
    [[nodiscard]] bool TakeStatus(const QString& bench, const QByteArray& payload, bool retained);
    [[nodiscard]] bool TakeRun(const QString& bench, const QByteArray& payload, bool retained);
    [[nodiscard]] bool TakeReading(const QString& bench, const QString& serial,
                                   const QByteArray& payload, bool retained);
    // A reading of another run than the bench's current one: of a run it left (it changes
    // nothing), not the bench's own (refused: a second source), or of its next run.
    enum class OtherRun { Earlier, Refused, Next };
    [[nodiscard]] static OtherRun ReadingOfOtherRun(LabBench& bench, const QString& runId,
                                                    qint64 runStartMs, qint64 capture, qint64 now);
    // Whether capture number `capture` can be the bench's next one at `now`.
    [[nodiscard]] static bool PlausibleCapture(const LabBench& bench, qint64 capture, qint64 now);
    // A reading's payload as the Lab takes it; nullopt when it is none a bench sends.
    struct ReadingPayload;
    [[nodiscard]] static std::optional<ReadingPayload> ReadingPayloadOf(const QByteArray& payload);
    static void CountReading(LabBench& bench, const ReadingPayload& r, qint64 now);
    void NoteOffline(LabBench& bench, bool retained, qint64 now) const;
    // Makes `runId` the bench's current run, remembering the one it leaves.
    void FollowRun(LabBench& bench, const QString& runId, qint64 startMs);
    // Whether a run starting at `startMs` can be one: not after the Lab's clock (beyond the
    // skew two machines may have).
    [[nodiscard]] bool PlausibleStart(qint64 startMs) const;
    void SetLink(LabLink link, const QString& detail);

    PublishSettings m_settings;
    LabTuning m_tuning;
    QString m_prefix;
    QString m_startError;
    std::unique_ptr<CMqttClient> m_client;
    LabLink m_link = LabLink::Connecting;
    QString m_linkDetail;
    std::vector<std::unique_ptr<LabBench>> m_benches;
    QHash<QString, std::size_t> m_index;          // name -> place in m_benches
    std::unordered_set<std::size_t> m_overLimit;  // hashes of the names beyond the limit
    bool m_bOverLimitCapped = false;
    quint64 m_nIgnored = 0;
    quint64 m_nTaken = 0;
    quint64 m_nChanges = 0;
};

}  // namespace lyr
