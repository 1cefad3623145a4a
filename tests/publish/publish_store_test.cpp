// The publishing recorder with a store of the lab's readings, against a real mosquitto of the
// test's own: the store's part (its confirmations on <prefix>/<bench>/stored, retained) is played
// by a client of the same broker, a consumer on a persistent session watches what the bench
// sends. Readings the broker acknowledged stay in the outbox until confirmed, and go again to a
// store that started anew or after the bench itself did.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/publish_recorder.h"
#include "res/resource.h"
#include "support/event_loop.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"

namespace lyr {
namespace {

using test::MqttBroker;
using test::MqttPublisher;
using test::MqttSubscriber;
using test::RunEventLoopUntil;

constexpr int kWaitMs = 15000;
constexpr QByteArrayView kStoredTopic = "lyrtest/bench1/stored";

RunReading ReadingNo(int n) {
    RunReading r;
    r.Number = n;
    r.Captured = true;
    r.Value = QStringLiteral("+1.2345E+00");
    r.Judge = QStringLiteral("IN");
    r.TimeMs = QDateTime::currentMSecsSinceEpoch();
    return r;
}

class PublishStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(outboxes.isValid());
        ASSERT_TRUE(broker.Start());
        ASSERT_TRUE(store.WaitConnected());
        ASSERT_TRUE(RunEventLoopUntil([&] { return sub.IsConnected(); }, kWaitMs));
    }

    std::unique_ptr<CPublishRecorder> Publisher(int outboxMB = 1) {
        PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = broker.Url();
        s.Bench = QStringLiteral("bench1");
        s.TopicPrefix = QStringLiteral("lyrtest");
        s.OutboxDir = outboxes.path();
        s.OutboxSizeMB = outboxMB;
        PublishTuning t;
        t.MaxInFlight = 5;
        t.KeepAliveS = 5;
        t.ConnectTimeoutMs = 2000;
        t.MinRetryMs = 100;
        t.MaxRetryMs = 400;
        t.HostName = QStringLiteral("testhost");
        auto p = std::make_unique<CPublishRecorder>(s, QStringLiteral("ttyUSB0"), t);
        p->OnNote = [this](const PublishNote& n) { notes.push_back(n); };
        return p;
    }
    static RunStart StartOf(qint64 ms) {
        RunStart start;
        start.Plan.Mode = CaptureInterval;
        start.Plan.Interval = 0.1;
        start.Plan.CountLimit = 100000;
        start.Plan.FilePath = QStringLiteral("/tmp/log.csv");
        start.StartMs = ms;
        start.Port = QStringLiteral("ttyUSB0");
        start.Model = QStringLiteral("LYR102");
        start.Serial = QStringLiteral("123456");
        return start;
    }
    // Starts the recorder and a run once it is connected (and, with a store, once it knows it).
    void StartRun(CPublishRecorder& p, bool storeKnown = true) {
        ASSERT_TRUE(p.Start());
        ASSERT_TRUE(RunEventLoopUntil(
            [&] { return p.Connected() && (!storeKnown || p.StoreKnown()); }, kWaitMs));
        ASSERT_TRUE(p.OnRunStarted(StartOf(QDateTime::currentMSecsSinceEpoch())));
    }
    // Saves first..last and waits until the broker has them all.
    static void SaveAcknowledged(CPublishRecorder& p, int first, int last) {
        for (int n = first; n <= last; ++n) ASSERT_TRUE(p.OnSave(ReadingNo(n)));
        ASSERT_TRUE(RunEventLoopUntil([&] { return p.Waiting() == 0; }, kWaitMs));
    }
    // The store's confirmation, retained as a store publishes it.
    void Confirm(const QByteArray& instance, const QString& runId, qint64 capture,
                 const QByteArray& missing = "[]") {
        const QByteArray payload = R"({"store":"lab","instance":")" + instance + R"(","run_id":")" +
                                   runId.toUtf8() + R"(","serial":"123456","capture":)" +
                                   QByteArray::number(capture) + R"(,"missing":)" + missing + "}";
        ASSERT_TRUE(store.Publish(kStoredTopic.toByteArray(), payload, true));
        ASSERT_TRUE(store.WaitAllTaken());
    }
    void Announce(const QByteArray& instance) { Confirm(instance, QString(), 0); }
    // How often the consumer received capture `n` of the run.
    int Copies(const QString& runId, int n) const {
        int copies = 0;
        for (const MqttSubscriber::Message& m : sub.Messages()) {
            const QJsonObject o = QJsonDocument::fromJson(m.Payload).object();
            if (m.Topic.endsWith("/reading") && o.value(QStringLiteral("run_id")) == runId &&
                o.value(QStringLiteral("capture")).toInt() == n)
                ++copies;
        }
        return copies;
    }
    const PublishNote* Told(unsigned message) const {
        for (const PublishNote& n : notes)
            if (n.Message == message) return &n;
        return nullptr;
    }
    QString OutboxFile(const QString& name) const {
        return outboxes.filePath(QStringLiteral("bench1/") + name);
    }
    QByteArray Content(const QString& name) const {
        QFile f(OutboxFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    QTemporaryDir outboxes;
    MqttBroker broker;
    MqttPublisher store{broker.Port(), "lyr-test-store"};
    MqttSubscriber sub{broker.Port(), "lyrtest/+/+/reading", "lyr-test-store-sub"};
    std::vector<PublishNote> notes;
};

// A lab without a store: readings go from the outbox as the broker takes them, and the outbox
// holds no file of a store.
TEST_F(PublishStoreTest, WithoutAStoreNothingWaitsForOne) {
    auto p = Publisher();
    StartRun(*p, false);
    SaveAcknowledged(*p, 1, 10);
    test::RunEventLoopFor(300);
    EXPECT_FALSE(p->StoreKnown());
    EXPECT_EQ(p->Unconfirmed(), 0);
    EXPECT_EQ(QFile(OutboxFile(COutbox::LogFileName())).size(), 0);
    EXPECT_FALSE(QFile::exists(OutboxFile(COutbox::StoredFileName())));
    EXPECT_FALSE(QFile::exists(OutboxFile(COutbox::StoreInstanceFileName())));
}

TEST_F(PublishStoreTest, ReadingsStayUntilTheStoreConfirmsThemAndMissingOnesHoldThemBack) {
    Announce("00000000000000a1");
    auto p = Publisher();
    StartRun(*p);
    SaveAcknowledged(*p, 1, 10);
    EXPECT_EQ(p->Unconfirmed(), 10);
    EXPECT_TRUE(QFile::exists(OutboxFile(COutbox::StoredFileName())));
    EXPECT_EQ(Content(COutbox::StoreInstanceFileName()), "00000000000000a1\n");

    Confirm("00000000000000a1", p->RunId(), 10, "[[4,5]]");
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 7; }, kWaitMs))
        << p->Unconfirmed();
    Confirm("00000000000000a1", p->RunId(), 10);
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 0; }, kWaitMs))
        << p->Unconfirmed();
    EXPECT_EQ(QFile(OutboxFile(COutbox::LogFileName())).size(), 0);
    EXPECT_EQ(p->IgnoredStoreMessages(), 0);
}

// A store killed and started again may have lost what it had not committed: its new instance
// gets every reading it has not confirmed again; the confirmed ones are not sent twice.
TEST_F(PublishStoreTest, AStoreStartedAnewGetsEveryUnconfirmedReadingAgain) {
    Announce("00000000000000a1");
    auto p = Publisher();
    StartRun(*p);
    SaveAcknowledged(*p, 1, 10);
    Confirm("00000000000000a1", p->RunId(), 4);
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 6; }, kWaitMs));

    Confirm("00000000000000b2", p->RunId(), 4);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Copies(p->RunId(), 10) == 2; }, kWaitMs));
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Copies(p->RunId(), n), n <= 4 ? 1 : 2) << n;
    const PublishNote* note = Told(IDS_PUBLISH_STORE_RESEND);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Text.contains(QStringLiteral(" 6 "))) << note->Text.toStdString();
    EXPECT_EQ(Content(COutbox::StoreInstanceFileName()), "00000000000000b2\n");
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 6; }, kWaitMs));
    Confirm("00000000000000b2", p->RunId(), 10);
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 0; }, kWaitMs));
}

// The store may have lost readings while the bench was away: a bench started again sends what no
// store confirmed on its first connection, and keeps it until confirmed.
TEST_F(PublishStoreTest, ABenchStartedAgainSendsWhatNoStoreConfirmedOnItsFirstConnection) {
    Announce("00000000000000a1");
    QString runId;
    {
        auto first = Publisher();
        StartRun(*first);
        runId = first->RunId();
        SaveAcknowledged(*first, 1, 10);
        Confirm("00000000000000a1", runId, 3);
        ASSERT_TRUE(RunEventLoopUntil([&] { return first->Unconfirmed() == 7; }, kWaitMs));
    }
    auto second = Publisher();
    ASSERT_TRUE(second->Start());
    EXPECT_EQ(second->Waiting(), 7);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Copies(runId, 10) == 2; }, kWaitMs));
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Copies(runId, n), n <= 3 ? 1 : 2) << n;
    EXPECT_TRUE(RunEventLoopUntil([&] { return second->Unconfirmed() == 7; }, kWaitMs));
    EXPECT_TRUE(second->StoreKnown());
    Confirm("00000000000000a1", runId, 10);
    EXPECT_TRUE(RunEventLoopUntil([&] { return second->Unconfirmed() == 0; }, kWaitMs));
}

// Whatever else arrives on the stored topic confirms nothing and makes no store known: a
// bench without a store keeps working as without one, and one with a store keeps its readings.
TEST_F(PublishStoreTest, MalformedForgedOrHugeConfirmationsChangeNothing) {
    auto p = Publisher();
    StartRun(*p, false);
    const auto payload = [&](const QByteArray& capture, const QByteArray& instance) {
        return R"({"store":"lab","instance":")" + instance + R"(","run_id":")" +
               p->RunId().toUtf8() + R"(","serial":"123456","capture":)" + capture +
               R"(,"missing":[]})";
    };
    const QByteArray bad[] = {
        "{not json",
        payload("-3", "00000000000000a1"),
        payload("5.5", "00000000000000a1"),
        payload("\"5\"", "00000000000000a1"),
        payload("5", "not-an-instance!"),
        payload("5", "00000000000000a1").chopped(1) + R"(,"pad":")" + QByteArray(1 << 20, 'x') +
            "\"}",
        payload("11", "00000000000000a1"),  // beyond what this run published
    };
    SaveAcknowledged(*p, 1, 10);
    qint64 ignored = 0;
    for (const QByteArray& b : bad) {
        ASSERT_TRUE(store.Publish(kStoredTopic.toByteArray(), b, false));
        ASSERT_TRUE(
            RunEventLoopUntil([&] { return p->IgnoredStoreMessages() == ignored + 1; }, kWaitMs))
            << b.left(80).toStdString();
        ++ignored;
    }
    EXPECT_FALSE(p->StoreKnown());
    SaveAcknowledged(*p, 11, 12);
    EXPECT_EQ(p->Unconfirmed(), 0);
    EXPECT_FALSE(QFile::exists(OutboxFile(COutbox::StoredFileName())));

    // With a store known, a forged watermark beyond the run's captures confirms nothing.
    Announce("00000000000000a1");
    ASSERT_TRUE(RunEventLoopUntil([&] { return p->StoreKnown(); }, kWaitMs));
    SaveAcknowledged(*p, 13, 15);
    ASSERT_TRUE(store.Publish(kStoredTopic.toByteArray(), payload("1000000", "00000000000000a1")));
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return p->IgnoredStoreMessages() == ignored + 1; }, kWaitMs));
    EXPECT_EQ(p->Unconfirmed(), 3);
    Confirm("00000000000000a1", p->RunId(), 15);
    EXPECT_TRUE(RunEventLoopUntil([&] { return p->Unconfirmed() == 0; }, kWaitMs));
}

// Full while the store is away: the oldest readings the broker has but no store confirmed go
// first, with a note that says how many, and new readings are still taken; only once none of
// those is left (the broker away too) is a new reading refused.
TEST_F(PublishStoreTest, AFullOutboxWaitingForTheStoreDropsTheOldestAcknowledgedReadingsFirst) {
    Announce("00000000000000a1");
    auto p = Publisher(1);
    StartRun(*p);
    int n = 0;
    while (!Told(IDS_PUBLISH_UNCONFIRMED_DROPPED) && n < 20000) {
        SaveAcknowledged(*p, n + 1, n + 200);
        n += 200;
    }
    const PublishNote* note = Told(IDS_PUBLISH_UNCONFIRMED_DROPPED);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(p->Paused());
    EXPECT_EQ(p->Unpublished(), 0);
    // The outbox now starts right after the readings dropped, which the note counts.
    QFile log(OutboxFile(COutbox::LogFileName()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray first = log.readLine();
    const int firstKept =
        QJsonDocument::fromJson(first.split('\t').value(2).trimmed()).object()[u"capture"].toInt();
    ASSERT_GT(firstKept, 1) << first.toStdString();
    EXPECT_TRUE(note->Text.contains(QStringLiteral(" %1 ").arg(firstKept - 1)))
        << note->Text.toStdString() << " first kept " << firstKept;

    broker.Stop();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !p->Connected(); }, kWaitMs));
    while (!p->Paused() && n < 40000) ASSERT_TRUE(p->OnSave(ReadingNo(++n)));
    EXPECT_TRUE(p->Paused());
    EXPECT_NE(Told(IDS_PUBLISH_OUTBOX_FULL), nullptr);
    EXPECT_EQ(p->Unconfirmed(), 0) << "every reading the broker had went before a refusal";
}

}  // namespace
}  // namespace lyr
