#pragma once

#include <QString>

namespace lyr {

// A text from outside (a payload, a line of a file) as it may be shown on a terminal or in a
// window: control characters (C0, DEL, C1, the bidirectional marks, overrides and isolates, the
// line and paragraph separators) written as \uXXXX, so that a terminal never takes them as
// commands and a window never reorders the text; longer than `maxChars` characters, its middle
// is replaced by "…". A tab is kept where `tabs` says so: it separates the fields of a
// tab-separated log, and a terminal only moves to its next tab stop for it.
enum class Tabs { Escaped, Kept };
[[nodiscard]] QString ShownText(const QString& text, int maxChars, Tabs tabs = Tabs::Escaped);

}  // namespace lyr
