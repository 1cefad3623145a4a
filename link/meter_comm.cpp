#include "link/meter_comm.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/tick.h"
#include "platform/virtual_ports.h"

// CMeterComm's serial channel: opening and closing the port, sending a command, and taking its
// reply off the line as whole lines. How the line is brought back in step is in line_step.cpp,
// the port list in port_discovery.cpp, the meter's queries in meter_queries.cpp.

namespace lyr {

namespace {

// The longest single wait of a receive for the meter's bytes (see ReceiveReply).
constexpr quint32 ReceiveSliceMs = 20;

}  // namespace

CMeterComm::CMeterComm(std::unique_ptr<ISerialDevice> device,
                       std::unique_ptr<IPortEnumerator> enumerator)
    : CSerialPort(std::move(device)), m_enumerator(std::move(enumerator)) {}

// The base class closes the port after the lists and strings are gone.
CMeterComm::~CMeterComm() = default;

QString CMeterComm::DevicePathFor(const QString& portName) {
    if (portName.isEmpty() || portName.contains(QLatin1String(".."))) return {};
    if (!portName.contains(u'/')) return QStringLiteral("/dev/") + portName;
    // A full path is taken only where ports live: /dev, or the links simulators publish.
    const QString virtualDir = VirtualPortDirectory() + u'/';
    if (portName.startsWith(QLatin1String("/dev/")) || portName.startsWith(virtualDir))
        return portName;
    return {};
}

bool CMeterComm::OpenPort(const QString& portName, quint32 baudRate) {
    // Held over the drain too: nobody exchanges on a port that is open but not yet drained.
    std::lock_guard lock(PortLock);
    Connected = false;
    const QString path = DevicePathFor(portName);
    if (path.isEmpty()) LastOpenError = PortOpenError{ENOENT, {}, 0};
    if (!path.isEmpty() && Open(path, baudRate)) {
        ClearStepState();
        m_commandHeldBack = false;
        m_commandWritten = false;
        LinkLost = false;
        OpenedIdentity = IdentifyPort(path);
        Connected = true;
        qCDebug(lcLink).noquote() << "opened" << path << "at" << baudRate << "baud";
        DrainInput();
    } else {
        qCDebug(lcLink).noquote() << "cannot open" << portName << "at" << baudRate
                                  << "baud:" << qt_error_string(LastOpenError.Cause);
    }
    ModelFamily = FamilyNone;
    return Connected;
}

bool CMeterComm::OpenConfigured() {
    if (Ports.isEmpty()) {
        Connected = false;
        ModelFamily = FamilyNone;
        return false;
    }
    return OpenPort(SelectedPort, SelectedBaudRate);
}

bool CMeterComm::NoteLineLost() {
    if (!LinkLost && Handle->LineLost()) {
        LinkLost = true;
        qCDebug(lcLink).noquote() << PortForTrace() << "line lost: hung up, or the device gone";
    }
    return LinkLost;
}

QString CMeterComm::PortForTrace() {
    std::lock_guard lock(PortLock);
    return DevicePath;
}

void CMeterComm::TracePurge() {
    if (!lcLink().isDebugEnabled()) return;
    if (!m_tracedLine.IsEmpty()) {
        qCDebug(lcLink).noquote() << PortForTrace()
                                  << "unfinished reply dropped:" << m_tracedLine.Escaped();
    }
    m_tracedLine.Clear();
    if (const quint32 waiting = QueryBytesWaiting(); waiting > 0) {
        qCDebug(lcLink).noquote() << PortForTrace() << "purged" << waiting
                                  << "bytes waiting before the command";
    }
}

bool CMeterComm::SendCommand(std::string_view text) {
    if (!Connected || LinkLost) return false;
    ResetReply();

    std::string line;
    line.reserve(text.size() + 4);
    line.append(text);
    line.append("\r\n");

    std::lock_guard lock(PortLock);
    m_commandWritten = false;
    m_commandHeldBack = false;
    if (!HandleValid()) return false;
    if (m_lineOutOfStep && !m_rawExchanges && !BringLineInStep()) {
        m_commandHeldBack = true;
        qCDebug(lcLink).noquote() << PortForTrace()
                                  << "not sent, the line is out of step:" << EscapedLine(line);
        return false;
    }
    TracePurge();
    // Whatever is still waiting is a stale or late reply; it must never mix with the next one.
    (void)Handle->Purge();
    m_commandWritten = Handle->Write(std::span<const char>(line.data(), line.size()));
    m_commandWrittenAt = GetTickCount();
    m_identityAsked = text == MeterCommand::Identify;
    if (m_commandWritten) {
        qCDebug(lcLink).noquote() << PortForTrace() << ">" << EscapedLine(line);
        return true;
    }
    qCDebug(lcLink).noquote() << PortForTrace() << "write failed:" << EscapedLine(line);
    (void)NoteLineLost();
    return false;
}

bool CMeterComm::HeldBackCommandCanGo() {
    std::lock_guard lock(PortLock);
    return m_commandHeldBack && !m_lineOutOfStep;
}

bool CMeterComm::SendLineEnd() {
    if (!Connected || LinkLost) return false;
    static constexpr char lineEnd[] = {'\r', '\n'};
    std::lock_guard lock(PortLock);
    if (!HandleValid()) return false;
    if (m_lineOutOfStep) LetLineFallQuiet();
    TracePurge();
    (void)Handle->Purge();
    if (Handle->Write(lineEnd)) {
        qCDebug(lcLink).noquote() << PortForTrace() << ">" << EscapedLine(lineEnd);
        return true;
    }
    qCDebug(lcLink).noquote() << PortForTrace() << "write failed:" << EscapedLine(lineEnd);
    (void)NoteLineLost();
    return false;
}

template <typename OnComplete>
void CMeterComm::ReceiveChunk(bool& crSeen, bool& lfSeen, QString& text, OnComplete&& onComplete) {
    const quint32 waiting = QueryBytesWaiting();
    if (waiting == 0) return;
    std::vector<char> chunk(static_cast<std::size_t>(waiting) + 4);
    // A failed or short read loses the whole chunk rather than half a line.
    if (Handle->Read(std::span<char>(chunk.data(), waiting)) !=
        static_cast<std::int64_t>(waiting)) {
        qCDebug(lcLink).noquote() << PortForTrace() << "read of" << waiting
                                  << "bytes failed, they are lost";
        return;
    }
    const bool raw = m_rawExchanges;
    const bool trace = lcLink().isDebugEnabled();
    const auto bytesFrom = [&](quint32 from, quint32 to) {
        return std::span<const char>(chunk.data() + from, to - from);
    };
    quint32 traced = 0;  // the bytes of the chunk the trace has taken
    for (quint32 i = 0; i < waiting; ++i) {
        const bool wasComplete = crSeen && lfSeen;
        if (wasComplete && !raw) {
            // A second line, or noise, after the reply: it answers nothing that was asked, and
            // what else the meter still has to say must not be taken for the next reply.
            PutOutOfStep(false);
            qCDebug(lcLink).noquote() << PortForTrace() << "dropped after the reply, the line is"
                                      << "out of step:" << EscapedLine(bytesFrom(i, waiting));
            return;
        }
        const auto byte = static_cast<unsigned char>(chunk[i]);
        // The meters end a line with CR and LF, but not always in that order.
        if (byte == '\r') {
            crSeen = true;
        } else if (byte == '\n') {
            lfSeen = true;
        } else if (byte != 0 && text.size() < MaxReplyLength) {
            text.append(QChar(byte));  // Latin-1: each byte is the character of the same code
        }
        if (crSeen && lfSeen) {
            if (trace && !wasComplete) {
                m_tracedLine.Add(bytesFrom(traced, i + 1));
                traced = i + 1;
                qCDebug(lcLink).noquote() << PortForTrace() << "<" << m_tracedLine.Escaped();
                m_tracedLine.Clear();
            }
            onComplete(!wasComplete);
        }
    }
    if (!trace || traced == waiting) return;
    // Raw, the bytes after the line end are the line as the meter speaks it, shown as they come.
    if (crSeen && lfSeen) {
        qCDebug(lcLink).noquote() << PortForTrace() << "<"
                                  << EscapedLine(bytesFrom(traced, waiting));
    } else {
        m_tracedLine.Add(bytesFrom(traced, waiting));
    }
}

bool CMeterComm::PollReply() {
    if (!Connected || LinkLost) return false;
    bool complete = false;
    std::lock_guard lock(PortLock);
    if (m_lineOutOfStep && !m_rawExchanges) {
        // No query of ours is answered now (the command was not sent): what comes is stale,
        // unless it is the identity a BringLineInStep gave up waiting for, which puts the line
        // back in step. Taken off the line either way, so that a waiting caller is not woken by
        // it again and again.
        if (TakeStaleInput() || InStepAgain()) MarkInStep(false);  // the poll never waits
        (void)NoteLineLost();
        return false;
    }
    ReceiveChunk(CrSeen, LfSeen, ReplyBuffer, [&](bool lineEnded) {
        if (!m_rawExchanges && IsIdentityLine(ReplyBuffer)) {
            // The late answer of a BringLineInStep that had given up: the reply is still to come.
            qCDebug(lcLink).noquote()
                << PortForTrace() << "a late identity, not the reply: still awaited";
            ResetReply();
            return;
        }
        if (!m_rawExchanges && lineEnded && !HasReadingShape(ReplyBuffer, ModelFamily)) {
            // The late answer to another query (a temperature or trigger input that missed its
            // time-out and came after the line was taken to be in step): the reply is still to
            // come, behind it or before it.
            qCDebug(lcLink).noquote() << PortForTrace() << "no reading, not the reply:"
                                      << EscapedLine(ReplyBuffer.toLatin1()) << "still awaited";
            ResetReply();
            return;
        }
        complete = true;
        // Fixed up once, when the line ends: raw bytes that trail it are appended as they come,
        // and fixing the text up again would stack a no-value marker onto it per byte.
        if (lineEnded && CommandsOfFamily(ModelFamily).ReplyNeedsFixUp) FixUpReply(ReplyBuffer);
    });
    // A reply cut off by the loss is no reply.
    if (!complete && NoteLineLost()) ResetReply();
    return complete;
}

QString CMeterComm::ReceiveReply(quint32 timeoutMs) {
    if (!Connected || LinkLost) return {};
    QString reply;
    bool crSeen = false;
    bool lfSeen = false;
    bool done = false;
    const quint32 start = GetTickCount();

    std::lock_guard lock(PortLock);
    if (m_lineOutOfStep && !m_rawExchanges) {
        WaitWhileOutOfStep(start, timeoutMs);
        return {};
    }
    for (;;) {
        ReceiveChunk(crSeen, lfSeen, reply, [&](bool /*lineEnded*/) {
            if (!reply.isEmpty() && reply.contains(u';')) reply.replace(u';', u',');
            done = true;
        });
        if (done) break;
        // Gone for good: waiting out the time-out would only hold the run (and a stop) back.
        if (NoteLineLost()) {
            reply.clear();
            break;
        }
        // A time-out of 0 looks once; any other waits at least that long.
        if (timeoutMs == 0 || static_cast<quint32>(GetTickCount() - start) > timeoutMs) {
            reply.clear();  // half a line is no reply
            PutOutOfStep(m_commandWritten);
            qCDebug(lcLink).noquote()
                << PortForTrace() << "no reply within" << timeoutMs
                << "ms, the line is out of step; what came of it:" << m_tracedLine.Escaped();
            m_tracedLine.Clear();
            break;
        }
        // Woken by the next bytes (or a hang-up) at once rather than after a fixed sleep. A
        // meter gone quiet would otherwise cost a wake-up per millisecond for the whole time-out;
        // the slice bounds how late a vanished device node (seen by NoteLineLost) and the
        // time-out itself are noticed.
        const quint32 spent = GetTickCount() - start;
        (void)WaitForInput(
            std::min<quint32>(timeoutMs - std::min(spent, timeoutMs) + 1, ReceiveSliceMs));
    }
    return reply;
}

void CMeterComm::WaitWhileOutOfStep(quint32 start, quint32 timeoutMs) {
    // The command was held back: nothing answers it, and what comes answers something else.
    while (!(TakeStaleInput() || InStepAgain()) && !NoteLineLost()) {
        const quint32 spent = GetTickCount() - start;
        if (timeoutMs == 0 || spent > timeoutMs) return;
        (void)WaitForInput(std::min<quint32>(timeoutMs - spent + 1, ReceiveSliceMs));
    }
    if (!LinkLost) MarkInStep(false);
}

void CMeterComm::ResetReply() {
    CrSeen = false;
    LfSeen = false;
    ReplyBuffer.clear();
}

void CMeterComm::AbandonReply() {
    std::lock_guard lock(PortLock);
    ResetReply();
    // A command that never went out is answered by nothing.
    if (m_commandWritten) {
        PutOutOfStep(true);
        qCDebug(lcLink).noquote() << PortForTrace()
                                  << "reply given up, the line is out of step; what came of it:"
                                  << m_tracedLine.Escaped();
    }
    m_tracedLine.Clear();
}

bool CMeterComm::LineOutOfStep() {
    std::lock_guard lock(PortLock);
    return m_lineOutOfStep;
}

void CMeterComm::ClosePort() {
    {
        std::lock_guard lock(PortLock);
        if (HandleValid()) qCDebug(lcLink).noquote() << DevicePath << "closed";
        Close();
    }
    Connected = false;
}

void CMeterComm::Disconnect() { Connected = false; }

bool CMeterComm::CheckLine() {
    if (!Connected) return false;
    std::lock_guard lock(PortLock);
    return HandleValid() && NoteLineLost();
}

bool CMeterComm::ReopenPort(const QString& portName) {
    std::lock_guard lock(PortLock);
    const quint32 rate = LineSettings.BaudRate;
    ClosePort();
    return OpenPort(portName, rate);
}

CMeterComm& TheMeterComm() {
    static CMeterComm link(MakeTermiosSerialDevice(), MakeUdevPortEnumerator());
    return link;
}

namespace {
// Builds the global link during static initialisation, before the application object runs.
[[maybe_unused]] CMeterComm& ConstructedAtStart = TheMeterComm();
}  // namespace

}  // namespace lyr
