#include "lyrlog/lyrlog_options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "link/meter_comm.h"
#include "measure/meas_run.h"
#include "measure/meas_thread.h"
#include "platform/virtual_ports.h"
#include "record/log_format.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

namespace {

// A choice among fixed words and the value it stands for.
template <class T>
struct Word {
    const char* text;
    T value;
};

constexpr Word<int> kModes[] = {
    {"interval", CaptureInterval},
    {"trigger", CaptureExtTrigger},
    {"monitor", CaptureMonitor},
};
constexpr Word<LogSeparator> kSeparators[] = {
    {"comma", LogSeparator::Comma},
    {"semicolon", LogSeparator::Semicolon},
    {"tab", LogSeparator::Tab},
    {"space", LogSeparator::Space},
};
constexpr Word<LogDecimalMark> kDecimals[] = {{"point", LogDecimalMark::Point},
                                              {"comma", LogDecimalMark::Comma}};

// The words of --columns, in the order of a line's columns.
struct ColumnWord {
    const char* text;
    bool LogColumnChoice::*column;
};
constexpr ColumnWord kColumnWords[] = {
    {"number", &LogColumnChoice::Index},     {"date", &LogColumnChoice::Date},
    {"time", &LogColumnChoice::Time},        {"judge", &LogColumnChoice::Judge},
    {"temp", &LogColumnChoice::Temperature},
};

template <class T, std::size_t N>
std::optional<T> FindWord(const Word<T> (&words)[N], const QString& text) {
    for (const Word<T>& w : words)
        if (text == QLatin1String(w.text)) return w.value;
    return std::nullopt;
}

QString BadValue(const QString& option, const QString& value) {
    return LoadString(IDS_LYRLOG_BAD_VALUE).arg(option, value);
}

bool ParseColumns(const QString& list, LyrLogOptions& o) {
    LogColumnChoice columns;
    if (list != u"none") {
        for (const QString& item : list.split(u',')) {
            const QString name = item.trimmed();
            const auto* word = std::find_if(
                std::begin(kColumnWords), std::end(kColumnWords),
                [&name](const ColumnWord& w) { return name == QLatin1String(w.text); });
            if (word == std::end(kColumnWords)) return false;
            columns.*(word->column) = true;
        }
    }
    o.SaveDataIndex = columns.Index;
    o.SaveDate = columns.Date;
    o.SaveTime = columns.Time;
    o.SaveJudge = columns.Judge;
    o.SaveTemp = columns.Temperature;
    return true;
}

// "LO:HI", either side empty for no limit, not both; the lower not above the upper.
bool ParseLimits(const QString& text, LyrLogOptions& o) {
    const QStringList sides = text.split(u':');
    if (sides.size() != 2) return false;
    ValueLimits limits;
    for (const auto& [side, limit] :
         {std::pair{sides[0], &limits.Lower}, std::pair{sides[1], &limits.Upper}}) {
        if (side.trimmed().isEmpty()) continue;
        bool ok = false;
        *limit = side.trimmed().toDouble(&ok);
        if (!ok) return false;
    }
    o.Limits = limits;
    return limits.Any() && limits.Valid();
}

using S = CSettingData;
using O = LyrLogOptions;

constexpr SettingField kPortSettings[] = {&S::ComNo};
constexpr SettingField kBaudSettings[] = {&S::BaudRate};
constexpr SettingField kModeSettings[] = {&S::LogType};
constexpr SettingField kIntervalSettings[] = {&S::LogInterval};
constexpr SettingField kCountSettings[] = {&S::LogLimit};
// The proposed name of the log is made of the folder and the extension.
constexpr SettingField kOutputSettings[] = {&S::FileDir, &S::FileExtension};
constexpr SettingField kColumnSettings[] = {&S::SaveDataIndex, &S::SaveDate, &S::SaveTime,
                                            &S::SaveJudge, &S::SaveTemp};
constexpr SettingField kSeparatorSettings[] = {&S::Separator};
constexpr SettingField kDecimalSettings[] = {&S::Decimal};
constexpr SettingField kExtensionSettings[] = {&S::FileExtension};

using P = PublishSettings;
constexpr PublishField kPublishKeys[] = {&P::Enabled, &P::BrokerUrl};
constexpr PublishField kBenchKey[] = {&P::Bench};
constexpr PublishField kTopicPrefixKey[] = {&P::TopicPrefix};
constexpr PublishField kCaFileKey[] = {&P::CaFile};
constexpr PublishField kCertFileKey[] = {&P::CertFile};
constexpr PublishField kKeyFileKey[] = {&P::KeyFile};
constexpr PublishField kUserKey[] = {&P::User};
constexpr PublishField kPasswordFileKey[] = {&P::PasswordFile};
constexpr PublishField kOutboxDirKey[] = {&P::OutboxDir};
constexpr PublishField kOutboxSizeKey[] = {&P::OutboxSizeMB};

// Takes the value of a text option that must not be empty.
template <std::optional<QString> O::*text>
bool TakeText(const QString& value, O& o) {
    o.*text = value;
    return !value.isEmpty();
}

template <bool O::*flag>
bool TakeFlag(const QString& /*value*/, O& o) {
    o.*flag = true;
    return true;
}

const LyrLogOption kOptions[] = {
    {"--port", "NAME", IDS_LYRLOG_HELP_PORT, TakeText<&O::Port>, kPortSettings},
    {"--baud", "RATE", IDS_LYRLOG_HELP_BAUD,
     [](const QString& value, O& o) {
         bool ok = false;
         const uint rate = value.toUInt(&ok);
         o.BaudRate = rate;
         return ok && BaudRateTable[BaudRatePosition(rate)] == rate;
     },
     kBaudSettings},
    {"--mode", "MODE", IDS_LYRLOG_HELP_MODE,
     [](const QString& value, O& o) {
         o.Mode = FindWord(kModes, value);
         return o.Mode.has_value();
     },
     kModeSettings},
    {"--interval", "SECONDS", IDS_LYRLOG_HELP_INTERVAL,
     [](const QString& value, O& o) {
         // Any number is taken and corrected at the start, as the window's interval edit takes
         // any number and Start corrects it.
         bool ok = false;
         const double seconds = value.toDouble(&ok);
         o.Interval = seconds;
         return ok && std::isfinite(seconds);
     },
     kIntervalSettings},
    {"--count", "N", IDS_LYRLOG_HELP_COUNT,
     [](const QString& value, O& o) {
         bool ok = false;
         o.Count = value.toUInt(&ok);
         return ok;
     },
     kCountSettings},
    {"--output", "FILE", IDS_LYRLOG_HELP_OUTPUT, TakeText<&O::Output>, kOutputSettings},
    {"--calc", nullptr, IDS_LYRLOG_HELP_CALC, TakeFlag<&O::Calc>, {}},
    {"--columns", "LIST", IDS_LYRLOG_HELP_COLUMNS, ParseColumns, kColumnSettings},
    {"--separator", "SEP", IDS_LYRLOG_HELP_SEPARATOR,
     [](const QString& value, O& o) {
         o.Separator = FindWord(kSeparators, value);
         return o.Separator.has_value();
     },
     kSeparatorSettings},
    {"--decimal", "MARK", IDS_LYRLOG_HELP_DECIMAL,
     [](const QString& value, O& o) {
         o.Decimal = FindWord(kDecimals, value);
         return o.Decimal.has_value();
     },
     kDecimalSettings},
    {"--extension", "EXT", IDS_LYRLOG_HELP_EXTENSION,
     [](const QString& value, O& o) {
         o.FileExtension = value;
         // The extensions the settings record keeps (any other is read back as csv).
         return IsSettingChoice(*FindSettingRow(&S::FileExtension), value);
     },
     kExtensionSettings},
    // The labels fit the 18 columns of --help: hence --prefix and --passwd-file.
    {"--publish", "URL", IDS_LYRLOG_HELP_PUBLISH, TakeText<&O::BrokerUrl>, {}, kPublishKeys},
    {"--bench", "NAME", IDS_LYRLOG_HELP_BENCH, TakeText<&O::Bench>, {}, kBenchKey},
    {"--prefix",
     "TOPIC",
     IDS_LYRLOG_HELP_TOPIC_PREFIX,
     TakeText<&O::TopicPrefix>,
     {},
     kTopicPrefixKey},
    {"--ca-file", "FILE", IDS_LYRLOG_HELP_CA_FILE, TakeText<&O::CaFile>, {}, kCaFileKey},
    {"--cert-file", "FILE", IDS_LYRLOG_HELP_CERT_FILE, TakeText<&O::CertFile>, {}, kCertFileKey},
    {"--key-file", "FILE", IDS_LYRLOG_HELP_KEY_FILE, TakeText<&O::KeyFile>, {}, kKeyFileKey},
    {"--user", "NAME", IDS_LYRLOG_HELP_USER, TakeText<&O::User>, {}, kUserKey},
    {"--passwd-file",
     "FILE",
     IDS_LYRLOG_HELP_PASSWORD_FILE,
     TakeText<&O::PasswordFile>,
     {},
     kPasswordFileKey},
    {"--outbox", "DIR", IDS_LYRLOG_HELP_OUTBOX, TakeText<&O::OutboxDir>, {}, kOutboxDirKey},
    {"--outbox-size",
     "MB",
     IDS_LYRLOG_HELP_OUTBOX_SIZE,
     [](const QString& value, O& o) {
         bool ok = false;
         const int mb = value.toInt(&ok);
         o.OutboxSizeMB = mb;
         // The outbox's own bounds: a limit outside them would be clamped without a word.
         return ok && kOutboxSizeMB.Contains(mb);
     },
     {},
     kOutboxSizeKey},
    {"--lab", "URL", IDS_LYRLOG_HELP_LAB, TakeText<&O::LabUrl>, {}},
    {"--settings", "FILE", IDS_LYRLOG_HELP_SETTINGS, TakeText<&O::SettingsFile>, {}},
    {"--summary", "FILE", IDS_LYRLOG_HELP_SUMMARY, TakeText<&O::Summary>, {}},
    {"--limits", "LO:HI", IDS_LYRLOG_HELP_LIMITS, ParseLimits, {}},
    {"--search", nullptr, IDS_LYRLOG_HELP_SEARCH, TakeFlag<&O::Search>, {}},
    {"--quiet", nullptr, IDS_LYRLOG_HELP_QUIET, TakeFlag<&O::Quiet>, {}},
    {"--verbose", nullptr, IDS_LYRLOG_HELP_VERBOSE, TakeFlag<&O::Verbose>, {}},
    {"--help", nullptr, IDS_LYRLOG_HELP_HELP, TakeFlag<&O::Help>, {}, {}, 'h'},
    {"--version", nullptr, IDS_LYRLOG_HELP_VERSION, TakeFlag<&O::Version>, {}},
};

// The option typed as `typed`: "--port" or "-h".
const LyrLogOption* FindOption(const QString& typed) {
    for (const LyrLogOption& option : kOptions) {
        if (typed == QLatin1String(option.name)) return &option;
        if (option.shortName != 0 && typed.size() == 2 && typed[0] == u'-' &&
            typed[1] == QLatin1Char(option.shortName))
            return &option;
    }
    return nullptr;
}

// The option of a name as QCommandLineParser reports it found ("port", "h"), and that name as
// it was typed.
const LyrLogOption* FindParsedOption(const QString& parsedName, QString& typed) {
    typed = (parsedName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + parsedName;
    return FindOption(typed);
}

QCommandLineOption ParserOption(const LyrLogOption& option) {
    QStringList names{QLatin1String(option.name).mid(2)};
    if (option.shortName != 0) names.prepend(QString(QLatin1Char(option.shortName)));
    // The description stays empty: --help is LyrLogHelp's, in the operator's language.
    return QCommandLineOption(
        names, QString(),
        option.valueName != nullptr ? QLatin1String(option.valueName) : QString());
}

// The first argument lyrlog refuses before any value is looked at, and how many options stand
// before it. lyrlog's arguments are options only, typed "--name", "--name=value", "--name value"
// or "-h"; QCommandLineParser would read more (a single-dash word as bundled short options, a
// lone "--" as the end of the options, a stray word as a positional argument) and say what it
// refused in its own words, all at once. Each argument here is read as the parser reads it, so
// the options counted are the first ones of QCommandLineParser::optionNames().
struct FirstRefusal {
    qsizetype optionsBefore = 0;
    QString error;  // empty: every argument is an option with its value
};

FirstRefusal FindFirstRefusal(const QStringList& arguments) {
    FirstRefusal refusal;
    for (qsizetype i = 0; i < arguments.size(); ++i, ++refusal.optionsBefore) {
        const QString& word = arguments[i];
        const qsizetype equals = word.startsWith(u"--") ? word.indexOf(u'=') : -1;
        const QString name = equals > 0 ? word.left(equals) : word;
        const LyrLogOption* option = FindOption(name);
        if (!word.startsWith(u"--") && option == nullptr) {
            refusal.error = LoadString(IDS_LYRLOG_EXTRA_ARGUMENT).arg(word);
            return refusal;
        }
        if (option == nullptr) {
            refusal.error = LoadString(IDS_LYRLOG_UNKNOWN_OPTION).arg(word);
            return refusal;
        }
        if (option->valueName == nullptr) {
            // An option without a value refuses one given with '='.
            if (equals > 0) {
                refusal.error = BadValue(name, word.mid(equals + 1));
                return refusal;
            }
        } else if (equals < 0) {
            if (i + 1 == arguments.size()) {
                refusal.error = LoadString(IDS_LYRLOG_MISSING_VALUE).arg(name);
                return refusal;
            }
            ++i;  // its value, whatever it looks like: "--interval -4" is minus four
        }
    }
    return refusal;
}

}  // namespace

std::span<const LyrLogOption> LyrLogOptionTable() { return kOptions; }

QString LyrLogOptionLabel(const LyrLogOption& option) {
    QString label = QLatin1String(option.name);
    if (option.shortName != 0)
        label.prepend(QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName)));
    if (option.valueName != nullptr) label += QLatin1Char(' ') + QLatin1String(option.valueName);
    return label;
}

QString LyrLogHelp(const QString& settingsPath) {
    // The option and its value in the first 18 columns after two blanks, the help from column 22.
    constexpr qsizetype kLabelWidth = 18;
    const QString helpIndent(2 + kLabelWidth + 2, u' ');
    QStringList lines{LoadString(IDS_LYRLOG_HELP_USAGE), QString()};
    for (const LyrLogOption& option : kOptions) {
        const QString label = LyrLogOptionLabel(option);
        const QStringList help = LoadString(option.help).split(u'\n');
        lines.append(QStringLiteral("  ") + label.leftJustified(kLabelWidth) +
                     QStringLiteral("  ") + help.value(0));
        for (qsizetype i = 1; i < help.size(); ++i) lines.append(helpIndent + help[i]);
    }
    lines.append(QString());
    lines.append(LoadString(IDS_LYRLOG_HELP_NOTES));
    return lines.join(u'\n').arg(settingsPath);
}

bool ParseLyrLogOptions(const QStringList& arguments, LyrLogOptions& o, QString& error) {
    QCommandLineParser parser;
    for (const LyrLogOption& option : kOptions) parser.addOption(ParserOption(option));
    const FirstRefusal refusal = FindFirstRefusal(arguments);
    // The parser's own verdict adds nothing: whatever it refuses, FindFirstRefusal refuses too,
    // and the options before that argument are read alike.
    (void)parser.parse(QStringList{QStringLiteral("lyrlog")} + arguments);

    // The options in the order typed, each taken before the next is looked at, so that the
    // first argument in error is the one told.
    const QStringList found = parser.optionNames();
    std::vector<const LyrLogOption*> taken;
    for (qsizetype k = 0; k < std::min(refusal.optionsBefore, found.size()); ++k) {
        QString typed;
        const LyrLogOption* option = FindParsedOption(found[k], typed);
        // A second --port would quietly outvote the first, as a second -h --help adds nothing:
        // which of two values was meant is the operator's to say.
        if (std::find(taken.begin(), taken.end(), option) != taken.end()) {
            error = LoadString(IDS_LYRLOG_REPEATED_OPTION).arg(typed);
            return false;
        }
        taken.push_back(option);
        // Not value(): that is the last of a name's values, and a repeat after the refused
        // argument must not stand in for this one.
        const QStringList values = parser.values(found[k]);
        const QString value = values.value(0);
        if (!option->take(value, o)) {
            const QString name = QLatin1String(option->name);
            error = BadValue(name, value);
            // Two numbers the wrong way round are the likeliest slip: said as such.
            if (option->take == ParseLimits && o.Limits && o.Limits->Both() && !o.Limits->Valid() &&
                std::isfinite(*o.Limits->Lower) && std::isfinite(*o.Limits->Upper)) {
                error = LoadString(IDS_LYRLOG_LIMITS_CROSSED).arg(name, value);
            }
            return false;
        }
    }
    if (!refusal.error.isEmpty()) {
        error = refusal.error;
        return false;
    }
    if (o.Calc && o.Output) {
        error = LoadString(IDS_LYRLOG_OUTPUT_AND_CALC);
        return false;
    }
    return true;
}

LogLayoutHint LayoutHintOf(const LyrLogOptions& o) {
    LogLayoutHint hint;
    if (o.SaveDataIndex)
        hint.Columns =
            LogColumnChoice{*o.SaveDataIndex, *o.SaveDate, *o.SaveTime, *o.SaveJudge, *o.SaveTemp};
    hint.Separator = o.Separator;
    hint.Decimal = o.Decimal;
    return hint;
}

QString LayoutOptionsText(const LogLayout& layout) {
    QStringList columns;
    for (const ColumnWord& word : kColumnWords)
        if (layout.Columns.*(word.column)) columns.append(QLatin1String(word.text));
    const auto wordOf = [](const auto& words, auto value) {
        for (const auto& w : words)
            if (w.value == value) return QLatin1String(w.text);
        return QLatin1String(words[0].text);
    };
    return QStringLiteral("--columns %1 --separator %2 --decimal %3")
        .arg(columns.isEmpty() ? QStringLiteral("none") : columns.join(u','),
             wordOf(kSeparators, layout.Separator), wordOf(kDecimals, layout.Decimal));
}

bool MakeLyrLogPlan(const LyrLogOptions& o, CSettingData& settings, const LocalTime& now,
                    LyrLogPlan& plan, QString& error) {
    if (o.SaveDataIndex) {
        settings.SaveDataIndex = *o.SaveDataIndex;
        settings.SaveDate = *o.SaveDate;
        settings.SaveTime = *o.SaveTime;
        settings.SaveJudge = *o.SaveJudge;
        settings.SaveTemp = *o.SaveTemp;
    }
    if (o.Separator) settings.Separator = StoredValue(*o.Separator);
    if (o.Decimal) settings.Decimal = StoredValue(*o.Decimal);
    if (o.FileExtension) settings.FileExtension = *o.FileExtension;

    if (o.Mode) {
        plan.Mode = CaptureMethodOf(*o.Mode);
    } else if (settings.LogType == CaptureInterval || settings.LogType == CaptureExtTrigger) {
        plan.Mode = CaptureMethodOf(settings.LogType);
    } else {
        // The Capture button and ENTER have no counterpart without the window.
        error = LoadString(IDS_LYRLOG_CAPTURE_BUTTON);
        return false;
    }

    // The window shows LogInterval / 10 and LogLimit in its edits and corrects them at Start.
    plan.Interval = CorrectInterval(o.Interval ? *o.Interval : settings.LogInterval / 10.0);
    if (o.Count) {
        plan.CountLimit = *o.Count == 0 ? std::numeric_limits<unsigned>::max() : *o.Count;
    } else {
        plan.CountLimit = std::max(static_cast<unsigned>(settings.LogLimit), 1U);
    }

    // The text log unless --calc, whatever the settings' save target: a logger without a
    // display must not start an office window because the window's last run wrote into one.
    plan.Target = o.Calc ? SaveTarget::Spreadsheet : SaveTarget::TextFile;
    // Whether the pair came from the options or from the settings file: such a log could never
    // be split into its columns again. Calc and a monitor run write no text.
    if (plan.Target == SaveTarget::TextFile && plan.Mode != CaptureMonitor &&
        !IsSplittableLogFormat(settings.Decimal, settings.Separator)) {
        error = LoadString(IDS_LYRLOG_LOG_FORMAT);
        return false;
    }
    plan.FilePath = o.Output ? *o.Output : ProposedLogPath(settings, now);
    plan.Port = ResolvePortName(o.Port ? *o.Port : settings.ComNo);
    plan.BaudRate = o.BaudRate ? *o.BaudRate : static_cast<quint32>(settings.BaudRate);

    plan.Publish = PublishSettingsOf(o, settings.LoadedProfile());
    if (!CheckPasswordFileOption(o, plan.Publish, error)) return false;
    plan.Limits = o.Limits;
    return true;
}

bool CheckPasswordFileOption(const LyrLogOptions& o, const PublishSettings& publish,
                             QString& error) {
    // Typed now, so refused now: a password file without a user would never be read, and the
    // broker asked without a login. The user may come from the settings file.
    if (!o.PasswordFile || !publish.User.isEmpty()) return true;
    error = LoadString(IDS_LYRLOG_PASSWORD_NO_USER);
    return false;
}

PublishSettings PublishSettingsOf(const LyrLogOptions& o, const CIniProfile& profile) {
    PublishSettings p = LoadPublishSettings(profile);
    if (o.BrokerUrl) {
        p.Enabled = true;
        p.BrokerUrl = *o.BrokerUrl;
    }
    for (auto [option, field] : {std::pair{&O::Bench, &P::Bench},
                                 {&O::TopicPrefix, &P::TopicPrefix},
                                 {&O::CaFile, &P::CaFile},
                                 {&O::CertFile, &P::CertFile},
                                 {&O::KeyFile, &P::KeyFile},
                                 {&O::User, &P::User},
                                 {&O::PasswordFile, &P::PasswordFile},
                                 {&O::OutboxDir, &P::OutboxDir}})
        if (o.*option) p.*field = *(o.*option);
    if (o.OutboxSizeMB) p.OutboxSizeMB = *o.OutboxSizeMB;
    return p;
}

QString ResolvePortName(const QString& typed) {
    if (typed.contains(u'/')) return typed;
    if (QFileInfo::exists(QStringLiteral("/dev/") + typed)) return typed;
    QString virtualPort = VirtualPortDirectory() + u'/' + typed;
    if (QFileInfo::exists(virtualPort)) return virtualPort;
    return typed;
}

}  // namespace lyr
