#include "lyrlog/console_recorder.h"

#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

void CConsoleRecorder::OnIdentity(const QString& model, const QString& serial) {
    PrintLine(LoadString(IDS_LYRLOG_METER).arg(model, serial));
}

// Told last, once every target has opened.
bool CConsoleRecorder::OnRunStarted(const RunStart& start) {
    const RunPlan& plan = start.Plan;
    m_mode = plan.Mode;
    if (!plan.Logs())
        PrintLine(LoadString(IDS_LYRLOG_MONITOR));
    else if (plan.Target == SaveTarget::TextFile)
        PrintLine(LoadString(IDS_LYRLOG_LOG_FILE).arg(plan.FilePath));
    else
        PrintLine(LoadString(IDS_LYRLOG_LOG_CALC));
    return true;
}

void CConsoleRecorder::OnReading(const RunReading& reading) {
    // A monitor run shows every reading and saves none; the others show the captures.
    if (!reading.Captured && m_mode != CaptureMonitor) return;
    // No rate is printed, so the readings' times are left out.
    m_summary.Add(reading.Value, JudgementOf(reading.Judge), 0);
    if (m_limits.Any()) {
        const double value = ReadingValueOf(reading.Value);
        if (m_limits.Below(value) || m_limits.Above(value)) ++m_outside;
    }
    PrintLine(QString::asprintf("%6d  ", reading.Number) + FormatLogDateTime(reading.Local) +
              QStringLiteral("  ") + reading.Value + QStringLiteral("  ") + reading.Judge);
}

void CConsoleRecorder::PrintLine(const QString& text) {
    if (m_readings != nullptr) m_readings->Line(text);
}

}  // namespace lyr
