// The line trace: how the bytes read look in it, and what the link tells of an exchange while
// the trace is on, and that it tells nothing while it is off.
#include "link/line_trace.h"

#include <memory>
#include <mutex>
#include <string_view>

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "support/fake_port_enumerator.h"
#include "support/memory_serial_device.h"

namespace lyr {
namespace {

std::span<const char> Bytes(std::string_view text) { return {text.data(), text.size()}; }

TEST(EscapedLineTest, ShowsEveryByteReadablyAndQuoted) {
    const struct {
        const char* name;
        std::string_view bytes;
        const char* shown;
    } cases[] = {
        {"command", ":FETC? LIMit\r\n", R"(":FETC? LIMit\r\n")"},
        {"lf_before_cr", "1.0E-03,IN\n\r", R"("1.0E-03,IN\n\r")"},
        {"empty", "", R"("")"},
        {"tab", "a\tb", R"("a\tb")"},
        {"quote_and_backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"nul_escape_and_del", std::string_view("\0\x1B\x7F", 3), R"("\x00\x1B\x7F")"},
        {"latin1", "\xB5V", R"("\xB5V")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapedLine(Bytes(c.bytes)), QByteArray(c.shown));
    }
}

TEST(EscapedLineTest, ALongLineIsCutAtTheCapAndSaysHowMuchIsLeftOut) {
    const std::string line(TraceLineCap + 44, 'A');
    EXPECT_EQ(EscapedLine(Bytes(line)),
              '"' + QByteArray(TraceLineCap, 'A') + "\" ... (44 more bytes)");
    // Bytes kept of a longer line: the rest counted against the line's length.
    EXPECT_EQ(EscapedLine(Bytes("12"), 10), QByteArray(R"("12" ... (8 more bytes))"));
}

TEST(TracedLineTest, KeepsTheHeadOfTheLineAndCountsAllOfIt) {
    TracedLine line;
    EXPECT_TRUE(line.IsEmpty());
    const std::string chunk(200, 'x');
    line.Add(Bytes(chunk));
    line.Add(Bytes(chunk));
    line.Add(Bytes("\r\n"));
    EXPECT_FALSE(line.IsEmpty());
    EXPECT_EQ(line.Escaped(), '"' + QByteArray(TraceLineCap, 'x') + "\" ... (146 more bytes)");
    line.Clear();
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(line.Escaped(), QByteArray(R"("")"));
}

// Every message of lyr.link while a test runs, as "category: text".
QStringList g_messages;
std::mutex g_messagesMutex;  // protects g_messages (a run's thread may trace too)

void Collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
    std::lock_guard lock(g_messagesMutex);
    if (QByteArray(context.category) == "lyr.link")
        g_messages.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + text);
}

class LinkTraceTest : public ::testing::Test {
  protected:
    LinkTraceTest() {
        auto device = std::make_unique<test::MemorySerialDevice>();
        dev = device.get();
        link = std::make_unique<CMeterComm>(std::move(device),
                                            std::make_unique<test::FakePortEnumerator>());
        g_messages.clear();
        m_previous = qInstallMessageHandler(Collect);
    }
    ~LinkTraceTest() override {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }

    // Off is the category's own default, as the programs start without logging rules.
    static void Trace(bool on) {
        QLoggingCategory::setFilterRules(on ? QStringLiteral("lyr.*.debug=true") : QString());
    }

    void OpenLink() {
        ASSERT_TRUE(link->OpenPort(QStringLiteral("ttyUSB0"), 9600));
        link->ModelFamily = FamilyLyr;
    }

    // Answers each written line by looking it up; unknown lines get no answer.
    void Answer(QByteArray line, QByteArray reply) {
        dev->setResponder([line, reply](const QByteArray& written, std::uint32_t) {
            return written == line ? reply : QByteArray();
        });
    }

    static QStringList Messages() {
        std::lock_guard lock(g_messagesMutex);
        return g_messages;
    }

    test::MemorySerialDevice* dev = nullptr;  // owned by link
    std::unique_ptr<CMeterComm> link;

  private:
    QtMessageHandler m_previous = nullptr;
};

// One line in the trace per line on the wire, however many chunks it came in; bytes after it
// are told as dropped.
TEST_F(LinkTraceTest, EachCommandAndEachReplyLineIsOneTraceLineWithThePort) {
    Trace(true);
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    for (const char* chunk : {"1.00", "12E-03,", "IN\r", "\nnoise"}) {
        dev->feedReceived(chunk);
        (void)link->PollReply();
    }
    EXPECT_EQ(Messages(), (QStringList{
                              "lyr.link: opened /dev/ttyUSB0 at 9600 baud",
                              R"(lyr.link: /dev/ttyUSB0 > ":FETC? LIMit\r\n")",
                              R"(lyr.link: /dev/ttyUSB0 < "1.0012E-03,IN\r\n")",
                              R"(lyr.link: /dev/ttyUSB0 dropped after the reply, the line is )"
                              R"(out of step: "noise")",
                          }));
}

TEST_F(LinkTraceTest, ATimeOutAndTheResynchronisationAfterItAreTold) {
    Trace(true);
    OpenLink();
    ASSERT_TRUE(link->SendCommand("io:input?"));
    dev->feedReceived("1.0");
    EXPECT_EQ(link->ReceiveReply(20), QString());
    Answer("*idn?", "0\r\nZORVA,LYR102,S1,1.00\r\n");
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    const QStringList messages = Messages().mid(2);  // after the open and the first command
    ASSERT_GE(messages.size(), 5) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("lyr.link: /dev/ttyUSB0 no reply within 20 "
                                              "ms, the line is out of step; what came of "
                                              "it: \"1.0\"")))
        << messages[0].toStdString();
    EXPECT_EQ(messages[1], "lyr.link: /dev/ttyUSB0 out of step: resynchronising on the identity");
    EXPECT_EQ(messages[2], R"(lyr.link: /dev/ttyUSB0 > "*idn?\r\n")");
    EXPECT_EQ(messages[3],
              R"(lyr.link: /dev/ttyUSB0 taken while out of step: "0\r\nZORVA,LYR102,S1,1.00\r\n")");
    EXPECT_EQ(messages[4], "lyr.link: /dev/ttyUSB0 the identity has answered: in step again");
    EXPECT_EQ(messages.last(), R"(lyr.link: /dev/ttyUSB0 > ":FETC? LIMit\r\n")");
}

// A device that streams without a line end: the trace line stays short however long the line.
TEST_F(LinkTraceTest, AVeryLongReplyIsCutInTheTrace) {
    Trace(true);
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    dev->feedReceived(QByteArray(MaxReplyLength * 2, '7') + "\r\n");
    ASSERT_TRUE(link->PollReply());
    const QString last = Messages().last();
    EXPECT_TRUE(last.startsWith(R"(lyr.link: /dev/ttyUSB0 < "777)")) << last.toStdString();
    EXPECT_TRUE(last.endsWith(
        QStringLiteral("\" ... (%1 more bytes)").arg(MaxReplyLength * 2 + 2 - TraceLineCap)))
        << last.toStdString();
    EXPECT_LT(last.size(), TraceLineCap + 80);
}

// Off, which is how the programs start: the same exchanges, the resynchronisation and a lost
// line among them, tell nothing at all.
TEST_F(LinkTraceTest, OffItTellsNothing) {
    Trace(false);
    OpenLink();
    ASSERT_TRUE(link->SendCommand(":FETC? LIMit"));
    dev->feedReceived("1.0012E-03,IN\r\nnoise");
    ASSERT_TRUE(link->PollReply());
    Answer("*idn?", "ZORVA,LYR102,S1,1.00\r\n");
    ASSERT_TRUE(link->SendCommand("io:input?"));
    EXPECT_EQ(link->ReceiveReply(20), QString());
    link->AbandonReply();
    link->ClosePort();
    EXPECT_EQ(Messages(), QStringList());
}

}  // namespace
}  // namespace lyr
