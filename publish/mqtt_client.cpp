/*
 * Drives one libmosquitto connection without its network thread: Qt timers and socket notifiers
 * run resolution, each read, write and housekeeping step, and the retries. Control runs Start,
 * then Resolve (a detached getaddrinfo thread, polled every 20 ms through a shared Resolution),
 * then OnResolved, then Connect, which builds a new handle for each attempt. Notifiers and the
 * misc timer call Step, and AfterStep turns what libmosquitto's callbacks recorded in member
 * fields into the public callbacks. Every failure goes through Ended, which tears the handle down,
 * tries the next address of a plain connection, reports, and schedules a back-off retry while
 * running.
 */
#include "publish/mqtt_client.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "publish/publish_trace.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

void InitLibrary() {
    static std::once_flag once;
    // Done once per process for every client; the result is ignored.
    std::call_once(once, [] { (void)mosquitto_lib_init(); });
}

bool IsNumericAddress(const QString& host) {
    const QByteArray h = host.toLatin1();
    in6_addr v6{};
    in_addr v4{};
    return ::inet_pton(AF_INET, h.constData(), &v4) == 1 ||
           ::inet_pton(AF_INET6, h.constData(), &v6) == 1;
}

// libmosquitto's words for `rc`; its keep-alive time-out (which it calls "Unknown error.") in
// ours, with the keep-alive it waited for.
QString ErrorText(int rc, int savedErrno, int keepAliveS = 0) {
    // Only Step and AfterStep pass the keep-alive; other callers leave it at 0, where the
    // keep-alive code does not arise.
    if (rc == MOSQ_ERR_KEEPALIVE) return LoadString(IDS_MQTT_KEEPALIVE).arg(keepAliveS);
    if (rc == MOSQ_ERR_ERRNO) {
        char buffer[256];
        // GNU strerror_r: the text may be its own, not the buffer's.
        return QString::fromLocal8Bit(::strerror_r(savedErrno, buffer, sizeof buffer));
    }
    return QString::fromUtf8(mosquitto_strerror(rc));
}

// Adapts mosquitto_loop_misc to the step signature so that the misc timer can go through Step and
// AfterStep like the socket notifiers.
int LoopMisc(mosquitto* m, int /*maxPackets*/) { return mosquitto_loop_misc(m); }

void DropNotifier(QSocketNotifier* notifier) {
    // Disabled first so that it cannot fire again between now and its deferred deletion.
    notifier->setEnabled(false);
    notifier->deleteLater();
}

}  // namespace

// The answer of the resolver's thread, which may outlive the client that asked.
struct CMqttClient::Resolution {
    // The client and the thread each hold a shared_ptr. When the client drops its pointer (Stop,
    // Abandon, a failed start), the thread writes into an orphan that dies with the thread.
    std::mutex Lock;  // protects Done, Addresses and Error
    bool Done = false;
    QStringList Addresses;
    int Error = 0;  // getaddrinfo's
};

void CMqttClient::MosquittoDeleter::operator()(mosquitto* m) const { mosquitto_destroy(m); }

CMqttClient::CMqttClient(MqttOptions options) : m_options(std::move(options)) {
    InitLibrary();
    m_miscTimer.setInterval(250);
    connect(&m_miscTimer, &QTimer::timeout, this, [this] { Step(&LoopMisc); });
    m_retryTimer.setSingleShot(true);
    // A retry starts again from resolution, so a changed DNS answer is picked up.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { Resolve(); });
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        Ended(MqttProblem::NoBroker,
              LoadString(IDS_PUBLISH_NO_ANSWER).arg(m_options.ConnectTimeoutMs / 1000.0));
    });
    m_resolveTimer.setInterval(20);
    connect(&m_resolveTimer, &QTimer::timeout, this, [this] { OnResolved(); });
}

CMqttClient::~CMqttClient() { Stop(); }

void CMqttClient::Start() {
    // A second Start while running is ignored.
    if (m_bRunning) return;
    // libmosquitto would connect in plain text and never look at the files.
    const MqttOptions& o = m_options;
    // The same check as PrepareBroker's, for options built elsewhere. m_bRunning stays false, so
    // no retry follows.
    if (!o.Broker.Tls && !(o.CaFile.isEmpty() && o.CertFile.isEmpty() && o.KeyFile.isEmpty())) {
        if (OnProblem) OnProblem(MqttProblem::TlsFiles, LoadString(IDS_MQTT_PLAIN_WITH_TLS_FILES));
        return;
    }
    m_bRunning = true;
    m_nextRetryMs = m_options.MinRetryMs;
    Resolve();
}

void CMqttClient::Stop() {
    m_bRunning = false;
    m_retryTimer.stop();
    m_resolveTimer.stop();
    // The resolver thread's answer is discarded, and OnResolved would stop at once.
    m_resolution.reset();
    // A goodbye only after an accepted CONNACK; before that, Teardown just closes the handle.
    if (m_mosq && m_bConnected) {
        (void)mosquitto_disconnect(m_mosq.get());
        // As much as the socket takes now; a broker that does not read gets the will instead.
        (void)mosquitto_loop_write(m_mosq.get(), 1);
    }
    Teardown();
}

// No mosquitto_disconnect, so the broker sees a broken connection.
void CMqttClient::Abandon() {
    m_bRunning = false;
    m_retryTimer.stop();
    m_resolveTimer.stop();
    m_resolution.reset();
    Teardown();
}

void CMqttClient::Resolve() {
    const QString& host = m_options.Broker.Host;
    if (IsNumericAddress(host)) {
        m_addresses = QStringList{host};
        m_addressIndex = 0;
        Connect();
        return;
    }
    auto resolution = std::make_shared<Resolution>();
    m_resolution = resolution;
    try {
        // Captures the shared Resolution and a copy of the name, never this, so the client may be
        // destroyed while the lookup runs.
        std::thread([resolution, name = host.toUtf8()] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_ADDRCONFIG;
            addrinfo* found = nullptr;
            const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
            QStringList addresses;
            // The loop runs only when getaddrinfo succeeded. An address listed more than once is
            // kept once.
            for (const addrinfo* a = found; rc == 0 && a != nullptr; a = a->ai_next) {
                char text[NI_MAXHOST];
                if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0,
                                  NI_NUMERICHOST) == 0 &&
                    !addresses.contains(QLatin1String(text)))
                    addresses.append(QString::fromLatin1(text));
            }
            if (found != nullptr) ::freeaddrinfo(found);
            const std::lock_guard lock(resolution->Lock);
            resolution->Done = true;
            // A successful lookup that yields no printable address is reported as EAI_NONAME, so
            // the caller still sees an unknown host.
            resolution->Error = rc != 0 ? rc : (addresses.isEmpty() ? EAI_NONAME : 0);
            resolution->Addresses = std::move(addresses);
        }).detach();
    } catch (const std::system_error& e) {
        m_resolution.reset();
        Ended(MqttProblem::UnknownHost, QString::fromLocal8Bit(e.what()));
        return;
    }
    m_resolveTimer.start();
}

void CMqttClient::OnResolved() {
    if (!m_resolution) {
        m_resolveTimer.stop();
        return;
    }
    int error = 0;
    {
        const std::lock_guard lock(m_resolution->Lock);
        // Not answered yet: the 20 ms timer keeps polling.
        if (!m_resolution->Done) return;
        error = m_resolution->Error;
        m_addresses = m_resolution->Addresses;
    }
    m_resolveTimer.stop();
    m_resolution.reset();
    if (error != 0) {
        Ended(MqttProblem::UnknownHost, QString::fromLocal8Bit(::gai_strerror(error)));
        return;
    }
    m_addressIndex = 0;
    Connect();
}

void CMqttClient::Connect() {
    // Each attempt starts from a fresh handle. Teardown also clears the previous attempt's
    // recorded callbacks and TLS refusal.
    Teardown();
    // TLS checks the broker's certificate against the name, so libmosquitto gets the name (and
    // resolves it once more itself); a plain connection goes to each address found in turn.
    const QString host = m_options.Broker.Tls ? m_options.Broker.Host : m_addresses[m_addressIndex];
    m_mosq.reset(
        mosquitto_new(m_options.ClientId.toUtf8().constData(), m_options.CleanSession, this));
    if (!m_mosq) {
        Ended(MqttProblem::NoBroker, ErrorText(MOSQ_ERR_ERRNO, errno));
        return;
    }
    mosquitto* m = m_mosq.get();
    (void)mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    (void)mosquitto_int_option(m, MOSQ_OPT_SEND_MAXIMUM, m_options.MaxInFlight);
    mosquitto_connect_callback_set(m, &CMqttClient::OnConnectThunk);
    mosquitto_disconnect_callback_set(m, &CMqttClient::OnDisconnectThunk);
    mosquitto_publish_callback_set(m, &CMqttClient::OnPublishThunk);
    mosquitto_message_callback_set(m, &CMqttClient::OnMessageThunk);
    if (!m_options.User.isEmpty())
        (void)mosquitto_username_pw_set(m, m_options.User.toUtf8().constData(),
                                        m_options.Password.constData());
    if (!m_options.WillTopic.isEmpty())
        (void)mosquitto_will_set(m, m_options.WillTopic.constData(),
                                 static_cast<int>(m_options.WillPayload.size()),
                                 m_options.WillPayload.constData(), 1, true);
    if (m_options.Broker.Tls) {
        QString failure;
        if (!UseTls(m, &failure)) {
            Ended(MqttProblem::TlsFiles, failure);
            return;
        }
    }
    qCDebug(lcPublish) << "connecting to" << host << m_options.Broker.Port;
    // Returns before any CONNACK. The answer arrives through later steps, or the connect timer
    // gives up.
    const int rc = mosquitto_connect_async(m, host.toUtf8().constData(), m_options.Broker.Port,
                                           m_options.KeepAliveS);
    if (rc != MOSQ_ERR_SUCCESS) {
        Ended(ProblemOf(rc), ErrorText(rc, errno));
        return;
    }
    const int fd = mosquitto_socket(m);
    // Both notifiers watch one socket. The write notifier is enabled only while libmosquitto has
    // bytes to send (UpdateWriteInterest).
    m_readNotifier = {new QSocketNotifier(fd, QSocketNotifier::Read, this), &DropNotifier};
    m_writeNotifier = {new QSocketNotifier(fd, QSocketNotifier::Write, this), &DropNotifier};
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this,
            [this] { Step(&mosquitto_loop_read); });
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this,
            [this] { Step(&mosquitto_loop_write); });
    m_miscTimer.start();
    m_connectTimer.start(m_options.ConnectTimeoutMs);
    UpdateWriteInterest();
}

void CMqttClient::Step(int (*step)(mosquitto*, int)) {
    if (!m_mosq) return;
    const int rc = step(m_mosq.get(), 1);
    // Saved before AfterStep, whose callbacks may change errno.
    const int savedErrno = errno;
    AfterStep();
    // AfterStep may already have ended the client (m_mosq null); a second Ended would then report
    // twice.
    if (!m_mosq || rc == MOSQ_ERR_SUCCESS) return;
    Ended(ProblemOf(rc), ErrorText(rc, savedErrno, m_options.KeepAliveS));
}

MqttProblem CMqttClient::ProblemOf(int rc) const {
    // Lost applies only after an accepted CONNACK; everything earlier is a failed attempt.
    if (m_bConnected) return MqttProblem::Lost;
    // A handshake that failed ends the step or, as libmosquitto also reports it, the
    // connection: either way it is the certificate, not a missing broker.
    return rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE ? MqttProblem::Tls
                                                              : MqttProblem::NoBroker;
}

void CMqttClient::AfterStep() {
    if (m_bConnackSeen) {
        m_bConnackSeen = false;
        if (m_connack != 0) {
            const QString why = QString::fromUtf8(mosquitto_connack_string(m_connack));
            // MQTT 3.1.1: 4 bad user name or password, 5 not authorised. Mosquitto answers a
            // wrong password with 5 as well, so with a user name 5 is a refused login too.
            const bool login = m_connack == 4 || (m_connack == 5 && !m_options.User.isEmpty());
            Ended(login ? MqttProblem::LoginRefused : MqttProblem::NotAuthorised, why);
            return;
        }
        m_bConnected = true;
        m_connectTimer.stop();
        // Resets the back-off after a success, so the next failure waits MinRetryMs again.
        m_nextRetryMs = m_options.MinRetryMs;
        qCDebug(lcPublish) << "connected to" << m_options.Broker.Url();
        if (!SendSubscriptions()) return;
        if (OnConnected) OnConnected();
        // OnConnected may have stopped or ended the client.
        if (!m_mosq) return;
    }
    if (!DeliverMessages()) return;
    std::vector<int> acks;
    // Swapped out so that acks added by a callback that publishes are not iterated now; they wait
    // for the next step.
    acks.swap(m_acks);
    for (const int mid : acks) {
        if (OnPublished) OnPublished(mid);
        if (!m_mosq) return;
    }
    if (m_bDisconnectSeen) {
        // A disconnect is handled last, after the messages and acks of the same step were
        // delivered.
        Ended(ProblemOf(m_disconnectRc), ErrorText(m_disconnectRc, errno, m_options.KeepAliveS));
        return;
    }
    UpdateWriteInterest();
}

void CMqttClient::Ended(MqttProblem problem, QString detail) {
    // Captured before Teardown clears it.
    const bool wasConnected = m_bConnected;
    // A refused certificate ends the attempt in whatever way libmosquitto reports it: the
    // refusal is the reason.
    if (!m_tlsRefusal.isEmpty() && !wasConnected) {
        problem = MqttProblem::Tls;
        detail = m_tlsRefusal;
    }
    Teardown();
    qCDebug(lcPublish) << "connection ended:" << static_cast<int>(problem) << detail;
    // With addresses A and B, A refusing or timing out moves on to B without OnProblem; only B's
    // failure is reported.
    if (problem == MqttProblem::NoBroker && !wasConnected && !m_options.Broker.Tls &&
        m_addressIndex + 1 < m_addresses.size()) {
        ++m_addressIndex;
        Connect();
        return;
    }
    if (OnProblem) OnProblem(problem, detail);
    if (wasConnected && OnDisconnected) OnDisconnected();
    // No retry when a callback called Stop (m_bRunning false), started a new handle, or a retry is
    // already pending.
    if (m_bRunning && !m_mosq && !m_retryTimer.isActive()) ScheduleRetry();
}

void CMqttClient::Teardown() {
    m_connectTimer.stop();
    m_miscTimer.stop();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_mosq.reset();
    m_sslContext.reset();
    m_tlsRefusal.clear();
    m_bConnected = false;
    m_bConnackSeen = false;
    m_bDisconnectSeen = false;
    m_acks.clear();
    m_received.clear();
}

void CMqttClient::ScheduleRetry() {
    qCDebug(lcPublish) << "next attempt in" << m_nextRetryMs << "ms";
    m_retryTimer.start(m_nextRetryMs);
    // The wait just used is the value before doubling: 1000, 2000, 4000 and so on, until capped at
    // MaxRetryMs (30000 by default).
    m_nextRetryMs = std::min(m_nextRetryMs * 2, m_options.MaxRetryMs);
}

void CMqttClient::UpdateWriteInterest() {
    if (m_mosq && m_writeNotifier) m_writeNotifier->setEnabled(mosquitto_want_write(m_mosq.get()));
}

bool CMqttClient::Publish(const QByteArray& topic, const QByteArray& payload, bool retain,
                          int* mid) {
    // Not connected: nothing is queued and the connection is left as it is.
    if (!m_mosq || !m_bConnected) return false;
    const int rc =
        mosquitto_publish(m_mosq.get(), mid, topic.constData(), static_cast<int>(payload.size()),
                          payload.constData(), 1, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        // A connection that refuses a message is started again, so that the caller's records
        // go again in order rather than around a gap.
        Ended(MqttProblem::Lost, ErrorText(rc, errno));
        return false;
    }
    UpdateWriteInterest();
    return true;
}

void CMqttClient::Subscribe(const QByteArray& filter, int qos) {
    // Stored first, so it is sent on each later connection even when not connected now. The same
    // filter given twice is stored twice.
    m_subscriptions.emplace_back(filter, qos);
    if (!m_bConnected || !m_mosq) return;
    const int rc = mosquitto_subscribe(m_mosq.get(), nullptr, filter.constData(), qos);
    if (rc != MOSQ_ERR_SUCCESS) {
        Ended(MqttProblem::Lost, ErrorText(rc, errno));
        return;
    }
    UpdateWriteInterest();
}

bool CMqttClient::SendSubscriptions() {
    for (const auto& [filter, qos] : m_subscriptions) {
        // Called right after an accepted CONNACK and before OnConnected, so the subscriptions go
        // out before anything the caller publishes there.
        const int rc = mosquitto_subscribe(m_mosq.get(), nullptr, filter.constData(), qos);
        if (rc != MOSQ_ERR_SUCCESS) {
            Ended(MqttProblem::Lost, ErrorText(rc, errno));
            return false;
        }
    }
    return true;
}

bool CMqttClient::DeliverMessages() {
    if (m_received.empty()) return true;
    std::vector<Received> received;
    // Swapped out, as with the acks: messages arriving during a callback wait for the next step.
    received.swap(m_received);
    for (const Received& r : received) {
        if (OnMessage) OnMessage(r.Topic, r.Payload, r.Retained);
        if (!m_mosq) return false;
    }
    return true;
}

void CMqttClient::OnMessageThunk(mosquitto*, void* self, const mosquitto_message* message) {
    // The topic and payload are copied into QByteArrays. These thunks only record; AfterStep calls
    // the user's code once libmosquitto's step has returned.
    static_cast<CMqttClient*>(self)->m_received.push_back(
        {QByteArray(message->topic),
         QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
         message->retain});
}

void CMqttClient::OnConnectThunk(mosquitto*, void* self, int rc) {
    auto* client = static_cast<CMqttClient*>(self);
    // Recorded for AfterStep rather than handled here, inside libmosquitto's call.
    client->m_bConnackSeen = true;
    client->m_connack = rc;
}

void CMqttClient::OnDisconnectThunk(mosquitto*, void* self, int rc) {
    auto* client = static_cast<CMqttClient*>(self);
    client->m_bDisconnectSeen = true;
    client->m_disconnectRc = rc;
}

void CMqttClient::OnPublishThunk(mosquitto*, void* self, int mid) {
    static_cast<CMqttClient*>(self)->m_acks.push_back(mid);
}

}  // namespace lyr
