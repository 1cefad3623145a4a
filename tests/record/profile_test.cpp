/*
 * Tests CIniProfile, which reads and writes keys of an INI file by section. An edit changes only
 * the one key's line and keeps the bytes of every other line. Section and key names match without
 * regard to case. A write replaces the whole file, following a symbolic link and keeping the owner
 * and mode, but rewrites the file in place when its folder cannot take a new file. A profile can
 * be loaded once and then read from memory. Writes can be collected between BeginUpdate and
 * CommitUpdate or DiscardUpdate, and they reach the file only at the commit.
 */
#include "record/profile.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/settings_file_fixture.h"
#include "tests/record/run_in_child.h"

namespace lyr {
namespace {

using ProfileTest = test::SettingsFileTest;

// `before` is the file's bytes before the write, where a null array means there is no file at all.
// `after` is the exact byte content expected once the write is done.
struct EditCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

class ProfileEditTest : public ProfileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProfileEditTest, WriteChangesOnlyTheKeyAndKeepsEveryOtherLine) {
    const EditCase& c = GetParam();
    // Only a non-null `before` writes the file, so QByteArray() in AbsentFileIsCreated leaves the
    // path without a file for the write to create.
    if (!c.before.isNull()) WriteFile(c.before);
    CIniProfile profile(FilePath());
    ASSERT_TRUE(profile.WriteProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                           QString::fromUtf8(c.value)));
    EXPECT_EQ(ReadFile(), c.after);
    // Reading the value back confirms that the line the write changed is the one a read finds.
    EXPECT_EQ(profile.GetProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.value));
}

// The replaced key keeps the file's spelling, here "comno", but loses the blanks around '='. A
// missing key goes before the blank line that ends its section. An unterminated last line gets a
// line break before anything is appended. In MixedLineEndsEachStay the added line ends in "\n"
// although the line before it ends in "\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEditTest,
    ::testing::Values(
        EditCase{"AbsentFileIsCreated", QByteArray(), "COMM", "ComNo", "ttyUSB0",
                 "[COMM]\nComNo=ttyUSB0\n"},
        EditCase{"KeyReplacedInPlaceKeepingItsSpelling",
                 "; settings\n[comm]\ncomno = COM3\nBaudRate=9600\n", "COMM", "ComNo", "ttyUSB0",
                 "; settings\n[comm]\ncomno=ttyUSB0\nBaudRate=9600\n"},
        EditCase{"MissingKeyGoesAfterTheLastKeyOfItsSection",
                 "[COMM]\nComNo=a\n\n[SAVE]\nSaveDate=1\n", "comm", "BaudRate", "19200",
                 "[COMM]\nComNo=a\nBaudRate=19200\n\n[SAVE]\nSaveDate=1\n"},
        EditCase{"MissingKeyOfEmptySectionGoesUnderItsHeader", "[COMM]\n[SAVE]\nSaveDate=1\n",
                 "COMM", "ComNo", "x", "[COMM]\nComNo=x\n[SAVE]\nSaveDate=1\n"},
        EditCase{"MissingSectionGoesAtTheEnd", "[COMM]\nComNo=a", "FILTER", "FilterTime", "100",
                 "[COMM]\nComNo=a\n[FILTER]\nFilterTime=100\n"},
        EditCase{"CommentsAndUnknownKeysStay",
                 "# head\n[FILE_TYPE]\n; FileDir=/old\nOther=1\nFileDir=/a\n[X]\nY=2\n",
                 "FILE_TYPE", "FileDir", "/b",
                 "# head\n[FILE_TYPE]\n; FileDir=/old\nOther=1\nFileDir=/b\n[X]\nY=2\n"},
        EditCase{"OnlyTheFirstOfTwoSameSectionsIsUsed", "[A]\nK=1\n[B]\n[a]\nK=2\n", "A", "K", "3",
                 "[A]\nK=3\n[B]\n[a]\nK=2\n"},
        EditCase{"CrLfFileStaysCrLf", "[COMM]\r\nComNo=a\r\n", "COMM", "BaudRate", "9600",
                 "[COMM]\r\nComNo=a\r\nBaudRate=9600\r\n"},
        EditCase{"MixedLineEndsEachStay", "[COMM]\nComNo=a\r\r\nX=1\r\n[SAVE]\r\nS=1", "COMM",
                 "BaudRate", "9600", "[COMM]\nComNo=a\r\r\nX=1\r\nBaudRate=9600\n[SAVE]\r\nS=1\n"},
        EditCase{"ByteOrderMarkAndForeignBytesStay", "\xEF\xBB\xBF[A]\nraw=\xFF\xFE\nK=1\n", "A",
                 "K", "2", "\xEF\xBB\xBF[A]\nraw=\xFF\xFE\nK=2\n"},
        EditCase{"Utf8ValueWrittenAsUtf8", "[FILE_TYPE]\n", "FILE_TYPE", "FileDir",
                 "/home/j\xC3\xB6rg/Messwerte",
                 "[FILE_TYPE]\nFileDir=/home/j\xC3\xB6rg/Messwerte\n"}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

// U+FEFF at the start of a section, key or value is kept as part of the text, encoded as EF BB BF,
// and not dropped as a byte order mark. The second write must find the key that the first one
// wrote, so the file ends with one K line holding "second".
TEST_F(ProfileTest, NamesAndValuesStartingWithByteOrderMarkCharacterReadBack) {
    const QString mark(QChar(0xFEFF));
    CIniProfile profile(FilePath());
    for (const char* value : {"first", "second"}) {
        ASSERT_TRUE(profile.WriteProfileString(mark + QStringLiteral("SEC"), mark + u'K',
                                               mark + QLatin1String(value)));
    }
    EXPECT_EQ(profile.GetProfileString(mark + QStringLiteral("SEC"), mark + u'K'),
              mark + QStringLiteral("second"));
    EXPECT_EQ(ReadFile(), "[\xEF\xBB\xBFSEC]\n\xEF\xBB\xBFK=\xEF\xBB\xBFsecond\n");
}

// The blanks around both the key and the value are trimmed. A missing key or a missing section
// gives the default.
TEST_F(ProfileTest, ReadsKeysWithoutRegardToCaseAndTrimsBlanks) {
    WriteFile("[file_type]\n  fileDIR =  /data/logs  \n");
    CIniProfile profile(FilePath());
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("FILE_TYPE"), QStringLiteral("FileDir")),
              QStringLiteral("/data/logs"));
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("FILE_TYPE"), QStringLiteral("Missing"),
                                       QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("OTHER"), QStringLiteral("FileDir"),
                                       QStringLiteral("dflt")),
              QStringLiteral("dflt"));
}

// A value of 5000 characters reads back as its first 4095.
TEST_F(ProfileTest, StringValuesAreCutAt4095Characters) {
    WriteFile("[A]\nK=" + QByteArray(5000, 'x') + "\n");
    CIniProfile profile(FilePath());
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("A"), QStringLiteral("K")).size(), 4095);
}

// Integers are read in base 10 from the leading sign and digits, stopping at the first other
// character: "12abc" gives 12, "1.9" gives 1, and "0x10" gives 0. Values beyond int clamp to
// INT_MAX or INT_MIN, and an empty value falls back to the default.
TEST_F(ProfileTest, NonNumericAndHugeIntegersReadWithoutOverflow) {
    struct Case {
        const char* value;
        int expected;
    } const cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"0x10", 0},
        {"1.9", 1},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {"", 77},  // an empty value counts as missing
    };
    // A single profile serves every case, so each read must see the file as it was rewritten for
    // that case.
    CIniProfile profile(FilePath());
    for (const Case& c : cases) {
        WriteFile(QByteArray("[A]\nK=") + c.value + "\n");
        EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 77), c.expected)
            << "value \"" << c.value << "\"";
    }
}

TEST_F(ProfileTest, AbsentFileGivesDefaults) {
    CIniProfile profile(FilePath());
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 5), 5);
    EXPECT_EQ(
        profile.GetProfileString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("d")),
        QStringLiteral("d"));
}

// The write replaces the file but leaves no temporary file beside it, and the 0600 mode carries
// over to the new file.
TEST_F(ProfileTest, WriteLeavesNoTemporaryFileAndKeepsPermissions) {
    WriteFile("[A]\nK=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(FilePath()).constData(), 0600), 0);
    CIniProfile profile(FilePath());
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), -12));
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=-12\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("LyrSample.ini")});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(FilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The link stays a link and its target receives the new text, so the write resolves the link
// before replacing anything.
TEST_F(ProfileTest, WriteThroughSymbolicLinkReplacesTheLinkedFile) {
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\nK=1\n");
    }
    ASSERT_TRUE(QFile::link(real, link));
    CIniProfile profile(link);
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 2));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[A]\nK=2\n"));
}

// Names holding ']' in a section or '=' in a key are refused like line breaks. A CIniProfile with
// no path refuses every write, and a file with mode 0444 is not replaced.
TEST_F(ProfileTest, RefusedWritesLeaveTheFileUnchanged) {
    const QByteArray before("[A]\nK=1\n");
    WriteFile(before);
    CIniProfile profile(FilePath());
    // A line break in a value or name would split its line and corrupt the file.
    EXPECT_FALSE(profile.WriteProfileString(QStringLiteral("A"), QStringLiteral("K"),
                                            QStringLiteral("a\nB=2")));
    EXPECT_FALSE(profile.WriteProfileString(QStringLiteral("A"), QStringLiteral("K\r"),
                                            QStringLiteral("x")));
    EXPECT_FALSE(
        profile.WriteProfileString(QStringLiteral("A]"), QStringLiteral("K"), QStringLiteral("x")));
    EXPECT_FALSE(profile.WriteProfileString(QStringLiteral("A"), QStringLiteral("K=L"),
                                            QStringLiteral("x")));
    EXPECT_FALSE(CIniProfile().WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 1));

    ASSERT_EQ(::chmod(QFile::encodeName(FilePath()).constData(), 0444), 0);
    EXPECT_FALSE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 2));
    EXPECT_EQ(ReadFile(), before);
}

// Both missing folders, config and LyrLogger, are created before the file is written.
TEST_F(ProfileTest, WriteCreatesTheMissingSettingsFolder) {
    const QString nested = dir.filePath(QStringLiteral("config/LyrLogger/LyrSample.ini"));
    CIniProfile profile(nested);
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 1));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 0), 1);
}

TEST_F(ProfileTest, ReplacingTheFileKeepsItsOwnerGroupAndMode) {
    // chown to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    WriteFile("[A]\nK=1\n");
    const QByteArray path = QFile::encodeName(FilePath());
    // The user's file, saved once by `sudo lyrlogger`.
    ASSERT_EQ(::chown(path.constData(), test::kNobody, test::kNobody), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    CIniProfile profile(FilePath());
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 2));
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, test::kNobody);
    EXPECT_EQ(st.st_gid, test::kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=2\n"));
    // ...so that the user's own next save still works.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    EXPECT_EQ(
        test::RunInChild(
            [&] { return profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 3); },
            true),
        0);
    // The child's write of 3 is seen here, so the save run as kNobody succeeded.
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=3\n"));
}

TEST_F(ProfileTest, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
    // An INI an administrator provisioned: the folder is not the user's, the file is writable.
    // As root the write runs in a child of another user, for whom the folder's mode holds.
    const QString folder = dir.filePath(QStringLiteral("provisioned"));
    const QString file = folder + QStringLiteral("/LyrSample.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; provisioned\n[A]\nK=1\nLonger=a value longer than the new text\n");
    }
    const QByteArray path = QFile::encodeName(file);
    ASSERT_EQ(::chmod(path.constData(), 0666), 0);
    // As root, the outer folder is opened to others and the file handed to kNobody, because the
    // write runs in a child as kNobody.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(path.constData(), test::kNobody, test::kNobody), 0);
    }
    // A 0555 folder takes no new entry, so a replace by renaming a temporary file is impossible
    // and only an in-place rewrite can succeed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);

    CIniProfile profile(file);
    EXPECT_EQ(test::RunInChild(
                  [&] {
                      return profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 2) &&
                             profile.WriteProfileString(QStringLiteral("A"),
                                                        QStringLiteral("Longer"),
                                                        QStringLiteral("short"));
                  },
                  true),
              0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The shorter value for Longer must also shorten the file, leaving no tail of the old text.
    EXPECT_EQ(f.readAll(), QByteArray("; provisioned\n[A]\nK=2\nLonger=short\n"));
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    // The same inode shows the file was rewritten rather than replaced. QDir::Hidden in the
    // listing below also catches a leftover temporary file whose name starts with a period.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("LyrSample.ini")});
}

// After Load the reads answer from the text read then (a large file is not read again for each
// key), and the writes collected by an update read back at once but reach the file only with
// CommitUpdate, all in one replace.
TEST_F(ProfileTest, LoadedProfileReadsFromMemoryAndAnUpdateWritesOnlyAtItsCommit) {
    WriteFile("[A]\nK=1\n");
    CIniProfile profile(FilePath());
    ASSERT_TRUE(profile.Load());
    WriteFile("[A]\nK=2\nL=3\n");
    // After Load the file changed on disk is not seen: K still reads 1, and L, absent from the
    // loaded text, gives the default 0.
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 0), 1);
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("L"), 0), 0);

    profile.BeginUpdate();
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 5));
    ASSERT_TRUE(
        profile.WriteProfileString(QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("x")));
    // A refused write inside an update answers false but leaves the update's other writes to be
    // committed.
    EXPECT_FALSE(profile.WriteProfileString(QStringLiteral("B"), QStringLiteral("N"),
                                            QStringLiteral("two\nlines")));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 0), 5);
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=2\nL=3\n"));
    ASSERT_TRUE(profile.CommitUpdate());
    // The commit applies the update to the file as it is now, so L=3 from the disk rewrite
    // survives, K becomes 5, [B] is appended, and N is absent.
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=5\nL=3\n[B]\nM=x\n"));

    profile.BeginUpdate();
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 6));
    profile.DiscardUpdate();
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 0), 5);
    // A commit with no pending update answers true and leaves the file as it was.
    EXPECT_TRUE(profile.CommitUpdate());
    EXPECT_EQ(ReadFile(), QByteArray("[A]\nK=5\nL=3\n[B]\nM=x\n"));
}

TEST_F(ProfileTest, FifoAtTheSettingsPathReadsAsMissingAndRefusesWritesWithoutBlocking) {
    const QByteArray path = QFile::encodeName(FilePath());
    ASSERT_EQ(::mkfifo(path.constData(), 0666), 0);
    CIniProfile profile(FilePath());
    // RunInChild's time limit turns an open that waits for a writer on the FIFO into a failure
    // instead of a hung test.
    EXPECT_EQ(test::RunInChild([&] {
                  return profile.GetProfileInt(QStringLiteral("A"), QStringLiteral("K"), 7) == 7 &&
                         profile.GetProfileString(QStringLiteral("A"), QStringLiteral("S"),
                                                  QStringLiteral("d")) == QStringLiteral("d") &&
                         !profile.WriteProfileInt(QStringLiteral("A"), QStringLiteral("K"), 1);
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::lstat(path.constData(), &st), 0);
    // lstat shows the FIFO is still there and was not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace lyr
