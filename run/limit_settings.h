#pragma once

#include <optional>
#include <span>

#include <QString>

#include "readings/capability.h"
#include "record/profile.h"
#include "record/setting_row.h"

namespace lyr {

// The operator's limits for the values, kept in a section of their own of "LyrSample.ini",
// [LIMITS], after the specified sections. Each limit is a number in the C locale (the file is
// never translated) or empty for none. Its keys are declared once, in LimitSettingRows(): Load
// and Save follow it.
using LimitSettingRow =
    SettingRowOf<ValueLimits, MemberFieldOf<ValueLimits, std::optional<double>>>;

[[nodiscard]] const QString& LimitSection();
[[nodiscard]] std::span<const LimitSettingRow> LimitSettingRows();

// The limits in `profile`; a key that is absent, empty or no finite number is no limit, and
// limits whose lower lies above the upper (a file edited by hand) are none at all.
[[nodiscard]] ValueLimits LoadLimitSettings(const CIniProfile& profile);
// Writes every key (inside the record's Save, through its `more`); false when one was refused.
[[nodiscard]] bool SaveLimitSettings(CIniProfile& profile, const ValueLimits& limits);

// A limit as the operator typed it: empty for none, else a finite number in the window's
// language's notation or the C locale's (a log's "1.5E-03" works everywhere). False for text
// that is neither.
[[nodiscard]] bool ParseLimit(const QString& text, std::optional<double>& limit);

}  // namespace lyr
