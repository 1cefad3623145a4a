// lyrlog --calc into a real LibreOffice Calc that the operator already runs: the office on an X
// server and a profile of the test's own, accepting on the pipe LyrLogger attaches to.

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "record/calc/calc_server.h"
#include "record/calc/calc_uno.h"
#include "sim/meter_simulator.h"
#include "support/calc_sheet_checks.h"
#include "support/simulator_settings.h"
#include "support/test_office.h"

namespace lyr::test {
namespace {

TEST(LyrLogCalcTest, CalcWritesOneRowPerReadingIntoTheRunningOffice) {
    XServer xserver;
    ASSERT_FALSE(xserver.display.isEmpty()) << "Xvfb did not start";
    TestOffice office;
    office.Kill();
    // The office the operator runs, accepting where LyrLogger looks for it.
    office.userPipe = CalcServerOptions::DefaultCalcPipeName();
    auto ctx = office.StartUserOffice();
    ASSERT_TRUE(ctx.is()) << "the office did not start";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::MeterSimulator meter;
    ASSERT_TRUE(meter.Start());
    const QString settings = dir.filePath(QStringLiteral("LyrSample.ini"));
    ASSERT_TRUE(SettingsFile(settings)
                    .Meter(meter.PortName(), meter.Config().baudRate, dir.path())
                    .Set("SAVE", "SaveDataIndex", QStringLiteral("1"))
                    .Set("SAVE", "SaveDate", QStringLiteral("0"))
                    .Set("SAVE", "SaveTime", QStringLiteral("0"))
                    .Set("SAVE", "SaveJudge", QStringLiteral("1"))
                    .Written());

    const LyrLogResult r = RunLyrLog({"--settings", settings, "--calc", "--mode", "interval",
                                      "--interval", "0.1", "--count", "3"},
                                     180000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    auto sheet = ActiveSheet(ctx);
    ASSERT_TRUE(sheet.is());
    ExpectThreeRowsFromA1(sheet);
    office.Stop();
}

}  // namespace
}  // namespace lyr::test
