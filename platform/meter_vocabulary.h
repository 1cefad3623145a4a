#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The words a reading is told in, wherever it goes: the meter's judgement texts and what they
// mean, the texts that stand where there is no reading yet, the forms of elapsed time, date and
// time, and the columns of a log record. The main window, the Readings window, lyrlog, the text
// log and the spreadsheet writer all take them from here, so a reading reads the same in each.
// It sits in platform/ because it is the one layer both measure/ and record/ may include.

namespace lyr {

// The meter's own verdict on a reading against its comparator limits.
enum class Judgement : std::uint8_t { None, Hi, In, Lo };

// Exactly "HI", "IN" or "LO", as the meters send them: no blank, no line end, capitals only.
// Anything else, "--" and "---" included, is None.
[[nodiscard]] Judgement JudgementOf(QStringView text);

// The colour of the main window's judgement box; the numbers are those the window keeps in
// m_nJudgeColor.
enum JudgeColor : int { JudgeColorWhite = 0, JudgeColorRed = 1, JudgeColorGreen = 2 };
// IN green, HI and LO red, no judgement white.
[[nodiscard]] JudgeColor JudgeColorOf(Judgement judgement);

// What the main window and the log writers hold before the first reading of a run: eleven
// hyphens for the value (the width of a meter's value text), three for the judgement. The meter
// link puts the same eleven hyphens where a reply carries no value (NoValueMarker).
inline constexpr char kNoValueText[] = "-----------";
inline constexpr char kNoJudgeText[] = "---";
// The judgement of a reading whose reply held no ',' and so no judgement.
inline constexpr char kJudgeMissingText[] = "--";

// Time of a run as the status line and the Readings window write it: hours (as many digits as
// they take), minutes and seconds, "h:mm:ss"; the milliseconds are dropped.
[[nodiscard]] QString FormatElapsed(qint64 ms);

// Local date and time to the second, as the log lines show it.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
};

// The local time of `ms` since the epoch, to the second (the milliseconds dropped).
[[nodiscard]] LocalTime LocalTimeFromEpochMs(qint64 ms);

// The date and time columns of the text log and the spreadsheet: "2024-03-05" and "07:08:09".
[[nodiscard]] QString FormatLogDate(const LocalTime& t);
[[nodiscard]] QString FormatLogTime(const LocalTime& t);
// Date, one blank and time, as lyrlog prints its readings and the Readings window lists them.
[[nodiscard]] QString FormatLogDateTime(const LocalTime& t);
// "20240305070809": the moment in a proposed log file's name.
[[nodiscard]] QString FormatFileStamp(const LocalTime& t);

// The columns a log record may hold, in the order every writer puts them in.
enum class LogColumn : std::uint8_t { Index, Date, Time, Value, Judge, Temperature };

// The settings that choose the columns (SaveDataIndex, SaveDate, SaveTime, SaveJudge, SaveTemp);
// the value is always written.
struct LogColumnChoice {
    bool Index = false;
    bool Date = false;
    bool Time = false;
    bool Judge = false;
    bool Temperature = false;

    bool operator==(const LogColumnChoice&) const = default;
};

// The columns of one record, in order: index, date, time, value, judgement, temperature, each
// present as chosen. The text log's fields and the spreadsheet's cells are laid out by it.
class LogColumns {
  public:
    static constexpr std::size_t kMaxColumns = 6;

    explicit LogColumns(const LogColumnChoice& choice);

    [[nodiscard]] std::size_t size() const { return m_count; }
    [[nodiscard]] const LogColumn* begin() const { return m_columns.data(); }
    [[nodiscard]] const LogColumn* end() const { return m_columns.data() + m_count; }
    [[nodiscard]] LogColumn operator[](std::size_t i) const { return m_columns[i]; }
    // Whether the record holds the date or the time, so the clock is read for it.
    [[nodiscard]] bool NeedsClock() const;

  private:
    std::array<LogColumn, kMaxColumns> m_columns{};
    std::size_t m_count = 0;
};

}  // namespace lyr
