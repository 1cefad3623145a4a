#include "res/string_table.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <QCoreApplication>

#include "res/resource.h"
#include "res/translation.h"
#include "res/version.h"

namespace lyr {

namespace {

// Sorted by id, so a lookup is a binary search.
using StringEntry = res::StringTableEntry;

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
    {IDS_ACC_FILE_PATH, "Log file"},
    {IDS_ACC_FILE_PATH_DESC, "Path of the text file the readings are written to"},
    {IDS_ACC_INTERVAL, "Interval in seconds"},
    {IDS_ACC_INTERVAL_DESC, "Time between two readings, 0.0 to 3600.0 seconds"},
    {IDS_ACC_TIMES, "Number of readings"},
    {IDS_ACC_TIMES_DESC, "How many readings an interval run takes, at least 1"},
    {IDS_ACC_VALUE_DESC, "The last reading of the meter"},
    {IDS_ACC_JUDGE_DESC, "HI, IN or LO: the reading against the meter's comparator limits"},
    {IDS_ACC_START_DESC, "Starts a run with the chosen capture method"},
    {IDS_ACC_STOP_DESC, "Ends the run"},
    {IDS_ACC_CAPTURE_DESC, "Saves the reading on display; Enter does the same"},
    {IDS_ACC_BROWSE_DESC, "Chooses the log file"},
    {IDS_ACC_SAVE_EXCEL_DESC,
     "Writes each reading as a row into the active LibreOffice Calc sheet"},
    {IDS_ACC_SAVE_FILE_DESC, "Writes each reading as a line of the log file"},
    {IDS_ACC_TRIGGER_DESC, "Takes a reading on each trigger pulse at the meter's EXT input"},
    {IDS_ACC_INTERVAL_RUN_DESC,
     "Takes readings at the interval, as many as the number of readings"},
    {IDS_ACC_MONITOR_DESC, "Shows the readings without saving them"},
    {IDS_ACC_READING_NUMBERED, "%1, %2, number %3"},
    {IDS_ACC_READING, "%1, %2"},
    {IDS_ACC_FILTER_TIME, "Filter time in milliseconds"},
    {IDS_ACC_FILTER_TIME_DESC, "After a trigger, further triggers within this time are ignored"},
    {IDS_ACC_FILTER_ENABLE_DESC, "Ignores triggers within the filter time after a reading"},
    {IDS_ACC_DATA_NUMBER_DESC, "Writes the running number of each reading into the log"},
    {IDS_ACC_DATE_DESC, "Writes the date of each reading into the log"},
    {IDS_ACC_TIME_DESC, "Writes the time of each reading into the log"},
    {IDS_ACC_JUDGMENT_DESC, "Writes the judgement of each reading into the log"},
    {IDS_ACC_TEMPERATURE_DESC, "Writes the meter's temperature with each reading into the log"},
    {IDS_ACC_SEND_TEXT_DESC, "A command line for the meter; Enter sends it"},
    {IDS_ACC_RECEIVE_TEXT_DESC, "The meter's reply to the line sent"},
    {IDS_ACC_SEARCH_DESC, "Asks every port for the identity of its meter"},
    {IDS_ACC_SEND_DESC, "Sends the line to the meter on the chosen port at the chosen rate"},
    {IDS_ACC_SERIAL_DESC, "Serial number of the meter of the run"},
    {IDS_LOG_FILE_FILTER, "text (*.csv *.txt *.dat)"},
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
    if (!res::IsTranslatable(it->text)) return QString::fromUtf8(it->text);
    const std::string disambiguation = std::to_string(id);
    return QCoreApplication::translate(res::kStringTableContext, it->text, disambiguation.c_str());
}

std::span<const res::StringTableEntry> res::StringTable() { return kStrings; }

}  // namespace lyr
