#pragma once

// Fixed identifiers of LyrLogger's resources: strings, dialog templates, controls, menus and
// commands. Strings and controls are separate name spaces, so a string and a control may share
// a number (string 1011 is the caption of control 1011).

namespace lyr {

// ---- Icon, menu and dialog templates ----
inline constexpr unsigned IDR_MAINFRAME = 128;  // program icon
inline constexpr unsigned IDR_MENU_MAIN = 129;  // menu bar of the main window
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_LYRSAMPLE_DIALOG = 102;
inline constexpr unsigned IDD_SET_DIALOG = 131;
inline constexpr unsigned IDD_COM_TEST_DIALOG = 135;

// ---- Strings ----
inline constexpr unsigned IDS_ABOUTBOX = 101;            // "Version Information LyrLogger(&A)..."
inline constexpr unsigned IDS_VERSION = 103;             // res::kVersionText, the project version
inline constexpr unsigned IDS_COM_PORT = 104;            // "COM Port:"
inline constexpr unsigned IDS_SAVE_DETAILS = 105;        // "Save Details"
inline constexpr unsigned IDS_DATA_NUMBER = 106;         // "Data Number"
inline constexpr unsigned IDS_DATE = 107;                // "Date"
inline constexpr unsigned IDS_TIME = 108;                // "Time"
inline constexpr unsigned IDS_EXT_TRIGGER_FILTER = 109;  // "EXT Trigger Filter"
inline constexpr unsigned IDS_ENABLE = 110;              // "Enable"
inline constexpr unsigned IDS_SET_DIALOG_TITLE = 111;    // "Capture Settings"
inline constexpr unsigned IDS_CANCEL = 112;              // "Cancel"
inline constexpr unsigned IDS_MENU_SETTINGS = 113;       // "Capture Settings"
inline constexpr unsigned IDS_MENU_HELP = 114;           // "Help"
inline constexpr unsigned IDS_SAVE_FILE = 115;           // "Save File"
inline constexpr unsigned IDS_ABOUT_TITLE = 116;         // "Version Information"
inline constexpr unsigned IDS_COMM_SETTINGS = 117;       // "Communication Settings"
inline constexpr unsigned IDS_BAUD_RATE = 118;           // "Baud Rate:"
inline constexpr unsigned IDS_SERIAL_NONE = 119;         // "Serial No.:  --------"
inline constexpr unsigned IDS_SERIAL_PREFIX = 120;       // "Serial No.: "
inline constexpr unsigned IDS_MENU_COMM_TEST = 121;      // "Communication Settings"
inline constexpr unsigned IDS_SEND_DATA = 122;           // "Send Data:"
inline constexpr unsigned IDS_RECEIVE_DATA = 123;        // "Receive Data:"
inline constexpr unsigned IDS_XXXXX = 124;               // "xxxxx"
inline constexpr unsigned IDS_OPEN = 125;                // "Open"
inline constexpr unsigned IDS_SEND = 126;                // "Send"
inline constexpr unsigned IDS_REFRESH_PORTS = 128;       // "Refresh COM port list"
inline constexpr unsigned IDS_COM_TEST_TITLE = 129;      // "Communication Settings"
inline constexpr unsigned IDS_NOT_DURING_MEASUREMENT = 130;  // "Not available during measurement"
inline constexpr unsigned IDS_FAILED_SAVE_DATA = 131;        // "Failed to save data."
inline constexpr unsigned IDS_STOP_MONITOR = 132;            // "Stop Monitor"
inline constexpr unsigned IDS_PRODUCT_INFO = 133;  // "Display information about the ZORVA product"
inline constexpr unsigned IDS_ASK_SEARCH_ALL = 134;        // "Send "*idn?" to all ports?"
inline constexpr unsigned IDS_FAILED_OPEN_PORT = 135;      // "Failed to open COM port."
inline constexpr unsigned IDS_FAILED_OPEN_EXCEL = 136;     // "Failed to open Excel."
inline constexpr unsigned IDS_FAILED_OPEN_FILE = 137;      // "Failed to open file."
inline constexpr unsigned IDS_SAVE_FORMAT = 138;           // "Save Format(Text)"
inline constexpr unsigned IDS_COMM_TEST = 142;             // "Communication Test"
inline constexpr unsigned IDS_NO_RESPONSE = 143;           // "No response."
inline constexpr unsigned IDS_JUDGMENT = 144;              // "Judgment"
inline constexpr unsigned IDS_SAVE_TO_FILE = 1011;         // "Save to File"
inline constexpr unsigned IDS_SAVE_TO_EXCEL = 1012;        // "Save to Excel"
inline constexpr unsigned IDS_DECIMAL_POINT = 1013;        // "Decimal Point:"
inline constexpr unsigned IDS_SEPARATOR = 1014;            // "Separator:"
inline constexpr unsigned IDS_CAPTURE_METHOD = 1017;       // "Capture Method"
inline constexpr unsigned IDS_CAPTURE_ENTER_KEY = 1018;    // "With Capture button or ENTER key"
inline constexpr unsigned IDS_CAPTURE_EXT_TRIGGER = 1019;  // "With EXT Trigger"
inline constexpr unsigned IDS_CAPTURE_INTERVAL = 1020;     // "At Intervals"
inline constexpr unsigned IDS_SEC = 1021;                  // "sec"
inline constexpr unsigned IDS_TIMES = 1022;                // "Times"
inline constexpr unsigned IDS_MONITOR = 1024;              // "Monitor"
inline constexpr unsigned IDS_START = 1025;                // "Start"
inline constexpr unsigned IDS_CAPTURE = 1026;              // "Capture"
inline constexpr unsigned IDS_STOP = 1027;                 // "Stop"
inline constexpr unsigned IDS_MEASUREMENT_VALUE = 1029;    // "Measurement Value"
inline constexpr unsigned IDS_JUDGE = 1030;                // "Judge"
inline constexpr unsigned IDS_BROWSE = 1031;               // "Browse"
inline constexpr unsigned IDS_COMMA = 1032;                // "Comma( , )"
inline constexpr unsigned IDS_PERIOD = 1033;               // "Period( . )"
inline constexpr unsigned IDS_TAB = 1034;                  // "Tab"
inline constexpr unsigned IDS_SPACE = 1035;                // "Space"
inline constexpr unsigned IDS_SEMICOLON = 1036;            // "Semicolon( ; )"
inline constexpr unsigned IDS_TEMPERATURE = 1037;          // "Temperature"
// Texts of the LibreOffice Calc connection, shown as the spreadsheet's own error texts.
inline constexpr unsigned IDS_CALC_EXITED_AT_START = 1201;  // "LibreOffice ended at start ..."
inline constexpr unsigned IDS_CALC_DOCUMENT_CLOSED = 1202;  // "The document has been closed."
inline constexpr unsigned IDS_CALC_SHEET_PROTECTED = 1203;  // "The sheet is protected."
inline constexpr unsigned IDS_CALC_BEYOND_SHEET = 1204;     // "The row does not fit ..."
inline constexpr unsigned IDS_CALC_SHEET_GONE = 1205;       // "The sheet the rows go to ..."
inline constexpr unsigned IDS_CALC_REFUSED = 1206;          // "Calc refused the operation."
// Texts of a run whose meter was unplugged.
inline constexpr unsigned IDS_METER_DISCONNECTED = 2000;  // "Meter disconnected: waiting ..."
inline constexpr unsigned IDS_OTHER_METER = 2001;         // "A different meter (%1, serial %2) ..."

// Texts of lyrlog, the logger without a window.
inline constexpr unsigned IDS_LYRLOG_TRY_HELP = 2301;          // "Try 'lyrlog --help' ..."
inline constexpr unsigned IDS_LYRLOG_UNKNOWN_OPTION = 2302;    // "unrecognised option '%1'"
inline constexpr unsigned IDS_LYRLOG_MISSING_VALUE = 2303;     // "option '%1' needs a value"
inline constexpr unsigned IDS_LYRLOG_BAD_VALUE = 2304;         // "invalid value '%2' for %1"
inline constexpr unsigned IDS_LYRLOG_EXTRA_ARGUMENT = 2305;    // "unexpected argument '%1'"
inline constexpr unsigned IDS_LYRLOG_NO_SETTINGS_FILE = 2306;  // "no settings file '%1'"
inline constexpr unsigned IDS_LYRLOG_CAPTURE_BUTTON = 2307;    // capture method needs the window
inline constexpr unsigned IDS_LYRLOG_OUTPUT_AND_CALC = 2308;   // "--output and --calc ..."
inline constexpr unsigned IDS_LYRLOG_METER = 2310;             // "Meter: %1, serial number %2"
inline constexpr unsigned IDS_LYRLOG_LOG_FILE = 2311;          // "Log: %1"
inline constexpr unsigned IDS_LYRLOG_LOG_CALC = 2312;          // "Log: LibreOffice Calc"
inline constexpr unsigned IDS_LYRLOG_MONITOR = 2313;           // "Monitor: nothing is saved"
inline constexpr unsigned IDS_LYRLOG_SUMMARY = 2320;           // the summary, %1 to %9
inline constexpr unsigned IDS_LYRLOG_SEARCH_HEADER = 2330;     // the search table's headings
inline constexpr unsigned IDS_LYRLOG_NO_PORT = 2331;           // "No serial port found."
inline constexpr unsigned IDS_LYRLOG_NO_METER = 2332;          // "No meter answered."
inline constexpr unsigned IDS_LYRLOG_METER_BACK = 2340;        // "Meter reconnected: the run ..."
// What screen readers say of the controls (names and descriptions) and of a new reading.
inline constexpr unsigned IDS_ACC_FILE_PATH = 2400;        // "Log file"
inline constexpr unsigned IDS_ACC_FILE_PATH_DESC = 2401;   // "Path of the text file ..."
inline constexpr unsigned IDS_ACC_INTERVAL = 2402;         // "Interval in seconds"
inline constexpr unsigned IDS_ACC_INTERVAL_DESC = 2403;    // "Time between two readings ..."
inline constexpr unsigned IDS_ACC_TIMES = 2404;            // "Number of readings"
inline constexpr unsigned IDS_ACC_TIMES_DESC = 2405;       // "Readings an interval run takes ..."
inline constexpr unsigned IDS_ACC_VALUE_DESC = 2407;       // "The last reading of the meter"
inline constexpr unsigned IDS_ACC_JUDGE_DESC = 2409;       // "HI, IN or LO ..."
inline constexpr unsigned IDS_ACC_START_DESC = 2410;       // "Starts a run ..."
inline constexpr unsigned IDS_ACC_STOP_DESC = 2411;        // "Ends the run"
inline constexpr unsigned IDS_ACC_CAPTURE_DESC = 2412;     // "Saves the reading on display"
inline constexpr unsigned IDS_ACC_BROWSE_DESC = 2413;      // "Chooses the log file"
inline constexpr unsigned IDS_ACC_SAVE_EXCEL_DESC = 2414;  // "Writes each reading as a row ..."
inline constexpr unsigned IDS_ACC_SAVE_FILE_DESC = 2415;   // "Writes each reading as a line ..."
inline constexpr unsigned IDS_ACC_TRIGGER_DESC = 2416;     // "Takes a reading on each trigger ..."
inline constexpr unsigned IDS_ACC_INTERVAL_RUN_DESC = 2417;  // "Takes readings at the interval ..."
inline constexpr unsigned IDS_ACC_MONITOR_DESC = 2418;       // "Shows the readings without saving"
// A new reading, as a screen reader announces it: %1 value, %2 judgement, %3 its number.
inline constexpr unsigned IDS_ACC_READING_NUMBERED = 2419;    // "%1, %2, number %3"
inline constexpr unsigned IDS_ACC_READING = 2420;             // "%1, %2" (a monitor run)
inline constexpr unsigned IDS_ACC_FILTER_TIME = 2421;         // "Filter time in milliseconds"
inline constexpr unsigned IDS_ACC_FILTER_TIME_DESC = 2422;    // "After a trigger, ..."
inline constexpr unsigned IDS_ACC_FILTER_ENABLE_DESC = 2423;  // "Ignores triggers ..."
inline constexpr unsigned IDS_ACC_DATA_NUMBER_DESC = 2424;    // "Writes the running number ..."
inline constexpr unsigned IDS_ACC_DATE_DESC = 2425;           // "Writes the date ..."
inline constexpr unsigned IDS_ACC_TIME_DESC = 2426;           // "Writes the time ..."
inline constexpr unsigned IDS_ACC_JUDGMENT_DESC = 2427;       // "Writes the judgement ..."
inline constexpr unsigned IDS_ACC_TEMPERATURE_DESC = 2428;   // "Writes the meter's temperature ..."
inline constexpr unsigned IDS_ACC_SEND_TEXT_DESC = 2429;     // "A command line for the meter ..."
inline constexpr unsigned IDS_ACC_RECEIVE_TEXT_DESC = 2430;  // "The meter's reply ..."
inline constexpr unsigned IDS_ACC_SEARCH_DESC = 2431;        // "Asks every port ..."
inline constexpr unsigned IDS_ACC_SEND_DESC = 2432;          // "Sends the line ..."
inline constexpr unsigned IDS_ACC_SERIAL_DESC = 2434;        // "Serial number of the meter ..."
// The file type of the log file chooser.
inline constexpr unsigned IDS_LOG_FILE_FILTER = 2435;  // "text (*.csv *.txt *.dat)"

// What screen readers say of the Readings window's controls and of the status line.
inline constexpr unsigned IDS_ACC_READINGS_TABLE = 2600;       // "Readings of the run"
inline constexpr unsigned IDS_ACC_READINGS_TABLE_DESC = 2601;  // "Every reading of the run ..."
inline constexpr unsigned IDS_ACC_CHART = 2602;                // "Trend chart"
inline constexpr unsigned IDS_ACC_CHART_DESC = 2603;           // "Captured values against ..."
inline constexpr unsigned IDS_ACC_FOLLOW_DESC = 2604;      // "The chart shows the whole run ..."
inline constexpr unsigned IDS_ACC_SAVE_CHART_DESC = 2605;  // "Saves the chart as ..."
inline constexpr unsigned IDS_ACC_STATUS_DESC = 2606;      // "Where the run stands: ..."
inline constexpr unsigned IDS_ACC_STATISTICS_DESC = 2607;  // "Statistics of the captured ..."
// Texts of a run whose meter stopped answering its queries.
inline constexpr unsigned IDS_METER_NOT_ANSWERING = 2700;  // "The meter does not answer: ..."
inline constexpr unsigned IDS_METER_ANSWERS_AGAIN = 2701;  // "The meter answers again"
// Where lyrlog's port and rate came from, the notes of a flapping cable, and a port that came and
// went while a run started.
inline constexpr unsigned IDS_CAUSE_NOT_LISTED = 2740;       // "%1 is not among the serial ..."
inline constexpr unsigned IDS_LYRLOG_PORT_FROM = 2741;       // "Port %1 from %2."
inline constexpr unsigned IDS_LYRLOG_RATE_FROM = 2742;       // "Rate %1 baud from %2."
inline constexpr unsigned IDS_LYRLOG_PORT_DEFAULT = 2743;    // "Port %1: the default, since ..."
inline constexpr unsigned IDS_LYRLOG_RATE_DEFAULT = 2744;    // "Rate %1 baud: the default, ..."
inline constexpr unsigned IDS_LYRLOG_CABLE_FLAPPING = 2745;  // "Meter disconnected: the cable ..."
inline constexpr unsigned IDS_LYRLOG_FLAPS_BACK = 2746;      // "The cable came and went %1 ..."
inline constexpr unsigned IDS_LYRLOG_FLAPS_AWAY = 2747;      // "The cable came and went %1 ..."
inline constexpr unsigned IDS_PORT_CAME_AND_WENT = 2748;     // "The port came and went."
inline constexpr unsigned IDS_CAUSE_CAME_AND_WENT = 2749;    // "%1 appeared and disappeared ..."
// The main window's reading number, its status line and its refusals.
inline constexpr unsigned IDS_VALUE_NUMBERED = 2760;           // "%1 No.%2"
inline constexpr unsigned IDS_CLOSE_PRESS_STOP = 2761;         // "Press Stop to end the run, ..."
inline constexpr unsigned IDS_STATE_START_FAILED = 2762;       // "Start failed"
inline constexpr unsigned IDS_STATUS_PORT_ABSENT = 2763;       // "%1 not present"
inline constexpr unsigned IDS_STATUS_OTHER_METER = 2764;       // "Another meter: new log file"
inline constexpr unsigned IDS_NOT_CAPTURED_NO_READING = 2765;  // "Not captured: no reading ..."
inline constexpr unsigned IDS_NOT_CAPTURED_HOLD = 2766;        // "Not captured: the previous ..."
inline constexpr unsigned IDS_NOT_CAPTURED_AWAY = 2767;        // "Not captured: the meter is away"
inline constexpr unsigned IDS_NOT_CAPTURED_STOPPING = 2768;    // "Not captured: the run is ..."

// Texts of the Readings window, the status line and the causes added to failure messages.
inline constexpr unsigned IDS_MENU_READINGS = 2100;      // "Readings"
inline constexpr unsigned IDS_READINGS_TITLE = 2101;     // "Readings"
inline constexpr unsigned IDS_COL_NUMBER = 2102;         // "No."
inline constexpr unsigned IDS_COL_TIME = 2103;           // "Time"
inline constexpr unsigned IDS_COL_VALUE = 2104;          // "Value"
inline constexpr unsigned IDS_COL_JUDGE = 2105;          // "Judgement"
inline constexpr unsigned IDS_COL_TEMPERATURE = 2106;    // "Temperature"
inline constexpr unsigned IDS_COL_SAVED = 2107;          // "Saved"
inline constexpr unsigned IDS_ROW_CAPTURED = 2108;       // "captured"
inline constexpr unsigned IDS_ROW_SHOWN = 2109;          // "shown only"
inline constexpr unsigned IDS_COPY_ROWS = 2110;          // "Copy"
inline constexpr unsigned IDS_FOLLOW = 2111;             // "Follow"
inline constexpr unsigned IDS_SAVE_CHART = 2112;         // "Save Chart..."
inline constexpr unsigned IDS_AXIS_ELAPSED = 2113;       // "Elapsed time (s)"
inline constexpr unsigned IDS_AXIS_VALUE = 2114;         // "Value"
inline constexpr unsigned IDS_SERIES_IN = 2115;          // "IN"
inline constexpr unsigned IDS_SERIES_HI_LO = 2116;       // "HI / LO"
inline constexpr unsigned IDS_SERIES_NONE = 2117;        // "No judgement"
inline constexpr unsigned IDS_STAT_COUNT = 2118;         // "Captured:"
inline constexpr unsigned IDS_STAT_MIN = 2119;           // "Minimum:"
inline constexpr unsigned IDS_STAT_MAX = 2120;           // "Maximum:"
inline constexpr unsigned IDS_STAT_MEAN = 2121;          // "Mean:"
inline constexpr unsigned IDS_STAT_SD = 2122;            // "Standard deviation:"
inline constexpr unsigned IDS_STAT_HI = 2123;            // "HI:"
inline constexpr unsigned IDS_STAT_IN = 2124;            // "IN:"
inline constexpr unsigned IDS_STAT_LO = 2125;            // "LO:"
inline constexpr unsigned IDS_STAT_YIELD = 2126;         // "Yield (IN):"
inline constexpr unsigned IDS_STAT_RATE = 2127;          // "Readings/s:"
inline constexpr unsigned IDS_STAT_PROGRESS = 2128;      // "Progress:"
inline constexpr unsigned IDS_STAT_TIME_LEFT = 2129;     // "Time left:"
inline constexpr unsigned IDS_PROGRESS_FORMAT = 2130;    // "%1 of %2"
inline constexpr unsigned IDS_SAVE_CHART_FILTER = 2131;  // "PNG image (*.png);;SVG drawing (*.svg)"
inline constexpr unsigned IDS_SAVE_CHART_FAILED = 2132;  // "Failed to save the chart."
inline constexpr unsigned IDS_STATISTICS = 2133;         // "Statistics"
inline constexpr unsigned IDS_OLDER_SUMMARISED = 2134;   // "%1 older readings are no longer ..."
inline constexpr unsigned IDS_STATE_IDLE = 2150;         // "Idle"
inline constexpr unsigned IDS_STATE_STARTING = 2151;     // "Starting"
inline constexpr unsigned IDS_STATE_RUNNING = 2152;      // "Running"
inline constexpr unsigned IDS_STATE_HOLDING = 2153;      // "Holding"
inline constexpr unsigned IDS_STATE_WAITING = 2154;      // "Waiting for the meter"
inline constexpr unsigned IDS_STATE_STOPPING = 2155;     // "Stopping"
inline constexpr unsigned IDS_STATUS_PORT = 2156;        // "%1 at %2 baud"
inline constexpr unsigned IDS_STATUS_LINES = 2157;       // "Lines: %1"
inline constexpr unsigned IDS_STATUS_ROWS = 2158;        // "Rows: %1"
inline constexpr unsigned IDS_STATUS_SHEET = 2159;       // "%1, sheet %2"
inline constexpr unsigned IDS_STATUS_NO_PORT = 2160;     // "no port"
inline constexpr unsigned IDS_STATUS_CALC = 2161;        // "Calc"
inline constexpr unsigned IDS_CAUSE_PERMISSION = 2200;  // "%1: permission denied. Serial ports ..."
inline constexpr unsigned IDS_CAUSE_HELD_BY = 2201;    // "%1 is in use by %2 (process %3). Clo ..."
inline constexpr unsigned IDS_CAUSE_HELD = 2202;       // "%1 is in use by another program. Clo ..."
inline constexpr unsigned IDS_CAUSE_NO_DEVICE = 2203;  // "%1 does not exist. Is the serial ada ..."
inline constexpr unsigned IDS_CAUSE_NOT_SERIAL = 2204;  // "%1 is not a serial port."
inline constexpr unsigned IDS_CAUSE_PORT_OTHER = 2205;  // "%1: %2."
inline constexpr unsigned IDS_CAUSE_NO_RESPONSE =
    2206;                                              // "No meter answered on %1 at %2 baud.  ..."
inline constexpr unsigned IDS_CAUSE_FILE = 2207;       // "%1: %2."
inline constexpr unsigned IDS_CAUSE_DISK_FULL = 2208;  // "the disk is full"
inline constexpr unsigned IDS_CAUSE_ACCESS = 2209;     // "permission denied"
inline constexpr unsigned IDS_CAUSE_READ_ONLY = 2210;  // "the file system is read-only"
inline constexpr unsigned IDS_CAUSE_NO_PORT = 2211;    // "No port is selected. Choose one in C ..."
inline constexpr unsigned IDS_CAUSE_FILE_IN_USE = 2212;  // "another program holds the file"
inline constexpr unsigned IDS_CAUSE_NO_FOLDER = 2213;    // "the folder does not exist"
inline constexpr unsigned IDS_SEARCH_TRYING = 2220;      // "Trying %1 at %2 baud..."
// The log's format, the settings file and a log taken away during a run.
inline constexpr unsigned IDS_LOG_FORMAT_CLASH = 2720;         // "A decimal comma cannot go ..."
inline constexpr unsigned IDS_LOG_FORMAT_CHOOSE = 2721;        // "Choose another separator ..."
inline constexpr unsigned IDS_LOG_FORMAT_IN_SETTINGS = 2722;   // "... in Capture Settings."
inline constexpr unsigned IDS_LYRLOG_LOG_FORMAT = 2723;        // "a decimal comma cannot go ..."
inline constexpr unsigned IDS_CAUSE_LOG_GONE = 2724;           // "the file was deleted or ..."
inline constexpr unsigned IDS_CAUSE_SETTINGS_LOAD = 2725;      // "%1: %2. No setting is taken ..."
inline constexpr unsigned IDS_CAUSE_SETTINGS_SAVE = 2726;      // "%1: %2."
inline constexpr unsigned IDS_CAUSE_IS_FOLDER = 2727;          // "it is a folder, not a file"
inline constexpr unsigned IDS_CAUSE_NOT_REGULAR = 2728;        // "it is not a regular file"
inline constexpr unsigned IDS_CAUSE_UNREAD_AT_START = 2729;    // "it could not be read when ..."
inline constexpr unsigned IDS_CAUSE_NO_SETTINGS_PLACE = 2730;  // "No place for the settings ..."
inline constexpr unsigned IDS_CAUSE_VALUE_UNWRITABLE = 2731;   // "a value holds a line break"

// Texts of the Readings window added later.
inline constexpr unsigned IDS_STAT_COUNT_NUMERIC = 2780;  // "%1 (%2 numbers)"

// lyrlog's --help, made from its table of options: the text before the options, each option's
// help (one text line per line of --help) and the text after them.
inline constexpr unsigned IDS_LYRLOG_HELP_USAGE = 2800;
inline constexpr unsigned IDS_LYRLOG_HELP_NOTES = 2801;
inline constexpr unsigned IDS_LYRLOG_HELP_PORT = 2802;
inline constexpr unsigned IDS_LYRLOG_HELP_BAUD = 2803;
inline constexpr unsigned IDS_LYRLOG_HELP_MODE = 2804;
inline constexpr unsigned IDS_LYRLOG_HELP_INTERVAL = 2805;
inline constexpr unsigned IDS_LYRLOG_HELP_COUNT = 2806;
inline constexpr unsigned IDS_LYRLOG_HELP_OUTPUT = 2807;
inline constexpr unsigned IDS_LYRLOG_HELP_CALC = 2808;
inline constexpr unsigned IDS_LYRLOG_HELP_COLUMNS = 2809;
inline constexpr unsigned IDS_LYRLOG_HELP_SEPARATOR = 2810;
inline constexpr unsigned IDS_LYRLOG_HELP_DECIMAL = 2811;
inline constexpr unsigned IDS_LYRLOG_HELP_EXTENSION = 2812;
inline constexpr unsigned IDS_LYRLOG_HELP_SETTINGS = 2813;
inline constexpr unsigned IDS_LYRLOG_HELP_SEARCH = 2814;
inline constexpr unsigned IDS_LYRLOG_HELP_QUIET = 2815;
inline constexpr unsigned IDS_LYRLOG_HELP_VERBOSE = 2816;
inline constexpr unsigned IDS_LYRLOG_HELP_HELP = 2817;

// lyrlog's publishing: the help of its options and its lines in the summary.
inline constexpr unsigned IDS_LYRLOG_HELP_PUBLISH = 2950;
inline constexpr unsigned IDS_LYRLOG_HELP_BENCH = 2951;
inline constexpr unsigned IDS_LYRLOG_HELP_TOPIC_PREFIX = 2952;
inline constexpr unsigned IDS_LYRLOG_HELP_CA_FILE = 2953;
inline constexpr unsigned IDS_LYRLOG_HELP_CERT_FILE = 2954;
inline constexpr unsigned IDS_LYRLOG_HELP_KEY_FILE = 2955;
inline constexpr unsigned IDS_LYRLOG_HELP_USER = 2956;
inline constexpr unsigned IDS_LYRLOG_HELP_PASSWORD_FILE = 2957;
inline constexpr unsigned IDS_LYRLOG_HELP_OUTBOX = 2958;
inline constexpr unsigned IDS_LYRLOG_HELP_OUTBOX_SIZE = 2959;
inline constexpr unsigned IDS_LYRLOG_SUMMARY_PUBLISHED = 2960;  // the summary's publishing lines

// ---- The Lab window and lyrlog --lab: every bench on the broker ----
inline constexpr unsigned IDS_MENU_LAB = 3150;
inline constexpr unsigned IDS_LAB_TITLE = 3151;
inline constexpr unsigned IDS_LAB_COL_BENCH = 3152;
inline constexpr unsigned IDS_LAB_COL_MODEL = 3153;
inline constexpr unsigned IDS_LAB_COL_SERIAL = 3154;
inline constexpr unsigned IDS_LAB_COL_STATE = 3155;
inline constexpr unsigned IDS_LAB_COL_READING = 3156;
inline constexpr unsigned IDS_LAB_COL_JUDGEMENT = 3157;
inline constexpr unsigned IDS_LAB_COL_READINGS = 3158;
inline constexpr unsigned IDS_LAB_COL_YIELD = 3159;
inline constexpr unsigned IDS_LAB_COL_RATE = 3160;
inline constexpr unsigned IDS_LAB_COL_LAST_MESSAGE = 3161;
inline constexpr unsigned IDS_LAB_COL_ALERT = 3162;
inline constexpr unsigned IDS_LAB_STATE_RUNNING = 3163;
inline constexpr unsigned IDS_LAB_STATE_WAITING = 3164;
inline constexpr unsigned IDS_LAB_STATE_IDLE = 3165;
inline constexpr unsigned IDS_LAB_STATE_OFFLINE = 3166;
inline constexpr unsigned IDS_LAB_STATE_OFFLINE_FOR = 3167;
inline constexpr unsigned IDS_LAB_ALERT_OTHER_METER = 3168;
inline constexpr unsigned IDS_LAB_ALERT_SAVE_FAILED = 3169;
inline constexpr unsigned IDS_LAB_ALERT_START_FAILED = 3170;
inline constexpr unsigned IDS_LAB_AGE_SECONDS = 3171;
inline constexpr unsigned IDS_LAB_AGE_MINUTES = 3172;
inline constexpr unsigned IDS_LAB_AGE_HOURS = 3173;
inline constexpr unsigned IDS_LAB_AGE_DAYS = 3174;
inline constexpr unsigned IDS_LAB_BROKER_CONNECTING = 3175;
inline constexpr unsigned IDS_LAB_BROKER_CONNECTED = 3176;
inline constexpr unsigned IDS_LAB_BROKER_AWAY = 3177;
inline constexpr unsigned IDS_LAB_COUNTS = 3178;
inline constexpr unsigned IDS_LAB_BAD_URL = 3179;
inline constexpr unsigned IDS_LAB_PASSWORD = 3180;
inline constexpr unsigned IDS_LAB_PASSWORD_EXPOSED = 3181;
inline constexpr unsigned IDS_LAB_PASSWORD_NOT_FILE = 3182;
inline constexpr unsigned IDS_LAB_READINGS_TITLE = 3183;
inline constexpr unsigned IDS_ACC_LAB_TABLE = 3184;
inline constexpr unsigned IDS_ACC_LAB_TABLE_DESC = 3185;
inline constexpr unsigned IDS_LYRLOG_HELP_LAB = 3186;
inline constexpr unsigned IDS_LAB_BROKER_UNREACHABLE = 3187;
inline constexpr unsigned IDS_MENU_LAB_WINDOW = 3188;  // the Lab menu's item of the Lab window
// The outbox's trust, its full and unpublished readings, what other benches' outboxes held.
inline constexpr unsigned IDS_OUTBOX_REFUSED_LINK = 3220;          // "it is a symbolic link ..."
inline constexpr unsigned IDS_OUTBOX_REFUSED_OWNER = 3221;         // "it belongs to another user"
inline constexpr unsigned IDS_OUTBOX_REFUSED_WRITABLE = 3222;      // "others may write to it ..."
inline constexpr unsigned IDS_OUTBOX_REFUSED_NOT_FOLDER = 3223;    // "it is not a folder"
inline constexpr unsigned IDS_PUBLISH_OUTBOX_FILE_LIMIT = 3224;    // "... no more than %2 bytes"
inline constexpr unsigned IDS_PUBLISH_CURSOR_DISTRUSTED = 3225;    // "The cursor of the outbox ..."
inline constexpr unsigned IDS_PUBLISH_EARLIER_UNPUBLISHED = 3226;  // "... an earlier run ..."
inline constexpr unsigned IDS_PUBLISH_TAKEN_OVER = 3227;  // "... are published with this run's"
inline constexpr unsigned IDS_PUBLISH_STRANDED = 3228;    // "... still wait in the outbox ..."
inline constexpr unsigned IDS_LYRLOG_SUMMARY_UNPUBLISHED = 3229;          // "Not published: %1"
inline constexpr unsigned IDS_LYRLOG_SUMMARY_UNPUBLISHED_EARLIER = 3230;  // "... (and %2 ...)"
inline constexpr unsigned IDS_LYRLOG_WAITING_UNKNOWN = 3231;  // "unknown (the outbox is not open)"
// Readings kept in the outbox until a store of the lab has them.
inline constexpr unsigned IDS_PUBLISH_UNCONFIRMED_DROPPED = 3520;  // "... were dropped ..."
inline constexpr unsigned IDS_PUBLISH_STORE_RESEND = 3521;         // "A store started anew ..."

// The broker's part of the status line in its counts and problems, the Publishing dialog's
// further checks on OK, lyrlog's crossed --limits.
inline constexpr unsigned IDS_BROKER_CONNECTED_WAITING_ONE = 3280;
inline constexpr unsigned IDS_BROKER_RECONNECTING_ONE = 3281;
inline constexpr unsigned IDS_BROKER_UNKNOWN_HOST = 3282;
inline constexpr unsigned IDS_BROKER_NO_ANSWER = 3283;
inline constexpr unsigned IDS_BROKER_LOGIN_REFUSED = 3284;
inline constexpr unsigned IDS_BROKER_NOT_AUTHORISED = 3285;
inline constexpr unsigned IDS_BROKER_TLS_FAILED = 3286;
inline constexpr unsigned IDS_BROKER_TLS_FILES = 3287;
inline constexpr unsigned IDS_BROKER_PROBLEM_WAITING = 3288;      // "%2, %1 readings waiting"
inline constexpr unsigned IDS_BROKER_PROBLEM_WAITING_ONE = 3289;  // "%1, 1 reading waiting"
inline constexpr unsigned IDS_PUBLISH_DLG_OUTBOX_UNUSABLE = 3290;
inline constexpr unsigned IDS_PUBLISH_DLG_PASSWORD_NO_USER = 3291;
inline constexpr unsigned IDS_LYRLOG_LIMITS_CROSSED = 3292;
// Readings not published in the broker's part of the status line; a password file without a user
// on lyrlog's command line.
inline constexpr unsigned IDS_BROKER_NOT_PUBLISHED = 3380;      // "%2, %1 readings not published"
inline constexpr unsigned IDS_BROKER_NOT_PUBLISHED_ONE = 3381;  // "%1, 1 reading not published"
inline constexpr unsigned IDS_LYRLOG_PASSWORD_NO_USER = 3382;   // "--passwd-file needs a user ..."
// lyrlog's --version in --help, and an option given twice on its command line.
inline constexpr unsigned IDS_LYRLOG_HELP_VERSION = 3430;
inline constexpr unsigned IDS_LYRLOG_REPEATED_OPTION = 3431;  // "option '%1' may be given ..."
// The Readings window: which limits are in use and where they come from.
inline constexpr unsigned IDS_LIMITS_CROSSED_REFUSED = 3340;
inline constexpr unsigned IDS_LIMITS_IN_USE = 3341;  // "Limits in use: lower %1, upper %2."
inline constexpr unsigned IDS_LIMITS_SOURCE_SETTINGS = 3342;
inline constexpr unsigned IDS_LIMITS_SOURCE_REVIEW = 3343;  // %1, %2: the live run's limits
// Why the broker's TLS certificate was refused, and a broker that stopped answering.
inline constexpr unsigned IDS_TLS_CERT_EXPIRED = 3320;
inline constexpr unsigned IDS_TLS_CERT_NOT_YET_VALID = 3321;
inline constexpr unsigned IDS_TLS_WRONG_HOST = 3322;
inline constexpr unsigned IDS_TLS_OTHER_AUTHORITY = 3323;
inline constexpr unsigned IDS_TLS_SELF_SIGNED = 3324;
inline constexpr unsigned IDS_TLS_CERT_REFUSED = 3325;
inline constexpr unsigned IDS_PUBLISH_PLAIN_WITH_TLS_FILES = 3326;
inline constexpr unsigned IDS_MQTT_PLAIN_WITH_TLS_FILES = 3327;
inline constexpr unsigned IDS_MQTT_KEEPALIVE = 3328;

// The Lab: runs and sources it tells apart, how runs ended, what it received.
inline constexpr unsigned IDS_LAB_COL_RECEIVED = 3240;
inline constexpr unsigned IDS_LAB_COL_RUN_END = 3241;
inline constexpr unsigned IDS_LAB_RECEIVED_MISSED = 3242;
inline constexpr unsigned IDS_LAB_STATE_IDLE_FOR = 3243;
inline constexpr unsigned IDS_LAB_END_COMPLETED = 3244;
inline constexpr unsigned IDS_LAB_END_STOPPED = 3245;
inline constexpr unsigned IDS_LAB_END_FAILED = 3246;
inline constexpr unsigned IDS_LAB_END_BROKEN_OFF = 3247;
inline constexpr unsigned IDS_LAB_END_AGO = 3248;
inline constexpr unsigned IDS_LAB_ALERT_CONFLICT = 3249;
inline constexpr unsigned IDS_LAB_COUNTS_OVER = 3250;
inline constexpr unsigned IDS_LAB_TIP_HOST = 3251;
inline constexpr unsigned IDS_LAB_TIP_PORT = 3252;
inline constexpr unsigned IDS_LAB_TIP_LOG = 3253;
inline constexpr unsigned IDS_LAB_TIP_RUN = 3254;
inline constexpr unsigned IDS_LAB_TIP_CONFLICT = 3255;
inline constexpr unsigned IDS_LAB_TIP_RECEIVED = 3256;
inline constexpr unsigned IDS_LAB_REMOVE_BENCH = 3257;
inline constexpr unsigned IDS_LAB_REMOVE_BENCH_TIP = 3258;
inline constexpr unsigned IDS_NO_DISPLAY = 3360;  // lyrlogger started without a display

// Publishing to the lab's MQTT broker: what the publishing recorder tells the operator.
inline constexpr unsigned IDS_PUBLISH_BAD_URL = 2900;         // "... is not a broker address"
inline constexpr unsigned IDS_PUBLISH_UNKNOWN_HOST = 2901;    // "... host ... is not known"
inline constexpr unsigned IDS_PUBLISH_NO_BROKER = 2902;       // "No broker answers at ..."
inline constexpr unsigned IDS_PUBLISH_LOGIN_REFUSED = 2903;   // "... refused the login ..."
inline constexpr unsigned IDS_PUBLISH_NOT_AUTHORISED = 2904;  // "... refused the connection"
inline constexpr unsigned IDS_PUBLISH_TLS_FAILED = 2905;      // "The TLS connection ... failed"
inline constexpr unsigned IDS_PUBLISH_TLS_FILES = 2906;       // "The TLS files ... cannot be used"
inline constexpr unsigned IDS_PUBLISH_LOST = 2907;            // "The connection ... was lost"
inline constexpr unsigned IDS_PUBLISH_CONNECTED = 2908;       // "Connected to the broker at ..."
inline constexpr unsigned IDS_PUBLISH_PASSWORD_UNREADABLE = 2909;  // "... cannot be read"
inline constexpr unsigned IDS_PUBLISH_PASSWORD_EXPOSED = 2910;     // "... can be read by others"
inline constexpr unsigned IDS_PUBLISH_PASSWORD_NOT_FILE = 2911;    // "... is not a regular file"
inline constexpr unsigned IDS_PUBLISH_OUTBOX_OPEN = 2912;      // "The outbox ... cannot be opened"
inline constexpr unsigned IDS_PUBLISH_OUTBOX_FULL = 2913;      // "The outbox ... is full"
inline constexpr unsigned IDS_PUBLISH_OUTBOX_WRITE = 2914;     // "... could not be written to ..."
inline constexpr unsigned IDS_PUBLISH_RESUMED = 2915;          // "Publishing resumed. ..."
inline constexpr unsigned IDS_PUBLISH_NO_OUTBOX_PLACE = 2916;  // "No folder for the outbox ..."
inline constexpr unsigned IDS_PUBLISH_NO_ANSWER = 2917;        // "no answer within %1 s"

// Publishing in the window: its menu item and dialog, the status line's part, the test's outcomes.
inline constexpr unsigned IDS_MENU_PUBLISHING = 2918;
inline constexpr unsigned IDS_PUBLISH_DLG_TITLE = 2919;
inline constexpr unsigned IDS_PUBLISH_DLG_ENABLED = 2920;
inline constexpr unsigned IDS_PUBLISH_DLG_URL = 2921;
inline constexpr unsigned IDS_PUBLISH_DLG_URL_HINT = 2922;
inline constexpr unsigned IDS_PUBLISH_DLG_BENCH = 2923;
inline constexpr unsigned IDS_PUBLISH_DLG_PREFIX = 2924;
inline constexpr unsigned IDS_PUBLISH_DLG_CA = 2925;
inline constexpr unsigned IDS_PUBLISH_DLG_CERT = 2926;
inline constexpr unsigned IDS_PUBLISH_DLG_KEY = 2927;
inline constexpr unsigned IDS_PUBLISH_DLG_USER = 2928;
inline constexpr unsigned IDS_PUBLISH_DLG_PASSWORD_FILE = 2929;
inline constexpr unsigned IDS_PUBLISH_DLG_OUTBOX = 2930;
inline constexpr unsigned IDS_PUBLISH_DLG_OUTBOX_SIZE = 2931;
inline constexpr unsigned IDS_PUBLISH_DLG_MB = 2932;
inline constexpr unsigned IDS_PUBLISH_DLG_BROWSE = 2933;
inline constexpr unsigned IDS_PUBLISH_DLG_TEST = 2934;
inline constexpr unsigned IDS_PUBLISH_DLG_TESTING = 2935;
inline constexpr unsigned IDS_PUBLISH_DLG_TOPIC = 2936;
inline constexpr unsigned IDS_PUBLISH_DLG_CERT_KEY = 2937;
inline constexpr unsigned IDS_PUBLISH_DLG_DEFAULT = 2938;
inline constexpr unsigned IDS_BROKER_CONNECTED = 2939;
inline constexpr unsigned IDS_BROKER_CONNECTED_WAITING = 2940;
inline constexpr unsigned IDS_BROKER_RECONNECTING = 2941;
inline constexpr unsigned IDS_BROKER_CONNECTING = 2942;
inline constexpr unsigned IDS_BROKER_PAUSED = 2943;
inline constexpr unsigned IDS_BROKER_OFF = 2944;
inline constexpr unsigned IDS_TEST_CONNECTED = 2945;
inline constexpr unsigned IDS_TEST_NO_BROKER = 2946;
inline constexpr unsigned IDS_TEST_UNKNOWN_HOST = 2947;
inline constexpr unsigned IDS_TEST_LOGIN_REFUSED = 2948;
inline constexpr unsigned IDS_TEST_NOT_AUTHORISED = 2949;
inline constexpr unsigned IDS_TEST_TLS = 2998;
inline constexpr unsigned IDS_TEST_TLS_FILES = 2999;
// A saved log read back: lyrlog's --summary and --limits, their help and their messages.
inline constexpr unsigned IDS_LYRLOG_HELP_SUMMARY = 3000;
inline constexpr unsigned IDS_LYRLOG_HELP_LIMITS = 3001;
inline constexpr unsigned IDS_LYRLOG_SUMMARY_LIMITS = 3002;    // "Outside: ... Cp: ... Cpk:"
inline constexpr unsigned IDS_LYRLOG_LOG_UNREADABLE = 3003;    // "The log cannot be read: %1"
inline constexpr unsigned IDS_LYRLOG_NOT_A_LOG = 3004;         // "%1 is no log of ..."
inline constexpr unsigned IDS_LYRLOG_LINES_UNREADABLE = 3005;  // "%1 of the %2 lines ..."
inline constexpr unsigned IDS_LYRLOG_UNREADABLE_LINE = 3006;   // "line %1: %2"
inline constexpr unsigned IDS_LYRLOG_LAYOUT_AMBIGUOUS = 3007;  // "... read as %1 ..."
inline constexpr unsigned IDS_CAUSE_NO_FILE = 3009;            // "there is no such file"
// The Readings window's review of a run: the histogram, the operator's limits and capability,
// the run report, a saved log opened again.
inline constexpr unsigned IDS_LIMIT_LOWER = 3050;
inline constexpr unsigned IDS_LIMIT_UPPER = 3051;
inline constexpr unsigned IDS_HIST_BINS = 3052;
inline constexpr unsigned IDS_HIST_BINS_AUTO = 3053;
inline constexpr unsigned IDS_STAT_OUTSIDE = 3054;
inline constexpr unsigned IDS_STAT_CP = 3055;
inline constexpr unsigned IDS_STAT_CPK = 3056;
inline constexpr unsigned IDS_LIMIT_NOT_NUMBER = 3057;
inline constexpr unsigned IDS_LIMITS_CROSSED = 3058;
inline constexpr unsigned IDS_OUTSIDE_ESTIMATE = 3059;
inline constexpr unsigned IDS_AXIS_COUNT = 3060;
inline constexpr unsigned IDS_SERIES_LIMITS = 3061;
inline constexpr unsigned IDS_ACC_HISTOGRAM = 3062;
inline constexpr unsigned IDS_ACC_HISTOGRAM_DESC = 3063;
inline constexpr unsigned IDS_ACC_LIMIT_LOWER_DESC = 3064;
inline constexpr unsigned IDS_ACC_LIMIT_UPPER_DESC = 3065;
inline constexpr unsigned IDS_ACC_BINS_DESC = 3066;
inline constexpr unsigned IDS_SAVE_REPORT = 3067;
inline constexpr unsigned IDS_SAVE_REPORT_FILTER = 3068;
inline constexpr unsigned IDS_SAVE_REPORT_FAILED = 3069;
inline constexpr unsigned IDS_ACC_SAVE_REPORT_DESC = 3070;
inline constexpr unsigned IDS_REPORT_TITLE = 3071;
inline constexpr unsigned IDS_REPORT_METER = 3072;
inline constexpr unsigned IDS_REPORT_PORT = 3073;
inline constexpr unsigned IDS_REPORT_START = 3074;
inline constexpr unsigned IDS_REPORT_END = 3075;
inline constexpr unsigned IDS_REPORT_MODE = 3076;
inline constexpr unsigned IDS_REPORT_INTERVAL = 3077;
inline constexpr unsigned IDS_REPORT_COUNT = 3078;
inline constexpr unsigned IDS_REPORT_LOG = 3079;
inline constexpr unsigned IDS_REPORT_LIMITS = 3080;
inline constexpr unsigned IDS_REPORT_SECONDS = 3081;
inline constexpr unsigned IDS_REPORT_NO_LIMIT = 3082;
inline constexpr unsigned IDS_REPORT_LIMITS_RANGE = 3083;
inline constexpr unsigned IDS_REPORT_CAPABILITY = 3084;
inline constexpr unsigned IDS_REPORT_MADE = 3085;
inline constexpr unsigned IDS_MODE_REVIEWED = 3090;
inline constexpr unsigned IDS_OPEN_LOG = 3091;
inline constexpr unsigned IDS_ACC_OPEN_LOG_DESC = 3092;
inline constexpr unsigned IDS_OPEN_LOG_FILTER = 3093;
inline constexpr unsigned IDS_OPEN_LOG_READING = 3094;
inline constexpr unsigned IDS_REVIEW_TITLE = 3095;
inline constexpr unsigned IDS_REVIEW_STATUS = 3096;
inline constexpr unsigned IDS_REVIEW_UNREADABLE = 3097;
inline constexpr unsigned IDS_REVIEW_UNREADABLE_LINE = 3098;
inline constexpr unsigned IDS_REVIEW_NOT_A_LOG = 3099;
inline constexpr unsigned IDS_REVIEW_CANNOT_OPEN = 3100;
inline constexpr unsigned IDS_REVIEW_CANCELLED = 3101;
inline constexpr unsigned IDS_LAYOUT_TITLE = 3102;
inline constexpr unsigned IDS_LAYOUT_PROMPT = 3103;
inline constexpr unsigned IDS_LAYOUT_COLUMNS = 3104;
inline constexpr unsigned IDS_COL_DATE = 3107;
inline constexpr unsigned IDS_COL_TIME_OF_DAY = 3108;
inline constexpr unsigned IDS_SEPARATOR_COMMA = 3109;
inline constexpr unsigned IDS_SEPARATOR_SEMICOLON = 3110;
inline constexpr unsigned IDS_SEPARATOR_TAB = 3111;
inline constexpr unsigned IDS_SEPARATOR_SPACE = 3112;
inline constexpr unsigned IDS_DECIMAL_MARK_POINT = 3113;
inline constexpr unsigned IDS_LAYOUT_CHOICE = 3114;
inline constexpr unsigned IDS_OPEN_LOG_BUSY = 3115;

// Prompts of the dialog data exchange (the framework's own strings, outside the program's
// ranges).
inline constexpr unsigned IDP_PARSE_INT = 0xF110;   // "Please enter an integer."
inline constexpr unsigned IDP_PARSE_REAL = 0xF111;  // "Please enter a number."
inline constexpr unsigned IDP_PARSE_INT_RANGE =
    0xF112;                                         // "Please enter an integer between %1 and %2."
inline constexpr unsigned IDP_PARSE_UINT = 0xF117;  // "Please enter a positive integer."

// ---- Commands ----
inline constexpr unsigned ID_MENU_SETTINGS = 32773;    // opens the settings dialog
inline constexpr unsigned ID_MENU_ABOUT = 32775;       // opens the version dialog
inline constexpr unsigned ID_MENU_COMM_TEST = 32777;   // opens the communication test dialog
inline constexpr unsigned ID_MENU_READINGS = 32810;    // opens the Readings window
inline constexpr unsigned ID_MENU_PUBLISHING = 32820;  // opens the Publishing dialog
// The version item of the main window's context menu (the system menu on Windows); compared
// with its low four bits cleared.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

// ---- Controls common to dialogs ----
inline constexpr int IDC_STATIC = -1;  // a control nobody refers to
inline constexpr int IDOK_BUTTON = 1;  // IDOK as a control id
inline constexpr int IDCANCEL_BUTTON = 2;

// ---- Controls of the main window (template 102) ----
inline constexpr int IDC_EDIT_FILE_PATH = 1005;
inline constexpr int IDC_BUTTON_START = 1006;
inline constexpr int IDC_BUTTON_STOP = 1007;
inline constexpr int IDC_BUTTON_MONITOR = 1008;
inline constexpr int IDC_BUTTON_CAPTURE = 1009;
inline constexpr int IDC_RADIO_SAVE_FILE = 1011;
inline constexpr int IDC_RADIO_SAVE_EXCEL = 1012;
inline constexpr int IDC_BUTTON_BROWSE = 1013;
inline constexpr int IDC_RADIO_CAPTURE_ENTER = 1014;
inline constexpr int IDC_RADIO_CAPTURE_TRIGGER = 1015;
inline constexpr int IDC_RADIO_CAPTURE_INTERVAL = 1016;
inline constexpr int IDC_EDIT_INTERVAL = 1018;
inline constexpr int IDC_EDIT_TIMES = 1019;
inline constexpr int IDC_GROUP_VALUE = 1021;
inline constexpr int IDC_STATIC_VALUE = 1022;
inline constexpr int IDC_GROUP_JUDGE = 1023;
inline constexpr int IDC_STATIC_JUDGE = 1024;
inline constexpr int IDC_GROUP_SAVE_FILE = 1030;
inline constexpr int IDC_GROUP_CAPTURE_METHOD = 1033;
inline constexpr int IDC_STATIC_SEC = 1034;
inline constexpr int IDC_STATIC_TIMES = 1035;
inline constexpr int IDC_STATIC_SERIAL = 1036;

// ---- Controls of the version dialog (template 100) ----
inline constexpr int IDC_ABOUT_VERSION = 1036;

// ---- Controls of the settings dialog (template 131) ----
inline constexpr int IDC_SET_PORT_LIST = 1000;  // hidden
inline constexpr int IDC_SET_DATA_NUMBER = 1001;
inline constexpr int IDC_SET_DATE = 1002;
inline constexpr int IDC_SET_TIME = 1003;
inline constexpr int IDC_SET_FILTER_ENABLE = 1004;
inline constexpr int IDC_SET_BAUD_LIST = 1005;  // hidden
inline constexpr int IDC_SET_DECIMAL_LIST = 1006;
inline constexpr int IDC_SET_SEPARATOR_LIST = 1007;
inline constexpr int IDC_SET_JUDGE = 1008;
inline constexpr int IDC_SET_FILTER_TIME = 1014;
inline constexpr int IDC_SET_COM_PORT_LABEL = 1027;  // hidden
inline constexpr int IDC_SET_GROUP_SAVE = 1028;
inline constexpr int IDC_SET_GROUP_FILTER = 1029;
inline constexpr int IDC_SET_GROUP_COMM = 1030;  // hidden
inline constexpr int IDC_SET_BAUD_LABEL = 1031;  // hidden
inline constexpr int IDC_SET_DECIMAL_LABEL = 1032;
inline constexpr int IDC_SET_SEPARATOR_LABEL = 1033;
inline constexpr int IDC_SET_GROUP_FORMAT = 1034;
inline constexpr int IDC_SET_TEMPERATURE = 1037;
inline constexpr int IDC_SET_REFRESH = 3;  // hidden

// ---- Controls of the communication test dialog (template 135) ----
inline constexpr int IDC_COM_SEND = 3;
inline constexpr int IDC_COM_XXXXX = 4;  // hidden
inline constexpr int IDC_COM_OPEN = 5;   // hidden
inline constexpr int IDC_COM_SEARCH = 6;
inline constexpr int IDC_COM_REFRESH = 7;
inline constexpr int IDC_COM_SEND_TEXT = 1005;
inline constexpr int IDC_COM_BAUD_LIST = 1006;
inline constexpr int IDC_COM_PORT_LABEL = 1027;
inline constexpr int IDC_COM_GROUP_SETTINGS = 1030;
inline constexpr int IDC_COM_BAUD_LABEL = 1031;
inline constexpr int IDC_COM_GROUP_TEST = 1032;
inline constexpr int IDC_COM_RECEIVE_TEXT = 1037;
inline constexpr int IDC_COM_SEND_LABEL = 1038;
inline constexpr int IDC_COM_RECEIVE_LABEL = 1039;
inline constexpr int IDC_COM_CANCEL = 1040;
inline constexpr int IDC_COM_PORT_LIST = 1041;

}  // namespace lyr
