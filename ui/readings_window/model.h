#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "readings/reading_log.h"

namespace lyr {

// The rows of a reading log as a table. The model tells its views only what changed since the
// last Sync: rows added at the end while the log grows, and, once the log holds its capacity and
// drops its oldest row for each new one, the same row count with every row moved up.
class CReadingsModel final : public QAbstractTableModel {
  public:
    enum Column { ColNumber, ColTime, ColValue, ColJudge, ColTemperature, ColSaved, ColCount };

    explicit CReadingsModel(const CReadingLog& log, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    // Shows `log` from now on (the window's reviewed log, or the live one again): the views
    // start over.
    void SetLog(const CReadingLog& log);
    // Catches up with the log; returns how many rows moved up out of the top (0 while growing).
    int Sync();
    // The row's cells as the table shows them, joined by tabs.
    [[nodiscard]] QString RowText(int row) const;

  private:
    [[nodiscard]] const LoggedReading& Row(int row) const;

    const CReadingLog* m_log;  // never null
    quint64 m_generation = 0;
    quint64 m_first = 0;  // log position of row 0
    int m_rows = 0;
    quint64 m_total = 0;  // the log's total at the last Sync
};

// The decimal mark of the window's language; the log and the meter keep the point.
[[nodiscard]] QString DecimalMark();
// `text` with its decimal point written as `mark`.
[[nodiscard]] QString Localized(QString text, const QString& mark);

}  // namespace lyr
