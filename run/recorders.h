#pragma once

#include <QString>

#include "readings/reading_log.h"
#include "record/calc/excel_record.h"
#include "record/setting_data.h"
#include "record/text_log.h"
#include "run/run_recorder.h"

namespace lyr {

// The text log of a run to a text file: opens it at the start, appends one line per capture
// (one write each), closes and syncs it at the end. The settings are read at each start, so a
// change between runs applies to the next.
class CTextLogRecorder final : public IRunRecorder {
  public:
    // `settings` must outlive the recorder.
    explicit CTextLogRecorder(const CSettingData& settings) : m_settings(settings) {}

    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    [[nodiscard]] bool OnSave(const RunReading& reading) override;
    void OnRunEnded(RunEnd why) override;
    [[nodiscard]] RunFailure Failure() const override { return m_failure; }

    [[nodiscard]] bool IsOpen() const { return m_view.m_pLogFile != nullptr; }
    [[nodiscard]] const QString& Path() const { return m_path; }

  private:
    const CSettingData& m_settings;
    CRecordView m_view;  // the writer's view of the reading being saved
    QString m_path;
    RunFailure m_failure;
};

// The rows of a run in the active sheet of the running spreadsheet (LibreOffice Calc): the
// office is opened at the start (it takes seconds and shows itself), one row per capture, the
// link released at the end.
class CCalcRecorder final : public IRunRecorder {
  public:
    // `settings` must outlive the recorder.
    explicit CCalcRecorder(const CSettingData& settings) : m_settings(settings) {}

    [[nodiscard]] bool OpensSlowly(const RunPlan& plan) const override;
    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    [[nodiscard]] bool OnSave(const RunReading& reading) override;
    void OnRunEnded(RunEnd why) override;
    [[nodiscard]] RunFailure Failure() const override { return m_failure; }

    // The document and sheet the rows go to; empty when not known.
    [[nodiscard]] const CExcelLink& Link() const { return m_sheet.m_excel; }

  private:
    const CSettingData& m_settings;
    CRecordView m_view;  // the writer's view of the reading being saved
    CExcelRecordView m_sheet{m_view};
    bool m_bOpen = false;
    RunFailure m_failure;
};

// The run's readings for the Readings window: its rows, statistics and trend.
class CReadingLogRecorder final : public IRunRecorder {
  public:
    // `log` must outlive the recorder.
    explicit CReadingLogRecorder(CReadingLog& log) : m_log(log) {}

    // The previous run stays in the log until this one has really started.
    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    void OnReading(const RunReading& reading) override;
    void OnMeterLost() override { m_log.NoteGap(); }
    void OnRunEnded(RunEnd why) override;

  private:
    CReadingLog& m_log;
};

// A place in a run's order of recorders for one that comes and goes between runs (publishing,
// switched on and off in its dialog): forwards everything to the recorder it holds, and is a
// recorder that does nothing while it holds none. Never changed during a run.
class CRecorderSlot final : public IRunRecorder {
  public:
    // `recorder` (or null) must outlive its time in the slot.
    void Hold(IRunRecorder* recorder) { m_held = recorder; }
    [[nodiscard]] IRunRecorder* Held() const { return m_held; }

    void OnIdentity(const QString& model, const QString& serial) override {
        if (m_held) m_held->OnIdentity(model, serial);
    }
    [[nodiscard]] bool OpensSlowly(const RunPlan& plan) const override {
        return m_held && m_held->OpensSlowly(plan);
    }
    [[nodiscard]] bool OnRunStarted(const RunStart& start) override {
        return !m_held || m_held->OnRunStarted(start);
    }
    [[nodiscard]] bool OnSave(const RunReading& reading) override {
        return !m_held || m_held->OnSave(reading);
    }
    void OnReading(const RunReading& reading) override {
        if (m_held) m_held->OnReading(reading);
    }
    void OnMeterLost() override {
        if (m_held) m_held->OnMeterLost();
    }
    void OnMeterBack() override {
        if (m_held) m_held->OnMeterBack();
    }
    void OnMeterSilent(bool silent) override {
        if (m_held) m_held->OnMeterSilent(silent);
    }
    void OnOtherMeter(const QString& model, const QString& serial) override {
        if (m_held) m_held->OnOtherMeter(model, serial);
    }
    void OnRunEnded(RunEnd why) override {
        if (m_held) m_held->OnRunEnded(why);
    }
    [[nodiscard]] RunFailure Failure() const override {
        return m_held ? m_held->Failure() : RunFailure{};
    }

  private:
    IRunRecorder* m_held = nullptr;  // not owned
};

}  // namespace lyr
