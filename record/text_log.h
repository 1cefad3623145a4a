#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/file_descriptor.h"
#include "platform/meter_vocabulary.h"
#include "record/setting_data.h"

namespace lyr {

// The text log file of a run, in the role of a CStdioFile opened with modeCreate |
// modeNoTruncate | modeWrite in text mode: created if missing, never truncated, every line
// appended. While it is open no other LyrLogger (nor any program honouring flock or fcntl
// locks) can open it. Each line reaches the operating system with one write() before
// WriteString returns, and Close syncs the file to disk, so a crash of the program loses no line
// that was reported written. A file that is no longer the one at its path (deleted, renamed away or
// replaced by another file) takes no more lines: they would go where nobody finds them.
class CStdioFile {
  public:
    CStdioFile() = default;
    ~CStdioFile();  // closes (and syncs) an open file
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens `path` for appending and takes the exclusive locks. False (nothing held) when the
    // folder is missing, writing is not allowed, another process holds the file, or the path is
    // no regular file (a FIFO, a device: refused without waiting for a reader); errno tells.
    [[nodiscard]] bool Open(const QString& path);
    [[nodiscard]] bool IsOpen() const { return m_fd.valid(); }

    // Moves the file position to the end of the file.
    [[nodiscard]] bool SeekToEnd();
    // Writes `text` with every LF turned into CR LF and every character as the one byte of its
    // code. False when a character is above 255 (nothing is written) or the write fails; a line
    // that could not be written completely is cut off again, so the file never keeps a fragment.
    // False with errno ESTALE, nothing written, when the path no longer names the open file.
    [[nodiscard]] bool WriteString(const QString& text);
    // Syncs and closes; false when the sync or the close reported an error (the descriptor is
    // released either way). Does nothing on a closed file.
    bool Close();

  private:
    FileDescriptor m_fd;
    QByteArray m_path;  // absolute, as opened: what the file must still be found under
};

using LocalClock = std::function<LocalTime()>;
// The local clock of the machine (localtime_r of the current time).
[[nodiscard]] LocalTime ReadLocalTime();

// The log file proposed when the program starts: the log folder of the settings, the moment as
// YYYYMMDDhhmmss, '.' and the extension of the settings.
[[nodiscard]] QString ProposedLogPath(const CSettingData& settings, const LocalTime& now);

// The columns of a record, text line and spreadsheet row alike, as the settings choose them.
[[nodiscard]] LogColumns RecordColumns(const CSettingData& settings);

// `decimal` and `separator` are the settings' stored values (record/log_format.h tells them).
// With the decimal comma the text with every '.' replaced by ','; otherwise the text unchanged.
[[nodiscard]] QString ApplyDecimalPoint(const QString& text, int decimal);
// Every TAB of the line replaced by the separator's character; for the tab or a value outside
// the four the line unchanged.
[[nodiscard]] QString ApplySeparator(const QString& line, int separator);
// A field of the meter's (value, judgement, temperature) with every TAB and every character of
// `separator` (as ApplySeparator chooses it) replaced by '_', so the field stays one column.
[[nodiscard]] QString KeepOutOfSeparator(const QString& field, int separator);

// What shapes a text log's lines: the columns chosen, the separator (0 ',', 1 ';', 2 TAB,
// 3 ' ') and the decimal mark (0 '.', 1 ','). A run publishes it, so that a line can be written
// again, byte for byte, far from the bench.
struct LogLineShape {
    LogColumnChoice Columns;
    int Separator = 0;
    int Decimal = 0;

    bool operator==(const LogLineShape&) const = default;
};
[[nodiscard]] LogLineShape LogLineShapeOf(const CSettingData& settings);
// The columns as names joined by ',', the value always among them, in the order of the line:
// "index,date,time,value,judgement,temperature".
[[nodiscard]] QString LogColumnsText(const LogColumnChoice& choice);
// The choice such a text names; nullopt when a name is unknown, repeated, out of order or the
// value is missing.
[[nodiscard]] std::optional<LogColumnChoice> LogColumnChoiceOf(const QString& text);

// One line of the text log as WriteTextRecord appends it (before WriteString turns its LF into
// CR LF): the reading `index` (zero-based, shown plus one) with the meter's value, judgement
// and temperature texts and the local time `time` (read only when a column shows it).
[[nodiscard]] QString TextLogLine(const LogLineShape& shape, int index, const QString& value,
                                  const QString& judge, const QString& temperature,
                                  const LocalTime& time);

// What the log writers see of the main window: the reading on display, the settings record and
// the open text log. The main window owns it (by deriving from it or holding it as a member);
// the spreadsheet writer reads the same texts and settings. Everything here lives on the
// user-interface thread.
struct CRecordView {
    QString m_strValue = QString::fromLatin1(kNoValueText);  // value text as displayed
    QString m_strJudge = QString::fromLatin1(kNoJudgeText);  // judgement text, "--" when none
    QString m_strTemperature;                // temperature that came with the reading; "" when none
    std::unique_ptr<CStdioFile> m_pLogFile;  // the open text log during a text run, else empty
    CSettingData m_settings;
    LocalClock m_clock = ReadLocalTime;  // read once per line, only when date or time is saved
    // The system's reason (errno) of the last failed open or write of the log; 0 when none.
    int m_nFileError = 0;

    // Takes the text of a WM_MEAS_READING as the reading on display: the value before the first
    // ',' and the judgement after it; a text without ',' is all value, with "--" as judgement.
    void ShowReadingText(const QString& text);

    // Appends one line for the reading on display; `index` is zero-based within the run and
    // shown plus one. True when the line was written or no log file is open; false when the
    // file reported an error (the line is then lost, earlier lines stay).
    [[nodiscard]] bool WriteTextRecord(int index);

    // Run start with a text target: opens `path` into m_pLogFile. False, with m_pLogFile left
    // empty, when the file cannot be opened (the caller shows "Failed to open file.").
    [[nodiscard]] bool OpenLogFile(const QString& path);
    // Run stop, whatever ended the run: closes and deletes the log file if one is open.
    void CloseLogFile();
};

}  // namespace lyr
