#pragma once

#include <memory>

#include "link/meter_comm.h"
#include "measure/meas_thread.h"
#include "platform/notify_window.h"

namespace lyr {

// What the window hands the thread of a run before the thread is resumed; afterwards the thread
// only reads them.
struct MeasRunFields {
    CaptureMethod CaptureMode = CaptureMonitor;
    unsigned CountLimit = 100;
    bool FilterEnable = false;
    unsigned FilterTime = 0;
    bool SaveTemp = false;
};

// The fields of a run in `mode` from the operator's choices: the settings' dead time of the
// trigger filter in ms (a negative one is none) and whether the temperature is saved.
[[nodiscard]] MeasRunFields MakeMeasRunFields(CaptureMethod mode, unsigned countLimit,
                                              bool filterEnable, int filterTime, bool saveTemp);

// The order in which a run uses these (make the thread, connect, StartEvent, the targets,
// Armed; the stop again on each WM_MEAS_STOP_RETRY) lives in one place: CLoggingRun
// (run/logging_run.h), which the window, lyrlog, the tests and the benchmarks share.

// Makes the thread object reporting to `notifyWnd` and its system thread, suspended; hands it
// `fields`; creates the run's events; resumes it.
[[nodiscard]] std::unique_ptr<CMeasThread> CreateMeasThread(INotifyWindow* notifyWnd,
                                                            const MeasRunFields& fields,
                                                            CMeterComm& link = TheMeterComm());

// The interval of an interval run as a Start takes it: below 0.0 s becomes 0.0, above 3600.0 s
// becomes 3600.0, anything between is cut (not rounded) to tenths of a second.
[[nodiscard]] double CorrectInterval(double seconds);

// The period of the interval tick (which sets IntervalEvent) for a corrected interval, in ms:
// 0.0 s ticks every 10 ms, the fastest window timer, and the run is then paced by the meter.
[[nodiscard]] unsigned IntervalTickPeriod(double seconds);

// The zero-based number a reading of WM_MEAS_READING is shown and saved under: in a Capture-button
// run the window counts the captures itself (`captureCount`); in every other run the thread's
// count of captures before the reading.
[[nodiscard]] int ReadingNumber(CaptureMethod mode, const ReadingRecord& record, int captureCount);

}  // namespace lyr
