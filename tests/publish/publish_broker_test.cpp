// The publishing recorder against a real mosquitto broker of the test's own (tests/support/
// mqtt_broker.h), read by a subscriber on a persistent session: what a consumer receives after
// de-duplication on (serial, run id, capture number), across broker stops, a frozen broker, a
// crashed publisher, and the failures an operator must be told about.
#include <sys/stat.h>

#include <map>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/publish_recorder.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "support/event_loop.h"
#include "support/mqtt_broker.h"

namespace lyr {
namespace {

using test::MqttBroker;
using test::MqttSubscriber;
using test::RunEventLoopUntil;

constexpr int kWaitMs = 15000;

// The readings a test saves: numbers 1..n, with texts as meters send them, an overload and a
// reply without a judgement among them.
RunReading ReadingNo(int n) {
    static const char* const kValues[] = {"+1.2345E+00", "-0.0012", "OL", "+9.9E+37", " 12.50"};
    static const char* const kJudges[] = {"IN", "HI", "LO", "--"};
    RunReading r;
    r.Number = n;
    r.Captured = true;
    r.Value = QString::fromLatin1(kValues[n % 5]);
    r.Judge = QString::fromLatin1(kJudges[n % 4]);
    r.Temperature = n % 2 ? QStringLiteral("23.5") : QString();
    r.TimeMs = QDateTime::currentMSecsSinceEpoch();
    return r;
}

class PublishBrokerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(outboxes.isValid()); }

    PublishSettings Settings(const MqttBroker& b) const {
        PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = b.Url();
        s.Bench = QStringLiteral("bench1");
        s.TopicPrefix = QStringLiteral("lyrtest");
        s.OutboxDir = outboxes.path();
        s.OutboxSizeMB = 1;
        return s;
    }
    static PublishTuning Fast() {
        PublishTuning t;
        t.MaxInFlight = 5;
        t.KeepAliveS = 5;
        t.ConnectTimeoutMs = 2000;
        t.MinRetryMs = 100;
        t.MaxRetryMs = 400;
        t.HostName = QStringLiteral("testhost");
        return t;
    }
    std::unique_ptr<CPublishRecorder> Publisher(const PublishSettings& s,
                                                const PublishTuning& t = Fast()) {
        auto p = std::make_unique<CPublishRecorder>(s, QStringLiteral("ttyUSB0"), t);
        p->OnNote = [this](const PublishNote& n) { notes.push_back(n); };
        return p;
    }
    static RunStart StartOf(qint64 ms) {
        RunStart start;
        start.Plan.Mode = CaptureInterval;
        start.Plan.Interval = 0.1;
        start.Plan.CountLimit = 1000;
        start.Plan.FilePath = QStringLiteral("/tmp/log.csv");
        start.StartMs = ms;
        start.Port = QStringLiteral("ttyUSB0");
        start.Model = QStringLiteral("LYR102");
        start.Serial = QStringLiteral("123456");
        return start;
    }
    // Saves readings first..last; every save returns at once with true, broker or not.
    static void Save(CPublishRecorder& p, int first, int last) {
        for (int n = first; n <= last; ++n) ASSERT_TRUE(p.OnSave(ReadingNo(n))) << n;
    }
    // The consumer received exactly readings 1..n of `runId`, in order, with their texts.
    static void ExpectDelivered(const MqttSubscriber& sub, const QString& runId, int n) {
        const bool all = RunEventLoopUntil(
            [&] { return static_cast<int>(sub.Readings().size()) >= n; }, kWaitMs);
        const std::vector<MqttSubscriber::Reading> got = sub.Readings();
        ASSERT_TRUE(all) << got.size() << " of " << n;
        ASSERT_EQ(static_cast<int>(got.size()), n);
        for (int i = 0; i < n; ++i) {
            const RunReading want = ReadingNo(i + 1);
            EXPECT_EQ(got[i].RunId, runId) << i;
            EXPECT_EQ(got[i].Capture, i + 1) << "out of order at " << i;
            EXPECT_EQ(got[i].ValueText, want.Value) << i;
            EXPECT_EQ(got[i].Judgement, want.Judge) << i;
        }
    }
    bool Told(unsigned message) const {
        for (const PublishNote& n : notes)
            if (n.Message == message) return true;
        return false;
    }

    QTemporaryDir outboxes;
    std::vector<PublishNote> notes;
};

// A user's PATH (Debian's /etc/profile) lacks the sbin folders that hold mosquitto: the tests'
// broker starts all the same, as it does under root's PATH.
TEST(TestBroker, StartsUnderAUsersPath) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    MqttBroker broker;
    const bool started = broker.Start();
    qputenv("PATH", path);
    ASSERT_TRUE(started) << "no mosquitto: " << test::MosquittoProgram().toStdString();
    MqttSubscriber sub(broker.Port(), "lyrtest/#");
    EXPECT_TRUE(RunEventLoopUntil([&] { return sub.IsConnected(); }, kWaitMs));
}

TEST_F(PublishBrokerTest, EveryReadingArrivesOnceInOrderWithItsTextsAndTheBenchIsRetained) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/#");
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    EXPECT_TRUE(Told(IDS_PUBLISH_CONNECTED));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    Save(*p, 1, 40);
    ExpectDelivered(sub, p->RunId(), 40);
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Waiting() == 0; }, kWaitMs));
    EXPECT_EQ(sub.Last("lyrtest/bench1/status"), "running");
    const QJsonObject run = QJsonDocument::fromJson(sub.Last("lyrtest/bench1/run")).object();
    EXPECT_EQ(run.value(QStringLiteral("run_id")).toString(), p->RunId());
    EXPECT_EQ(run.value(QStringLiteral("log")).toString(), QStringLiteral("/tmp/log.csv"));

    p->OnRunEnded(RunEnd::Stopped);
    EXPECT_TRUE(
        RunEventLoopUntil([&] { return sub.Last("lyrtest/bench1/status") == "idle"; }, kWaitMs));
    p.reset();
    EXPECT_TRUE(
        RunEventLoopUntil([&] { return sub.Last("lyrtest/bench1/status") == "offline"; }, kWaitMs));
}

// The retained run tells how the run ended, so that a supervisor who looks later sees an error;
// a start that failed before the recorder opened leaves the last run's payload as it was.
TEST_F(PublishBrokerTest, TheRetainedRunSaysHowTheRunEnded) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/bench1/run");
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    const auto endOfRun = [&] {
        return QJsonDocument::fromJson(sub.Last("lyrtest/bench1/run"))
            .object()
            .value(QStringLiteral("end"));
    };
    struct Case {
        RunEnd why;
        const char* end;
    };
    const Case cases[] = {{RunEnd::Stopped, "stopped"},
                          {RunEnd::CountReached, "completed"},
                          {RunEnd::SaveFailed, "save_failed"},
                          {RunEnd::OtherMeter, "other_meter"},
                          {RunEnd::StartFailed, "start_failed"}};
    qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        ASSERT_TRUE(p->OnRunStarted(StartOf(++start)));
        ASSERT_TRUE(RunEventLoopUntil([&] { return endOfRun().isUndefined(); }, kWaitMs))
            << "a running run has no end";
        p->OnRunEnded(c.why);
        ASSERT_TRUE(RunEventLoopUntil([&] { return endOfRun() == QLatin1String(c.end); }, kWaitMs))
            << endOfRun().toString().toStdString();
        const QJsonObject run = QJsonDocument::fromJson(sub.Last("lyrtest/bench1/run")).object();
        EXPECT_EQ(run.value(QStringLiteral("run_id")).toString(), p->RunId());
        EXPECT_EQ(run.value(QStringLiteral("serial")).toString(), QStringLiteral("123456"));
    }
    const std::size_t before = sub.Messages().size();
    p->OnRunEnded(RunEnd::StartFailed);  // a start refused before this recorder opened
    test::RunEventLoopFor(300);
    EXPECT_EQ(sub.Messages().size(), before);
    EXPECT_EQ(endOfRun().toString(), QStringLiteral("start_failed"));
}

TEST_F(PublishBrokerTest, ABrokerStoppedMidRunGetsTheWaitingReadingsWhenItIsBack) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading");
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    Save(*p, 1, 10);
    ASSERT_TRUE(RunEventLoopUntil([&] { return sub.Readings().size() == 10; }, kWaitMs));

    broker.Stop();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !p->Connected(); }, kWaitMs));
    Save(*p, 11, 30);
    EXPECT_GE(p->Waiting(), 20);
    test::RunEventLoopFor(300);  // a few failed attempts, with back-off
    EXPECT_TRUE(Told(IDS_PUBLISH_LOST));

    ASSERT_TRUE(broker.Start());
    ExpectDelivered(sub, p->RunId(), 30);
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Waiting() == 0; }, kWaitMs));
}

TEST_F(PublishBrokerTest, AFrozenBrokerNeitherHoldsTheSavesNorLosesReadings) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading");
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    Save(*p, 1, 5);
    broker.Freeze();
    // Readings keep coming while nothing answers: the window fills, the rest waits on disk.
    for (int n = 6; n <= 25; ++n) {
        ASSERT_TRUE(p->OnSave(ReadingNo(n)));
        test::RunEventLoopFor(50);
    }
    EXPECT_GE(p->Waiting(), 20);
    EXPECT_EQ(p->InFlight(), 5u);  // the window, full; the rest waits
    broker.Thaw();
    ExpectDelivered(sub, p->RunId(), 25);
}

// Readings in flight when the broker dies unacknowledged go again on the next connection.
TEST_F(PublishBrokerTest, ReadingsInFlightWhenTheBrokerCrashesAreSentAgain) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading");
    // A killed broker may come back without the subscriber's session: the publisher comes back
    // after the subscriber (1 s), so that what it sends again has a receiver.
    PublishTuning t = Fast();
    t.MinRetryMs = t.MaxRetryMs = 2500;
    auto p = Publisher(Settings(broker), t);
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    Save(*p, 1, 5);
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Waiting() == 0; }, kWaitMs));
    broker.Freeze();
    Save(*p, 6, 15);
    test::RunEventLoopFor(200);  // the window's worth sent, none acknowledged
    broker.Kill();
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return sub.IsConnected(); }, kWaitMs));
    ExpectDelivered(sub, p->RunId(), 15);
}

// The publisher dies with readings waiting (its outbox left as the crash left it); the next
// one, on the same outbox, delivers them.
TEST_F(PublishBrokerTest, TheReadingsACrashedPublisherLeftAreDeliveredByTheNextOne) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/#");
    ASSERT_TRUE(RunEventLoopUntil([&] { return sub.IsConnected(); }, kWaitMs));
    QString runId;
    {
        auto first = Publisher(Settings(broker));
        ASSERT_TRUE(first->Start());
        ASSERT_TRUE(RunEventLoopUntil([&] { return first->Connected(); }, kWaitMs));
        ASSERT_TRUE(first->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
        runId = first->RunId();
        Save(*first, 1, 5);
        ASSERT_TRUE(RunEventLoopUntil([&] { return first->Waiting() == 0; }, kWaitMs));
        broker.Stop();
        ASSERT_TRUE(RunEventLoopUntil([&] { return !first->Connected(); }, kWaitMs));
        Save(*first, 6, 15);
        first->SimulateCrash();
    }
    ASSERT_TRUE(broker.Start());
    auto second = Publisher(Settings(broker));
    ASSERT_TRUE(second->Start());
    EXPECT_EQ(second->Waiting(), 10);
    ExpectDelivered(sub, runId, 15);
}

TEST_F(PublishBrokerTest, APublisherThatVanishesLeavesOfflineAsItsLastWill) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/status");
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected() && sub.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return sub.Last("lyrtest/bench1/status") == "running"; }, kWaitMs));
    p->SimulateCrash();
    EXPECT_TRUE(
        RunEventLoopUntil([&] { return sub.Last("lyrtest/bench1/status") == "offline"; }, kWaitMs));
}

// A full outbox pauses publishing with a note; the saves go on; nothing waiting is dropped, and
// publishing resumes (with the count of readings left out) once the broker has taken them.
TEST_F(PublishBrokerTest, AFullOutboxPausesPublishingAndKeepsWhatWaits) {
    MqttBroker broker;
    PublishSettings s = Settings(broker);
    auto p = Publisher(s);
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    int n = 0;
    while (!p->Paused() && n < 20000) ASSERT_TRUE(p->OnSave(ReadingNo(++n)));
    ASSERT_TRUE(p->Paused());
    EXPECT_TRUE(Told(IDS_PUBLISH_OUTBOX_FULL));
    const qint64 waiting = p->Waiting();
    EXPECT_EQ(waiting, n - 1);
    Save(*p, n + 1, n + 10);
    EXPECT_EQ(p->Waiting(), waiting);

    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading");
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Waiting() == 0; }, 60000));
    ASSERT_TRUE(p->OnSave(ReadingNo(n + 11)));
    EXPECT_FALSE(p->Paused());
    EXPECT_TRUE(Told(IDS_PUBLISH_RESUMED));
    EXPECT_EQ(notes.back().Text.count(QString::number(11)), 1);
}

// Each failure an operator must hear of is told, and none of them holds a save.
TEST_F(PublishBrokerTest, AFailedConnectionIsToldAndTheSavesGoOn) {
    MqttBroker broker({.Users = {{QStringLiteral("bench"), QStringLiteral("right")}}});
    ASSERT_TRUE(broker.Start());
    QTemporaryDir secrets;
    int files = 0;
    const auto passwordFile = [&](const QByteArray& password, unsigned mode) {
        const QString path = secrets.filePath(QStringLiteral("pw%1").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(password + "\n");
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    struct Case {
        const char* name;
        QString url;
        QByteArray password;
        unsigned mode;
        bool starts;
        unsigned told;
    };
    const QString noBroker = QStringLiteral("mqtt://127.0.0.1:%1").arg(test::FreeLoopbackPort());
    const Case cases[] = {
        {"right password", broker.Url(), "right", 0600, true, IDS_PUBLISH_CONNECTED},
        {"wrong password", broker.Url(), "wrong", 0600, true, IDS_PUBLISH_LOGIN_REFUSED},
        {"group-readable password file", broker.Url(), "right", 0640, false,
         IDS_PUBLISH_PASSWORD_EXPOSED},
        {"no broker", noBroker, "right", 0600, true, IDS_PUBLISH_NO_BROKER},
        {"a URL with the password in it", QStringLiteral("mqtt://bench:right@127.0.0.1"), "right",
         0600, false, IDS_PUBLISH_BAD_URL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        QTemporaryDir outbox;
        PublishSettings s = Settings(broker);
        s.BrokerUrl = c.url;
        s.OutboxDir = outbox.path();
        s.User = QStringLiteral("bench");
        s.PasswordFile = passwordFile(c.password, c.mode);
        auto p = Publisher(s);
        EXPECT_EQ(p->Start(), c.starts);
        ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
        Save(*p, 1, 3);
        EXPECT_TRUE(RunEventLoopUntil([&] { return Told(c.told); }, kWaitMs));
        for (const PublishNote& n : notes) {
            EXPECT_FALSE(n.Text.contains(QStringLiteral("right"))) << n.Text.toStdString();
            EXPECT_FALSE(n.Text.isEmpty());
        }
        if (c.starts && c.told != IDS_PUBLISH_CONNECTED) {
            EXPECT_EQ(p->Waiting(), 3);
        }
    }
}

// The note's text is the string `id` with its placeholders filled in (whatever fills them).
bool IsText(const QString& text, unsigned id) {
    QStringList pieces;
    for (const QString& piece : LoadString(id).split(QRegularExpression(QStringLiteral("%\\d"))))
        pieces << QRegularExpression::escape(piece);
    return QRegularExpression(
               QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))),
               QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// mqtts: the broker's certificate checked against the authority of CaFile and the URL's address,
// and each refusal told with its own reason (not libmosquitto's "A TLS error occurred."). TLS
// files with a plain mqtt:// URL are refused before anything is sent.
TEST_F(PublishBrokerTest, TlsDeliversWithTheRightAuthorityAndTellsEachRefusalsReason) {
    MqttBroker broker({.Users = {}, .Tls = true});
    const QString ip = QStringLiteral("IP:127.0.0.1");
    const QString expired = broker.AddTlsListener(QStringLiteral("expired"), ip, -1);
    const QString otherHost = broker.AddTlsListener(QStringLiteral("otherhost"),
                                                    QStringLiteral("DNS:broker.other.lab"), 2);
    const QString selfSigned = broker.AddTlsListener(QStringLiteral("selfsigned"), ip, 2, true);
    ASSERT_FALSE(expired.isEmpty() || otherHost.isEmpty() || selfSigned.isEmpty());
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(broker.TlsUrl().startsWith(QStringLiteral("mqtts://127.0.0.1:")));
    ASSERT_FALSE(broker.TlsUrl().endsWith(QStringLiteral(":0")));
    MqttSubscriber sub(broker.Port(), "lyrtest/+/+/reading");
    ASSERT_TRUE(RunEventLoopUntil([&] { return sub.IsConnected(); }, kWaitMs));
    struct Case {
        const char* name;
        QString url;
        QString caFile;
        unsigned told;
        unsigned reason;    // the string the TLS failure's reason is made of; 0: none
        const char* named;  // a piece of that reason: what the certificate says
    };
    const QString missing = broker.Folder() + QStringLiteral("/missing.pem");
    const Case cases[] = {
        {"its own authority", broker.TlsUrl(), broker.CaFile(), IDS_PUBLISH_CONNECTED, 0, ""},
        {"another authority", broker.TlsUrl(), broker.OtherCaFile(), IDS_PUBLISH_TLS_FAILED,
         IDS_TLS_OTHER_AUTHORITY, "CN=lyr-test-ca"},
        {"an expired certificate", expired, broker.CaFile(), IDS_PUBLISH_TLS_FAILED,
         IDS_TLS_CERT_EXPIRED, "CN=expired"},
        {"a certificate for another host", otherHost, broker.CaFile(), IDS_PUBLISH_TLS_FAILED,
         IDS_TLS_WRONG_HOST, "broker.other.lab"},
        {"a self-signed certificate", selfSigned, broker.CaFile(), IDS_PUBLISH_TLS_FAILED,
         IDS_TLS_SELF_SIGNED, "CN=selfsigned"},
        {"no CA file", broker.TlsUrl(), missing, IDS_PUBLISH_TLS_FILES, 0, ""},
        {"a CA file for a connection without TLS", broker.Url(), broker.CaFile(),
         IDS_PUBLISH_PLAIN_WITH_TLS_FILES, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        QTemporaryDir outbox;
        PublishSettings s = Settings(broker);
        s.BrokerUrl = c.url;
        s.CaFile = c.caFile;
        s.OutboxDir = outbox.path();
        auto p = Publisher(s);
        const bool refusedAtOnce = c.told == IDS_PUBLISH_PLAIN_WITH_TLS_FILES;
        ASSERT_EQ(p->Start(), !refusedAtOnce);
        ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
        Save(*p, 1, 3);
        EXPECT_TRUE(RunEventLoopUntil([&] { return Told(c.told); }, kWaitMs));
        if (c.told == IDS_PUBLISH_CONNECTED) {
            ExpectDelivered(sub, p->RunId(), 3);
            continue;
        }
        EXPECT_FALSE(Told(IDS_PUBLISH_CONNECTED));
        EXPECT_EQ(p->Waiting(), refusedAtOnce ? 0 : 3);
        for (const PublishNote& n : notes) {
            if (n.Message != IDS_PUBLISH_TLS_FAILED || c.reason == 0) continue;
            // The reason stands inside the failure's words, in place of the library's.
            const QString reason =
                n.Text.section(QLatin1Char('('), 1).section(QStringLiteral(")."), 0, 0);
            EXPECT_TRUE(IsText(reason, c.reason)) << n.Text.toStdString();
            EXPECT_TRUE(reason.contains(QLatin1String(c.named))) << n.Text.toStdString();
        }
    }
}

// A broker that freezes (SIGSTOP) holds the connection open without a word: the keep-alive finds
// it, and the operator reads that the broker stopped answering, not "Unknown error.".
TEST_F(PublishBrokerTest, AFrozenBrokerIsToldAsOneThatStoppedAnswering) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    auto p = Publisher(Settings(broker));
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Connected(); }, kWaitMs));
    ASSERT_TRUE(p->OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    broker.Freeze();
    Save(*p, 1, 3);
    // Two keep-alive periods (5 s each in Fast()) at most.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Told(IDS_PUBLISH_LOST); }, 30000));
    for (const PublishNote& n : notes) {
        if (n.Message != IDS_PUBLISH_LOST) continue;
        const QString reason =
            n.Text.section(QLatin1Char('('), 1).section(QStringLiteral(")."), 0, 0);
        EXPECT_TRUE(IsText(reason, IDS_MQTT_KEEPALIVE)) << n.Text.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral(" 5 "))) << n.Text.toStdString();
    }
    broker.Thaw();
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Waiting() == 0; }, kWaitMs));
}

}  // namespace
}  // namespace lyr
