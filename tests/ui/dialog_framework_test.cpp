/*
 * Tests a dialog framework that builds Qt widgets from a dialog template measured in dialog units,
 * using a twelve-control template and a TestDialog subclass. TestDialog binds its member fields to
 * the controls in DoDataExchange, records timer ticks, can swallow Tab in PreTranslateMessage,
 * counts OK presses and handles a private WM_TEST message. The fixture creates the dialog and
 * waits for it to be exposed before each test, and destroys it afterwards; RecordingMessageBox's
 * shown list is read as the validation prompts displayed. The tests cover geometry and tab order,
 * data exchange in both directions with its prompts, Enter and Esc, timers, and posted and sent
 * messages across threads.
 */
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "support/recording_message_box.h"
#include "ui/framework/dialog.h"

namespace lyr::test {
namespace {

using res::ControlKind;
using namespace res;

// GetDlgItem finds each control by its id, so these ids are kept distinct from one another and
// from IDOK and IDCANCEL.
constexpr int IDC_INT = 100, IDC_UINT = 101, IDC_REAL = 102, IDC_TEXT = 103;
constexpr int IDC_R1 = 110, IDC_R2 = 111, IDC_R3 = 112, IDC_CHECK = 120, IDC_COMBO = 130;
constexpr int IDC_HIDDEN = 140;
// Index 1, "beta", is what m_combo = 1 selects in the write test.
constexpr const char* kItems[] = {"alpha", "beta", "gamma"};

// Template order is also the tab order. CS_GROUP starts a group, so R1 to R3 form the radio group
// that DDX_Radio numbers 0 to 2 from IDC_R1. IDC_HIDDEN lacks CS_VISIBLE, so Tab passes over it.
constexpr DialogControl kControls[] = {
    {IDC_INT, ControlKind::Edit, 10, 10, 40, 14, CS_VISIBLE | CS_TABSTOP | CS_GROUP, ""},
    {IDC_UINT, ControlKind::Edit, 10, 30, 40, 14, CS_VISIBLE | CS_TABSTOP, ""},
    {IDC_REAL, ControlKind::Edit, 10, 50, 80, 14, CS_VISIBLE | CS_TABSTOP, ""},
    {IDC_TEXT, ControlKind::Edit, 10, 70, 80, 14, CS_VISIBLE | CS_TABSTOP, ""},
    {IDC_R1, ControlKind::RadioButton, 100, 10, 50, 10, CS_VISIBLE | CS_TABSTOP | CS_GROUP, "one"},
    {IDC_R2, ControlKind::RadioButton, 100, 22, 50, 10, CS_VISIBLE, "two"},
    {IDC_R3, ControlKind::RadioButton, 100, 34, 50, 10, CS_VISIBLE, "three"},
    {IDC_CHECK, ControlKind::CheckBox, 100, 50, 50, 10, CS_VISIBLE | CS_TABSTOP | CS_GROUP, "chk"},
    {IDC_COMBO, ControlKind::ComboDropList, 100, 64, 60, 60, CS_VISIBLE | CS_TABSTOP, "", kItems},
    {IDC_HIDDEN, ControlKind::PushButton, 10, 100, 40, 14, CS_TABSTOP, "hidden"},
    {IDOK, ControlKind::DefPushButton, 60, 100, 40, 14, CS_VISIBLE | CS_TABSTOP, "OK"},
    {IDCANCEL, ControlKind::PushButton, 110, 100, 40, 14, CS_VISIBLE | CS_TABSTOP, "Cancel"},
};
// The first test expects the window size to equal DialogUnitsToPixels of this 170 by 120.
constexpr DialogTemplate kTemplate{.id = 900,
                                   .style = DS_MODALFRAME | DS_CAPTION | DS_SYSMENU,
                                   .cx = 170,
                                   .cy = 120,
                                   .fontName = "MS Sans Serif",
                                   .fontPointSize = 9,
                                   .title = "Test",
                                   .menuId = 0,
                                   .controls = kControls};

constexpr unsigned WM_TEST = WM_USER + 1;

class TestDialog : public CDialog {
  public:
    TestDialog() : CDialog(kTemplate) {
        // The handler returns twice the WPARAM, so sending 21 yields 42.
        OnMessage(WM_TEST, [this](WPARAM w, LPARAM) {
            handled.push_back(static_cast<int>(w));
            handledOnThread = QThread::currentThread();
            // The flag is cleared before exec, so the message handled inside the nested loop does
            // not start a second one.
            if (nestedLoop) {
                // A handler running a nested loop, as a message box does.
                QEventLoop loop;
                // The loop quits after 200 ms. A message sent from another thread meanwhile is
                // handled inside it.
                QTimer::singleShot(200, &loop, &QEventLoop::quit);
                nestedLoop = false;
                loop.exec();
            }
            return static_cast<LRESULT>(w * 2);
        });
    }
    int m_int = 0;
    unsigned m_uint = 0;
    double m_real = 0.0;
    QString m_text;
    int m_radio = 0;
    bool m_check = false;
    // -1 means no selection, as the read-back in the write test shows.
    int m_combo = -1;
    std::vector<int> handled;
    QThread* handledOnThread = nullptr;
    bool nestedLoop = false;
    std::vector<unsigned> ticks;
    bool dropTab = false;
    int okCount = 0;

  protected:
    // The order matters. On read, the exchange stops at the first failing field, so m_text,
    // exchanged after the numbers, keeps its old value when a number fails.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_INT, m_int);
        DDX_Text(pDX, IDC_UINT, m_uint);
        // Follows its DDX_Text, so "1001" parses and is then rejected by range. Writing 4000000000
        // still shows it, so the range applies only to reads.
        DDV_MinMaxUInt(pDX, m_uint, 0, 1000);
        DDX_Text(pDX, IDC_REAL, m_real);
        DDX_Text(pDX, IDC_TEXT, m_text);
        DDX_Radio(pDX, IDC_R1, m_radio);
        DDX_Check(pDX, IDC_CHECK, m_check);
        DDX_CBIndex(pDX, IDC_COMBO, m_combo);
    }
    void OnTimer(unsigned id) override { ticks.push_back(id); }
    // Returning true consumes the key before any control sees it.
    bool PreTranslateMessage(QKeyEvent* msg) override {
        return dropTab && msg->key() == Qt::Key_Tab;
    }
    void OnOK() override {
        ++okCount;
        // The base implementation sets the modal result to IDOK, which the Enter test checks.
        CDialog::OnOK();
    }
};

class DialogFramework : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // Sets the text directly, with no key events.
    void Type(int id, const QString& text) { dlg.GetEdit(id)->setText(text); }

    // Members are built in declaration order, so box exists before dlg and outlives it.
    RecordingMessageBox box;
    TestDialog dlg;
};

TEST_F(DialogFramework, BuildsControlsAtTheirDialogUnitRectanglesInTemplateTabOrder) {
    // Base units depend on the installed font, so only lower bounds are checked.
    EXPECT_GT(dlg.BaseUnitX(), 3);
    EXPECT_GT(dlg.BaseUnitY(), 8);
    EXPECT_EQ(dlg.size(), dlg.DialogUnitsToPixels(0, 0, 170, 120).size());
    for (const DialogControl& c : kControls) {
        QWidget* w = dlg.GetDlgItem(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        const QRect r = dlg.DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(w->pos(), r.topLeft()) << c.id;
        EXPECT_EQ(w->width(), r.width()) << c.id;
        // The drop list's template height of 60 is not the closed widget's height, so only its
        // width is compared.
        if (c.kind != ControlKind::ComboDropList) {
            EXPECT_EQ(w->height(), r.height()) << c.id;
        }
        EXPECT_EQ(w->isVisible(), (c.style & CS_VISIBLE) != 0) << c.id;
    }
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    EXPECT_TRUE(dlg.GetButton(IDOK)->isDefault());
    EXPECT_EQ(dlg.GetComboBox(IDC_COMBO)->count(), 3);
    EXPECT_EQ(dlg.windowTitle(), "Test");
    EXPECT_FALSE(ProgramIcon().isNull());

    // Initialisation focused the first tab stop; TAB walks the template order, skipping the
    // hidden button and entering the radio group at its checked button.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_INT));
    // R2 and R3 lack CS_TABSTOP, so one Tab leaves the group at R1. The last step wraps back to
    // the first control.
    const int expected[] = {IDC_UINT,  IDC_REAL, IDC_TEXT, IDC_R1, IDC_CHECK,
                            IDC_COMBO, IDOK,     IDCANCEL, IDC_INT};
    for (int id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(id)) << id;
    }
}

// The icon comes in every size the build compiles in (LYR_ICON_SIZES), so that no size is drawn
// by scaling another.
TEST(ProgramIconTest, HoldsEverySizeTheBuildCompilesIn) {
    QList<QSize> expected;
    // LYR_ICON_SIZES expands inside the braces to a list of sizes.
    for (int size : {LYR_ICON_SIZES}) expected.append(QSize(size, size));
    QList<QSize> sizes = ProgramIcon().availableSizes();
    const auto byWidth = [](const QSize& a, const QSize& b) { return a.width() < b.width(); };
    // Both lists are sorted, so the order of availableSizes does not matter.
    std::sort(expected.begin(), expected.end(), byWidth);
    std::sort(sizes.begin(), sizes.end(), byWidth);
    EXPECT_EQ(sizes, expected);
}

TEST_F(DialogFramework, ExchangeOfNumbersReadsTheirTextOrStopsAtTheFieldWithItsPrompt) {
    // Each case puts one text into one field; the others are reset to valid values first. "12ms"
    // reads as 12, "1001" parses but fails 0..1000, "99999999999" overflows unsigned, and "nan"
    // and "inf" are refused as reals.
    const struct Case {
        int control;
        const char* text;
        const char* prompt;  // nullptr: taken
    } cases[] = {
        {IDC_UINT, "12ms", nullptr},
        {IDC_UINT, "  7", nullptr},
        {IDC_UINT, "1000", nullptr},
        {IDC_UINT, "1001", "Please enter an integer between 0 and 1000."},
        {IDC_UINT, "abc", "Please enter a positive integer."},
        {IDC_UINT, "", "Please enter a positive integer."},
        {IDC_UINT, "-1", "Please enter a positive integer."},
        {IDC_UINT, "99999999999", "Please enter a positive integer."},
        {IDC_INT, "-42", nullptr},
        {IDC_INT, "x1", "Please enter an integer."},
        {IDC_REAL, " 2.5 ", nullptr},
        {IDC_REAL, "1e3", nullptr},
        {IDC_REAL, "1.5x", "Please enter a number."},
        {IDC_REAL, "nan", "Please enter a number."},
        {IDC_REAL, "inf", "Please enter a number."},
        {IDC_REAL, "", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(IDC_INT, "1");
        Type(IDC_UINT, "2");
        Type(IDC_REAL, "3");
        Type(IDC_TEXT, "four");
        Type(c.control, QString::fromUtf8(c.text));
        // A sentinel value: if it survives, the exchange stopped before IDC_TEXT.
        dlg.m_text = "unchanged";
        // Cleared so that Texts() holds only this case's prompt.
        box.shown.clear();
        const bool ok = dlg.UpdateData(true);
        EXPECT_EQ(ok, c.prompt == nullptr);
        if (c.prompt != nullptr) {
            EXPECT_EQ(box.Texts(), QStringList{QString::fromUtf8(c.prompt)});
            // Fields after the failing one keep their values; the focus is on the failing one.
            EXPECT_EQ(dlg.m_text, "unchanged");
            EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(c.control));
            // The failing field's whole text is selected, ready to be retyped.
            EXPECT_EQ(dlg.GetEdit(c.control)->selectedText(), dlg.GetEdit(c.control)->text());
        } else {
            EXPECT_TRUE(box.shown.isEmpty());
            EXPECT_EQ(dlg.m_text, "four");
        }
    }
    // Confirms the values read: "12ms" gives 12 and "1e3" gives 1000.0.
    Type(IDC_UINT, "12ms");
    Type(IDC_REAL, "1e3");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_uint, 12u);
    EXPECT_EQ(dlg.m_real, 1000.0);
}

TEST_F(DialogFramework, ExchangeWritesNumbersRadiosChecksAndSelections) {
    const struct {
        double value;
        const char* text;
    } reals[] = {{0.0, "0"},     {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"},
                 {2.35, "2.35"}, {3600.0, "3600"},   {-1.5, "-1.5"}};
    for (const auto& r : reals) {
        dlg.m_real = r.value;
        dlg.UpdateData(false);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_REAL), r.text);
    }
    dlg.m_radio = 2;
    dlg.m_check = true;
    dlg.m_combo = 1;
    // Exceeds INT_MAX but fits unsigned, so it must be written as unsigned.
    dlg.m_uint = 4000000000u;
    dlg.UpdateData(false);
    EXPECT_TRUE(dlg.GetRadio(IDC_R3)->isChecked());
    EXPECT_FALSE(dlg.GetRadio(IDC_R1)->isChecked());
    EXPECT_TRUE(dlg.GetCheckBox(IDC_CHECK)->isChecked());
    EXPECT_EQ(dlg.GetComboBox(IDC_COMBO)->currentText(), "beta");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_UINT), "4000000000");

    // Clicking a radio button checks it; clicking it again keeps it checked.
    dlg.GetEdit(IDC_UINT)->setText("5");
    QRadioButton* two = dlg.GetRadio(IDC_R2);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(6, two->height() / 2));
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_radio, 1);

    // A position outside the group or list leaves nothing selected, and reads back as -1.
    dlg.m_radio = -1;
    dlg.m_combo = 7;
    dlg.UpdateData(false);
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_radio, -1);
    EXPECT_EQ(dlg.m_combo, -1);
}

TEST_F(DialogFramework, EnterPressesTheDefaultButtonAndEscCancels) {
    // The exchange rejects an empty unsigned field, as the cases above show, so it is filled
    // first.
    Type(IDC_UINT, "5");
    QTest::keyClick(dlg.GetEdit(IDC_TEXT), Qt::Key_Return);
    EXPECT_EQ(dlg.okCount, 1);
    EXPECT_EQ(dlg.ModalResult(), IDOK);

    // A fresh dialog, since the fixture's dialog was closed by OK.
    TestDialog other;
    ASSERT_TRUE(other.Create());
    QTest::keyClick(other.GetEdit(IDC_TEXT), Qt::Key_Escape);
    EXPECT_EQ(other.ModalResult(), IDCANCEL);
    EXPECT_FALSE(other.isVisible());
    other.DestroyWindow();
}

TEST_F(DialogFramework, PreTranslateMessageSeesKeysBeforeTheControlsAndCanDropThem) {
    dlg.dropTab = true;
    // Focus is set explicitly so that the Tab starts at IDC_INT.
    dlg.GetEdit(IDC_INT)->setFocus();
    QTest::keyClick(dlg.GetEdit(IDC_INT), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_INT));
    dlg.dropTab = false;
    QTest::keyClick(dlg.GetEdit(IDC_INT), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_UINT));
}

TEST_F(DialogFramework, TimersTickByIdUntilKilled) {
    ASSERT_TRUE(dlg.SetTimer(1, 10));
    ASSERT_TRUE(dlg.SetTimer(2, 10));
    ASSERT_TRUE(dlg.SetTimer(2, 20));  // replaces timer 2
    // Waits for at least six ticks in total before killing both timers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.ticks.size() >= 6; }, 5000));
    EXPECT_TRUE(dlg.KillTimer(1));
    EXPECT_TRUE(dlg.KillTimer(2));
    // Timer 2 is already killed, so a second kill fails.
    EXPECT_FALSE(dlg.KillTimer(2));
    EXPECT_NE(std::count(dlg.ticks.begin(), dlg.ticks.end(), 1u), 0);
    EXPECT_NE(std::count(dlg.ticks.begin(), dlg.ticks.end(), 2u), 0);
    const size_t n = dlg.ticks.size();
    // 100 ms spans several 10 and 20 ms intervals, so any surviving timer would have ticked.
    QTest::qWait(100);
    EXPECT_EQ(dlg.ticks.size(), n);
}

TEST_F(DialogFramework, PostedMessagesArriveInOrderOnTheWindowsThread) {
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) dlg.PostMessage(WM_TEST, static_cast<WPARAM>(i), 0);
    });
    // Every post is done by now, yet none has been handled, because this thread has not yet run
    // its event loop.
    worker.join();
    EXPECT_TRUE(dlg.handled.empty());  // queued, not handled on the poster's thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.handled.size() == 100; }, 5000));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dlg.handled[static_cast<size_t>(i)], i);
    // The handlers ran on the dialog's own thread, not the worker's.
    EXPECT_EQ(dlg.handledOnThread, dlg.thread());
}

TEST_F(DialogFramework, SendBlocksTheSenderUntilTheWindowHasHandledIt) {
    // From the window's own thread: handled at once.
    EXPECT_EQ(dlg.SendMessage(WM_TEST, 4, 0), 8);
    EXPECT_EQ(dlg.handled, std::vector<int>{4});

    // From another thread: the sender waits while the window's thread is busy, and is released
    // once the handler has run, even inside a nested loop of another handler.
    dlg.nestedLoop = true;
    // Queued first: once the loop runs, the handler for 1 enters the 200 ms nested loop, where the
    // sent 21 is handled. This gives the order 4, 1, 21.
    dlg.PostMessage(WM_TEST, 1, 0);
    std::atomic<bool> returned{false};
    std::atomic<LRESULT> result{0};
    std::thread sender([&] {
        result = dlg.SendMessage(WM_TEST, 21, 0);
        returned = true;
    });
    // Sleeps without processing events, so the sender must still be blocked.
    QThread::msleep(100);
    EXPECT_FALSE(returned);  // nobody has run the window's loop yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(dlg.handled, (std::vector<int>{4, 1, 21}));
}

}  // namespace
}  // namespace lyr::test
