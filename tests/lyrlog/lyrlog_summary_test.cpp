// lyrlog --summary on saved logs, run as a process the way an operator runs it: the same
// summary as the run that wrote the log, the limits' figures, the notes on lines that could not
// be read and on a layout that could be another, and the logs it cannot read.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lyrlog_process.h"
#include "sim/meter_simulator.h"
#include "support/simulator_settings.h"

namespace lyr::test {
namespace {

class LyrLogSummaryTest : public ::testing::Test {
  public:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Write(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("log%1.csv").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// The summary's lines from "Readings:" on: what a run prints at its end.
QString SummaryPart(const QString& out) {
    const qsizetype at = out.indexOf(QStringLiteral("Readings:"));
    return at < 0 ? QString() : out.mid(at);
}

// The summary with the judgements' lines as a log without judgements gives them: none judged.
QString WithoutJudgements(QString summary) {
    for (const char* label : {"HI", "IN", "LO"})
        summary.replace(QRegularExpression(QStringLiteral("^%1: *\\d+$").arg(label),
                                           QRegularExpression::MultilineOption),
                        QStringLiteral("%1:       0").arg(label));
    summary.replace(
        QRegularExpression(QStringLiteral("^Yield: .*$"), QRegularExpression::MultilineOption),
        QStringLiteral("Yield:    -"));
    return summary;
}

// A run on the simulator prints its summary with the limits' figures; the log it wrote, read
// back, gives the same lines, whichever columns and format the run wrote it in (a log without
// judgements cannot give their counts).
TEST_F(LyrLogSummaryTest, ASavedLogGivesTheSummaryOfTheRunThatWroteIt) {
    sim::MeterSimulator meter(sim::SimConfig{});
    ASSERT_TRUE(meter.Start());
    const QString settings = m_dir.filePath(QStringLiteral("LyrSample.ini"));
    SettingsFile file(settings);
    file.Meter(meter.PortName(), 9600, m_dir.path());
    ASSERT_TRUE(file.Written());

    const QStringList formats[] = {
        {"--columns", "number,date,time,judge,temp", "--separator", "comma", "--decimal", "point"},
        {"--columns", "time,judge", "--separator", "space", "--decimal", "comma"},
        {"--columns", "none", "--separator", "tab", "--decimal", "point"},
    };
    const QString limits = QStringLiteral("0.97E-03:1.03E-03");
    int run = 0;
    for (const QStringList& format : formats) {
        SCOPED_TRACE(format.join(' ').toStdString());
        const QString log = m_dir.filePath(QStringLiteral("run%1.csv").arg(++run));
        const LyrLogResult written =
            RunLyrLog(QStringList{"--settings", settings, "--output", log, "--mode", "interval",
                                  "--interval", "0", "--count", "40", "--limits", limits} +
                      format);
        ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
        QString expected = SummaryPart(written.out);
        if (!format[1].contains(QStringLiteral("judge"))) expected = WithoutJudgements(expected);
        ASSERT_TRUE(expected.contains(QStringLiteral("Cpk:"))) << written.out.toStdString();

        const LyrLogResult read = RunLyrLog({"--summary", log, "--limits", limits});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(read.out.toStdString(), expected.toStdString());
        EXPECT_TRUE(read.err.isEmpty()) << read.err.toStdString();
    }
}

// A semicolon log with decimal commas as lyrlog writes it, one odd line put in among its 400
// (a time no clock gives): 400 readings in the figures, and the odd line named by its number.
TEST_F(LyrLogSummaryTest, OneOddLineInASemicolonLogIsNamedAndTheOthersSummedUp) {
    sim::MeterSimulator meter(sim::SimConfig{});
    ASSERT_TRUE(meter.Start());
    const QString settings = m_dir.filePath(QStringLiteral("LyrSample.ini"));
    SettingsFile file(settings);
    file.Meter(meter.PortName(), 9600, m_dir.path());
    ASSERT_TRUE(file.Written());
    const QString log = m_dir.filePath(QStringLiteral("semicolon.csv"));
    const LyrLogResult written =
        RunLyrLog({"--settings", settings, "--output", log, "--mode", "interval", "--interval", "0",
                   "--count", "400", "--columns", "number,date,time,judge,temp", "--separator",
                   "semicolon", "--decimal", "comma"});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QString expected = SummaryPart(written.out);
    ASSERT_TRUE(expected.startsWith(QStringLiteral("Readings: 400\n")))
        << written.out.toStdString();

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    const QByteArray odd = "121;2026-12-13;24:00:00;1,2200E+01;IN;23,5";
    lines.insert(120, odd + '\r');
    const LyrLogResult read = RunLyrLog({"--summary", Write(lines.join('\n'))});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out.toStdString(), expected.toStdString());
    EXPECT_EQ(read.err, QStringLiteral("lyrlog: 1 of the 401 lines could not be read and are not "
                                       "in the figures. The first:\nlyrlog: line 121: %1\n")
                            .arg(QString::fromLatin1(odd)));
}

// The limits' figures of the values 1 to 5 (mean 3, s = 1.5811): the count outside, Cp with
// both limits only, Cpk on the sides given; an overload is a reading but no value.
TEST_F(LyrLogSummaryTest, LimitsAddTheCountOutsideCpAndCpk) {
    const QString log = Write(
        "1,+1.0000E+00,IN\r\n2,+2.0000E+00,IN\r\n3,+OL,HI\r\n4,+3.0000E+00,IN\r\n"
        "5,+4.0000E+00,IN\r\n6,+5.0000E+00,HI\r\n");
    struct Case {
        const char* limits;
        const char* outside;
        const char* cp;
        const char* cpk;
    } cases[] = {
        {"0:6", "0", "0.63", "0.63"},    {"2:4", "2", "0.21", "0.21"},
        {":4.5", "1", "-", "0.32"},      {"2.5:", "2", "-", "0.11"},
        {"3.5:9", "3", "0.58", "-0.11"}, {"-1E+01:+1E+01", "0", "2.11", "1.48"},
        {"3:3", "4", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        const LyrLogResult r = RunLyrLog({"--summary", log, "--limits", c.limits});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Readings: 6\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("Outside:  %1\nCp:       %2\nCpk:      %3\n")
                                       .arg(c.outside, c.cp, c.cpk)))
            << r.out.toStdString();
    }
}

// What keeps lyrlog from a summary ends it with a message on standard error and nothing on
// standard output: status 5 for a log it cannot read, 2 for a command line it cannot take.
TEST_F(LyrLogSummaryTest, WhatCannotBeSummedUpEndsWithAMessageAndItsStatus) {
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 7919) & 0xFF));
    const QString good = Write("1,+1.0000E+00,IN\r\n");
    // No line end in the first megabyte: no log, told at once however large the file is.
    const QString sparse = Write(QByteArray());
    ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), qint64{4} << 30), 0);
    struct Case {
        QStringList arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"--summary", m_dir.filePath(QStringLiteral("missing.csv"))},
         5,
         "The log cannot be read: .*missing.csv: there is no such file"},
        {{"--summary", m_dir.path()}, 5, "The log cannot be read: .*it is a folder, not a file"},
        {{"--summary", Write(binary)}, 5, "is no log of LyrLogger or lyrlog"},
        {{"--summary", Write("Dear operator,\nthe meter is back.\n")}, 5, "is no log"},
        {{"--summary", sparse}, 5, "is no log"},
        {{"--summary", Write(QByteArray(2 << 20, ' ') + "\r\n1,+1.0000E+00,IN\r\n")},
         5,
         "is no log"},
        {{"--summary"}, 2, "option '--summary' needs a value"},
        {{"--summary", good, "--limits", "3:1"}, 2, "invalid value '3:1' for --limits"},
        {{"--summary", good, "--limits", ":"}, 2, "invalid value ':' for --limits"},
        {{"--summary", good, "--limits", "1"}, 2, "invalid value '1' for --limits"},
        {{"--summary", good, "--limits", "a:2"}, 2, "invalid value 'a:2' for --limits"},
        {{"--summary", good, "--separator", "comma", "--decimal", "comma"}, 2, "decimal comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const LyrLogResult r = RunLyrLog(c.arguments);
        EXPECT_EQ(r.exitCode, c.status);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.message)).match(r.err).hasMatch())
            << r.err.toStdString();
    }
}

// Lines that could not be read are told on standard error with their numbers, a layout that
// could be another with the options that choose each; the figures are those of the lines read.
// --columns, --separator and --decimal choose; --quiet leaves the notes out, not the summary.
TEST_F(LyrLogSummaryTest, NotesTellUnreadableLinesAndOtherLayouts) {
    const QString damaged =
        Write("1,+1.0000E+00,IN\r\n2,+2.0000E+00\r\n3,+3.0000E+00,IN\r\ngarbage\r\n");
    const LyrLogResult r = RunLyrLog({"--summary", damaged});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Readings: 2\n"))) << r.out.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("lyrlog: 2 of the 4 lines could not be read and are not in the "
                                    "figures. The first:\nlyrlog: line 2: 2,+2.0000E+00\n"
                                    "lyrlog: line 4: garbage\n"));

    // Whole numbers after a count, no judgement: number and value, or value and temperature.
    const QString ambiguous = Write("1 24\r\n2 25\r\n3 25\r\n");
    const LyrLogResult guessed = RunLyrLog({"--summary", ambiguous});
    ASSERT_EQ(guessed.exitCode, 0) << guessed.err.toStdString();
    EXPECT_TRUE(guessed.out.startsWith(QStringLiteral("Readings: 3\nMinimum:  24\n")))
        << guessed.out.toStdString();
    EXPECT_TRUE(guessed.err.contains(QStringLiteral(
        "Read as: --columns number --separator space --decimal point. Also possible: "
        "--columns temp --separator space --decimal point")))
        << guessed.err.toStdString();

    const LyrLogResult chosen =
        RunLyrLog({"--summary", ambiguous, "--columns", "temp", "--separator", "space"});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_TRUE(chosen.out.startsWith(QStringLiteral("Readings: 3\nMinimum:  1\nMaximum:  3\n")))
        << chosen.out.toStdString();
    EXPECT_TRUE(chosen.err.isEmpty()) << chosen.err.toStdString();

    const LyrLogResult quiet = RunLyrLog({"--summary", damaged, "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, r.out);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

// An empty log is what a run that saved nothing leaves: no readings, nothing to compute.
TEST_F(LyrLogSummaryTest, AnEmptyLogHasNoReadings) {
    const LyrLogResult r = RunLyrLog({"--summary", Write(QByteArray()), "--limits", "1:2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Readings: 0\nMinimum:  -\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Outside:  0\nCp:       -\nCpk:      -\n")))
        << r.out.toStdString();
}

}  // namespace
}  // namespace lyr::test
