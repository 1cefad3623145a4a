/*
 * Implements the store's shared SQL logic once for both dialects. A subclass supplies the
 * connection, statement execution, transactions and the bulk insert of readings. Open connects and
 * then runs the schema migrations one transaction per step; EnsureOpen, called first by every
 * public operation, reopens when the connection is gone or the schema version was never confirmed.
 * Commit writes a whole batch in one transaction: benches, run records, readings, then run ends.
 * Keys are resolved through caches of bench, meter and run keys, which Settle clears after any
 * failure, disconnecting after a transient one. ListRuns, ReadRun and Committed read back what was
 * stored, with every value bound as a parameter.
 */
#include "store/sql_engine.h"

#include <algorithm>
#include <utility>

#include <QDateTime>

namespace lyr {

namespace {

// Text always binds a value, even an empty string. TextOrNull binds NULL for an empty string, so
// the COALESCEs of kUpsertRun keep the earlier value.
SqlValue Text(const QString& text) { return text; }
SqlValue TextOrNull(const QString& text) { return text.isEmpty() ? SqlValue() : SqlValue(text); }
template <class T>
SqlValue Maybe(const std::optional<T>& value) {
    return value ? SqlValue(*value) : SqlValue();
}
SqlValue MaybeInt(const std::optional<int>& value) {
    return value ? SqlValue(static_cast<qint64>(*value)) : SqlValue();
}

// A NUL between id and serial keeps pairs apart that plain concatenation would merge: ("ab","c")
// and ("a","bc") give different keys.
QString RunCacheKey(const StoreRunRef& run) { return run.RunId + QChar(u'\0') + run.Serial; }

// The start a run's id tells ("2026-12-13T15:45:12.123Z-…"), for a run whose readings came
// before its record; `fallback` when the id does not begin with one.
qint64 StartOfRunId(const QString& runId, qint64 fallback) {
    // The first 24 characters are exactly a date, a time with milliseconds and a "Z" in the form
    // YYYY-MM-DDTHH:MM:SS.mmmZ; any other prefix fails to parse and the fallback is used.
    const QDateTime start = QDateTime::fromString(runId.left(24), Qt::ISODateWithMs);
    return start.isValid() ? start.toMSecsSinceEpoch() : fallback;
}

const char kSelectBench[] = "SELECT bench_key FROM benches WHERE name = $1";
// On a conflict DO NOTHING returns no row, which KeyOf answers with a second select.
const char kInsertBench[] =
    "INSERT INTO benches (name) VALUES ($1) ON CONFLICT (name) DO NOTHING RETURNING bench_key";
const char kSelectMeter[] = "SELECT meter_key FROM meters WHERE serial = $1";
const char kInsertMeter[] =
    "INSERT INTO meters (serial, model) VALUES ($1, $2) ON CONFLICT (serial) DO NOTHING "
    "RETURNING meter_key";
// A meter's model is the last one a run of it reported; an empty one (a reading without its
// run's record) never overwrites it.
const char kUpdateModel[] =
    "UPDATE meters SET model = $2 WHERE meter_key = $1 AND $2 <> '' AND model <> $2";
// A run is identified by its id together with its meter, so the same id reported by two meters
// makes two runs.
const char kSelectRun[] = "SELECT run_key FROM runs WHERE run_id = $1 AND meter_key = $2";
// Inserted from readings or an end that came before the run's record, so it carries only the keys
// and a guessed start. kUpsertRun fills in the rest later.
const char kInsertRun[] =
    "INSERT INTO runs (run_id, meter_key, bench_key, start_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (run_id, meter_key) DO NOTHING RETURNING run_key";
// The run's record wins over what its readings let us guess, but never takes back an end or
// the log's shape that an earlier record told.
const char kUpsertRun[] =
    "INSERT INTO runs (run_id, meter_key, bench_key, host, port, log_path, target, mode, "
    "interval_s, count_limit, start_ms, utc_offset_s, end_ms, end_how, log_columns, separator, "
    "decimal_mark) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, "
    "$16, $17) ON CONFLICT (run_id, meter_key) DO UPDATE SET bench_key = excluded.bench_key, "
    "host = excluded.host, port = excluded.port, log_path = excluded.log_path, "
    "target = excluded.target, mode = excluded.mode, interval_s = excluded.interval_s, "
    "count_limit = excluded.count_limit, start_ms = excluded.start_ms, "
    "utc_offset_s = excluded.utc_offset_s, end_ms = COALESCE(excluded.end_ms, runs.end_ms), "
    "end_how = COALESCE(excluded.end_how, runs.end_how), "
    "log_columns = COALESCE(excluded.log_columns, runs.log_columns), "
    "separator = COALESCE(excluded.separator, runs.separator), "
    "decimal_mark = COALESCE(excluded.decimal_mark, runs.decimal_mark)";
// Overwrites the end unconditionally, unlike the upsert, which keeps an earlier end.
const char kEndRun[] = "UPDATE runs SET end_ms = $2, end_how = $3 WHERE run_key = $1";

// "WHERE 1 = 1" lets ListRuns append every filter as " AND …" without tracking which one came
// first. The LEFT JOIN keeps runs with no readings, where count(x.capture) is 0. The three counts
// become Readings, Judged (any judgement other than 0) and In (judgement 2).
const char kListRuns[] =
    "SELECT r.run_id, m.serial, b.name, m.model, r.host, r.port, r.log_path, r.target, r.mode, "
    "r.interval_s, r.count_limit, r.start_ms, r.utc_offset_s, r.end_ms, r.end_how, "
    "r.log_columns, r.separator, r.decimal_mark, count(x.capture), "
    "count(CASE WHEN x.judgement <> 0 THEN 1 END), count(CASE WHEN x.judgement = 2 THEN 1 END) "
    "FROM runs r JOIN benches b ON b.bench_key = r.bench_key "
    "JOIN meters m ON m.meter_key = r.meter_key "
    "LEFT JOIN readings x ON x.run_key = r.run_key WHERE 1 = 1";
// Grouped by the joined keys so each run yields one row with its counts, ordered by start so that
// runs with equal starts still come in a fixed order.
const char kListRunsEnd[] =
    " GROUP BY r.run_key, b.bench_key, m.meter_key ORDER BY r.start_ms, r.run_id, m.serial";

// Reads one page by capture: the next page passes the last capture read as $3, so no OFFSET is
// needed. A run id and serial matching no run select no rows.
const char kReadRun[] =
    "SELECT capture, time_ms, value, value_text, judgement, judge_text, temperature "
    "FROM readings WHERE run_key = (SELECT r.run_key FROM runs r JOIN meters m "
    "ON m.meter_key = r.meter_key WHERE r.run_id = $1 AND m.serial = $2) AND capture > $3 "
    "ORDER BY capture LIMIT $4";

// A run's highest capture, and the gaps between its captures (the one before each capture,
// 0 before the first): window functions, which SQLite has since 3.25 and PostgreSQL since 8.4.
const char kHighestCapture[] =
    "SELECT max(capture) FROM readings WHERE run_key = (SELECT r.run_key FROM runs r JOIN meters m "
    "ON m.meter_key = r.meter_key WHERE r.run_id = $1 AND m.serial = $2)";
// lag with default 0 makes the gap before the first capture start at 1. Captures 3, 5 and 9 give
// the holes 1–2, 4–4 and 6–8; consecutive captures (gap 1) give none.
const char kCaptureHoles[] =
    "SELECT prev + 1, capture - 1 FROM (SELECT capture, lag(capture, 1, 0) OVER (ORDER BY "
    "capture) AS prev FROM readings WHERE run_key = (SELECT r.run_key FROM runs r JOIN meters m "
    "ON m.meter_key = r.meter_key WHERE r.run_id = $1 AND m.serial = $2)) AS gaps "
    "WHERE capture - prev > 1 ORDER BY capture LIMIT $3";

}  // namespace

// Needed because the PostgreSQL engine returns every column as text. NULL reads as 0, and text
// that is not a number reads as 0 through toLongLong.
qint64 AsInt(const SqlValue& value) {
    if (const auto* i = std::get_if<qint64>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return static_cast<qint64>(*d);
    if (const auto* t = std::get_if<QString>(&value)) return t->toLongLong();
    return 0;
}

std::optional<double> AsDouble(const SqlValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<qint64>(&value)) return static_cast<double>(*i);
    if (const auto* t = std::get_if<QString>(&value)) return t->toDouble();
    return std::nullopt;
}

// A double is printed with 17 significant digits, enough to read the same double back.
std::optional<QString> AsText(const SqlValue& value) {
    if (const auto* t = std::get_if<QString>(&value)) return *t;
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&value)) return QString::number(*d, 'g', 17);
    return std::nullopt;
}

const char* const SqlStoreEngine::kReadingColumns =
    "run_key, capture, time_ms, value, value_text, judgement, judge_text, temperature";

// The seven values in the column order after run_key that the engines' reading inserts bind.
// judge_text is NULL when the judgement is the very text JudgementTextOf gives for its code, and
// ReadRun restores it from the code. An empty temperature is stored as NULL.
std::vector<SqlValue> SqlStoreEngine::ReadingValues(const StoreReading& reading) {
    const int code = JudgementCode(reading.Judgement);
    return {SqlValue(static_cast<qint64>(reading.Capture)),
            SqlValue(reading.TimeMs),
            Maybe(reading.Value),
            Text(reading.ValueText),
            SqlValue(static_cast<qint64>(code)),
            reading.Judgement == JudgementTextOf(code) ? SqlValue() : Text(reading.Judgement),
            TextOrNull(reading.Temperature)};
}

// Every public operation passes its final status through here. After a failure the rolled-back
// transaction may have discarded rows whose keys were just cached, so all four caches are dropped.
// A transient failure also disconnects, so the next EnsureOpen opens again and migrates.
StoreStatus SqlStoreEngine::Settle(StoreStatus status) {
    if (!status.Ok()) {
        m_benchKeys.clear();
        m_meterKeys.clear();
        m_meterModels.clear();
        m_runKeys.clear();
        if (status.Transient()) Disconnect();
    }
    return status;
}

StoreStatus SqlStoreEngine::Open() {
    Disconnect();
    // Reset first so EnsureOpen keeps reopening until Migrate has confirmed the current schema.
    m_version = 0;
    StoreStatus status = Connect();
    if (status.Ok()) status = Migrate();
    if (!status.Ok()) Disconnect();
    return Settle(status);
}

StoreStatus SqlStoreEngine::EnsureOpen() {
    if (Connected() && m_version == StoreSchemaVersion()) return {};
    return Open();
}

// A count of zero from SchemaTableCountSql means no store_schema table yet, which is version 0 and
// leaves version at 0 with an Ok status. Otherwise the table's highest version is read.
StoreStatus SqlStoreEngine::ReadVersion(int& version) {
    std::vector<SqlRow> rows;
    StoreStatus status = Execute(SchemaTableCountSql(m_dialect), {}, &rows);
    if (!status.Ok()) return status;
    version = 0;
    if (rows.empty() || AsInt(rows.front().front()) == 0) return {};
    status = Execute("SELECT max(version) FROM store_schema", {}, &rows);
    if (status.Ok() && !rows.empty()) version = static_cast<int>(AsInt(rows.front().front()));
    return status;
}

StoreStatus SqlStoreEngine::Migrate() {
    const int current = StoreSchemaVersion();
    // One step per pass, re-reading the version each time, so a database several versions behind
    // climbs step by step. A newer schema is a permanent refusal that leaves the database
    // untouched.
    for (;;) {
        int version = 0;
        if (StoreStatus status = ReadVersion(version); !status.Ok()) return status;
        if (version > current)
            return StoreStatus::Failed(
                StoreStatus::Outcome::Permanent,
                QStringLiteral("the database's schema is version %1, newer than this program's "
                               "%2: refused and left as it is; update LyrLogger")
                    .arg(version)
                    .arg(current));
        if (version == current) {
            m_version = version;
            return {};
        }
        if (StoreStatus status = TakeStep(); !status.Ok()) return status;
    }
}

StoreStatus SqlStoreEngine::TakeStep() {
    // Each step in a transaction of its own that holds off every other writer; the version is
    // read again inside it, as another store may have taken the step meanwhile.
    int version = 0;
    StoreStatus status = BeginWrite(true);
    if (status.Ok()) status = ReadVersion(version);
    if (status.Ok() && version < StoreSchemaVersion()) {
        // Runs the statements of the single step version + 1; the first failure stops the rest and
        // the whole step is rolled back.
        for (const QByteArray& sql : MigrationStep(version + 1, m_dialect)) {
            status = Execute(sql, {}, nullptr);
            if (!status.Ok()) break;
        }
        // store_schema keeps one row: the old version is deleted before the new one is inserted.
        if (status.Ok()) status = Execute("DELETE FROM store_schema", {}, nullptr);
        if (status.Ok())
            status = Execute("INSERT INTO store_schema (version) VALUES ($1)",
                             {SqlValue(static_cast<qint64>(version + 1))}, nullptr);
    }
    // Also reached when another store already took the step: nothing was executed and the empty
    // transaction is committed, and Migrate's next pass reads the new version.
    if (status.Ok()) status = EndWrite();
    if (!status.Ok()) AbandonWrite();
    return status;
}

// Select, insert, then select again: a key is found either by the first select, or from the
// insert's RETURNING, or by the second select after a concurrent writer's row made the insert
// return nothing. Finding nothing even then is reported as transient, so the batch is retried.
StoreStatus SqlStoreEngine::KeyOf(const QByteArray& select, const QByteArray& insert,
                                  const std::vector<SqlValue>& selectParams,
                                  const std::vector<SqlValue>& insertParams, qint64& key) {
    std::vector<SqlRow> rows;
    // Looked up first, so that a row stored already costs no write; inserted when missing,
    // and looked up again when another writer inserted it in between (DO NOTHING returns none).
    for (int attempt = 0; attempt < 2; ++attempt) {
        StoreStatus status = Execute(select, selectParams, &rows);
        if (!status.Ok()) return status;
        if (!rows.empty()) {
            key = AsInt(rows.front().front());
            return {};
        }
        if (attempt == 1) break;
        status = Execute(insert, insertParams, &rows);
        if (!status.Ok()) return status;
        if (!rows.empty()) {
            key = AsInt(rows.front().front());
            return {};
        }
    }
    return StoreStatus::Failed(StoreStatus::Outcome::Transient,
                               QStringLiteral("a row inserted was not found again"));
}

// Cached by name for the life of the connection; Settle empties the cache after any failure.
StoreStatus SqlStoreEngine::BenchKey(const QString& name, qint64& key) {
    if (const auto it = m_benchKeys.constFind(name); it != m_benchKeys.cend()) {
        key = *it;
        return {};
    }
    const std::vector<SqlValue> params{Text(name)};
    StoreStatus status = KeyOf(kSelectBench, kInsertBench, params, params, key);
    if (status.Ok()) m_benchKeys.insert(name, key);
    return status;
}

// A cached meter returns at once when no model is given or the cached model already matches.
// Otherwise the model update runs. A new meter is inserted with its model and then also goes
// through the update, which changes nothing but records the model in m_meterModels.
StoreStatus SqlStoreEngine::MeterKey(const QString& serial, const QString& model, qint64& key) {
    if (const auto it = m_meterKeys.constFind(serial); it != m_meterKeys.cend()) {
        key = *it;
        if (model.isEmpty() || m_meterModels.value(serial) == model) return {};
    } else {
        StoreStatus status =
            KeyOf(kSelectMeter, kInsertMeter, {Text(serial)}, {Text(serial), Text(model)}, key);
        if (!status.Ok()) return status;
        m_meterKeys.insert(serial, key);
    }
    if (model.isEmpty()) return {};
    StoreStatus status = Execute(kUpdateModel, {SqlValue(key), Text(model)}, nullptr);
    if (status.Ok()) m_meterModels.insert(serial, model);
    return status;
}

// Used where readings or an end refer to a run that may have no record yet. startMs is only the
// fallback when the run id does not begin with a start time. A cached run key skips the meter and
// bench lookups entirely.
StoreStatus SqlStoreEngine::RunKey(const StoreRunOwner& owner, qint64 startMs, qint64& key) {
    const QString cacheKey = RunCacheKey(owner.Run);
    if (const auto it = m_runKeys.constFind(cacheKey); it != m_runKeys.cend()) {
        key = *it;
        return {};
    }
    qint64 meter = 0;
    qint64 bench = 0;
    StoreStatus status = MeterKey(owner.Run.Serial, owner.Model, meter);
    if (status.Ok()) status = BenchKey(owner.Bench, bench);
    if (status.Ok())
        status = KeyOf(kSelectRun, kInsertRun, {Text(owner.Run.RunId), SqlValue(meter)},
                       {Text(owner.Run.RunId), SqlValue(meter), SqlValue(bench),
                        SqlValue(StartOfRunId(owner.Run.RunId, startMs))},
                       key);
    if (status.Ok()) m_runKeys.insert(cacheKey, key);
    return status;
}

// The seventeen values follow $1…$17 of kUpsertRun. Empty optional fields bind NULL, so COALESCE
// there keeps what an earlier record stored.
StoreStatus SqlStoreEngine::UpsertRun(const StoreRun& run) {
    qint64 meter = 0;
    qint64 bench = 0;
    StoreStatus status = MeterKey(run.Owner.Run.Serial, run.Owner.Model, meter);
    if (status.Ok()) status = BenchKey(run.Owner.Bench, bench);
    if (!status.Ok()) return status;
    return Execute(kUpsertRun,
                   {Text(run.Owner.Run.RunId), SqlValue(meter), SqlValue(bench), Text(run.Host),
                    Text(run.Port), Text(run.LogPath), Text(run.Target), Text(run.Mode),
                    Maybe(run.IntervalSeconds), Maybe(run.CountLimit), SqlValue(run.StartMs),
                    SqlValue(static_cast<qint64>(run.UtcOffsetSeconds)), Maybe(run.EndMs),
                    TextOrNull(run.EndHow), TextOrNull(run.LogColumns), MaybeInt(run.Separator),
                    MaybeInt(run.DecimalMark)},
                   nullptr);
}

// Run records go in before readings, so readings find their run and do not create a bare one. Ends
// come last, so a run started and ended in the same batch ends up ended. The first reading's time
// is the fallback start, so each readings group is expected to hold at least one reading.
StoreStatus SqlStoreEngine::WriteBatch(const StoreBatch& batch) {
    qint64 key = 0;
    for (const QString& bench : batch.Benches())
        if (StoreStatus status = BenchKey(bench, key); !status.Ok()) return status;
    for (const StoreRun& run : batch.RunStarts())
        if (StoreStatus status = UpsertRun(run); !status.Ok()) return status;
    for (const StoreRunReadings& group : batch.Readings()) {
        StoreStatus status = RunKey(group.Owner, group.Readings.front().TimeMs, key);
        if (status.Ok()) status = InsertReadings(key, group.Readings);
        if (!status.Ok()) return status;
    }
    for (const StoreRunEnd& end : batch.RunEnds()) {
        StoreStatus status = RunKey(end.Owner, end.EndMs, key);
        if (status.Ok())
            status = Execute(kEndRun, {SqlValue(key), SqlValue(end.EndMs), Text(end.How)}, nullptr);
        if (!status.Ok()) return status;
    }
    return {};
}

StoreStatus SqlStoreEngine::Commit(const StoreBatch& batch) {
    // Opened even for an empty batch, so a caller with nothing to write still learns whether the
    // database is reachable.
    if (StoreStatus status = EnsureOpen(); !status.Ok()) return status;
    if (batch.IsEmpty()) return {};
    StoreStatus status = BeginWrite(false);
    if (status.Ok()) status = WriteBatch(batch);
    if (status.Ok()) status = EndWrite();
    // Any failure, including a failed COMMIT, rolls back the open transaction so none of the batch
    // is kept.
    if (!status.Ok()) AbandonWrite();
    return Settle(status);
}

StoreAnswer<std::vector<RunSummary>> SqlStoreEngine::ListRuns(const RunFilter& filter) {
    StoreAnswer<std::vector<RunSummary>> answer;
    answer.Status = EnsureOpen();
    if (!answer.Status.Ok()) return answer;
    // The conditions are constant texts; only the filter's values are bound.
    QByteArray sql(kListRuns);
    std::vector<SqlValue> params;
    // Each condition's "$?" is replaced by the number of the value just pushed: with --bench and
    // --serial given, the conditions read "b.name = $1" and "m.serial = $2".
    const auto where = [&](const char* condition, SqlValue value) {
        params.push_back(std::move(value));
        sql += QByteArray(condition).replace("$?", "$" + QByteArray::number(params.size()));
    };
    if (!filter.RunId.isEmpty()) where(" AND r.run_id = $?", Text(filter.RunId));
    if (!filter.Bench.isEmpty()) where(" AND b.name = $?", Text(filter.Bench));
    if (!filter.Serial.isEmpty()) where(" AND m.serial = $?", Text(filter.Serial));
    if (!filter.Model.isEmpty()) where(" AND m.model = $?", Text(filter.Model));
    if (filter.SinceMs) where(" AND r.start_ms >= $?", SqlValue(*filter.SinceMs));
    if (filter.UntilMs) where(" AND r.start_ms < $?", SqlValue(*filter.UntilMs));
    // kRunning needs no value: a run still running is one without an end_how.
    if (filter.EndHow == QLatin1String(RunFilter::kRunning))
        sql += " AND r.end_how IS NULL";
    else if (!filter.EndHow.isEmpty())
        where(" AND r.end_how = $?", Text(filter.EndHow));
    sql += kListRunsEnd;
    std::vector<SqlRow> rows;
    answer.Status = Settle(Execute(sql, params, &rows));
    // Indexes follow kListRuns' select list. Nullable integer columns are tested for NULL first,
    // because AsInt would turn NULL into 0.
    for (const SqlRow& row : rows) {
        RunSummary s;
        StoreRun& r = s.Run;
        r.Owner = {{AsText(row[0]).value_or(QString()), AsText(row[1]).value_or(QString())},
                   AsText(row[2]).value_or(QString()),
                   AsText(row[3]).value_or(QString())};
        r.Host = AsText(row[4]).value_or(QString());
        r.Port = AsText(row[5]).value_or(QString());
        r.LogPath = AsText(row[6]).value_or(QString());
        r.Target = AsText(row[7]).value_or(QString());
        r.Mode = AsText(row[8]).value_or(QString());
        r.IntervalSeconds = AsDouble(row[9]);
        if (!std::holds_alternative<std::monostate>(row[10])) r.CountLimit = AsInt(row[10]);
        r.StartMs = AsInt(row[11]);
        r.UtcOffsetSeconds = static_cast<int>(AsInt(row[12]));
        if (!std::holds_alternative<std::monostate>(row[13])) r.EndMs = AsInt(row[13]);
        r.EndHow = AsText(row[14]).value_or(QString());
        r.LogColumns = AsText(row[15]).value_or(QString());
        if (!std::holds_alternative<std::monostate>(row[16]))
            r.Separator = static_cast<int>(AsInt(row[16]));
        if (!std::holds_alternative<std::monostate>(row[17]))
            r.DecimalMark = static_cast<int>(AsInt(row[17]));
        s.Readings = AsInt(row[18]);
        s.Judged = AsInt(row[19]);
        s.In = AsInt(row[20]);
        answer.Rows.push_back(std::move(s));
    }
    return answer;
}

StoreAnswer<std::vector<StoredReading>> SqlStoreEngine::ReadRun(const StoreRunRef& run,
                                                                int afterCapture, int limit) {
    StoreAnswer<std::vector<StoredReading>> answer;
    answer.Status = EnsureOpen();
    if (!answer.Status.Ok()) return answer;
    std::vector<SqlRow> rows;
    answer.Status = Settle(
        Execute(kReadRun,
                {Text(run.RunId), Text(run.Serial), SqlValue(static_cast<qint64>(afterCapture)),
                 SqlValue(static_cast<qint64>(std::max(limit, 0)))},
                &rows));
    answer.Rows.reserve(rows.size());
    for (const SqlRow& row : rows) {
        StoredReading r;
        r.Capture = static_cast<int>(AsInt(row[0]));
        r.TimeMs = AsInt(row[1]);
        r.Value = AsDouble(row[2]);
        r.ValueText = AsText(row[3]).value_or(QString());
        // A stored judge_text wins; NULL means the standard text of the stored code, as
        // ReadingValues left it.
        r.Judgement = AsText(row[5]).value_or(JudgementTextOf(static_cast<int>(AsInt(row[4]))));
        r.Temperature = AsText(row[6]);
        answer.Rows.push_back(std::move(r));
    }
    return answer;
}

StoreAnswer<CommittedCaptures> SqlStoreEngine::Committed(const StoreRunRef& run, int maxHoles) {
    StoreAnswer<CommittedCaptures> answer;
    answer.Status = EnsureOpen();
    if (!answer.Status.Ok()) return answer;
    std::vector<SqlRow> rows;
    const std::vector<SqlValue> params{Text(run.RunId), Text(run.Serial)};
    answer.Status = Settle(Execute(kHighestCapture, params, &rows));
    if (!answer.Status.Ok() || rows.empty()) return answer;
    answer.Rows.Highest = static_cast<int>(AsInt(rows.front().front()));
    // max() over no readings is NULL, read as 0, so a run without readings reports Highest 0 and
    // no holes.
    if (answer.Rows.Highest == 0) return answer;
    const int limit = std::max(maxHoles, 0);
    std::vector<SqlValue> holeParams = params;
    // One more row than asked for: its presence is how MoreHoles is known. With maxHoles 2 and
    // three holes, two are kept and MoreHoles is set.
    holeParams.emplace_back(static_cast<qint64>(limit) + 1);
    answer.Status = Settle(Execute(kCaptureHoles, holeParams, &rows));
    if (!answer.Status.Ok()) return answer;
    for (const SqlRow& row : rows) {
        if (std::cmp_greater_equal(answer.Rows.Holes.size(), limit)) {
            answer.Rows.MoreHoles = true;
            break;
        }
        answer.Rows.Holes.emplace_back(static_cast<int>(AsInt(row[0])),
                                       static_cast<int>(AsInt(row[1])));
    }
    return answer;
}

}  // namespace lyr
