#include "ui/readings_window/model.h"

#include <algorithm>
#include <climits>

#include <QBrush>
#include <QLocale>
#include <QStringList>

#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"

namespace lyr {

namespace {

// The log's date and time, to the millisecond: readings can come faster than one a second.
// `ms` is never before the epoch: its milliseconds are those of the local time too.
QString RowTime(qint64 ms) {
    return FormatLogDateTime(LocalTimeFromEpochMs(ms)) +
           QString::asprintf(".%03d", static_cast<int>(ms % 1000));
}

}  // namespace

// The decimal mark of the window's language; the log and the meter keep the point.
QString DecimalMark() { return QLocale().decimalPoint(); }

QString Localized(QString text, const QString& mark) {
    if (mark != u".") text.replace(u'.', mark);
    return text;
}

// ---------------------------------------------------------------------------------------------
// The table model

CReadingsModel::CReadingsModel(const CReadingLog& log, QObject* parent)
    : QAbstractTableModel(parent), m_log(&log) {}

int CReadingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int CReadingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

const LoggedReading& CReadingsModel::Row(int row) const {
    return m_log->Rows().At(m_first + static_cast<quint64>(row));
}

QVariant CReadingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) return {};
    const LoggedReading& r = Row(index.row());
    if (role == Qt::BackgroundRole && index.column() == ColJudge) {
        switch (JudgeColorOf(r.Judgement)) {
            case JudgeColorGreen:
                return QBrush(kJudgeGreen);
            case JudgeColorRed:
                return QBrush(kJudgeRed);
            case JudgeColorWhite:
                break;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() != ColSaved)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case ColNumber:
            return r.Captured ? QString::number(r.Number) : QString();
        case ColTime:
            return RowTime(m_log->StartMs() + r.ElapsedMs());
        case ColValue:
            return Localized(r.ValueText(), DecimalMark());
        case ColJudge:
            return r.JudgeText();
        case ColTemperature:
            return Localized(r.TemperatureText(), DecimalMark());
        case ColSaved:
            return LoadString(r.Captured ? IDS_ROW_CAPTURED : IDS_ROW_SHOWN);
        default:
            return {};
    }
}

QVariant CReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static constexpr unsigned kHeaders[ColCount] = {IDS_COL_NUMBER,      IDS_COL_TIME,
                                                    IDS_COL_VALUE,       IDS_COL_JUDGE,
                                                    IDS_COL_TEMPERATURE, IDS_COL_SAVED};
    if (section < 0 || section >= ColCount) return {};
    return LoadString(kHeaders[section]);
}

void CReadingsModel::SetLog(const CReadingLog& log) {
    beginResetModel();
    m_log = &log;
    m_generation = log.Generation();
    m_first = log.Rows().First();
    m_rows = static_cast<int>(log.Rows().Size());
    m_total = log.Rows().Total();
    endResetModel();
}

int CReadingsModel::Sync() {
    const CReadingRing<LoggedReading>& rows = m_log->Rows();
    if (m_generation != m_log->Generation()) {
        beginResetModel();
        m_generation = m_log->Generation();
        m_first = rows.First();
        m_rows = static_cast<int>(rows.Size());
        m_total = rows.Total();
        endResetModel();
        return 0;
    }
    const int size = static_cast<int>(rows.Size());
    int moved = 0;
    if (size > m_rows) {
        beginInsertRows({}, m_rows, size - 1);
        m_rows = size;
        endInsertRows();
    }
    if (rows.First() != m_first) {
        // Full: as many rows left the top as came in at the bottom. The row count stays; every
        // row now shows the reading that was `moved` rows below it.
        moved = static_cast<int>(std::min<quint64>(rows.First() - m_first, INT_MAX));
        m_first = rows.First();
        if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, ColCount - 1));
    } else if (rows.Total() == m_total && m_rows > 0) {
        // Nothing new, but the Capture button may have marked the last reading captured.
        emit dataChanged(index(m_rows - 1, 0), index(m_rows - 1, ColCount - 1));
    }
    m_total = rows.Total();
    return moved;
}

QString CReadingsModel::RowText(int row) const {
    QStringList cells;
    for (int c = 0; c < ColCount; ++c)
        cells.append(data(index(row, c), Qt::DisplayRole).toString());
    return cells.join(u'\t');
}

}  // namespace lyr
