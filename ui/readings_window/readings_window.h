#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "readings/reading_log.h"
#include "review/log_reader.h"
#include "ui/readings_window/model.h"
#include "ui/readings_window/open_log.h"
#include "ui/readings_window/run_report.h"

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QChart;
class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTableView;
class QValueAxis;

namespace lyr {

class CHistogramView;
class CTraceLine;

// The Readings window: every reading of the run in a table, the captured values as a trend
// chart and their statistics. Not modal; closing it only hides it, so it keeps its place and
// its view of the log for the next time it is shown. It catches up with the main window's log
// right after a reading (as NoteReading is told) or, when none has come for a while, on a
// timer; however fast readings come, it redraws at most five times a second (its chart at most
// twice), and not at all while hidden.
//
// Its parts live in files of their own in this folder: the table (table.cpp, model.h), the
// trend (trend.cpp, trace.h), the histogram (histogram.h), what both charts share
// (chart_common.h), the statistics (statistics.cpp), the limits (limits.cpp), its place on the
// screens (placement.cpp), Save Chart (chart_saving.cpp), the report (report.cpp, drawn by
// run_report.h) and a saved log under review (review.cpp, read by open_log.h).
class CReadingsWindow final : public QWidget {
  public:
    // `log` is the live run's; the window sets the operator's limits on it.
    CReadingsWindow(CReadingLog& log, QWidget* parent);
    ~CReadingsWindow() override;

    // Catches up with the log now (the timer does it five times a second while shown).
    void Refresh();
    // Told by the log's owner once it has added a reading and let the run go on: a refresh that
    // is due is then queued at once.
    void NoteReading();
    // The log the window shows: the reviewed one or the live run's.
    [[nodiscard]] const CReadingLog& Log() const;

    // Places the window at `saved` (its last place, from the settings) as far as a screen shows
    // it: on the screen it overlaps most, no larger than that screen's free area and with its
    // title bar on it. An invalid `saved` keeps the size and centres the window on the screen.
    void PlaceAt(const QRect& saved);
    // `saved` fitted into `available` (a screen's free area) for a window whose frame adds
    // `frame` around it: the size clamped to [minimum, what fits], the place moved just far
    // enough that the frame lies inside.
    [[nodiscard]] static QRect FitToScreen(const QRect& saved, const QRect& available,
                                           const QMargins& frame, const QSize& minimum);

    // Copies the selected rows to the clipboard as tab-separated lines (the table's Copy).
    void CopySelection();

    // The operator's limits as typed (empty for none), as the two fields take them when left:
    // false, the limits unchanged and the note beside them saying why, for a text that is no
    // number or a lower limit above the upper.
    bool SetLimitTexts(const QString& lower, const QString& upper);
    // Sets `limits` on the live run's log (the settings' limits at start) and shows them in the
    // fields unless a review, which has limits of its own, is shown.
    void SetLimits(const ValueLimits& limits);
    // The histogram's number of bars; 0 chooses it from the values.
    void SetHistogramBins(int bins);
    [[nodiscard]] int HistogramBins() const;

    // Writes the chart as PNG or, for a name ending in ".svg", as SVG (Save Chart). On failure
    // `cause` (when given) says which file and the system's reason.
    [[nodiscard]] bool SaveChart(const QString& path, QString* cause = nullptr);
    // The name Save Chart proposes: the run's log beside itself as "<log name>.png", or the
    // home folder while no run has named a log.
    [[nodiscard]] QString ProposedChartPath() const;

    // What the report says of the live run beyond its log: the meter, port and capture mode,
    // told by the main window when a run starts.
    void SetRunDescription(const RunDescription& description) { m_liveDescription = description; }
    // Writes the run report, a PDF, to `path` (Save Report); on failure `cause` (when given)
    // says why.
    [[nodiscard]] bool SaveReport(const QString& path, QString* cause = nullptr);
    [[nodiscard]] QString ProposedReportPath() const;
    // What the report says of the run shown, as the window shows it now.
    [[nodiscard]] RunReport ReportOfRun() const;

    // A saved log under review, shown instead of the live run's (which goes on recording
    // untouched) until the next live run starts or another log is opened; `description` says
    // what the report says of it.
    void ShowReviewed(std::unique_ptr<CReadingLog> log, const QString& path,
                      const RunDescription& description);
    [[nodiscard]] bool Reviewing() const { return m_reviewed != nullptr; }
    // Opens the saved log at `path` for review (Open Log, or a file dropped onto the window).
    // Its layout is worked out from its first lines; where two layouts read them equally well
    // the operator chooses (the chooser). The file is read off the window's thread into a
    // reading log of its own, with a progress bar that can be cancelled; the live run's log,
    // and any run going on, are never touched. Once read it is shown (ShowReviewed), its
    // unreadable lines counted and the first of them named. Returns at once (CLogOpener).
    void OpenLog(const QString& path);
    [[nodiscard]] bool Loading() const { return m_opener->Busy(); }
    // Picks a layout among `candidates` for `lines`; nullopt: the operator cancelled. The
    // window asks with CLogLayoutDlg unless told otherwise (tests answer for the operator).
    using LayoutChooser = CLogOpener::LayoutChooser;
    void SetLayoutChooser(LayoutChooser chooser) { m_opener->SetChooser(std::move(chooser)); }
    // Called on the reading thread as Open Log's reads go on (tests hold a read with it).
    void SetReadObserver(CLogOpener::ReadObserver observer) {
        m_opener->SetReadObserver(std::move(observer));
    }

    // The window's test interface. Tests and benchmarks see the window as the operator does,
    // through its controls: they type into the fields, click the buttons and read the labels,
    // the table and the charts. The window's state stays private.
    [[nodiscard]] QTableView* Table() const { return m_table; }
    [[nodiscard]] QChartView* ChartView() const { return m_chartView; }
    [[nodiscard]] CHistogramView* Histogram() const { return m_histogram; }
    [[nodiscard]] QCheckBox* FollowBox() const { return m_follow; }
    [[nodiscard]] QLineEdit* LowerLimitEdit() const { return m_lower; }
    [[nodiscard]] QLineEdit* UpperLimitEdit() const { return m_upper; }
    [[nodiscard]] QSpinBox* BinsBox() const { return m_bins; }
    // The note on refused limits; where the limits in use come from (the settings for a live
    // run, the review alone for a saved log); the note above the charts naming a review.
    [[nodiscard]] QLabel* LimitNote() const { return m_limitNote; }
    [[nodiscard]] QLabel* LimitSource() const { return m_limitSource; }
    [[nodiscard]] QLabel* ReviewNote() const { return m_reviewNote; }
    // The statistics' value labels, in the order of the texts IDS_STAT_COUNT..IDS_STAT_TIME_LEFT,
    // and the figures against the limits, in the order IDS_STAT_OUTSIDE, IDS_STAT_CP, IDS_STAT_CPK.
    [[nodiscard]] const std::vector<QLabel*>& StatisticLabels() const { return m_stats; }
    [[nodiscard]] const std::vector<QLabel*>& CapabilityLabels() const { return m_capability; }
    // Open Log's progress bar and its Cancel.
    [[nodiscard]] QProgressBar* LoadProgress() const { return m_opener->Progress(); }
    [[nodiscard]] QPushButton* LoadCancelButton() const { return m_opener->CancelButton(); }
    // What the charts drew, beyond what a widget tells: the table's rows as the view shows
    // them; the trend's markers (a thinned column's is its mean, in the judgement of most of
    // its points) and its columns; where its limit lines lie (NaN for none); its redraws so far.
    [[nodiscard]] CReadingsModel* Model() const { return m_model; }
    [[nodiscard]] const std::vector<TrendPoint>& ChartPoints() const { return m_points; }
    [[nodiscard]] const std::vector<TrendColumn>& ChartColumns() const { return m_columns; }
    [[nodiscard]] std::array<double, 2> TrendLimitLines() const;
    [[nodiscard]] quint64 RedrawCount() const { return m_redraws; }

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A log file dropped onto the window is opened for review.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    // The table of readings: its columns' widths, the copy action and the following of the
    // newest reading.
    void BuildTable();
    // The statistics' captions and figures with the limits beneath them (BuildLimitPane), in a
    // scroll area of their own.
    [[nodiscard]] QScrollArea* BuildStatistics();
    void BuildChart();
    // The two halves of Refresh: the table and the statistics; the chart, when it is stale.
    void RefreshTable();
    void RefreshChart();
    [[nodiscard]] bool ChartStale() const;
    void RedrawChart();
    void RedrawHistogram();
    void UpdateStatistics();
    void OnSaveChart();
    void OnSaveReport();
    void OnOpenLog();
    void OnLimitEdited();
    // The fields show `limits`, the note of a refusal goes.
    void ShowLimits(const ValueLimits& limits);
    // The line that says where the limits in use come from.
    void UpdateLimitSource();
    // A limit in the window's language, or "none".
    [[nodiscard]] static QString LimitText(const std::optional<double>& limit);
    // The limit lines across the trend's time axis, and the value axis widened to show them.
    void UpdateTrendLimits();
    // The chart with the histogram beside it, their controls beneath, and the notes above.
    [[nodiscard]] QWidget* BuildChartPane();
    // The limits and the histogram's number of bars, with the notes on the limits.
    [[nodiscard]] QWidget* BuildLimitPane();
    // Back to the live run's log (a live run started).
    void ShowLive();
    void ShowLog(const CReadingLog& log);
    void OnAxisRangeChanged();
    // Round ticks on both axes, as many as the plot area has room for.
    void SetNiceTicks();
    // A key pressed on the chart; true if it zoomed or panned.
    bool ChartKey(int key);
    // Fits the place PlaceAt chose again, now that the window's frame is known.
    void RefitToScreen();

    CReadingLog& m_liveLog;
    std::unique_ptr<CReadingLog> m_reviewed;  // the saved log under review, if any
    QString m_reviewedPath;
    quint64 m_liveGeneration = 0;  // the live log's run when the review began
    RunDescription m_liveDescription;
    RunDescription m_reviewedDescription;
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
    std::vector<QLabel*> m_capability;
    CHistogramView* m_histogram;                     // owned by this window (Qt parent)
    quint64 m_histogramCount = 0;                    // the values it showed at its last redraw
    QElapsedTimer m_histogramClock;                  // since its last redraw
    std::array<QLineSeries*, 2> m_trendLimits = {};  // lower, upper; owned by m_chart
    QLineEdit* m_lower;
    QLineEdit* m_upper;
    QLabel* m_limitNote;
    QLabel* m_limitSource;  // where the limits in use come from
    QSpinBox* m_bins;
    QLabel* m_reviewNote;
    // Open Log, with the bar of its progress (its thread writes into it alone, and has ended
    // once it is gone).
    std::unique_ptr<CLogOpener> m_opener;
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
    QPoint m_lastPan;                // where a pan with the middle button was last
    QSplitter* m_split = nullptr;    // the charts and the table, the figures beside them
    bool m_splitSized = false;       // the split has been given its first sizes
    QWidget* m_statsPane = nullptr;  // inside its scroll area
    QPushButton* m_saveChart = nullptr;
    QRect m_placeScreen;  // the screen PlaceAt fitted the window to, until it is shown
};

}  // namespace lyr
