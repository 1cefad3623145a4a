#include "publish/publish_settings.h"

#include <algorithm>

#include <QDir>
#include <QFile>

namespace lyr {

namespace {

using P = PublishSettings;

// An hour of readings at 100 a second takes about 85 MB: the default holds three.
constexpr int kDefaultOutboxMB = 256;

constexpr PublishSettingRow kRows[] = {
    {.key = "Enabled", .field = &P::Enabled},
    {.key = "BrokerUrl", .field = &P::BrokerUrl, .defaultText = "mqtt://localhost:1883"},
    {.key = "Bench", .field = &P::Bench},
    {.key = "TopicPrefix", .field = &P::TopicPrefix, .defaultText = "lyrlogger"},
    {.key = "CaFile", .field = &P::CaFile},
    {.key = "CertFile", .field = &P::CertFile},
    {.key = "KeyFile", .field = &P::KeyFile},
    {.key = "User", .field = &P::User},
    {.key = "PasswordFile", .field = &P::PasswordFile},
    {.key = "OutboxDir", .field = &P::OutboxDir},
    {.key = "OutboxSizeMB", .field = &P::OutboxSizeMB, .defaultNumber = kDefaultOutboxMB},
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

qint64 PublishSettings::OutboxLimitBytes() const {
    constexpr qint64 kMB = 1024 * 1024;
    return std::clamp<qint64>(OutboxSizeMB, 1, 4096) * kMB;
}

const QString& PublishSection() {
    static const QString section = QStringLiteral("PUBLISH");
    return section;
}

std::span<const PublishSettingRow> PublishSettingRows() { return kRows; }

PublishSettings LoadPublishSettings(const CIniProfile& profile) {
    PublishSettings s;
    for (const PublishSettingRow& row : kRows) {
        const QString key = QLatin1String(row.key);
        std::visit(
            Overloaded{
                [&](QString P::*text) {
                    s.*text = profile.GetProfileString(PublishSection(), key,
                                                       QLatin1String(row.defaultText));
                },
                [&](int P::*number) {
                    s.*number = profile.GetProfileInt(PublishSection(), key, row.defaultNumber);
                },
                [&](bool P::*flag) {
                    s.*flag = profile.GetProfileInt(PublishSection(), key, row.defaultNumber) != 0;
                },
            },
            row.field);
    }
    return s;
}

bool SavePublishSettings(CIniProfile& profile, const PublishSettings& settings) {
    for (const PublishSettingRow& row : kRows) {
        const QString key = QLatin1String(row.key);
        const bool written = std::visit(
            Overloaded{
                [&](QString P::*text) {
                    return profile.WriteProfileString(PublishSection(), key, settings.*text);
                },
                [&](int P::*number) {
                    return profile.WriteProfileInt(PublishSection(), key, settings.*number);
                },
                [&](bool P::*flag) {
                    return profile.WriteProfileInt(PublishSection(), key, settings.*flag ? 1 : 0);
                },
            },
            row.field);
        if (!written) return false;
    }
    return true;
}

QString DefaultOutboxDirectory() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base-directory rules say.
    if (const QByteArray state = qgetenv("XDG_STATE_HOME"); state.startsWith('/'))
        return QFile::decodeName(state) + QStringLiteral("/LyrLogger/outbox");
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QDir::rootPath()) return QString();
    return home + QStringLiteral("/.local/state/LyrLogger/outbox");
}

}  // namespace lyr
