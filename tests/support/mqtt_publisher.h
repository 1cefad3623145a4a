#pragma once

#include <mosquitto.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <QByteArray>

namespace lyr::test {

// Publishes straight to a test's broker (127.0.0.1), as benches do, without a run: the Lab's
// tests and benchmark make many benches, or messages no bench would send, this way. It runs on
// libmosquitto's own thread; Publish only queues.
class MqttPublisher {
  public:
    explicit MqttPublisher(int port, const QByteArray& clientId = "lyr-test-pub") {
        mosquitto_lib_init();
        m_mosq = mosquitto_new(clientId.constData(), true, this);
        mosquitto_int_option(m_mosq, MOSQ_OPT_SEND_MAXIMUM, 1000);
        mosquitto_max_inflight_messages_set(m_mosq, 1000);
        mosquitto_connect_callback_set(m_mosq, [](mosquitto*, void* self, int rc) {
            auto* p = static_cast<MqttPublisher*>(self);
            const std::lock_guard lock(p->m_lock);
            p->m_connected = rc == 0;
        });
        mosquitto_publish_callback_set(m_mosq, [](mosquitto*, void* self, int) {
            auto* p = static_cast<MqttPublisher*>(self);
            const std::lock_guard lock(p->m_lock);
            ++p->m_acknowledged;
        });
        mosquitto_connect(m_mosq, "127.0.0.1", port, 30);
        mosquitto_loop_start(m_mosq);
    }
    ~MqttPublisher() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, true);
        mosquitto_destroy(m_mosq);
    }
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Waits (10 s at most) for the connection.
    [[nodiscard]] bool WaitConnected() const {
        return WaitFor([this] { return m_connected; });
    }
    // Queues a message; QoS 1 unless told otherwise (QoS 0 counts as acknowledged at once).
    bool Publish(const QByteArray& topic, const QByteArray& payload, bool retain = false,
                 int qos = 1) {
        const int rc =
            mosquitto_publish(m_mosq, nullptr, topic.constData(), static_cast<int>(payload.size()),
                              payload.constData(), qos, retain);
        if (rc != MOSQ_ERR_SUCCESS) return false;
        const std::lock_guard lock(m_lock);
        ++m_queued;
        return true;
    }
    // Waits (10 s at most) until the broker took every message queued so far.
    [[nodiscard]] bool WaitAllTaken() const {
        return WaitFor([this] { return m_acknowledged >= m_queued; });
    }

  private:
    template <typename Condition>
    bool WaitFor(Condition done) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                const std::lock_guard lock(m_lock);
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    mosquitto* m_mosq = nullptr;  // owned; destroyed after its thread has stopped
    mutable std::mutex m_lock;    // protects m_connected, m_queued and m_acknowledged
    bool m_connected = false;
    long long m_queued = 0;
    long long m_acknowledged = 0;
};

}  // namespace lyr::test
