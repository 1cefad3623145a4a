/*
 * Tests that the PUBLISH section of the settings file gives defaults when absent, is written by
 * the record's Save after the other sections and reads back unchanged, and that the outbox byte
 * limit stays within one megabyte and four gigabytes. The fixture tests write or save a file
 * through test::SettingsRecordTest, then read it with LoadPublishSettings from the record's loaded
 * profile.
 */
#include "publish/publish_settings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/settings_file_fixture.h"

namespace lyr {
namespace {

using PublishSettingsTest = test::SettingsRecordTest;

TEST_F(PublishSettingsTest, AFileWithoutTheSectionGivesTheDefaults) {
    WriteFile("[COMM]\nComNo=ttyUSB0\n");
    const CSettingData record = Loaded();
    const PublishSettings s = LoadPublishSettings(record.LoadedProfile());
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.BrokerUrl, QStringLiteral("mqtt://localhost:1883"));
    EXPECT_EQ(s.TopicPrefix, QStringLiteral("lyrlogger"));
    EXPECT_TRUE(s.Bench.isEmpty());
    EXPECT_TRUE(s.PasswordFile.isEmpty());
    EXPECT_EQ(s.OutboxSizeMB, 256);
    // The limit is megabytes times 1024*1024: 256 gives 268435456 bytes.
    EXPECT_EQ(s.OutboxLimitBytes(), 256LL * 1024 * 1024);
}

// Written through the record's Save, the section follows the specified five in a new file, and
// every key reads back as it was written.
TEST_F(PublishSettingsTest, TheSectionFollowsTheSpecifiedOnesAndReadsBack) {
    PublishSettings s;
    s.Enabled = true;
    s.BrokerUrl = QStringLiteral("mqtts://broker.lab:8883");
    s.Bench = QStringLiteral("bench 7");
    s.TopicPrefix = QStringLiteral("lab/floor2");
    s.CaFile = QStringLiteral("/etc/lab/ca.pem");
    s.CertFile = QStringLiteral("/etc/lab/me.pem");
    s.KeyFile = QStringLiteral("/etc/lab/me.key");
    s.User = QStringLiteral("bench7");
    s.PasswordFile = QStringLiteral("/home/op/.config/LyrLogger/broker.pw");
    s.OutboxDir = QStringLiteral("/var/tmp/outbox");
    s.OutboxSizeMB = 8;
    CSettingData record(FilePath());
    ASSERT_TRUE(record.Save([&](CIniProfile& p) { ASSERT_TRUE(SavePublishSettings(p, s)); }));

    const QString text = QString::fromUtf8(ReadFile());
    // Only section header lines start with '[', so this keeps one line per section.
    const QStringList sections =
        text.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\[")));
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.last().trimmed(), QStringLiteral("[PUBLISH]"));
    EXPECT_EQ(sections.size(), 6);

    const PublishSettings back = LoadPublishSettings(Loaded().LoadedProfile());
    for (const PublishSettingRow& row : PublishSettingRows()) {
        // Each row's field is a member pointer held in a variant, so every row of
        // PublishSettingRows is compared without naming its members here.
        std::visit([&](auto field) { EXPECT_EQ(back.*field, s.*field) << row.key; }, row.field);
    }
}

TEST(PublishSettingsLimit, TheOutboxLimitStaysWithinOneMegabyteAndFourGigabytes) {
    PublishSettings s;
    // Zero and negative sizes give the one-megabyte floor, not a zero limit.
    s.OutboxSizeMB = 0;
    EXPECT_EQ(s.OutboxLimitBytes(), 1024 * 1024);
    s.OutboxSizeMB = -5;
    EXPECT_EQ(s.OutboxLimitBytes(), 1024 * 1024);
    // 1<<30 megabytes would be 2^50 bytes; the limit caps it at 4096 megabytes.
    s.OutboxSizeMB = 1 << 30;
    EXPECT_EQ(s.OutboxLimitBytes(), 4096LL * 1024 * 1024);
}

}  // namespace
}  // namespace lyr
