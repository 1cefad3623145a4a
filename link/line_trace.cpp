/*
 * Renders line bytes as readable quoted escape text for the link trace, showing at most
 * TraceLineCap bytes and a count of the rest. TracedLine collects one line arriving over several
 * reads: it keeps only the first TraceLineCap bytes plus a running total, so Escaped can still
 * report how many were cut. Clear must follow each finished line.
 */
#include "link/line_trace.h"

#include <algorithm>

namespace lyr {

Q_LOGGING_CATEGORY(lcLink, "lyr.link", QtInfoMsg)

QByteArray EscapedLine(std::span<const char> bytes, qsizetype totalBytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto size = static_cast<qsizetype>(bytes.size());
    // The default of -1, or any total below the span's size, falls back to that size, so the count
    // left out is never negative.
    const qsizetype total = std::max(totalBytes, size);
    const std::span<const char> shown =
        bytes.first(static_cast<std::size_t>(std::min(size, TraceLineCap)));
    QByteArray text;
    text.reserve(static_cast<qsizetype>(shown.size()) + 16);
    text.append('"');
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\r':
                text.append("\\r");
                break;
            case '\n':
                text.append("\\n");
                break;
            case '\t':
                text.append("\\t");
                break;
            case '\\':
                text.append("\\\\");
                break;
            case '"':
                text.append("\\\"");
                break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    text.append(c);
                } else {
                    text.append("\\x");
                    // Example: byte 0x1B becomes Hex[1] and Hex[11], giving "\x1B".
                    text.append(Hex[byte >> 4]);
                    text.append(Hex[byte & 0xF]);
                }
        }
    }
    text.append('"');
    const auto kept = static_cast<qsizetype>(shown.size());
    // Example: 300 bytes with 256 shown gives " ... (44 more bytes)".
    if (total > kept) text.append(" ... (" + QByteArray::number(total - kept) + " more bytes)");
    return text;
}

void TracedLine::Add(std::span<const char> bytes) {
    // Clamped at 0 once the head is full, so later bytes only raise m_total. Example: head 250, 20
    // new bytes: 6 kept, total grows by 20.
    const auto room = std::max<qsizetype>(TraceLineCap - m_head.size(), 0);
    const auto count = static_cast<qsizetype>(bytes.size());
    m_head.append(bytes.data(), std::min(room, count));
    m_total += count;
}

QByteArray TracedLine::Escaped() const {
    return EscapedLine(
        std::span<const char>(m_head.constData(), static_cast<std::size_t>(m_head.size())),
        m_total);
}

void TracedLine::Clear() {
    m_head.clear();
    m_total = 0;
}

}  // namespace lyr
