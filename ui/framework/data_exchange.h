#pragma once

#include <QString>

class QWidget;

namespace lyr {

class CDialog;

// One run of the dialog data exchange: members to controls (m_bSaveAndValidate false) or controls
// to members with validation (true). A DDX_ or DDV_ helper that finds input it cannot take shows
// its prompt and calls Fail(), which ends the exchange at that field: the members not yet
// exchanged keep their values and the focus goes to the failing control.
class CDataExchange {
  public:
    CDataExchange(CDialog* dlg, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}

    // The control `id`, remembered as the one to focus should the exchange fail.
    QWidget* PrepareCtrl(int id);
    // The same for an edit: on failure its whole text is also selected.
    QWidget* PrepareEditCtrl(int id);
    // Ends the exchange (throws; UpdateData catches it and returns false).
    [[noreturn]] void Fail();

    const bool m_bSaveAndValidate;
    CDialog* const m_pDlgWnd;

  private:
    QWidget* m_pLastCtrl = nullptr;
    bool m_bEditLastControl = false;
};

// Text of any control: edit, static, button, group box, combo box (its current text).
void DDX_Text(CDataExchange* pDX, int id, QString& value);
// Integers read like scanf's %d: leading blanks skipped, reading stops at the first character
// that is not a digit; "Please enter an integer." when no number starts the text.
void DDX_Text(CDataExchange* pDX, int id, int& value);
// As above without a sign: "Please enter a positive integer." when no digit starts the text.
void DDX_Text(CDataExchange* pDX, int id, unsigned& value);
// Written with 15 significant digits; read back only when the whole text (blanks around it
// aside) is one finite number, else "Please enter a number.".
void DDX_Text(CDataExchange* pDX, int id, double& value);
// The position of the checked button in the radio group that starts at `firstId`; -1 when none
// is checked. Writing -1 (or a position past the group) unchecks them all.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
// A check box: 1 ticked, 0 empty.
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, bool& value);
// The selected position of a combo box; -1 when none. An index out of range clears the
// selection.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// The selected row of a list box; -1 when none.
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
// Range checks, when reading back only: "Please enter an integer between %1 and %2.".
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minValue, unsigned maxValue);

}  // namespace lyr
