// LibreOffice Calc itself behind the link: on an X server and a profile of the test's own.
// Every office a test starts, or makes the link start, is ended at its end.

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <gtest/gtest.h>

#include "record/calc/automation.h"
#include "record/calc/excel_record.h"
#include "support/recording_message_box.h"
#include "support/test_office.h"

namespace lyr {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The test's own look into an office, beside the link.
class OfficeView {
  public:
    // Each view makes its own Desktop from the context it is handed, so it reaches whichever
    // office that context is connected to: the link's, or the one a test started as the user's.
    explicit OfficeView(Reference<css::uno::XComponentContext> context)
        : m_context(std::move(context)), m_desktop(css::frame::Desktop::create(m_context)) {}

    std::vector<Reference<css::frame::XModel>> CalcDocuments() const {
        return test::SpreadsheetDocuments(m_context);
    }

    // Opens an empty Calc document in a new frame and activates that frame, so the document made
    // last is the active one when the link attaches.
    Reference<css::frame::XModel> NewDocument() const {
        Reference<css::frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
        Reference<css::frame::XModel> model(
            loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, {}),
            UNO_QUERY_THROW);
        model->getCurrentController()->getFrame()->activate();
        return model;
    }

    // Inserts the sheet at position 1, after the first sheet, and reads it back by name;
    // UNO_QUERY_THROW throws rather than answering an empty reference.
    static Reference<css::sheet::XSpreadsheet> AddSheet(const Reference<css::frame::XModel>& m,
                                                        const char* name) {
        auto sheets = Reference<css::sheet::XSpreadsheetDocument>(m, UNO_QUERY_THROW)->getSheets();
        sheets->insertNewByName(OUString::createFromAscii(name), 1);
        return Reference<css::sheet::XSpreadsheet>(
            sheets->getByName(OUString::createFromAscii(name)), UNO_QUERY_THROW);
    }

    // Selects the range on the active sheet through the document's controller; for B2:D4 the link
    // then writes from B2, its top-left cell.
    static void Select(const Reference<css::frame::XModel>& m, const char* range) {
        auto sheet = test::SheetView(m)->getActiveSheet();
        Reference<css::view::XSelectionSupplier>(m->getCurrentController(), UNO_QUERY_THROW)
            ->select(css::uno::Any(sheet->getCellRangeByName(OUString::createFromAscii(range))));
    }

    static bool IsVisible(const Reference<css::frame::XModel>& m) {
        Reference<css::awt::XWindow2> window(
            m->getCurrentController()->getFrame()->getContainerWindow(), UNO_QUERY_THROW);
        return window->isVisible();
    }

  private:
    Reference<css::uno::XComponentContext> m_context;
    Reference<css::frame::XDesktop2> m_desktop;
};

constexpr LocalTime kNow{2024, 3, 5, 7, 8, 9};
// The same moment as Calc's date and time serial numbers.
constexpr double kDateSerial = 45356.0;
// Seconds since midnight over seconds in a day: 7·3600 + 8·60 + 9 = 25689, and 25689 / 86400 ≈
// 0.29733.
constexpr double kTimeSerial = (7 * 3600 + 8 * 60 + 9) / 86400.0;

// One X server serves the whole suite. Each test gets its own office setup, a fixed clock and
// fixed reply texts, so every cell it reads back is known in advance.
class CalcOfficeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { xserver = std::make_unique<test::XServer>(); }
    static void TearDownTestSuite() { xserver.reset(); }

    void SetUp() override {
        ASSERT_FALSE(xserver->display.isEmpty()) << "Xvfb did not start";
        // Ending any leftover office first means that an office Open finds running can only be one
        // the test itself started.
        office.Kill();
        server.emplace(office);
        ASSERT_TRUE(server->Installed());
        // The fixed clock makes the date and time cells equal kDateSerial and kTimeSerial, and the
        // value text is one Calc reads as a number.
        view.m_clock = [] { return kNow; };
        view.m_strValue = QStringLiteral("1.2345E-03");
        view.m_strJudge = QStringLiteral("IN");
    }
    // References are dropped before the office stops: first the writer and its link, then the
    // test's own document and view, then the global server pointer. Only after that does Stop run,
    // and the check that no office process is left.
    void TearDown() override {
        writer.reset();
        document.clear();
        officeView.reset();
        SetAutomationServer(nullptr);
        office.Stop();
        EXPECT_TRUE(office.OfficePids().isEmpty()) << "an office of the test survived";
    }

    // Created on first use and kept until TearDown, so Link() and every later Writer() call share
    // one writer and its link.
    CExcelRecordView& Writer() {
        if (!writer) writer = std::make_unique<CExcelRecordView>(view);
        return *writer;
    }
    CExcelLink& Link() { return Writer().m_excel; }
    // Temperature is always off, so a row has at most five cells: index, date, time, value and
    // judgement, in that order.
    void SaveColumns(bool index, bool date, bool time, bool judge) {
        view.m_settings.SaveDataIndex = index;
        view.m_settings.SaveDate = date;
        view.m_settings.SaveTime = time;
        view.m_settings.SaveJudge = judge;
        view.m_settings.SaveTemp = false;
    }
    // Opens on an office the link starts and writes the run's first reading into A1 of the new
    // document; answers the test's view of that document's sheet.
    Reference<css::sheet::XSpreadsheet> OpenAndWriteFirstRow() {
        SaveColumns(true, false, false, false);
        // EXPECT rather than ASSERT, because a fatal assertion cannot leave a function that
        // answers a value. A missing office is thrown as an exception instead, which gtest reports
        // as a failure.
        EXPECT_TRUE(Link().Open());
        EXPECT_TRUE(Writer().WriteExcelRecord(0));
        auto context = test::TestOffice::Connect(office.linkPipe);
        if (!context.is()) throw std::runtime_error("no office on the link's pipe");
        officeView = std::make_unique<OfficeView>(context);
        // at(0) throws when the office holds no Calc document, which ends the test instead of
        // reading an empty reference.
        document = officeView->CalcDocuments().at(0);
        return test::SheetView(document)->getActiveSheet();
    }

    // `document`: the one Calc document of the office the link started, in the test's view.
    void FindTheLinksDocument() {
        auto context = test::TestOffice::Connect(office.linkPipe);
        // This is a void function so that ASSERT can be used here. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that a failure here also stops the test.
        ASSERT_TRUE(context.is());
        officeView = std::make_unique<OfficeView>(context);
        const auto documents = officeView->CalcDocuments();
        ASSERT_EQ(documents.size(), 1u);
        document = documents[0];
    }

    // Static inline: one X server for the whole suite, made in SetUpTestSuite and ended in
    // TearDownTestSuite.
    static inline std::unique_ptr<test::XServer> xserver;
    test::TestOffice office;
    std::optional<test::TestOfficeServer> server;
    test::RecordingMessageBox box;
    CRecordView view;
    std::unique_ptr<CExcelRecordView> writer;
    std::unique_ptr<OfficeView> officeView;
    Reference<css::frame::XModel> document;
};

// Constructing a link, without Open, already reads the installed version, and m_dVersion takes its
// first two parts. The column limit is 1024 below 7.4 and 16384 from 7.4 on, and no office may be
// running afterwards.
TEST_F(CalcOfficeTest, ProbeReadsTheInstalledVersionWithoutStartingAnOffice) {
    CExcelLink link;
    const QString installed = InstalledCalcVersion(QString::fromLatin1(kLibreOfficeDirectory));
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_DOUBLE_EQ(link.m_dVersion, installed.section(u'.', 0, 1).toDouble());
    EXPECT_EQ(link.m_nMaxRows, 1048576);
    EXPECT_EQ(link.m_nMaxColumns, link.m_dVersion < 7.4 ? 1024 : 16384);
    EXPECT_TRUE(office.OfficePids().isEmpty());
}

// With no office running, Open starts one and adds a document, which the test then finds as the
// only Calc document of the link's office.
TEST_F(CalcOfficeTest, OpenWithNoOfficeRunningStartsOneAndAddsAVisibleWorkbook) {
    ASSERT_TRUE(office.OfficePids().isEmpty());
    SaveColumns(true, true, true, true);
    ASSERT_TRUE(Link().Open());
    EXPECT_FALSE(office.OfficePids().isEmpty());
    EXPECT_EQ(GetVersionText(*Link().m_pApplication),
              InstalledCalcVersion(QString::fromLatin1(kLibreOfficeDirectory)));

    ASSERT_NO_FATAL_FAILURE(FindTheLinksDocument());
    EXPECT_TRUE(OfficeView::IsVisible(document));

    // Indices 0 to 2 become rows 1 to 3 from A1. With all four columns chosen, the index is in A
    // and the judgement in E, so A3 holds 3.
    for (int index = 0; index < 3; ++index) ASSERT_TRUE(Writer().WriteExcelRecord(index));
    auto sheet = test::SheetView(document)->getActiveSheet();
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "A3")->getValue(), 3.0);
    EXPECT_EQ(test::CellText(sheet, "E3"), "IN");
    EXPECT_TRUE(box.shown.isEmpty());

    // One look at the window with the rows in it, for whoever runs the test.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const QString shot = QStringLiteral(LYR_SCREENSHOT_PATH);
    // The shot takes the root window of the test's X display. A failing import only prints a note,
    // and the test still passes.
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-display"), xserver->display, QStringLiteral("-window"),
                           QStringLiteral("root"), shot}) != 0) {
        std::fprintf(stderr, "no screenshot taken (ImageMagick's import missing?)\n");
    } else {
        std::fprintf(stderr, "screenshot: %s\n", qPrintable(shot));
    }
}

// The user's office holds two documents; the one made second is active, with the new sheet Data
// active and the cursor on C5. Open must attach to that office rather than add a workbook.
TEST_F(CalcOfficeTest, WithAnOfficeRunningOpenAttachesAndWritesFromTheActiveCellOfTheActiveSheet) {
    auto context = office.StartUserOffice();
    ASSERT_TRUE(context.is()) << "the user's office did not start";
    OfficeView user(context);
    const auto other = user.NewDocument();
    const auto active = user.NewDocument();
    const auto sheet = OfficeView::AddSheet(active, "Data");
    test::SheetView(active)->setActiveSheet(sheet);
    OfficeView::Select(active, "C5");

    SaveColumns(true, true, true, true);
    ASSERT_TRUE(Link().Open());
    EXPECT_EQ(user.CalcDocuments().size(), 2u) << "no workbook added to a running office";
    for (int index = 0; index < 3; ++index) {
        // Only the middle reading is judged HI, which tells the three rows apart in column G.
        view.m_strJudge = index == 1 ? QStringLiteral("HI") : QStringLiteral("IN");
        ASSERT_TRUE(Writer().WriteExcelRecord(index));
    }
    const char* rows[] = {"5", "6", "7"};
    // Rows 5 to 7 start at C: index in C, date in D, time in E, value in F and judgement in G. B
    // and H stay empty, so nothing is written left of the cursor or past the fifth cell.
    for (int r = 0; r < 3; ++r) {
        auto cell = [&](const char* column) {
            return test::Cell(sheet, (QByteArray(column) + rows[r]).constData());
        };
        SCOPED_TRACE(rows[r]);
        // Calc converts the texts as typed input: numbers, a date, a time, a number, a text.
        EXPECT_DOUBLE_EQ(cell("C")->getValue(), r + 1.0);
        EXPECT_EQ(cell("D")->getType(), css::table::CellContentType_VALUE);
        EXPECT_DOUBLE_EQ(cell("D")->getValue(), kDateSerial);
        EXPECT_NEAR(cell("E")->getValue(), kTimeSerial, 1e-9);
        // ...shown as typed.
        EXPECT_EQ(test::CellText(cell("D")), "2024-03-05");
        EXPECT_EQ(test::CellText(cell("E")), "07:08:09");
        EXPECT_DOUBLE_EQ(cell("F")->getValue(), 1.2345E-03);
        EXPECT_EQ(test::CellText(cell("G")), r == 1 ? "HI" : "IN");
        EXPECT_EQ(test::CellText(cell("B")), "");
        EXPECT_EQ(test::CellText(cell("H")), "");
    }
    // C8 is empty because there are only three rows, and the other document's C5 shows that
    // nothing went to the inactive document.
    EXPECT_EQ(test::CellText(sheet, "C8"), "");
    auto otherSheet = test::SheetView(other)->getActiveSheet();
    EXPECT_EQ(test::CellText(otherSheet, "C5"), "");

    // A second run without moving the cursor starts over at the same cell. A reply that looks
    // like a formula stays text.
    ASSERT_TRUE(Link().Release());
    ASSERT_TRUE(Link().Open());
    // A value text starting with = is written as text, not entered as a formula, so F5 holds the
    // text =1+1 and not 2.
    view.m_strValue = QStringLiteral("=1+1");
    for (int index = 0; index < 2; ++index) ASSERT_TRUE(Writer().WriteExcelRecord(index));
    EXPECT_EQ(test::Cell(sheet, "F5")->getType(), css::table::CellContentType_TEXT);
    EXPECT_EQ(test::CellText(sheet, "F5"), "=1+1");
    EXPECT_EQ(test::CellText(sheet, "F6"), "=1+1");
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "F7")->getValue(), 1.2345E-03);
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "C7")->getValue(), 3.0);
    EXPECT_TRUE(box.shown.isEmpty());
}

// With only the value column, each reading takes one cell going down from B2: first B2, then B3.
// C2 stays empty (one cell per row), B4 stays empty (only two readings), and so does A1.
TEST_F(CalcOfficeTest, ValueOnlyRowsHaveOneCellFromTheCursorOfARangeSelection) {
    SaveColumns(false, false, false, false);
    ASSERT_TRUE(Link().Open());
    ASSERT_NO_FATAL_FAILURE(FindTheLinksDocument());
    OfficeView::Select(document, "B2:D4");
    for (int index = 0; index < 2; ++index) ASSERT_TRUE(Writer().WriteExcelRecord(index));
    auto sheet = test::SheetView(document)->getActiveSheet();
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "B2")->getValue(), 1.2345E-03);
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "B3")->getValue(), 1.2345E-03);
    EXPECT_EQ(test::CellText(sheet, "C2"), "");
    EXPECT_EQ(test::CellText(sheet, "B4"), "");
    EXPECT_EQ(test::CellText(sheet, "A1"), "");
}

TEST_F(CalcOfficeTest, AProtectedSheetShowsCalcsErrorAndFailsTheWrite) {
    auto sheet = OpenAndWriteFirstRow();
    // Protection with an empty password makes the second write fail. Calc's own text is shown, one
    // error is counted, and A2 stays empty.
    Reference<css::util::XProtectable>(sheet, UNO_QUERY_THROW)->protect("");
    EXPECT_FALSE(Writer().WriteExcelRecord(1));
    EXPECT_EQ(box.Texts(), QStringList{"LibreOffice Calc - The sheet is protected."});
    EXPECT_EQ(Link().m_nErrors, 1);
    EXPECT_EQ(test::CellText(sheet, "A2"), "");
}

TEST_F(CalcOfficeTest, ADocumentClosedAfterTheFirstReadingFailsTheNextWrite) {
    (void)OpenAndWriteFirstRow();
    // close(true) closes the document outside the link, and the next write must fail with Calc's
    // message and one counted error.
    Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    EXPECT_FALSE(Writer().WriteExcelRecord(1));
    EXPECT_EQ(box.Texts(), QStringList{"LibreOffice Calc - The document has been closed."});
    EXPECT_EQ(Link().m_nErrors, 1);
}

TEST_F(CalcOfficeTest, AKilledOfficeFailsTheNextWriteWithNoTextOfItsOwn) {
    (void)OpenAndWriteFirstRow();
    // The test's own references are dropped before the kill. A dead office shows no message box
    // but still counts one error, and Release afterwards still succeeds.
    document.clear();
    officeView.reset();
    office.Kill();
    EXPECT_FALSE(Writer().WriteExcelRecord(1));
    EXPECT_TRUE(box.shown.isEmpty());
    EXPECT_EQ(Link().m_nErrors, 1);
    EXPECT_TRUE(Link().Release());
}

TEST_F(CalcOfficeTest, ADeletedTargetSheetFailsTheNextWriteAndNoRowGoesToAnotherSheet) {
    // Rows 1 and 2 go to the first sheet, which is then removed. The third write fails with the
    // link's own sentence, and A1 to A3 of Neighbour stay empty.
    auto sheet = OpenAndWriteFirstRow();
    ASSERT_TRUE(Writer().WriteExcelRecord(1));
    const auto neighbour = OfficeView::AddSheet(document, "Neighbour");
    auto sheets =
        Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
    sheets->removeByName(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());

    EXPECT_FALSE(Writer().WriteExcelRecord(2));
    EXPECT_EQ(box.Texts(), QStringList{"LibreOffice Calc - The sheet the rows go to has been "
                                       "deleted or moved to another document."});
    EXPECT_EQ(Link().m_nErrors, 1);
    for (const char* cell : {"A1", "A2", "A3"}) {
        EXPECT_EQ(test::CellText(neighbour, cell), "") << cell;
    }
}

// The link follows the sheet itself, not its name. After two renames, rows 2 and 3 still land in
// A2 and A3 of that sheet, and Other gets nothing.
TEST_F(CalcOfficeTest, ARenamedTargetSheetGoesOnReceivingTheRows) {
    auto sheet = OpenAndWriteFirstRow();
    const auto other = OfficeView::AddSheet(document, "Other");
    Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->setName("Renamed");
    ASSERT_TRUE(Writer().WriteExcelRecord(1));
    // Renamed again, and a sheet now takes the first name: still the same sheet.
    Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->setName("Again");
    ASSERT_TRUE(Writer().WriteExcelRecord(2));
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "A2")->getValue(), 2.0);
    EXPECT_DOUBLE_EQ(test::Cell(sheet, "A3")->getValue(), 3.0);
    EXPECT_EQ(test::CellText(other, "A2"), "");
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(CalcOfficeTest, ARowPastTheLastColumnIsRefusedWithAPlainSentence) {
    SaveColumns(true, false, false, false);
    ASSERT_TRUE(Link().Open());
    ASSERT_NO_FATAL_FAILURE(FindTheLinksDocument());
    // The number and the value: two cells from the last column on.
    OfficeView::Select(document, "XFD1");
    EXPECT_FALSE(Writer().WriteExcelRecord(0));
    EXPECT_EQ(box.Texts(), QStringList{"LibreOffice Calc - The row does not fit on the sheet: it "
                                       "runs past its last column or row."});
    EXPECT_EQ(Link().m_nErrors, 1);
}

TEST(CalcMessageTest, TheOfficesMessageIsKeptWithoutItsSourceLocation) {
    struct Case {
        const char* message;
        const char* plain;
    };
    // A trailing "at <path>:<line>" is dropped with the spaces around it. An "at" not followed by
    // a source location, as in "Look at this", stays.
    for (const Case& c : {
             Case{"at ./sc/source/ui/unoobj/cellsuno.cxx:4735", ""},
             Case{"  at ./sc/source/ui/unoobj/cellsuno.cxx:4735  ", ""},
             Case{"Invalid range at ./sc/source/ui/unoobj/docuno.cxx:12", "Invalid range"},
             Case{"Invalid range", "Invalid range"},
             Case{"Look at this", "Look at this"},
             Case{"", ""},
         }) {
        EXPECT_EQ(PlainCalcMessage(QString::fromUtf8(c.message)), QString::fromUtf8(c.plain))
            << c.message;
    }
}

// An soffice that cannot start an office: the link fails at once with its own sentence, instead
// of trying to connect until its time-out.
class OfficeStartTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The global server pointer is cleared here, before the fixture's server member is destroyed.
    void TearDown() override { SetAutomationServer(nullptr); }

    // Opens through a stand-in soffice that runs `script`; answers how long Open took.
    std::chrono::milliseconds OpenWithStandIn(const QByteArray& script, bool& opened) {
        // A shell script named soffice, with owner-only rights, replaces the office program in the
        // test's own link options.
        const QString program = dir.filePath(QStringLiteral("soffice"));
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        CalcServerOptions options = office.LinkOptions();
        options.officeProgram = program;
        // The start time-out is long and the hand-off wait short, so the time Open took shows
        // which wait ended it.
        options.startTimeoutMs = 20000;
        options.handOffTimeoutMs = 3000;
        server = CreateCalcAutomationServer(options);
        SetAutomationServer(server.get());
        const auto start = std::chrono::steady_clock::now();
        CExcelLink link;
        opened = link.Open();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }

    QTemporaryDir dir;
    test::TestOffice office;
    std::unique_ptr<IAutomationServer> server;
    test::RecordingMessageBox box;
};

TEST_F(OfficeStartTest, AnSofficeThatFailsAtStartFailsOpenAtOnceSayingSo) {
    bool opened = true;
    // exit 1 ends the launch at once: Open fails within 2 s, far below the 20 s start time-out,
    // and the message names the exit status.
    const auto took = OpenWithStandIn("exit 1", opened);
    EXPECT_FALSE(opened);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(box.Texts(),
              QStringList{"LibreOffice Calc - LibreOffice ended at start without opening "
                          "(exit status 1)."});
}

TEST_F(OfficeStartTest, AnSofficeThatEndsCleanlyWithoutAnOfficeFailsOpenAfterTheHandOffWait) {
    // Status 0 is what soffice gives when it handed the request to a running office; with no
    // office to take it, Open gives up after the hand-off wait, not the start time-out.
    bool opened = true;
    // With exit 0, Open waits out the 3 s hand-off wait. Taking under 10 s shows it did not wait
    // the 20 s start time-out, and no message box is shown.
    const auto took = OpenWithStandIn("exit 0", opened);
    EXPECT_FALSE(opened);
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_TRUE(box.shown.isEmpty());
}

}  // namespace
}  // namespace lyr
