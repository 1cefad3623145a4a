#include "link/meter_comm.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/tick.h"
#include "platform/virtual_ports.h"

namespace lyr {

namespace {

constexpr std::array<FamilyCommands, 3> FamilyCommandTable{{
    // FamilyLyr
    {":READ? LIMit", ":FETC? LIMit", ":FETC:TEMP?", "SYST:DATA 0", "", false, false,
     ReadingShape::ValueCommaJudgement},
    // FamilyKtv: value and judgement come as two answers of one combined query, joined by ';';
    // the temperature query answers the reading first: value ',' temperature.
    // A reading without its judgement comes as the value alone; the temperature reply's ','
    // tells it from a reading.
    {":READ?;:CALC:LIM:RES?", ":FETC?;:CALC:LIM:RES?", ":FETC? TEMP", "SYST:COMM:DATA 0",
     ":SYST:COMM:FORM FIX", true, true, ReadingShape::NoComma},
    // FamilyNone: the plain queries every SCPI meter knows; nothing else is sent.
    {":READ?", ":FETC?", "", "", "", false, false, ReadingShape::Any},
}};

constexpr quint32 IdentifyTimeoutMs = 300;
// A reply that missed its time-out comes, if at all, soon after it: the line counts as back in
// step after this much silence. The bound keeps a chattering line from holding a command.
constexpr quint32 QuietAfterTimeoutMs = 500;
constexpr quint32 MaxSettleMs = 2000;
// How long BringLineInStep waits for the identity line. A meter that takes longer is asked again
// at the next command; the bound keeps a stop from waiting behind a meter that stays silent.
constexpr quint32 StepTimeoutMs = 1000;
constexpr quint32 TemperatureTimeoutMs = 500;
// The longest single wait of a receive for the meter's bytes (see ReceiveReply).
constexpr quint32 ReceiveSliceMs = 20;
const QString UnknownSerial = QStringLiteral("--------");
// The maker field every meter of ours answers "*idn?" with.
const QString MakerName = QStringLiteral("ZORVA");
// Where an identity line begins: the maker field and its ','.
const QString MakerPrefix = MakerName + u',';

// An answer to "*idn?": no reading, temperature or trigger input starts with the maker's name.
bool IsIdentityLine(const QString& line) {
    return line.startsWith(MakerName) && line.mid(MakerName.size(), 1) == QLatin1String(",");
}

QString FromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

const std::array<SupportedModel, 4> SupportedModelTable{{
    {"LYR101", FamilyLyr},
    {"LYR102", FamilyLyr},
    {"KTV201", FamilyKtv},
    {"KTV202", FamilyKtv},
}};

const FamilyCommands& CommandsOfFamily(int family) {
    if (family == FamilyLyr || family == FamilyKtv)
        return FamilyCommandTable[static_cast<std::size_t>(family)];
    return FamilyCommandTable[FamilyNone];
}

bool HasReadingShape(const QString& line, int family) {
    switch (CommandsOfFamily(family).Reading) {
        case ReadingShape::ValueCommaJudgement:
            // A LYR reply is passed on as it came, ';' included. An empty line answers no other
            // query either, nor one that filled the reply text (its judgement cut off): each is
            // the meter's own, garbled reading.
            return line.isEmpty() || line.size() >= MaxReplyLength || line.contains(u',') ||
                   line.contains(u';');
        case ReadingShape::NoComma:
            return !line.contains(u',');
        case ReadingShape::Any:
            break;
    }
    return true;
}

bool IsReadingNotTemperature(const QString& reply) {
    // A KTV's temperature comes behind a value, and a LYR's may hold a ';' read as ',': only a
    // judgement after the ',' makes the line a reading.
    const qsizetype comma = reply.indexOf(u',');
    return comma >= 0 && JudgementOf(QStringView(reply).mid(comma + 1)) != Judgement::None;
}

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
    if (PortNames.isEmpty()) {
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

bool CMeterComm::TakeStaleInput() {
    std::array<char, 1024> scratch{};
    const std::size_t take = std::min<std::size_t>(QueryBytesWaiting(), scratch.size());
    if (take == 0) return false;
    const std::int64_t got = Handle->Read(std::span<char>(scratch.data(), take));
    if (got > 0) {
        qCDebug(lcLink).noquote() << PortForTrace() << "taken while out of step:"
                                  << EscapedLine(std::span<const char>(
                                         scratch.data(), static_cast<std::size_t>(got)));
    }
    for (std::int64_t i = 0; i < got; ++i)
        if (TakeStaleByte(scratch[static_cast<std::size_t>(i)])) return true;
    return false;
}

bool CMeterComm::TakeStaleByte(char byte) {
    // Lines as the line assembly makes them: ended once both CR and LF have come, in either
    // order, without CR, LF and NUL.
    m_stepCr = m_stepCr || byte == '\r';
    m_stepLf = m_stepLf || byte == '\n';
    if (m_stepCr && m_stepLf) {
        // A reply given up has come at last: a line of its own, or the start of the line the
        // identity ended (a reply the meter never ended, then the identity).
        const bool replyCame = !m_stepIdentityBegun || m_stepIdentityAfterBytes;
        if (replyCame && m_repliesOwed > 0) --m_repliesOwed;
        m_stepIdentitySeen = m_stepIdentitySeen || m_stepIdentityBegun;
        m_stepTail.clear();
        m_stepLineBytes = 0;
        m_stepIdentityBegun = m_stepIdentityAfterBytes = m_stepCr = m_stepLf = false;
        if (InStepAgain()) return true;  // the rest is dropped by the purge before the command
        if (m_stepIdentitySeen) {
            qCDebug(lcLink).noquote() << PortForTrace() << "the identity has answered;"
                                      << m_repliesOwed << "late replies may still come";
        }
        return false;
    }
    if (byte == '\r' || byte == '\n' || byte == '\0') return false;
    // The identity may follow a line the meter never ended (a reply cut off, noise): it counts
    // wherever the maker's name begins, once its own line end has come. ReceiveReply reads ';'
    // as ',', and so does Identify.
    m_stepTail.append(byte == ';' ? QChar(u',') : QChar(static_cast<unsigned char>(byte)));
    ++m_stepLineBytes;
    if (m_stepTail.size() > MakerPrefix.size()) m_stepTail.remove(0, 1);
    if (!m_stepIdentityBegun && m_stepTail == MakerPrefix) {
        m_stepIdentityBegun = true;
        m_stepIdentityAfterBytes = m_stepLineBytes > MakerPrefix.size();
    }
    return false;
}

bool CMeterComm::InStepAgain() const {
    if (!m_stepIdentitySeen) return false;
    // Past the time the slowest reply could take, a reply given up is not coming any more.
    return m_repliesOwed == 0 || static_cast<qint32>(GetTickCount() - m_repliesDueBy) >= 0;
}

void CMeterComm::PutOutOfStep(bool replyOwed) {
    m_lineOutOfStep = true;
    // A late identity is known by its text wherever it comes: it owes nothing.
    if (replyOwed && !m_identityAsked) {
        ++m_repliesOwed;
        m_repliesDueBy = m_commandWrittenAt + SlowestReplyMs;
    }
}

void CMeterComm::MarkInStep(bool waitForMore) {
    // Identity queries sent by earlier attempts may each be answered yet; their lines come
    // right behind this one, and PollReply and QueryTemperature drop any that comes later still.
    if (waitForMore && m_stepQueries > 1) LetLineFallQuiet();
    qCDebug(lcLink).noquote() << PortForTrace() << "the identity has answered: in step again";
    ClearStepState();
}

void CMeterComm::ClearStepState() {
    m_lineOutOfStep = false;
    m_stepQueries = 0;
    m_stepTail.clear();
    m_stepLineBytes = 0;
    m_stepIdentityBegun = m_stepIdentityAfterBytes = m_stepCr = m_stepLf = false;
    m_stepIdentitySeen = false;
    m_repliesOwed = 0;
}

bool CMeterComm::BringLineInStep() {
    // An earlier attempt's identity, or a late reply, may be waiting already; nothing is purged
    // before it is looked for.
    qCDebug(lcLink).noquote() << PortForTrace() << "out of step: resynchronising on the identity";
    const quint32 start = GetTickCount();
    while (QueryBytesWaiting() > 0 && GetTickCount() - start < StepTimeoutMs) {
        if (TakeStaleInput()) {
            MarkInStep(true);
            return true;
        }
    }
    // Once the identity has answered, only the late replies are waited for: another identity
    // query would prove nothing more.
    if (!m_stepIdentitySeen) {
        static constexpr char query[] = "*idn?\r\n";
        const std::span<const char> queryLine(query, sizeof query - 1);
        if (!Handle->Write(queryLine)) {
            qCDebug(lcLink).noquote()
                << PortForTrace() << "write failed:" << EscapedLine(queryLine);
            (void)NoteLineLost();
            return false;
        }
        qCDebug(lcLink).noquote() << PortForTrace() << ">" << EscapedLine(queryLine);
        ++m_stepQueries;
    }
    for (;;) {
        if (InStepAgain()) {
            MarkInStep(true);
            return true;
        }
        const quint32 spent = GetTickCount() - start;
        if (spent >= StepTimeoutMs || !HandleValid() || NoteLineLost()) {
            qCDebug(lcLink).noquote()
                << PortForTrace() << "not in step after" << spent << "ms: identity"
                << (m_stepIdentitySeen ? "answered," : "not answered,") << m_repliesOwed
                << "late replies owed";
            return false;
        }
        if (!WaitForInput(std::min<quint32>(StepTimeoutMs - spent, 50))) continue;
        if (TakeStaleInput()) {
            MarkInStep(true);
            return true;
        }
    }
}

void CMeterComm::LetLineFallQuiet() {
    ClearStepState();
    const quint32 start = GetTickCount();
    quint32 lastHeard = start;
    std::array<char, 1024> scratch{};
    for (;;) {
        const quint32 now = GetTickCount();
        const quint32 quiet = now - lastHeard;
        const quint32 spent = now - start;
        if (quiet >= QuietAfterTimeoutMs || spent >= MaxSettleMs || !HandleValid() ||
            NoteLineLost())
            return;
        if (!WaitForInput(std::min(QuietAfterTimeoutMs - quiet, MaxSettleMs - spent))) continue;
        const quint32 waiting = QueryBytesWaiting();
        if (waiting == 0) continue;
        const std::size_t take = std::min<std::size_t>(waiting, scratch.size());
        const std::int64_t got = Handle->Read(std::span<char>(scratch.data(), take));
        if (got < 0) return;
        qCDebug(lcLink).noquote() << PortForTrace() << "dropped while the line falls quiet:"
                                  << EscapedLine(std::span<const char>(
                                         scratch.data(), static_cast<std::size_t>(got)));
        lastHeard = GetTickCount();
    }
}

// By value on purpose: callers pass SelectedPort itself, which the enumeration clears.
void CMeterComm::EnumeratePorts(QString preferred) {  // NOLINT(performance-unnecessary-value-param)
    FriendlyNames.clear();
    PortNames.clear();
    PortBaudRates.clear();
    FoundSerials.clear();
    FoundDescriptors.clear();

    bool first = true;
    for (const PortInfo& port : m_enumerator->Enumerate()) {
        // The enumerator lists serial ports only; an entry without a name cannot be opened.
        if (port.PortName.isEmpty()) continue;
        if (first) {
            SelectedPort = port.PortName;
            first = false;
        }
        FriendlyNames.append(port.Description);
        PortNames.append(port.PortName);
        FoundSerials.append(QStringLiteral(" "));
        FoundDescriptors.append(QStringLiteral(" "));
        PortBaudRates.append(9600);
        if (port.PortName == preferred) SelectedPort = port.PortName;
    }
}

bool CMeterComm::Identify(QString& maker, QString& model, QString& serial) {
    // A bare line end first, so that a partial command left in the meter's input is ended and
    // cannot swallow the query.
    (void)SendLineEnd();
    (void)SendCommand(MeterCommand::Identify);
    QString rest = ReceiveReply(IdentifyTimeoutMs);
    if (rest.isEmpty()) {
        qCDebug(lcLink).noquote() << PortForTrace() << "no identity";
        return false;
    }

    std::array<QString, 4> field;
    for (std::size_t i = 0; i < 3; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        if (rest.isEmpty() || comma < 0) break;
        field[i] = rest.left(comma);
        rest.remove(0, comma + 1);
        if (i == 2) field[3] = rest;  // firmware version, not used
    }
    if (field[0] != MakerName) {
        qCDebug(lcLink).noquote() << PortForTrace() << "no meter of ours answers:" << field[0];
        return false;
    }

    int family = FamilyNone;
    for (const SupportedModel& supported : SupportedModelTable) {
        if (field[1].contains(FromAscii(supported.Name))) {
            family = supported.Family;
            break;
        }
    }
    ModelFamily = family;
    // No reply is read: the purge before the next command discards whatever it answers.
    if (const std::string_view format = CommandsOfFamily(family).FormatCommand; !format.empty())
        (void)SendCommand(format);

    maker = field[0];
    model = field[1];
    serial = family != FamilyNone ? field[2] : UnknownSerial;
    SerialNumber = serial;
    IdentifiedAs = field[0] + u',' + field[1] + u',' + field[2];
    qCDebug(lcLink).noquote() << PortForTrace() << "identified as" << IdentifiedAs << "of family"
                              << family;
    return true;
}

bool CMeterComm::ProbePort(const QString& portName, QString& model, QString& serial,
                           quint32& baudRate, const SearchProgress& progress) {
    for (const quint32 rate : BaudRateTable) {
        if (progress && !progress(portName, rate)) return false;
        if (OpenPort(portName, rate)) {
            QString maker;
            if (Identify(maker, model, serial)) {
                baudRate = rate;
                ClosePort();
                return true;
            }
            ClosePort();
        }
        Sleep(1);
    }
    return false;
}

bool CMeterComm::SearchAllPorts(const SearchProgress& progress) {
    // A stop ends the search at the port being probed, which keeps what it had: it was not
    // found to be without a meter.
    bool stopped = false;
    const SearchProgress watch = [&](const QString& port, quint32 rate) {
        stopped = stopped || (progress && !progress(port, rate));
        return !stopped;
    };
    for (qsizetype i = 0; i < FriendlyNames.size(); ++i) {
        QString model;
        QString serial;
        quint32 rate = 0;
        if (ProbePort(PortNames[i], model, serial, rate, watch)) {
            FoundDescriptors[i] = QStringLiteral("ZORVA-") + model + u'-' + serial;
            FoundSerials[i] = serial;
            PortBaudRates[i] = rate;
        } else if (!stopped) {
            FoundDescriptors[i] = QStringLiteral("?");
        } else {
            return false;
        }
    }
    return true;
}

void CMeterComm::SendReadQuery() { (void)SendCommand(CommandsOfFamily(ModelFamily).ReadQuery); }

void CMeterComm::SendFetchQuery() { (void)SendCommand(CommandsOfFamily(ModelFamily).FetchQuery); }

QString CMeterComm::QueryTemperature() {
    const FamilyCommands& commands = CommandsOfFamily(ModelFamily);
    if (commands.TemperatureQuery.empty()) return {};
    (void)SendCommand(commands.TemperatureQuery);
    QString result = ReceiveReply(TemperatureTimeoutMs);
    if (IsIdentityLine(result) || IsReadingNotTemperature(result)) {
        // An answer to BringLineInStep that came too late for it, or a reading that missed its
        // time-out: the temperature's own reply is still to come and would be taken for the
        // next reading.
        qCDebug(lcLink).noquote() << PortForTrace()
                                  << "no temperature:" << EscapedLine(result.toLatin1());
        result.clear();
        AbandonReply();
    }
    if (commands.TemperatureAfterValue && !result.isEmpty()) {
        const qsizetype comma = result.indexOf(u',');
        if (comma >= 0) result.remove(0, comma + 1);
    }
    return result;
}

void CMeterComm::FixUpReply(QString& reply) {
    // A KTV meter that has no judgement to give answers the value alone; the rest of the
    // program always expects value ',' judgement, so the value moves behind a no-value marker.
    if (reply.isEmpty() || !reply.contains(u';'))
        reply.prepend(QLatin1String(NoValueMarker) + u';');
    reply.replace(u';', u',');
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
