#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "publish/broker_access.h"

struct mosquitto;
struct mosquitto_message;
struct ssl_ctx_st;
struct x509_st;
struct x509_store_ctx_st;

namespace lyr {

// How to reach the broker and what to leave there.
struct MqttOptions {
    BrokerAddress Broker;
    QString ClientId;
    QString CaFile;  // mqtts: empty takes the system's certificate authorities
    QString CertFile;
    QString KeyFile;
    QString User;            // empty: no login
    QByteArray Password;     // never traced nor shown
    QByteArray WillTopic;    // the retained last will, QoS 1, sent by the broker when the
    QByteArray WillPayload;  // connection ends without a goodbye; empty topic: none
    int KeepAliveS = 30;
    // A connection that has no answer (CONNACK) in this time is given up and tried again.
    int ConnectTimeoutMs = 10000;
    // Back-off between attempts: from the first value, doubled each time up to the second.
    int MinRetryMs = 1000;
    int MaxRetryMs = 30000;
    int MaxInFlight = 20;  // libmosquitto's own bound of unacknowledged QoS 1 messages
    // False: a persistent session, which the broker keeps (and queues QoS 1 messages of the
    // subscriptions into) while the client is away; it needs a fixed ClientId.
    bool CleanSession = true;
};

// Why a connection failed or ended, for the operator's message.
enum class MqttProblem {
    UnknownHost,    // the name did not resolve
    NoBroker,       // nothing accepted the connection, or it did not answer in time
    LoginRefused,   // wrong user name or password
    NotAuthorised,  // the broker refused the client (other CONNACK codes)
    Tls,            // the TLS handshake failed (certificate, CA, protocol); the detail says
                    // why the broker's certificate was refused, when it was
    TlsFiles,       // the CA, certificate or key file could not be used, or TLS files were
                    // given for a connection without TLS
    Lost,           // an established connection ended
};

// One connection to an MQTT broker driven by the Qt event loop of the thread it lives on, with
// no thread of libmosquitto's: its socket is watched by socket notifiers (read always, write while
// libmosquitto has bytes to send), a timer runs its keep-alive and retries. The host name is
// resolved on a short-lived thread of its own, so that a slow DNS never stalls the loop.
//
// Each attempt uses a new libmosquitto handle, and a connection that ends forgets its
// unacknowledged messages: the caller sends them again from its outbox after OnConnected. That
// keeps one place (the outbox) as the only memory of what the broker has not confirmed. After a
// failure the next attempt follows a back-off (MinRetryMs doubling to MaxRetryMs), never a busy
// loop. The callbacks are called from the event loop, never from inside libmosquitto, so they
// may publish or stop.
class CMqttClient final : public QObject {
  public:
    explicit CMqttClient(MqttOptions options);
    // Ends the connection with a goodbye (no last will).
    ~CMqttClient() override;
    CMqttClient(const CMqttClient&) = delete;
    CMqttClient& operator=(const CMqttClient&) = delete;

    // Begins connecting (at once) and keeps connected until Stop. TLS files for a connection
    // without TLS would be ignored in silence: that is told (TlsFiles) and nothing is tried.
    void Start();
    // Says goodbye to the broker (what is queued is written as far as the socket takes it) and
    // tries no more.
    void Stop();
    // Drops the connection without a goodbye, as a crash would: the broker sends the last will.
    // For tests.
    void Abandon();

    [[nodiscard]] bool Connected() const { return m_bConnected; }
    [[nodiscard]] const MqttOptions& Options() const { return m_options; }

    // Queues a QoS 1 message; its id in *mid. False when not connected, or when libmosquitto
    // refused it: the connection has then ended (OnProblem, OnDisconnected, called before this
    // returns) and is tried again.
    [[nodiscard]] bool Publish(const QByteArray& topic, const QByteArray& payload, bool retain,
                               int* mid);

    // Subscribes to `filter` (wildcards allowed) at `qos`: at once when connected, and again on
    // every connection, since each one starts a clean session. The broker then sends the
    // retained messages of the filter first.
    void Subscribe(const QByteArray& filter, int qos);
    [[nodiscard]] const std::vector<std::pair<QByteArray, int>>& Subscriptions() const {
        return m_subscriptions;
    }

    std::function<void()> OnConnected;
    // A message of a subscription: its topic, its payload and whether the broker kept it
    // (a retained message sent on subscribing).
    std::function<void(const QByteArray& topic, const QByteArray& payload, bool retained)>
        OnMessage;
    // The broker acknowledged the message `mid`.
    std::function<void(int mid)> OnPublished;
    // A connection that was up ended; its unacknowledged messages are forgotten.
    std::function<void()> OnDisconnected;
    // An attempt failed or a connection ended: why, and the system's or broker's words.
    std::function<void(MqttProblem problem, const QString& detail)> OnProblem;

  private:
    struct MosquittoDeleter {
        void operator()(mosquitto* m) const;
    };
    struct SslContextDeleter {
        void operator()(ssl_ctx_st* context) const;
    };
    struct Resolution;

    void Resolve();
    void OnResolved();
    void Connect();
    void Step(int (*step)(mosquitto*, int));
    void AfterStep();
    void Ended(MqttProblem problem, QString detail);
    // What a libmosquitto error `rc` means for this connection.
    [[nodiscard]] MqttProblem ProblemOf(int rc) const;
    void Teardown();
    void ScheduleRetry();
    void UpdateWriteInterest();
    // The attempt's TLS context, made here rather than by libmosquitto, so that the broker's
    // certificate is checked by VerifyThunk and a refusal is told with its reason (libmosquitto
    // only says "A TLS error occurred."). False, with the reason, when a TLS file cannot be used.
    [[nodiscard]] bool UseTls(mosquitto* m, QString* failure);
    static int VerifyThunk(int preverified, x509_store_ctx_st* store);
    // The broker's certificate names the URL's host (a name or common name, or an address).
    [[nodiscard]] static bool NamesHost(x509_st* cert, const QString& host);

    static void OnConnectThunk(mosquitto* m, void* self, int rc);
    static void OnDisconnectThunk(mosquitto* m, void* self, int rc);
    static void OnPublishThunk(mosquitto* m, void* self, int mid);
    static void OnMessageThunk(mosquitto* m, void* self, const struct mosquitto_message* message);
    // Sends every subscription on the connection just made; false when the connection ended.
    bool SendSubscriptions();
    // Hands the messages of the last step to OnMessage; false when a callback ended the client.
    bool DeliverMessages();

    MqttOptions m_options;
    // The TLS context m_mosq uses (mqtts): freed after m_mosq, which holds it without owning it.
    std::unique_ptr<ssl_ctx_st, SslContextDeleter> m_sslContext;
    std::unique_ptr<mosquitto, MosquittoDeleter> m_mosq;
    // Watchers of m_mosq's socket; deleted later, since one may be the sender being handled.
    std::unique_ptr<QSocketNotifier, void (*)(QSocketNotifier*)> m_readNotifier{nullptr, nullptr};
    std::unique_ptr<QSocketNotifier, void (*)(QSocketNotifier*)> m_writeNotifier{nullptr, nullptr};
    QTimer m_miscTimer;     // libmosquitto's keep-alive and retries while a handle exists
    QTimer m_retryTimer;    // the next attempt after a back-off
    QTimer m_connectTimer;  // gives up an attempt without a CONNACK
    QTimer m_resolveTimer;  // looks for the resolver's answer
    std::shared_ptr<Resolution> m_resolution;  // the attempt's resolver; shared with its thread
    QStringList m_addresses;                   // of the host, tried in order
    qsizetype m_addressIndex = 0;
    int m_nextRetryMs = 0;
    bool m_bRunning = false;
    bool m_bConnected = false;

    // What libmosquitto's callbacks reported during one step, handled after it returns.
    bool m_bConnackSeen = false;
    int m_connack = 0;
    bool m_bDisconnectSeen = false;
    int m_disconnectRc = 0;
    std::vector<int> m_acks;
    struct Received {
        QByteArray Topic;
        QByteArray Payload;
        bool Retained;
    };
    std::vector<Received> m_received;
    std::vector<std::pair<QByteArray, int>> m_subscriptions;  // filter and QoS
    // Why this attempt's broker certificate was refused; empty: it was not.
    QString m_tlsRefusal;
};

}  // namespace lyr
