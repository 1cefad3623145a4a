/*
 * Runs CDialog: its life cycle, message and command dispatch, timers, key filtering, control
 * accessors and menu bar. DoModal calls InitDialog once, runs exec unless EndDialog already ran,
 * then calls DestroyWindow; EndDialog stores the result that DoModal returns. Messages go through
 * one dispatcher into m_messageMap, and commands go through OnCommand into m_commandMap, keyed by
 * id and notification code. Timers keep a map from the dialog's own ids to Qt's. The control
 * accessors walk m_controlList and m_controlTemplates together; the entries at the same index are
 * one control and its template.
 */
#include "ui/framework/dialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/framework/control_text.h"

// The dialog itself: its life cycle, commands, posted and sent messages, timers, keys, the
// controls' accessors and the menu bar. The controls are made in dialog_builder.cpp, the data
// exchange is in data_exchange.cpp.

namespace lyr {

namespace {

// Windows never runs a window timer faster than this.
constexpr unsigned kUserTimerMinimum = 10;

}  // namespace

namespace {
// Set by SetEndingSession and never cleared here, so once set it stays set for the rest of the
// run.
bool g_bEndingSession = false;  // user-interface thread only
}  // namespace

void SetEndingSession() { g_bEndingSession = true; }

bool IsEndingSession() { return g_bEndingSession; }

// ---------------------------------------------------------------------------------------------
// Posted and sent messages

void CDialog::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                          std::shared_ptr<const MessagePayload> payload) {
    PostMessageEvent(this, message, wParam, lParam, std::move(payload));
}

LRESULT CDialog::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    // The send is handed the same dispatcher as posted messages, so both end in DispatchMessage
    // and the message map.
    return SendMessageEvent(this, message, wParam, lParam, Dispatcher());
}

MessageDispatch CDialog::Dispatcher() {
    // The lambda captures the raw this, so it must not be invoked after the dialog is gone.
    return [this](unsigned message, WPARAM wParam, LPARAM lParam, const MessagePayload* payload) {
        return DispatchMessage(message, wParam, lParam, payload);
    };
}

LRESULT CDialog::DispatchMessage(unsigned message, WPARAM wParam, LPARAM lParam,
                                 const MessagePayload* payload) {
    auto it = m_messageMap.find(message);
    // An unregistered message is answered with 0.
    if (it == m_messageMap.end()) return 0;
    // Saved and restored around the handler. A message handled in a nested loop inside another
    // handler (a message box, for instance) therefore leaves the outer handler's payload in place
    // when it returns.
    const MessagePayload* outer = m_pCurrentPayload;
    m_pCurrentPayload = payload;
    const LRESULT result = it->second(wParam, lParam);
    m_pCurrentPayload = outer;
    return result;
}

// A message event is handled by the dispatcher; any other event falls through to QDialog.
bool CDialog::event(QEvent* e) { return DeliverMessageEvent(e, Dispatcher()) || QDialog::event(e); }

void CDialog::OnMessage(unsigned message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    // One handler per message: registering again replaces the earlier one.
    m_messageMap[message] = std::move(handler);
}

CDialog::~CDialog() {
    // DestroyWindow empties m_timers, so this only kills timers of a dialog that was never
    // destroyed.
    for (const auto& [id, qtId] : m_timers) killTimer(qtId);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void CDialog::InitDialog() {
    // Guards both DoModal and Create, so OnInitDialog runs at most once per dialog.
    if (m_bInitialised) return;
    m_bInitialised = true;
    // Reset before OnInitDialog so that DoModal can tell whether EndDialog was called inside it.
    m_nModalResult = -1;
    const bool focusFirst = OnInitDialog();
    // After OnInitDialog: the labels that name controls show their run-time captions by now.
    ApplyAccessibility();
    if (focusFirst) FocusFirstTabStop();
}

void CDialog::FocusFirstTabStop() {
    for (QWidget* w : m_tabChain) {
        // Picks the first control in TAB order that accepts tab focus, is enabled and has not been
        // hidden.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            GotoDlgCtrl(w);
            return;
        }
    }
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

bool CDialog::Create() {
    // A second Create neither reinitialises nor shows again, yet still reports success.
    if (m_bInitialised) return true;
    InitDialog();
    show();
    return true;
}

int CDialog::DoModal() {
    if (IsEndingSession()) {
        // During session end the dialog is neither initialised nor shown; the caller just sees
        // IDCANCEL.
        m_nModalResult = IDCANCEL;
        return m_nModalResult;
    }
    InitDialog();
    m_bInModalLoop = true;
    // EndDialog changed the result away from -1, so exec is skipped and the dialog never appears.
    if (m_nModalResult == -1) {
        // EndDialog inside OnInitDialog ends the dialog before it is shown.
        exec();
    }
    m_bInModalLoop = false;
    // Runs after the loop whatever the result, so OnDestroy always follows a DoModal.
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    // Stored before done ends exec. DoModal returns this member, not exec's return value.
    m_nModalResult = result;
    QDialog::done(result);
}

bool CDialog::DestroyWindow() {
    // A second call returns false without running OnDestroy again.
    if (m_bDestroyed) return false;
    m_bDestroyed = true;
    // Timers are killed before OnDestroy, so no OnTimer can arrive during or after teardown.
    for (const auto& [id, qtId] : m_timers) killTimer(qtId);
    m_timers.clear();
    OnDestroy();
    hide();
    return true;
}

void CDialog::OnOK() {
    // A failed read-back keeps the dialog open with the focus on the bad field.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Routed as a command, so a handler registered for IDCANCEL also governs the close box.
void CDialog::OnClose() { SendCommand(IDCANCEL, BN_CLICKED); }

void CDialog::closeEvent(QCloseEvent* e) {
    // Whether the window really goes is OnClose's decision (it ends the dialog, or refuses).
    e->ignore();
    OnClose();
}

// ESC and Qt's accept both become commands, so registered IDOK/IDCANCEL handlers take precedence
// over OnOK/OnCancel.
void CDialog::reject() { SendCommand(IDCANCEL, BN_CLICKED); }

void CDialog::accept() { SendCommand(IDOK, BN_CLICKED); }

// ---------------------------------------------------------------------------------------------
// Commands, timers, keys

void CDialog::SendCommand(int id, unsigned code) { OnCommand(id, code); }

bool CDialog::OnCommand(int id, unsigned code) {
    // A registered handler wins: one registered for IDOK replaces OnOK entirely, including its
    // validation.
    auto it = m_commandMap.find({id, code});
    if (it != m_commandMap.end()) {
        it->second();
        return true;
    }
    if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return true;
    }
    if (code == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::OnBnClicked(int id, std::function<void()> handler) {
    m_commandMap[{id, BN_CLICKED}] = std::move(handler);
}

void CDialog::OnSelChange(int id, std::function<void()> handler) {
    // CBN_SELCHANGE and LBN_SELCHANGE are both 1, so this also registers a list box's selection
    // change.
    m_commandMap[{id, CBN_SELCHANGE}] = std::move(handler);
}

void CDialog::OnCommandId(int id, unsigned code, std::function<void()> handler) {
    m_commandMap[{id, code}] = std::move(handler);
}

bool CDialog::SetTimer(unsigned id, unsigned milliseconds) {
    // Any running timer with this id is stopped first, so SetTimer replaces rather than adds.
    KillTimer(id);
    const int qtId =
        startTimer(static_cast<int>(std::max(milliseconds, kUserTimerMinimum)), Qt::PreciseTimer);
    // startTimer gives 0 on failure; the id then stays unregistered, and its old timer is already
    // gone.
    if (qtId == 0) return false;
    m_timers[id] = qtId;
    return true;
}

bool CDialog::KillTimer(unsigned id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    killTimer(it->second);
    m_timers.erase(it);
    return true;
}

void CDialog::timerEvent(QTimerEvent* e) {
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == e->timerId()) {
            OnTimer(id);
            return;
        }
    }
    // A Qt timer not in m_timers is not ours and goes to QDialog.
    QDialog::timerEvent(e);
}

bool CDialog::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses on this dialog's own window, itself or a child, reach PreTranslateMessage;
    // true swallows the key.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (PreTranslateMessage(static_cast<QKeyEvent*>(e))) return true;
    }
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* CDialog::GetDlgItem(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

const res::DialogControl* CDialog::TemplateControl(int id) const {
    // Linear search; with a repeated id, the first control in template order is returned.
    for (const res::DialogControl* c : m_controlTemplates)
        if (c->id == id) return c;
    return nullptr;
}

QList<QAbstractButton*> CDialog::RadioGroup(int firstId) const {
    // The radio buttons from `firstId` on, up to the first control that is no radio button or
    // starts a group of its own.
    QList<QAbstractButton*> buttons;
    bool collecting = false;
    // The two lists are read at the same index, so they must stay the same length and order.
    for (int i = 0; i < m_controlList.size(); ++i) {
        const res::DialogControl* c = m_controlTemplates[i];
        if (!collecting) {
            // The start button is taken even when it carries CS_GROUP. Radios A(CS_GROUP), B, C
            // followed by a static give {A, B, C}; a radio with CS_GROUP after C would also end
            // the group.
            collecting = c->id == firstId && c->kind == res::ControlKind::RadioButton;
        } else if ((c->style & res::CS_GROUP) || c->kind != res::ControlKind::RadioButton) {
            break;
        }
        // The cast relies on every RadioButton template having been built as a QAbstractButton.
        if (collecting) buttons.append(static_cast<QAbstractButton*>(m_controlList[i]));
    }
    return buttons;
}

QPushButton* CDialog::GetButton(int id) const { return GetDlgItemAs<QPushButton>(id); }
QRadioButton* CDialog::GetRadio(int id) const { return GetDlgItemAs<QRadioButton>(id); }
QCheckBox* CDialog::GetCheckBox(int id) const { return GetDlgItemAs<QCheckBox>(id); }
QLineEdit* CDialog::GetEdit(int id) const { return GetDlgItemAs<QLineEdit>(id); }
QComboBox* CDialog::GetComboBox(int id) const { return GetDlgItemAs<QComboBox>(id); }
QListWidget* CDialog::GetListBox(int id) const { return GetDlgItemAs<QListWidget>(id); }
QLabel* CDialog::GetStatic(int id) const { return GetDlgItemAs<QLabel>(id); }
QGroupBox* CDialog::GetGroupBox(int id) const { return GetDlgItemAs<QGroupBox>(id); }

void CDialog::SetDlgItemText(int id, const QString& text) {
    // Colours are refreshed even when the id is unknown.
    if (QWidget* w = GetDlgItem(id)) SetTextOf(w, text);
    RefreshCtlColors();
}

void CDialog::SetDlgItemCaptions(std::span<const ControlCaption> captions) {
    for (const ControlCaption& caption : captions)
        SetDlgItemText(caption.control, LoadString(caption.string));
}

QString CDialog::GetDlgItemText(int id) const {
    const QWidget* w = GetDlgItem(id);
    // An unknown id reads as an empty string.
    return w != nullptr ? TextOf(w) : QString();
}

void CDialog::EnableDlgItem(int id, bool enable) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CDialog::CheckDlgButton(int id, int check) {
    if (auto* b = GetDlgItemAs<QAbstractButton>(id)) b->setChecked(check != 0);
}

int CDialog::IsDlgButtonChecked(int id) const {
    const auto* b = GetDlgItemAs<QAbstractButton>(id);
    // An unknown id or a control that is not a button reads as 0.
    return b != nullptr && b->isChecked() ? 1 : 0;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    bool inRange = false;
    // Walks from the control with firstId to the one with lastId inclusive; every button in that
    // span counts, check boxes too. With no firstId nothing changes; with no lastId it runs to the
    // end.
    for (int i = 0; i < m_controlList.size(); ++i) {
        const int id = m_controlTemplates[i]->id;
        if (id == firstId) inRange = true;
        if (inRange) {
            if (auto* b = qobject_cast<QAbstractButton*>(m_controlList[i])) {
                QButtonGroup* group = b->group();
                // An exclusive group would refuse to uncheck its checked button, so exclusivity is
                // off while the state is set.
                if (group != nullptr) group->setExclusive(false);
                b->setChecked(id == checkId);
                if (group != nullptr) group->setExclusive(true);
            }
        }
        if (id == lastId) break;
    }
}

void CDialog::GotoDlgCtrl(QWidget* control) {
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void CDialog::RefreshCtlColors() {
    for (int i = 0; i < m_controlList.size(); ++i) {
        QWidget* w = m_controlList[i];
        const std::optional<QColor> color = OnCtlColor(m_controlTemplates[i]->id);
        // A control with no colour that never had one is skipped; there is nothing to undo.
        if (!color && !w->autoFillBackground()) continue;
        QPalette pal = w->palette();
        if (color) {
            pal.setColor(QPalette::Window, *color);
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        } else {
            // A control that lost its colour gets a default palette and stops filling its
            // background.
            w->setPalette(QPalette());
            w->setAutoFillBackground(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Menu bar

QAction* CDialog::GetMenuItem(int position) const {
    if (m_pMenuBar == nullptr) return nullptr;
    const QList<QAction*> actions = m_pMenuBar->actions();
    // A position outside the bar, or a missing menu bar, gives nullptr.
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

QAction* CDialog::FindMenuItem(unsigned command) const {
    if (m_pMenuBar == nullptr) return nullptr;
    for (QAction* a : m_pMenuBar->actions())
        if (a->data().toUInt() == command) return a;
    return nullptr;
}

void CDialog::ModifyMenuItem(int position, unsigned command, const QString& text) {
    if (QAction* a = GetMenuItem(position)) {
        // The same QAction is kept; only its command and text change, so its enabled state carries
        // over.
        a->setData(command);
        a->setText(text);
    }
}

void CDialog::EnableMenuItem(unsigned command, bool enable) {
    // An unknown command is ignored.
    if (QAction* a = FindMenuItem(command)) a->setEnabled(enable);
}

}  // namespace lyr
