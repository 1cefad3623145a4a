// The settings dialog, driven without a modal loop under the offscreen platform. The dialog only
// reads the link's port lists and writes its choice, so a link with a fake port list stands in
// for the meter: nothing is ever opened.

#include "ui/set_dialog.h"

#include <functional>
#include <memory>
#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "platform/serial_device.h"
#include "res/resource.h"
#include "support/fake_port_enumerator.h"
#include "support/recording_message_box.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lyr {
namespace {

// Two ports, so the configured ttyUSB0 is present at discovery and ttyUSB1 is a second port the
// link tests can confirm instead.
const QList<PortInfo> kTwoPorts = {
    {"ttyUSB0", "USB Serial Port (ttyUSB0)"},
    {"ttyUSB1", "USB Serial Port (ttyUSB1)"},
};

// Each test builds a link, then a dialog over it, and runs setUp between construction and Create,
// so dialog members set there are what the controls show.
class SetDialogTest : public ::testing::Test {
  protected:
    // A link listing `ports`, as discovery at start-up leaves it for the configured port.
    void MakeLink(const QList<PortInfo>& ports, const QString& configuredPort = "ttyUSB0") {
        link = std::make_unique<CMeterComm>(MakeTermiosSerialDevice(),
                                            std::make_unique<test::FakePortEnumerator>(ports));
        // Values no fake port carries. With an empty list, discovery leaves ttyS7 and 19200, which
        // the no-port tests expect back. With kTwoPorts, discovery picks the configured ttyUSB0,
        // which the link tests expect when a port is refused.
        link->SelectedPort = "ttyS7";  // what an earlier discovery left
        link->SelectedBaudRate = 19200;
        link->EnumeratePorts(configuredPort);
    }

    void Open() {
        // Tests that need an empty port list call MakeLink first; otherwise the two-port link is
        // built here.
        if (!link) MakeLink(kTwoPorts);
        dlg = std::make_unique<CSetDialog>(nullptr, *link);
        setUp(*dlg);
        // A fatal assertion in a void helper only returns from the helper, so a failed Create
        // still lets the test body run on.
        ASSERT_TRUE(dlg->Create());
    }

    void TearDown() override {
        // The multi-case test destroys and resets its dialog itself, hence the null check.
        if (dlg) dlg->DestroyWindow();
    }

    // Clicking the button runs OK's validation as the operator's click would, without a modal
    // loop, and ModalResult stays -1 when validation refuses.
    void ClickOk() { dlg->GetButton(IDOK_BUTTON)->click(); }

    // Records every message box instead of showing it; tests read its shown list for text, type
    // and detail.
    test::RecordingMessageBox box;
    std::unique_ptr<CMeterComm> link;
    std::unique_ptr<CSetDialog> dlg;
    // A no-op by default; tests replace it to set members or call TakeSettings before the controls
    // are filled.
    std::function<void(CSetDialog&)> setUp = [](CSetDialog&) {};
};

struct FilterTimeCase {
    const char* typed;
    bool accepted;
    unsigned stored;      // when accepted
    const char* message;  // when refused
};

class SetDialogFilterTimeTest : public SetDialogTest,
                                public ::testing::WithParamInterface<FilterTimeCase> {};

TEST_P(SetDialogFilterTimeTest, OkTakesTheFilterTimeOrKeepsTheDialogOpenWithItsPrompt) {
    const FilterTimeCase& c = GetParam();
    // 250 is set before Open so the first check proves the member reaches the edit.
    setUp = [](CSetDialog& d) { d.FilterTime = 250; };
    Open();
    QLineEdit* edit = dlg->GetEdit(IDC_SET_FILTER_TIME);
    EXPECT_EQ(edit->text(), "250");
    edit->setText(QString::fromUtf8(c.typed));

    ClickOk();

    if (c.accepted) {
        EXPECT_EQ(dlg->ModalResult(), IDOK);
        EXPECT_EQ(dlg->FilterTime, c.stored);
        EXPECT_TRUE(box.shown.isEmpty());
    } else {
        EXPECT_EQ(dlg->ModalResult(), -1) << "the dialog stays open";
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_EQ(box.shown[0].text, QString::fromUtf8(c.message));
        // The low four bits hold the button set, so icon flags elsewhere in the type do not affect
        // the comparison.
        EXPECT_EQ(box.shown[0].type & 0xF, MB_OK);
        // A refused value leaves the focus in the edit with all of its text selected, so the
        // operator can retype at once.
        EXPECT_EQ(dlg->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

// kRange is for text that reads as a number above 1000; kPositive is for text that does not read
// as a non-negative 32-bit integer. For example, "-5" gets kPositive, not kRange.
constexpr const char* kRange = "Please enter an integer between 0 and 1000.";
constexpr const char* kPositive = "Please enter a positive integer.";

// 0 and 1000 are the inclusive bounds. "12ms" is taken as 12 from its leading digits and "  40" as
// 40 past its leading spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetDialogFilterTimeTest,
    ::testing::Values(FilterTimeCase{"1000", true, 1000, ""}, FilterTimeCase{"0", true, 0, ""},
                      FilterTimeCase{"12ms", true, 12, ""}, FilterTimeCase{"  40", true, 40, ""},
                      FilterTimeCase{"1001", false, 0, kRange},
                      // Too large for 32 bits: must not wrap round into the range.
                      FilterTimeCase{"4294967297", false, 0, kPositive},
                      FilterTimeCase{"abc", false, 0, kPositive},
                      FilterTimeCase{"", false, 0, kPositive},
                      FilterTimeCase{"-5", false, 0, kPositive}));

struct ListCase {
    int decimal;
    int separator;
    const char* decimalShown;  // "" when the list has no selection
    const char* separatorShown;
};

class SetDialogListTest : public SetDialogTest, public ::testing::WithParamInterface<ListCase> {};

// An index outside a list shows an empty current text, and OK then stores -1 for that list instead
// of the out-of-range value.
TEST_P(SetDialogListTest, FormatListsShowTheSettingAndOkStoresThePositionOrMinusOne) {
    const ListCase& c = GetParam();
    setUp = [&c](CSetDialog& d) {
        d.Decimal = c.decimal;
        d.Separator = c.separator;
    };
    Open();
    QComboBox* decimal = dlg->GetComboBox(IDC_SET_DECIMAL_LIST);
    QComboBox* separator = dlg->GetComboBox(IDC_SET_SEPARATOR_LIST);
    // Two decimal marks and four separators. These counts fix the valid ranges checked below.
    ASSERT_EQ(decimal->count(), 2);
    ASSERT_EQ(separator->count(), 4);
    EXPECT_EQ(decimal->currentText(), QString::fromUtf8(c.decimalShown));
    EXPECT_EQ(separator->currentText(), QString::fromUtf8(c.separatorShown));

    ClickOk();

    ASSERT_EQ(dlg->ModalResult(), IDOK);
    const bool decimalValid = c.decimal >= 0 && c.decimal < 2;
    const bool separatorValid = c.separator >= 0 && c.separator < 4;
    EXPECT_EQ(dlg->Decimal, decimalValid ? c.decimal : -1);
    EXPECT_EQ(dlg->Separator, separatorValid ? c.separator : -1);
}

// {5, 4} and {-1, -3} fall outside both lists on either side, so both show "" and both store -1.
INSTANTIATE_TEST_SUITE_P(Cases, SetDialogListTest,
                         ::testing::Values(ListCase{0, 0, "Period( . )", "Comma( , )"},
                                           ListCase{1, 1, "Comma( , )", "Semicolon( ; )"},
                                           ListCase{1, 2, "Comma( , )", "Tab"},
                                           ListCase{0, 3, "Period( . )", "Space"},
                                           ListCase{5, 4, "", ""}, ListCase{-1, -3, "", ""}));

// A decimal comma beside the comma separator would write lines no program can split: OK says
// so and keeps the dialog open, the focus on the separator; every other pair is taken.
TEST_F(SetDialogTest, OkRefusesTheDecimalCommaWithTheCommaSeparatorAndTakesEveryOtherPair) {
    // Index 1 of the decimal list is the comma and index 0 of the separator list is the comma, so
    // only {1, 0} is refused.
    struct Case {
        int decimal;
        int separator;
        bool accepted;
    } const cases[] = {
        {1, 0, false}, {0, 0, true}, {1, 1, true}, {1, 2, true}, {1, 3, true}, {0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "decimal " << c.decimal << ", separator " << c.separator);
        // One fixture serves every case, so messages from the previous case must be cleared.
        box.shown.clear();
        Open();
        // Indices are set on the controls after Open, so the members' starting values play no
        // part.
        dlg->GetComboBox(IDC_SET_DECIMAL_LIST)->setCurrentIndex(c.decimal);
        QComboBox* separator = dlg->GetComboBox(IDC_SET_SEPARATOR_LIST);
        separator->setCurrentIndex(c.separator);
        ClickOk();
        if (c.accepted) {
            EXPECT_EQ(dlg->ModalResult(), IDOK);
            EXPECT_EQ(dlg->Decimal, c.decimal);
            EXPECT_EQ(dlg->Separator, c.separator);
            EXPECT_TRUE(box.shown.isEmpty());
        } else {
            EXPECT_EQ(dlg->ModalResult(), -1) << "the dialog stays open";
            ASSERT_EQ(box.shown.size(), 1);
            EXPECT_EQ(box.shown[0].text,
                      "A decimal comma cannot go with the comma as separator: no program could "
                      "tell the columns of the log apart.");
            EXPECT_EQ(box.shown[0].detail, "Choose another separator or the decimal point.");
            EXPECT_EQ(dlg->focusWidget(), separator);
            // The operator's next choice is taken.
            separator->setCurrentIndex(1);
            // Semicolon with the decimal comma is taken at the second OK without another message.
            ClickOk();
            EXPECT_EQ(dlg->ModalResult(), IDOK);
            EXPECT_EQ(dlg->Separator, 1);
        }
        dlg->DestroyWindow();
        // Resetting lets the next Open build a fresh dialog and keeps TearDown from destroying
        // this one again.
        dlg.reset();
    }
}

TEST_F(SetDialogTest, ChecksShowTheMembersAndOkReadsThemBack) {
    setUp = [](CSetDialog& d) {
        d.SaveDataIndex = true;
        d.SaveTime = true;
        d.SaveTemp = true;
    };
    Open();
    // Date is unchecked because only the three members above were set; the other flags start
    // false.
    EXPECT_TRUE(dlg->GetCheckBox(IDC_SET_DATA_NUMBER)->isChecked());
    EXPECT_FALSE(dlg->GetCheckBox(IDC_SET_DATE)->isChecked());
    EXPECT_TRUE(dlg->GetCheckBox(IDC_SET_TIME)->isChecked());
    EXPECT_TRUE(dlg->GetCheckBox(IDC_SET_TEMPERATURE)->isChecked());

    // Each click flips its box: data number goes from true to false; date, judgment and filter go
    // from false to true.
    dlg->GetCheckBox(IDC_SET_DATA_NUMBER)->click();
    dlg->GetCheckBox(IDC_SET_DATE)->click();
    dlg->GetCheckBox(IDC_SET_JUDGE)->click();
    dlg->GetCheckBox(IDC_SET_FILTER_ENABLE)->click();
    ClickOk();

    ASSERT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_FALSE(dlg->SaveDataIndex);
    EXPECT_TRUE(dlg->SaveDate);
    EXPECT_TRUE(dlg->SaveTime);
    EXPECT_TRUE(dlg->SaveJudge);
    EXPECT_TRUE(dlg->FilterEnable);
    EXPECT_TRUE(dlg->SaveTemp);
}

struct LinkCase {
    const char* comNo;
    int baudRate;
    // The link's and the dialog's after OK; null: a port that is absent today stays configured,
    // and the link keeps what discovery left.
    const char* selectedPort;
    int selectedRate;
};

class SetDialogLinkTest : public SetDialogTest, public ::testing::WithParamInterface<LinkCase> {};

// OK sets the link's port only to a name found exactly in the port list, and the rate only to one
// the rate list offers, else 9600. Both the link and the dialog members end with what was
// confirmed. For example, {"ttyUSB1", 4800} ends as ttyUSB1 at 9600.
TEST_P(SetDialogLinkTest, OkConfirmsAPresentPortAndAnOfferedRateOnTheLink) {
    const LinkCase& c = GetParam();
    setUp = [&c](CSetDialog& d) {
        d.ComNo = QString::fromUtf8(c.comNo);
        d.BaudRate = c.baudRate;
    };
    Open();
    // The communication controls are never shown.
    EXPECT_TRUE(dlg->GetComboBox(IDC_SET_PORT_LIST)->isHidden());
    EXPECT_TRUE(dlg->GetComboBox(IDC_SET_BAUD_LIST)->isHidden());

    ClickOk();

    ASSERT_EQ(dlg->ModalResult(), IDOK);
    // A refused port leaves the link on ttyUSB0, the port discovery chose, while the dialog keeps
    // its own ComNo, such as "TTYUSB1".
    EXPECT_EQ(link->SelectedPort,
              c.selectedPort ? QString::fromUtf8(c.selectedPort) : QStringLiteral("ttyUSB0"));
    EXPECT_EQ(dlg->ComNo, QString::fromUtf8(c.selectedPort ? c.selectedPort : c.comNo));
    // SelectedBaudRate is quint32, hence the cast of the case's int.
    EXPECT_EQ(link->SelectedBaudRate, static_cast<quint32>(c.selectedRate));
    EXPECT_EQ(dlg->BaudRate, c.selectedRate);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetDialogLinkTest,
                         ::testing::Values(LinkCase{"ttyUSB1", 38400, "ttyUSB1", 38400},
                                           LinkCase{"ttyUSB0", 115200, "ttyUSB0", 115200},
                                           // Names are compared exactly.
                                           LinkCase{"TTYUSB1", 9600, nullptr, 9600},
                                           LinkCase{"ttyACM3", 19200, nullptr, 19200},
                                           LinkCase{"ttyUSB1", 4800, "ttyUSB1", 9600},
                                           LinkCase{"ttyUSB1", -1, "ttyUSB1", 9600}));

TEST_F(SetDialogTest, OkWithoutPortsLeavesTheLinkPortAndRateAsTheyWere) {
    MakeLink({});
    setUp = [](CSetDialog& d) {
        d.ComNo = "ttyUSB0";
        d.BaudRate = 38400;
    };
    Open();
    // No ports gives an empty list, so OK has no port to confirm.
    EXPECT_EQ(dlg->GetComboBox(IDC_SET_PORT_LIST)->count(), 0);

    ClickOk();

    ASSERT_EQ(dlg->ModalResult(), IDOK);
    // With no ports, OK writes neither the link's port nor its rate, not even the fallback 9600,
    // and the dialog keeps its own ComNo and BaudRate.
    EXPECT_EQ(link->SelectedPort, "ttyS7");
    EXPECT_EQ(link->SelectedBaudRate, 19200u);
    EXPECT_EQ(dlg->ComNo, "ttyUSB0");
    EXPECT_EQ(dlg->BaudRate, 38400);
}

TEST_F(SetDialogTest, CancelAfterChangingEveryControlChangesNothing) {
    setUp = [](CSetDialog& d) {
        d.ComNo = "ttyACM3";  // OK would move the link to ttyUSB0
        d.BaudRate = 4800;    // and to 9600
        d.FilterTime = 20;
        d.Decimal = 1;
        d.Separator = 2;
    };
    Open();
    // All six boxes start unchecked, so each click checks one; after Cancel every flag must still
    // read false.
    for (const int id : {IDC_SET_DATA_NUMBER, IDC_SET_DATE, IDC_SET_TIME, IDC_SET_JUDGE,
                         IDC_SET_TEMPERATURE, IDC_SET_FILTER_ENABLE})
        dlg->GetCheckBox(id)->click();
    dlg->GetEdit(IDC_SET_FILTER_TIME)->setText("900");
    dlg->GetComboBox(IDC_SET_DECIMAL_LIST)->setCurrentIndex(0);
    dlg->GetComboBox(IDC_SET_SEPARATOR_LIST)->setCurrentIndex(3);
    // Taken after Open, because discovery in MakeLink has already set the link's port by then.
    const QString portBefore = link->SelectedPort;

    dlg->GetButton(IDCANCEL_BUTTON)->click();

    EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
    EXPECT_FALSE(dlg->SaveDataIndex || dlg->SaveDate || dlg->SaveTime || dlg->SaveJudge ||
                 dlg->SaveTemp || dlg->FilterEnable);
    // 900 was typed but is not stored: Cancel reads no control back.
    EXPECT_EQ(dlg->FilterTime, 20u);
    EXPECT_EQ(dlg->Decimal, 1);
    EXPECT_EQ(dlg->Separator, 2);
    EXPECT_EQ(dlg->ComNo, "ttyACM3");
    EXPECT_EQ(dlg->BaudRate, 4800);
    EXPECT_EQ(link->SelectedPort, portBefore);
    EXPECT_EQ(link->SelectedBaudRate, 19200u);
    EXPECT_TRUE(box.shown.isEmpty());
}

// The window hands its settings over and takes them back after OK: each shown setting in its own
// control and back in its own field, the port and the rate as OK confirmed them on the link, and
// the settings the dialog does not show as they were.
TEST_F(SetDialogTest, TakesTheSettingsItShowsAndGivesThemBackWithTheLinksPortAndRate) {
    CSettingData given{QString()};
    given.SaveDataIndex = true;
    given.SaveTime = true;
    given.SaveTemp = true;
    given.FilterEnable = true;
    given.FilterTime = 250;
    given.Decimal = 1;
    given.Separator = 3;
    given.ComNo = "ttyUSB1";
    given.BaudRate = 38400;
    // TakeSettings runs before Create, so the controls show the given settings.
    setUp = [&given](CSetDialog& d) { d.TakeSettings(given); };
    Open();
    const auto ticked = [this](int id) { return dlg->GetCheckBox(id)->isChecked(); };
    EXPECT_TRUE(ticked(IDC_SET_DATA_NUMBER));
    EXPECT_FALSE(ticked(IDC_SET_DATE));
    EXPECT_TRUE(ticked(IDC_SET_TIME));
    EXPECT_FALSE(ticked(IDC_SET_JUDGE));
    EXPECT_TRUE(ticked(IDC_SET_TEMPERATURE));
    EXPECT_TRUE(ticked(IDC_SET_FILTER_ENABLE));
    EXPECT_EQ(dlg->GetEdit(IDC_SET_FILTER_TIME)->text(), "250");
    EXPECT_EQ(dlg->GetComboBox(IDC_SET_DECIMAL_LIST)->currentIndex(), 1);
    EXPECT_EQ(dlg->GetComboBox(IDC_SET_SEPARATOR_LIST)->currentIndex(), 3);

    dlg->GetCheckBox(IDC_SET_DATE)->click();
    dlg->GetEdit(IDC_SET_FILTER_TIME)->setText("40");
    ClickOk();
    ASSERT_EQ(dlg->ModalResult(), IDOK);

    // FileDir and LogType are not shown by the dialog and must survive GiveSettings. ComNo is
    // prefilled with another name to prove GiveSettings overwrites it.
    CSettingData taken{QString()};
    taken.FileDir = "/logs";
    taken.LogType = 2;
    taken.ComNo = "ttyS9";
    dlg->GiveSettings(taken);
    EXPECT_TRUE(taken.SaveDataIndex);
    EXPECT_TRUE(taken.SaveDate);
    EXPECT_TRUE(taken.SaveTime);
    EXPECT_FALSE(taken.SaveJudge);
    EXPECT_TRUE(taken.SaveTemp);
    EXPECT_TRUE(taken.FilterEnable);
    EXPECT_EQ(taken.FilterTime, 40);
    EXPECT_EQ(taken.Decimal, 1);
    EXPECT_EQ(taken.Separator, 3);
    // ttyUSB1 is in the list and 38400 is offered, so OK confirmed both on the link and they come
    // back unchanged.
    EXPECT_EQ(taken.ComNo, "ttyUSB1");
    EXPECT_EQ(taken.BaudRate, 38400);
    EXPECT_EQ(taken.FileDir, "/logs");
    EXPECT_EQ(taken.LogType, 2);
}

// A negative filter time in the settings file shows as 0, which the unsigned edit can hold; a
// port that is absent today is given back as the link's.
TEST_F(SetDialogTest, ANegativeFilterTimeShowsAsZeroAndTheLinkKeepsItsPortWithoutPorts) {
    MakeLink({});
    CSettingData given{QString()};
    // Negative in the settings; shown and given back as 0.
    given.FilterTime = -5;
    given.ComNo = "ttyUSB0";
    given.BaudRate = 38400;
    setUp = [&given](CSetDialog& d) { d.TakeSettings(given); };
    Open();
    EXPECT_EQ(dlg->GetEdit(IDC_SET_FILTER_TIME)->text(), "0");
    ClickOk();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    CSettingData taken{QString()};
    dlg->GiveSettings(taken);
    EXPECT_EQ(taken.FilterTime, 0);
    // No ports, so the given ttyUSB0 and 38400 are replaced by what the link kept: ttyS7 and
    // 19200.
    EXPECT_EQ(taken.ComNo, "ttyS7");
    EXPECT_EQ(taken.BaudRate, 19200);
}

TEST_F(SetDialogTest, CaptionsComeFromTheStringTable) {
    Open();
    // Captions are set from the string table when the dialog is created, not taken from the
    // template.
    EXPECT_EQ(dlg->windowTitle(), "Capture Settings");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SET_GROUP_FORMAT), "Save Format(Text)");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SET_JUDGE), "Judgment");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_SET_TEMPERATURE), "Temperature");
    EXPECT_EQ(dlg->GetDlgItemText(IDCANCEL_BUTTON), "Cancel");
}

}  // namespace
}  // namespace lyr
