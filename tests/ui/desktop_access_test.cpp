// The windows as a keyboard user and a screen-reader user meet them, and the program in another
// language: every control is named in the accessibility tree (names unique within a window), TAB
// reaches every control, the desktop's keys work (Ctrl+Q, F1, Escape), a new reading is announced
// with its judgement and number, and the log and the settings file are the same in every
// language.

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>

#include "readings/reading_log.h"
#include "res/catalogues.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/translation.h"
#include "res/version.h"
#include "support/main_window_fixture.h"
#include "support/two_port_link.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/framework/live_region.h"
#include "ui/lyr_sample_app.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"
#include "ui/set_dialog.h"

namespace lyr {
namespace {

using test::WaitUntil;

QString AccessibleText(QWidget* w, QAccessible::Text t) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface != nullptr ? iface->text(t) : QString();
}

// The label that names `w` in the accessibility tree (its Label relation: a static whose buddy
// it is), or nullptr.
QWidget* LabelOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface == nullptr) return nullptr;
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? nullptr : qobject_cast<QWidget*>(labels.first().first->object());
}

// What a screen reader calls a control: its name, or for a list whose name is its current entry
// (as Qt has it on Linux), the text of its label without the colon.
QString PresentedName(QWidget* w) {
    if (qobject_cast<QComboBox*>(w) != nullptr) {
        QWidget* label = LabelOf(w);
        if (label == nullptr) return {};
        return AccessibleText(label, QAccessible::Name)
            .remove(QRegularExpression(QStringLiteral("[:\\x{FF1A}\\s]+$")));
    }
    return AccessibleText(w, QAccessible::Name).remove(u'&').trimmed();
}

bool IsInteractive(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) != nullptr ||
           qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QAbstractItemView*>(w) != nullptr ||
           qobject_cast<const QGraphicsView*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// The visible controls of a window that a screen reader presents: everything that takes input
// or shows text. A picture alone (the version dialog's icon) is decoration.
QList<QWidget*> PresentedControls(CDialog& dlg) {
    QList<QWidget*> controls;
    for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || qobject_cast<QMenuBar*>(w) != nullptr) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        if (label != nullptr && label->text().isEmpty()) continue;
        controls.append(w);
    }
    return controls;
}

// The visible controls of a window laid out in panes (the Readings window): every input, view
// and text at any depth, except the parts of a view (its headers, scroll bars, viewport).
QList<QWidget*> PresentedDescendants(QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        bool part = false;
        for (QWidget* p = w->parentWidget(); p != &window && p != nullptr; p = p->parentWidget())
            part = part || qobject_cast<QAbstractScrollArea*>(p) != nullptr ||
                   qobject_cast<QAbstractSpinBox*>(p) != nullptr;
        if (part) continue;
        const auto* label = qobject_cast<QLabel*>(w);
        if ((label != nullptr && !label->text().isEmpty()) || IsInteractive(w)) controls.append(w);
    }
    return controls;
}

// Every presented control has a name; the names are unique within the window (a label that
// names its control, its buddy, shares that control's name and is not counted twice). Inputs
// without a caption of their own (edits, lists) are named, never by an empty string.
void ExpectNamedControls(QWidget& dlg, const QList<QWidget*>& controls) {
    QMap<QString, QWidget*> byName;
    for (QWidget* w : controls) {
        const QString name = PresentedName(w);
        const QByteArray what = w->metaObject()->className();
        EXPECT_FALSE(name.isEmpty()) << what.constData() << " without an accessible name";
        // A radio button is one to a screen reader too, not a check box.
        if (qobject_cast<QRadioButton*>(w) != nullptr) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->role(), QAccessible::RadioButton)
                << name.toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->buddy() != nullptr)
            continue;
        const QString key = name.toCaseFolded();
        EXPECT_FALSE(byName.contains(key)) << "two controls named \"" << name.toStdString()
                                           << "\" in " << dlg.windowTitle().toStdString();
        byName.insert(key, w);
    }
    // The window is named too (its title).
    EXPECT_FALSE(AccessibleText(&dlg, QAccessible::Name).isEmpty());
}

void ExpectNamedControls(CDialog& dlg) { ExpectNamedControls(dlg, PresentedControls(dlg)); }

// TAB from the first control visits every enabled visible input once (a radio group at one of
// its buttons) and comes back round, in the order of `chain`.
void ExpectTabReachesEveryControl(QWidget& dlg, const QList<QWidget*>& chain) {
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QList<QWidget*> expected;
    for (QWidget* w : chain) {
        if (!w->isVisible() || !w->isEnabled() || !IsInteractive(w)) continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // The group's stop: its checked button, else its first.
            if (!(radio->focusPolicy() & Qt::TabFocus)) continue;
        }
        expected.append(w);
    }
    ASSERT_FALSE(expected.isEmpty());
    expected.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == expected.first(); }, 2000));
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 1; i <= expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    EXPECT_EQ(visited.last(), expected.first()) << "TAB does not come back round";
    visited.removeLast();
    EXPECT_EQ(visited, expected);
    for (QWidget* w : expected)
        EXPECT_TRUE(visited.contains(w)) << "TAB never reaches " << PresentedName(w).toStdString();
}

void ExpectTabReachesEveryControl(CDialog& dlg) {
    ExpectTabReachesEveryControl(dlg, dlg.TabChain());
}

class Languages : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const QString language = QString::fromLatin1(GetParam());
        if (language == u"en")
            RemoveTranslations();
        else
            ASSERT_EQ(InstallTranslations(QLocale(language)), language);
    }
    void TearDown() override { RemoveTranslations(); }
};

TEST_P(Languages, SecondaryDialogsAreNamedReachableByTabAndEscapeClosesThem) {
    auto link = test::MakeTwoPortLink();
    // Each dialog made anew for each check: Escape ends it.
    const std::function<std::unique_ptr<CDialog>()> makers[] = {
        [&] { return std::make_unique<CSetDialog>(nullptr, *link); },
        [&] { return std::make_unique<CComTestDlg>(nullptr, *link); },
        [] { return std::make_unique<CAboutDlg>(); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<CDialog> dlg = make();
        ASSERT_TRUE(dlg->Create());
        SCOPED_TRACE(dlg->windowTitle().toStdString());
        ExpectNamedControls(*dlg);
        ExpectTabReachesEveryControl(*dlg);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
        EXPECT_FALSE(dlg->isVisible());
        dlg->DestroyWindow();
    }
}

// The Readings window, a secondary window of panes rather than a dialog template: every control
// named (each figure of the statistics by its caption) and described where its caption does not
// say what it does, TAB through chart, Follow, Save Chart and table (and out of the table, not
// from cell to cell), the chart zoomed and panned from the keyboard, the judgement as a shape and
// a word beside its colour, and Escape closes the window.
TEST_P(Languages, ReadingsWindowIsNamedReachableByTabAndEscapeClosesIt) {
    CReadingLog log;
    log.Start(1'700'000'000'000);
    const struct {
        const char* value;
        const char* judge;
    } readings[] = {{"+1.0000E+00", "IN"}, {"+2.5000E+00", "HI"}, {"-0.5000E+00", "LO"}};
    quint32 number = 0;
    for (const auto& r : readings) {
        ++number;
        log.Add(1'700'000'000'000 + 500 * number, QString::fromLatin1(r.value),
                QString::fromLatin1(r.judge), QString(), true, number);
    }
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();

    ExpectNamedControls(w, PresentedDescendants(w));
    QWidget* chart = w.ChartView();
    QWidget* follow = w.FollowBox();
    QWidget* save = nullptr;
    QWidget* report = nullptr;
    QWidget* open = nullptr;
    for (auto* b : w.findChildren<QPushButton*>()) {
        if (b->text() == LoadString(IDS_SAVE_CHART)) save = b;
        if (b->text() == LoadString(IDS_SAVE_REPORT)) report = b;
        if (b->text() == LoadString(IDS_OPEN_LOG)) open = b;
    }
    ASSERT_NE(save, nullptr);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(open, nullptr);
    ExpectTabReachesEveryControl(w, {chart, follow, open, report, save, w.LowerLimitEdit(),
                                     w.UpperLimitEdit(), w.BinsBox(), w.Table()});
    for (const auto& [control, description] :
         {std::pair<QWidget*, unsigned>{chart, IDS_ACC_CHART_DESC},
          {follow, IDS_ACC_FOLLOW_DESC},
          {save, IDS_ACC_SAVE_CHART_DESC},
          {w.Table(), IDS_ACC_READINGS_TABLE_DESC}}) {
        EXPECT_EQ(AccessibleText(control, QAccessible::Description), LoadString(description))
            << PresentedName(control).toStdString();
    }
    // Each figure of the statistics is named by its caption, whatever it shows.
    ASSERT_EQ(w.StatisticLabels().size(), std::size_t{IDS_STAT_TIME_LEFT - IDS_STAT_COUNT + 1});
    EXPECT_EQ(PresentedName(w.StatisticLabels()[IDS_STAT_MEAN - IDS_STAT_COUNT]),
              LoadString(IDS_STAT_MEAN).remove(QRegularExpression(QStringLiteral("[:\\s]+$"))));

    // The judgement is a word in the table, beside its colour...
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = w.Model()->index(row, CReadingsModel::ColJudge);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromLatin1(readings[row].judge));
        EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid());
    }
    // ...and a shape and a named legend entry in the chart: no two judgements share a shape.
    // The points are drawn from each series' marker image, so the images differ, not only the
    // shapes the series are told of.
    QList<int> shapes;
    QList<QImage> markers;
    for (QAbstractSeries* series : w.ChartView()->chart()->series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(series);
        if (scatter == nullptr) continue;
        EXPECT_FALSE(scatter->name().isEmpty());
        EXPECT_FALSE(shapes.contains(scatter->markerShape())) << scatter->name().toStdString();
        shapes.append(scatter->markerShape());
        const QImage alpha = scatter->lightMarker().convertToFormat(QImage::Format_Alpha8);
        EXPECT_FALSE(markers.contains(alpha)) << scatter->name().toStdString();
        markers.append(alpha);
    }
    EXPECT_EQ(shapes.size(), 3);

    // The chart's keys: plus zooms in (and stops following), the arrows pan, Home follows again.
    auto* axis = qobject_cast<QValueAxis*>(w.ChartView()->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    chart->setFocus(Qt::TabFocusReason);
    const double span = axis->max() - axis->min();
    QTest::keyClick(chart, Qt::Key_Plus);
    EXPECT_LT(axis->max() - axis->min(), span);
    EXPECT_FALSE(w.FollowBox()->isChecked());
    const double left = axis->min();
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_GT(axis->min(), left);
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_TRUE(w.FollowBox()->isChecked());

    // Escape closes it from any of its controls, the table included.
    w.Table()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Table(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(Languages, CommunicationDialogTakesTheFocusAtEveryControlAndNamesItsInputsByTheirLabels) {
    auto link = test::MakeTwoPortLink();
    CComTestDlg dlg(nullptr, *link);
    ASSERT_TRUE(dlg.Create());
    // Every visible control, not only Send, takes the focus from the keyboard.
    for (int id :
         {IDC_COM_PORT_LIST, IDC_COM_BAUD_LIST, IDC_COM_REFRESH, IDC_COM_SEARCH, IDC_COM_SEND_TEXT,
          IDC_COM_SEND, IDC_COM_RECEIVE_TEXT, IDOK_BUTTON, IDC_COM_CANCEL}) {
        EXPECT_TRUE(dlg.GetDlgItem(id)->focusPolicy() & Qt::TabFocus) << id;
    }
    const struct {
        int control;
        unsigned label;
    } named[] = {{IDC_COM_PORT_LIST, IDS_COM_PORT},
                 {IDC_COM_BAUD_LIST, IDS_BAUD_RATE},
                 {IDC_COM_SEND_TEXT, IDS_SEND_DATA},
                 {IDC_COM_RECEIVE_TEXT, IDS_RECEIVE_DATA}};
    for (const auto& n : named) {
        QString label = LoadString(n.label);
        label.remove(QRegularExpression(QStringLiteral("[:\\x{FF1A}\\s]+$")));
        QWidget* control = dlg.GetDlgItem(n.control);
        EXPECT_EQ(PresentedName(control), label);
        EXPECT_NE(LabelOf(control), nullptr) << "no label relation: " << label.toStdString();
    }
    EXPECT_EQ(AccessibleText(dlg.GetDlgItem(IDC_COM_SEND_TEXT), QAccessible::Description),
              LoadString(IDS_ACC_SEND_TEXT_DESC));
    dlg.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(All, Languages, ::testing::Values("en", "de", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

// The main window with a simulated meter.
class MainWindowAccess : public test::MainWindowTest {
  protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        RemoveTranslations();
    }

    void StartCaptureRun() {
        SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
        ClickStart();
        ASSERT_TRUE(Running());
        ASSERT_TRUE(WaitUntil([this] {
            return Dlg().ValueText() != QStringLiteral("-----------");
        })) << m_box.Texts().join(u'|').toStdString();
    }

    // The window's shortcuts act only in the active window, as on a desktop.
    void Activate() {
        QApplication::setActiveWindow(&Dlg());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    }

    // Runs F1 or Ctrl+Q on the active window; a modal dialog that opens meanwhile is recorded by
    // its title and closed with Escape.
    QString PressWatchingForDialogs(std::initializer_list<QKeySequence> keys) {
        QString opened;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == &Dlg()) return;
            opened = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        watch.start();
        Activate();
        for (const QKeySequence& k : keys) QTest::keySequence(QApplication::focusWidget(), k);
        QTest::qWait(100);
        return opened;
    }
};

TEST_F(MainWindowAccess, IsNamedReachableByTabAndOffersTheDesktopKeys) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    ExpectNamedControls(Dlg());
    ExpectTabReachesEveryControl(Dlg());
    // The status line is read whole (whatever the label has room for) and says what it is. It
    // is brought up to date once a second: the port listed at start-up may not be on it yet.
    for (int waited = 0; waited < 3000 && AccessibleText(Dlg().StatusLine(), QAccessible::Name) !=
                                              Dlg().StatusText();
         waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(AccessibleText(Dlg().StatusLine(), QAccessible::Name), Dlg().StatusText());
    EXPECT_EQ(AccessibleText(Dlg().StatusLine(), QAccessible::Description),
              LoadString(IDS_ACC_STATUS_DESC));
    // The Help item tells its key.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Dlg().GetMenu());
    ASSERT_NE(menu, nullptr);
    // The three items of the template, then Readings and the lab's menu.
    ASSERT_EQ(menu->childCount(), 5);
    EXPECT_EQ(menu->child(3)->text(QAccessible::Name), LoadString(IDS_MENU_READINGS));
    EXPECT_EQ(menu->child(4)->text(QAccessible::Name), LoadString(IDS_MENU_LAB));
    EXPECT_EQ(menu->child(2)->text(QAccessible::Name), LoadString(IDS_MENU_HELP));
    EXPECT_EQ(menu->child(2)->text(QAccessible::Accelerator), QKeySequence(Qt::Key_F1).toString());

    // F1 opens the version dialog (which Escape closes), as the Help item does.
    EXPECT_EQ(PressWatchingForDialogs({QKeySequence(Qt::Key_F1)}), LoadString(IDS_ABOUT_TITLE));
    // Alt reaches the menu bar, the arrows move along it, ENTER opens the item.
    const QKeySequence alt(Qt::Key_Alt), right(Qt::Key_Right), enter(Qt::Key_Return);
    EXPECT_EQ(PressWatchingForDialogs({alt, enter}), LoadString(IDS_SET_DIALOG_TITLE));
    EXPECT_EQ(PressWatchingForDialogs({alt, right, right, enter}), LoadString(IDS_ABOUT_TITLE));

    // During a run the Help item is off, and so is F1; Ctrl+Q is refused as the close button is.
    StartCaptureRun();
    EXPECT_EQ(PressWatchingForDialogs({QKeySequence(Qt::Key_F1)}), QString());
    m_box.shown.clear();
    Activate();
    QTest::keySequence(&Dlg(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(m_box.Texts(), QStringList{LoadString(IDS_NOT_DURING_MEASUREMENT)});
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_EQ(Dlg().ModalResult(), -1);
    m_box.shown.clear();
    StopWithoutMessage();

    // Idle, Ctrl+Q closes the window as its close button does.
    Activate();
    QTest::keySequence(&Dlg(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(Dlg().ModalResult(), IDCANCEL);
    EXPECT_TRUE(m_box.shown.isEmpty());
}

TEST_F(MainWindowAccess, AnnouncesEachReadingWithItsJudgementAndNumber) {
    // As when a screen reader listens: Qt then builds interfaces as controls change, before the
    // window has set up its live region. (Without assistive technology on the offscreen
    // platform Qt passes no event on; what is announced is read back from the live region.)
    QAccessible::setActive(true);
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    QWidget* value = Dlg().GetDlgItem(IDC_STATIC_VALUE);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(value)->role(), QAccessible::Notification);
    // Named by what it shows, described by what it is.
    EXPECT_EQ(AccessibleText(value, QAccessible::Name), QStringLiteral("-----------"));
    EXPECT_EQ(AccessibleText(value, QAccessible::Description), LoadString(IDS_ACC_VALUE_DESC));

    // Every announcement, as the live region's value changes.
    QStringList events;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString now = LastAnnouncement(value);
        if (!now.isEmpty() && (events.isEmpty() || events.last() != now)) events.append(now);
    });
    watch.start(5);
    StartCaptureRun();
    ASSERT_TRUE(WaitUntil([&] { return !events.isEmpty(); }));
    // "<value>, <judgement>, number 1": the judgement as a word, not a colour.
    const QString first = events.first();
    EXPECT_TRUE(first.endsWith(u", number 1")) << first.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\S+, (HI|IN|LO), number 1$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(LastAnnouncement(value), events.last());
    EXPECT_EQ(AccessibleText(value, QAccessible::Value), events.last());
    // Linux screen readers read the announcement as the region's text.
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(value)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), LastAnnouncement(value));
    // The judgement is a word a screen reader reads, beside its colour.
    const QString judge = Dlg().GetDlgItemText(IDC_STATIC_JUDGE);
    EXPECT_EQ(AccessibleText(Dlg().GetDlgItem(IDC_STATIC_JUDGE), QAccessible::Name), judge);

    // A capture moves the number on: announced at once.
    ClickCapture();
    ASSERT_TRUE(WaitUntil([&] { return events.last().endsWith(u", number 2"); }));
    // The stream of readings between captures is not spoken reading by reading.
    const qsizetype before = events.size();
    QTest::qWait(1000);
    EXPECT_LE(events.size() - before, 1);
    StopWithoutMessage();
    QAccessible::setActive(false);
}

TEST_F(MainWindowAccess, LogAndSettingsFileAreTheSameInEveryLanguage) {
    ASSERT_TRUE(StartSimulator());
    // Every optional column, so that every text a line can hold is there.
    WriteSettings(
        {{"SAVE", "SaveDate", "1"}, {"SAVE", "SaveTime", "1"}, {"SAVE", "SaveTemp", "1"}});
    QByteArray englishSettings;
    QString englishShape;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        if (QLatin1String(language) == "en")
            RemoveTranslations();
        else
            ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(language))), language);
        m_logPath = m_dir.filePath(QStringLiteral("run_%1.csv").arg(QLatin1String(language)));
        OpenWindow();
        StartCaptureRun();
        ClickCapture();
        ASSERT_TRUE(WaitUntil([&] { return LogLines().size() == 1; }));
        // The capture's hold is over before the window goes (the hold is the process's).
        ASSERT_TRUE(WaitUntil([this] { return !Dlg().Run().CaptureHold(); }));
        StopWithoutMessage();
        Dlg().DestroyWindow();
        m_dlg.reset();

        QFile settings(m_settingsPath);
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QByteArray bytes = settings.readAll();
        // The line as a shape: digits masked, the separator, the decimal point, the date and
        // time format as written; the judgement is the meter's word (which the meter draws
        // afresh each run).
        ASSERT_EQ(LogLines().size(), 1);
        QString shape = LogLines().first().replace(QRegularExpression(QStringLiteral("\\d")),
                                                   QStringLiteral("9"));
        const QRegularExpression judgement(QStringLiteral(",(HI|IN|LO)(,|$)"));
        EXPECT_TRUE(judgement.match(shape).hasMatch()) << shape.toStdString();
        shape.replace(judgement, QStringLiteral(",J\\2"));
        if (englishSettings.isEmpty()) {
            englishSettings = bytes;
            englishShape = shape;
        } else {
            EXPECT_EQ(bytes.toStdString(), englishSettings.toStdString());
            EXPECT_EQ(shape.toStdString(), englishShape.toStdString());
        }
    }
}

// docs/main-window-ja.png comes from here: the window in Japanese during a Capture-button run;
// beside it the window in German and the Readings window of the run in both languages.
TEST_F(MainWindowAccess, ScreenshotsInJapaneseAndGerman) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    for (const char* language : {"ja", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(language))), language);
        m_logPath = m_dir.filePath(QStringLiteral("shot_%1.csv").arg(QLatin1String(language)));
        OpenWindow();
        StartCaptureRun();
        ClickCapture();
        // The number in the language's own words ("Messwert Nr. 2").
        ASSERT_TRUE(
            WaitUntil([this] { return ValueCaption() == CLyrSampleDlg::NumberedCaption(2); }));
        EXPECT_TRUE(ValueCaption().startsWith(LoadString(IDS_MEASUREMENT_VALUE)));
        // The status line has the line written.
        ASSERT_TRUE(WaitUntil([this] {
            return !Dlg().StatusText().contains(LoadString(IDS_STATUS_LINES).arg(0));
        })) << Dlg().StatusText().toStdString();
        Dlg().SendCommand(static_cast<int>(ID_MENU_READINGS), BN_CLICKED);
        CReadingsWindow* readings = Dlg().ReadingsWindow();
        ASSERT_NE(readings, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(readings));
        QTest::qWait(1500);
        readings->Refresh();
        const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(language));
        EXPECT_TRUE(Dlg().grab().save(QStringLiteral(LYR_SCREENSHOT_DIR "/main-window") + suffix));
        EXPECT_TRUE(
            readings->grab().save(QStringLiteral(LYR_SCREENSHOT_DIR "/readings-window") + suffix));
        readings->close();
        ASSERT_TRUE(WaitUntil([this] { return !Dlg().Run().CaptureHold(); }));
        StopWithoutMessage();
        Dlg().DestroyWindow();
        m_dlg.reset();
    }
}

// The language the program picks from the desktop's locale variables. CTest runs this once a
// row of locales (tests/ui/CMakeLists.txt), each with the variables set and the language it
// must give in LYR_EXPECTED_LANGUAGE (empty: English, no catalogue).
TEST(DesktopLanguage, FollowsTheLocaleOfTheEnvironment) {
    const QString expected = qEnvironmentVariable("LYR_EXPECTED_LANGUAGE");
    EXPECT_EQ(InstallTranslations(QLocale::system()), expected)
        << "LANGUAGE=" << qEnvironmentVariable("LANGUAGE").toStdString()
        << " LC_ALL=" << qEnvironmentVariable("LC_ALL").toStdString()
        << " LANG=" << qEnvironmentVariable("LANG").toStdString();
    if (expected.isEmpty()) {
        EXPECT_EQ(LoadString(IDS_CAPTURE), "Capture");
        EXPECT_EQ(res::TemplateText("Cancel"), "Cancel");
    } else {
        EXPECT_NE(LoadString(IDS_CAPTURE), "Capture");
        EXPECT_NE(res::TemplateText("Cancel"), "Cancel");
    }
    RemoveTranslations();
    EXPECT_EQ(LoadString(IDS_CAPTURE), "Capture");
}

TEST(DesktopIdentity, TheProgramNamesItsDesktopEntryAndWindowClass) {
    CLyrSampleApp::SetIdentity();
    // Wayland's app id: the desktop entry io.github.lyrlogger.LyrLogger.desktop.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(res::kDesktopFileName));
    EXPECT_EQ(QGuiApplication::desktopFileName(), LYR_APP_ID);
    // X11's window class, which the entry's StartupWMClass names.
    EXPECT_EQ(QCoreApplication::applicationName(), "LyrLogger");
}

}  // namespace
}  // namespace lyr
