#pragma once

#include <vector>

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "measure/reading_log.h"
#include "ui/readings_model.h"

class QCheckBox;
class QChart;
class QChartView;
class QLabel;
class QScatterSeries;
class QScrollArea;
class QSplitter;
class QTableView;
class QValueAxis;

namespace lyr {

class CTraceLine;

// The Readings window: every reading of the run in a table, the captured values as a trend
// chart and their statistics. Not modal; closing it only hides it, so it keeps its place and
// its view of the log for the next time it is shown. It catches up with the main window's log
// right after a reading (as NoteReading is told) or, when none has come for a while, on a
// timer; however fast readings come, it redraws at most five times a second (its chart at most
// twice), and not at all while hidden.
class CReadingsWindow final : public QWidget {
  public:
    CReadingsWindow(const CReadingLog& log, QWidget* parent);

    // Catches up with the log now (the timer does it five times a second while shown).
    void Refresh();
    // Told by the log's owner once it has added a reading and let the run go on: a refresh that
    // is due is then queued at once.
    void NoteReading();
    // Chart redraws so far, for the benchmark.
    [[nodiscard]] quint64 RedrawCount() const { return m_redraws; }
    // Writes the chart as PNG or, for a name ending in ".svg", as SVG. On failure `cause` (when
    // given) says which file and the system's reason.
    [[nodiscard]] bool SaveChart(const QString& path, QString* cause = nullptr);
    // The name Save Chart proposes: the run's log beside itself as "<log name>.png", or the
    // home folder while no run has named a log.
    [[nodiscard]] QString ProposedChartPath() const;
    // Places the window at `saved` (its last place, from the settings) as far as a screen shows
    // it: on the screen it overlaps most, no larger than that screen's free area and with its
    // title bar on it. An invalid `saved` keeps the size and centres the window on the screen.
    void PlaceAt(const QRect& saved);
    // `saved` fitted into `available` (a screen's free area) for a window whose frame adds
    // `frame` around it: the size clamped to [minimum, what fits], the place moved just far
    // enough that the frame lies inside.
    [[nodiscard]] static QRect FitToScreen(const QRect& saved, const QRect& available,
                                           const QMargins& frame, const QSize& minimum);
    // Fits the place PlaceAt chose again, now that the window's frame is known.
    void RefitToScreen();
    // A round step (1, 2 or 5 times a power of ten) near `raw`, for the axes' ticks.
    [[nodiscard]] static double NiceStep(double raw);
    // Copies the selected rows to the clipboard as tab-separated lines.
    void CopySelection();

    [[nodiscard]] QTableView* Table() const { return m_table; }
    [[nodiscard]] CReadingsModel* Model() const { return m_model; }
    [[nodiscard]] QChartView* ChartView() const { return m_chartView; }
    [[nodiscard]] QCheckBox* FollowBox() const { return m_follow; }
    // The statistics' value labels, in the order of the texts IDS_STAT_COUNT..IDS_STAT_TIME_LEFT.
    [[nodiscard]] const std::vector<QLabel*>& StatisticLabels() const { return m_stats; }
    // The markers the chart shows now (a thinned column's is its mean, in the judgement of most
    // of its points), and its columns, for tests.
    [[nodiscard]] const std::vector<TrendPoint>& ChartPoints() const { return m_points; }
    [[nodiscard]] const std::vector<TrendColumn>& ChartColumns() const { return m_columns; }

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // The table of readings: its columns' widths, the copy action and the following of the
    // newest reading.
    void BuildTable();
    // The statistics' captions and figures, in a scroll area of their own.
    [[nodiscard]] QScrollArea* BuildStatistics();
    void BuildChart();
    // The two halves of Refresh: the table and the statistics; the chart, when it is stale.
    void RefreshTable();
    void RefreshChart();
    [[nodiscard]] bool ChartStale() const;
    void RedrawChart();
    void UpdateStatistics();
    void OnSaveChart();
    void OnAxisRangeChanged();
    // Ticks at multiples of a round step, as many as the plot area has room for.
    void SetNiceTicks();
    // A key pressed on the chart; true if it zoomed or panned.
    bool ChartKey(int key);

    const CReadingLog& m_log;
    CReadingsModel* m_model;  // owned by this window (Qt parent)
    QTableView* m_table;
    QChartView* m_chartView;
    QChart* m_chart;  // owned by m_chartView
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    CTraceLine* m_trace = nullptr;  // owned by m_chart (its parent item)
    QScatterSeries* m_seriesIn = nullptr;
    QScatterSeries* m_seriesHiLo = nullptr;
    QScatterSeries* m_seriesNone = nullptr;
    QCheckBox* m_follow;
    QLabel* m_summarised;
    std::vector<QLabel*> m_stats;
    QTimer m_timer;
    std::vector<TrendPoint> m_points;
    std::vector<TrendColumn> m_columns;
    quint64 m_chartGeneration = 0;
    quint64 m_chartTotal = 0;
    int m_chartColumns = 0;
    double m_chartLastTime = 0.0;  // the newest point's time at the last redraw
    QElapsedTimer m_chartClock;    // since the last redraw
    QElapsedTimer m_refreshClock;  // since the last refresh
    QElapsedTimer m_readingClock;  // since the last reading NoteReading was told of
    bool m_refreshQueued = false;  // a table refresh after a reading is on its way
    bool m_chartDue = false;       // the chart's turn comes after the next reading
    bool m_chartQueued = false;    // a chart refresh after a reading is on its way
    bool m_followTable = true;     // the table shows the newest reading (its view at the bottom)
    bool m_settingRange = false;   // the axes are being set by RedrawChart, not by the operator
    bool m_chartDirty = true;
    quint64 m_redraws = 0;
    QPoint m_lastPan;
    QSplitter* m_split = nullptr;    // chart above, table and statistics below
    QWidget* m_statsPane = nullptr;  // inside its scroll area
    bool m_splitSized = false;       // the split has been given its first sizes
    QRect m_placeScreen;  // the screen PlaceAt fitted the window to, until it is shown  // where a
                          // pan with the middle button was last
};

}  // namespace lyr
