#pragma once

#include <QString>

#include "measure/meas_thread.h"
#include "record/setting_data.h"
#include "run/run_recorder.h"

namespace lyr {

// What the operator chose for a run beside the settings: the main window's controls, lyrlog's
// options. The interval and the count are taken as given: the caller has corrected them as a
// Start does, and shows the corrected values.
struct RunChoices {
    CaptureMethod Mode = CaptureMonitor;
    unsigned CountLimit = 1;
    double Interval = 0.0;  // seconds
    SaveTarget Target = SaveTarget::TextFile;
    QString FilePath;  // the text log
};

// The plan of a run: the operator's choices with the thread's set-up from the settings (the
// settling filter and the temperature). The window and lyrlog both start their runs with it.
[[nodiscard]] RunPlan MakeRunPlan(const CSettingData& settings, const RunChoices& choices);

}  // namespace lyr
