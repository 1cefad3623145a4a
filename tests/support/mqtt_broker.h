#pragma once

#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "platform/file_descriptor.h"

namespace lyr::test {

// A port on 127.0.0.1 that nothing listens on right now (the kernel's choice).
inline int FreeLoopbackPort() {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (!fd || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

inline bool AcceptsConnections(int port) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return fd && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// The mosquitto program. Debian installs it as /usr/sbin/mosquitto, a folder a user's PATH does
// not name (root's does): looked up on PATH first, then in the system folders a package puts a
// daemon into. Empty when neither has it.
inline QString MosquittoProgram() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            QStringLiteral("mosquitto"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
             QStringLiteral("/sbin")});
    return found;
}

// What a test's broker asks of its clients: user names and passwords (anonymous clients are
// then refused), and a second listener with TLS, on a certificate for 127.0.0.1 that a
// certificate authority of the broker's own signed.
struct MqttBrokerOptions {
    std::vector<std::pair<QString, QString>> Users;
    bool Tls = false;
    // Off: a restart forgets every session and what it held, and the retained messages.
    bool Persistence = true;
    QByteArray MoreConfig{};  // further lines of mosquitto.conf (a benchmark's queue limits)
};

// A mosquitto broker of the test's own: its configuration, persistence and log in a temporary
// folder, listening on free ports of 127.0.0.1 only (never a system broker, never another
// address). It keeps its port and its persistence across Stop and Start, as a restarted broker
// does, so that a subscriber's session and its queued messages survive (unless its options turn
// persistence off). Frozen (SIGSTOP), it holds its connections open without answering, as a hung
// broker does.
class MqttBroker {
  public:
    explicit MqttBroker(const MqttBrokerOptions& options = {}) : m_port(FreeLoopbackPort()) {
        const std::vector<std::pair<QString, QString>>& users = options.Users;
        QByteArray config = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
        if (users.empty()) {
            config += "allow_anonymous true\n";
        } else {
            const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
            for (const auto& [user, password] : users) {
                QStringList args{QStringLiteral("-b")};
                if (!QFile::exists(passwords)) args << QStringLiteral("-c");
                args << passwords << user << password;
                QProcess::execute(QStringLiteral("mosquitto_passwd"), args);
            }
            config += "allow_anonymous false\npassword_file " + QFile::encodeName(passwords) + "\n";
        }
        config += options.Persistence ? "persistence true\npersistence_location " +
                                            QFile::encodeName(m_dir.path()) + "/\n"
                                      : QByteArray("persistence false\n");
        config += "log_dest file " + QFile::encodeName(m_dir.filePath(QStringLiteral("log"))) +
                  "\nlog_type error\nlog_type warning\nlog_type notice\n";
        // Started as root, mosquitto would become the user "mosquitto", who cannot write here.
        if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr)
            config += QByteArray("user ") + pw->pw_name + "\n";
        if (options.Tls && MakeCertificates()) {
            m_tlsPort = FreeLoopbackPort();
            config += "listener " + QByteArray::number(m_tlsPort) + " 127.0.0.1\ncafile " +
                      QFile::encodeName(CaFile()) + "\ncertfile " +
                      QFile::encodeName(m_dir.filePath(QStringLiteral("server.pem"))) +
                      "\nkeyfile " +
                      QFile::encodeName(m_dir.filePath(QStringLiteral("server.key"))) + "\n";
        }
        config += options.MoreConfig;
        QFile f(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        if (f.open(QIODevice::WriteOnly)) f.write(config);
    }
    ~MqttBroker() { Stop(); }
    MqttBroker(const MqttBroker&) = delete;
    MqttBroker& operator=(const MqttBroker&) = delete;

    [[nodiscard]] int Port() const { return m_port; }
    [[nodiscard]] QString Url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] QString Folder() const { return m_dir.path(); }
    // The broker's process while it runs (0 otherwise), for a benchmark's CPU figures.
    [[nodiscard]] qint64 Pid() const { return m_process.processId(); }
    // The TLS listener (0 when there is none) and the authority that signed its certificate; a
    // second authority that did not.
    [[nodiscard]] QString TlsUrl() const {
        return QStringLiteral("mqtts://127.0.0.1:%1").arg(m_tlsPort);
    }
    [[nodiscard]] QString CaFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    [[nodiscard]] QString OtherCaFile() const {
        return m_dir.filePath(QStringLiteral("other-ca.pem"));
    }

    // Starts the broker and waits (5 s at most) until it takes connections.
    [[nodiscard]] bool Start() {
        const QString program = MosquittoProgram();
        if (m_port == 0 || !m_dir.isValid() || program.isEmpty()) return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program,
                        {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
        if (!m_process.waitForStarted(5000)) return false;
        for (int i = 0; i < 250; ++i) {
            if (AcceptsConnections(m_port)) return true;
            if (m_process.state() != QProcess::Running) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Ends it as a service manager would (SIGTERM: it saves its persistence), and waits.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        Thaw();
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    // Ends it as a crash would (SIGKILL): what it had not saved is gone, what it had not
    // acknowledged was never taken.
    void Kill() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void Freeze() { Signal(SIGSTOP); }
    void Thaw() { Signal(SIGCONT); }

    // One more TLS listener (before Start; the broker made with Tls) on a server certificate of
    // its own, to be refused for a reason of its own: made out for `altName` ("IP:127.0.0.1",
    // "DNS:broker.other.lab"), valid for `days` from now (negative: it expired before it began),
    // signed by CaFile()'s authority or by itself. Its URL; empty when it could not be made.
    [[nodiscard]] QString AddTlsListener(const QString& name, const QString& altName, int days,
                                         bool selfSigned = false) {
        const QString key = name + QStringLiteral(".key");
        const QString pem = name + QStringLiteral(".pem");
        const QString ext = name + QStringLiteral(".cnf");
        QFile extFile(m_dir.filePath(ext));
        if (!QFile::exists(CaFile()) || !extFile.open(QIODevice::WriteOnly) ||
            extFile.write("subjectAltName=" + altName.toLatin1() + "\n") < 0)
            return {};
        extFile.close();
        const QStringList ec{QStringLiteral("-newkey"),
                             QStringLiteral("ec"),
                             QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"),
                             QStringLiteral("-nodes"),
                             QStringLiteral("-keyout"),
                             key,
                             QStringLiteral("-subj"),
                             QStringLiteral("/CN=") + name};
        const QString validity = QString::number(days);
        const bool made =
            selfSigned
                ? RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                             QStringList{QStringLiteral("-out"), pem, QStringLiteral("-days"),
                                         validity, QStringLiteral("-addext"),
                                         QStringLiteral("subjectAltName=") + altName})
                : RunOpenssl(QStringList{QStringLiteral("req")} + ec +
                             QStringList{QStringLiteral("-out"), name + QStringLiteral(".csr")}) &&
                      RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"),
                                  QStringLiteral("-in"), name + QStringLiteral(".csr"),
                                  QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                                  QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), pem,
                                  QStringLiteral("-days"), validity, QStringLiteral("-extfile"),
                                  ext});
        const int port = FreeLoopbackPort();
        QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        if (!made || port == 0 || !config.open(QIODevice::Append)) return {};
        config.write("listener " + QByteArray::number(port) + " 127.0.0.1\ncafile " +
                     QFile::encodeName(CaFile()) + "\ncertfile " +
                     QFile::encodeName(m_dir.filePath(pem)) + "\nkeyfile " +
                     QFile::encodeName(m_dir.filePath(key)) + "\n");
        return QStringLiteral("mqtts://127.0.0.1:%1").arg(port);
    }

  private:
    bool RunOpenssl(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // With openssl: two authorities, and the server's key and certificate (for IP 127.0.0.1)
    // signed by the first. EC keys: made in milliseconds.
    bool MakeCertificates() {
        const auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(m_dir.path());
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
                   p.exitCode() == 0;
        };
        const QStringList ec{
            QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile ext(m_dir.filePath(QStringLiteral("ext.cnf")));
        if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
            return false;
        ext.close();
        for (const char* ca : {"ca", "other-ca"}) {
            const QString name = QString::fromLatin1(ca);
            if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                     QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                 QStringLiteral("-out"), name + QStringLiteral(".pem"),
                                 QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=lyr-test-") + name}))
                return false;
        }
        return run(QStringList{QStringLiteral("req")} + ec +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                               QStringLiteral("-out"), QStringLiteral("server.csr"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
               run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("ext.cnf")});
    }

    void Signal(int signal) {
        if (m_process.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(m_process.processId()), signal);
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    int m_tlsPort = 0;
    QProcess m_process;
};

// The user name and password a client gives a broker that asks for a login.
struct MqttLogin {
    QByteArray User;  // empty: none
    QByteArray Password;
};

// A consumer of the broker, on libmosquitto's own thread: a persistent session (it misses
// nothing while it or the broker is away) subscribed at QoS 1 to `filter`, which reconnects by
// itself. It keeps every message it receives.
class MqttSubscriber {
  public:
    struct Message {
        QByteArray Topic;
        QByteArray Payload;
        bool Retained = false;
    };

    MqttSubscriber(int port, const QByteArray& filter, const QByteArray& clientId = "lyr-test-sub",
                   const MqttLogin& login = {})
        : m_filter(filter) {
        mosquitto_lib_init();
        m_mosq = mosquitto_new(clientId.constData(), false, this);
        if (!login.User.isEmpty())
            mosquitto_username_pw_set(m_mosq, login.User.constData(), login.Password.constData());
        mosquitto_reconnect_delay_set(m_mosq, 1, 1, false);
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* m, void* self, int rc) {
            auto* s = static_cast<MqttSubscriber*>(self);
            if (rc == 0) mosquitto_subscribe(m, nullptr, s->m_filter.constData(), 1);
        });
        // Ready once the broker has taken the subscription, not merely the connection.
        mosquitto_subscribe_callback_set(m_mosq, [](mosquitto*, void* self, int, int, const int*) {
            auto* s = static_cast<MqttSubscriber*>(self);
            const std::lock_guard lock(s->m_lock);
            s->m_connected = true;
        });
        mosquitto_disconnect_callback_set(m_mosq, [](mosquitto*, void* self, int) {
            auto* s = static_cast<MqttSubscriber*>(self);
            const std::lock_guard lock(s->m_lock);
            s->m_connected = false;
        });
        mosquitto_message_callback_set(m_mosq, [](mosquitto*, void* self,
                                                  const mosquitto_message* msg) {
            auto* s = static_cast<MqttSubscriber*>(self);
            const std::lock_guard lock(s->m_lock);
            s->m_messages.push_back(
                {QByteArray(msg->topic),
                 QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen), msg->retain});
        });
        mosquitto_connect(m_mosq, "127.0.0.1", port, 5);
        mosquitto_loop_start(m_mosq);
    }
    ~MqttSubscriber() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, true);
        mosquitto_destroy(m_mosq);
    }
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // Connected and subscribed.
    [[nodiscard]] bool IsConnected() const {
        const std::lock_guard lock(m_lock);
        return m_connected;
    }
    [[nodiscard]] std::vector<Message> Messages() const {
        const std::lock_guard lock(m_lock);
        return m_messages;
    }

    // A reading as a consumer keeps it.
    struct Reading {
        QString Serial;
        QString RunId;
        int Capture = 0;
        QString ValueText;
        QString Judgement;
    };
    // The readings heard, each once after de-duplication on (serial, run id, capture), in the
    // order first received: what a consumer holds.
    [[nodiscard]] std::vector<Reading> Readings() const {
        std::vector<Reading> out;
        std::set<std::tuple<QString, QString, int>> seen;
        for (const Message& m : Messages()) {
            if (!m.Topic.endsWith("/reading")) continue;
            const QJsonObject o = QJsonDocument::fromJson(m.Payload).object();
            Reading r{o.value(QStringLiteral("serial")).toString(),
                      o.value(QStringLiteral("run_id")).toString(),
                      o.value(QStringLiteral("capture")).toInt(),
                      o.value(QStringLiteral("value_text")).toString(),
                      o.value(QStringLiteral("judgement")).toString()};
            if (seen.emplace(r.Serial, r.RunId, r.Capture).second) out.push_back(std::move(r));
        }
        return out;
    }
    // The last payload heard on `topic`: a bench's retained state or run, or what replaced it.
    [[nodiscard]] QByteArray Last(const QByteArray& topic) const {
        QByteArray last;
        for (const Message& m : Messages())
            if (m.Topic == topic) last = m.Payload;
        return last;
    }

  private:
    QByteArray m_filter;
    mosquitto* m_mosq = nullptr;  // owned; destroyed after its thread has stopped
    mutable std::mutex m_lock;    // protects m_connected and m_messages
    bool m_connected = false;
    std::vector<Message> m_messages;
};

}  // namespace lyr::test
