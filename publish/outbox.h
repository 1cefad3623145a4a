#pragma once

#include <chrono>
#include <deque>
#include <functional>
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
// built without control characters, so neither holds a tab or a line break). A record to be
// retained at the broker (a run's set-up) has an 'R' after its seq: "<seq>R\t...". outbox.cursor
// holds the seq of the last record acknowledged, replaced by a rename (a crash leaves the old
// cursor or the new one) at most once a second and when the outbox closes: ext4 writes a file
// renamed over another out to the disk at once, and a rename at each acknowledgement held delivery
// to about a thousand records a second (publish_backlog_bench). A cursor that lags behind only
// means records are sent again, which consumers de-duplicate; a record is never skipped, because
// the cursor names a record, not a byte offset that truncating or compacting the file would shift.
// A cursor above every record the file holds was never written by this outbox for this file (a
// file put back from elsewhere, a cursor edited): it is not trusted, every record waits again and
// CursorDistrusted() says so. A line without its '\n' (the system stopped in the middle of a
// write) is cut off at the next open.
//
// The file is emptied when everything in it is acknowledged, and rewritten with only the waiting
// records (temporary file, fsync, rename) once the acknowledged part is large and the waiting
// part small, so that the copy stays short. The file never grows beyond the limit: an append
// that would pass it is refused (Full), as is one the system refuses as too large (EFBIG: a file
// size limit), and nothing already in it is dropped.
//
// outbox.unpublished counts the readings the outbox refused (Full or Failed): they were logged
// but never published. Written in place with each refusal (one pwrite of a fixed-width figure),
// it survives the program; the next Open takes the figure over (EarlierUnpublished) and sets the
// file back to 0, so that each refused reading is told in its own run and the next.
//
// The folder is the user's alone: it is refused when it is a symbolic link, belongs to another
// user or others (or its group) may write to it; so is each file in it that is a link, not a
// regular file, another user's or writable by others. Every file is opened relative to the folder
// opened once, without following a link, and the temporary files are made anew (O_EXCL), so that
// nobody can make the outbox write through a link into another file.
//
// Kept until stored: once a store is known (KeepUntilStored), a record the broker acknowledged
// stays until a store confirms it, because the broker acknowledges a message before a store
// has committed it. A second cursor, outbox.stored (same format and write policy as
// outbox.cursor), names the last record such that it and every record before it is confirmed;
// only records at or below both cursors are dropped. It never passes the acknowledgement cursor.
// While no store is known, the stored cursor follows the acknowledgements, so that records go
// as soon as the broker has them, as without a store; outbox.stored and outbox.store-instance
// (the instance of the store last seen) are made only once a store was known. An outbox opened
// with records above its stored cursor hands them out again (a store may have lost them while
// this program was away).
//
// A third file, outbox.lock, holds an exclusive flock while the outbox is open, so that two
// loggers never share one outbox. Not thread-safe: one thread (the event loop's) uses it.
class COutbox {
  public:
    enum class AppendResult { Appended, Full, Failed };
    // Why a folder or file of the outbox was not trusted (Open false).
    enum class Refusal { None, SymbolicLink, OtherOwner, WritableByOthers, WrongKind };
    // Open of an outbox that is there only (another bench's): nothing is made.
    enum class Create { Yes, No };

    struct Record {
        quint64 Seq = 0;
        QByteArray Topic;
        QByteArray Payload;
        bool Retained = false;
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
    // `folder` itself is made with mode 0700, its parents as the umask has it. Refused (false,
    // Refused() says why) when the folder or a file in it cannot be trusted (see above).
    [[nodiscard]] bool Open(const QString& folder, qint64 limitBytes, bool syncEachRecord = false,
                            Create create = Create::Yes);
    // Syncs the file (as the log is synced at its close) and lets it go.
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_log.valid(); }
    [[nodiscard]] int Error() const { return m_error; }
    // What was not trusted at the last Open; None when it failed for Error().
    [[nodiscard]] Refusal Refused() const { return m_refusal; }
    // The folder or file the last failure concerns, and its permissions when it was refused as
    // writable by others.
    [[nodiscard]] const QString& ErrorPath() const { return m_errorPath; }
    [[nodiscard]] unsigned ErrorMode() const { return m_errorMode; }
    [[nodiscard]] const QString& Folder() const { return m_folder; }
    [[nodiscard]] qint64 LimitBytes() const { return m_limit; }

    // Appends one record with one write. Full when it would pass the limit or the system refuses
    // a file that large (Error() EFBIG then, 0 otherwise); Failed when the write (or its sync)
    // failed, Error() says why; a write refused either way leaves no partial record.
    [[nodiscard]] AppendResult Append(const QByteArray& topic, const QByteArray& payload,
                                      bool retained = false);
    // One reading the outbox refused (Full or Failed) and that is logged only: counted in
    // outbox.unpublished for this run and the next.
    void CountUnpublished();
    // Readings refused since Open, and those an earlier program left counted (not yet told).
    [[nodiscard]] qint64 Unpublished() const { return m_unpublished; }
    [[nodiscard]] qint64 EarlierUnpublished() const { return m_earlierUnpublished; }
    // The cursor named a record above every one in the file: every record waits again.
    [[nodiscard]] bool CursorDistrusted() const { return m_cursorDistrusted; }

    // Up to `max` records after those already handed out since the last Rewind, in order.
    [[nodiscard]] std::vector<Record> Next(std::size_t max);
    // The records handed out but not acknowledged are handed out again (after a reconnect).
    void Rewind();
    // The broker took every record up to `seq` (one handed out). False when the cursor file
    // could not be written (Error()); the records then count as acknowledged in this process
    // and may be sent again after a restart, as those acknowledged since the cursor file was
    // last written are after a crash.
    [[nodiscard]] bool Acknowledge(quint64 seq);

    // Whether a store confirms `record`, a reading the broker acknowledged.
    using ConfirmedFn = std::function<bool(const Record& record)>;
    // A store is known: a reading the broker acknowledges stays until `confirmed` says it is
    // stored (a record to be retained needs the broker's acknowledgement only). outbox.stored is
    // kept from now on.
    void KeepUntilStored(ConfirmedFn confirmed);
    // No store is known any more: the next acknowledgement drops what it passes, kept or not.
    void StopKeeping();
    [[nodiscard]] bool Keeping() const { return static_cast<bool>(m_confirmed); }
    // A store confirmed more: the stored cursor moves over what is now confirmed. False when
    // outbox.stored could not be written (Error()).
    [[nodiscard]] bool StoreConfirmed();
    // A store (re)started: every record above the stored cursor waits again, from the first.
    void ResendUnconfirmed();
    // Room for `bytes` more when full: the oldest records acknowledged but not confirmed go (an
    // eighth of the limit at least, so that the copy this takes is not made at every record).
    // The readings dropped; 0 when none was kept.
    [[nodiscard]] qint64 DropUnconfirmed(qint64 bytes);
    // Records acknowledged by the broker and not confirmed by a store; of them, those to be
    // retained.
    [[nodiscard]] qint64 Unconfirmed() const { return m_kept; }
    [[nodiscard]] qint64 UnconfirmedRetained() const { return m_keptRetained; }
    [[nodiscard]] quint64 StoredSeq() const { return m_storedSeq; }
    // The instance of the store last seen (outbox.store-instance); empty when none was.
    [[nodiscard]] const QByteArray& StoreInstance() const { return m_storeInstance; }
    // Keeps `instance` in memory and in its file. False when the file could not be written.
    [[nodiscard]] bool SetStoreInstance(const QByteArray& instance);

    // Records and bytes not yet acknowledged; of the records, those to be retained.
    [[nodiscard]] qint64 Waiting() const { return m_waiting; }
    [[nodiscard]] qint64 WaitingRetained() const { return m_waitingRetained; }
    [[nodiscard]] qint64 WaitingBytes() const { return m_size - m_cursorOffset; }
    [[nodiscard]] qint64 SizeBytes() const { return m_size; }
    // Records handed out by Next and not acknowledged.
    [[nodiscard]] std::size_t HandedOut() const { return m_handedOut.size(); }
    [[nodiscard]] quint64 AcknowledgedSeq() const { return m_ackSeq; }

    [[nodiscard]] static QString LogFileName() { return QStringLiteral("outbox.log"); }
    [[nodiscard]] static QString CursorFileName() { return QStringLiteral("outbox.cursor"); }
    [[nodiscard]] static QString UnpublishedFileName() {
        return QStringLiteral("outbox.unpublished");
    }
    [[nodiscard]] static QString StoredFileName() { return QStringLiteral("outbox.stored"); }
    [[nodiscard]] static QString StoreInstanceFileName() {
        return QStringLiteral("outbox.store-instance");
    }

  private:
    struct Handed {
        quint64 Seq;
        qint64 End;  // offset after its line
        bool Retained;
    };

    // Opens `name` in the folder without following a link and checks what it opened; invalid
    // (with the failure kept) when it cannot be opened or trusted. ENOENT without O_CREAT fails
    // too, the caller decides whether that matters.
    [[nodiscard]] FileDescriptor OpenFile(const QString& name, int flags);
    [[nodiscard]] bool OpenFolder(Create create);
    // The trimmed text of a short file of the outbox (a cursor); `present` false when there is
    // none. False when it cannot be opened or trusted.
    [[nodiscard]] bool ReadShortFile(const QString& name, QByteArray& text, bool& present);
    [[nodiscard]] bool ReadCursor();
    [[nodiscard]] bool ReadStored();
    [[nodiscard]] bool OpenUnpublished();
    void WriteUnpublished();
    // What Scan has seen of the file so far.
    struct ScanTally {
        quint64 LastSeq = 0;
        qint64 Records = 0;
        qint64 Retained = 0;      // of them
        qint64 FirstRecord = -1;  // its offset
        bool CursorFound = false;
    };
    [[nodiscard]] bool Scan();
    void Tally(const Record& record, qint64 lineStart, ScanTally& tally);
    void DistrustCursor(ScanTally& tally);
    // Replaces `name` by a file holding `text` (temporary file, rename).
    [[nodiscard]] bool ReplaceFile(const QString& name, const QByteArray& text);
    [[nodiscard]] bool WriteCursor();
    [[nodiscard]] bool WriteStored();
    [[nodiscard]] bool FlushCursor();
    // The stored cursor over the records confirmed, up to the acknowledged ones.
    void AdvanceStored();
    // The stored cursor where the acknowledgements are (no store known).
    void FollowAcknowledged();
    // outbox.stored written when due (at most once a second).
    [[nodiscard]] bool StoredMoved();
    // Drops what both cursors passed: the whole file when nothing is left after them, or a
    // compaction once that part is large and the rest small.
    [[nodiscard]] bool Settle();
    [[nodiscard]] bool Truncate();
    [[nodiscard]] bool Compact();
    void Fail(int error, const QString& name = {});
    void Refuse(Refusal refusal, const QString& name, unsigned mode = 0);
    [[nodiscard]] QString PathOf(const QString& name) const;

    QString m_folder;
    FileDescriptor m_dir;   // the folder, opened once and checked
    FileDescriptor m_lock;  // outbox.lock, flocked while open
    FileDescriptor m_log;   // outbox.log, O_APPEND
    qint64 m_limit = 0;
    bool m_sync = true;
    int m_error = 0;
    Refusal m_refusal = Refusal::None;
    QString m_errorPath;
    unsigned m_errorMode = 0;
    FileDescriptor m_unpublishedFile;  // outbox.unpublished; invalid when it cannot be kept
    qint64 m_unpublished = 0;
    qint64 m_earlierUnpublished = 0;
    bool m_cursorDistrusted = false;

    qint64 m_size = 0;             // of outbox.log
    qint64 m_cursorOffset = 0;     // first byte not acknowledged
    qint64 m_readOffset = 0;       // first byte not handed out
    quint64 m_ackSeq = 0;          // last seq acknowledged
    bool m_cursorPending = false;  // m_ackSeq is not in the cursor file yet
    std::chrono::steady_clock::time_point m_cursorWritten;
    quint64 m_nextSeq = 1;
    qint64 m_waiting = 0;            // records from m_cursorOffset to the end
    qint64 m_waitingRetained = 0;    // of them, those to be retained
    std::deque<Handed> m_handedOut;  // in order, after m_cursorOffset

    ConfirmedFn m_confirmed;       // set while a store is known
    bool m_storedTracked = false;  // outbox.stored is there, or to be made (a store was known)
    quint64 m_storedSeq = 0;       // last seq confirmed, with every one before it
    qint64 m_storedOffset = 0;     // first byte not confirmed; never after m_cursorOffset
    bool m_storedPending = false;  // m_storedSeq is not in outbox.stored yet
    bool m_storedBlocked = false;  // the stored cursor stands before a record not confirmed
    std::chrono::steady_clock::time_point m_storedWritten;
    qint64 m_kept = 0;           // records from m_storedOffset to m_cursorOffset
    qint64 m_keptRetained = 0;   // of them, those to be retained
    QByteArray m_storeInstance;  // outbox.store-instance
};

}  // namespace lyr
