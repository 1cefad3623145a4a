// The Readings window's table of readings: its columns' widths, the copy of the selected rows,
// and the following of the newest reading as the table catches up with the log.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/readings_window/model.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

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
