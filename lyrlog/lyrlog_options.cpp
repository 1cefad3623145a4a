#include "lyrlog/lyrlog_options.h"

#include <cmath>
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
// The extensions the settings record keeps (any other is read back as csv).
constexpr Word kExtensions[] = {{"csv", 0}, {"txt", 1}, {"dat", 2}};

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
    bool number = false, date = false, time = false, judge = false, temp = false;
    if (list != u"none") {
        for (const QString& item : list.split(u',')) {
            const QString name = item.trimmed();
            if (name == u"number")
                number = true;
            else if (name == u"date")
                date = true;
            else if (name == u"time")
                time = true;
            else if (name == u"judge")
                judge = true;
            else if (name == u"temp")
                temp = true;
            else
                return false;
        }
    }
    o.SaveDataIndex = number;
    o.SaveDate = date;
    o.SaveTime = time;
    o.SaveJudge = judge;
    o.SaveTemp = temp;
    return true;
}

// The flag an option without a value sets, or nullptr for an option that is none.
bool* FlagOf(const QString& option, LyrLogOptions& o) {
    if (option == u"--help") return &o.Help;
    if (option == u"--search") return &o.Search;
    if (option == u"--quiet") return &o.Quiet;
    if (option == u"--calc") return &o.Calc;
    return nullptr;
}

bool TakesValue(const QString& option) {
    static const char* const kWithValue[] = {
        "--port",    "--baud",    "--mode",      "--interval",  "--count",    "--output",
        "--columns", "--decimal", "--separator", "--extension", "--settings",
    };
    bool known = false;
    for (const char* name : kWithValue) known = known || option == QLatin1String(name);
    return known;
}

// The value of an option that takes one into `o`; false when the option cannot take it.
bool TakeValue(const QString& option, const QString& value, LyrLogOptions& o) {
    bool ok = true;
    if (option == u"--port") {
        ok = !value.isEmpty();
        o.Port = value;
    } else if (option == u"--baud") {
        const uint rate = value.toUInt(&ok);
        ok = ok && BaudRateTable[BaudRatePosition(rate)] == rate;
        o.BaudRate = rate;
    } else if (option == u"--mode") {
        o.Mode = FindWord(kModes, value);
        ok = o.Mode.has_value();
    } else if (option == u"--interval") {
        // Any number is taken and corrected at the start, as the window's interval edit
        // takes any number and Start corrects it.
        const double seconds = value.toDouble(&ok);
        ok = ok && std::isfinite(seconds);
        o.Interval = seconds;
    } else if (option == u"--count") {
        o.Count = value.toUInt(&ok);
    } else if (option == u"--output") {
        ok = !value.isEmpty();
        o.Output = value;
    } else if (option == u"--columns") {
        ok = ParseColumns(value, o);
    } else if (option == u"--separator") {
        o.Separator = FindWord(kSeparators, value);
        ok = o.Separator.has_value();
    } else if (option == u"--decimal") {
        o.Decimal = FindWord(kDecimals, value);
        ok = o.Decimal.has_value();
    } else if (option == u"--extension") {
        ok = FindWord(kExtensions, value).has_value();
        o.FileExtension = value;
    } else if (option == u"--settings") {
        ok = !value.isEmpty();
        o.SettingsFile = value;
    }
    return ok;
}

}  // namespace

bool ParseLyrLogOptions(const QStringList& arguments, LyrLogOptions& o, QString& error) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments[i];
        if (!option.startsWith(u"--")) {
            error = LoadString(IDS_LYRLOG_EXTRA_ARGUMENT).arg(option);
            return false;
        }
        std::optional<QString> inlineValue;
        const qsizetype equals = option.indexOf(u'=');
        if (equals > 0) {
            inlineValue = option.mid(equals + 1);
            option.truncate(equals);
        }

        if (bool* flag = FlagOf(option, o)) {
            if (inlineValue) {
                error = BadValue(option, *inlineValue);
                return false;
            }
            *flag = true;
            continue;
        }
        if (!TakesValue(option)) {
            error = LoadString(IDS_LYRLOG_UNKNOWN_OPTION).arg(arguments[i]);
            return false;
        }
        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = LoadString(IDS_LYRLOG_MISSING_VALUE).arg(option);
            return false;
        }
        if (!TakeValue(option, value, o)) {
            error = BadValue(option, value);
            return false;
        }
    }
    if (o.Calc && o.Output) {
        error = LoadString(IDS_LYRLOG_OUTPUT_AND_CALC);
        return false;
    }
    return true;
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
    return true;
}

QString ResolvePortName(const QString& typed) {
    if (typed.contains(u'/')) return typed;
    if (QFileInfo::exists(QStringLiteral("/dev/") + typed)) return typed;
    QString virtualPort = VirtualPortDirectory() + u'/' + typed;
    if (QFileInfo::exists(virtualPort)) return virtualPort;
    return typed;
}

}  // namespace lyr
