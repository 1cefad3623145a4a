#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "store/store_engine.h"
#include "store/store_schema.h"

namespace lyr {

// A value bound to a statement or read from a row. PostgreSQL gives every column as its text;
// the As… readers below take either form.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;
using SqlRow = std::vector<SqlValue>;

[[nodiscard]] qint64 AsInt(const SqlValue& value);
[[nodiscard]] std::optional<double> AsDouble(const SqlValue& value);
[[nodiscard]] std::optional<QString> AsText(const SqlValue& value);

// The store's work in SQL, the same for both engines: migrations, a batch's writing and the
// queries. An engine gives the connection, a statement's execution, the write transaction and
// the bulk insert of readings, in the ways its library does them best. Every statement is one of
// the constant texts here with its data bound as parameters ($1, $2, …), never written into it.
class SqlStoreEngine : public IStoreEngine {
  public:
    [[nodiscard]] StoreStatus Open() override;
    [[nodiscard]] int SchemaVersion() const override { return m_version; }
    [[nodiscard]] StoreStatus Commit(const StoreBatch& batch) override;
    [[nodiscard]] StoreAnswer<std::vector<RunSummary>> ListRuns(const RunFilter& filter) override;
    [[nodiscard]] StoreAnswer<std::vector<StoredReading>> ReadRun(const StoreRunRef& run,
                                                                  int afterCapture,
                                                                  int limit) override;
    [[nodiscard]] StoreAnswer<CommittedCaptures> Committed(const StoreRunRef& run,
                                                           int maxHoles) override;

  protected:
    explicit SqlStoreEngine(SqlDialect dialect) : m_dialect(dialect) {}

    [[nodiscard]] virtual StoreStatus Connect() = 0;
    virtual void Disconnect() = 0;
    [[nodiscard]] virtual bool Connected() const = 0;
    // Runs `sql` with `params` bound to $1…$n; the rows it returns into `rows` when given.
    [[nodiscard]] virtual StoreStatus Execute(const QByteArray& sql,
                                              const std::vector<SqlValue>& params,
                                              std::vector<SqlRow>* rows) = 0;
    // Begins the transaction a commit or (`migration`) a schema step writes in.
    [[nodiscard]] virtual StoreStatus BeginWrite(bool migration) = 0;
    [[nodiscard]] virtual StoreStatus EndWrite() = 0;
    // Rolls back the transaction begun, if it is still open.
    virtual void AbandonWrite() = 0;
    // Adds `readings` to the run `runKey` inside the write transaction, skipping copies.
    [[nodiscard]] virtual StoreStatus InsertReadings(qint64 runKey,
                                                     std::span<const StoreReading> readings) = 0;

    // The columns of the readings table in the order ReadingValues gives them.
    static const char* const kReadingColumns;
    // A reading's values in the order of kReadingColumns, its run key first.
    [[nodiscard]] static std::vector<SqlValue> ReadingValues(const StoreReading& reading);

  private:
    [[nodiscard]] StoreStatus Migrate();
    // Takes the schema one version up, in one transaction.
    [[nodiscard]] StoreStatus TakeStep();
    [[nodiscard]] StoreStatus ReadVersion(int& version);
    [[nodiscard]] StoreStatus WriteBatch(const StoreBatch& batch);
    [[nodiscard]] StoreStatus KeyOf(const QByteArray& select, const QByteArray& insert,
                                    const std::vector<SqlValue>& selectParams,
                                    const std::vector<SqlValue>& insertParams, qint64& key);
    [[nodiscard]] StoreStatus BenchKey(const QString& name, qint64& key);
    [[nodiscard]] StoreStatus MeterKey(const QString& serial, const QString& model, qint64& key);
    [[nodiscard]] StoreStatus RunKey(const StoreRunOwner& owner, qint64 startMs, qint64& key);
    [[nodiscard]] StoreStatus UpsertRun(const StoreRun& run);
    [[nodiscard]] StoreStatus EnsureOpen();
    // Keeps the connection after a success; drops it after a transient failure, so that the
    // next call starts afresh (a file made writable again, a server that restarted).
    StoreStatus Settle(StoreStatus status);

    SqlDialect m_dialect;
    int m_version = 0;
    // Keys of rows committed already, so that a batch asks for each only once. They are
    // forgotten when a commit fails: a key made in a rolled-back transaction names nothing.
    QHash<QString, qint64> m_benchKeys;
    QHash<QString, qint64> m_meterKeys;
    QHash<QString, QString> m_meterModels;
    QHash<QString, qint64> m_runKeys;  // by run id and serial
};

}  // namespace lyr
