#include "lyrlog/lyrlog_options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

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
struct Word {
    const char* text;
    int value;
};

constexpr Word kModes[] = {
    {"interval", CaptureInterval},
    {"trigger", CaptureExtTrigger},
    {"monitor", CaptureMonitor},
};
constexpr Word kSeparators[] = {{"comma", 0}, {"semicolon", 1}, {"tab", 2}, {"space", 3}};
constexpr Word kDecimals[] = {{"point", 0}, {"comma", 1}};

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

template <std::size_t N>
std::optional<int> FindWord(const Word (&words)[N], const QString& text) {
    for (const Word& w : words)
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
    {"--help", nullptr, IDS_LYRLOG_HELP_HELP, TakeFlag<&O::Help>, {}},
};

const LyrLogOption* FindOption(const QString& name) {
    for (const LyrLogOption& option : kOptions)
        if (name == QLatin1String(option.name)) return &option;
    return nullptr;
}

}  // namespace

std::span<const LyrLogOption> LyrLogOptionTable() { return kOptions; }

QString LyrLogHelp(const QString& settingsPath) {
    // The option and its value in the first 18 columns after two blanks, the help from column 22.
    constexpr qsizetype kLabelWidth = 18;
    const QString helpIndent(2 + kLabelWidth + 2, u' ');
    QStringList lines{LoadString(IDS_LYRLOG_HELP_USAGE), QString()};
    for (const LyrLogOption& option : kOptions) {
        QString label = QLatin1String(option.name);
        if (option.valueName != nullptr)
            label += QLatin1Char(' ') + QLatin1String(option.valueName);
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
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        if (!name.startsWith(u"--")) {
            error = LoadString(IDS_LYRLOG_EXTRA_ARGUMENT).arg(name);
            return false;
        }
        if (const qsizetype equals = name.indexOf(u'='); equals > 0) {
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        const LyrLogOption* option = FindOption(name);
        if (option == nullptr) {
            error = LoadString(IDS_LYRLOG_UNKNOWN_OPTION).arg(arguments[i]);
            return false;
        }

        QString value;
        if (option->valueName == nullptr) {
            // An option without a value refuses one given with '='.
            if (inlineValue) {
                error = BadValue(name, *inlineValue);
                return false;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = LoadString(IDS_LYRLOG_MISSING_VALUE).arg(name);
            return false;
        }
        if (!option->take(value, o)) {
            error = BadValue(name, value);
            // Two numbers the wrong way round are the likeliest slip: said as such.
            if (option->take == ParseLimits && o.Limits && o.Limits->Both() && !o.Limits->Valid() &&
                std::isfinite(*o.Limits->Lower) && std::isfinite(*o.Limits->Upper)) {
                error = LoadString(IDS_LYRLOG_LIMITS_CROSSED).arg(name, value);
            }
            return false;
        }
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
    const auto wordOf = [](const auto& words, int value) {
        for (const Word& w : words)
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
    if (o.Separator) settings.Separator = *o.Separator;
    if (o.Decimal) settings.Decimal = *o.Decimal;
    if (o.FileExtension) settings.FileExtension = *o.FileExtension;

    if (o.Mode) {
        plan.Mode = *o.Mode;
    } else if (settings.LogType == CaptureInterval || settings.LogType == CaptureExtTrigger) {
        plan.Mode = settings.LogType;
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
    plan.SaveTarget = o.Calc ? 1 : 0;
    // Whether the pair came from the options or from the settings file: such a log could never
    // be split into its columns again. Calc and a monitor run write no text.
    if (plan.SaveTarget == 0 && plan.Mode != CaptureMonitor &&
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
