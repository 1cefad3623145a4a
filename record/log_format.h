#pragma once

namespace lyr {

// The settings' Separator: what stands between the columns of a text log. The numbers are the
// ones the settings file holds ([FILE_TYPE] Separator) and the places in the dialog's list.
enum class LogSeparator : int { Comma = 0, Semicolon = 1, Tab = 2, Space = 3 };
inline constexpr int kLogSeparatorCount = 4;

// The settings' Decimal: the mark in the numbers of a text log ([FILE_TYPE] Decimal).
enum class LogDecimalMark : int { Point = 0, Comma = 1 };
inline constexpr int kLogDecimalMarkCount = 2;

// What a stored Separator stands for. A value outside the four acts as tab: the writer leaves
// its working TAB in place for it, as it always has.
[[nodiscard]] constexpr LogSeparator LogSeparatorOf(int stored) {
    return stored >= 0 && stored < kLogSeparatorCount ? static_cast<LogSeparator>(stored)
                                                      : LogSeparator::Tab;
}
// What a stored Decimal stands for: 1 is the comma, any other value the point.
[[nodiscard]] constexpr LogDecimalMark LogDecimalMarkOf(int stored) {
    return stored == static_cast<int>(LogDecimalMark::Comma) ? LogDecimalMark::Comma
                                                             : LogDecimalMark::Point;
}
// The number the settings file holds for each.
[[nodiscard]] constexpr int StoredValue(LogSeparator separator) {
    return static_cast<int>(separator);
}
[[nodiscard]] constexpr int StoredValue(LogDecimalMark mark) { return static_cast<int>(mark); }

// The character between the fields of a line.
[[nodiscard]] constexpr char LogSeparatorChar(LogSeparator separator) {
    switch (separator) {
        case LogSeparator::Comma:
            return ',';
        case LogSeparator::Semicolon:
            return ';';
        case LogSeparator::Space:
            return ' ';
        case LogSeparator::Tab:
            break;
    }
    return '\t';
}
// The character between a number's whole part and its fraction.
[[nodiscard]] constexpr char LogDecimalMarkChar(LogDecimalMark mark) {
    return mark == LogDecimalMark::Comma ? ',' : '.';
}

// Whether a text log with `decimal` and `separator` can be split into its columns again. A
// decimal comma with the comma as separator cannot: "9,5954E-04" and "+OL" leave no way to tell
// how many fields a line holds. Every other pair can.
[[nodiscard]] constexpr bool IsSplittableLogFormat(LogDecimalMark decimal, LogSeparator separator) {
    return !(decimal == LogDecimalMark::Comma && separator == LogSeparator::Comma);
}
// The same for the settings' stored values (Decimal, Separator).
[[nodiscard]] bool IsSplittableLogFormat(int decimal, int separator);

}  // namespace lyr
