#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include <QString>
#include <QStringList>

#include "link/line_trace.h"
#include "link/meter_protocol.h"
#include "link/port_list.h"
#include "link/serial_port.h"
#include "platform/port_enumerator.h"
#include "platform/port_watcher.h"
#include "platform/serial_device.h"

namespace lyr {

// The instrument link: every exchange with the meter, from either thread and from the dialogs,
// goes through the one global object (TheMeterComm()).
class CMeterComm : public CSerialPort {
  public:
    CMeterComm(std::unique_ptr<ISerialDevice> device, std::unique_ptr<IPortEnumerator> enumerator);
    ~CMeterComm();

    // --- serial channel ---
    // Returns the new value of Connected. ModelFamily returns to FamilyNone at every open.
    [[nodiscard]] bool OpenPort(const QString& portName, quint32 baudRate);
    // OpenPort with SelectedPort and SelectedBaudRate; fails without touching any device when no
    // port was found by EnumeratePorts.
    [[nodiscard]] bool OpenConfigured();
    // Sends text + CR LF after purging the line; resets the reply state of PollReply. Commands
    // are 8-bit ASCII. A line out of step (see BringLineInStep) is brought back in step first;
    // while it cannot be, nothing is sent (the command is held back) and the result is false.
    bool SendCommand(std::string_view text);
    // The last command was held back by a line out of step, and the line is in step now: it can
    // be sent again, and its reply awaited, at once.
    [[nodiscard]] bool HeldBackCommandCanGo();
    // A bare CR LF that ends any partial command in the meter's input; reply state left alone.
    bool SendLineEnd();
    // Non-blocking: takes the bytes waiting; true when this call completed the reply (CR and LF
    // seen) in ReplyBuffer. The reply ends there: bytes after its line end answer nothing that was
    // asked and put the line out of step. Only a line of a reading's shape (HasReadingShape) is
    // a reply: any other is the late answer to another query (an identity of BringLineInStep, a
    // temperature, a trigger input) and is dropped, the reply awaited further. While the line
    // is out of step, whatever comes is dropped and the result is false.
    bool PollReply();
    // Blocking (holds PortLock while it waits): the reply line with ';' turned into ',', or an
    // empty text on time-out. While the line is out of step the command was held back and
    // whatever comes answers something else: it is taken off the line until the line is in
    // step (or the time-out, or a loss), and the text is empty.
    [[nodiscard]] QString ReceiveReply(quint32 timeoutMs);
    // Empties the reply state of PollReply (CrSeen, LfSeen, ReplyBuffer), as SendCommand does.
    void ResetReply();
    // The reply awaited is given up (it did not come in time, or what came was no answer to
    // it): the reply state is emptied and, when the last command went out, the line is out of
    // step with its reply owed, so that a late answer to it is never taken for the next query's.
    void AbandonReply();
    // A reply missed its time-out or came with more than one line since the line was last known
    // to be in step.
    [[nodiscard]] bool LineOutOfStep();
    // The communication test shows the line as the meter speaks it: every byte the operator's
    // command brought, a second line run into the first, an identity line as a reply. While
    // raw, replies are not paired with queries (nothing is dropped, nothing re-synchronised);
    // a run never exchanges raw. Set and cleared on the window's thread with no run active.
    void SetRawExchanges(bool raw) { m_rawExchanges = raw; }
    // Closes the port and clears Connected: every caller that closes is done with the meter.
    void ClosePort();
    // After LinkLost: closes the dead port and opens `portName` (where the port has come back,
    // possibly under another name) at the rate of the last open, under one hold of PortLock.
    // The same result as OpenPort; LinkLost is cleared by a successful open.
    [[nodiscard]] bool ReopenPort(const QString& portName);
    // Looks at the line without waiting (no exchange): sets and returns LinkLost when the port
    // has gone. For a run that is idle between readings, where no send or receive would notice.
    bool CheckLine();
    // Clears Connected and leaves the port open: every later send and receive does nothing
    // until the next open (a meter that gave no valid identification).
    void Disconnect();

    // --- port discovery ---
    // Rebuilds Ports; SelectedPort becomes `preferred` when present, else the
    // first port found, and is kept when no port is present. `preferred` is taken by value:
    // callers pass SelectedPort itself, which the first accepted port overwrites before the
    // comparison.
    void EnumeratePorts(QString preferred);

    // --- identification ---
    // Sends "*idn?"; true when a reply came whose maker field is "ZORVA". Sets ModelFamily and
    // SerialNumber then; otherwise nothing changes.
    bool Identify(QString& maker, QString& model, QString& serial);
    // Told of each port and rate before it is tried; false ends the search there. Called on the
    // searching thread.
    using SearchProgress = std::function<bool(const QString& portName, quint32 baudRate)>;
    // Tries every rate of BaudRateTable; the port is always left closed. A `progress` that
    // answers false ends the probe before the next rate, as a port without a meter.
    bool ProbePort(const QString& portName, QString& model, QString& serial, quint32& baudRate,
                   const SearchProgress& progress = {});
    // Probes every listed port; results in each record's FoundDescriptor, FoundSerial and
    // BaudRate. False when `progress` ended the search: the ports not probed yet keep what they
    // had.
    bool SearchAllPorts(const SearchProgress& progress = {});

    // --- measurement queries ---
    void SendReadQuery();
    void SendFetchQuery();
    // The temperature text, empty on time-out or for FamilyNone (nothing is sent then).
    [[nodiscard]] QString QueryTemperature();
    // FamilyKtv replies: value ';' judgement becomes value ',' judgement; a reply without its
    // judgement gets the no-value marker in front.
    static void FixUpReply(QString& reply);

    // The device path a port name opens: "/dev/" + name, or the name itself when it holds a '/'
    // and lies in /dev or the virtual port directory. Empty (the open fails) for any other name,
    // and for any name holding "..".
    [[nodiscard]] static QString DevicePathFor(const QString& portName);

    // Read by the measurement thread without PortLock; every send and receive does nothing
    // unless it is true.
    std::atomic<bool> Connected{false};
    // The port has gone (an unplugged cable, a meter switched off with its adapter): a read,
    // write or wait found the line hung up or the device removed. From then on every send and
    // receive does nothing, and a receive under way ends at once. Set under PortLock, read by
    // either thread without it; cleared by the next successful open. A meter that is merely
    // silent never sets it.
    std::atomic<bool> LinkLost{false};
    // What identifies the open port when it comes back (set at every successful open).
    PortIdentity OpenedIdentity;
    // Reply state of PollReply, reset by SendCommand. No lock: one thread polls at a time (the
    // run's thread during a run, the communication test's timer otherwise).
    bool CrSeen = false;
    bool LfSeen = false;
    QString ReplyBuffer;

    // The ports found, one record each. No lock: only the thread the window or the command line
    // runs on uses them, or a search on a thread of its own while that thread waits for it.
    PortList Ports;
    // The name of every port found, in list order.
    [[nodiscard]] QStringList PortNames() const { return PortColumn(Ports, &PortRecord::PortName); }

    QString SelectedPort;
    quint32 SelectedBaudRate = 0;
    QString SerialNumber;
    int ModelFamily = FamilyNone;
    // Maker, model and serial number as the last identification gave them, joined by ','. Unlike
    // SerialNumber it tells two meters of models outside the family table apart.
    QString IdentifiedAs;

  private:
    // After a receive has timed out, a reply may still be on its way; read as the answer to the
    // next query it would be taken for something else (a late "9.3E-04" read as trigger input 9,
    // a late trigger-input answer recorded as a reading). Discards input until the line has been
    // quiet for a while, bounded so that a line that never pauses cannot hold the caller.
    void LetLineFallQuiet();
    // Under PortLock, with the line out of step: asks "*idn?" and drops every line until an
    // identity line answers it and every reply given up has come, or could no longer come
    // (SlowestReplyMs after its query). A meter that answers in order sends the late replies
    // before the identity; one that lets a slow reply be overtaken sends it later, and until
    // it has come the next query's answer cannot be told from it. Bounded by a time-out: a
    // meter that does not answer leaves the line out of step (false), and the wait goes on at
    // the next command, poll or receive.
    bool BringLineInStep();
    // Under PortLock: reads what is waiting (one chunk) and counts the lines that end in it: an
    // identity line, or a reply owed. True once the line is in step again (InStepAgain); the
    // scan goes on across calls.
    bool TakeStaleInput();
    // Under PortLock: one byte of TakeStaleInput's scan; true once the line is in step again.
    bool TakeStaleByte(char byte);
    // Under PortLock, for ReceiveReply while its command is held back: takes what comes off
    // the line until the line is in step, `timeoutMs` after `start` have passed, or the line is
    // lost.
    void WaitWhileOutOfStep(quint32 start, quint32 timeoutMs);
    // Under PortLock: the identity has answered since the line went out of step, and no reply
    // given up can still come.
    [[nodiscard]] bool InStepAgain() const;
    // Under PortLock: a reply did not come in time or was not one: the line is out of step. With
    // `replyOwed`, the last command's own reply may still come.
    void PutOutOfStep(bool replyOwed);
    // The line is in step again. With `waitForMore`, the answers to earlier identity queries
    // are let come and dropped first.
    void MarkInStep(bool waitForMore);
    // Forgets every trace of a line out of step (an open, a line let fall quiet).
    void ClearStepState();
    // Under PortLock: sets LinkLost when the device reports its line lost; returns LinkLost.
    bool NoteLineLost();
    // The open device's path for the trace, read under PortLock (empty while closed).
    [[nodiscard]] QString PortForTrace();
    // With the trace on: tells of the bytes a purge before a command is about to drop.
    void TracePurge();

    // Takes the bytes waiting (all or none of them) and feeds them through the line assembly.
    // `onComplete(lineEnded)` runs after the byte that completes the line (lineEnded true); the
    // bytes after it are dropped and put the line out of step. Raw, they are appended instead,
    // and `onComplete(false)` runs after each of them.
    template <typename OnComplete>
    void ReceiveChunk(bool& crSeen, bool& lfSeen, QString& text, OnComplete&& onComplete);

    std::unique_ptr<IPortEnumerator> m_enumerator;
    // A receive timed out, or a reply came with more since the line was last in step: a late
    // answer may still be on its way. Under PortLock.
    bool m_lineOutOfStep = false;
    // Identity queries BringLineInStep has sent since the line was last in step: more than one
    // may each still be answered. Under PortLock.
    int m_stepQueries = 0;
    // TakeStaleInput's scan: the last characters of the line so far and how many it has had,
    // whether the maker's name has begun in it (and after other characters), and the line end
    // seen so far. Under PortLock.
    QString m_stepTail;
    qsizetype m_stepLineBytes = 0;
    bool m_stepIdentityBegun = false;
    bool m_stepIdentityAfterBytes = false;
    bool m_stepCr = false;
    bool m_stepLf = false;
    // The last SendCommand wrote its command: an answer to it may still come. Under PortLock.
    bool m_commandWritten = false;
    // When it was written (GetTickCount), and whether it was the identity query, whose late
    // answer is known by its text and owes nothing. Under PortLock.
    quint32 m_commandWrittenAt = 0;
    bool m_identityAsked = false;
    // The last SendCommand was not sent: the line was out of step. Under PortLock.
    bool m_commandHeldBack = false;
    // Since the line went out of step: the identity has answered; the replies given up that have
    // not come yet, and until when the slowest of them may come (GetTickCount). Under PortLock.
    bool m_stepIdentitySeen = false;
    int m_repliesOwed = 0;
    quint32 m_repliesDueBy = 0;
    // The bytes of the reply line received so far, kept only while the trace is on, so that
    // the trace shows a line as it came rather than as a chunk per poll. Under PortLock.
    TracedLine m_tracedLine;
    // See SetRawExchanges.
    std::atomic<bool> m_rawExchanges{false};
};

// The one global link, constructed during static initialisation (before main) with the termios
// device and the udev enumerator, and destroyed at process exit, closing the port if still open.
[[nodiscard]] CMeterComm& TheMeterComm();

}  // namespace lyr
