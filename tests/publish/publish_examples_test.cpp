// The consumer examples of docs/examples against what the publishing recorder writes: the
// topics they subscribe to are the topics of BenchTopics, the JSON keys they read are keys of
// ReadingJson's payload with the types it gives them, the time layout Telegraf is told parses
// LocalTimeWithOffset's text, and the Node-RED flow's de-duplication, run under node, keeps the
// first of each (serial, run_id, capture). An example that drifts from the payload fails here.
// (docs/examples/mosquitto_sub.sh and consumer.py run for real in lyrlog_publish_test.)
#include <time.h>

#include <algorithm>
#include <set>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/payload.h"
#include "publish/publish_settings.h"

namespace lyr {
namespace {

const QString kExamples = QStringLiteral(LYR_EXAMPLES_DIR);

// Go's reference time, 2006-01-02T15:04:05.000 at UTC-7, which a Go layout such as Telegraf's
// timestamp_format is written in; the test runs at UTC-7 all year (TZ, also set by
// CMakeLists.txt), so LocalTimeWithOffset gives it back in the layout's own figures.
constexpr qint64 kGoReferenceMs = 1136239445000;

class GoReferenceZone : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("TZ", "MST7");
        ::tzset();
    }
};
[[maybe_unused]] ::testing::Environment* const kZone =
    ::testing::AddGlobalTestEnvironment(new GoReferenceZone);

QString DefaultPrefix() {
    for (const PublishSettingRow& row : PublishSettingRows())
        if (QLatin1String(row.key) == QLatin1String("TopicPrefix"))
            return QString::fromLatin1(row.defaultText);
    return {};
}

// The subscription to every bench's readings under the default prefix, made from the topic of
// one bench and serial with those two levels turned into '+'.
QString ReadingsFilter() {
    const BenchTopics topics{DefaultPrefix(), QStringLiteral("BENCH")};
    QStringList levels = QString::fromUtf8(topics.Reading(QStringLiteral("SERIAL"))).split(u'/');
    for (QString& level : levels)
        if (level == QLatin1String("BENCH") || level == QLatin1String("SERIAL"))
            level = QStringLiteral("+");
    return levels.join(u'/');
}

// Where the bench is among the levels of a reading's topic.
qsizetype BenchLevel() {
    const BenchTopics topics{DefaultPrefix(), QStringLiteral("BENCH")};
    return QString::fromUtf8(topics.Reading(QStringLiteral("SERIAL")))
        .split(u'/')
        .indexOf(QStringLiteral("BENCH"));
}

RunReading Reading(int number, const char* value, const char* temperature) {
    RunReading r;
    r.Number = number;
    r.Captured = true;
    r.Value = QString::fromLatin1(value);
    r.Judge = QStringLiteral("IN");
    r.Temperature = QString::fromLatin1(temperature);
    r.TimeMs = kGoReferenceMs;
    return r;
}

// A reading's payload as the recorder writes it: a number and a temperature, or an overload
// without one (their keys then hold null).
QJsonObject Payload(bool overload) {
    const RunReading r = overload ? Reading(2, "OL", "") : Reading(1, "+1.2345E+00", "23.5");
    return QJsonDocument::fromJson(ReadingJson(QStringLiteral("2006-01-02T22:04:05.000Z"), r,
                                               QStringLiteral("LYR102"), QStringLiteral("123456")))
        .object();
}

// Runs `program` with `arguments` and `input` on its standard input; its standard output, or
// an empty array with a failure when it did not end with 0.
QByteArray Output(const QString& program, const QStringList& arguments,
                  const QByteArray& input = {}) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// A field type of Telegraf's json_v2 takes the payload's value of that key.
bool TypeFits(const QString& type, const QJsonValue& value) {
    if (type == QLatin1String("string")) return value.isString();
    if (type == QLatin1String("int")) return value.isDouble() && value.toDouble() == value.toInt();
    if (type == QLatin1String("float")) return value.isDouble() || value.isNull();
    return false;
}

TEST(PublishExamples, TelegrafTakesTheReadingsTopicsAndEveryKeyOfTheirPayload) {
    // Debian's Python: tomllib is in its standard library from 3.11 on.
    const QByteArray summary =
        Output(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import json, sys, tomllib\n"
                               "print(json.dumps(tomllib.load(open(sys.argv[1], 'rb'))))\n"),
                kExamples + QStringLiteral("/telegraf.conf")});
    const QJsonObject conf = QJsonDocument::fromJson(summary).object();
    ASSERT_FALSE(conf.isEmpty()) << summary.toStdString();
    const QJsonObject input =
        conf[QStringLiteral("inputs")][QStringLiteral("mqtt_consumer")][0].toObject();
    const QString filter = ReadingsFilter();
    EXPECT_EQ(input[QStringLiteral("topics")].toArray(), QJsonArray{filter});
    EXPECT_EQ(input[QStringLiteral("qos")].toInt(), 1);
    EXPECT_TRUE(input[QStringLiteral("persistent_session")].toBool());
    EXPECT_EQ(input[QStringLiteral("data_format")].toString(), QStringLiteral("json_v2"));
    EXPECT_TRUE(conf[QStringLiteral("outputs")][QStringLiteral("influxdb_v2")].isArray());

    const QJsonObject parsing = input[QStringLiteral("topic_parsing")][0].toObject();
    EXPECT_EQ(parsing[QStringLiteral("topic")].toString().toStdString(), filter.toStdString());
    EXPECT_EQ(parsing[QStringLiteral("tags")].toString().split(u'/').indexOf(u"bench"),
              BenchLevel());

    const QJsonObject json = input[QStringLiteral("json_v2")][0].toObject();
    const QString layout = json[QStringLiteral("timestamp_format")].toString();
    EXPECT_EQ(json[QStringLiteral("timestamp_path")].toString(), QStringLiteral("time"));
    // The reference time in the layout, at its own UTC-7, is the layout with the zone filled in.
    EXPECT_EQ(
        Payload(false)[QStringLiteral("time")].toString().toStdString(),
        QString(layout).replace(QStringLiteral("Z07:00"), QStringLiteral("-07:00")).toStdString());

    // Every key of the payload is a tag, a field or the time, each read with a type that fits.
    std::set<QString> taken{QStringLiteral("time")};
    for (const QJsonValue tag : json[QStringLiteral("tag")].toArray())
        taken.insert(tag[QStringLiteral("path")].toString());
    for (const bool overload : {false, true}) {
        SCOPED_TRACE(overload ? "an overload" : "a number");
        const QJsonObject payload = Payload(overload);
        for (const QJsonValue field : json[QStringLiteral("field")].toArray()) {
            const QString path = field[QStringLiteral("path")].toString();
            const QString type = field[QStringLiteral("type")].toString();
            taken.insert(path);
            ASSERT_TRUE(payload.contains(path)) << path.toStdString();
            EXPECT_TRUE(TypeFits(type, payload[path]))
                << path.toStdString() << " as " << type.toStdString();
            if (payload[path].isNull()) {
                EXPECT_TRUE(field[QStringLiteral("optional")].toBool()) << path.toStdString();
            }
        }
        for (const QString& key : payload.keys())
            EXPECT_EQ(taken.count(key), 1u) << key.toStdString() << " is not taken";
    }
    for (const QString& key : taken)
        EXPECT_TRUE(Payload(false).contains(key)) << key.toStdString() << " is no payload key";
}

// The flow's function node run under node, with a context of its own, on payloads of the
// recorder: the keys it lets through, one line each.
QStringList PassedByTheFlow(const QString& flowFile, const std::vector<QByteArray>& payloads) {
    static const char* const kHarness = R"(
const fs = require("fs");
const flow = JSON.parse(fs.readFileSync(process.argv[1]));
const fn = flow.find(n => n.type === "function");
const store = {};
const context = { get: k => store[k], set: (k, v) => { store[k] = v; } };
const run = new Function("msg", "context", "node", fn.func);
for (const line of fs.readFileSync(0, "utf8").split("\n").filter(l => l)) {
    const out = run({ payload: JSON.parse(line) }, context, {});
    if (out) console.log([out.payload.serial, out.payload.run_id, out.payload.capture].join(" "));
}
)";
    QByteArray input;
    for (const QByteArray& p : payloads) input += p + '\n';
    const QByteArray out =
        Output(QStringLiteral("node"),
               {QStringLiteral("-e"), QString::fromLatin1(kHarness), flowFile}, input);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

TEST(PublishExamples, TheNodeRedFlowTakesTheReadingsAndKeepsTheFirstOfEachKey) {
    const QString flowFile = kExamples + QStringLiteral("/node-red-flow.json");
    QFile f(flowFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray nodes = QJsonDocument::fromJson(f.readAll()).array();
    ASSERT_FALSE(nodes.isEmpty());
    const auto node = [&](const QString& type) {
        for (const QJsonValue n : nodes)
            if (n[QStringLiteral("type")].toString() == type) return n.toObject();
        ADD_FAILURE() << "no " << type.toStdString() << " node";
        return QJsonObject();
    };
    const auto wiredTo = [](const QJsonObject& from, const QJsonObject& to) {
        return from[QStringLiteral("wires")][0].toArray().contains(to[QStringLiteral("id")]);
    };
    const QJsonObject broker = node(QStringLiteral("mqtt-broker"));
    const QJsonObject in = node(QStringLiteral("mqtt in"));
    const QJsonObject json = node(QStringLiteral("json"));
    const QJsonObject dedupe = node(QStringLiteral("function"));
    const QJsonObject debug = node(QStringLiteral("debug"));
    EXPECT_EQ(in[QStringLiteral("topic")].toString().toStdString(), ReadingsFilter().toStdString());
    EXPECT_EQ(in[QStringLiteral("qos")].toString(), QStringLiteral("1"));
    EXPECT_EQ(in[QStringLiteral("broker")], broker[QStringLiteral("id")]);
    // A session the broker keeps while Node-RED is away.
    EXPECT_FALSE(broker[QStringLiteral("cleansession")].toBool(true));
    EXPECT_TRUE(wiredTo(in, json));
    EXPECT_TRUE(wiredTo(json, dedupe));
    EXPECT_TRUE(wiredTo(dedupe, debug));

    // Copies of one reading, the same capture in another run and of another meter, and a copy
    // whose time differs (the key, not the whole payload, decides).
    const auto payload = [](const char* serial, const char* run, int capture, qint64 timeMs) {
        RunReading r = Reading(capture, "+1.0E+00", "");
        r.TimeMs = timeMs;
        return ReadingJson(QString::fromLatin1(run), r, QStringLiteral("LYR102"),
                           QString::fromLatin1(serial));
    };
    const std::vector<QByteArray> payloads{
        payload("A", "r1", 1, 1000), payload("A", "r1", 2, 2000), payload("A", "r1", 1, 1000),
        payload("A", "r1", 3, 3000), payload("A", "r2", 1, 4000), payload("B", "r1", 1, 5000),
        payload("A", "r1", 2, 9000), payload("A", "r1", 4, 6000),
    };
    EXPECT_EQ(PassedByTheFlow(flowFile, payloads).join(u'|').toStdString(),
              "A r1 1|A r1 2|A r1 3|A r2 1|B r1 1|A r1 4");
}

}  // namespace
}  // namespace lyr
