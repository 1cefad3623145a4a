#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

namespace lyr {

// The two engines' ways of writing the few things the schema's SQL cannot say alike.
enum class SqlDialect { Sqlite, Postgres };

// The version of the schema this program writes and reads.
[[nodiscard]] int StoreSchemaVersion();

// The statements that bring a database of schema `toVersion - 1` to `toVersion` (1 to
// StoreSchemaVersion()), without the version's own record. Steps are only ever added: a step
// once released never changes, so every database walks the same path.
[[nodiscard]] std::vector<QByteArray> MigrationStep(int toVersion, SqlDialect dialect);

// A count of the tables named store_schema the connection sees: 0 on an empty database.
[[nodiscard]] QByteArray SchemaTableCountSql(SqlDialect dialect);

// The judgement as the readings table keeps it: 0 none, 1 HI, 2 IN, 3 LO (platform's
// Judgement). The text as the meter sent it is kept beside only when it is not the one its code
// stands for ("--" for none), so a reading's row stays small and still gives back its text.
[[nodiscard]] int JudgementCode(const QString& text);
[[nodiscard]] QString JudgementTextOf(int code);

}  // namespace lyr
