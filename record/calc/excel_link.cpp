/*
 * Drives the spreadsheet for writing rows. The constructor reads the installed version and sheet
 * limits. Open attaches to a running office or starts one and picks a sheet. BeginRow, SetCell and
 * WriteRow then build one row in a safe array and assign it to a range in one call. Failures are
 * counted in m_nErrors; once it is nonzero, the row calls refuse until the next Open. The
 * destructor releases the targets and then the current objects.
 */
#include "record/calc/excel_link.h"

#include <new>

#include "record/calc/automation.h"
#include "record/calc/calc_trace.h"

namespace lyr {

// Rows are 1048576 either way; below 7.4 there are 1024 columns, from 7.4 on 16384. A failed
// probe's -1 or an unparsed 0.0 also gets 1024.
SheetLimits CalcSheetLimits(double version) {
    return version < 7.4 ? SheetLimits{1048576, 1024} : SheetLimits{1048576, 16384};
}

namespace {
// The leading decimal number of a version text: "7.4.7.2" gives 7.4, "12.0" gives 12.0.
double LeadingVersionNumber(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit()) ++end;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit()) ++end;
    }
    bool ok = false;
    const double number = QStringView(text).left(end).toDouble(&ok);
    return ok ? number : 0.0;
}
}  // namespace

// Any throw becomes false: a dispatch exception is traced, reported and counted, anything else
// traced and counted. A body returning false counts nothing by itself.
template <typename Body>
bool CExcelLink::Counted(Body&& body) {
    try {
        return body();
    } catch (const COleDispatchException& e) {
        qCDebug(lcCalc) << "failed:" << e.m_strSource << e.m_strDescription;
        ReportDispatchError(e);
        ++m_nErrors;
        return false;
    } catch (...) {
        qCDebug(lcCalc) << "failed: the call did not reach the office";
        ++m_nErrors;
        return false;
    }
}

CExcelLink::CExcelLink() { ProbeVersion(); }

// ReleaseTargets runs first and drops only targets distinct from the current objects; Release then
// skips any current object still held as a target.
CExcelLink::~CExcelLink() {
    ReleaseTargets();
    Release();
}

bool CExcelLink::ProbeVersion() {
    // Reset first, so a failed probe leaves version -1 and limits of zero, under which BeginRow
    // refuses every row above 0.
    m_dVersion = -1.0;
    m_nMaxRows = 0;
    m_nMaxColumns = 0;
    // Runs while the main window is being built: the installed application's object answers
    // from the installation, so start-up never waits for the application nor leaves one
    // running.
    COleDispatchDriver application;
    try {
        if (!application.CreateInstalledDispatch(QString::fromLatin1(kExcelProgId))) {
            application.ReleaseDispatch();
            return false;
        }
        m_dVersion = LeadingVersionNumber(GetVersionText(application));
        qCDebug(lcCalc) << "installed office version" << m_dVersion;
        const SheetLimits limits = CalcSheetLimits(m_dVersion);
        m_nMaxRows = limits.rows;
        m_nMaxColumns = limits.columns;
        application.ReleaseDispatch();
        return true;
    } catch (...) {
        // Shown nowhere, dispatch exception or not: the window is not up yet.
        ++m_nErrors;
        application.ReleaseDispatch();
        return false;
    }
}

bool CExcelLink::Open() {
    // Clears errors from an earlier failure or from the constructor's probe, so the calls that
    // refuse on errors work again.
    m_nErrors = 0;
    m_strDocumentName.clear();
    m_strSheetName.clear();
    try {
        m_pApplication = std::make_shared<COleDispatchDriver>();
    } catch (const std::bad_alloc&) {
        ++m_nErrors;
        return false;
    }
    return Counted([&] {
        CLSID clsid;
        // Refusals inside the body count themselves, since Counted counts only throws.
        if (!CLSIDFromProgID(QString::fromLatin1(kExcelProgId), clsid)) {
            qCDebug(lcCalc) << "no office installed";
            ++m_nErrors;
            return false;
        }
        // A running office is taken as it is; one is started only when none accepts.
        if (std::shared_ptr<IDispatch> running = GetActiveObject(clsid)) {
            m_pApplication->AttachDispatch(std::move(running));
        } else if (!m_pApplication->CreateDispatch(QString::fromLatin1(kExcelProgId))) {
            qCDebug(lcCalc) << "no office to write to: none running, none could be started";
            ++m_nErrors;
            return false;
        }
        // Its result is ignored: with m_nErrors zero here it tries, and a dispatch failure is
        // reported but not counted.
        ShowApplication();

        m_pWorksheet = std::make_shared<COleDispatchDriver>();
        COleDispatchDriver workbooks(m_pApplication->GetProperty(dispid::Workbooks).pdispVal());
        const std::int32_t count = workbooks.GetProperty(dispid::Count).lVal();
        // With any workbook open, the active sheet is written to. Otherwise a new workbook is
        // added, given a sheet if it has none, and its sheet 1 is activated.
        if (count != 0) {
            m_pWorksheet->AttachDispatch(
                m_pApplication->GetProperty(dispid::ActiveSheet).pdispVal());
        } else {
            COleDispatchDriver workbook(
                workbooks.InvokeHelper(dispid::Add, DISPATCH_METHOD, {COleVariant::Omitted()})
                    .pdispVal());
            COleDispatchDriver sheets(workbook.GetProperty(dispid::Sheets).pdispVal());
            if (sheets.GetProperty(dispid::Count).lVal() < 1) {
                COleDispatchDriver added(AddSheets(sheets, COleVariant::I4(1)));
                added.ReleaseDispatch();
            }
            m_pWorksheet->AttachDispatch(
                sheets.InvokeHelper(dispid::Item, DISPATCH_PROPERTYGET, {COleVariant::I2(1)})
                    .pdispVal());
            m_pWorksheet->InvokeHelper(dispid::Activate, DISPATCH_METHOD);
        }
        ReadTargetNames();
        qCDebug(lcCalc) << "writing to" << m_strDocumentName << "sheet" << m_strSheetName;
        // The local drivers release the collections and the workbook here.
        return true;
    });
}

void CExcelLink::ReadTargetNames() {
    // For the operator's eyes only: a name the application cannot give is left empty, and
    // neither shown as an error nor counted.
    try {
        // A failure after the sheet name was read keeps that name; only the document name is
        // cleared.
        m_strSheetName = m_pWorksheet->GetProperty(dispid::Name).bstrVal();
        COleDispatchDriver workbook(m_pWorksheet->GetProperty(dispid::Parent).pdispVal());
        m_strDocumentName = workbook.GetProperty(dispid::Name).bstrVal();
    } catch (...) {
        m_strDocumentName.clear();
    }
}

bool CExcelLink::ShowApplication() {
    // Refuses after any error or before Open; failures are reported but, unlike Counted, not
    // counted.
    if (m_nErrors != 0 || !m_pApplication) return false;
    try {
        m_pApplication->SetProperty(dispid::Visible, COleVariant::Bool(true));
        return true;
    } catch (const COleDispatchException& e) {
        ReportDispatchError(e);
        return false;
    } catch (...) {
        return false;
    }
}

bool CExcelLink::GetActiveCellPosition(int& column, int& row) {
    // A failing lookup must not leave the writer (it would take the program down): it fails the
    // call like a missing active cell, and counts as any failed operation does.
    return Counted([&] {
        if (!m_pApplication) return false;
        const COleVariant result = m_pApplication->GetProperty(dispid::ActiveCell);
        // No active cell gives false without counting.
        if (result.vt() == VT_EMPTY || !result.pdispVal()) return false;
        COleDispatchDriver cell(result.pdispVal());
        const QString address = GetAddressText(cell, COleVariant::I2(0), COleVariant::I2(0), 0,
                                               COleVariant::I2(0), COleVariant::I2(0));
        ParseRelativeAddress(address, row, column);
        cell.ReleaseDispatch();
        return true;
    });
}

bool CExcelLink::BeginRow(int column, int row, int width) {
    if (m_nErrors != 0 || !m_pWorksheet) return false;
    // Captured before the row check, so even a refused row leaves the targets set to the current
    // objects.
    m_pTargetApplication = m_pApplication;
    m_pTargetWorksheet = m_pWorksheet;
    // Row m_nMaxRows itself is allowed; a refusal here is no failure of the application.
    if (row > m_nMaxRows) return false;
    return Counted([&] {
        auto data = std::make_unique<COleSafeArray>();
        data->CreateTwoDim(1, width);
        m_pRowData = std::move(data);
        m_pTargetData = m_pRowData.get();
        m_nRowColumn = column;
        m_nRowNumber = row;
        m_nRowWidth = width;
        m_nRowHeight = 1;
        return true;
    });
}

bool CExcelLink::SetCell(int index, const QString& text) {
    if (m_nErrors != 0 || !m_pRowData) return false;
    return Counted([&] {
        m_pRowData->PutElement(0, index, COleVariant(text));
        return true;
    });
}

bool CExcelLink::WriteRow() {
    // Writes nothing yet returns true when the target worksheet or row data is missing or an error
    // is counted.
    const bool written = Counted([&] {
        if (m_pTargetWorksheet && m_pRowData && m_nErrors == 0) {
            const QString first = CellName(m_nRowColumn, m_nRowNumber);
            // Column 2, row 5, width 3 and height 1 span CellName(2,5) to CellName(4,5).
            const QString last =
                CellName(m_nRowColumn + m_nRowWidth - 1, m_nRowNumber + m_nRowHeight - 1);
            COleDispatchDriver range(m_pTargetWorksheet
                                         ->InvokeHelper(dispid::Range, DISPATCH_PROPERTYGET,
                                                        {COleVariant(first), COleVariant(last)})
                                         .pdispVal());
            // The whole row in one call: one lookup and one assignment in the other process.
            range.SetProperty(dispid::Value, COleVariant(*m_pRowData));
            range.ReleaseDispatch();
        }
        return true;
    });
    // Runs whatever the write did: the row data always goes, and the targets are cleared only
    // while still equal to the current objects, so the next BeginRow captures them anew.
    if (m_pTargetData == m_pRowData.get()) m_pTargetData = nullptr;
    m_pRowData.reset();
    if (m_pTargetWorksheet == m_pWorksheet) m_pTargetWorksheet.reset();
    if (m_pTargetApplication == m_pApplication) m_pTargetApplication.reset();
    return written;
}

bool CExcelLink::Release() {
    return Counted([&] {
        // An object that is also the current target gets no ReleaseDispatch here; it is only
        // reset.
        if (m_pWorksheet && m_pWorksheet != m_pTargetWorksheet) m_pWorksheet->ReleaseDispatch();
        if (m_pApplication && m_pApplication != m_pTargetApplication) {
            m_pApplication->ReleaseDispatch();
        }
        m_pWorksheet.reset();
        m_pApplication.reset();
        return true;
    });
}

bool CExcelLink::ReleaseTargets() {
    return Counted([&] {
        // Only targets differing from the current objects are released and cleared; equal ones are
        // left for Release.
        if (m_pTargetWorksheet && m_pTargetWorksheet != m_pWorksheet) {
            m_pTargetWorksheet->ReleaseDispatch();
            m_pTargetWorksheet.reset();
        }
        if (m_pTargetApplication && m_pTargetApplication != m_pApplication) {
            m_pTargetApplication->ReleaseDispatch();
            m_pTargetApplication.reset();
        }
        return true;
    });
}

}  // namespace lyr
