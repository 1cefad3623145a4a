#include "measure/meas_run.h"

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

}  // namespace lyr
