// The measurement thread against the meter simulator on a real pseudo-terminal.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/serial_device.h"
#include "platform/virtual_ports.h"
#include "sim/meter_simulator.h"
#include "support/meas_thread_harness.h"

namespace lyr::test {
namespace {

// Drives the measurement thread through MeasThreadHarness against a MeterSimulator on a virtual
// serial port, then checks both sides: the window messages the thread posted (readings, limit,
// temperature, identity, stop retries) and the command lines the simulator heard, in order and
// with arrival times. Each test calls StartSim first, which starts the simulator and builds the
// harness on its port, then Prepare, field settings, Begin, waits, and Stop. The simulator's
// callback runs on its own thread, so heard lines go into a list under a mutex with a condition
// variable that the test thread waits on. WaitMs is the default wait bound in milliseconds.
constexpr int WaitMs = 10000;

class MeasThreadSim : public ::testing::Test {
  protected:
    void StartSim(sim::SimConfig config = {}) {
        // The simulator starts before the harness is built, because the harness needs its PortName
        // and the same baudRate from the config.
        meter = std::make_unique<sim::MeterSimulator>(config);
        // Lines are kept here rather than read back with Received(): a copy of the simulator's
        // list shares its buffer, which the simulator's thread goes on appending to.
        meter->SetReceivedCallback([this](const sim::ReceivedLine& r) {
            {
                std::lock_guard guard(heardLock);
                // The arrival time is taken inside the callback, so gaps measured between lines
                // reflect when the meter got them, not when the test looked.
                heard.push_back({r.line, Clock::now()});
            }
            // Notified after the guard is released; each waiting WaitHeard wakes and rechecks its
            // predicate against the whole list.
            heardChanged.notify_all();
        });
        ASSERT_TRUE(meter->Start());
        run = std::make_unique<MeasThreadHarness>(MakeTermiosSerialDevice(), meter->PortName(),
                                                  config.baudRate);
    }
    void TearDown() override {
        // Stop is not called here; a test that did not stop leaves that to the harness's
        // destruction.
        run.reset();  // the thread and the link go before the meter
        meter.reset();
    }

    struct Heard {
        QByteArray line;
        Clock::time_point at;
    };
    // Returns a copy taken under the lock, so callers can walk it while the simulator keeps
    // appending.
    [[nodiscard]] std::vector<Heard> HeardLines() const {
        std::lock_guard guard(heardLock);
        return heard;
    }
    [[nodiscard]] QList<QByteArray> Lines() const {
        QList<QByteArray> lines;
        // Arrival order is kept; timestamps are dropped.
        for (const Heard& h : HeardLines()) lines.append(h.line);
        return lines;
    }
    void ClearHeard() {
        std::lock_guard guard(heardLock);
        // Used to make later waits and counts see only lines heard after this point.
        heard.clear();
    }
    // True once the meter has received that line.
    bool WaitHeard(const QByteArray& line, int timeoutMs) {
        std::unique_lock guard(heardLock);
        // The predicate is checked before the first wait, so a line heard before the call returns
        // true at once; on time-out the predicate's last value is returned.
        return heardChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            return std::any_of(heard.begin(), heard.end(),
                               [&](const Heard& h) { return h.line == line; });
        });
    }
    // Counts whole-line exact matches only.
    [[nodiscard]] qsizetype CountLine(const QByteArray& line) const { return Lines().count(line); }
    // The lines after identification: what the thread sent.
    [[nodiscard]] QList<QByteArray> ThreadLines() const {
        const QList<QByteArray> lines = Lines();
        // Example: heard {"*idn?", ":init:cont on"} gives {":init:cont on"}; with no "*idn?" at
        // all, the whole list comes back, e.g. empty when the port never opened.
        const qsizetype idn = lines.indexOf("*idn?");
        return idn < 0 ? lines : lines.mid(idn + 1);
    }

    std::unique_ptr<sim::MeterSimulator> meter;
    std::unique_ptr<MeasThreadHarness> run;

  private:
    mutable std::mutex heardLock;  // protects heard, appended on the simulator's thread
    std::condition_variable heardChanged;
    std::vector<Heard> heard;
};

// True once `done` holds, tried every 5 ms.
template <typename Predicate>
bool WaitFor(Predicate done, int timeoutMs) {
    // The predicate is tried before the deadline check, so a condition that holds at the deadline
    // still counts; the overshoot is at most one 5 ms sleep.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// True once the meter holds a read query waiting for its trigger.
bool WaitReadPending(const sim::MeterSimulator& meter, int timeoutMs) {
    return WaitFor([&] { return meter.ReadPending(); }, timeoutMs);
}

// Where in the message log the first message of that number is; -1 when there is none.
qsizetype FirstOf(const RecordingWindow::Messages& ms, unsigned message) {
    // The index is returned as qsizetype so the -1 for absent compares as a plain signed value in
    // EXPECT_LT and EXPECT_GT.
    for (std::size_t i = 0; i < ms.size(); ++i)
        if (ms[i].message == message) return static_cast<qsizetype>(i);
    return -1;
}
qsizetype LastOf(const RecordingWindow::Messages& ms, unsigned message) {
    // `i-- > 0` tests before decrementing, so an empty log runs no iteration and the unsigned
    // index never wraps.
    for (std::size_t i = ms.size(); i-- > 0;)
        if (ms[i].message == message) return static_cast<qsizetype>(i);
    return -1;
}

// --- interval mode ---

struct IntervalCase {
    // The value written to fields.CountLimit before Begin.
    unsigned countLimit;
    // Readings expected in total; a limit of 0 still yields one reading in the cases below.
    unsigned readings;
};

class IntervalRun : public MeasThreadSim, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalRun, TakesCountLimitCapturesThenPostsOneLimitAndQueriesNoMore) {
    StartSim();
    run->Prepare(CaptureInterval);
    run->fields.CountLimit = GetParam().countLimit;
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_LIMIT, 1, WaitMs));
    // 400 ms of pumping after the limit lets any extra reading, limit or fetch arrive before the
    // counts are checked.
    run->PumpFor(400);  // the thread keeps running; nothing more may come

    const RecordingWindow::Messages all = run->window.All();
    const RecordingWindow::Messages readings = run->Readings();
    ASSERT_EQ(readings.size(), GetParam().readings);
    for (unsigned i = 0; i < readings.size(); ++i) {
        SCOPED_TRACE(i);
        // Indices run 0, 1, 2 in order, each reading a capture and none triggered.
        EXPECT_EQ(readings[i].record.Index, i);
        EXPECT_EQ(readings[i].record.Captured, 1u);
        EXPECT_EQ(readings[i].record.Triggered, 0u);
        EXPECT_TRUE(readings[i].text.contains(',')) << readings[i].text.toStdString();
        EXPECT_EQ(readings[i].runId, run->thread->RunId);
        EXPECT_TRUE(readings[i].pointsIntoPayload);
    }
    EXPECT_EQ(RecordingWindow::CountIn(all, WM_MEAS_LIMIT), 1u);
    EXPECT_EQ(RecordingWindow::CountIn(all, WM_MEAS_INTERVAL_START), 1u);
    EXPECT_LT(FirstOf(all, WM_MEAS_INTERVAL_START), FirstOf(all, WM_MEAS_READING));
    // The limit comes after the last reading and the interval start before the first, so the whole
    // run is bracketed.
    EXPECT_GT(FirstOf(all, WM_MEAS_LIMIT), LastOf(all, WM_MEAS_READING));
    // One fetch per reading means no query followed the limit.
    EXPECT_EQ(CountLine(":FETC? LIMit"), static_cast<qsizetype>(GetParam().readings));

    const MeasThreadHarness::StopOutcome stop = run->Stop();
    // At most one retry: the thread was not held in a long receive when stopped.
    EXPECT_LE(stop.retries, 1);
    // Interval mode never sends ":ABORt" at stop; 200 ms is allowed for it to show.
    EXPECT_FALSE(WaitHeard(":ABORt", 200));
}

// gtest needs alphanumeric case names, hence "CountLimit0", "CountLimit2", "CountLimit3".
INSTANTIATE_TEST_SUITE_P(CountLimits, IntervalRun,
                         ::testing::Values(IntervalCase{0, 1}, IntervalCase{2, 2},
                                           IntervalCase{3, 3}),
                         [](const auto& c) {
                             return "CountLimit" + std::to_string(c.param.countLimit);
                         });

TEST_F(MeasThreadSim, IntervalStartIsPostedOnTheFirstPassAfterArmedOnly) {
    StartSim();
    run->Prepare(CaptureInterval);
    // Begin without arming leaves Armed false, so set-up runs but no interval pass may start.
    ASSERT_EQ(run->Begin(/*arm=*/false), ConnectResult::Connected);
    // "SYST:DATA 0" is the last set-up line here; 300 ms after it still no interval start and no
    // fetch.
    ASSERT_TRUE(WaitHeard("SYST:DATA 0", WaitMs));
    run->PumpFor(300);
    EXPECT_EQ(run->window.Count(WM_MEAS_INTERVAL_START), 0u);
    EXPECT_EQ(CountLine(":FETC? LIMit"), 0);

    // Set from the test thread; the thread is expected to notice it on a later pass and post
    // exactly one interval start.
    run->thread->Armed = true;
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 3, WaitMs));
    EXPECT_EQ(run->window.Count(WM_MEAS_INTERVAL_START), 1u);
    (void)run->Stop();
}

// --- Capture-button and monitor runs ---

struct DisplayCase {
    const char* name;
    int captureMode;
    const char* model;
    QByteArray dataOutputOff;  // empty: none sent
    // The per-reading query expected after set-up.
    QByteArray fetch;
};

class DisplayRun : public MeasThreadSim, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayRun, SetsUpThenDeliversUncountedReadingsOnePerHandledReading) {
    sim::SimConfig config;
    config.model = GetParam().model;
    StartSim(config);
    run->Prepare(GetParam().captureMode);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 3, WaitMs));

    // Monitor and capture-button readings carry zero Index, Captured and Triggered, and
    // ReadingCount stays 0.
    for (const Message& m : run->Readings()) {
        EXPECT_EQ(m.record.Index, 0u);
        EXPECT_EQ(m.record.Captured, 0u);
        EXPECT_EQ(m.record.Triggered, 0u);
    }
    (void)run->Stop();
    EXPECT_EQ(run->thread->ReadingCount(), 0u);

    // Expected prefix; example for the XYZ900 case: {":init:cont on", ":trig:sour imm", ":FETC?"},
    // with no data-output-off line.
    QList<QByteArray> expected = {":init:cont on", ":trig:sour imm"};
    if (!GetParam().dataOutputOff.isEmpty()) expected.append(GetParam().dataOutputOff);
    expected.append(GetParam().fetch);
    QList<QByteArray> lines = ThreadLines();
    // KTV models take their format command during identification.
    if (!lines.isEmpty() && lines.first() == ":SYST:COMM:FORM FIX") lines.removeFirst();
    // Only the prefix is compared; the later fetches are counted separately below.
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // One query per reading handled; at most one more is pending at the stop.
    const qsizetype fetches = lines.count(GetParam().fetch);
    const auto readings = static_cast<qsizetype>(run->Readings().size());
    // Every handled reading was fetched; one extra fetch may be waiting for its answer at the
    // stop.
    EXPECT_GE(fetches, readings);
    EXPECT_LE(fetches, readings + 1);
}

// The last case uses mode value 7 with model XYZ900 and expects no data-output-off line and a bare
// ":FETC?".
INSTANTIATE_TEST_SUITE_P(Modes, DisplayRun,
                         ::testing::Values(DisplayCase{"MonitorLyr", CaptureMonitor, "LYR102",
                                                       "SYST:DATA 0", ":FETC? LIMit"},
                                           DisplayCase{"CaptureButtonLyr", CaptureEnterKey,
                                                       "LYR101", "SYST:DATA 0", ":FETC? LIMit"},
                                           DisplayCase{"MonitorKtv", CaptureMonitor, "KTV201",
                                                       "SYST:COMM:DATA 0", ":FETC?;:CALC:LIM:RES?"},
                                           DisplayCase{"OtherModeValueUnsupportedModel", 7,
                                                       "XYZ900", "", ":FETC?"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MeasThreadSim, NoQueryIsSentUntilTheWindowHasHandledTheReading) {
    StartSim();
    // With acknowledge off the thread is not told the reading was handled; the test sets
    // ReadyEvent itself below.
    run->acknowledge = false;
    run->Prepare(CaptureMonitor);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 1, WaitMs));
    run->PumpFor(400);
    // After 400 ms still one reading and one fetch: the thread waits for ReadyEvent before its
    // next query.
    EXPECT_EQ(run->window.Count(WM_MEAS_READING), 1u);
    EXPECT_EQ(CountLine(":FETC? LIMit"), 1);

    run->thread->ReadyEvent->Set();
    // Setting ReadyEvent by hand releases exactly one more fetch and reading.
    EXPECT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 2, WaitMs));
    EXPECT_EQ(CountLine(":FETC? LIMit"), 2);
    (void)run->Stop();
}

// --- temperature ---

class TemperatureRun : public MeasThreadSim, public ::testing::WithParamInterface<bool> {};

TEST_P(TemperatureRun, EachReadingFollowsExactlyOneTemperatureWhenSaveTempIsOn) {
    const bool saveTemp = GetParam();
    StartSim();
    run->Prepare(CaptureInterval);
    run->fields.CountLimit = 3;
    run->fields.SaveTemp = saveTemp;
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_LIMIT, 1, WaitMs));
    (void)run->Stop();

    RecordingWindow::Messages ms;
    for (const Message& m : run->window.All())
        if (m.message == WM_MEAS_READING || m.message == WM_MEAS_TEMPERATURE) ms.push_back(m);
    ASSERT_EQ(ms.size(), saveTemp ? 6u : 3u);
    for (std::size_t i = 0; i < ms.size(); ++i) {
        SCOPED_TRACE(i);
        // Example with saveTemp on: slots 0, 2, 4 are temperatures and 1, 3, 5 readings; with it
        // off every slot is a reading.
        const bool temperatureSlot = saveTemp && i % 2 == 0;
        EXPECT_EQ(ms[i].message, temperatureSlot ? WM_MEAS_TEMPERATURE : WM_MEAS_READING);
        if (temperatureSlot) {
            // Temperatures are sent rather than posted, and the simulator answers "23.5".
            EXPECT_TRUE(ms[i].sent);
            EXPECT_EQ(ms[i].text, QStringLiteral("23.5"));
        } else {
            // The reading, not the temperature reply that came after it.
            EXPECT_TRUE(ms[i].text.endsWith(QStringLiteral(",IN")) ||
                        ms[i].text.endsWith(QStringLiteral(",HI")) ||
                        ms[i].text.endsWith(QStringLiteral(",LO")))
                << ms[i].text.toStdString();
        }
    }
    // One ":FETC:TEMP?" per reading with SaveTemp on, none with it off.
    EXPECT_EQ(CountLine(":FETC:TEMP?"), saveTemp ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(SaveTemp, TemperatureRun, ::testing::Bool(),
                         [](const auto& c) { return c.param ? "On" : "Off"; });

// --- external trigger, source IMM ---

// True once two readings have come after the first capture.
bool TwoReadingsAfterACapture(const RecordingWindow::Messages& ms) {
    // Counts readings after the first capture; the capture itself is not counted because the count
    // is bumped before `captured` is updated.
    std::size_t afterCapture = 0;
    bool captured = false;
    for (const Message& m : ms) {
        if (m.message != WM_MEAS_READING) continue;
        if (captured) ++afterCapture;
        // Example: Captured 0, 1, 0, 0 gives afterCapture 2 and true; 0, 1, 0 gives 1 and false.
        captured = captured || m.record.Captured == 1;
    }
    return afterCapture >= 2;
}

TEST_F(MeasThreadSim, TriggerInputMakesOneTriggeredCaptureAndOtherReadingsCarryTheCount) {
    StartSim();
    run->Prepare(CaptureExtTrigger);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    // Two readings first, so uncaptured polling is seen before the trigger.
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 2, WaitMs));
    meter->Trigger();
    ASSERT_TRUE(run->window.WaitUntil(TwoReadingsAfterACapture, WaitMs));
    (void)run->Stop();

    const QList<QByteArray> lines = ThreadLines();
    // IMM source set-up: trigger source query, continuous on, then the data-output line.
    EXPECT_EQ(lines.mid(0, 3), (QList<QByteArray>{":trig:sour?", ":init:cont on", "SYST:DATA 0"}));
    unsigned captures = 0;
    for (const Message& m : run->Readings()) {
        // Index holds the captures before this reading: Captured 0, 0, 1, 0 gives Index 0, 0, 0,
        // 1.
        EXPECT_EQ(m.record.Index, captures);
        // Triggered equals Captured on each reading, so only the capture is marked triggered.
        EXPECT_EQ(m.record.Triggered, m.record.Captured);
        captures += m.record.Captured;
    }
    EXPECT_EQ(captures, 1u);
    EXPECT_EQ(run->thread->ReadingCount(), 1u);
}

// A meter that answers later than the 5000 ms time-out: its late answer to "io:input?" must
// not be taken as the reading fetched next (nor a late reading as the trigger input, whose
// "1.0012E-03" reads as hexadecimal 1, a trigger). Every reading stays a value and judgement,
// and none is a capture, as no trigger was given.
TEST_F(MeasThreadSim, ReplyLaterThanItsTimeOutIsNeverTakenAsTheAnswerToTheNextQuery) {
    StartSim();
    run->Prepare(CaptureExtTrigger);
    // Acknowledge off holds the thread after the first reading while the meter is slowed.
    run->acknowledge = false;
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 1, WaitMs));
    sim::SimConfig slow = meter->Config();
    // 150 ms past the 5000 ms time-out named above, so every answer comes too late.
    slow.replyDelayMs = 5150;
    meter->SetConfig(slow);
    run->acknowledge = true;
    run->thread->ReadyEvent->Set();
    // 30000 ms, since each exchange now takes over five seconds.
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 2, 30000));
    (void)run->Stop();

    // Value, exponent, comma and judgement; anything else, such as a trigger-input answer, fails
    // the match.
    static const QRegularExpression reading(QStringLiteral("^[0-9.]+E[+-][0-9]+,(IN|HI|LO)$"));
    for (const Message& m : run->Readings()) {
        EXPECT_TRUE(reading.match(m.text).hasMatch()) << m.text.toStdString();
        EXPECT_EQ(m.record.Captured, 0u) << m.text.toStdString();
    }
}

// A meter that lets one slow reply be overtaken: it answers fetches after `fetchMs` and every
// other query at once, but the third answer to `query` only `lateMs` after it was asked. That
// answer misses its time-out and comes while a later query is awaited: as many reading queries
// after the one it followed as the case's name says, for the fetch time given. It is never a
// reading (nor a temperature): every reading is a value and judgement of its own fetch, each
// preceded by one temperature, and none is lost.
struct LateReplyCase {
    const char* name;
    int mode;
    const char* query;
    int lateMs;
    int fetchMs;
};

// Makes gtest print a failing case by its name.
void PrintTo(const LateReplyCase& c, std::ostream* os) { *os << c.name; }

class LateReply : public MeasThreadSim, public ::testing::WithParamInterface<LateReplyCase> {};

TEST_P(LateReply, IsNeverTakenForALaterQuerysAnswer) {
    const LateReplyCase& c = GetParam();
    constexpr unsigned kReadings = 8;
    sim::SimConfig config;
    config.readingDelayMs = c.fetchMs;
    config.lateQuery = QString::fromLatin1(c.query);
    // The third answer to the query is the late one, which is why index 2 is singled out below.
    config.lateQueryNth = 3;
    config.lateQueryMs = c.lateMs;
    config.lateOvertaken = true;
    StartSim(config);
    // Only interval runs save temperature, so only they can check where the late temperature went.
    const bool interval = c.mode == CaptureInterval;
    run->Prepare(c.mode);
    run->fields.CountLimit = kReadings;
    run->fields.SaveTemp = interval;
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    if (interval) {
        // 60000 ms, since fetch delays and late replies add up over eight readings.
        ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_LIMIT, 1, 60000));
    } else {
        ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, kReadings, 60000));
    }
    (void)run->Stop();

    static const QRegularExpression reading(QStringLiteral("^[0-9.]+E[+-][0-9]+,(IN|HI|LO)$"));
    const RecordingWindow::Messages readings = run->Readings();
    ASSERT_GE(readings.size(), kReadings);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(reading.match(readings[i].text).hasMatch()) << readings[i].text.toStdString();
        if (interval) {
            // Interval readings keep consecutive indices, so no reading was lost or doubled.
            EXPECT_EQ(readings[i].record.Index, i);
        }
    }
    if (!interval) return;
    // Temperature and reading alternate; the third temperature is the one that came too late.
    std::vector<QString> temperatures;
    // Starting from READING makes the first kept message a temperature, or the check below fails.
    unsigned message = WM_MEAS_READING;
    for (const Message& m : run->window.All()) {
        if (m.message != WM_MEAS_READING && m.message != WM_MEAS_TEMPERATURE) continue;
        EXPECT_NE(m.message, message) << "two in a row: " << m.text.toStdString();
        message = m.message;
        if (m.message == WM_MEAS_TEMPERATURE) temperatures.push_back(m.text);
    }
    ASSERT_EQ(temperatures.size(), kReadings);
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        // The third temperature is empty: its answer came too late, and no other temperature or
        // reading took it.
        EXPECT_EQ(temperatures[i].toStdString(), i == 2 ? "" : "23.5") << i;
    }
}

// Each name gives how many reading queries later the late answer lands for that late time and
// fetch time.
INSTANTIATE_TEST_SUITE_P(
    Meters, LateReply,
    ::testing::Values(LateReplyCase{"Temperature600msOneQueryLater", CaptureInterval, ":FETC:TEMP?",
                                    600, 300},
                      LateReplyCase{"Temperature1200msTwoQueriesLater", CaptureInterval,
                                    ":FETC:TEMP?", 1200, 450},
                      LateReplyCase{"Temperature1200msThreeQueriesLater", CaptureInterval,
                                    ":FETC:TEMP?", 1200, 300},
                      LateReplyCase{"Temperature5200msThreeQueriesLater", CaptureInterval,
                                    ":FETC:TEMP?", 5200, 1600},
                      LateReplyCase{"TriggerInput5200msOneQueryLater", CaptureExtTrigger,
                                    "io:input?", 5200, 300}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(MeasThreadSim, FilterDeadTimePassesBeforeTheFirstPollAndAfterEachCaptureOnly) {
    constexpr unsigned filterMs = 400;
    StartSim();
    run->Prepare(CaptureExtTrigger);
    run->fields.FilterEnable = true;
    run->fields.FilterTime = filterMs;
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 3, WaitMs));
    meter->Trigger();
    ASSERT_TRUE(run->window.WaitUntil(TwoReadingsAfterACapture, WaitMs));
    (void)run->Stop();

    // Each cycle as letters: P a trigger-input poll, F a fetch; a cycle after the dead time
    // starts with the discarded poll, "PPF".
    const std::vector<Heard> lines = HeardLines();
    // The cycle timeline starts at the last set-up line; its arrival time anchors the first gap.
    const auto setUpEnd = std::find_if(lines.begin(), lines.end(),
                                       [](const Heard& h) { return h.line == "SYST:DATA 0"; });
    ASSERT_NE(setUpEnd, lines.end());
    std::string pattern;
    std::vector<long long> gapBeforeCycle;  // ms from the previous line to a cycle's first poll
    Clock::time_point previous = setUpEnd->at;
    bool cycleStart = true;
    for (auto it = setUpEnd + 1; it != lines.end(); ++it) {
        if (it->line == "io:input?") {
            // Only a cycle's first poll gets a gap; the second poll of "PP" is not timed.
            if (cycleStart) gapBeforeCycle.push_back(MsBetween(previous, it->at));
            cycleStart = false;
            pattern += 'P';
        } else if (it->line == ":FETC? LIMit") {
            // A fetch ends a cycle; the next poll starts another.
            pattern += "F ";
            cycleStart = true;
        }
        previous = it->at;
    }

    const RecordingWindow::Messages readings = run->Readings();
    std::size_t capture = 0;
    while (capture < readings.size() && readings[capture].record.Captured == 0) ++capture;
    ASSERT_LT(capture, readings.size());
    ASSERT_EQ(readings[capture].record.Triggered, 1u);
    // Example with capture 3: "PPF PF PF PF PPF ", dead time before the first cycle and after the
    // capture only.
    std::string expected = "PPF ";
    for (std::size_t i = 1; i <= capture; ++i) expected += "PF ";
    expected += "PPF ";
    EXPECT_EQ(pattern.substr(0, expected.size()), expected);
    // No further double poll after the expected prefix.
    EXPECT_EQ(pattern.find("PP", expected.size()), std::string::npos) << pattern;

    ASSERT_GE(gapBeforeCycle.size(), capture + 2);
    // 20 ms below the filter time allows for timing spread.
    EXPECT_GE(gapBeforeCycle[0], filterMs - 20);
    // The cycle right after the capture, which follows the second dead time.
    EXPECT_GE(gapBeforeCycle[capture + 1], filterMs - 20);
}

// --- external trigger, external source ---

TEST_F(MeasThreadSim, ExternalSourceSendsOneReadQueryPerReadingAnsweredAtTheTrigger) {
    sim::SimConfig config;
    config.triggerSource = "EXT";
    StartSim(config);
    run->Prepare(CaptureExtTrigger);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(WaitHeard(":READ? LIMit", WaitMs));
    run->PumpFor(300);
    // Without a trigger the read query stays unanswered, so no reading is posted.
    EXPECT_EQ(run->window.Count(WM_MEAS_READING), 0u);  // nothing without a trigger

    for (unsigned n = 1; n <= 2; ++n) {
        // A trigger that comes while no read query waits is lost, as at the meter.
        ASSERT_TRUE(WaitReadPending(*meter, WaitMs));
        meter->Trigger();
        ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, n, WaitMs));
    }
    ASSERT_TRUE(WaitReadPending(*meter, WaitMs));
    // Two answered, one pending, and no polls or fetches with an EXT source.
    EXPECT_EQ(CountLine(":READ? LIMit"), 3);  // two answered, one pending
    EXPECT_EQ(CountLine("io:input?"), 0);
    EXPECT_EQ(CountLine(":FETC? LIMit"), 0);
    EXPECT_EQ(ThreadLines().mid(0, 3),
              (QList<QByteArray>{":trig:sour?", ":init:cont off", "SYST:DATA 0"}));
    const RecordingWindow::Messages readings = run->Readings();
    for (unsigned i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].record.Index, i);
        // Every EXT reading is a capture with Triggered 0.
        EXPECT_EQ(readings[i].record.Captured, 1u);
        EXPECT_EQ(readings[i].record.Triggered, 0u);
    }
    (void)run->Stop();
}

struct AbortCase {
    const char* name;
    int captureMode;
    const char* triggerSource;
    bool queryPending;  // false: the window has not handled the last reading, nothing is asked
    // Whether ":ABORt" is expected at stop.
    bool abortSent;
};

class StopAbort : public MeasThreadSim, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(StopAbort, AbortIsSentAtStopOnlyWhileAnExternalTriggerQueryIsPending) {
    const AbortCase& c = GetParam();
    sim::SimConfig config;
    config.triggerSource = c.triggerSource;
    StartSim(config);
    run->acknowledge = c.queryPending;
    run->Prepare(c.captureMode);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    if (QByteArray(c.triggerSource) == "EXT") {
        // An EXT source needs a trigger on a pending read before any reading arrives.
        ASSERT_TRUE(WaitReadPending(*meter, WaitMs));
        meter->Trigger();
    }
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 1, WaitMs));
    if (c.queryPending && QByteArray(c.triggerSource) == "EXT") {
        // Waits for the next read query to be pending, so the stop finds one to abort.
        ASSERT_TRUE(WaitReadPending(*meter, WaitMs));
    }
    run->PumpFor(100);
    const MeasThreadHarness::StopOutcome stop = run->Stop();
    EXPECT_FALSE(stop.closedEarly);
    // A full WaitMs when the abort is expected, only 300 ms to show none came.
    EXPECT_EQ(WaitHeard(":ABORt", c.abortSent ? WaitMs : 300), c.abortSent);
    if (c.abortSent) {
        EXPECT_EQ(Lines().last(), ":ABORt");  // before the port was closed, nothing after it
        // The abort clears the read the simulator held.
        EXPECT_TRUE(WaitFor([&] { return !meter->ReadPending(); }, WaitMs));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopAbort,
    ::testing::Values(AbortCase{"ExternalSourceQueryPending", CaptureExtTrigger, "EXT", true, true},
                      AbortCase{"ExternalSourceNothingPending", CaptureExtTrigger, "EXT", false,
                                false},
                      AbortCase{"ImmSourceNothingPending", CaptureExtTrigger, "IMM", false, false},
                      AbortCase{"Interval", CaptureInterval, "IMM", true, false},
                      AbortCase{"Monitor", CaptureMonitor, "IMM", true, false}),
    [](const auto& c) { return std::string(c.param.name); });

// --- stop ---

TEST_F(MeasThreadSim, StopDuringBlockingReceiveRetriesEvery100MsAndClosesOnlyAtTheEnd) {
    StartSim();
    run->acknowledge = false;
    run->Prepare(CaptureExtTrigger);
    ASSERT_EQ(run->Begin(), ConnectResult::Connected);
    ASSERT_TRUE(run->window.WaitForCount(WM_MEAS_READING, 1, WaitMs));
    // The meter goes quiet; the next trigger-input poll waits its full 5000 ms.
    meter->SetSilent(true);
    // Clearing makes WaitHeard below match only the poll sent to the silent meter.
    ClearHeard();
    run->thread->ReadyEvent->Set();
    ASSERT_TRUE(WaitHeard("io:input?", WaitMs));
    const auto receiveStart = Clock::now();

    const MeasThreadHarness::StopOutcome stop = run->Stop();
    // At least ten retries of at least 100 ms each while the thread stays in its receive.
    EXPECT_GE(stop.retries, 10);
    EXPECT_GE(stop.shortestRetryMs, 100);
    // The port is not closed while the thread still uses it.
    EXPECT_FALSE(stop.closedEarly);
    // At least 4000 ms from the poll until now: the stop waited for the receive to run out rather
    // than cutting it.
    EXPECT_GE(MsBetween(receiveStart, Clock::now()), 4000);
    EXPECT_LT(stop.durationMs, 15000);
    // One WM_MEAS_STOP_RETRY message per retry.
    EXPECT_EQ(run->window.Count(WM_MEAS_STOP_RETRY), static_cast<std::size_t>(stop.retries));
    // After the stop the events are cleared and the link holds no path and is not connected.
    EXPECT_FALSE(run->thread->StartEvent);
    EXPECT_FALSE(run->thread->IntervalEvent);
    EXPECT_FALSE(run->thread->ReadyEvent);
    EXPECT_TRUE(run->link.DevicePath.isEmpty());
    EXPECT_FALSE(run->link.Connected);
}

struct LongSleepCase {
    const char* name;
    int captureMode;
    unsigned filterTime;
    QByteArray sleepsAfter;  // the last line the thread sends before its sleep
    // Passed to Begin; unarmed runs stop in the set-up pause.
    bool arm;
};

class StopDuringSleep : public MeasThreadSim,
                        public ::testing::WithParamInterface<LongSleepCase> {};

TEST_P(StopDuringSleep, StopEndsTheSleepWithinOneRetry) {
    const LongSleepCase& c = GetParam();
    StartSim();
    run->Prepare(c.captureMode);
    run->fields.FilterEnable = c.filterTime != 0;
    run->fields.FilterTime = c.filterTime;
    ASSERT_EQ(run->Begin(c.arm), ConnectResult::Connected);
    ASSERT_TRUE(WaitHeard(c.sleepsAfter, WaitMs));
    run->PumpFor(c.arm ? 150 : 0);  // armed: let the thread reach the dead time
    const MeasThreadHarness::StopOutcome stop = run->Stop();
    // At most one retry: the long sleep ends on the stop, not on its timer.
    EXPECT_LE(stop.retries, 1);
    // No poll shows the thread never left its sleep.
    EXPECT_EQ(CountLine("io:input?"), 0);
    EXPECT_TRUE(run->link.DevicePath.isEmpty());
}

// Two filter times near the 32-bit maximum and a set-up pause; each must end within one retry.
INSTANTIATE_TEST_SUITE_P(Sleeps, StopDuringSleep,
                         ::testing::Values(LongSleepCase{"FilterTimeOfWeeks", CaptureExtTrigger,
                                                         0xF0000000u, "SYST:DATA 0", true},
                                           LongSleepCase{"FilterTimeMaximum", CaptureExtTrigger,
                                                         0xFFFFFFFFu, "SYST:DATA 0", true},
                                           LongSleepCase{"SetUpPause", CaptureMonitor, 0,
                                                         ":trig:sour imm", false}),
                         [](const auto& c) { return std::string(c.param.name); });

// --- ConnectInstrument ---

struct ConnectCase {
    const char* name;
    bool portMissing;
    bool silent;
    QString serial;
    QString model;
    ConnectResult result;
    QString shownSerial;  // the identity message, when connected
    QString shownModel;
};

class Connect : public MeasThreadSim, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(Connect, ResultAndIdentityMessage) {
    const ConnectCase& c = GetParam();
    sim::SimConfig config;
    config.silent = c.silent;
    config.serial = c.serial;
    config.model = c.model;
    StartSim(config);
    if (c.portMissing) {
        // A path under the virtual port directory that no simulator serves, set as the only port
        // and the selection so opening it fails.
        const QString missing = VirtualPortDirectory() + "/no-such-meter";
        run->link.Ports = {PortRecord{.PortName = missing}};
        run->link.SelectedPort = missing;
    }
    run->Prepare(CaptureMonitor);
    const ConnectResult result = run->Begin(/*arm=*/false);
    EXPECT_EQ(result, c.result);
    // Sent: handled before ConnectInstrument returned, without a pump.
    const bool connected = c.result == ConnectResult::Connected;
    // Identity handled only when connected.
    EXPECT_EQ(run->identityHandled, connected);
    const RecordingWindow::Messages identity = run->window.Of(WM_MEAS_IDENTITY);
    if (connected) {
        ASSERT_EQ(identity.size(), 1u);
        EXPECT_TRUE(identity[0].sent);
        EXPECT_EQ(identity[0].text, c.shownSerial);
        EXPECT_EQ(identity[0].model, c.shownModel);
        EXPECT_TRUE(run->link.Connected);
    } else {
        EXPECT_TRUE(identity.empty());
        EXPECT_FALSE(run->link.Connected);
        // After no answer the port stays open until the stop closes it.
        EXPECT_EQ(run->link.DevicePath.isEmpty(), c.result == ConnectResult::PortFailed);
    }
    (void)run->Stop();
    EXPECT_TRUE(run->link.DevicePath.isEmpty());
    if (!connected) {
        // The set-up commands went to a link that is not connected: nothing reached the meter.
        EXPECT_EQ(ThreadLines(), QList<QByteArray>{});
    }
}

// Unsupported models show the serial as dashes; a 100-character serial and a long model are each
// cut to 63 characters.
INSTANTIATE_TEST_SUITE_P(
    Results, Connect,
    ::testing::Values(ConnectCase{"Identified", false, false, "A1234567", "LYR102",
                                  ConnectResult::Connected, "A1234567", "LYR102"},
                      ConnectCase{"UnsupportedModel", false, false, "A1234567", "XYZ900",
                                  ConnectResult::Connected, "--------", "XYZ900"},
                      ConnectCase{"LongIdentityIsCut", false, false, QString(100, 'S'),
                                  "LYR102-" + QString(100, 'X'), ConnectResult::Connected,
                                  QString(63, 'S'), ("LYR102-" + QString(100, 'X')).left(63)},
                      ConnectCase{"PortMissing", true, false, "A1234567", "LYR102",
                                  ConnectResult::PortFailed, "", ""},
                      ConnectCase{"NoAnswer", false, true, "A1234567", "LYR102",
                                  ConnectResult::NoIdentity, "", ""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lyr::test
