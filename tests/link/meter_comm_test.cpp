// CMeterComm against the in-memory serial line and a stand-in port list.
#include "link/meter_comm.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "platform/virtual_ports.h"
#include "support/fake_port_enumerator.h"
#include "support/memory_serial_device.h"

namespace lyr {
namespace {

using test::FakePortEnumerator;
using test::MemorySerialDevice;
using Clock = std::chrono::steady_clock;

// What discovery and the search wrote for every port, in list order.
QStringList Descriptors(const CMeterComm& link) {
    // Runs CMeterComm on a MemorySerialDevice, whose incoming bytes, write responder, accepted
    // rates, open result and injected faults the tests script, and on a FakePortEnumerator that
    // supplies the port list. The fixture hands both to the link and keeps raw pointers to them.
    // Tests feed replies with feedReceived or Answer, then read back the written lines and the
    // device's operation log. The groups cover reply assembly in PollReply and ReceiveReply, how
    // SendCommand keeps the line in step through *idn?, opening and locking, port-name checks,
    // discovery, identification, the search and the query commands of each family.
    return PortColumn(link.Ports, &PortRecord::FoundDescriptor);
}
QStringList Serials(const CMeterComm& link) {
    return PortColumn(link.Ports, &PortRecord::FoundSerial);
}
QList<quint32> Rates(const CMeterComm& link) {
    return PortColumn(link.Ports, &PortRecord::BaudRate);
}

class MeterCommTest : public ::testing::Test {
  protected:
    // The raw pointers are taken before the unique_ptrs move into the link. They stay valid for as
    // long as link lives.
    MeterCommTest() {
        auto device = std::make_unique<MemorySerialDevice>();
        auto enumerator = std::make_unique<FakePortEnumerator>();
        dev = device.get();
        ports = enumerator.get();
        link = std::make_unique<CMeterComm>(std::move(device), std::move(enumerator));
    }

    // Sets the family after opening, because OpenPort resets it to FamilyNone. The write log is
    // cleared so later checks see only the test's own lines.
    void OpenLink(int family = FamilyNone) {
        ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
        link->ModelFamily = family;
        dev->clearWritten();
    }

    // Answers each written line by looking it up; unknown lines get no answer.
    void Answer(std::map<QByteArray, QByteArray> replies) {
        // The map is moved into the lambda, so the responder keeps its own copy. The rate argument
        // is ignored, so it answers at any rate. An empty QByteArray means the line gets no
        // answer.
        dev->setResponder([replies = std::move(replies)](const QByteArray& line, std::uint32_t) {
            const auto it = replies.find(line);
            return it != replies.end() ? it->second : QByteArray();
        });
    }

    MemorySerialDevice* dev = nullptr;    // owned by link
    FakePortEnumerator* ports = nullptr;  // owned by link
    std::unique_ptr<CMeterComm> link;
};

// --- reply assembly -------------------------------------------------------------------------

struct ChunkCase {
    const char* name;
    QList<QByteArray> chunks;
    QString reply;
};

// Covers CR then LF, LF then CR, a single chunk, and a chunk with a high byte and a NUL byte.
TEST_F(MeterCommTest, PollReplyAssemblesOneLineFromChunksWithEitherLineEndOrder) {
    const ChunkCase cases[] = {
        {"cr_then_lf", {"1.0012", "E-03,IN\r", "\n"}, "1.0012E-03,IN"},
        {"lf_then_cr", {"1.0012", "E-03,IN\n", "\r"}, "1.0012E-03,IN"},
        {"one_chunk", {"+9.87E-04,LO\r\n"}, "+9.87E-04,LO"},
        {"latin1_and_nul", {QByteArray("\xB5V\0,IN\r\n", 8)}, QString::fromLatin1("\xB5V,IN")},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink(FamilyLyr);
        ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
        // PollReply must report completion only on the last chunk. In cr_then_lf the CR arrives in
        // chunk 1, but the reply completes only when the LF arrives in chunk 2.
        for (qsizetype i = 0; i < c.chunks.size(); ++i) {
            dev->feedReceived(c.chunks[i]);
            EXPECT_EQ(link->PollReply(), i == c.chunks.size() - 1) << "chunk " << i;
        }
        // In latin1_and_nul the NUL byte is left out of the reply and the high byte is read as
        // Latin-1.
        EXPECT_EQ(link->ReplyBuffer, c.reply);
        EXPECT_TRUE(link->CrSeen);
        EXPECT_TRUE(link->LfSeen);
        // Closed so the next case's OpenLink starts from a closed port.
        link->Close();
    }
}

// A reply ends at its line end: what comes after it (a second line, noise) answers nothing that
// was asked. It never joins the reply, and the next command first brings the line back in step.
TEST_F(MeterCommTest, BytesAfterTheLineEndNeverJoinTheReplyAndPutTheLineOutOfStep) {
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    dev->feedReceived("1.0\r\n");
    ASSERT_TRUE(link->PollReply());
    // A second poll after completion returns false: completion is reported once per line.
    EXPECT_FALSE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0");
    EXPECT_FALSE(link->LineOutOfStep());

    // A whole extra line after the reply leaves ReplyBuffer untouched and puts the line out of
    // step.
    dev->feedReceived("9.9999E+09,HI\r\n");
    EXPECT_FALSE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0");
    EXPECT_TRUE(link->LineOutOfStep());

    // The next command starts a fresh reply, once the identity has answered "*idn?".
    Answer({{"*idn?", "ZORVA,XQ-1,S1,1.00\r\n"}});
    dev->clearWritten();
    // Because the line is out of step, SendCommand first writes *idn? and reads up to the
    // identity, then writes :FETC? and clears CrSeen, LfSeen and the buffer.
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    EXPECT_EQ(dev->writtenLines(), (QList<QByteArray>{"*idn?", ":FETC?"}));
    EXPECT_FALSE(link->LineOutOfStep());
    EXPECT_FALSE(link->CrSeen);
    EXPECT_FALSE(link->LfSeen);
    EXPECT_TRUE(link->ReplyBuffer.isEmpty());
}

TEST_F(MeterCommTest, TwoLinesInOneChunkGiveTheFirstAsTheReply) {
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    // Two lines arrive in one read. Only the first becomes the reply, and the second puts the line
    // out of step.
    dev->feedReceived("1.0100E-03,IN\r\n9.9999E+09,HI\r\n");
    ASSERT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0100E-03,IN");
    EXPECT_TRUE(link->LineOutOfStep());
}

// The answer to an "*idn?" that bringing the line in step had given up on may come at any time
// later: it is never taken for a reading.
TEST_F(MeterCommTest, LateIdentityLineIsNoReadingAndTheReplyAfterItIs) {
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    // The identity line is skipped. The partial 1.0 that follows it in the same chunk is kept and
    // completed by the next chunk.
    dev->feedReceived("ZORVA,XQ-1,S1,1.00\r\n1.0");
    EXPECT_FALSE(link->PollReply());
    dev->feedReceived("E-03,IN\r\n");
    ASSERT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0E-03,IN");
}

// Only FamilyKtv replies are rewritten. A semicolon becomes a comma, and a line without one gets
// the dash placeholder and a comma in front. In the last case the trailing X is dropped and the
// fix-up is applied once.
TEST_F(MeterCommTest, PollReplyFixesUpOnlyKtvRepliesAndOnlyOncePerLine) {
    struct Case {
        int family;
        QByteArray bytes;
        QString reply;
    } const cases[] = {
        {FamilyLyr, "1.0E-3;IN\r\n", "1.0E-3;IN"},
        {FamilyNone, "1.0E-3;IN\r\n", "1.0E-3;IN"},
        {FamilyKtv, "1.0E-3;IN\r\n", "1.0E-3,IN"},
        {FamilyKtv, "1.0E-3\r\n", "-----------,1.0E-3"},
        {FamilyKtv, "\r\n", "-----------,"},
        // Bytes trailing the line end are dropped: the reply is fixed up once, as it ended.
        {FamilyKtv, "1.0E-3\r\nX", "-----------,1.0E-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        OpenLink(c.family);
        ASSERT_TRUE(link->SendCommand(":FETC?"));
        dev->feedReceived(c.bytes);
        EXPECT_TRUE(link->PollReply());
        EXPECT_EQ(link->ReplyBuffer, c.reply);
        link->Close();
    }
}

// ReceiveReply turns semicolons into commas for every family, unlike PollReply, which rewrites
// only KTV replies. No command is sent first, so this receive answers nothing asked.
TEST_F(MeterCommTest, ReceiveReplyTurnsSemicolonsIntoCommasInEveryFamily) {
    for (const int family : {FamilyLyr, FamilyKtv, FamilyNone}) {
        SCOPED_TRACE(family);
        OpenLink(family);
        dev->feedReceived("1.0E-3;23.5\r\n");
        EXPECT_EQ(link->ReceiveReply(2000), "1.0E-3,23.5");
        link->Close();
    }
}

// A bare CRLF is a finished empty line, so the receive returns at once. The 3 s bound is well
// under the 5 s time-out.
TEST_F(MeterCommTest, ReceiveReplyOfBareLineEndIsEmptyWithoutWaitingForTimeOut) {
    OpenLink();
    dev->feedReceived("\r\n");
    const auto start = Clock::now();
    EXPECT_EQ(link->ReceiveReply(5000), QString());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

// Nothing, half a line, and a line ended only by CR all return empty, and only after the full 300
// ms. So a CR alone does not end a line for ReceiveReply.
TEST_F(MeterCommTest, ReceiveReplyDiscardsPartialLineOnTimeout) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {{"no_answer", ""}, {"half_a_line", "1.00"}, {"cr_only", "1.00,IN\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink();
        dev->feedReceived(c.bytes);
        const auto start = Clock::now();
        EXPECT_EQ(link->ReceiveReply(300), QString());
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
        link->Close();
    }
}

TEST_F(MeterCommTest, ReceiveReplyCollectsBytesArrivingWhileItWaits) {
    OpenLink();
    // Two chunks arrive 50 ms apart while ReceiveReply waits. LF followed by CR ends the line.
    std::thread meter([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dev->feedReceived("ZORVA,LYR");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dev->feedReceived("102\n\r");
    });
    EXPECT_EQ(link->ReceiveReply(5000), "ZORVA,LYR102");
    meter.join();
}

TEST_F(MeterCommTest, ReceiveReplyLeavesPollReplyStateAlone) {
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    dev->feedReceived("1.0,IN\r");
    EXPECT_FALSE(link->PollReply());
    // ReceiveReply returns 23.5, so the leading LF that finishes the earlier line does not end an
    // empty reply of its own.
    dev->feedReceived("\n23.5\r\n");
    EXPECT_EQ(link->ReceiveReply(1000), "23.5");
    // The poll's buffer and its CR-only state are left exactly as PollReply set them.
    EXPECT_EQ(link->ReplyBuffer, "1.0,IN");
    EXPECT_TRUE(link->CrSeen);
    EXPECT_FALSE(link->LfSeen);
}

TEST_F(MeterCommTest, RepliesAreCappedUntilTheLineEnds) {
    const QByteArray endless(3000, 'x');
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    // 3000 bytes without a line end complete nothing.
    dev->feedReceived(endless);
    EXPECT_FALSE(link->PollReply());
    dev->feedReceived(endless + ",IN\r\n");
    EXPECT_TRUE(link->PollReply());
    // 6000 bytes plus ,IN shrink to MaxReplyLength x characters. The ,IN never gets in, because
    // the cap is already reached when it arrives.
    EXPECT_EQ(link->ReplyBuffer, QString(MaxReplyLength, u'x'));

    dev->feedReceived(endless + endless + "\r\n");
    // ReceiveReply applies the same cap.
    EXPECT_EQ(link->ReceiveReply(2000), QString(MaxReplyLength, u'x'));
}

// A read failure, a short read and a failed BytesWaiting each lose the chunk. PollReply neither
// completes nor stores bytes, and ReceiveReply returns empty after 50 ms while the fault lasts.
TEST_F(MeterCommTest, FailedOrShortReadLosesTheChunk) {
    for (const auto fault : {MemorySerialDevice::Fault::Read, MemorySerialDevice::Fault::ShortRead,
                             MemorySerialDevice::Fault::BytesWaiting}) {
        SCOPED_TRACE(static_cast<int>(fault));
        OpenLink();
        ASSERT_TRUE(link->SendCommand(":FETC?"));
        dev->injectError(fault);
        dev->feedReceived("1.0,IN\r\n");
        EXPECT_FALSE(link->PollReply());
        EXPECT_TRUE(link->ReplyBuffer.isEmpty());
        dev->feedReceived("1.0,IN\r\n");
        EXPECT_EQ(link->ReceiveReply(50), QString());
        // The fault is cleared before Close so the next round starts without it.
        dev->injectError(MemorySerialDevice::Fault::None);
        link->Close();
    }
}

// --- sending --------------------------------------------------------------------------------

TEST_F(MeterCommTest, SendCommandPurgesStaleInputBeforeWritingTheLine) {
    OpenLink();
    Answer({{":FETC?", "2.0,HI\r\n"}});
    dev->feedReceived("1.0,IN\r\n");  // a late reply to an earlier query
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    // The operation log shows the purge before the write: the late line is discarded, and the
    // reply comes from the responder.
    EXPECT_EQ(dev->operations(), (QStringList{"purge", "write :FETC?\r\n"}));
    EXPECT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "2.0,HI");

    dev->clearWritten();
    // SendLineEnd also purges before it writes CRLF.
    ASSERT_TRUE(link->SendLineEnd());
    EXPECT_EQ(dev->operations(), (QStringList{"purge", "write \r\n"}));
}

// A reply that misses its time-out may arrive while the next command is already out, later than
// any quiet spell could prove. The meter answers in order: the next command asks "*idn?" first
// and drops every line up to the identity, the late reply among them.
TEST_F(MeterCommTest, AfterATimedOutReceiveTheNextCommandDropsEveryLineUpToTheIdentity) {
    OpenLink(FamilyLyr);
    ASSERT_TRUE(link->SendCommand("io:input?"));
    // A receive that times out puts the line out of step.
    EXPECT_EQ(link->ReceiveReply(50), QString());
    EXPECT_TRUE(link->LineOutOfStep());
    Answer({{"*idn?", "0\r\nZORVA,LYR102,S1,1.00\r\n"},  // late: io:input?'s answer first
            {":FETC? LIMit", "1.0012E-03,IN\r\n"}});
    dev->clearWritten();
    // SendCommand writes *idn?, drops the 0 line and the identity, then writes the fetch. The
    // reply is the fetch's own.
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    EXPECT_EQ(dev->writtenLines(), (QList<QByteArray>{"*idn?", ":FETC? LIMit"}));
    ASSERT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0012E-03,IN");
}

// While the meter does not answer "*idn?", nothing else is sent, and nothing that comes is
// taken for a reply.
TEST_F(MeterCommTest, LineThatStaysOutOfStepSendsNothingAndTakesNoReply) {
    OpenLink(FamilyLyr);
    ASSERT_TRUE(link->SendCommand(":FETC:TEMP?"));
    // After the temperature query times out, SendCommand writes only *idn?. No identity comes
    // back, so it returns false and the fetch is never sent.
    EXPECT_EQ(link->ReceiveReply(50), QString());
    dev->clearWritten();
    EXPECT_FALSE(link->SendCommand(":FETC? LIMit"));
    EXPECT_EQ(dev->writtenLines(), (QList<QByteArray>{"*idn?"}));
    dev->feedReceived("23.5\r\n");  // the temperature, very late
    // The very late temperature line is not taken as a reply while the line stays out of step.
    EXPECT_FALSE(link->PollReply());
    EXPECT_TRUE(link->LineOutOfStep());
}

// A meter may let a slow reply be overtaken: the identity comes at once, the temperature that
// missed its time-out later, while the next query's answer is awaited. The identity proves
// nothing then: the next command is held back until the late reply has come (or could no
// longer come), and goes the moment it has.
TEST_F(MeterCommTest, IdentityAloneLeavesTheLineOutOfStepWhileAGivenUpReplyMayStillCome) {
    OpenLink(FamilyLyr);
    Answer({{"*idn?", "ZORVA,LYR102,S1,1.00\r\n"}, {":FETC? LIMit", "1.0012E-03,IN\r\n"}});
    ASSERT_TRUE(link->SendCommand(":FETC:TEMP?"));
    EXPECT_EQ(link->ReceiveReply(50), QString());
    dev->clearWritten();
    // The identity has answered, yet the fetch is held back because the given-up temperature reply
    // may still arrive. HeldBackCommandCanGo reports false.
    EXPECT_FALSE(link->SendCommand(":FETC? LIMit"));
    EXPECT_EQ(dev->writtenLines(), (QList<QByteArray>{"*idn?"}));
    EXPECT_TRUE(link->LineOutOfStep());
    EXPECT_FALSE(link->HeldBackCommandCanGo());

    dev->feedReceived("23.5\r\n");  // the temperature, overtaken by the identity
    // The late temperature is consumed as the reply still owed, not taken as a reply. The line is
    // back in step, and the held command may go.
    EXPECT_FALSE(link->PollReply());
    EXPECT_FALSE(link->LineOutOfStep());
    EXPECT_TRUE(link->HeldBackCommandCanGo());
    dev->clearWritten();
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    // This time no *idn? is written before the command.
    EXPECT_EQ(dev->writtenLines(), (QList<QByteArray>{":FETC? LIMit"}));
    ASSERT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "1.0012E-03,IN");
}

// Whatever else the meter says in between, a reading query is answered only by a line of a
// reading's shape; a temperature or trigger input that came late is dropped and the reading
// taken after it. A plain fetch answers a value alone, as every other query does.
TEST_F(MeterCommTest, OnlyALineOfAReadingsShapeAnswersAReadingQuery) {
    // For LYR, a late 23.5 or 0 is dropped and the following reading is taken; the reading's
    // semicolon stays, since only KTV is rewritten. For KTV, a late two-field temperature line is
    // dropped, and a value alone counts as a reading. With FamilyNone any line answers.
    struct Case {
        const char* name;
        int family;
        QByteArray bytes;
        QString reply;
    } const cases[] = {
        {"lyr_late_temperature", FamilyLyr, "23.5\r\n1.0E-03,IN\r\n", "1.0E-03,IN"},
        {"lyr_late_trigger_input", FamilyLyr, "0\r\n9.9E-04;LO\r\n", "9.9E-04;LO"},
        {"lyr_empty_line_is_a_reading", FamilyLyr, "\r\n", ""},
        {"ktv_late_temperature", FamilyKtv, "1.0E-03,23.5\r\n1.0E-03;HI\r\n", "1.0E-03,HI"},
        {"ktv_value_alone", FamilyKtv, "1.0E-03\r\n", "-----------,1.0E-03"},
        {"plain_fetch_takes_any_line", FamilyNone, "23.5\r\n", "23.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink(c.family);
        ASSERT_TRUE(link->SendCommand(":FETC?"));
        dev->feedReceived(c.bytes);
        EXPECT_TRUE(link->PollReply());
        EXPECT_EQ(link->ReplyBuffer, c.reply);
        // Dropping the late lines settles what was owed, so the line is in step afterwards.
        EXPECT_FALSE(link->LineOutOfStep());
        link->Close();
    }
}

// A reading that missed its time-out and comes while the temperature is awaited is no
// temperature: the temperature is empty and its own reply, still to come, owed.
TEST_F(MeterCommTest, ReadingReplyIsNeverTakenForTheTemperature) {
    // QueryTemperature sends the family's temperature command. A reading-shaped answer gives an
    // empty result and leaves the line out of step. For KTV, the temperature answer 1.0E-03,23.5
    // yields only 23.5.
    struct Case {
        const char* name;
        int family;
        QByteArray command;
        QByteArray answer;
        QString temperature;
    } const cases[] = {
        {"lyr_reading", FamilyLyr, ":FETC:TEMP?", "1.0E-03,IN\r\n", ""},
        {"lyr_temperature", FamilyLyr, ":FETC:TEMP?", "23.5\r\n", "23.5"},
        {"ktv_reading", FamilyKtv, ":FETC? TEMP", "1.0E-03;LO\r\n", ""},
        {"ktv_temperature", FamilyKtv, ":FETC? TEMP", "1.0E-03,23.5\r\n", "23.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink(c.family);
        Answer({{c.command, c.answer}});
        EXPECT_EQ(link->QueryTemperature(), c.temperature);
        EXPECT_EQ(link->LineOutOfStep(), c.temperature.isEmpty());
        link->Close();
    }
}

TEST_F(MeterCommTest, SendLineEndKeepsReplyState) {
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    dev->feedReceived("1.0\r\n");
    ASSERT_TRUE(link->PollReply());
    // SendLineEnd purges input and writes CRLF but keeps the finished reply and its flags.
    ASSERT_TRUE(link->SendLineEnd());
    EXPECT_EQ(link->ReplyBuffer, "1.0");
    EXPECT_TRUE(link->CrSeen && link->LfSeen);
}

// A short write fails both kinds of send, just as a failed write does.
TEST_F(MeterCommTest, FailedOrShortWriteIsAFailedSend) {
    for (const auto fault :
         {MemorySerialDevice::Fault::Write, MemorySerialDevice::Fault::ShortWrite}) {
        OpenLink();
        dev->injectError(fault);
        EXPECT_FALSE(link->SendCommand("*idn?"));
        EXPECT_FALSE(link->SendLineEnd());
        dev->injectError(MemorySerialDevice::Fault::None);
        link->Close();
    }
}

// Before any open, and again after an open followed by Disconnect, every exchange is refused.
// Nothing is written, the preset buffer and CrSeen stay, and the fed bytes are not read, so LfSeen
// stays false.
TEST_F(MeterCommTest, NothingHappensWhileNotConnected) {
    link->CrSeen = true;
    link->ReplyBuffer = QStringLiteral("1.0,IN");
    dev->feedReceived("2.0,HI\r\n");
    for (const bool portOpen : {false, true}) {
        SCOPED_TRACE(portOpen);
        if (portOpen) {
            // Open but not connected, as after a failed identification.
            ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
            link->Disconnect();
            dev->feedReceived("2.0,HI\r\n");
        }
        EXPECT_FALSE(link->SendCommand(":FETC?"));
        EXPECT_FALSE(link->SendLineEnd());
        EXPECT_FALSE(link->PollReply());
        EXPECT_EQ(link->ReceiveReply(10), QString());
        EXPECT_EQ(link->ReplyBuffer, "1.0,IN");
        EXPECT_TRUE(link->CrSeen);
        EXPECT_FALSE(link->LfSeen);
        EXPECT_TRUE(dev->writtenData().isEmpty());
    }
}

// --- opening --------------------------------------------------------------------------------

TEST_F(MeterCommTest, OpenPortOpensTheDevicePathAtTheRate) {
    // Preset to KTV to show that opening resets the family.
    link->ModelFamily = FamilyKtv;
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB12"), 38400));
    EXPECT_TRUE(link->Connected);
    // A bare name resolves to the path under /dev.
    EXPECT_EQ(link->DevicePath, "/dev/ttyUSB12");
    EXPECT_EQ(dev->openedPath(), "/dev/ttyUSB12");
    EXPECT_EQ(dev->rate(), 38400u);
    EXPECT_EQ(link->LineSettings.BaudRate, 38400u);
    EXPECT_EQ(link->ModelFamily, FamilyNone);

    link->Close();
    EXPECT_TRUE(link->DevicePath.isEmpty());
    EXPECT_FALSE(link->HandleValid());
    // Close leaves Connected as it was. ClosePort, checked further down, clears it.
    EXPECT_TRUE(link->Connected) << "callers that close clear Connected themselves";
}

TEST_F(MeterCommTest, OpenPortWhileOpenFailsAndKeepsTheOpenPort) {
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    link->ModelFamily = FamilyLyr;
    // A second OpenPort while a port is open fails, disconnects the link and resets the family,
    // yet the first device stays open.
    EXPECT_FALSE(link->OpenPort(QStringLiteral("ttyUSB1"), 9600));
    EXPECT_FALSE(link->Connected);
    EXPECT_TRUE(link->HandleValid());
    EXPECT_EQ(link->DevicePath, "/dev/ttyUSB0");
    EXPECT_EQ(dev->openedPath(), "/dev/ttyUSB0");
    EXPECT_EQ(link->ModelFamily, FamilyNone);
}

TEST_F(MeterCommTest, FailedOpenOrRefusedRateLeavesThePortClosed) {
    dev->setAcceptedRates({9600});
    link->ModelFamily = FamilyLyr;
    // A rate the device refuses fails the open and leaves the port closed, with no path recorded.
    EXPECT_FALSE(link->OpenPort(QStringLiteral("ttyUSB0"), 19200));
    EXPECT_FALSE(link->HandleValid());
    EXPECT_TRUE(link->DevicePath.isEmpty());
    EXPECT_EQ(link->ModelFamily, FamilyNone);

    // A failed device open also records no path and leaves the link disconnected.
    dev->setOpenResult(false);
    EXPECT_FALSE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    EXPECT_FALSE(link->Connected);
    EXPECT_TRUE(link->DevicePath.isEmpty());
}

// The window's thread may close or reopen the port while a run's thread still sits in a
// blocking receive; the port must change only once that exchange has let go of PortLock.
TEST_F(MeterCommTest, CloseAndOpenWaitForTheExchangeThatHoldsThePortLock) {
    struct Case {
        const char* name;
        std::function<void(CMeterComm&)> change;
        bool openAfter;
    };
    const Case cases[] = {
        {"close", [](CMeterComm& l) { l.Close(); }, false},
        {"close and reopen",
         [](CMeterComm& l) {
             l.Close();
             (void)l.OpenPort(QStringLiteral("ttyUSB1"), 9600);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
        // Holding PortLock from the test thread, the way a receive holds it, must block the other
        // thread's Close and OpenPort.
        std::unique_lock exchange(link->PortLock);  // as ReceiveReply holds it for its wait
        std::atomic<bool> changed{false};
        std::thread window([&] {
            c.change(*link);
            changed = true;
        });
        // 200 ms is far longer than an unblocked Close needs. The device must still be ttyUSB0.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(changed);
        EXPECT_EQ(dev->openedPath(), "/dev/ttyUSB0") << "the port changed under the exchange";
        // Releasing the lock lets the change run. HandleValid then shows whether a port was
        // reopened.
        exchange.unlock();
        window.join();
        EXPECT_EQ(link->HandleValid(), c.openAfter);
        link->Close();
    }
}

TEST_F(MeterCommTest, OpenConfiguresTheDeviceWithTheMetersLine) {
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 38400));
    // The device is configured for 8 data bits, no parity, 1 stop bit and no flow control, and
    // LineSettings mirrors the result.
    const SerialLineSettings line = dev->lineSettings();
    EXPECT_EQ(line.BaudRate, 38400u);
    EXPECT_EQ(line.ByteSize, 8);
    EXPECT_EQ(line.Parity, Parity::None);
    EXPECT_EQ(line.StopBits, 1);
    EXPECT_FALSE(line.RtsCtsFlowControl);
    EXPECT_FALSE(line.XonXoffFlowControl);
    EXPECT_EQ(link->LineSettings.ByteSize, line.ByteSize);
    link->Close();
}

TEST_F(MeterCommTest, OpenRaisesRtsAndDropsDtrAfterTheLineSettings) {
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 19200));
    const QStringList ops = dev->operations();
    // The configure step must come before the single modem-line operation.
    const qsizetype configure = ops.indexOf(QStringLiteral("configure 19200"));
    const qsizetype modem = ops.indexOf(QStringLiteral("modem rts on dtr off"));
    ASSERT_GE(configure, 0) << ops.join(u'|').toStdString();
    EXPECT_GT(modem, configure) << ops.join(u'|').toStdString();
    EXPECT_EQ(ops.filter(QStringLiteral("modem")).size(), 1);
    EXPECT_TRUE(link->LineSettings.RtsOn);
    EXPECT_FALSE(link->LineSettings.DtrOn);
    link->Close();

    // A line that refuses its modem lines (not a pseudo-terminal's refusal: the device reports
    // that one as success) fails to open, and is left closed.
    dev->injectError(MemorySerialDevice::Fault::ModemLines);
    EXPECT_FALSE(link->OpenPort(QStringLiteral("ttyUSB0"), 19200));
    EXPECT_FALSE(link->HandleValid());
    EXPECT_TRUE(link->DevicePath.isEmpty());
}

// What the meter was still saying when the port opened is no answer to the first query.
TEST_F(MeterCommTest, OpenDrainsInputThatKeepsArrivingUntilTheLineFallsQuiet) {
    // Three arrivals come in during the drain. Opening must consume them all, including the
    // reading split over two arrivals, and leave no bytes waiting.
    dev->setArrivals({"1.0012E-03,IN\r\n", "1.0013E-", "03,HI\r\n"});
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    EXPECT_EQ(dev->arrivalsLeft(), 0);
    // 99 is a sentinel, proving that BytesWaiting overwrote the value.
    std::uint32_t waiting = 99;
    ASSERT_TRUE(dev->BytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);

    Answer({{":FETC?", "2.0,LO\r\n"}});
    dev->clearWritten();
    // The first query after opening gets its own answer, not the drained readings.
    ASSERT_TRUE(link->SendCommand(":FETC?"));
    ASSERT_TRUE(link->PollReply());
    EXPECT_EQ(link->ReplyBuffer, "2.0,LO");
}

TEST_F(MeterCommTest, OpenStopsDrainingAMeterThatNeverPauses) {
    // The arrivals repeat without end. The drain must give up within 10 s, but only after at least
    // 500 ms.
    dev->setArrivals({"7777777777"}, true);
    const auto start = Clock::now();
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500)) << "drained nothing";
}

TEST_F(MeterCommTest, FailedOpenKeepsWhyAndWhoHoldsThePortUntilAnOpenSucceeds) {
    dev->setOpenResult(false);
    // LastOpenError keeps the cause, the holder name and the pid that the device reported.
    dev->setOpenError({EBUSY, QStringLiteral("minicom"), 4242});
    EXPECT_FALSE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    EXPECT_EQ(link->LastOpenError.Cause, EBUSY);
    EXPECT_EQ(link->LastOpenError.HolderName, "minicom");
    EXPECT_EQ(link->LastOpenError.HolderPid, 4242);

    // A name containing .. never reaches the device. It records ENOENT and clears the holder.
    EXPECT_FALSE(link->OpenPort(QStringLiteral("../ttyUSB0"), 9600));
    EXPECT_EQ(link->LastOpenError.Cause, ENOENT);
    EXPECT_TRUE(link->LastOpenError.HolderName.isEmpty());

    dev->setOpenResult(true);
    EXPECT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    // A successful open resets Cause to 0.
    EXPECT_EQ(link->LastOpenError.Cause, 0);
}

TEST_F(MeterCommTest, OpenConfiguredWithEmptyPortListTouchesNoDevice) {
    link->SelectedPort = QStringLiteral("ttyUSB0");
    link->SelectedBaudRate = 9600;
    link->ModelFamily = FamilyKtv;
    // With no ports enumerated, OpenConfigured refuses without opening any device, even though
    // SelectedPort is set, and it still resets the family.
    EXPECT_FALSE(link->OpenConfigured());
    EXPECT_FALSE(link->Connected);
    EXPECT_EQ(link->ModelFamily, FamilyNone);
    EXPECT_EQ(dev->openCount(), 0);
}

TEST_F(MeterCommTest, OpenConfiguredOpensTheSelectedPortAtTheSelectedRate) {
    ports->setPorts({{"ttyUSB0", "A (ttyUSB0)"}, {"ttyACM3", "B (ttyACM3)"}});
    // ttyACM3 is preferred, so it becomes SelectedPort, and OpenConfigured opens it at
    // SelectedBaudRate.
    link->EnumeratePorts(QStringLiteral("ttyACM3"));
    link->SelectedBaudRate = 115200;
    EXPECT_TRUE(link->OpenConfigured());
    EXPECT_EQ(dev->openedPath(), "/dev/ttyACM3");
    EXPECT_EQ(dev->rate(), 115200u);
}

// A bare name gets /dev/ in front, and a full path under /dev or the virtual port directory is
// kept. Any .. component, the empty name, other absolute paths and a relative subpath such as
// pts/3 all resolve to empty.
TEST(DevicePathTest, PortNamesBecomePathsOnlyInsideTheDeviceAndVirtualPortDirectories) {
    const QString virtualLink = VirtualPortDirectory() + QStringLiteral("/zorva-1");
    struct Case {
        QString name;
        QString path;
    } const cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"ttyS12", "/dev/ttyS12"},
        {"/dev/pts/3", "/dev/pts/3"},
        {virtualLink, virtualLink},
        {"", ""},
        {"..", ""},
        {"../sda", ""},
        {"/dev/../etc/shadow", ""},
        {VirtualPortDirectory() + "/../../x", ""},
        {"/etc/passwd", ""},
        {"pts/3", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMeterComm::DevicePathFor(c.name), c.path) << c.name.toStdString();
}

TEST_F(MeterCommTest, PortNameWithDotDotNeverReachesTheDevice) {
    // Rejected before the device is touched, so openCount stays 0.
    EXPECT_FALSE(link->OpenPort(QStringLiteral("../../etc/passwd"), 9600));
    EXPECT_FALSE(link->Connected);
    EXPECT_EQ(dev->openCount(), 0);
}

// --- discovery ------------------------------------------------------------------------------

TEST_F(MeterCommTest, EnumeratePortsFillsListsInOrderAndSelectsThePreferredPort) {
    const QList<PortInfo> two{{"ttyS4", "serial8250 (ttyS4)"}, {"ttyUSB10", "FT232R (ttyUSB10)"}};
    struct Case {
        const char* name;
        QList<PortInfo> present;
        QString preferred;
        QString selected;
    } const cases[] = {
        {"preferred_second", two, "ttyUSB10", "ttyUSB10"},
        {"preferred_first", two, "ttyS4", "ttyS4"},
        {"preferred_absent", two, "ttyS0", "ttyS4"},
        {"none_present_keeps_selection", {}, "ttyS0", "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SelectedPort is preset each round. A preferred name that is listed gets selected, an
        // absent one falls back to the first port, and an empty list leaves the selection alone.
        link->SelectedPort = QStringLiteral("earlier");
        ports->setPorts(c.present);
        link->EnumeratePorts(c.preferred);
        EXPECT_EQ(link->SelectedPort, c.selected);
        ASSERT_EQ(link->Ports.size(), c.present.size());
        for (qsizetype i = 0; i < c.present.size(); ++i) {
            EXPECT_EQ(link->Ports[i].PortName, c.present[i].PortName);
            EXPECT_EQ(link->Ports[i].FriendlyName, c.present[i].Description);
        }
        EXPECT_EQ(Serials(*link), QStringList(c.present.size(), " "));
        EXPECT_EQ(Descriptors(*link), QStringList(c.present.size(), " "));
        // As std::vector: Qt 6.4 compares two empty QList<quint32> with memcmp(nullptr, ...).
        const QList<quint32> rates = Rates(*link);
        EXPECT_EQ(std::vector<quint32>(rates.begin(), rates.end()),
                  std::vector<quint32>(static_cast<std::size_t>(c.present.size()), 9600));
    }
}

TEST_F(MeterCommTest, EnumeratePortsKeepsTheSelectedPortWhenItIsPassedAsThePreferredOne) {
    // The dialogs pass SelectedPort itself; the first accepted port overwrites it before the
    // comparison, which must still see the name as it was passed.
    ports->setPorts({{"ttyUSB0", "A (ttyUSB0)"}, {"ttyUSB1", "B (ttyUSB1)"}});
    // A distinct selection proves that the preferred name is compared as it was passed.
    link->SelectedPort = QStringLiteral("ttyUSB1");
    link->EnumeratePorts(link->SelectedPort);
    EXPECT_EQ(link->SelectedPort, QStringLiteral("ttyUSB1"));
}

TEST_F(MeterCommTest, EnumeratePortsResetsTheResultsOfASearch) {
    ports->setPorts({{"ttyUSB0", "A (ttyUSB0)"}, {"ttyUSB1", "B (ttyUSB1)"}});
    link->EnumeratePorts({});
    Answer({{"*idn?", "ZORVA,LYR102,S1,1.0\r\n"}});
    // Both ports open only at 38400, so the search must step through the rates up to that one.
    dev->setAcceptedRates({38400});
    link->SearchAllPorts();
    ASSERT_EQ(Descriptors(*link), (QStringList{"ZORVA-LYR102-S1", "ZORVA-LYR102-S1"}));
    ASSERT_EQ(Rates(*link), (QList<quint32>{38400, 38400}));

    // A fresh enumeration puts every descriptor and serial back to a single space and every rate
    // back to 9600.
    link->EnumeratePorts({});
    EXPECT_EQ(Descriptors(*link), (QStringList{" ", " "}));
    EXPECT_EQ(Serials(*link), (QStringList{" ", " "}));
    EXPECT_EQ(Rates(*link), (QList<quint32>{9600, 9600}));
}

// --- identification -------------------------------------------------------------------------

TEST_F(MeterCommTest, IdentifySetsFamilyAndSerialFromTheModelTable) {
    struct Case {
        const char* name;
        QByteArray reply;
        bool result;
        int family;
        QString model;
        QString serial;
        QList<QByteArray> after;  // lines written after "*idn?"
    } const cases[] = {
        {"lyr102_four_fields",
         "ZORVA,LYR102,A1234567,1.00\r\n",
         true,
         FamilyLyr,
         "LYR102",
         "A1234567",
         {}},
        {"lyr101_longer_model",
         "ZORVA,LYR101-02B,B7,2.1,extra\r\n",
         true,
         FamilyLyr,
         "LYR101-02B",
         "B7",
         {}},
        {"ktv201_sets_format",
         "ZORVA,KTV201,K1,1.0\r\n",
         true,
         FamilyKtv,
         "KTV201",
         "K1",
         {":SYST:COMM:FORM FIX"}},
        {"ktv202",
         "ZORVA,KTV202,K2,1.0\r\n",
         true,
         FamilyKtv,
         "KTV202",
         "K2",
         {":SYST:COMM:FORM FIX"}},
        {"semicolons_as_separators",
         "ZORVA;LYR102;S3;1.0\r\n",
         true,
         FamilyLyr,
         "LYR102",
         "S3",
         {}},
        {"maker_and_model_only", "ZORVA,LYR102\r\n", true, FamilyNone, "", "--------", {}},
        {"no_fourth_field", "ZORVA,LYR102,S9\r\n", true, FamilyLyr, "LYR102", "", {}},
        {"unsupported_model", "ZORVA,XR-9,S5,1.0\r\n", true, FamilyNone, "XR-9", "--------", {}},
        {"model_case_matters",
         "ZORVA,lyr102,S6,1.0\r\n",
         true,
         FamilyNone,
         "lyr102",
         "--------",
         {}},
        {"lower_case_maker", "zorva,LYR102,S1,1.0\r\n", false, FamilyNone, "kept", "kept", {}},
        {"other_maker", "ACME,LYR102,S1,1.0\r\n", false, FamilyNone, "kept", "kept", {}},
        {"no_comma", "ZORVA\r\n", false, FamilyNone, "kept", "kept", {}},
        {"no_answer", "", false, FamilyNone, "kept", "kept", {}},
    };
    // Succeeding replies start with the maker ZORVA in capitals, and their fields may be split by
    // commas or semicolons. The family follows the model, compared case-sensitively. An
    // unsupported or missing model gives FamilyNone and the dash placeholder, while a missing
    // fourth field leaves the serial empty. Failures leave maker, model, serial and SerialNumber
    // untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink();
        Answer({{"*idn?", c.reply}});
        link->SerialNumber = QStringLiteral("kept");
        QString maker = QStringLiteral("kept"), model = maker, serial = maker;
        EXPECT_EQ(link->Identify(maker, model, serial), c.result);
        EXPECT_EQ(link->ModelFamily, c.family);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(serial, c.serial);
        EXPECT_EQ(link->SerialNumber, c.serial);
        EXPECT_EQ(maker, c.result ? QStringLiteral("ZORVA") : QStringLiteral("kept"));
        // Identify first writes a bare line end, then *idn?. KTV models follow up with the
        // fixed-format command.
        QList<QByteArray> expected{"", "*idn?"};
        expected += c.after;
        EXPECT_EQ(dev->writtenLines(), expected);
        link->Close();
    }
}

TEST_F(MeterCommTest, FailedIdentifyKeepsAnEarlierIdentification) {
    OpenLink();
    Answer({{"*idn?", "ZORVA,KTV201,K1,1.0\r\n"}});
    QString maker, model, serial;
    ASSERT_TRUE(link->Identify(maker, model, serial));
    // With no answers left, the second Identify fails and keeps the family, serial and model from
    // the first.
    Answer({});
    EXPECT_FALSE(link->Identify(maker, model, serial));
    EXPECT_EQ(link->ModelFamily, FamilyKtv);
    EXPECT_EQ(link->SerialNumber, "K1");
    EXPECT_EQ(model, "KTV201");
}

TEST_F(MeterCommTest, DisconnectKeepsThePortOpenAndClosePortClosesIt) {
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    // Disconnect only clears Connected. The port and its path stay.
    link->Disconnect();
    EXPECT_FALSE(link->Connected);
    EXPECT_TRUE(link->HandleValid());
    EXPECT_EQ(link->DevicePath, "/dev/ttyUSB0");

    link->Close();
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    // ClosePort both closes the port and disconnects the link.
    link->ClosePort();
    EXPECT_FALSE(link->Connected);
    EXPECT_FALSE(link->HandleValid());
    EXPECT_TRUE(link->DevicePath.isEmpty());
}

TEST_F(MeterCommTest, ResetReplyEmptiesThePollState) {
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    dev->feedReceived("1.0,IN\r\n");
    ASSERT_TRUE(link->PollReply());
    // ResetReply clears the buffer and both line-end flags.
    link->ResetReply();
    EXPECT_FALSE(link->CrSeen);
    EXPECT_FALSE(link->LfSeen);
    EXPECT_TRUE(link->ReplyBuffer.isEmpty());
}

TEST_F(MeterCommTest, ProbePortTriesEveryRateInOrderAndLeavesThePortClosed) {
    // *idn? is answered only at 38400. ProbePort configures 9600, 19200 and 38400 in turn, stops
    // at the first answer, reports that rate and closes the port.
    dev->setResponder([](const QByteArray& line, std::uint32_t rate) {
        return line == "*idn?" && rate == 38400 ? QByteArray("ZORVA,KTV202,K7,1.0\r\n")
                                                : QByteArray();
    });
    QString model, serial;
    quint32 rate = 0;
    EXPECT_TRUE(link->ProbePort(QStringLiteral("ttyUSB0"), model, serial, rate));
    EXPECT_EQ(rate, 38400u);
    EXPECT_EQ(model, "KTV202");
    EXPECT_EQ(serial, "K7");
    EXPECT_FALSE(link->HandleValid());
    EXPECT_FALSE(link->Connected);
    QStringList configured = dev->operations().filter(QStringLiteral("configure"));
    EXPECT_EQ(configured, (QStringList{"configure 9600", "configure 19200", "configure 38400"}));

    // With no responder the probe fails and leaves the rate at 0.
    dev->setResponder({});
    rate = 0;
    EXPECT_FALSE(link->ProbePort(QStringLiteral("ttyUSB0"), model, serial, rate));
    EXPECT_EQ(rate, 0u);
    EXPECT_FALSE(link->HandleValid());
}

TEST_F(MeterCommTest, SearchAllPortsWritesQuestionMarksWhereNothingAnswers) {
    ports->setPorts({{"ttyUSB0", "A (ttyUSB0)"}, {"ttyUSB1", "B (ttyUSB1)"}});
    link->EnumeratePorts({});
    link->Ports[1].FoundSerial = QStringLiteral("earlier");
    link->Ports[1].BaudRate = 19200;
    dev->setResponder([](const QByteArray& line, std::uint32_t) {
        return line == "*idn?" ? QByteArray("ZORVA,XR-9,S5,1.0\r\n") : QByteArray();
    });
    // Both ports are found at 115200, the only accepted rate. Each descriptor is
    // maker-model-serial, and the unsupported XR-9 contributes the dash placeholder as its serial.
    // Ports[1]'s earlier serial and rate are overwritten.
    dev->setAcceptedRates({115200});
    link->SearchAllPorts();
    EXPECT_EQ(Descriptors(*link), (QStringList{"ZORVA-XR-9---------", "ZORVA-XR-9---------"}));
    EXPECT_EQ(Rates(*link), (QList<quint32>{115200, 115200}));

    // When every open fails, the descriptors become ?, while serials and rates keep the previous
    // search's values.
    dev->setOpenResult(false);
    link->SearchAllPorts();
    EXPECT_EQ(Descriptors(*link), (QStringList{"?", "?"}));
    EXPECT_EQ(Serials(*link), (QStringList{"--------", "--------"})) << "kept from before";
    EXPECT_EQ(Rates(*link), (QList<quint32>{115200, 115200}));
}

TEST_F(MeterCommTest, SearchAllPortsWithTheLinkOpenFindsNothingAndKeepsThePortOpen) {
    ports->setPorts({{"ttyUSB0", "A (ttyUSB0)"}, {"ttyUSB1", "B (ttyUSB1)"}});
    link->EnumeratePorts({});
    Answer({{"*idn?", "ZORVA,LYR102,S1,1.0\r\n"}});
    ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
    // With the link's own port open, every probe is skipped and the port stays open.
    link->SearchAllPorts();
    EXPECT_EQ(Descriptors(*link), (QStringList{"?", "?"}));
    EXPECT_TRUE(link->HandleValid());
    EXPECT_EQ(link->DevicePath, "/dev/ttyUSB0");
}

// --- measurement queries --------------------------------------------------------------------

TEST_F(MeterCommTest, QueriesUseTheCommandsOfTheFamily) {
    // Lists each family's read, fetch, temperature and data-output-off commands. FamilyNone and
    // the unknown family 7 use plain :READ? and :FETC? and have no temperature command, so
    // QueryTemperature writes nothing and returns empty.
    struct Case {
        int family;
        QByteArray read, fetch, temperature, dataOff;
        QByteArray temperatureReply;
        QString temperatureText;
    } const cases[] = {
        {FamilyLyr, ":READ? LIMit", ":FETC? LIMit", ":FETC:TEMP?", "SYST:DATA 0", "23.5;C\r\n",
         "23.5,C"},
        {FamilyKtv, ":READ?;:CALC:LIM:RES?", ":FETC?;:CALC:LIM:RES?", ":FETC? TEMP",
         "SYST:COMM:DATA 0", "1.0E-3,23.5\r\n", "23.5"},
        {FamilyKtv, ":READ?;:CALC:LIM:RES?", ":FETC?;:CALC:LIM:RES?", ":FETC? TEMP",
         "SYST:COMM:DATA 0", "23.5\r\n", "23.5"},
        {FamilyNone, ":READ?", ":FETC?", "", "", "", ""},
        {7, ":READ?", ":FETC?", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        OpenLink(c.family);
        // Only families with a temperature command get a responder.
        if (!c.temperature.isEmpty()) Answer({{c.temperature, c.temperatureReply}});
        link->SendReadQuery();
        link->SendFetchQuery();
        // LYR's 23.5;C comes back with a comma. A two-field KTV answer yields its second field,
        // and a bare KTV value is taken as it is.
        EXPECT_EQ(link->QueryTemperature(), c.temperatureText);
        QList<QByteArray> expected{c.read, c.fetch};
        if (!c.temperature.isEmpty()) expected << c.temperature;
        EXPECT_EQ(dev->writtenLines(), expected);
        // DataOutputOff is built into a QByteArray from data() and size() so it can be compared
        // with the expected bytes.
        EXPECT_EQ(
            QByteArray(CommandsOfFamily(c.family).DataOutputOff.data(),
                       static_cast<qsizetype>(CommandsOfFamily(c.family).DataOutputOff.size())),
            c.dataOff);
        link->Close();
    }
}

TEST_F(MeterCommTest, QueryTemperatureTimesOutToAnEmptyText) {
    for (const int family : {FamilyLyr, FamilyKtv}) {
        OpenLink(family);
        const auto start = Clock::now();
        // With no answer, QueryTemperature waits at least 500 ms and then gives up with an empty
        // string.
        EXPECT_EQ(link->QueryTemperature(), QString());
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(500));
        link->Close();
    }
}

// Any semicolon becomes a comma. A text with no semicolon gets the dash placeholder and a comma in
// front, even when it already holds a comma.
TEST(FixUpReplyTest, KtvRepliesGetValueCommaJudgement) {
    struct Case {
        QString in, out;
    } const cases[] = {
        {"+1.0012E-03;IN", "+1.0012E-03,IN"},
        {"+1.0012E-03", "-----------,+1.0012E-03"},
        {"", "-----------,"},
        {"1;2;3", "1,2,3"},
        {"1,IN", "-----------,1,IN"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        CMeterComm::FixUpReply(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

}  // namespace
}  // namespace lyr
