#pragma once

#include <sqlite3.h>

#include <memory>
#include <unordered_map>

#include "store/sql_engine.h"

namespace lyr {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using sqlite_ptr = std::unique_ptr<sqlite3, SqliteCloser>;
using sqlite_stmt_ptr = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// The store in an SQLite file, through SQLite's own C library: nothing between the store and
// the file's pages, statements prepared once and kept, a batch written with one prepared insert
// bound row after row in one transaction.
class SqliteStoreEngine final : public SqlStoreEngine {
  public:
    explicit SqliteStoreEngine(QString path);
    ~SqliteStoreEngine() override;
    SqliteStoreEngine(const SqliteStoreEngine&) = delete;
    SqliteStoreEngine& operator=(const SqliteStoreEngine&) = delete;

    [[nodiscard]] QString EngineName() const override { return QStringLiteral("SQLite"); }

  protected:
    [[nodiscard]] StoreStatus Connect() override;
    void Disconnect() override;
    [[nodiscard]] bool Connected() const override { return m_db != nullptr; }
    [[nodiscard]] StoreStatus Execute(const QByteArray& sql, const std::vector<SqlValue>& params,
                                      std::vector<SqlRow>* rows) override;
    [[nodiscard]] StoreStatus BeginWrite(bool migration) override;
    [[nodiscard]] StoreStatus EndWrite() override;
    void AbandonWrite() override;
    [[nodiscard]] StoreStatus InsertReadings(qint64 runKey,
                                             std::span<const StoreReading> readings) override;

  private:
    // The statement of `sql` ($n written as SQLite's ?n), prepared on first use.
    [[nodiscard]] sqlite3_stmt* Prepared(const QByteArray& sql, StoreStatus& status);
    [[nodiscard]] StoreStatus Failure(int code) const;
    [[nodiscard]] StoreStatus Plain(const char* sql);

    QString m_path;
    // The statements die before the connection they belong to.
    sqlite_ptr m_db;
    std::unordered_map<std::string, sqlite_stmt_ptr> m_statements;
};

}  // namespace lyr
