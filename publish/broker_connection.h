#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "publish/mqtt_client.h"
#include "publish/publish_settings.h"

namespace lyr {

// What publishing tells the operator: a string id and its text.
struct PublishNote {
    unsigned Message = 0;
    QString Text;
};

// The settings' broker as a connection's options: the address, the TLS files, the user and the
// password read from its file. Whoever connects (the publishing recorder, the Publishing
// dialog's test) starts from here, so that all of them refuse the same settings with the same
// words.
struct BrokerSetup {
    std::optional<MqttOptions> Options;  // nullopt: refused, and Refusal says why
    PublishNote Refusal;
};
[[nodiscard]] BrokerSetup PrepareBroker(const PublishSettings& settings);

// The note for settings that name a password file but no user (a settings file written by hand):
// PrepareBroker then asks the broker without a login and never reads the file, which the
// operator who gave the file is told. nullopt for any other settings.
[[nodiscard]] std::optional<PublishNote> UnreadPasswordFileNote(const PublishSettings& settings);

// The operator's words for a failed or ended connection to the broker at `url`.
[[nodiscard]] PublishNote ProblemNote(MqttProblem problem, const QString& url,
                                      const QString& detail);

// The same in the short words of "Test connection", where nothing is tried again.
[[nodiscard]] PublishNote TestNote(MqttProblem problem, const QString& url, const QString& detail);

// One attempt to connect with the settings, for "Test connection": connects once (no retry, no
// last will, nothing published), says goodbye, and tells the outcome in plain words. Lives on
// the thread of an event loop.
class CConnectionTest final : public QObject {
  public:
    CConnectionTest();
    ~CConnectionTest() override;
    CConnectionTest(const CConnectionTest&) = delete;
    CConnectionTest& operator=(const CConnectionTest&) = delete;

    // Begins the attempt; OnResult follows (perhaps before this returns, for settings that
    // cannot work). A test still running is abandoned first.
    void Start(const PublishSettings& settings);
    [[nodiscard]] bool Running() const { return m_client != nullptr; }

    // Connected: true when the broker accepted the connection; the note says what happened.
    std::function<void(bool connected, const PublishNote& note)> OnResult;

  private:
    void Finish(bool connected, const PublishNote& note);

    std::unique_ptr<CMqttClient> m_client;
    QString m_url;
};

}  // namespace lyr
