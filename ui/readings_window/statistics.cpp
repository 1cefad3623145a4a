// The Readings window's side column: the run's statistics, those against the operator's limits,
// and the limits themselves beneath them, all in one scroll area beside the charts and the
// table, so that a small window keeps Cp and Cpk in view and a large one gives the charts its
// height.
#include <cmath>
#include <cstddef>
#include <vector>

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/meter_vocabulary.h"
#include "readings/reading_log.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/readings_window/model.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

namespace {

// Time left, rounded up: "0:00:00" only once nothing is left.
QString Duration(double seconds) {
    if (!std::isfinite(seconds)) return QStringLiteral("-");
    return FormatElapsed(static_cast<qint64>(std::ceil(seconds)) * 1000);
}

}  // namespace

QScrollArea* CReadingsWindow::BuildStatistics() {
    // A caption and a value per line.
    auto* statsPane = new QWidget;
    auto* column = new QVBoxLayout(statsPane);
    // Beside the charts and the table, whose own margins stand between them.
    column->setContentsMargins(4, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(LoadString(IDS_STATISTICS));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    statsPane->setAccessibleName(LoadString(IDS_STATISTICS));
    statsPane->setAccessibleDescription(LoadString(IDS_ACC_STATISTICS_DESC));
    // The meter's own figures, then those against the operator's limits beside them.
    std::vector<unsigned> ids;
    for (unsigned id = IDS_STAT_COUNT; id <= IDS_STAT_TIME_LEFT; ++id) ids.push_back(id);
    ids.insert(ids.end(), {IDS_STAT_OUTSIDE, IDS_STAT_CP, IDS_STAT_CPK});
    const int figureWidth = m_table->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000E-00"));
    for (const unsigned id : ids) {
        const int row = grid->rowCount();
        auto* caption = new QLabel(LoadString(id));
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        auto* value = new QLabel(QStringLiteral("-"));
        // A screen reader names each figure by its caption (without the colon), not by the
        // figure itself: many of them read "-" before a run.
        caption->setBuddy(value);
        value->setAccessibleName(
            LoadString(id).remove(QRegularExpression(QStringLiteral("[:\\x{FF1A}\\s]+$"))));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(figureWidth);
        // A figure wider than its column ("1000000 (999980 numbers)") goes on to a second line
        // rather than being cut.
        value->setWordWrap(true);
        grid->addWidget(value, row, 1);
        (id <= IDS_STAT_TIME_LEFT ? m_stats : m_capability).push_back(value);
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addSpacing(grid->verticalSpacing() * 2);
    column->addWidget(BuildLimitPane());
    column->addStretch(1);
    // A low window scrolls the figures rather than cutting off the last of them.
    auto* statsScroll = new QScrollArea;
    statsScroll->setWidget(statsPane);
    statsScroll->setWidgetResizable(true);
    statsScroll->setFrameShape(QFrame::NoFrame);
    statsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of TAB: its figures are read out by their captions, not reached by keys.
    statsScroll->setFocusPolicy(Qt::NoFocus);
    statsScroll->setMinimumWidth(statsPane->minimumSizeHint().width() +
                                 statsScroll->verticalScrollBar()->sizeHint().width());
    m_statsPane = statsPane;
    return statsScroll;
}

void CReadingsWindow::UpdateStatistics() {
    const CRunStatistics& s = Log().Statistics();
    const QString mark = DecimalMark();
    const ValueNotation& notation = s.Notation();
    QString progress = QStringLiteral("-");
    if (Log().Limit() > 0)
        progress = LoadString(IDS_PROGRESS_FORMAT).arg(s.Count()).arg(Log().Limit());
    // The figures below are of the numbers alone: when some captures were none, how many were.
    const QString count =
        s.NumericCount() == s.Count()
            ? QString::number(s.Count())
            : LoadString(IDS_STAT_COUNT_NUMERIC).arg(s.Count()).arg(s.NumericCount());
    const QString texts[] = {
        count,
        FormatFigure(s.Min(), notation, mark),
        FormatFigure(s.Max(), notation, mark),
        FormatFigure(s.Mean(), notation, mark),
        FormatFigure(s.StandardDeviation(), notation, mark),
        QString::number(s.HiCount()),
        QString::number(s.InCount()),
        QString::number(s.LoCount()),
        FormatPercent(s.YieldPercent(), mark),
        std::isfinite(s.ReadingsPerSecond())
            ? Localized(QString::number(s.ReadingsPerSecond(), 'f', 2), mark)
            : QStringLiteral("-"),
        progress,
        Duration(Log().SecondsLeft()),
    };
    static_assert(std::size(texts) == IDS_STAT_TIME_LEFT - IDS_STAT_COUNT + 1);
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        if (m_stats[i]->text() != texts[i]) m_stats[i]->setText(texts[i]);

    const CReadingLog& log = Log();
    QString outside = QStringLiteral("-");
    if (log.Limits().Any()) {
        outside = QString::number(std::llround(log.OutsideCount()));
        if (!log.OutsideExact()) outside = LoadString(IDS_OUTSIDE_ESTIMATE).arg(outside);
    }
    // Capability figures read as ratios: two decimals, whatever the meter's notation.
    const auto ratio = [&mark](double value) {
        return std::isfinite(value) ? Localized(QString::number(value, 'f', 2), mark)
                                    : QStringLiteral("-");
    };
    const QString against[] = {outside, ratio(log.Cp()), ratio(log.Cpk())};
    for (std::size_t i = 0; i < m_capability.size(); ++i)
        if (m_capability[i]->text() != against[i]) m_capability[i]->setText(against[i]);
}

}  // namespace lyr
