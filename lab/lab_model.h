#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include "measure/reading_log.h"
#include "publish/mqtt_client.h"
#include "publish/payload.h"
#include "publish/publish_settings.h"

namespace lyr {

// What the Lab knows of one bench, from what the bench publishes (docs/publishing.md). Every
// figure is bounded: the recent readings in a CReadingLog of fixed capacity, the rate from the
// last few arrivals.
struct LabBench {
    // The log's capacity: the table rows and the trend points of the Readings window, and the
    // trend's coarse levels (each a ring of this many buckets at least).
    static constexpr std::size_t kLogRows = 1000;
    static constexpr std::size_t kTrendPoints = 2048;
    static constexpr std::size_t kTrendMinBuckets = 128;
    // Arrivals kept for the rate.
    static constexpr std::size_t kRateSamples = 32;

    LabBench() : Log(kLogRows, kTrendPoints, kTrendMinBuckets) {}

    QString Name;  // the bench's topic level
    QString Model;
    QString Serial;
    std::optional<BenchState> State;  // nullopt: no status seen (or the retained one cleared)
    QString RunId;                    // the current run; empty before any
    QString RunEnd;                   // the retained run's "end"; empty while it runs
    bool RunFault = false;            // RunEnd tells of an error (IsFaultyRunEnd)
    QString LastValue;                // the last reading's value text and judgement
    QString LastJudge;
    qint64 Readings = 0;  // the highest capture number of the current run
    // When the last message came, on the model's clock; 0 when only retained ones did (they
    // tell nothing of when the bench last spoke).
    qint64 LastMessageMs = 0;
    // Since when the bench is offline; 0 when it was before the Lab heard from it.
    qint64 OfflineSinceMs = 0;
    CReadingLog Log;  // the current run's readings received, for the Readings window

    // Captured readings per second of the current run: the capture numbers of the last
    // readings over the times they were taken (so a burst of readings that waited in an outbox
    // shows the bench's rate, not the burst's); it falls off when they stop arriving. 0 before
    // two readings.
    [[nodiscard]] double ReadingsPerSecond(qint64 nowMs) const;
    // IN among the judged readings received of the current run, in percent; NaN before one.
    [[nodiscard]] double YieldPercent() const { return Log.Statistics().YieldPercent(); }

    // A reading of the current run taken at `takenMs` arrived at `nowMs` with capture number
    // `capture`.
    void NoteArrival(qint64 nowMs, qint64 takenMs, qint64 capture);
    void ClearRate() { m_nRate = 0; }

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
    // Messages under the prefix that were not a bench's, or not well formed.
    [[nodiscard]] quint64 Ignored() const { return m_nIgnored; }
    // Every message taken (not ignored).
    [[nodiscard]] quint64 Taken() const { return m_nTaken; }
    // Grows with every change of the table or the link: a view redraws when it moved.
    [[nodiscard]] quint64 Changes() const { return m_nChanges; }
    [[nodiscard]] qint64 Now() const;

    // The link came up (after the subscription was sent) or went away.
    std::function<void()> OnLinkChanged;

  private:
    LabBench& BenchNamed(const QString& name);
    void Ignore();
    [[nodiscard]] bool TakeStatus(const QString& bench, const QByteArray& payload, bool retained);
    [[nodiscard]] bool TakeRun(const QString& bench, const QByteArray& payload, bool retained);
    [[nodiscard]] bool TakeReading(const QString& bench, const QString& serial,
                                   const QByteArray& payload, bool retained);
    // Makes `runId` the bench's current run when it is newer than the one it has; false when
    // it is older (a late message of an earlier run).
    bool FollowRun(LabBench& bench, const QString& runId);
    void SetLink(LabLink link, const QString& detail);

    PublishSettings m_settings;
    LabTuning m_tuning;
    QString m_prefix;
    QString m_startError;
    std::unique_ptr<CMqttClient> m_client;
    LabLink m_link = LabLink::Connecting;
    QString m_linkDetail;
    std::vector<std::unique_ptr<LabBench>> m_benches;
    QHash<QString, std::size_t> m_index;  // name -> place in m_benches
    quint64 m_nIgnored = 0;
    quint64 m_nTaken = 0;
    quint64 m_nChanges = 0;
};

}  // namespace lyr
