#include "review/log_layout.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

namespace lyr {

namespace {

constexpr unsigned kColumnMasks = 32;  // the five optional columns on or off
constexpr std::size_t kMaxTextLength = 32;

enum class Fit : std::uint8_t { No, Loose, Usual };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `n` digits from `at` as a number; -1 when one of them is no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t n) {
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "%d" of a reading's number plus one: no sign, no leading zero.
bool ReadNumber(std::string_view t, quint32& number) {
    if (t.empty() || t.size() > 10 || t[0] == '0') return false;
    quint64 value = 0;
    for (const char c : t) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<quint64>(c - '0');
    }
    if (value > 0xFFFFFFFFULL) return false;
    number = static_cast<quint32>(value);
    return true;
}

// "2024-05-17", a day of the calendar.
bool ReadDate(std::string_view t, LogRecord& r) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    const int year = DigitsAt(t, 0, 4);
    const int month = DigitsAt(t, 5, 2);
    const int day = DigitsAt(t, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    r.Year = year;
    r.Month = month;
    r.Day = day;
    return true;
}

// "14:03:27"; a leap second's 60 is what localtime gives during one.
bool ReadTime(std::string_view t, int& secondOfDay) {
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
    const int hour = DigitsAt(t, 0, 2);
    const int minute = DigitsAt(t, 3, 2);
    const int second = DigitsAt(t, 6, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return false;
    secondOfDay = (hour * 60 + minute) * 60 + second;
    return true;
}

std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// A number as the meters write it and the statistics read it (blanks around it aside), with
// `decimal` for its point: a sign, digits with at most one mark among them, an exponent.
bool IsNumber(std::string_view text, char decimal) {
    const std::string_view t = TrimBlanks(text);
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    };
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && IsDigit(t[i])) ++i;
        return i > from;
    };
    sign();
    bool mantissa = digits();
    if (i < t.size() && t[i] == decimal) {
        ++i;
        mantissa = digits() || mantissa;
    }
    if (!mantissa) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        sign();
        if (!digits()) return false;
    }
    return i == t.size();
}

// A number no meter writes in its value or temperature: a leading zero before another digit
// ("0012E-03", which is what is left of "1,0012E-03" split at its comma).
bool HasLeadingZero(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    return t.size() > 1 && t[0] == '0' && IsDigit(t[1]);
}

bool IsJudgementText(std::string_view t) {
    return t == "IN" || t == "HI" || t == "LO" || t == kJudgeMissingText || t == kNoJudgeText;
}

// A short text of the meter's that is none of the other columns' usual forms: printable, no
// blank, not `excluded` (the decimal mark a log of the layout cannot hold).
bool IsMeterWord(std::string_view t, char excluded) {
    if (t.empty() || t.size() > kMaxTextLength) return false;
    for (const char c : t)
        if (c <= ' ' || c > '~' || c == excluded) return false;
    LogRecord unused;
    int second = 0;
    return !ReadDate(t, unused) && !ReadTime(t, second);
}

Fit ValueFit(std::string_view t, char decimal, char other) {
    if (IsNumber(t, decimal)) return HasLeadingZero(t) ? Fit::Loose : Fit::Usual;
    if (t == kNoValueText) return Fit::Usual;
    if (t.empty()) return Fit::Loose;
    return IsMeterWord(t, other) && !IsJudgementText(t) ? Fit::Loose : Fit::No;
}

Fit JudgeFit(std::string_view t) {
    if (IsJudgementText(t)) return Fit::Usual;
    if (t.empty()) return Fit::Loose;
    // A meter's verdict is never a number, in either mark.
    if (IsNumber(t, '.') || IsNumber(t, ',')) return Fit::No;
    return IsMeterWord(t, '\0') ? Fit::Loose : Fit::No;
}

// The meters give their temperature in degrees with a decimal or two ("23.5"), never with an
// exponent.
Fit TemperatureFit(std::string_view t, char decimal, char other) {
    if (t.empty()) return Fit::Usual;
    if (IsNumber(t, decimal)) {
        const bool exponent = t.find_first_of("Ee") != std::string_view::npos;
        return exponent || HasLeadingZero(t) ? Fit::Loose : Fit::Usual;
    }
    return IsMeterWord(t, other) && !IsJudgementText(t) ? Fit::Loose : Fit::No;
}

// One field into the record; No when it cannot be the column's.
Fit ReadField(LogColumn column, std::string_view t, char decimal, LogRecord& r) {
    const char other = decimal == '.' ? ',' : '.';
    switch (column) {
        case LogColumn::Index:
            return ReadNumber(t, r.Number) ? Fit::Usual : Fit::No;
        case LogColumn::Date:
            return ReadDate(t, r) ? Fit::Usual : Fit::No;
        case LogColumn::Time:
            return ReadTime(t, r.SecondOfDay) ? Fit::Usual : Fit::No;
        case LogColumn::Value:
            r.Value = t;
            return ValueFit(t, decimal, other);
        case LogColumn::Judge:
            r.Judge = t;
            return JudgeFit(t);
        case LogColumn::Temperature:
            r.Temperature = t;
            return TemperatureFit(t, decimal, other);
    }
    return Fit::No;
}

LogLayout LayoutOf(unsigned mask, LogSeparator separator, LogDecimalMark decimal) {
    LogLayout layout;
    layout.Columns.Index = (mask & 1U) != 0;
    layout.Columns.Date = (mask & 2U) != 0;
    layout.Columns.Time = (mask & 4U) != 0;
    layout.Columns.Judge = (mask & 8U) != 0;
    layout.Columns.Temperature = (mask & 16U) != 0;
    layout.Separator = separator;
    layout.Decimal = decimal;
    return layout;
}

// How near a layout is to the settings' defaults (number, date, time and judgement, no
// temperature, comma, point): between layouts that read the lines equally well, the one an
// operator most likely had.
int Likelihood(const LogLayout& l) {
    const LogColumnChoice& c = l.Columns;
    return int{c.Index} + int{c.Date} + int{c.Time} + int{c.Judge} + int{!c.Temperature} +
           int{l.Separator == LogSeparator::Comma} + int{l.Decimal == LogDecimalMark::Point};
}

struct Candidate {
    LogLayout Layout;
    int Order = 0;
    int Fitting = 0;
    int Loose = 0;
    // How unlikely the layout is: its loose fields, and for each line it cannot read more than
    // any line it reads can cost. So one odd line does not hand the log to a layout that reads
    // every line as mere texts (a semicolon log with decimal commas split at its commas).
    int Cost = 0;
    bool Usual = false;  // some field of some line was in its usual form, not a mere text
    std::string Readings;
};

// A line's readings as the layout reads them, in one form whatever the separator and the mark,
// so that layouts reading the lines alike can be told.
void AppendReadings(std::string& out, const LogRecord& r, char decimal) {
    out += std::to_string(r.Number) + '|' + std::to_string(r.Year) + '-' + std::to_string(r.Month) +
           '-' + std::to_string(r.Day) + '|' + std::to_string(r.SecondOfDay) + '|';
    // The statistics read numbers with a point: a comma log's numbers are the same readings.
    const auto number = [decimal](std::string_view text) {
        std::string t(text);
        if (decimal == ',') std::replace(t.begin(), t.end(), ',', '.');
        return t;
    };
    out += number(r.Value) + '|' + std::string(r.Judge) + '|' + number(r.Temperature);
    out += '\n';
}

Candidate Score(const LogLayout& layout, int order, std::span<const std::string_view> lines) {
    Candidate c;
    c.Layout = layout;
    c.Order = order;
    const CLogLineReader reader(layout);
    const auto columns = static_cast<int>(LogColumns(layout.Columns).size());
    bool havePrevious = false;
    quint32 previous = 0;
    for (const std::string_view line : lines) {
        LogRecord r;
        int loose = 0;
        if (!reader.Read(line, r, &loose)) {
            c.Cost += columns + 2;
            continue;
        }
        ++c.Fitting;
        c.Loose += loose;
        if (loose < columns) c.Usual = true;
        // The writers number 1, 2, 3, ... and start at 1 again for each run appended to the
        // file; other steps say the column is something else.
        if (layout.Columns.Index) {
            if (havePrevious && r.Number != previous + 1 && (r.Number != 1 || previous == 1))
                ++c.Loose;
            previous = r.Number;
            havePrevious = true;
        }
    }
    c.Cost += c.Loose;
    return c;
}

void FillReadings(Candidate& c, std::span<const std::string_view> lines) {
    const CLogLineReader reader(c.Layout);
    const char decimal = LogDecimalMarkChar(c.Layout.Decimal);
    for (const std::string_view line : lines) {
        LogRecord r;
        if (reader.Read(line, r))
            AppendReadings(c.Readings, r, decimal);
        else
            c.Readings += "\x01\n";
    }
}

}  // namespace

bool LogLayoutHint::Admits(const LogLayout& layout) const {
    return (!Columns || *Columns == layout.Columns) &&
           (!Separator || *Separator == layout.Separator) &&
           (!Decimal || *Decimal == layout.Decimal);
}

CLogLineReader::CLogLineReader(const LogLayout& layout)
    : m_layout(layout),
      m_columns(layout.Columns),
      m_separator(LogSeparatorChar(layout.Separator)),
      m_decimal(LogDecimalMarkChar(layout.Decimal)) {}

bool CLogLineReader::Read(std::string_view line, LogRecord& record, int* loose) const {
    if (line.size() > kMaxLineLength) return false;
    record = LogRecord{};
    int looseFields = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const std::size_t end = line.find(m_separator, start);
        const bool last = i + 1 == m_columns.size();
        // The last field runs to the line's end; a separator in it is one field too many.
        if (last != (end == std::string_view::npos)) return false;
        const std::string_view field = line.substr(start, last ? line.npos : end - start);
        const Fit fit = ReadField(m_columns[i], field, m_decimal, record);
        if (fit == Fit::No) return false;
        if (fit == Fit::Loose) ++looseFields;
        start = end + 1;
    }
    if (loose != nullptr) *loose = looseFields;
    return true;
}

namespace {

// Every layout `hint` admits that reads some of `lines` with a field in its usual form (or any,
// for a layout given whole), best first.
std::vector<Candidate> FittingLayouts(std::span<const std::string_view> lines,
                                      const LogLayoutHint& hint) {
    std::vector<Candidate> fitting;
    int order = 0;
    for (int separatorValue = 0; separatorValue < kLogSeparatorCount; ++separatorValue) {
        for (int decimalValue = 0; decimalValue < kLogDecimalMarkCount; ++decimalValue) {
            const auto separator = static_cast<LogSeparator>(separatorValue);
            const auto decimal = static_cast<LogDecimalMark>(decimalValue);
            // The one pair no writer makes: its lines cannot be split again.
            if (!IsSplittableLogFormat(decimal, separator)) continue;
            for (unsigned mask = 0; mask < kColumnMasks; ++mask) {
                const LogLayout layout = LayoutOf(mask, separator, decimal);
                if (!hint.Admits(layout)) continue;
                Candidate c = Score(layout, order++, lines);
                if (c.Fitting > 0 && (c.Usual || hint.Complete())) fitting.push_back(std::move(c));
            }
        }
    }
    std::sort(fitting.begin(), fitting.end(), [](const Candidate& a, const Candidate& b) {
        return std::tuple(a.Cost, -a.Fitting, -Likelihood(a.Layout), a.Order) <
               std::tuple(b.Cost, -b.Fitting, -Likelihood(b.Layout), b.Order);
    });
    return fitting;
}

// The best of `fitting` that read the same lines as many as the first, each reading them
// differently from those before it.
std::vector<const Candidate*> DistinctBest(std::vector<Candidate>& fitting,
                                           std::span<const std::string_view> lines) {
    std::vector<const Candidate*> kept;
    for (Candidate& c : fitting) {
        if (kept.size() == kMaxLayoutCandidates) break;
        if (c.Fitting != fitting.front().Fitting) continue;
        FillReadings(c, lines);
        const bool same = std::any_of(kept.begin(), kept.end(), [&](const Candidate* k) {
            return k->Readings == c.Readings;
        });
        if (!same) kept.push_back(&c);
    }
    return kept;
}

}  // namespace

LogLayoutGuess GuessLogLayout(std::span<const std::string_view> lines, const LogLayoutHint& hint) {
    LogLayoutGuess guess;
    guess.SampleLines = static_cast<int>(lines.size());
    std::vector<Candidate> fitting = FittingLayouts(lines, hint);
    // A layout that reads fewer than half the lines reads no log of these writers: none left,
    // and whatever the file is, it is no such log.
    std::erase_if(fitting, [&](const Candidate& c) { return c.Fitting * 2 < guess.SampleLines; });
    if (fitting.empty()) return guess;
    guess.FittingLines = fitting.front().Fitting;
    const std::vector<const Candidate*> kept = DistinctBest(fitting, lines);
    for (const Candidate* c : kept) guess.Candidates.push_back(c->Layout);
    guess.Ambiguous = kept.size() > 1 && kept[1]->Cost == kept[0]->Cost;
    return guess;
}

QStringList SplitLogLine(const LogLayout& layout, const QString& line) {
    QStringList fields = line.split(QLatin1Char(LogSeparatorChar(layout.Separator)));
    if (static_cast<std::size_t>(fields.size()) != LogColumns(layout.Columns).size()) return {};
    return fields;
}

}  // namespace lyr
