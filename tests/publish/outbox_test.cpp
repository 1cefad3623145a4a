#include "publish/outbox.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyr {
namespace {

class OutboxTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Folder() const { return dir.filePath(QStringLiteral("bench")); }
    QString LogPath() const { return Folder() + QLatin1Char('/') + COutbox::LogFileName(); }

    // Appends records "r<first>".."r<last>" on `topic`.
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

    QTemporaryDir dir;
};

TEST_F(OutboxTest, RecordsComeOutInOrderAfterAReopenWithTheirTopics) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        ASSERT_EQ(box.Append("lab/b/1/reading", "{\"a\":1}"), COutbox::AppendResult::Appended);
        AppendRange(box, 2, 4);
    }
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(box.Waiting(), 4);
    const auto records = box.Next(10);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Topic, "lab/b/1/reading");
    EXPECT_EQ(records[0].Payload, "{\"a\":1}");
    EXPECT_EQ(Payloads({records.begin() + 1, records.end()}), Range(2, 4));
    EXPECT_TRUE(box.Next(10).empty());
}

TEST_F(OutboxTest, TheCursorSurvivesAReopenAndOnlyTheUnacknowledgedComeAgain) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        AppendRange(box, 1, 5);
        const auto sent = box.Next(3);
        ASSERT_EQ(sent.size(), 3u);
        ASSERT_TRUE(box.Acknowledge(sent[1].Seq));
        EXPECT_EQ(box.Waiting(), 3);
    }
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(box.Waiting(), 3);
    EXPECT_EQ(Payloads(box.Next(10)), Range(3, 5));
}

// A crash leaves the files as they are (what was written is in the system's cache; nothing is
// closed): copied before the outbox goes, they hand out every record not acknowledged, in
// order. A cursor that lags sends some again; one ahead of the acknowledgements would skip.
TEST_F(OutboxTest, AfterACrashEveryUnacknowledgedRecordComesAgainInOrder) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    AppendRange(box, 1, 10);
    const auto sent = box.Next(8);
    for (const std::size_t acked : {2, 5}) {
        ASSERT_TRUE(box.Acknowledge(sent[acked].Seq));
    }
    const QString crashed = dir.filePath(QStringLiteral("crashed"));
    ASSERT_TRUE(QDir().mkpath(crashed));
    for (const QString& name : {COutbox::LogFileName(), COutbox::CursorFileName()}) {
        const QString from = Folder() + QLatin1Char('/') + name;
        if (QFile::exists(from)) {
            ASSERT_TRUE(QFile::copy(from, crashed + QLatin1Char('/') + name));
        }
    }
    COutbox after;
    ASSERT_TRUE(after.Open(crashed, 1 << 20));
    const QList<QByteArray> again = Payloads(after.Next(100));
    ASSERT_GE(again.size(), 4);
    EXPECT_EQ(again, Range(11 - static_cast<int>(again.size()), 10));
}

TEST_F(OutboxTest, RewindHandsOutTheUnacknowledgedAgainInOrder) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    AppendRange(box, 1, 6);
    const auto sent = box.Next(4);
    ASSERT_TRUE(box.Acknowledge(sent[0].Seq));
    box.Rewind();
    EXPECT_EQ(box.HandedOut(), 0u);
    EXPECT_EQ(Payloads(box.Next(10)), Range(2, 6));
}

// Emptied when everything is acknowledged; the next records still come after the cursor,
// although their offsets start again at 0 (a byte-offset cursor would skip them).
TEST_F(OutboxTest, RecordsAfterAnEmptyingAreNotMistakenForAcknowledgedOnes) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        AppendRange(box, 1, 3);
        const auto sent = box.Next(10);
        ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
        EXPECT_EQ(box.SizeBytes(), 0);
        EXPECT_EQ(QFile(LogPath()).size(), 0);
        AppendRange(box, 4, 5);
    }
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(Payloads(box.Next(10)), Range(4, 5));
}

TEST_F(OutboxTest, ATornLastRecordIsCutOffAtOpen) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        AppendRange(box, 1, 2);
    }
    QFile log(LogPath());
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("3\tt\t{\"half");
    log.close();
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(box.Waiting(), 2);
    AppendRange(box, 3, 3);
    EXPECT_EQ(Payloads(box.Next(10)), Range(1, 3));
}

TEST_F(OutboxTest, AFullOutboxRefusesNewRecordsAndKeepsTheWaitingOnes) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 100));
    int appended = 0;
    while (box.Append("t", "0123456789") == COutbox::AppendResult::Appended) ++appended;
    ASSERT_GT(appended, 3);
    EXPECT_LE(box.SizeBytes(), 100);
    EXPECT_EQ(box.Append("t", "0123456789"), COutbox::AppendResult::Full);
    EXPECT_EQ(box.Waiting(), appended);
    const auto sent = box.Next(100);
    ASSERT_EQ(static_cast<int>(sent.size()), appended);
    ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
    EXPECT_EQ(box.Append("t", "again"), COutbox::AppendResult::Appended);
}

// Once the acknowledged part is large and the waiting one small, the file is rewritten with the
// waiting records only; they keep their order, and handed-out ones can still be acknowledged.
TEST_F(OutboxTest, CompactionKeepsTheWaitingRecordsInOrder) {
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 4000));
    AppendRange(box, 1, 60, QByteArray(50, 'x'));
    const qint64 before = box.SizeBytes();
    const auto sent = box.Next(58);
    ASSERT_TRUE(box.Acknowledge(sent[55].Seq));
    EXPECT_LT(box.SizeBytes(), before / 4);
    EXPECT_EQ(box.Waiting(), 4);
    ASSERT_TRUE(box.Acknowledge(sent[56].Seq));
    box.Rewind();
    EXPECT_EQ(Payloads(box.Next(10)), Range(58, 60));
    box.Close();
    ASSERT_TRUE(box.Open(Folder(), 4000));
    EXPECT_EQ(Payloads(box.Next(10)), Range(58, 60));
}

TEST_F(OutboxTest, ASecondOpenOfTheSameOutboxIsRefused) {
    COutbox first;
    ASSERT_TRUE(first.Open(Folder(), 1 << 20));
    COutbox second;
    EXPECT_FALSE(second.Open(Folder(), 1 << 20));
    EXPECT_EQ(second.Error(), EWOULDBLOCK);
    first.Close();
    EXPECT_TRUE(second.Open(Folder(), 1 << 20));
}

TEST_F(OutboxTest, AnOutboxWhereAFileStandsDoesNotOpen) {
    QFile file(Folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    COutbox box;
    EXPECT_FALSE(box.Open(Folder(), 1 << 20));
    EXPECT_NE(box.Error(), 0);
    EXPECT_EQ(box.Append("t", "x"), COutbox::AppendResult::Failed);
}

}  // namespace
}  // namespace lyr
