#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "publish/outbox.h"

namespace lyr {

// What a store says it has committed of one run of a meter, retained on <prefix>/<bench>/stored:
// {"store":..., "instance":"<16 hex digits>", "run_id":..., "serial":..., "capture":C,
//  "missing":[[a,b],...]}. Every capture in 1..C outside the inclusive ranges of Missing is in
// its database (a run's captures may have holes for good: readings a full outbox refused were
// never published). The instance is drawn anew at each start of the store: a new one means
// what it had not committed may be gone. Capture 0 with an empty run and serial announces a store
// that knows no run of the bench yet.
struct StoreConfirmation {
    QString Store;
    QByteArray Instance;
    QString RunId;
    QString Serial;
    qint64 Capture = 0;
    std::vector<std::pair<qint64, qint64>> Missing;  // rising, apart, each below Capture

    // `capture` of this run is committed.
    [[nodiscard]] bool Covers(qint64 capture) const;
};

// Bounds of a confirmation: a store keeps at most this many ranges (it lowers its capture
// rather than send more), and no true message comes near the size.
inline constexpr qsizetype kMaxStoredPayload = 4096;
inline constexpr int kMaxMissingRanges = 64;

// The confirmation a payload holds; nullopt for anything else: not a JSON object, too large, a
// field missing or of another type, an instance that is not 16 hexadecimal digits, a capture
// that is no whole number from 0 to 2^53, ranges out of order or beyond the capture, a run or
// serial that is empty while the capture is not 0.
[[nodiscard]] std::optional<StoreConfirmation> ParseStoreConfirmation(const QByteArray& payload);

// The latest confirmation of each run a store told of, for the outbox's stored cursor: a bench's
// retained message names one run, and the records of the run before it may still wait behind
// those of the last. Bounded: the oldest runs are forgotten first.
class CStoreConfirmations {
  public:
    static constexpr std::size_t kMaxRuns = 64;

    // A higher capture of a run replaces what was known of it; a lower one (a second store that
    // lags) adds nothing.
    void Take(StoreConfirmation confirmation);
    void Clear() { m_runs.clear(); }
    [[nodiscard]] bool Covers(const QString& runId, const QString& serial, qint64 capture) const;
    // A reading record of the outbox is committed; a record that names no run and capture is
    // none a store could confirm, and counts as confirmed once the broker has it.
    [[nodiscard]] bool Confirms(const COutbox::Record& record) const;

  private:
    std::deque<StoreConfirmation> m_runs;  // the run told last at the back
};

}  // namespace lyr
