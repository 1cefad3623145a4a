#pragma once

#include <span>

#include <QString>

#include "record/setting_data.h"
#include "record/setting_row.h"

namespace lyr {

// The field of CSettingData a setting is kept in.
using SettingField = MemberFieldOf<CSettingData, QString, int, bool>;

// One setting of the five sections of CSettingData. Load reads numbers as they are, without a
// range: the dialogs and the run correct what they show or use (the filter time, the interval),
// and the file keeps what the operator's last program wrote. A text row without a default text
// takes the log folder (DefaultLogDirectory).
using SettingRow = SettingRowOf<CSettingData, SettingField>;

// Every setting, in the order Save writes them (a new file gets its sections in this order).
[[nodiscard]] std::span<const SettingRow> SettingRows();

// The row of `field`; nullptr when the field is no setting.
[[nodiscard]] const SettingRow* FindSettingRow(const SettingField& field);

// Whether `row` keeps `text` as it is: a text row without choices keeps any text.
[[nodiscard]] bool IsSettingChoice(const SettingRow& row, const QString& text);

}  // namespace lyr
