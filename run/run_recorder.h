#pragma once

#include <QString>
#include <QtGlobal>

#include "measure/meas_thread.h"
#include "record/text_log.h"

namespace lyr {

// Where a logging run saves its captures, with the design's numbers: the settings value
// CsvEnable and the main window's save-target choice.
enum class SaveTarget : int {
    TextFile = 0,
    Spreadsheet = 1,
};
// The target of a settings value or radio index: anything but 0 is the spreadsheet.
[[nodiscard]] constexpr SaveTarget SaveTargetOf(int value) {
    return value != 0 ? SaveTarget::Spreadsheet : SaveTarget::TextFile;
}

// What the operator asked of a run: its capture method, the set-up of the thread and the target.
struct RunPlan {
    CaptureMethod Mode = CaptureMonitor;
    // The thread's count limit; only an interval run stops at it.
    unsigned CountLimit = 1;
    double Interval = 0.0;  // seconds, as CorrectInterval left it
    SaveTarget Target = SaveTarget::TextFile;
    QString FilePath;  // the text log of a run to a text file
    bool FilterEnable = false;
    int FilterTime = 0;  // ms; a negative one is none
    bool SaveTemp = false;
    // How the run's log lines are laid out, for those who write them again elsewhere.
    LogLineShape LogShape;

    [[nodiscard]] bool Logs() const { return Mode != CaptureMonitor; }
    [[nodiscard]] bool LogsToFile() const { return Logs() && Target == SaveTarget::TextFile; }
};

// The start of a run as its recorders learn it, once the meter has answered.
struct RunStart {
    RunPlan Plan;
    qint64 StartMs = 0;  // since the epoch
    QString Port;        // as the link selected it
    QString Model;       // as the meter identified itself
    QString Serial;
};

// One reading handed to the recorders.
struct RunReading {
    // 1-based. A captured reading's capture number; in a Capture-button run a reading shown
    // carries the number the next capture gets; in a monitor run, the readings shown so far.
    int Number = 0;
    bool Captured = false;  // saved under Number
    // A capture of the reading shown before (Capture button or ENTER), not a new reading.
    bool OfShown = false;
    QString Value;        // as the meter sent it, before the first ','
    QString Judge;        // after it; "--" when the reply had none
    QString Temperature;  // fetched for this reading; empty when none
    qint64 TimeMs = 0;    // when it was taken, since the epoch
    LocalTime Local;      // TimeMs on the local clock, to the second: what the log lines show
};

// Why a run ended; the first reason given sticks.
enum class RunEnd {
    Stopped,       // the operator's Stop, a signal, the window closing
    CountReached,  // an interval run took its count
    OtherMeter,    // another meter came back on the port
    SaveFailed,    // a capture could not be saved
    StartFailed,   // the meter did not answer or a target did not open
};

// What failed, as the operator is told: a string id and the cause beneath it (may be empty).
struct RunFailure {
    unsigned Message = 0;
    QString Cause;
};

// What a run tells whatever records or shows it. Every call comes on the run's thread (the
// thread of its event loop), in the order the recorders were added.
class IRunRecorder {
  public:
    virtual ~IRunRecorder() = default;

    // The meter identified itself at the start of the run.
    virtual void OnIdentity(const QString& model, const QString& serial) {
        (void)model;
        (void)serial;
    }
    // Whether OnRunStarted of `plan` takes seconds (the view shows that it is busy meanwhile).
    [[nodiscard]] virtual bool OpensSlowly(const RunPlan& plan) const {
        (void)plan;
        return false;
    }
    // The meter has answered; the recorder opens its target. False refuses the start (Failure
    // says why); the recorders after it are not asked.
    [[nodiscard]] virtual bool OnRunStarted(const RunStart& start) {
        (void)start;
        return true;
    }
    // A captured reading, before it is shown: false when it could not be saved (Failure says
    // why). The run then ends; nothing more is saved.
    [[nodiscard]] virtual bool OnSave(const RunReading& reading) {
        (void)reading;
        return true;
    }
    // A reading taken, after every recorder saved it if it is captured.
    virtual void OnReading(const RunReading& reading) { (void)reading; }
    // The cable was pulled: the run waits for the meter; it is back; it does not answer (true)
    // or answers again (false); another meter answered on the port.
    virtual void OnMeterLost() {}
    virtual void OnMeterBack() {}
    virtual void OnMeterSilent(bool silent) { (void)silent; }
    virtual void OnOtherMeter(const QString& model, const QString& serial) {
        (void)model;
        (void)serial;
    }
    // The run is over and its thread has ended: the target closes.
    virtual void OnRunEnded(RunEnd why) { (void)why; }
    // Why the last OnRunStarted or OnSave failed.
    [[nodiscard]] virtual RunFailure Failure() const { return {}; }
};

// The program's side of a run: the main window or lyrlog's console. It is the last recorder of
// the run and is told, besides, what only the one who drives the run acts on.
class IRunView : public IRunRecorder {
  public:
    // After the meter answered and before the targets open: the view may change the plan (the
    // window gives another meter a log file of its own).
    virtual void OnMeterConnected(RunPlan& plan, const QString& identity) {
        (void)plan;
        (void)identity;
    }
    // A target that takes seconds to open (the office, which shows itself over the view)
    // begins (true) or has finished (false) opening.
    virtual void OnSlowOpen(bool begins) { (void)begins; }
    // The 10 ms hold after a capture (`afterCapture`) or a triggered reading begins or ends.
    virtual void OnHold(bool holding, bool afterCapture) {
        (void)holding;
        (void)afterCapture;
    }
    // The thread has taken its count: the view ends the run.
    virtual void OnMeasLimit() {}
    // A capture could not be saved (told once per run): the view reports it and ends the run.
    virtual void OnSaveFailed(const RunFailure& failure) { (void)failure; }
    // A stop that had to wait for the thread is complete.
    virtual void OnStopped() {}
};

}  // namespace lyr
