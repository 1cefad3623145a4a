#pragma once

#include <span>

#include <QByteArray>
#include <QLoggingCategory>

namespace lyr {

// The line traffic: every command written, every line read, and what the link dropped, timed
// out on or resynchronised, each with the port. Debug level only, and that is off unless the
// logging rules switch it on (QT_LOGGING_RULES="lyr.link.debug=true", lyrlog --verbose).
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// How much of one line the trace shows: a device that streams without a line end would
// otherwise fill the trace with one line of megabytes.
inline constexpr qsizetype TraceLineCap = 256;

// `bytes` as a quoted text a user can read and send: printable ASCII as it is, backslash and
// quote escaped, CR, LF and TAB as \r, \n and \t, every other byte as \xNN. At most
// TraceLineCap bytes are shown; the count of those left out follows, counted against
// `totalBytes` when the line had more bytes than `bytes` holds.
[[nodiscard]] QByteArray EscapedLine(std::span<const char> bytes, qsizetype totalBytes = -1);

// The bytes of the line being received, for the trace only: the first TraceLineCap of them and
// how many came in all.
class TracedLine {
  public:
    void Add(std::span<const char> bytes);
    [[nodiscard]] bool IsEmpty() const { return m_total == 0; }
    [[nodiscard]] QByteArray Escaped() const;
    void Clear();

  private:
    QByteArray m_head;
    qsizetype m_total = 0;
};

}  // namespace lyr
