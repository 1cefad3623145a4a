/*
 * Tests CSettingData, the program's settings record, which Load reads from an INI file and Save
 * writes back through CIniProfile. Failures are shown through a message box that the tests record
 * in `box`. Save writes every key of the sections COMM, SAVE, FILTER, FILE_TYPE and LOG_TYPE in
 * one replace, applied to the file as it is at the time of the save. It keeps comments, unknown
 * keys, letter case and line endings, and removes temporary files left by dead processes. A file
 * that could not be read at load is never overwritten. The path helpers and the choice of the
 * settings and log folders are tested last.
 */
#include "record/setting_data.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/recording_message_box.h"
#include "support/settings_file_fixture.h"
#include "tests/record/run_in_child.h"

namespace lyr {
namespace {

// Failures to open or write are ignored here; they show up in the later checks of the case that
// made the file.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

using SettingDataTest = test::SettingsRecordTest;

// Save writes the missing keys section by section in the order COMM, SAVE, FILTER, FILE_TYPE,
// LOG_TYPE. Within FILE_TYPE the order is Decimal, Separator, CsvEnable, FileDir, FileExtension,
// which differs from the order of the checks above.
TEST_F(SettingDataTest, AbsentFileGivesDefaultsAndSaveCreatesAllKeysInSaveOrder) {
    CSettingData settings = Loaded();
    EXPECT_EQ(settings.ComNo, QStringLiteral("ttyS0"));
    EXPECT_EQ(settings.BaudRate, 9600);
    EXPECT_TRUE(settings.SaveDataIndex);
    EXPECT_TRUE(settings.SaveDate);
    EXPECT_TRUE(settings.SaveTime);
    EXPECT_TRUE(settings.SaveJudge);
    EXPECT_FALSE(settings.SaveTemp);
    EXPECT_FALSE(settings.FilterEnable);
    EXPECT_EQ(settings.FilterTime, 100);
    EXPECT_EQ(settings.CsvEnable, 1);
    EXPECT_EQ(settings.FileDir, DefaultLogDirectory());
    EXPECT_EQ(settings.FileExtension, QStringLiteral("csv"));
    EXPECT_EQ(settings.Decimal, 0);
    EXPECT_EQ(settings.Separator, 0);
    EXPECT_EQ(settings.LogType, 0);
    EXPECT_EQ(settings.LogInterval, 0);
    EXPECT_EQ(settings.LogLimit, 1);
    EXPECT_FALSE(settings.GetCompRes);

    settings.FileDir = QStringLiteral("/logs");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadFile(),
              QByteArray("[COMM]\nComNo=ttyS0\nBaudRate=9600\n"
                         "[SAVE]\nSaveDataIndex=1\nSaveDate=1\nSaveTime=1\nSaveJudge=1\n"
                         "SaveTemp=0\n"
                         "[FILTER]\nFilterEnable=0\nFilterTime=100\n"
                         "[FILE_TYPE]\nDecimal=0\nSeparator=0\nCsvEnable=1\n"
                         "FileDir=/logs\nFileExtension=csv\n"
                         "[LOG_TYPE]\nLogType=0\nLogInterval=0\nLogLimit=1\n"
                         "GetCompRes=0\n"));
    // A successful load and save show no message at all.
    EXPECT_TRUE(box.shown.isEmpty());
}

// FileExtension is folded to lower case, and an empty value or one holding '/' becomes "csv". Any
// nonzero flag reads as true, so 5 and -1 both do. Numbers are kept without any range check
// (BaudRate 12345, Separator 7, LogLimit 0), and a non-numeric value reads its leading digits, so
// "fast" gives 0 and "25s" gives 25.
TEST_F(SettingDataTest, LoadFoldsFlagsChecksTheExtensionAndKeepsOtherValuesAsRead) {
    struct Case {
        const char* ini;
        std::function<void(const CSettingData&)> check;
    } const cases[] = {
        {"[FILE_TYPE]\nFileExtension=CSV\n",
         [](const CSettingData& s) { EXPECT_EQ(s.FileExtension, QStringLiteral("csv")); }},
        {"[FILE_TYPE]\nFileExtension=\n",
         [](const CSettingData& s) { EXPECT_EQ(s.FileExtension, QStringLiteral("csv")); }},
        {"[FILE_TYPE]\nFileExtension=txt\n",
         [](const CSettingData& s) { EXPECT_EQ(s.FileExtension, QStringLiteral("txt")); }},
        {"[FILE_TYPE]\nFileExtension=dat\n",
         [](const CSettingData& s) { EXPECT_EQ(s.FileExtension, QStringLiteral("dat")); }},
        {"[FILE_TYPE]\nFileExtension=old/log\n",
         [](const CSettingData& s) { EXPECT_EQ(s.FileExtension, QStringLiteral("csv")); }},
        {"[SAVE]\nSaveDate=5\nSaveTemp=0\nSaveJudge=-1\n",
         [](const CSettingData& s) {
             EXPECT_TRUE(s.SaveDate);
             EXPECT_FALSE(s.SaveTemp);
             EXPECT_TRUE(s.SaveJudge);
         }},
        {"[COMM]\nBaudRate=12345\n[FILE_TYPE]\nSeparator=7\n[LOG_TYPE]\nLogLimit=0\n",
         [](const CSettingData& s) {
             EXPECT_EQ(s.BaudRate, 12345);
             EXPECT_EQ(s.Separator, 7);
             EXPECT_EQ(s.LogLimit, 0);
         }},
        {"[FILE_TYPE]\nDecimal=1\n",
         [](const CSettingData& s) { EXPECT_EQ(s.CsvEnable, 1); }},  // CsvEnable absent
        {"[file_type]\ncsvenable=0\nfiledir=/home/j\xC3\xB6rg\n[Comm]\nCOMNO=/tmp/ports/meter1\n",
         [](const CSettingData& s) {
             EXPECT_EQ(s.CsvEnable, 0);
             EXPECT_EQ(s.FileDir, QStringLiteral("/home/j\u00f6rg"));
             EXPECT_EQ(s.ComNo, QStringLiteral("/tmp/ports/meter1"));
         }},
        {"[FILTER]\nFilterTime=fast\n[LOG_TYPE]\nLogInterval=25s\n",
         [](const CSettingData& s) {
             EXPECT_EQ(s.FilterTime, 0);
             EXPECT_EQ(s.LogInterval, 25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteFile(c.ini);
        c.check(Loaded());
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

// Every field is set away from its default, including a folder with a non-ASCII letter and a
// space, so each key's write and read are both exercised.
TEST_F(SettingDataTest, SavedRecordReadsBackUnchanged) {
    CSettingData saved(FilePath());
    saved.ComNo = QStringLiteral("ttyUSB1");
    saved.BaudRate = 115200;
    saved.SaveDataIndex = false;
    saved.SaveDate = true;
    saved.SaveTime = false;
    saved.SaveJudge = false;
    saved.SaveTemp = true;
    saved.FilterEnable = true;
    saved.FilterTime = 250;
    saved.CsvEnable = 0;
    saved.FileDir = QStringLiteral("/home/j\u00f6rg/Messwerte 2024");
    saved.FileExtension = QStringLiteral("dat");
    saved.Decimal = 1;
    saved.Separator = 3;
    saved.LogType = 2;
    saved.LogInterval = 23;
    saved.LogLimit = 500;
    saved.GetCompRes = true;
    ASSERT_TRUE(saved.Save());

    const CSettingData loaded = Loaded();
    EXPECT_EQ(loaded.ComNo, saved.ComNo);
    EXPECT_EQ(loaded.BaudRate, saved.BaudRate);
    EXPECT_EQ(loaded.SaveDataIndex, saved.SaveDataIndex);
    EXPECT_EQ(loaded.SaveDate, saved.SaveDate);
    EXPECT_EQ(loaded.SaveTime, saved.SaveTime);
    EXPECT_EQ(loaded.SaveJudge, saved.SaveJudge);
    EXPECT_EQ(loaded.SaveTemp, saved.SaveTemp);
    EXPECT_EQ(loaded.FilterEnable, saved.FilterEnable);
    EXPECT_EQ(loaded.FilterTime, saved.FilterTime);
    EXPECT_EQ(loaded.CsvEnable, saved.CsvEnable);
    EXPECT_EQ(loaded.FileDir, saved.FileDir);
    EXPECT_EQ(loaded.FileExtension, saved.FileExtension);
    EXPECT_EQ(loaded.Decimal, saved.Decimal);
    EXPECT_EQ(loaded.Separator, saved.Separator);
    EXPECT_EQ(loaded.LogType, saved.LogType);
    EXPECT_EQ(loaded.LogInterval, saved.LogInterval);
    EXPECT_EQ(loaded.LogLimit, saved.LogLimit);
    EXPECT_EQ(loaded.GetCompRes, saved.GetCompRes);
}

// The missing BaudRate goes after PortLabel, the last key of [comm], before its blank line. The
// missing sections are appended after the unknown [Vendor] section.
TEST_F(SettingDataTest, SaveKeepsCommentsUnknownKeysAndLetterCase) {
    WriteFile(
        "; LyrLogger settings\n[comm]\ncomno=ttyS3\nPortLabel=bench 2\n\n"
        "[Vendor]\nColour=blue\n");
    CSettingData settings = Loaded();
    settings.ComNo = QStringLiteral("ttyUSB0");
    ASSERT_TRUE(settings.Save());
    const QByteArray after = ReadFile();
    EXPECT_TRUE(
        after.startsWith("; LyrLogger settings\n[comm]\ncomno=ttyUSB0\nPortLabel=bench 2\n"
                         "BaudRate=9600\n\n[Vendor]\nColour=blue\n[SAVE]\n"))
        << after.constData();
}

// One "Failed to save settings." with MB_OK is shown, and the file bytes stay exactly as before.
TEST_F(SettingDataTest, ReadOnlyFileShowsSaveFailureOnceAndStaysUnchanged) {
    WriteFile("[COMM]\nComNo=ttyS1\n");
    const QByteArray before = ReadFile();
    ASSERT_EQ(::chmod(QFile::encodeName(FilePath()).constData(), 0444), 0);
    CSettingData settings = Loaded();
    settings.ComNo = QStringLiteral("ttyUSB0");
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Failed to save settings.")});
    EXPECT_EQ(box.shown.first().type, MB_OK);
    EXPECT_EQ(ReadFile(), before);
}

// Root can write into a 0555 folder, so the test is skipped for root.
TEST_F(SettingDataTest, ReadOnlyDirectoryShowsSaveFailureOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    CSettingData settings = Loaded();
    // The folder is opened again right after Save so the temporary folder can be removed when the
    // test ends.
    EXPECT_FALSE(settings.Save());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Failed to save settings.")});
    // The failed save must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(FilePath()));
}

// The record is written whole or not at all: a value the file cannot keep leaves it as it was.
TEST_F(SettingDataTest, RefusedValueEndsSaveAndLeavesTheFileAsItWas) {
    WriteFile("[COMM]\nComNo=ttyS1\n");
    CSettingData settings = Loaded();
    // A line break cannot be stored in an INI value: the write of FileDir (13th) is refused.
    settings.FileDir = QStringLiteral("/logs\nevil=1");
    // Separator comes before FileDir in save order and LogType comes after it; neither may reach
    // the file.
    settings.Separator = 2;
    settings.LogType = 1;
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Failed to save settings.")});
    // The detail names the file and the reason, so the user can tell which file was refused.
    EXPECT_EQ(
        box.Details(),
        QStringList{FilePath() + ": a setting holds a line break, which the file cannot keep."});
    EXPECT_EQ(ReadFile(), QByteArray("[COMM]\nComNo=ttyS1\n"));
}

// One replace writes the whole record: each key in place in the order the file has them, keys
// and sections the program does not know where they were, the missing keys after the last key
// of their section, the additions of the caller after the five sections of the record.
TEST_F(SettingDataTest, SaveWritesTheWholeFileKeepingItsOrderAndWhatItDoesNotKnow) {
    // A CRLF file whose sections come in a different order from the record's, with an unknown
    // section, a key spelled in lower case with blanks, and a comment at the end of COMM.
    WriteFile(
        "; bench 2\r\n"
        "[LOG_TYPE]\r\nLogLimit=5\r\nlogtype = 2\r\n\r\n"
        "[Vendor]\r\nColour=blue\r\n"
        "[COMM]\r\nBaudRate=19200\r\nPortLabel=left\r\nComNo=ttyS1\r\n; end of COMM\r\n"
        "[READINGS_WINDOW]\r\nOpen=0\r\n");
    CSettingData settings = Loaded();
    settings.ComNo = QStringLiteral("ttyUSB0");
    settings.LogLimit = 7;
    settings.FileDir = QStringLiteral("/logs");
    // The callback writes into the same profile before the commit, so its keys are part of the one
    // replace. READINGS_WINDOW already exists and is changed in place, while PORT_IDENTITY is new
    // and lands after the appended SAVE, FILTER and FILE_TYPE sections.
    ASSERT_TRUE(settings.Save([](CIniProfile& p) {
        ASSERT_TRUE(
            p.WriteProfileInt(QStringLiteral("READINGS_WINDOW"), QStringLiteral("Open"), 1));
        ASSERT_TRUE(p.WriteProfileString(QStringLiteral("PORT_IDENTITY"), QStringLiteral("Port"),
                                         QStringLiteral("ttyUSB0")));
    }));
    EXPECT_TRUE(box.shown.isEmpty());
    // LogInterval and GetCompRes go after logtype, the last key of LOG_TYPE, before its blank
    // line. Every added line ends in "\r\n" like the rest of the file.
    EXPECT_EQ(ReadFile(),
              QByteArray("; bench 2\r\n"
                         "[LOG_TYPE]\r\nLogLimit=7\r\nlogtype=2\r\nLogInterval=0\r\n"
                         "GetCompRes=0\r\n\r\n"
                         "[Vendor]\r\nColour=blue\r\n"
                         "[COMM]\r\nBaudRate=19200\r\nPortLabel=left\r\nComNo=ttyUSB0\r\n"
                         "; end of COMM\r\n"
                         "[READINGS_WINDOW]\r\nOpen=1\r\n"
                         "[SAVE]\r\nSaveDataIndex=1\r\nSaveDate=1\r\nSaveTime=1\r\n"
                         "SaveJudge=1\r\nSaveTemp=0\r\n"
                         "[FILTER]\r\nFilterEnable=0\r\nFilterTime=100\r\n"
                         "[FILE_TYPE]\r\nDecimal=0\r\nSeparator=0\r\nCsvEnable=1\r\n"
                         "FileDir=/logs\r\nFileExtension=csv\r\n"
                         "[PORT_IDENTITY]\r\nPort=ttyUSB0\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("LyrSample.ini")});
}

// A line another program changed in the file while the window ran stays: the save applies the
// record to the file as it is then.
TEST_F(SettingDataTest, SaveKeepsWhatOthersChangedSinceTheLoad) {
    WriteFile("[COMM]\nComNo=ttyS1\n");
    CSettingData settings = Loaded();
    // Another program adds [Vendor] after the load, and the save must keep it.
    WriteFile("[COMM]\nComNo=ttyS1\n[Vendor]\nColour=red\n");
    settings.ComNo = QStringLiteral("ttyUSB0");
    ASSERT_TRUE(settings.Save());
    const QByteArray after = ReadFile();
    EXPECT_TRUE(after.startsWith("[COMM]\nComNo=ttyUSB0\nBaudRate=9600\n[Vendor]\nColour=red\n"))
        << after.constData();
}

// A save killed before its rename leaves its temporary file; the next save removes such files
// of processes that are gone (or of its own), and leaves a live process's save and other files
// alone.
TEST_F(SettingDataTest, SaveRemovesTemporaryFilesThatEarlierSavesLeft) {
    // A child that exits at once and is reaped gives the pid of a process that is gone.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(gone, &status, 0), gone);
    const auto make = [this](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[COMM]\nComNo=half");
    };
    const QString stale = QStringLiteral("LyrSample.ini.tmp-%1-3").arg(gone);
    const QString own = QStringLiteral("LyrSample.ini.tmp-%1-999").arg(::getpid());
    const QString live = QStringLiteral("LyrSample.ini.tmp-%1-1").arg(::getppid());
    const QString other = QStringLiteral("Other.ini.tmp-%1-1").arg(gone);
    for (const QString& name : {stale, own, live, other}) make(name);

    CSettingData settings = Loaded();
    ASSERT_TRUE(settings.Save());
    QStringList expected{QStringLiteral("LyrSample.ini"), live, other};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Killed at any moment of a save, the file holds one whole record, the old or the new, never
// some keys of each, and what the program does not know is still there.
TEST_F(SettingDataTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewRecordWhole) {
    // A large unknown section makes each save take long enough to be hit in the middle.
    const QByteArray unknown =
        "[Vendor]\n" + QByteArray("Note=").append(QByteArray(200, 'x')).append('\n').repeated(5000);
    const auto fill = [](CSettingData& s, bool b) {
        s.ComNo = b ? QStringLiteral("portB") : QStringLiteral("portA");
        s.BaudRate = b ? 19200 : 9600;
        s.SaveDate = b;
        s.FilterTime = b ? 222 : 111;
        s.FileDir = b ? QStringLiteral("/b") : QStringLiteral("/a");
        s.LogLimit = b ? 20 : 10;
        s.GetCompRes = b;
    };
    // Answers 0 when every checked field holds the A values, 1 for the B values, and -1 for any
    // mix of the two.
    const auto which = [](const CSettingData& s) -> int {
        for (const bool b : {false, true}) {
            if (s.ComNo == (b ? "portB" : "portA") && s.BaudRate == (b ? 19200 : 9600) &&
                s.SaveDate == b && s.FilterTime == (b ? 222 : 111) &&
                s.FileDir == (b ? "/b" : "/a") && s.LogLimit == (b ? 20 : 10) && s.GetCompRes == b)
                return b ? 1 : 0;
        }
        return -1;
    };
    WriteFile(unknown);
    {
        CSettingData first = Loaded();
        fill(first, false);
        ASSERT_TRUE(first.Save());
    }
    // The kill delay grows from 3 ms by 1.7 ms a round, up to about 44 ms in round 24, so the
    // kills fall at different moments of a save.
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CSettingData s(FilePath());
            s.Load();
            // The child alternates between the B and A records for ever. A failed save exits with
            // 1, which the WIFSIGNALED check reports as failed saves.
            for (bool b = true;; b = !b) {
                fill(s, b);
                if (!s.Save()) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + 1700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves failed";
        const CSettingData after = Loaded();
        // On a mixed record the first 400 bytes of the file are printed to show which keys came
        // from which save.
        ASSERT_NE(which(after), -1) << ReadFile().left(400).constData();
        // The unknown section must survive every interrupted save byte for byte.
        EXPECT_TRUE(ReadFile().contains(unknown));
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

// A settings file the user cannot read or write: each message names the file and the system's
// reason, and a file that could not be read is never replaced by the defaults the program ran
// on. Run by a user without privileges (a child of root drops them), for whom permissions hold.
TEST_F(SettingDataTest, FilesTheUserCannotReadOrWriteAreNamedWithTheReasonAndLeftAlone) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        // Makes the settings path in `folder` (a file of root's when run as root) and answers it.
        QString (*make)(const QString& folder, bool root);
        // Each message's detail is the path, ": ", the reason and a fixed tail, as built by
        // `expected` below.
        const char* loadReason;  // beneath "Failed to load settings."; nullptr: no message
        const char* saveReason;  // beneath "Failed to save settings."; nullptr: saved
    } const cases[] = {
        {"unreadable file",
         [](const QString& folder, bool) {
             const QString path = folder + "/LyrSample.ini";
             WriteBytes(path, "[COMM]\nComNo=ttyS1\n");
             ::chmod(QFile::encodeName(path).constData(), 0000);
             return path;
         },
         "permission denied",
         "it could not be read when the program started, so it was left as it is"},
        {"readable file of another user in a writable folder",
         [](const QString& folder, bool isRoot) {
             const QString path = folder + "/LyrSample.ini";
             WriteBytes(path, "[COMM]\nComNo=ttyS1\n");
             ::chmod(QFile::encodeName(path).constData(), isRoot ? 0644 : 0444);
             return path;
         },
         nullptr, "permission denied"},
        {"link to a folder",
         [](const QString& folder, bool) {
             const QString path = folder + "/LyrSample.ini";
             QDir().mkpath(folder + "/settings.d");
             QFile::link(folder + "/settings.d", path);
             return path;
         },
         "it is a folder, not a file",
         "it could not be read when the program started, so it was left as it is"},
        {"link to another user's file",
         [](const QString& folder, bool isRoot) {
             const QString target = folder + "/theirs.ini";
             WriteBytes(target, "[COMM]\nComNo=ttyS1\n");
             ::chmod(QFile::encodeName(target).constData(), isRoot ? 0600 : 0000);
             const QString path = folder + "/LyrSample.ini";
             QFile::link(target, path);
             return path;
         },
         "permission denied",
         "it could not be read when the program started, so it was left as it is"},
        {"fifo",
         [](const QString& folder, bool) {
             const QString path = folder + "/LyrSample.ini";
             ::mkfifo(QFile::encodeName(path).constData(), 0666);
             return path;
         },
         "it is not a regular file",
         "it could not be read when the program started, so it was left as it is"},
    };
    // Each case gets a fresh 0777 folder, so the unprivileged child can traverse it and could
    // create a file there if the code tried to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        const QString path = c.make(folder.path(), root);
        const QStringList before =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // Only a regular file is opened here: a FIFO would wait for a writer for ever.
        const bool regular = QFileInfo(path).isFile();
        QByteArray bytesBefore;
        if (regular) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) bytesBefore = f.readAll();
        }
        // A null reason means no message is expected, which the checks in the child turn into
        // "nothing shown" and, for the save, "saved".
        const auto expected = [&path](const char* reason, const char* tail) {
            return reason == nullptr ? QString() : path + ": " + reason + tail;
        };
        const QString loadDetail =
            expected(c.loadReason, ". No setting is taken from it, and it is left as it is.");
        const QString saveDetail = expected(c.saveReason, ".");
        // The record, its messages and the check all run in the unprivileged child, because the
        // parent sees only the exit status; on a mismatch the child prints what was shown to
        // stderr.
        const int result = test::RunInChild(
            [&] {
                test::RecordingMessageBox shown;
                CSettingData settings(path);
                settings.Load();
                settings.ComNo = QStringLiteral("ttyUSB9");
                const bool saved = settings.Save();
                QStringList texts, details;
                if (!loadDetail.isEmpty()) {
                    texts << "Failed to load settings.";
                    details << loadDetail;
                }
                if (!saveDetail.isEmpty()) {
                    texts << "Failed to save settings.";
                    details << saveDetail;
                }
                const bool ok = saved == saveDetail.isEmpty() && shown.Texts() == texts &&
                                shown.Details() == details;
                if (!ok)
                    std::fprintf(stderr, "shown: %s\n     | %s\n",
                                 shown.Texts().join(" | ").toUtf8().constData(),
                                 shown.Details().join(" | ").toUtf8().constData());
                return ok;
            },
            true);
        EXPECT_EQ(result, 0);
        // The folder's entries are unchanged, so no temporary file was left and the settings path
        // was not replaced by a new file.
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            before);
        QFile f(path);
        if (regular && f.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(f.readAll(), bytesBefore);
        }
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }
}

// With an empty path Load leaves the record's values untouched, and both the load and the save
// show their failure, in that order.
TEST_F(SettingDataTest, UnavailableProfileShowsEachMessageAndLeavesTheRecord) {
    CSettingData settings{QString()};
    settings.ComNo = QStringLiteral("keep");
    settings.Load();
    EXPECT_EQ(settings.ComNo, QStringLiteral("keep"));
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(box.Texts(), (QStringList{QStringLiteral("Failed to load settings."),
                                        QStringLiteral("Failed to save settings.")}));
}

// The directory is the text before the last slash, but it is empty for "/run.csv" and when there
// is no slash. The file name is empty when there is no slash, and the extension is whatever
// follows the last period anywhere, so "/data.old/log" gives "old/log".
TEST(PathFunctionsTest, SplitAtTheLastSlashAndTheLastPeriod) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
    } const cases[] = {
        {"/logs/run.csv", "/logs", "run.csv", "csv"},
        {"run.csv", "", "", "csv"},
        {"/logs/run", "/logs", "run", ""},
        {"/data.old/log", "/data.old", "log", "old/log"},
        {"/run.csv", "", "run.csv", "csv"},
        {"/logs/", "/logs", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(GetPathDirectory(path), QString::fromUtf8(c.directory));
        EXPECT_EQ(GetPathFileName(path), QString::fromUtf8(c.fileName));
        EXPECT_EQ(GetPathExtension(path), QString::fromUtf8(c.extension));
    }
}

TEST(PathFunctionsTest, ExeDirectoryIsTheFolderOfTheRunningProgram) {
    // The running program's path is read from the /proc/self/exe link, and its parent folder is
    // the expected answer.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetExeDirectory(), QString::fromStdString(exe.parent_path().string()));
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
  public:
    // A null `value` unsets the variable, while an empty non-null one sets it to an empty string.
    // The old value is saved as a null array when the variable was unset.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value.isNull()) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value.constData(), 1);
        }
    }
    ~ScopedEnv() {
        if (m_old.isNull()) {
            ::unsetenv(m_name);
        } else {
            ::setenv(m_name, m_old.constData(), 1);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    QByteArray m_old;
};

// A writable program folder holds the settings file. Otherwise the file goes under
// $XDG_CONFIG_HOME/LyrLogger, or under $HOME/.config/LyrLogger when that variable is unset.
// DefaultLogDirectory answers the program folder when it is used, else $HOME. /usr/bin and
// /usr/local/bin always send both to the user's folders.
TEST(SettingsLocationTest, ProgramDirectoryWhenWritableOrHoldingTheFileElseUserConfig) {
    QTemporaryDir program;
    QTemporaryDir home;
    ASSERT_TRUE(program.isValid() && home.isValid());
    const QString missing = program.filePath(QStringLiteral("not-there"));
    {
        ScopedEnv config("XDG_CONFIG_HOME",
                         QFile::encodeName(home.filePath(QStringLiteral("cfg"))));
        EXPECT_EQ(SettingsFilePath(program.path()),
                  program.filePath(QStringLiteral("LyrSample.ini")));
        EXPECT_EQ(SettingsFilePath(missing),
                  home.filePath(QStringLiteral("cfg/LyrLogger/LyrSample.ini")));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
        EXPECT_EQ(SettingsFilePath(missing),
                  home.filePath(QStringLiteral(".config/LyrLogger/LyrSample.ini")));
        EXPECT_EQ(DefaultLogDirectory(missing), home.path());
        EXPECT_EQ(DefaultLogDirectory(program.path()), program.path());
        // Installed in a system folder: the user's own folders even for root, who could write
        // there.
        EXPECT_EQ(SettingsFilePath(QStringLiteral("/usr/bin")),
                  home.filePath(QStringLiteral(".config/LyrLogger/LyrSample.ini")));
        EXPECT_EQ(DefaultLogDirectory(QStringLiteral("/usr/local/bin")), home.path());
    }
}

TEST(SettingsLocationTest, ReadOnlyProgramDirectoryHoldingTheFileKeepsIt) {
    // Root can write into a 0555 folder, so the read-only case cannot be made and the test is
    // skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    QTemporaryDir program;
    QTemporaryDir home;
    ASSERT_TRUE(program.isValid() && home.isValid());
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
    const QByteArray dirName = QFile::encodeName(program.path());
    ASSERT_EQ(::chmod(dirName.constData(), 0555), 0);
    const QString readOnlyEmpty = SettingsFilePath(program.path());
    const QString logDir = DefaultLogDirectory(program.path());
    ::chmod(dirName.constData(), 0755);
    // The folder is made writable just long enough to create an empty settings file, then made
    // read-only again before asking.
    QFile(program.filePath(QStringLiteral("LyrSample.ini"))).open(QIODevice::WriteOnly);
    ::chmod(dirName.constData(), 0555);
    const QString readOnlyHolding = SettingsFilePath(program.path());
    ::chmod(dirName.constData(), 0755);

    // XDG_CONFIG_HOME is home itself here, so the fallback is home/LyrLogger/LyrSample.ini without
    // ".config".
    EXPECT_EQ(readOnlyEmpty, home.filePath(QStringLiteral("LyrLogger/LyrSample.ini")));
    EXPECT_EQ(logDir, home.path());
    // A read-only program folder that already holds the settings file keeps it there.
    EXPECT_EQ(readOnlyHolding, program.filePath(QStringLiteral("LyrSample.ini")));
}

}  // namespace
}  // namespace lyr
