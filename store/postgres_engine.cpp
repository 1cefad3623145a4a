#include "store/postgres_engine.h"

#include <algorithm>

namespace lyr {

namespace {

// Bound as text, the form PostgreSQL parses for every type; a double with all its digits.
QByteArray TextOf(const SqlValue& value, bool& isNull) {
    isNull = false;
    if (const auto* i = std::get_if<qint64>(&value)) return QByteArray::number(*i);
    if (const auto* d = std::get_if<double>(&value)) return QByteArray::number(*d, 'g', 17);
    if (const auto* t = std::get_if<QString>(&value)) return t->toUtf8();
    isNull = true;
    return {};
}

// SQLSTATEs of a failure that passes by itself: the connection lost (class 08), the server out
// of disk, memory or connections (53), shutting down or starting up (57P01-57P03), a standby
// that takes no writes (25006), an I/O error (58), a conflict between two writers (40001,
// 40P01), a lock not granted in time (55P03).
bool IsTransientState(const QByteArray& state) {
    return state.startsWith("08") || state.startsWith("53") || state.startsWith("58") ||
           state == "57P01" || state == "57P02" || state == "57P03" || state == "25006" ||
           state == "40001" || state == "40P01" || state == "55P03";
}

// The readings' multi-row INSERT for `rows` rows: the run's key is $1, each row's seven values
// follow. Only placeholders: the values are bound.
QByteArray ReadingsInsert(int rows) {
    QByteArray sql = QByteArray("INSERT INTO readings (") + "run_key, capture, time_ms, value, " +
                     "value_text, judgement, judge_text, temperature) VALUES ";
    int parameter = 2;
    for (int row = 0; row < rows; ++row) {
        sql += row == 0 ? "($1" : ",($1";
        for (int column = 0; column < 7; ++column) sql += ",$" + QByteArray::number(parameter++);
        sql += ')';
    }
    sql += " ON CONFLICT (run_key, capture) DO NOTHING";
    return sql;
}

}  // namespace

PostgresStoreEngine::PostgresStoreEngine(StoreAddress address, QByteArray password)
    : SqlStoreEngine(SqlDialect::Postgres),
      m_address(std::move(address)),
      m_password(std::move(password)) {}

PostgresStoreEngine::~PostgresStoreEngine() { Disconnect(); }

bool PostgresStoreEngine::Connected() const {
    return m_conn && PQstatus(m_conn.get()) == CONNECTION_OK;
}

void PostgresStoreEngine::Disconnect() { m_conn.reset(); }

StoreStatus PostgresStoreEngine::Connect() {
    Disconnect();
    const QByteArray host = m_address.Host.toUtf8();
    const QByteArray port = QByteArray::number(m_address.Port);
    const QByteArray user = m_address.User.toUtf8();
    const QByteArray database = m_address.Database.toUtf8();
    const QByteArray sslMode = m_address.SslMode.toUtf8();
    std::vector<const char*> keys{
        "host", "port", "user", "dbname", "connect_timeout", "application_name", "client_encoding"};
    std::vector<const char*> values{host.constData(),
                                    port.constData(),
                                    user.constData(),
                                    database.constData(),
                                    "10",
                                    "lyrstore",
                                    "UTF8"};
    if (!m_password.isEmpty()) {
        keys.push_back("password");
        values.push_back(m_password.constData());
    }
    if (!sslMode.isEmpty()) {
        keys.push_back("sslmode");
        values.push_back(sslMode.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn.reset(PQconnectdbParams(keys.data(), values.data(), 0));
    if (m_conn && PQstatus(m_conn.get()) == CONNECTION_OK) return {};
    // The server away, not yet up or refusing for now looks the same to libpq as a login
    // refused: the caller tries again, and shows the server's words meanwhile.
    const QString message = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed()
                                   : QStringLiteral("out of memory");
    Disconnect();
    return StoreStatus::Failed(StoreStatus::Outcome::Transient,
                               QStringLiteral("PostgreSQL %1: %2").arg(m_address.Shown(), message));
}

StoreStatus PostgresStoreEngine::Failure(const PGresult* result) const {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const bool lost = !m_conn || PQstatus(m_conn.get()) != CONNECTION_OK;
    const bool transient = lost || (state != nullptr && IsTransientState(QByteArray(state)));
    QString message = QString::fromUtf8(result != nullptr ? PQresultErrorMessage(result) : "");
    if (message.trimmed().isEmpty() && m_conn)
        message = QString::fromUtf8(PQerrorMessage(m_conn.get()));
    if (message.trimmed().isEmpty()) message = QStringLiteral("connection lost");
    return StoreStatus::Failed(
        transient ? StoreStatus::Outcome::Transient : StoreStatus::Outcome::Permanent,
        QStringLiteral("PostgreSQL %1: %2").arg(m_address.Shown(), message.trimmed()));
}

StoreStatus PostgresStoreEngine::Execute(const QByteArray& sql, const std::vector<SqlValue>& params,
                                         std::vector<SqlRow>* rows) {
    if (rows != nullptr) rows->clear();
    if (!m_conn) return Failure(nullptr);
    std::vector<QByteArray> texts(params.size());
    std::vector<const char*> values(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        bool isNull = false;
        texts[i] = TextOf(params[i], isNull);
        values[i] = isNull ? nullptr : texts[i].constData();
    }
    const pg_result_ptr result(PQexecParams(m_conn.get(), sql.constData(),
                                            static_cast<int>(params.size()), nullptr, values.data(),
                                            nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Failure(result.get());
    if (rows == nullptr) return {};
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows->reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(PQgetisnull(result.get(), r, c) != 0
                              ? SqlValue()
                              : SqlValue(QString::fromUtf8(PQgetvalue(result.get(), r, c),
                                                           PQgetlength(result.get(), r, c))));
        rows->push_back(std::move(row));
    }
    return {};
}

StoreStatus PostgresStoreEngine::BeginWrite(bool migration) {
    StoreStatus status = Execute("BEGIN", {}, nullptr);
    // Two stores starting together: one takes each schema step, the other waits and then finds
    // it taken. The lock is the transaction's and ends with it; its number is the store's own.
    if (status.Ok() && migration)
        status = Execute("SELECT pg_advisory_xact_lock(7460853137142361)", {}, nullptr);
    return status;
}

StoreStatus PostgresStoreEngine::EndWrite() { return Execute("COMMIT", {}, nullptr); }

void PostgresStoreEngine::AbandonWrite() {
    if (m_conn && PQstatus(m_conn.get()) == CONNECTION_OK &&
        PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE)
        const pg_result_ptr rollback(PQexec(m_conn.get(), "ROLLBACK"));
}

StoreStatus PostgresStoreEngine::InsertReadings(qint64 runKey,
                                                std::span<const StoreReading> readings) {
    static const QByteArray full = ReadingsInsert(kReadingsPerInsert);
    std::vector<SqlValue> params;
    while (!readings.empty()) {
        const std::size_t rows =
            std::min(readings.size(), static_cast<std::size_t>(kReadingsPerInsert));
        params.clear();
        params.reserve(1 + rows * 7);
        params.emplace_back(runKey);
        for (const StoreReading& reading : readings.first(rows)) {
            std::vector<SqlValue> values = ReadingValues(reading);
            std::move(values.begin(), values.end(), std::back_inserter(params));
        }
        const QByteArray sql = rows == static_cast<std::size_t>(kReadingsPerInsert)
                                   ? full
                                   : ReadingsInsert(static_cast<int>(rows));
        if (StoreStatus status = Execute(sql, params, nullptr); !status.Ok()) return status;
        readings = readings.subspan(rows);
    }
    return {};
}

}  // namespace lyr
