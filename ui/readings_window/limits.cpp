// The Readings window's limits: the two fields and the number of bars beside the statistics,
// which log the limits judge, and where the limits in use come from.
//
// The live run's limits are the settings' ([LIMITS]); a saved log under review starts with them
// and then has limits of its own: what the operator types while reviewing judges that log
// alone, and the next live run (and the settings) keep theirs. A pair that is refused leaves
// the limits in use as they were, and the note says which they are, so that the fields, the
// figures and the report never disagree about what judged the run.
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include "readings/capability.h"
#include "readings/reading_log.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "run/limit_settings.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

namespace {

// A limit in the window's language with the digits that read back as the same number: plain
// ("0.0009") at the sizes a bench meter reads, as a meter writes it ("1.5E-12") beyond them.
// Qt's shortest 'g' would write 9e-04, which no one types.
QString LimitFigure(double limit) {
    const double size = std::abs(limit);
    const bool plain = size == 0.0 || (size >= 1e-6 && size < 1e9);
    return QLocale().toString(limit, plain ? 'f' : 'E', QLocale::FloatingPointShortest);
}

}  // namespace

QString CReadingsWindow::LimitText(const std::optional<double>& limit) {
    return limit ? LimitFigure(*limit) : LoadString(IDS_REPORT_NO_LIMIT);
}

QWidget* CReadingsWindow::BuildLimitPane() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    const std::pair<QLineEdit*, unsigned> edits[] = {{m_lower, IDS_LIMIT_LOWER},
                                                     {m_upper, IDS_LIMIT_UPPER}};
    const unsigned descriptions[] = {IDS_ACC_LIMIT_LOWER_DESC, IDS_ACC_LIMIT_UPPER_DESC};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        auto [edit, caption] = edits[i];
        auto* label = new QLabel(LoadString(caption));
        label->setBuddy(edit);
        edit->setAccessibleName(
            LoadString(caption).remove(QRegularExpression(QStringLiteral("[:\\x{FF1A}\\s]+$"))));
        edit->setAccessibleDescription(LoadString(descriptions[i]));
        // Room for a meter's figure, "+1.0012E-03".
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QStringLiteral("+0.00000E-000")) + 12);
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnLimitEdited(); });
        grid->addWidget(label, static_cast<int>(i), 0);
        grid->addWidget(edit, static_cast<int>(i), 1);
    }
    auto* binsLabel = new QLabel(LoadString(IDS_HIST_BINS));
    binsLabel->setBuddy(m_bins);
    m_bins->setRange(0, kMaxHistogramBins);
    m_bins->setSpecialValueText(LoadString(IDS_HIST_BINS_AUTO));
    m_bins->setAccessibleName(
        LoadString(IDS_HIST_BINS).remove(QRegularExpression(QStringLiteral("[:\\x{FF1A}\\s]+$"))));
    m_bins->setAccessibleDescription(LoadString(IDS_ACC_BINS_DESC));
    // The box's text field is what takes the keys: named as the box, for a screen reader.
    if (auto* field = m_bins->findChild<QLineEdit*>()) {
        field->setAccessibleName(m_bins->accessibleName());
        field->setAccessibleDescription(m_bins->accessibleDescription());
    }
    connect(m_bins, &QSpinBox::valueChanged, this, [this] { RedrawHistogram(); });
    grid->addWidget(binsLabel, 2, 0);
    grid->addWidget(m_bins, 2, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    m_limitNote->setWordWrap(true);
    m_limitNote->setStyleSheet(QStringLiteral("color: #b00000"));
    m_limitNote->hide();
    column->addWidget(m_limitNote);
    m_limitSource->setWordWrap(true);
    column->addWidget(m_limitSource);
    UpdateLimitSource();
    return pane;
}

void CReadingsWindow::OnLimitEdited() { (void)SetLimitTexts(m_lower->text(), m_upper->text()); }

bool CReadingsWindow::SetLimitTexts(const QString& lower, const QString& upper) {
    ValueLimits limits;
    QString refusal;
    for (const auto& [text, limit] :
         {std::pair{&lower, &limits.Lower}, std::pair{&upper, &limits.Upper}}) {
        if (!ParseLimit(*text, *limit) && refusal.isEmpty())
            refusal = LoadString(IDS_LIMIT_NOT_NUMBER).arg(text->trimmed());
    }
    if (refusal.isEmpty() && !limits.Valid()) refusal = LoadString(IDS_LIMITS_CROSSED_REFUSED);
    // The log the window shows is the one the limits judge: a review's are its own.
    CReadingLog& judged = m_reviewed ? *m_reviewed : m_liveLog;
    if (!refusal.isEmpty()) {
        // The fields keep what was typed, to be mended; the note says what judges the run.
        const ValueLimits& used = judged.Limits();
        m_limitNote->setText(
            refusal + u' ' +
            LoadString(IDS_LIMITS_IN_USE).arg(LimitText(used.Lower), LimitText(used.Upper)));
        m_limitNote->show();
        return false;
    }
    m_limitNote->clear();
    m_limitNote->hide();
    if (m_lower->text() != lower) m_lower->setText(lower);
    if (m_upper->text() != upper) m_upper->setText(upper);
    if (limits != judged.Limits()) {
        judged.SetLimits(limits);
        m_chartDirty = true;
        Refresh();
    }
    return true;
}

void CReadingsWindow::SetLimits(const ValueLimits& limits) {
    m_liveLog.SetLimits(limits);
    // A review keeps its own until the window goes back to the live run.
    if (!m_reviewed) ShowLimits(limits);
    UpdateLimitSource();
    m_chartDirty = true;
}

void CReadingsWindow::ShowLimits(const ValueLimits& limits) {
    m_lower->setText(limits.Lower ? LimitFigure(*limits.Lower) : QString());
    m_upper->setText(limits.Upper ? LimitFigure(*limits.Upper) : QString());
    m_limitNote->clear();
    m_limitNote->hide();
}

void CReadingsWindow::UpdateLimitSource() {
    const ValueLimits& live = m_liveLog.Limits();
    m_limitSource->setText(
        m_reviewed
            ? LoadString(IDS_LIMITS_SOURCE_REVIEW).arg(LimitText(live.Lower), LimitText(live.Upper))
            : LoadString(IDS_LIMITS_SOURCE_SETTINGS));
}

void CReadingsWindow::SetHistogramBins(int bins) { m_bins->setValue(bins); }

int CReadingsWindow::HistogramBins() const { return m_bins->value(); }

std::array<double, 2> CReadingsWindow::TrendLimitLines() const {
    std::array<double, 2> at = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::quiet_NaN()};
    for (std::size_t i = 0; i < m_trendLimits.size(); ++i)
        if (m_trendLimits[i]->count() > 0) at[i] = m_trendLimits[i]->at(0).y();
    return at;
}

void CReadingsWindow::UpdateTrendLimits() {
    const ValueLimits& limits = Log().Limits();
    const std::optional<double> lines[] = {limits.Lower, limits.Upper};
    for (std::size_t i = 0; i < m_trendLimits.size(); ++i) {
        if (lines[i])
            m_trendLimits[i]->replace(
                QList<QPointF>{{m_axisX->min(), *lines[i]}, {m_axisX->max(), *lines[i]}});
        else if (m_trendLimits[i]->count() > 0)
            m_trendLimits[i]->clear();
    }
}

}  // namespace lyr
