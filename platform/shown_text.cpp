#include "platform/shown_text.h"

#include <algorithm>

#include <QList>

namespace lyr {

namespace {

bool IsControl(char32_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 ||
           u == 0x2029;
}

}  // namespace

QString ShownText(const QString& text, int maxChars, Tabs tabs) {
    const auto isControl = [tabs](char32_t u) {
        return IsControl(u) && !(tabs == Tabs::Kept && u == u'\t');
    };
    // Most texts are short and plain: every control character is in the BMP, and a text of no
    // more UTF-16 units than `maxChars` has no more characters either.
    const bool plain =
        text.size() <= maxChars &&
        std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return isControl(c.unicode()); });
    if (plain) return text;
    QString shown;
    const auto codes = text.toUcs4();
    const auto size = static_cast<qsizetype>(codes.size());
    const qsizetype keep = std::max(maxChars, 2);
    // The head and the tail around "…": the end of a long name (a bench's, a file's) tells
    // two apart as often as its start.
    const qsizetype head = size > keep ? (keep - 1) * 2 / 3 : size;
    const qsizetype tail = size > keep ? keep - 1 - head : 0;
    const auto append = [&shown, &isControl](char32_t u) {
        if (isControl(u))
            shown += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        else
            shown += QString::fromUcs4(&u, 1);
    };
    for (qsizetype i = 0; i < head; ++i) append(codes[i]);
    if (size > keep) shown += QChar(0x2026);
    for (qsizetype i = size - tail; i < size; ++i) append(codes[i]);
    return shown;
}

}  // namespace lyr
