/*
 * Shows the benches of an owned CLabModel in a sortable table that a timer redraws while the
 * window is shown. CLabTableModel exposes the lab's bench list row by row, and a
 * QSortFilterProxyModel orders the rows by each column's sort key. Refresh redraws only when the
 * lab's change count moved or kAgeMs has passed: it appends new rows, repaints every cell, updates
 * the counts line and widens columns. Removing a bench, or settings that watch other benches,
 * reset the model around the lab's change. Activating a row opens that bench's Readings window,
 * one per bench name, kept in m_readings.
 */
#include "ui/lab_window.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

namespace {

// The proxy sorts by this role, which carries LabSortKey, rather than by the shown text.
constexpr int kSortRole = Qt::UserRole;

// The judgement's colour, washed out on a bench that is offline: what it read last, not now.
QVariant JudgeBrush(const LabBench& bench, qint64 nowMs) {
    // Offline, each channel moves two thirds of the way to 255, so red (255,0,0) becomes
    // (255,170,170) and green (0,255,0) becomes (170,255,170).
    QColor colour;
    switch (JudgeColorOf(JudgementOf(bench.LastJudge))) {
        case JudgeColorGreen:
            colour = kJudgeGreen;
            break;
        case JudgeColorRed:
            colour = kJudgeRed;
            break;
        case JudgeColorWhite:
            // No brush, so the cell keeps the table's own background; the ForegroundRole case
            // relies on the invalid value to leave its text colour alone too.
            return {};
    }
    if (bench.ShownState(nowMs) == BenchState::Offline)
        colour = QColor((colour.red() + 2 * 255) / 3, (colour.green() + 2 * 255) / 3,
                        (colour.blue() + 2 * 255) / 3);
    return QBrush(colour);
}

// These columns are right-aligned in data().
bool IsNumberColumn(LabColumn column) {
    return column == LabColumn::Reading || column == LabColumn::Readings ||
           column == LabColumn::Received || column == LabColumn::Yield ||
           column == LabColumn::Rate || column == LabColumn::LastMessage;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table model

CLabTableModel::CLabTableModel(const CLabModel& lab, QObject* parent)
    : QAbstractTableModel(parent), m_lab(lab), m_decimalMark(QLocale().decimalPoint()) {}

// Called after BeginReset and the lab's change: the row count is read from the changed lab before
// the view is told the reset is over.
void CLabTableModel::EndReset() {
    m_rows = static_cast<int>(m_lab.Benches().size());
    endResetModel();
}

// The time is taken once, so every cell of one redraw ages from the same instant. Rows are only
// appended here; a shrinking list goes through a reset. With 3 rows known and 5 benches, rows 3 to
// 4 are inserted, and then every cell is reported changed because ages move with time.
void CLabTableModel::Refresh() {
    m_nowMs = m_lab.Now();
    const int rows = static_cast<int>(m_lab.Benches().size());
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, kLabColumns - 1));
}

// Bounded by m_rows rather than the lab's size, so a bench added since the last Refresh stays
// hidden until its row has been inserted.
const LabBench* CLabTableModel::BenchAt(int row) const {
    return row >= 0 && row < m_rows ? m_lab.Benches()[static_cast<std::size_t>(row)].get()
                                    : nullptr;
}

int CLabTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int CLabTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLabColumns;
}

QVariant CLabTableModel::data(const QModelIndex& index, int role) const {
    const LabBench* bench = BenchAt(index.row());
    if (bench == nullptr) return {};
    const auto column = static_cast<LabColumn>(index.column());
    const bool offline = bench->ShownState(m_nowMs) == BenchState::Offline;
    switch (role) {
        case Qt::DisplayRole:
            return LabCellText(*bench, column, m_nowMs, m_decimalMark);
        case Qt::ToolTipRole:
            return LabCellTip(*bench, column, m_nowMs);
        case kSortRole:
            return LabSortKey(*bench, column, m_nowMs);
        case Qt::BackgroundRole:
            if (column == LabColumn::Reading || column == LabColumn::Judgement)
                return JudgeBrush(*bench, m_nowMs);
            return {};
        case Qt::ForegroundRole:
            // The Alert column is dark red, and also bold through FontRole.
            if (column == LabColumn::Alert) return QBrush(QColor(160, 0, 0));
            // Black on the judgement's colours, as the main window shows them.
            if ((column == LabColumn::Reading || column == LabColumn::Judgement) &&
                JudgeBrush(*bench, m_nowMs).isValid())
                return QBrush(offline ? QColor(110, 110, 110) : QColor(Qt::black));
            // Other text of an offline bench takes the palette's disabled text colour.
            if (offline) return QPalette().brush(QPalette::Disabled, QPalette::Text);
            return {};
        case Qt::FontRole:
            // A bench's name is bold while it has a run fault.
            if (column == LabColumn::Alert || (column == LabColumn::Bench && bench->RunFault)) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (IsNumberColumn(column))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

// The column's title serves as both header text and header tooltip.
QVariant CLabTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        section < 0 || section >= kLabColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return LabColumnTitle(static_cast<LabColumn>(section));
}

// ---------------------------------------------------------------------------------------------
// The window

CLabWindow::CLabWindow(PublishSettings settings, QWidget* parent, LabTuning tuning)
    : QWidget(parent, Qt::Window),
      m_lab(std::move(settings), std::move(tuning)),
      m_model(new CLabTableModel(m_lab, this)),
      m_sorted(new QSortFilterProxyModel(this)),
      m_table(new QTableView),
      m_link(new QLabel),
      m_counts(new QLabel) {
    setWindowTitle(LoadString(IDS_LAB_TITLE));
    // Closing only hides the window, so the lab connection and the Readings windows live on;
    // hideEvent stops the timer.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(kSortRole);
    // Dynamic sorting re-sorts the rows whenever a redraw changes their keys.
    m_sorted->setDynamicSortFilter(true);
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(static_cast<int>(LabColumn::Bench), Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(false);
    m_table->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setAccessibleName(LoadString(IDS_ACC_LAB_TABLE));
    m_table->setAccessibleDescription(LoadString(IDS_ACC_LAB_TABLE_DESC));
    // Enter, or a double-click (which some styles do not count as an activation).
    connect(m_table, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { OnActivated(index); });
    // Where a style counts a double-click as an activation too, OnActivated runs twice, which only
    // raises the same Readings window again.
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnActivated(index); });
    // A bench that is gone for good (a machine taken away) stays in the broker's retained
    // topics until someone clears them: the operator removes it from the table.
    auto* remove = new QAction(LoadString(IDS_LAB_REMOVE_BENCH), m_table);
    remove->setShortcut(QKeySequence::Delete);
    // Delete acts only while the table has the focus; ActionsContextMenu puts the same action in
    // the table's right-click menu.
    remove->setShortcutContext(Qt::WidgetShortcut);
    remove->setToolTip(LoadString(IDS_LAB_REMOVE_BENCH_TIP));
    connect(remove, &QAction::triggered, this, [this] { RemoveSelectedBench(); });
    m_table->addAction(remove);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link->setContentsMargins(6, 3, 6, 3);
    m_link->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_link);
    layout->addWidget(m_counts);
    layout->addWidget(m_table, 1);
    resize(1180, 600);

    m_timer.setInterval(kRedrawMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    // The lab calls back whenever its link changes; the destructor clears this so that nothing the
    // lab does while it is torn down calls into the window.
    m_lab.OnLinkChanged = [this] { UpdateLink(); };
    // A failed start leaves the error wrapped in the link line instead of the link's state.
    if (!m_lab.Start()) {
        m_link->setText(m_lab.StartError());
        m_link->setWordWrap(true);
    } else {
        UpdateLink();
    }
    // Starts the clock that forces a redraw after kAgeMs even when nothing changed.
    m_sinceRedraw.start();
}

CLabWindow::~CLabWindow() { m_lab.OnLinkChanged = nullptr; }

// While the link is away, the line turns amber with black text; otherwise it takes the default
// window and text colours.
void CLabWindow::UpdateLink() {
    m_link->setText(LabLinkText(m_lab));
    QPalette palette = m_link->palette();
    const bool away = m_lab.Link() == LabLink::Away;
    palette.setColor(QPalette::Window, away ? QColor(255, 220, 130) : QPalette().window().color());
    palette.setColor(QPalette::WindowText, away ? QColor(Qt::black) : QPalette().text().color());
    m_link->setPalette(palette);
}

// Elsewhere m_seenChanges is set to ~0ULL, so that the next call counts the lab as changed and
// redraws at once.
void CLabWindow::Refresh() {
    const bool changed = m_lab.Changes() != m_seenChanges;
    if (!changed && m_sinceRedraw.elapsed() < kAgeMs) return;
    m_seenChanges = m_lab.Changes();
    m_sinceRedraw.restart();
    m_model->Refresh();
    m_counts->setText(LabCountsText(m_lab));
    ++m_redraws;
    FitColumns();
}

// Widths are first compared in characters: m_fittedWidth holds each column's widest text seen so
// far, and a column is measured again only when that grows. For example, a column fitted at 7
// characters that now shows 9 records 9 and is resized when its pixel need exceeds the current
// section. The last column is skipped because it stretches.
void CLabWindow::FitColumns() {
    const qint64 now = m_lab.Now();
    std::array<int, kLabColumns> widest{};
    for (int c = 0; c < kLabColumns; ++c)
        widest[c] = static_cast<int>(LabColumnTitle(static_cast<LabColumn>(c)).size());
    for (const auto& bench : m_lab.Benches())
        for (int c = 0; c < kLabColumns; ++c)
            widest[c] = std::max(
                widest[c],
                static_cast<int>(LabCellText(*bench, static_cast<LabColumn>(c), now).size()));
    bool fitted = false;
    QHeaderView* header = m_table->horizontalHeader();
    for (int c = 0; c + 1 < kLabColumns; ++c) {
        // The first fit also narrows a column to its texts, unless its width was the operator's
        // (kept from the last time).
        const bool first = m_fittedWidth[c] == 0 && !m_bColumnsKept;
        if (widest[c] <= m_fittedWidth[c]) continue;
        m_fittedWidth[c] = widest[c];
        // QTableView hides the public sizeHintForColumn of its base.
        const QAbstractItemView* view = m_table;
        // The wider of the cells' hint and the header's hint, so the title fits as well as the
        // cells.
        const int need = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        if (need > header->sectionSize(c) || first) {
            header->resizeSection(c, need);
            fitted = true;
        }
    }
    // Fitting sizes every section, the last one too: it stretches to the edge again.
    if (fitted) {
        // Turning stretching off and on makes the last section fill to the edge again after its
        // neighbours were resized.
        header->setStretchLastSection(false);
        header->setStretchLastSection(true);
    }
}

// Does nothing when the settings would connect as now. When other benches are watched, the
// Readings windows are dropped and the model is reset around Restart, and the fitted widths are
// cleared so the columns fit the new benches.
void CLabWindow::ApplySettings(const PublishSettings& settings) {
    if (!m_lab.ConnectsOtherwise(settings)) return;
    const bool otherBenches = m_lab.WatchesOtherBenches(settings);
    if (otherBenches) {
        m_readings.clear();
        m_model->BeginReset();
    }
    const bool started = m_lab.Restart(settings);
    if (otherBenches) {
        m_model->EndReset();
        m_fittedWidth.fill(0);
    }
    if (started) {
        m_link->setWordWrap(false);
        UpdateLink();
    } else {
        m_link->setText(m_lab.StartError());
        m_link->setWordWrap(true);
    }
    // Forces the redraw below whatever the change count says.
    m_seenChanges = ~0ULL;
    Refresh();
}

// The bench's Readings window shows the bench's log, so it is destroyed before the lab removes the
// bench.
void CLabWindow::RemoveBench(const QString& bench) {
    if (m_lab.Find(bench) == nullptr) return;
    // Its Readings window shows the bench's log: it goes first.
    m_readings.erase(bench);
    m_model->BeginReset();
    m_lab.Remove(bench);
    m_model->EndReset();
    m_seenChanges = ~0ULL;
    Refresh();
}

void CLabWindow::RemoveSelectedBench() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // The selection is in proxy rows, which are mapped back to the model's row.
    const LabBench* bench = m_model->BenchAt(m_sorted->mapToSource(rows.first()).row());
    if (bench != nullptr) RemoveBench(QString(bench->Name));
}

// Returns before touching m_readings for an unknown name, so operator[] never leaves an empty slot
// behind. The window is built on the first open with the bench's log and is reused afterwards.
CReadingsWindow* CLabWindow::OpenReadings(const QString& bench) {
    LabBench* found = m_lab.Find(bench);
    if (found == nullptr) return nullptr;
    std::unique_ptr<CReadingsWindow>& window = m_readings[bench];
    if (!window) {
        window = std::make_unique<CReadingsWindow>(found->Log, this);
        window->setWindowTitle(
            LoadString(IDS_LAB_READINGS_TITLE).arg(ShownText(bench, kLabCellChars)));
        window->setWindowIcon(windowIcon());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.get();
}

CReadingsWindow* CLabWindow::ReadingsOf(const QString& bench) const {
    const auto it = m_readings.find(bench);
    return it == m_readings.end() ? nullptr : it->second.get();
}

void CLabWindow::OnActivated(const QModelIndex& index) {
    const LabBench* bench = m_model->BenchAt(m_sorted->mapToSource(index).row());
    if (bench != nullptr) (void)OpenReadings(bench->Name);
}

// The timer stopped while the window was hidden, so the table is redrawn at once before the timer
// starts again.
void CLabWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_seenChanges = ~0ULL;
    Refresh();
    m_timer.start();
}

void CLabWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    m_timer.stop();
}

}  // namespace lyr
