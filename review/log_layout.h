#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/meter_vocabulary.h"
#include "record/log_format.h"

namespace lyr {

// How the lines of a text log are laid out: the columns the writer was set to, its separator
// and its decimal mark. The line itself is what record/text_log writes.
struct LogLayout {
    LogColumnChoice Columns;
    LogSeparator Separator = LogSeparator::Comma;
    LogDecimalMark Decimal = LogDecimalMark::Point;

    bool operator==(const LogLayout&) const = default;
};

// What is known of a log's layout before its lines are looked at (an operator's correction,
// lyrlog's --columns, --separator and --decimal); every part left empty is worked out from the
// lines.
struct LogLayoutHint {
    std::optional<LogColumnChoice> Columns;
    std::optional<LogSeparator> Separator;
    std::optional<LogDecimalMark> Decimal;

    [[nodiscard]] static LogLayoutHint Exactly(const LogLayout& layout) {
        return LogLayoutHint{layout.Columns, layout.Separator, layout.Decimal};
    }
    [[nodiscard]] bool Admits(const LogLayout& layout) const;
    [[nodiscard]] bool Complete() const { return Columns && Separator && Decimal; }
};

// A line of a log read by a layout. The texts are views into the line as it stands in the file
// (with the log's decimal mark); a column the layout lacks leaves its member as it is here.
struct LogRecord {
    quint32 Number = 0;
    int Year = 0;  // 0: no date column
    int Month = 0;
    int Day = 0;
    int SecondOfDay = -1;  // -1: no time column
    std::string_view Value;
    std::string_view Judge;
    std::string_view Temperature;
};

// Reads the lines of one layout. A line fits when it has the layout's number of fields and each
// field can be what its column holds: the number a positive integer, the date and time in the
// writer's forms, the value and the temperature numbers in the layout's decimal mark or short
// texts of the meter's (an overload, the no-value dashes, nothing), the judgement a short text
// that is no number. Fields that fit only as such texts, not in their usual form, are counted
// as loose: among layouts that all fit, the one with fewer loose fields is the likelier.
class CLogLineReader {
  public:
    // A line longer than this is no line of a log (the longest the writers make is about 200
    // characters, with every meter text at its longest).
    static constexpr std::size_t kMaxLineLength = 1024;

    explicit CLogLineReader(const LogLayout& layout);

    // Reads `line` (Latin-1, without its line end); false when it does not fit. `loose` (when
    // given) gets the count of loose fields.
    [[nodiscard]] bool Read(std::string_view line, LogRecord& record, int* loose = nullptr) const;
    [[nodiscard]] const LogLayout& Layout() const { return m_layout; }

  private:
    LogLayout m_layout;
    LogColumns m_columns;
    char m_separator;
    char m_decimal;
};

// The layouts that read a log's first lines, best first.
struct LogLayoutGuess {
    // Empty when no layout reads the lines as a log: too few of them fit, or none holds a field
    // in its usual form (a text file of words, a binary file).
    std::vector<LogLayout> Candidates;
    // The first two candidates read the lines differently and equally well: the operator must
    // choose (the window shows the lines; lyrlog names the candidates).
    bool Ambiguous = false;
    int SampleLines = 0;   // lines looked at
    int FittingLines = 0;  // of them, those the first candidate reads
};

// At most this many candidates are offered.
inline constexpr std::size_t kMaxLayoutCandidates = 6;

// Works out the layout of `lines` (a log's first lines, Latin-1, without their line ends) among
// those `hint` admits. Layouts that give the same readings for every line (a log of values
// alone, which any separator splits alike) count as one, the likelier kept.
[[nodiscard]] LogLayoutGuess GuessLogLayout(std::span<const std::string_view> lines,
                                            const LogLayoutHint& hint = {});

// The fields of `line` as `layout` splits it, for showing a line as it is read; empty when the
// line does not have the layout's number of fields.
[[nodiscard]] QStringList SplitLogLine(const LogLayout& layout, const QString& line);

}  // namespace lyr
