// The database going away under the store: PostgreSQL stopped, the SQLite file read-only, its
// disk full. A commit then fails as transient, writes nothing, and the same batch committed again
// once the database is back goes in once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "store/store_fixture.h"
#include "support/small_disk.h"

namespace lyr::test {
namespace {

constexpr qint64 kStart = 1772694489000;  // 2026-03-05T07:08:09Z
const QString kRunId = QStringLiteral("2026-03-05T07:08:09.000Z-0000abcd");

StoreBatch Readings(int from, int to) {
    StoreBatch batch;
    const StoreRunOwner owner{
        {kRunId, QStringLiteral("S1")}, QStringLiteral("A"), QStringLiteral("ZV-100")};
    for (int c = from; c <= to; ++c) {
        StoreReading r;
        r.Capture = c;
        r.TimeMs = kStart + c * 100LL;
        r.Value = c * 0.001;
        r.ValueText = QStringLiteral("+%1E-03").arg(c);
        r.Judgement = QStringLiteral("IN");
        EXPECT_TRUE(batch.AddReading(owner, r));
    }
    return batch;
}

qint64 StoredCount(IStoreEngine& store) {
    const auto runs = store.ListRuns({});
    EXPECT_TRUE(runs.Status.Ok()) << runs.Status.Message.toStdString();
    return runs.Rows.empty() ? 0 : runs.Rows.front().Readings;
}

// Distinct captures stored, checked for doubles: a run's readings read back in order.
qint64 DistinctCaptures(IStoreEngine& store) {
    const auto page = store.ReadRun({kRunId, QStringLiteral("S1")}, 0, 1000000);
    EXPECT_TRUE(page.Status.Ok()) << page.Status.Message.toStdString();
    int last = 0;
    for (const StoredReading& r : page.Rows) {
        EXPECT_GT(r.Capture, last);
        last = r.Capture;
    }
    return static_cast<qint64>(page.Rows.size());
}

class StoreWeatherTest : public testing::Test {
  protected:
    static void TearDownTestSuite() { StoreFixture::StopServer(); }
};

TEST_F(StoreWeatherTest, PostgresStoppedDuringABatchFailsTransientlyAndTheRetryStoresItOnce) {
    StoreFixture db;
    const QString problem = db.Prepare(Engine::Postgres);
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    auto store = db.MakeEngine();
    ASSERT_TRUE(store->Open().Ok());
    ASSERT_TRUE(store->Commit(Readings(1, 500)).Ok());

    const StoreBatch kept = Readings(400, 2600);  // overlaps what is stored
    StoreFixture::Server()->Stop();
    const StoreStatus away = store->Commit(kept);
    EXPECT_EQ(away.Result, StoreStatus::Outcome::Transient) << away.Message.toStdString();
    EXPECT_FALSE(away.Message.isEmpty());
    // Still away: the reconnection fails the same way.
    EXPECT_EQ(store->Commit(kept).Result, StoreStatus::Outcome::Transient);

    ASSERT_TRUE(StoreFixture::Server()->Start());
    const StoreStatus back = store->Commit(kept);
    ASSERT_TRUE(back.Ok()) << back.Message.toStdString();
    ASSERT_TRUE(store->Commit(kept).Ok());
    EXPECT_EQ(StoredCount(*store), 2600);
    EXPECT_EQ(DistinctCaptures(*store), 2600);
}

// A wrong password: the server's own words, and nothing else happens.
TEST_F(StoreWeatherTest, PostgresRefusesAWrongPasswordInItsOwnWords) {
    StoreFixture db;
    const QString problem = db.Prepare(Engine::Postgres);
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    auto store = MakeStoreEngine(db.Address(), "wrong");
    const StoreStatus opened = store->Open();
    EXPECT_FALSE(opened.Ok());
    EXPECT_TRUE(opened.Message.contains(QStringLiteral("password authentication failed")))
        << opened.Message.toStdString();
    EXPECT_FALSE(opened.Message.contains(QStringLiteral("wrong")));
}

// A store started on a file it may only read (restored from a backup, another user's): the
// commit fails as transient; once the file is writable again, the same batch goes in.
TEST_F(StoreWeatherTest, SqliteFileReadOnlyFailsTransientlyAndTheRetryWorks) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only files";
    StoreFixture db;
    ASSERT_TRUE(db.Prepare(Engine::Sqlite).isEmpty());
    {
        auto first = db.MakeEngine();
        ASSERT_TRUE(first->Open().Ok());
        ASSERT_TRUE(first->Commit(Readings(1, 10)).Ok());
    }
    const QByteArray path = QFile::encodeName(db.Address().Path);
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    auto store = db.MakeEngine();
    const StoreStatus opened = store->Open();
    EXPECT_EQ(opened.Result, StoreStatus::Outcome::Transient) << opened.Message.toStdString();
    const StoreBatch kept = Readings(5, 50);
    const StoreStatus refused = store->Commit(kept);
    EXPECT_EQ(refused.Result, StoreStatus::Outcome::Transient) << refused.Message.toStdString();
    EXPECT_TRUE(refused.Message.contains(QStringLiteral("read-only")))
        << refused.Message.toStdString();

    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    const StoreStatus retried = store->Commit(kept);
    ASSERT_TRUE(retried.Ok()) << retried.Message.toStdString();
    EXPECT_EQ(StoredCount(*store), 50);
    EXPECT_EQ(db.Scalar("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// The disk fills in the middle of a batch: the commit fails as transient and leaves the file
// whole; with room again, the same batch goes in once.
TEST_F(StoreWeatherTest, SqliteOnAFullDiskFailsTransientlyLeavesTheFileWholeAndTheRetryWorks) {
    // The store's file, its WAL and the WAL's index (32 KiB) need room to begin with.
    SmallDisk disk("1m");
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs of the test's own: " << disk.error;
    ASSERT_TRUE(QFile::remove(disk.FilePath(QStringLiteral("filler"))));
    StoreFixture db;
    ASSERT_TRUE(db.Prepare(Engine::Sqlite).isEmpty());
    auto store = MakeStoreEngine({StoreAddress::Engine::Sqlite,
                                  disk.FilePath(QStringLiteral("lab.sqlite")),
                                  {},
                                  {},
                                  5432,
                                  {},
                                  {}});
    const StoreStatus opened = store->Open();
    ASSERT_TRUE(opened.Ok()) << static_cast<int>(opened.Result) << opened.Message.toStdString();
    ASSERT_TRUE(store->Commit(Readings(1, 10)).Ok());
    // The rest of the disk taken.
    {
        const QByteArray filler = QFile::encodeName(disk.FilePath(QStringLiteral("filler")));
        const FileDescriptor fd(::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd.valid());
        const QByteArray block(1024, 'x');
        while (::write(fd.get(), block.constData(), block.size()) > 0) {
        }
    }
    const StoreBatch kept = Readings(5, 3000);
    const StoreStatus full = store->Commit(kept);
    EXPECT_EQ(full.Result, StoreStatus::Outcome::Transient) << full.Message.toStdString();
    EXPECT_TRUE(full.Message.contains(QStringLiteral("full"))) << full.Message.toStdString();

    ASSERT_TRUE(QFile::remove(disk.FilePath(QStringLiteral("filler"))));
    const StoreStatus retried = store->Commit(kept);
    ASSERT_TRUE(retried.Ok()) << retried.Message.toStdString();
    EXPECT_EQ(StoredCount(*store), 3000);
    EXPECT_EQ(DistinctCaptures(*store), 3000);
    store.reset();
    sqlite_ptr check;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(disk.FilePath(QStringLiteral("lab.sqlite")).toUtf8().constData(),
                              &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    check.reset(raw);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check.get(), "PRAGMA integrity_check", -1, &statement, nullptr),
              SQLITE_OK);
    const sqlite_stmt_ptr prepared(statement);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
}

// The readings table is the bulk of a store: a reading costs at most 60 bytes of the SQLite
// file, its key included (an added index or a wider row shows here first).
TEST(StoreSizeTest, ASqliteReadingTakesAtMostSixtyBytesOnDisk) {
    StoreFixture db;
    ASSERT_TRUE(db.Prepare(Engine::Sqlite).isEmpty());
    auto store = db.MakeEngine();
    ASSERT_TRUE(store->Open().Ok());
    const int before = static_cast<int>(QFileInfo(db.Address().Path).size());
    constexpr int kReadings = 100000;
    const StoreRunOwner owner{
        {kRunId, QStringLiteral("A12345")}, QStringLiteral("bench-1"), QStringLiteral("ZV-100")};
    for (int from = 1; from <= kReadings; from += 10000) {
        StoreBatch batch;
        for (int c = from; c < from + 10000; ++c) {
            StoreReading r;
            r.Capture = c;
            r.TimeMs = kStart + c * 10LL;
            r.Value = 1.2345 + c * 1e-7;
            r.ValueText = QStringLiteral("+%1E+00").arg(r.Value.value(), 0, 'f', 4);
            r.Judgement = c % 10 == 0 ? QStringLiteral("HI") : QStringLiteral("IN");
            ASSERT_TRUE(batch.AddReading(owner, r));
        }
        ASSERT_TRUE(store->Commit(batch).Ok());
    }
    store.reset();  // the last connection checkpoints the WAL into the file and removes it
    ASSERT_FALSE(QFileInfo::exists(db.Address().Path + QStringLiteral("-wal")));
    const double perReading =
        static_cast<double>(QFileInfo(db.Address().Path).size() - before) / kReadings;
    std::printf("SQLite: %.1f bytes per reading (goal <= 60)\n", perReading);
    EXPECT_LE(perReading, 60.0);
}

}  // namespace
}  // namespace lyr::test
