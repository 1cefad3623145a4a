/*
 * Builds a run's plan: the operator's choices copied as given, with the filter, temperature and
 * log-line layout taken from the settings at the moment of the call.
 */
#include "run/run_plan.h"

#include "record/text_log.h"

namespace lyr {

RunPlan MakeRunPlan(const CSettingData& settings, const RunChoices& choices) {
    RunPlan plan;
    plan.Mode = choices.Mode;
    plan.CountLimit = choices.CountLimit;
    plan.Interval = choices.Interval;
    plan.Target = choices.Target;
    plan.FilePath = choices.FilePath;
    plan.FilterEnable = settings.FilterEnable;
    plan.FilterTime = settings.FilterTime;
    plan.SaveTemp = settings.SaveTemp;
    plan.LogShape = LogLineShapeOf(settings);
    return plan;
}

}  // namespace lyr
