#include "store/sqlite_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lyr {

namespace {

// Binds `value` to parameter `index`; text is kept alive in `keep` until the statement has run,
// so SQLite may use it where it lies (a null destructor: SQLITE_STATIC).
int Bind(sqlite3_stmt* statement, int index, const SqlValue& value, std::vector<QByteArray>& keep) {
    if (const auto* i = std::get_if<qint64>(&value))
        return sqlite3_bind_int64(statement, index, *i);
    if (const auto* d = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *d);
    if (const auto* t = std::get_if<QString>(&value)) {
        keep.push_back(t->toUtf8());
        return sqlite3_bind_text(statement, index, keep.back().constData(),
                                 static_cast<int>(keep.back().size()), nullptr);
    }
    return sqlite3_bind_null(statement, index);
}

SqlValue Column(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return SqlValue(static_cast<qint64>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return SqlValue(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            return {};
        default:
            break;
    }
    const auto* text = sqlite3_column_text(statement, column);
    return SqlValue(QString::fromUtf8(reinterpret_cast<const char*>(text),
                                      sqlite3_column_bytes(statement, column)));
}

// Resets the statement however its run ended, so that it holds no lock and no bound text.
class StatementReset {
  public:
    explicit StatementReset(sqlite3_stmt* s) : statement(s) {}
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

  private:
    sqlite3_stmt* statement;
};

}  // namespace

SqliteStoreEngine::SqliteStoreEngine(QString path)
    : SqlStoreEngine(SqlDialect::Sqlite), m_path(std::move(path)) {}

SqliteStoreEngine::~SqliteStoreEngine() { Disconnect(); }

StoreStatus SqliteStoreEngine::Failure(int code) const {
    // What passes by itself: another writer's lock, a full or read-only disk, a file or folder
    // away or not writable for now. Anything else (a file that is no database, a corrupt one, a
    // constraint broken) will fail again the same way.
    const int primary = code & 0xff;
    const bool transient = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                           primary == SQLITE_NOMEM || primary == SQLITE_READONLY ||
                           primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                           primary == SQLITE_CANTOPEN || primary == SQLITE_PROTOCOL;
    const QString message =
        QString::fromUtf8(m_db ? sqlite3_errmsg(m_db.get()) : sqlite3_errstr(code));
    return StoreStatus::Failed(
        transient ? StoreStatus::Outcome::Transient : StoreStatus::Outcome::Permanent,
        QStringLiteral("SQLite %1: %2").arg(m_path, message));
}

StoreStatus SqliteStoreEngine::Connect() {
    Disconnect();
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return StoreStatus::Failed(StoreStatus::Outcome::Transient,
                                   QStringLiteral("SQLite %1: cannot make the folder %2")
                                       .arg(m_path, file.absolutePath()));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        QFile::encodeName(m_path).constData(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        StoreStatus status = Failure(rc);
        Disconnect();
        return status;
    }
    // A file this user may only read is opened read-only without a word; its first read would
    // then make the WAL's files with the file's own read-only mode, which outlive a chmod of
    // the database. Said at once instead, before anything beside it is made.
    if (sqlite3_db_readonly(m_db.get(), "main") == 1) {
        Disconnect();
        return StoreStatus::Failed(
            StoreStatus::Outcome::Transient,
            QStringLiteral("SQLite %1: the database file is read-only for this user").arg(m_path));
    }
    sqlite3_extended_result_codes(m_db.get(), 1);
    // Two stores on one file wait for each other's transaction instead of failing at once.
    sqlite3_busy_timeout(m_db.get(), 5000);
    // WAL: readers (a History query) never wait for the writer, and a commit appends to one
    // file. synchronous=FULL: each commit is synced to the disk before it returns, so a
    // reading reported committed survives a power cut, not only a crash of the store; in WAL
    // mode that costs one fsync per commit, which batching makes rare. NORMAL would let the
    // last commits roll back after a power cut, after the benches were told they were kept.
    StoreStatus status = Plain("PRAGMA journal_mode = WAL");
    if (status.Ok()) status = Plain("PRAGMA synchronous = FULL");
    if (status.Ok()) status = Plain("PRAGMA foreign_keys = ON");
    if (!status.Ok()) Disconnect();
    return status;
}

void SqliteStoreEngine::Disconnect() {
    m_statements.clear();
    m_db.reset();
}

StoreStatus SqliteStoreEngine::Plain(const char* sql) { return Execute(sql, {}, nullptr); }

sqlite3_stmt* SqliteStoreEngine::Prepared(const QByteArray& sql, StoreStatus& status) {
    const std::string key = sql.toStdString();
    if (const auto it = m_statements.find(key); it != m_statements.end()) return it->second.get();
    QByteArray text = sql;
    text.replace('$', '?');
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(m_db.get(), text.constData(), static_cast<int>(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    sqlite_stmt_ptr statement(raw);
    if (rc != SQLITE_OK || !statement) {
        status = Failure(rc != SQLITE_OK ? rc : SQLITE_ERROR);
        return nullptr;
    }
    return m_statements.emplace(key, std::move(statement)).first->second.get();
}

StoreStatus SqliteStoreEngine::Execute(const QByteArray& sql, const std::vector<SqlValue>& params,
                                       std::vector<SqlRow>* rows) {
    if (rows != nullptr) rows->clear();
    if (!m_db)
        return StoreStatus::Failed(StoreStatus::Outcome::Transient,
                                   QStringLiteral("SQLite %1: not open").arg(m_path));
    StoreStatus status;
    sqlite3_stmt* statement = Prepared(sql, status);
    if (statement == nullptr) return status;
    const StatementReset reset{statement};
    std::vector<QByteArray> keep;
    keep.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i)
        if (const int rc = Bind(statement, static_cast<int>(i + 1), params[i], keep);
            rc != SQLITE_OK)
            return Failure(rc);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (rows == nullptr) continue;
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(Column(statement, c));
        rows->push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? StoreStatus{} : Failure(rc);
}

StoreStatus SqliteStoreEngine::BeginWrite(bool migration) {
    (void)migration;  // SQLite has one writer at a time: IMMEDIATE takes its lock at once
    return Plain("BEGIN IMMEDIATE");
}

StoreStatus SqliteStoreEngine::EndWrite() { return Plain("COMMIT"); }

void SqliteStoreEngine::AbandonWrite() {
    // A full disk or an I/O error may have rolled the transaction back already.
    if (m_db && sqlite3_get_autocommit(m_db.get()) == 0)
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

StoreStatus SqliteStoreEngine::InsertReadings(qint64 runKey,
                                              std::span<const StoreReading> readings) {
    static const QByteArray sql = QByteArray("INSERT INTO readings (") + kReadingColumns +
                                  ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                                  "ON CONFLICT (run_key, capture) DO NOTHING";
    StoreStatus status;
    sqlite3_stmt* statement = Prepared(sql, status);
    if (statement == nullptr) return status;
    std::vector<QByteArray> keep;
    for (const StoreReading& reading : readings) {
        const StatementReset reset{statement};
        keep.clear();
        int rc = sqlite3_bind_int64(statement, 1, runKey);
        const std::vector<SqlValue> values = ReadingValues(reading);
        for (std::size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i)
            rc = Bind(statement, static_cast<int>(i + 2), values[i], keep);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) return Failure(rc);
    }
    return {};
}

}  // namespace lyr
