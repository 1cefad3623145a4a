#include "publish/outbox.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "publish/outbox_takeover.h"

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

// A cursor is never above every record of its file: the file is emptied when its last record is
// acknowledged, and later records go on above the cursor. One that is (a file put back, a cursor
// edited or another outbox's) is not trusted: the records are handed out again and that is told,
// and the cursor is replaced at once, so that records appended later cannot rise past it and
// leave the old ones below a cursor that a crash kept.
TEST_F(OutboxTest, ACursorAboveEveryRecordSendsTheBacklogAgainAndSaysSo) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        AppendRange(box, 1, 3);
    }
    QFile cursor(Folder() + QLatin1Char('/') + COutbox::CursorFileName());
    ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
    cursor.write("999\n");
    cursor.close();
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        EXPECT_TRUE(box.CursorDistrusted());
        EXPECT_EQ(box.Waiting(), 3);
        AppendRange(box, 4, 4);
        EXPECT_EQ(Payloads(box.Next(10)), Range(1, 4));
        // A crash: nothing acknowledged, nothing closed.
        const QString crashed = dir.filePath(QStringLiteral("crashed"));
        ASSERT_TRUE(QDir().mkpath(crashed));
        for (const QString& name : {COutbox::LogFileName(), COutbox::CursorFileName()})
            ASSERT_TRUE(
                QFile::copy(Folder() + QLatin1Char('/') + name, crashed + QLatin1Char('/') + name));
        COutbox after;
        ASSERT_TRUE(after.Open(crashed, 1 << 20));
        EXPECT_FALSE(after.CursorDistrusted());
        EXPECT_EQ(Payloads(after.Next(10)), Range(1, 4));
    }
    // A cursor equal to the last record is a crash between its acknowledgement and the emptying.
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        const auto sent = box.Next(10);
        ASSERT_TRUE(box.Acknowledge(sent.back().Seq));
    }
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_FALSE(box.CursorDistrusted());
    EXPECT_EQ(box.Waiting(), 0);
}

// A run's set-up waits in the outbox among the readings, to be retained at the broker; it keeps
// its place and its mark across a reopen and is counted apart from the readings.
TEST_F(OutboxTest, ARecordToBeRetainedKeepsItsMarkAndIsCountedApart) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        ASSERT_EQ(box.Append("b/run", "{\"run_id\":\"r\"}", true), COutbox::AppendResult::Appended);
        AppendRange(box, 1, 2);
        EXPECT_EQ(box.Waiting(), 3);
        EXPECT_EQ(box.WaitingRetained(), 1);
    }
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    EXPECT_EQ(box.WaitingRetained(), 1);
    const auto records = box.Next(10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].Retained);
    EXPECT_EQ(records[0].Topic, "b/run");
    EXPECT_FALSE(records[1].Retained);
    ASSERT_TRUE(box.Acknowledge(records[0].Seq));
    EXPECT_EQ(box.WaitingRetained(), 0);
    EXPECT_EQ(box.Waiting(), 2);
}

// A file size limit (ulimit -f) refuses the write that would pass it with EFBIG once SIGXFSZ is
// ignored, as the programs ignore it: that is a full outbox, whose room comes back as the broker
// takes records, and the part of the record that was written goes again.
TEST_F(OutboxTest, AFileSizeLimitIsAFullOutboxWithoutATornRecord) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    COutbox box;
    ASSERT_TRUE(box.Open(Folder(), 1 << 20));
    rlimit limit = before;
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    int appended = 0;
    COutbox::AppendResult result = COutbox::AppendResult::Appended;
    while (appended < 100 &&
           (result = box.Append("t", "0123456789")) == COutbox::AppendResult::Appended)
        ++appended;
    const int error = box.Error();
    const qint64 size = QFile(LogPath()).size();
    const auto sent = box.Next(100);
    const bool acknowledged = !sent.empty() && box.Acknowledge(sent.back().Seq);
    const COutbox::AppendResult again = box.Append("t", "again");
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, COutbox::AppendResult::Full);
    EXPECT_EQ(error, EFBIG);
    EXPECT_GT(appended, 3);
    EXPECT_EQ(size, appended * 15) << "whole records only (\"1\\tt\\t0123456789\\n\" each)";
    EXPECT_EQ(static_cast<int>(sent.size()), appended);
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(again, COutbox::AppendResult::Appended);
}

// Readings the outbox refused are counted in a file of its own: the next program takes the figure
// over (to tell it) and the one after finds nothing left to tell.
TEST_F(OutboxTest, RefusedReadingsAreCountedForTheNextProgramOnce) {
    {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        for (int i = 0; i < 3; ++i) box.CountUnpublished();
        EXPECT_EQ(box.Unpublished(), 3);
        EXPECT_EQ(box.EarlierUnpublished(), 0);
        // No close: a program killed keeps its figure too.
        const QString crashed = dir.filePath(QStringLiteral("crashed"));
        ASSERT_TRUE(QDir().mkpath(crashed));
        ASSERT_TRUE(QFile::copy(Folder() + "/" + COutbox::UnpublishedFileName(),
                                crashed + "/" + COutbox::UnpublishedFileName()));
        COutbox after;
        ASSERT_TRUE(after.Open(crashed, 1 << 20));
        EXPECT_EQ(after.EarlierUnpublished(), 3);
    }
    for (const qint64 told : {3, 0}) {
        COutbox box;
        ASSERT_TRUE(box.Open(Folder(), 1 << 20));
        EXPECT_EQ(box.EarlierUnpublished(), told);
        EXPECT_EQ(box.Unpublished(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The folder and its files are the user's alone, and no link is ever followed: with the outbox
// in a folder others can write to, another user's link must never make the logger write into a
// file the link points at.

class OutboxTrustTest : public OutboxTest {
  protected:
    // A file the outbox must never touch, mode 0600.
    QString Victim() {
        const QString path = dir.filePath(QStringLiteral("victim"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
        f.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    static QByteArray Content(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    static void Link(const QString& target, const QString& link) {
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
    }
    static void Mode(const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
};

TEST_F(OutboxTrustTest, AFolderOrFileOthersCouldHavePutThereIsRefusedAndNamed) {
    struct Paths {
        QString root, folder, log, victim;
    };
    struct Case {
        const char* name;
        std::function<void(const Paths&)> prepare;
        COutbox::Refusal refusal;
        const char* named;  // what ErrorPath names, under the outbox; empty: the folder
        unsigned mode;      // ErrorMode
    };
    const auto privateFolder = [](const Paths& p) {
        ASSERT_TRUE(QDir().mkpath(p.folder));
        Mode(p.folder, 0700);
    };
    const auto linkIn = [privateFolder](const char* file) {
        return [privateFolder, file](const Paths& p) {
            privateFolder(p);
            Link(p.victim, p.folder + QLatin1Char('/') + QLatin1String(file));
        };
    };
    const Case cases[] = {
        {"the folder a link to another",
         [](const Paths& p) {
             const QString elsewhere = p.root + QStringLiteral("/elsewhere");
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             Mode(elsewhere, 0700);
             Link(elsewhere, p.folder);
         },
         COutbox::Refusal::SymbolicLink, "", 0},
        {"the folder writable by all (1777)",
         [](const Paths& p) {
             ASSERT_TRUE(QDir().mkpath(p.folder));
             Mode(p.folder, 01777);
         },
         COutbox::Refusal::WritableByOthers, "", 01777},
        {"outbox.log a link", linkIn("outbox.log"), COutbox::Refusal::SymbolicLink, "outbox.log",
         0},
        {"outbox.cursor a link", linkIn("outbox.cursor"), COutbox::Refusal::SymbolicLink,
         "outbox.cursor", 0},
        {"outbox.lock a link", linkIn("outbox.lock"), COutbox::Refusal::SymbolicLink, "outbox.lock",
         0},
        {"outbox.unpublished a link", linkIn("outbox.unpublished"), COutbox::Refusal::SymbolicLink,
         "outbox.unpublished", 0},
        {"outbox.log writable by others",
         [privateFolder](const Paths& p) {
             privateFolder(p);
             QFile f(p.log);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             Mode(p.log, 0666);
         },
         COutbox::Refusal::WritableByOthers, "outbox.log", 0666},
        {"outbox.log a folder",
         [privateFolder](const Paths& p) {
             privateFolder(p);
             ASSERT_TRUE(QDir().mkpath(p.log));
         },
         COutbox::Refusal::WrongKind, "outbox.log", S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        const QString victim = Victim();
        c.prepare(Paths{dir.path(), Folder(), LogPath(), victim});
        COutbox box;
        EXPECT_FALSE(box.Open(Folder(), 1 << 20));
        EXPECT_EQ(box.Refused(), c.refusal);
        const QString named =
            *c.named ? Folder() + QLatin1Char('/') + QLatin1String(c.named) : Folder();
        EXPECT_EQ(box.ErrorPath(), named);
        EXPECT_EQ(box.ErrorMode(), c.mode);
        EXPECT_FALSE(box.IsOpen());
        EXPECT_EQ(Content(victim), "precious\n");
    }
}

// A bench folder an earlier version made under a umask of 002 is writable by the user's own
// group: it is made private and used; writable by a group of others, it is refused.
TEST_F(OutboxTrustTest, AFolderWritableByTheUsersOwnGroupIsMadePrivateAndOneOfOthersRefused) {
    const QString folder = Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    Mode(folder, 0775);
    {
        COutbox box;
        ASSERT_TRUE(box.Open(folder, 1 << 20)) << box.ErrorPath().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);
    }
    if (::geteuid() != 0) return;  // only root can give the folder to a group of others
    const gid_t others = ::getegid() + 4711;
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), ::geteuid(), others), 0);
    Mode(folder, 0775);
    COutbox box;
    EXPECT_FALSE(box.Open(folder, 1 << 20));
    EXPECT_EQ(box.Refused(), COutbox::Refusal::WritableByOthers);
    EXPECT_EQ(box.ErrorMode(), 0775u);
}

// The outbox made in a folder all may write to (sticky, as /tmp) is the user's alone; a link
// put in place of the temporary files the cursor and a compaction are written to is removed, not
// written through.
TEST_F(OutboxTrustTest, InAFolderAllMayWriteToTheOutboxIsMadePrivateAndWritesThroughNoLink) {
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    Mode(shared, 01777);
    const QString folder = shared + QStringLiteral("/benchX");
    const QString victim = Victim();
    COutbox box;
    ASSERT_TRUE(box.Open(folder, 4000));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    Link(victim, folder + QStringLiteral("/outbox.cursor.tmp"));
    Link(victim, folder + QStringLiteral("/outbox.log.tmp"));
    AppendRange(box, 1, 60, QByteArray(50, 'x'));
    const auto sent = box.Next(58);
    ASSERT_TRUE(box.Acknowledge(sent[55].Seq));  // writes the cursor and compacts
    box.Close();
    EXPECT_EQ(Content(victim), "precious\n");
    ASSERT_TRUE(box.Open(folder, 4000));
    EXPECT_EQ(Payloads(box.Next(10)), Range(57, 60));
}

// Another user's outbox folder, or a file of another user in ours: only root can make them.
TEST_F(OutboxTrustTest, AFolderOrFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "a file" : "the folder");
        QDir(Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Folder()));
        Mode(Folder(), 0700);
        QString owned = Folder();
        if (file) {
            owned = LogPath();
            QFile f(owned);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            Mode(owned, 0600);
        }
        ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), 65534, 65534), 0);
        COutbox box;
        EXPECT_FALSE(box.Open(Folder(), 1 << 20));
        EXPECT_EQ(box.Refused(), COutbox::Refusal::OtherOwner);
        EXPECT_EQ(box.ErrorPath(), owned);
    }
}

// ---------------------------------------------------------------------------------------------
// A meter that came back on another port: what its runs left in the outbox of the old port's
// bench moves into the new bench's outbox, in order, with its topics.

class OutboxTakeOverTest : public OutboxTest {
  protected:
    QString Bench(const char* name) const { return dir.filePath(QLatin1String(name)); }
    static QByteArray ReadingTopic(const char* bench, const char* serial) {
        return QByteArray("lyrlogger/") + bench + '/' + serial + "/reading";
    }
    static QByteArray RunOf(const char* serial) {
        return QJsonDocument(QJsonObject{{"run_id", "r"}, {"serial", serial}})
            .toJson(QJsonDocument::Compact);
    }
};

TEST_F(OutboxTakeOverTest, TheMetersWaitingRecordsMoveInOrderAndTheRestIsCounted) {
    {
        COutbox old;  // the meter's earlier bench: its run's set-up, then readings
        ASSERT_TRUE(old.Open(Bench("host-ttyUSB0"), 1 << 20));
        ASSERT_EQ(old.Append("lyrlogger/host-ttyUSB0/run", RunOf("S1"), true),
                  COutbox::AppendResult::Appended);
        AppendRange(old, 1, 5, ReadingTopic("host-ttyUSB0", "S1"));
        COutbox mixed;  // the meter's reading, then another meter's, then the meter's again
        ASSERT_TRUE(mixed.Open(Bench("host-ttyUSB2"), 1 << 20));
        AppendRange(mixed, 6, 6, ReadingTopic("host-ttyUSB2", "S1"));
        AppendRange(mixed, 7, 7, ReadingTopic("host-ttyUSB2", "S2"));
        AppendRange(mixed, 8, 8, ReadingTopic("host-ttyUSB2", "S1"));
        COutbox other;  // another meter's only
        ASSERT_TRUE(other.Open(Bench("host-ttyUSB3"), 1 << 20));
        AppendRange(other, 9, 9, ReadingTopic("host-ttyUSB3", "S2"));
    }
    COutbox held;  // a running logger's: not touched
    ASSERT_TRUE(held.Open(Bench("host-ttyUSB4"), 1 << 20));
    AppendRange(held, 10, 10, ReadingTopic("host-ttyUSB4", "S1"));

    COutbox into;
    ASSERT_TRUE(into.Open(Bench("host-ttyUSB1"), 1 << 20));
    AppendRange(into, 0, 0, ReadingTopic("host-ttyUSB1", "S1"));
    // The other outboxes are taken in the order of their names.
    const std::vector<StrandedReadings> found = TakeOverStranded(into, dir.path(), "S1");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Folder, Bench("host-ttyUSB0"));
    EXPECT_EQ(found[0].Moved, 5);
    EXPECT_EQ(found[0].Left, 0);
    EXPECT_EQ(found[1].Folder, Bench("host-ttyUSB2"));
    EXPECT_EQ(found[1].Moved, 1);
    EXPECT_EQ(found[1].Left, 1);

    EXPECT_EQ(into.Waiting(), 8);  // its own, the set-up, 5 + 1 readings
    EXPECT_EQ(into.WaitingRetained(), 1);
    const auto records = into.Next(20);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[1].Payload, RunOf("S1"));
    EXPECT_TRUE(records[1].Retained);
    EXPECT_EQ(records[2].Topic, ReadingTopic("host-ttyUSB0", "S1"));
    EXPECT_EQ(records[7].Topic, ReadingTopic("host-ttyUSB2", "S1"));
    QList<QByteArray> payloads = Payloads(records);
    payloads.removeAt(1);
    EXPECT_EQ(payloads, Range(0, 6));

    // What moved is acknowledged where it was; what could not stays, in order.
    COutbox old;
    ASSERT_TRUE(old.Open(Bench("host-ttyUSB0"), 1 << 20));
    EXPECT_EQ(old.Waiting(), 0);
    COutbox mixed;
    ASSERT_TRUE(mixed.Open(Bench("host-ttyUSB2"), 1 << 20));
    EXPECT_EQ(Payloads(mixed.Next(10)), Range(7, 8));
    COutbox other;
    ASSERT_TRUE(other.Open(Bench("host-ttyUSB3"), 1 << 20));
    EXPECT_EQ(other.Waiting(), 1);
    EXPECT_EQ(held.Waiting(), 1);
}

}  // namespace
}  // namespace lyr
