#include "publish/payload.h"

#include <time.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace lyr {
namespace {

// 2026-01-15 10:20:30.045 UTC and 2026-07-15 10:20:30.045 UTC; the tests run in central
// European time, an hour east of UTC in winter and two in summer (also set by CMakeLists.txt,
// for a run of the binary alone this does it).
constexpr qint64 kWinterMs = 1768472430045;
constexpr qint64 kSummerMs = 1784110830045;

class CentralEuropeanTime : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
    }
};
[[maybe_unused]] ::testing::Environment* const kTime =
    ::testing::AddGlobalTestEnvironment(new CentralEuropeanTime);

QJsonObject Parsed(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return doc.object();
}

TEST(PublishPayload, AReadingCarriesEveryFieldWithTheMetersTextsUnchanged) {
    RunReading r;
    r.Number = 17;
    r.Captured = true;
    r.Value = QStringLiteral("+1.2345E-03");
    r.Judge = QStringLiteral("HI");
    r.Temperature = QStringLiteral("23.5");
    r.TimeMs = kWinterMs;
    const QByteArray json =
        ReadingJson(QStringLiteral("run-1"), r, QStringLiteral("LYR102"), QStringLiteral("S9"));
    EXPECT_FALSE(json.contains('\n'));
    const QJsonObject o = Parsed(json);
    EXPECT_EQ(o.value(u"run_id").toString(), u"run-1");
    EXPECT_EQ(o.value(u"capture").toInt(), 17);
    EXPECT_EQ(o.value(u"time").toString(), u"2026-01-15T11:20:30.045+01:00");
    EXPECT_DOUBLE_EQ(o.value(u"value").toDouble(), 1.2345e-3);
    EXPECT_EQ(o.value(u"value_text").toString(), u"+1.2345E-03");
    EXPECT_EQ(o.value(u"judgement").toString(), u"HI");
    EXPECT_DOUBLE_EQ(o.value(u"temperature").toDouble(), 23.5);
    EXPECT_EQ(o.value(u"model").toString(), u"LYR102");
    EXPECT_EQ(o.value(u"serial").toString(), u"S9");
}

// What a meter sends instead of a number becomes null beside the text kept as it came.
TEST(PublishPayload, ValueAndTemperatureAreNumbersOrNull) {
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {" 12.50", true, 12.5}, {"-0.001", true, -0.001}, {"+9.9E+37", true, 9.9e37},
        {"OL", false, 0},       {"+OVER", false, 0},      {"", false, 0},
        {"1.2.3", false, 0},    {"inf", false, 0},        {"nan", false, 0},
    };
    for (const Case& c : cases) {
        RunReading r;
        r.Value = QString::fromLatin1(c.text);
        r.Temperature = QString::fromLatin1(c.text);
        const QJsonObject o = Parsed(ReadingJson({}, r, {}, {}));
        EXPECT_EQ(o.value(u"value_text").toString(), r.Value) << c.text;
        EXPECT_EQ(o.value(u"value").isNull(), !c.number) << c.text;
        EXPECT_EQ(o.value(u"temperature").isNull(), !c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(o.value(u"value").toDouble(), c.value) << c.text;
        }
    }
}

TEST(PublishPayload, TimesCarryMillisecondsAndTheOffsetOfTheirDay) {
    EXPECT_EQ(LocalTimeWithOffset(kWinterMs), u"2026-01-15T11:20:30.045+01:00");
    EXPECT_EQ(LocalTimeWithOffset(kSummerMs), u"2026-07-15T12:20:30.045+02:00");
    EXPECT_EQ(RunIdOf(kWinterMs), u"2026-01-15T10:20:30.045Z");
    EXPECT_NE(RunIdOf(kWinterMs), RunIdOf(kWinterMs + 1));
}

// Fifty benches started by one script start runs in the same millisecond: their ids differ, and
// the ids of one bench still sort in the order of the starts.
TEST(PublishPayload, RunsStartedInOneMillisecondHaveIdsOfTheirOwnThatSortByTheirStart) {
    QSet<QString> ids;
    const QRegularExpression shape(QStringLiteral(R"(^2026-01-15T10:20:30\.045Z-[0-9a-f]{8}$)"));
    for (int i = 0; i < 50; ++i) {
        const QString id = NewRunId(kWinterMs);
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50);
    for (int i = 0; i < 20; ++i) EXPECT_LT(NewRunId(kWinterMs + 1), NewRunId(kWinterMs + 2));
    EXPECT_LT(NewRunId(kWinterMs + 999), NewRunId(kWinterMs + 1000));
}

TEST(PublishPayload, TopicLevelsHoldNoWildcardOrSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"bench-1", "bench-1"},
        {"a/b", "a_b"},
        {"+#", "__"},
        {" x ", "x"},
        {"", "_"},
        {"a b", "a_b"},
        {"tab\there", "tab_here"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TopicLevel(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(PublishPayload, TheDefaultBenchIsTheHostAndThePortsLastName) {
    EXPECT_EQ(DefaultBenchName(QStringLiteral("lab-pc"), QStringLiteral("ttyUSB0")),
              u"lab-pc-ttyUSB0");
    EXPECT_EQ(DefaultBenchName(QStringLiteral("lab-pc"),
                               QStringLiteral("/run/user/1000/lyrlogger/ports/LYR102-1")),
              u"lab-pc-LYR102-1");
}

// The run's port is the port's name, as the port list and the bench's default name show it, not
// the path the link opened.
TEST(PublishPayload, TheRunsPortIsThePortsName) {
    const std::pair<const char*, const char*> cases[] = {
        {"ttyUSB0", "ttyUSB0"},
        {"/dev/ttyUSB0", "ttyUSB0"},
        {"/run/user/1000/lyrlogger/ports/simG", "simG"},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "usb-FTDI_FT232R-if00-port0"},
    };
    for (const auto& [port, name] : cases) {
        RunStart start;
        start.Port = QString::fromLatin1(port);
        EXPECT_EQ(Parsed(RunJson({}, start, {})).value(u"port").toString(),
                  QString::fromLatin1(name));
    }
}

TEST(PublishPayload, TopicsOfABench) {
    const BenchTopics t{QStringLiteral("lab/floor2"), QStringLiteral("b1")};
    EXPECT_EQ(t.Status(), "lab/floor2/b1/status");
    EXPECT_EQ(t.Run(), "lab/floor2/b1/run");
    EXPECT_EQ(t.Reading(QStringLiteral("12/34")), "lab/floor2/b1/12_34/reading");
}

TEST(PublishPayload, ARunTellsItsSetUp) {
    RunStart start;
    start.Plan.Mode = CaptureInterval;
    start.Plan.Interval = 0.5;
    start.Plan.CountLimit = 100;
    start.Plan.FilePath = QStringLiteral("/data/log.csv");
    start.StartMs = kWinterMs;
    start.Port = QStringLiteral("ttyUSB0");
    start.Model = QStringLiteral("LYR101");
    start.Serial = QStringLiteral("42");
    const QJsonObject o = Parsed(RunJson(RunIdOf(kWinterMs), start, start.Plan.FilePath));
    EXPECT_EQ(o.value(u"run_id").toString(), RunIdOf(kWinterMs));
    EXPECT_EQ(o.value(u"start").toString(), u"2026-01-15T11:20:30.045+01:00");
    EXPECT_EQ(o.value(u"mode").toString(), u"interval");
    EXPECT_DOUBLE_EQ(o.value(u"interval").toDouble(), 0.5);
    EXPECT_EQ(o.value(u"count").toInt(), 100);
    EXPECT_EQ(o.value(u"target").toString(), u"file");
    EXPECT_EQ(o.value(u"log").toString(), u"/data/log.csv");
    EXPECT_EQ(o.value(u"serial").toString(), u"42");
    EXPECT_EQ(o.value(u"port").toString(), u"ttyUSB0");

    start.Plan.Mode = CaptureEnterKey;
    const QJsonObject button = Parsed(RunJson({}, start, {}));
    EXPECT_EQ(button.value(u"mode").toString(), u"button");
    EXPECT_TRUE(button.value(u"interval").isNull());
    EXPECT_TRUE(button.value(u"count").isNull());
}

TEST(PublishPayload, BenchStatesAreTheDocumentedWords) {
    EXPECT_EQ(BenchStateText(BenchState::Idle), "idle");
    EXPECT_EQ(BenchStateText(BenchState::Running), "running");
    EXPECT_EQ(BenchStateText(BenchState::WaitingForMeter), "waiting");
    EXPECT_EQ(BenchStateText(BenchState::Offline), "offline");
}

// The Lab reads the states back: each word is its state again, and nothing else is a state
// (a status in another case or with a line end is a foreign one).
TEST(PublishPayload, StatusWordsReadBackAndNothingElse) {
    for (const BenchState state :
         {BenchState::Idle, BenchState::Running, BenchState::WaitingForMeter, BenchState::Offline})
        EXPECT_EQ(BenchStateOf(BenchStateText(state)), state);
    for (const char* other : {"", "Running", "running\n", "online", "{\"state\":\"idle\"}"})
        EXPECT_FALSE(BenchStateOf(QByteArrayView(other)).has_value()) << other;
}

// The run's end, added to the payload the run started with; only three ends are errors.
TEST(PublishPayload, AnEndedRunKeepsItsSetUpAndTellsItsEnd) {
    RunStart start;
    start.Plan.Mode = CaptureInterval;
    start.Plan.Interval = 0.5;
    start.Plan.CountLimit = 100;
    start.StartMs = kWinterMs;
    start.Serial = QStringLiteral("123456");
    const QByteArray running = RunJson(RunIdOf(kWinterMs), start, QStringLiteral("/tmp/a.csv"));
    struct Case {
        RunEnd why;
        const char* text;
        bool fault;
    };
    for (const Case& c :
         {Case{RunEnd::Stopped, "stopped", false}, Case{RunEnd::CountReached, "completed", false},
          Case{RunEnd::OtherMeter, "other_meter", true},
          Case{RunEnd::SaveFailed, "save_failed", true},
          Case{RunEnd::StartFailed, "start_failed", true}}) {
        SCOPED_TRACE(c.text);
        QJsonObject ended = QJsonDocument::fromJson(EndedRunJson(running, c.why)).object();
        EXPECT_EQ(ended.take(u"end").toString(), QLatin1String(c.text));
        EXPECT_EQ(ended, QJsonDocument::fromJson(running).object());
        EXPECT_EQ(IsFaultyRunEnd(RunEndText(c.why)), c.fault);
    }
    EXPECT_FALSE(IsFaultyRunEnd(u""));
}

}  // namespace
}  // namespace lyr
