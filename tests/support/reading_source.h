#pragma once

#include <random>
#include <vector>

#include <QString>

#include "readings/reading_log.h"

namespace lyr::test {

// Readings as a meter sends them, for the Readings window's benchmarks: values about 1.0E-03,
// judged against 0.95E-03..1.05E-03, the same sequence at every run; with `overload`, now and
// then an overload.
class ReadingSource {
  public:
    explicit ReadingSource(bool overload = false) {
        std::mt19937 random(11);
        std::normal_distribution<double> value(1.0e-3, 0.04e-3);
        for (int i = 0; i < 4096; ++i) {
            const double v = value(random);
            m_values.push_back(QString::asprintf("%+.4E", v));
            m_judges.push_back(v > 1.05e-3   ? QStringLiteral("HI")
                               : v < 0.95e-3 ? QStringLiteral("LO")
                                             : QStringLiteral("IN"));
        }
        if (overload) {
            m_values[1000] = QStringLiteral("+OL");
            m_judges[1000] = QStringLiteral("HI");
        }
    }
    // The `n`-th reading (from 0), captured as number n + 1 at `timeMs`.
    void AddTo(CReadingLog& log, quint64 n, qint64 timeMs) const {
        const std::size_t i = n % m_values.size();
        log.Add(timeMs, m_values[i], m_judges[i], QString(), true, static_cast<quint32>(n + 1));
    }

  private:
    std::vector<QString> m_values;
    std::vector<QString> m_judges;
};

}  // namespace lyr::test
