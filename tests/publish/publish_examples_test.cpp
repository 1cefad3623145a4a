// The consumer examples of docs/examples against what the publishing recorder writes: the
// topics they subscribe to are the topics of BenchTopics, the JSON keys they read are keys of
// ReadingJson's payload with the types it gives them, the time layout Telegraf is told parses
// LocalTimeWithOffset's text, and the Node-RED flow's de-duplication, run under node, keeps the
// first of each (serial, run_id, capture). An example that drifts from the payload fails here.
// (docs/examples/mosquitto_sub.sh and consumer.py run for real in lyrlog_publish_test.) The
// lab broker's configuration (mosquitto-lab.conf) and its ACL (lyrlogger.acl) run in a
// mosquitto of the test's own: a consumer away during a broker crash still gets every reading,
// and a bench can write its own topics only.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/mqtt_client.h"
#include "publish/payload.h"
#include "publish/publish_recorder.h"
#include "publish/publish_settings.h"
#include "support/event_loop.h"
#include "support/mqtt_broker.h"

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

// The lab broker's documented configuration as a test's broker runs it: the lines that name the
// machine's port and files (listener, password_file, persistence_location, which Debian's own
// mosquitto.conf holds) are the test's; every other line is the example's, in its order.
struct LabBroker {
    explicit LabBroker(const std::vector<std::pair<QString, QString>>& users) {
        QFile f(kExamples + QStringLiteral("/mosquitto-lab.conf"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray config;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray key = line.trimmed().split(' ').first();
            if (key == "listener" || key == "password_file") {
                ++replaced;
                continue;
            }
            if (key == "acl_file") {
                ++replaced;
                config += "acl_file " + QFile::encodeName(kExamples) + "/lyrlogger.acl\n";
                continue;
            }
            if (key == "persistence") persistence = line.trimmed() == "persistence true";
            config += line + '\n';
        }
        EXPECT_TRUE(store.isValid());
        config += "persistence_location " + QFile::encodeName(store.path()) + "/\n";
        // The test's own lines (listener, password file, "persistence false") come first: the
        // example's later ones must turn persistence on by themselves.
        broker = std::make_unique<test::MqttBroker>(test::MqttBrokerOptions{
            .Users = users, .Tls = false, .Persistence = false, .MoreConfig = config});
    }
    QTemporaryDir store;
    std::unique_ptr<test::MqttBroker> broker;
    int replaced = 0;
    bool persistence = false;
};

QString PasswordFileWith(const QTemporaryDir& dir, const QByteArray& password) {
    const QString path = dir.filePath(QString::fromLatin1(password));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(password + '\n');
    f.close();
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A broker killed (SIGKILL) while a consumer is away, and the benches sending their backlog to
// the restarted broker before that consumer is back: with the documented configuration the
// broker kept the consumer's session (saved at its last autosave; here a restart stands for
// it), queues the backlog for it, and the consumer gets every reading. A broker without
// persistence has forgotten the consumer, and those readings reach nobody.
TEST(PublishExamples, TheDocumentedBrokerKeepsAnAbsentConsumersReadingsAcrossACrash) {
    LabBroker lab({{QStringLiteral("bench1"), QStringLiteral("bench-pw")},
                   {QStringLiteral("lab-store"), QStringLiteral("store-pw")}});
    EXPECT_EQ(lab.replaced, 3) << "listener, password_file and acl_file are the example's";
    EXPECT_TRUE(lab.persistence);
    test::MqttBroker& broker = *lab.broker;
    ASSERT_TRUE(broker.Start());
    const test::MqttLogin store{"lab-store", "store-pw"};
    const QByteArray readings = ReadingsFilter().toUtf8();
    auto consumer = std::make_unique<test::MqttSubscriber>(broker.Port(), readings, "store", store);
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return consumer->IsConnected(); }, 10000));
    broker.Stop();  // saves, as autosave_interval does every minute
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return consumer->IsConnected(); }, 10000));

    QTemporaryDir dir;
    PublishSettings s;
    s.Enabled = true;
    s.BrokerUrl = broker.Url();
    s.Bench = QStringLiteral("bench1");
    s.TopicPrefix = DefaultPrefix();
    s.User = QStringLiteral("bench1");
    s.PasswordFile = PasswordFileWith(dir, "bench-pw");
    s.OutboxDir = dir.filePath(QStringLiteral("outbox"));
    s.OutboxSizeMB = 1;
    PublishTuning t;
    t.KeepAliveS = 5;
    t.MinRetryMs = t.MaxRetryMs = 200;
    CPublishRecorder bench(s, QStringLiteral("ttyUSB0"), t);
    ASSERT_TRUE(bench.Start());
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return bench.Connected(); }, 10000));
    RunStart start;
    start.Plan.Mode = CaptureInterval;
    start.Plan.Interval = 0.1;
    start.Plan.CountLimit = 100;
    start.StartMs = QDateTime::currentMSecsSinceEpoch();
    start.Port = QStringLiteral("ttyUSB0");
    start.Model = QStringLiteral("LYR102");
    start.Serial = QStringLiteral("123456");
    ASSERT_TRUE(bench.OnRunStarted(start));
    const auto save = [&](int first, int last) {
        for (int n = first; n <= last; ++n) {
            RunReading r = Reading(n, "+1.0E+00", "");
            r.TimeMs = start.StartMs + n;
            ASSERT_TRUE(bench.OnSave(r));
        }
    };
    save(1, 10);
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return consumer->Readings().size() == 10; }, 10000));

    std::set<int> got;
    for (const test::MqttSubscriber::Reading& r : consumer->Readings()) got.insert(r.Capture);
    consumer.reset();  // away, its session kept
    broker.Kill();
    save(11, 30);
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(
        test::RunEventLoopUntil([&] { return bench.Connected() && bench.Waiting() == 0; }, 15000));
    consumer = std::make_unique<test::MqttSubscriber>(broker.Port(), readings, "store", store);
    test::RunEventLoopUntil(
        [&] {
            for (const test::MqttSubscriber::Reading& r : consumer->Readings())
                got.insert(r.Capture);
            return got.size() >= 30;
        },
        10000);
    EXPECT_EQ(got.size(), 30u);
    EXPECT_EQ(got.empty() ? 0 : *got.rbegin(), 30);
}

// The documented ACL: each bench writes below its own name only (a message to another bench's
// topic is acknowledged and dropped), every login reads every bench, and a reader's login
// forges nothing.
TEST(PublishExamples, TheDocumentedAclLetsABenchWriteOnlyItsOwnTopics) {
    LabBroker lab({{QStringLiteral("bench-a"), QStringLiteral("a-pw")},
                   {QStringLiteral("bench-b"), QStringLiteral("b-pw")},
                   {QStringLiteral("lab-store"), QStringLiteral("store-pw")}});
    test::MqttBroker& broker = *lab.broker;
    ASSERT_TRUE(broker.Start());
    const QByteArray everything = (DefaultPrefix() + QStringLiteral("/#")).toUtf8();
    test::MqttSubscriber reader(broker.Port(), everything, "reader", {"lab-store", "store-pw"});
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return reader.IsConnected(); }, 10000));

    std::map<QString, std::unique_ptr<CMqttClient>> clients;
    int acknowledged = 0;
    for (const auto& [user, password] : {std::pair{"bench-a", "a-pw"}, std::pair{"bench-b", "b-pw"},
                                         std::pair{"lab-store", "store-pw"}}) {
        MqttOptions o;
        o.Broker = *ParseBrokerUrl(broker.Url());
        o.ClientId = QStringLiteral("acl-") + QLatin1String(user);
        o.User = QLatin1String(user);
        o.Password = password;
        auto client = std::make_unique<CMqttClient>(std::move(o));
        client->OnPublished = [&](int) { ++acknowledged; };
        client->Start();
        clients[QLatin1String(user)] = std::move(client);
    }
    ASSERT_TRUE(test::RunEventLoopUntil(
        [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](const auto& c) { return c.second->Connected(); });
        },
        10000));

    const BenchTopics a{DefaultPrefix(), QStringLiteral("bench-a")};
    const BenchTopics b{DefaultPrefix(), QStringLiteral("bench-b")};
    struct Case {
        const char* user;
        QByteArray topic;
        bool retained;
        bool arrives;
    };
    const Case cases[] = {
        {"bench-a", a.Reading(QStringLiteral("123456")), false, true},
        {"bench-a", a.Status(), true, true},
        {"bench-a", a.Run(), true, true},
        {"bench-b", b.Reading(QStringLiteral("654321")), false, true},
        {"bench-a", b.Reading(QStringLiteral("654321")), false, false},
        {"bench-a", b.Status(), true, false},
        {"bench-b", a.Run(), true, false},
        {"lab-store", a.Status(), true, false},
        {"lab-store", b.Reading(QStringLiteral("654321")), false, false},
    };
    int sent = 0;
    for (const Case& c : cases) {
        const QByteArray payload = QByteArray("case ") + QByteArray::number(sent);
        int mid = 0;
        ASSERT_TRUE(clients[QLatin1String(c.user)]->Publish(c.topic, payload, c.retained, &mid));
        ++sent;
    }
    // Every case was taken (and passed on or dropped) before the broker acknowledged it; a
    // message of bench-a sent after them all then arrives after anything they passed on.
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return acknowledged == sent; }, 10000));
    int mid = 0;
    ASSERT_TRUE(clients[QStringLiteral("bench-a")]->Publish(a.Status(), "last", true, &mid));
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return reader.Last(a.Status()) == "last"; }, 10000));
    const std::vector<test::MqttSubscriber::Message> heard = reader.Messages();
    for (int i = 0; i < sent; ++i) {
        const Case& c = cases[i];
        const QByteArray payload = QByteArray("case ") + QByteArray::number(i);
        const bool arrived = std::any_of(heard.begin(), heard.end(), [&](const auto& m) {
            return m.Topic == c.topic && m.Payload == payload;
        });
        EXPECT_EQ(arrived, c.arrives) << c.user << " on " << c.topic.toStdString();
    }
}

}  // namespace
}  // namespace lyr
