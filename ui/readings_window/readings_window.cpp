#include "ui/readings_window/readings_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/file_descriptor.h"
#include "platform/message_box.h"
#include "platform/meter_vocabulary.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"
#include "ui/log_layout_dlg.h"
#include "ui/readings_window/histogram.h"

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

// ---------------------------------------------------------------------------------------------
// The window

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

void CReadingsWindow::BuildTable() {
    m_table->setModel(m_model);
    m_table->setAccessibleName(LoadString(IDS_ACC_READINGS_TABLE));
    m_table->setAccessibleDescription(LoadString(IDS_ACC_READINGS_TABLE_DESC));
    // TAB goes on to the next control, as everywhere else; the arrows move within the table.
    m_table->setTabKeyNavigation(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    // Fixed row heights: the view never measures a million rows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics fm = m_table->fontMetrics();
    const int widths[CReadingsModel::ColCount] = {
        fm.horizontalAdvance(QStringLiteral("00000000")),
        fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000")),
        fm.horizontalAdvance(QStringLiteral("+0.00000E+000")),
        fm.horizontalAdvance(LoadString(IDS_COL_JUDGE)),
        fm.horizontalAdvance(LoadString(IDS_COL_TEMPERATURE)),
        fm.horizontalAdvance(LoadString(IDS_ROW_SHOWN))};
    for (int c = 0; c < CReadingsModel::ColCount; ++c)
        m_table->setColumnWidth(
            c, std::max(widths[c],
                        fm.horizontalAdvance(
                            m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())) +
                   16);
    auto* copy = new QAction(LoadString(IDS_COPY_ROWS), m_table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    m_table->addAction(copy);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The table follows the newest reading while its view is at the bottom. A view that grows
    // or shrinks (new rows, a resized window, the note below it) keeps following; a scroll
    // away by the operator stops it, a scroll back to the bottom resumes it.
    QScrollBar* bar = m_table->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_followTable = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_followTable) m_table->scrollToBottom();
    });
    m_table->setMinimumWidth(widths[CReadingsModel::ColNumber] + widths[CReadingsModel::ColTime]);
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

void CReadingsWindow::RefreshTable() {
    m_refreshQueued = false;
    m_refreshClock.start();
    QScrollBar* bar = m_table->verticalScrollBar();
    const int moved = m_model->Sync();
    if (m_followTable)
        m_table->scrollToBottom();
    else if (moved > 0)
        bar->setValue(bar->value() - moved);  // the same readings stay in view

    const quint64 older = Log().Rows().First();
    m_summarised->setVisible(older > 0);
    if (older > 0) m_summarised->setText(LoadString(IDS_OLDER_SUMMARISED).arg(older));

    UpdateStatistics();
}

namespace {

// `bytes` as the whole of the file at `path`; false with errno set when any step fails.
bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done,
                                  static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    // A full disk may only show at the close.
    return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

}  // namespace

bool CReadingsWindow::SaveChart(const QString& path, QString* cause) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(m_chartView->size());
        svg.setViewBox(m_chartView->rect());
        svg.setTitle(windowTitle());
        // Vector markers in a drawing meant to scale: the light markers' images would be
        // embedded as a picture per point.
        const std::pair<QScatterSeries*, QImage> markers[] = {
            {m_seriesIn, m_seriesIn->lightMarker()},
            {m_seriesHiLo, m_seriesHiLo->lightMarker()},
            {m_seriesNone, m_seriesNone->lightMarker()}};
        for (const auto& [series, image] : markers) series->setLightMarker(QImage());
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            m_chartView->render(&painter);
            drawn = painter.end();
        }
        for (const auto& [series, image] : markers) series->setLightMarker(image);
    } else {
        drawn = m_chartView->grab().save(&buffer, "PNG");
    }
    // The file is written here, not by the image writers, which keep the system's reason to
    // themselves.
    errno = 0;
    if (drawn && WriteWholeFile(path, buffer.data())) return true;
    if (cause != nullptr) *cause = FileFailureCause(path, errno);
    return false;
}

QString CReadingsWindow::ProposedChartPath() const {
    const QFileInfo log(Log().LogPath());
    if (Log().LogPath().isEmpty())
        return QDir::home().filePath(LoadString(IDS_READINGS_TITLE) + QStringLiteral(".png"));
    return log.dir().filePath(log.completeBaseName() + QStringLiteral(".png"));
}

void CReadingsWindow::OnSaveChart() {
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, LoadString(IDS_SAVE_CHART).remove(u'.'),
                                                ProposedChartPath(),
                                                LoadString(IDS_SAVE_CHART_FILTER), &filter);
    if (path.isEmpty()) return;
    const bool svg = filter.contains(QStringLiteral("svg"));
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    QString cause;
    if (!SaveChart(path, &cause)) AfxMessageBox(LoadString(IDS_SAVE_CHART_FAILED), MB_OK, cause);
}

CReadingsWindow::~CReadingsWindow() = default;

RunReport CReadingsWindow::ReportOfRun() const {
    const CReadingLog& log = Log();
    const RunDescription& run = m_reviewed ? m_reviewedDescription : m_liveDescription;
    const auto orDash = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    const auto caption = [](unsigned id) { return LoadString(id); };
    const auto at = [&log](qint64 elapsedMs) {
        const LocalTime t = LocalTimeFromEpochMs(log.StartMs() + elapsedMs);
        // A log without dates tells the time of day at most; one without times, nothing.
        if (!log.Reviewed() || log.Times() == ReadingTimes::Clock) return FormatLogDateTime(t);
        return log.Times() == ReadingTimes::TimeOfDay ? FormatLogTime(t) : QStringLiteral("-");
    };
    const bool any = !log.Rows().Empty();
    QString count = QString::number(log.Statistics().Count());
    if (log.Limit() > 0)
        count = LoadString(IDS_PROGRESS_FORMAT).arg(log.Statistics().Count()).arg(log.Limit());
    const QString mark = DecimalMark();
    RunReport report;
    report.Title = LoadString(IDS_REPORT_TITLE);
    report.Subtitle = QFileInfo(log.LogPath()).fileName();
    report.Run = {
        {caption(IDS_REPORT_METER), orDash(run.Meter)},
        {caption(IDS_REPORT_PORT), orDash(run.Port)},
        {caption(IDS_REPORT_START), any ? at(0) : QStringLiteral("-")},
        {caption(IDS_REPORT_END),
         any ? at(log.Rows().At(log.Rows().Total() - 1).ElapsedMs()) : QStringLiteral("-")},
        {caption(IDS_REPORT_MODE), orDash(run.Mode)},
        {caption(IDS_REPORT_INTERVAL),
         log.IntervalSeconds() > 0.0
             ? LoadString(IDS_REPORT_SECONDS)
                   .arg(Localized(QString::number(log.IntervalSeconds(), 'f', 1), mark))
             : QStringLiteral("-")},
        {caption(IDS_REPORT_COUNT), count},
        {caption(IDS_REPORT_LOG), orDash(log.LogPath())},
    };
    report.StatisticsHeading = LoadString(IDS_STATISTICS);
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        report.Statistics.emplace_back(LoadString(IDS_STAT_COUNT + static_cast<unsigned>(i)),
                                       m_stats[i]->text());
    report.CapabilityHeading = LoadString(IDS_REPORT_CAPABILITY);
    // The limits that judged the run, not the fields' text: a refused pair stays in the fields
    // to be mended, but judged nothing.
    const ValueLimits& limits = log.Limits();
    report.Capability.emplace_back(LoadString(IDS_REPORT_LIMITS),
                                   limits.Any()
                                       ? LoadString(IDS_REPORT_LIMITS_RANGE)
                                             .arg(LimitText(limits.Lower), LimitText(limits.Upper))
                                       : LoadString(IDS_REPORT_NO_LIMIT));
    const unsigned ids[] = {IDS_STAT_OUTSIDE, IDS_STAT_CP, IDS_STAT_CPK};
    for (std::size_t i = 0; i < m_capability.size(); ++i)
        report.Capability.emplace_back(LoadString(ids[i]), m_capability[i]->text());
    report.Trend = m_chartView;
    report.Histogram = m_histogram;
    report.Footer =
        LoadString(IDS_REPORT_MADE)
            .arg(QLatin1String(res::kVersionText),
                 FormatLogDateTime(LocalTimeFromEpochMs(QDateTime::currentMSecsSinceEpoch())));
    return report;
}

bool CReadingsWindow::SaveReport(const QString& path, QString* cause) {
    // The figures and the charts as they are now.
    m_chartDirty = true;
    Refresh();
    const QByteArray pdf = RunReportPdf(ReportOfRun());
    errno = 0;
    if (!pdf.isEmpty() && WriteWholeFile(path, pdf)) return true;
    if (cause != nullptr) *cause = FileFailureCause(path, errno);
    return false;
}

QString CReadingsWindow::ProposedReportPath() const {
    QString chart = ProposedChartPath();
    chart.chop(4);  // ".png"
    return chart + QStringLiteral(".pdf");
}

void CReadingsWindow::OnSaveReport() {
    QString path =
        QFileDialog::getSaveFileName(this, LoadString(IDS_SAVE_REPORT).remove(u'.'),
                                     ProposedReportPath(), LoadString(IDS_SAVE_REPORT_FILTER));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    QString cause;
    if (!SaveReport(path, &cause)) AfxMessageBox(LoadString(IDS_SAVE_REPORT_FAILED), MB_OK, cause);
}

void CReadingsWindow::ShowLog(const CReadingLog& log) {
    m_model->SetLog(log);
    // Whatever the generations say: another log's chart starts over.
    m_chartGeneration = ~quint64{0};
    m_chartDirty = true;
    m_follow->setChecked(true);
    Refresh();
}

void CReadingsWindow::ShowReviewed(std::unique_ptr<CReadingLog> log, const QString& path,
                                   const RunDescription& description) {
    // A log read with the limits in use has counted every value against them as it came;
    // counting again would be an estimate past the points the trend holds.
    if (log->Limits() != m_liveLog.Limits()) log->SetLimits(m_liveLog.Limits());
    m_reviewed = std::move(log);
    m_reviewedPath = path;
    m_reviewedDescription = description;
    m_liveGeneration = m_liveLog.Generation();
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(LoadString(IDS_REVIEW_TITLE).arg(name));
    m_reviewNote->setText(LoadString(IDS_REVIEW_STATUS).arg(QDir::toNativeSeparators(path)));
    m_reviewNote->show();
    // The review's limits are its own from here on: the fields show them, the line beneath says
    // that a change stays with the review.
    ShowLimits(m_reviewed->Limits());
    UpdateLimitSource();
    ShowLog(*m_reviewed);
}

void CReadingsWindow::ShowLive() {
    setWindowTitle(LoadString(IDS_READINGS_TITLE));
    m_reviewNote->hide();
    // The model lets go of the reviewed rows before they go.
    m_model->SetLog(m_liveLog);
    m_reviewed.reset();
    m_reviewedPath.clear();
    ShowLimits(m_liveLog.Limits());
    UpdateLimitSource();
    ShowLog(m_liveLog);
}

const CReadingLog& CReadingsWindow::Log() const { return m_reviewed ? *m_reviewed : m_liveLog; }

void CReadingsWindow::CopySelection() {
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex& row : rows) lines.append(m_model->RowText(row.row()));
    if (lines.isEmpty()) return;
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

}  // namespace lyr
