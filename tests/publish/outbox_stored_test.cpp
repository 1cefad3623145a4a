// The outbox's second cursor: once a store is known, records the broker acknowledged stay until
// a store confirms them, and only what both cursors passed is dropped.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/outbox.h"
#include "publish/outbox_takeover.h"

namespace lyr {
namespace {

class OutboxStoredTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Folder() const { return dir.filePath(QStringLiteral("bench")); }
    QString FileOf(const QString& name) const { return Folder() + QLatin1Char('/') + name; }
    QByteArray Content(const QString& name) const {
        QFile f(FileOf(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    static void AppendRange(COutbox& box, int first, int last, const QByteArray& topic = "t") {
        for (int i = first; i <= last; ++i)
            ASSERT_EQ(box.Append(topic, "r" + QByteArray::number(i)),
                      COutbox::AppendResult::Appended);
    }
    static QList<QByteArray> Payloads(const std::vector<COutbox::Record>& records) {
        QList<QByteArray> out;
        for (const auto& r : records) out.append(r.Payload);
        return out;
    }
    static QList<QByteArray> Range(int first, int last) {
        QList<QByteArray> out;
        for (int i = first; i <= last; ++i) out.append("r" + QByteArray::number(i));
        return out;
    }
    // Hands out and acknowledges every waiting record.
    static void AcknowledgeAll(COutbox& box) {
        const auto sent = box.Next(1000);
        ASSERT_FALSE(sent.empty());
        ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
    }
    // The store's confirmations: the payloads it has.
    void Keep(COutbox& box) {
        box.KeepUntilStored(
            [this](const COutbox::Record& r) { return stored.contains(r.Payload); });
    }
    void Confirm(COutbox& box, std::initializer_list<int> numbers) {
        for (const int n : numbers) stored.insert("r" + QByteArray::number(n));
        ASSERT_TRUE(box.StoreConfirmed());
    }

    QTemporaryDir dir;
    QSet<QByteArray> stored;
};

// No store known: a record goes once the broker has it, as it always did, and no file of a
// store is made.
TEST_F(OutboxStoredTest, WithoutAStoreAcknowledgedRecordsGoAndNoFileOfAStoreIsMade) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        AppendRange(box, 1, 5);
        AcknowledgeAll(box);
        EXPECT_EQ(box.SizeBytes(), 0);
        EXPECT_EQ(box.Unconfirmed(), 0);
    }
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files, QDir::Name),
              QStringList({"outbox.cursor", "outbox.lock", "outbox.log", "outbox.unpublished"}));
}

// The stored cursor stops at the first record not confirmed, whatever is confirmed after it; a
// run's set-up passes once the broker has it. Confirmed to the end, the file is emptied.
TEST_F(OutboxStoredTest, AcknowledgedRecordsStayUntilConfirmedAndTheCursorPassesNoGap) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    Keep(box);
    EXPECT_EQ(Content(COutbox::StoredFileName()), "0\n");
    ASSERT_EQ(box.Append("b/run", "{}", true), COutbox::AppendResult::Appended);
    AppendRange(box, 1, 6);
    AcknowledgeAll(box);
    EXPECT_EQ(box.Waiting(), 0);
    EXPECT_EQ(box.Unconfirmed(), 6) << "the set-up needs the broker only";
    EXPECT_EQ(box.StoredSeq(), 1u);
    const qint64 size = box.SizeBytes();

    Confirm(box, {1, 2, 4});
    EXPECT_EQ(box.Unconfirmed(), 4);
    EXPECT_EQ(box.StoredSeq(), 3u);
    EXPECT_EQ(box.SizeBytes(), size) << "nothing confirmed goes before the file is small";
    Confirm(box, {3});
    EXPECT_EQ(box.Unconfirmed(), 2);
    EXPECT_EQ(box.StoredSeq(), 5u);
    Confirm(box, {5, 6});
    EXPECT_EQ(box.Unconfirmed(), 0);
    EXPECT_EQ(box.SizeBytes(), 0);
    box.Close();
    EXPECT_EQ(Content(COutbox::StoredFileName()), "7\n");
    EXPECT_EQ(Content(COutbox::CursorFileName()), "7\n");
}

// Records the broker had but no store confirmed are handed out again by the next program (the
// store may have lost them meanwhile), although the acknowledgement cursor is past them.
TEST_F(OutboxStoredTest, AReopenedOutboxHandsOutWhatNoStoreConfirmedAgain) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        Keep(box);
        AppendRange(box, 1, 5);
        AcknowledgeAll(box);
        Confirm(box, {1, 2});
    }
    EXPECT_EQ(Content(COutbox::CursorFileName()), "5\n");
    EXPECT_EQ(Content(COutbox::StoredFileName()), "2\n");
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(box.Waiting(), 3);
    EXPECT_EQ(Payloads(box.Next(10)), Range(3, 5));
}

// A store that started anew: every record above the stored cursor goes again, in order, those
// in flight among them.
TEST_F(OutboxStoredTest, ResendHandsOutEveryUnconfirmedRecordAgainInOrder) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    Keep(box);
    AppendRange(box, 1, 6);
    const auto sent = box.Next(6);
    ASSERT_TRUE(box.Acknowledge(sent[3].Seq));
    Confirm(box, {1});
    EXPECT_EQ(box.Unconfirmed(), 3);
    box.ResendUnconfirmed();
    EXPECT_EQ(box.Unconfirmed(), 0);
    EXPECT_EQ(box.Waiting(), 5);
    EXPECT_EQ(box.HandedOut(), 0u);
    EXPECT_EQ(Payloads(box.Next(10)), Range(2, 6));
}

// No store known any more (a connection without its confirmation): the next acknowledgement
// drops what was kept with what it passes, as without a store.
TEST_F(OutboxStoredTest, WhenNoStoreIsKnownTheNextAcknowledgementDropsWhatWasKept) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    Keep(box);
    AppendRange(box, 1, 4);
    const auto sent = box.Next(2);
    ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
    EXPECT_EQ(box.Unconfirmed(), 2);
    box.StopKeeping();
    AcknowledgeAll(box);
    EXPECT_EQ(box.Unconfirmed(), 0);
    EXPECT_EQ(box.SizeBytes(), 0);
    box.Close();
    EXPECT_EQ(Content(COutbox::StoredFileName()), "4\n");
}

// Full while waiting for a store: the oldest records the broker has go first (an eighth of the
// limit at least), never one that waits for the broker; with none kept, nothing goes.
TEST_F(OutboxStoredTest, AFullOutboxDropsTheOldestUnconfirmedRecordsAndNoWaitingOne) {
    const QByteArray topic(50, 'x');
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 4000));
    Keep(box);
    int n = 0;
    while (box.Append(topic, "r" + QByteArray::number(n + 1)) == COutbox::AppendResult::Appended)
        ++n;
    ASSERT_GT(n, 20);
    EXPECT_EQ(box.DropUnconfirmed(60), 0) << "nothing the broker has: nothing to drop";
    const auto sent = box.Next(static_cast<std::size_t>(n) / 2);
    ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
    const qint64 kept = box.Unconfirmed();
    ASSERT_EQ(kept, n / 2);

    const qint64 dropped = box.DropUnconfirmed(60);
    EXPECT_GE(dropped, 1);
    EXPECT_LT(dropped, kept);
    EXPECT_LE(box.SizeBytes() + 4000 / 8, 4000);
    EXPECT_EQ(box.Unconfirmed(), kept - dropped);
    EXPECT_EQ(box.Append(topic, "new"), COutbox::AppendResult::Appended);
    // The records waiting for the broker are all there, in order, and the kept ones after the
    // dropped go again at the next open.
    EXPECT_EQ(Payloads(box.Next(1000)).first(), "r" + QByteArray::number(n / 2 + 1));
    box.Close();
    ASSERT_TRUE(box.Open(Folder(), 4000));
    QList<QByteArray> expected = Range(static_cast<int>(dropped) + 1, n);
    expected.append("new");
    EXPECT_EQ(Payloads(box.Next(1000)), expected);
}

// A meter's records that another bench's broker acknowledged but no store confirmed move too.
TEST_F(OutboxStoredTest, TakeOverMovesRecordsNoStoreConfirmed) {
    const QByteArray reading = "lyrlogger/host-ttyUSB0/S1/reading";
    {
        COutbox old;
        ASSERT_TRUE(old.Open(dir.filePath(QStringLiteral("host-ttyUSB0")), 1 << 20));
        Keep(old);
        ASSERT_EQ(old.Append("lyrlogger/host-ttyUSB0/run",
                             QJsonDocument(QJsonObject{{"run_id", "r"}, {"serial", "S1"}})
                                 .toJson(QJsonDocument::Compact),
                             true),
                  COutbox::AppendResult::Appended);
        AppendRange(old, 1, 3, reading);
        AcknowledgeAll(old);
        Confirm(old, {1});
        ASSERT_EQ(old.Waiting(), 0);
    }
    COutbox into;
    ASSERT_TRUE(into.Open(dir.filePath(QStringLiteral("host-ttyUSB1")), 1 << 20));
    const std::vector<StrandedReadings> found = TakeOverStranded(into, dir.path(), "S1");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Moved, 2);
    EXPECT_EQ(Payloads(into.Next(10)), Range(2, 3));
    COutbox old;
    ASSERT_TRUE(old.Open(dir.filePath(QStringLiteral("host-ttyUSB0")), 1 << 20));
    EXPECT_EQ(old.Waiting(), 0);
    EXPECT_EQ(old.SizeBytes(), 0);
}

}  // namespace
}  // namespace lyr
