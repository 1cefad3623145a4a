// The pieces of lyrstore that decide without a broker: what a run's confirmation may claim,
// which messages are taken, the command line, and a run's log line written again.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "publish/payload.h"
#include "record/text_log.h"
#include "store/lyrstore_options.h"
#include "store/store_confirmation.h"
#include "store/store_listing.h"
#include "store/store_messages.h"

namespace lyr {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

// The confirmation after the captures `added`, one by one, on a run loaded with `loaded`.
std::pair<int, Ranges> ConfirmedAfter(const std::vector<int>& added,
                                      const CommittedCaptures& loaded = {}) {
    // Load seeds the run from what the database reported, Add records each committed capture, and
    // Confirmed returns the highest capture claimed and the missing ranges.
    CCommittedRun run;
    run.Load(loaded);
    for (const int capture : added) run.Add(capture);
    return run.Confirmed();
}

TEST(StoreConfirmation, ClaimsOnlyCapturesTheDatabaseHolds) {
    struct Case {
        const char* what;
        std::vector<int> added;
        int capture;
        Ranges missing;
    };
    // Holes count from capture 1; for example {1, 6, 3} claims 6 with 2–2 and 4–5 missing, and {4}
    // alone claims 4 with 1–3 missing.
    const std::vector<Case> cases{
        {"none", {}, 0, {}},
        {"in order", {1, 2, 3}, 3, {}},
        {"out of order and copies", {3, 1, 2, 2, 3}, 3, {}},
        {"a hole", {1, 2, 5, 6}, 6, {{3, 4}}},
        {"a hole filled in its middle", {1, 6, 3}, 6, {{2, 2}, {4, 5}}},
        {"a hole filled", {1, 3, 2}, 3, {}},
        {"no first capture", {4}, 4, {{1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [capture, missing] = ConfirmedAfter(c.added);
        EXPECT_EQ(capture, c.capture);
        EXPECT_EQ(missing, c.missing);
    }
}

TEST(StoreConfirmation, BeyondSixtyFourHolesTheCaptureStopsBelowTheNextOne) {
    std::vector<int> odd;
    // Captures 1 to 201 leave 100 holes (2 to 200); only the first 64 (2 to 128) are listed, so
    // the claim stops at 129, below the 65th hole, and claims nothing past the listed ones.
    for (int c = 1; c <= 201; c += 2) odd.push_back(c);  // holes at every even capture
    const auto [capture, missing] = ConfirmedAfter(odd);
    ASSERT_EQ(missing.size(), 64U);
    EXPECT_EQ(missing.front(), std::make_pair(2, 2));
    EXPECT_EQ(missing.back(), std::make_pair(128, 128));
    EXPECT_EQ(capture, 129) << "below the 65th hole (130)";
}

TEST(StoreConfirmation, ARunLoadedWithMoreHolesThanGivenClaimsNoMoreThanItKnows) {
    CommittedCaptures loaded;
    loaded.Highest = 1000;
    loaded.Holes = {{2, 3}, {10, 19}};
    loaded.MoreHoles = true;  // holes beyond 19 exist that the database did not list
    CCommittedRun run;
    run.Load(loaded);
    const auto [capture, missing] = run.Confirmed();
    // Highest is 1000, yet with MoreHoles set only 2–3 is claimed as missing and the capture stops
    // at 9, below the hole 10–19; NeedsReload then asks for the full list.
    EXPECT_EQ(capture, 9);
    EXPECT_EQ(missing, (Ranges{{2, 3}}));
    EXPECT_TRUE(run.NeedsReload());
}

TEST(StoreConfirmation, ThePayloadNamesTheStoreInstanceRunAndRanges) {
    // Fields in order: store name, instance, {run id, serial}, capture and missing ranges.
    StoreConfirmation c{QStringLiteral("lab"),
                        NewStoreInstance(),
                        {QStringLiteral("2026-01-01T00:00:00.000Z-0a"), QStringLiteral("S1")},
                        7,
                        {{2, 3}}};
    const QJsonObject o = QJsonDocument::fromJson(StoreConfirmationJson(c)).object();
    EXPECT_EQ(o.value(u"store").toString(), u"lab");
    EXPECT_EQ(o.value(u"instance").toString().size(), 16);
    EXPECT_EQ(o.value(u"run_id").toString(), c.Run.RunId);
    EXPECT_EQ(o.value(u"serial").toString(), u"S1");
    EXPECT_EQ(o.value(u"capture").toInt(), 7);
    EXPECT_EQ(QJsonDocument(o.value(u"missing").toArray()).toJson(QJsonDocument::Compact),
              "[[2,3]]");
    // Each NewStoreInstance call gives a different value.
    EXPECT_NE(NewStoreInstance(), NewStoreInstance());
}

// A reading a bench of this program publishes, with its fields replaced by `changes`.
QByteArray Reading(const QJsonObject& changes = {}, qint64 startMs = 0) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With startMs 0 the run began a minute ago; the run id is RunIdOf plus "-0a0b0c0d", and
    // `changes` replace keys through insert.
    QJsonObject o{{"run_id", RunIdOf(startMs != 0 ? startMs : now - 60000) + "-0a0b0c0d"},
                  {"capture", 17},
                  {"time", LocalTimeWithOffset(now)},
                  {"value", 1.5},
                  {"value_text", "+1.5000E+00"},
                  {"judgement", "IN"},
                  {"temperature", 23.5},
                  {"temperature_text", "23.5"},
                  {"model", "LYR102"},
                  {"serial", "S/1"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

TEST(StoreMessages, AReadingIsTakenWithTheMetersTexts) {
    QString why;
    const auto r = ReadingOfPayload("b1", TopicLevel("S/1"), Reading(),
                                    QDateTime::currentMSecsSinceEpoch(), &why);
    ASSERT_TRUE(r) << why.toStdString();
    EXPECT_EQ(r->Owner.Run.Serial, u"S/1");
    EXPECT_EQ(r->Owner.Bench, u"b1");
    EXPECT_EQ(r->Reading.Capture, 17);
    EXPECT_EQ(r->Reading.ValueText, u"+1.5000E+00");
    EXPECT_EQ(r->Reading.Judgement, u"IN");
    EXPECT_EQ(r->Reading.Temperature, u"23.5");
    // The numeric value is kept beside value_text, the meter's own text.
    EXPECT_EQ(r->Reading.Value, 1.5);
}

TEST(StoreMessages, WhatNoBenchSendsIsLeftOut) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    struct Case {
        const char* what;
        QByteArray payload;
        QString serialLevel = QStringLiteral("S_1");
    };
    // Each case changes one thing, for example a 20 000-character value_text, a run starting 48 h
    // ahead or a capture of 2 000 000 000.
    const std::vector<Case> cases{
        {"no JSON", "not json"},
        {"an array", "[1,2]"},
        {"too large", Reading({{"value_text", QString(20000, u'9')}})},
        {"a forged run id", Reading({{"run_id", "run-1"}})},
        {"a run id without a time", Reading({{"run_id", "2026-13-45T99:00:00.000Z-00"}})},
        {"a run id of a huge length", Reading({{"run_id", RunIdOf(now) + QString(100, u'a')}})},
        {"a run to come", Reading({}, now + 48LL * 3600 * 1000)},
        {"capture 0", Reading({{"capture", 0}})},
        {"a capture not whole", Reading({{"capture", 1.5}})},
        {"a capture beyond the run's pace", Reading({{"capture", 2000000000}})},
        {"a capture as text", Reading({{"capture", "17"}})},
        {"another meter than the topic's", Reading(), QStringLiteral("S2")},
        {"no serial", Reading({{"serial", ""}}), QStringLiteral("_")},
        {"a value as text", Reading({{"value", "1.5"}})},
        {"a long judgement", Reading({{"judgement", "INSIDE-LIMITS"}})},
        {"no time", Reading({{"time", "yesterday"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(ReadingOfPayload("b1", c.serialLevel, c.payload, now, &why));
        // Every refusal gives a reason in `why`.
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(StoreMessages, ARunTellsItsLayoutAndEnd) {
    RunStart start;
    start.StartMs = QDateTime::currentMSecsSinceEpoch() - 1000;
    start.Model = QStringLiteral("LYR102");
    start.Serial = QStringLiteral("S1");
    start.Port = QStringLiteral("/dev/ttyUSB0");
    start.Plan.Mode = CaptureInterval;
    start.Plan.Interval = 0.5;
    start.Plan.CountLimit = 10;
    start.Plan.LogShape.Columns.Index = true;
    start.Plan.LogShape.Columns.Temperature = true;
    start.Plan.LogShape.Separator = 1;
    start.Plan.LogShape.Decimal = 1;
    const QByteArray json =
        EndedRunJson(RunJson(NewRunId(start.StartMs), start, "/tmp/x.csv"), RunEnd::CountReached);
    QString why;
    const auto live = RunOfPayload("b1", json, start.StartMs + 2000, false, &why);
    ASSERT_TRUE(live) << why.toStdString();
    // The columns text lists the chosen columns in the line's order.
    EXPECT_EQ(live->LogColumns, u"index,value,temperature");
    EXPECT_EQ(live->Separator, 1);
    EXPECT_EQ(live->DecimalMark, 1);
    EXPECT_EQ(live->EndHow, u"completed");
    // A live end takes the receipt time passed in, here StartMs + 2000.
    EXPECT_EQ(live->EndMs, start.StartMs + 2000);
    EXPECT_EQ(live->CountLimit, 10);
    EXPECT_EQ(live->Owner.Run.Serial, u"S1");
    const auto retained = RunOfPayload("b1", json, start.StartMs + 2000, true, &why);
    ASSERT_TRUE(retained);
    EXPECT_FALSE(retained->EndMs) << "a retained end tells no time";

    QJsonObject o = QJsonDocument::fromJson(json).object();
    // Each case changes one key of a valid run: columns out of order, separator 7 beyond codes 0
    // to 3, an unknown end, the serial as a number and the start as text.
    for (const auto& [key, value] :
         std::vector<std::pair<QString, QJsonValue>>{{"columns", "value,index"},
                                                     {"separator", 7},
                                                     {"end", "exploded"},
                                                     {"serial", 12},
                                                     {"start", "soon"}}) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject bad = o;
        bad.insert(key, value);
        EXPECT_FALSE(RunOfPayload("b1", QJsonDocument(bad).toJson(), start.StartMs, false, &why));
    }
}

TEST(StoreMessages, TopicsUnderThePrefixAreTold) {
    // Topics are prefix/bench/kind, with a serial level between bench and "reading".
    EXPECT_EQ(StoreTopicOf("lab/a/b1/status", "lab/a").What, StoreTopic::Kind::Status);
    EXPECT_EQ(StoreTopicOf("lab/a/b1/run", "lab/a").Bench, u"b1");
    const StoreTopic reading = StoreTopicOf("lab/a/b1/S9/reading", "lab/a");
    EXPECT_EQ(reading.What, StoreTopic::Kind::Reading);
    EXPECT_EQ(reading.SerialLevel, u"S9");
    EXPECT_EQ(StoreTopicOf("lab/a/b1/stored", "lab/a").What, StoreTopic::Kind::Stored);
    // Another prefix, an empty bench, two extra levels, an unknown last level and the prefix alone
    // all give Other.
    for (const char* other :
         {"lab/b/b1/status", "lab/a//status", "lab/a/b1/x/y/reading", "lab/a/b1/other", "lab/a"})
        EXPECT_EQ(StoreTopicOf(other, "lab/a").What, StoreTopic::Kind::Other) << other;
}

TEST(LyrStoreOptions, TheCommandLineIsCheckedBeforeAnythingIsOpened) {
    struct Case {
        QStringList args;
        const char* error;  // nullptr: accepted
    };
    // A null error means the arguments are accepted; otherwise the error text must contain the
    // given fragment.
    const std::vector<Case> cases{
        {{}, nullptr},
        {{"--runs", "--bench", "b1", "--since", "2026-01-01", "--ended", "running"}, nullptr},
        {{"--export", "2026-01-01T00:00:00.000Z-0a0b0c0d", "--serial", "S1"}, nullptr},
        {{"--db", "postgresql://lyr@db.lab/lab", "--broker", "mqtts://broker.lab"}, nullptr},
        {{"--db", "sqlite:/a", "--db", "sqlite:/b"}, "--db is given more than once"},
        {{"--runs", "--runs"}, "--runs is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--bench", "b1"}, "--bench belongs to --runs"},
        {{"--runs", "--broker", "mqtt://x"}, "--broker belongs to"},
        {{"--runs", "--export", "x"}, "give one"},
        {{"--runs", "--since", "last week"}, "--since: not a date"},
        {{"--runs", "--ended", "exploded"}, "--ended: not an end"},
        {{"--export", "run-1"}, "--export: not a run id"},
        {{"--broker", "http://x"}, "--broker: not a broker's address"},
        {{"--broker", "mqtt://u:secret@x"}, "mqtt://u@x"},
        {{"--ca-file", "/x"}, "belong to an mqtts:// broker"},
        {{"--passwd-file", "/x"}, "--passwd-file needs --user"},
        {{"--db", "sqlite:/a", "--db-passwd-file", "/x"}, "takes no password"},
        {{"--db", "postgresql://u:pw@h/db"}, "--db:"},
        {{"--name", "a/b"}, "--name:"},
        {{"stray"}, "no argument is taken"},
        {{"--frobnicate"}, "frobnicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ParsedStoreOptions parsed =
            ParseLyrStoreOptions(QStringList{"lyrstore"} + c.args, "host1");
        if (c.error == nullptr) {
            EXPECT_TRUE(parsed.Options) << parsed.Error.toStdString();
        } else {
            EXPECT_FALSE(parsed.Options);
            EXPECT_TRUE(parsed.Error.contains(QLatin1String(c.error)))
                << parsed.Error.toStdString();
            EXPECT_FALSE(parsed.Error.contains(u"secret"));
        }
    }
    // The second argument is the host name; "host 1" becomes the store name host_1, beside the
    // default prefix and the default store path.
    const ParsedStoreOptions plain = ParseLyrStoreOptions({"lyrstore"}, "host 1");
    ASSERT_TRUE(plain.Options);
    EXPECT_EQ(plain.Options->Name, u"host_1") << "the host name as one topic level";
    EXPECT_EQ(plain.Options->Prefix, u"lyrlogger");
    EXPECT_EQ(plain.Options->Database.Path, DefaultStorePath());
    EXPECT_TRUE(plain.Help.contains(u"Exit status"));
}

TEST(LyrStoreOptions, AnEndDateTakesItsWholeDay) {
    const auto since = StoreDateMs("2026-03-04", false);
    const auto until = StoreDateMs("2026-03-04", true);
    ASSERT_TRUE(since && until);
    // The until form of a day lies exactly 24 h after its since form, so --until includes the
    // whole day.
    EXPECT_EQ(*until - *since, 24LL * 3600 * 1000);
    EXPECT_TRUE(StoreDateMs("2026-03-04T10:20", false));
    // A day the month does not have is refused.
    EXPECT_FALSE(StoreDateMs("2026-02-30", false));
}

TEST(StoreExport, TheColumnsTextNamesEveryChoiceInTheLinesOrder) {
    // Five bits give all 32 choices of the optional columns, and each must come back unchanged
    // from its text.
    for (int bits = 0; bits < 32; ++bits) {
        const LogColumnChoice choice{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                     (bits & 8) != 0, (bits & 16) != 0};
        const QString text = LogColumnsText(choice);
        EXPECT_EQ(LogColumnChoiceOf(text), choice) << text.toStdString();
    }
    // Empty text, no value column, wrong order, a repeated column and an unknown name are all
    // refused.
    for (const char* wrong : {"", "index", "value,index", "value,value", "value,colour"})
        EXPECT_FALSE(LogColumnChoiceOf(QString::fromLatin1(wrong))) << wrong;
}

TEST(StoreExport, ALineIsTheLogsBytesInTheBenchsLocalTime) {
    // 2026-01-15 10:20:30.045 UTC on a bench an hour east of UTC.
    StoredReading r;
    r.Capture = 7;
    r.TimeMs = 1768472430045;
    r.ValueText = QStringLiteral("+1.5,00E+00\t");
    r.Judgement = QStringLiteral("IN");
    r.Temperature = QStringLiteral("23.5");
    LogLineShape shape;
    shape.Columns = {true, true, true, true, true};
    shape.Separator = 1;
    shape.Decimal = 1;
    // Separator code 1 puts ';' between fields, decimal 1 turns '.' into ',' in the value and the
    // temperature, the value's tab becomes '_', and the line ends in CRLF.
    EXPECT_EQ(ExportLine(shape, 3600, r), "7;2026-01-15;11:20:30;+1,5,00E+00_;IN;23,5\r\n");
    shape.Separator = 3;
    shape.Decimal = 0;
    shape.Columns = {false, false, false, false, false};
    // Separator code 3 with no optional columns leaves just the value, still with its '_', and the
    // decimal point is kept.
    EXPECT_EQ(ExportLine(shape, 3600, r), "+1.5,00E+00_\r\n");
    r.ValueText = QStringLiteral("\u2126");
    EXPECT_TRUE(ExportLine(shape, 3600, r).isEmpty()) << "a line the log could not hold";
}

}  // namespace
}  // namespace lyr
