/*
 * Runs the dialog data exchange and its DDX_ and DDV_ helpers. UpdateData makes one CDataExchange
 * and hands it to DoDataExchange, which calls the helpers in the dialog's order. Each helper first
 * marks its control with PrepareCtrl or PrepareEditCtrl, then reads the control into the member or
 * writes the member into the control. A helper that refuses the input shows a prompt and calls
 * Fail. Fail's exception unwinds out of DoDataExchange into UpdateData, so the later helpers never
 * run.
 */
#include "ui/framework/data_exchange.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "platform/message_box.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/framework/control_text.h"
#include "ui/framework/dialog.h"

namespace lyr {

namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

// Loads the string-table text `id` and shows it in an OK box with the exclamation icon.
void ShowPrompt(unsigned id) { AfxMessageBox(LoadString(id), MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog data exchange

bool CDialog::UpdateData(bool saveAndValidate) {
    // The exchange lives only for this call, so its last-control state never carries over from one
    // UpdateData to the next.
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    // Only a write pass repaints the control backgrounds; a read pass leaves them as they are.
    if (!saveAndValidate) RefreshCtlColors();
    return true;
}

QWidget* CDataExchange::PrepareCtrl(int id) {
    QWidget* w = m_pDlgWnd->GetDlgItem(id);
    // The assertion acts in debug builds only; elsewhere a missing id gives nullptr here.
    Q_ASSERT_X(w != nullptr, "CDataExchange", "no control with this id in the template");
    m_pLastCtrl = w;
    // Cleared on every control, so a check box that follows an edit does not get the edit's
    // select-all on failure.
    m_bEditLastControl = false;
    return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
    QWidget* w = PrepareCtrl(id);
    m_bEditLastControl = true;
    return w;
}

void CDataExchange::Fail() {
    // The focus moves only on a read pass and only once some control has been prepared.
    if (m_bSaveAndValidate && m_pLastCtrl != nullptr) {
        m_pLastCtrl->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl)
            if (auto* edit = qobject_cast<QLineEdit*>(m_pLastCtrl)) edit->selectAll();
    }
    // There is no return: the throw skips every remaining DDX_/DDV_ call of DoDataExchange.
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int id, QString& value) {
    QWidget* w = pDX->PrepareEditCtrl(id);
    if (w == nullptr) return;
    if (pDX->m_bSaveAndValidate)
        value = TextOf(w);
    else
        SetTextOf(w, value);
}

namespace {

// Reads a decimal integer as scanf does: blanks skipped, an optional sign (when `allowSign`),
// then digits up to the first other character. Out-of-range values are refused.
bool ParseInteger(const QString& text, bool allowSign, long long minValue, long long maxValue,
                  long long& out) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (allowSign && i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // At least one digit must follow the blanks and sign, so "", "  " and "-" are refused, while
    // "12abc" reads as 12.
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return false;
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // The check stops the loop before v * 10 could overflow. It allows one past maxValue so
        // that "-2147483648" for an int reaches 2147483648 and is accepted after negation;
        // "2147483648" is refused at the range check.
        if (v > maxValue + 1LL) return false;
    }
    // The sign is applied after the digits, and only then is the range of the type checked.
    if (negative) v = -v;
    if (v < minValue || v > maxValue) return false;
    out = v;
    return true;
}

// DDX_Text of an integer type; `prompt` is shown when the text holds none in its range. An
// unsigned member refuses a minus sign rather than wrapping it around to a huge count.
template <typename Integer>
void ExchangeInteger(CDataExchange* pDX, int id, Integer& value, unsigned prompt) {
    QWidget* w = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // For unsigned, no sign is allowed and the minimum is 0, so "-5" and "+5" both fail at the
        // first-digit test.
        if (!ParseInteger(TextOf(w), std::is_signed_v<Integer>, std::numeric_limits<Integer>::min(),
                          std::numeric_limits<Integer>::max(), v)) {
            ShowPrompt(prompt);
            pDX->Fail();
        }
        // Reached only after a successful parse, since Fail never returns; v lies in the range of
        // Integer, so the cast keeps its value.
        value = static_cast<Integer>(v);
    } else {
        SetTextOf(w, QString::number(value));
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    ExchangeInteger(pDX, id, value, IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int id, unsigned& value) {
    ExchangeInteger(pDX, id, value, IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    QWidget* w = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        bool ok = false;
        const double v = TextOf(w).trimmed().toDouble(&ok);
        // "nan" and "inf" are refused: no member of a dialog means them, and every range check
        // downstream would let them through.
        if (!ok || !std::isfinite(v)) {
            ShowPrompt(IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = v;
    } else {
        // 15 significant digits in 'g' form: 0.1 is written "0.1", not the full binary expansion.
        SetTextOf(w, QString::number(value, 'g', 15));
    }
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& value) {
    // Prepared only so that a later DDV failure focuses the group's first button.
    pDX->PrepareCtrl(firstId);
    const QList<QAbstractButton*> buttons = pDX->m_pDlgWnd->RadioGroup(firstId);
    if (pDX->m_bSaveAndValidate) {
        // When several buttons are checked, the last one in the group wins, because the loop does
        // not break.
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) value = i;
    } else {
        // An exclusive group refuses to uncheck its last checked button; a value outside the
        // group unchecks them all, as on Windows.
        QButtonGroup* group = buttons.isEmpty() ? nullptr : buttons.first()->group();
        if (group != nullptr) group->setExclusive(false);
        for (int i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == value);
        if (group != nullptr) group->setExclusive(true);
    }
}

// A control that is not a button leaves the member untouched in both directions.
void DDX_Check(CDataExchange* pDX, int id, int& value) {
    auto* b = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (b == nullptr) return;
    if (pDX->m_bSaveAndValidate)
        value = b->isChecked() ? 1 : 0;
    else
        b->setChecked(value != 0);
}

void DDX_Check(CDataExchange* pDX, int id, bool& value) {
    // On a write pass v is unchanged, so value is assigned back its own value.
    int v = value ? 1 : 0;
    DDX_Check(pDX, id, v);
    value = v != 0;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr) return;
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (list == nullptr) return;
    // currentRow is -1 when the list has no current row.
    if (pDX->m_bSaveAndValidate)
        index = list->currentRow();
    else
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
    // Write passes never validate; a read pass checks both bounds inclusively.
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    AfxMessageBox(LoadString(IDP_PARSE_INT_RANGE).arg(minValue).arg(maxValue),
                  MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Same prompt text as the int version, with unsigned bounds filled in.
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minValue, unsigned maxValue) {
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    AfxMessageBox(LoadString(IDP_PARSE_INT_RANGE).arg(minValue).arg(maxValue),
                  MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

}  // namespace lyr
