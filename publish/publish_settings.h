#pragma once

#include <span>
#include <variant>

#include <QString>

#include "record/profile.h"

namespace lyr {

// Publishing to the lab's MQTT broker, kept in a section of its own of "LyrSample.ini",
// [PUBLISH], which follows the specified sections. Its keys are declared once, in the table of
// PublishSettingRows(), the same way as the setting table declares the record's: Load and Save
// follow it.
struct PublishSettings {
    bool Enabled = false;
    QString BrokerUrl;    // mqtt://host[:port] or mqtts://host[:port]
    QString Bench;        // empty: DefaultBenchName (host name and port name)
    QString TopicPrefix;  // may hold '/'
    QString CaFile;       // mqtts: the certificate authority that signed the broker's certificate
    QString CertFile;     // mqtts: the client's own certificate and key, both or neither
    QString KeyFile;
    QString User;          // empty: no login
    QString PasswordFile;  // the password's file, readable by its owner only
    QString OutboxDir;     // empty: DefaultOutboxDirectory()
    int OutboxSizeMB = 0;  // the outbox's limit

    // The outbox's limit in bytes: OutboxSizeMB within 1 MB and 4 GB.
    [[nodiscard]] qint64 OutboxLimitBytes() const;
};

// The field a key of [PUBLISH] is kept in; a text as it is, a number in signed decimal, a flag as
// 0 or 1 (read back as "not 0").
using PublishField =
    std::variant<QString PublishSettings::*, int PublishSettings::*, bool PublishSettings::*>;

struct PublishSettingRow {
    const char* key;
    PublishField field;
    int defaultNumber = 0;
    const char* defaultText = "";
};

[[nodiscard]] const QString& PublishSection();
// Every key of [PUBLISH], in the order Save writes them.
[[nodiscard]] std::span<const PublishSettingRow> PublishSettingRows();

// Every field from `profile` (as CSettingData::LoadedProfile holds it); absent keys take their
// defaults.
[[nodiscard]] PublishSettings LoadPublishSettings(const CIniProfile& profile);
// Writes every key (inside the record's Save, through its `more`); false when one was refused.
// A password is never among them: only the path of its file.
[[nodiscard]] bool SavePublishSettings(CIniProfile& profile, const PublishSettings& settings);

// Where outboxes live unless OutboxDir says otherwise: $XDG_STATE_HOME/LyrLogger/outbox
// (~/.local/state/LyrLogger/outbox); empty when there is no home.
[[nodiscard]] QString DefaultOutboxDirectory();

}  // namespace lyr
