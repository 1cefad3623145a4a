#pragma once

#include <span>

#include <QString>

namespace lyr {

// The text of string resource `id` from the string table, in the language of the program (see
// res/translation.h); empty when there is none (as LoadString of a missing id gives nothing).
[[nodiscard]] QString LoadString(unsigned id);

namespace res {

struct StringTableEntry {
    unsigned id;
    const char* text;  // UTF-8, English
};

// The whole string table, sorted by id: what the translation catalogues must cover.
[[nodiscard]] std::span<const StringTableEntry> StringTable();

}  // namespace res

}  // namespace lyr
