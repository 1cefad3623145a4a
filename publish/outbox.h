#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "platform/file_descriptor.h"

namespace lyr {

// The durable queue between a capture and the broker: an append-only file of records and a
// cursor file that says which of them the broker has acknowledged.
//
// outbox.log holds one record per line: "<seq>\t<topic>\t<payload>\n", where seq rises by one
// from record to record and is never reused within a file (payloads are compact JSON, topics are
// built without control characters, so neither holds a tab or a line break). outbox.cursor holds
// the seq of the last record acknowledged, replaced by a rename (a crash leaves the old cursor or
// the new one) at most once a second and when the outbox closes: ext4 writes a file renamed over
// another out to the disk at once, and a rename at each acknowledgement held delivery to about a
// thousand records a second (publish_backlog_bench). A cursor that lags behind only means records
// are sent again, which consumers de-duplicate; a record is never skipped, because the cursor names
// a record, not a byte offset that truncating or compacting the file would shift. A line without
// its '\n' (the system stopped in the middle of a write) is cut off at the next open.
//
// The file is emptied when everything in it is acknowledged, and rewritten with only the waiting
// records (temporary file, fsync, rename) once the acknowledged part is large and the waiting
// part small, so that the copy stays short. The file never grows beyond the limit: an append
// that would pass it is refused (Full) and nothing already in it is dropped.
//
// A third file, outbox.lock, holds an exclusive flock while the outbox is open, so that two
// loggers never share one outbox. Not thread-safe: one thread (the event loop's) uses it.
class COutbox {
  public:
    enum class AppendResult { Appended, Full, Failed };

    struct Record {
        quint64 Seq = 0;
        QByteArray Topic;
        QByteArray Payload;
    };

    COutbox() = default;
    // Writes a cursor that waits for its second, as Close does.
    ~COutbox() { (void)FlushCursor(); }
    COutbox(const COutbox&) = delete;
    COutbox& operator=(const COutbox&) = delete;

    // Opens (and creates) the outbox in `folder` (made with its parents), holding at
    // most `limitBytes`. Each Append reaches the system with one write before it returns, as a
    // log line does: it survives a crash of the program. `syncEachRecord` adds an fdatasync, so
    // that it survives a crash of the system too; that costs milliseconds per record on a disk
    // (publish_outbox_bench), which is why it is not the default. False when it cannot be
    // opened: Error() says why (an errno value; EWOULDBLOCK when another program holds it).
    [[nodiscard]] bool Open(const QString& folder, qint64 limitBytes, bool syncEachRecord = false);
    // Syncs the file (as the log is synced at its close) and lets it go.
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_log.valid(); }
    [[nodiscard]] int Error() const { return m_error; }
    [[nodiscard]] const QString& Folder() const { return m_folder; }
    [[nodiscard]] qint64 LimitBytes() const { return m_limit; }

    // Appends one record with one write. Full when it would pass the limit; Failed when the
    // write (or its sync) failed, Error() says why; a failed write leaves no partial record.
    [[nodiscard]] AppendResult Append(const QByteArray& topic, const QByteArray& payload);

    // Up to `max` records after those already handed out since the last Rewind, in order.
    [[nodiscard]] std::vector<Record> Next(std::size_t max);
    // The records handed out but not acknowledged are handed out again (after a reconnect).
    void Rewind();
    // The broker took every record up to `seq` (one handed out). False when the cursor file
    // could not be written (Error()); the records then count as acknowledged in this process
    // and may be sent again after a restart, as those acknowledged since the cursor file was
    // last written are after a crash.
    [[nodiscard]] bool Acknowledge(quint64 seq);

    // Records and bytes not yet acknowledged.
    [[nodiscard]] qint64 Waiting() const { return m_waiting; }
    [[nodiscard]] qint64 WaitingBytes() const { return m_size - m_cursorOffset; }
    [[nodiscard]] qint64 SizeBytes() const { return m_size; }
    // Records handed out by Next and not acknowledged.
    [[nodiscard]] std::size_t HandedOut() const { return m_handedOut.size(); }
    [[nodiscard]] quint64 AcknowledgedSeq() const { return m_ackSeq; }

    [[nodiscard]] static QString LogFileName() { return QStringLiteral("outbox.log"); }
    [[nodiscard]] static QString CursorFileName() { return QStringLiteral("outbox.cursor"); }

  private:
    struct Handed {
        quint64 Seq;
        qint64 End;  // offset after its line
    };

    [[nodiscard]] bool Scan();
    [[nodiscard]] bool WriteCursor();
    [[nodiscard]] bool FlushCursor();
    [[nodiscard]] bool Truncate();
    [[nodiscard]] bool Compact();
    void Fail(int error) { m_error = error; }

    QString m_folder;
    FileDescriptor m_lock;  // outbox.lock, flocked while open
    FileDescriptor m_log;   // outbox.log, O_APPEND
    qint64 m_limit = 0;
    bool m_sync = true;
    int m_error = 0;

    qint64 m_size = 0;             // of outbox.log
    qint64 m_cursorOffset = 0;     // first byte not acknowledged
    qint64 m_readOffset = 0;       // first byte not handed out
    quint64 m_ackSeq = 0;          // last seq acknowledged
    bool m_cursorPending = false;  // m_ackSeq is not in the cursor file yet
    std::chrono::steady_clock::time_point m_cursorWritten;
    quint64 m_nextSeq = 1;
    qint64 m_waiting = 0;            // records from m_cursorOffset to the end
    std::deque<Handed> m_handedOut;  // in order, after m_cursorOffset
};

}  // namespace lyr
