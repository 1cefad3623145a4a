// The communication test dialog against simulated meters on real pseudo-terminals, driven
// without a modal loop under the offscreen platform. Each test builds a link of its own whose port
// list names exactly its simulators, so nothing else on the machine is ever probed.

#include <memory>
#include <ostream>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "platform/serial_device.h"
#include "res/resource.h"
#include "sim/meter_simulator.h"
#include "support/fake_port_enumerator.h"
#include "support/memory_serial_device.h"
#include "support/recording_message_box.h"
#include "ui/comm_test_dlg.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lyr {
namespace {

// Every wait for a reply in the reply box, or for a simulator to receive a command, gives up after
// this many milliseconds (5000), so a dialog that never answers fails the check instead of hanging
// the test.
constexpr int kWaitMs = 5000;

// A test adds its simulators first, which fills `ports`, then makes the link, then opens the
// dialog on it. Members are destroyed in reverse order, so the dialog goes before the link and the
// link before the simulators whose ports it may hold open.
class CommTestDialogTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite; the static folder lives until the program
    // ends, so the path stays valid for every test.
    static void SetUpTestSuite() {
        // Simulators of this test publish their ports in a directory of their own, out of reach
        // of any other test's port search.
        static QTemporaryDir runtime;
        // Set before any simulator starts, since a simulator publishes its port under this
        // directory when it starts.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    // Starts a simulator and lists its port with a description numbered from 1 in the order of
    // adding. The number is read before the push_back, so the first simulator is "(1)" and the
    // second "(2)". EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that
    // returns a reference; a failed start is reported and the test goes on.
    sim::MeterSimulator& AddSim(sim::SimConfig config) {
        auto simulator = std::make_unique<sim::MeterSimulator>(std::move(config));
        EXPECT_TRUE(simulator->Start());
        ports.append(
            {simulator->PortName(), QStringLiteral("ZORVA simulator (%1)").arg(sims.size() + 1)});
        // The simulator lives in a unique_ptr, so its address stays fixed as the vector grows and
        // the reference returned below stays valid.
        sims.push_back(std::move(simulator));
        return *sims.back();
    }

    // A simulator answering at `rate` with the serial number `serial`; every other setting keeps
    // its default.
    static sim::SimConfig Meter(quint32 rate, const char* serial) {
        sim::SimConfig config;
        config.baudRate = rate;
        config.serial = serial;
        return config;
    }

    // A link listing `ports`, with the choice an earlier discovery or the settings left.
    void MakeLink(const QString& selectedPort, quint32 selectedRate) {
        // The fake enumerator gets `ports` as it stands at this call, so simulators added
        // afterwards are not in this link's list.
        link = std::make_unique<CMeterComm>(MakeTermiosSerialDevice(),
                                            std::make_unique<test::FakePortEnumerator>(ports));
        link->SelectedPort = selectedPort;
        link->SelectedBaudRate = selectedRate;
    }

    void Open() {
        // With no link made yet, a default one: the first listed port or, when none is listed,
        // "ttyS3", at 9600.
        if (!link) MakeLink(ports.isEmpty() ? QString("ttyS3") : ports[0].PortName, 9600);
        dlg = std::make_unique<CComTestDlg>(nullptr, *link);
        ASSERT_TRUE(dlg->Create());
        // Makes the dialog the active window, so that setFocus and key clicks in the Enter tests
        // land on its widgets.
        QApplication::setActiveWindow(dlg.get());
    }

    void TearDown() override {
        if (dlg) dlg->DestroyWindow();
    }

    QComboBox* PortList() const { return dlg->GetComboBox(IDC_COM_PORT_LIST); }
    QComboBox* BaudList() const { return dlg->GetComboBox(IDC_COM_BAUD_LIST); }
    QLineEdit* SendBox() const { return dlg->GetEdit(IDC_COM_SEND_TEXT); }
    QLineEdit* ReplyBox() const { return dlg->GetEdit(IDC_COM_RECEIVE_TEXT); }
    QPushButton* Button(int id) const { return dlg->GetButton(id); }

    // Fills the send box, then clicks the send button; the test sees the same path as an operator
    // who types and clicks.
    void Send(const QString& text) {
        SendBox()->setText(text);
        Button(IDC_COM_SEND)->click();
    }

    // The operator picks an entry, as a click in the drop-down does.
    static void Choose(QComboBox* list, int position) {
        list->setCurrentIndex(position);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice,
        // so it is emitted by hand to run the dialog's handler for an operator's pick.
        emit list->activated(position);
    }

    // qWaitFor processes events while it polls, so the dialog's timer can fire and fill the reply
    // box; false once kWaitMs has passed.
    [[nodiscard]] bool WaitForReply(const QString& reply) {
        return QTest::qWaitFor([&] { return ReplyBox()->text() == reply; }, kWaitMs);
    }

    // The identity line a simulator answers to "*idn?"; Identity("A1") gives
    // "ZORVA,LYR102,A1,1.00".
    static QString Identity(const char* serial) {
        return QStringLiteral("ZORVA,LYR102,%1,1.00").arg(serial);
    }

    // Records every message box the dialog shows and answers each with its `answer`.
    test::RecordingMessageBox box;
    std::vector<std::unique_ptr<sim::MeterSimulator>> sims;
    QList<PortInfo> ports;
    std::unique_ptr<CMeterComm> link;
    std::unique_ptr<CComTestDlg> dlg;
};

TEST_F(CommTestDialogTest, SendShowsTheReplyAfterATimerTickAndKeepsTheCommandInTheSendBox) {
    sim::MeterSimulator& meter = AddSim(Meter(9600, "A1234567"));
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Communication Settings");
    ASSERT_EQ(PortList()->count(), 1);
    EXPECT_EQ(PortList()->currentText(), "ZORVA simulator (1)");
    EXPECT_EQ(BaudList()->currentText(), "9600");
    // A stale reply, so the check below can show that sending clears the box.
    ReplyBox()->setText("old reply");

    Send("*idn?");

    // The reply comes with the timer; the box is cleared at once.
    EXPECT_EQ(ReplyBox()->text(), "");
    // The reply is not read during the click; it comes on a tick of this timer.
    EXPECT_TRUE(dlg->IsTimerRunning(10));
    // The send opened the simulator's port itself, not some other device.
    EXPECT_EQ(link->DevicePath, meter.PortName());
    EXPECT_TRUE(WaitForReply(Identity("A1234567"))) << ReplyBox()->text().toStdString();
    EXPECT_EQ(SendBox()->text(), "*idn?");
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(CommTestDialogTest, OpeningSelectsTheLinksPortAndRateEvenWhenNotTheFirst) {
    AddSim(Meter(9600, "AAAA"));
    AddSim(Meter(38400, "BBBB"));
    // The link's choice is the second port at 38400, so opening must select that entry and rate
    // instead of the first.
    MakeLink(ports[1].PortName, 38400);
    Open();

    EXPECT_EQ(link->SelectedPort, ports[1].PortName);
    EXPECT_EQ(PortList()->currentIndex(), 1);
    EXPECT_EQ(BaudList()->currentText(), "38400");
}

TEST_F(CommTestDialogTest, AReplyArrivingWhileTheOperatorTypesLeavesTheTypedText) {
    AddSim(Meter(9600, "A1234567"));
    Open();
    Send("*idn?");
    // Text typed after the send; the arriving reply must not overwrite it with the command that
    // was sent.
    SendBox()->setText(":trig:sour?");

    EXPECT_TRUE(WaitForReply(Identity("A1234567")));
    EXPECT_EQ(SendBox()->text(), ":trig:sour?");
}

TEST_F(CommTestDialogTest, TwoReplyLinesBeforeTheNextSendRunTogether) {
    // An in-memory device instead of a simulator, so the test decides exactly which reply bytes
    // arrive and when.
    auto device = std::make_unique<test::MemorySerialDevice>();
    test::MemorySerialDevice& line = *device;
    ports = {{"ttyUSB0", "USB Serial Port (ttyUSB0)"}};
    link = std::make_unique<CMeterComm>(std::move(device),
                                        std::make_unique<test::FakePortEnumerator>(ports));
    link->SelectedBaudRate = 9600;
    Open();
    Send("*idn?");
    ASSERT_TRUE(dlg->IsTimerRunning(10));

    // The line ending is not shown in the reply box, and the first line alone must appear before
    // the second is fed.
    line.feedReceived("first\r\n");
    ASSERT_TRUE(WaitForReply("first"));
    line.feedReceived("second\r\n");
    // No send comes in between, so the box is not cleared and the second line is appended with no
    // separator: "first" then "firstsecond".
    EXPECT_TRUE(WaitForReply("firstsecond")) << ReplyBox()->text().toStdString();
}

enum class Change { Port, Rate };

class CommTestDialogChangeTest : public CommTestDialogTest,
                                 public ::testing::WithParamInterface<Change> {};

TEST_P(CommTestDialogChangeTest, ChangingPortOrRateClosesThePortAndTheNextSendOpensTheNewOne) {
    AddSim(Meter(9600, "AAAA"));
    sim::MeterSimulator& b = AddSim(Meter(19200, "BBBB"));
    // The link chooses the second simulator, so the send opens that one's port.
    MakeLink(b.PortName(), 9600);
    Open();
    Send("*idn?");
    ASSERT_EQ(link->DevicePath, b.PortName());
    ASSERT_TRUE(b.WaitForReceived("*idn?", kWaitMs));

    // Port case: the first simulator's port is chosen. Rate case: the port stays and only the rate
    // list changes.
    if (GetParam() == Change::Port)
        Choose(PortList(), 0);
    else
        Choose(BaudList(), 1);

    // Either change closes the port at once and stops the reply timer; nothing reopens until the
    // next send.
    EXPECT_EQ(link->DevicePath, "");
    EXPECT_FALSE(link->HandleValid());
    EXPECT_FALSE(dlg->IsTimerRunning(10));

    Send("*idn?");
    EXPECT_TRUE(dlg->IsTimerRunning(10));
    EXPECT_TRUE(WaitForReply(Identity(GetParam() == Change::Port ? "AAAA" : "BBBB")))
        << ReplyBox()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CommTestDialogChangeTest,
                         ::testing::Values(Change::Port, Change::Rate));

TEST_F(CommTestDialogTest, SearchNamesTheMeterOfEachPortAndChoosingItsPortChoosesItsRate) {
    sim::SimConfig silent = Meter(9600, "NONE");
    // A silent simulator never answers, so its port is reported with "?".
    silent.silent = true;
    AddSim(silent);
    sim::MeterSimulator& meter = AddSim(Meter(38400, "S38400"));
    Open();
    box.answer = IDOK;

    // The windows keep being served while the search runs.
    int ticks = 0;
    // The click returns only when the search has ended; a tick counted during it shows events were
    // processed while the search ran.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    Button(IDC_COM_SEARCH)->click();
    ticker.stop();

    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].text, "Send \"*idn?\" to all ports?");
    EXPECT_EQ(box.shown[0].type & 0xF, MB_OKCANCEL);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(CComTestDlg::PortsSearched);
    ASSERT_EQ(PortList()->count(), 2);
    // A port with no answer gets "-?" appended; one that answered gets "-" and the fields of its
    // identity joined by "-".
    EXPECT_EQ(PortList()->itemText(0), "ZORVA simulator (1)-?");
    EXPECT_EQ(PortList()->itemText(1), "ZORVA simulator (2)-ZORVA-LYR102-S38400");
    EXPECT_EQ(PortList()->currentIndex(), 0);
    EXPECT_EQ(BaudList()->currentText(), "9600");
    EXPECT_EQ(link->DevicePath, "") << "the search leaves the port closed";

    // Choosing the port that answered switches the rate list to the rate it answered at.
    Choose(PortList(), 1);
    EXPECT_EQ(BaudList()->currentText(), "38400");

    // The operator confirms the meter's port and rate; the next run opens them.
    Button(IDOK_BUTTON)->click();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(link->SelectedPort, meter.PortName());
    EXPECT_EQ(link->SelectedBaudRate, 38400u);
}

TEST_F(CommTestDialogTest, SearchShowsThePortAndRateItTriesAndCancelEndsIt) {
    // Silent meters: each port takes every rate's full wait, time enough to watch and cancel.
    for (const char* serial : {"N1", "N2", "N3"}) {
        sim::SimConfig silent = Meter(9600, serial);
        silent.silent = true;
        AddSim(silent);
    }
    Open();
    box.answer = IDOK;
    QStringList labels;
    QTimer watcher;
    // Polls the progress box every 5 ms while the search runs inside the click, recording each
    // distinct label it shows.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* progress = dlg->SearchProgress();
        if (progress == nullptr) return;
        if (!labels.contains(progress->labelText())) {
            labels << progress->labelText();
            // A look at the box by eye, once it names the second rate.
            const QString shots = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
            if (!shots.isEmpty() && progress->labelText().contains("19200"))
                progress->grab().save(shots + "/search-progress.png");
        }
        // Cancelled as the operator does, once the second port is being tried.
        if (progress->labelText().contains(ports[1].PortName)) progress->cancel();
    });
    watcher.start(5);
    Button(IDC_COM_SEARCH)->click();
    watcher.stop();

    EXPECT_TRUE(labels.contains(QString("Trying %1 at 9600 baud...").arg(ports[0].PortName)))
        << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QString("Trying %1 at 19200 baud...").arg(ports[0].PortName)))
        << labels.join('|').toStdString();
    EXPECT_EQ(dlg->SearchProgress(), nullptr);
    EXPECT_FALSE(CComTestDlg::PortsSearched);
    // The first port was searched, the second was stopped in, the third never reached.
    EXPECT_EQ(PortColumn(link->Ports, &PortRecord::FoundDescriptor), QStringList({"?", " ", " "}));
    EXPECT_TRUE(sims[2]->Received().isEmpty());
    EXPECT_EQ(link->DevicePath, "") << "the search leaves the port closed";
}

TEST_F(CommTestDialogTest, RefreshAfterASearchShowsThePlainDescriptionsAndTheLinkRate) {
    AddSim(Meter(19200, "B19200"));
    // The link's rate, 115200, differs from the simulator's 19200, so the rate that Refresh brings
    // back can be told apart from the one the search found.
    MakeLink(ports[0].PortName, 115200);
    Open();
    Button(IDC_COM_SEARCH)->click();
    ASSERT_EQ(PortList()->itemText(0), "ZORVA simulator (1)-ZORVA-LYR102-B19200");
    ASSERT_EQ(BaudList()->currentText(), "19200");

    Button(IDC_COM_REFRESH)->click();

    EXPECT_FALSE(CComTestDlg::PortsSearched);
    EXPECT_EQ(PortList()->itemText(0), "ZORVA simulator (1)");
    EXPECT_EQ(PortColumn(link->Ports, &PortRecord::FoundDescriptor), QStringList{" "});
    EXPECT_EQ(BaudList()->currentText(), "115200");
}

TEST_F(CommTestDialogTest, SearchNotConfirmedProbesNothing) {
    sim::MeterSimulator& meter = AddSim(Meter(9600, "A1"));
    Open();
    // Declining the question must leave every port unprobed and every descriptor " ".
    box.answer = IDCANCEL;

    Button(IDC_COM_SEARCH)->click();

    EXPECT_EQ(box.shown.size(), 1);
    EXPECT_EQ(PortList()->itemText(0), "ZORVA simulator (1)");
    EXPECT_EQ(PortColumn(link->Ports, &PortRecord::FoundDescriptor), QStringList{" "});
    EXPECT_TRUE(meter.Received().isEmpty());
}

// `name` becomes the suffix of the test's name through the generator at the instantiation below.
struct OpenFailureCase {
    const char* name;
    QList<PortInfo> ports;
};

class CommTestDialogOpenFailureTest : public CommTestDialogTest,
                                      public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(CommTestDialogOpenFailureTest, SendReportsTheFailedOpenAndOkKeepsTheLinkChoiceWithoutPorts) {
    // NoPorts lists nothing; VanishedPort lists a port with no device behind it. In both the
    // send's open fails.
    ports = GetParam().ports;
    MakeLink("ttyS3", 19200);
    Open();
    ReplyBox()->setText("old reply");

    Send("*idn?");

    EXPECT_EQ(box.Texts(), QStringList{"Failed to open COM port."});
    EXPECT_EQ(ReplyBox()->text(), "");
    EXPECT_EQ(link->DevicePath, "");
    EXPECT_FALSE(dlg->IsTimerRunning(10));

    Button(IDOK_BUTTON)->click();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    // Checked only with an empty list, where OK has no entry to take a choice from and keeps the
    // link's own port and rate.
    if (ports.isEmpty()) {
        EXPECT_EQ(link->SelectedPort, "ttyS3");
        EXPECT_EQ(link->SelectedBaudRate, 19200u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommTestDialogOpenFailureTest,
    ::testing::Values(OpenFailureCase{"NoPorts", {}},
                      OpenFailureCase{"VanishedPort", {{"ttyLyrGone9", "Gone (ttyLyrGone9)"}}}),
    [](const auto& c) { return std::string(c.param.name); });

enum class Focus { PortList, BaudList, OkButton, RefreshButton, SearchButton };

class CommTestDialogEnterTest : public CommTestDialogTest,
                                public ::testing::WithParamInterface<Focus> {};

TEST_P(CommTestDialogEnterTest, EnterOutsideTheSendBoxNeitherSendsNorCloses) {
    sim::MeterSimulator& meter = AddSim(Meter(9600, "A1"));
    Open();
    SendBox()->setText("*idn?");
    QWidget* target = nullptr;
    switch (GetParam()) {
        case Focus::PortList:
            target = PortList();
            break;
        case Focus::BaudList:
            target = BaudList();
            break;
        case Focus::OkButton:
            target = Button(IDOK_BUTTON);
            break;
        case Focus::RefreshButton:
            target = Button(IDC_COM_REFRESH);
            break;
        case Focus::SearchButton:
            target = Button(IDC_COM_SEARCH);
            break;
    }
    target->setFocus();
    ASSERT_EQ(dlg->focusWidget(), target);

    // Both Return and Enter are sent; the wait after them lets any handling they queued run before
    // the checks.
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter);
    QTest::qWait(100);

    // -1: neither OK nor Cancel ended the dialog.
    EXPECT_EQ(dlg->ModalResult(), -1);
    EXPECT_EQ(link->DevicePath, "");
    EXPECT_TRUE(box.shown.isEmpty());
    EXPECT_TRUE(meter.Received().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CommTestDialogEnterTest,
                         ::testing::Values(Focus::PortList, Focus::BaudList, Focus::OkButton,
                                           Focus::RefreshButton, Focus::SearchButton));

TEST_F(CommTestDialogTest, EnterInTheSendBoxSends) {
    sim::MeterSimulator& meter = AddSim(Meter(9600, "A1"));
    Open();
    SendBox()->setText("*idn?");
    SendBox()->setFocus();

    // Return in the send box sends the command and leaves the dialog open.
    QTest::keyClick(SendBox(), Qt::Key_Return);

    EXPECT_TRUE(meter.WaitForReceived("*idn?", kWaitMs));
    EXPECT_TRUE(WaitForReply(Identity("A1")));
    EXPECT_EQ(dlg->ModalResult(), -1);
}

TEST_F(CommTestDialogTest, OpeningClosesAPortLeftOpenAndEndingClosesTheDialogsPort) {
    AddSim(Meter(9600, "A1"));
    MakeLink(ports[0].PortName, 9600);
    // A port left open before the dialog exists; opening the dialog must close it.
    ASSERT_TRUE(link->OpenPort(ports[0].PortName, 9600));
    Open();
    EXPECT_EQ(link->DevicePath, "");
    EXPECT_FALSE(link->HandleValid());

    Send("*idn?");
    ASSERT_TRUE(link->HandleValid());
    Button(IDC_COM_CANCEL)->click();
    EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
    // Destroying the dialog closes the port its send opened and stops its timer.
    dlg->DestroyWindow();

    EXPECT_FALSE(link->HandleValid());
    EXPECT_FALSE(dlg->IsTimerRunning(10));
}

// The button that ends the dialog, and whether that ending must write the choice to the link.
struct EndCase {
    int button;
    bool confirms;
};

class CommTestDialogEndTest : public CommTestDialogTest,
                              public ::testing::WithParamInterface<EndCase> {};

TEST_P(CommTestDialogEndTest, OnlyOkConfirmsTheChosenPortAndRate) {
    AddSim(Meter(9600, "A1"));
    AddSim(Meter(9600, "B1"));
    MakeLink(ports[0].PortName, 9600);
    Open();
    Choose(PortList(), 1);
    // The second port and the fourth rate, 115200; only OK writes them to the link, and Cancel
    // leaves the first port at 9600.
    Choose(BaudList(), 3);

    Button(GetParam().button)->click();

    EXPECT_EQ(dlg->ModalResult(), GetParam().confirms ? IDOK : IDCANCEL);
    EXPECT_EQ(link->SelectedPort, ports[GetParam().confirms ? 1 : 0].PortName);
    EXPECT_EQ(link->SelectedBaudRate, GetParam().confirms ? 115200u : 9600u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommTestDialogEndTest,
                         ::testing::Values(EndCase{IDOK_BUTTON, true},
                                           EndCase{IDC_COM_CANCEL, false}));

}  // namespace
}  // namespace lyr
