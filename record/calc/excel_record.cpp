/*
 * Turns the reading on display into one spreadsheet row through CExcelLink, or sends a save to the
 * text log instead. WriteExcelRecord asks for the active cell only on a run's first reading, then
 * calls BeginRow, SetCell once per column in order, and WriteRow; any refusal returns false at
 * once, without writing the row.
 */
#include "record/calc/excel_record.h"

#include <cstddef>

namespace lyr {

bool CExcelRecordView::WriteExcelRecord(int index) {
    const LogColumns columns = RecordColumns(m_view.m_settings);
    LocalTime now;
    // The clock is read once per row, and only when a column needs it, so the Date and Time cells
    // of a row always agree.
    if (columns.NeedsClock()) now = m_view.m_clock();

    if (index == 0) {
        m_nExcelCellCount = static_cast<int>(columns.size());
        if (!m_excel.GetActiveCellPosition(m_nExcelStartColumn, m_nExcelRow)) return false;
    } else {
        // Each later reading goes one row down: a run started at row 5 writes rows 6, 7 and so on.
        ++m_nExcelRow;
    }
    if (!m_excel.BeginRow(m_nExcelStartColumn, m_nExcelRow, m_nExcelCellCount)) return false;

    // Every cell goes over as text: number, date and time conversion is the spreadsheet's own.
    for (std::size_t k = 0; k < columns.size(); ++k) {
        QString cell;
        switch (columns[k]) {
            case LogColumn::Index:
                cell = QString::number(index + 1);
                break;
            case LogColumn::Date:
                cell = FormatLogDate(now);
                break;
            case LogColumn::Time:
                cell = FormatLogTime(now);
                break;
            case LogColumn::Value:
                cell = m_view.m_strValue;
                break;
            case LogColumn::Judge:
                cell = m_view.m_strJudge;
                break;
            case LogColumn::Temperature:
                cell = m_view.m_strTemperature;
                break;
        }
        if (!m_excel.SetCell(static_cast<int>(k), cell)) return false;
    }
    return m_excel.WriteRow();
}

bool SaveRecord(int saveTarget, CRecordView& view, CExcelRecordView& sheet, int index) {
    // Any nonzero target, not only 1, chooses the spreadsheet.
    return saveTarget != 0 ? sheet.WriteExcelRecord(index) : view.WriteTextRecord(index);
}

}  // namespace lyr
