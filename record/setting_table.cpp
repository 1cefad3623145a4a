/*
 * Declares one row for each key of CSettingData, in the order SaveSettingRows writes them, so a
 * new file gets its sections in this order. The table is exposed as a span, as a lookup by field,
 * and as a check on allowed text. No row sets clampOnLoad, so loading keeps stored numbers as they
 * are. FileDir has no literal default and takes DefaultLogDirectory at run time.
 */
#include "record/setting_table.h"

namespace lyr {

namespace {

// The log's extensions; the file chooser offers these three.
constexpr const char* kExtensions[] = {"csv", "txt", "dat"};

using S = CSettingData;

// Number and flag rows without defaultNumber default to 0, which reads as false for a flag.
constexpr SettingRow kRows[] = {
    {.section = "COMM", .key = "ComNo", .field = &S::ComNo, .defaultText = "ttyS0"},
    {.section = "COMM", .key = "BaudRate", .field = &S::BaudRate, .defaultNumber = 9600},
    {.section = "SAVE", .key = "SaveDataIndex", .field = &S::SaveDataIndex, .defaultNumber = 1},
    {.section = "SAVE", .key = "SaveDate", .field = &S::SaveDate, .defaultNumber = 1},
    {.section = "SAVE", .key = "SaveTime", .field = &S::SaveTime, .defaultNumber = 1},
    {.section = "SAVE", .key = "SaveJudge", .field = &S::SaveJudge, .defaultNumber = 1},
    {.section = "SAVE", .key = "SaveTemp", .field = &S::SaveTemp},
    {.section = "FILTER", .key = "FilterEnable", .field = &S::FilterEnable},
    // The settings dialog takes 0 to 1000 ms; the file may hold any number.
    {.section = "FILTER",
     .key = "FilterTime",
     .field = &S::FilterTime,
     .defaultNumber = 100,
     .range = {.min = 0, .max = 1000}},
    {.section = "FILE_TYPE", .key = "Decimal", .field = &S::Decimal},
    {.section = "FILE_TYPE", .key = "Separator", .field = &S::Separator},
    {.section = "FILE_TYPE", .key = "CsvEnable", .field = &S::CsvEnable, .defaultNumber = 1},
    {.section = "FILE_TYPE",
     .key = "FileDir",
     .field = &S::FileDir,
     .defaultTextOf = [] { return DefaultLogDirectory(); }},
    {.section = "FILE_TYPE",
     .key = "FileExtension",
     .field = &S::FileExtension,
     .defaultText = "csv",
     .choices = kExtensions},
    {.section = "LOG_TYPE", .key = "LogType", .field = &S::LogType},
    {.section = "LOG_TYPE", .key = "LogInterval", .field = &S::LogInterval},
    {.section = "LOG_TYPE", .key = "LogLimit", .field = &S::LogLimit, .defaultNumber = 1},
    {.section = "LOG_TYPE", .key = "GetCompRes", .field = &S::GetCompRes},
};

}  // namespace

std::span<const SettingRow> SettingRows() { return kRows; }

// A linear search that compares each row's member pointer; a field that no row keeps gives
// nullptr.
const SettingRow* FindSettingRow(const SettingField& field) { return FindRowOf(kRows, field); }

bool IsSettingChoice(const SettingRow& row, const QString& text) {
    // Only FileExtension lists choices, so every other text row accepts any text.
    return IsSettingChoice(row.choices, text);
}

}  // namespace lyr
