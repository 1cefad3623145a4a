/*
 * Tests the text log a CRecordView keeps during a run: OpenLogFile opens a path for appending,
 * WriteTextRecord turns the view's value, judge and temperature texts and the columns chosen in
 * its settings into one CRLF-ended line, and CloseLogFile ends the run. The fixture pins the
 * view's clock to one instant, counts its reads and keeps each log in a temporary folder, so every
 * expected line can be spelled out in full. Use must set the column flags, separator and decimal
 * mark before a run. Later tests cover failures: a character with no Latin-1 byte, a full disk, a
 * file size limit, a file taken away or locked by another process, a path that names no regular
 * file, and a kill during a run, several of them in forked children whose exit status carries the
 * result.
 */
#include "record/text_log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/small_disk.h"
#include "tests/record/run_in_child.h"

namespace lyr {
namespace {

// The one instant every date and time column shows; LogPath's file name spells the same instant.
const LocalTime kMay17 = {2024, 5, 17, 14, 3, 27};

// Flags for the optional columns only: the value column is written even when all of them are
// false, as the case with {} shows.
struct Columns {
    bool index = false;
    bool date = false;
    bool time = false;
    bool judge = false;
    bool temp = false;
};

class TextLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Counting reads lets the table test require exactly one clock read per line that shows a
        // date or a time, and none otherwise.
        view.m_clock = [this] {
            ++clockReads;
            return kMay17;
        };
        view.m_strValue = QStringLiteral("1.2345E-03");
        view.m_strJudge = QStringLiteral("IN");
        view.m_strTemperature = QStringLiteral("23.5");
    }

    QString LogPath() const { return dir.filePath(QStringLiteral("20240517140327.csv")); }

    // An unopenable or missing log reads as an empty array, so "nothing written" compares equal to
    // "".
    QByteArray ReadLog() const {
        QFile f(LogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Use(const Columns& c, int separator, int decimal) {
        CSettingData& s = view.m_settings;
        s.SaveDataIndex = c.index;
        s.SaveDate = c.date;
        s.SaveTime = c.time;
        s.SaveJudge = c.judge;
        s.SaveTemp = c.temp;
        s.Separator = separator;
        s.Decimal = decimal;
    }

    QTemporaryDir dir;
    CRecordView view;
    int clockReads = 0;
};

TEST_F(TextLogTest, LineHoldsTheChosenColumnsWithSeparatorAndDecimalMark) {
    struct Case {
        Columns columns;
        int separator;
        int decimal;
        const char* value;
        const char* judge;
        const char* temperature;
        const char* line;
    } const cases[] = {
        {{true, true, true, true, false},
         0,
         0,
         "1.2345E-03",
         "IN",
         "23.5",
         "1,2024-05-17,14:03:27,1.2345E-03,IN"},
        {{true, true, true, true, true},
         1,
         1,
         "1.2345E-03",
         "IN",
         "23.5",
         "1;2024-05-17;14:03:27;1,2345E-03;IN;23,5"},
        {{false, false, true, false, true},
         3,
         0,
         "1.2345E-03",
         "IN",
         "23.5",
         "14:03:27 1.2345E-03 23.5"},
        {{}, 2, 0, "1.2345E-03", "IN", "23.5", "1.2345E-03"},
        // Decimal comma changes value and temperature only, and is not reconciled with
        // separator 0.
        {{true, true, true, false, true},
         0,
         1,
         "1.5",
         "HI",
         "20.25",
         "1,2024-05-17,14:03:27,1,5,20,25"},
        {{false, false, false, false, true}, 2, 0, "1.5", "HI", "20.25", "1.5\t20.25"},
        // Empty texts keep their fields, so the columns stay aligned.
        {{true, false, false, true, true}, 0, 0, "", "", "", "1,,,"},
        {{false, false, false, true, true}, 1, 0, "9.9", "", "", "9.9;;"},
        // Every separator other than 0, 1 and 3 acts as TAB.
        {{true, false, false, true, false}, 7, 0, "1.5", "LO", "", "1\t1.5\tLO"},
        {{true, false, false, true, false}, -1, 0, "1.5", "LO", "", "1\t1.5\tLO"},
        // Decimal values other than 1 keep the period.
        {{false, false, false, false, true}, 3, 2, "1.5", "", "2.5", "1.5 2.5"},
        // A TAB or the separator inside a meter's text stays in its column, as '_'; other
        // separators' characters are kept.
        {{true, false, false, true, true},
         0,
         0,
         "1.0E-03",
         "I\tN,X",
         "23,5",
         "1,1.0E-03,I_N_X,23_5"},
        {{true, false, false, true, false}, 2, 0, "1.0\tE-03", "IN", "", "1\t1.0_E-03\tIN"},
        {{true, false, false, true, false}, 1, 0, "1;0", "IN,HI", "", "1;1_0;IN,HI"},
        {{true, false, false, true, false}, 3, 0, "1.0 E-03", "I\tN", "", "1 1.0_E-03 I_N"},
    };
    // Runs append, so each case deletes the log first; on the first pass there is no file, which
    // the second half of the check accepts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(QFile::remove(LogPath()) || !QFile::exists(LogPath()));
        Use(c.columns, c.separator, c.decimal);
        view.m_strValue = QString::fromUtf8(c.value);
        view.m_strJudge = QString::fromUtf8(c.judge);
        view.m_strTemperature = QString::fromUtf8(c.temperature);
        clockReads = 0;
        ASSERT_TRUE(view.OpenLogFile(LogPath()));
        EXPECT_TRUE(view.WriteTextRecord(0));
        view.CloseLogFile();
        // Each record ends in CR LF whatever separator is chosen.
        EXPECT_EQ(ReadLog(), QByteArray(c.line) + "\r\n");
        EXPECT_EQ(clockReads, c.columns.date || c.columns.time ? 1 : 0);
    }
}

TEST_F(TextLogTest, ReadingNumberIsShownPlusOne) {
    Use({true, false, false, false, false}, 0, 0);
    ASSERT_TRUE(view.OpenLogFile(LogPath()));
    // Index 2147483647 must print as 2147483648, so adding one to the shown number does not wrap
    // in int.
    for (const int index : {0, 1, 41, 2147483647}) EXPECT_TRUE(view.WriteTextRecord(index));
    view.CloseLogFile();
    EXPECT_EQ(ReadLog(), QByteArray("1,1.2345E-03\r\n2,1.2345E-03\r\n42,1.2345E-03\r\n"
                                    "2147483648,1.2345E-03\r\n"));
}

// Separator 0 gives commas, 1 semicolons, 3 spaces; 2 and any other value keep the TAB. Decimal
// mark 1 turns every period into a comma, not just the first.
TEST(SeparatorTest, ReplacesEveryTabByTheChosenCharacter) {
    const QString line = QStringLiteral("a\tb\t\tc\n");
    EXPECT_EQ(ApplySeparator(line, 0), QStringLiteral("a,b,,c\n"));
    EXPECT_EQ(ApplySeparator(line, 1), QStringLiteral("a;b;;c\n"));
    EXPECT_EQ(ApplySeparator(line, 2), line);
    EXPECT_EQ(ApplySeparator(line, 3), QStringLiteral("a b  c\n"));
    EXPECT_EQ(ApplySeparator(line, 4), line);
    EXPECT_EQ(ApplyDecimalPoint(QStringLiteral("1.2.3"), 1), QStringLiteral("1,2,3"));
    EXPECT_EQ(ApplyDecimalPoint(QStringLiteral("1.2.3"), 0), QStringLiteral("1.2.3"));
}

// With no log open a record counts as written, and no file is created.
TEST_F(TextLogTest, WithoutOpenFileTheRecordSucceedsAndWritesNothing) {
    EXPECT_TRUE(view.WriteTextRecord(0));
    EXPECT_FALSE(QFile::exists(LogPath()));
}

// The line written before the first run must survive both runs, and each run numbers its lines
// from 1 again.
TEST_F(TextLogTest, RunsAppendToTheFileAndNeverTruncateIt) {
    {
        QFile f(LogPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\r\n");
    }
    Use({true, false, false, false, false}, 0, 0);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(view.OpenLogFile(LogPath()));
        EXPECT_TRUE(view.WriteTextRecord(0));
        EXPECT_TRUE(view.WriteTextRecord(1));
        view.CloseLogFile();
        // Closing clears the file pointer, so the next open starts from scratch.
        EXPECT_FALSE(view.m_pLogFile);
    }
    EXPECT_EQ(ReadLog(), QByteArray("earlier\r\n1,1.2345E-03\r\n2,1.2345E-03\r\n"
                                    "1,1.2345E-03\r\n2,1.2345E-03\r\n"));
}

TEST_F(TextLogTest, CharacterAboveLatin1FailsTheWriteAndKeepsEarlierLines) {
    Use({}, 0, 0);
    ASSERT_TRUE(view.OpenLogFile(LogPath()));
    // The test expects text encoded as Latin-1: U+00B5 fits in one byte.
    view.m_strValue = QStringLiteral("12.5\u00b5");  // micro sign: one byte, 0xB5
    EXPECT_TRUE(view.WriteTextRecord(0));
    view.m_strValue = QStringLiteral("12.5\u03a9");  // Greek omega: no byte for it
    // U+03A9 has no Latin-1 byte, so the write fails and no part of that line reaches the file.
    EXPECT_FALSE(view.WriteTextRecord(1));
    view.CloseLogFile();
    EXPECT_EQ(ReadLog(), QByteArray("12.5\xB5\r\n"));
}

TEST_F(TextLogTest, FullDiskFailsTheWrite) {
    test::SmallDisk disk;
    // Skipped rather than failed when no small disk of its own can be mounted.
    if (!disk.mounted) GTEST_SKIP() << "no tmpfs of the test's own: " << disk.error;
    Use({true, true, true, true, true}, 0, 0);
    ASSERT_TRUE(view.OpenLogFile(disk.FilePath(QStringLiteral("log.csv"))));
    bool failed = false;
    // The cap of 100000 lines ends the loop even if the disk never fills.
    for (int index = 0; index < 100000 && !failed; ++index) failed = !view.WriteTextRecord(index);
    EXPECT_TRUE(failed);
    view.CloseLogFile();
}

// A path that names no regular file is refused at once: a FIFO would hold the open until a
// reader comes, and a device is no log.
TEST_F(TextLogTest, OpenRefusesFifosAndDevicesWithoutBlocking) {
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    // The FIFO is made by raw path, so the Qt name is encoded to the local file name form first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/null"), QStringLiteral("/dev/full")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(test::RunInChild([&] { return !view.OpenLogFile(path) && !view.m_pLogFile; }), 0);
    }
}

TEST_F(TextLogTest, WriteFailureLosesOnlyThatLineAndKeepsEarlierLinesWhole) {
    Use({true, false, false, false, false}, 0, 0);
    // "n,1.2345E-03\r\n" is 14 bytes for n < 10; the limit falls inside the fourth line.
    constexpr rlim_t kLimit = 3 * 14 + 5;
    // The size limit is set in a child, so it never applies to the test process itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
        const rlimit limit{kLimit, kLimit};
        // Exit codes 100 and 101 lie outside 0 to 9, the range the line count can take.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        if (!view.OpenLogFile(LogPath())) ::_exit(101);
        int written = 0;
        while (written < 9 && view.WriteTextRecord(written)) ++written;
        ::_exit(written);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Three lines written and the fourth refused: the file must hold those three whole, with no
    // partial fourth.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadLog(), QByteArray("1,1.2345E-03\r\n2,1.2345E-03\r\n3,1.2345E-03\r\n"));
}

TEST_F(TextLogTest, OpenFailsWhenTheFolderIsMissing) {
    EXPECT_FALSE(view.OpenLogFile(dir.filePath(QStringLiteral("no/such/folder/log.csv"))));
    EXPECT_FALSE(view.m_pLogFile);
}

// A log taken from under a run: the next line fails with ESTALE and goes nowhere, neither into
// the unlinked file nor into whatever now stands at the path.
TEST_F(TextLogTest, LogNoLongerAtItsPathFailsTheNextLineWithItsCause) {
    // Each case removes the log from its path in a different way while the view still holds it
    // open.
    struct Case {
        const char* name;
        // Takes the log away from `path` (in `folder`); false when that could not be done.
        bool (*takeAway)(const QString& path, const QString& folder);
        bool fileAtPathAfter;  // something else stands at the path afterwards
    } const cases[] = {
        {"deleted", [](const QString& p, const QString&) { return QFile::remove(p); }, false},
        {"renamed away",
         [](const QString& p, const QString& d) { return QFile::rename(p, d + "/moved.csv"); },
         false},
        {"replaced by another file",
         [](const QString& p, const QString& d) {
             QFile other(d + "/other.csv");
             // The replacement is written under another name and then renamed over the path, so
             // the path never stands empty.
             if (!other.open(QIODevice::WriteOnly) || other.write("other\r\n") != 7) return false;
             other.close();
             return ::rename(QFile::encodeName(other.fileName()).constData(),
                             QFile::encodeName(p).constData()) == 0;
         },
         true},
        {"path unlinked, another link kept",
         [](const QString& p, const QString& d) {
             // A hard link keeps the file itself alive after its path is removed, so only the
             // path, not the data, is gone.
             return ::link(QFile::encodeName(p).constData(),
                           QFile::encodeName(d + "/kept.csv").constData()) == 0 &&
                    QFile::remove(p);
         },
         false},
    };
    Use({true, false, false, false, false}, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("run.csv"));
        ASSERT_TRUE(view.OpenLogFile(path));
        ASSERT_TRUE(view.WriteTextRecord(0));
        ASSERT_TRUE(c.takeAway(path, folder.path()));

        // Cleared so that no errno value from an earlier step carries into this write.
        errno = 0;
        EXPECT_FALSE(view.WriteTextRecord(1));
        // ESTALE is the reported cause in every case, whether the file is gone, moved or replaced.
        EXPECT_EQ(view.m_nFileError, ESTALE);
        view.CloseLogFile();
        QFile atPath(path);
        EXPECT_EQ(atPath.exists(), c.fileAtPathAfter);
        // The file now at the path must still hold only its own line, untouched by the failed
        // write.
        if (c.fileAtPathAfter) {
            ASSERT_TRUE(atPath.open(QIODevice::ReadOnly));
            EXPECT_EQ(atPath.readAll(), QByteArray("other\r\n"));
        }
    }
}

// The file reached through a symbolic link, or under a relative path, is still the same file.
TEST_F(TextLogTest, LogOpenedThroughALinkOrARelativePathTakesEveryLine) {
    Use({true, false, false, false, false}, 0, 0);
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    // The log is reached through a symbolic link; lines must land in the file the link points to.
    ASSERT_TRUE(QFile::link(LogPath(), link));
    ASSERT_TRUE(view.OpenLogFile(link));
    EXPECT_TRUE(view.WriteTextRecord(0));
    EXPECT_TRUE(view.WriteTextRecord(1));
    view.CloseLogFile();

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A relative name, resolved against the process's current folder at open time.
    const bool opened = view.OpenLogFile(QStringLiteral("20240517140327.csv"));
    // The run goes on wherever the process's folder goes.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const bool written = opened && view.WriteTextRecord(2);
    view.CloseLogFile();
    // Restored before any expectation runs, so a failure leaves no other test in the temporary
    // folder.
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_TRUE(written);
    // Lines from both opens sit in one file, numbered from the indexes 0, 1 and 2.
    EXPECT_EQ(ReadLog(), QByteArray("1,1.2345E-03\r\n2,1.2345E-03\r\n3,1.2345E-03\r\n"));
}

// Holds `path` locked in a child process until the returned pipe end is closed.
pid_t HoldLockedInChild(const QString& path, bool recordLock, int* release) {
    // The ready pipe carries 'L' when the child holds the lock and 'E' when it does not; the hold
    // pipe keeps the child waiting.
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
        bool locked = fd >= 0;
        if (locked && recordLock) {
            // A zeroed flock with SEEK_SET has start 0 and length 0, which POSIX reads as the
            // whole file.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            locked = ::fcntl(fd, F_SETLK, &whole) == 0;
        } else if (locked) {
            locked = ::flock(fd, LOCK_EX) == 0;
        }
        const char answer = locked ? 'L' : 'E';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &answer, 1);
        char c;
        n = ::read(hold[0], &c, 1);  // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char answer = 'E';
    // A short read, such as the child dying before it answers, counts as no lock.
    if (::read(ready[0], &answer, 1) != 1 || answer != 'L') answer = 'E';
    ::close(ready[0]);
    *release = hold[1];
    // -1 means no lock is held, including when fork itself failed and only the parent is left to
    // read.
    return answer == 'L' ? child : -1;
}

// Both lock kinds held by another process must make the open fail and leave no file pointer.
TEST_F(TextLogTest, FileLockedByAnotherProcessFailsToOpenUntilReleased) {
    for (const bool recordLock : {false, true}) {
        SCOPED_TRACE(recordLock ? "fcntl lock" : "flock");
        int release = -1;
        const pid_t holder = HoldLockedInChild(LogPath(), recordLock, &release);
        ASSERT_GT(holder, 0);
        EXPECT_FALSE(view.OpenLogFile(LogPath()));
        EXPECT_FALSE(view.m_pLogFile);
        ::close(release);
        int status = 0;
        // The lock goes away with the child, so waiting for its exit comes before the open that
        // must succeed.
        ASSERT_EQ(::waitpid(holder, &status, 0), holder);
        EXPECT_TRUE(view.OpenLogFile(LogPath()));
        view.CloseLogFile();
    }
}

// A second view in the same process is refused too while the first has the file open.
TEST_F(TextLogTest, SecondOpenOfTheSameFileFailsWhileTheFirstHoldsIt) {
    ASSERT_TRUE(view.OpenLogFile(LogPath()));
    CRecordView other;
    EXPECT_FALSE(other.OpenLogFile(LogPath()));
    view.CloseLogFile();
    EXPECT_TRUE(other.OpenLogFile(LogPath()));
}

// Every line acknowledged before the kill must be in the file, so WriteTextRecord cannot leave it
// buffered in the process.
TEST_F(TextLogTest, LinesWrittenBeforeAKillAreInTheFile) {
    Use({true, false, false, false, false}, 0, 0);
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        if (!view.OpenLogFile(LogPath())) ::_exit(1);
        // Acknowledge each line once WriteTextRecord has returned, then go on until killed.
        for (int i = 0;; ++i) {
            if (!view.WriteTextRecord(i)) ::_exit(2);
            const char ack = 'w';
            if (::write(acks[1], &ack, 1) != 1) ::_exit(3);
        }
    }
    ::close(acks[1]);
    int acknowledged = 0;
    char buffer[64];
    // Each acknowledgement is one byte, so the bytes read count the finished lines.
    while (acknowledged < 500) {
        const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
        if (n <= 0) break;
        acknowledged += static_cast<int>(n);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Acknowledgements already in the pipe at the kill are counted too; the read returns 0 once
    // the child's end closes at its death.
    for (ssize_t n; (n = ::read(acks[0], buffer, sizeof buffer)) > 0;) {
        acknowledged += static_cast<int>(n);
    }
    ::close(acks[0]);
    ASSERT_GE(acknowledged, 500);

    const QList<QByteArray> lines = ReadLog().split('\n');
    // The file may hold more lines than were acknowledged, since a line can be written just before
    // the kill lands.
    ASSERT_GE(lines.size(), acknowledged);
    for (int i = 0; i < acknowledged; ++i) {
        // Splitting on '\n' leaves the '\r' of CR LF at the end of each piece.
        ASSERT_EQ(lines.at(i), QByteArray::number(i + 1) + ",1.2345E-03\r") << "line " << i + 1;
    }
}

}  // namespace
}  // namespace lyr
