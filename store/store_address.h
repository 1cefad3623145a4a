#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace lyr {

// Where the store keeps the lab's readings: an SQLite file of its own or a PostgreSQL database.
struct StoreAddress {
    enum class Engine { Sqlite, Postgres };
    Engine Kind = Engine::Sqlite;
    QString Path;  // SQLite: the database file
    // PostgreSQL, as libpq takes them apart (never joined into a connection string of ours).
    QString User;
    QString Host;  // a name or an address (an IPv6 one without its brackets)
    int Port = 5432;
    QString Database;
    QString SslMode;  // empty: libpq's default (prefer)

    // The address as messages show it: "sqlite:/path" or "postgresql://user@host:port/db".
    [[nodiscard]] QString Shown() const;
};

// A store address, or why the text is none.
struct ParsedStoreAddress {
    std::optional<StoreAddress> Address;
    QString Error;
};

// `sqlite:PATH` (an empty PATH: DefaultStorePath(); `sqlite:///abs` is taken as `/abs` too) or
// libpq's URI form `postgresql://user@host[:port]/db[?sslmode=MODE]` (`postgres://` as libpq
// also takes it). A password written into the URL is refused: it would show in the process list,
// the unit file and the journal; it belongs in a file of its own (ReadStorePassword).
[[nodiscard]] ParsedStoreAddress ParseStoreAddress(const QString& url);

// $XDG_DATA_HOME/LyrLogger/lab.sqlite (~/.local/share/LyrLogger/lab.sqlite when unset).
[[nodiscard]] QString DefaultStorePath();

// Where the PostgreSQL password comes from: a file (regular, neither group nor others may read
// or write it, owned by the user the store runs as) or a systemd credential, a file of
// $CREDENTIALS_DIRECTORY that the service manager made for the service alone. Neither: no
// password (trust or peer authentication, or libpq's own ~/.pgpass).
struct StorePasswordSource {
    QString File;
    QString Credential;  // the credential's name (LoadCredential= of the unit)
};

struct StorePassword {
    QByteArray Password;  // empty: none given
    QString Error;        // empty: usable
};
[[nodiscard]] StorePassword ReadStorePassword(const StorePasswordSource& source);

}  // namespace lyr
