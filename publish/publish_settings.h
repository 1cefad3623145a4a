#pragma once

#include <span>

#include <QString>

#include "record/profile.h"
#include "record/setting_row.h"

namespace lyr {

// Publishing to the lab's MQTT broker, kept in a section of its own of "LyrSample.ini",
// [PUBLISH], which follows the specified sections. Its keys are declared once, in the table of
// PublishSettingRows(), in the same form as the setting table declares the record's: Load, Save
// and the dialog's captions follow it.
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

    // The outbox's limit in bytes: OutboxSizeMB within kOutboxSizeMB.
    [[nodiscard]] qint64 OutboxLimitBytes() const;
};

// The outbox's limits in MB, 1 MB to 4 GB: the dialog and lyrlog take no other; a number
// outside them in the file is brought inside where the outbox is made.
inline constexpr SettingRange kOutboxSizeMB = {.min = 1, .max = 4096};

// The field a key of [PUBLISH] is kept in.
using PublishField = MemberFieldOf<PublishSettings, QString, int, bool>;
using PublishSettingRow = SettingRowOf<PublishSettings, PublishField>;

[[nodiscard]] const QString& PublishSection();
// Every key of [PUBLISH], in the order Save writes them.
[[nodiscard]] std::span<const PublishSettingRow> PublishSettingRows();
// The row of `field`.
[[nodiscard]] const PublishSettingRow& PublishSettingRowOf(const PublishField& field);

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
