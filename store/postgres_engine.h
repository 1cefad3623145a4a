#pragma once

#include <memory>

#include <QByteArray>

#include <libpq-fe.h>

#include "store/sql_engine.h"
#include "store/store_address.h"

namespace lyr {

struct PgConnCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using pg_conn_ptr = std::unique_ptr<PGconn, PgConnCloser>;
using pg_result_ptr = std::unique_ptr<PGresult, PgResultClearer>;

// The store in a PostgreSQL database, through libpq itself rather than Qt SQL's QPSQL driver:
// libpq gives the error's SQLSTATE (which tells a server that went away or a full disk from a
// refused statement, the line between a batch kept for a retry and one that never goes in),
// takes the connection's parts as separate keywords (no connection string is ever built from
// an operator's text), and sends a whole batch of readings as one multi-row INSERT … ON
// CONFLICT DO NOTHING with its values bound: one round trip per thousand readings, where QPSQL
// would prepare and execute row by row.
class PostgresStoreEngine final : public SqlStoreEngine {
  public:
    PostgresStoreEngine(StoreAddress address, QByteArray password);
    ~PostgresStoreEngine() override;
    PostgresStoreEngine(const PostgresStoreEngine&) = delete;
    PostgresStoreEngine& operator=(const PostgresStoreEngine&) = delete;

    [[nodiscard]] QString EngineName() const override { return QStringLiteral("PostgreSQL"); }

    // Readings sent in one INSERT: 7 parameters each stay far below the protocol's 65 535.
    static constexpr int kReadingsPerInsert = 1000;

  protected:
    [[nodiscard]] StoreStatus Connect() override;
    void Disconnect() override;
    [[nodiscard]] bool Connected() const override;
    [[nodiscard]] StoreStatus Execute(const QByteArray& sql, const std::vector<SqlValue>& params,
                                      std::vector<SqlRow>* rows) override;
    [[nodiscard]] StoreStatus BeginWrite(bool migration) override;
    [[nodiscard]] StoreStatus EndWrite() override;
    void AbandonWrite() override;
    [[nodiscard]] StoreStatus InsertReadings(qint64 runKey,
                                             std::span<const StoreReading> readings) override;

  private:
    [[nodiscard]] StoreStatus Failure(const PGresult* result) const;

    StoreAddress m_address;
    QByteArray m_password;
    pg_conn_ptr m_conn;
};

}  // namespace lyr
