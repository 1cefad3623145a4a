// The layouts of the main window and the secondary dialogs as the installed fonts draw them, in
// every language of the program (English; German, the longest; Japanese, in wide characters):
// every visible text fits its control, and no two visible controls overlap (group boxes lie
// beneath, as frames). With LYR_SCREENSHOT_DIR set, each window is also written there as a PNG
// (<window>.png in English, <window>_<language>.png otherwise) for a look by eye.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "readings/reading_log.h"
#include "res/catalogues.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "support/two_port_link.h"
#include "ui/about_dlg.h"
#include "ui/comm_test_dlg.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"
#include "ui/set_dialog.h"

namespace lyr {
namespace {

// Room a text needs in its control, in pixels.
int NeededWidth(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty()) return 0;
        // A label that wraps needs room for its widest word; its height is checked apart.
        if (label->wordWrap()) {
            int widest = 0;
            for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
                widest = std::max(widest, fm.horizontalAdvance(word));
            return widest;
        }
        return fm.horizontalAdvance(label->text());
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) return fm.horizontalAdvance(group->title()) + 16;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Check boxes: indicator and its spacing beside the text; push buttons: their margins.
        const QString text = button->text().remove(u'&');
        if (qobject_cast<QPushButton*>(w)) return fm.horizontalAdvance(text) + 8;
        QStyleOptionButton opt;
        opt.initFrom(button);
        const int indicator = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w) +
                              w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, w);
        return indicator + fm.horizontalAdvance(text);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        // The arrow and the frame.
        return widest + 24;
    }
    return 0;
}

QString Name(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// Each case runs in every language; the windows are built after the language is installed.
class DialogLayoutTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const QString language = QString::fromLatin1(GetParam());
        if (language == u"en") {
            RemoveTranslations();
        } else {
            ASSERT_EQ(InstallTranslations(QLocale(language)), language);
            ASSERT_NE(LoadString(IDS_CAPTURE), QStringLiteral("Capture"))
                << "the catalogue of " << GetParam() << " translates nothing";
        }
    }
    void TearDown() override { RemoveTranslations(); }

    // "main_window.png" in English, "main_window_de.png" in German.
    static QString Shot(const char* name) {
        const QString language = QString::fromLatin1(GetParam());
        return language == u"en" ? QStringLiteral("%1.png").arg(QLatin1String(name))
                                 : QStringLiteral("%1_%2.png").arg(QLatin1String(name), language);
    }
};

void SaveShot(QWidget& window, const QString& shotName) {
    const QByteArray dir = qgetenv("LYR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(shotName)));
    }
}

void ExpectTidyLayout(CDialog& dlg, const QString& shotName) {
    QList<QWidget*> shown;
    for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) shown.append(w);
    ASSERT_FALSE(shown.isEmpty());

    for (QWidget* w : shown) {
        // Every item of a menu bar shows; none is pushed into its overflow.
        if (auto* menu = qobject_cast<QMenuBar*>(w)) {
            EXPECT_LE(menu->sizeHint().width(), menu->width()) << "menu bar items cut";
            continue;
        }
        EXPECT_LE(NeededWidth(w), w->width()) << "text clipped: " << Name(w).toStdString();
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().height(), label->height())
                << "text cut at the bottom: " << Name(w).toStdString();
        }
        EXPECT_TRUE(dlg.rect().contains(w->geometry()))
            << "outside the dialog: " << Name(w).toStdString();
        if (qobject_cast<QGroupBox*>(w)) continue;
        for (QWidget* other : shown) {
            if (other == w || qobject_cast<QGroupBox*>(other)) continue;
            if (w < other) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << Name(w).toStdString() << " overlaps " << Name(other).toStdString();
            }
        }
    }

    SaveShot(dlg, shotName);
}

TEST_P(DialogLayoutTest, SettingsDialogTextsFitAndControlsDoNotOverlap) {
    auto link = test::MakeTwoPortLink();
    CSetDialog dlg(nullptr, *link);
    dlg.FilterTime = 1000;
    dlg.Separator = 1;  // the widest entry
    ASSERT_TRUE(dlg.Create());
    ExpectTidyLayout(dlg, Shot("set_dialog"));
    dlg.DestroyWindow();
}

TEST_P(DialogLayoutTest, CommTestDialogTextsFitAndControlsDoNotOverlap) {
    auto link = test::MakeTwoPortLink();
    CComTestDlg dlg(nullptr, *link);
    ASSERT_TRUE(dlg.Create());
    dlg.GetEdit(IDC_COM_SEND_TEXT)->setText("*idn?");
    dlg.GetEdit(IDC_COM_RECEIVE_TEXT)->setText("ZORVA,LYR102,A1234567,1.00");
    ExpectTidyLayout(dlg, Shot("comm_test_dialog"));
    dlg.DestroyWindow();
}

TEST_P(DialogLayoutTest, VersionDialogShowsTheIconAndItsTextsFitWithoutOverlap) {
    // The program icon, as the application object sets it.
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    QApplication::setWindowIcon(icon);

    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create());
    bool iconShown = false;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        iconShown = iconShown || (label->isVisible() && !label->pixmap().isNull());
    EXPECT_TRUE(iconShown);
    EXPECT_EQ(dlg.windowTitle(), LoadString(IDS_ABOUT_TITLE));
    if (QLatin1String(GetParam()) == "en") {
        EXPECT_EQ(dlg.windowTitle(), "Version Information");
    }
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_VERSION), LYR_PROJECT_VERSION);
    ExpectTidyLayout(dlg, Shot("about_dialog"));
    dlg.DestroyWindow();
}

// The longest texts the main window's statics show: the largest values the meters send, the
// longest serial number an identification can carry (63 characters), and the garbled line the
// reading buffer still holds (127 characters). What can never fit ends in an ellipsis and shows
// whole as the tooltip.
TEST_P(DialogLayoutTest, MainWindowTextsFitAtTheirLongestValuesAndControlsDoNotOverlap) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CLyrSampleDlg dlg(dir.filePath("LyrSample.ini"));
    ASSERT_TRUE(dlg.Create());
    const QString serial = LoadString(IDS_SERIAL_PREFIX);
    dlg.SetDlgItemText(IDC_GROUP_VALUE, LoadString(IDS_MEASUREMENT_VALUE) + " No.-2147483648");

    const struct {
        int control;
        QString text;
        bool whole;  // shown whole; else elided with the text as tooltip
    } cases[] = {
        {IDC_STATIC_SERIAL, LoadString(IDS_SERIAL_NONE), true},
        {IDC_STATIC_SERIAL, serial + "B3840000", true},
        {IDC_STATIC_SERIAL, serial + QString(10, u'W'), true},
        {IDC_STATIC_SERIAL, serial + QString(63, u'W'), false},
        {IDC_STATIC_VALUE, "-8.8888E+08", true},
        {IDC_STATIC_VALUE, "-----------", true},
        {IDC_STATIC_VALUE, QString(127, u'8'), false},
        {IDC_STATIC_JUDGE, "---", true},
        {IDC_STATIC_JUDGE, "HI", true},
        {IDC_STATIC_JUDGE, "LO,extra", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dlg.SetDlgItemText(c.control, c.text);
        QLabel* label = dlg.GetStatic(c.control);
        EXPECT_EQ(dlg.GetDlgItemText(c.control), c.text);
        if (c.whole) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_TRUE(label->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_EQ(label->toolTip().toStdString(), c.text.toStdString());
        }
        ExpectTidyLayout(dlg, Shot("main_window"));
    }

    // The status line: idle, it shows the port whole at its longest rate. In a run, what says
    // where the run stands (the state, the port, the meter) keeps its room in every state; the
    // target, the count and the time after it may be shortened in the middle (the tooltip and
    // the screen reader then have the whole line).
    CMeterComm& link = TheMeterComm();
    link.SelectedPort = QStringLiteral("/dev/ttyUSB0");
    link.SelectedBaudRate = 115200;
    dlg.SetRunState(RunState::Idle);
    EXPECT_EQ(dlg.StatusLine()->text(), dlg.StatusText());
    EXPECT_TRUE(dlg.StatusText().contains(u"ttyUSB0")) << dlg.StatusText().toStdString();
    const QFontMetrics fm = dlg.StatusLine()->fontMetrics();
    const int room = dlg.StatusLine()->contentsRect().width() - 8;
    for (unsigned state = IDS_STATE_IDLE; state <= IDS_STATE_STOPPING; ++state) {
        const QString lead =
            QStringList{LoadString(state),
                        LoadString(IDS_STATUS_PORT).arg(QStringLiteral("ttyUSB0")).arg(115200),
                        QStringLiteral("KTV202 B3840000")}
                .join(QStringLiteral(" | "));
        EXPECT_LE(fm.horizontalAdvance(lead), room) << "status cut: " << lead.toStdString();
    }
    ExpectTidyLayout(dlg, Shot("main_window_status"));
    dlg.DestroyWindow();
}

// The Readings window at its first size, with a run in it: its captions, buttons, column headings
// and statistics fit, and nothing overlaps.
TEST_P(DialogLayoutTest, ReadingsWindowTextsFitAndControlsDoNotOverlap) {
    CReadingLog log(1000, 1000);
    const qint64 start = 1'700'000'000'000;
    log.Start(start, 40, 0.5);
    for (quint32 i = 1; i <= 30; ++i) {
        const double v = 1.0 + 0.02 * std::sin(i * 0.7) + (i % 11 == 0 ? 0.1 : 0.0);
        const char* judge = v > 1.05 ? "HI" : (v < 0.985 ? "LO" : "IN");
        log.Add(start + 500 * i, QString::asprintf("%+.4E", v), QString::fromLatin1(judge),
                QStringLiteral("23.5"), i % 3 != 0, i);
    }
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();

    QList<QWidget*> shown;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || c == w.Table() ||
            c == w.ChartView())
            shown.append(c);
    }
    const QRect inside = w.rect();
    const auto inWindow = [&w](QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    for (QWidget* c : shown) {
        if (c->parentWidget() == w.Table() || c->parentWidget() == w.ChartView()) continue;
        EXPECT_LE(NeededWidth(c), c->width()) << "text clipped: " << Name(c).toStdString();
        if (auto* label = qobject_cast<QLabel*>(c)) {
            EXPECT_LE(label->fontMetrics().height(), label->height())
                << "text cut at the bottom: " << Name(c).toStdString();
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << "wrapped text cut at the bottom: " << Name(c).toStdString();
            }
        }
        EXPECT_TRUE(inside.contains(inWindow(c)))
            << "outside the window: " << Name(c).toStdString();
        for (QWidget* other : shown) {
            if (c < other) {
                EXPECT_FALSE(inWindow(c).intersects(inWindow(other)))
                    << Name(c).toStdString() << " overlaps " << Name(other).toStdString();
            }
        }
    }
    // Every column heading fits its column.
    QHeaderView* header = w.Table()->horizontalHeader();
    for (int c = 0; c < w.Model()->columnCount(); ++c) {
        const QString text = w.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_LE(header->fontMetrics().horizontalAdvance(text) + 8, header->sectionSize(c))
            << "heading cut: " << text.toStdString();
    }
    SaveShot(w, Shot("readings_window"));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLayoutTest, ::testing::Values("en", "de", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

}  // namespace
}  // namespace lyr
