/*
 * Tests remembering a serial port together with its identity in the settings file, and choosing
 * the port to open at start. The first test saves the settings record, then writes the remembered
 * port through a CIniProfile on the same path. It checks that the earlier bytes stay as an
 * unchanged prefix, with a PORT_IDENTITY section after them. The table test calls PortToSelect
 * with a configured port, the ports present, a remembered port and a lookup by identity. A
 * different port is taken only when the configured one is missing, the remembered port is the
 * configured one, and the lookup's answer is among the present ports.
 */
#include "record/port_identity.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "record/setting_data.h"
#include "support/recording_message_box.h"

namespace lyr {
namespace {

// The only identity FoundAsTtyUsb1 recognises; any other identity finds nothing.
const PortIdentity kAdapter{"FTDI_FT232R_A10K1234", "00", "pci-0000:00:14.0-usb-0:1:1.0", {}};

TEST(RememberedPort, RoundTripsInASectionAfterTheSettingsAndLeavesTheirKeysAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("LyrSample.ini");
    test::RecordingMessageBox box;
    CSettingData settings(path);
    settings.ComNo = QStringLiteral("ttyUSB0");
    ASSERT_TRUE(settings.Save());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray settingsText = before.readAll();
    before.close();

    CIniProfile profile(path);
    // Before any save nothing is remembered, which reads as an empty PortName.
    EXPECT_TRUE(LoadRememberedPort(profile).PortName.isEmpty());
    ASSERT_TRUE(SaveRememberedPort(profile, {QStringLiteral("ttyUSB0"), kAdapter}));
    const RememberedPort back = LoadRememberedPort(profile);
    EXPECT_EQ(back.PortName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(back.Identity, kAdapter);

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const QByteArray text = after.readAll();
    // The settings bytes written by Save must come back unchanged as a prefix, so the remembered
    // port can only add text after them.
    EXPECT_TRUE(text.startsWith(settingsText)) << text.toStdString();
    EXPECT_TRUE(text.mid(settingsText.size()).trimmed().startsWith("[PORT_IDENTITY]"));
}

// Answers the port an identity is found at: kAdapter is found as ttyUSB1, and every other identity
// gives an empty string.
QString FoundAsTtyUsb1(const PortIdentity& identity) {
    return identity == kAdapter ? QStringLiteral("ttyUSB1") : QString();
}

struct SelectCase {
    const char* name;
    QString configured;
    QStringList present;
    RememberedPort remembered;
    QString selected;
};

class PortToSelectTable : public ::testing::TestWithParam<SelectCase> {};

TEST_P(PortToSelectTable, TakesTheRenamedAdapterOnlyWhenTheConfiguredPortIsMissing) {
    const SelectCase& c = GetParam();
    EXPECT_EQ(PortToSelect(c.configured, c.present, c.remembered, FoundAsTtyUsb1), c.selected);
}

// In "IdentityOfAnotherPort" the identity was remembered for ttyUSB3, not for the configured
// ttyUSB0, so it is ignored. In "FoundButNotListed" the lookup gives ttyUSB1, but only ttyS0 is
// present, so the configured name stays.
INSTANTIATE_TEST_SUITE_P(
    Starts, PortToSelectTable,
    ::testing::Values(
        SelectCase{"Renamed", "ttyUSB0", {"ttyS0", "ttyUSB1"}, {"ttyUSB0", kAdapter}, "ttyUSB1"},
        SelectCase{"ConfiguredPresent",
                   "ttyUSB0",
                   {"ttyUSB0", "ttyUSB1"},
                   {"ttyUSB0", kAdapter},
                   "ttyUSB0"},
        SelectCase{
            "IdentityOfAnotherPort", "ttyUSB0", {"ttyUSB1"}, {"ttyUSB3", kAdapter}, "ttyUSB0"},
        SelectCase{"NothingRemembered", "ttyUSB0", {"ttyUSB1"}, {}, "ttyUSB0"},
        SelectCase{"FoundButNotListed", "ttyUSB0", {"ttyS0"}, {"ttyUSB0", kAdapter}, "ttyUSB0"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lyr
