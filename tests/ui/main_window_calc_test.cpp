// A spreadsheet run of the main window into LibreOffice Calc itself: the office on an X server and
// a profile of the test's own (killed at the end), the window on the offscreen platform.

#include <optional>

#include <com/sun/star/container/XNamed.hpp>

#include "record/calc/calc_server.h"
#include "record/calc/calc_uno.h"
#include "support/calc_sheet_checks.h"
#include "support/main_window_fixture.h"
#include "support/test_office.h"

namespace lyr::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

// The main window with the office of the test's own as the one its runs write to; the window
// goes before the office at the end.
class SpreadsheetRunTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_FALSE(m_xserver.display.isEmpty()) << "Xvfb did not start";
        m_office.Kill();
        m_server.emplace(m_office);
        ASSERT_TRUE(m_server->Installed());
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        SetAutomationServer(nullptr);
        m_office.Stop();
    }

    // A simulated meter and the settings of a spreadsheet run of `captures` readings, 0.1 s
    // apart; false when the meter did not start.
    [[nodiscard]] bool StartMeterForSpreadsheetRun(int captures) {
        if (!StartSimulator()) return false;
        WriteSettings({{"FILE_TYPE", "CsvEnable", "1"},
                       {"LOG_TYPE", "LogType", "2"},
                       {"LOG_TYPE", "LogInterval", "1"},
                       {"LOG_TYPE", "LogLimit", QString::number(captures)}});
        return true;
    }

    XServer m_xserver;
    TestOffice m_office;
    std::optional<TestOfficeServer> m_server;
};

TEST_F(SpreadsheetRunTest, SpreadsheetRunWritesOneRowPerCaptureFromTheActiveCell) {
    ASSERT_TRUE(StartMeterForSpreadsheetRun(3));
    OpenWindow();
    EXPECT_TRUE(Dlg().GetRadio(IDC_RADIO_SAVE_EXCEL)->isChecked());
    ClickStart();  // starts an office on the test profile: may take a while on a new profile
    EXPECT_TRUE(WaitIdle(180000));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    EXPECT_EQ(ValueCaption(), "Measurement Value No.3");

    auto sheet = ActiveSheet(TestOffice::Connect(m_office.linkPipe));
    ASSERT_TRUE(sheet.is());
    ExpectThreeRowsFromA1(sheet);
    // The status line names the document and the sheet the rows went to.
    const QString sheetName =
        ToQString(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    EXPECT_TRUE(Dlg().StatusText().contains(", sheet " + sheetName + " | Rows: 3 | "))
        << Dlg().StatusText().toStdString();
}

// The meter unplugged and plugged in again in the middle of a spreadsheet run: the rows before
// and after follow each other in the same sheet, numbered on, none twice.
TEST_F(SpreadsheetRunTest, SpreadsheetRunGoesOnInTheSameSheetAfterTheMeterIsBack) {
    ASSERT_TRUE(StartMeterForSpreadsheetRun(8));
    OpenWindow();
    ClickStart();
    ASSERT_TRUE(WaitUntil([this] { return ValueCaption() == "Measurement Value No.3"; }, 180000));
    ASSERT_TRUE(m_sim->Unplug());
    ASSERT_TRUE(WaitUntil([this] { return !Dlg().LinkStateText().isEmpty(); }));
    ASSERT_TRUE(m_sim->Replug());
    EXPECT_TRUE(WaitIdle(60000));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    EXPECT_EQ(ValueCaption(), "Measurement Value No.8");

    auto sheet = ActiveSheet(TestOffice::Connect(m_office.linkPipe));
    ASSERT_TRUE(sheet.is());
    for (int i = 1; i <= 8; ++i) {
        const QByteArray cell = "A" + QByteArray::number(i);
        EXPECT_EQ(CellText(sheet, cell.constData()), QString::number(i)) << cell.constData();
    }
    EXPECT_EQ(CellText(sheet, "A9"), "");
}

}  // namespace
}  // namespace lyr::test
