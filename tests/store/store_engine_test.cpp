// The store on both engines: every case runs on an SQLite file and on a real PostgreSQL 15 of the
// test's own. As root, PostgreSQL's cases skip themselves (initdb refuses root); the test's
// unprivileged pass runs them.
#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "store/store_fixture.h"
#include "store/store_schema.h"

namespace lyr::test {
namespace {

// Milliseconds in a day: 24 × 3600 × 1000 = 86,400,000.
constexpr qint64 kDay = 24LL * 3600 * 1000;
// A fixed start time in epoch milliseconds, so run ids and reading times are the same on every
// run.
constexpr qint64 kMarch5 = 1772694489000;  // 2026-03-05T07:08:09Z

// The run id is its start as a UTC timestamp with milliseconds, then "-" and the tail. The store
// reads a run's start back out of this id (see the out-of-order test), so startMs must be the
// run's real start.
QString RunIdAt(qint64 startMs, const char* tail) {
    return QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC)
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ-")) +
           QLatin1String(tail);
}

// A run is named by its id and serial; bench and model ride along. Passing an empty model leaves
// the model unknown.
StoreRunOwner Owner(const QString& bench, const QString& serial, const QString& runId,
                    const QString& model = QStringLiteral("ZV-100")) {
    return {{runId, serial}, bench, model};
}

// Each capture is 100 ms apart, so capture 3 is stamped timeMs + 300. Value is set only when the
// trimmed text parses as a number: "+OL" leaves it empty, while " 12.5" gives 12.5 and keeps the
// space in ValueText.
StoreReading Reading(int capture, const QString& text = QStringLiteral("+1.2345E+00"),
                     const QString& judgement = QStringLiteral("IN"),
                     const QString& temperature = {}, qint64 timeMs = kMarch5) {
    StoreReading r;
    r.Capture = capture;
    r.TimeMs = timeMs + capture * 100LL;
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    if (number) r.Value = value;
    r.ValueText = text;
    r.Judgement = judgement;
    r.Temperature = temperature;
    return r;
}

// Every field of a full run record is filled with fixed values, which the out-of-order test checks
// one by one after the record arrives late.
StoreRun RunStart(const StoreRunOwner& owner, qint64 startMs) {
    StoreRun run;
    run.Owner = owner;
    run.Host = QStringLiteral("bench-pc");
    run.Port = QStringLiteral("ttyUSB0");
    run.LogPath = QStringLiteral("/home/op/log/20260305070809.csv");
    run.Target = QStringLiteral("file");
    run.Mode = QStringLiteral("interval");
    run.IntervalSeconds = 0.5;
    run.CountLimit = 100;
    run.StartMs = startMs;
    run.UtcOffsetSeconds = 3600;
    run.LogColumns = QStringLiteral("index,time,value,judgement");
    run.Separator = 1;
    run.DecimalMark = 1;
    return run;
}

class StoreEngineTest : public testing::TestWithParam<Engine> {
  protected:
    // The PostgreSQL server is static and shared by every case and both engines, so it is stopped
    // once, after the whole suite.
    static void TearDownTestSuite() { StoreFixture::StopServer(); }

    // A fixture that cannot prepare skips the case, for example when PostgreSQL will not start. A
    // store that fails to open fails the case instead.
    void SetUp() override {
        const QString problem = db.Prepare(GetParam());
        if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
        store = db.MakeEngine();
        const StoreStatus opened = store->Open();
        ASSERT_TRUE(opened.Ok()) << opened.Message.toStdString();
    }

    void Commit(const StoreBatch& batch) {
        const StoreStatus status = store->Commit(batch);
        ASSERT_TRUE(status.Ok()) << status.Message.toStdString();
    }

    // Every reading of a run, page by page.
    std::vector<StoredReading> AllReadings(const StoreRunRef& run, int page = 1000) {
        std::vector<StoredReading> all;
        for (int after = 0;;) {
            const auto answer = store->ReadRun(run, after, page);
            EXPECT_TRUE(answer.Status.Ok()) << answer.Status.Message.toStdString();
            if (!answer.Status.Ok() || answer.Rows.empty()) return all;
            after = answer.Rows.back().Capture;
            all.insert(all.end(), answer.Rows.begin(), answer.Rows.end());
        }
    }

    std::vector<int> Captures(const StoreRunRef& run) {
        std::vector<int> captures;
        for (const StoredReading& r : AllReadings(run)) captures.push_back(r.Capture);
        return captures;
    }

    std::vector<RunSummary> Runs(const RunFilter& filter = {}) {
        const auto answer = store->ListRuns(filter);
        EXPECT_TRUE(answer.Status.Ok()) << answer.Status.Message.toStdString();
        return answer.Rows;
    }

    StoreFixture db;
    std::unique_ptr<IStoreEngine> store;
};

// Migration writes exactly one row into store_schema. Reopening must neither add a row nor lose
// the committed reading.
TEST_P(StoreEngineTest, MigratesAnEmptyDatabaseAndReopensItUnchanged) {
    EXPECT_EQ(store->SchemaVersion(), StoreSchemaVersion());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM store_schema"), QStringLiteral("1"));
    StoreBatch batch;
    ASSERT_TRUE(batch.AddReading(Owner("A", "S1", RunIdAt(kMarch5, "1")), Reading(1)));
    Commit(batch);

    auto again = db.MakeEngine();
    const StoreStatus reopened = again->Open();
    ASSERT_TRUE(reopened.Ok()) << reopened.Message.toStdString();
    EXPECT_EQ(again->SchemaVersion(), StoreSchemaVersion());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM store_schema"), QStringLiteral("1"));
    EXPECT_EQ(db.Scalar("SELECT max(version) FROM store_schema"),
              QString::number(StoreSchemaVersion()));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM readings"), QStringLiteral("1"));
}

// The version is raised past what this build knows by running SQL beside the store. An UPDATE
// returns no row, so Scalar gives "" on success. The first engine is dropped before a second one
// opens the database.
TEST_P(StoreEngineTest, RefusesANewerSchemaAndLeavesTheDatabaseAsItIs) {
    const QString newer = QString::number(StoreSchemaVersion() + 1);
    ASSERT_EQ(
        db.Scalar(
            QStringLiteral("UPDATE store_schema SET version = %1").arg(newer).toUtf8().constData()),
        QString());
    store.reset();
    auto later = db.MakeEngine();
    const StoreStatus opened = later->Open();
    // A newer schema is a permanent failure on both Open and Commit. The version stays where it
    // was set and no reading is written.
    EXPECT_EQ(opened.Result, StoreStatus::Outcome::Permanent);
    EXPECT_TRUE(opened.Message.contains(QStringLiteral("newer"))) << opened.Message.toStdString();
    StoreBatch batch;
    ASSERT_TRUE(batch.AddReading(Owner("A", "S1", RunIdAt(kMarch5, "1")), Reading(1)));
    EXPECT_EQ(later->Commit(batch).Result, StoreStatus::Outcome::Permanent);
    EXPECT_EQ(db.Scalar("SELECT max(version) FROM store_schema"), newer);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM readings"), QStringLiteral("0"));
}

// A copy of a reading (the broker's redelivery, a bench's outbox sent again, a batch committed
// a second time) is skipped: the first one stays, nothing is doubled, and no error is raised.
TEST_P(StoreEngineTest, StoresEachReadingOnceHoweverOftenItComes) {
    const StoreRunOwner run = Owner("A", "S1", RunIdAt(kMarch5, "1"));
    StoreBatch first;
    for (int c = 1; c <= 3; ++c) ASSERT_TRUE(first.AddReading(run, Reading(c)));
    StoreBatch overlapping;
    ASSERT_TRUE(overlapping.AddReading(run, Reading(2, QStringLiteral("+9.9999E+09"))));
    ASSERT_TRUE(overlapping.AddReading(run, Reading(4)));
    ASSERT_TRUE(overlapping.AddReading(run, Reading(4)));  // twice in one batch
    // After these three commits only captures 1 to 4 exist. Capture 2 keeps its first text, not
    // "+9.9999E+09", and the summary counts 4 readings, not 8.
    Commit(first);
    Commit(overlapping);
    Commit(first);
    const std::vector<StoredReading> stored = AllReadings(run.Run);
    ASSERT_EQ(stored.size(), 4U);
    EXPECT_EQ(stored[1].ValueText, QStringLiteral("+1.2345E+00"));
    const std::vector<RunSummary> runs = Runs();
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].Readings, 4);
}

// A reading is unique on the serial, the run id and the capture: two meters under one run id
// (a forged or mistaken record) keep their readings apart.
TEST_P(StoreEngineTest, KeepsTwoMetersUnderOneRunIdApart) {
    // The same run id under serials S1 and S2 gives two runs, each with its own capture 1.
    const QString id = RunIdAt(kMarch5, "1");
    StoreBatch batch;
    ASSERT_TRUE(batch.AddReading(Owner("A", "S1", id), Reading(1, QStringLiteral("+1.0E+00"))));
    ASSERT_TRUE(batch.AddReading(Owner("A", "S2", id), Reading(1, QStringLiteral("+2.0E+00"))));
    Commit(batch);
    const std::vector<StoredReading> one = AllReadings({id, QStringLiteral("S1")});
    const std::vector<StoredReading> two = AllReadings({id, QStringLiteral("S2")});
    ASSERT_EQ(one.size(), 1U);
    ASSERT_EQ(two.size(), 1U);
    EXPECT_EQ(one[0].ValueText, QStringLiteral("+1.0E+00"));
    EXPECT_EQ(two[0].ValueText, QStringLiteral("+2.0E+00"));
}

TEST_P(StoreEngineTest, ReadsARunInCaptureOrderPageByPageAsTheMeterSentIt) {
    const StoreRunOwner run = Owner("A", "S1", RunIdAt(kMarch5, "1"));
    std::vector<int> order(2500);
    std::iota(order.begin(), order.end(), 1);
    // A fixed seed makes the insertion order random but the same every time, so any ordering fault
    // can be repeated.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    StoreBatch batch;
    for (int c : order) ASSERT_TRUE(batch.AddReading(run, Reading(c)));
    // The texts a meter sends beside plain numbers: an overload, an unusual judgement, a
    // temperature, a judgement missing from the reply.
    StoreBatch odd;
    ASSERT_TRUE(odd.AddReading(run, Reading(2501, QStringLiteral("+OL"), QStringLiteral("HI"))));
    ASSERT_TRUE(odd.AddReading(run, Reading(2502, QStringLiteral(" 12.5"), QStringLiteral("---"),
                                            QStringLiteral("23.4"))));
    ASSERT_TRUE(
        odd.AddReading(run, Reading(2503, QStringLiteral("-0.0001"), QStringLiteral("--"))));
    ASSERT_TRUE(odd.AddReading(run, Reading(2504, QStringLiteral("+1E+00"), QStringLiteral("LO"))));
    Commit(batch);
    Commit(odd);

    // 2504 readings come back as pages of 1000, 1000 and 504, and must read as captures 1 to 2504
    // in order, whatever order they went in.
    const std::vector<StoredReading> stored = AllReadings(run.Run, 1000);
    ASSERT_EQ(stored.size(), 2504U);
    for (std::size_t i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored[i].Capture, static_cast<int>(i + 1));
    EXPECT_EQ(stored[0].TimeMs, kMarch5 + 100);
    EXPECT_DOUBLE_EQ(stored[0].Value.value_or(0), 1.2345);
    EXPECT_EQ(stored[0].Judgement, QStringLiteral("IN"));
    EXPECT_FALSE(stored[0].Temperature.has_value());
    // Index 2500 holds capture 2501, the overload reading, which has no numeric value.
    const StoredReading& overload = stored[2500];
    EXPECT_FALSE(overload.Value.has_value());
    EXPECT_EQ(overload.ValueText, QStringLiteral("+OL"));
    EXPECT_EQ(overload.Judgement, QStringLiteral("HI"));
    EXPECT_EQ(stored[2501].ValueText, QStringLiteral(" 12.5"));
    EXPECT_EQ(stored[2501].Judgement, QStringLiteral("---"));
    EXPECT_EQ(stored[2501].Temperature.value_or(QString()), QStringLiteral("23.4"));
    EXPECT_EQ(stored[2502].Judgement, QStringLiteral("--"));
    EXPECT_DOUBLE_EQ(stored[2502].Value.value_or(0), -0.0001);
    EXPECT_EQ(stored[2503].Judgement, QStringLiteral("LO"));
    // A page after the last capture is empty; an unknown run has none.
    EXPECT_TRUE(store->ReadRun(run.Run, 2504, 10).Rows.empty());
    EXPECT_TRUE(store->ReadRun({run.Run.RunId, QStringLiteral("other")}, 0, 10).Rows.empty());
}

// The broker keeps no order between a bench's topics: readings and the end may come before the
// run's record. The run is made from what they tell, and its record fills it in later without
// taking back the end.
TEST_P(StoreEngineTest, ARunRecordArrivingAfterItsReadingsAndEndCompletesTheRun) {
    const qint64 start = kMarch5;
    // The owner has no model, and no run record has been sent yet. The run's start can only come
    // from its id, and its end from the run end.
    const StoreRunOwner owner = Owner("A", "S1", RunIdAt(start, "1"), QString());
    StoreBatch early;
    ASSERT_TRUE(early.AddReading(owner, Reading(1)));
    ASSERT_TRUE(early.AddRunEnd({owner, start + 5000, QStringLiteral("completed")}));
    Commit(early);
    std::vector<RunSummary> runs = Runs();
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].Run.StartMs, start);  // from the run id
    EXPECT_EQ(runs[0].Run.EndHow, QStringLiteral("completed"));

    StoreBatch record;
    // The late record carries no end, yet the run keeps the end it already had (start + 5000)
    // while taking every other field from the record.
    ASSERT_TRUE(record.AddRunStart(RunStart(Owner("A", "S1", owner.Run.RunId), start)));
    Commit(record);
    runs = Runs();
    ASSERT_EQ(runs.size(), 1U);
    const StoreRun& r = runs[0].Run;
    EXPECT_EQ(r.Owner.Model, QStringLiteral("ZV-100"));
    EXPECT_EQ(r.Host, QStringLiteral("bench-pc"));
    EXPECT_EQ(r.LogPath, QStringLiteral("/home/op/log/20260305070809.csv"));
    EXPECT_EQ(r.IntervalSeconds.value_or(0), 0.5);
    EXPECT_EQ(r.CountLimit.value_or(0), 100);
    EXPECT_EQ(r.UtcOffsetSeconds, 3600);
    EXPECT_EQ(r.LogColumns, QStringLiteral("index,time,value,judgement"));
    EXPECT_EQ(r.Separator.value_or(-1), 1);
    EXPECT_EQ(r.DecimalMark.value_or(-1), 1);
    EXPECT_EQ(r.EndMs.value_or(0), start + 5000);
    EXPECT_EQ(r.EndHow, QStringLiteral("completed"));
    EXPECT_EQ(runs[0].Readings, 1);
}

TEST_P(StoreEngineTest, ListsRunsByBenchMeterDateAndEndWithCountsAndYield) {
    struct Made {
        const char* bench;
        const char* serial;
        const char* model;
        qint64 start;
        const char* end;  // nullptr: still running
        QStringList judgements;
    };
    // Four runs, one day apart. Each ended run stops 1000 ms after its start, and the last one is
    // never ended.
    const std::vector<Made> made = {
        {"A", "S1", "ZV-100", kMarch5, "completed", {"IN", "IN", "HI", "LO", "--"}},
        {"A", "S2", "ZV-200", kMarch5 + kDay, "stopped", {"IN"}},
        {"B", "S1", "ZV-100", kMarch5 + 2 * kDay, "save_failed", {"--", "--"}},
        {"B", "S3", "ZV-200", kMarch5 + 3 * kDay, nullptr, {}},
    };
    StoreBatch batch;
    std::vector<QString> ids;
    for (const Made& m : made) {
        ids.push_back(RunIdAt(m.start, "1"));
        StoreRun run = RunStart(Owner(m.bench, m.serial, ids.back(), m.model), m.start);
        if (m.end != nullptr) {
            run.EndMs = m.start + 1000;
            run.EndHow = QLatin1String(m.end);
        }
        ASSERT_TRUE(batch.AddRunStart(run));
        int capture = 0;
        for (const QString& j : m.judgements)
            ASSERT_TRUE(batch.AddReading(run.Owner, Reading(++capture, QStringLiteral("1"), j)));
    }
    Commit(batch);

    struct Case {
        const char* name;
        RunFilter filter;
        std::vector<int> runs;  // indexes into `made`, in start order
    };
    // Runs come back in start order. SinceMs includes a run starting exactly at it ("since" keeps
    // run 1), while UntilMs excludes one ("until" keeps only run 0). So "one day" holds run 1
    // alone. kRunning matches only the run with no end.
    const std::vector<Case> cases = {
        {"all", {}, {0, 1, 2, 3}},
        {"bench", {.Bench = "A"}, {0, 1}},
        {"serial", {.Serial = "S1"}, {0, 2}},
        {"model", {.Model = "ZV-200"}, {1, 3}},
        {"bench and serial", {.Bench = "B", .Serial = "S1"}, {2}},
        {"since", {.SinceMs = kMarch5 + kDay}, {1, 2, 3}},
        {"until", {.UntilMs = kMarch5 + kDay}, {0}},
        {"one day", {.SinceMs = kMarch5 + kDay, .UntilMs = kMarch5 + 2 * kDay}, {1}},
        {"ended so", {.EndHow = "save_failed"}, {2}},
        {"running", {.EndHow = RunFilter::kRunning}, {3}},
        {"nothing", {.Bench = "C"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> got;
        for (const RunSummary& s : Runs(c.filter)) got.push_back(s.Run.Owner.Run.RunId);
        std::vector<QString> want;
        for (int i : c.runs) want.push_back(ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(got, want);
    }

    // Run 0's judgements are IN, IN, HI, LO and "--". That gives 5 readings, of which 4 are judged
    // and 2 are IN, so the yield is 2/4 = 0.5. Run 2 holds only "--", so it has no yield at all.
    const std::vector<RunSummary> all = Runs();
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0].Readings, 5);
    EXPECT_EQ(all[0].Judged, 4);
    EXPECT_EQ(all[0].In, 2);
    EXPECT_DOUBLE_EQ(all[0].Yield().value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(all[1].Yield().value_or(-1), 1.0);
    EXPECT_FALSE(all[2].Yield().has_value());  // nothing judged
    EXPECT_EQ(all[3].Readings, 0);
    EXPECT_EQ(all[3].Run.Owner.Bench, QStringLiteral("B"));
    EXPECT_EQ(all[3].Run.Owner.Model, QStringLiteral("ZV-200"));
    EXPECT_FALSE(all[3].Run.EndMs.has_value());
}

// Texts from the broker are anyone's: quotes and SQL go in as data and come back as they went;
// what no engine can hold as it is (a NUL character, an absurd length) is refused before the
// batch, which goes in without it.
TEST_P(StoreEngineTest, HostileTextsAreStoredAsDataOrRefusedBeforeTheBatch) {
    // The quotes, semicolons and SQL comment markers in these texts must come back byte for byte.
    // Any of them read as SQL would break the run count or the readings.
    const QString bench = QStringLiteral("b'); DROP TABLE readings; --\"\\");
    const QString serial = QStringLiteral("S' OR '1'='1");
    const QString model = QStringLiteral("$1 ?1 :a @a %s \u00b5\u03a9 \U0001F600");
    const StoreRunOwner owner = Owner(bench, serial, RunIdAt(kMarch5, "x'y"), model);
    StoreBatch batch;
    ASSERT_TRUE(batch.AddBench(bench));
    ASSERT_TRUE(batch.AddReading(owner, Reading(1, QStringLiteral("1'; DELETE FROM runs; --"),
                                                QStringLiteral("IN'--"), QStringLiteral("'"))));

    // A text holding a NUL and one a character longer than kMaxText cannot be stored as they are.
    // Every refusal below leaves the batch as it was.
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const QString huge(StoreBatch::kMaxText + 1, QLatin1Char('9'));
    EXPECT_FALSE(batch.AddBench(nul));
    EXPECT_FALSE(batch.AddBench(QString()));
    EXPECT_FALSE(batch.AddReading(owner, Reading(2, nul)));
    EXPECT_FALSE(batch.AddReading(owner, Reading(2, huge)));
    EXPECT_FALSE(batch.AddReading(Owner(bench, nul, owner.Run.RunId), Reading(2)));
    // Capture 0 is refused, so captures start at 1.
    EXPECT_FALSE(batch.AddReading(owner, Reading(0)));
    StoreRun wrong = RunStart(owner, kMarch5);
    wrong.Separator = 7;
    EXPECT_FALSE(batch.AddRunStart(wrong));
    EXPECT_FALSE(batch.Refusal().isEmpty());
    // After all these refusals the batch still holds only the first reading, and Refusal() has
    // said why.
    ASSERT_EQ(batch.ReadingCount(), 1U);
    Commit(batch);

    const std::vector<RunSummary> runs = Runs({.Bench = bench, .Serial = serial});
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].Run.Owner.Bench, bench);
    EXPECT_EQ(runs[0].Run.Owner.Model, model);
    const std::vector<StoredReading> stored = AllReadings(owner.Run);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].ValueText, QStringLiteral("1'; DELETE FROM runs; --"));
    EXPECT_EQ(stored[0].Judgement, QStringLiteral("IN'--"));
    EXPECT_EQ(stored[0].Temperature.value_or(QString()), QStringLiteral("'"));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM runs"), QStringLiteral("1"));
    // A filter value shaped like SQL is compared as plain text, so it matches no run.
    EXPECT_TRUE(Runs({.Bench = QStringLiteral("' OR 1=1 --")}).empty());
}

// What a store confirms of a run comes from here: the highest capture and the holes below it,
// the lowest first, as many as asked and a word that more exist.
TEST_P(StoreEngineTest, TheCommittedCapturesOfARunAreItsHighestAndItsHoles) {
    // The captures sent are 2, 3, 4, 7, 9, 10 and 20. Up to the highest, 20, the missing ones are
    // 1, 5–6, 8 and 11–19, with the lowest first. The other serial's capture 50 does not count
    // toward this run.
    const StoreRunOwner owner = Owner("b1", "S1", RunIdAt(kMarch5, "0a"));
    const StoreRunOwner other = Owner("b1", "S2", owner.Run.RunId);
    StoreBatch batch;
    for (const int capture : {2, 3, 4, 7, 9, 10, 20})
        ASSERT_TRUE(batch.AddReading(owner, Reading(capture)));
    ASSERT_TRUE(batch.AddReading(other, Reading(50)));
    Commit(batch);

    const auto all = store->Committed(owner.Run, 10);
    ASSERT_TRUE(all.Status.Ok()) << all.Status.Message.toStdString();
    EXPECT_EQ(all.Rows.Highest, 20);
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(all.Rows.Holes, (Ranges{{1, 1}, {5, 6}, {8, 8}, {11, 19}}));
    EXPECT_FALSE(all.Rows.MoreHoles);

    // Asking for two holes returns the two lowest, and MoreHoles says that others exist.
    const auto two = store->Committed(owner.Run, 2);
    EXPECT_EQ(two.Rows.Holes, (Ranges{{1, 1}, {5, 6}}));
    EXPECT_TRUE(two.Rows.MoreHoles);

    // A run with no readings has a highest capture of 0 and no holes, and this is still not an
    // error.
    const auto none = store->Committed({owner.Run.RunId, QStringLiteral("S3")}, 10);
    ASSERT_TRUE(none.Status.Ok());
    EXPECT_EQ(none.Rows.Highest, 0);
    EXPECT_TRUE(none.Rows.Holes.empty());
}

// Every case runs once per engine, and the suffix EngineName gives tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, StoreEngineTest,
                         testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace lyr::test
