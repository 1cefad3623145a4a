// A spreadsheet run of the main window into LibreOffice Calc itself: the office on an X server and
// a profile of the test's own (killed at the end), the window on the offscreen platform.

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include "record/calc/calc_server.h"
#include "record/calc/calc_uno.h"
#include "support/main_window_fixture.h"
#include "support/test_office.h"

namespace lyr::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The active sheet of the office's only Calc document.
Reference<css::sheet::XSpreadsheet> ActiveSheet(const Reference<css::uno::XComponentContext>& ctx) {
    auto desktop = css::frame::Desktop::create(ctx);
    auto components = desktop->getComponents()->createEnumeration();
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

TEST_F(MainWindowTest, SpreadsheetRunWritesOneRowPerCaptureFromTheActiveCell) {
    XServer xserver;
    ASSERT_FALSE(xserver.display.isEmpty()) << "Xvfb did not start";
    TestOffice office;
    office.Kill();
    TestOfficeServer server(office);
    ASSERT_TRUE(server.Installed());

    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"FILE_TYPE", "CsvEnable", "1"},
                   {"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "1"},
                   {"LOG_TYPE", "LogLimit", "3"}});
    OpenWindow();
    EXPECT_TRUE(Dlg().GetRadio(IDC_RADIO_SAVE_EXCEL)->isChecked());
    ClickStart();  // starts an office on the test profile: may take a while on a new profile
    EXPECT_TRUE(WaitIdle(180000));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    EXPECT_EQ(ValueCaption(), "Measurement Value No.3");

    // A new workbook's active cell is A1: number, value, judgement in A to C, rows 1 to 3.
    auto sheet = ActiveSheet(TestOffice::Connect(office.linkPipe));
    ASSERT_TRUE(sheet.is());
    const char* numbers[] = {"A1", "A2", "A3"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CellText(sheet, numbers[i]), QString::number(i + 1));
    for (const char* judge : {"C1", "C2", "C3"})
        EXPECT_TRUE(QStringList({"IN", "HI", "LO"}).contains(CellText(sheet, judge))) << judge;
    EXPECT_FALSE(CellText(sheet, "B3").isEmpty());
    EXPECT_EQ(CellText(sheet, "A4"), "");
    // The status line names the document and the sheet the rows went to.
    const QString sheetName =
        ToQString(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    EXPECT_TRUE(Dlg().StatusText().contains(", sheet " + sheetName + " | Rows: 3 | "))
        << Dlg().StatusText().toStdString();

    m_dlg->DestroyWindow();
    m_dlg.reset();
    SetAutomationServer(nullptr);
    office.Stop();
}

// The meter unplugged and plugged in again in the middle of a spreadsheet run: the rows before
// and after follow each other in the same sheet, numbered on, none twice.
TEST_F(MainWindowTest, SpreadsheetRunGoesOnInTheSameSheetAfterTheMeterIsBack) {
    XServer xserver;
    ASSERT_FALSE(xserver.display.isEmpty()) << "Xvfb did not start";
    TestOffice office;
    office.Kill();
    TestOfficeServer server(office);
    ASSERT_TRUE(server.Installed());

    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"FILE_TYPE", "CsvEnable", "1"},
                   {"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "1"},
                   {"LOG_TYPE", "LogLimit", "8"}});
    OpenWindow();
    ClickStart();
    ASSERT_TRUE(WaitUntil([this] { return ValueCaption() == "Measurement Value No.3"; }, 180000));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitUntil([this] { return !Dlg().LinkStateText().isEmpty(); }));
    ASSERT_TRUE(m_sim->Replug());
    EXPECT_TRUE(WaitIdle(60000));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    EXPECT_EQ(ValueCaption(), "Measurement Value No.8");

    auto sheet = ActiveSheet(TestOffice::Connect(office.linkPipe));
    ASSERT_TRUE(sheet.is());
    for (int i = 1; i <= 8; ++i) {
        const QByteArray cell = "A" + QByteArray::number(i);
        EXPECT_EQ(CellText(sheet, cell.constData()), QString::number(i)) << cell.constData();
    }
    EXPECT_EQ(CellText(sheet, "A9"), "");

    m_dlg->DestroyWindow();
    m_dlg.reset();
    SetAutomationServer(nullptr);
    office.Stop();
}

}  // namespace
}  // namespace lyr::test
