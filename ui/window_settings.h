#pragma once

#include <optional>
#include <span>

#include <QRect>
#include <QString>

#include "record/profile.h"
#include "record/setting_row.h"

namespace lyr {

// The places of the program's own windows, each kept in a section of "LyrSample.ini" of its
// own after the specified ones. A window the operator moved is a convenience: Save's refused
// keys are not worth a message, and a window never shown writes no section.

// [READINGS_WINDOW]
struct ReadingsWindowSettings {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Open = false;      // shown when the program ended: shown again at the start
    int HistogramBins = 0;  // 0: as many as the readings call for
};
using ReadingsWindowSettingRow =
    SettingRowOf<ReadingsWindowSettings, MemberFieldOf<ReadingsWindowSettings, int, bool>>;
[[nodiscard]] std::span<const ReadingsWindowSettingRow> ReadingsWindowSettingRows();

// [LAB_WINDOW]
struct LabWindowSettings {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QString Columns;  // the table header's state, in base64
};
using LabWindowSettingRow = SettingRowOf<LabWindowSettings>;
[[nodiscard]] std::span<const LabWindowSettingRow> LabWindowSettingRows();

// Absent keys take their defaults; an unavailable profile gives the defaults.
[[nodiscard]] ReadingsWindowSettings LoadReadingsWindowPlace(const CIniProfile& profile);
[[nodiscard]] LabWindowSettings LoadLabWindowPlace(const CIniProfile& profile);
// Every key, up to the first one refused; false then.
[[nodiscard]] bool SaveReadingsWindowPlace(CIniProfile& profile,
                                           const ReadingsWindowSettings& settings);
[[nodiscard]] bool SaveLabWindowPlace(CIniProfile& profile, const LabWindowSettings& settings);

// The window's saved place; nullopt when its size is none a window of ours could have had (never
// saved, or a file edited by hand).
[[nodiscard]] std::optional<QRect> SavedWindowPlace(const ReadingsWindowSettings& settings);
[[nodiscard]] std::optional<QRect> SavedWindowPlace(const LabWindowSettings& settings);

}  // namespace lyr
