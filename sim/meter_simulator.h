#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QString>

namespace lyr::sim {

// What the simulated meter is and how it misbehaves. Every field may also be changed while the
// simulator runs, through the setters of MeterSimulator.
struct SimConfig {
    QString model = "LYR102";  // any text; unsupported models allowed
    QString maker = "ZORVA";
    QString serial = "A1234567";
    QString firmware = "1.00";
    quint32 baudRate = 9600;  // answers only while the pty's line speed equals this
    double valueMin = 0.9e-3,
           valueMax = 1.1e-3;  // readings drawn in this range (deterministic seed)
    double limitLow = 0.95e-3, limitHigh = 1.05e-3;  // comparator: LO below, HI above, else IN
    QString temperature = "23.5";
    QString triggerSource = "IMM";  // "IMM" or "EXT" (answer to :trig:sour?)
    int triggerEveryMs = 0;         // >0: an external trigger every N ms
    bool pace = false;              // pace written bytes at the wire speed (10 bits per byte)
    int replyDelayMs = 0;           // the meter's own think time before a reply starts
    // faults
    bool silent = false;       // never answer anything
    int chunkSize = 0;         // >0: write replies in chunks of this many bytes, with a short gap
    int chunkGapMs = 20;       // that gap
    bool lfBeforeCr = false;   // end replies with LF CR instead of CR LF
    bool garbage = false;      // prefix each reply with garbage bytes (>0x7F, NUL)
    bool endlessLine = false;  // answer read/fetch queries with an endless line, no terminator
    // Faults of single reading replies. Reading queries (read and fetch) are counted from 1 over
    // the meter's life; `faultyFrom` is the first one a fault below applies to (0: none), and
    // `faultyCount` how many from there (0: every later one). A late reply holds back every
    // reply after it, as a meter answers in order, unless `lateOvertaken` is set.
    int faultyFrom = 0;
    int faultyCount = 0;
    int lateMs = 0;             // the faulty reply starts this much later
    bool ignored = false;       // the faulty query gets no answer at all
    bool secondLine = false;    // a second line, "9.9999E+09,HI", right after the reply
    bool crOnly = false;        // the reply ends with CR alone
    int unendedBytes = 0;       // >0: the reply is this many digits and no line end at all
    int temperatureLateMs = 0;  // every temperature reply starts this much later
    int readingDelayMs = 0;     // think time of read and fetch replies, on top of replyDelayMs
    // One late answer to a query of any kind: the `lateQueryNth`-th time (counted from 1 over the
    // meter's life) the meter receives `lateQuery` (any spelling the meter takes, ":FETC:TEMP?",
    // "io:input?"), its reply starts `lateQueryMs` later. Empty: none.
    QString lateQuery;
    int lateQueryNth = 1;
    int lateQueryMs = 0;
    // A late reply holds back none after it: the replies to later queries overtake it, and it
    // comes when it is due, between them.
    bool lateOvertaken = false;
    QString linkName;  // name of the link in VirtualPortDirectory(); default made unique
    QString logPath;   // when set, every received line is appended to this file
};

struct ReceivedLine {
    QByteArray line;   // without CR LF
    quint32 baudRate;  // line speed of the pty when the line was complete
};

// One simulated ZORVA meter on a pseudo-terminal, served by its own thread.
//
// The port is published as a symbolic link in VirtualPortDirectory() pointing at the pty slave,
// with a lock file beside it that the simulator holds while it lives: discovery lists the link
// only while that lock is held, so a killed simulator's link never leads to a reused pty.
// The simulator keeps a slave descriptor of its own open for its whole life, so that a client
// closing and reopening the port never leaves the master without a slave (which would make the
// master report hang-up and lose the line settings).
//
// Note for clients that set TIOCEXCL: on a pty the exclusive flag lives as long as the pty pair,
// not as long as the client's descriptor, so a non-root client that closes and reopens the port
// must clear it with TIOCNXCL before close() or its own reopen fails with EBUSY. A client that
// dies without doing so is noticed: once no client holds the slave, the simulator clears it.
class MeterSimulator {
  public:
    explicit MeterSimulator(SimConfig config = {});
    ~MeterSimulator();  // stops the thread, closes the pty, removes the link
    MeterSimulator(const MeterSimulator&) = delete;
    MeterSimulator& operator=(const MeterSimulator&) = delete;

    [[nodiscard]] bool Start();  // opens the pty, publishes the link, starts the thread
    [[nodiscard]] QString PortName()
        const;  // full path of the published link (what LyrLogger opens)
    [[nodiscard]] QString SlaveName()
        const;  // the pty slave behind the link (/dev/pts/N), after Start
    void
    Trigger();  // an external trigger now (EXT: answers a pending read; IMM: sets io:input? bit 0)
    // Closes the master and the simulator's own slave, as an unplugged USB adapter vanishes: the
    // client's descriptor sees hang-up, the thread ends and the link is removed (the device node
    // of an unplugged adapter disappears too). The simulator cannot be started again.
    void HangUp();

    // The cable pulled: as HangUp, but Replug can publish the meter again. False when the meter
    // was not plugged in (not started, already unplugged, or hung up for good).
    bool Unplug();
    // The cable plugged in again: a new pty published under the same link name, as a USB adapter
    // comes back with a new device node. The meter starts afresh (no pending read, no latched
    // trigger), as one switched off and on does; the configuration is kept, so a Change made
    // while unplugged (another serial number) is the meter that comes back. False when it was
    // not unplugged or the pty could not be published.
    [[nodiscard]] bool Replug();
    [[nodiscard]] bool Plugged() const { return m_plugged; }
    // Unplug, Replug, HangUp, Start and Trigger are called from the owner's thread only.

    // Thread-safe changes of the configuration; they take effect from the next line received.
    // Change runs `edit` on the configuration under the lock; the setters name its common uses.
    void Change(const std::function<void(SimConfig&)>& edit);
    void SetConfig(const SimConfig&);  // everything except linkName and logPath
    [[nodiscard]] SimConfig Config() const;
    void SetSilent(bool on) {
        Change([on](SimConfig& c) { c.silent = on; });
    }
    void SetModel(const QString& model) {
        Change([&](SimConfig& c) { c.model = model; });
    }
    void SetBaudRate(quint32 rate) {
        Change([rate](SimConfig& c) { c.baudRate = rate; });
    }
    void SetValueRange(double valueMin, double valueMax) {
        Change([=](SimConfig& c) {
            c.valueMin = valueMin;
            c.valueMax = valueMax;
        });
    }
    void SetLimits(double limitLow, double limitHigh) {
        Change([=](SimConfig& c) {
            c.limitLow = limitLow;
            c.limitHigh = limitHigh;
        });
    }
    void SetTemperature(const QString& temperature) {
        Change([&](SimConfig& c) { c.temperature = temperature; });
    }
    void SetTriggerSource(const QString& source) {
        Change([&](SimConfig& c) { c.triggerSource = source; });
    }
    // Wakes the thread too, so that a new period starts at once.
    void SetTriggerEveryMs(int ms);
    void SetPace(bool on) {
        Change([on](SimConfig& c) { c.pace = on; });
    }
    void SetChunkSize(int bytes) {
        Change([bytes](SimConfig& c) { c.chunkSize = bytes; });
    }
    void SetLfBeforeCr(bool on) {
        Change([on](SimConfig& c) { c.lfBeforeCr = on; });
    }
    void SetGarbage(bool on) {
        Change([on](SimConfig& c) { c.garbage = on; });
    }
    void SetEndlessLine(bool on) {
        Change([on](SimConfig& c) { c.endlessLine = on; });
    }
    [[nodiscard]] QList<ReceivedLine> Received() const;
    void ClearReceived();
    // True once that line was received (also when it was received before the call).
    [[nodiscard]] bool WaitForReceived(const QByteArray& line, int timeoutMs) const;
    // The last reply queued for the wire, without garbage or terminator ("1.0012E-03,IN").
    [[nodiscard]] QByteArray LastReply() const;
    // A read query is waiting for an external trigger.
    [[nodiscard]] bool ReadPending() const;

    // Called on the simulator's thread for every line received (the program prints them).
    void SetReceivedCallback(std::function<void(const ReceivedLine&)>);

  private:
    struct Engine;  // the pty, the thread's state and the protocol
    void StopThread();
    [[nodiscard]] bool Plug();  // opens a pty, publishes the link, starts the thread
    void PullCable();           // ends the thread, closes the pty, withdraws the link

    mutable std::mutex m_mutex;  // protects m_config, m_received, m_lastReply, m_onReceived
    mutable std::condition_variable m_receivedChanged;  // signalled under m_mutex per line
    SimConfig m_config;
    QList<ReceivedLine> m_received;
    QByteArray m_lastReply;
    std::function<void(const ReceivedLine&)> m_onReceived;

    QString m_portName;
    std::unique_ptr<Engine> m_engine;  // owned by the thread while it runs
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_triggerRequests{0};
    std::atomic<bool> m_readPending{false};
    std::atomic<bool> m_plugged{false};
    bool m_unplugged = false;  // Unplug ran and Replug may plug in again; owner's thread only
    unsigned m_plugCount = 0;  // owner's thread only
    bool m_retired = false;    // HangUp ran: never plugged in again; owner's thread only
};

}  // namespace lyr::sim
