#pragma once

#include <functional>

#include <QString>

#include "record/profile.h"

namespace lyr {

// The operator's choices, kept from one run of the program to the next in "LyrSample.ini".
// Every field is stored under a key of its own name; its row in the setting table
// (record/setting_table.h) says in which section and what Load takes when the key is missing.
// Load fills them all, Save writes them all: a new setting is a field here and a row there.
// Only the user-interface thread touches the record.
class CSettingData {
  public:
    // Binds the record to the settings file of this installation (SettingsFilePath()). When no
    // location can be determined the profile is unavailable: Load and Save then show their
    // failure messages, as they do when the application's profile is missing.
    CSettingData();
    // Binds the record to the settings file at `profilePath`; an empty path makes the profile
    // unavailable. Lets tests and tools work on a file of their own.
    explicit CSettingData(QString profilePath);
    ~CSettingData() = default;
    CSettingData(const CSettingData&) = default;
    CSettingData& operator=(const CSettingData&) = default;

    // Fills every field from the settings file, read once; absent keys take their defaults.
    // Shows "Failed to load settings." and changes nothing when the profile is unavailable.
    // A file that is there but cannot be read shows the same message with its path and the
    // reason beneath it; every field then takes its default, and the file is never written
    // (Save refuses): defaults must not replace settings nobody could read.
    void Load();
    // True when Load found a file it could not read.
    [[nodiscard]] bool LoadFailed() const { return Profile.LoadError() != 0; }
    // Writes every field, then what `more` writes into the same profile (the program's own
    // sections after the five of the record), in one replace of the file: the file holds the
    // old settings or the new ones, never a mix. True when it was written. Otherwise
    // "Failed to save settings." is shown once, with the path and the reason beneath it, and
    // the file stays as it was.
    bool Save(const std::function<void(CIniProfile&)>& more = {});

    // The settings file the record reads and writes; empty when unavailable.
    [[nodiscard]] const QString& ProfileName() const { return Profile.FileName(); }
    // The settings file as Load read it, for the program's own sections: read from memory, not
    // from the file again.
    [[nodiscard]] const CIniProfile& LoadedProfile() const { return Profile; }

    // COMM
    QString ComNo;     // port name as the port list shows it ("ttyS0", or a full path)
    int BaudRate = 0;  // any integer; the dialogs offer the four rates of the link
    // SAVE: which optional columns a log line has
    bool SaveDataIndex = false;
    bool SaveDate = false;
    bool SaveTime = false;
    bool SaveJudge = false;
    bool SaveTemp = false;  // also makes the measurement thread fetch the temperature
    // FILTER: external-trigger filter
    bool FilterEnable = false;
    int FilterTime = 0;  // ms
    // FILE_TYPE
    int CsvEnable = 0;      // save target: 0 text file, 1 spreadsheet
    QString FileDir;        // directory of the text log, without a trailing '/'
    QString FileExtension;  // "csv", "txt" or "dat" after Load
    int Decimal = 0;        // 1 decimal comma, else period
    int Separator = 0;      // 0 comma, 1 semicolon, 2 tab, 3 space; others act as tab
    // LOG_TYPE
    int LogType = 0;      // capture method: 0 button/ENTER, 1 external trigger, 2 intervals
    int LogInterval = 0;  // tenths of a second
    int LogLimit = 0;     // captures of an interval run
    bool GetCompRes = false;

  private:
    CIniProfile Profile;
};

// Directory of the program's own executable (/proc/self/exe), without a trailing '/'.
[[nodiscard]] QString GetExeDirectory();
// Text before the last '/' of `path`; empty when the path holds no '/'.
[[nodiscard]] QString GetPathDirectory(const QString& path);
// Text after the last '/' of `path`; empty when the path holds no '/'.
[[nodiscard]] QString GetPathFileName(const QString& path);
// Text after the last '.' anywhere in `path` (so "/data.old/log" gives "old/log"); empty when
// the path holds no '.'.
[[nodiscard]] QString GetPathExtension(const QString& path);

// Where "LyrSample.ini" lives: in `programDirectory` when that directory is writable or already
// holds the file, else in $XDG_CONFIG_HOME/LyrLogger/ (~/.config/LyrLogger/). Empty when
// neither can be determined (no program directory and no home).
[[nodiscard]] QString SettingsFilePath(const QString& programDirectory);
[[nodiscard]] QString SettingsFilePath();  // for GetExeDirectory()

// Default of FileDir: `programDirectory` when it is writable, else the home directory.
[[nodiscard]] QString DefaultLogDirectory(const QString& programDirectory);
[[nodiscard]] QString DefaultLogDirectory();  // for GetExeDirectory()

}  // namespace lyr
