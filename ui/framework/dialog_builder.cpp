#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "res/resource.h"
#include "res/string_table.h"
#include "res/translation.h"
#include "ui/framework/control_text.h"
#include "ui/framework/dialog.h"

// The template builder: a CDialog's window, menu bar and controls made from its dialog template,
// placed in dialog units converted through the dialog font, with the template's radio groups,
// tab order and accessibility table.

namespace lyr {

namespace {

// Windows' MulDiv with rounding, as dialog units are converted.
int MulDiv(int number, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}  // namespace

QString TextOf(const QWidget* w) {
    if (const auto* s = dynamic_cast<const CEllipsisStatic*>(w)) return s->FullText();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (const auto* lb = qobject_cast<const QListWidget*>(w))
        return lb->currentItem() != nullptr ? lb->currentItem()->text() : QString();
    return {};
}

void SetTextOf(QWidget* w, const QString& text) {
    if (auto* s = dynamic_cast<CEllipsisStatic*>(w)) {
        s->SetFullText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text) e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = c->findText(text);
        if (i >= 0) c->setCurrentIndex(i);
    }
}

QIcon ProgramIcon() {
    // Every size the build compiled in (res/CMakeLists.txt), each file named after its size.
    QIcon icon;
    const QDir icons(QStringLiteral(":/lyrlogger"));
    for (const QString& name : icons.entryList({QStringLiteral("lyrlogger-*.png")}, QDir::Files)) {
        const int size = name.section(u'-', 1).section(u'.', 0, 0).toInt();
        icon.addFile(icons.filePath(name), QSize(size, size));
    }
    return icon;
}

// ---------------------------------------------------------------------------------------------
// Construction from the template

CDialog::CDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate) {
    Qt::WindowFlags flags = (m_template.style & res::DS_APPWINDOW) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (m_template.style & res::DS_SYSMENU) flags |= Qt::WindowSystemMenuHint;
    if (m_template.style & res::DS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (m_template.style & res::DS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(res::TemplateText(m_template.title));
    setWindowIcon(ProgramIcon());
    setFont(DialogFont(m_template));

    // Base units as Windows takes them from the dialog font: the average width of the 52 letters
    // (rounded) and the character height.
    const QFontMetrics fm(font());
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = fm.ascent() + fm.descent();

    if (m_template.menuId != 0) BuildMenu(m_template.menuId);
    BuildControls();
    installEventFilter(this);  // keys that reach the dialog itself go through PreTranslateMessage

    const QRect client = DialogUnitsToPixels(0, 0, m_template.cx, m_template.cy);
    setFixedSize(client.width(), client.height() + m_menuHeight);
}

QFont CDialog::MakeFont(const QString& face, int pointSize, int weight) {
    QFont f;
    // Faces of the Windows layouts are rarely installed here: the first installed one of the list
    // is taken, and fontconfig's sans-serif when none is.
    QStringList families;
    if (QFontDatabase::hasFamily(face)) families << face;
    // Japanese texts take their glyphs from a CJK face (fonts-noto-cjk): named, so that Han
    // characters are drawn in their Japanese forms rather than whatever fontconfig picks.
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Noto Sans CJK JP")
             << QStringLiteral("sans-serif");
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QFont CDialog::DialogFont(const res::DialogTemplate& dialogTemplate) {
    return MakeFont(QString::fromUtf8(dialogTemplate.fontName), dialogTemplate.fontPointSize);
}

QRect CDialog::DialogUnitsToPixels(int x, int y, int cx, int cy) const {
    return QRect(MulDiv(x, m_baseX, 4), MulDiv(y, m_baseY, 8) + m_menuHeight,
                 MulDiv(cx, m_baseX, 4), MulDiv(cy, m_baseY, 8));
}

void CDialog::BuildMenu(unsigned menuId) {
    const res::MenuTemplate* menu = res::FindMenuTemplate(menuId);
    if (menu == nullptr) return;
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setNativeMenuBar(false);
    for (const res::MenuItem& item : menu->items) {
        QAction* action = m_pMenuBar->addAction(res::TemplateText(item.text));
        const unsigned command = item.command;
        action->setData(command);
        connect(action, &QAction::triggered, this, [this, action] {
            SendCommand(static_cast<int>(action->data().toUInt()), BN_CLICKED);
        });
    }
    m_menuHeight = m_pMenuBar->sizeHint().height();
    m_pMenuBar->setGeometry(0, 0, MulDiv(m_template.cx, m_baseX, 4), m_menuHeight);
}

namespace {

// A static: plain (wrapping at word breaks) or of the end-ellipsis style, aligned as the
// template says.
QLabel* MakeStatic(QWidget* parent, const res::DialogControl& c, const QString& text) {
    const bool ellipsis = (c.style & res::CS_ENDELLIPSIS) != 0;
    QLabel* label = nullptr;
    if (ellipsis) {
        auto* s = new CEllipsisStatic(parent);
        s->SetFullText(text);
        label = s;
    } else {
        label = new QLabel(text, parent);
    }
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (c.style & res::CS_CENTER) align = (align & ~Qt::AlignLeft) | Qt::AlignHCenter;
    if (c.style & res::CS_RIGHT) align = (align & ~Qt::AlignLeft) | Qt::AlignRight;
    if (c.style & res::CS_VCENTER)
        align = (align & ~Qt::AlignTop) | Qt::AlignVCenter;
    else if (!ellipsis)
        label->setWordWrap(true);  // a plain static wraps at word breaks
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QComboBox* MakeComboBox(CDialog* dlg, const res::DialogControl& c, Qt::FocusPolicy focus) {
    auto* combo = new QComboBox(dlg);
    combo->setEditable(false);
    for (const char* item : c.items) combo->addItem(res::TemplateText(item));
    combo->setCurrentIndex(-1);  // a list starts without a selection
    combo->setFocusPolicy(focus);
    // Only the operator's choice is a selection change; a selection set by code is not.
    QObject::connect(combo, &QComboBox::activated, dlg,
                     [dlg, id = c.id] { dlg->SendCommand(id, CBN_SELCHANGE); });
    return combo;
}

QListWidget* MakeListBox(CDialog* dlg, const res::DialogControl& c, Qt::FocusPolicy focus) {
    auto* list = new QListWidget(dlg);
    for (const char* item : c.items) list->addItem(res::TemplateText(item));
    if (c.style & res::CS_SORT) list->setSortingEnabled(true);
    list->setFocusPolicy(focus);
    QObject::connect(list, &QListWidget::itemClicked, dlg,
                     [dlg, id = c.id] { dlg->SendCommand(id, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, dlg,
                     [dlg, id = c.id] { dlg->SendCommand(id, LBN_DBLCLK); });
    return list;
}

}  // namespace

QWidget* CDialog::MakeControl(const res::DialogControl& c) {
    using res::ControlKind;
    const QString text = res::TemplateText(c.text);
    const bool tabStop = (c.style & res::CS_TABSTOP) != 0;
    const Qt::FocusPolicy interactive = tabStop ? Qt::StrongFocus : Qt::ClickFocus;
    // Push buttons, radio buttons and check boxes alike report a click as BN_CLICKED.
    const auto clickable = [&](QAbstractButton* button) {
        button->setFocusPolicy(interactive);
        connect(button, &QAbstractButton::clicked, this,
                [this, id = c.id] { SendCommand(id, BN_CLICKED); });
        return button;
    };
    QWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::Static:
            w = MakeStatic(this, c, text);
            break;
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            const QRect r = DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
            const int side = std::min(r.width(), r.height());
            label->setPixmap(ProgramIcon().pixmap(side, side));
            label->setFocusPolicy(Qt::NoFocus);
            w = label;
            break;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, this);
            group->setFocusPolicy(Qt::NoFocus);
            w = group;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(true);  // ENTER presses the push button that has the focus
            button->setDefault(c.kind == ControlKind::DefPushButton);
            w = clickable(button);
            break;
        }
        case ControlKind::RadioButton:
            w = clickable(new QRadioButton(text, this));
            break;
        case ControlKind::CheckBox:
            w = clickable(new QCheckBox(text, this));
            break;
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, this);
            edit->setReadOnly((c.style & res::CS_READONLY) != 0);
            edit->setFocusPolicy(interactive);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id = c.id] { SendCommand(id, EN_CHANGE); });
            w = edit;
            break;
        }
        case ControlKind::ComboDropList:
            w = MakeComboBox(this, c, interactive);
            break;
        case ControlKind::ListBox:
            w = MakeListBox(this, c, interactive);
            break;
    }
    PlaceControl(w, c);
    return w;
}

void CDialog::PlaceControl(QWidget* w, const res::DialogControl& c) {
    const QRect r = DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
    if (c.kind == res::ControlKind::ComboDropList) {
        // The template's height is that of the dropped-down list; the closed box is as high as
        // the style wants, at the template's position.
        w->setGeometry(r.x(), r.y(), r.width(), w->sizeHint().height());
    } else {
        w->setGeometry(r);
    }
    // What fits is known only now that the control has its width.
    if (auto* s = dynamic_cast<CEllipsisStatic*>(w)) s->SetFullText(s->FullText());
    if (c.style & res::CS_DISABLED) w->setEnabled(false);
    w->setVisible((c.style & res::CS_VISIBLE) != 0);
    w->setProperty("lyrControlId", c.id);
    w->installEventFilter(this);
}

void CDialog::BuildControls() {
    QButtonGroup* group = nullptr;
    for (const res::DialogControl& c : m_template.controls) {
        QWidget* w = MakeControl(c);
        m_controlList.append(w);
        m_controlTemplates.append(&c);
        if (c.id != IDC_STATIC && m_controls.count(c.id) == 0) m_controls[c.id] = w;
        group = GroupRadio(w, c, group);
    }
    // Group boxes only frame the controls that lie on them.
    for (QWidget* w : m_controlList)
        if (qobject_cast<QGroupBox*>(w) != nullptr) w->lower();
    BuildTabChain();
}

QButtonGroup* CDialog::GroupRadio(QWidget* w, const res::DialogControl& c, QButtonGroup* group) {
    // A radio group runs from a radio with CS_GROUP to the next control with CS_GROUP, as the
    // Windows dialog manager groups automatic radio buttons.
    if (c.style & res::CS_GROUP) group = nullptr;
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (radio == nullptr) return group;
    if (group == nullptr) {
        group = new QButtonGroup(this);
        connect(group, &QButtonGroup::buttonToggled, this,
                [this, group](QAbstractButton*, bool checked) {
                    if (checked) UpdateRadioTabStops(group);
                });
    }
    // Auto-exclusive within its group (a grouped button looks only at its group), which
    // is also what makes it a radio button for screen readers rather than a check box.
    group->addButton(radio);
    m_radioGroups[w] = group;
    return group;
}

void CDialog::BuildTabChain() {
    // The tab order: the template's list (a radio group by its first button, which brings the
    // whole group), then every other control in template order.
    for (int id : m_template.tabOrder) {
        QWidget* w = GetDlgItem(id);
        if (w == nullptr || m_tabChain.contains(w)) continue;
        if (qobject_cast<QRadioButton*>(w) != nullptr) {
            for (QAbstractButton* b : RadioGroup(id))
                if (!m_tabChain.contains(b)) m_tabChain.append(b);
        } else {
            m_tabChain.append(w);
        }
    }
    for (QWidget* w : m_controlList)
        if (!m_tabChain.contains(w)) m_tabChain.append(w);
    m_tabChain.removeIf([](QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < m_tabChain.size(); ++i) setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
    for (auto& [w, g] : m_radioGroups) UpdateRadioTabStops(g);
}

void CDialog::ApplyAccessibility() {
    for (const res::ControlAccessibility& a : m_template.accessibility) {
        QWidget* w = GetDlgItem(a.control);
        if (w == nullptr) continue;
        if (a.label != 0) {
            if (auto* label = GetStatic(a.label)) {
                label->setBuddy(w);
                // A label reads "Baud Rate:"; the control it names is "Baud Rate".
                QString name = TextOf(label).trimmed();
                while (name.endsWith(u':') || name.endsWith(u'\uFF1A')) name.chop(1);
                w->setAccessibleName(name.trimmed());
            }
        }
        if (a.name != 0) w->setAccessibleName(LoadString(a.name));
        if (a.description != 0) w->setAccessibleDescription(LoadString(a.description));
    }
}

void CDialog::UpdateRadioTabStops(QButtonGroup* group) {
    // TAB enters a radio group at its checked button (at its first one when none is checked);
    // the arrow keys move within it.
    const QList<QAbstractButton*> buttons = group->buttons();
    if (buttons.isEmpty()) return;
    QAbstractButton* stop = buttons.first();
    for (QAbstractButton* b : buttons)
        if (b->isChecked()) stop = b;
    const bool groupIsTabStop =
        std::any_of(buttons.begin(), buttons.end(), [this](QAbstractButton* b) {
            const res::DialogControl* c = m_controlTemplates.value(m_controlList.indexOf(b));
            return c != nullptr && (c->style & res::CS_TABSTOP);
        });
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(groupIsTabStop && b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace lyr
