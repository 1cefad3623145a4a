#include "publish/outbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <QDir>
#include <QFile>

#include "publish/publish_trace.h"

namespace lyr {

namespace {

constexpr qint64 kReadChunk = 256 * 1024;
// How often the cursor file is replaced at most while acknowledgements come (see outbox.h).
constexpr std::chrono::milliseconds kCursorEvery{1000};

QByteArray EncodedPath(const QString& folder, const QString& name) {
    return QFile::encodeName(folder + QLatin1Char('/') + name);
}

// Reads [from, to) of `fd`; empty and false on a read error.
bool ReadRange(int fd, qint64 from, qint64 to, QByteArray& out) {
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

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// One line of the log without its '\n': seq, topic and payload; false when it is not a record.
bool ParseLine(QByteArrayView line, COutbox::Record& record) {
    const qsizetype tab1 = line.indexOf('\t');
    if (tab1 <= 0) return false;
    const qsizetype tab2 = line.sliced(tab1 + 1).indexOf('\t');
    if (tab2 < 0) return false;
    bool ok = false;
    record.Seq = line.first(tab1).toULongLong(&ok);
    if (!ok || record.Seq == 0) return false;
    record.Topic = line.sliced(tab1 + 1, tab2).toByteArray();
    record.Payload = line.sliced(tab1 + 2 + tab2).toByteArray();
    return !record.Topic.isEmpty();
}

}  // namespace

bool COutbox::Open(const QString& folder, qint64 limitBytes, bool syncEachRecord) {
    Close();
    m_error = 0;
    m_folder = folder;
    m_limit = limitBytes;
    m_sync = syncEachRecord;
    if (!QDir().mkpath(folder)) {
        Fail(errno != 0 ? errno : EACCES);
        return false;
    }
    FileDescriptor lock(::open(EncodedPath(folder, QStringLiteral("outbox.lock")).constData(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock) {
        Fail(errno);
        return false;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        Fail(errno);
        return false;
    }
    FileDescriptor log(::open(EncodedPath(folder, LogFileName()).constData(),
                              O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!log) {
        Fail(errno);
        return false;
    }
    QFile cursor(folder + QLatin1Char('/') + CursorFileName());
    m_ackSeq = 0;
    if (cursor.open(QIODevice::ReadOnly)) m_ackSeq = cursor.readLine(64).trimmed().toULongLong();
    m_lock = std::move(lock);
    m_log = std::move(log);
    if (!Scan()) {
        Close();
        return false;
    }
    qCDebug(lcPublish) << "outbox" << folder << "opened:" << m_waiting << "waiting of" << m_size
                       << "bytes, acknowledged up to" << m_ackSeq;
    return true;
}

void COutbox::Close() {
    (void)FlushCursor();
    if (m_log) (void)::fdatasync(m_log.get());
    m_log.reset();
    m_lock.reset();
    m_handedOut.clear();
    m_size = m_cursorOffset = m_readOffset = m_waiting = 0;
    m_nextSeq = 1;
}

// Finds the first record after the cursor, counts the waiting ones and cuts off a torn last line.
bool COutbox::Scan() {
    const off_t end = ::lseek(m_log.get(), 0, SEEK_END);
    if (end < 0) {
        Fail(errno);
        return false;
    }
    quint64 lastSeq = 0;
    qint64 lineStart = 0;
    qint64 offset = 0;
    bool cursorFound = false;
    QByteArray chunk;
    QByteArray carry;
    while (offset < end) {
        if (!ReadRange(m_log.get(), offset, std::min<qint64>(end, offset + kReadChunk), chunk)) {
            Fail(errno != 0 ? errno : EIO);
            return false;
        }
        carry += chunk;
        qsizetype from = 0;
        for (qsizetype nl = carry.indexOf('\n'); nl >= 0; nl = carry.indexOf('\n', from)) {
            Record r;
            const qint64 lineEnd = lineStart + (nl - from) + 1;
            if (ParseLine(QByteArrayView(carry).sliced(from, nl - from), r)) {
                lastSeq = std::max(lastSeq, r.Seq);
                if (!cursorFound && r.Seq > m_ackSeq) {
                    cursorFound = true;
                    m_cursorOffset = lineStart;
                }
                if (cursorFound) ++m_waiting;
            }
            lineStart = lineEnd;
            from = nl + 1;
        }
        carry.remove(0, from);
        offset += static_cast<qint64>(chunk.size());
    }
    if (lineStart < end) {
        qCDebug(lcPublish) << "outbox: a torn last record of" << (end - lineStart) << "bytes cut";
        if (::ftruncate(m_log.get(), static_cast<off_t>(lineStart)) != 0) {
            Fail(errno);
            return false;
        }
    }
    m_size = lineStart;
    if (!cursorFound) m_cursorOffset = m_size;
    m_readOffset = m_cursorOffset;
    m_nextSeq = std::max(lastSeq, m_ackSeq) + 1;
    if (m_cursorOffset == m_size && m_size > 0) return Truncate();
    return true;
}

COutbox::AppendResult COutbox::Append(const QByteArray& topic, const QByteArray& payload) {
    if (!m_log) {
        Fail(EBADF);
        return AppendResult::Failed;
    }
    QByteArray line = QByteArray::number(m_nextSeq);
    line.reserve(line.size() + topic.size() + payload.size() + 3);
    line += '\t';
    line += topic;
    line += '\t';
    line += payload;
    line += '\n';
    if (m_size + line.size() > m_limit) return AppendResult::Full;
    const bool written = WriteAll(m_log.get(), line) && (!m_sync || ::fdatasync(m_log.get()) == 0);
    if (!written) {
        Fail(errno);
        // What part of the line reached the file goes again, so that no half record stays. If
        // even that fails, the outbox closes: a record appended after half a line would merge
        // with it, and the next open cuts the torn line off.
        if (::ftruncate(m_log.get(), static_cast<off_t>(m_size)) != 0) m_log.reset();
        return AppendResult::Failed;
    }
    m_size += line.size();
    ++m_waiting;
    ++m_nextSeq;
    return AppendResult::Appended;
}

std::vector<COutbox::Record> COutbox::Next(std::size_t max) {
    std::vector<Record> records;
    QByteArray chunk;
    while (records.size() < max && m_readOffset < m_size) {
        if (!ReadRange(m_log.get(), m_readOffset, std::min(m_size, m_readOffset + kReadChunk),
                       chunk)) {
            Fail(errno != 0 ? errno : EIO);
            break;
        }
        qsizetype from = 0;
        for (qsizetype nl = chunk.indexOf('\n'); nl >= 0 && records.size() < max;
             nl = chunk.indexOf('\n', from)) {
            Record r;
            const qint64 lineEnd = m_readOffset + nl + 1;
            if (ParseLine(QByteArrayView(chunk).sliced(from, nl - from), r)) {
                m_handedOut.push_back({r.Seq, lineEnd});
                records.push_back(std::move(r));
            } else if (!m_handedOut.empty()) {
                // A line that is no record goes with the record before it.
                m_handedOut.back().End = lineEnd;
            } else if (m_cursorOffset == m_readOffset + from) {
                m_cursorOffset = lineEnd;
            }
            from = nl + 1;
        }
        if (from == 0) {
            // A line longer than a chunk is no record this outbox wrote: step over it.
            const qint64 skip = static_cast<qint64>(chunk.size());
            if (m_handedOut.empty() && m_cursorOffset == m_readOffset) m_cursorOffset += skip;
            m_readOffset += skip;
            continue;
        }
        m_readOffset += from;
    }
    return records;
}

void COutbox::Rewind() {
    m_handedOut.clear();
    m_readOffset = m_cursorOffset;
}

bool COutbox::Acknowledge(quint64 seq) {
    qint64 end = -1;
    while (!m_handedOut.empty() && m_handedOut.front().Seq <= seq) {
        end = m_handedOut.front().End;
        m_handedOut.pop_front();
        --m_waiting;
    }
    if (end < 0) return true;
    m_cursorOffset = end;
    m_ackSeq = seq;
    m_cursorPending = true;
    const bool written =
        std::chrono::steady_clock::now() - m_cursorWritten < kCursorEvery || WriteCursor();
    if (m_cursorOffset == m_size) return Truncate() && written;
    if (m_cursorOffset >= m_limit / 2 && WaitingBytes() <= m_cursorOffset / 4)
        return Compact() && written;
    return written;
}

bool COutbox::WriteCursor() {
    const QByteArray temp = EncodedPath(m_folder, CursorFileName() + QStringLiteral(".tmp"));
    FileDescriptor fd(::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // Not synced: a cursor that a system crash sets back only sends records again.
    if (!fd || !WriteAll(fd.get(), QByteArray::number(m_ackSeq) + '\n')) {
        Fail(errno);
        return false;
    }
    fd.reset();
    if (::rename(temp.constData(), EncodedPath(m_folder, CursorFileName()).constData()) != 0) {
        Fail(errno);
        return false;
    }
    m_cursorPending = false;
    m_cursorWritten = std::chrono::steady_clock::now();
    return true;
}

bool COutbox::FlushCursor() { return !m_cursorPending || !m_log || WriteCursor(); }

bool COutbox::Truncate() {
    // The cursor names the last record; an empty file behind it holds nothing to send.
    if (::ftruncate(m_log.get(), 0) != 0) {
        Fail(errno);
        return false;
    }
    m_size = m_cursorOffset = m_readOffset = 0;
    m_handedOut.clear();
    return true;
}

bool COutbox::Compact() {
    QByteArray waiting;
    if (!ReadRange(m_log.get(), m_cursorOffset, m_size, waiting)) {
        Fail(errno != 0 ? errno : EIO);
        return false;
    }
    const QByteArray temp = EncodedPath(m_folder, LogFileName() + QStringLiteral(".tmp"));
    FileDescriptor fd(
        ::open(temp.constData(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600));
    // Synced before the rename: the waiting records must never exist only in the page cache of
    // a file that replaced the one that held them safely.
    if (!fd || !WriteAll(fd.get(), waiting) || ::fdatasync(fd.get()) != 0 ||
        ::rename(temp.constData(), EncodedPath(m_folder, LogFileName()).constData()) != 0) {
        Fail(errno);
        (void)::unlink(temp.constData());
        return false;
    }
    m_log = std::move(fd);
    const qint64 delta = m_cursorOffset;
    qCDebug(lcPublish) << "outbox compacted:" << delta << "acknowledged bytes dropped";
    m_size -= delta;
    m_readOffset -= delta;
    m_cursorOffset = 0;
    for (Handed& h : m_handedOut) h.End -= delta;
    return true;
}

}  // namespace lyr
