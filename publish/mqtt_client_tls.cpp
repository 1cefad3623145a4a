// The TLS side of a connection. libmosquitto reports every failed handshake as MOSQ_ERR_TLS ("A
// TLS error occurred.") and frees the TLS session before its caller hears of it, so the client
// makes the TLS context itself (libmosquitto takes it without its own defaults) and checks the
// broker's certificate in VerifyThunk, which keeps the first refusal in words: expired, not yet
// valid, for another host, from another authority, self-signed.
#include <arpa/inet.h>
#include <mosquitto.h>
#include <sys/socket.h>

#include <ctime>
#include <memory>

#include <QDateTime>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "publish/mqtt_client.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Where each TLS context keeps its client, for VerifyThunk.
int ClientIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// "FILE: reason" from OpenSSL's first error, which says why a file could not be used (the
// later ones only say which routine gave up).
QString FileFailure(const QString& path) {
    const unsigned long first = ERR_get_error();
    ERR_clear_error();
    if (ERR_SYSTEM_ERROR(first))  // a missing or unreadable file: the system's words
        return path + QStringLiteral(": ") +
               FileErrorReason(static_cast<int>(ERR_GET_REASON(first)));
    const char* reason = first != 0 ? ERR_reason_error_string(first) : nullptr;
    return path + QStringLiteral(": ") +
           (reason != nullptr ? QString::fromUtf8(reason) : QStringLiteral("?"));
}

// A certificate's names arrive from the broker: control characters are shown, never written.
QString Printable(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QChar(u'?');
    return text;
}

// "CN=127.0.0.1,O=Lab" (RFC 2253, UTF-8 kept).
QString NameText(const X509_NAME* name) {
    if (name == nullptr) return {};
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return Printable(QString::fromUtf8(data, static_cast<qsizetype>(size)));
}

QString UtcText(const ASN1_TIME* time) {
    std::tm parts{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return QStringLiteral("?");
    const QDateTime utc(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                        QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
    return utc.toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

// The host names and addresses a certificate is made out for: its subjectAltName entries, or
// its common name when it has none.
QString HostsText(X509* cert) {
    QStringList hosts;
    auto* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names != nullptr && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_DNS) {
            hosts << Printable(QString::fromLatin1(
                reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName)),
                ASN1_STRING_length(name->d.dNSName)));
        } else if (name->type == GEN_IPADD) {
            const int size = ASN1_STRING_length(name->d.iPAddress);
            char text[INET6_ADDRSTRLEN] = {};
            if ((size == 4 || size == 16) &&
                ::inet_ntop(size == 4 ? AF_INET : AF_INET6,
                            ASN1_STRING_get0_data(name->d.iPAddress), text, sizeof text) != nullptr)
                hosts << QString::fromLatin1(text);
        }
    }
    GENERAL_NAMES_free(names);
    if (hosts.isEmpty()) return NameText(X509_get_subject_name(cert));
    return hosts.join(QStringLiteral(", "));
}

// The operator's words for the certificate check's verdict on `cert`, OpenSSL's `error`.
QString RefusalText(int error, X509* cert, const QString& host) {
    const QString subject = cert ? NameText(X509_get_subject_name(cert)) : QString();
    switch (error) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return LoadString(IDS_TLS_WRONG_HOST).arg(cert ? HostsText(cert) : QString(), host);
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return LoadString(IDS_TLS_CERT_EXPIRED)
                .arg(subject, UtcText(cert ? X509_get0_notAfter(cert) : nullptr));
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return LoadString(IDS_TLS_CERT_NOT_YET_VALID)
                .arg(subject, UtcText(cert ? X509_get0_notBefore(cert) : nullptr));
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            return LoadString(IDS_TLS_SELF_SIGNED).arg(subject);
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
            return LoadString(IDS_TLS_OTHER_AUTHORITY)
                .arg(cert ? NameText(X509_get_issuer_name(cert)) : QString());
        default:
            break;
    }
    return LoadString(IDS_TLS_CERT_REFUSED)
        .arg(subject, QString::fromUtf8(X509_verify_cert_error_string(error)));
}

}  // namespace

void CMqttClient::SslContextDeleter::operator()(SSL_CTX* context) const { SSL_CTX_free(context); }

bool CMqttClient::UseTls(mosquitto* m, QString* failure) {
    ERR_clear_error();
    std::unique_ptr<SSL_CTX, SslContextDeleter> context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1) {
        *failure = FileFailure(QStringLiteral("TLS"));
        return false;
    }
    SSL_CTX* c = context.get();
    const QByteArray ca = QFile::encodeName(m_options.CaFile);
    const QByteArray cert = QFile::encodeName(m_options.CertFile);
    const QByteArray key = QFile::encodeName(m_options.KeyFile);
    if (ca.isEmpty() ? SSL_CTX_set_default_verify_paths(c) != 1
                     : SSL_CTX_load_verify_locations(c, ca.constData(), nullptr) != 1) {
        *failure = FileFailure(m_options.CaFile);
        return false;
    }
    if (cert.isEmpty() != key.isEmpty()) {
        *failure = QString::fromUtf8(mosquitto_strerror(MOSQ_ERR_INVAL));
        return false;
    }
    if (!cert.isEmpty() && SSL_CTX_use_certificate_chain_file(c, cert.constData()) != 1) {
        *failure = FileFailure(m_options.CertFile);
        return false;
    }
    if (!key.isEmpty() && (SSL_CTX_use_PrivateKey_file(c, key.constData(), SSL_FILETYPE_PEM) != 1 ||
                           SSL_CTX_check_private_key(c) != 1)) {
        *failure = FileFailure(m_options.KeyFile);
        return false;
    }
    SSL_CTX_set_verify(c, SSL_VERIFY_PEER, &CMqttClient::VerifyThunk);
    // Without its defaults libmosquitto applies nothing of its own: no file, no check.
    if (SSL_CTX_set_ex_data(c, ClientIndex(), this) != 1 ||
        mosquitto_int_option(m, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0) != MOSQ_ERR_SUCCESS ||
        mosquitto_void_option(m, MOSQ_OPT_SSL_CTX, c) != MOSQ_ERR_SUCCESS) {
        *failure = FileFailure(QStringLiteral("TLS"));
        return false;
    }
    m_sslContext = std::move(context);
    return true;
}

bool CMqttClient::NamesHost(X509* cert, const QString& host) {
    // As libmosquitto's own check did: the host among the DNS names (or the common name, when
    // there are none), and an address also among the IP entries.
    const QByteArray h = host.toUtf8();
    if (X509_check_host(cert, h.constData(), static_cast<size_t>(h.size()), 0, nullptr) == 1)
        return true;
    in6_addr v6{};
    in_addr v4{};
    const bool address = ::inet_pton(AF_INET, h.constData(), &v4) == 1 ||
                         ::inet_pton(AF_INET6, h.constData(), &v6) == 1;
    return address && X509_check_ip_asc(cert, h.constData(), 0) == 1;
}

int CMqttClient::VerifyThunk(int preverified, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    SSL_CTX* context = ssl != nullptr ? SSL_get_SSL_CTX(ssl) : nullptr;
    auto* self = context != nullptr
                     ? static_cast<CMqttClient*>(SSL_CTX_get_ex_data(context, ClientIndex()))
                     : nullptr;
    if (self == nullptr) return 0;
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    int error = preverified != 0 ? X509_V_OK : X509_STORE_CTX_get_error(store);
    // The chain is good up to the broker's own certificate (depth 0): it must name the host.
    if (error == X509_V_OK && X509_STORE_CTX_get_error_depth(store) == 0 && cert != nullptr &&
        !NamesHost(cert, self->m_options.Broker.Host)) {
        error = X509_V_ERR_HOSTNAME_MISMATCH;
        X509_STORE_CTX_set_error(store, error);
    }
    if (error == X509_V_OK) return 1;
    // The first refusal ends the handshake.
    if (self->m_tlsRefusal.isEmpty())
        self->m_tlsRefusal = RefusalText(error, cert, self->m_options.Broker.Host);
    return 0;
}

}  // namespace lyr
