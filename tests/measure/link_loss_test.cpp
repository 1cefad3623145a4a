// Runs whose meter is unplugged and plugged in again: the run object with its measurement thread
// and text log, and the simulator on real pseudo-terminals; the test thread is the run's.
#include <dirent.h>

#include <memory>
#include <mutex>
#include <string>

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "sim/meter_simulator.h"
#include "support/logging_run.h"

namespace lyr::test {
namespace {

constexpr int WaitMs = 10000;

// Entries of a /proc folder: descriptors of /proc/self/fd, threads of /proc/self/task.
int EntriesOf(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) return -1;
    int n = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++n;
    ::closedir(dir);
    return n;
}

class LinkLoss : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath("run.csv");
    }
    void TearDown() override {
        if (run) (void)run->Stop();
        run.reset();
        meter.reset();
    }

    void StartMeter(const sim::SimConfig& config) {
        meter = std::make_unique<sim::MeterSimulator>(config);
        // Lines are kept here rather than read back with Received(): a copy of the simulator's
        // list shares its buffer, which the simulator's thread goes on appending to.
        meter->SetReceivedCallback([this](const sim::ReceivedLine& r) {
            bool silence = false;
            {
                std::lock_guard guard(heardLock);
                m_heard.append(r.line);
                // The meter's answer to this line is already decided: silence starts with the
                // next one.
                if (m_silenceAfterFetch && r.line.startsWith(":FETC?")) {
                    m_silenceAfterFetch = false;
                    m_silencedFrom = m_heard.size();
                    silence = true;
                }
            }
            if (silence) meter->SetSilent(true);
        });
        ASSERT_TRUE(meter->Start());
        run = std::make_unique<LoggingRun>(meter->PortName(), config.baudRate);
    }

    // Captures on disk, or readings shown for a monitor run (which records nothing).
    [[nodiscard]] qsizetype Progress() const {
        return mode == CaptureMonitor ? run->readingsShown : ReadLog(logPath).lines.size();
    }
    bool WaitProgress(qsizetype atLeast, int timeoutMs = WaitMs) {
        return run->PumpUntil([&] { return Progress() >= atLeast; }, timeoutMs);
    }
    bool WaitMessages(unsigned message, std::size_t count, int timeoutMs = WaitMs) {
        return run->messages.WaitForCount(message, count, timeoutMs);
    }

    // How many lines the meter has received, and those it received after the first `from`.
    [[nodiscard]] qsizetype HeardCount() const {
        std::lock_guard guard(heardLock);
        return m_heard.size();
    }
    [[nodiscard]] QList<QByteArray> ReceivedSince(qsizetype from) const {
        std::lock_guard guard(heardLock);
        QList<QByteArray> lines;  // element by element: never a list sharing m_heard's buffer
        for (qsizetype i = from; i < m_heard.size(); ++i) lines.append(m_heard[i]);
        return lines;
    }

    QTemporaryDir dir;
    QString logPath;
    CaptureMethod mode = CaptureInterval;
    std::unique_ptr<sim::MeterSimulator> meter;
    std::unique_ptr<LoggingRun> run;

    // Protects m_heard (appended on the simulator's thread), m_silenceAfterFetch and
    // m_silencedFrom.
    mutable std::mutex heardLock;
    QList<QByteArray> m_heard;
    bool m_silenceAfterFetch = false;  // the meter falls silent after the next fetch it answers
    qsizetype m_silencedFrom = -1;     // the first line heard while silent
};

// ---- every capture mode rides through an unplugged cable ----

struct ModeCase {
    const char* name;
    CaptureMethod mode;
    const char* triggerSource;
    int triggerEveryMs;
    bool captureEachShown;
    QByteArray setUpAfterReturn;  // a set-up command the meter must hear again
};

class EveryMode : public LinkLoss, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EveryMode, ReadingsBeforeAndAfterAreRecordedOnceAndNumberedOn) {
    const ModeCase& c = GetParam();
    mode = c.mode;
    sim::SimConfig config;
    config.triggerSource = c.triggerSource;
    config.triggerEveryMs = c.triggerEveryMs;
    StartMeter(config);
    run->captureEachShown = c.captureEachShown;
    ASSERT_EQ(run->Start(c.mode, logPath), StartResult::Started);
    ASSERT_TRUE(WaitProgress(5));

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::size_t lostBefore = run->messages.Count(WM_MEAS_LINK_LOST);
        ASSERT_TRUE(meter->Unplug());
        ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, lostBefore + 1));
        run->PumpFor(200);  // whatever was acknowledged before is on disk now
        const QStringList atLoss = ReadLog(logPath).lines;
        const qsizetype progressAtLoss = Progress();
        run->PumpFor(300);
        EXPECT_EQ(Progress(), progressAtLoss) << "recorded while the meter was away";

        const qsizetype heardBefore = HeardCount();
        ASSERT_TRUE(meter->Replug());
        ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_BACK, lostBefore + 1));
        EXPECT_EQ(run->messages.Of(WM_MEAS_LINK_BACK).back().wParam,
                  static_cast<WPARAM>(run->Thread()->RunId));
        ASSERT_TRUE(WaitProgress(progressAtLoss + 5));

        const QList<QByteArray> heard = ReceivedSince(heardBefore);
        EXPECT_TRUE(heard.contains("*idn?"));
        EXPECT_TRUE(heard.contains(c.setUpAfterReturn));
        EXPECT_TRUE(heard.contains("SYST:DATA 0"));
        const LogContent now = ReadLog(logPath);
        EXPECT_EQ(now.lines.mid(0, atLoss.size()), atLoss) << "a line before the loss changed";
    }
    (void)run->Stop();

    const LogContent log = ReadLog(logPath);
    EXPECT_FALSE(log.torn);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    if (mode == CaptureMonitor) {
        EXPECT_TRUE(log.lines.isEmpty());
    }
    const RunMessageLog::Messages all = run->messages.All();
    EXPECT_EQ(RunMessageLog::CountIn(all, WM_MEAS_LINK_LOST), 2u);
    EXPECT_EQ(RunMessageLog::CountIn(all, WM_MEAS_LINK_BACK), 2u);
    EXPECT_EQ(RunMessageLog::CountIn(all, WM_MEAS_OTHER_METER), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    CaptureModes, EveryMode,
    ::testing::Values(ModeCase{"CaptureButton", CaptureEnterKey, "IMM", 0, true, ":trig:sour imm"},
                      ModeCase{"ExtTriggerImm", CaptureExtTrigger, "IMM", 30, false, ":trig:sour?"},
                      ModeCase{"ExtTriggerExt", CaptureExtTrigger, "EXT", 30, false,
                               ":init:cont off"},
                      ModeCase{"Interval", CaptureInterval, "IMM", 0, false, ":trig:sour imm"},
                      ModeCase{"Monitor", CaptureMonitor, "IMM", 0, false, ":trig:sour imm"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(LinkLoss, IntervalCountLimitCountsOnAcrossTheLoss) {
    StartMeter({});
    ASSERT_EQ(run->Start(CaptureInterval, logPath, 20), StartResult::Started);
    ASSERT_TRUE(WaitProgress(8));
    ASSERT_TRUE(meter->Unplug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, 1));
    ASSERT_TRUE(meter->Replug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_LIMIT, 1));
    run->PumpFor(300);
    const LogContent log = ReadLog(logPath);
    EXPECT_EQ(log.lines.size(), 20);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
    EXPECT_EQ(run->messages.Count(WM_MEAS_LIMIT), 1u);
}

// A receive of 5000 ms (the trigger input of an IMM run) ends as soon as the cable goes, not
// when its time runs out; a meter that merely stays silent is no loss.
TEST_F(LinkLoss, UnplugDuringTheLongReceiveIsNoticedAtOnceAndSilenceIsNoLoss) {
    mode = CaptureExtTrigger;
    sim::SimConfig config;
    config.triggerEveryMs = 30;
    StartMeter(config);
    ASSERT_EQ(run->Start(CaptureExtTrigger, logPath), StartResult::Started);
    ASSERT_TRUE(WaitProgress(3));

    // The meter falls silent just after it has answered a fetch, so the thread's next line, the
    // "io:input?" of its trigger poll, waits its 5000 ms. (Silence while a fetch is unanswered
    // would leave the thread waiting for that reply instead, which has no time-out.)
    // The silent meter posts nothing that would end a wait for a message: looked at every 5 ms.
    {
        std::lock_guard guard(heardLock);
        m_silenceAfterFetch = true;
    }
    const auto inLongReceive = [this] {
        std::lock_guard guard(heardLock);
        for (qsizetype i = m_silencedFrom; m_silencedFrom >= 0 && i < m_heard.size(); ++i)
            if (m_heard[i] == "io:input?") return true;
        return false;
    };
    const auto deadline = Clock::now() + std::chrono::milliseconds(WaitMs);
    while (!inLongReceive() && Clock::now() < deadline) run->PumpFor(5);
    ASSERT_TRUE(inLongReceive());
    run->PumpFor(1200);
    EXPECT_EQ(run->messages.Count(WM_MEAS_LINK_LOST), 0u) << "a silent meter taken for a lost one";

    const auto unplugged = Clock::now();
    ASSERT_TRUE(meter->Unplug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, 1, 5000));
    EXPECT_LT(MsSince(unplugged), 1000);

    const qsizetype atLoss = Progress();
    meter->SetSilent(false);
    ASSERT_TRUE(meter->Replug());
    ASSERT_TRUE(WaitProgress(atLoss + 3));
    (void)run->Stop();
    EXPECT_TRUE(NumberedOnceInOrder(ReadLog(logPath).lines));
}

struct OtherMeterCase {
    const char* name;
    const char* model;
    const char* serial;
};

class OtherMeter : public LinkLoss, public ::testing::WithParamInterface<OtherMeterCase> {};

TEST_P(OtherMeter, IsRefusedNamedToTheWindowAndRecordsNothing) {
    StartMeter({});
    ASSERT_EQ(run->Start(CaptureInterval, logPath), StartResult::Started);
    ASSERT_TRUE(WaitProgress(3));
    ASSERT_TRUE(meter->Unplug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, 1));
    run->PumpFor(100);
    const QStringList atLoss = ReadLog(logPath).lines;
    meter->Change([&](sim::SimConfig& c) {
        c.model = GetParam().model;
        c.serial = GetParam().serial;
    });
    const qsizetype heard = HeardCount();
    ASSERT_TRUE(meter->Replug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_OTHER_METER, 1));
    const RunMessageLog::Messages other = run->messages.Of(WM_MEAS_OTHER_METER);
    EXPECT_EQ(other.front().model, GetParam().model);
    EXPECT_EQ(other.front().text, GetParam().serial);

    // The thread has ended on its own; the stop only tidies up.
    EXPECT_EQ(run->Thread()->WaitForEnd(2000), WaitResult::Signalled);
    run->PumpFor(300);
    EXPECT_EQ(run->messages.Count(WM_MEAS_LINK_BACK), 0u);
    const QList<QByteArray> since = ReceivedSince(heard);
    EXPECT_FALSE(since.contains(":FETC? LIMit")) << "the other meter was asked for readings";
    EXPECT_LT(run->Stop(), 500);
    EXPECT_EQ(ReadLog(logPath).lines, atLoss);
}

INSTANTIATE_TEST_SUITE_P(Meters, OtherMeter,
                         ::testing::Values(OtherMeterCase{"OtherSerial", "LYR101", "1234"},
                                           OtherMeterCase{"OtherFamily", "KTV201", "A1234567"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LinkLoss, StopEndsTheWaitForTheMeterAtOnce) {
    StartMeter({});
    ASSERT_EQ(run->Start(CaptureInterval, logPath), StartResult::Started);
    ASSERT_TRUE(WaitProgress(3));
    ASSERT_TRUE(meter->Unplug());
    ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, 1));
    run->PumpFor(200);
    EXPECT_LT(run->Stop(), 300);
    EXPECT_TRUE(NumberedOnceInOrder(ReadLog(logPath).lines));
    EXPECT_TRUE(run->link.DevicePath.isEmpty());
}

// An external-trigger run (no set-up pause) through a hundred pulls of the cable: readings
// numbered on throughout, and no descriptor, thread or memory left behind by the cycles.
TEST_F(LinkLoss, HundredCyclesLeaveNoDescriptorThreadOrMemoryBehind) {
    mode = CaptureExtTrigger;
    sim::SimConfig config;
    config.triggerSource = "EXT";
    config.triggerEveryMs = 5;
    StartMeter(config);
    ASSERT_EQ(run->Start(CaptureExtTrigger, logPath), StartResult::Started);
    int descriptorsAt10 = 0;
    int threadsAt10 = 0;
    long residentAt10 = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(WaitProgress(Progress() + 1));
        ASSERT_TRUE(meter->Unplug());
        ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_LOST, static_cast<std::size_t>(cycle)));
        ASSERT_TRUE(meter->Replug());
        ASSERT_TRUE(WaitMessages(WM_MEAS_LINK_BACK, static_cast<std::size_t>(cycle)));
        if (cycle == 10) {
            descriptorsAt10 = EntriesOf("/proc/self/fd");
            threadsAt10 = EntriesOf("/proc/self/task");
            residentAt10 = ResidentKiB();
        }
    }
    ASSERT_TRUE(WaitProgress(Progress() + 1));
    EXPECT_EQ(EntriesOf("/proc/self/fd"), descriptorsAt10);
    EXPECT_EQ(EntriesOf("/proc/self/task"), threadsAt10);
    // The message log keeps every message it saw (a few hundred here); beyond that nothing
    // may grow with the cycles.
    EXPECT_LT(ResidentKiB() - residentAt10, 4096);
    (void)run->Stop();
    const LogContent log = ReadLog(logPath);
    EXPECT_GE(log.lines.size(), 101);
    EXPECT_TRUE(NumberedOnceInOrder(log.lines));
}

}  // namespace
}  // namespace lyr::test
