#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "publish/mqtt_client.h"
#include "store/store_address.h"
#include "store/store_engine.h"

namespace lyr {

// Exit statuses of lyrstore; scripts and the service manager rely on the numbers.
enum LyrStoreExit : int {
    StoreExitOk = 0,
    StoreExitDatabase = 1,  // the database refused for good (a newer schema, a refused login,
                            // a corrupt file), or --runs/--export could not read it
    StoreExitUsage = 2,     // the command line is wrong, a password or TLS file cannot be used
    StoreExitNoRun = 3,     // --export: no such run, or its record never told its log's layout
};

// What lyrstore was asked to do.
struct LyrStoreOptions {
    enum class Task { Help, Version, Ingest, Runs, Export };
    Task What = Task::Ingest;
    StoreAddress Database;
    StorePasswordSource DatabasePassword;
    // Ingest: the broker as publishing names it, the store's name (its client id).
    MqttOptions Broker;
    QString Prefix;
    QString Name;
    // --runs
    RunFilter Filter;
    // --export
    StoreRunRef Export;
};

struct ParsedStoreOptions {
    std::optional<LyrStoreOptions> Options;
    QString Error;  // the operator's message when Options is none
    QString Help;   // the text of --help
};

// The command line (with the program's name first). A repeated option, an option of another
// task (--bench without --runs), a value it cannot take and a password or TLS file that cannot
// be used are refused with a message that says which.
[[nodiscard]] ParsedStoreOptions ParseLyrStoreOptions(const QStringList& arguments,
                                                      const QString& hostName);

// A date of --since or --until: "2026-12-13" (local midnight; for --until the end of that day)
// or a date and time ("2026-12-13T15:45", with or without an offset: local time when without).
[[nodiscard]] std::optional<qint64> StoreDateMs(const QString& text, bool endOfDay);

}  // namespace lyr
