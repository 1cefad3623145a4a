#include "review/log_reader.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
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
        .arg(l.Separator)
        .arg(l.Decimal);
}

class LogReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes kReadings with record/text_log as a run of the window would, `runs` times into the
    // same file (each run numbering from 1 again); gives the path.
    QString Write(const LogLayout& layout, const QString& extension, int runs = 1) {
        const QString path = dir.filePath(QStringLiteral("log%1.%2").arg(++m_files).arg(extension));
        CRecordView view;
        CSettingData& s = view.m_settings;
        s.SaveDataIndex = layout.Columns.Index;
        s.SaveDate = layout.Columns.Date;
        s.SaveTime = layout.Columns.Time;
        s.SaveJudge = layout.Columns.Judge;
        s.SaveTemp = layout.Columns.Temperature;
        s.Separator = layout.Separator;
        s.Decimal = layout.Decimal;
        s.FileExtension = extension;
        int second = 0;
        view.m_clock = [&second] { return LocalOf(kFirstLine.addSecs(second++)); };
        for (int run = 0; run < runs; ++run) {
            EXPECT_TRUE(view.OpenLogFile(path));
            int index = 0;
            for (const Reading& r : kReadings) {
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
        const quint64 expectedMs = layout.Columns.Time ? i * 1000 : (i + 1) * 1000;
        EXPECT_EQ(row.ElapsedMs, expectedMs);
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
                layout.Separator = separator;
                layout.Decimal = decimal;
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

}  // namespace
}  // namespace lyr
