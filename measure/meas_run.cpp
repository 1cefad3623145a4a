/*
 * Builds and starts the worker thread of a run, and does the window's arithmetic for a run:
 * clamping and cutting an interval, turning it into a tick period, and picking the number a
 * reading is shown under. CreateMeasThread sets every field before ResumeThread, because the
 * running thread reads them without locking.
 */
#include "measure/meas_run.h"

#include <algorithm>

namespace lyr {

std::unique_ptr<CMeasThread> CreateMeasThread(INotifyWindow* notifyWnd, const MeasRunFields& fields,
                                              CMeterComm& link) {
    auto thread = std::make_unique<CMeasThread>(notifyWnd, link);
    (void)thread->CreateThread();  // a new object always makes its thread
    thread->CaptureMode = fields.CaptureMode;
    thread->CountLimit = fields.CountLimit;
    thread->FilterEnable = fields.FilterEnable;
    thread->FilterTime = fields.FilterTime;
    thread->SaveTemp = fields.SaveTemp;
    // The events exist before the thread runs: it waits on StartEvent first thing.
    thread->CreateEvents();
    thread->ResumeThread();
    return thread;
}

MeasRunFields MakeMeasRunFields(CaptureMethod mode, unsigned countLimit, bool filterEnable,
                                int filterTime, bool saveTemp) {
    MeasRunFields fields;
    fields.CaptureMode = mode;
    fields.CountLimit = countLimit;
    fields.FilterEnable = filterEnable;
    // A negative dead time is clamped to 0 before the unsigned cast: -5 becomes 0, 250 stays 250.
    fields.FilterTime = static_cast<unsigned>(std::max(filterTime, 0));
    fields.SaveTemp = saveTemp;
    return fields;
}

double CorrectInterval(double seconds) {
    if (seconds < 0.0) return 0.0;
    if (seconds > 3600.0) return 3600.0;
    // The int cast truncates toward zero: 12.37 becomes 123.7, then 123, then 12.3.
    return static_cast<int>(seconds * 10.0) / 10.0;
}

unsigned IntervalTickPeriod(double seconds) {
    const auto period = static_cast<unsigned>(seconds * 1000.0);
    // Only a corrected interval of 0.0 gives a zero period here, because tenths give at least 100
    // ms.
    return period == 0 ? 10 : period;
}

int ReadingNumber(CaptureMethod mode, const ReadingRecord& record, int captureCount) {
    return mode == CaptureEnterKey ? captureCount : static_cast<int>(record.Index);
}

}  // namespace lyr
