// The words a reading is told in: the meter's judgement texts taken exactly, the forms of time,
// and the order of a record's columns.
#include "platform/meter_vocabulary.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace lyr {
namespace {

// Matching is exact and case-sensitive. Only the whole strings IN, HI and LO count, so a blank, a
// carriage return left on, lower case, an extra or missing letter, or halves of two judgements all
// give None and white.
TEST(MeterVocabularyTest, OnlyTheMetersExactJudgementTextsCount) {
    const struct {
        const char16_t* text;
        Judgement judgement;
        JudgeColor color;
    } cases[] = {
        {u"IN", Judgement::In, JudgeColorGreen},
        {u"HI", Judgement::Hi, JudgeColorRed},
        {u"LO", Judgement::Lo, JudgeColorRed},
        // Not as the meter sends them: a blank, a line end left on, small letters.
        {u" IN", Judgement::None, JudgeColorWhite},
        {u"IN ", Judgement::None, JudgeColorWhite},
        {u"IN\r", Judgement::None, JudgeColorWhite},
        {u"in", Judgement::None, JudgeColorWhite},
        {u"Hi", Judgement::None, JudgeColorWhite},
        {u"INX", Judgement::None, JudgeColorWhite},
        {u"I", Judgement::None, JudgeColorWhite},
        // One judgement's first letter with another's second.
        {u"HN", Judgement::None, JudgeColorWhite},
        {u"LI", Judgement::None, JudgeColorWhite},
        // The placeholders and the judgement of a reply without one.
        {u"", Judgement::None, JudgeColorWhite},
        {u"--", Judgement::None, JudgeColorWhite},
        {u"---", Judgement::None, JudgeColorWhite},
    };
    // The colour is taken from the judgement that JudgementOf returns, so a wrong judgement also
    // shows up as a wrong colour.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(JudgementOf(text), c.judgement);
        EXPECT_EQ(JudgeColorOf(JudgementOf(text)), c.color);
    }
}

// Pins the numeric values as well as the names, since code that keeps the colour as a number
// depends on them.
TEST(MeterVocabularyTest, ColourNumbersAreThoseTheMainWindowKeeps) {
    // m_nJudgeColor: 0 white, 1 red, 2 green.
    EXPECT_EQ(int{JudgeColorOf(Judgement::None)}, 0);
    EXPECT_EQ(int{JudgeColorOf(Judgement::Hi)}, 1);
    EXPECT_EQ(int{JudgeColorOf(Judgement::Lo)}, 1);
    EXPECT_EQ(int{JudgeColorOf(Judgement::In)}, 2);
}

// The placeholders must read as no judgement, or a reading without one would be coloured as a
// result.
TEST(MeterVocabularyTest, PlaceholdersAreNoJudgement) {
    EXPECT_STREQ(kNoValueText, "-----------");
    EXPECT_STREQ(kNoJudgeText, "---");
    EXPECT_STREQ(kJudgeMissingText, "--");
    EXPECT_EQ(JudgementOf(QString::fromLatin1(kNoJudgeText)), Judgement::None);
    EXPECT_EQ(JudgementOf(QString::fromLatin1(kJudgeMissingText)), Judgement::None);
}

// Milliseconds are truncated, not rounded, so 59'999 gives 0:00:59. Hours are unpadded and run
// past 24: 3'661'000 ms is 1 h 1 min 1 s, written 1:01:01, and 49 days are 1176 hours.
TEST(MeterVocabularyTest, ElapsedTimeIsHoursMinutesSecondsWithTheMillisecondsDropped) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {999, "0:00:00"},
        {59'000, "0:00:59"},
        {59'999, "0:00:59"},
        {60'000, "0:01:00"},
        {3'599'999, "0:59:59"},
        {3'600'000, "1:00:00"},
        {3'661'000, "1:01:01"},
        {360'000'000, "100:00:00"},  // hours are not wrapped at a day
        {49LL * 24 * 3'600'000, "1176:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(FormatElapsed(c.ms), QLatin1String(c.text));
    }
}

// Every field is zero padded to its width, even a year below 1000 (999 becomes 0999). The log form
// is the date, a blank, then the time, and the file stamp joins all six fields with no separators.
TEST(MeterVocabularyTest, DateAndTimeAreZeroPaddedFields) {
    const struct {
        LocalTime t;
        const char* date;
        const char* time;
        const char* stamp;
    } cases[] = {
        {{2024, 3, 5, 7, 8, 9}, "2024-03-05", "07:08:09", "20240305070809"},
        {{2024, 12, 31, 23, 59, 59}, "2024-12-31", "23:59:59", "20241231235959"},
        {{999, 1, 1, 0, 0, 0}, "0999-01-01", "00:00:00", "09990101000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(FormatLogDate(c.t), QLatin1String(c.date));
        EXPECT_EQ(FormatLogTime(c.t), QLatin1String(c.time));
        EXPECT_EQ(FormatLogDateTime(c.t), QLatin1String(c.date) + u' ' + QLatin1String(c.time));
        EXPECT_EQ(FormatFileStamp(c.t), QLatin1String(c.stamp));
    }
}

// The 999 ms are dropped rather than rounded up to 07:08:10. The QDateTime is built in local time,
// so the fields read back with no zone shift.
TEST(MeterVocabularyTest, AMomentIsReadInLocalTimeToTheSecond) {
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9, 999));
    const LocalTime t = LocalTimeFromEpochMs(at.toMSecsSinceEpoch());
    EXPECT_EQ(FormatLogDateTime(t), "2024-03-05 07:08:09");
}

// Columns keep the fixed order index, date, time, value, judge, temperature whatever is chosen.
// The value is present even when nothing is chosen, and only date or time need the clock.
TEST(MeterVocabularyTest, ColumnsFollowOneOrderWithTheValueAlwaysPresent) {
    using C = LogColumn;
    const struct {
        LogColumnChoice choice;  // index, date, time, judge, temperature
        std::vector<LogColumn> columns;
        bool clock;
    } cases[] = {
        {{}, {C::Value}, false},
        {{true, false, false, false, false}, {C::Index, C::Value}, false},
        {{false, true, false, false, false}, {C::Date, C::Value}, true},
        {{false, false, true, false, false}, {C::Time, C::Value}, true},
        {{false, false, false, true, false}, {C::Value, C::Judge}, false},
        {{false, false, false, false, true}, {C::Value, C::Temperature}, false},
        {{true, false, true, false, true}, {C::Index, C::Time, C::Value, C::Temperature}, true},
        {{true, true, true, true, true},
         {C::Index, C::Date, C::Time, C::Value, C::Judge, C::Temperature},
         true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The cases have no names, so the trace gives the row index.
        SCOPED_TRACE(i);
        const LogColumns columns(c.choice);
        EXPECT_EQ(std::vector<LogColumn>(columns.begin(), columns.end()), c.columns);
        EXPECT_EQ(columns.size(), c.columns.size());
        EXPECT_EQ(columns.NeedsClock(), c.clock);
    }
}

}  // namespace
}  // namespace lyr
