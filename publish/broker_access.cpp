/*
 * Turns an mqtt or mqtts URL into a host, port and TLS flag and back into text, reads a password
 * from a private regular file, and hides the password of a URL before it is shown. ParseBrokerUrl
 * accepts only a scheme, host and optional port, and Url builds that same form again.
 */
#include "publish/broker_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "platform/file_descriptor.h"

namespace lyr {

QString BrokerAddress::Url() const {
    const QString host =
        Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    return (Tls ? QStringLiteral("mqtts://") : QStringLiteral("mqtt://")) + host +
           QLatin1Char(':') + QString::number(Port);
}

std::optional<BrokerAddress> ParseBrokerUrl(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid()) return std::nullopt;
    BrokerAddress address;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("mqtts"))
        address.Tls = true;
    else if (scheme != QLatin1String("mqtt"))
        return std::nullopt;
    // User info, a path other than a bare "/", a query or a fragment each make the URL refused.
    if (!u.userInfo().isEmpty() || (!u.path().isEmpty() && u.path() != QLatin1String("/")) ||
        u.hasQuery() || u.hasFragment())
        return std::nullopt;
    address.Host = u.host();
    if (address.Host.isEmpty()) return std::nullopt;
    // With no port in the URL, mqtts takes 8883 and mqtt takes 1883; an explicit port 0 is refused
    // on the next line.
    address.Port = u.port(address.Tls ? 8883 : 1883);
    if (address.Port <= 0 || address.Port > 65535) return std::nullopt;
    return address;
}

PasswordFile ReadPasswordFile(const QString& path) {
    PasswordFile result;
    // Opened without waiting and without following a link: a FIFO would hold open() (and the
    // program, deaf to SIGTERM) until someone writes into it, and a link may point anywhere.
    // Whatever was opened is then looked at before a byte is read.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) {
        const int error = errno;
        struct stat link {};
        // O_NOFOLLOW makes open fail with ELOOP on a symbolic link; lstat confirms the link, which
        // is reported as NotRegular rather than Unreadable.
        if (error == ELOOP && ::lstat(QFile::encodeName(path).constData(), &link) == 0 &&
            S_ISLNK(link.st_mode)) {
            result.Fault = PasswordFile::Problem::NotRegular;
            return result;
        }
        result.Fault = PasswordFile::Problem::Unreadable;
        result.Error = error;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.Fault = PasswordFile::Problem::Unreadable;
        result.Error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.Fault = PasswordFile::Problem::NotRegular;
        return result;
    }
    // Any group or other permission bit makes the file Exposed: mode 0640 is refused and reported
    // as 0640.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        result.Fault = PasswordFile::Problem::Exposed;
        result.Permissions = st.st_mode & 07777U;
        return result;
    }
    // A password is short; a larger file is read to its first 4 KiB, of which the first line
    // counts.
    QByteArray bytes(4096, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.Fault = PasswordFile::Problem::Unreadable;
            result.Error = errno;
            return result;
        }
        // Reading ends at end of file or once all 4096 bytes are filled.
        if (n == 0 || (done += n) == bytes.size()) break;
    }
    bytes.truncate(done);
    const qsizetype nl = bytes.indexOf('\n');
    if (nl >= 0) bytes.truncate(nl);
    // A file saved with CRLF line ends yields the same password as one with LF.
    if (bytes.endsWith('\r')) bytes.chop(1);
    result.Password = bytes;
    return result;
}

QString ShownBrokerUrl(QString url) {
    static const QRegularExpression password(QStringLiteral("(//[^/@:]*):[^/@]*@"));
    return url.replace(password, QStringLiteral("\\1@"));
}

}  // namespace lyr
