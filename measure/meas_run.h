#pragma once

#include <memory>

#include "link/meter_comm.h"
#include "measure/meas_thread.h"
#include "platform/notify_window.h"

namespace lyr {

// What the window hands the thread of a run before the thread is resumed; afterwards the thread
// only reads them.
struct MeasRunFields {
    int CaptureMode = CaptureMonitor;
    unsigned CountLimit = 100;
    bool FilterEnable = false;
    unsigned FilterTime = 0;
    bool SaveTemp = false;
};

// The measurement thread's side of a run's start, on the window's thread, in this order (the
// window, the tests and the benchmarks all follow it):
//   thread = CreateMeasThread(...)   made suspended, fields, events, resumed: waits for StartEvent
//   thread->ConnectInstrument()      port opened and meter identified
//   thread->StartEvent->Set()        also after a failed connect, so that the thread can end
//   thread->Armed = true             once the log target is open
// The end: StopMeasurement, again on each WM_MEAS_STOP_RETRY until it returns 1; then the thread
// object is deleted.
// A lost meter in between: WM_MEAS_LINK_LOST, the run waits (a stop ends the wait at once); the
// same meter back: the thread sends the set-up of the run's mode again (as above, after
// StartEvent) and posts WM_MEAS_LINK_BACK; another meter: WM_MEAS_OTHER_METER, the thread has
// ended, and the window ends the run as above.

// Makes the thread object reporting to `notifyWnd` and its system thread, suspended; hands it
// `fields`; creates the run's events; resumes it.
[[nodiscard]] std::unique_ptr<CMeasThread> CreateMeasThread(INotifyWindow* notifyWnd,
                                                            const MeasRunFields& fields,
                                                            CMeterComm& link = TheMeterComm());

}  // namespace lyr
