// The Lab's model: what it makes of each message a bench publishes, what it refuses, and the
// same through a real mosquitto of the test's own across a restart of the broker.
#include "lab/lab_model.h"

#include <sys/stat.h>

#include <cmath>
#include <map>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lab/lab_table.h"
#include "support/event_loop.h"
#include "support/fake_bench.h"
#include "support/lab_tuning.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/test_language.h"

namespace lyr {
namespace {

using test::FakeBench;

constexpr int kWaitMs = 15000;

class LabModelTest : public ::testing::Test {
  protected:
    LabModelTest() : model(Settings(), Tuning()) {}

    PublishSettings Settings() const {
        PublishSettings s;
        s.BrokerUrl = QStringLiteral("mqtt://127.0.0.1:1");
        s.TopicPrefix = QStringLiteral("lab/a");
        return s;
    }
    LabTuning Tuning() {
        LabTuning t;
        t.Clock = [this] { return now; };
        return t;
    }
    FakeBench Bench(const char* name) const {
        FakeBench b;
        b.Prefix = QStringLiteral("lab/a");
        b.Name = QLatin1String(name);
        return b;
    }
    void Feed(const QByteArray& topic, const QByteArray& payload, bool retained = false) {
        model.OnMessage(topic, payload, retained);
    }
    QString Cell(const char* bench, LabColumn column) const {
        const LabBench* b = model.Find(QLatin1String(bench));
        return b ? LabCellText(*b, column, now) : QStringLiteral("<no bench>");
    }

    qint64 now = 1765640800000;
    CLabModel model;
};

// Anything under the prefix that is not a bench's topic with a payload a bench sends is
// counted once and makes no bench.
TEST_F(LabModelTest, ForeignAndMalformedMessagesAreCountedAndMakeNoBench) {
    const FakeBench b = Bench("b1");
    const QByteArray reading = b.ReadingPayload(1, "+1.0E+00", "IN");
    struct Case {
        const char* why;
        QByteArray topic;
        QByteArray payload;
    };
    const Case cases[] = {
        {"outside the prefix", "lab/b1/status", "idle"},
        {"a prefix's look-alike", "lab/ab/b1/status", "idle"},
        {"no topic after the bench", "lab/a/b1", "idle"},
        {"an unknown topic", "lab/a/b1/state", "idle"},
        {"an empty bench", "lab/a//status", "idle"},
        {"a state in capitals", "lab/a/b1/status", "IDLE"},
        {"an unknown state", "lab/a/b1/status", "busy"},
        {"a state with a line end", "lab/a/b1/status", "idle\n"},
        {"a run that is no JSON", "lab/a/b1/run", "interval 0.1"},
        {"a run that is an array", "lab/a/b1/run", "[1,2]"},
        {"a run without its id", "lab/a/b1/run", R"({"mode":"interval"})"},
        {"a run with an empty id", "lab/a/b1/run", R"({"run_id":""})"},
        {"a reading one level short", "lab/a/b1/reading", reading},
        {"a reading one level long", "lab/a/b1/123/x/reading", reading},
        {"a reading under an empty serial", "lab/a/b1//reading", reading},
        {"a reading that is no JSON", "lab/a/b1/123/reading", "+1.0E+00,IN"},
        {"a reading without capture", "lab/a/b1/123/reading",
         R"({"run_id":"r","value_text":"1","judgement":"IN"})"},
        {"a capture as text", "lab/a/b1/123/reading",
         R"({"run_id":"r","capture":"1","value_text":"1","judgement":"IN"})"},
        {"capture 0", "lab/a/b1/123/reading",
         R"({"run_id":"r","capture":0,"value_text":"1","judgement":"IN"})"},
        {"a fractional capture", "lab/a/b1/123/reading",
         R"({"run_id":"r","capture":1.5,"value_text":"1","judgement":"IN"})"},
        {"a value text that is a number", "lab/a/b1/123/reading",
         R"({"run_id":"r","capture":1,"value_text":1,"judgement":"IN"})"},
        {"no judgement", "lab/a/b1/123/reading", R"({"run_id":"r","capture":1,"value_text":"1"})"},
        {"a reading without run", "lab/a/b1/123/reading",
         R"({"capture":1,"value_text":"1","judgement":"IN"})"},
    };
    quint64 ignored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Feed(c.topic, c.payload);
        EXPECT_EQ(model.Ignored(), ++ignored);
        EXPECT_TRUE(model.Benches().empty());
    }
    EXPECT_EQ(model.Taken(), 0U);
    Feed(b.Topics().Status(), "running");
    ASSERT_EQ(model.Benches().size(), 1U);
    EXPECT_EQ(model.Ignored(), ignored);
    EXPECT_EQ(Cell("b1", LabColumn::State), QStringLiteral("Running"));
}

// A store's confirmation on <prefix>/<bench>/stored is addressed to the bench: the Lab leaves it
// aside without counting it, whatever it holds, and it makes no bench.
TEST_F(LabModelTest, AStoresConfirmationIsNeitherABenchNorIgnored) {
    const QByteArray confirmation =
        R"({"store":"lab","instance":"0123456789abcdef","run_id":"r","serial":"1","capture":3,)"
        R"("missing":[]})";
    for (const QByteArray& payload : {confirmation, QByteArray("not json"), QByteArray()}) {
        Feed("lab/a/b1/stored", payload, true);
        Feed("lab/a/b2/stored", payload);
    }
    EXPECT_EQ(model.Ignored(), 0U);
    EXPECT_EQ(model.Taken(), 0U);
    EXPECT_TRUE(model.Benches().empty());
    Feed("lab/a/b1/x/stored", confirmation);  // no bench's topic: foreign
    EXPECT_EQ(model.Ignored(), 1U);
}

// A run's figures: the count is the bench's own capture number, the yield that of the readings
// received, a reading sent again (after a reconnect of the bench) counts once, a late reading
// of an earlier run changes nothing, and a new run starts from nothing.
TEST_F(LabModelTest, ARunsFiguresFollowItsReadings) {
    FakeBench b = Bench("b1");
    Feed(b.Topics().Run(), b.RunPayload(), true);
    Feed(b.Topics().Status(), "running", true);
    const char* judges[] = {"IN", "IN", "HI", "IN", "LO", "IN", "IN", "IN", "--", "IN"};
    for (int n = 1; n <= 10; ++n)
        Feed(b.Topics().Reading(b.Serial),
             b.ReadingPayload(n, QStringLiteral("+%1.0E-03").arg(n), judges[n - 1]));
    const LabBench& bench = *model.Find("b1");
    EXPECT_EQ(bench.Readings, 10);
    EXPECT_EQ(Cell("b1", LabColumn::Readings), "10");
    EXPECT_EQ(Cell("b1", LabColumn::Reading), "+10.0E-03");
    EXPECT_EQ(Cell("b1", LabColumn::Judgement), "IN");
    EXPECT_EQ(Cell("b1", LabColumn::Model), "LYR102");
    EXPECT_EQ(Cell("b1", LabColumn::Serial), "123456");
    // 7 IN of 9 judged; "--" is no judgement.
    EXPECT_EQ(Cell("b1", LabColumn::Yield), FormatPercent(700.0 / 9.0));
    EXPECT_EQ(bench.Log.Statistics().Count(), 10U);
    EXPECT_EQ(bench.Log.Rows().Size(), 10U);

    Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(4, "+9.9E+09", "HI"));
    EXPECT_EQ(bench.Readings, 10);
    EXPECT_EQ(bench.Log.Statistics().Count(), 10U);
    EXPECT_EQ(Cell("b1", LabColumn::Reading), "+10.0E-03");

    FakeBench earlier = b;
    earlier.StartMs -= 60000;
    Feed(b.Topics().Reading(b.Serial), earlier.ReadingPayload(99, "+7", "LO"));
    Feed(b.Topics().Run(), earlier.RunPayload(), true);
    EXPECT_EQ(bench.RunId, b.RunId());
    EXPECT_EQ(bench.Readings, 10);
    EXPECT_EQ(Cell("b1", LabColumn::Reading), "+10.0E-03");

    FakeBench next = b;
    next.StartMs += 60000;
    next.Serial = QStringLiteral("654321");
    Feed(b.Topics().Run(), next.RunPayload(), true);
    EXPECT_EQ(bench.RunId, next.RunId());
    EXPECT_EQ(Cell("b1", LabColumn::Readings), "0");
    EXPECT_EQ(Cell("b1", LabColumn::Reading), "-");
    EXPECT_EQ(Cell("b1", LabColumn::Yield), "-");
    EXPECT_EQ(Cell("b1", LabColumn::Serial), "654321");
    EXPECT_EQ(bench.Log.Statistics().Count(), 0U);
    EXPECT_EQ(model.Ignored(), 0U);
}

// The rate is the bench's own: capture numbers over the times the readings were taken (a
// tenth of a second apart here), whether they arrive one by one, in a burst from an outbox or
// with some lost; it falls off once they stop arriving.
TEST_F(LabModelTest, ReadingsPerSecondAreTheBenchsOwnAndFallWhenReadingsStop) {
    const FakeBench b = Bench("b1");
    EXPECT_EQ(model.Find("b1"), nullptr);
    for (int n = 1; n <= 50; ++n) {
        Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(n, "+1.0", "IN"));
        now += 100;
    }
    const LabBench& bench = *model.Find("b1");
    EXPECT_NEAR(bench.ReadingsPerSecond(now), 10.0, 0.01);
    EXPECT_EQ(Cell("b1", LabColumn::Rate), "10.0");
    // A burst: 25 readings at once, every other one lost on the way.
    now += 2500;
    for (int n = 52; n <= 100; n += 2)
        Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(n, "+1.0", "IN"));
    EXPECT_NEAR(bench.ReadingsPerSecond(now), 10.0, 0.01);
    now += 60000;
    EXPECT_LT(bench.ReadingsPerSecond(now), 1.0);
    EXPECT_EQ(Cell("b1", LabColumn::LastMessage), "1 min 0 s");
}

// How long a bench has been gone: from the last will when the Lab heard it; unknown for a
// bench that was offline before the Lab looked; since its last word for a bench the Lab heard
// before the broker came back with it offline.
TEST_F(LabModelTest, OfflineBenchesSayHowLongTheyHaveBeenGoneWhereThatIsKnown) {
    const FakeBench live = Bench("live");
    const FakeBench before = Bench("before");
    const FakeBench known = Bench("known");
    Feed(live.Topics().Status(), "running", true);
    Feed(before.Topics().Status(), "offline", true);
    Feed(known.Topics().Status(), "running");
    const qint64 knownLastWord = now;
    now += 5000;
    Feed(live.Topics().Status(), "offline");
    now += 65000;
    Feed(known.Topics().Status(), "offline", true);
    EXPECT_EQ(Cell("live", LabColumn::State), "Offline for 1 min 5 s");
    EXPECT_EQ(Cell("live", LabColumn::LastMessage), "1 min 5 s");
    EXPECT_EQ(Cell("before", LabColumn::State), "Offline");
    EXPECT_EQ(Cell("before", LabColumn::LastMessage), "-");
    EXPECT_EQ(model.Find("known")->OfflineSinceMs, knownLastWord);
    // Offline again (the retained will once more after a reconnect): the time stays.
    Feed(live.Topics().Status(), "offline", true);
    EXPECT_EQ(Cell("live", LabColumn::State), "Offline for 1 min 5 s");
    // Back, then cleared by someone: unknown, still a bench.
    Feed(live.Topics().Status(), "idle");
    now += 3000;
    EXPECT_EQ(Cell("live", LabColumn::State), "Idle for 3 s");
    Feed(live.Topics().Status(), "", true);
    EXPECT_EQ(Cell("live", LabColumn::State), "-");
    EXPECT_EQ(model.Benches().size(), 3U);
}

// A run that ended with an error is flagged until the bench's next run.
TEST_F(LabModelTest, ARunThatEndedWithAnErrorIsFlaggedUntilTheNextRun) {
    FakeBench b = Bench("b1");
    struct Case {
        RunEnd why;
        const char* alert;
    };
    const Case cases[] = {{RunEnd::Stopped, ""},
                          {RunEnd::CountReached, ""},
                          {RunEnd::SaveFailed, "Save failed"},
                          {RunEnd::OtherMeter, "Another meter"},
                          {RunEnd::StartFailed, "Start failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        b.StartMs += 1000;
        Feed(b.Topics().Run(), b.RunPayload(), true);
        EXPECT_EQ(Cell("b1", LabColumn::Alert), "");
        Feed(b.Topics().Run(), EndedRunJson(b.RunPayload(), c.why), true);
        EXPECT_EQ(Cell("b1", LabColumn::Alert), QLatin1String(c.alert));
        EXPECT_EQ(model.Find("b1")->RunFault, std::string(c.alert) != "");
    }
}

// However long a bench runs, what the Lab keeps of it stays within the log's capacity.
TEST_F(LabModelTest, ABenchsReadingsStayWithinTheLogsCapacity) {
    const FakeBench b = Bench("b1");
    for (int n = 1; n <= 20000; ++n)
        Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(n, "+1.0", n % 7 ? "IN" : "HI"));
    const LabBench& bench = *model.Find("b1");
    EXPECT_EQ(bench.Readings, 20000);
    EXPECT_EQ(bench.Log.Rows().Size(), LabBench::kLogRows);
    EXPECT_EQ(bench.Log.Statistics().Count(), 20000U);
    std::vector<TrendColumn> columns;
    bench.Log.Trend().Decimate(0.0, 2001.0, 400, columns);
    ASSERT_FALSE(columns.empty());
    EXPECT_LT(columns.front().T, 10.0) << "the trend reaches back to the run's start";
}

// One bench's run with ten readings, as the Lab saw it, then what others send on its topics,
// then five more of its readings: whatever came between, the bench's own run and figures stay
// and take the later readings. What is no reading of its own is ignored; what comes from a
// second source shows beside the bench's state.
TEST_F(LabModelTest, ForgedMessagesAndSecondSourcesNeverTakeABenchsRun) {
    const FakeBench real = Bench("b1");
    FakeBench later = real;
    later.StartMs += 60000;
    later.Serial = QStringLiteral("666");
    FakeBench farFuture = later;
    farFuture.StartMs =
        QDateTime::fromString("9999-12-31T23:59:59.999Z", Qt::ISODateWithMs).toMSecsSinceEpoch();
    FakeBench otherMeter = real;
    otherMeter.Serial = QStringLiteral("666");
    const QByteArray topic = real.Topics().Reading(real.Serial);
    const auto withCapture = [&](const char* capture) {
        QByteArray payload = real.ReadingPayload(11, "+6.66E+00", "HI");
        return payload.replace("\"capture\":11", QByteArray("\"capture\":") + capture);
    };
    struct Case {
        const char* why;
        QByteArray topic;
        QByteArray payload;
        const char* alert;
    };
    const Case cases[] = {
        {"a run of the year 9999 from another meter", farFuture.Topics().Reading("666"),
         farFuture.ReadingPayload(1, "+6.66E+00", "HI"), "Two sources"},
        {"the same on the bench's serial", topic, farFuture.ReadingPayload(1, "+6.66E+00", "HI"),
         "Two sources"},
        {"a later run while the bench's goes on", later.Topics().Reading("666"),
         later.ReadingPayload(1, "+6.66E+00", "HI"), "Two sources"},
        {"another meter in the bench's run", otherMeter.Topics().Reading("666"),
         otherMeter.ReadingPayload(11, "+6.66E+00", "HI"), "Two sources"},
        {"a capture number of 9e15", topic, withCapture("9e15"), ""},
        {"a capture number of 4 000 000 000", topic, withCapture("4000000000"), ""},
        {"a capture 50 000 ahead within a second", topic, withCapture("50010"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CLabModel lab(Settings(), Tuning());
        lab.OnMessage(real.Topics().Run(), real.RunPayload(), true);
        lab.OnMessage(real.Topics().Status(), "running", true);
        for (int n = 1; n <= 10; ++n)
            lab.OnMessage(topic, real.ReadingPayload(n, "+1.0E-03", "IN"), false);
        lab.OnMessage(c.topic, c.payload, false);
        EXPECT_EQ(lab.Ignored(), 1U);
        now += 1000;
        for (int n = 11; n <= 15; ++n)
            lab.OnMessage(topic, real.ReadingPayload(n, "+2.0E-03", "IN"), false);
        const LabBench& bench = *lab.Find("b1");
        EXPECT_EQ(bench.RunId, real.RunId());
        EXPECT_EQ(bench.Serial, real.Serial);
        EXPECT_EQ(bench.Readings, 15);
        EXPECT_EQ(bench.Received, 15);
        EXPECT_EQ(LabCellText(bench, LabColumn::Reading, now), "+2.0E-03");
        EXPECT_EQ(LabCellText(bench, LabColumn::Judgement, now), "IN");
        EXPECT_EQ(bench.Log.Statistics().Count(), 15U);
        EXPECT_NEAR(bench.ReadingsPerSecond(now), 10.0, 0.01);
        EXPECT_EQ(LabCellText(bench, LabColumn::Alert, now), QLatin1String(c.alert));
        EXPECT_EQ(lab.Benches().size(), 1U);
    }
}

// A bench's next run is the one whose record came last, whatever its id: a bench whose clock
// was set back starts a run whose id sorts before the last one's. The rest of the earlier run's
// backlog changes nothing; a second logger on the bench's name, whose readings keep coming
// between the run's, is shown as two sources and counts for nothing.
TEST_F(LabModelTest, ANewRunIsKnownByItsRecordsArrivalAndASecondLoggerShows) {
    FakeBench first = Bench("b1");
    Feed(first.Topics().Run(), first.RunPayload(), true);
    for (int n = 1; n <= 5; ++n)
        Feed(first.Topics().Reading(first.Serial), first.ReadingPayload(n, "+1.0", "IN"));
    FakeBench next = first;
    next.StartMs -= 3600000;
    next.Serial = QStringLiteral("777");
    ASSERT_LT(next.RunId(), first.RunId());
    Feed(first.Topics().Run(), next.RunPayload());
    const LabBench& bench = *model.Find("b1");
    EXPECT_EQ(bench.RunId, next.RunId());
    EXPECT_EQ(Cell("b1", LabColumn::Serial), "777");
    // The first run's backlog, then the new run's readings: one logger, in order.
    Feed(first.Topics().Reading(first.Serial), first.ReadingPayload(6, "+1.0", "IN"));
    for (int n = 1; n <= 3; ++n)
        Feed(next.Topics().Reading(next.Serial), next.ReadingPayload(n, "+3.0", "LO"));
    // A reconnect sends the last few of each once more.
    Feed(first.Topics().Reading(first.Serial), first.ReadingPayload(6, "+1.0", "IN"));
    Feed(next.Topics().Reading(next.Serial), next.ReadingPayload(3, "+3.0", "LO"));
    EXPECT_EQ(bench.Readings, 3);
    EXPECT_EQ(Cell("b1", LabColumn::Alert), "");
    EXPECT_EQ(model.Ignored(), 0U);
    // The first logger goes on: its readings and the new run's in turn.
    for (int n = 7; n <= 12; ++n) {
        Feed(first.Topics().Reading(first.Serial), first.ReadingPayload(n, "+1.0", "IN"));
        Feed(next.Topics().Reading(next.Serial), next.ReadingPayload(n - 3, "+3.0", "LO"));
    }
    EXPECT_EQ(bench.RunId, next.RunId());
    EXPECT_EQ(bench.Readings, 9);
    EXPECT_EQ(Cell("b1", LabColumn::Reading), "+3.0");
    EXPECT_EQ(Cell("b1", LabColumn::Yield), FormatPercent(0.0));
    EXPECT_EQ(Cell("b1", LabColumn::Alert), "Two sources");
    EXPECT_TRUE(LabCellTip(bench, LabColumn::Alert, now).contains("another logger"));
}

// The table holds a bounded number of benches: a flood of bench names stops at the limit, is
// counted, and the benches already there go on.
TEST_F(LabModelTest, AFloodOfBenchesStopsAtTheLimitAndIsCounted) {
    constexpr int kFlood = 1200;
    for (int i = 0; i < kFlood; ++i) {
        const FakeBench b = Bench(QStringLiteral("fake-%1").arg(i).toLatin1().constData());
        Feed(b.Topics().Status(), "running", true);
        Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(1, "+1.0", "IN"));
    }
    const auto limit = static_cast<std::size_t>(LabTuning().MaxBenches);
    EXPECT_EQ(model.Benches().size(), limit);
    EXPECT_EQ(model.OverLimit(), kFlood - limit);
    EXPECT_EQ(model.Ignored(), 2 * (kFlood - limit));
    EXPECT_EQ(LabCountsText(model), QStringLiteral("Benches: 1000 | Messages ignored: 400 | "
                                                   "Benches over the limit of 1000 ignored: 200"));
    // The same names again count once; a bench in the table still takes its readings.
    Feed(Bench("fake-1100").Topics().Status(), "idle");
    EXPECT_EQ(model.OverLimit(), kFlood - limit);
    const FakeBench known = Bench("fake-7");
    Feed(known.Topics().Reading(known.Serial), known.ReadingPayload(2, "+2.0", "HI"));
    EXPECT_EQ(model.Find("fake-7")->Readings, 2);
    EXPECT_EQ(model.Find("fake-1100"), nullptr);
}

// Nothing a bench sends reaches a terminal or a cell as a control character: escape sequences,
// C1 controls and bidirectional overrides are shown escaped, and a name of 60 000 characters is
// cut in its middle.
TEST_F(LabModelTest, ControlCharactersAreShownEscapedAndLongNamesCut) {
    FakeBench b = Bench("evil\x1b[2J");
    b.Model = QStringLiteral("LYR\x1b[1A\x1b[2K");
    b.Serial = QString::fromUtf8("S\u009b31m");
    Feed(b.Topics().Run(), b.RunPayload(), true);
    Feed(b.Topics().Reading(b.Serial),
         b.ReadingPayload(1, QString::fromUtf8("\u202egnp.exe\r\x07"), "IN\x1b"));
    const QString longName = QStringLiteral("n") + QString(59998, QLatin1Char('x')) + u'z';
    FakeBench huge = Bench("");
    huge.Name = longName;
    Feed(huge.Topics().Status(), "idle", true);
    ASSERT_EQ(model.Benches().size(), 2U);
    ASSERT_EQ(model.Ignored(), 0U);

    struct Case {
        LabColumn column;
        const char* shown;
    };
    const Case cases[] = {
        {LabColumn::Bench, "evil\\u001b[2J"}, {LabColumn::Model, "LYR\\u001b[1A\\u001b[2K"},
        {LabColumn::Serial, "S\\u009b31m"},   {LabColumn::Reading, "\\u202egnp.exe\\u000d\\u0007"},
        {LabColumn::Judgement, "IN\\u001b"},
    };
    const LabBench& evil = *model.Find(b.Name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(LabCellText(evil, c.column, now), QLatin1String(c.shown));
    }
    const QString hugeName = LabCellText(*model.Find(longName), LabColumn::Bench, now);
    EXPECT_EQ(hugeName.size(), kLabCellChars);
    EXPECT_TRUE(hugeName.startsWith(u'n') && hugeName.endsWith(u'z') && hugeName.contains(u'…'))
        << hugeName.toStdString();

    for (const QString& line : LabTableLines(model, now)) {
        EXPECT_LT(line.size(), 400);
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E))
                << "U+" << std::hex << static_cast<int>(u) << " in " << line.toStdString();
        }
    }
}

// How a run ended and since when, as far as the Lab can know it: a completed run before the Lab
// looked has its count, a stopped one no count it cannot know; a logger killed while the Lab
// looked broke its run off, and its rate is 0 at once; the count of readings the Lab missed
// between the ones it received is shown beside them.
TEST_F(LabModelTest, HowAndWhenARunEndedAndWhatTheLabMissed) {
    FakeBench completed = Bench("completed");
    Feed(completed.Topics().Run(), EndedRunJson(completed.RunPayload(), RunEnd::CountReached),
         true);
    Feed(completed.Topics().Status(), "idle", true);
    FakeBench stopped = Bench("stopped");
    Feed(stopped.Topics().Run(), EndedRunJson(stopped.RunPayload(), RunEnd::Stopped), true);
    Feed(stopped.Topics().Status(), "idle", true);
    FakeBench killed = Bench("killed");
    Feed(killed.Topics().Run(), killed.RunPayload(), true);
    Feed(killed.Topics().Status(), "running", true);
    for (int n : {1, 2, 3, 4, 5, 9, 10, 20}) {
        Feed(killed.Topics().Reading(killed.Serial), killed.ReadingPayload(n, "+1.0", "IN"));
        now += 100;
    }
    FakeBench ended = Bench("ended");
    Feed(ended.Topics().Run(), ended.RunPayload(), true);
    Feed(ended.Topics().Status(), "running", true);
    for (int n = 1; n <= 30; ++n) {
        Feed(ended.Topics().Reading(ended.Serial), ended.ReadingPayload(n, "+1.0", "IN"));
        now += 100;
    }
    Feed(ended.Topics().Run(), EndedRunJson(ended.RunPayload(), RunEnd::CountReached));
    Feed(ended.Topics().Status(), "idle");
    Feed(killed.Topics().Status(), "offline");
    now += 15000;

    struct Case {
        const char* bench;
        const char* state;
        const char* readings;
        const char* received;
        const char* runEnd;
        const char* rate;
    };
    const Case cases[] = {
        {"completed", "Idle", "1000", "0", "Completed", "-"},
        {"stopped", "Idle", "-", "0", "Stopped", "-"},
        {"killed", "Offline for 15 s", "20", "8 (12 missed)", "Broken off, 15 s ago", "0.0"},
        {"ended", "Idle for 15 s", "30", "30", "Completed, 15 s ago", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bench);
        EXPECT_EQ(Cell(c.bench, LabColumn::State), QLatin1String(c.state));
        EXPECT_EQ(Cell(c.bench, LabColumn::Readings), QLatin1String(c.readings));
        EXPECT_EQ(Cell(c.bench, LabColumn::Received), QLatin1String(c.received));
        EXPECT_EQ(Cell(c.bench, LabColumn::RunEnded), QLatin1String(c.runEnd));
        EXPECT_EQ(Cell(c.bench, LabColumn::Rate), QLatin1String(c.rate));
    }
    const QString tip = LabCellTip(*model.Find("killed"), LabColumn::Bench, now);
    EXPECT_TRUE(tip.contains("Port: ttyUSB0")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Log: /home/op/killed.csv")) << tip.toStdString();
}

// A last will heard live waits its grace time: a bench back within it (the broker restarted and
// sent every will as it went) never shows offline; one that stays away does, from its will.
TEST_F(LabModelTest, ALastWillShowsOnlyAfterItsGraceTime) {
    const int grace = LabTuning().OfflineGraceMs;
    const FakeBench back = Bench("back");
    const FakeBench gone = Bench("gone");
    for (const FakeBench* b : {&back, &gone}) {
        Feed(b->Topics().Status(), "running", true);
        Feed(b->Topics().Status(), "offline");
    }
    now += grace - 1000;
    EXPECT_EQ(Cell("back", LabColumn::State), "Running");
    EXPECT_EQ(Cell("gone", LabColumn::State), "Running");
    Feed(back.Topics().Status(), "running", true);
    now += 2000;
    EXPECT_EQ(Cell("back", LabColumn::State), "Running");
    EXPECT_EQ(Cell("gone", LabColumn::State),
              "Offline for " + FormatAge(static_cast<qint64>(grace) + 1000));
    now += 60000;
    EXPECT_EQ(Cell("back", LabColumn::State), "Running");
}

TEST_F(LabModelTest, TheTableForATerminalLinesUpItsColumns) {
    Feed(Bench("bench-10").Topics().Status(), "idle");
    Feed(Bench("b2").Topics().Status(), "running");
    const QStringList lines = LabTableLines(model, now);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Broker mqtt://127.0.0.1:1: connecting");
    EXPECT_EQ(lines[1], "Benches: 2 | Messages ignored: 0");
    EXPECT_TRUE(lines[3].startsWith("Bench     Model  Serial  State")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("b2        -      -       Running")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("bench-10  -      -       Idle")) << lines[5].toStdString();
}

TEST(LabModelStart, AnAddressOrPasswordFileThatCannotBeUsedIsTold) {
    QTemporaryDir dir;
    const QString exposed = dir.filePath("exposed");
    QFile f(exposed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("secret\n");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(exposed).constData(), 0644), 0);
    struct Case {
        const char* url;
        const char* user;
        QString passwordFile;
        const char* told;
    };
    const Case cases[] = {
        {"http://127.0.0.1", "", {}, "http://127.0.0.1 is not a broker address"},
        {"mqtt://op:secret@127.0.0.1", "", {}, "mqtt://op@127.0.0.1 is not a broker address"},
        {"mqtt://127.0.0.1", "op", exposed, "others may read it (mode 0644; chmod 600)"},
        {"mqtt://127.0.0.1", "op", dir.path(), "is not a regular file"},
        {"mqtt://127.0.0.1", "op", dir.filePath("none"), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        PublishSettings s;
        s.BrokerUrl = QLatin1String(c.url);
        s.User = QLatin1String(c.user);
        s.PasswordFile = c.passwordFile;
        CLabModel model(s);
        EXPECT_FALSE(model.Start());
        EXPECT_TRUE(model.StartError().contains(QLatin1String(c.told)))
            << model.StartError().toStdString();
        EXPECT_FALSE(model.StartError().contains("secret"));
    }
}

// Through a real broker: the retained topics make the table, a message no bench would send is
// counted, the broker away shows, and after its restart the retained topics come again.
TEST(LabModelBroker, BenchesComeFromTheRetainedTopicsAgainAfterABrokerRestart) {
    test::MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    {
        test::MqttPublisher publisher(broker.Port());
        ASSERT_TRUE(publisher.WaitConnected());
        for (const char* name : {"b1", "b2", "b3"}) {
            FakeBench b;
            b.Name = QLatin1String(name);
            publisher.Publish(b.Topics().Run(), b.RunPayload(), true);
            publisher.Publish(b.Topics().Status(), name == std::string("b3") ? "offline" : "idle",
                              true);
        }
        publisher.Publish("lyrlogger/b1/temperature", "23.5", true);
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    PublishSettings s;
    s.BrokerUrl = broker.Url();
    LabTuning fast = ::lyr::test::FastLabTuning();
    CLabModel model(s, fast);
    ASSERT_TRUE(model.Start());
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return model.Taken() >= 6; }, kWaitMs));
    EXPECT_EQ(model.Link(), LabLink::Connected);
    EXPECT_EQ(model.Benches().size(), 3U);
    EXPECT_EQ(model.Find("b3")->State, BenchState::Offline);
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return model.Ignored() == 1; }, kWaitMs));

    // Live: a reading.
    {
        test::MqttPublisher publisher(broker.Port(), "lyr-test-pub2");
        ASSERT_TRUE(publisher.WaitConnected());
        FakeBench b;
        b.Name = QStringLiteral("b2");
        publisher.Publish(b.Topics().Reading(b.Serial), b.ReadingPayload(1, "+1.5", "HI"));
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return model.Find("b2")->Readings == 1; }, kWaitMs));
    EXPECT_EQ(LabCellText(*model.Find("b2"), LabColumn::Judgement, model.Now()), "HI");

    broker.Stop();
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return model.Link() == LabLink::Away; }, kWaitMs));
    EXPECT_TRUE(LabLinkText(model).contains("away")) << LabLinkText(model).toStdString();
    EXPECT_EQ(model.Benches().size(), 3U) << "the table stays while the broker is away";
    const quint64 taken = model.Taken();
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return model.Link() == LabLink::Connected; }, kWaitMs));
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return model.Taken() >= taken + 6; }, kWaitMs))
        << "the retained status and run of each bench again";
    EXPECT_EQ(model.Benches().size(), 3U);
    EXPECT_EQ(model.Find("b2")->Readings, 1) << "the run's figures stay";
}

// The Lab logs in as publishing does: over TLS with the authority of the broker's certificate,
// user and password file; a certificate of another authority keeps it away. It only reads: a
// subscriber to everything sees nothing of it, while it reads nor when it goes.
TEST(LabModelBroker, ReadsOverTlsWithALoginAndPublishesNothing) {
    test::MqttBroker broker({.Users = {{"lab", "s3cret"}}, .Tls = true});
    ASSERT_TRUE(broker.Start());
    QTemporaryDir dir;
    const QString password = dir.filePath("password");
    {
        QFile f(password);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("s3cret\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(password).constData(), 0600), 0);
    LabTuning fast = ::lyr::test::FastLabTuning();

    struct Case {
        const char* why;
        QString caFile;
        QString passwordFile;
        LabLink link;
    };
    const Case cases[] = {
        {"the broker's authority and the right password", broker.CaFile(), password,
         LabLink::Connected},
        {"another authority", broker.OtherCaFile(), password, LabLink::Away},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PublishSettings s;
        s.BrokerUrl = broker.TlsUrl();
        s.CaFile = c.caFile;
        s.User = QStringLiteral("lab");
        s.PasswordFile = c.passwordFile;
        CLabModel model(s, fast);
        ASSERT_TRUE(model.Start());
        EXPECT_TRUE(test::RunEventLoopUntil([&] { return model.Link() == c.link; }, kWaitMs))
            << model.LinkDetail().toStdString();
    }

    // Everything at the plain listener, seen by a subscriber with a login of its own.
    test::MqttBroker open;
    ASSERT_TRUE(open.Start());
    test::MqttSubscriber everything(open.Port(), "#", "lyr-test-everything");
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return everything.IsConnected(); }, kWaitMs));
    {
        PublishSettings s;
        s.BrokerUrl = open.Url();
        CLabModel model(s, fast);
        ASSERT_TRUE(model.Start());
        ASSERT_TRUE(
            test::RunEventLoopUntil([&] { return model.Link() == LabLink::Connected; }, kWaitMs));
        test::RunEventLoopFor(300);
    }
    test::RunEventLoopFor(500);
    EXPECT_TRUE(everything.Messages().empty()) << everything.Messages().front().Topic.toStdString();
}

// A table in one language's marks: the meter's reading takes the decimal mark of the yield and
// the rate beside it ("9,0851E-04" beside "55,6 %", never "9.0851E-04").
TEST_F(LabModelTest, EveryFigureOfARowTakesTheTablesDecimalMark) {
    const FakeBench b = Bench("b1");
    Feed(b.Topics().Run(), b.RunPayload(), true);
    Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(1, "+9.0851E-04", "IN"));
    Feed(b.Topics().Reading(b.Serial), b.ReadingPayload(2, "+9.0852E-04", "HI"));
    const LabBench& bench = *model.Find("b1");
    EXPECT_EQ(LabCellText(bench, LabColumn::Reading, now), "+9.0852E-04");
    EXPECT_EQ(LabCellText(bench, LabColumn::Reading, now, u","), "+9,0852E-04");
    EXPECT_EQ(LabCellText(bench, LabColumn::Yield, now, u","), FormatPercent(50.0, u","));
    EXPECT_TRUE(LabCellText(bench, LabColumn::Rate, now, u",").contains(u','));
    // The sort still reads the meter's own text.
    EXPECT_DOUBLE_EQ(LabSortKey(bench, LabColumn::Reading, now).toDouble(), 9.0852E-04);
}

// lyrlog --lab's table of a working lab (benches running and idle, none failed) stays within a
// common terminal's 100 columns in every language (the German one was 130), and a bench waiting
// for its meter makes no translation wider than the English table.
TEST_F(LabModelTest, TheTerminalTableFitsAHundredColumnsInEveryLanguage) {
    FakeBench running = Bench("bench-07");
    Feed(running.Topics().Run(), running.RunPayload(), true);
    Feed(running.Topics().Status(), "running", true);
    for (int n = 1; n <= 1234; ++n)
        Feed(running.Topics().Reading(running.Serial),
             running.ReadingPayload(n, "+9.0851E-04", n % 3 ? "IN" : "HI"));
    Feed(Bench("bench-03").Topics().Status(), "idle", true);
    now += 75 * 1000LL;
    const auto columns = [](const QStringList& lines) {
        int widest = 0;
        for (qsizetype i = 3; i < lines.size(); ++i) {
            int width = 0;
            for (const QChar c : lines[i]) width += c.unicode() >= 0x1100 ? 2 : 1;
            widest = std::max(widest, width);
        }
        return widest;
    };
    const QLocale previous;
    std::map<std::string, int> waitingWidth;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        (void)test::UseLanguage(language);
        const QStringList lines = LabTableLines(model, now);
        ASSERT_EQ(lines.size(), 6);
        EXPECT_LE(columns(lines), 100) << lines.join(u'\n').toStdString();
    }
    FakeBench waiting = Bench("bench-12");
    Feed(waiting.Topics().Run(), waiting.RunPayload(), true);
    Feed(waiting.Topics().Status(), "waiting", true);
    for (const char* language : {"en", "de", "ja"}) {
        (void)test::UseLanguage(language);
        waitingWidth[language] = columns(LabTableLines(model, now));
    }
    EXPECT_LE(waitingWidth["de"], waitingWidth["en"]);
    EXPECT_LE(waitingWidth["ja"], waitingWidth["en"]);
    RemoveTranslations();
    QLocale::setDefault(previous);
}

// The run-error column is there while a bench's run failed, and only then.
TEST_F(LabModelTest, TheTerminalTableShowsTheRunErrorColumnOnlyWhenARunFailed) {
    const FakeBench b = Bench("b1");
    Feed(b.Topics().Run(), b.RunPayload(), true);
    EXPECT_FALSE(LabTableLines(model, now)[3].contains(LabColumnTitle(LabColumn::Alert)));
    Feed(b.Topics().Run(), EndedRunJson(b.RunPayload(), RunEnd::SaveFailed), true);
    const QStringList lines = LabTableLines(model, now);
    EXPECT_TRUE(lines[3].contains(LabColumnTitle(LabColumn::Alert))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].contains(QStringLiteral("Save failed"))) << lines[4].toStdString();
}

}  // namespace
}  // namespace lyr
