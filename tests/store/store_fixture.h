#pragma once

#include <sqlite3.h>

#include <memory>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "store/postgres_engine.h"
#include "store/sqlite_engine.h"
#include "store/store_address.h"
#include "store/store_engine.h"
#include "support/postgres_server.h"

namespace lyr::test {

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// A database of the test's own on one engine: an SQLite file in a temporary folder, or a fresh
// database on a PostgreSQL server the suite starts once (its password read from a 0600 file, as
// the store reads it). Open() makes a store engine on it; Scalar() runs SQL of the test's own
// beside the store (the socket's trusted superuser on PostgreSQL), to look at or tamper with
// what the store wrote.
class StoreFixture {
  public:
    // Empty when the database is ready; otherwise why the case cannot run here.
    [[nodiscard]] QString Prepare(Engine engine) {
        m_engine = engine;
        if (engine == Engine::Sqlite) {
            m_address.Path = m_dir.filePath(QStringLiteral("lab.sqlite"));
            return {};
        }
        if (!s_server) {
            s_server = std::make_unique<PostgresServer>();
            if (s_server->Problem().isEmpty() && !s_server->Start())
                return QStringLiteral("PostgreSQL did not start: ") + s_server->Output();
        }
        if (!s_server->Problem().isEmpty()) return s_server->Problem();
        static int databases = 0;
        m_database = QStringLiteral("store_%1").arg(++databases);
        if (!s_server->CreateDatabase(m_database))
            return QStringLiteral("createdb failed: ") + s_server->Output();
        const ParsedStoreAddress parsed = ParseStoreAddress(s_server->Url(m_database));
        if (!parsed.Address) return parsed.Error;
        m_address = *parsed.Address;
        const StorePassword password = ReadStorePassword({s_server->PasswordFile(), {}});
        if (!password.Error.isEmpty()) return password.Error;
        m_password = password.Password;
        return {};
    }
    static void StopServer() { s_server.reset(); }
    [[nodiscard]] static PostgresServer* Server() { return s_server.get(); }

    [[nodiscard]] std::unique_ptr<IStoreEngine> MakeEngine() const {
        return MakeStoreEngine(m_address, m_password);
    }
    [[nodiscard]] const StoreAddress& Address() const { return m_address; }
    [[nodiscard]] QString Folder() const { return m_dir.path(); }

    // The first column of the first row `sql` gives ("" for none or NULL); "error: …" when it
    // fails.
    [[nodiscard]] QString Scalar(const char* sql) const {
        return m_engine == Engine::Sqlite ? SqliteScalar(sql) : PostgresScalar(sql);
    }

  private:
    [[nodiscard]] QString SqliteScalar(const char* sql) const {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(QFile::encodeName(m_address.Path).constData(), &raw,
                                           SQLITE_OPEN_READWRITE, nullptr);
        const sqlite_ptr db(raw);
        if (opened != SQLITE_OK) return QStringLiteral("error: open");
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.get()));
        const sqlite_stmt_ptr prepared(statement);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.get()));
        return {};
    }

    [[nodiscard]] QString PostgresScalar(const char* sql) const {
        const QByteArray host = s_server->SocketDir().toUtf8();
        const QByteArray port = QByteArray::number(s_server->Port());
        const QByteArray user = PostgresServer::User().toUtf8();
        const QByteArray database = m_database.toUtf8();
        const char* keys[] = {"host", "port", "user", "dbname", nullptr};
        const char* values[] = {host.constData(), port.constData(), user.constData(),
                                database.constData(), nullptr};
        const pg_conn_ptr conn(PQconnectdbParams(keys, values, 0));
        if (PQstatus(conn.get()) != CONNECTION_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(conn.get()));
        const pg_result_ptr result(PQexec(conn.get(), sql));
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0)
            return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            return QStringLiteral("error: ") +
                   QString::fromUtf8(PQresultErrorMessage(result.get()));
        return {};
    }

    inline static std::unique_ptr<PostgresServer> s_server;
    Engine m_engine = Engine::Sqlite;
    QTemporaryDir m_dir;
    StoreAddress m_address;
    QByteArray m_password;
    QString m_database;
};

}  // namespace lyr::test
