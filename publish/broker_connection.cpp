/*
 * Turns publishing settings into connection options or a refusal, and connection problems into the
 * operator's notes. PrepareBroker checks three things in order and stops at the first refusal: the
 * URL, then plain text with TLS files, then the password file. Options are filled only when all
 * three pass. ProblemNote and TestNote map each MqttProblem to a string id and its text.
 * CConnectionTest builds one CMqttClient per Start from PrepareBroker's options, and Finish stops
 * that client before handing the outcome to OnResult.
 */
#include "publish/broker_connection.h"

#include <unistd.h>

#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// The password of the settings' file into `options`; the refusal when it may not be used.
std::optional<PublishNote> ReadPassword(const PublishSettings& settings, MqttOptions& options) {
    // Without a user there is no login, so the file is not read at all (UnreadPasswordFileNote
    // covers that case). Without a file, the user gets no password read here.
    if (settings.User.isEmpty() || settings.PasswordFile.isEmpty()) return std::nullopt;
    PasswordFile file = ReadPasswordFile(settings.PasswordFile);
    const QString& path = settings.PasswordFile;
    switch (file.Fault) {
        case PasswordFile::Problem::None:
            options.Password = std::move(file.Password);
            return std::nullopt;
        case PasswordFile::Problem::Unreadable:
            return PublishNote{
                IDS_PUBLISH_PASSWORD_UNREADABLE,
                LoadString(IDS_PUBLISH_PASSWORD_UNREADABLE).arg(path, FileErrorReason(file.Error))};
        case PasswordFile::Problem::NotRegular:
            return PublishNote{IDS_PUBLISH_PASSWORD_NOT_FILE,
                               LoadString(IDS_PUBLISH_PASSWORD_NOT_FILE).arg(path)};
        // The mode is printed in octal, padded with zeros to four digits: mode 0640 shows as
        // "0640" and 040 as "0040".
        case PasswordFile::Problem::Exposed:
            return PublishNote{
                IDS_PUBLISH_PASSWORD_EXPOSED,
                LoadString(IDS_PUBLISH_PASSWORD_EXPOSED)
                    .arg(path, QStringLiteral("%1").arg(file.Permissions, 4, 8, QLatin1Char('0')))};
    }
    // Reached only for a Fault outside the enum's values, which is then treated as no refusal.
    return std::nullopt;
}

}  // namespace

BrokerSetup PrepareBroker(const PublishSettings& settings) {
    BrokerSetup setup;
    const std::optional<BrokerAddress> broker = ParseBrokerUrl(settings.BrokerUrl);
    if (!broker) {
        // ShownBrokerUrl keeps a password written into a malformed URL out of the message.
        setup.Refusal = {IDS_PUBLISH_BAD_URL,
                         LoadString(IDS_PUBLISH_BAD_URL).arg(ShownBrokerUrl(settings.BrokerUrl))};
        return setup;
    }
    // mqtt:// with TLS files would publish in plain text while the operator believes otherwise.
    if (!broker->Tls &&
        !(settings.CaFile.isEmpty() && settings.CertFile.isEmpty() && settings.KeyFile.isEmpty())) {
        setup.Refusal = {IDS_PUBLISH_PLAIN_WITH_TLS_FILES,
                         LoadString(IDS_PUBLISH_PLAIN_WITH_TLS_FILES).arg(broker->Url())};
        return setup;
    }
    MqttOptions options;
    options.Broker = *broker;
    // ReadPassword fills options.Password only on success. On a refusal we return before the user
    // and the TLS files are copied, and setup.Options stays nullopt.
    if (std::optional<PublishNote> refusal = ReadPassword(settings, options)) {
        setup.Refusal = std::move(*refusal);
        return setup;
    }
    options.CaFile = settings.CaFile;
    options.CertFile = settings.CertFile;
    options.KeyFile = settings.KeyFile;
    options.User = settings.User;
    setup.Options = std::move(options);
    return setup;
}

std::optional<PublishNote> UnreadPasswordFileNote(const PublishSettings& settings) {
    // This is the exact complement of ReadPassword's skip: a file given, but no user.
    if (settings.PasswordFile.isEmpty() || !settings.User.isEmpty()) return std::nullopt;
    return PublishNote{IDS_PUBLISH_DLG_PASSWORD_NO_USER,
                       LoadString(IDS_PUBLISH_DLG_PASSWORD_NO_USER)};
}

PublishNote ProblemNote(MqttProblem problem, const QString& url, const QString& detail) {
    switch (problem) {
        case MqttProblem::UnknownHost:
            return {IDS_PUBLISH_UNKNOWN_HOST,
                    LoadString(IDS_PUBLISH_UNKNOWN_HOST).arg(url, detail)};
        case MqttProblem::NoBroker:
            return {IDS_PUBLISH_NO_BROKER, LoadString(IDS_PUBLISH_NO_BROKER).arg(url, detail)};
        case MqttProblem::LoginRefused:
            return {IDS_PUBLISH_LOGIN_REFUSED, LoadString(IDS_PUBLISH_LOGIN_REFUSED).arg(url)};
        case MqttProblem::NotAuthorised:
            return {IDS_PUBLISH_NOT_AUTHORISED,
                    LoadString(IDS_PUBLISH_NOT_AUTHORISED).arg(url, detail)};
        case MqttProblem::Tls:
            return {IDS_PUBLISH_TLS_FAILED, LoadString(IDS_PUBLISH_TLS_FAILED).arg(url, detail)};
        case MqttProblem::TlsFiles:
            return {IDS_PUBLISH_TLS_FILES, LoadString(IDS_PUBLISH_TLS_FILES).arg(detail)};
        case MqttProblem::Lost:
            break;
    }
    // Lost lands here, and so does any value the switch does not list.
    return {IDS_PUBLISH_LOST, LoadString(IDS_PUBLISH_LOST).arg(url, detail)};
}

PublishNote TestNote(MqttProblem problem, const QString& url, const QString& detail) {
    switch (problem) {
        case MqttProblem::UnknownHost:
            return {IDS_TEST_UNKNOWN_HOST, LoadString(IDS_TEST_UNKNOWN_HOST).arg(url, detail)};
        case MqttProblem::NoBroker:
        // A test that lost its connection is reported like one that never reached a broker.
        case MqttProblem::Lost:
            return {IDS_TEST_NO_BROKER, LoadString(IDS_TEST_NO_BROKER).arg(url, detail)};
        case MqttProblem::LoginRefused:
            return {IDS_TEST_LOGIN_REFUSED, LoadString(IDS_TEST_LOGIN_REFUSED)};
        case MqttProblem::NotAuthorised:
            return {IDS_TEST_NOT_AUTHORISED, LoadString(IDS_TEST_NOT_AUTHORISED).arg(detail)};
        case MqttProblem::Tls:
            return {IDS_TEST_TLS, LoadString(IDS_TEST_TLS).arg(detail)};
        case MqttProblem::TlsFiles:
            return {IDS_TEST_TLS_FILES, LoadString(IDS_TEST_TLS_FILES).arg(detail)};
    }
    // Only a value outside the enum gets here; it yields an empty note with Message 0.
    return {};
}

CConnectionTest::CConnectionTest() = default;

CConnectionTest::~CConnectionTest() = default;

void CConnectionTest::Start(const PublishSettings& settings) {
    // Abandons any earlier test. Its callbacks are destroyed with it, so no stale OnResult
    // arrives.
    m_client.reset();
    BrokerSetup setup = PrepareBroker(settings);
    if (!setup.Options) {
        // m_client is null here, so Finish only reports, and OnResult runs before Start returns.
        Finish(false, setup.Refusal);
        return;
    }
    MqttOptions options = std::move(*setup.Options);
    m_url = options.Broker.Url();
    options.ClientId = QStringLiteral("lyrlogger-test-%1").arg(::getpid());
    // One attempt: the answer is what the operator waits for, not a connection that lasts.
    options.MinRetryMs = options.MaxRetryMs = 3600 * 1000;
    m_client = std::make_unique<CMqttClient>(std::move(options));
    m_client->OnConnected = [this] {
        Finish(true, {IDS_TEST_CONNECTED, LoadString(IDS_TEST_CONNECTED).arg(m_url)});
    };
    m_client->OnProblem = [this](MqttProblem problem, const QString& detail) {
        Finish(false, TestNote(problem, m_url, detail));
    };
    m_client->Start();
}

void CConnectionTest::Finish(bool connected, const PublishNote& note) {
    // Called from the client's own callback: it is deleted once that has returned.
    if (m_client) {
        m_client->Stop();
        // m_client is null afterwards, so Running() already reads false inside OnResult.
        m_client.release()->deleteLater();
    }
    if (OnResult) OnResult(connected, note);
}

}  // namespace lyr
