#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "store/store_address.h"
#include "store/store_batch.h"

namespace lyr {

// What an operation of the store came to. A transient failure passes by itself (the database
// is away, its disk full or read-only, another writer holds it): the caller keeps what it
// wanted written and tries again later; the next call reconnects. A permanent one will fail the
// same way again (a schema newer than this program, a refused login, a corrupt file).
struct StoreStatus {
    enum class Outcome { Ok, Transient, Permanent };
    Outcome Result = Outcome::Ok;
    QString Message;  // in the engine's own words

    [[nodiscard]] bool Ok() const { return Result == Outcome::Ok; }
    [[nodiscard]] bool Transient() const { return Result == Outcome::Transient; }
    [[nodiscard]] static StoreStatus Failed(Outcome how, QString message) {
        return {how, std::move(message)};
    }
};

// Which runs a listing holds; each filter left empty takes every run.
struct RunFilter {
    QString RunId{};
    QString Bench{};
    QString Serial{};
    QString Model{};
    std::optional<qint64> SinceMs{};  // runs that started at or after
    std::optional<qint64> UntilMs{};  // runs that started before
    // How the run ended, RunEndText's words; kRunning: the runs without an end yet.
    QString EndHow{};
    static constexpr char kRunning[] = "running";
};

// A run of a listing, with its readings summed up.
struct RunSummary {
    StoreRun Run;
    qint64 Readings = 0;
    qint64 Judged = 0;  // readings the meter judged HI, IN or LO
    qint64 In = 0;
    // The share of IN among the judged readings; none when no reading was judged.
    [[nodiscard]] std::optional<double> Yield() const {
        return Judged > 0 ? std::optional<double>(static_cast<double>(In) / Judged) : std::nullopt;
    }
};

// A reading as stored, its judgement told again as the meter sent it.
struct StoredReading {
    int Capture = 0;
    qint64 TimeMs = 0;
    std::optional<double> Value;
    QString ValueText;
    QString Judgement;
    std::optional<QString> Temperature;
};

// What of one run is committed, as a store confirms it: its highest capture and the captures
// below it that are not in the database, as inclusive ranges in rising order.
struct CommittedCaptures {
    int Highest = 0;  // 0: none
    std::vector<std::pair<int, int>> Holes;
    // More holes lie below Highest than the query was asked for; those given are the lowest.
    bool MoreHoles = false;
};

template <class T>
struct StoreAnswer {
    StoreStatus Status;
    T Rows{};
};

// The store of the lab's readings on one database engine. One caller at a time (the store's
// thread); several stores, in as many processes, may share one database.
class IStoreEngine {
  public:
    virtual ~IStoreEngine() = default;

    // "SQLite" or "PostgreSQL", for messages.
    [[nodiscard]] virtual QString EngineName() const = 0;
    // Connects and brings the schema up to StoreSchemaVersion(), one migration step per
    // transaction. A database of a newer schema is refused (permanently) and left as it is.
    [[nodiscard]] virtual StoreStatus Open() = 0;
    // The schema version of the open database (0 when closed).
    [[nodiscard]] virtual int SchemaVersion() const = 0;
    // Writes the batch in one transaction: all of it or, on any failure, nothing. A reading
    // stored already (same serial, run id and capture) is skipped, never stored twice.
    [[nodiscard]] virtual StoreStatus Commit(const StoreBatch& batch) = 0;
    // The runs the filter takes, oldest start first, with their readings counted.
    [[nodiscard]] virtual StoreAnswer<std::vector<RunSummary>> ListRuns(
        const RunFilter& filter) = 0;
    // A page of a run's readings in capture order: at most `limit` of those after
    // `afterCapture` (0 for the first page; the last capture of a page for the next).
    [[nodiscard]] virtual StoreAnswer<std::vector<StoredReading>> ReadRun(const StoreRunRef& run,
                                                                          int afterCapture,
                                                                          int limit) = 0;
    // The run's committed captures, with at most `maxHoles` of its lowest holes.
    [[nodiscard]] virtual StoreAnswer<CommittedCaptures> Committed(const StoreRunRef& run,
                                                                   int maxHoles) = 0;
};

// The engine of `address`, not yet open; the password given for PostgreSQL (ignored by SQLite).
[[nodiscard]] std::unique_ptr<IStoreEngine> MakeStoreEngine(const StoreAddress& address,
                                                            const QByteArray& password = {});

}  // namespace lyr
