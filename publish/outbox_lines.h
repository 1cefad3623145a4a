#pragma once

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <QByteArray>
#include <QByteArrayView>

#include "publish/outbox.h"

// The lines of outbox.log as both parts of COutbox read them: its queue (outbox.cpp) and its
// stored cursor (outbox_stored.cpp).
namespace lyr::outbox_lines {

inline constexpr qint64 kReadChunk = 256 * 1024;
// How often a cursor file is replaced at most while acknowledgements come (see outbox.h).
inline constexpr std::chrono::milliseconds kCursorEvery{1000};

// Reads [from, to) of `fd`; empty and false on a read error.
inline bool ReadRange(int fd, qint64 from, qint64 to, QByteArray& out) {
    out.resize(static_cast<qsizetype>(to - from));
    qint64 done = 0;
    while (done < to - from) {
        const ssize_t n = ::pread(fd, out.data() + done, static_cast<size_t>(to - from - done),
                                  static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.clear();
            return false;
        }
        done += n;
    }
    return true;
}

// One line of the log without its '\n': seq, topic and payload; false when it is not a record.
inline bool ParseLine(QByteArrayView line, COutbox::Record& record) {
    const qsizetype tab1 = line.indexOf('\t');
    if (tab1 <= 0) return false;
    const qsizetype tab2 = line.sliced(tab1 + 1).indexOf('\t');
    if (tab2 < 0) return false;
    bool ok = false;
    QByteArrayView seq = line.first(tab1);
    record.Retained = seq.endsWith('R');
    if (record.Retained) seq.chop(1);
    record.Seq = seq.toULongLong(&ok);
    if (!ok || record.Seq == 0) return false;
    record.Topic = line.sliced(tab1 + 1, tab2).toByteArray();
    record.Payload = line.sliced(tab1 + 2 + tab2).toByteArray();
    return !record.Topic.isEmpty();
}

}  // namespace lyr::outbox_lines
