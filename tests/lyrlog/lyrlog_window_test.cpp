// The same readings logged by the main window and by lyrlog, with the same settings, give the
// same lines: two simulators started alike draw the same values in the same order.
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "support/logging_run.h"
#include "support/main_window_fixture.h"

namespace lyr::test {
namespace {

constexpr int kReadings = 20;

struct CompareCase {
    const char* name;
    const char* saveDate;
    const char* saveTime;
    const char* saveTemp;
    const char* separator;
    const char* decimal;
};

// The date and time of a line, which differ from run to run, as placeholders.
QString WithoutMoment(QString line) {
    static const QRegularExpression date(QStringLiteral("\\d{4}-\\d\\d-\\d\\d"));
    static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    return line.replace(date, QStringLiteral("DATE")).replace(time, QStringLiteral("TIME"));
}

class LyrLogWindowTest : public MainWindowTest,
                         public ::testing::WithParamInterface<CompareCase> {};

TEST_P(LyrLogWindowTest, LyrLogWritesTheLinesTheWindowWritesForTheSameReadings) {
    const CompareCase& c = GetParam();
    sim::SimConfig config;
    config.temperature = QStringLiteral("24.25");
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", QStringLiteral("2")},
                   {"LOG_TYPE", "LogInterval", QStringLiteral("0")},
                   {"LOG_TYPE", "LogLimit", QString::number(kReadings)},
                   {"SAVE", "SaveDate", QString::fromLatin1(c.saveDate)},
                   {"SAVE", "SaveTime", QString::fromLatin1(c.saveTime)},
                   {"SAVE", "SaveTemp", QString::fromLatin1(c.saveTemp)},
                   {"FILE_TYPE", "Separator", QString::fromLatin1(c.separator)},
                   {"FILE_TYPE", "Decimal", QString::fromLatin1(c.decimal)}});
    OpenWindow();
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(Running());
    ASSERT_TRUE(WaitIdle(60000));
    const LogContent window = ReadLog(m_logPath);
    ASSERT_EQ(window.lines.size(), kReadings) << m_box.Texts().join('|').toStdString();
    // The window saves its settings as it closes; lyrlog reads them as they are then.
    m_dlg->DestroyWindow();
    m_dlg.reset();

    sim::MeterSimulator second(config);
    ASSERT_TRUE(second.Start());
    const QString lyrlogLog = m_dir.filePath(QStringLiteral("lyrlog.csv"));
    const LyrLogResult r =
        RunLyrLog({"--settings", m_settingsPath, "--port", second.PortName(), "--output", lyrlogLog,
                   "--mode", "interval", "--count", QString::number(kReadings)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const LogContent lyrlog = ReadLog(lyrlogLog);
    EXPECT_FALSE(lyrlog.torn);
    ASSERT_EQ(lyrlog.lines.size(), kReadings);
    for (int i = 0; i < kReadings; ++i)
        EXPECT_EQ(WithoutMoment(lyrlog.lines[i]).toStdString(),
                  WithoutMoment(window.lines[i]).toStdString())
            << "line " << i + 1;
    // Byte for byte, line ends included, wherever no moment is in the line.
    if (QString::fromLatin1(c.saveDate) == u"0" && QString::fromLatin1(c.saveTime) == u"0") {
        QFile a(m_logPath);
        QFile b(lyrlogLog);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LyrLogWindowTest,
    ::testing::Values(CompareCase{"number_judge_comma", "0", "0", "0", "0", "0"},
                      CompareCase{"temperature_semicolon_decimal_comma", "0", "0", "1", "1", "1"},
                      CompareCase{"date_time_tab", "1", "1", "0", "2", "0"}),
    [](const ::testing::TestParamInfo<CompareCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace lyr::test
