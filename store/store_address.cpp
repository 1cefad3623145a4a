#include "store/store_address.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include "publish/broker_access.h"

namespace lyr {

namespace {

// Compared against the trimmed text and stripped from it by ParseStoreAddress, and put back in
// front of the path by Shown.
const QLatin1String kSqliteScheme("sqlite:");

ParsedStoreAddress Refused(const QString& why) { return {std::nullopt, why}; }

// Matches case-sensitively against the six listed modes; an empty value matches none, so
// "?sslmode=" is refused.
bool IsSslMode(const QString& mode) {
    for (const char* known : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"})
        if (mode == QLatin1String(known)) return true;
    return false;
}

ParsedStoreAddress ParsePostgres(const QString& url) {
    // StrictMode makes QUrl refuse text it would otherwise repair, so a malformed URI fails here
    // rather than being silently altered.
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid()) return Refused(QStringLiteral("not a valid URL: ") + u.errorString());
    // Checked before anything else, so that no message ever repeats the URL with its password.
    if (!u.password().isEmpty() || u.userInfo().contains(QLatin1Char(':')))
        return Refused(
            QStringLiteral("a password in the database URL is refused: it shows in the process "
                           "list and the journal; give it with a password file or a credential"));
    StoreAddress a;
    a.Kind = StoreAddress::Engine::Postgres;
    a.User = u.userName();
    a.Host = u.host();
    // port(5432) gives 5432 when the URI names no port.
    a.Port = u.port(5432);
    QString path = u.path();
    // "/lab" becomes "lab"; "/a/b" keeps a slash and is refused below; "" or "/" leaves an empty
    // database name, also refused.
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    a.Database = path;
    if (a.User.isEmpty()) return Refused(QStringLiteral("the database URL names no user"));
    if (a.Host.isEmpty()) return Refused(QStringLiteral("the database URL names no host"));
    if (a.Database.isEmpty() || a.Database.contains(QLatin1Char('/')))
        return Refused(QStringLiteral("the database URL names no database (…/DATABASE)"));
    if (a.Port <= 0 || a.Port > 65535)
        return Refused(QStringLiteral("the database URL's port is out of range"));
    if (u.hasFragment()) return Refused(QStringLiteral("the database URL has a fragment (#…)"));
    const QUrlQuery query(u);
    // Keys and values are fully percent-decoded before they are compared. A repeated sslmode is
    // accepted, and the last one given wins.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("sslmode"))
            return Refused(QStringLiteral("unknown option in the database URL: ") + key +
                           QStringLiteral(" (only sslmode is taken)"));
        if (!IsSslMode(value))
            return Refused(QStringLiteral("unknown sslmode: ") + value +
                           QStringLiteral(" (disable, allow, prefer, require, verify-ca or "
                                          "verify-full)"));
        a.SslMode = value;
    }
    // An empty Error together with an address means the URI is usable.
    return {a, {}};
}

}  // namespace

QString StoreAddress::Shown() const {
    if (Kind == Engine::Sqlite) return kSqliteScheme + Path;
    const QString host =
        Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(User, host).arg(Port).arg(Database);
}

ParsedStoreAddress ParseStoreAddress(const QString& url) {
    const QString text = url.trimmed();
    // The text is trimmed first, so leading or trailing whitespace never reaches the path or the
    // URI parser.
    if (text.startsWith(kSqliteScheme)) {
        QString path = text.mid(kSqliteScheme.size());
        if (path.startsWith(QLatin1String("///"))) path.remove(0, 2);
        if (path.isEmpty()) path = DefaultStorePath();
        if (path.contains(QChar(u'\0')))
            return Refused(QStringLiteral("the SQLite path holds a NUL character"));
        StoreAddress a;
        a.Path = path;
        return {a, {}};
    }
    if (text.startsWith(QLatin1String("postgresql://")) ||
        text.startsWith(QLatin1String("postgres://")))
        return ParsePostgres(text);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return Refused(colon > 0 ? QStringLiteral("unknown database scheme \"%1\" (sqlite: or "
                                              "postgresql://)")
                                   .arg(text.left(colon))
                             : QStringLiteral("not a database address (sqlite:PATH or "
                                              "postgresql://user@host/db)"));
}

QString DefaultStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/LyrLogger/lab.sqlite");
}

// Giving both a file and a credential is refused; giving neither returns an empty password with no
// error.
StorePassword ReadStorePassword(const StorePasswordSource& source) {
    if (!source.File.isEmpty() && !source.Credential.isEmpty())
        return {{}, QStringLiteral("give the password either in a file or as a credential")};
    QString path = source.File;
    if (!source.Credential.isEmpty()) {
        const QString folder = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
        if (folder.isEmpty())
            return {{},
                    QStringLiteral("no credentials folder ($CREDENTIALS_DIRECTORY) for the "
                                   "credential ") +
                        source.Credential};
        // A name with a slash or a leading dot is refused, so the path is always a direct,
        // non-hidden entry of the credentials folder.
        if (source.Credential.contains(QLatin1Char('/')) ||
            source.Credential.startsWith(QLatin1Char('.')))
            return {{}, QStringLiteral("not a credential's name: ") + source.Credential};
        path = folder + QLatin1Char('/') + source.Credential;
    }
    if (path.isEmpty()) return {};
    PasswordFile file = ReadPasswordFile(path);
    switch (file.Fault) {
        case PasswordFile::Problem::None:
            break;
        case PasswordFile::Problem::Unreadable:
            return {{},
                    QStringLiteral("cannot read the password file %1: %2")
                        .arg(path, qt_error_string(file.Error))};
        case PasswordFile::Problem::NotRegular:
            return {{}, QStringLiteral("the password file %1 is not a regular file").arg(path)};
        // The mode is printed as four octal digits, for example 0644.
        case PasswordFile::Problem::Exposed:
            return {
                {},
                QStringLiteral("the password file %1 may be read by others (mode %2): "
                               "chmod 600 it")
                    .arg(path, QStringLiteral("%1").arg(file.Permissions, 4, 8, QLatin1Char('0')))};
    }
    // A file of another user's could be swapped for one of theirs; the service manager's own
    // credentials are its business.
    struct stat st {};
    // lstat looks at the path itself without following a final symlink; if lstat fails, that is
    // refused the same way as a foreign owner. Credentials skip this check.
    if (source.Credential.isEmpty() &&
        (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::geteuid()))
        return {{}, QStringLiteral("the password file %1 belongs to another user").arg(path)};
    if (file.Password.isEmpty())
        return {{}, QStringLiteral("the password file %1 holds no password").arg(path)};
    if (file.Password.contains('\0'))
        return {{}, QStringLiteral("the password file %1 holds a NUL byte").arg(path)};
    return {std::move(file.Password), {}};
}

}  // namespace lyr
