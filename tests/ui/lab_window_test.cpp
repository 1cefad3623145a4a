// The Lab window on a mosquitto of the test's own, with twenty benches in every state published
// straight to it as benches publish: the table, its colours and sorting, a bench's Readings
// window, the broker away, a flood of readings, and (with LYR_SCREENSHOT_DIR) its pictures in
// English, German and Japanese.
#include "ui/lab_window.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "lab/lab_table.h"
#include "record/profile.h"
#include "res/catalogues.h"
#include "support/event_loop.h"
#include "support/fake_bench.h"
#include "support/lab_tuning.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/screenshots.h"
#include "support/test_language.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/model.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {
namespace {

using test::FakeBench;

constexpr int kWaitMs = 20000;

// One bench of the lab: its name, meter, state, how many readings it sent and how its run
// ended; the judgements cycle through `judges` (so each has its yield).
struct BenchPlan {
    const char* name;
    const char* model;
    const char* serial;
    const char* state;  // the retained status; "offline-live": the last will while the Lab looks
    int readings;
    const char* judges;  // one letter a reading: I(N), H(I), L(O)
    std::optional<RunEnd> end;
};

const BenchPlan kLab[] = {
    {"line1-ttyUSB0", "LYR102", "A1234501", "running", 120, "IIIIIIIIIH", {}},
    {"line1-ttyUSB1", "LYR102", "A1234502", "running", 95, "IIIIIIIIII", {}},
    {"line2-ttyUSB0", "LYR105", "B0077120", "running", 210, "IIIIHIIIIL", {}},
    {"line2-ttyUSB1", "LYR105", "B0077121", "running", 40, "IIHIL", {}},
    {"qa-bench-01", "LYR110", "C9000311", "running", 75, "IIIIIIIIIIIIIIIIIIIL", {}},
    {"qa-bench-02", "LYR110", "C9000312", "running", 60, "HIIIIIIIII", {}},
    {"qa-bench-03", "LYR110", "C9000313", "running", 33, "LLIIIIIIII", {}},
    {"incoming-1", "LYR102", "A1234590", "running", 150, "IIIIIIIIIIIIIIIIIIIH", {}},
    {"incoming-2", "LYR102", "A1234591", "waiting", 48, "IIIIIIIIIH", {}},
    {"rework-a", "LYR105", "B0077190", "waiting", 12, "IHIHI", {}},
    {"rework-b", "LYR105", "B0077191", "waiting", 7, "IIIII", {}},
    {"cal-lab-1", "LYR110", "C9000400", "idle", 100, "IIIIIIIIII", RunEnd::CountReached},
    {"cal-lab-2", "LYR110", "C9000401", "idle", 64, "IIIIIIIHII", RunEnd::Stopped},
    {"burn-in-1", "LYR102", "A1234600", "idle", 23, "IIIIIIIIIL", RunEnd::SaveFailed},
    {"burn-in-2", "LYR102", "A1234601", "idle", 5, "IIIII", RunEnd::OtherMeter},
    {"spare-1", "LYR105", "B0077300", "idle", 0, "I", {}},
    {"old-line-3", "LYR102", "A1230001", "offline", 80, "IIIIIIIIIH", {}},
    {"old-line-4", "LYR102", "A1230002", "offline", 0, "I", {}},
    {"night-shift", "LYR110", "C9000500", "offline-live", 44, "IIIIIIIIIL", {}},
    {"line3-ttyACM0", "LYR105", "B0077400", "running", 18, "IIIIIIIIII", {}},
};

QString Judge(char c) {
    return c == 'H' ? QStringLiteral("HI") : c == 'L' ? QStringLiteral("LO") : QStringLiteral("IN");
}

FakeBench Fake(const BenchPlan& plan, qint64 startMs) {
    FakeBench b;
    b.Name = QLatin1String(plan.name);
    b.Model = QLatin1String(plan.model);
    b.Serial = QLatin1String(plan.serial);
    b.StartMs = startMs;
    return b;
}

class LabWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(broker.Start()); }

    // The retained part of the lab: each bench's run and status, and a few messages no bench
    // sends.
    void PublishRetained() {
        test::MqttPublisher publisher(broker.Port(), "lyr-test-retained");
        ASSERT_TRUE(publisher.WaitConnected());
        for (const BenchPlan& plan : kLab) {
            const FakeBench b = Fake(plan, start);
            publisher.Publish(b.Topics().Run(),
                              plan.end ? EndedRunJson(b.RunPayload(), *plan.end) : b.RunPayload(),
                              true);
            const QByteArray state =
                QByteArray(plan.state) == "offline-live" ? "running" : plan.state;
            publisher.Publish(b.Topics().Status(), state, true);
        }
        publisher.Publish("lyrlogger/line1-ttyUSB0/temperature", "23.5", true);
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    // The live part: every bench's readings, and the night shift's last will.
    void PublishLive() {
        test::MqttPublisher publisher(broker.Port(), "lyr-test-live");
        ASSERT_TRUE(publisher.WaitConnected());
        for (const BenchPlan& plan : kLab) {
            const FakeBench b = Fake(plan, start);
            const int cycle = static_cast<int>(std::strlen(plan.judges));
            for (int n = 1; n <= plan.readings; ++n)
                publisher.Publish(
                    b.Topics().Reading(b.Serial),
                    b.ReadingPayload(n,
                                     QStringLiteral("+%1E-03").arg(1.0 + n % 7 * 0.013, 0, 'f', 4),
                                     Judge(plan.judges[(n - 1) % cycle])));
            if (QByteArray(plan.state) == "offline-live")
                publisher.Publish(b.Topics().Status(), "offline", true);
        }
        publisher.Publish("lyrlogger/rework-a/B0077190/reading", "{\"capture\":\"x\"}");
        publisher.Publish("lyrlogger/qa-bench-01/status", "on fire");
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    std::unique_ptr<CLabWindow> OpenLab() {
        PublishSettings s;
        s.BrokerUrl = broker.Url();
        LabTuning fast = ::lyr::test::FastLabTuning();
        auto w = std::make_unique<CLabWindow>(s, nullptr, fast);
        w->show();
        return w;
    }
    // The twenty benches with every reading in the window's table.
    std::unique_ptr<CLabWindow> OpenTwentyBenchLab() {
        PublishRetained();
        auto w = OpenLab();
        EXPECT_TRUE(test::RunEventLoopUntil(
            [&] { return w->Model().Benches().size() == std::size(kLab); }, kWaitMs));
        PublishLive();
        int total = 0;
        for (const BenchPlan& plan : kLab) total += plan.readings;
        EXPECT_TRUE(test::RunEventLoopUntil(
            [&] {
                int seen = 0;
                for (const auto& b : w->Model().Benches()) seen += static_cast<int>(b->Readings);
                return seen == total && w->Model().Ignored() == 3;
            },
            kWaitMs));
        w->Refresh();
        return w;
    }
    static int RowOf(const CLabWindow& w, const char* bench) {
        for (int r = 0; r < w.SortModel()->rowCount(); ++r)
            if (w.SortModel()->index(r, 0).data().toString() == QLatin1String(bench)) return r;
        return -1;
    }
    static QVariant Cell(const CLabWindow& w, const char* bench, LabColumn column,
                         int role = Qt::DisplayRole) {
        return w.SortModel()->index(RowOf(w, bench), static_cast<int>(column)).data(role);
    }

    test::MqttBroker broker;
    // Every bench's run started ten minutes before the test.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 600000;
};

TEST_F(LabWindowTest, TwentyBenchesShowTheirStatesFiguresAndColours) {
    auto w = OpenTwentyBenchLab();
    ASSERT_EQ(w->SortModel()->rowCount(), 20);
    EXPECT_EQ(w->LinkLabel()->text(), "Broker " + broker.Url() + ": connected");
    EXPECT_EQ(w->CountsLabel()->text(), "Benches: 20 | Messages ignored: 3");

    struct Expected {
        const char* bench;
        const char* state;
        const char* readings;
        const char* yield;
        const char* judgement;
        const char* alert;
    };
    const Expected rows[] = {
        {"line1-ttyUSB0", "Running", "120", "90.0 %", "HI", ""},
        {"line1-ttyUSB1", "Running", "95", "100.0 %", "IN", ""},
        {"line2-ttyUSB1", "Running", "40", "60.0 %", "LO", ""},
        {"incoming-2", "Waiting for the meter", "48", "91.7 %", "IN", ""},
        {"cal-lab-1", "Idle", "100", "100.0 %", "IN", ""},
        {"burn-in-1", "Idle", "23", "91.3 %", "IN", "Save failed"},
        {"burn-in-2", "Idle", "5", "100.0 %", "IN", "Another meter"},
        {"spare-1", "Idle", "0", "-", "-", ""},
        {"old-line-3", "Offline", "80", "90.0 %", "HI", ""},
        {"night-shift", "Offline for ", "44", "90.9 %", "IN", ""},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.bench);
        ASSERT_GE(RowOf(*w, e.bench), 0);
        // A will heard live: "Offline for" how long, which the test does not fix.
        const QString state = Cell(*w, e.bench, LabColumn::State).toString();
        if (QLatin1String(e.state).endsWith(u' '))
            EXPECT_TRUE(state.startsWith(QLatin1String(e.state))) << state.toStdString();
        else
            EXPECT_EQ(state, QLatin1String(e.state));
        EXPECT_EQ(Cell(*w, e.bench, LabColumn::Readings).toString(), QLatin1String(e.readings));
        EXPECT_EQ(Cell(*w, e.bench, LabColumn::Yield).toString(), QLatin1String(e.yield));
        EXPECT_EQ(Cell(*w, e.bench, LabColumn::Judgement).toString(), QLatin1String(e.judgement));
        EXPECT_EQ(Cell(*w, e.bench, LabColumn::Alert).toString(), QLatin1String(e.alert));
    }
    // The judgement in its colour; an offline bench's washed out and its text greyed.
    const auto background = [&](const char* bench) {
        return Cell(*w, bench, LabColumn::Judgement, Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(background("line1-ttyUSB1"), kJudgeGreen);
    EXPECT_EQ(background("line1-ttyUSB0"), kJudgeRed);
    EXPECT_EQ(background("line2-ttyUSB1"), kJudgeRed);
    EXPECT_FALSE(Cell(*w, "spare-1", LabColumn::Judgement, Qt::BackgroundRole).isValid());
    EXPECT_NE(background("old-line-3"), kJudgeGreen);
    EXPECT_GT(background("old-line-3").red(), 150);
    const QColor greyed =
        Cell(*w, "old-line-3", LabColumn::Bench, Qt::ForegroundRole).value<QBrush>().color();
    EXPECT_EQ(greyed, QPalette().brush(QPalette::Disabled, QPalette::Text).color());
    EXPECT_FALSE(Cell(*w, "line1-ttyUSB1", LabColumn::Bench, Qt::ForegroundRole).isValid());
}

// Sorting by a column sorts by what it means: numbers as numbers (120 after 95), the state in
// its order, an unknown figure last.
TEST_F(LabWindowTest, ColumnsSortByWhatTheyMean) {
    auto w = OpenTwentyBenchLab();
    const auto column = [&](LabColumn c) {
        QStringList cells;
        for (int r = 0; r < w->SortModel()->rowCount(); ++r)
            cells.append(w->SortModel()->index(r, static_cast<int>(c)).data().toString());
        return cells;
    };
    w->Table()->sortByColumn(static_cast<int>(LabColumn::Readings), Qt::DescendingOrder);
    QStringList readings = column(LabColumn::Readings);
    EXPECT_EQ(readings.mid(0, 3), QStringList({"210", "150", "120"}));
    EXPECT_EQ(readings.mid(18), QStringList({"0", "0"}));
    w->Table()->sortByColumn(static_cast<int>(LabColumn::State), Qt::AscendingOrder);
    const QStringList states = column(LabColumn::State);
    EXPECT_EQ(states.first(), "Running");
    EXPECT_TRUE(states.last().startsWith("Offline")) << states.last().toStdString();
    EXPECT_EQ(states.indexOf("Waiting for the meter"), 9);
    w->Table()->sortByColumn(static_cast<int>(LabColumn::Yield), Qt::DescendingOrder);
    const QStringList yields = column(LabColumn::Yield);
    EXPECT_EQ(yields.first(), "100.0 %");
    EXPECT_EQ(yields.last(), "-");
}

// A double-click on a bench opens its Readings window with the readings the Lab received.
TEST_F(LabWindowTest, ADoubleClickOpensTheBenchsReadings) {
    auto w = OpenTwentyBenchLab();
    const int row = RowOf(*w, "line2-ttyUSB0");
    ASSERT_GE(row, 0);
    QTableView* table = w->Table();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    table->scrollTo(w->SortModel()->index(row, 0));
    const QPoint at = table->visualRect(w->SortModel()->index(row, 0)).center();
    EXPECT_EQ(w->ReadingsOf(QStringLiteral("line2-ttyUSB0")), nullptr);
    // A double-click as the window system delivers it: press, release, double-click, release.
    // (QTest::mouseDClick's events leave QTableView without its double-click.)
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &e);
    }
    CReadingsWindow* readings = w->ReadingsOf(QStringLiteral("line2-ttyUSB0"));
    ASSERT_NE(readings, nullptr);
    EXPECT_TRUE(readings->isVisible());
    readings->Refresh();
    EXPECT_EQ(readings->Model()->rowCount(), 210);
    EXPECT_EQ(readings->windowTitle(), "Readings of line2-ttyUSB0");
    EXPECT_EQ(w->OpenReadings(QStringLiteral("no-such-bench")), nullptr);
    // One window per bench: asked again, the same one comes to the front.
    EXPECT_EQ(w->OpenReadings(QStringLiteral("line2-ttyUSB0")), readings);
}

// The broker away shows above the table, which stays; back, the link says so.
TEST_F(LabWindowTest, TheBrokerAwayShowsAndTheTableStays) {
    auto w = OpenTwentyBenchLab();
    broker.Stop();
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return w->LinkLabel()->text().contains("away"); }, kWaitMs));
    EXPECT_EQ(w->SortModel()->rowCount(), 20);
    ASSERT_TRUE(broker.Start());
    EXPECT_TRUE(test::RunEventLoopUntil(
        [&] { return w->LinkLabel()->text().endsWith(": connected"); }, kWaitMs));
}

// A flood of readings is redrawn a few times a second, not once a reading.
TEST_F(LabWindowTest, AFloodOfReadingsIsCoalesced) {
    auto w = OpenLab();
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return w->Model().Link() == LabLink::Connected; }, kWaitMs));
    const quint64 before = w->RedrawCount();
    constexpr int kReadings = 5000;
    {
        test::MqttPublisher publisher(broker.Port(), "lyr-test-flood");
        ASSERT_TRUE(publisher.WaitConnected());
        FakeBench b;
        b.Name = QStringLiteral("flood");
        for (int n = 1; n <= kReadings; ++n)
            publisher.Publish(b.Topics().Reading(b.Serial), b.ReadingPayload(n, "+1.0", "IN"));
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    ASSERT_TRUE(test::RunEventLoopUntil(
        [&] {
            const LabBench* b = w->Model().Find(QStringLiteral("flood"));
            return b != nullptr && b->Readings == kReadings;
        },
        kWaitMs));
    EXPECT_LT(w->RedrawCount() - before, static_cast<quint64>(kReadings / 20));
}

// Settings that cannot be used are said where the broker's state would be; nothing connects.
TEST_F(LabWindowTest, SettingsThatCannotBeUsedAreSaidAboveTheTable) {
    PublishSettings s;
    s.BrokerUrl = QStringLiteral("http://127.0.0.1");
    CLabWindow w(s, nullptr);
    w.show();
    test::RunEventLoopFor(300);
    EXPECT_EQ(w.LinkLabel()->text(),
              "http://127.0.0.1 is not a broker address (mqtt://host[:port] or "
              "mqtts://host[:port]).");
    EXPECT_EQ(w.Model().Link(), LabLink::Connecting);
    EXPECT_EQ(w.SortModel()->rowCount(), 0);
}

// A column widens when its texts outgrow it (a state or a reading that came after the bench's
// row), and every cell has its whole text in its tool tip; the bench's has its port and log.
TEST_F(LabWindowTest, ColumnsWidenWhenTheirTextsGrowAndCellsHaveTips) {
    auto w = OpenLab();
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return w->Model().Link() == LabLink::Connected; }, kWaitMs));
    test::MqttPublisher publisher(broker.Port(), "lyr-test-grow");
    ASSERT_TRUE(publisher.WaitConnected());
    FakeBench b;
    b.Name = QStringLiteral("grow");
    publisher.Publish(b.Topics().Run(), b.RunPayload(), true);
    publisher.Publish(b.Topics().Status(), "idle", true);
    publisher.Publish(b.Topics().Reading(b.Serial), b.ReadingPayload(1, "+1", "IN"));
    ASSERT_TRUE(test::RunEventLoopUntil(
        [&] {
            const LabBench* bench = w->Model().Find(QStringLiteral("grow"));
            return bench != nullptr && bench->Readings == 1;
        },
        kWaitMs));
    w->Refresh();
    publisher.Publish(b.Topics().Status(), "waiting", true);
    publisher.Publish(b.Topics().Reading(b.Serial),
                      b.ReadingPayload(2, "+1.23456789012345678E-03", "IN"));
    ASSERT_TRUE(test::RunEventLoopUntil(
        [&] { return w->Model().Find(QStringLiteral("grow"))->Readings == 2; }, kWaitMs));
    w->Refresh();
    QHeaderView* header = w->Table()->horizontalHeader();
    for (const LabColumn column : {LabColumn::State, LabColumn::Reading}) {
        const int c = static_cast<int>(column);
        SCOPED_TRACE(c);
        const QAbstractItemView* view = w->Table();
        EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c))
            << Cell(*w, "grow", column).toString().toStdString();
    }
    const QString tip = Cell(*w, "grow", LabColumn::Bench, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("Port: ttyUSB0")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Log: /home/op/grow.csv")) << tip.toStdString();
    EXPECT_EQ(Cell(*w, "grow", LabColumn::Reading, Qt::ToolTipRole).toString(),
              "+1.23456789012345678E-03");
    EXPECT_EQ(w->SortModel()->headerData(static_cast<int>(LabColumn::Received), Qt::Horizontal,
                                         Qt::ToolTipRole),
              "Received");
}

// A stale bench is removed (with its Readings window) from the context menu; its next message
// brings it back. New publishing settings of the same broker keep the window's benches and
// their Readings windows; another prefix starts the table anew.
TEST_F(LabWindowTest, ABenchIsRemovedAndNewSettingsKeepWhatTheyCan) {
    auto w = OpenTwentyBenchLab();
    ASSERT_NE(w->OpenReadings(QStringLiteral("old-line-3")), nullptr);
    ASSERT_NE(w->OpenReadings(QStringLiteral("line1-ttyUSB0")), nullptr);
    w->Table()->selectRow(RowOf(*w, "old-line-3"));
    const QList<QAction*> actions = w->Table()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.front()->text(), "Remove Bench");
    actions.front()->trigger();
    EXPECT_EQ(w->SortModel()->rowCount(), 19);
    EXPECT_EQ(RowOf(*w, "old-line-3"), -1);
    EXPECT_EQ(w->ReadingsOf(QStringLiteral("old-line-3")), nullptr);
    EXPECT_NE(w->ReadingsOf(QStringLiteral("line1-ttyUSB0")), nullptr);
    {
        test::MqttPublisher publisher(broker.Port(), "lyr-test-back");
        ASSERT_TRUE(publisher.WaitConnected());
        publisher.Publish("lyrlogger/old-line-3/status", "idle");
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return w->Model().Benches().size() == 20; }, kWaitMs));
    w->Refresh();
    EXPECT_GE(RowOf(*w, "old-line-3"), 0);

    PublishSettings s;
    s.BrokerUrl = broker.Url();
    s.OutboxSizeMB = 12;
    s.Bench = QStringLiteral("another-name");
    w->ApplySettings(s);
    EXPECT_EQ(w->SortModel()->rowCount(), 20);
    EXPECT_NE(w->ReadingsOf(QStringLiteral("line1-ttyUSB0")), nullptr);
    EXPECT_EQ(w->Model().Link(), LabLink::Connected) << "not even connected again";

    s.TopicPrefix = QStringLiteral("elsewhere");
    w->ApplySettings(s);
    EXPECT_EQ(w->SortModel()->rowCount(), 0);
    EXPECT_EQ(w->ReadingsOf(QStringLiteral("line1-ttyUSB0")), nullptr);
    EXPECT_TRUE(
        test::RunEventLoopUntil([&] { return w->Model().Link() == LabLink::Connected; }, kWaitMs));
    EXPECT_EQ(w->Model().Prefix(), "elsewhere");
}

// The window's place and its columns (width, order, sorting) are kept in the settings file.
TEST_F(LabWindowTest, ThePlaceAndTheColumnsAreKept) {
    QTemporaryDir dir;
    CIniProfile profile(dir.filePath(QStringLiteral("LyrSample.ini")));
    const int model = static_cast<int>(LabColumn::Model);
    {
        auto w = OpenLab();
        w->setGeometry(40, 30, 700, 450);
        w->Table()->horizontalHeader()->resizeSection(model, 222);
        w->Table()->horizontalHeader()->moveSection(static_cast<int>(LabColumn::Yield), 1);
        w->Table()->sortByColumn(static_cast<int>(LabColumn::Readings), Qt::DescendingOrder);
        w->SavePlace(profile);
    }
    auto w = OpenLab();
    w->LoadPlace(profile);
    EXPECT_EQ(w->geometry().size(), QSize(700, 450));
    QHeaderView* header = w->Table()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(model), 222);
    EXPECT_EQ(header->visualIndex(static_cast<int>(LabColumn::Yield)), 1);
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(LabColumn::Readings));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The twenty benches in English, German and Japanese, at the window's first size, small and
// large; into LYR_SCREENSHOT_DIR when it is set.
TEST_F(LabWindowTest, ScreenshotsInThreeLanguagesAndSizes) {
    const test::ScreenshotFolder folder;
    const QString& dir = folder.Path();
    ASSERT_FALSE(dir.isEmpty());
    PublishRetained();
    const QLocale previous;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        (void)test::UseLanguage(language);
        auto w = OpenLab();
        ASSERT_TRUE(test::RunEventLoopUntil(
            [&] { return w->Model().Benches().size() == std::size(kLab); }, kWaitMs));
        PublishLive();
        ASSERT_TRUE(test::RunEventLoopUntil(
            [&] { return w->Model().Find("line2-ttyUSB0")->Readings == 210; }, kWaitMs));
        // A second logger on one bench's name, and readings the Lab missed on another.
        {
            test::MqttPublisher publisher(broker.Port(), "lyr-test-shots");
            ASSERT_TRUE(publisher.WaitConnected());
            FakeBench second = Fake(kLab[1], start + 60000);
            second.Serial = QStringLiteral("X0000001");
            publisher.Publish(second.Topics().Reading(second.Serial),
                              second.ReadingPayload(1, "+9.9E-03", "HI"));
            const FakeBench gaps = Fake(kLab[5], start);
            for (int n = 70; n <= 90; n += 4)
                publisher.Publish(gaps.Topics().Reading(gaps.Serial),
                                  gaps.ReadingPayload(n, "+1.0050E-03", "IN"));
            ASSERT_TRUE(publisher.WaitAllTaken());
        }
        ASSERT_TRUE(test::RunEventLoopUntil(
            [&] { return w->Model().Find("qa-bench-02")->Readings == 90; }, kWaitMs));
        for (const QSize& size : {QSize(1180, 600), QSize(760, 420), QSize(1500, 700)}) {
            w->resize(size);
            test::RunEventLoopFor(400);
            w->Refresh();
            const QString name = QStringLiteral("%1/lab-window-%2-%3x%4.png")
                                     .arg(dir, QLatin1String(language))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(test::SavesScreenshot(*w, name));
        }
        CReadingsWindow* readings = w->OpenReadings(QStringLiteral("line2-ttyUSB0"));
        ASSERT_NE(readings, nullptr);
        readings->resize(900, 600);
        test::RunEventLoopFor(700);
        readings->Refresh();
        EXPECT_TRUE(test::SavesScreenshot(
            *readings, QStringLiteral("%1/lab-readings-%2.png").arg(dir, QLatin1String(language))));
    }
    RemoveTranslations();
    QLocale::setDefault(previous);
}

}  // namespace
}  // namespace lyr
