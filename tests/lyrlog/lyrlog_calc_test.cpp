// lyrlog --calc into a real LibreOffice Calc that the operator already runs: the office on an X
// server and a profile of the test's own, accepting on the pipe LyrLogger attaches to.

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "record/calc/calc_server.h"
#include "record/calc/calc_uno.h"
#include "sim/meter_simulator.h"
#include "support/simulator_settings.h"
#include "support/test_office.h"

namespace lyr::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The active sheet of the office's only Calc document.
Reference<css::sheet::XSpreadsheet> ActiveSheet(const Reference<css::uno::XComponentContext>& ctx) {
    auto components = css::frame::Desktop::create(ctx)->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> info(components->nextElement(), UNO_QUERY);
        if (info.is() && info->supportsService("com.sun.star.sheet.SpreadsheetDocument")) {
            Reference<css::frame::XModel> model(info, UNO_QUERY_THROW);
            return Reference<css::sheet::XSpreadsheetView>(model->getCurrentController(),
                                                           UNO_QUERY_THROW)
                ->getActiveSheet();
        }
    }
    return {};
}

QString CellText(const Reference<css::sheet::XSpreadsheet>& sheet, const char* name) {
    auto cell = Reference<css::table::XCellRange>(sheet, UNO_QUERY_THROW)
                    ->getCellRangeByName(OUString::createFromAscii(name))
                    ->getCellByPosition(0, 0);
    return ToQString(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
}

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

    // A new workbook's active cell is A1: number, value, judgement in A to C, rows 1 to 3.
    auto sheet = ActiveSheet(ctx);
    ASSERT_TRUE(sheet.is());
    const char* numbers[] = {"A1", "A2", "A3"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CellText(sheet, numbers[i]), QString::number(i + 1));
    for (const char* judge : {"C1", "C2", "C3"})
        EXPECT_TRUE(QStringList({"IN", "HI", "LO"}).contains(CellText(sheet, judge))) << judge;
    EXPECT_FALSE(CellText(sheet, "B3").isEmpty());
    EXPECT_EQ(CellText(sheet, "A4"), "");
    office.Stop();
}

}  // namespace
}  // namespace lyr::test
