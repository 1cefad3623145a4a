#pragma once

#include <QString>

#include "lyrlog/reading_summary.h"
#include "run/run_recorder.h"

namespace lyr {

// Where a console run writes what the operator reads: the reading lines and the notes at the
// start (only when standard output is a terminal), and the summary; or the notes on the meter's
// link while the run goes on (standard error, unless --quiet).
class IConsoleOutput {
  public:
    virtual ~IConsoleOutput() = default;
    virtual void Line(const QString& text) = 0;
};

// lyrlog's lines on the terminal and its summary at the end: the meter, the target, and each
// reading shown (every reading of a monitor run, the captures of the others) with its number
// and the moment its log line shows.
class CConsoleRecorder final : public IRunRecorder {
  public:
    // `readings` may be null: then only the summary is kept.
    explicit CConsoleRecorder(IConsoleOutput* readings) : m_readings(readings) {}

    void OnIdentity(const QString& model, const QString& serial) override;
    [[nodiscard]] bool OnRunStarted(const RunStart& start) override;
    void OnReading(const RunReading& reading) override;

    [[nodiscard]] const CRunStatistics& Summary() const { return m_summary; }
    // The operator's limits (--limits), and the summed readings whose values lie outside them.
    void SetLimits(const ValueLimits& limits) { m_limits = limits; }
    [[nodiscard]] const ValueLimits& Limits() const { return m_limits; }
    [[nodiscard]] quint64 Outside() const { return m_outside; }

  private:
    void PrintLine(const QString& text);

    IConsoleOutput* m_readings;  // not owned
    CaptureMethod m_mode = CaptureMonitor;
    CRunStatistics m_summary;
    ValueLimits m_limits;
    quint64 m_outside = 0;
};

}  // namespace lyr
