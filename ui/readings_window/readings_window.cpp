// The Readings window itself: its panes put together (the table, the charts, the figures and
// the limits, each built in a file of its own), and when it catches up with the log.
#include "ui/readings_window/readings_window.h"

#include <optional>
#include <utility>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/log_layout_dlg.h"
#include "ui/readings_window/histogram.h"
#include "ui/readings_window/model.h"

namespace lyr {

namespace {

// The window's thread also serves the 10 ms interval timer of a run, and every refresh takes
// milliseconds of it that the run's captures wait for: the table and the statistics catch up
// five times a second, the chart at most twice. While readings come, a refresh is run right
// after the window has handled one: the next tick is then a whole period away, and a precise
// timer that fires late, but less than one period late, keeps its schedule. A refresh on a timer
// of its own would now and then fall just before a tick and push it past the next one, which
// would then be lost (an interval run at 0.0 s would lose a capture each time). The timer only
// catches up when no reading has come for a refresh's time.
constexpr int kRefreshMs = 200;

constexpr int kChartMinHeight = 240;
constexpr int kHistogramMinWidth = 160;

}  // namespace

CReadingsWindow::CReadingsWindow(CReadingLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_liveLog(log),
      m_model(new CReadingsModel(log, this)),
      m_table(new QTableView),
      m_chartView(new QChartView),
      m_chart(new QChart),
      m_follow(new QCheckBox(LoadString(IDS_FOLLOW))),
      m_summarised(new QLabel),
      m_histogram(new CHistogramView),
      m_lower(new QLineEdit),
      m_upper(new QLineEdit),
      m_limitNote(new QLabel),
      m_limitSource(new QLabel),
      m_bins(new QSpinBox),
      m_reviewNote(new QLabel) {
    setWindowTitle(LoadString(IDS_READINGS_TITLE));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_opener = std::make_unique<CLogOpener>(
        this, [this](std::unique_ptr<CReadingLog> read, const QString& path) {
            ShowReviewed(std::move(read), path,
                         RunDescription{QString(), QString(), LoadString(IDS_MODE_REVIEWED)});
        });

    BuildTable();
    BuildChart();

    QWidget* chartPane = BuildChartPane();

    QScrollArea* statsScroll = BuildStatistics();

    auto* tablePane = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table, 1);
    m_summarised->setWordWrap(true);
    m_summarised->hide();
    tableLayout->addWidget(m_summarised);

    // The charts above the table; the figures and the limits in a column of their own beside
    // both, so that neither the charts nor Cp and Cpk give way to the other in a low window.
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(chartPane);
    split->addWidget(tablePane);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto* beside = new QSplitter(Qt::Horizontal);
    beside->addWidget(split);
    beside->addWidget(statsScroll);
    beside->setStretchFactor(0, 1);
    beside->setStretchFactor(1, 0);
    beside->setChildrenCollapsible(false);
    m_split = beside;
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() +
                              3 * m_table->verticalHeader()->defaultSectionSize());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(beside);
    setMinimumSize(layout->minimumSize());
    resize(960, 740);

    // The keyboard's way through the window: the chart and its controls (BuildChartPane), the
    // limits and the bars beside them, the table.
    setTabOrder(m_saveChart, m_lower);
    setTabOrder(m_lower, m_upper);
    setTabOrder(m_upper, m_bins);
    setTabOrder(m_bins, m_table);
    // A secondary window: Escape closes it (closing only hides it), as it does a dialog.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, [this] { close(); });
    addAction(escape);

    setAcceptDrops(true);
    m_opener->SetChooser(
        [this](const QStringList& lines,
               const std::vector<LogLayout>& candidates) -> std::optional<LogLayout> {
            CLogLayoutDlg dlg(lines, candidates, this);
            if (dlg.exec() != QDialog::Accepted) return std::nullopt;
            return dlg.Chosen();
        });

    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_readingClock.isValid() || m_readingClock.elapsed() >= kRefreshMs) Refresh();
    });
}

CReadingsWindow::~CReadingsWindow() = default;

QWidget* CReadingsWindow::BuildChartPane() {
    auto* save = new QPushButton(LoadString(IDS_SAVE_CHART));
    save->setAccessibleDescription(LoadString(IDS_ACC_SAVE_CHART_DESC));
    m_follow->setAccessibleDescription(LoadString(IDS_ACC_FOLLOW_DESC));
    connect(save, &QPushButton::clicked, this, [this] { OnSaveChart(); });
    m_follow->setChecked(true);
    connect(m_follow, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_chartDirty = true;
            Refresh();
        }
    });
    auto* open = new QPushButton(LoadString(IDS_OPEN_LOG));
    open->setAccessibleDescription(LoadString(IDS_ACC_OPEN_LOG_DESC));
    connect(open, &QPushButton::clicked, this, [this] { OnOpenLog(); });
    auto* report = new QPushButton(LoadString(IDS_SAVE_REPORT));
    report->setAccessibleDescription(LoadString(IDS_ACC_SAVE_REPORT_DESC));
    connect(report, &QPushButton::clicked, this, [this] { OnSaveReport(); });
    auto* chartBar = new QHBoxLayout;
    chartBar->addWidget(m_follow);
    chartBar->addStretch();
    chartBar->addWidget(open);
    chartBar->addWidget(report);
    chartBar->addWidget(save);
    auto* chartPane = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // Below this the axis titles, the labels and the legend leave the plot no room and every
    // label is elided.
    m_chartView->setMinimumHeight(kChartMinHeight);
    m_histogram->setMinimumWidth(kHistogramMinWidth);
    // Nothing in it answers a key: read out by its name, not a stop of TAB.
    m_histogram->setFocusPolicy(Qt::NoFocus);
    m_reviewNote->setWordWrap(true);
    m_reviewNote->hide();
    chartLayout->addWidget(m_reviewNote);
    chartLayout->addWidget(m_opener->Bar());
    auto* plots = new QSplitter(Qt::Horizontal);
    plots->addWidget(m_chartView);
    plots->addWidget(m_histogram);
    // The histogram reads by its shape and its count axis: three eighths of the width keep both
    // legible in a small window, and the trend's legend on one line.
    plots->setStretchFactor(0, 5);
    plots->setStretchFactor(1, 3);
    plots->setChildrenCollapsible(false);
    chartLayout->addWidget(plots, 1);
    chartLayout->addLayout(chartBar);

    // The chart, its controls, then the limits and the bars beneath the histogram.
    setTabOrder(m_chartView, m_follow);
    setTabOrder(m_follow, open);
    setTabOrder(open, report);
    setTabOrder(report, save);
    m_saveChart = save;
    return chartPane;
}

void CReadingsWindow::NoteReading() {
    m_readingClock.start();
    if (!isVisible() || m_refreshQueued || m_chartQueued) return;
    // Queued, not run here: the reading's handler gives the thread its go-ahead first. The table
    // and the chart take turns, each after a reading of its own, so that neither adds its time
    // to the other's before a tick.
    if (m_chartDue) {
        m_chartDue = false;
        m_chartQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { RefreshChart(); }, Qt::QueuedConnection);
        return;
    }
    if (m_refreshClock.isValid() && m_refreshClock.elapsed() < kRefreshMs) return;
    m_refreshQueued = true;
    m_chartDue = true;
    QMetaObject::invokeMethod(
        this, [this] { RefreshTable(); }, Qt::QueuedConnection);
}

void CReadingsWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_splitSized) {
        // The figures' column as narrow as they allow: the room goes to the charts and the
        // table (the column's own wish is as wide as its wrapped notes would like).
        m_splitSized = true;
        const int figures = m_split->widget(1)->minimumWidth();
        m_split->setSizes({m_split->width() - figures, figures});
    }
    // A window manager adds its frame after the window is mapped.
    QMetaObject::invokeMethod(
        this, [this] { RefitToScreen(); }, Qt::QueuedConnection);
    m_timer.start();
    Refresh();
}

void CReadingsWindow::hideEvent(QHideEvent* e) {
    // Hidden, the window costs nothing: the log keeps recording without it.
    m_timer.stop();
    QWidget::hideEvent(e);
}

void CReadingsWindow::Refresh() {
    // A live run that starts takes the window back from a reviewed log.
    if (m_reviewed && m_liveLog.Generation() != m_liveGeneration) ShowLive();
    RefreshTable();
    RefreshChart();
}

}  // namespace lyr
