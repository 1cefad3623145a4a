/*
 * Declares every key of the [PUBLISH] section once, in a table of rows that each tie a key to a
 * member of PublishSettings, its default and its dialog caption. Loading, saving and looking up a
 * row all pass that one table to the generic setting-row helpers, so a new key needs only a new
 * row. Beside the table, it turns the outbox size into a clamped byte limit and finds the default
 * outbox directory from the environment.
 */
#include "publish/publish_settings.h"

#include <QDir>
#include <QFile>

#include "res/resource.h"

namespace lyr {

namespace {

using P = PublishSettings;

// An hour of readings at 100 a second takes about 85 MB: the default holds three.
constexpr int kDefaultOutboxMB = 256;

// Shared by every row and by PublishSection(), so the rows and the section's name cannot drift
// apart.
constexpr const char* kSection = "PUBLISH";

// The order of the rows is the order Save writes the keys in.
constexpr PublishSettingRow kRows[] = {
    {.section = kSection, .key = "Enabled", .field = &P::Enabled, .label = IDS_PUBLISH_DLG_ENABLED},
    {.section = kSection,
     .key = "BrokerUrl",
     .field = &P::BrokerUrl,
     .defaultText = "mqtt://localhost:1883",
     .label = IDS_PUBLISH_DLG_URL},
    {.section = kSection, .key = "Bench", .field = &P::Bench, .label = IDS_PUBLISH_DLG_BENCH},
    {.section = kSection,
     .key = "TopicPrefix",
     .field = &P::TopicPrefix,
     .defaultText = "lyrlogger",
     .label = IDS_PUBLISH_DLG_PREFIX},
    {.section = kSection, .key = "CaFile", .field = &P::CaFile, .label = IDS_PUBLISH_DLG_CA},
    {.section = kSection, .key = "CertFile", .field = &P::CertFile, .label = IDS_PUBLISH_DLG_CERT},
    {.section = kSection, .key = "KeyFile", .field = &P::KeyFile, .label = IDS_PUBLISH_DLG_KEY},
    {.section = kSection, .key = "User", .field = &P::User, .label = IDS_PUBLISH_DLG_USER},
    {.section = kSection,
     .key = "PasswordFile",
     .field = &P::PasswordFile,
     .label = IDS_PUBLISH_DLG_PASSWORD_FILE},
    {.section = kSection,
     .key = "OutboxDir",
     .field = &P::OutboxDir,
     .label = IDS_PUBLISH_DLG_OUTBOX},
    {.section = kSection,
     .key = "OutboxSizeMB",
     .field = &P::OutboxSizeMB,
     .defaultNumber = kDefaultOutboxMB,
     .range = kOutboxSizeMB,
     .label = IDS_PUBLISH_DLG_OUTBOX_SIZE},
};

}  // namespace

qint64 PublishSettings::OutboxLimitBytes() const {
    constexpr qint64 kMB = 1024 * 1024;
    // The value is widened to qint64 before the product, because 4096 MB is 2^32 bytes and would
    // not fit in an int. An OutboxSizeMB of 0, the struct's default, becomes 1 MB, which is
    // 1,048,576 bytes.
    return qint64{kOutboxSizeMB.Clamp(OutboxSizeMB)} * kMB;
}

const QString& PublishSection() {
    // The QString is built once, on the first call, and each later call returns a reference to it.
    static const QString section = QLatin1String(kSection);
    return section;
}

// The span views the static table, which lives as long as the program does.
std::span<const PublishSettingRow> PublishSettingRows() { return kRows; }

const PublishSettingRow& PublishSettingRowOf(const PublishField& field) {
    // FindRowOf's result is dereferenced without a check, so `field` must be a member named in
    // kRows.
    return *FindRowOf(kRows, field);
}

PublishSettings LoadPublishSettings(const CIniProfile& profile) {
    // `s` starts from PublishSettings' member initializers before the rows are read into it.
    PublishSettings s;
    LoadSettingRows(profile, PublishSettingRows(), s);
    return s;
}

bool SavePublishSettings(CIniProfile& profile, const PublishSettings& settings) {
    return SaveSettingRows(profile, PublishSettingRows(), settings);
}

// An absolute XDG_STATE_HOME such as "/var/state" gives "/var/state/LyrLogger/outbox". Any other
// value falls through to the home directory.
QString DefaultOutboxDirectory() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base-directory rules say.
    if (const QByteArray state = qgetenv("XDG_STATE_HOME"); state.startsWith('/'))
        return QFile::decodeName(state) + QStringLiteral("/LyrLogger/outbox");
    const QString home = QDir::homePath();
    // When the home directory is empty or "/", the function returns an empty string and sets no
    // default.
    if (home.isEmpty() || home == QDir::rootPath()) return QString();
    return home + QStringLiteral("/.local/state/LyrLogger/outbox");
}

}  // namespace lyr
