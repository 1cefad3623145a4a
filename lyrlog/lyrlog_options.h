#pragma once

#include <optional>
#include <span>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "publish/publish_settings.h"
#include "readings/capability.h"
#include "record/log_format.h"
#include "record/setting_data.h"
#include "record/setting_table.h"
#include "record/text_log.h"
#include "review/log_layout.h"
#include "run/run_recorder.h"

namespace lyr {

// Exit statuses of lyrlog; scripts and service managers rely on the numbers.
enum LyrLogExit : int {
    ExitEnded = 0,            // count reached, stopped by a signal, or --search found a meter
    ExitUsage = 2,            // the command line is wrong
    ExitPortNotOpened = 3,    // "Failed to open COM port."
    ExitNoResponse = 4,       // "No response." (and --search found no meter)
    ExitTargetNotOpened = 5,  // "Failed to open file." or "Failed to open Excel."
    ExitSaveFailed = 6,       // "Failed to save data."
    ExitOtherMeter = 7,       // "A different meter (%1, serial %2) is on the port; ..."
};

// The command line as given; an option not given stays empty and is taken from the settings.
struct LyrLogOptions {
    bool Help = false;
    bool Version = false;
    bool Search = false;
    bool Quiet = false;
    bool Calc = false;
    bool Verbose = false;  // the program's debug categories on
    std::optional<QString> Port;
    std::optional<quint32> BaudRate;
    std::optional<int> Mode;         // CaptureInterval, CaptureExtTrigger or CaptureMonitor
    std::optional<double> Interval;  // seconds as typed; the run corrects it as a Start does
    std::optional<unsigned> Count;   // 0: until stopped
    std::optional<QString> Output;
    std::optional<QString> SettingsFile;
    // The optional columns of a line, all of them, when --columns was given.
    std::optional<bool> SaveDataIndex, SaveDate, SaveTime, SaveJudge, SaveTemp;
    std::optional<LogSeparator> Separator;
    std::optional<LogDecimalMark> Decimal;
    std::optional<QString> FileExtension;
    // Publishing: --publish turns it on with its broker; the rest replace their [PUBLISH] keys.
    std::optional<QString> BrokerUrl;
    std::optional<QString> Bench, TopicPrefix, CaFile, CertFile, KeyFile, User, PasswordFile,
        OutboxDir;
    std::optional<int> OutboxSizeMB;
    // --summary: the saved log whose figures are printed, without a meter.
    std::optional<QString> Summary;
    // The operator's limits for the summary's count outside, Cp and Cpk.
    std::optional<ValueLimits> Limits;
    // --lab: the broker whose benches are shown; no run then.
    std::optional<QString> LabUrl;
};

// One option of lyrlog: how it is typed, its lines in --help, how its value is read and the
// settings it is laid over. The table of them makes the parser (QCommandLineParser) and --help.
struct LyrLogOption {
    const char* name;       // "--port"
    const char* valueName;  // "NAME", shown after the name in --help; nullptr: takes no value
    unsigned help;          // string id of its help: one text line per line of --help
    // Reads the value into `options` (an option without a value gets an empty text); false when
    // the option cannot take the value.
    bool (*take)(const QString& value, LyrLogOptions& options);
    // The settings whose values the option replaces for the run; empty for an option that is
    // no setting.
    std::span<const SettingField> settings;
    // The keys of [PUBLISH] (PublishSettingRows) the option replaces.
    std::span<const PublishField> publish = {};
    // The one-letter spelling ('h' for -h) besides the name; 0: none.
    char shortName = 0;
};

// Every option, in the order --help lists them.
[[nodiscard]] std::span<const LyrLogOption> LyrLogOptionTable();

// The text of --help: the usage, every option of the table, the notes and the exit statuses.
// `settingsPath` is the settings file read when --settings is not given.
[[nodiscard]] QString LyrLogHelp(const QString& settingsPath);

// The option's label in --help, as it is typed: "-h, --help", "--port NAME".
[[nodiscard]] QString LyrLogOptionLabel(const LyrLogOption& option);

// Reads `arguments` (without the program name). False with `error` set to the operator's
// message when an option is unknown, lacks its value, has a value it cannot take or is given a
// second time, or when an argument is no option; the first such argument is told.
[[nodiscard]] bool ParseLyrLogOptions(const QStringList& arguments, LyrLogOptions& options,
                                      QString& error);

// What the options say of a saved log's layout (--columns, --separator, --decimal), for
// --summary; the parts not given are worked out from the log's lines.
[[nodiscard]] LogLayoutHint LayoutHintOf(const LyrLogOptions& options);
// A layout in the words of those options, as typed to choose it: "--columns number,judge
// --separator space --decimal point". Never translated.
[[nodiscard]] QString LayoutOptionsText(const LogLayout& layout);

// What a run does, the options laid over the settings.
struct LyrLogPlan {
    std::optional<CaptureMethod> Mode;         // none until the plan is made
    double Interval = 0.0;                     // corrected
    unsigned CountLimit = 1;                   // captures of an interval run
    SaveTarget Target = SaveTarget::TextFile;  // Spreadsheet: Calc
    QString FilePath;                          // the text log
    QString Port;
    quint32 BaudRate = 9600;
    // Where the port and rate came from when not from the command line (SettingOrigins), said
    // beneath a failure to reach the meter.
    QStringList SettingOrigins;
    // [PUBLISH] of the settings file with the publishing options laid over it.
    PublishSettings Publish;
    // --limits: the summary adds the count outside them, Cp and Cpk.
    std::optional<ValueLimits> Limits;
};

// Lays the options over `settings` (already loaded): the text-log options change the record
// itself, since the writers read it; the rest makes the plan, [PUBLISH] of the settings' file
// with the publishing options over it among it. `now` names the proposed log
// file. False with `error` set when the plan cannot be made (no capture method lyrlog has, or a
// text log whose decimal comma and comma separator could not be split again).
[[nodiscard]] bool MakeLyrLogPlan(const LyrLogOptions& options, CSettingData& settings,
                                  const LocalTime& now, LyrLogPlan& plan, QString& error);

// [PUBLISH] of `profile` with the publishing options laid over it: a run's publishing, and the
// prefix, TLS files and login of --lab.
[[nodiscard]] PublishSettings PublishSettingsOf(const LyrLogOptions& options,
                                                const CIniProfile& profile);

// False with `error` set when --passwd-file was given and `publish` (the settings with the
// options over them) has no user to log in with. A password file of the settings file alone is
// no error of the command line: the run tells it (UnreadPasswordFileNote) and goes on.
[[nodiscard]] bool CheckPasswordFileOption(const LyrLogOptions& options,
                                           const PublishSettings& publish, QString& error);

// The port name the link opens for what the operator typed: a name with a '/' is a path and
// stays; a kernel name stays when /dev holds it; otherwise the virtual port of that name when
// one is published.
[[nodiscard]] QString ResolvePortName(const QString& typed);

}  // namespace lyr
