/*
 * Maps numeric message ids to English interface and console texts, all held in one constant array
 * built at compile time. A compile-time check proves the array is strictly ascending by id. That
 * rules out duplicate ids and lets LoadString find an entry by binary search. LoadString returns
 * an empty string for an id the array lacks, and the raw UTF-8 text for entries that
 * res::IsTranslatable rejects. Otherwise it returns the text run through Qt's translation, with
 * the id as disambiguation. StringTable hands out the same array as a read-only span; nothing here
 * is mutable, so calls need no order and share no state beyond the constant table.
 */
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

// Entries follow the numeric values of their ids, not their topics: a new entry goes where its
// id's value falls, or the static_assert below stops the build. Texts may repeat across ids, as
// Capture Settings does for IDS_SET_DIALOG_TITLE and IDS_MENU_SETTINGS, because LoadString keys
// each translation on the id as well. Markers such as %1 are left unfilled, and their numbers need
// not follow their order in the text: IDS_LYRLOG_BAD_VALUE puts %2 first. Adjacent literals join
// into one text, so IDS_LYRLOG_SUMMARY is a single nine-line string holding %1 to %9. IDS_VERSION
// takes its text from res::kVersionText rather than a literal.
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
    {IDS_METER_DISCONNECTED, "Meter disconnected: waiting for it to return"},
    // %1 the model, %2 the serial number of the meter found.
    {IDS_OTHER_METER, "A different meter (%1, serial %2) is on the port; the run was stopped."},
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
    {IDS_STATUS_LINES, "Lines: %1"},
    {IDS_STATUS_ROWS, "Rows: %1"},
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
    {IDS_LYRLOG_TRY_HELP, "Try 'lyrlog --help' for more information."},
    {IDS_LYRLOG_UNKNOWN_OPTION, "unrecognised option '%1'"},
    {IDS_LYRLOG_MISSING_VALUE, "option '%1' needs a value"},
    {IDS_LYRLOG_BAD_VALUE, "invalid value '%2' for %1"},
    {IDS_LYRLOG_EXTRA_ARGUMENT, "unexpected argument '%1'"},
    {IDS_LYRLOG_NO_SETTINGS_FILE, "no settings file '%1'"},
    {IDS_LYRLOG_CAPTURE_BUTTON,
     "the settings capture with the Capture button or ENTER, which needs the window: give --mode"},
    {IDS_LYRLOG_OUTPUT_AND_CALC, "--output and --calc exclude each other"},
    {IDS_LYRLOG_METER, "Meter: %1, serial number %2"},
    {IDS_LYRLOG_LOG_FILE, "Log: %1"},
    {IDS_LYRLOG_LOG_CALC, "Log: LibreOffice Calc"},
    {IDS_LYRLOG_MONITOR, "Monitor: nothing is saved"},
    {IDS_LYRLOG_SUMMARY,
     "Readings: %1\n"
     "Minimum:  %2\n"
     "Maximum:  %3\n"
     "Mean:     %4\n"
     "Std dev:  %5\n"
     "HI:       %6\n"
     "IN:       %7\n"
     "LO:       %8\n"
     "Yield:    %9"},
    {IDS_LYRLOG_SEARCH_HEADER, "PORT\tDESCRIPTION\tRATE\tSERIAL\tMODEL"},
    {IDS_LYRLOG_NO_PORT, "No serial port found."},
    {IDS_LYRLOG_NO_METER, "No meter answered."},
    {IDS_LYRLOG_METER_BACK, "Meter reconnected: the run goes on"},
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
    {IDS_ACC_READINGS_TABLE, "Readings of the run"},
    {IDS_ACC_READINGS_TABLE_DESC,
     "Every reading of the run with its judgement, the newest at the bottom; Ctrl+C copies the "
     "selected rows"},
    {IDS_ACC_CHART, "Trend chart"},
    {IDS_ACC_CHART_DESC,
     "Captured values against elapsed time: IN as green circles, HI and LO as red squares, "
     "readings without judgement as blue triangles. Plus and minus zoom, the arrow keys move "
     "along the time axis"},
    {IDS_ACC_FOLLOW_DESC, "The chart shows the whole run and follows each new reading"},
    {IDS_ACC_SAVE_CHART_DESC, "Saves the chart as a PNG image or an SVG drawing"},
    {IDS_ACC_STATUS_DESC,
     "Where the run stands: state, port, meter, target, lines written and elapsed time"},
    {IDS_ACC_STATISTICS_DESC, "Statistics of the captured readings of the run"},
    {IDS_METER_NOT_ANSWERING, "The meter does not answer: asking again for the reading"},
    {IDS_METER_ANSWERS_AGAIN, "The meter answers again: the run goes on"},
    {IDS_LOG_FORMAT_CLASH,
     "A decimal comma cannot go with the comma as separator: no program could tell the columns "
     "of the log apart."},
    {IDS_LOG_FORMAT_CHOOSE, "Choose another separator or the decimal point."},
    {IDS_LOG_FORMAT_IN_SETTINGS,
     "Choose another separator or the decimal point in Capture Settings."},
    {IDS_LYRLOG_LOG_FORMAT,
     "a decimal comma cannot go with the comma as separator: no program could tell the columns "
     "of the log apart; give another --separator or --decimal point"},
    {IDS_CAUSE_LOG_GONE, "the file was deleted or replaced while the run wrote to it"},
    {IDS_CAUSE_SETTINGS_LOAD, "%1: %2. No setting is taken from it, and it is left as it is."},
    {IDS_CAUSE_SETTINGS_SAVE, "%1: %2."},
    {IDS_CAUSE_IS_FOLDER, "it is a folder, not a file"},
    {IDS_CAUSE_NOT_REGULAR, "it is not a regular file"},
    {IDS_CAUSE_UNREAD_AT_START,
     "it could not be read when the program started, so it was left as it is"},
    {IDS_CAUSE_NO_SETTINGS_PLACE,
     "No place for the settings file was found: neither the program's folder nor a home folder "
     "is known."},
    {IDS_CAUSE_VALUE_UNWRITABLE, "a setting holds a line break, which the file cannot keep"},
    // %1 the port.
    {IDS_CAUSE_NOT_LISTED,
     "%1 is not among the serial ports found. Choose a port in Communication Settings."},
    // %1 the port or rate lyrlog used, %2 the settings file it came from.
    {IDS_LYRLOG_PORT_FROM, "Port %1 from %2."},
    {IDS_LYRLOG_RATE_FROM, "Rate %1 baud from %2."},
    {IDS_LYRLOG_PORT_DEFAULT, "Port %1: the default, since %2 does not exist."},
    {IDS_LYRLOG_RATE_DEFAULT, "Rate %1 baud: the default, since %2 does not exist."},
    // %1 the times the link was lost within the last minute.
    {IDS_LYRLOG_CABLE_FLAPPING,
     "Meter disconnected: the cable came and went %1 times in the last minute. Waiting for it to "
     "return; further notes are held back for a minute at a time."},
    {IDS_LYRLOG_FLAPS_BACK,
     "The cable came and went %1 times in the last minute; the meter is connected now."},
    {IDS_LYRLOG_FLAPS_AWAY,
     "The cable came and went %1 times in the last minute; the meter is away, waiting for it "
     "to return."},
    {IDS_PORT_CAME_AND_WENT, "The port came and went."},
    // %1 the port.
    {IDS_CAUSE_CAME_AND_WENT,
     "%1 appeared and disappeared while the meter was being connected. Check the cable and the "
     "adapter's plug."},
    {IDS_VALUE_NUMBERED, "%1 No.%2"},
    {IDS_CLOSE_PRESS_STOP, "Press Stop to end the run, then close the window."},
    {IDS_STATE_START_FAILED, "Start failed"},
    {IDS_STATUS_PORT_ABSENT, "%1 not present"},
    {IDS_STATUS_OTHER_METER, "Another meter: new log file"},
    {IDS_NOT_CAPTURED_NO_READING, "Not captured: no reading on display yet"},
    {IDS_NOT_CAPTURED_HOLD, "Not captured: the previous capture is still being saved"},
    {IDS_NOT_CAPTURED_AWAY, "Not captured: the meter is away"},
    {IDS_NOT_CAPTURED_STOPPING, "Not captured: the run is stopping"},
    {IDS_STAT_COUNT_NUMERIC, "%1 (%2 numbers)"},
    {IDS_LYRLOG_HELP_USAGE,
     "Usage: lyrlog [OPTION]...\n"
     "Logs the readings of a ZORVA meter on a serial port without a window, line for line as\n"
     "LyrLogger's window logs them. Every option not given is taken from the settings file, which\n"
     "lyrlog reads and never writes."},
    {IDS_LYRLOG_HELP_NOTES,
     "While standard output is a terminal every saved reading is printed (number, time, value,\n"
     "judgement); a summary follows at the end. SIGINT (Ctrl+C), SIGTERM and SIGHUP stop the run\n"
     "as the window's Stop does: every reading so far is in the file, which is synced and closed.\n"
     "A pulled cable does not end the run: lyrlog says so on standard error (unless --quiet),\n"
     "waits for the port to return and goes on with the same meter, the count and the numbers\n"
     "going on; a different meter on the port ends the run.\n"
     "\n"
     "Exit status:\n"
     "  0  the run ended: its count reached, or stopped by a signal; --search found a meter\n"
     "  2  the command line is wrong\n"
     "  3  the port cannot be opened\n"
     "  4  the meter does not answer (--search: no meter found)\n"
     "  5  the log file or Calc cannot be opened (--summary: the log cannot be read)\n"
     "  6  a reading could not be saved\n"
     "  7  a different meter came back on the port"},
    {IDS_LYRLOG_HELP_PORT,
     "the meter's port: a kernel name (ttyUSB0), a full path, or the name\n"
     "of a virtual port of zorva-sim"},
    {IDS_LYRLOG_HELP_BAUD, "9600, 19200, 38400 or 115200"},
    {IDS_LYRLOG_HELP_MODE,
     "interval, trigger (the meter's external trigger) or monitor (shows the\n"
     "readings, saves none)"},
    {IDS_LYRLOG_HELP_INTERVAL, "time between readings of an interval run, 0.0 to 3600.0 in tenths"},
    {IDS_LYRLOG_HELP_COUNT, "readings of an interval run; 0 means until stopped"},
    {IDS_LYRLOG_HELP_OUTPUT,
     "the text log, appended to (default: a new name made of the date and\n"
     "time, in the log folder of the settings)"},
    {IDS_LYRLOG_HELP_CALC, "rows into the running LibreOffice Calc instead of a text log"},
    {IDS_LYRLOG_HELP_COLUMNS,
     "the columns of a line besides the value, comma separated, from\n"
     "number, date, time, judge, temp; or none"},
    {IDS_LYRLOG_HELP_SEPARATOR, "comma, semicolon, tab or space"},
    {IDS_LYRLOG_HELP_DECIMAL, "point or comma"},
    {IDS_LYRLOG_HELP_EXTENSION, "csv, txt or dat (of the proposed file name)"},
    {IDS_LYRLOG_HELP_SETTINGS, "the settings file (default: %1)"},
    {IDS_LYRLOG_HELP_SEARCH, "tries every port at every rate and prints the meters that answer"},
    {IDS_LYRLOG_HELP_QUIET, "prints nothing but errors"},
    {IDS_LYRLOG_HELP_VERBOSE, "writes the program's debug messages to standard error"},
    {IDS_LYRLOG_HELP_HELP, "prints this help"},
    // %1 the address as the settings hold it.
    {IDS_PUBLISH_BAD_URL,
     "\"%1\" is not a broker address. Write mqtt://host[:port] or mqtts://host[:port], without a "
     "user name or password in it."},
    // %1 the broker's address, %2 the resolver's reason.
    {IDS_PUBLISH_UNKNOWN_HOST,
     "The broker's host in %1 is not known (%2). Publishing tries again; the log goes on."},
    // %1 the broker's address, %2 the system's reason.
    {IDS_PUBLISH_NO_BROKER,
     "No broker answers at %1 (%2). Publishing tries again; the log goes on."},
    // %1 the broker's address.
    {IDS_PUBLISH_LOGIN_REFUSED,
     "The broker at %1 refused the login: wrong user name or password. Publishing tries again; the "
     "log goes on."},
    // %1 the broker's address, %2 the broker's reason.
    {IDS_PUBLISH_NOT_AUTHORISED,
     "The broker at %1 refused the connection (%2). Publishing tries again; the log goes on."},
    // %1 the broker's address, %2 the library's reason.
    {IDS_PUBLISH_TLS_FAILED,
     "The TLS connection to %1 failed (%2). Check the broker's address, its certificate and the CA "
     "file."},
    // %1 the library's reason.
    {IDS_PUBLISH_TLS_FILES,
     "The TLS files (CA, certificate, key) cannot be used (%1). Publishing tries again; the log "
     "goes on."},
    // %1 the broker's address, %2 the reason.
    {IDS_PUBLISH_LOST,
     "The connection to the broker at %1 was lost (%2). Reconnecting; the readings wait in the "
     "outbox."},
    // %1 the broker's address.
    {IDS_PUBLISH_CONNECTED, "Connected to the broker at %1."},
    // %1 the file, %2 the system's reason.
    {IDS_PUBLISH_PASSWORD_UNREADABLE,
     "The password file %1 cannot be read: %2. Publishing is off; the log goes on."},
    // %1 the file, %2 its permissions in octal.
    {IDS_PUBLISH_PASSWORD_EXPOSED,
     "The password file %1 can be read by others (permissions %2). Make it readable by you only "
     "(chmod 600). Publishing is off; the log goes on."},
    // %1 the file.
    {IDS_PUBLISH_PASSWORD_NOT_FILE,
     "The password file %1 is not a regular file. Publishing is off; the log goes on."},
    // %1 the folder, %2 the system's reason.
    {IDS_PUBLISH_OUTBOX_OPEN,
     "The outbox %1 cannot be opened: %2. Publishing is off; the log goes on."},
    // %1 the folder, %2 its limit in MB.
    {IDS_PUBLISH_OUTBOX_FULL,
     "The outbox %1 is full (%2 MB). Publishing is paused: new readings are logged but not "
     "published until the broker has taken the waiting ones."},
    // %1 the folder, %2 the system's reason.
    {IDS_PUBLISH_OUTBOX_WRITE,
     "A reading could not be written to the outbox %1: %2. It is logged but not published."},
    // %1 how many readings.
    {IDS_PUBLISH_RESUMED,
     "Publishing resumed. %1 readings captured meanwhile were logged but not published."},
    {IDS_PUBLISH_NO_OUTBOX_PLACE,
     "No folder for the outbox was found (no home folder). Set OutboxDir in the [PUBLISH] section "
     "of the settings. Publishing is off; the log goes on."},
    // The reason of IDS_PUBLISH_NO_BROKER when a connection was accepted but not answered; %1
    // seconds.
    {IDS_PUBLISH_NO_ANSWER, "no answer within %1 s"},
    // the menu item of the Publishing dialog
    {IDS_MENU_PUBLISHING, "Publishing..."},
    {IDS_PUBLISH_DLG_TITLE, "Publishing"},
    {IDS_PUBLISH_DLG_ENABLED, "Publish every captured reading to the lab's broker"},
    {IDS_PUBLISH_DLG_URL, "Broker:"},
    {IDS_PUBLISH_DLG_URL_HINT, "mqtt://host:1883 or mqtts://host:8883"},
    {IDS_PUBLISH_DLG_BENCH, "Bench name:"},
    {IDS_PUBLISH_DLG_PREFIX, "Topic prefix:"},
    {IDS_PUBLISH_DLG_CA, "CA file (mqtts):"},
    {IDS_PUBLISH_DLG_CERT, "Client certificate:"},
    {IDS_PUBLISH_DLG_KEY, "Client key:"},
    {IDS_PUBLISH_DLG_USER, "User name:"},
    {IDS_PUBLISH_DLG_PASSWORD_FILE, "Password file:"},
    {IDS_PUBLISH_DLG_OUTBOX, "Outbox folder:"},
    {IDS_PUBLISH_DLG_OUTBOX_SIZE, "Outbox size:"},
    // the unit after the outbox's size
    {IDS_PUBLISH_DLG_MB, " MB"},
    {IDS_PUBLISH_DLG_BROWSE, "Browse..."},
    {IDS_PUBLISH_DLG_TEST, "Test connection"},
    // %1 the broker's address
    {IDS_PUBLISH_DLG_TESTING, "Connecting to %1 ..."},
    // %1 the topic of the readings
    {IDS_PUBLISH_DLG_TOPIC, "Readings go to %1"},
    {IDS_PUBLISH_DLG_CERT_KEY, "A client certificate needs its key, and a key its certificate."},
    // placeholder of an empty field: %1 what it stands for
    {IDS_PUBLISH_DLG_DEFAULT, "default: %1"},
    // the status line's part while publishing
    {IDS_BROKER_CONNECTED, "Broker: connected"},
    // %1 how many
    {IDS_BROKER_CONNECTED_WAITING, "Broker: connected, %1 readings waiting"},
    // %1 how many
    {IDS_BROKER_RECONNECTING, "Broker: reconnecting, %1 readings waiting"},
    {IDS_BROKER_CONNECTING, "Broker: connecting"},
    {IDS_BROKER_PAUSED, "Broker: paused, the outbox is full"},
    // publishing is on but cannot work (see its message)
    {IDS_BROKER_OFF, "Broker: not publishing"},
    // the test's outcomes: %1 the broker's address
    {IDS_TEST_CONNECTED, "Connected: the broker at %1 accepts this bench."},
    // %1 address, %2 the system's reason
    {IDS_TEST_NO_BROKER, "No broker at that address: %1 (%2)."},
    // %1 address, %2 the resolver's reason
    {IDS_TEST_UNKNOWN_HOST, "Unknown host: %1 (%2)."},
    {IDS_TEST_LOGIN_REFUSED, "Refused: wrong user name or password."},
    // %1 the broker's reason
    {IDS_TEST_NOT_AUTHORISED, "Refused: not authorised (%1)."},
    {IDS_LYRLOG_HELP_PUBLISH,
     "publishes every captured reading to the MQTT broker at URL\n"
     "(mqtt://host[:port] or mqtts://host[:port]); the log goes on\n"
     "whatever the broker does"},
    {IDS_LYRLOG_HELP_BENCH, "the bench's name in the topics (default: host and port name)"},
    {IDS_LYRLOG_HELP_TOPIC_PREFIX, "the topics' first level(s) (default: lyrlogger)"},
    {IDS_LYRLOG_HELP_CA_FILE, "mqtts: the certificate authority of the broker's certificate"},
    {IDS_LYRLOG_HELP_CERT_FILE, "mqtts: the client's own certificate"},
    {IDS_LYRLOG_HELP_KEY_FILE, "mqtts: the key of the client's certificate"},
    {IDS_LYRLOG_HELP_USER, "the user name at the broker"},
    {IDS_LYRLOG_HELP_PASSWORD_FILE, "the file whose first line is the password (mode 600)"},
    {IDS_LYRLOG_HELP_OUTBOX,
     "the folder of the readings waiting for the broker\n"
     "(default: ~/.local/state/LyrLogger/outbox)"},
    {IDS_LYRLOG_HELP_OUTBOX_SIZE, "the outbox's limit in megabytes, 1 to 4096 (default: 256)"},
    // The summary's lines when the run published: %1 readings the broker acknowledged, %2
    // readings still in the outbox.
    {IDS_LYRLOG_SUMMARY_PUBLISHED,
     "Published: %1\n"
     "Waiting:   %2"},
    // %1 the library's reason
    {IDS_TEST_TLS,
     "TLS: the connection failed (%1). Check the broker's certificate, the CA file and the host "
     "name."},
    // %1 the library's reason
    {IDS_TEST_TLS_FILES, "TLS: the CA, certificate or key file cannot be used (%1)."},
    {IDS_LYRLOG_HELP_SUMMARY,
     "prints the figures of a saved log as at the end of a run and ends;\n"
     "no meter is needed"},
    {IDS_LYRLOG_HELP_LIMITS,
     "a lower and an upper limit, either may be left out (1.2:5, 1.2:, :5);\n"
     "the summary adds the count outside them, Cp and Cpk"},
    // Beneath the summary's lines, in the same columns.
    {IDS_LYRLOG_SUMMARY_LIMITS,
     "Outside:  %1\n"
     "Cp:       %2\n"
     "Cpk:      %3"},
    // %1 the file and the system's reason.
    {IDS_LYRLOG_LOG_UNREADABLE, "The log cannot be read: %1"},
    {IDS_LYRLOG_NOT_A_LOG,
     "%1 is no log of LyrLogger or lyrlog: none of its first lines reads as a line of one."},
    // %1 lines of %2 in the file; the lines themselves follow, one a line.
    {IDS_LYRLOG_LINES_UNREADABLE,
     "%1 of the %2 lines could not be read and are not in the figures. The first:"},
    {IDS_LYRLOG_UNREADABLE_LINE, "line %1: %2"},
    // %1 the layout read by, %2 the others, each as lyrlog's options write it.
    {IDS_LYRLOG_LAYOUT_AMBIGUOUS,
     "The lines can be read in more than one way. Read as: %1. Also possible: %2. Give "
     "--columns, --separator and --decimal to choose."},
    {IDS_CAUSE_NO_FILE, "there is no such file"},
    {IDS_LIMIT_LOWER, "Lower limit:"},
    {IDS_LIMIT_UPPER, "Upper limit:"},
    {IDS_HIST_BINS, "Bins:"},
    {IDS_HIST_BINS_AUTO, "Auto"},
    {IDS_STAT_OUTSIDE, "Outside limits:"},
    {IDS_STAT_CP, "Cp:"},
    {IDS_STAT_CPK, "Cpk:"},
    {IDS_LIMIT_NOT_NUMBER,
     "\"%1\" is not a number. Enter the limit as a number, such as 1.5E-03, or leave it empty for "
     "none."},
    {IDS_LIMITS_CROSSED,
     "The lower limit lies above the upper limit. Neither is used until the lower is at most the "
     "upper."},
    {IDS_OUTSIDE_ESTIMATE, "about %1"},
    {IDS_AXIS_COUNT, "Readings"},
    {IDS_SERIES_LIMITS, "Limits"},
    {IDS_ACC_HISTOGRAM, "Histogram"},
    {IDS_ACC_HISTOGRAM_DESC,
     "How many captured values fall in each bin, coloured by judgement; the limits are drawn as "
     "lines"},
    {IDS_ACC_LIMIT_LOWER_DESC,
     "Captured values below this number count as outside; empty for no lower limit"},
    {IDS_ACC_LIMIT_UPPER_DESC,
     "Captured values above this number count as outside; empty for no upper limit"},
    {IDS_ACC_BINS_DESC, "The number of the histogram's bins; Auto chooses it from the values"},
    {IDS_SAVE_REPORT, "Save Report..."},
    {IDS_SAVE_REPORT_FILTER, "PDF document (*.pdf)"},
    {IDS_SAVE_REPORT_FAILED, "The report could not be saved."},
    {IDS_ACC_SAVE_REPORT_DESC,
     "Writes a PDF of the run: meter, times, statistics, trend, histogram, limits and capability"},
    {IDS_REPORT_TITLE, "Run report"},
    {IDS_REPORT_METER, "Meter:"},
    {IDS_REPORT_PORT, "Port:"},
    {IDS_REPORT_START, "Start:"},
    {IDS_REPORT_END, "End:"},
    {IDS_REPORT_MODE, "Capture mode:"},
    {IDS_REPORT_INTERVAL, "Interval:"},
    {IDS_REPORT_COUNT, "Count:"},
    {IDS_REPORT_LOG, "Log file:"},
    {IDS_REPORT_LIMITS, "Limits:"},
    {IDS_REPORT_SECONDS, "%1 s"},
    {IDS_REPORT_NO_LIMIT, "none"},
    {IDS_REPORT_LIMITS_RANGE, "lower %1, upper %2"},
    {IDS_REPORT_CAPABILITY, "Limits and capability"},
    {IDS_REPORT_MADE, "Made by LyrLogger %1 on %2"},
    {IDS_MODE_REVIEWED, "Reviewed from a saved log"},
    {IDS_OPEN_LOG, "Open Log..."},
    {IDS_ACC_OPEN_LOG_DESC,
     "Opens a saved log to review its readings; a file dropped on the window does the same"},
    {IDS_OPEN_LOG_FILTER, "Logs (*.csv *.txt *.dat);;All files (*)"},
    {IDS_OPEN_LOG_READING, "Reading %1..."},
    {IDS_REVIEW_TITLE, "Readings - %1 (reviewed)"},
    {IDS_REVIEW_STATUS, "Reviewing the saved log %1. Start a run to see live readings again."},
    {IDS_REVIEW_UNREADABLE, "%1 lines of %2 could not be read and are left out:"},
    {IDS_REVIEW_UNREADABLE_LINE, "line %1: %2"},
    {IDS_REVIEW_NOT_A_LOG,
     "%1 is not a log of LyrLogger or lyrlog: none of its first lines reads as one."},
    {IDS_REVIEW_CANNOT_OPEN, "%1 cannot be opened."},
    {IDS_REVIEW_CANCELLED, "Opening the log was cancelled."},
    {IDS_LAYOUT_TITLE, "Columns of the log"},
    {IDS_LAYOUT_PROMPT,
     "The columns of this log can be read in more than one way. Choose how its lines are laid "
     "out:"},
    {IDS_LAYOUT_COLUMNS, "Columns:"},
    {IDS_COL_DATE, "Date"},
    {IDS_COL_TIME_OF_DAY, "Time of day"},
    {IDS_SEPARATOR_COMMA, "comma"},
    {IDS_SEPARATOR_SEMICOLON, "semicolon"},
    {IDS_SEPARATOR_TAB, "tab"},
    {IDS_SEPARATOR_SPACE, "space"},
    {IDS_DECIMAL_MARK_POINT, "point"},
    {IDS_LAYOUT_CHOICE, "%1; separator: %2; decimal mark: %3"},
    {IDS_OPEN_LOG_BUSY, "A log is being opened. Cancel it first, or wait until it is read."},
    // The Lab window and lyrlog --lab.
    // The menu item that opens the Lab window.
    {IDS_MENU_LAB, "Lab"},
    {IDS_LAB_TITLE, "Lab"},
    {IDS_LAB_COL_BENCH, "Bench"},
    {IDS_LAB_COL_MODEL, "Model"},
    {IDS_LAB_COL_SERIAL, "Serial"},
    {IDS_LAB_COL_STATE, "State"},
    {IDS_LAB_COL_READING, "Reading"},
    {IDS_LAB_COL_JUDGEMENT, "Judgement"},
    {IDS_LAB_COL_READINGS, "Readings"},
    {IDS_LAB_COL_YIELD, "Yield"},
    {IDS_LAB_COL_RATE, "Readings/s"},
    {IDS_LAB_COL_LAST_MESSAGE, "Last heard"},
    {IDS_LAB_COL_ALERT, "Run error"},
    {IDS_LAB_STATE_RUNNING, "Running"},
    {IDS_LAB_STATE_WAITING, "Waiting for the meter"},
    {IDS_LAB_STATE_IDLE, "Idle"},
    // Gone since before the Lab saw it.
    {IDS_LAB_STATE_OFFLINE, "Offline"},
    // %1 how long, as IDS_LAB_AGE_*.
    {IDS_LAB_STATE_OFFLINE_FOR, "Offline for %1"},
    {IDS_LAB_ALERT_OTHER_METER, "Another meter"},
    {IDS_LAB_ALERT_SAVE_FAILED, "Save failed"},
    {IDS_LAB_ALERT_START_FAILED, "Start failed"},
    {IDS_LAB_AGE_SECONDS, "%1 s"},
    {IDS_LAB_AGE_MINUTES, "%1 min %2 s"},
    {IDS_LAB_AGE_HOURS, "%1 h %2 min"},
    {IDS_LAB_AGE_DAYS, "%1 d %2 h"},
    // %1 the broker's URL.
    {IDS_LAB_BROKER_CONNECTING, "Broker %1: connecting"},
    // %1 the broker's URL.
    {IDS_LAB_BROKER_CONNECTED, "Broker %1: connected"},
    // %1 the broker's URL, %2 the reason.
    {IDS_LAB_BROKER_AWAY, "Broker %1: away (%2); trying again"},
    // %1 benches in the table, %2 malformed or foreign messages.
    {IDS_LAB_COUNTS, "Benches: %1 | Messages ignored: %2"},
    // %1 the URL.
    {IDS_LAB_BAD_URL, "%1 is not a broker address (mqtt://host[:port] or mqtts://host[:port])."},
    // %1 the file, %2 why.
    {IDS_LAB_PASSWORD, "The password file %1 cannot be used: %2"},
    // %1 the file's mode.
    {IDS_LAB_PASSWORD_EXPOSED, "others may read it (mode %1; chmod 600)"},
    {IDS_LAB_PASSWORD_NOT_FILE, "it is not a regular file"},
    // %1 the bench.
    {IDS_LAB_READINGS_TITLE, "Readings of %1"},
    {IDS_ACC_LAB_TABLE, "Benches of the lab"},
    {IDS_ACC_LAB_TABLE_DESC,
     "Every bench that publishes to the broker; Enter or a double-click opens its readings"},
    {IDS_LYRLOG_HELP_LAB,
     "shows every bench that publishes to the MQTT broker at URL as a\ntable, refreshed in place "
     "on a terminal; needs no meter"},
    // Lyrlog --lab's snapshot found no broker: %1 the broker's URL, %2 the reason.
    {IDS_LAB_BROKER_UNREACHABLE, "Broker %1 cannot be reached: %2"},
    {IDS_MENU_LAB_WINDOW, "Lab Window"},
    // Why a folder or file of the outbox is refused, after "The outbox %1 cannot be opened:".
    {IDS_OUTBOX_REFUSED_LINK, "it is a symbolic link, which the outbox never follows"},
    {IDS_OUTBOX_REFUSED_OWNER, "it belongs to another user"},
    // %1 its permissions in octal
    {IDS_OUTBOX_REFUSED_WRITABLE,
     "others may write to it (permissions %1); make it yours alone (chmod go-w)"},
    {IDS_OUTBOX_REFUSED_NOT_FOLDER, "it is not a folder"},
    // %1 the folder, %2 the system's file size limit in bytes.
    {IDS_PUBLISH_OUTBOX_FILE_LIMIT,
     "The outbox %1 is full: the system allows its files no more than %2 bytes. Publishing is "
     "paused: new readings are logged but not published until the broker has taken the waiting "
     "ones."},
    // %1 the folder, %2 how many readings.
    {IDS_PUBLISH_CURSOR_DISTRUSTED,
     "The cursor of the outbox %1 named a reading beyond every one it holds: its %2 readings are "
     "published again (consumers keep the first copy of each)."},
    // %1 how many readings.
    {IDS_PUBLISH_EARLIER_UNPUBLISHED,
     "%1 readings captured by an earlier run on this bench were logged but never published (its "
     "outbox was full or could not be written)."},
    // %1 how many readings, %2 the meter's serial number, %3 the other bench's outbox.
    {IDS_PUBLISH_TAKEN_OVER,
     "%1 readings of the meter %2 waited in the outbox %3, which no logger uses: they are "
     "published with this run's."},
    {IDS_PUBLISH_STRANDED,
     "%1 readings of the meter %2 still wait in the outbox %3, which no logger uses: this "
     "bench's outbox could not take them."},
    // The summary's line of the readings logged but not published (the outbox was full or
    // failed): %1 this run's; %2 an earlier run's, told once.
    {IDS_LYRLOG_SUMMARY_UNPUBLISHED, "Not published: %1"},
    {IDS_LYRLOG_SUMMARY_UNPUBLISHED_EARLIER, "Not published: %1 (and %2 of an earlier run)"},
    // The summary's Waiting figure when the outbox could not be opened (or publishing did not
    // start): what waits in it is not known.
    {IDS_LYRLOG_WAITING_UNKNOWN, "unknown (the outbox is not open)"},
    {IDS_LAB_COL_RECEIVED, "Received"},
    {IDS_LAB_COL_RUN_END, "Run end"},
    // %1 the readings the Lab received of the run, %2 those it missed between them.
    {IDS_LAB_RECEIVED_MISSED, "%1 (%2 missed)"},
    // %1 how long ("3 min 5 s").
    {IDS_LAB_STATE_IDLE_FOR, "Idle for %1"},
    {IDS_LAB_END_COMPLETED, "Completed"},
    {IDS_LAB_END_STOPPED, "Stopped"},
    {IDS_LAB_END_FAILED, "Ended with an error"},
    {IDS_LAB_END_BROKEN_OFF, "Broken off"},
    // %1 how the run ended, %2 how long ago ("3 min 5 s").
    {IDS_LAB_END_AGO, "%1, %2 ago"},
    {IDS_LAB_ALERT_CONFLICT, "Two sources"},
    // Follows the counts line; %1 the limit, %2 the benches ignored.
    {IDS_LAB_COUNTS_OVER, " | Benches over the limit of %1 ignored: %2"},
    {IDS_LAB_TIP_HOST, "Host: %1"},
    {IDS_LAB_TIP_PORT, "Port: %1"},
    {IDS_LAB_TIP_LOG, "Log: %1"},
    {IDS_LAB_TIP_RUN, "Run: %1"},
    // %1 how long ago.
    {IDS_LAB_TIP_CONFLICT,
     "Messages of a second source (another run or meter) came on this bench's topics, the last %1 "
     "ago: another logger with the same bench name, or forged messages. The Lab shows the bench's "
     "own."},
    // %1 received, %2 missed, %3 the run's count (or "-").
    {IDS_LAB_TIP_RECEIVED,
     "Received by the Lab: %1 readings of this run, %2 missed between them, of %3 captured. The "
     "yield is that of the readings received."},
    {IDS_LAB_REMOVE_BENCH, "Remove Bench"},
    {IDS_LAB_REMOVE_BENCH_TIP,
     "Removes the selected bench from the table (Delete); it comes back with its next message."},
    {IDS_BROKER_CONNECTED_WAITING_ONE, "Broker: connected, 1 reading waiting"},
    {IDS_BROKER_RECONNECTING_ONE, "Broker: reconnecting, 1 reading waiting"},
    // the status line's part while a broker never connected to refuses or is not found
    {IDS_BROKER_UNKNOWN_HOST, "Broker: unknown host"},
    {IDS_BROKER_NO_ANSWER, "Broker: no answer"},
    {IDS_BROKER_LOGIN_REFUSED, "Broker: login refused"},
    {IDS_BROKER_NOT_AUTHORISED, "Broker: connection refused"},
    {IDS_BROKER_TLS_FAILED, "Broker: TLS failed"},
    {IDS_BROKER_TLS_FILES, "Broker: TLS files unusable"},
    // %2 one of the problems above, %1 how many readings
    {IDS_BROKER_PROBLEM_WAITING, "%2, %1 readings waiting"},
    // %1 one of the problems above
    {IDS_BROKER_PROBLEM_WAITING_ONE, "%1, 1 reading waiting"},
    // %1 the folder, %2 the system's reason
    {IDS_PUBLISH_DLG_OUTBOX_UNUSABLE, "The outbox folder %1 cannot be used: %2."},
    {IDS_PUBLISH_DLG_PASSWORD_NO_USER,
     "A password file needs a user name: without one the broker is asked without a login and the "
     "file is not read."},
    // %1 the option, %2 the value as given
    {IDS_LYRLOG_LIMITS_CROSSED,
     "invalid value '%2' for %1: the lower limit must not be above the upper limit"},
    // The broker's certificate in the TLS failure's parentheses: %1 its subject, %2 a date and
    // time in UTC.
    {IDS_TLS_CERT_EXPIRED, "the broker's certificate \"%1\" expired on %2"},
    {IDS_TLS_CERT_NOT_YET_VALID,
     "the broker's certificate \"%1\" is valid only from %2 on; check this computer's clock"},
    // %1 the names the certificate is made out for, %2 the host of the broker's address.
    {IDS_TLS_WRONG_HOST, "the broker's certificate is made out for %1, not for %2"},
    // %1 the issuer's name.
    {IDS_TLS_OTHER_AUTHORITY,
     "the broker's certificate was issued by \"%1\", an authority not trusted here (not the CA "
     "file's)"},
    // %1 the certificate's subject.
    {IDS_TLS_SELF_SIGNED,
     "the broker's certificate \"%1\" is self-signed: no trusted authority vouches for it"},
    // %1 the certificate's subject, %2 the library's reason.
    {IDS_TLS_CERT_REFUSED, "the broker's certificate \"%1\" was refused: %2"},
    // %1 the broker's address.
    {IDS_PUBLISH_PLAIN_WITH_TLS_FILES,
     "%1 connects without TLS, yet a CA, certificate or key file is set. Write mqtts:// to use "
     "them, or clear them. Publishing is off; the log goes on."},
    {IDS_MQTT_PLAIN_WITH_TLS_FILES,
     "mqtt:// connects without TLS; the CA, certificate and key files need mqtts://"},
    // %1 the keep-alive in seconds.
    {IDS_MQTT_KEEPALIVE, "the broker stopped answering: no reply to the keep-alive within %1 s"},
    {IDS_LIMITS_CROSSED_REFUSED,
     "The lower limit lies above the upper limit: this pair is refused."},
    {IDS_LIMITS_IN_USE, "Limits in use: lower %1, upper %2."},
    {IDS_LIMITS_SOURCE_SETTINGS, "Limits: from the settings, for live runs"},
    {IDS_LIMITS_SOURCE_REVIEW, "Limits: this review only (live runs keep lower %1, upper %2)"},
    // Lyrlogger started where no window can open (over ssh, on a board beside the bench).
    {IDS_NO_DISPLAY,
     "There is no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set. Start "
     "LyrLogger on the desktop or over \"ssh -X\", or log the meter without a window with lyrlog "
     "(lyrlog --help)."},
    // Follows the broker's state in the status line while readings were logged and not published
    // (the outbox full or failing), this program's and an earlier one's: %2 the state, %1 how many.
    {IDS_BROKER_NOT_PUBLISHED, "%2, %1 readings not published"},
    // %1 the broker's state
    {IDS_BROKER_NOT_PUBLISHED_ONE, "%1, 1 reading not published"},
    {IDS_LYRLOG_PASSWORD_NO_USER,
     "--passwd-file needs a user name: give --user NAME as well, or User in [PUBLISH] of the "
     "settings file"},
    {IDS_LYRLOG_HELP_VERSION, "prints the program's version"},
    // %1 the option as it was typed the second time
    {IDS_LYRLOG_REPEATED_OPTION, "option '%1' may be given only once"},
    // %1 the outbox's folder, %2 how many readings.
    {IDS_PUBLISH_UNCONFIRMED_DROPPED,
     "The outbox %1 is full while it waits for the store: the %2 oldest readings the broker has "
     "taken but no store has confirmed yet were dropped from it (the broker keeps them for the "
     "store)."},
    // %1 how many readings.
    {IDS_PUBLISH_STORE_RESEND,
     "A store of the lab started anew: the %1 readings it had not confirmed are published "
     "again."},
    {IDP_PARSE_INT, "Please enter an integer."},
    {IDP_PARSE_REAL, "Please enter a number."},
    {IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {IDP_PARSE_UINT, "Please enter a positive integer."},
};

// Walks the whole table at compile time; it must stay constexpr, and kStrings with it, for the
// static_assert to call it. It reports true only when every id is strictly greater than the one
// before it. That is exactly the order std::lower_bound in LoadString needs, plus the absence of
// duplicate ids.
constexpr bool IsSortedById() {
    // Starting at 1 compares each entry with its left neighbour, so n entries take n-1 comparisons
    // and a one-entry table passes untouched. Using >= rather than > makes an equal pair fail too.
    // With ids 7, 7, a lookup of 7 would always land on the first, and the second text could never
    // be reached, so such a table is refused. Ids 3, 9, 5 fail at the pair 9, 5.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    // Reached only when no neighbouring pair was out of order or equal. Strict order between every
    // pair of neighbours implies strict order across the whole array.
    return true;
}
// Turns a misordered or duplicated id into a build error instead of a lookup that silently misses
// at run time. Binary search over an unsorted range can report an id as absent even though the
// array holds it. The check costs nothing at run time because the compiler evaluates IsSortedById
// entirely.
static_assert(IsSortedById(), "the string table must be sorted by id without duplicates");

}  // namespace

// Finds the entry whose id equals id by binary search, then localises its text. An id the table
// lacks gives a default-constructed QString, which is empty; a caller that must know whether an id
// exists can look for it in StringTable. Each call looks the text up afresh and, for translatable
// texts, asks Qt's translators anew. So a translator installed or removed later changes what later
// calls return. The returned QString belongs to the caller, and the table itself is never changed.
QString LoadString(unsigned id) {
    // Kept in a local because it serves twice: as the search's upper bound and as the not-found
    // marker tested after the search.
    const auto* end = std::end(kStrings);
    // std::lower_bound yields the first entry whose id is not less than the key, halving the range
    // at each step, so a table of several hundred entries needs about ten comparisons. The lambda
    // takes the entry first and the bare unsigned key second, the argument order lower_bound uses
    // for its comparator. That lets the search compare against an id without building a
    // StringEntry. Its strict < must match the ascending order the static_assert proves, or the
    // search would discard the half that holds the id.
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id,
                         [](const StringEntry& e, unsigned key) { return e.id < key; });
    // lower_bound alone does not prove a match, so both kinds of miss are caught here. An id above
    // every id in the table leaves the iterator at end, and an id that falls in a gap lands on the
    // next larger entry. With entries for ids 5 and 9 only, looking up 7 stops at 9; since 9 != 7,
    // the empty QString is returned. The end test must come first, because reading the id through
    // end would be undefined behaviour.
    if (it == end || it->id != id) return {};
    // Texts that res::IsTranslatable rejects skip Qt's translation entirely. They are decoded from
    // UTF-8 and returned as stored, so no installed translation can replace them and no
    // disambiguation string is built for them. Every other text goes on to the steps below.
    if (!res::IsTranslatable(it->text)) return QString::fromUtf8(it->text);
    // The id in decimal, 42 becoming "42", serves as the disambiguation. That way texts repeated
    // under several ids, such as Readings for the menu item, the window title, the chart axis and
    // the Lab column, can each carry their own translation. Translation files must key entries by
    // this decimal id, so renumbering an id leaves its existing translation unmatched. The string
    // is a named local so that the pointer from c_str stays valid for the whole translate call.
    const std::string disambiguation = std::to_string(id);
    // Qt looks up the context res::kStringTableContext, the stored text and the disambiguation
    // among the installed translators and returns the translation it finds. When none has one, the
    // stored text itself comes back, so the English text, not an empty string, is the fallback.
    // The source text passed is the array's own literal, which lives for the whole program.
    return QCoreApplication::translate(res::kStringTableContext, it->text, disambiguation.c_str());
}

// Defined inside namespace lyr, so this is lyr::res::StringTable. The span views kStrings directly
// and copies nothing; because the array has static storage, the span stays valid for the program's
// whole life. Its elements come in strictly ascending id order with no duplicates, as the
// static_assert guarantees, so callers may binary search it or walk it in order. The span's
// element type is const, so nothing reached through it can alter the entries LoadString reads.
std::span<const res::StringTableEntry> res::StringTable() { return kStrings; }

}  // namespace lyr
