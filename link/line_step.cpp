#include <algorithm>
#include <array>

#include "link/meter_comm.h"
#include "platform/tick.h"

// How the link finds its way back into step with the meter after a reply went missing or came
// with more than was asked: the stale input is read off the line until the identity has answered
// and every reply given up has come, or could no longer come.

namespace lyr {

namespace {

// A reply that missed its time-out comes, if at all, soon after it: the line counts as back in
// step after this much silence. The bound keeps a chattering line from holding a command.
constexpr quint32 QuietAfterTimeoutMs = 500;
constexpr quint32 MaxSettleMs = 2000;
// How long BringLineInStep waits for the identity line. A meter that takes longer is asked again
// at the next command; the bound keeps a stop from waiting behind a meter that stays silent.
constexpr quint32 StepTimeoutMs = 1000;
// Where an identity line begins: the maker field and its ','.
const QString MakerPrefix = QString(MakerName) + u',';

}  // namespace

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

}  // namespace lyr
