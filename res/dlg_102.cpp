/*
 * Describes the main window as data: its controls with positions in dialog units, the TAB order,
 * what screen readers say of each control, the dialog's own style and size, and its menu bar. The
 * template's menuId equals the menu's id, so a window built from DialogTemplate102 can find its
 * bar with FindMenuTemplate. All of it is constexpr in an unnamed namespace, and the three
 * functions hand out references or pointers that stay valid for the whole program.
 */
#include "res/dlg_102.h"

#include "res/resource.h"

namespace lyr::res {

namespace {

using K = ControlKind;

// The order here is the z-order, and the TAB order for controls kTabOrder leaves out. CS_GROUP
// splits the radios into two groups. Save to File starts one that Save to Excel joins, and the
// file path edit ends it. The ENTER radio starts the capture group, and the "sec" static ends it.
// Each rectangle stays inside the 335 by 349 client area; for example, the serial line runs from x
// 6 to 330 and from y 324 to 340.
constexpr DialogControl kControls[] = {
    {IDC_GROUP_SAVE_FILE, K::GroupBox, 6, 216, 324, 102, CS_VISIBLE, "Save File"},
    {IDC_RADIO_SAVE_FILE, K::RadioButton, 18, 234, 97, 10, CS_VISIBLE | CS_GROUP | CS_TABSTOP,
     "Save to File"},
    {IDC_RADIO_SAVE_EXCEL, K::RadioButton, 18, 294, 97, 10, CS_VISIBLE, "Save to Excel"},
    {IDC_EDIT_FILE_PATH, K::Edit, 30, 252, 288, 14,
     CS_VISIBLE | CS_GROUP | CS_TABSTOP | CS_AUTOHSCROLL, ""},
    {IDC_GROUP_CAPTURE_METHOD, K::GroupBox, 6, 84, 210, 120, CS_VISIBLE, "Capture Method"},
    {IDC_RADIO_CAPTURE_ENTER, K::RadioButton, 18, 102, 152, 10, CS_VISIBLE | CS_GROUP | CS_TABSTOP,
     "With Capture button or ENTER key"},
    {IDC_RADIO_CAPTURE_TRIGGER, K::RadioButton, 18, 126, 152, 10, CS_VISIBLE, "With EXT Trigger"},
    {IDC_RADIO_CAPTURE_INTERVAL, K::RadioButton, 18, 150, 151, 10, CS_VISIBLE, "At Intervals"},
    {IDC_STATIC_SEC, K::Static, 60, 174, 24, 8, CS_VISIBLE | CS_GROUP, "sec"},
    {IDC_EDIT_INTERVAL, K::Edit, 24, 168, 30, 14, CS_VISIBLE | CS_TABSTOP | CS_AUTOHSCROLL, ""},
    {IDC_EDIT_TIMES, K::Edit, 98, 168, 40, 14, CS_VISIBLE | CS_TABSTOP | CS_AUTOHSCROLL, ""},
    {IDC_STATIC, K::Static, 24, 186, 52, 8, CS_VISIBLE, "(0.0-3600.0)"},
    {IDC_STATIC, K::Static, 98, 186, 12, 8, CS_VISIBLE, "(1-)"},
    {IDC_BUTTON_START, K::PushButton, 228, 107, 48, 30, CS_VISIBLE | CS_TABSTOP, "Start"},
    {IDC_BUTTON_STOP, K::PushButton, 228, 155, 48, 30, CS_VISIBLE | CS_TABSTOP, "Stop"},
    {IDC_BUTTON_BROWSE, K::PushButton, 264, 270, 54, 14, CS_VISIBLE | CS_TABSTOP, "Browse"},
    // Created without the visible style and never shown; its command is offered elsewhere.
    {IDC_BUTTON_MONITOR, K::PushButton, 232, 72, 96, 13, CS_TABSTOP, "Monitor"},
    {IDC_STATIC_TIMES, K::Static, 146, 174, 30, 8, CS_VISIBLE, "Times"},
    {IDC_GROUP_VALUE, K::GroupBox, 6, 6, 240, 66, CS_VISIBLE, "Measurement Value"},
    // A garbled reading can be 127 characters long.
    {IDC_STATIC_VALUE, K::Static, 12, 20, 228, 46,
     CS_VISIBLE | CS_CENTER | CS_VCENTER | CS_ENDELLIPSIS, "-----------"},
    {IDC_BUTTON_CAPTURE, K::DefPushButton, 283, 107, 42, 30, CS_VISIBLE | CS_TABSTOP, "Capture"},
    {IDC_GROUP_JUDGE, K::GroupBox, 252, 6, 79, 66, CS_VISIBLE, "Judge"},
    {IDC_STATIC_JUDGE, K::Static, 259, 18, 66, 48,
     CS_VISIBLE | CS_CENTER | CS_VCENTER | CS_ENDELLIPSIS, "---"},
    // Serial numbers run up to 63 characters: the line takes the whole free width under the
    // Save File frame and keeps its right edge where the text ended (234 + 96).
    {IDC_STATIC_SERIAL, K::Static, 6, 324, 324, 16, CS_VISIBLE | CS_RIGHT | CS_ENDELLIPSIS,
     "Serial No.:  --------"},
};

// TAB runs as the window reads: how to capture, the run's buttons, then where to save.
constexpr int kTabOrder[] = {
    IDC_RADIO_CAPTURE_ENTER, IDC_EDIT_INTERVAL,  IDC_EDIT_TIMES,
    IDC_BUTTON_START,        IDC_BUTTON_CAPTURE, IDC_BUTTON_STOP,
    IDC_RADIO_SAVE_FILE,     IDC_EDIT_FILE_PATH, IDC_BUTTON_BROWSE,
};

// Only the three edits get a name of their own. Every other entry leaves name at 0, so that
// control is named by its caption or shown text and gets only a description. No entry sets label.
constexpr ControlAccessibility kAccessibility[] = {
    {IDC_EDIT_FILE_PATH, IDS_ACC_FILE_PATH, IDS_ACC_FILE_PATH_DESC},
    {IDC_EDIT_INTERVAL, IDS_ACC_INTERVAL, IDS_ACC_INTERVAL_DESC},
    {IDC_EDIT_TIMES, IDS_ACC_TIMES, IDS_ACC_TIMES_DESC},
    // The reading and the judgement are named by what they show, HI, IN or LO as a word.
    {IDC_STATIC_VALUE, 0, IDS_ACC_VALUE_DESC},
    {IDC_STATIC_JUDGE, 0, IDS_ACC_JUDGE_DESC},
    {IDC_STATIC_SERIAL, 0, IDS_ACC_SERIAL_DESC},
    {IDC_BUTTON_START, 0, IDS_ACC_START_DESC},
    {IDC_BUTTON_STOP, 0, IDS_ACC_STOP_DESC},
    {IDC_BUTTON_CAPTURE, 0, IDS_ACC_CAPTURE_DESC},
    {IDC_BUTTON_BROWSE, 0, IDS_ACC_BROWSE_DESC},
    {IDC_BUTTON_MONITOR, 0, IDS_ACC_MONITOR_DESC},
    {IDC_RADIO_SAVE_FILE, 0, IDS_ACC_SAVE_FILE_DESC},
    {IDC_RADIO_SAVE_EXCEL, 0, IDS_ACC_SAVE_EXCEL_DESC},
    {IDC_RADIO_CAPTURE_TRIGGER, 0, IDS_ACC_TRIGGER_DESC},
    {IDC_RADIO_CAPTURE_INTERVAL, 0, IDS_ACC_INTERVAL_RUN_DESC},
};

// DS_APPWINDOW gives the window its own task-bar entry. menuId is IDR_MENU_MAIN (129), the same id
// kMenu carries, which is how the bar below is tied to this window.
constexpr DialogTemplate kTemplate{
    .id = IDD_LYRSAMPLE_DIALOG,
    .style = DS_VISIBLE | DS_POPUP | DS_CAPTION | DS_SYSMENU | DS_MINIMIZEBOX | DS_MODALFRAME |
             DS_APPWINDOW,
    .cx = 335,
    .cy = 349,
    .fontName = "MS Sans Serif",
    .fontPointSize = 9,
    .title = "LyrLogger",
    .menuId = IDR_MENU_MAIN,
    .controls = kControls,
    .tabOrder = kTabOrder,
    .accessibility = kAccessibility,
};

// Each item carries its command directly, with no drop-down under it. Windows replace the texts at
// run time.
constexpr MenuItem kMenuItems[] = {
    {ID_MENU_SETTINGS, "Capture Settings"},
    {ID_MENU_COMM_TEST, "Communication Settings"},
    {ID_MENU_ABOUT, "Help"},
};

constexpr MenuTemplate kMenu{.id = IDR_MENU_MAIN, .items = kMenuItems};

}  // namespace

// 102 is IDD_LYRSAMPLE_DIALOG, the id in kTemplate.
const DialogTemplate& DialogTemplate102() { return kTemplate; }

// 129 is IDR_MENU_MAIN, kMenu's id.
const MenuTemplate& MenuTemplate129() { return kMenu; }

// Only one menu lives here. An id of 129 gives &kMenu, and any other id, including 0 (a dialog's
// "no menu bar"), gives nullptr.
const MenuTemplate* FindMenuTemplate(unsigned id) { return id == kMenu.id ? &kMenu : nullptr; }

}  // namespace lyr::res
