#pragma once

// A CMeterComm on the in-memory serial line, opened once per fuzzing process: opening drains
// the line for 10 ms, far too slow to repeat for every input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include <QByteArray>

#include "link/meter_comm.h"
#include "support/fake_port_enumerator.h"
#include "support/memory_serial_device.h"

namespace lyr::fuzz {

// Hands the memory line one queued chunk each time the link finds nothing waiting, so that a
// blocking receive meets the chunks one by one, as bytes trickle in from a real meter. With
// nothing queued it is the memory line itself. A wait for input hands over the next chunk at
// once: the fuzzer's time goes into inputs, not into sleeps.
class ChunkFeeder final : public ISerialDevice {
  public:
    test::MemorySerialDevice Line;
    std::deque<QByteArray> Chunks;

    bool Open(const QString& path) override { return Line.Open(path); }
    bool Configure(const SerialLineSettings& settings) override { return Line.Configure(settings); }
    bool Purge() override { return Line.Purge(); }
    bool BytesWaiting(std::uint32_t& count) override {
        if (!Line.BytesWaiting(count)) return false;
        // An empty chunk is a look that found nothing: the next one arrives at the same look.
        while (count == 0 && !Chunks.empty()) {
            Line.feedReceived(Chunks.front());
            Chunks.pop_front();
            if (!Line.BytesWaiting(count)) return false;
        }
        return true;
    }
    std::int64_t Read(std::span<char> buffer) override { return Line.Read(buffer); }
    bool WaitForInput(std::uint32_t timeoutMs) override {
        std::uint32_t count = 0;
        if (BytesWaiting(count) && count > 0) return true;
        return ISerialDevice::WaitForInput(timeoutMs);  // nothing more will come: a short pause
    }
    bool Write(std::span<const char> data) override { return Line.Write(data); }
    void Close() override { Line.Close(); }
    bool IsOpen() const override { return Line.IsOpen(); }
};

struct FuzzLink {
    ChunkFeeder* Device = nullptr;  // owned by Comm
    std::unique_ptr<CMeterComm> Comm;
};

[[nodiscard]] inline FuzzLink& TheFuzzLink() {
    static FuzzLink link = [] {
        FuzzLink made;
        auto device = std::make_unique<ChunkFeeder>();
        made.Device = device.get();
        made.Comm = std::make_unique<CMeterComm>(std::move(device),
                                                 std::make_unique<test::FakePortEnumerator>());
        if (!made.Comm->OpenPort(QStringLiteral("ttyFUZZ0"), 9600)) {
            std::fprintf(stderr, "the memory line does not open\n");
            std::abort();
        }
        return made;
    }();
    return link;
}

// A time-out, or bytes after a line end, leave the link's line out of step: its next command
// first asks "*idn?" and waits up to a second for the identity and the reply given up. Queues
// both, late reply first, so that the next command finds them at once, as from a meter that
// answers in order.
inline void AnswerStepQuery(FuzzLink& link) {
    if (link.Comm->LineOutOfStep()) link.Device->Chunks.emplace_back("0\r\nZORVA,FUZZ,0,0\r\n");
}

[[noreturn]] inline void Fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

}  // namespace lyr::fuzz
