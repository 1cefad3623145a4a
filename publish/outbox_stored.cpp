// The outbox's second cursor: what a store of the lab has confirmed (see outbox.h).
#include <algorithm>

#include "publish/outbox.h"
#include "publish/outbox_lines.h"
#include "publish/publish_trace.h"

namespace lyr {

using outbox_lines::kCursorEvery;
using outbox_lines::kReadChunk;
using outbox_lines::ParseLine;
using outbox_lines::ReadRange;

bool COutbox::ReadStored() {
    QByteArray text;
    if (!ReadShortFile(StoredFileName(), text, m_storedTracked)) return false;
    m_storedSeq = text.toULongLong();
    bool present = false;
    if (!ReadShortFile(StoreInstanceFileName(), m_storeInstance, present)) return false;
    // What a store has not confirmed goes again: it may have lost it while this program was
    // away. The cursor file keeps its figure until the next acknowledgement replaces it; the
    // lower of the two is what counts at every open.
    if (m_storedTracked) m_ackSeq = std::min(m_ackSeq, m_storedSeq);
    return true;
}

void COutbox::FollowAcknowledged() {
    m_kept = m_keptRetained = 0;
    m_storedBlocked = false;
    if (m_storedOffset == m_cursorOffset && m_storedSeq == m_ackSeq) return;
    m_storedOffset = m_cursorOffset;
    m_storedSeq = m_ackSeq;
    m_storedPending = m_storedTracked;
}

void COutbox::AdvanceStored() {
    m_storedBlocked = false;
    const qint64 start = m_storedOffset;
    QByteArray chunk;
    while (m_storedOffset < m_cursorOffset && !m_storedBlocked) {
        if (!ReadRange(m_log.get(), m_storedOffset,
                       std::min(m_cursorOffset, m_storedOffset + kReadChunk), chunk)) {
            Fail(errno != 0 ? errno : EIO, LogFileName());
            m_storedBlocked = true;  // tried again with the next confirmation
            break;
        }
        qsizetype from = 0;
        for (qsizetype nl = chunk.indexOf('\n'); nl >= 0; nl = chunk.indexOf('\n', from)) {
            Record r;
            if (ParseLine(QByteArrayView(chunk).sliced(from, nl - from), r)) {
                // A run's set-up is retained at the broker, where a store finds it anyway.
                if (!r.Retained && !m_confirmed(r)) {
                    m_storedBlocked = true;
                    break;
                }
                m_storedSeq = r.Seq;
                --m_kept;
                if (r.Retained) --m_keptRetained;
            }
            from = nl + 1;
        }
        // A line longer than a chunk is no record this outbox wrote: stepped over.
        m_storedOffset += from == 0 && !m_storedBlocked ? static_cast<qint64>(chunk.size()) : from;
    }
    if (m_storedOffset != start) m_storedPending = true;
}

bool COutbox::StoredMoved() {
    return !m_storedPending || std::chrono::steady_clock::now() - m_storedWritten < kCursorEvery ||
           WriteStored();
}

void COutbox::KeepUntilStored(ConfirmedFn confirmed) {
    m_confirmed = std::move(confirmed);
    m_storedBlocked = false;
    if (m_storedTracked || !m_log) return;
    // The first store this outbox knows: from now on its cursor is a file too.
    m_storedTracked = true;
    m_storedPending = true;
    if (!WriteStored())
        qCDebug(lcPublish) << "outbox: the stored cursor was not written, errno" << m_error;
}

void COutbox::StopKeeping() {
    m_confirmed = nullptr;
    m_storedBlocked = false;
}

bool COutbox::StoreConfirmed() {
    if (!m_log || !Keeping()) return true;
    AdvanceStored();
    const bool written = StoredMoved();
    return Settle() && written;
}

void COutbox::ResendUnconfirmed() {
    if (m_kept == 0) return;
    qCDebug(lcPublish) << "outbox: sending again from" << m_storedSeq << "," << m_kept
                       << "records not confirmed";
    m_handedOut.clear();
    m_waiting += m_kept;
    m_waitingRetained += m_keptRetained;
    m_kept = m_keptRetained = 0;
    m_cursorOffset = m_readOffset = m_storedOffset;
    m_ackSeq = m_storedSeq;
    m_cursorPending = true;
    m_storedBlocked = false;
}

qint64 COutbox::DropUnconfirmed(qint64 bytes) {
    if (!m_log || m_kept == 0) return 0;
    const qint64 room = std::max(bytes, m_limit / 8);
    const qint64 start = m_storedOffset;
    qint64 readings = 0;
    QByteArray chunk;
    while (m_storedOffset < m_cursorOffset && m_size - m_storedOffset + room > m_limit) {
        if (!ReadRange(m_log.get(), m_storedOffset,
                       std::min(m_cursorOffset, m_storedOffset + kReadChunk), chunk)) {
            Fail(errno != 0 ? errno : EIO, LogFileName());
            break;
        }
        qsizetype from = 0;
        for (qsizetype nl = chunk.indexOf('\n');
             nl >= 0 && m_size - (m_storedOffset + from) + room > m_limit;
             nl = chunk.indexOf('\n', from)) {
            Record r;
            if (ParseLine(QByteArrayView(chunk).sliced(from, nl - from), r)) {
                m_storedSeq = r.Seq;
                --m_kept;
                if (r.Retained)
                    --m_keptRetained;
                else
                    ++readings;
            }
            from = nl + 1;
        }
        m_storedOffset += from == 0 ? static_cast<qint64>(chunk.size()) : from;
    }
    if (m_storedOffset == start) return 0;
    qCDebug(lcPublish) << "outbox full:" << readings << "readings not confirmed dropped";
    m_storedPending = true;
    m_storedBlocked = false;
    if (!StoredMoved())
        qCDebug(lcPublish) << "outbox: the stored cursor was not written, errno" << m_error;
    // The room is made now, not at the next acknowledgement.
    if (!(m_storedOffset == m_size ? Truncate() : Compact()))
        qCDebug(lcPublish) << "outbox: not compacted, errno" << m_error;
    return readings;
}

bool COutbox::SetStoreInstance(const QByteArray& instance) {
    m_storeInstance = instance;
    return m_log && ReplaceFile(StoreInstanceFileName(), instance + '\n');
}

bool COutbox::WriteStored() {
    if (!ReplaceFile(StoredFileName(), QByteArray::number(m_storedSeq) + '\n')) return false;
    m_storedPending = false;
    m_storedWritten = std::chrono::steady_clock::now();
    return true;
}

}  // namespace lyr
