#include "review/log_reader.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include "record/log_format.h"
#include "record/text_log.h"
#include "tests/record/run_in_child.h"

namespace lyr {
namespace {

// A reading as the meter gave it and the writer took it from the window's texts.
struct Reading {
    const char* value;
    const char* judge;
    const char* temperature;
};

// What the meters send, overloads and readings without a value or a judgement among them, and
// a reading without a temperature (a meter that gave none leaves the field empty).
constexpr Reading kReadings[] = {
    {"+1.0012E-03", "IN", "23.5"}, {"-2.5000E-04", "LO", "23.6"}, {"+9.9E+37", "HI", ""},
    {"+OL", "HI", "23.6"},         {"-----------", "--", "23.7"}, {"+1.0013E-03", "IN", "-0.5"},
    {"+1.2E+00", "IN", "23.5"},
};

// The clock the writer reads: one second a line, across midnight.
const QDateTime kFirstLine(QDate(2024, 5, 17), QTime(23, 59, 57));

LocalTime LocalOf(const QDateTime& t) {
    return LocalTime{t.date().year(), t.date().month(),  t.date().day(),
                     t.time().hour(), t.time().minute(), t.time().second()};
}

struct WrittenLog {
    LogLayout layout;
    QString extension;
};

QString Describe(const LogLayout& l) {
    const LogColumnChoice& c = l.Columns;
    return QStringLiteral("columns %1%2%3%4%5 separator %6 decimal %7")
        .arg(c.Index ? "n" : "-", c.Date ? "d" : "-", c.Time ? "t" : "-", c.Judge ? "j" : "-",
             c.Temperature ? "T" : "-")
        .arg(StoredValue(l.Separator))
        .arg(StoredValue(l.Decimal));
}

class LogReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes `readings` with record/text_log as a run of the window would, `runs` times into the
    // same file (each run numbering from 1 again), the writer's clock going `stepSeconds` a
    // line; gives the path.
    QString Write(const LogLayout& layout, const QString& extension, int runs = 1,
                  qint64 stepSeconds = 1, std::span<const Reading> readings = kReadings) {
        const QString path = dir.filePath(QStringLiteral("log%1.%2").arg(++m_files).arg(extension));
        CRecordView view;
        CSettingData& s = view.m_settings;
        s.SaveDataIndex = layout.Columns.Index;
        s.SaveDate = layout.Columns.Date;
        s.SaveTime = layout.Columns.Time;
        s.SaveJudge = layout.Columns.Judge;
        s.SaveTemp = layout.Columns.Temperature;
        s.Separator = StoredValue(layout.Separator);
        s.Decimal = StoredValue(layout.Decimal);
        s.FileExtension = extension;
        qint64 line = 0;
        view.m_clock = [&] { return LocalOf(kFirstLine.addSecs(stepSeconds * line++)); };
        for (int run = 0; run < runs; ++run) {
            EXPECT_TRUE(view.OpenLogFile(path));
            int index = 0;
            for (const Reading& r : readings) {
                view.m_strValue = QString::fromLatin1(r.value);
                view.m_strJudge = QString::fromLatin1(r.judge);
                view.m_strTemperature = QString::fromLatin1(r.temperature);
                EXPECT_TRUE(view.WriteTextRecord(index++));
            }
            view.CloseLogFile();
        }
        return path;
    }

    QString WriteBytes(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("raw%1.csv").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir dir;
    int m_files = 0;
};

// Every row of `log` against what the writer was given for `layout`: the numbers, the texts the
// window showed (a comma log's numbers with the meter's point again), and the times.
void ExpectReadingsOf(const CReadingLog& log, const LogLayout& layout, int runs) {
    const auto perRun = static_cast<quint64>(std::size(kReadings));
    ASSERT_EQ(log.Rows().Size(), perRun * static_cast<quint64>(runs));
    for (quint64 i = 0; i < log.Rows().Size(); ++i) {
        SCOPED_TRACE(i);
        const LoggedReading& row = log.Rows().At(i);
        const Reading& r = kReadings[i % perRun];
        EXPECT_TRUE(row.Captured);
        EXPECT_EQ(row.ValueText(), QLatin1String(r.value));
        EXPECT_EQ(row.JudgeText(), layout.Columns.Judge ? QLatin1String(r.judge) : QString());
        EXPECT_EQ(row.TemperatureText(),
                  layout.Columns.Temperature ? QLatin1String(r.temperature) : QString());
        EXPECT_EQ(row.Number, layout.Columns.Index ? i % perRun + 1 : i + 1);
        // The writer's clock went a second a line; without times, the place in the file.
        const auto expectedMs =
            static_cast<qint64>(layout.Columns.Time ? i * 1000 : (i + 1) * 1000);
        EXPECT_EQ(row.ElapsedMs(), expectedMs);
    }
    const ReadingTimes times = !layout.Columns.Time  ? ReadingTimes::Numbers
                               : layout.Columns.Date ? ReadingTimes::Clock
                                                     : ReadingTimes::TimeOfDay;
    EXPECT_EQ(log.Times(), times);
    if (times == ReadingTimes::Clock) {
        EXPECT_EQ(log.StartMs(), kFirstLine.toMSecsSinceEpoch());
    }
}

// Each layout the writers make (every column choice, separator and decimal mark they accept,
// each extension), written by record/text_log and read back without being told the layout.
TEST_F(LogReaderTest, ReadsBackEveryLayoutTheWriterMakes) {
    const QString extensions[] = {"csv", "txt", "dat"};
    int cases = 0;
    for (unsigned mask = 0; mask < 32; ++mask) {
        for (int separator = 0; separator < 4; ++separator) {
            for (int decimal = 0; decimal < 2; ++decimal) {
                if (!IsSplittableLogFormat(decimal, separator)) continue;
                LogLayout layout;
                layout.Columns = {(mask & 1U) != 0, (mask & 2U) != 0, (mask & 4U) != 0,
                                  (mask & 8U) != 0, (mask & 16U) != 0};
                layout.Separator = static_cast<LogSeparator>(separator);
                layout.Decimal = static_cast<LogDecimalMark>(decimal);
                const QString& extension = extensions[cases++ % 3];
                SCOPED_TRACE(Describe(layout).toStdString() + " ." + extension.toStdString());
                const QString path = Write(layout, extension);

                CReadingLog log(100, 100);
                const LogReadResult result = ReadLog(path, log);
                ASSERT_EQ(result.Status, LogReadStatus::Read);
                EXPECT_EQ(result.Lines, std::size(kReadings));
                EXPECT_EQ(result.Unreadable, 0U);
                ASSERT_NE(result.Layout(), nullptr);
                ExpectReadingsOf(log, *result.Layout(), 1);
                EXPECT_TRUE(log.Reviewed());
                EXPECT_TRUE(log.Ended());
                EXPECT_EQ(log.LogPath(), path);

                // Told the layout, the reader takes it as it is.
                CReadingLog told(100, 100);
                const LogReadResult exact = ReadLog(path, told, LogLayoutHint::Exactly(layout));
                ASSERT_EQ(exact.Status, LogReadStatus::Read);
                ASSERT_NE(exact.Layout(), nullptr);
                EXPECT_EQ(*exact.Layout(), layout);
                ExpectReadingsOf(told, layout, 1);
            }
        }
    }
}

// The default layout, as most logs have it.
LogLayout DefaultLayout() {
    LogLayout layout;
    layout.Columns = {true, true, true, true, false};
    return layout;
}

// A run appended to a log numbers from 1 again: its readings follow the first run's (in time
// and in the trend), with the trend not joined across, and the statistics take both runs as a
// live run of all of them would.
TEST_F(LogReaderTest, AppendedRunsFollowEachOtherWithAGapInTheTrend) {
    const LogLayout layout = DefaultLayout();
    const QString path = Write(layout, QStringLiteral("csv"), 2);
    CReadingLog log(100, 100);
    const LogReadResult result = ReadLog(path, log);
    ASSERT_EQ(result.Status, LogReadStatus::Read);
    EXPECT_EQ(result.Readings, 2 * std::size(kReadings));
    ExpectReadingsOf(log, layout, 2);

    // The same readings shown live, in one run.
    CReadingLog live(100, 100);
    live.Start(0);
    for (int run = 0; run < 2; ++run)
        for (const Reading& r : kReadings)
            live.Add(0, QString::fromLatin1(r.value), QString::fromLatin1(r.judge),
                     QString::fromLatin1(r.temperature), true, 1);
    const CRunStatistics& a = log.Statistics();
    const CRunStatistics& b = live.Statistics();
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_EQ(a.NumericCount(), b.NumericCount());
    EXPECT_EQ(a.Min(), b.Min());
    EXPECT_EQ(a.Max(), b.Max());
    EXPECT_DOUBLE_EQ(a.Mean(), b.Mean());
    EXPECT_DOUBLE_EQ(a.StandardDeviation(), b.StandardDeviation());
    EXPECT_EQ(a.HiCount(), b.HiCount());
    EXPECT_EQ(a.InCount(), b.InCount());
    EXPECT_EQ(a.LoCount(), b.LoCount());
    EXPECT_EQ(a.Notation(), b.Notation());

    std::vector<TrendColumn> columns;
    log.Trend().Decimate(0.0, 100.0, 1000, columns);
    int gaps = 0;
    for (const TrendColumn& c : columns) gaps += c.Gap ? 1 : 0;
    EXPECT_EQ(gaps, 1);
}

// A log kept over a summer: its last readings stay at their times, past the 49.7 days that
// milliseconds in 32 bits hold.
TEST_F(LogReaderTest, ALogOverSixtyDaysKeepsItsTimes) {
    const LogLayout layout = DefaultLayout();  // with dates and times
    constexpr qint64 kTenDaysS = 10 * 86400;
    const QString path = Write(layout, QStringLiteral("csv"), 1, kTenDaysS);
    CReadingLog log(100, 100);
    ASSERT_EQ(ReadLog(path, log).Status, LogReadStatus::Read);
    ASSERT_EQ(log.Rows().Size(), std::size(kReadings));
    EXPECT_EQ(log.Times(), ReadingTimes::Clock);
    for (quint64 i = 0; i < log.Rows().Size(); ++i)
        EXPECT_EQ(log.Rows().At(i).ElapsedMs(), static_cast<qint64>(i) * kTenDaysS * 1000) << i;
    EXPECT_EQ(log.Statistics().LastElapsedMs(), 60 * 86'400'000LL);
}

// Lines no reading can be made of are counted, the first five named with their line numbers
// and texts; every other line is read, none is dropped without a word.
TEST_F(LogReaderTest, DamagedLinesAreCountedAndTheFirstFiveNamed) {
    QByteArray bytes;
    const char* const damaged[] = {
        "garbage",                                  // no layout's line
        "2,2024-05-17,14:03:28,+1.0E-03,IN,extra",  // a field too many
        "3,2024-05-17,14:03:2",                     // cut short by a crash
        "4,2024-13-17,14:03:29,+1.0E-03,IN",        // no month 13
        "5,2024-05-17,25:03:29,+1.0E-03,IN",        // no hour 25
        "6,2024-05-17,14:03:30,+1.0E-03,12",        // a number for a judgement
    };
    int second = 0;
    quint64 line = 0;
    std::vector<quint64> damagedLines;
    for (int i = 0; i < 30; ++i) {
        ++line;
        if (i % 5 == 2) {
            bytes += damaged[(i / 5) % std::size(damaged)];
            damagedLines.push_back(line);
        } else {
            bytes += QStringLiteral("%1,2024-05-17,14:%2:%3,+1.00%4E-03,IN")
                         .arg(i + 1)
                         .arg(second / 60 + 10)
                         .arg(second % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 10)
                         .toLatin1();
            ++second;
        }
        bytes += "\r\n";
    }
    CReadingLog log(100, 100);
    const LogReadResult result = ReadLog(WriteBytes(bytes), log);
    ASSERT_EQ(result.Status, LogReadStatus::Read);
    EXPECT_EQ(result.Lines, 30U);
    EXPECT_EQ(result.Unreadable, damagedLines.size());
    EXPECT_EQ(result.Readings + result.Unreadable, result.Lines);
    EXPECT_EQ(log.Statistics().Count(), result.Readings);
    ASSERT_EQ(result.FirstUnreadable.size(), kNamedUnreadableLines);
    for (std::size_t i = 0; i < kNamedUnreadableLines; ++i) {
        EXPECT_EQ(result.FirstUnreadable[i].Line, damagedLines[i]);
        EXPECT_EQ(result.FirstUnreadable[i].Text, QLatin1String(damaged[i]));
    }
}

// One odd line among a run's 400 (a time or a date no clock gives, a number the writer never
// gives, a field too many, a time or a date cut short) is named as the one unreadable line and
// the other 400 are read, whatever the separator and the decimal mark. With semicolons and
// decimal commas, splitting at the commas instead reads every line as mere texts: that must
// not outweigh one line a layout cannot read.
TEST_F(LogReaderTest, OneOddLineIsNamedAndTheOthersReadInEveryFormat) {
    const std::vector<const char*> oddLines[] = {
        {"121", "2026-12-13", "24:00:00", "1.2200E+01", "IN", "23.5"},
        {"121", "2026-02-30", "14:00:00", "1.2200E+01", "IN", "23.5"},
        {"0", "2026-12-13", "14:00:00", "1.2200E+01", "IN", "23.5"},
        {"121", "2026-12-13", "14:00:00", "1.2200E+01", "IN", "23.5", ""},
        {"121", "2026-12-13", "23:44", "1.2200E+01", "IN", "23.5"},
        {"121", "2026-12-1", "14:00:00", "1.2200E+01", "IN", "23.5"},
    };
    using Sep = LogSeparator;
    using Mark = LogDecimalMark;
    const std::pair<LogSeparator, LogDecimalMark> formats[] = {
        {Sep::Comma, Mark::Point}, {Sep::Semicolon, Mark::Point}, {Sep::Semicolon, Mark::Comma},
        {Sep::Tab, Mark::Point},   {Sep::Tab, Mark::Comma},       {Sep::Space, Mark::Point},
        {Sep::Space, Mark::Comma}};
    // A meter in good order, as the simulator gives it: every reading a value with its
    // decimal mark, a judgement and a temperature with its decimal mark.
    constexpr int kLines = 400;
    std::vector<std::string> texts;
    for (int i = 0; i < kLines; ++i) {
        texts.push_back("+1.00" + std::to_string(10 + i % 90) + "E-03");
        texts.push_back("23." + std::to_string(i % 10));
    }
    std::vector<Reading> run;
    for (int i = 0; i < kLines; ++i)
        run.push_back({texts[2 * i].c_str(), i % 50 == 7 ? "HI" : "IN", texts[2 * i + 1].c_str()});
    constexpr qsizetype kOddAfter = 120;
    for (const auto& [separator, decimal] : formats) {
        LogLayout layout;
        layout.Columns = {true, true, true, true, true};
        layout.Separator = separator;
        layout.Decimal = decimal;
        const QString path = Write(layout, QStringLiteral("csv"), 1, 1, run);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> written = file.readAll().split('\n');
        file.close();
        for (const std::vector<const char*>& fields : oddLines) {
            QByteArrayList parts;
            for (const char* field : fields)
                parts << QByteArray(field).replace('.', LogDecimalMarkChar(decimal));
            const QByteArray odd = parts.join(LogSeparatorChar(separator));
            SCOPED_TRACE(Describe(layout).toStdString() + " odd line " + odd.toStdString());
            QList<QByteArray> lines = written;
            lines.insert(kOddAfter, odd + '\r');
            CReadingLog log(1000, 1000);
            const LogReadResult result = ReadLog(WriteBytes(lines.join('\n')), log);
            ASSERT_EQ(result.Status, LogReadStatus::Read);
            ASSERT_NE(result.Layout(), nullptr);
            EXPECT_EQ(Describe(*result.Layout()), Describe(layout));
            EXPECT_EQ(result.Lines, quint64{kLines + 1});
            EXPECT_EQ(result.Readings, quint64{kLines});
            EXPECT_EQ(log.Statistics().Count(), std::size_t{kLines});
            EXPECT_EQ(result.FirstUnreadable.size(), 1U);
            if (result.FirstUnreadable.empty()) continue;
            EXPECT_EQ(result.FirstUnreadable[0].Line, quint64{kOddAfter + 1});
            EXPECT_EQ(result.FirstUnreadable[0].Text, QString::fromLatin1(odd));
        }
    }
}

// A damaged line is named with its control characters escaped: lyrlog --summary prints it on a
// terminal, which would take an escape sequence in it as a command.
TEST_F(LogReaderTest, AnUnreadableLineIsNamedWithItsControlCharactersEscaped) {
    QByteArray bytes;
    for (int i = 1; i <= 20; ++i)
        bytes += QStringLiteral("%1,2024-05-17,14:03:%2,+1.0E-03,IN\n")
                     .arg(i)
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    bytes += "21,2024-05-17,\x1b[2J\x1b[H,+1.0E-03,IN\n";
    bytes +=
        "22,2024-05-17,14:04:00,+1.0E-03,\x9b"
        "31mIN\n";
    CReadingLog log(100, 100);
    const LogReadResult result = ReadLog(WriteBytes(bytes), log);
    ASSERT_EQ(result.Status, LogReadStatus::Read);
    ASSERT_EQ(result.FirstUnreadable.size(), 2U);
    EXPECT_EQ(result.FirstUnreadable[0].Text, "21,2024-05-17,\\u001b[2J\\u001b[H,+1.0E-03,IN");
    EXPECT_EQ(result.FirstUnreadable[1].Text, "22,2024-05-17,14:04:00,+1.0E-03,\\u009b31mIN");
}

// What is not a log of these writers (or no file at all) is told apart from a log: a binary
// file, a text of words, a folder, a missing file, a FIFO (not waited on). An empty file is
// the log of a run that saved nothing.
TEST_F(LogReaderTest, FilesThatAreNoLogAreToldApart) {
    std::mt19937 random(7);
    QByteArray binary;
    for (int i = 0; i < 300000; ++i) binary.append(static_cast<char>(random() & 0xFF));
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        const char* what;
        QString path;
        LogReadStatus status;
        int error;
    } cases[] = {
        {"binary", WriteBytes(binary), LogReadStatus::NotALog, 0},
        {"words", WriteBytes("Dear operator,\nthe meter is on the bench.\nRegards\n"),
         LogReadStatus::NotALog, 0},
        {"blank lines", WriteBytes("\r\n\r\n\r\n"), LogReadStatus::NotALog, 0},
        {"folder", dir.path(), LogReadStatus::Failed, EISDIR},
        {"missing", dir.filePath(QStringLiteral("none.csv")), LogReadStatus::Failed, ENOENT},
        {"fifo", fifo, LogReadStatus::Failed, EINVAL},
        {"empty", WriteBytes(QByteArray()), LogReadStatus::Read, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadingLog log(100, 100);
        log.Start(0);
        log.Add(0, u"1.0", u"IN", u"", true, 1);
        const LogReadResult result = ReadLog(c.path, log);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Error, c.error);
        EXPECT_EQ(result.Readings, 0U);
        const LogPreview preview = PreviewLog(c.path);
        EXPECT_EQ(preview.Status, c.status);
        EXPECT_EQ(preview.Error, c.error);
        if (c.status == LogReadStatus::Read) {
            EXPECT_TRUE(log.Reviewed());
            EXPECT_EQ(log.Rows().Size(), 0U);
        }
    }
}

TEST_F(LogReaderTest, AFileTheOperatorMayNotReadIsAFailureWithItsReason) {
    const QString path = Write(DefaultLayout(), QStringLiteral("csv"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // As root every file is readable: the check runs as a user without privileges.
    const int status = test::RunInChild(
        [&path] {
            CReadingLog log(10, 10);
            const LogReadResult result = ReadLog(path, log);
            return result.Status == LogReadStatus::Failed && result.Error == EACCES;
        },
        true);
    EXPECT_EQ(status, 0);
}

// A log edited elsewhere may end its lines with LF alone, and its last line may lack a line
// end: the same readings. A line of megabytes is one unreadable line and the lines around it
// are read, wherever it stands.
TEST_F(LogReaderTest, LineEndsAndAHugeLineDoNotChangeTheOtherReadings) {
    const QString path = Write(DefaultLayout(), QStringLiteral("csv"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray crlf = written.readAll();
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    const QByteArray huge(5 * 1024 * 1024, 'x');
    // Within the first megabyte, where the lines the layout is worked out from are taken.
    const QByteArray longLine(900 * 1024, 'x');
    const qsizetype secondLine = crlf.indexOf('\n') + 1;

    struct Case {
        const char* what;
        QByteArray bytes;
        quint64 lines;
        quint64 hugeLine;  // 0: none
    } cases[] = {
        {"CR LF", crlf, std::size(kReadings), 0},
        {"LF", lf, std::size(kReadings), 0},
        {"no last line end", crlf.chopped(2), std::size(kReadings), 0},
        {"long line first", longLine + "\r\n" + crlf, std::size(kReadings) + 1, 1},
        {"huge line second", crlf.left(secondLine) + huge + "\r\n" + crlf.mid(secondLine),
         std::size(kReadings) + 1, 2},
        {"huge line last, no line end", crlf + huge, std::size(kReadings) + 1,
         std::size(kReadings) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadingLog log(100, 100);
        const LogReadResult result = ReadLog(WriteBytes(c.bytes), log);
        ASSERT_EQ(result.Status, LogReadStatus::Read);
        ASSERT_NE(result.Layout(), nullptr);
        EXPECT_EQ(*result.Layout(), DefaultLayout());
        EXPECT_EQ(result.Lines, c.lines);
        EXPECT_EQ(result.Readings, std::size(kReadings));
        ExpectReadingsOf(log, DefaultLayout(), 1);
        if (c.hugeLine != 0) {
            ASSERT_EQ(result.FirstUnreadable.size(), 1U);
            EXPECT_EQ(result.FirstUnreadable[0].Line, c.hugeLine);
            EXPECT_EQ(result.FirstUnreadable[0].Text, QString(kShownLineLength, u'x'));
        } else {
            EXPECT_EQ(result.Unreadable, 0U);
        }
    }
}

// A log's lines are short: a file whose first megabyte holds no line end is no log, told at
// once however large it is (a file of gigabytes without a line end, say, where a read to the
// end of its first line would take minutes). A line of gigabytes further on is read past only
// until the read is cancelled.
TEST_F(LogReaderTest, AFileWithoutALineEndInItsFirstMegabyteIsNoLog) {
    const QByteArray log = "1,+1.5E-03,IN\r\n2,+1.6E-03,IN\r\n3,+1.7E-03,HI\r\n";
    constexpr qint64 kGigabytes = qint64{4} << 30;
    const auto sparse = [&](const QByteArray& start) {
        const QString path = WriteBytes(start);
        EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), kGigabytes), 0);
        return path;
    };
    struct Case {
        const char* what;
        QString path;
    } cases[] = {
        {"two megabytes before the log's lines",
         WriteBytes(QByteArray(2 << 20, 'x') + "\r\n" + log)},
        {"gigabytes of nothing", sparse(QByteArray())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadingLog read(100, 100);
        const LogReadResult result = ReadLog(c.path, read);
        EXPECT_EQ(result.Status, LogReadStatus::NotALog);
        EXPECT_EQ(result.Lines, 0U);
        EXPECT_EQ(PreviewLog(c.path).Status, LogReadStatus::NotALog);
    }

    // The log's lines, then gigabytes without a line end: the layout is known from the lines,
    // and the read stops in the long line once cancelled.
    const QString tail = sparse(log);
    const LogPreview preview = PreviewLog(tail);
    ASSERT_EQ(preview.Status, LogReadStatus::Read);
    EXPECT_EQ(preview.FirstLines.size(), 3);
    std::atomic<bool> cancel{true};
    LogReadControl control;
    control.Cancel = &cancel;
    CReadingLog part(100, 100);
    const LogReadResult cancelled = ReadLog(tail, part, {}, control);
    EXPECT_EQ(cancelled.Status, LogReadStatus::Cancelled);
    EXPECT_EQ(cancelled.Readings, 3U);
}

// Lines that two layouts read equally well, differently: the reader says so and offers both,
// the likelier first; told the layout, it reads by that one.
TEST_F(LogReaderTest, LinesTwoLayoutsReadEquallyWellAreAmbiguous) {
    LogLayout numberValueSpace;
    numberValueSpace.Columns.Index = true;
    numberValueSpace.Separator = LogSeparator::Space;
    LogLayout valueTemperatureSpace;
    valueTemperatureSpace.Columns.Temperature = true;
    valueTemperatureSpace.Separator = LogSeparator::Space;
    LogLayout numberValueComma;
    numberValueComma.Columns.Index = true;
    LogLayout valueCommaMark;
    valueCommaMark.Separator = LogSeparator::Semicolon;
    valueCommaMark.Decimal = LogDecimalMark::Comma;

    struct Case {
        const char* what;
        QByteArray bytes;
        // The layout read by, and the others that must be offered beside it.
        LogLayout first;
        std::vector<LogLayout> offered;
        bool ambiguous;
    } cases[] = {
        // Whole-numbered values after the number, no judgement: number and value, or value
        // and temperature.
        {"blanks, whole numbers",
         "1 24\r\n2 25\r\n3 25\r\n",
         numberValueSpace,
         {valueTemperatureSpace},
         true},
        // One line "1,5": the number 1 with the value 5, or the value 1,5 with a comma mark.
        {"one line, two readings", "1,5\r\n", numberValueComma, {valueCommaMark}, true},
        // The meter's values with a comma mark: split at the comma, no number is left that a
        // meter would write ("+1" and "0012E-03").
        {"comma marks", "+1,0012E-03\r\n+1,0013E-03\r\n+9,9E+37\r\n", valueCommaMark, {}, false},
        // Numbers that do not count up are no numbers.
        {"no count", "1 23.5\r\n1 23.6\r\n1 23.4\r\n", valueTemperatureSpace, {}, false},
        // A judgement settles it.
        {"blanks with judgement",
         "1 24 IN\r\n2 25 IN\r\n",
         LogLayout{{true, false, false, true, false}, LogSeparator::Space, LogDecimalMark::Point},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteBytes(c.bytes);
        CReadingLog log(100, 100);
        const LogReadResult result = ReadLog(path, log);
        ASSERT_EQ(result.Status, LogReadStatus::Read);
        EXPECT_EQ(result.Guess.Ambiguous, c.ambiguous);
        ASSERT_FALSE(result.Guess.Candidates.empty());
        EXPECT_EQ(result.Guess.Candidates.front(), c.first);
        for (const LogLayout& offered : c.offered) {
            EXPECT_NE(
                std::find(result.Guess.Candidates.begin(), result.Guess.Candidates.end(), offered),
                result.Guess.Candidates.end())
                << Describe(offered).toStdString();
        }
        if (c.offered.empty()) continue;
        // Told another layout (as the operator corrects it), the lines are read by it.
        const LogLayout& other = c.offered.front();
        CReadingLog corrected(100, 100);
        const LogReadResult told = ReadLog(path, corrected, LogLayoutHint::Exactly(other));
        ASSERT_EQ(told.Status, LogReadStatus::Read);
        EXPECT_EQ(*told.Layout(), other);
        EXPECT_FALSE(told.Guess.Ambiguous);
        EXPECT_EQ(corrected.Rows().Size(), result.Readings);
    }
}

// The window's dialog: the first lines as the file has them (without line ends) and each split
// into the columns of the layout it reads them by, from a preview that reads no further.
TEST_F(LogReaderTest, PreviewGivesTheFirstLinesAndTheirColumns) {
    LogLayout layout;
    layout.Columns = {true, false, true, true, true};
    layout.Separator = LogSeparator::Semicolon;
    layout.Decimal = LogDecimalMark::Comma;
    const QString path = Write(layout, QStringLiteral("txt"), 4);
    const LogPreview preview = PreviewLog(path);
    ASSERT_EQ(preview.Status, LogReadStatus::Read);
    ASSERT_EQ(preview.FirstLines.size(), kPreviewLines);
    EXPECT_EQ(preview.FirstLines[0], QStringLiteral("1;23:59:57;+1,0012E-03;IN;23,5"));
    EXPECT_EQ(preview.FirstLines[9], QStringLiteral("3;00:00:06;+9,9E+37;HI;"));
    ASSERT_FALSE(preview.Guess.Candidates.empty());
    EXPECT_EQ(preview.Guess.Candidates.front(), layout);
    EXPECT_EQ(SplitLogLine(layout, preview.FirstLines[9]),
              QStringList({"3", "00:00:06", "+9,9E+37", "HI", ""}));
    // Split by another layout, a line without its number of fields shows none.
    LogLayout valueOnly;
    valueOnly.Separator = LogSeparator::Semicolon;
    EXPECT_TRUE(SplitLogLine(valueOnly, preview.FirstLines[0]).isEmpty());
}

// Off the window's thread: the progress goes up to the file's size, and the cancel flag raised
// by another thread stops the read.
TEST_F(LogReaderTest, ProgressAndCancelForACallerOffTheWindowsThread) {
    QByteArray bytes;
    const int lines = 200000;
    for (int i = 1; i <= lines; ++i)
        bytes += QByteArray::number(i) + (i % 10 == 0 ? ",+OL,HI\r\n" : ",+1.5E-03,IN\r\n");
    const QString path = WriteBytes(bytes);

    std::vector<qint64> progress;
    LogReadControl control;
    control.Progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, bytes.size());
        progress.push_back(done);
    };
    CReadingLog log(1000, 1000);
    const LogReadResult whole = ReadLog(path, log, {}, control);
    ASSERT_EQ(whole.Status, LogReadStatus::Read);
    EXPECT_EQ(log.Statistics().Count(), std::size_t{lines});
    EXPECT_EQ(log.Statistics().NumericCount(), std::size_t{lines} / 10 * 9);
    ASSERT_GE(progress.size(), 2U);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), bytes.size());

    // The reading thread waits at its first progress until the window's thread has raised the
    // flag, so that the flag is seen in the middle of the file.
    std::atomic<bool> cancel{false};
    std::promise<void> reported;
    std::promise<void> raised;
    std::shared_future<void> raisedFuture = raised.get_future().share();
    bool first = true;
    control.Progress = [&](qint64, qint64) {
        if (!std::exchange(first, false)) return;
        reported.set_value();
        raisedFuture.wait();
    };
    control.Cancel = &cancel;
    CReadingLog part(1000, 1000);
    LogReadResult cancelled;
    std::thread reader([&] { cancelled = ReadLog(path, part, {}, control); });
    reported.get_future().wait();
    cancel = true;
    raised.set_value();
    reader.join();
    EXPECT_EQ(cancelled.Status, LogReadStatus::Cancelled);
    EXPECT_LT(cancelled.Readings, std::size_t{lines});
    EXPECT_FALSE(part.Ended());
}

}  // namespace
}  // namespace lyr
