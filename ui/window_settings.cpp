/*
 * Maps the Readings and Lab windows' saved places and options to keys in their own ini sections,
 * with ranges for corners and sizes. The same row tables serve loading, saving and listing, and a
 * loaded place becomes a window rectangle only when its size is plausible.
 */
#include "ui/window_settings.h"

#include "readings/capability.h"

namespace lyr {

namespace {

// Far beyond any screen is as good as beyond it, and keeps the rectangle's corners in range.
constexpr int kFar = 1'000'000;
// Far corners stay in range once a size is added: 1,000,000 plus a width of at most 20,000 is
// 1,020,000, well within int.
constexpr SettingRange kCorner = {.min = -kFar, .max = kFar, .clampOnLoad = true};
// A size outside these is no place a window of ours had: the window system places it instead.
constexpr SettingRange kWidth = {.min = 200, .max = 20000};
// Example: a saved height of 100 is below 150, so PlaceOf gives no rectangle.
constexpr SettingRange kHeight = {.min = 150, .max = 20000};

// Each window has its own section, so both tables can reuse the keys Left, Top, Width and Height.
constexpr const char* kReadingsSection = "READINGS_WINDOW";
using RW = ReadingsWindowSettings;
// Open and the histogram's bin count are stored beside the place; the bin count's range runs from
// 0 to kMaxHistogramBins.
constexpr ReadingsWindowSettingRow kReadingsRows[] = {
    {.section = kReadingsSection, .key = "Left", .field = &RW::Left, .range = kCorner},
    {.section = kReadingsSection, .key = "Top", .field = &RW::Top, .range = kCorner},
    {.section = kReadingsSection, .key = "Width", .field = &RW::Width, .range = kWidth},
    {.section = kReadingsSection, .key = "Height", .field = &RW::Height, .range = kHeight},
    {.section = kReadingsSection, .key = "Open", .field = &RW::Open},
    {.section = kReadingsSection,
     .key = "HistogramBins",
     .field = &RW::HistogramBins,
     .range = {.min = 0, .max = kMaxHistogramBins, .clampOnLoad = true}},
};

constexpr const char* kLabSection = "LAB_WINDOW";
using LW = LabWindowSettings;
// Columns is given no range here.
constexpr LabWindowSettingRow kLabRows[] = {
    {.section = kLabSection, .key = "Left", .field = &LW::Left, .range = kCorner},
    {.section = kLabSection, .key = "Top", .field = &LW::Top, .range = kCorner},
    {.section = kLabSection, .key = "Width", .field = &LW::Width, .range = kWidth},
    {.section = kLabSection, .key = "Height", .field = &LW::Height, .range = kHeight},
    {.section = kLabSection, .key = "Columns", .field = &LW::Columns},
};

template <class Settings>
std::optional<QRect> PlaceOf(const Settings& s) {
    // Only the size is checked here, not the corners, so a window saved beyond every screen still
    // yields its rectangle.
    if (!kWidth.Contains(s.Width) || !kHeight.Contains(s.Height)) return std::nullopt;
    return QRect(s.Left, s.Top, s.Width, s.Height);
}

}  // namespace

std::span<const ReadingsWindowSettingRow> ReadingsWindowSettingRows() { return kReadingsRows; }

std::span<const LabWindowSettingRow> LabWindowSettingRows() { return kLabRows; }

// Starts from a default-constructed struct that LoadSettingRows fills from the profile.
ReadingsWindowSettings LoadReadingsWindowPlace(const CIniProfile& profile) {
    ReadingsWindowSettings s;
    LoadSettingRows(profile, kReadingsRows, s);
    return s;
}

LabWindowSettings LoadLabWindowPlace(const CIniProfile& profile) {
    LabWindowSettings s;
    LoadSettingRows(profile, kLabRows, s);
    return s;
}

bool SaveReadingsWindowPlace(CIniProfile& profile, const ReadingsWindowSettings& settings) {
    return SaveSettingRows(profile, kReadingsRows, settings);
}

bool SaveLabWindowPlace(CIniProfile& profile, const LabWindowSettings& settings) {
    return SaveSettingRows(profile, kLabRows, settings);
}

// Empty when the saved size lies outside kWidth or kHeight.
std::optional<QRect> SavedWindowPlace(const ReadingsWindowSettings& settings) {
    return PlaceOf(settings);
}

std::optional<QRect> SavedWindowPlace(const LabWindowSettings& settings) {
    return PlaceOf(settings);
}

}  // namespace lyr
