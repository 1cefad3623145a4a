#include "lyrlog/reading_summary.h"

#include <algorithm>
#include <cmath>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Values in the meters' own notation (1.0123E-03).
QString FormatValue(double value) { return QString::number(value, 'E', 4); }

}  // namespace

void CReadingSummary::Add(const QString& value, const QString& judge) {
    ++m_count;
    if (judge == u"HI")
        ++m_high;
    else if (judge == u"IN")
        ++m_in;
    else if (judge == u"LO")
        ++m_low;

    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return;
    ++m_valued;
    if (m_valued == 1) {
        m_min = m_max = v;
    } else {
        m_min = std::min(m_min, v);
        m_max = std::max(m_max, v);
    }
    const double delta = v - m_mean;
    m_mean += delta / m_valued;
    m_m2 += delta * (v - m_mean);
}

double CReadingSummary::StandardDeviation() const {
    return m_valued < 2 ? 0.0 : std::sqrt(m_m2 / (m_valued - 1));
}

double CReadingSummary::Yield() const {
    const unsigned judged = m_high + m_in + m_low;
    return judged == 0 ? -1.0 : 100.0 * m_in / judged;
}

QString CReadingSummary::Text() const {
    const QString none = QStringLiteral("-");
    const bool valued = m_valued > 0;
    const double yield = Yield();
    return LoadString(IDS_LYRLOG_SUMMARY)
        .arg(QString::number(m_count), valued ? FormatValue(m_min) : none,
             valued ? FormatValue(m_max) : none, valued ? FormatValue(m_mean) : none,
             m_valued > 1 ? FormatValue(StandardDeviation()) : none, QString::number(m_high),
             QString::number(m_in), QString::number(m_low),
             yield < 0.0 ? none : QString::number(yield, 'f', 1) + QStringLiteral(" %"));
}

}  // namespace lyr
