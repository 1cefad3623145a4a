#pragma once

#include <span>
#include <variant>

#include <QString>

#include "record/setting_data.h"

namespace lyr {

// The field of CSettingData a setting is kept in; its type says how the file holds it: a text as
// it is, a number in signed decimal, a flag as 0 or 1 (read back as "not 0").
using SettingField =
    std::variant<QString CSettingData::*, int CSettingData::*, bool CSettingData::*>;

// One setting of "LyrSample.ini": where the file keeps it, the field that holds it, and what
// Load takes when the key is missing. Load reads numbers as they are, without a range: the
// dialogs and the run correct what they show or use (the filter time, the interval), and the
// file keeps what the operator's last program wrote.
struct SettingRow {
    const char* section;
    const char* key;
    SettingField field;
    int defaultNumber = 0;              // of a number or a flag
    const char* defaultText = nullptr;  // of a text; nullptr: the log folder (DefaultLogDirectory)
    // The values a text may have; any other is read as its default. Empty: any text.
    std::span<const char* const> choices = {};
};

// Every setting, in the order Save writes them (a new file gets its sections in this order).
[[nodiscard]] std::span<const SettingRow> SettingRows();

// The row of `field`; nullptr when the field is no setting.
[[nodiscard]] const SettingRow* FindSettingRow(const SettingField& field);

// Whether `row` keeps `text` as it is: a text row without choices keeps any text.
[[nodiscard]] bool IsSettingChoice(const SettingRow& row, const QString& text);

}  // namespace lyr
