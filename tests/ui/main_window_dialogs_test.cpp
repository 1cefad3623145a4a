// The three secondary dialogs as the main window opens them: from its menu bar and its context
// menu, modally, with the settings copied in and out.

#include <functional>
#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "link/meter_comm.h"
#include "support/main_window_fixture.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/set_dialog.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lyr {
namespace {

// Runs `act` on the first modal dialog of type T to appear, from the event loop of its DoModal.
template <typename T>
class WhenModal {
  public:
    // Polls every 20 ms for the application's active modal widget; because the timer also fires
    // inside the nested event loop of a modal dialog, the object must be built before the call
    // that opens the dialog, since that call returns only once the dialog has ended.
    explicit WhenModal(std::function<void(T&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* dlg = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before `m_act` runs, so an action that closes the dialog or opens
                // another modal widget is never run a second time.
                m_poll.stop();
                m_seen = true;
                m_act(*dlg);
            }
        });
        m_poll.start(20);
    }
    // Stays false when no modal widget of type T appeared while this object lived, for instance
    // when the menu item opened nothing.
    [[nodiscard]] bool Seen() const { return m_seen; }

  private:
    std::function<void(T&)> m_act;
    QTimer m_poll;
    bool m_seen = false;
};

class MainWindowDialogsTest : public test::MainWindowTest {
  protected:
    // Opening the dialog of menu item `menu`, ended by `end`.
    template <typename Dialog>
    std::function<void()> EndingWith(unsigned menu, std::function<void(Dialog&)> end) {
        // The WhenModal lives across the whole trigger, which returns only after the dialog it
        // opened has ended, so Seen() is final on the next line.
        return [this, menu, end] {
            WhenModal<Dialog> answer(end);
            Dlg().FindMenuItem(menu)->trigger();
            EXPECT_TRUE(answer.Seen());
        };
    }
    // Static so the directory outlives every test in the suite; the variable is set before any
    // test starts a simulator.
    static void SetUpTestSuite() {
        // The simulator publishes its port where no other test's discovery looks.
        static QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
};

struct Shown {
    QString title;
    QString version;
};

TEST_F(MainWindowDialogsTest, VersionDialogFromTheMenuAndTheContextMenuShowsTitleAndVersion) {
    WriteSettings();
    OpenWindow();
    QList<Shown> shown;
    // Each opening ends with OK, so both routes leave the window in the same state and add exactly
    // one entry.
    auto record = [&shown](CAboutDlg& about) {
        shown.append({about.windowTitle(), about.GetDlgItemText(IDC_ABOUT_VERSION)});
        about.GetButton(IDOK_BUTTON)->click();
    };

    {
        WhenModal<CAboutDlg> answer(record);
        Dlg().FindMenuItem(ID_MENU_ABOUT)->trigger();
        EXPECT_TRUE(answer.Seen());
    }
    {
        WhenModal<CAboutDlg> answer(record);
        // The context menu offers the version item first; choose it as the operator does.
        QTimer::singleShot(50, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_FALSE(menu->actions().isEmpty());
            EXPECT_EQ(menu->actions().first()->text(), "Version Information LyrLogger(&A)...");
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at(20, 20);
        // The point (20, 20) is in the window's coordinates; the global position is derived from
        // it, as for a real right click.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Dlg().mapToGlobal(at));
        QApplication::sendEvent(&Dlg(), &event);
        // The dialog arrives through the popup and the timer, so the test waits up to 5000 ms for
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Seen(); }, 5000));
    }

    // One entry per route: the menu bar, then the context menu.
    ASSERT_EQ(shown.size(), 2);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.title, "Version Information");
        EXPECT_EQ(s.version, LYR_PROJECT_VERSION);
    }
}

// How a dialog is left: its OK button, its Cancel button, or the window's close box. The settings
// suite uses only the first two.
enum class End { Ok, Cancel, CloseBox };

class MainWindowCommTestTest : public MainWindowDialogsTest,
                               public ::testing::WithParamInterface<End> {};

// Settings and link start out disagreeing (ttyOld at 4800 against the simulator's port at 38400),
// so whichever way the dialog ends, settings equal to the link afterwards can only come from the
// link.
TEST_P(MainWindowCommTestTest, HoweverTheCommTestDialogEndsTheSettingsTakeTheLinksPortAndRate) {
    sim::SimConfig config;
    config.baudRate = 38400;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings();  // the simulator's port at 38400
    OpenWindow();
    Dlg().Settings().ComNo = "ttyOld";
    Dlg().Settings().BaudRate = 4800;
    CMeterComm& link = TheMeterComm();

    WhenModal<CComTestDlg> answer([](CComTestDlg& dlg) {
        QComboBox* rates = dlg.GetComboBox(IDC_COM_BAUD_LIST);
        EXPECT_EQ(rates->currentText(), "38400");
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as an
        // operator's choice would raise it.
        rates->setCurrentIndex(1);  // 19200, confirmed by OK only
        emit rates->activated(1);
        switch (GetParam()) {
            case End::Ok:
                dlg.GetButton(IDOK_BUTTON)->click();
                break;
            case End::Cancel:
                dlg.GetButton(IDC_COM_CANCEL)->click();
                break;
            case End::CloseBox:
                dlg.close();
                break;
        }
    });
    Dlg().FindMenuItem(ID_MENU_COMM_TEST)->trigger();

    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(link.SelectedPort, m_sim->PortName());
    // Worked out: OK takes the 19200 chosen in the dialog; Cancel and the close box keep the 38400
    // the link had.
    EXPECT_EQ(link.SelectedBaudRate, GetParam() == End::Ok ? 19200u : 38400u);
    EXPECT_EQ(Dlg().Settings().ComNo, link.SelectedPort);
    EXPECT_EQ(Dlg().Settings().BaudRate, static_cast<int>(link.SelectedBaudRate));
    // The link's port is expected closed again once the dialog has ended.
    EXPECT_FALSE(link.HandleValid());
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowCommTestTest,
                         ::testing::Values(End::Ok, End::Cancel, End::CloseBox));

class MainWindowSettingsTest : public MainWindowDialogsTest,
                               public ::testing::WithParamInterface<End> {};

// Link at 115200 and settings at 19200 differ, so the checks show which way the rate flows: OK
// gives both 19200, Cancel leaves each as it was.
TEST_P(MainWindowSettingsTest, SettingsDialogCopiesBackOnlyOnOkWithTheLinksPortAndRate) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"FILTER", "FilterEnable", "0"}, {"FILTER", "FilterTime", "40"}});
    OpenWindow();
    CMeterComm& link = TheMeterComm();
    link.SelectedBaudRate = 115200;  // as a communication test may have left it
    Dlg().Settings().BaudRate = 19200;

    WhenModal<CSetDialog> answer([](CSetDialog& dlg) {
        EXPECT_EQ(dlg.GetEdit(IDC_SET_FILTER_TIME)->text(), "40");
        // The defaults written by WriteSettings are expected to leave the data-number box ticked;
        // the date and filter boxes are clicked, the filter time is typed over.
        EXPECT_TRUE(dlg.GetCheckBox(IDC_SET_DATA_NUMBER)->isChecked());
        dlg.GetCheckBox(IDC_SET_DATE)->click();
        dlg.GetCheckBox(IDC_SET_FILTER_ENABLE)->click();
        dlg.GetEdit(IDC_SET_FILTER_TIME)->setText("300");
        if (GetParam() == End::Ok)
            dlg.GetButton(IDOK_BUTTON)->click();
        else
            dlg.GetButton(IDCANCEL_BUTTON)->click();
    });
    Dlg().FindMenuItem(ID_MENU_SETTINGS)->trigger();

    ASSERT_TRUE(answer.Seen());
    const CSettingData& settings = Dlg().Settings();
    if (GetParam() == End::Ok) {
        EXPECT_TRUE(settings.SaveDate);
        EXPECT_TRUE(settings.FilterEnable);
        EXPECT_EQ(settings.FilterTime, 300);
        EXPECT_EQ(settings.ComNo, m_sim->PortName());
        EXPECT_EQ(settings.BaudRate, 19200) << "OK confirms the settings' rate on the link";
        EXPECT_EQ(link.SelectedBaudRate, 19200u);
    } else {
        EXPECT_FALSE(settings.SaveDate);
        EXPECT_FALSE(settings.FilterEnable);
        EXPECT_EQ(settings.FilterTime, 40);
        EXPECT_EQ(settings.BaudRate, 19200);
        EXPECT_EQ(link.SelectedBaudRate, 115200u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowSettingsTest, ::testing::Values(End::Ok, End::Cancel));

// A configured port that is absent today (its adapter unplugged) stays configured through
// either dialog unless the operator confirms another port in Communication Settings: their
// port lists fall back to the first port present, which must not become tomorrow's port.
TEST_F(MainWindowDialogsTest, AnAbsentConfiguredPortSurvivesTheDialogsUnlessAnotherIsConfirmed) {
    // The configured port's name; only the simulator's port is present.
    const QString absent = QStringLiteral("ttyUSB97");
    ASSERT_TRUE(StartSimulator());  // the one port present
    WriteSettings({{"COMM", "ComNo", absent}});
    OpenWindow();
    CMeterComm& link = TheMeterComm();
    ASSERT_EQ(link.SelectedPort, absent);

    // The cases run in order on one window, each starting from where the last left the port; the
    // case that confirms the present port comes last because after it the absent port is no longer
    // configured.
    const struct Case {
        const char* name;
        std::function<void()> open;
        QString expected;
    } cases[] = {
        {"settings OK",
         EndingWith<CSetDialog>(ID_MENU_SETTINGS,
                                [](CSetDialog& d) { d.GetButton(IDOK_BUTTON)->click(); }),
         absent},
        {"communication cancelled",
         EndingWith<CComTestDlg>(ID_MENU_COMM_TEST,
                                 [](CComTestDlg& d) { d.GetButton(IDC_COM_CANCEL)->click(); }),
         absent},
        {"communication closed",
         EndingWith<CComTestDlg>(ID_MENU_COMM_TEST, [](CComTestDlg& d) { d.close(); }), absent},
        {"communication OK on the port present",
         EndingWith<CComTestDlg>(ID_MENU_COMM_TEST,
                                 [](CComTestDlg& d) { d.GetButton(IDOK_BUTTON)->click(); }),
         m_sim->PortName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks until the dialog has ended, so the checks below see the window after it.
        c.open();
        EXPECT_EQ(Dlg().Settings().ComNo, c.expected);
        EXPECT_EQ(link.SelectedPort, c.expected);
    }
}

// The fields the window hands to the settings dialog and takes back after OK (the port and the
// rate come from the link, above).
struct ExchangedFields {
    // Defaults are the baseline the tests vary one field from; FilterTime starts at 100, Decimal
    // and Separator are list indices.
    bool SaveDataIndex = false;
    bool SaveDate = false;
    bool SaveTime = false;
    bool SaveJudge = false;
    bool SaveTemp = false;
    bool FilterEnable = false;
    int FilterTime = 100;
    int Decimal = 0;
    int Separator = 0;
    // Compares all nine fields, so EXPECT_EQ reports a mismatch in any of them through PrintTo.
    bool operator==(const ExchangedFields&) const = default;
};

void PrintTo(const ExchangedFields& f, std::ostream* os) {
    *os << "{index " << f.SaveDataIndex << " date " << f.SaveDate << " time " << f.SaveTime
        << " judge " << f.SaveJudge << " temp " << f.SaveTemp << " filter " << f.FilterEnable << " "
        << f.FilterTime << " ms, decimal " << f.Decimal << " separator " << f.Separator << "}";
}

void ToSettings(const ExchangedFields& f, CSettingData& s) {
    s.SaveDataIndex = f.SaveDataIndex;
    s.SaveDate = f.SaveDate;
    s.SaveTime = f.SaveTime;
    s.SaveJudge = f.SaveJudge;
    s.SaveTemp = f.SaveTemp;
    s.FilterEnable = f.FilterEnable;
    s.FilterTime = f.FilterTime;
    s.Decimal = f.Decimal;
    s.Separator = f.Separator;
}

ExchangedFields FromSettings(const CSettingData& s) {
    // Aggregate initialisation, so the order here must follow the order of the members.
    return {s.SaveDataIndex, s.SaveDate,   s.SaveTime, s.SaveJudge, s.SaveTemp,
            s.FilterEnable,  s.FilterTime, s.Decimal,  s.Separator};
}

// What the dialog's controls show.
ExchangedFields FromControls(CSetDialog& dlg) {
    const auto ticked = [&dlg](int id) { return dlg.GetCheckBox(id)->isChecked(); };
    // Same member order as the struct; a filter time that is not a number reads as 0 through
    // toInt.
    return {ticked(IDC_SET_DATA_NUMBER),
            ticked(IDC_SET_DATE),
            ticked(IDC_SET_TIME),
            ticked(IDC_SET_JUDGE),
            ticked(IDC_SET_TEMPERATURE),
            ticked(IDC_SET_FILTER_ENABLE),
            dlg.GetEdit(IDC_SET_FILTER_TIME)->text().toInt(),
            dlg.GetComboBox(IDC_SET_DECIMAL_LIST)->currentIndex(),
            dlg.GetComboBox(IDC_SET_SEPARATOR_LIST)->currentIndex()};
}

// Sets the controls as the operator does: clicks, typing, choices from the lists.
void ToControls(const ExchangedFields& f, CSetDialog& dlg) {
    const auto tick = [&dlg](int id, bool on) {
        // Clicked only when the box differs, so each change goes through the box's own signals, as
        // an operator's click would.
        if (dlg.GetCheckBox(id)->isChecked() != on) dlg.GetCheckBox(id)->click();
    };
    tick(IDC_SET_DATA_NUMBER, f.SaveDataIndex);
    tick(IDC_SET_DATE, f.SaveDate);
    tick(IDC_SET_TIME, f.SaveTime);
    tick(IDC_SET_JUDGE, f.SaveJudge);
    tick(IDC_SET_TEMPERATURE, f.SaveTemp);
    tick(IDC_SET_FILTER_ENABLE, f.FilterEnable);
    dlg.GetEdit(IDC_SET_FILTER_TIME)->setText(QString::number(f.FilterTime));
    const auto choose = [&dlg](int id, int index) {
        QComboBox* list = dlg.GetComboBox(id);
        list->setCurrentIndex(index);
        // Emitted by hand because setCurrentIndex does not emit activated.
        emit list->activated(index);
    };
    choose(IDC_SET_DECIMAL_LIST, f.Decimal);
    choose(IDC_SET_SEPARATOR_LIST, f.Separator);
}

// Each field alone differs from the others' values, in each direction: a field handed to (or
// taken from) the wrong member of the dialog shows up as two wrong fields.
TEST_F(MainWindowDialogsTest, SettingsDialogShowsAndReturnsEveryFieldInItsOwnPlace) {
    WriteSettings();
    OpenWindow();
    // Each case changes exactly one field from `others`; for example "Separator" gives {Separator
    // = 2}, every other field at its default.
    const struct {
        const char* field;
        std::function<void(ExchangedFields&)> change;
    } cases[] = {
        {"SaveDataIndex", [](ExchangedFields& f) { f.SaveDataIndex = true; }},
        {"SaveDate", [](ExchangedFields& f) { f.SaveDate = true; }},
        {"SaveTime", [](ExchangedFields& f) { f.SaveTime = true; }},
        {"SaveJudge", [](ExchangedFields& f) { f.SaveJudge = true; }},
        {"SaveTemp", [](ExchangedFields& f) { f.SaveTemp = true; }},
        {"FilterEnable", [](ExchangedFields& f) { f.FilterEnable = true; }},
        {"FilterTime", [](ExchangedFields& f) { f.FilterTime = 750; }},
        {"Decimal", [](ExchangedFields& f) { f.Decimal = 1; }},
        {"Separator", [](ExchangedFields& f) { f.Separator = 2; }},
    };
    // The semicolon: OK refuses a decimal comma beside the comma separator.
    const ExchangedFields others{.Separator = 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ExchangedFields changed = others;
        c.change(changed);

        // First half: the window holds the changed fields, the dialog is opened and cancelled, and
        // what its controls showed is kept.
        ToSettings(changed, Dlg().Settings());
        ExchangedFields shown;
        {
            WhenModal<CSetDialog> look([&shown](CSetDialog& dlg) {
                shown = FromControls(dlg);
                dlg.GetButton(IDCANCEL_BUTTON)->click();
            });
            Dlg().FindMenuItem(ID_MENU_SETTINGS)->trigger();
            ASSERT_TRUE(look.Seen());
        }
        EXPECT_EQ(shown, changed) << "window to dialog";

        // Second half: the window is put back to `others`, so any changed field that comes back
        // after OK can only come from the dialog's controls.
        ToSettings(others, Dlg().Settings());
        {
            WhenModal<CSetDialog> choose([&changed](CSetDialog& dlg) {
                ToControls(changed, dlg);
                dlg.GetButton(IDOK_BUTTON)->click();
            });
            Dlg().FindMenuItem(ID_MENU_SETTINGS)->trigger();
            ASSERT_TRUE(choose.Seen());
        }
        // A field written to the wrong setting shows up here as two fields that differ from
        // `changed`.
        EXPECT_EQ(FromSettings(Dlg().Settings()), changed) << "dialog to window";
    }
}

}  // namespace
}  // namespace lyr
