// The Readings window fed by real runs: the simulated meter on a pty, the measurement thread, the
// main window's message handler, the log file. What the window shows is checked against the log
// file the same run wrote, with the figures computed here.
#include "ui/readings_window/readings_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string_view>

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>

#include "readings/round_ticks.h"
#include "record/profile.h"
#include "reliability/scripted_meter.h"
#include "res/catalogues.h"
#include "support/main_window_fixture.h"
#include "support/screenshots.h"
#include "support/test_language.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/histogram.h"

namespace lyr::test {
namespace {

// What a log line "number,value,judgement" says.
struct LoggedLine {
    int number;
    QString value;
    QString judge;
};

class ReadingsWindowTest : public MainWindowTest {
  public:
    CReadingsWindow& OpenReadings() {
        Dlg().SendCommand(static_cast<int>(ID_MENU_READINGS));
        CReadingsWindow* w = Dlg().ReadingsWindow();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }

    // An interval run at full speed of `captures` captures, started and waited for.
    void IntervalRun(int captures) {
        SetEditText(IDC_EDIT_TIMES, QString::number(captures));
        SetEditText(IDC_EDIT_INTERVAL, QStringLiteral("0"));
        SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
        QFile::remove(m_logPath);
        ClickStart();
        ASSERT_TRUE(Running());
        ASSERT_TRUE(WaitIdle(60000));
        EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    }

    [[nodiscard]] std::vector<LoggedLine> Logged() const {
        std::vector<LoggedLine> lines;
        for (const QString& line : LogLines()) {
            const QStringList f = line.split(u',');
            if (f.size() >= 3) lines.push_back({f[0].toInt(), f[1], f[2]});
        }
        return lines;
    }

    // Lets the chart's pause between redraws pass, then brings the window up to date.
    static void CatchUp(CReadingsWindow& w) {
        QTest::qWait(600);
        w.Refresh();
    }

    static QString Cell(CReadingsWindow& w, int row, int column) {
        return w.Model()->data(w.Model()->index(row, column), Qt::DisplayRole).toString();
    }
    static QString Stat(CReadingsWindow& w, unsigned id) {
        return w.StatisticLabels()[id - IDS_STAT_COUNT]->text();
    }
};

// The statistics of the logged lines, by two passes.
struct Figures {
    int count = 0, numeric = 0, hi = 0, in = 0, lo = 0;
    double min = INFINITY, max = -INFINITY, mean = 0.0, sd = 0.0;
};

Figures FiguresOf(const std::vector<LoggedLine>& lines) {
    Figures f;
    std::vector<double> values;
    for (const LoggedLine& l : lines) {
        ++f.count;
        f.hi += l.judge == u"HI";
        f.in += l.judge == u"IN";
        f.lo += l.judge == u"LO";
        bool ok = false;
        const double v = l.value.toDouble(&ok);
        if (!ok) continue;
        values.push_back(v);
        f.min = std::min(f.min, v);
        f.max = std::max(f.max, v);
        f.mean += v;
    }
    f.numeric = static_cast<int>(values.size());
    if (values.empty()) return f;
    f.mean /= static_cast<double>(values.size());
    for (double v : values) f.sd += (v - f.mean) * (v - f.mean);
    if (values.size() > 1) f.sd = std::sqrt(f.sd / static_cast<double>(values.size() - 1));
    return f;
}

// A figure in the simulator's notation (1.0012E-03), within half a unit of its last digit.
void ExpectFigure(const QString& shown, double expected, const char* what) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^-?\\d\\.\\d{4}E[+-]\\d{2}$")).match(shown).hasMatch())
        << what << ": " << shown.toStdString();
    bool ok = false;
    const double value = shown.toDouble(&ok);
    ASSERT_TRUE(ok) << what << ": " << shown.toStdString();
    EXPECT_NEAR(value, expected, std::abs(expected) * 5.001e-5) << what;
}

TEST_F(ReadingsWindowTest, IntervalRunShowsEveryCaptureAndItsStatisticsAndARestartStartsEmpty) {
    // Readings on both sides of the limits, so that HI, IN and LO all occur.
    sim::SimConfig config;
    config.valueMin = 0.8e-3;
    config.valueMax = 1.2e-3;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    // The new item comes after the three of the menu bar.
    ASSERT_GE(Dlg().GetMenu()->actions().size(), 4);
    EXPECT_EQ(Dlg().GetMenu()->actions()[3]->text(), "Readings");
    // The context menu offers it too; chosen there, it opens the window.
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* readings = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Readings") readings = a;
        ASSERT_NE(readings, nullptr);
        menu->setActiveAction(readings);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Dlg().mapToGlobal(at));
    QApplication::sendEvent(&Dlg(), &event);
    ASSERT_TRUE(WaitUntil(
        [&] { return Dlg().ReadingsWindow() != nullptr && Dlg().ReadingsWindow()->isVisible(); }));
    CReadingsWindow& w = OpenReadings();
    EXPECT_EQ(&w, Dlg().ReadingsWindow());  // one window, shown again

    IntervalRun(150);
    CatchUp(w);
    const std::vector<LoggedLine> lines = Logged();
    ASSERT_EQ(lines.size(), 150u);
    ASSERT_EQ(w.Model()->rowCount(), 150);
    for (int row = 0; row < 150; ++row) {
        const LoggedLine& l = lines[static_cast<std::size_t>(row)];
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColNumber), QString::number(l.number));
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColValue), l.value);
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColJudge), l.judge);
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColSaved), "captured");
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColTime).size(), 23);  // to the millisecond
        // The log's date and time, then the milliseconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d "
                                                      "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                        .match(Cell(w, row, CReadingsModel::ColTime))
                        .hasMatch())
            << Cell(w, row, CReadingsModel::ColTime).toStdString();
    }
    const Figures f = FiguresOf(lines);
    ASSERT_GT(f.hi, 0);
    ASSERT_GT(f.in, 0);
    ASSERT_GT(f.lo, 0);
    EXPECT_EQ(Stat(w, IDS_STAT_COUNT), "150");
    ExpectFigure(Stat(w, IDS_STAT_MIN), f.min, "min");
    ExpectFigure(Stat(w, IDS_STAT_MAX), f.max, "max");
    ExpectFigure(Stat(w, IDS_STAT_MEAN), f.mean, "mean");
    ExpectFigure(Stat(w, IDS_STAT_SD), f.sd, "standard deviation");
    EXPECT_EQ(Stat(w, IDS_STAT_HI), QString::number(f.hi));
    EXPECT_EQ(Stat(w, IDS_STAT_IN), QString::number(f.in));
    EXPECT_EQ(Stat(w, IDS_STAT_LO), QString::number(f.lo));
    EXPECT_EQ(Stat(w, IDS_STAT_YIELD), FormatPercent(100.0 * f.in / (f.hi + f.in + f.lo)));
    EXPECT_EQ(Stat(w, IDS_STAT_PROGRESS), "150 of 150");
    EXPECT_EQ(Stat(w, IDS_STAT_TIME_LEFT), "-");  // nothing is left of a run that has ended
    EXPECT_GT(Stat(w, IDS_STAT_RATE).toDouble(), 0.0);

    // The chart: every point is a captured value with its own judgement.
    ASSERT_FALSE(w.ChartPoints().empty());
    for (const TrendPoint& p : w.ChartPoints()) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const LoggedLine& l) {
            return l.value.toDouble() == p.V;
        });
        ASSERT_NE(it, lines.end()) << p.V;
        EXPECT_EQ(p.J, JudgementOf(it->judge));
    }

    // The window stays open; the next Start empties it.
    IntervalRun(5);
    CatchUp(w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Model()->rowCount(), 5);
    EXPECT_EQ(Cell(w, 0, CReadingsModel::ColNumber), "1");
    EXPECT_EQ(Stat(w, IDS_STAT_COUNT), "5");
    EXPECT_EQ(Stat(w, IDS_STAT_PROGRESS), "5 of 5");
}

TEST_F(ReadingsWindowTest, OverloadTextsAreInTheTableAndTheCountsButNotTheChartOrTheFigures) {
    ScriptedMeter meter;
    ASSERT_TRUE(meter.Start());
    meter.SetReadingReply("+OL,HI\r\n");
    m_sim.reset();
    SettingsFile file(m_settingsPath);
    file.Meter(meter.PortName(), 9600, m_dir.path())
        .Set("SAVE", "SaveDataIndex", "1")
        .Set("SAVE", "SaveJudge", "1")
        .Set("SAVE", "SaveDate", "0")
        .Set("SAVE", "SaveTime", "0")
        .Set("SAVE", "SaveTemp", "0")
        .Set("LOG_TYPE", "LogType", "2");
    ASSERT_TRUE(file.Written());
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    SetEditText(IDC_EDIT_INTERVAL, "0");
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    SetEditText(IDC_EDIT_TIMES, "1000");
    QFile::remove(m_logPath);
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] {
        w.Refresh();
        return w.Model()->rowCount() >= 3;
    }));
    meter.SetReadingReply("1.5E-03,IN\r\n");
    ASSERT_TRUE(WaitUntil([&] {
        w.Refresh();
        return Stat(w, IDS_STAT_IN).toInt() >= 3;
    }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    CatchUp(w);

    const std::vector<LoggedLine> lines = Logged();
    const Figures f = FiguresOf(lines);
    ASSERT_GE(f.count - f.numeric, 3);  // overloads
    ASSERT_GE(f.numeric, 3);
    EXPECT_EQ(w.Model()->rowCount(), f.count);
    EXPECT_EQ(Cell(w, 0, CReadingsModel::ColValue), "+OL");
    // The figures are of the numbers, and the count says how many those were.
    EXPECT_EQ(Stat(w, IDS_STAT_COUNT),
              QStringLiteral("%1 (%2 numbers)").arg(f.count).arg(f.numeric));
    EXPECT_EQ(Stat(w, IDS_STAT_HI), QString::number(f.hi));
    EXPECT_EQ(Stat(w, IDS_STAT_IN), QString::number(f.in));
    // In the meter's own notation, as the table shows its readings.
    EXPECT_EQ(Stat(w, IDS_STAT_MIN), "1.5E-03");
    EXPECT_EQ(Stat(w, IDS_STAT_MAX), "1.5E-03");
    EXPECT_EQ(Stat(w, IDS_STAT_MEAN), "1.5E-03");
    EXPECT_FALSE(w.ChartPoints().empty());
    EXPECT_LE(w.ChartPoints().size(), static_cast<std::size_t>(f.numeric));
    for (const TrendPoint& p : w.ChartPoints()) EXPECT_DOUBLE_EQ(p.V, 1.5e-3);
    EXPECT_EQ(Stat(w, IDS_STAT_YIELD), FormatPercent(100.0 * f.in / (f.hi + f.in)));
    // Stopped in the middle of an interval run: the progress reached stays, no time is left.
    EXPECT_EQ(Stat(w, IDS_STAT_PROGRESS), QStringLiteral("%1 of 1000").arg(f.count));
    EXPECT_EQ(Stat(w, IDS_STAT_TIME_LEFT), "-");
}

TEST_F(ReadingsWindowTest, ClosedAndReopenedMidRunItShowsTheWholeRun) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    SetEditText(IDC_EDIT_TIMES, "100000");
    SetEditText(IDC_EDIT_INTERVAL, "0");
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(Running());
    CReadingsWindow* w = &OpenReadings();
    ASSERT_TRUE(WaitUntil([&] { return w->Model()->rowCount() >= 20; }));
    w->close();
    EXPECT_FALSE(w->isVisible());
    const int before = w->Model()->rowCount();
    QTest::qWait(500);
    EXPECT_EQ(w->Model()->rowCount(), before);  // a hidden window does no work
    w = &OpenReadings();
    ASSERT_TRUE(WaitUntil([&] { return w->Model()->rowCount() > before + 10; }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    CatchUp(*w);
    const std::vector<LoggedLine> lines = Logged();
    ASSERT_EQ(w->Model()->rowCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(Cell(*w, 0, CReadingsModel::ColNumber), "1");
    EXPECT_EQ(Cell(*w, w->Model()->rowCount() - 1, CReadingsModel::ColValue), lines.back().value);
    // It followed the newest reading.
    QScrollBar* bar = w->Table()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ReadingsWindowTest, CaptureButtonMarksTheReadingOnDisplayAsCaptured) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"SAVE", "SaveTemp", "1"}});
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(WaitUntil([this] { return Dlg().ValueText() != QStringLiteral("-----------"); }));
    ClickCapture();
    ASSERT_TRUE(WaitUntil([&] {
        w.Refresh();
        return w.Model()->rowCount() >= 3;
    }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    CatchUp(w);
    int captured = -1;
    for (int row = 0; row < w.Model()->rowCount(); ++row) {
        if (Cell(w, row, CReadingsModel::ColSaved) == "captured") {
            EXPECT_EQ(captured, -1) << "one capture, one captured row";
            captured = row;
        } else {
            EXPECT_EQ(Cell(w, row, CReadingsModel::ColSaved), "shown only");
            EXPECT_EQ(Cell(w, row, CReadingsModel::ColNumber), "");
        }
        EXPECT_EQ(Cell(w, row, CReadingsModel::ColTemperature), "23.5");
    }
    ASSERT_GE(captured, 0);
    EXPECT_EQ(Cell(w, captured, CReadingsModel::ColNumber), "1");
    const std::vector<LoggedLine> lines = Logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Cell(w, captured, CReadingsModel::ColValue), lines[0].value);
    EXPECT_EQ(Stat(w, IDS_STAT_COUNT), "1");
    EXPECT_EQ(Stat(w, IDS_STAT_PROGRESS), "-");  // not an interval run
}

TEST_F(ReadingsWindowTest, SelectedRowsCopyAsTabSeparatedLines) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    IntervalRun(4);
    CatchUp(w);
    w.Table()->selectRow(1);
    w.Table()->selectionModel()->select(w.Model()->index(3, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.CopySelection();
    const QStringList copied = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    const std::vector<LoggedLine> lines = Logged();
    for (int i = 0; i < 2; ++i) {
        const QStringList cells = copied[i].split(u'\t');
        ASSERT_EQ(cells.size(), CReadingsModel::ColCount);
        const LoggedLine& l = lines[i == 0 ? 1 : 3];
        EXPECT_EQ(cells[CReadingsModel::ColNumber], QString::number(l.number));
        EXPECT_EQ(cells[CReadingsModel::ColValue], l.value);
        EXPECT_EQ(cells[CReadingsModel::ColJudge], l.judge);
    }
}

TEST_F(ReadingsWindowTest, PlaceIsKeptInASectionAfterTheSpecifiedOnesAndRestoredOpen) {
    WriteSettings();
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    const QRect place(40, 50, 700, 500);
    w.setGeometry(place);
    ASSERT_TRUE(WaitUntil([&] { return w.geometry() == place; }));
    m_dlg->DestroyWindow();
    m_dlg.reset();

    QFile file(m_settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList sections;
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(u'[')) sections << line.trimmed();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.last(), "[READINGS_WINDOW]");
    EXPECT_EQ(sections.size(), 6);

    OpenWindow();
    CReadingsWindow* again = Dlg().ReadingsWindow();
    ASSERT_NE(again, nullptr);  // open at exit: open at start
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->geometry().size(), place.size());
}

// A saved place no screen can show: larger than any screen, far off it, or of no size at all.
// The window opens whole on the screen, and that is the place saved at exit.
TEST_F(ReadingsWindowTest, ASavedPlaceBeyondTheScreenIsFittedToItAndSavedFitted) {
    struct Case {
        const char* name;
        const char* left;
        const char* top;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {"larger than the screen", "0", "0", "20000", "20000"},
        {"far off to the top left", "-2147483648", "-50000", "700", "500"},
        {"far off to the bottom right", "2147483647", "90000", "700", "500"},
        {"no size", "100", "100", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings({{"READINGS_WINDOW", "Left", c.left},
                       {"READINGS_WINDOW", "Top", c.top},
                       {"READINGS_WINDOW", "Width", c.width},
                       {"READINGS_WINDOW", "Height", c.height},
                       {"READINGS_WINDOW", "Open", "1"}});
        OpenWindow();
        CReadingsWindow* w = Dlg().ReadingsWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_TRUE(WaitUntil([&] { return screen.contains(w->frameGeometry()); }, 2000))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " in "
            << screen.width() << "x" << screen.height() << " min " << w->minimumHeight();
        EXPECT_GE(w->width(), w->minimumWidth());
        m_dlg->DestroyWindow();
        m_dlg.reset();
        const CIniProfile profile(m_settingsPath);
        const int width =
            profile.GetProfileInt(QStringLiteral("READINGS_WINDOW"), QStringLiteral("Width"), 0);
        const int height =
            profile.GetProfileInt(QStringLiteral("READINGS_WINDOW"), QStringLiteral("Height"), 0);
        EXPECT_LE(width, screen.width());
        EXPECT_LE(height, screen.height());
        EXPECT_GT(width, 0);
    }
}

// A Start that fails (here its log cannot be made) leaves the previous run in the window, and a
// run that ends takes its time left with it.
TEST_F(ReadingsWindowTest, AFailedStartKeepsThePreviousRun) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    IntervalRun(5);
    CatchUp(w);
    ASSERT_EQ(w.Model()->rowCount(), 5);
    const QStringList before = [&] {
        QStringList texts;
        for (QLabel* label : w.StatisticLabels()) texts << label->text();
        return texts;
    }();
    EXPECT_EQ(Stat(w, IDS_STAT_PROGRESS), "5 of 5");
    EXPECT_EQ(Stat(w, IDS_STAT_TIME_LEFT), "-");

    SetEditText(IDC_EDIT_TIMES, "6");
    SetEditText(IDC_EDIT_FILE_PATH, m_dir.filePath("no-such-folder/run.csv"));
    ClickStart();
    ASSERT_TRUE(WaitIdle());
    ASSERT_FALSE(m_box.shown.isEmpty());  // the log could not be opened
    m_box.shown.clear();
    CatchUp(w);
    EXPECT_EQ(w.Model()->rowCount(), 5);
    QStringList after;
    for (QLabel* label : w.StatisticLabels()) after << label->text();
    EXPECT_EQ(after, before);
    EXPECT_FALSE(w.ChartPoints().empty());
}

// Save Chart proposes the log's folder and name; a save that fails says where and why.
TEST_F(ReadingsWindowTest, SaveChartProposesTheLogsNameAndSaysWhyItFailed) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    EXPECT_EQ(QFileInfo(w.ProposedChartPath()).dir(), QDir::home());  // no run yet
    m_logPath = m_dir.filePath("line 3.run.csv");
    IntervalRun(3);
    EXPECT_EQ(w.ProposedChartPath(), m_dir.filePath("line 3.run.png"));
    QString cause;
    const QString missing = m_dir.filePath("no-such-folder/chart.png");
    EXPECT_FALSE(w.SaveChart(missing, &cause));
    EXPECT_TRUE(cause.contains(missing)) << cause.toStdString();
    EXPECT_GT(cause.size(), missing.size() + 4) << "no reason: " << cause.toStdString();
    const QString folder = m_dir.filePath("a-folder.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(w.SaveChart(folder, &cause));
    EXPECT_TRUE(cause.contains(folder)) << cause.toStdString();
    EXPECT_TRUE(w.SaveChart(w.ProposedChartPath(), &cause));
    EXPECT_FALSE(QImage(w.ProposedChartPath()).isNull());
}

// The window during and after an interval run of the simulator, in English, German and Japanese
// (the language's decimal mark too, as the desktop's locale gives it), at the smallest size it
// allows, at 700 x 500 and large; into LYR_SCREENSHOT_DIR when it is set.
TEST_F(ReadingsWindowTest, ScreenshotsInThreeLanguagesAndSizes) {
    const test::ScreenshotFolder folder;
    const QString& dir = folder.Path();
    ASSERT_FALSE(dir.isEmpty());
    sim::SimConfig config;
    config.valueMin = 0.85e-3;
    config.valueMax = 1.15e-3;
    ASSERT_TRUE(StartSimulator(config));
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        (void)test::UseLanguage(language);
        WriteSettings({{"LOG_TYPE", "LogType", "2"}});
        OpenWindow();
        CReadingsWindow& w = OpenReadings();
        SetEditText(IDC_EDIT_TIMES, "3000");
        SetEditText(IDC_EDIT_INTERVAL, "0");
        SetEditText(IDC_EDIT_FILE_PATH,
                    m_dir.filePath(QStringLiteral("shot-%1.csv").arg(language)));
        ClickStart();
        ASSERT_TRUE(WaitUntil([&] { return w.Model()->rowCount() >= 300; }, 60000));
        const QSize sizes[] = {QSize(420, 320), QSize(700, 500), QSize(1400, 950)};
        for (const char* phase : {"run", "stopped"}) {
            for (const QSize& size : sizes) {
                w.resize(size);
                QTest::qWait(700);
                w.Refresh();
                const QString name = QStringLiteral("%1/readings-%2-%3-%4x%5.png")
                                         .arg(dir, QLatin1String(language), QLatin1String(phase))
                                         .arg(size.width())
                                         .arg(size.height());
                EXPECT_TRUE(test::SavesScreenshot(w, name));
            }
            if (QByteArray(phase) == "run") {
                ClickStop();
                ASSERT_TRUE(WaitIdle());
            }
        }
        Dlg().DestroyWindow();
        m_dlg.reset();
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// Every caption fits its place, like the dialogs' layouts.
TEST_F(ReadingsWindowTest, CaptionsFitAndScreenshotsOfARun) {
    sim::SimConfig config;
    config.valueMin = 0.85e-3;
    config.valueMax = 1.15e-3;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    CReadingsWindow& w = OpenReadings();
    SetEditText(IDC_EDIT_TIMES, "100000");
    SetEditText(IDC_EDIT_INTERVAL, "0");
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return w.Model()->rowCount() >= 400; }, 60000));
    QTest::qWait(250);

    QHeaderView* header = w.Table()->horizontalHeader();
    for (int c = 0; c < CReadingsModel::ColCount; ++c) {
        const QString caption =
            w.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 8, header->sectionSize(c))
            << caption.toStdString();
        if (c == CReadingsModel::ColSaved) continue;  // stretched to the edge
        const QString cell = Cell(w, w.Model()->rowCount() - 1, c);
        EXPECT_LE(w.Table()->fontMetrics().horizontalAdvance(cell), header->sectionSize(c))
            << cell.toStdString();
    }
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    }
    EXPECT_LE(w.RedrawCount(), 200u);

    // The chart saved as PNG and as SVG.
    ASSERT_TRUE(w.SaveChart(m_dir.filePath("chart.png")));
    const QImage png(m_dir.filePath("chart.png"));
    EXPECT_EQ(png.size(), w.ChartView()->size() * w.devicePixelRatio());
    ASSERT_TRUE(w.SaveChart(m_dir.filePath("chart.SVG")));
    QFile svg(m_dir.filePath("chart.SVG"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg")) << drawing.left(200).toStdString();
    EXPECT_TRUE(drawing.contains("Elapsed time (s)"));
    // The points are drawn as shapes in the drawing, not as a picture each; the window goes
    // on drawing them as pictures, the cheap way.
    EXPECT_TRUE(drawing.contains("<circle")) << "no IN marker drawn";
    EXPECT_FALSE(drawing.contains("<image"));
    for (QAbstractSeries* series : w.ChartView()->chart()->series()) {
        if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
            EXPECT_FALSE(scatter->lightMarker().isNull()) << scatter->name().toStdString();
        }
    }
    EXPECT_FALSE(w.SaveChart(m_dir.filePath("no-such-folder/chart.png")));

    const QString dir = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(w.grab().save(dir + "/readings-window.png"));
        EXPECT_TRUE(Dlg().grab().save(dir + "/main-window-status.png"));
        EXPECT_TRUE(w.SaveChart(dir + "/readings-chart.svg"));
    }
    ClickStop();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(ReadingsWindowTest, StatusLineBelowTheUnmovedControlsFollowsTheRun) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"LOG_TYPE", "LogType", "2"}});
    OpenWindow();
    // Every control of the template where the template puts it; the line below them all.
    int bottom = 0;
    for (const res::DialogControl& c : Dlg().Template().controls) {
        QWidget* w = Dlg().GetDlgItem(c.id);
        if (w == nullptr || c.id == -1) continue;
        EXPECT_EQ(w->geometry(), Dlg().DialogUnitsToPixels(c.x, c.y, c.cx, c.cy)) << c.id;
        bottom = std::max(bottom, w->geometry().bottom());
    }
    QLabel* line = Dlg().StatusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->geometry().top(), bottom);
    EXPECT_EQ(line->geometry().bottom(), Dlg().height() - 1);
    EXPECT_TRUE(Dlg().StatusText().startsWith("Idle | "));
    const QString port = m_sim->PortName().section(u'/', -1);
    EXPECT_TRUE(Dlg().StatusText().contains(port + " at 9600 baud"))
        << Dlg().StatusText().toStdString();

    SetEditText(IDC_EDIT_TIMES, "100000");
    SetEditText(IDC_EDIT_INTERVAL, "0");
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return LogLines().size() >= 5; }));
    QString text = Dlg().StatusText();
    EXPECT_TRUE(text.startsWith("Running | ")) << text.toStdString();
    EXPECT_TRUE(text.contains("LYR102 A1234567")) << text.toStdString();
    EXPECT_TRUE(text.contains(" | run.csv | ")) << text.toStdString();
    // A reconnect's state, until the next reading comes.
    Dlg().SetRunState(RunState::WaitingForMeter);
    EXPECT_TRUE(Dlg().StatusText().startsWith("Waiting for the meter"));
    ASSERT_TRUE(WaitUntil([&] { return Dlg().GetRunState() == RunState::Running; }));
    ClickStop();
    ASSERT_TRUE(WaitIdle());
    text = Dlg().StatusText();
    EXPECT_TRUE(text.startsWith("Idle | ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString(" | Lines: %1 | ").arg(LogLines().size())))
        << text.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
}

// A log at its capacity drops its oldest row for each new one: the table keeps its row count,
// a table that follows shows the newest, and one scrolled away keeps the same readings in view.
TEST(ReadingsTable, FullLogMovesRowsUpAndKeepsTheOperatorsPlace) {
    CReadingLog log(100, 100);
    log.Start(0);
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    quint32 n = 0;
    auto add = [&](int count) {
        for (int i = 0; i < count; ++i, ++n)
            log.Add(n, QString::number(n + 1), u"IN", u"", true, n + 1);
    };
    auto number = [&](int row) {
        return w.Model()
            ->data(w.Model()->index(row, CReadingsModel::ColNumber), Qt::DisplayRole)
            .toString();
    };
    add(250);
    w.Refresh();
    ASSERT_EQ(w.Model()->rowCount(), 100);
    EXPECT_EQ(number(0), "151");
    EXPECT_EQ(number(99), "250");
    QScrollBar* bar = w.Table()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());  // following
    QLabel* note = nullptr;
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->text().startsWith("150 older readings")) note = label;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());

    bar->setValue(40);  // the operator scrolls up: row 40 shows reading 191
    ASSERT_EQ(w.Table()->rowAt(0), 40);
    add(25);
    w.Refresh();
    EXPECT_EQ(w.Model()->rowCount(), 100);
    EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(number(w.Table()->rowAt(0)), "191");
    EXPECT_EQ(w.StatisticLabels()[0]->text(), "275");
}

// Zooming stops following and draws the zoomed stretch from its own points; Follow brings the
// whole run back.
TEST(ReadingsChart, ZoomStopsFollowingAndDrawsTheZoomedStretch) {
    CReadingLog log;
    log.Start(0);
    for (quint32 i = 0; i < 20000; ++i)  // 200 s at 100 per second
        log.Add(i * 10, QString::number(i % 100), i % 100 > 90 ? u"HI" : u"IN", u"", true, i + 1);
    CReadingsWindow w(log, nullptr);
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();
    ASSERT_TRUE(w.FollowBox()->isChecked());
    const std::vector<TrendPoint> whole = w.ChartPoints();
    ASSERT_FALSE(whole.empty());
    EXPECT_LE(whole.front().T, 1.0);
    EXPECT_GE(whole.back().T, 199.0);

    auto* axis =
        qobject_cast<QValueAxis*>(w.ChartView()->chart()->axes(Qt::Horizontal).constFirst());
    ASSERT_NE(axis, nullptr);
    axis->setRange(50.0, 52.0);  // as a zoom or a pan sets it
    EXPECT_FALSE(w.FollowBox()->isChecked());
    QTest::qWait(600);
    w.Refresh();
    const std::vector<TrendPoint>& zoomed = w.ChartPoints();
    ASSERT_EQ(zoomed.size(), 201u);  // every point of the two seconds, each in its own column
    for (const TrendPoint& p : zoomed) {
        EXPECT_GE(p.T, 50.0);
        EXPECT_LE(p.T, 52.0);
        EXPECT_EQ(p.J, static_cast<int>(std::lround(p.T * 100)) % 100 > 90 ? Judgement::Hi
                                                                           : Judgement::In);
    }
    EXPECT_DOUBLE_EQ(axis->min(), 50.0);

    w.FollowBox()->setChecked(true);
    EXPECT_LE(axis->min(), 0.0);
    EXPECT_GE(axis->max(), 199.99);
}

// Readings that keep coming drive the window's catching up (its own timer stands aside while
// they do): the table never lags far behind a fast run, and the last reading shows soon after
// the run falls quiet.
TEST(ReadingsRefresh, AFastRunIsFollowedAndItsLastReadingShownOnceItStops) {
    CReadingLog log;
    log.Start(0);
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    quint32 n = 0;
    QTimer meter;
    meter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&meter, &QTimer::timeout, [&] {
        log.Add(n * 10, QString::number(n), u"IN", u"", true, n + 1);
        ++n;
        w.NoteReading();
    });
    meter.start(10);
    QElapsedTimer clock;
    clock.start();
    int worstLag = 0;
    while (clock.elapsed() < 1500) {
        QTest::qWait(20);
        worstLag = std::max(worstLag, static_cast<int>(n) - w.Model()->rowCount());
    }
    meter.stop();
    EXPECT_GT(n, 50u);
    // A refresh is due every 200 ms: about 20 readings, doubled for a loaded machine.
    EXPECT_LT(worstLag, 60) << "readings now: " << n;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Model()->rowCount() == static_cast<int>(n); }, 600));
    EXPECT_EQ(w.StatisticLabels()[0]->text(), QString::number(n));
}

// Where a saved place lands on a screen of 1920 x 1040 whose windows have a 30-pixel title bar.
TEST(ReadingsPlace, FitToScreenKeepsTheWindowWholeOnTheScreen) {
    const QRect screen(0, 40, 1920, 1040);
    const QMargins frame(1, 30, 1, 1);
    const QSize minimum(500, 400);
    struct Case {
        const char* name;
        QRect saved;
        QRect expected;
    };
    const Case cases[] = {
        {"fits: kept", QRect(100, 200, 700, 500), QRect(100, 200, 700, 500)},
        {"larger than the screen", QRect(0, 0, 20000, 20000), QRect(1, 70, 1918, 1009)},
        {"title bar above the screen", QRect(100, 0, 700, 500), QRect(100, 70, 700, 500)},
        {"far off to the top left", QRect(-1000000, -1000000, 700, 500), QRect(1, 70, 700, 500)},
        {"far off to the bottom right", QRect(1000000, 1000000, 700, 500),
         QRect(1219, 579, 700, 500)},
        {"no size", QRect(100, 200, 0, 0), QRect(100, 200, 500, 400)},
        {"below the minimum", QRect(100, 200, 120, 90), QRect(100, 200, 500, 400)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReadingsWindow::FitToScreen(c.saved, screen, frame, minimum), c.expected)
            << c.name;
    // A screen smaller than the minimum: the screen wins.
    EXPECT_EQ(
        CReadingsWindow::FitToScreen(QRect(0, 0, 700, 500), QRect(0, 0, 400, 300), frame, minimum),
        QRect(1, 30, 398, 269));
}

// The ticks of a zoomed axis are round numbers.
TEST(ReadingsChart, ZoomedAxesTickAtRoundNumbers) {
    const std::pair<double, double> steps[] = {{0.0012, 0.001}, {0.0016, 0.002}, {3.3, 2.0},
                                               {4.0, 5.0},      {8.0, 10.0},     {16.384, 20.0}};
    for (const auto& [raw, nice] : steps) EXPECT_DOUBLE_EQ(RoundStep(raw), nice);

    CReadingLog log;
    log.Start(0);
    for (quint32 i = 0; i < 6000; ++i)
        log.Add(i * 10, QString::number(30.0 + i % 25), u"IN", u"", true, i + 1);
    CReadingsWindow w(log, nullptr);
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();
    for (QAbstractAxis* a : w.ChartView()->chart()->axes()) {
        auto* axis = qobject_cast<QValueAxis*>(a);
        ASSERT_NE(axis, nullptr);
        axis->setRange(33.2714, 49.6554);  // as the rubber band leaves it
        SCOPED_TRACE(axis->orientation());
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
        // Qt's localised labels need the precision written out: "%g" draws none at all.
        EXPECT_TRUE(axis->labelFormat().contains(u'.')) << axis->labelFormat().toStdString();
        const double step = axis->tickInterval();
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_TRUE(std::abs(mantissa - 1.0) < 1e-9 || std::abs(mantissa - 2.0) < 1e-9 ||
                    std::abs(mantissa - 5.0) < 1e-9)
            << step;
        const double multiple = axis->tickAnchor() / step;
        EXPECT_NEAR(multiple, std::round(multiple), 1e-9) << axis->tickAnchor();
        EXPECT_GE(axis->tickAnchor(), 33.2714);
        const double ticks = (49.6554 - 33.2714) / step;
        EXPECT_GE(ticks, 2.0);
        EXPECT_LE(ticks, 15.0);
    }
}

// A long run with half its readings IN between HI and LO ones: thinned, the chart still shows
// about as many IN as HI and LO (the extremes alone were all red), and it breaks its line where
// the run waited for its meter.
TEST(ReadingsChart, AThinnedRunKeepsItsShareOfINAndItsGaps) {
    CReadingLog log(10000, 10000);
    log.Start(0);
    const quint32 n = 400000;
    for (quint32 i = 0; i < n; ++i) {
        if (i == n / 2) log.NoteGap();
        const quint32 k = i % 4;
        const char16_t* value = k == 0 ? u"2.0E-03" : k == 2 ? u"0.1E-03" : u"1.0E-03";
        const char16_t* judge = k == 0 ? u"HI" : k == 2 ? u"LO" : u"IN";
        log.Add(i * 10, value, judge, u"", true, i + 1);
    }
    CReadingsWindow w(log, nullptr);
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();
    std::size_t in = 0;
    for (const TrendPoint& p : w.ChartPoints()) in += p.J == Judgement::In;
    ASSERT_FALSE(w.ChartPoints().empty());
    EXPECT_GE(in, w.ChartPoints().size() * 4 / 10) << "of " << w.ChartPoints().size();
    std::size_t gaps = 0;
    for (const TrendColumn& c : w.ChartColumns()) {
        if (!c.Gap) continue;
        ++gaps;
        EXPECT_NEAR(c.T, n / 2 * 0.01, n * 0.01 / 100);
    }
    EXPECT_EQ(gaps, 1u);
}

// German writes its figures with a decimal comma in the window, the log keeps the point.
TEST(ReadingsFigures, TheWindowWritesTheLanguagesDecimalMark) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CReadingLog log;
    log.Start(0, 10, 1.0);
    log.Add(0, u"9.0078E-04", u"IN", u"23.5", true, 1);
    log.Add(1000, u"1.1000E-03", u"HI", u"23.5", true, 2);
    log.Add(2000, u"+OL", u"HI", u"23.5", true, 3);
    {
        CReadingsWindow w(log, nullptr);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Refresh();
        auto stat = [&](unsigned id) { return w.StatisticLabels()[id - IDS_STAT_COUNT]->text(); };
        EXPECT_EQ(stat(IDS_STAT_COUNT), "3 (2 numbers)");
        EXPECT_EQ(stat(IDS_STAT_MIN), "9,0078E-04");
        EXPECT_EQ(stat(IDS_STAT_MAX), "1,1000E-03");
        EXPECT_EQ(stat(IDS_STAT_MEAN), "1,0004E-03");
        EXPECT_EQ(stat(IDS_STAT_YIELD), "33,3 %");
        EXPECT_EQ(stat(IDS_STAT_RATE), "1,00");
        EXPECT_EQ(w.Model()
                      ->data(w.Model()->index(0, CReadingsModel::ColValue), Qt::DisplayRole)
                      .toString(),
                  "9,0078E-04");
        EXPECT_EQ(w.Model()
                      ->data(w.Model()->index(0, CReadingsModel::ColTemperature), Qt::DisplayRole)
                      .toString(),
                  "23,5");
        EXPECT_TRUE(w.ChartView()->chart()->localizeNumbers());
    }
    QLocale::setDefault(previous);
    EXPECT_EQ(log.Rows().At(0).ValueText(), u"9.0078E-04");
}

// A small window keeps a chart that can be read and lets its figures scroll.
TEST(ReadingsLayout, ASmallWindowKeepsItsChartAndScrollsItsFigures) {
    CReadingLog log;
    log.Start(0);
    for (quint32 i = 0; i < 200; ++i) log.Add(i * 10, u"1.0E-03", u"IN", u"", true, i + 1);
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize sizes[] = {QSize(700, 500), QSize(420, 320)};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QTest::qWait(50);
        w.Refresh();
        EXPECT_GE(w.ChartView()->height(), 200);
        EXPECT_GE(w.ChartView()->chart()->plotArea().height(), 80.0);
        EXPECT_GE(w.width(), std::min(size.width(), w.minimumWidth()));
        // Every figure is in the scroll area's reach.
        QLabel* last = w.StatisticLabels().back();
        QScrollArea* area = nullptr;
        for (QWidget* p = last->parentWidget(); p != nullptr && area == nullptr;
             p = p->parentWidget())
            area = qobject_cast<QScrollArea*>(p);
        ASSERT_NE(area, nullptr);
        EXPECT_GE(area->viewport()->height() + area->verticalScrollBar()->maximum(),
                  last->mapTo(area->widget(), QPoint(0, last->height())).y());
    }
    EXPECT_LE(w.minimumWidth(), 700);
    EXPECT_LE(w.minimumHeight(), 500);
}

// The limits that judge the run are named alike by the note, the figures and the report: a pair
// the fields refuse judges nothing, and the limits in use before it stay and are said.
TEST(ReadingsLimits, ARefusedPairLeavesTheLimitsInUseAndEveryPlaceNamesThem) {
    CReadingLog log;
    log.Start(0);
    // Twenty values about 1E-03, every one below a lower limit of 1.1E-03.
    for (quint32 i = 0; i < 20; ++i)
        log.Add(i * 10, i % 2 != 0 ? u"1.0010E-03" : u"0.9990E-03", u"IN", u"", true, i + 1);
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto reported = [&w] {
        for (const ReportLine& line : w.ReportOfRun().Capability)
            if (line.first == LoadString(IDS_REPORT_LIMITS)) return line.second;
        return QString();
    };
    struct Step {
        const char* lower;
        const char* upper;
        bool accepted;
        ValueLimits used;
        const char* outside;
        const char* report;
    };
    const Step steps[] = {
        {"0.0011", "", true, {0.0011, std::nullopt}, "20", "lower 0.0011, upper none"},
        // Crossed: refused, the lower limit alone goes on judging.
        {"0.0011", "0.0009", false, {0.0011, std::nullopt}, "20", "lower 0.0011, upper none"},
        {"abc", "0.0009", false, {0.0011, std::nullopt}, "20", "lower 0.0011, upper none"},
        {"0.0009", "0.0011", true, {0.0009, 0.0011}, "0", "lower 0.0009, upper 0.0011"},
        {"", "", true, {}, "-", "none"},
        {"0.0011", "0.0009", false, {}, "-", "none"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.lower) + ":" + step.upper);
        EXPECT_EQ(w.SetLimitTexts(QString::fromLatin1(step.lower), QString::fromLatin1(step.upper)),
                  step.accepted);
        w.Refresh();
        EXPECT_EQ(log.Limits(), step.used);
        EXPECT_EQ(w.CapabilityLabels()[0]->text(), step.outside);
        EXPECT_EQ(reported(), step.report);
        EXPECT_EQ(w.LimitNote()->isVisible(), !step.accepted);
        if (step.accepted) continue;
        // The note says what is refused and which limits judge the run meanwhile.
        const QString note = w.LimitNote()->text();
        const QString inUse =
            LoadString(IDS_LIMITS_IN_USE)
                .arg(step.used.Lower ? QStringLiteral("0.0011") : QStringLiteral("none"),
                     QStringLiteral("none"));
        EXPECT_TRUE(note.contains(inUse)) << note.toStdString();
    }
}

// A saved log under review is judged by limits of its own: the live run's, which the settings
// keep, stay as they were for the next live run, and the window says whose limits are in use.
TEST(ReadingsLimits, LimitsSetWhileReviewingStayWithTheReview) {
    CReadingLog live;
    live.Start(0);
    live.Add(10, u"+1.0000E-03", u"IN", u"", true, 1);
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.SetLimits(ValueLimits{0.00095, 0.00105});  // as the settings give them
    w.Refresh();
    const QString fromSettings = LoadString(IDS_LIMITS_SOURCE_SETTINGS);
    EXPECT_EQ(w.LimitSource()->text(), fromSettings);
    EXPECT_TRUE(w.LimitSource()->isVisible());

    // A 12 V log: judged by the live limits at first, everything outside them.
    auto reviewed = std::make_unique<CReadingLog>();
    reviewed->Start(0);
    for (quint32 i = 0; i < 10; ++i)
        reviewed->Add(i * 10, i % 2 != 0 ? u"+12.01" : u"+11.99", u"IN", u"", true, i + 1);
    w.ShowReviewed(std::move(reviewed), "/data/old/12v.csv",
                   RunDescription{"", "", LoadString(IDS_MODE_REVIEWED)});
    EXPECT_EQ(w.CapabilityLabels()[0]->text(), "10");
    const QString reviewOnly = LoadString(IDS_LIMITS_SOURCE_REVIEW).arg("0.00095", "0.00105");
    EXPECT_EQ(w.LimitSource()->text(), reviewOnly);

    ASSERT_TRUE(w.SetLimitTexts("11.9", "12.1"));
    w.Refresh();
    EXPECT_EQ(w.CapabilityLabels()[0]->text(), "0");
    EXPECT_EQ(w.Log().Limits(), (ValueLimits{11.9, 12.1}));
    EXPECT_EQ(live.Limits(), (ValueLimits{0.00095, 0.00105})) << "the live run's limits changed";
    EXPECT_EQ(w.LimitSource()->text(), reviewOnly);

    // The next live run takes the window back with its own limits, in the fields too.
    live.Start(1000);
    live.Add(1010, u"+1.2000E-03", u"HI", u"", true, 1);
    w.Refresh();
    ASSERT_FALSE(w.Reviewing());
    EXPECT_EQ(w.LowerLimitEdit()->text(), "0.00095");
    EXPECT_EQ(w.UpperLimitEdit()->text(), "0.00105");
    EXPECT_EQ(w.LimitSource()->text(), fromSettings);
    EXPECT_EQ(w.CapabilityLabels()[0]->text(), "1");
}

// A review of a million readings, about one in eighty of them HI or LO, and twenty overloads.
class ReadingsAtScale : public ::testing::Test {
  public:
    static constexpr quint32 kReadings = 1'000'000;

    static void SetUpTestSuite() {
        s_log = std::make_unique<CReadingLog>();
        s_log->Start(0);
        std::mt19937 random(7);
        std::normal_distribution<double> normal(1.0e-3, 2.0e-5);
        for (quint32 i = 0; i < kReadings; ++i) {
            if (i % 50'000 == 7) {
                s_log->Add(i * 10LL, u"+OL", u"HI", u"", true, i + 1);
                continue;
            }
            const double v = normal(random);
            // The meter judges against its own limits, 2.5 standard deviations out.
            const char16_t* judge = v > 1.05e-3 ? u"HI" : v < 0.95e-3 ? u"LO" : u"IN";
            s_hiLo += judge != std::u16string_view(u"IN");
            s_log->Add(i * 10LL, QString::asprintf("%.4E", v), judge, u"", true, i + 1);
        }
    }
    static void TearDownTestSuite() { s_log.reset(); }

    // The window shown at `size` reviewing the log, up to date.
    static std::unique_ptr<CReadingsWindow> Window(const QSize& size) {
        auto w = std::make_unique<CReadingsWindow>(*s_log, nullptr);
        w->resize(size);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTest::qWait(50);
        w->Refresh();
        return w;
    }

    static std::unique_ptr<CReadingLog> s_log;
    static inline quint64 s_hiLo = 0;
};
std::unique_ptr<CReadingLog> ReadingsAtScale::s_log;

// The pixels of `image` in the judgement's red, per column.
std::vector<int> RedPerColumn(const QImage& image) {
    std::vector<int> columns(static_cast<std::size_t>(image.width()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            columns[static_cast<std::size_t>(x)] += image.pixelColor(x, y) == kJudgeRed;
    return columns;
}

// However many readings the charts hold, their HI and LO ones are seen in red: the histogram's
// thin bars keep their colours, and each thinned column of the trend shows its few.
TEST_F(ReadingsAtScale, HiAndLoReadingsStayRedOnBothCharts) {
    ASSERT_GT(s_hiLo, kReadings / 100);
    ASSERT_LT(s_hiLo, kReadings / 50);
    for (const QSize& size : {QSize(800, 600), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        const auto w = Window(size);
        w->SetHistogramBins(200);
        const std::vector<int> bars = RedPerColumn(w->Histogram()->grab().toImage());
        EXPECT_GE(std::count_if(bars.begin(), bars.end(), [](int n) { return n > 0; }), 6)
            << "no red bar on the histogram";

        const QRectF plot = w->ChartView()->chart()->plotArea();
        const QImage trend = w->ChartView()->grab().toImage().copy(plot.toRect());
        const std::vector<int> red = RedPerColumn(trend);
        // Every column holds a few HI or LO readings: red across the whole of the plot.
        const auto shown = std::count_if(red.begin(), red.end(), [](int n) { return n > 0; });
        EXPECT_GE(shown, static_cast<long>(red.size() * 9 / 10)) << "of " << red.size();
    }
}

// In a window of 800 x 600, in every language: the histogram is drawn at a size that can be
// read, the figures against the limits and the limits themselves are in view without
// scrolling, and no figure is cut ("1000000 (999980 numbers)").
TEST_F(ReadingsAtScale, ASmallWindowShowsTheChartsAndEveryFigureWhole) {
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        (void)test::UseLanguage(language);
        {
            const auto w = Window(QSize(800, 600));
            const QRectF bars = w->Histogram()->chart()->plotArea();
            EXPECT_GE(bars.height(), 150.0);
            EXPECT_GE(bars.width(), 90.0);
            EXPECT_GE(w->ChartView()->chart()->plotArea().height(), 150.0);
            // Every axis label and title is drawn whole: Qt's charts elide what has no room.
            for (QChartView* view : {w->ChartView(), static_cast<QChartView*>(w->Histogram())}) {
                int texts = 0;
                for (QGraphicsItem* item : view->scene()->items()) {
                    const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                    if (text == nullptr || !text->isVisible()) continue;
                    ++texts;
                    const QString shown = text->toPlainText();
                    EXPECT_FALSE(shown.contains(QChar(0x2026)) || shown.endsWith("..."))
                        << shown.toStdString();
                }
                EXPECT_GE(texts, 4);
            }
            std::vector<QWidget*> inView(w->CapabilityLabels().begin(),
                                         w->CapabilityLabels().end());
            inView.insert(inView.end(), {w->LowerLimitEdit(), w->UpperLimitEdit(), w->BinsBox()});
            for (QWidget* widget : inView)
                EXPECT_EQ(widget->visibleRegion().boundingRect(), widget->rect())
                    << widget->accessibleName().toStdString();
            std::vector<QLabel*> figures = w->StatisticLabels();
            figures.insert(figures.end(), w->CapabilityLabels().begin(),
                           w->CapabilityLabels().end());
            EXPECT_TRUE(figures.front()->text().contains("999980"));
            for (QLabel* label : figures) {
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(
                    QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
                EXPECT_LE(needed.width(), room.width()) << label->text().toStdString();
                EXPECT_LE(needed.height(), room.height()) << label->text().toStdString();
            }
        }
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// With LYR_SCREENSHOT_DIR set: the review of a million readings at 800 x 600 and large, in
// English, German and Japanese, with limits set.
TEST_F(ReadingsAtScale, Screenshots) {
    const QString dir = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "LYR_SCREENSHOT_DIR is not set";
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        (void)test::UseLanguage(language);
        for (const QSize& size : {QSize(800, 600), QSize(1600, 1000)}) {
            const auto w = Window(size);
            const QLocale locale;
            ASSERT_TRUE(w->SetLimitTexts(locale.toString(0.96e-3), locale.toString(1.04e-3)));
            w->Refresh();
            const QString name = QStringLiteral("%1/readings-1m-%2-%3x%4.png")
                                     .arg(dir, QLatin1String(language))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(w->grab().save(name)) << name.toStdString();
        }
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}
}  // namespace
}  // namespace lyr::test
