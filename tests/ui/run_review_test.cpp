// The Readings window reviewing a run: the histogram beside the trend, the operator's limits
// (refused when they are no numbers, drawn, counted, kept in their own section of the settings),
// Cp and Cpk beside the meter's figures, the PDF report read back with poppler's tools, and a
// saved log under review that a live run takes the window back from.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>

#include "readings/capability.h"
#include "record/profile.h"
#include "res/catalogues.h"
#include "run/limit_settings.h"
#include "support/main_window_fixture.h"
#include "support/recording_message_box.h"
#include "support/screenshots.h"
#include "support/test_language.h"
#include "ui/log_layout_dlg.h"
#include "ui/readings_window/histogram.h"
#include "ui/readings_window/readings_window.h"

namespace lyr::test {
namespace {

struct Reading {
    const char* value;
    const char* judge;
};

// Twelve captured readings: ten numbers (mean 1.0, s 0.1 exactly to rounding), an overload and
// an error text that count in the judgements only.
const Reading kRun[] = {
    {"+0.85", "LO"}, {"+0.90", "IN"}, {"+0.95", "IN"}, {"+1.00", "IN"},
    {"+1.00", "IN"}, {"+1.00", "IN"}, {"+1.05", "IN"}, {"+1.05", "IN"},
    {"+1.10", "IN"}, {"+1.10", "HI"}, {"+OL", "HI"},   {"ERR", "--"},
};

void Fill(CReadingLog& log) {
    log.Start(1'700'000'000'000, 0, 0.5, QStringLiteral("/tmp/bench-7.csv"));
    quint32 n = 0;
    for (const Reading& r : kRun) {
        ++n;
        log.Add(1'700'000'000'000 + n * 500, QString::fromLatin1(r.value),
                QString::fromLatin1(r.judge), u"23.5", true, n);
    }
}

struct Shown {
    CReadingLog log;
    std::unique_ptr<CReadingsWindow> window;

    Shown() {
        Fill(log);
        window = std::make_unique<CReadingsWindow>(log, nullptr);
        window->resize(1100, 760);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Refresh();
    }
    CReadingsWindow& W() { return *window; }
    QString Figure(unsigned id) {
        const unsigned ids[] = {IDS_STAT_OUTSIDE, IDS_STAT_CP, IDS_STAT_CPK};
        for (std::size_t i = 0; i < std::size(ids); ++i)
            if (ids[i] == id) return window->CapabilityLabels()[i]->text();
        return {};
    }
};

TEST(RunReview, HistogramStacksEachJudgementAndFollowsItsBinsBox) {
    Shown s;
    CHistogramView* h = s.W().Histogram();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    const auto totals = [&] {
        std::array<quint64, kHistogramClasses> sum = {};
        for (const HistogramBin& bar : h->Bars())
            for (int c = 0; c < kHistogramClasses; ++c) sum[c] += bar.Counts[c];
        return sum;
    };
    // Eight numbers IN, two HI or LO; the overload and the error text are no bars.
    EXPECT_EQ(totals(), (std::array<quint64, kHistogramClasses>{8, 2, 0}));
    EXPECT_EQ(static_cast<int>(h->Bars().size()),
              AutoBinCount(10, s.log.Histogram().Quantile(0.75) - s.log.Histogram().Quantile(0.25),
                           0.25));
    EXPECT_EQ(s.W().BinsBox()->text(), "Auto");
    for (int bins : {4, 12}) {
        s.W().BinsBox()->setValue(bins);
        EXPECT_NEAR(static_cast<double>(h->Bars().size()), bins, 1.0 + bins * 0.1) << bins;
        EXPECT_EQ(totals(), (std::array<quint64, kHistogramClasses>{8, 2, 0}));
    }
    // The axis reaches over every bar.
    EXPECT_LE(h->AxisX()->min(), h->Bars().front().Low);
    EXPECT_GE(h->AxisX()->max(), h->Bars().back().High);
}

// A long run's trend waits for a pixel column's worth of new readings before it is drawn again;
// the histogram takes each reading within a second all the same.
TEST(RunReview, TheHistogramTakesNewReadingsWhileALongRunsTrendWaits) {
    CReadingLog log;
    log.Start(0);
    quint32 n = 0;
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i, ++n)
            log.Add(qint64{n} * 10, QString::number(1.0 + (n % 7) * 0.01), u"IN", u"", true, n + 1);
    };
    add(200000);
    CReadingsWindow w(log, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Refresh();
    const auto total = [&w] {
        quint64 sum = 0;
        for (const HistogramBin& bar : w.Histogram()->Bars()) sum += bar.Count();
        return sum;
    };
    EXPECT_EQ(total(), 200000u);
    QTest::qWait(600);  // the chart's layout settles and its pause between redraws passes
    w.Refresh();
    const quint64 redraws = w.RedrawCount();
    add(50);  // half a second more of a 2000 s run: far from a pixel column of the trend
    QTest::qWait(1100);
    w.Refresh();
    EXPECT_EQ(w.RedrawCount(), redraws) << "the trend was not due";
    EXPECT_EQ(total(), 200050u);
}

struct LimitCase {
    const char* lower;
    const char* upper;
    bool accepted;
    const char* note;  // in the refusal
    const char* outside;
    const char* cp;
    const char* cpk;
};

TEST(RunReview, LimitsAreRefusedClearlyOrDrawnCountedAndJudged) {
    // s = 0.0816..., mean 1.0 (python3: statistics.stdev of the ten numbers).
    const double sd = 0.08164965809277258;
    const QString cp = QString::number(0.4 / (6 * sd), 'f', 2);    // 0.82
    const QString cpk = QString::number(0.15 / (3 * sd), 'f', 2);  // 0.61
    const LimitCase cases[] = {
        {"0.8", "1.2", true, "", "0", "0.82", "0.82"},
        {"0.85", "1.15", true, "", "0", "0.61", "0.61"},      // on a limit is inside
        {"0.9", "", true, "", "1", "-", "0.41"},              // lower only: one-sided
        {"", "1.05", true, "", "2", "-", "0.20"},             // upper only
        {"1.0E+00", "1.2e0", true, "", "3", "0.41", "0.00"},  // a meter's notation
        {"", "", true, "", "-", "-", "-"},                    // none
        {"abc", "1.2", false, "\"abc\" is not a number", "-", "-", "-"},
        {"1.2", "0.8", false, "lower limit lies above", "-", "-", "-"},
        {"", "1,2", false, "\"1,2\" is not a number", "-", "-", "-"},  // not in English
    };
    EXPECT_EQ(cp, "0.82");
    EXPECT_EQ(cpk, "0.61");
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + ":" + c.upper);
        Shown s;
        const bool accepted =
            s.W().SetLimitTexts(QString::fromLatin1(c.lower), QString::fromLatin1(c.upper));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(s.W().LimitNote()->isVisible(), !c.accepted);
        EXPECT_TRUE(s.W().LimitNote()->text().contains(QString::fromLatin1(c.note)))
            << s.W().LimitNote()->text().toStdString();
        s.W().Refresh();
        EXPECT_EQ(s.Figure(IDS_STAT_OUTSIDE), c.outside);
        EXPECT_EQ(s.Figure(IDS_STAT_CP), c.cp);
        EXPECT_EQ(s.Figure(IDS_STAT_CPK), c.cpk);
        if (!c.accepted) {
            EXPECT_FALSE(s.log.Limits().Any()) << "a refused limit is not used";
            continue;
        }
        // Drawn where they are, on both charts, and the trend's value axis shows them.
        const std::optional<double> want[] = {s.log.Limits().Lower, s.log.Limits().Upper};
        const std::array<double, 2> trend = s.W().TrendLimitLines();
        const std::array<double, 2> bars = s.W().Histogram()->LimitLines();
        const auto* axisY =
            qobject_cast<QValueAxis*>(s.W().ChartView()->chart()->axes(Qt::Vertical).front());
        for (int i = 0; i < 2; ++i) {
            if (!want[i]) {
                EXPECT_TRUE(std::isnan(trend[i]));
                EXPECT_TRUE(std::isnan(bars[i]));
                continue;
            }
            EXPECT_DOUBLE_EQ(trend[i], *want[i]);
            EXPECT_DOUBLE_EQ(bars[i], *want[i]);
            EXPECT_LE(axisY->min(), *want[i]);
            EXPECT_GE(axisY->max(), *want[i]);
            EXPECT_LE(s.W().Histogram()->AxisX()->min(), *want[i]);
            EXPECT_GE(s.W().Histogram()->AxisX()->max(), *want[i]);
        }
    }
}

TEST(RunReview, LimitsInTheWindowsLanguageAndItsDecimalComma) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        Shown s;
        EXPECT_TRUE(s.W().SetLimitTexts("0,8", "1.2"));  // the window's comma, the log's point
        EXPECT_EQ(s.log.Limits(), (ValueLimits{0.8, 1.2}));
        s.W().Refresh();
        EXPECT_EQ(s.Figure(IDS_STAT_CP), "0,82");
        s.W().SetLimits(ValueLimits{0.25, std::nullopt});
        EXPECT_EQ(s.W().LowerLimitEdit()->text(), "0,25");
        EXPECT_EQ(s.W().UpperLimitEdit()->text(), "");
    }
    QLocale::setDefault(previous);
}

// The limits live in [LIMITS] after every other section; a file edited by hand with crossed or
// broken limits gives none.
TEST(LimitSettings, RoundTripAndHandEditedFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("LyrSample.ini");
    struct Case {
        const char* lower;
        const char* upper;
        ValueLimits limits;
    };
    const Case cases[] = {
        {"0.000999", "1.001e-3", ValueLimits{0.000999, 1.001e-3}},
        {"", "-2.5", ValueLimits{std::nullopt, -2.5}},
        {"2", "1", ValueLimits{}},         // crossed
        {"x", "1", ValueLimits{{}, 1.0}},  // a broken one is none
        {"1,5", "", ValueLimits{}},        // the file is never in the operator's language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        CIniProfile written(path);
        ASSERT_TRUE(written.WriteProfileString("LIMITS", "Lower", c.lower));
        ASSERT_TRUE(written.WriteProfileString("LIMITS", "Upper", c.upper));
        CIniProfile profile(path);
        ASSERT_TRUE(profile.Load());
        EXPECT_EQ(LoadLimitSettings(profile), c.limits);
    }
    const ValueLimits odd{0.1 + 0.2, std::nullopt};  // needs all seventeen digits
    CIniProfile written(path);
    ASSERT_TRUE(SaveLimitSettings(written, odd));
    CIniProfile profile(path);
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(LoadLimitSettings(profile), odd);
}

class RunReviewMainWindow : public MainWindowTest {};

TEST_F(RunReviewMainWindow, LimitsAndBinsAreKeptInASectionOfTheirOwnAfterTheOthers) {
    WriteSettings();
    OpenWindow();
    Dlg().SendCommand(static_cast<int>(ID_MENU_READINGS));
    CReadingsWindow* w = Dlg().ReadingsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LowerLimitEdit()->text(), "");
    EXPECT_EQ(w->HistogramBins(), 0);
    ASSERT_TRUE(w->SetLimitTexts("", "2.25"));
    EXPECT_EQ(Dlg().ReadingLog().Limits(), (ValueLimits{std::nullopt, 2.25}));
    w->SetHistogramBins(17);
    Dlg().DestroyWindow();
    m_dlg.reset();

    QFile file(m_settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    const qsizetype limits = text.indexOf("[LIMITS]");
    ASSERT_GE(limits, 0) << text.toStdString();
    for (const char* section :
         {"[COMM]", "[SAVE]", "[FILTER]", "[FILE_TYPE]", "[LOG_TYPE]", "[READINGS_WINDOW]"}) {
        EXPECT_GE(text.indexOf(section), 0) << section;
        EXPECT_LT(text.indexOf(section), limits) << section;
    }
    EXPECT_TRUE(text.contains("Lower=\n") || text.contains("Lower=\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Upper=2.25")) << text.toStdString();
    EXPECT_TRUE(text.contains("HistogramBins=17")) << text.toStdString();

    OpenWindow();
    EXPECT_EQ(Dlg().ReadingLog().Limits(), (ValueLimits{std::nullopt, 2.25}))
        << "the live run is judged against them before the window is opened";
    Dlg().SendCommand(static_cast<int>(ID_MENU_READINGS));
    EXPECT_EQ(Dlg().ReadingsWindow()->UpperLimitEdit()->text(), "2.25");
    EXPECT_EQ(Dlg().ReadingsWindow()->HistogramBins(), 17);
}

// A log written as the operator would have it on disk.
QString WriteLog(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// Opens `path` in `w` and waits for the read to end.
bool OpenAndWait(CReadingsWindow& w, const QString& path) {
    w.OpenLog(path);
    return WaitUntil([&] { return !w.Loading(); }, 60000);
}

// A live interval run of the simulator writes its log; the window opens that log again. The
// reviewed run shows what the live one showed (the reader and the writer cannot drift apart
// unseen), while the live log, which the next run would use, is left as it is.
TEST_F(RunReviewMainWindow, ALogTheRunWroteReadsBackAsTheRunShowedIt) {
    sim::SimConfig config;
    config.valueMin = 0.95e-3;
    config.valueMax = 1.05e-3;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"SAVE", "SaveDate", "1"},
                   {"SAVE", "SaveTime", "1"},
                   {"SAVE", "SaveTemp", "1"}});
    OpenWindow();
    Dlg().SendCommand(static_cast<int>(ID_MENU_READINGS));
    CReadingsWindow& w = *Dlg().ReadingsWindow();
    SetEditText(IDC_EDIT_TIMES, "150");
    SetEditText(IDC_EDIT_INTERVAL, "0");
    SetEditText(IDC_EDIT_FILE_PATH, m_logPath);
    ClickStart();
    ASSERT_TRUE(WaitIdle(60000));
    ASSERT_TRUE(w.SetLimitTexts("0.97E-03", "1.03E-03"));
    w.Refresh();
    const CRunStatistics live = Dlg().ReadingLog().Statistics();
    QStringList liveFigures;
    for (QLabel* label : w.StatisticLabels()) liveFigures << label->text();
    for (QLabel* label : w.CapabilityLabels()) liveFigures << label->text();
    ASSERT_EQ(live.Count(), 150u);

    ASSERT_TRUE(OpenAndWait(w, m_logPath));
    EXPECT_TRUE(m_box.shown.isEmpty()) << m_box.Texts().join('|').toStdString();
    ASSERT_TRUE(w.Reviewing());
    EXPECT_TRUE(w.windowTitle().contains(QFileInfo(m_logPath).fileName()));
    QStringList reviewedFigures;
    for (QLabel* label : w.StatisticLabels()) reviewedFigures << label->text();
    for (QLabel* label : w.CapabilityLabels()) reviewedFigures << label->text();
    // Every figure but the rate (the log's times are whole seconds), the progress and the
    // time left (no interval run is going on) is the same.
    for (const unsigned id : {IDS_STAT_COUNT, IDS_STAT_MIN, IDS_STAT_MAX, IDS_STAT_MEAN,
                              IDS_STAT_SD, IDS_STAT_HI, IDS_STAT_IN, IDS_STAT_LO, IDS_STAT_YIELD}) {
        const auto at = static_cast<qsizetype>(id - IDS_STAT_COUNT);
        EXPECT_EQ(reviewedFigures[at], liveFigures[at]) << LoadString(id).toStdString();
    }
    for (qsizetype at = liveFigures.size() - 3; at < liveFigures.size(); ++at)
        EXPECT_EQ(reviewedFigures[at], liveFigures[at]) << "capability figure " << at;
    EXPECT_EQ(w.Model()->rowCount(), 150);
    EXPECT_EQ(w.Histogram()->Bars().empty(), false);
    EXPECT_EQ(Dlg().ReadingLog().Statistics().Count(), 150u) << "the live log is untouched";

    // A new live run takes the window back; the review's log is gone with it.
    ClickStart();
    ASSERT_TRUE(WaitIdle(60000));
    w.Refresh();
    EXPECT_FALSE(w.Reviewing());
    EXPECT_EQ(w.StatisticLabels()[0]->text(), "150");
}

TEST(OpenLog, FilesThatAreNoLogOrCannotBeReadAreSaidSo) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Case {
        QString path;
        const char* says;
    } cases[] = {
        {dir.filePath("missing.csv"), "cannot be opened"},
        {WriteLog(dir, "words.txt", "Dear operator,\nthe bench is booked.\n"), "is not a log"},
        {WriteLog(dir, "empty.csv", ""), "is not a log"},
        // No line end in its first megabyte: refused without reading on.
        {WriteLog(dir, "blank.csv", QByteArray(2 << 20, ' ') + "\r\n1,+1.5,IN\r\n"),
         "is not a log"},
        {WriteLog(dir, "huge.csv", ""), "is not a log"},
    };
    ASSERT_EQ(::truncate(QFile::encodeName(cases[4].path).constData(), qint64{4} << 30), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        box.shown.clear();
        ASSERT_TRUE(OpenAndWait(w, c.path));
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_TRUE(box.shown[0].text.contains(QFileInfo(c.path).fileName()));
        EXPECT_TRUE(box.shown[0].text.contains(c.says)) << box.shown[0].text.toStdString();
        EXPECT_FALSE(w.Reviewing());
    }
}

TEST(OpenLog, UnreadableLinesAreCountedAndTheFirstNamedWithTheirNumbers) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QByteArray bytes;
    for (int i = 1; i <= 40; ++i) {
        bytes += QByteArray::number(i) + ",+1.00" + QByteArray::number(i % 10) + "E-03,IN\r\n";
        if (i == 25 || i == 31) bytes += "#### torn line ####\r\n";
    }
    ASSERT_TRUE(OpenAndWait(w, WriteLog(dir, "torn.csv", bytes)));
    ASSERT_TRUE(w.Reviewing());
    EXPECT_EQ(w.Model()->rowCount(), 40);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].text.startsWith("2 lines of 42")) << box.shown[0].text.toStdString();
    EXPECT_TRUE(box.shown[0].detail.contains("line 26: #### torn line ####"))
        << box.shown[0].detail.toStdString();
    EXPECT_TRUE(box.shown[0].detail.contains("line 33:")) << box.shown[0].detail.toStdString();
}

// Lines two layouts read equally well: the operator sees them split by each and chooses; the
// log is read by that choice. Cancelling opens nothing.
TEST(OpenLog, AnAmbiguousLayoutIsShownAndTheOperatorsChoiceReadsTheLog) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString path = WriteLog(dir, "blanks.dat", "1 24\r\n2 25\r\n3 25\r\n");
    std::vector<LogLayout> offered;
    QStringList headings;
    QString firstCell;
    bool cancel = true;
    w.SetLayoutChooser([&](const QStringList& lines,
                           const std::vector<LogLayout>& candidates) -> std::optional<LogLayout> {
        offered = candidates;
        // The dialog the operator would see, with the second reading chosen.
        CLogLayoutDlg dlg(lines, candidates, nullptr);
        dlg.Choices()->setCurrentIndex(1);
        for (int c = 0; c < dlg.Lines()->columnCount(); ++c)
            headings << dlg.Lines()->horizontalHeaderItem(c)->text();
        firstCell = dlg.Lines()->item(0, 0)->text();
        if (cancel) return std::nullopt;
        return dlg.Chosen();
    });
    ASSERT_TRUE(OpenAndWait(w, path));
    ASSERT_GE(offered.size(), 2u);
    EXPECT_FALSE(w.Reviewing()) << "cancelled";
    EXPECT_TRUE(box.shown.isEmpty());

    cancel = false;
    headings.clear();
    ASSERT_TRUE(OpenAndWait(w, path));
    ASSERT_TRUE(w.Reviewing());
    // The second reading: value and temperature, so 1, 2, 3 are the values.
    EXPECT_EQ(headings, (QStringList{"Value", "Temperature"}));
    EXPECT_EQ(firstCell, "1");
    EXPECT_EQ(w.Log().Statistics().Mean(), 2.0);
    EXPECT_EQ(w.Model()->data(w.Model()->index(0, CReadingsModel::ColTemperature), Qt::DisplayRole),
              "24");
}

// A log to open in a window: `lines` numbered lines of the default columns.
QByteArray NumberedLog(int lines) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(lines) * 48);
    for (int i = 1; i <= lines; ++i)
        bytes += QByteArray::number(i) + ",2024-05-01,12:00:00,+1.0012E-03,IN,+23.5\r\n";
    return bytes;
}

// The reading thread held where it reports its progress, until the test lets it go on: a file
// that is slow to read, on purpose.
class HeldRead {
  public:
    // Holds the `at`th report of the read (the first is the preview's).
    explicit HeldRead(int at) : m_at(at) {}
    void operator()(qint64, qint64) {
        m_onWindowsThread =
            m_onWindowsThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        if (++m_reports != m_at) return;
        m_held = true;
        // Bounded, so that a read on the window's thread fails the test instead of hanging it.
        for (int ms = 0; !m_released && ms < 10000; ms += 5) QThread::msleep(5);
    }
    [[nodiscard]] bool Held() const { return m_held; }
    void Release() { m_released = true; }
    [[nodiscard]] bool OnWindowsThread() const { return m_onWindowsThread; }

  private:
    int m_at;
    std::atomic<int> m_reports = 0;
    std::atomic<bool> m_held = false;
    std::atomic<bool> m_released = false;
    std::atomic<bool> m_onWindowsThread = false;
};

// The first lines are looked at off the window's thread too: while a slow file's preview is
// held, the window goes on answering (its timers fire), and the chooser of an ambiguous layout
// is asked on the window's thread once the lines are in.
TEST(OpenLog, ThePreviewIsReadOffTheWindowsThread) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto held = std::make_shared<HeldRead>(1);
    w.SetReadObserver([held](qint64 done, qint64 total) { (*held)(done, total); });
    bool chooserOnWindowsThread = false;
    w.SetLayoutChooser([&](const QStringList&, const std::vector<LogLayout>& candidates) {
        chooserOnWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return std::optional<LogLayout>(candidates.front());
    });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    w.OpenLog(WriteLog(dir, "blanks.dat", "1 24\r\n2 25\r\n3 25\r\n"));
    EXPECT_TRUE(w.Loading());
    ASSERT_TRUE(WaitUntil([&] { return held->Held(); }, 10000));
    const int before = ticks;
    EXPECT_TRUE(WaitUntil([&] { return ticks >= before + 5; }, 5000)) << "the window froze";
    EXPECT_TRUE(w.Loading());
    EXPECT_TRUE(w.LoadProgress()->isVisible());
    held->Release();
    ASSERT_TRUE(WaitUntil([&] { return !w.Loading(); }, 30000));
    EXPECT_FALSE(held->OnWindowsThread());
    EXPECT_TRUE(chooserOnWindowsThread);
    EXPECT_TRUE(w.Reviewing());
    EXPECT_EQ(w.Model()->rowCount(), 3);
    EXPECT_TRUE(box.shown.isEmpty()) << box.Texts().join('|').toStdString();
}

// A large log: the progress shows and goes up while the window goes on answering, and Cancel
// stops the read and keeps the window as it was. The read is held in the middle of the file
// until Cancel has been clicked, so Cancel is what ends it on any machine.
TEST(OpenLog, ALargeLogShowsItsProgressAndCanBeCancelled) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    live.Start(0);
    live.Add(0, u"+5.0", u"IN", u"", true, 1);
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString path = WriteLog(dir, "large.csv", NumberedLog(200'000));
    ASSERT_FALSE(path.isEmpty());
    // The preview's report, then the read's first, some 65 000 lines in.
    auto held = std::make_shared<HeldRead>(2);
    w.SetReadObserver([held](qint64 done, qint64 total) { (*held)(done, total); });
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    w.OpenLog(path);
    ASSERT_TRUE(w.Loading());
    ASSERT_TRUE(WaitUntil([&] { return held->Held(); }, 30000));
    EXPECT_TRUE(w.LoadProgress()->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return w.LoadProgress()->value() > 0; }, 5000));
    EXPECT_LT(w.LoadProgress()->value(), 1000);
    EXPECT_GT(ticks, 0);
    QTest::mouseClick(w.LoadCancelButton(), Qt::LeftButton);
    held->Release();
    ASSERT_TRUE(WaitUntil([&] { return !w.Loading(); }, 30000));
    EXPECT_FALSE(w.LoadProgress()->isVisible());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].text.contains("cancelled")) << box.shown[0].text.toStdString();
    EXPECT_FALSE(w.Reviewing());
    EXPECT_EQ(w.Model()->rowCount(), 1) << "the live run's rows stay";

    // Opened again (the read held no more), the same file is read whole.
    box.shown.clear();
    ASSERT_TRUE(OpenAndWait(w, path));
    EXPECT_TRUE(w.Reviewing());
    EXPECT_EQ(w.Model()->rowCount(), 200'000);
}

TEST(OpenLog, AFileDroppedOntoTheWindowIsOpened) {
    QTemporaryDir dir;
    RecordingMessageBox box;
    CReadingLog live;
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString path = WriteLog(dir, "dropped.csv", "1,+1.5,IN\r\n2,+1.6,HI\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    ASSERT_TRUE(WaitUntil([&] { return w.Reviewing(); }, 30000));
    EXPECT_EQ(w.Model()->rowCount(), 2);
    EXPECT_TRUE(box.shown.isEmpty());
}

// The window reviewing a saved log with its histogram and limits, and the dialog of an ambiguous
// layout, in English, German and Japanese, at the window's first size and at a small one; into
// LYR_SCREENSHOT_DIR when it is set.
TEST(RunReview, ScreenshotsOfAReviewedRunWithHistogramAndLimits) {
    const test::ScreenshotFolder folder;
    const QString& shots = folder.Path();
    ASSERT_FALSE(shots.isEmpty());
    QTemporaryDir dir;
    QByteArray bytes;
    std::mt19937 random(5);
    std::normal_distribution<double> value(1.0e-3, 0.02e-3);
    for (int i = 1; i <= 900; ++i) {
        const double v = value(random) + (i > 600 ? 0.01e-3 : 0.0);
        const QByteArray judge = v > 1.04e-3 ? "HI" : v < 0.96e-3 ? "LO" : "IN";
        const int second = 8 * 3600 + i;
        bytes += QByteArray::number(i) + ",2026-12-13," +
                 QString::asprintf("%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60)
                     .toLatin1() +
                 "," + (i == 450 ? QByteArray("+OL") : QString::asprintf("%+.4E", v).toLatin1()) +
                 "," + (i == 450 ? QByteArray("HI") : judge) + ",+23.5\r\n";
    }
    const QString path = WriteLog(dir, "bench-7-2026-12-13.csv", bytes);
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        const QLocale locale = test::UseLanguage(language);
        {
            RecordingMessageBox box;
            CReadingLog live;
            CReadingsWindow w(live, nullptr);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            ASSERT_TRUE(w.SetLimitTexts(locale.toString(0.95e-3, 'g', 3),
                                        locale.toString(1.05e-3, 'g', 3)));
            ASSERT_TRUE(OpenAndWait(w, path));
            ASSERT_TRUE(w.Reviewing());
            for (const QSize& size : {QSize(960, 740), QSize(700, 560)}) {
                w.resize(size);
                QTest::qWait(300);
                w.Refresh();
                EXPECT_TRUE(
                    test::SavesScreenshot(w, QStringLiteral("%1/readings-review-%2-%3x%4.png")
                                                 .arg(shots, QLatin1String(language))
                                                 .arg(size.width())
                                                 .arg(size.height())));
            }
            CLogLayoutDlg dlg({"1 24", "2 25", "3 25"},
                              {LogLayout{{true, false, false, false, false},
                                         LogSeparator::Space,
                                         LogDecimalMark::Point},
                               LogLayout{{false, false, false, false, true},
                                         LogSeparator::Space,
                                         LogDecimalMark::Point}},
                              nullptr);
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            EXPECT_TRUE(test::SavesScreenshot(
                dlg, QStringLiteral("%1/log-layout-%2.png").arg(shots, QLatin1String(language))));
        }
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// The text of a PDF as pdftotext gives it, and its first page as a PNG by pdftoppm.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage PdfPage(const QString& pdf, const QString& stem, int page) {
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdf, stem});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QImage(stem + ".png");
}

int Pages(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(30000)) return 0;
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = info.indexOf("Pages:");
    return at < 0 ? 0 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
}

TEST(RunReport, PdfHoldsTheRunItsFiguresAndBothCharts) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString shots = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        const QLocale locale = test::UseLanguage(language);
        {
            Shown s;
            s.W().SetRunDescription(
                RunDescription{"LYR102 A1234567", "/dev/ttyUSB0", "At Intervals"});
            ASSERT_TRUE(s.W().SetLimitTexts(locale.toString(0.85), locale.toString(1.15)));
            const QString pdf = dir.filePath(QStringLiteral("report-%1.pdf").arg(language));
            QString cause;
            ASSERT_TRUE(s.W().SaveReport(pdf, &cause)) << cause.toStdString();
            const QString text = PdfText(pdf);
            ASSERT_FALSE(text.isEmpty());
            // The facts, the meter's figures and those against the limits, in the language.
            for (const QString& expected :
                 {LoadString(IDS_REPORT_TITLE), QStringLiteral("LYR102 A1234567"),
                  QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/tmp/bench-7.csv"),
                  LoadString(IDS_STAT_CP).remove(u':'), LoadString(IDS_STAT_CPK).remove(u':'),
                  s.Figure(IDS_STAT_CP), s.W().StatisticLabels()[3]->text(), locale.toString(0.85),
                  QStringLiteral("12")}) {
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                     << text.toStdString();
            }
            EXPECT_LE(Pages(pdf), 2);
            const QImage page =
                PdfPage(pdf, dir.filePath(QStringLiteral("page-%1").arg(language)), 1);
            ASSERT_FALSE(page.isNull());
            // The trend's green markers and the histogram's green bars are drawn on it.
            int green = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    green += c.green() > 200 && c.red() < 80 && c.blue() < 80;
                }
            EXPECT_GT(green, 200) << "no chart drawn";
            if (!shots.isEmpty()) {
                for (int p = 1; p <= Pages(pdf); ++p)
                    PdfPage(pdf, QStringLiteral("%1/report-%2-page%3").arg(shots, language).arg(p),
                            p);
            }
            EXPECT_FALSE(s.W().SaveReport(dir.filePath("no-such-folder/report.pdf"), &cause));
            EXPECT_TRUE(cause.contains("no-such-folder")) << cause.toStdString();
        }
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// Every figure of the report is whole in its text, in every language: limits as long as a
// German "unten 0,00095, oben 1,05E-03" go on in the line below rather than being cut, and
// the Japanese page keeps its digits (a text layer that pdftotext, a search or a screen reader
// can read).
TEST(RunReport, EveryFigureAndLimitIsWholeInTheTextOfEveryLanguage) {
    const QString kCjkFace = QStringLiteral("Noto Sans CJK JP");
    const QFont previousFont = QApplication::font();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        const QLocale locale = test::UseLanguage(language);
        // A Japanese desktop writes in its CJK face, Latin letters and digits too (fontconfig's
        // sans-serif for lang=ja).
        if (QByteArray(language) == "ja" && QFontDatabase::hasFamily(kCjkFace))
            QApplication::setFont(QFont(kCjkFace));
        Shown s;
        s.W().SetRunDescription(RunDescription{"LYR102 A1234567", "/dev/ttyUSB0", "At Intervals"});
        const QString lower = locale.toString(0.00095, 'g', 6);
        const QString upper =
            QStringLiteral("1") + locale.decimalPoint() + QStringLiteral("05E-03");
        ASSERT_TRUE(s.W().SetLimitTexts(lower, upper));
        const QString pdf = dir.filePath(QStringLiteral("limits-%1.pdf").arg(language));
        QString cause;
        ASSERT_TRUE(s.W().SaveReport(pdf, &cause)) << cause.toStdString();
        const QString text = PdfText(pdf);
        ASSERT_FALSE(text.isEmpty());
        // The report prints the limits in use, as the window figures them, not as typed.
        QStringList expected{lower,
                             locale.toString(0.00105, 'f', QLocale::FloatingPointShortest),
                             s.Figure(IDS_STAT_OUTSIDE),
                             s.Figure(IDS_STAT_CP),
                             s.Figure(IDS_STAT_CPK),
                             QStringLiteral("A1234567"),
                             QStringLiteral("/dev/ttyUSB0")};
        if (const QString shots = qEnvironmentVariable("LYR_SCREENSHOT_DIR"); !shots.isEmpty())
            PdfPage(pdf, QStringLiteral("%1/report-limits-%2").arg(shots, language), 1);
        for (QLabel* label : s.W().StatisticLabels()) expected << label->text();
        for (const QString& figure : expected) {
            EXPECT_TRUE(text.contains(figure)) << figure.toStdString() << "\n"
                                               << text.toStdString();
        }
    }
    QApplication::setFont(previousFont);
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// A saved log under review: its own reading log beside the live one, which goes on untouched,
// until a live run starts.
TEST(RunReview, AReviewedLogIsMarkedAndALiveRunTakesTheWindowBack) {
    CReadingLog live;
    live.Start(0);
    live.Add(10, u"+5.0", u"IN", u"", true, 1);
    CReadingsWindow w(live, nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(w.SetLimitTexts("4", "6"));
    auto reviewed = std::make_unique<CReadingLog>();
    Fill(*reviewed);
    w.ShowReviewed(std::move(reviewed), "/data/old/bench-7.csv",
                   RunDescription{"", "", LoadString(IDS_MODE_REVIEWED)});
    EXPECT_TRUE(w.Reviewing());
    EXPECT_TRUE(w.windowTitle().contains("bench-7.csv")) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.windowTitle().contains("reviewed"));
    EXPECT_TRUE(w.ReviewNote()->isVisible());
    EXPECT_EQ(w.Model()->rowCount(), 12);
    EXPECT_EQ(w.StatisticLabels()[0]->text(), "12 (10 numbers)");
    // The operator's limits judge the reviewed run too: every number is outside [4, 6].
    EXPECT_EQ(w.CapabilityLabels()[0]->text(), "10");

    // Readings of the live run go on into its own log while the window shows the review.
    live.Add(20, u"+5.1", u"IN", u"", true, 2);
    w.Refresh();
    EXPECT_TRUE(w.Reviewing());
    EXPECT_EQ(w.Model()->rowCount(), 12);
    EXPECT_EQ(live.Statistics().Count(), 2u);

    live.Start(1000);  // a live run starts
    live.Add(1010, u"+5.2", u"IN", u"", true, 1);
    w.Refresh();
    EXPECT_FALSE(w.Reviewing());
    EXPECT_FALSE(w.ReviewNote()->isVisible());
    EXPECT_EQ(w.windowTitle(), LoadString(IDS_READINGS_TITLE));
    EXPECT_EQ(w.Model()->rowCount(), 1);
    EXPECT_EQ(w.CapabilityLabels()[0]->text(), "0");
}

}  // namespace
}  // namespace lyr::test
