#pragma once

namespace lyr {

// The layout of every Qt message of the programs: the local time to the millisecond, the
// category (lyr.link, lyr.measure, ...) and the text, so that a trace a user sends tells when
// each line came and from which part.
inline constexpr char TraceMessagePattern[] =
    "%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category}: %{endif}"
    "%{if-warning}warning: %{endif}%{if-critical}critical: %{endif}%{if-fatal}fatal: %{endif}"
    "%{message}";

// Sends every Qt message of the process to standard error, one write per line in
// TraceMessagePattern (QT_MESSAGE_PATTERN, when set, still chooses the layout). Never to
// standard output, which is lyrlog's readings and summary, and never to the system journal in
// place of the terminal the user started the program from. Called once, at the start of main.
void InstallTraceOutput();

}  // namespace lyr
