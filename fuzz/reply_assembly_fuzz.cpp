// Reply assembly from arbitrary chunk sequences: PollReply (the measurement thread's polling
// receive) and ReceiveReply (the blocking one), through the in-memory serial line.
//
// Input: one mode byte, then chunks, each a length byte and that many bytes (the last one may
// be short). A length byte of 0xFF is a run instead: the next byte repeated 64 times the byte
// after, so that small inputs can reach the reply length cap.
// Mode bits 0-2: 6 ReceiveReply with the chunks arriving one by one and a line end after the
// last; 7 ReceiveReply with the bytes of every chunk waiting at once and no time to wait for
// more; any other value PollReply once per chunk.
// Mode bit 3: the meter is a KTV (the polling receive fixes its reply up at the line end).
// Mode bits 4-5: a read fault of the line (1 short reads, 2 failed reads, 3 failed status).
//
// Beyond not crashing, the reply is compared with a plain model of the line assembly: every
// byte but CR, LF and NUL kept in order up to MaxReplyLength, complete once both CR and LF have
// come; the bytes after that end are no part of it and put the line out of step, and the
// polling receive drops an identity line (the late answer to the "*idn?" that brings the line
// back in step) and any line without a reading's shape.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "fuzz/fuzz_link.h"

namespace {

using lyr::CMeterComm;
using lyr::MaxReplyLength;
using lyr::test::MemorySerialDevice;

constexpr std::size_t kMaxReceiveChunks = 4;

void Check(bool ok, const char* what) {
    if (!ok) lyr::fuzz::Fail("reply_assembly_fuzz", what);
}

std::vector<QByteArray> SplitChunks(const std::uint8_t* data, std::size_t size) {
    std::vector<QByteArray> chunks;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t length = data[i++];
        if (length == 0xFF) {
            const char byte = i < size ? static_cast<char>(data[i]) : 'x';
            const qsizetype count = i + 1 < size ? data[i + 1] * 64 : 64;
            i += 2;
            chunks.emplace_back(count, byte);
            continue;
        }
        const std::size_t take = std::min(length, size - i);
        chunks.emplace_back(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(take));
        i += take;
    }
    return chunks;
}

// The line assembly as the meters' protocol defines it.
struct ModelLine {
    bool CrSeen = false;
    bool LfSeen = false;
    bool OutOfStep = false;
    QString Text;

    // Feeds one chunk; true when it completed the line. `atLineEnd(text)` runs after the byte
    // that completes a line and answers whether the line counts (false: it is dropped, and the
    // next one assembled).
    template <typename AtLineEnd>
    bool Feed(const QByteArray& chunk, AtLineEnd&& atLineEnd) {
        if (OutOfStep) return false;  // stale input, dropped unread
        bool completed = false;
        for (const char c : chunk) {
            if (CrSeen && LfSeen) {
                OutOfStep = true;
                break;
            }
            if (c == '\r')
                CrSeen = true;
            else if (c == '\n')
                LfSeen = true;
            else if (c != '\0' && Text.size() < MaxReplyLength)
                Text.append(QChar(static_cast<unsigned char>(c)));
            if (CrSeen && LfSeen) {
                if (atLineEnd(Text)) {
                    completed = true;
                } else {
                    CrSeen = LfSeen = false;
                    Text.clear();
                }
            }
        }
        return completed;
    }
    [[nodiscard]] bool Complete() const { return CrSeen && LfSeen; }
};

void CheckText(const QString& text, qsizetype limit) {
    Check(text.size() <= limit, "reply longer than the cap");
    for (const QChar c : text) {
        Check(c != u'\r' && c != u'\n' && c != u'\0', "CR, LF or NUL in the reply");
        Check(c.unicode() <= 0xFF, "reply character beyond Latin-1");
    }
}

void FuzzPollReply(CMeterComm& link, MemorySerialDevice& line,
                   const std::vector<QByteArray>& chunks, bool ktv, bool faulty) {
    link.ModelFamily = ktv ? lyr::FamilyKtv : lyr::FamilyLyr;
    ModelLine model;
    for (const QByteArray& chunk : chunks) {
        line.feedReceived(chunk);
        const bool complete = link.PollReply();
        CheckText(link.ReplyBuffer, MaxReplyLength + 12);  // the KTV marker comes on top
        if (faulty) continue;
        const bool completed = model.Feed(chunk, [&](QString& text) {
            if (text.startsWith(QLatin1String("ZORVA,"))) return false;
            // Only a reading's shape: a judgement part (or nothing at all, or a line at the
            // cap), for a KTV no ','.
            const bool judged = text.isEmpty() || text.size() >= MaxReplyLength ||
                                text.contains(u',') || text.contains(u';');
            if (ktv ? text.contains(u',') : !judged) return false;
            if (ktv) CMeterComm::FixUpReply(text);
            return true;
        });
        Check(complete == completed, "PollReply result");
        Check(link.CrSeen == model.CrSeen && link.LfSeen == model.LfSeen, "line end flags");
        Check(link.ReplyBuffer == model.Text, "PollReply text");
    }
}

void FuzzReceiveReply(CMeterComm& link, lyr::fuzz::ChunkFeeder& device,
                      std::vector<QByteArray> chunks, bool oneByOne) {
    ModelLine model;
    if (oneByOne) {
        if (chunks.size() > kMaxReceiveChunks) chunks.resize(kMaxReceiveChunks);
        chunks.emplace_back("\r\n");
        for (const QByteArray& chunk : chunks) {
            if (model.Complete()) break;
            model.Feed(chunk, [](QString&) { return true; });
        }
        device.Chunks.assign(chunks.begin(), chunks.end());
    } else {
        QByteArray all;
        for (const QByteArray& chunk : chunks) all += chunk;
        model.Feed(all, [](QString&) { return true; });
        device.Line.feedReceived(all);
    }
    // One by one, every chunk is taken long before this; all at once, the first look decides.
    const QString reply = link.ReceiveReply(oneByOne ? 60000 : 0);
    device.Chunks.clear();

    CheckText(reply, MaxReplyLength);
    Check(!reply.contains(u';'), "';' left in a received reply");
    QString expected = model.Complete() ? model.Text : QString();
    expected.replace(u';', u',');
    Check(reply == expected, "ReceiveReply text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    lyr::fuzz::FuzzLink& fuzzLink = lyr::fuzz::TheFuzzLink();
    CMeterComm& link = *fuzzLink.Comm;
    lyr::fuzz::ChunkFeeder& device = *fuzzLink.Device;

    const unsigned mode = data[0];
    const std::vector<QByteArray> chunks = SplitChunks(data + 1, size - 1);
    const unsigned path = mode & 7;
    const bool ktv = (mode & 8) != 0;
    constexpr MemorySerialDevice::Fault kFaults[] = {
        MemorySerialDevice::Fault::None, MemorySerialDevice::Fault::ShortRead,
        MemorySerialDevice::Fault::Read, MemorySerialDevice::Fault::BytesWaiting};
    const MemorySerialDevice::Fault fault = kFaults[(mode >> 4) & 3];

    // Every exchange starts with a command, which empties the line and resets the reply.
    lyr::fuzz::AnswerStepQuery(fuzzLink);
    Check(link.SendCommand(":FETC?"), "SendCommand on the memory line");
    Check(!link.LineOutOfStep(), "the line back in step after an identity");
    device.Chunks.clear();
    device.Line.clearWritten();
    Check(link.ReplyBuffer.isEmpty() && !link.CrSeen && !link.LfSeen, "reply state reset");

    if (path == 6 || path == 7) {
        FuzzReceiveReply(link, device, chunks, path == 6);
    } else {
        device.Line.injectError(fault);
        FuzzPollReply(link, device.Line, chunks, ktv, fault != MemorySerialDevice::Fault::None);
        device.Line.injectError(MemorySerialDevice::Fault::None);
    }
    return 0;
}
