#include "publish/outbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "publish/outbox_lines.h"
#include "publish/publish_trace.h"

namespace lyr {

using outbox_lines::kCursorEvery;
using outbox_lines::kReadChunk;
using outbox_lines::ParseLine;
using outbox_lines::ReadRange;

namespace {

// The width of outbox.unpublished's figure: rewritten in place, it never changes its length.
constexpr int kCountWidth = 20;
// Every file of the outbox is opened with these: never through a link, never inherited, and
// never waiting (a FIFO put in a file's place would hold the open for good; it is then refused
// as no regular file).
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
// Others (the group included) may write to it.
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

QByteArray Encoded(const QString& name) { return QFile::encodeName(name); }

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

}  // namespace

void COutbox::Fail(int error, const QString& name) {
    m_error = error;
    m_errorPath = PathOf(name);
}

void COutbox::Refuse(Refusal refusal, const QString& name, unsigned mode) {
    m_refusal = refusal;
    m_error = refusal == Refusal::SymbolicLink ? ELOOP : EPERM;
    m_errorPath = PathOf(name);
    m_errorMode = mode;
}

QString COutbox::PathOf(const QString& name) const {
    return name.isEmpty() ? m_folder : m_folder + QLatin1Char('/') + name;
}

bool COutbox::OpenFolder(Create create) {
    const QByteArray path = Encoded(m_folder);
    if (create == Create::Yes) {
        // The parents as any folder of the user's; the outbox itself for the user alone.
        const QString parent = QFileInfo(m_folder).path();
        if (!QDir().mkpath(parent)) {
            Fail(errno != 0 ? errno : EACCES);
            m_errorPath = parent;
            return false;
        }
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        Refuse(Refusal::SymbolicLink, {});
        return false;
    }
    m_dir.reset(::open(path.constData(), O_RDONLY | O_DIRECTORY | kOpenFlags));
    if (!m_dir) {
        if (errno == ENOTDIR)
            Refuse(Refusal::WrongKind, {});
        else if (errno == ELOOP)
            Refuse(Refusal::SymbolicLink, {});
        else
            Fail(errno);
        return false;
    }
    // Checked on what was opened: a folder swapped after the check is not the one written to.
    if (::fstat(m_dir.get(), &st) != 0) {
        Fail(errno);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        Refuse(Refusal::OtherOwner, {});
        return false;
    }
    // A bench folder that an earlier version made under a umask of 002 (Debian's for accounts
    // with a group of their own) is writable by the user's own group: the user's folder, so it
    // is made private rather than refused. Writable by everyone, or by a group that is not the
    // user's, someone else may have put files there: refused.
    if ((st.st_mode & S_IWGRP) != 0 && (st.st_mode & S_IWOTH) == 0 && st.st_gid == ::getegid() &&
        ::fchmod(m_dir.get(), st.st_mode & 07755) == 0)
        st.st_mode &= ~static_cast<mode_t>(S_IWGRP);
    if ((st.st_mode & kWritableByOthers) != 0) {
        Refuse(Refusal::WritableByOthers, {}, st.st_mode & 07777);
        return false;
    }
    return true;
}

FileDescriptor COutbox::OpenFile(const QString& name, int flags) {
    FileDescriptor fd(::openat(m_dir.get(), Encoded(name).constData(), flags | kOpenFlags, 0600));
    if (!fd) {
        const int error = errno;
        struct stat st {};
        if (error == ELOOP ||
            (::fstatat(m_dir.get(), Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISLNK(st.st_mode)))
            Refuse(Refusal::SymbolicLink, name);
        else if (error == EISDIR)
            Refuse(Refusal::WrongKind, name, S_IFDIR);
        else
            Fail(error, name);
        errno = error;
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        Fail(errno, name);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        Refuse(Refusal::WrongKind, name, st.st_mode & S_IFMT);
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        Refuse(Refusal::OtherOwner, name);
        return {};
    }
    if ((st.st_mode & kWritableByOthers) != 0) {
        Refuse(Refusal::WritableByOthers, name, st.st_mode & 07777);
        return {};
    }
    return fd;
}

bool COutbox::Open(const QString& folder, qint64 limitBytes, bool syncEachRecord, Create create) {
    Close();
    m_error = 0;
    m_refusal = Refusal::None;
    m_errorPath.clear();
    m_errorMode = 0;
    m_folder = folder;
    m_limit = limitBytes;
    m_sync = syncEachRecord;
    m_unpublished = m_earlierUnpublished = 0;
    m_cursorDistrusted = false;
    if (!OpenFolder(create)) {
        Close();
        return false;
    }
    const int creating = create == Create::Yes ? O_CREAT : 0;
    if (create == Create::No) {
        // Another bench's outbox: only a folder that holds one is touched (its lock made).
        struct stat st {};
        if (::fstatat(m_dir.get(), Encoded(LogFileName()).constData(), &st, AT_SYMLINK_NOFOLLOW) !=
            0) {
            Fail(errno, LogFileName());
            Close();
            return false;
        }
    }
    FileDescriptor lock = OpenFile(QStringLiteral("outbox.lock"), O_RDWR | O_CREAT);
    if (!lock) {
        Close();
        return false;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        Fail(errno);
        Close();
        return false;
    }
    m_lock = std::move(lock);
    FileDescriptor log = OpenFile(LogFileName(), O_RDWR | O_APPEND | creating);
    if (!log) {
        Close();
        return false;
    }
    m_log = std::move(log);
    // A distrusted cursor is replaced at once: left as it was, a crash could let it pass over
    // the records it was above, once new ones rise beyond it. Another bench's outbox keeps its
    // count of unpublished readings for the bench's own logger to tell.
    if (!ReadCursor() || !ReadStored() || (create == Create::Yes && !OpenUnpublished()) ||
        !Scan() ||
        (m_cursorDistrusted && (!WriteCursor() || (m_storedTracked && !WriteStored())))) {
        Close();
        return false;
    }
    qCDebug(lcPublish) << "outbox" << folder << "opened:" << m_waiting << "waiting of" << m_size
                       << "bytes, acknowledged up to" << m_ackSeq;
    return true;
}

bool COutbox::ReadShortFile(const QString& name, QByteArray& text, bool& present) {
    text.clear();
    present = false;
    const FileDescriptor fd = OpenFile(name, O_RDONLY);
    if (!fd) {
        if (m_refusal != Refusal::None || errno != ENOENT) return false;
        m_error = 0;
        m_errorPath.clear();
        return true;
    }
    present = true;
    const off_t end = ::lseek(fd.get(), 0, SEEK_END);
    // A cursor is one short line; anything longer is no cursor of ours and counts as none.
    if (end > 0 && end <= 64 && ReadRange(fd.get(), 0, end, text))
        text = text.trimmed();
    else
        text.clear();
    return true;
}

bool COutbox::ReadCursor() {
    QByteArray text;
    bool present = false;
    if (!ReadShortFile(CursorFileName(), text, present)) return false;
    m_ackSeq = text.toULongLong();
    return true;
}

bool COutbox::OpenUnpublished() {
    FileDescriptor fd = OpenFile(UnpublishedFileName(), O_RDWR | O_CREAT);
    if (!fd) {
        // A figure that cannot be kept is no reason to stop publishing: it is told in this run.
        if (m_refusal != Refusal::None) return false;
        m_error = 0;
        m_errorPath.clear();
        return true;
    }
    QByteArray text;
    const off_t end = ::lseek(fd.get(), 0, SEEK_END);
    if (end > 0 && end <= 64 && ReadRange(fd.get(), 0, end, text))
        m_earlierUnpublished = std::max<qint64>(0, text.trimmed().toLongLong());
    m_unpublishedFile = std::move(fd);
    // Taken over: the earlier program's figure is told by this one.
    WriteUnpublished();
    return true;
}

void COutbox::WriteUnpublished() {
    if (!m_unpublishedFile) return;
    const QByteArray text =
        QByteArray::number(m_unpublished).rightJustified(kCountWidth, ' ') + '\n';
    if (::pwrite(m_unpublishedFile.get(), text.constData(), static_cast<size_t>(text.size()), 0) !=
        text.size())
        qCDebug(lcPublish) << "outbox: the unpublished count was not written, errno" << errno;
}

void COutbox::CountUnpublished() {
    ++m_unpublished;
    WriteUnpublished();
}

void COutbox::Close() {
    (void)FlushCursor();
    m_cursorPending = false;
    if (m_log) (void)::fdatasync(m_log.get());
    m_log.reset();
    m_unpublishedFile.reset();
    m_lock.reset();
    m_dir.reset();
    m_handedOut.clear();
    m_size = m_cursorOffset = m_readOffset = m_waiting = m_waitingRetained = 0;
    m_nextSeq = 1;
    m_confirmed = nullptr;
    m_storedTracked = m_storedPending = m_storedBlocked = false;
    m_storedSeq = 0;
    m_storedOffset = m_kept = m_keptRetained = 0;
    m_storeInstance.clear();
}

void COutbox::Tally(const Record& record, qint64 lineStart, ScanTally& tally) {
    tally.LastSeq = std::max(tally.LastSeq, record.Seq);
    if (tally.FirstRecord < 0) tally.FirstRecord = lineStart;
    ++tally.Records;
    if (record.Retained) ++tally.Retained;
    if (!tally.CursorFound && record.Seq > m_ackSeq) {
        tally.CursorFound = true;
        m_cursorOffset = lineStart;
    }
    if (tally.CursorFound) {
        ++m_waiting;
        if (record.Retained) ++m_waitingRetained;
    }
}

// Finds the first record after the cursor, counts the waiting ones and cuts off a torn last line.
bool COutbox::Scan() {
    const off_t end = ::lseek(m_log.get(), 0, SEEK_END);
    if (end < 0) {
        Fail(errno, LogFileName());
        return false;
    }
    ScanTally tally;
    qint64 lineStart = 0;
    qint64 offset = 0;
    QByteArray chunk;
    QByteArray carry;
    while (offset < end) {
        if (!ReadRange(m_log.get(), offset, std::min<qint64>(end, offset + kReadChunk), chunk)) {
            Fail(errno != 0 ? errno : EIO, LogFileName());
            return false;
        }
        carry += chunk;
        qsizetype from = 0;
        for (qsizetype nl = carry.indexOf('\n'); nl >= 0; nl = carry.indexOf('\n', from)) {
            Record r;
            if (ParseLine(QByteArrayView(carry).sliced(from, nl - from), r))
                Tally(r, lineStart, tally);
            lineStart += (nl - from) + 1;
            from = nl + 1;
        }
        carry.remove(0, from);
        offset += static_cast<qint64>(chunk.size());
    }
    if (lineStart < end) {
        qCDebug(lcPublish) << "outbox: a torn last record of" << (end - lineStart) << "bytes cut";
        if (::ftruncate(m_log.get(), static_cast<off_t>(lineStart)) != 0) {
            Fail(errno, LogFileName());
            return false;
        }
    }
    m_size = lineStart;
    if (!tally.CursorFound && tally.Records > 0 && m_ackSeq > tally.LastSeq) DistrustCursor(tally);
    if (!tally.CursorFound) m_cursorOffset = m_size;
    m_readOffset = m_storedOffset = m_cursorOffset;
    m_storedSeq = m_ackSeq;
    m_storedPending = m_storedTracked && m_cursorDistrusted;
    m_nextSeq = std::max(tally.LastSeq, m_ackSeq) + 1;
    if (m_cursorOffset == m_size && m_size > 0) return Truncate();
    return true;
}

// The file is emptied once its last record is acknowledged, and later records go on from the
// cursor's seq: a cursor above every record was not written for this file. Sending the records
// again costs duplicates; trusting it would drop them unseen.
void COutbox::DistrustCursor(ScanTally& tally) {
    qCDebug(lcPublish) << "outbox: cursor" << m_ackSeq << "above every record, last"
                       << tally.LastSeq;
    m_cursorDistrusted = true;
    m_ackSeq = 0;
    m_cursorPending = true;
    tally.CursorFound = true;
    m_cursorOffset = tally.FirstRecord;
    m_waiting = tally.Records;
    m_waitingRetained = tally.Retained;
}

COutbox::AppendResult COutbox::Append(const QByteArray& topic, const QByteArray& payload,
                                      bool retained) {
    if (!m_log) {
        Fail(EBADF, LogFileName());
        return AppendResult::Failed;
    }
    m_error = 0;
    QByteArray line = QByteArray::number(m_nextSeq);
    line.reserve(line.size() + topic.size() + payload.size() + 4);
    if (retained) line += 'R';
    line += '\t';
    line += topic;
    line += '\t';
    line += payload;
    line += '\n';
    if (m_size + line.size() > m_limit) return AppendResult::Full;
    const bool written = WriteAll(m_log.get(), line) && (!m_sync || ::fdatasync(m_log.get()) == 0);
    if (!written) {
        Fail(errno, LogFileName());
        // What part of the line reached the file goes again, so that no half record stays. If
        // even that fails, the outbox closes: a record appended after half a line would merge
        // with it, and the next open cuts the torn line off.
        if (::ftruncate(m_log.get(), static_cast<off_t>(m_size)) != 0) m_log.reset();
        // A file size limit (RLIMIT_FSIZE; SIGXFSZ ignored) is the outbox's own limit set lower:
        // room comes back as the broker takes records.
        return m_error == EFBIG && m_log ? AppendResult::Full : AppendResult::Failed;
    }
    m_size += line.size();
    ++m_waiting;
    if (retained) ++m_waitingRetained;
    ++m_nextSeq;
    return AppendResult::Appended;
}

std::vector<COutbox::Record> COutbox::Next(std::size_t max) {
    std::vector<Record> records;
    QByteArray chunk;
    while (records.size() < max && m_readOffset < m_size) {
        if (!ReadRange(m_log.get(), m_readOffset, std::min(m_size, m_readOffset + kReadChunk),
                       chunk)) {
            Fail(errno != 0 ? errno : EIO, LogFileName());
            break;
        }
        qsizetype from = 0;
        for (qsizetype nl = chunk.indexOf('\n'); nl >= 0 && records.size() < max;
             nl = chunk.indexOf('\n', from)) {
            Record r;
            const qint64 lineEnd = m_readOffset + nl + 1;
            if (ParseLine(QByteArrayView(chunk).sliced(from, nl - from), r)) {
                m_handedOut.push_back({r.Seq, lineEnd, r.Retained});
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
        const Handed& handed = m_handedOut.front();
        end = handed.End;
        if (handed.Retained) {
            --m_waitingRetained;
            ++m_keptRetained;
        }
        ++m_kept;
        m_handedOut.pop_front();
        --m_waiting;
    }
    if (end < 0) return true;
    m_cursorOffset = end;
    m_ackSeq = seq;
    m_cursorPending = true;
    bool written =
        std::chrono::steady_clock::now() - m_cursorWritten < kCursorEvery || WriteCursor();
    if (!Keeping())
        FollowAcknowledged();
    else if (!m_storedBlocked)
        AdvanceStored();
    written = StoredMoved() && written;
    return Settle() && written;
}

bool COutbox::Settle() {
    if (m_size > 0 && m_storedOffset == m_size) return Truncate();
    if (m_storedOffset >= m_limit / 2 && m_size - m_storedOffset <= m_storedOffset / 4)
        return Compact();
    return true;
}

bool COutbox::ReplaceFile(const QString& name, const QByteArray& text) {
    const QString temp = name + QStringLiteral(".tmp");
    // Made anew: a leftover (or a link someone put there) is removed, never written through.
    (void)::unlinkat(m_dir.get(), Encoded(temp).constData(), 0);
    FileDescriptor fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL);
    // Not synced: a cursor that a system crash sets back only sends records again.
    if (!fd) return false;
    if (!WriteAll(fd.get(), text)) {
        Fail(errno, temp);
        return false;
    }
    fd.reset();
    if (::renameat(m_dir.get(), Encoded(temp).constData(), m_dir.get(),
                   Encoded(name).constData()) != 0) {
        Fail(errno, name);
        return false;
    }
    return true;
}

bool COutbox::WriteCursor() {
    if (!ReplaceFile(CursorFileName(), QByteArray::number(m_ackSeq) + '\n')) return false;
    m_cursorPending = false;
    m_cursorWritten = std::chrono::steady_clock::now();
    return true;
}

bool COutbox::FlushCursor() {
    if (!m_log) return true;
    const bool cursor = !m_cursorPending || WriteCursor();
    return (!m_storedPending || WriteStored()) && cursor;
}

bool COutbox::Truncate() {
    // The cursors name the last record; an empty file behind them holds nothing to send.
    if (::ftruncate(m_log.get(), 0) != 0) {
        Fail(errno, LogFileName());
        return false;
    }
    m_size = m_cursorOffset = m_readOffset = m_storedOffset = 0;
    m_handedOut.clear();
    return true;
}

bool COutbox::Compact() {
    const QString temp = LogFileName() + QStringLiteral(".tmp");
    (void)::unlinkat(m_dir.get(), Encoded(temp).constData(), 0);
    FileDescriptor fd = OpenFile(temp, O_RDWR | O_CREAT | O_EXCL | O_APPEND);
    if (!fd) return false;
    // Copied a chunk at a time: what stays may be most of the outbox when a full one drops
    // records no store has confirmed.
    QByteArray chunk;
    bool copied = true;
    for (qint64 at = m_storedOffset; copied && at < m_size; at += chunk.size()) {
        if (!ReadRange(m_log.get(), at, std::min(m_size, at + kReadChunk), chunk)) {
            if (errno == 0) errno = EIO;
            copied = false;
        } else {
            copied = WriteAll(fd.get(), chunk);
        }
    }
    // Synced before the rename: the waiting records must never exist only in the page cache of
    // a file that replaced the one that held them safely.
    if (!copied || ::fdatasync(fd.get()) != 0 ||
        ::renameat(m_dir.get(), Encoded(temp).constData(), m_dir.get(),
                   Encoded(LogFileName()).constData()) != 0) {
        Fail(errno, LogFileName());
        (void)::unlinkat(m_dir.get(), Encoded(temp).constData(), 0);
        return false;
    }
    m_log = std::move(fd);
    const qint64 delta = m_storedOffset;
    qCDebug(lcPublish) << "outbox compacted:" << delta << "acknowledged bytes dropped";
    m_size -= delta;
    m_readOffset -= delta;
    m_cursorOffset -= delta;
    m_storedOffset = 0;
    for (Handed& h : m_handedOut) h.End -= delta;
    return true;
}

}  // namespace lyr
