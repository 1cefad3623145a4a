#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "store/store_batch.h"

namespace lyr {

// What a store takes from the lab's broker, read with the distrust a message from the network
// deserves: anyone who may publish under the prefix can send anything. Each reader gives nullopt
// (and why, for the journal) for a message no bench sends: malformed, too large, of a run that
// cannot have started yet, a capture number no meter could have reached since its run began.

// The largest payload read: a run's record with a long log path is a few KiB.
inline constexpr qsizetype kMaxStorePayload = 16 * 1024;

// Where a topic under the prefix points.
struct StoreTopic {
    enum class Kind { Other, Status, Run, Reading, Stored };
    Kind What = Kind::Other;
    QString Bench;
    QString SerialLevel;  // of a reading's topic
};
[[nodiscard]] StoreTopic StoreTopicOf(const QByteArray& topic, const QString& prefix);

// A bench's retained status: one of the states, or empty (the status was cleared).
[[nodiscard]] bool IsBenchStatus(const QByteArray& payload);

// A run's record (retained on <prefix>/<bench>/run): its set-up and, once over, its end.
// `nowMs` is the store's clock; `retained` whether the broker kept the message (its end's time
// is then unknown).
[[nodiscard]] std::optional<StoreRun> RunOfPayload(const QString& bench, const QByteArray& payload,
                                                   qint64 nowMs, bool retained, QString* why);

struct StoreReadingMessage {
    StoreRunOwner Owner;
    StoreReading Reading;
};
[[nodiscard]] std::optional<StoreReadingMessage> ReadingOfPayload(const QString& bench,
                                                                  const QString& serialLevel,
                                                                  const QByteArray& payload,
                                                                  qint64 nowMs, QString* why);

// The run's start as its id tells it ("2026-12-13T15:45:12.123Z-…"); nullopt when the id does
// not begin with a time.
[[nodiscard]] std::optional<qint64> RunIdStartMs(const QString& runId);

}  // namespace lyr
