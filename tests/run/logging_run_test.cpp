// What a run tells its recorders and its view, in which order, on a simulated meter: the
// contract every recorder (text log, spreadsheet, reading log, console, and those to come)
// relies on.
#include "run/logging_run.h"

#include <memory>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "link/meter_comm.h"
#include "platform/serial_device.h"
#include "res/resource.h"
#include "sim/meter_simulator.h"
#include "support/event_loop.h"
#include "support/fake_port_enumerator.h"
#include "support/selected_port.h"

namespace lyr {
namespace {

// Writes down each call as a short line: "started", "save 2", "reading 2", "ended Stopped".
class ScriptRecorder : public IRunView {
  public:
    explicit ScriptRecorder(QString name, QStringList& script)
        : m_name(std::move(name)), m_script(script) {}

    void OnIdentity(const QString& model, const QString& /*serial*/) override {
        Note(QStringLiteral("identity ") + model);
    }
    bool OnRunStarted(const RunStart& start) override {
        Note(QStringLiteral("started"));
        started = start;
        return !refuseStart;
    }
    bool OnSave(const RunReading& reading) override {
        Note(QStringLiteral("save %1").arg(reading.Number));
        return reading.Number != refuseSaveOf;
    }
    void OnReading(const RunReading& reading) override {
        const QString kind = reading.Captured ? QStringLiteral("reading") : QStringLiteral("shown");
        Note(kind + u' ' + QString::number(reading.Number));
    }
    void OnRunEnded(RunEnd why) override {
        Note(QStringLiteral("ended %1").arg(static_cast<int>(why)));
    }
    [[nodiscard]] RunFailure Failure() const override { return {IDS_FAILED_SAVE_DATA, m_name}; }

    // The view's part, as the window's: the count reached and a failed save end the run.
    void OnMeasLimit() override {
        Note(QStringLiteral("limit"));
        if (run != nullptr) (void)run->StopLogging();
    }
    void OnSaveFailed(const RunFailure& failure) override {
        Note(QStringLiteral("save failed ") + failure.Cause);
        if (run != nullptr) (void)run->StopLogging();
    }

    bool refuseStart = false;
    int refuseSaveOf = 0;  // the capture number whose save fails; 0 none
    RunStart started;
    CLoggingRun* run = nullptr;  // the view ends the run it is the view of

  private:
    void Note(const QString& what) { m_script << m_name + u' ' + what; }

    QString m_name;
    QStringList& m_script;
};

class LoggingRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SimConfig config;
        config.baudRate = 115200;
        meter = std::make_unique<sim::MeterSimulator>(config);
        ASSERT_TRUE(meter->Start());
        test::SelectOnlyPort(link, meter->PortName(), config.baudRate);
        run = std::make_unique<CLoggingRun>(link);
        run->AddRecorder(&first);
        run->AddRecorder(&second);
        run->SetView(&view);
        view.run = run.get();
    }
    void TearDown() override { run.reset(); }

    [[nodiscard]] RunPlan IntervalPlan(unsigned count) const {
        RunPlan plan;
        plan.Mode = CaptureInterval;
        plan.CountLimit = count;
        return plan;
    }
    [[nodiscard]] bool WaitIdle() {
        return test::RunEventLoopUntil([this] { return !run->Active(); }, 20000);
    }
    // The lines of one of the three, without its name.
    [[nodiscard]] QStringList Of(const QString& name) const {
        QStringList lines;
        for (const QString& line : script)
            if (line.startsWith(name + u' ')) lines << line.mid(name.size() + 1);
        return lines;
    }

    std::unique_ptr<sim::MeterSimulator> meter;
    CMeterComm link{MakeTermiosSerialDevice(), std::make_unique<test::FakePortEnumerator>()};
    QStringList script;
    ScriptRecorder first{QStringLiteral("first"), script};
    ScriptRecorder second{QStringLiteral("second"), script};
    ScriptRecorder view{QStringLiteral("view"), script};
    std::unique_ptr<CLoggingRun> run;
};

// Each capture is saved by every recorder before any of them, or the view, is shown it; the
// count reached goes to the view, which ends the run, and each hears why.
TEST_F(LoggingRunTest, AnIntervalRunSavesEachCaptureEverywhereBeforeShowingItAndEndsAtItsCount) {
    const RunStartOutcome outcome = run->StartLogging(IntervalPlan(3));
    ASSERT_TRUE(outcome.Started());
    ASSERT_TRUE(WaitIdle());
    const QString countReached = QString::number(static_cast<int>(RunEnd::CountReached));
    const QStringList expected{
        QStringLiteral("identity LYR102"),
        QStringLiteral("started"),
        QStringLiteral("save 1"),
        QStringLiteral("reading 1"),
        QStringLiteral("save 2"),
        QStringLiteral("reading 2"),
        QStringLiteral("save 3"),
        QStringLiteral("reading 3"),
        QStringLiteral("ended ") + countReached,
    };
    EXPECT_EQ(Of(QStringLiteral("first")), expected) << script.join(u'|').toStdString();
    EXPECT_EQ(Of(QStringLiteral("second")), expected);
    // Within one capture: both saves, then the readings.
    const qsizetype save2 = script.indexOf(QStringLiteral("second save 2"));
    EXPECT_LT(save2, script.indexOf(QStringLiteral("first reading 2")));
    EXPECT_LT(script.indexOf(QStringLiteral("view reading 3")),
              script.indexOf(QStringLiteral("view limit")));
    EXPECT_EQ(run->Written(), 3U);
    EXPECT_EQ(first.started.Model, QStringLiteral("LYR102"));
    EXPECT_EQ(first.started.Port, link.SelectedPort);
}

// A recorder that cannot open its target refuses the start: the ones after it and the view are
// not asked, the outcome carries its failure, and the thread still ends.
TEST_F(LoggingRunTest, ARefusedOpenEndsTheStartBeforeTheRecordersAfterIt) {
    first.refuseStart = true;
    const RunStartOutcome outcome = run->StartLogging(IntervalPlan(3));
    EXPECT_EQ(outcome.FailedAt, RunStartOutcome::Step::Target);
    EXPECT_EQ(outcome.Failure.Cause, QStringLiteral("first"));
    EXPECT_TRUE(Of(QStringLiteral("second")).filter(QStringLiteral("started")).isEmpty());
    (void)run->StopLogging();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(
        Of(QStringLiteral("first"))
            .contains(QStringLiteral("ended %1").arg(static_cast<int>(RunEnd::StartFailed))));
    EXPECT_TRUE(Of(QStringLiteral("first")).filter(QStringLiteral("save")).isEmpty());
}

// A save that fails is told to the view once, the reading is shown nowhere, and no later
// reading is taken: the log holds no gap that the screen would hide.
TEST_F(LoggingRunTest, AFailedSaveIsToldOnceAndNothingAfterItIsTaken) {
    second.refuseSaveOf = 2;
    ASSERT_TRUE(run->StartLogging(IntervalPlan(5)).Started());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(script.filter(QStringLiteral("save failed")).size(), 1)
        << script.join(u'|').toStdString();
    EXPECT_EQ(script.filter(QStringLiteral("reading 2")).size(), 0);
    EXPECT_EQ(script.filter(QStringLiteral("save 3")).size(), 0);
    EXPECT_TRUE(
        Of(QStringLiteral("first"))
            .contains(QStringLiteral("ended %1").arg(static_cast<int>(RunEnd::SaveFailed))));
    EXPECT_EQ(run->Written(), 1U);
}

// A connect to a port where no meter answers fails at the connect with the message of the
// design; no recorder is asked to open.
TEST_F(LoggingRunTest, AMeterThatDoesNotAnswerFailsTheStartAtTheConnect) {
    meter->SetSilent(true);
    const RunStartOutcome outcome = run->StartLogging(IntervalPlan(3));
    EXPECT_EQ(outcome.FailedAt, RunStartOutcome::Step::Connect);
    EXPECT_NE(outcome.Failure.Message, 0U);
    (void)run->StopLogging();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(script.filter(QStringLiteral("started")).isEmpty());
}

}  // namespace
}  // namespace lyr
