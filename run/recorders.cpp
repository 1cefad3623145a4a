/*
 * The recorders of a run's targets: a text log file, a spreadsheet and the reading log behind the
 * Readings window. Each opens in OnRunStarted, writes in OnSave or OnReading and closes in
 * OnRunEnded. The file and spreadsheet recorders copy a reading into their writer's view with
 * PutReading, then write its record; a failed open or write is kept for Failure.
 */
#include "run/recorders.h"

#include <QDateTime>

#include "record/failure_causes.h"
#include "res/resource.h"

namespace lyr {

namespace {

// Hands `reading` to a writer's view: the texts it writes and the moment its line shows.
void PutReading(CRecordView& view, const RunReading& reading) {
    view.m_strValue = reading.Value;
    view.m_strJudge = reading.Judge;
    view.m_strTemperature = reading.Temperature;
    // The clock hands back the reading's own local time, so the line shows when it was taken, not
    // when it is written.
    view.m_clock = [local = reading.Local] { return local; };
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text log

bool CTextLogRecorder::OnRunStarted(const RunStart& start) {
    // A monitor or spreadsheet run opens no file; IsOpen then stays false and OnSave passes every
    // reading.
    if (!start.Plan.LogsToFile()) return true;
    m_view.m_settings = m_settings;
    m_path = start.Plan.FilePath;
    if (m_view.OpenLogFile(m_path)) return true;
    m_failure = {IDS_FAILED_OPEN_FILE, FileFailureCause(m_path, m_view.m_nFileError)};
    return false;
}

bool CTextLogRecorder::OnSave(const RunReading& reading) {
    if (!IsOpen()) return true;
    PutReading(m_view, reading);
    // Number is 1-based and the writer's index 0-based: capture 1 is record 0.
    if (m_view.WriteTextRecord(reading.Number - 1)) return true;
    // Which file and why: the operator has to find room or the file again.
    m_failure = {IDS_FAILED_SAVE_DATA, FileFailureCause(m_path, m_view.m_nFileError)};
    return false;
}

void CTextLogRecorder::OnRunEnded(RunEnd /*why*/) { m_view.CloseLogFile(); }

// ---------------------------------------------------------------------------------------------
// Spreadsheet

bool CCalcRecorder::OpensSlowly(const RunPlan& plan) const {
    return plan.Logs() && plan.Target == SaveTarget::Spreadsheet;
}

bool CCalcRecorder::OnRunStarted(const RunStart& start) {
    // Only a logging run to the spreadsheet opens the office; otherwise m_bOpen stays false and
    // OnSave writes nothing.
    if (!OpensSlowly(start.Plan)) return true;
    m_view.m_settings = m_settings;
    m_bOpen = m_sheet.m_excel.Open();
    if (m_bOpen) return true;
    m_failure = {IDS_FAILED_OPEN_EXCEL, QString()};
    return false;
}

bool CCalcRecorder::OnSave(const RunReading& reading) {
    if (!m_bOpen) return true;
    PutReading(m_view, reading);
    if (m_sheet.WriteExcelRecord(reading.Number - 1)) return true;
    // The office has shown its own text already.
    m_failure = {IDS_FAILED_SAVE_DATA, QString()};
    return false;
}

void CCalcRecorder::OnRunEnded(RunEnd /*why*/) {
    m_bOpen = false;
    m_sheet.m_excel.Release();
}

// ---------------------------------------------------------------------------------------------
// Reading log

bool CReadingLogRecorder::OnRunStarted(const RunStart& start) {
    const RunPlan& plan = start.Plan;
    // Only an interval run passes its count limit and only a file run its path; others pass 0 and
    // an empty path.
    m_log.Start(QDateTime::currentMSecsSinceEpoch(),
                plan.Mode == CaptureInterval ? plan.CountLimit : 0, plan.Interval,
                plan.LogsToFile() ? plan.FilePath : QString());
    return true;
}

void CReadingLogRecorder::OnReading(const RunReading& reading) {
    const auto number = static_cast<quint32>(reading.Number);
    // A capture of the reading shown adds no row: it marks the last row captured under its number.
    if (reading.OfShown) {
        (void)m_log.MarkLastCaptured(number, reading.TimeMs);
        return;
    }
    m_log.Add(reading.TimeMs, reading.Value, reading.Judge, reading.Temperature, reading.Captured,
              reading.Captured ? number : 0);
}

void CReadingLogRecorder::OnRunEnded(RunEnd /*why*/) { m_log.End(); }

}  // namespace lyr
