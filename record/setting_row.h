#pragma once

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

#include <QLocale>
#include <QString>

#include "record/profile.h"

namespace lyr {

// The numbers a setting may hold, both ends included.
struct SettingRange {
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    // Whether reading the file brings a number outside into the range. Otherwise the file keeps
    // what the operator's last program wrote, and the range is the one the dialogs and the
    // command line hold a new value to (the run corrects what it uses).
    bool clampOnLoad = false;

    [[nodiscard]] constexpr bool Contains(int value) const { return value >= min && value <= max; }
    [[nodiscard]] constexpr int Clamp(int value) const { return std::clamp(value, min, max); }
};

// A field inside a field of the record (a port's identity inside the remembered port).
template <class Record, class Inner, class Value>
struct NestedField {
    Inner Record::*outer;
    Value Inner::*inner;
    friend constexpr bool operator==(const NestedField&, const NestedField&) = default;
};

// The fields of `Record` a section keeps, one alternative per type of value. The type says how
// the file holds it: a QString as it is, an int in signed decimal, a bool as 0 or 1 (read back
// as "not 0"), a std::optional<double> as the shortest C-locale text that reads back as the same
// number, or empty for none.
template <class Record, class... Values>
using MemberFieldOf = std::variant<Values Record::*...>;

// One key of the settings file "LyrSample.ini": where the file keeps it, the field that holds it,
// what a read takes when the key is missing, the values it may take, and the caption the
// operator sees it under. Every section declares its keys as a table of these rows, in the order
// they are written; LoadSettingRows and SaveSettingRows follow the table.
template <class Record, class Field = MemberFieldOf<Record, QString, int, bool>>
struct SettingRowOf {
    const char* section;
    const char* key;
    Field field;
    int defaultNumber = 0;  // of a number or a flag
    // Of a text. nullptr: what defaultTextOf gives (a default known only at run time), else
    // empty.
    const char* defaultText = nullptr;
    QString (*defaultTextOf)() = nullptr;
    // The values a text may have; any other is read as its default. Empty: any text.
    std::span<const char* const> choices = {};
    SettingRange range = {};  // of a number
    unsigned label = 0;       // the string id of its caption in a dialog; 0 when none shows it
};

// A row without its field: what reading and writing a value need.
struct SettingKey {
    const char* section;
    const char* key;
    int defaultNumber;
    const char* defaultText;
    QString (*defaultTextOf)();
    std::span<const char* const> choices;
    SettingRange range;
};

template <class Row>
[[nodiscard]] constexpr SettingKey KeyOf(const Row& row) {
    return {row.section,       row.key,     row.defaultNumber, row.defaultText,
            row.defaultTextOf, row.choices, row.range};
}

// What a read takes for a missing text key.
[[nodiscard]] QString DefaultText(const SettingKey& key);
// Whether `choices` let a text row keep `text` as it is: no choices keep any text.
[[nodiscard]] bool IsSettingChoice(std::span<const char* const> choices, const QString& text);
// A finite number in `text` (blanks around it allowed) in `locale`'s notation; nullopt for
// anything else. The file holds numbers in the C locale's: it is never translated.
[[nodiscard]] std::optional<double> FiniteNumber(const QString& text,
                                                 const QLocale& locale = QLocale::c());

// One value from `profile`, as the key's type and row say; absent keys take their defaults.
void ReadSetting(const CIniProfile& profile, const SettingKey& key, QString& value);
void ReadSetting(const CIniProfile& profile, const SettingKey& key, int& value);
void ReadSetting(const CIniProfile& profile, const SettingKey& key, bool& value);
void ReadSetting(const CIniProfile& profile, const SettingKey& key, std::optional<double>& value);
// One value into `profile`; false when it was refused.
[[nodiscard]] bool WriteSetting(CIniProfile& profile, const SettingKey& key, const QString& value);
[[nodiscard]] bool WriteSetting(CIniProfile& profile, const SettingKey& key, int value);
[[nodiscard]] bool WriteSetting(CIniProfile& profile, const SettingKey& key, bool value);
[[nodiscard]] bool WriteSetting(CIniProfile& profile, const SettingKey& key,
                                const std::optional<double>& value);

template <class Record, class Value>
[[nodiscard]] constexpr Value& FieldOf(Record& record, Value Record::*field) {
    return record.*field;
}
template <class Record, class Value>
[[nodiscard]] constexpr const Value& FieldOf(const Record& record, Value Record::*field) {
    return record.*field;
}
template <class Record, class Inner, class Value>
[[nodiscard]] constexpr Value& FieldOf(Record& record, NestedField<Record, Inner, Value> field) {
    return record.*field.outer.*field.inner;
}
template <class Record, class Inner, class Value>
[[nodiscard]] constexpr const Value& FieldOf(const Record& record,
                                             NestedField<Record, Inner, Value> field) {
    return record.*field.outer.*field.inner;
}

// Fills every field of `record` that `rows` name from `profile`.
template <class Rows, class Record>
void LoadSettingRows(const CIniProfile& profile, const Rows& rows, Record& record) {
    for (const auto& row : rows)
        std::visit([&](auto field) { ReadSetting(profile, KeyOf(row), FieldOf(record, field)); },
                   row.field);
}

// What SaveSettingRows does after a key was refused.
enum class AfterRefusal {
    Stop,      // writes no further key
    WriteRest  // writes the others all the same
};

// Writes every key of `rows` from `record`, in the table's order. True when every key was
// written.
template <class Rows, class Record>
[[nodiscard]] bool SaveSettingRows(CIniProfile& profile, const Rows& rows, const Record& record,
                                   AfterRefusal after = AfterRefusal::Stop) {
    bool written = true;
    for (const auto& row : rows) {
        written = std::visit(
                      [&](auto field) {
                          return WriteSetting(profile, KeyOf(row), FieldOf(record, field));
                      },
                      row.field) &&
                  written;
        if (!written && after == AfterRefusal::Stop) return false;
    }
    return written;
}

// The row of `rows` that keeps `field`; nullptr when none does.
template <class Rows, class Field>
[[nodiscard]] auto FindRowOf(const Rows& rows, const Field& field) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows)
        if (row.field == std::remove_cvref_t<decltype(row.field)>(field)) return &row;
    return nullptr;
}

}  // namespace lyr
