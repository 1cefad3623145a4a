#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace lyr {

// Where the broker listens, from the settings' URL.
struct BrokerAddress {
    QString Host;  // a name or an address (an IPv6 one without its brackets)
    int Port = 0;
    bool Tls = false;  // mqtts://

    // "mqtt://host:port", for the operator's messages (never with a user or password).
    [[nodiscard]] QString Url() const;
};

// mqtt://host[:port] (1883 by default) or mqtts://host[:port] (8883); an IPv6 address in
// brackets. Nothing else: no other scheme, no path, no query, and no user or password in the URL
// (a password belongs in its own file, never in the settings). Nullopt when it is not one.
[[nodiscard]] std::optional<BrokerAddress> ParseBrokerUrl(const QString& url);

// The URL as the operator's messages show it: a password written into it stays out.
[[nodiscard]] QString ShownBrokerUrl(QString url);

// The password in the first line of `path` (its line end dropped), read only when the file is
// a regular file that neither its group nor others may read or write, as ssh asks of a key.
// Anything else (a FIFO, a device, a folder, a symbolic link) is NotRegular, found without
// waiting for it: a FIFO nobody writes into never holds the caller.
struct PasswordFile {
    enum class Problem { None, Unreadable, NotRegular, Exposed };
    Problem Fault = Problem::None;
    int Error = 0;             // errno of Unreadable
    unsigned Permissions = 0;  // the mode bits of Exposed, as "chmod" takes them (0640)
    QByteArray Password;
};
[[nodiscard]] PasswordFile ReadPasswordFile(const QString& path);

}  // namespace lyr
