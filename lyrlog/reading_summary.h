#pragma once

#include <QString>

namespace lyr {

// The figures of a run's saved readings, printed when the run ends: how many, the spread of the
// values that read as numbers (a no-value marker or an overload text counts, but has no value),
// and the comparator's judgements.
class CReadingSummary {
  public:
    // One saved reading as the window shows it: its value text and its judgement text.
    void Add(const QString& value, const QString& judge);

    [[nodiscard]] unsigned Count() const { return m_count; }
    [[nodiscard]] unsigned Valued() const { return m_valued; }
    [[nodiscard]] double Minimum() const { return m_min; }
    [[nodiscard]] double Maximum() const { return m_max; }
    [[nodiscard]] double Mean() const { return m_mean; }
    // The sample standard deviation (n - 1); 0 for fewer than two values.
    [[nodiscard]] double StandardDeviation() const;
    [[nodiscard]] unsigned High() const { return m_high; }
    [[nodiscard]] unsigned In() const { return m_in; }
    [[nodiscard]] unsigned Low() const { return m_low; }
    // IN in percent of the readings judged HI, IN or LO; negative when none was.
    [[nodiscard]] double Yield() const;

    // The summary as printed: the string table's layout with every figure filled in ("-" for
    // a figure there is nothing to compute from).
    [[nodiscard]] QString Text() const;

  private:
    unsigned m_count = 0;
    unsigned m_valued = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    // Welford's running mean and sum of squared deviations: no loss of precision over a run of
    // millions of close values.
    double m_mean = 0.0;
    double m_m2 = 0.0;
    unsigned m_high = 0;
    unsigned m_in = 0;
    unsigned m_low = 0;
};

}  // namespace lyr
