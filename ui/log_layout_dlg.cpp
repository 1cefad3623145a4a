/*
 * Shows a log's first lines split by each candidate layout so the operator can pick the right one.
 * The constructor fills a combo box with one description per candidate and calls ShowLines, which
 * redraws the table whenever the choice changes; Chosen gives the layout under the current index.
 * Headings and Describe build the operator-facing text from the string table and need no dialog.
 */
#include "ui/log_layout_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// Temperature, and any value outside the listed enumerators, gets the temperature heading.
unsigned HeadingOf(LogColumn column) {
    switch (column) {
        case LogColumn::Index:
            return IDS_COL_NUMBER;
        case LogColumn::Date:
            return IDS_COL_DATE;
        case LogColumn::Time:
            return IDS_COL_TIME_OF_DAY;
        case LogColumn::Value:
            return IDS_COL_VALUE;
        case LogColumn::Judge:
            return IDS_COL_JUDGE;
        case LogColumn::Temperature:
            break;
    }
    return IDS_COL_TEMPERATURE;
}

// Tab, and any value outside the listed enumerators, is named as the tab separator.
unsigned SeparatorName(LogSeparator separator) {
    switch (separator) {
        case LogSeparator::Comma:
            return IDS_SEPARATOR_COMMA;
        case LogSeparator::Semicolon:
            return IDS_SEPARATOR_SEMICOLON;
        case LogSeparator::Space:
            return IDS_SEPARATOR_SPACE;
        case LogSeparator::Tab:
            break;
    }
    return IDS_SEPARATOR_TAB;
}

}  // namespace

QStringList CLogLayoutDlg::Headings(const LogLayout& layout) {
    QStringList headings;
    for (const LogColumn column : LogColumns(layout.Columns))
        headings << LoadString(HeadingOf(column));
    return headings;
}

QString CLogLayoutDlg::Describe(const LogLayout& layout) {
    // The decimal comma reuses the comma separator's name; every other mark is named as the point.
    return LoadString(IDS_LAYOUT_CHOICE)
        .arg(Headings(layout).join(QStringLiteral(", ")),
             LoadString(SeparatorName(layout.Separator)),
             LoadString(layout.Decimal == LogDecimalMark::Comma ? IDS_SEPARATOR_COMMA
                                                                : IDS_DECIMAL_MARK_POINT));
}

CLogLayoutDlg::CLogLayoutDlg(const QStringList& lines, std::vector<LogLayout> candidates,
                             QWidget* parent)
    : QDialog(parent),
      m_text(lines),
      m_candidates(std::move(candidates)),
      m_choices(new QComboBox),
      m_lines(new QTableWidget) {
    // A default layout keeps Chosen's index valid when no candidate was passed.
    if (m_candidates.empty()) m_candidates.emplace_back();
    setWindowTitle(LoadString(IDS_LAYOUT_TITLE));
    auto* prompt = new QLabel(LoadString(IDS_LAYOUT_PROMPT));
    prompt->setWordWrap(true);
    auto* caption = new QLabel(LoadString(IDS_LAYOUT_COLUMNS));
    caption->setBuddy(m_choices);
    for (const LogLayout& layout : m_candidates) m_choices->addItem(Describe(layout));
    // The caption's colon, ASCII or full-width, is stripped so a screen reader does not speak it.
    m_choices->setAccessibleName(LoadString(IDS_LAYOUT_COLUMNS).remove(u':').remove(u'\uFF1A'));
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setAccessibleName(LoadString(IDS_LAYOUT_TITLE));
    // Tab leaves the table instead of walking its cells.
    m_lines->setTabKeyNavigation(false);
    m_lines->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_choices, &QComboBox::currentIndexChanged, this, [this] { ShowLines(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(caption);
    layout->addWidget(m_choices);
    layout->addWidget(m_lines, 1);
    layout->addWidget(buttons);
    resize(720, 420);
    ShowLines();
}

const LogLayout& CLogLayoutDlg::Chosen() const {
    // currentIndex is -1 only for an empty combo; clamping to 0 still picks the first candidate,
    // which always exists.
    const int at = std::max(0, m_choices->currentIndex());
    return m_candidates[static_cast<std::size_t>(at)];
}

void CLogLayoutDlg::ShowLines() {
    const LogLayout& layout = Chosen();
    const QStringList headings = Headings(layout);
    // clear drops the previous layout's items and headings before the columns are counted again.
    m_lines->clear();
    m_lines->setColumnCount(static_cast<int>(headings.size()));
    m_lines->setHorizontalHeaderLabels(headings);
    m_lines->setRowCount(static_cast<int>(m_text.size()));
    for (int row = 0; row < m_text.size(); ++row) {
        const QStringList fields = SplitLogLine(layout, m_text[row]);
        // A line this layout does not split shows whole, across its first column.
        if (fields.isEmpty()) {
            m_lines->setItem(row, 0, new QTableWidgetItem(m_text[row]));
            continue;
        }
        // Fields beyond the layout's headings are dropped: four fields under three headings show
        // only the first three.
        for (int c = 0; c < fields.size() && c < headings.size(); ++c)
            m_lines->setItem(row, c, new QTableWidgetItem(fields[c]));
    }
    // Columns fit the new contents; the stretched last column still fills any width left.
    m_lines->resizeColumnsToContents();
}

}  // namespace lyr
