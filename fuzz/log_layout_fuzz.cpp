// The layout guess and the line reader of review/ on arbitrary files: what a saved log the
// operator opens may hold.
//
// Input: the file's bytes; the first byte also chooses a layout (columns, separator, mark) that
// every line is read by as well. Beyond not crashing: the guess offers few, distinct layouts
// and never one that reads fewer than half the lines, its first reads as many as it says, and
// every field a line is read into lies within that line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "review/log_layout.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "log_layout_fuzz: %s\n", what);
    std::abort();
}

constexpr std::size_t kMaxLines = 200;

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty() && lines.size() < kMaxLines) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

bool Within(std::string_view field, std::string_view line) {
    return field.empty() || (field.data() >= line.data() &&
                             field.data() + field.size() <= line.data() + line.size());
}

// Reads every line by `layout`; the number of lines it reads.
int ReadAll(const lyr::LogLayout& layout, const std::vector<std::string_view>& lines) {
    const lyr::CLogLineReader reader(layout);
    int read = 0;
    for (const std::string_view line : lines) {
        lyr::LogRecord r;
        if (!reader.Read(line, r)) continue;
        ++read;
        if (!Within(r.Value, line) || !Within(r.Judge, line) || !Within(r.Temperature, line))
            Fail("a field outside its line");
        if (layout.Columns.Index != (r.Number != 0)) Fail("a number without its column");
        if (layout.Columns.Time != (r.SecondOfDay >= 0) || r.SecondOfDay > 86400)
            Fail("a time out of the day");
        if (layout.Columns.Date != (r.Year != 0) || r.Month > 12 || r.Day > 31)
            Fail("a date out of the calendar");
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = Lines(bytes);

    const lyr::LogLayoutGuess guess = lyr::GuessLogLayout(lines);
    if (guess.Candidates.size() > lyr::kMaxLayoutCandidates) Fail("too many candidates");
    for (std::size_t i = 0; i < guess.Candidates.size(); ++i)
        for (std::size_t j = i + 1; j < guess.Candidates.size(); ++j)
            if (guess.Candidates[i] == guess.Candidates[j]) Fail("a candidate offered twice");
    if (!guess.Candidates.empty()) {
        if (guess.FittingLines * 2 < guess.SampleLines) Fail("a guess that reads too few lines");
        if (ReadAll(guess.Candidates.front(), lines) != guess.FittingLines)
            Fail("the first candidate reads another number of lines");
    }
    if (guess.Ambiguous && guess.Candidates.size() < 2) Fail("ambiguous with one candidate");

    if (size > 0) {
        lyr::LogLayout layout;
        const unsigned choice = data[0];
        layout.Columns = {(choice & 1U) != 0, (choice & 2U) != 0, (choice & 4U) != 0,
                          (choice & 8U) != 0, (choice & 16U) != 0};
        layout.Separator = lyr::LogSeparatorOf(static_cast<int>((choice >> 5) & 3U));
        layout.Decimal = lyr::LogDecimalMarkOf(static_cast<int>((choice >> 7) & 1U));
        (void)ReadAll(layout, lines);
        const lyr::LogLayoutGuess told =
            lyr::GuessLogLayout(lines, lyr::LogLayoutHint::Exactly(layout));
        for (const lyr::LogLayout& c : told.Candidates)
            if (!(c == layout)) Fail("a layout the hint does not admit");
    }
    return 0;
}
