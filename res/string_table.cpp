#include "res/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "res/resource.h"
#include "res/version.h"

namespace lyr {

namespace {

struct StringEntry {
    unsigned id;
    const char* text;  // UTF-8
};

// Sorted by id, so a lookup is a binary search.
constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "Version Information LyrLogger(&A)..."},
    {IDS_VERSION, res::kVersionText},
    {IDS_COM_PORT, "COM Port:"},
    {IDS_SAVE_DETAILS, "Save Details"},
    {IDS_DATA_NUMBER, "Data Number"},
    {IDS_DATE, "Date"},
    {IDS_TIME, "Time"},
    {IDS_EXT_TRIGGER_FILTER, "EXT Trigger Filter"},
    {IDS_ENABLE, "Enable"},
    {IDS_SET_DIALOG_TITLE, "Capture Settings"},
    {IDS_CANCEL, "Cancel"},
    {IDS_MENU_SETTINGS, "Capture Settings"},
    {IDS_MENU_HELP, "Help"},
    {IDS_SAVE_FILE, "Save File"},
    {IDS_ABOUT_TITLE, "Version Information"},
    {IDS_COMM_SETTINGS, "Communication Settings"},
    {IDS_BAUD_RATE, "Baud Rate:"},
    {IDS_SERIAL_NONE, "Serial No.:  --------"},
    {IDS_SERIAL_PREFIX, "Serial No.: "},
    {IDS_MENU_COMM_TEST, "Communication Settings"},
    {IDS_SEND_DATA, "Send Data:"},
    {IDS_RECEIVE_DATA, "Receive Data:"},
    {IDS_XXXXX, "xxxxx"},
    {IDS_OPEN, "Open"},
    {IDS_SEND, "Send"},
    {IDS_REFRESH_PORTS, "Refresh COM port list"},
    {IDS_COM_TEST_TITLE, "Communication Settings"},
    {IDS_NOT_DURING_MEASUREMENT, "Not available during measurement"},
    {IDS_FAILED_SAVE_DATA, "Failed to save data."},
    {IDS_STOP_MONITOR, "Stop Monitor"},
    {IDS_PRODUCT_INFO, "Display information about the ZORVA product"},
    {IDS_ASK_SEARCH_ALL, "Send \"*idn?\" to all ports?"},
    {IDS_FAILED_OPEN_PORT, "Failed to open COM port."},
    {IDS_FAILED_OPEN_EXCEL, "Failed to open Excel."},
    {IDS_FAILED_OPEN_FILE, "Failed to open file."},
    {IDS_SAVE_FORMAT, "Save Format(Text)"},
    {IDS_COMM_TEST, "Communication Test"},
    {IDS_NO_RESPONSE, "No response."},
    {IDS_JUDGMENT, "Judgment"},
    {IDS_SAVE_TO_FILE, "Save to File"},
    {IDS_SAVE_TO_EXCEL, "Save to Excel"},
    {IDS_DECIMAL_POINT, "Decimal Point:"},
    {IDS_SEPARATOR, "Separator:"},
    {IDS_CAPTURE_METHOD, "Capture Method"},
    {IDS_CAPTURE_ENTER_KEY, "With Capture button or ENTER key"},
    {IDS_CAPTURE_EXT_TRIGGER, "With EXT Trigger"},
    {IDS_CAPTURE_INTERVAL, "At Intervals"},
    {IDS_SEC, "sec"},
    {IDS_TIMES, "Times"},
    {IDS_MONITOR, "Monitor"},
    {IDS_START, "Start"},
    {IDS_CAPTURE, "Capture"},
    {IDS_STOP, "Stop"},
    {IDS_MEASUREMENT_VALUE, "Measurement Value"},
    {IDS_JUDGE, "Judge"},
    {IDS_BROWSE, "Browse"},
    {IDS_COMMA, "Comma( , )"},
    {IDS_PERIOD, "Period( . )"},
    {IDS_TAB, "Tab"},
    {IDS_SPACE, "Space"},
    {IDS_SEMICOLON, "Semicolon( ; )"},
    {IDS_TEMPERATURE, "Temperature"},
    {IDS_CALC_EXITED_AT_START, "LibreOffice ended at start without opening (exit status %1)."},
    {IDS_CALC_DOCUMENT_CLOSED, "The document has been closed."},
    {IDS_CALC_SHEET_PROTECTED, "The sheet is protected."},
    {IDS_CALC_BEYOND_SHEET,
     "The row does not fit on the sheet: it runs past its last column or row."},
    {IDS_CALC_SHEET_GONE,
     "The sheet the rows go to has been deleted or moved to another document."},
    {IDS_CALC_REFUSED, "Calc refused the operation."},
    {IDS_MENU_READINGS, "Readings"},
    {IDS_READINGS_TITLE, "Readings"},
    {IDS_COL_NUMBER, "No."},
    {IDS_COL_TIME, "Time"},
    {IDS_COL_VALUE, "Value"},
    {IDS_COL_JUDGE, "Judgement"},
    {IDS_COL_TEMPERATURE, "Temperature"},
    {IDS_COL_SAVED, "Saved"},
    {IDS_ROW_CAPTURED, "captured"},
    {IDS_ROW_SHOWN, "shown only"},
    {IDS_COPY_ROWS, "Copy"},
    {IDS_FOLLOW, "Follow"},
    {IDS_SAVE_CHART, "Save Chart..."},
    {IDS_AXIS_ELAPSED, "Elapsed time (s)"},
    {IDS_AXIS_VALUE, "Value"},
    {IDS_SERIES_IN, "IN"},
    {IDS_SERIES_HI_LO, "HI / LO"},
    {IDS_SERIES_NONE, "No judgement"},
    {IDS_STAT_COUNT, "Captured:"},
    {IDS_STAT_MIN, "Minimum:"},
    {IDS_STAT_MAX, "Maximum:"},
    {IDS_STAT_MEAN, "Mean:"},
    {IDS_STAT_SD, "Standard deviation:"},
    {IDS_STAT_HI, "HI:"},
    {IDS_STAT_IN, "IN:"},
    {IDS_STAT_LO, "LO:"},
    {IDS_STAT_YIELD, "Yield (IN):"},
    {IDS_STAT_RATE, "Readings/s:"},
    {IDS_STAT_PROGRESS, "Progress:"},
    {IDS_STAT_TIME_LEFT, "Time left:"},
    {IDS_PROGRESS_FORMAT, "%1 of %2"},
    {IDS_SAVE_CHART_FILTER, "PNG image (*.png);;SVG drawing (*.svg)"},
    {IDS_SAVE_CHART_FAILED, "Failed to save the chart."},
    {IDS_STATISTICS, "Statistics"},
    {IDS_OLDER_SUMMARISED,
     "%1 older readings are no longer listed; the chart and the statistics still include them."},
    {IDS_STATE_IDLE, "Idle"},
    {IDS_STATE_STARTING, "Starting"},
    {IDS_STATE_RUNNING, "Running"},
    {IDS_STATE_HOLDING, "Holding"},
    {IDS_STATE_WAITING, "Waiting for the meter"},
    {IDS_STATE_STOPPING, "Stopping"},
    {IDS_STATUS_PORT, "%1 at %2 baud"},
    {IDS_STATUS_LINES, "%1 lines"},
    {IDS_STATUS_ROWS, "%1 rows"},
    {IDS_STATUS_SHEET, "%1, sheet %2"},
    {IDS_STATUS_NO_PORT, "no port"},
    {IDS_STATUS_CALC, "Calc"},
    {IDS_CAUSE_PERMISSION,
     "%1: permission denied. Serial ports belong to the group \"dialout\": add your user to it "
     "(sudo adduser $USER dialout), then log out and in again."},
    {IDS_CAUSE_HELD_BY,
     "%1 is in use by %2 (process %3). Close that program or choose another port."},
    {IDS_CAUSE_HELD, "%1 is in use by another program. Close that program or choose another port."},
    {IDS_CAUSE_NO_DEVICE, "%1 does not exist. Is the serial adapter plugged in?"},
    {IDS_CAUSE_NOT_SERIAL, "%1 is not a serial port."},
    {IDS_CAUSE_PORT_OTHER, "%1: %2."},
    {IDS_CAUSE_NO_RESPONSE,
     "No meter answered on %1 at %2 baud. Check the cable and the meter's power, that the meter is "
     "set to %2 baud, or search all ports in Communication Settings."},
    {IDS_CAUSE_FILE, "%1: %2."},
    {IDS_CAUSE_DISK_FULL, "the disk is full"},
    {IDS_CAUSE_ACCESS, "permission denied"},
    {IDS_CAUSE_READ_ONLY, "the file system is read-only"},
    {IDS_CAUSE_NO_PORT, "No port is selected. Choose one in Communication Settings."},
    {IDS_CAUSE_FILE_IN_USE, "another program holds the file"},
    {IDS_CAUSE_NO_FOLDER, "the folder does not exist"},
    {IDS_SEARCH_TRYING, "Trying %1 at %2 baud..."},
    {IDP_PARSE_INT, "Please enter an integer."},
    {IDP_PARSE_REAL, "Please enter a number."},
    {IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {IDP_PARSE_UINT, "Please enter a positive integer."},
};

constexpr bool IsSortedById() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(IsSortedById(), "the string table must be sorted by id without duplicates");

}  // namespace

QString LoadString(unsigned id) {
    const auto* end = std::end(kStrings);
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id,
                         [](const StringEntry& e, unsigned key) { return e.id < key; });
    if (it == end || it->id != id) return {};
    return QString::fromUtf8(it->text);
}

}  // namespace lyr
