// lyrlog's command line laid over the settings, and the figures of its summary.
#include <algorithm>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <thread>
#include <variant>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "lyrlog/console_run.h"
#include "lyrlog/lyrlog_options.h"
#include "lyrlog/reading_summary.h"
#include "lyrlog/setting_origins.h"
#include "measure/meas_thread.h"
#include "platform/virtual_ports.h"
#include "publish/broker_connection.h"

namespace lyr {
namespace {

// Settings as Load leaves them for an empty file, with an interval run.
CSettingData IntervalSettings() {
    // The record is built with an empty path, and only the fields below are set. PlanTest's
    // "settings" case relies on them giving interval 1.5, count 7 and interval mode. The text-log
    // tests rely on them for the column flags and for FileDir.
    CSettingData s{QString()};
    s.ComNo = QStringLiteral("ttyS0");
    s.BaudRate = 9600;
    s.FileDir = QStringLiteral("/data");
    s.FileExtension = QStringLiteral("csv");
    s.LogType = CaptureInterval;
    // 15 here gives a plan interval of 1.5 in the "settings" case, so this setting counts tenths
    // of the plan's interval.
    s.LogInterval = 15;
    // Passes unchanged into plan.CountLimit as 7 unless --count replaces it.
    s.LogLimit = 7;
    // Four of the five column flags are on; SaveTemp is left as the constructor leaves it.
    s.SaveDataIndex = s.SaveDate = s.SaveTime = s.SaveJudge = true;
    return s;
}

// A fixed clock makes the plan's file name predictable: it is FileDir, then the six fields of kNow
// run together, then the extension.
const LocalTime kNow{2026, 3, 4, 5, 6, 7};

// One row of PlanTest. Its name becomes the test's suffix through the instantiation's name
// generator, so it must be letters, digits and underscores only, as gtest requires of parameter
// names.
struct PlanCase {
    const char* name;
    QStringList arguments;
    double interval;
    unsigned count;
    int mode;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

// The interval and count as the window's Start corrects them, the mode from the option or the
// settings.
TEST_P(PlanTest, OptionsOverTheSettingsMakeThePlanTheWindowWouldRun) {
    // Each case parses its arguments first and then lays them over a fresh IntervalSettings
    // record. A failed parse stops the case before any plan is made.
    const PlanCase& c = GetParam();
    LyrLogOptions options;
    QString error;
    ASSERT_TRUE(ParseLyrLogOptions(c.arguments, options, error)) << error.toStdString();
    // A new record per case, because MakeLyrLogPlan writes the options into the record it is
    // given, as TextLogOptionsChangeTheRecordTheWritersRead shows.
    CSettingData settings = IntervalSettings();
    LyrLogPlan plan;
    ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error)) << error.toStdString();
    // 2.39 must come out as 2.3, so the interval is cut to tenths, not rounded. EXPECT_DOUBLE_EQ
    // allows for 2.3 having no exact binary form.
    EXPECT_DOUBLE_EQ(plan.Interval, c.interval);
    EXPECT_EQ(plan.CountLimit, c.count);
    EXPECT_EQ(plan.Mode, c.mode);
}

// Traces of the cases. "--interval=-4" gives 0. "--interval 7200" gives 3600. "--count 0" gives
// the largest unsigned, which the run takes as no limit. A mode option replaces CaptureInterval
// from the settings.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    ::testing::Values(PlanCase{"settings", {}, 1.5, 7, CaptureInterval},
                      PlanCase{"cut_to_tenths", {"--interval", "2.39"}, 2.3, 7, CaptureInterval},
                      PlanCase{"negative_is_zero", {"--interval=-4"}, 0.0, 7, CaptureInterval},
                      PlanCase{"above_an_hour", {"--interval", "7200"}, 3600.0, 7, CaptureInterval},
                      PlanCase{"count", {"--count", "3"}, 1.5, 3, CaptureInterval},
                      PlanCase{"count_zero_is_endless",
                               {"--count", "0"},
                               1.5,
                               std::numeric_limits<unsigned>::max(),
                               CaptureInterval},
                      PlanCase{"trigger", {"--mode", "trigger"}, 1.5, 7, CaptureExtTrigger},
                      PlanCase{"monitor", {"--mode", "monitor"}, 1.5, 7, CaptureMonitor}),
    [](const ::testing::TestParamInfo<PlanCase>& param) { return std::string(param.param.name); });

// The options are written into the CSettingData record itself, where the writers look, not only
// into the plan.
TEST(LyrLogPlanTest, TextLogOptionsChangeTheRecordTheWritersRead) {
    LyrLogOptions options;
    QString error;
    ASSERT_TRUE(ParseLyrLogOptions({"--columns", "judge,temp", "--separator", "tab", "--decimal",
                                    "comma", "--extension", "dat"},
                                   options, error));
    CSettingData settings = IntervalSettings();
    LyrLogPlan plan;
    ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error));
    // "--columns judge,temp" turns off each column it does not list, even those IntervalSettings
    // turned on.
    EXPECT_FALSE(settings.SaveDataIndex);
    EXPECT_FALSE(settings.SaveDate);
    EXPECT_FALSE(settings.SaveTime);
    EXPECT_TRUE(settings.SaveJudge);
    EXPECT_TRUE(settings.SaveTemp);
    // "--separator tab" is stored as 2 and "--decimal comma" as 1.
    EXPECT_EQ(settings.Separator, 2);
    EXPECT_EQ(settings.Decimal, 1);
    // The output path is FileDir joined with the time-stamp name, and "--extension dat" replaces
    // the settings' "csv".
    EXPECT_EQ(plan.FilePath, QStringLiteral("/data/20260304050607.dat"));
    EXPECT_EQ(plan.Target, SaveTarget::TextFile);
}

// The same plan object is reused for both calls, so the second call must set Target again rather
// than keep the first value.
TEST(LyrLogPlanTest, TheWindowsSaveTargetNeverStartsAnOfficeOnlyCalcDoes) {
    CSettingData settings = IntervalSettings();
    // CsvEnable alone leaves the target a text file. Only options.Calc chooses the spreadsheet.
    settings.CsvEnable = 1;
    LyrLogOptions options;
    LyrLogPlan plan;
    QString error;
    ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error));
    EXPECT_EQ(plan.Target, SaveTarget::TextFile);
    options.Calc = true;
    ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error));
    EXPECT_EQ(plan.Target, SaveTarget::Spreadsheet);
}

// With an Enter-key capture type in the settings and no --mode to replace it, no plan can be made,
// and the refusal carries a message.
TEST(LyrLogPlanTest, CaptureButtonSettingsWithoutModeAreRefused) {
    CSettingData settings = IntervalSettings();
    settings.LogType = CaptureEnterKey;
    LyrLogOptions options;
    LyrLogPlan plan;
    QString error;
    EXPECT_FALSE(MakeLyrLogPlan(options, settings, kNow, plan, error));
    EXPECT_FALSE(error.isEmpty());
}

// A decimal comma with the comma separator is refused for a text log, whether the options or
// the settings file chose it; Calc and a monitor run write no text and go ahead.
TEST(LyrLogPlanTest, DecimalCommaWithCommaSeparatorIsRefusedForATextLog) {
    // settingsDecimal 1 is a decimal comma and settingsSeparator 0 is the comma separator, as the
    // "settings" case refuses with no options. "option over settings" is refused because the
    // option's decimal comma meets the settings' comma separator.
    struct Case {
        const char* name;
        int settingsDecimal;
        int settingsSeparator;
        QStringList arguments;
        bool refused;
    } const cases[] = {
        {"options", 0, 1, {"--decimal", "comma", "--separator", "comma"}, true},
        {"settings", 1, 0, {}, true},
        {"option over settings", 0, 0, {"--decimal", "comma"}, true},
        {"settings corrected by option", 1, 0, {"--separator", "semicolon"}, false},
        {"settings corrected by decimal", 1, 0, {"--decimal", "point"}, false},
        {"calc", 1, 0, {"--calc"}, false},
        {"monitor", 1, 0, {"--mode", "monitor"}, false},
        {"comma with tab", 1, 2, {}, false},
    };
    // Each case parses its own arguments over a fresh record whose decimal and separator come from
    // the case, so the options and the file can each cause or lift the refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions(c.arguments, options, error)) << error.toStdString();
        CSettingData settings = IntervalSettings();
        settings.Decimal = c.settingsDecimal;
        settings.Separator = c.settingsSeparator;
        LyrLogPlan plan;
        // The result of the plan and the error's wording are checked together: a refusal must give
        // this reason, and a run that goes ahead must not mention it.
        EXPECT_EQ(MakeLyrLogPlan(options, settings, kNow, plan, error), !c.refused);
        EXPECT_EQ(error.contains(QStringLiteral("no program could tell the columns")), c.refused)
            << error.toStdString();
    }
}

// Each list is refused on its own. A negative --count is refused although a negative --interval is
// taken and set to 0. A flag given a value, an empty --port value and an unknown "--ports" are
// usage errors too.
TEST(LyrLogOptionsTest, ValuesOutsideTheirChoicesAreUsageErrors) {
    const QStringList bad[] = {
        {"--interval", "fast"},
        {"--interval", "nan"},
        {"--count", "-1"},
        {"--baud", "4800"},
        {"--columns", "number,x"},
        {"--separator", "pipe"},
        {"--decimal", "dot"},
        {"--extension", "xls"},
        {"--quiet=yes"},
        {"stray"},
        {"--port", ""},
        {"--ports", "ttyUSB0"},
        {"--port"},
        {"--help", "--calc", "--output", "x.csv"},
    };
    // Every list gets a fresh options object, so nothing parsed from an earlier list can hide an
    // error.
    for (const QStringList& args : bad) {
        LyrLogOptions options;
        QString error;
        EXPECT_FALSE(ParseLyrLogOptions(args, options, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// Either side of --limits may be left out, not both; what is no limit, or a lower limit above
// the upper, is a usage error. The plan carries them to the run's summary.
TEST(LyrLogOptionsTest, LimitsTakeEitherSideAndRefuseWhatIsNoLimit) {
    // Accepted texts with the limits they must give; a side that is left out stays empty. Blanks
    // around either number are taken, and equal limits ("2:2") are allowed.
    struct Case {
        const char* text;
        std::optional<double> lower;
        std::optional<double> upper;
    } taken[] = {
        {"1.2:5", 1.2, 5.0},          {"1.2:", 1.2, std::nullopt}, {":5", std::nullopt, 5.0},
        {"-1E-3:+2E-3", -1e-3, 2e-3}, {"2:2", 2.0, 2.0},           {" 1 : 2 ", 1.0, 2.0},
    };
    for (const Case& c : taken) {
        SCOPED_TRACE(c.text);
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions({"--limits", c.text}, options, error))
            << error.toStdString();
        ASSERT_TRUE(options.Limits.has_value());
        // Comparing std::optional<double> with == checks both that a side is present and what its
        // value is.
        EXPECT_EQ(options.Limits->Lower, c.lower);
        EXPECT_EQ(options.Limits->Upper, c.upper);
        CSettingData settings = IntervalSettings();
        LyrLogPlan plan;
        ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error));
        // The plan keeps the parsed limits unchanged, and from the plan they reach the run's
        // summary.
        EXPECT_EQ(plan.Limits, options.Limits);
    }
    // Refused: empty text, no number on either side, a single number, three parts, words, and
    // infinities or NaN on any side. All of them give the same message, which quotes the text as
    // it was given.
    for (const char* refused : {"", ":", "5", "1:2:3", "a:1", "1:b", "inf:", ":nan", "inf:-inf"}) {
        SCOPED_TRACE(refused);
        LyrLogOptions options;
        QString error;
        EXPECT_FALSE(ParseLyrLogOptions({"--limits", refused}, options, error));
        EXPECT_EQ(error, QStringLiteral("invalid value '%1' for --limits").arg(refused));
    }
    // Two limits the wrong way round say which way they must go.
    for (const char* crossed : {"3:1", "0.00105:0.00095", "--limits=1E-3:-1E-3"}) {
        SCOPED_TRACE(crossed);
        const QString text = QString::fromLatin1(crossed);
        // The "--limits=..." spelling is passed as one argument. The expected message quotes only
        // what follows the last '=', here "1E-3:-1E-3".
        const QStringList arguments = text.startsWith(u"--")
                                          ? QStringList{text}
                                          : QStringList{QStringLiteral("--limits"), text};
        LyrLogOptions options;
        QString error;
        EXPECT_FALSE(ParseLyrLogOptions(arguments, options, error));
        EXPECT_EQ(error, QStringLiteral("invalid value '%1' for --limits: the lower limit must not "
                                        "be above the upper limit")
                             .arg(text.section(u'=', -1)));
    }
}

// A layout written as options (as lyrlog names the candidates of an ambiguous log), typed back,
// admits that layout and no other.
TEST(LyrLogOptionsTest, ALayoutWrittenAsOptionsChoosesItWhenTypedBack) {
    // Four layouts that differ from each other, so a hint made from one must admit it and refuse
    // the other three.
    const LogLayout layouts[] = {
        {{true, true, true, true, false}, LogSeparator::Comma, LogDecimalMark::Point},
        {{false, false, false, false, false}, LogSeparator::Tab, LogDecimalMark::Point},
        {{false, false, true, true, true}, LogSeparator::Space, LogDecimalMark::Comma},
        {{true, false, false, false, true}, LogSeparator::Semicolon, LogDecimalMark::Comma},
    };
    for (const LogLayout& layout : layouts) {
        // The options text is split on single blanks to be parsed again, so this round trip holds
        // only while no value in it contains a blank.
        const QString text = LayoutOptionsText(layout);
        SCOPED_TRACE(text.toStdString());
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions(text.split(u' '), options, error)) << error.toStdString();
        // Complete requires columns, separator and decimal mark all to be given. A hint with any
        // part open would admit more than one layout.
        const LogLayoutHint hint = LayoutHintOf(options);
        EXPECT_TRUE(hint.Complete());
        EXPECT_TRUE(hint.Admits(layout));
        for (const LogLayout& other : layouts) {
            if (!(other == layout)) {
                EXPECT_FALSE(hint.Admits(other));
            }
        }
    }
    // Options not given leave their part open.
    EXPECT_FALSE(LayoutHintOf(LyrLogOptions{}).Columns.has_value());
}

// A name that is an existing path or an unknown name comes back unchanged. A name found in the
// virtual port directory comes back as that file's full path.
TEST(LyrLogOptionsTest, PortNamesResolveToWhatTheLinkOpens) {
    EXPECT_EQ(ResolvePortName(QStringLiteral("/dev/ttyS0")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(ResolvePortName(QStringLiteral("null")), QStringLiteral("null"));  // /dev/null
    EXPECT_EQ(ResolvePortName(QStringLiteral("no-such-port")), QStringLiteral("no-such-port"));
    // A simulator's port by the name of its link.
    ASSERT_TRUE(EnsureVirtualPortDirectory());
    // An ordinary file is enough to stand for a simulator's link, since only its name in the
    // directory is looked up. It is removed at the end so later runs start without it.
    QFile link(VirtualPortDirectory() + QStringLiteral("/zorva-unit-test"));
    ASSERT_TRUE(link.open(QIODevice::WriteOnly));
    EXPECT_EQ(ResolvePortName(QStringLiteral("zorva-unit-test")), link.fileName());
    link.remove();
}

// --help is made from the table of options: each option once, in the table's order, with its
// one-letter spelling and the name of its value, its help from column 22, the settings file in
// the line of --settings.
TEST(LyrLogOptionsTest, HelpListsEveryOptionOfTheTableOnceInItsOrder) {
    // A path is passed in so the test can check that --help prints it in the --settings line.
    const QString settingsPath = QStringLiteral("/srv/bench/LyrSample.ini");
    const QStringList lines = LyrLogHelp(settingsPath).split(u'\n');
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Usage: lyrlog")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("  7  "))) << lines.last().toStdString();
    QStringList listed;
    for (const QString& line : lines) {
        // Only lines that start with two blanks and a dash are option lines. Other text in the
        // help, such as its usage line and its last line, is not compared.
        if (!line.startsWith(QStringLiteral("  -"))) continue;
        // Columns 2 to 19 hold the option's spelling and value name. Columns 20 and 21 must be
        // blank, and the help text must start at column 22.
        listed.append(line.mid(2, 18).trimmed());
        EXPECT_EQ(line.mid(20, 2), QStringLiteral("  ")) << line.toStdString();
        EXPECT_NE(line.at(22), u' ') << line.toStdString();
        if (line.startsWith(QStringLiteral("  --settings "))) {
            EXPECT_TRUE(line.contains(settingsPath)) << line.toStdString();
        }
    }
    // The expected spelling is rebuilt from the table: "-x, " is put in front when there is a
    // one-letter name, and " VALUE" is added after when the option takes a value.
    QStringList expected;
    for (const LyrLogOption& option : LyrLogOptionTable()) {
        expected.append(QLatin1String(option.name));
        if (option.shortName != 0)
            expected.last().prepend(QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName)));
        if (option.valueName != nullptr) expected.last() += u' ' + QLatin1String(option.valueName);
    }
    // Equal lists prove that each table option appears once, in table order, and that no other
    // option line is printed.
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("--verbose")));
    EXPECT_TRUE(expected.contains(QStringLiteral("-h, --help")));
    EXPECT_TRUE(expected.contains(QStringLiteral("--version")));
}

// The parser reads what lyrlog always read (--name value, --name=value, a value that starts with
// a dash) and refuses what it always refused, in the same words, the first argument in error
// told; -h and --version are read, and an option given twice is refused.
TEST(LyrLogOptionsTest, TheCommandLineIsReadOptionByOptionAndNoOptionTwice) {
    using O = LyrLogOptions;
    // An error of nullptr means the arguments must be accepted, and then taken checks the field
    // they set. Every accepted case supplies taken, so the empty default is never called.
    struct Case {
        const char* name;
        QStringList arguments;
        const char* error;  // nullptr: taken
        std::function<bool(const LyrLogOptions&)> taken = {};
    } const cases[] = {
        {"short help", {"-h"}, nullptr, [](const O& o) { return o.Help; }},
        {"version", {"--version"}, nullptr, [](const O& o) { return o.Version && !o.Help; }},
        {"value after a blank",
         {"--port", "ttyUSB0"},
         nullptr,
         [](const O& o) { return o.Port == QStringLiteral("ttyUSB0"); }},
        {"value after =",
         {"--port=ttyUSB0"},
         nullptr,
         [](const O& o) { return o.Port == QStringLiteral("ttyUSB0"); }},
        {"= inside the value",
         {"--output=a=b.csv"},
         nullptr,
         [](const O& o) { return o.Output == QStringLiteral("a=b.csv"); }},
        {"negative value",
         {"--interval", "-4"},
         nullptr,
         [](const O& o) { return o.Interval == -4.0; }},
        {"value that looks like -h",
         {"--port", "-h"},
         nullptr,
         [](const O& o) { return o.Port == QStringLiteral("-h") && !o.Help; }},
        {"value that looks like an option",
         {"--output", "--quiet"},
         nullptr,
         [](const O& o) { return o.Output == QStringLiteral("--quiet") && !o.Quiet; }},
        {"single-dash word", {"-port", "ttyUSB0"}, "unexpected argument '-port'"},
        {"bundled letters", {"-hq"}, "unexpected argument '-hq'"},
        {"-h with a value", {"-h=1"}, "unexpected argument '-h=1'"},
        {"lone dash", {"-"}, "unexpected argument '-'"},
        {"lone double dash", {"--", "--quiet"}, "unrecognised option '--'"},
        {"stray word", {"--quiet", "stray"}, "unexpected argument 'stray'"},
        {"flag with a value", {"--version=2"}, "invalid value '2' for --version"},
        {"repeated", {"--port", "a", "--port", "b"}, "option '--port' may be given only once"},
        {"repeated alike", {"--port=a", "--port", "a"}, "option '--port' may be given only once"},
        {"repeated flag", {"--quiet", "--quiet"}, "option '--quiet' may be given only once"},
        {"help twice spelled two ways", {"-h", "--help"}, "option '--help' may be given only once"},
        {"help twice the other way", {"--help", "-h"}, "option '-h' may be given only once"},
        {"bad value before unknown", {"--count", "x", "--colour"}, "invalid value 'x' for --count"},
        {"unknown before bad value",
         {"--colour", "--count", "x"},
         "unrecognised option '--colour'"},
        {"unknown before the repeat",
         {"--port", "a", "--colour", "--port", "b"},
         "unrecognised option '--colour'"},
        {"repeat before unknown",
         {"--port", "a", "--port", "b", "--colour"},
         "option '--port' may be given only once"},
        {"missing value after its first",
         {"--count", "3", "--count"},
         "option '--count' needs a value"},
    };
    // Cases that check the order of errors show that the first faulty argument from the left
    // decides the message, whether it is an unknown option, a bad value or a repeat.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyrLogOptions options;
        QString error;
        const bool ok = ParseLyrLogOptions(c.arguments, options, error);
        // For "help twice", the message names the spelling of the second occurrence: "-h" then
        // "--help" blames "--help".
        if (c.error == nullptr) {
            ASSERT_TRUE(ok) << error.toStdString();
            EXPECT_TRUE(c.taken(options));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        }
    }
}

TEST(LyrLogOptionsTest, VerboseIsAFlag) {
    LyrLogOptions options;
    QString error;
    // --verbose and --quiet may be given together; the parser does not treat them as conflicting.
    ASSERT_TRUE(ParseLyrLogOptions({"--verbose", "--quiet"}, options, error));
    EXPECT_TRUE(options.Verbose);
    EXPECT_TRUE(options.Quiet);
    LyrLogOptions refused;
    // A separate options object, so the check on the refused parse cannot be affected by the one
    // above.
    EXPECT_FALSE(ParseLyrLogOptions({"--verbose=yes"}, refused, error));
    EXPECT_EQ(error, QStringLiteral("invalid value 'yes' for --verbose"));
}

// The usual overload-set idiom: it joins the lambdas into one callable whose operator() is chosen
// by the variant's current type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// The deduction guide lets Overloaded{...} find its base types from the lambdas given to it.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// SettingField holds a pointer to a QString, int or bool member of CSettingData. The member's
// value is turned into text so two records can be compared field by field; a bool prints as 0 or
// 1.
QString FieldText(const CSettingData& s, const SettingField& field) {
    return std::visit(Overloaded{
                          [&s](QString CSettingData::*text) { return s.*text; },
                          [&s](int CSettingData::*number) { return QString::number(s.*number); },
                          [&s](bool CSettingData::*flag) { return QString::number(s.*flag); },
                      },
                      field);
}

// Each option of the table takes an example value, and laid over the settings it changes no
// setting of the record but those it names (the writers read the record).
TEST(LyrLogOptionsTest, EachOptionChangesOnlyTheSettingsItNames) {
    // One example per option in the table. An option added to the table without an entry here
    // fails the ASSERT below and its message says what to add.
    const std::map<QString, QString> examples = {
        {"--port", "ttyUSB3"},
        {"--baud", "38400"},
        {"--mode", "trigger"},
        {"--interval", "2.5"},
        {"--count", "3"},
        {"--output", "/tmp/run.csv"},
        {"--calc", ""},
        {"--columns", "temp"},
        {"--separator", "space"},
        {"--decimal", "comma"},
        {"--extension", "dat"},
        {"--settings", "/tmp/s.ini"},
        {"--search", ""},
        {"--quiet", ""},
        {"--verbose", ""},
        {"--help", ""},
        {"--version", ""},
        {"--publish", "mqtt://broker.lab"},
        {"--bench", "bench-7"},
        {"--prefix", "lab/a"},
        {"--ca-file", "/etc/ca.pem"},
        {"--cert-file", "/etc/me.pem"},
        {"--key-file", "/etc/me.key"},
        {"--user", "bench"},
        {"--passwd-file", "/run/credentials/pw"},
        {"--outbox", "/var/tmp/outbox"},
        {"--outbox-size", "8"},
        {"--summary", "/tmp/run.csv"},
        {"--limits", "1.2:5"},
        {"--lab", "mqtt://broker.lab"},
    };
    // With the comma separator (0) the plan for "--decimal comma" would be refused, so the base
    // record uses another separator.
    CSettingData base = IntervalSettings();
    base.Separator = 1;  // a decimal comma goes with it
    for (const LyrLogOption& option : LyrLogOptionTable()) {
        const QString name = QLatin1String(option.name);
        SCOPED_TRACE(option.name);
        const auto example = examples.find(name);
        ASSERT_NE(example, examples.end()) << "give the new option an example here";
        QStringList arguments{name};
        // Flags are passed alone and options that take a value get their example, matching how the
        // table marks each.
        if (option.valueName != nullptr) arguments.append(example->second);
        // A password file is refused without its user, who changes no setting of the record.
        if (name == u"--passwd-file") arguments << QStringLiteral("--user") << "bench";
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions(arguments, options, error)) << error.toStdString();
        CSettingData settings = base;
        LyrLogPlan plan;
        ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error)) << error.toStdString();
        // Every setting an option names must exist in SettingRows, so a misspelled or removed
        // field is caught.
        for (const SettingField& named : option.settings) EXPECT_NE(FindSettingRow(named), nullptr);
        for (const SettingRow& row : SettingRows()) {
            // Rows that are unchanged are skipped. The check runs one way only: a changed row must
            // be named, but a named row may stay unchanged, for example when the example equals
            // the base value.
            if (FieldText(settings, row.field) == FieldText(base, row.field)) continue;
            EXPECT_NE(std::find(option.settings.begin(), option.settings.end(), row.field),
                      option.settings.end())
                << "changes " << row.key << " without naming it";
        }
    }
}

// The same conversion as FieldText, for the members of PublishSettings.
QString PublishFieldText(const PublishSettings& s, const PublishField& field) {
    return std::visit(Overloaded{
                          [&s](QString PublishSettings::*text) { return s.*text; },
                          [&s](int PublishSettings::*number) { return QString::number(s.*number); },
                          [&s](bool PublishSettings::*flag) { return QString::number(s.*flag); },
                      },
                      field);
}

// The publishing options against [PUBLISH]: each replaces the keys it names and no other, over
// a settings file whose every key holds a value of its own; the rest of the section is the file's.
TEST(LyrLogOptionsTest, EachPublishingOptionReplacesOnlyTheKeysItNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LyrSample.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every key has a value that no example uses, so any option that touches a key shows as a
        // difference.
        f.write(
            "[PUBLISH]\nEnabled=0\nBrokerUrl=mqtt://old\nBench=old\nTopicPrefix=old\n"
            "CaFile=old\nCertFile=old\nKeyFile=old\nUser=old\nPasswordFile=old\n"
            "OutboxDir=old\nOutboxSizeMB=2\n");
    }
    const std::map<QString, QString> examples = {
        {"--publish", "mqtt://broker.lab"},
        {"--bench", "bench-7"},
        {"--prefix", "lab/a"},
        {"--ca-file", "/etc/ca.pem"},
        {"--cert-file", "/etc/me.pem"},
        {"--key-file", "/etc/me.key"},
        {"--user", "bench"},
        {"--passwd-file", "/run/credentials/pw"},
        {"--outbox", "/var/tmp/outbox"},
        {"--outbox-size", "8"},
        {"--summary", "/tmp/run.csv"},
        {"--limits", "1.2:5"},
        {"--lab", "mqtt://broker.lab"},
    };
    // Load reads the file's [PUBLISH] section. LogType is then set to interval so that a plan can
    // be made without --mode.
    CSettingData base(path);
    base.Load();
    base.LogType = CaptureInterval;
    QString error;
    LyrLogPlan basePlan;
    // Default options give the reference plan, which holds the file's own publishing values.
    ASSERT_TRUE(MakeLyrLogPlan({}, base, kNow, basePlan, error)) << error.toStdString();
    ASSERT_EQ(basePlan.Publish.BrokerUrl, "mqtt://old") << "the file's section is not read";

    std::size_t publishing = 0;
    for (const LyrLogOption& option : LyrLogOptionTable()) {
        // Options that name no publishing key are skipped, so "--summary" and "--limits" in the
        // examples are not tried here.
        if (option.publish.empty()) continue;
        ++publishing;
        SCOPED_TRACE(option.name);
        const auto example = examples.find(QLatin1String(option.name));
        ASSERT_NE(example, examples.end()) << "give the new option an example here";
        LyrLogOptions options;
        // "--passwd-file" is accepted alone here because the file's User=old gives it a user, as
        // APasswordFileWithoutAUserIsRefusedOrTold requires.
        ASSERT_TRUE(
            ParseLyrLogOptions({QLatin1String(option.name), example->second}, options, error))
            << error.toStdString();
        CSettingData settings = base;
        LyrLogPlan plan;
        ASSERT_TRUE(MakeLyrLogPlan(options, settings, kNow, plan, error)) << error.toStdString();
        for (const PublishSettingRow& row : PublishSettingRows()) {
            const bool named = std::find(option.publish.begin(), option.publish.end(), row.field) !=
                               option.publish.end();
            // The check runs both ways: a named key must differ from the file's value, and a key
            // that is not named must keep it.
            EXPECT_EQ(PublishFieldText(plan.Publish, row.field) !=
                          PublishFieldText(basePlan.Publish, row.field),
                      named)
                << row.key;
        }
    }
    // Every key but Enabled (which --publish sets) has an option of its own.
    EXPECT_EQ(publishing, PublishSettingRows().size() - 1);
}

// With no publishing options, the file's [PUBLISH] section decides both whether publishing is on
// and where it goes.
TEST(LyrLogOptionsTest, PublishingFollowsTheSettingsFileWithoutTheOption) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LyrSample.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PUBLISH]\nEnabled=1\nBrokerUrl=mqtt://lab:1884\n");
    }
    CSettingData settings(path);
    settings.Load();
    settings.LogType = CaptureInterval;
    LyrLogPlan plan;
    QString error;
    ASSERT_TRUE(MakeLyrLogPlan({}, settings, kNow, plan, error)) << error.toStdString();
    EXPECT_TRUE(plan.Publish.Enabled);
    EXPECT_EQ(plan.Publish.BrokerUrl, "mqtt://lab:1884");

    // IntervalSettings has no file behind it, so publishing stays off. Reusing plan also shows
    // that Publish is set again from the new record, not kept from the call above.
    CSettingData off = IntervalSettings();
    ASSERT_TRUE(MakeLyrLogPlan({}, off, kNow, plan, error)) << error.toStdString();
    EXPECT_FALSE(plan.Publish.Enabled);
}

// A password file is read only with a user to log in with (from --user or the settings file):
// --passwd-file without one is a usage error; a settings file's password file without one is no
// error of the command line, and the run tells that it is not read.
TEST(LyrLogOptionsTest, APasswordFileWithoutAUserIsRefusedOrTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each case writes its own [PUBLISH] lines after Enabled and BrokerUrl. The cases then check
    // whether the plan is refused and whether the run's note would be given.
    struct Case {
        const char* name;
        const char* section;  // [PUBLISH] of the settings file
        QStringList arguments;
        bool refused;
        bool told;  // the run's note that the file is not read
    };
    // A user can come from --user or from the file's User key. A PasswordFile in the file does not
    // supply one, which is why the fourth case is refused.
    const Case cases[] = {
        {"the option without a user", "", {"--passwd-file", "/run/pw"}, true, false},
        {"the option with --user", "", {"--passwd-file", "/run/pw", "--user", "b"}, false, false},
        {"the option with the file's user", "User=b\n", {"--passwd-file", "/run/pw"}, false, false},
        {"the option with the file's password file only",
         "PasswordFile=/old\n",
         {"--passwd-file", "/run/pw"},
         true,
         false},
        {"the file's password file without a user", "PasswordFile=/run/pw\n", {}, false, true},
        {"the file's password file with --user",
         "PasswordFile=/run/pw\n",
         {"--user", "b"},
         false,
         false},
        {"the file's login", "User=b\nPasswordFile=/run/pw\n", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("LyrSample.ini"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Truncate on the shared path makes sure no key from an earlier case remains in the
            // file.
            f.write(QByteArray("[PUBLISH]\nEnabled=1\nBrokerUrl=mqtt://lab\n") + c.section);
        }
        CSettingData settings(path);
        settings.Load();
        settings.LogType = CaptureInterval;
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions(c.arguments, options, error)) << error.toStdString();
        LyrLogPlan plan;
        EXPECT_EQ(MakeLyrLogPlan(options, settings, kNow, plan, error), !c.refused);
        // The refusal must name both --passwd-file and --user. A refused case has no plan, so the
        // note is not checked.
        if (c.refused) {
            EXPECT_TRUE(error.contains("--passwd-file") && error.contains("--user"))
                << error.toStdString();
            continue;
        }
        // The note is expected only when the password file comes from the settings file and no
        // user is given from either source.
        EXPECT_EQ(UnreadPasswordFileNote(plan.Publish).has_value(), c.told);
    }
}

// The outbox's limit is refused outside the bounds the outbox keeps to, not clamped silently.
TEST(LyrLogOptionsTest, OutboxSizeOutsideItsBoundsIsAUsageError) {
    // Zero, negative, above 4096, a value with a unit and an empty value are all refused, and the
    // message names the option.
    for (const char* value : {"0", "-1", "4097", "64MB", ""}) {
        SCOPED_TRACE(value);
        LyrLogOptions options;
        QString error;
        EXPECT_FALSE(ParseLyrLogOptions({"--outbox-size", value}, options, error));
        EXPECT_TRUE(error.contains("--outbox-size")) << error.toStdString();
    }
    // Both ends, 1 and 4096, are accepted, so the allowed range is inclusive.
    for (const char* value : {"1", "4096"}) {
        LyrLogOptions options;
        QString error;
        EXPECT_TRUE(ParseLyrLogOptions({"--outbox-size", value}, options, error)) << value;
    }
}

// The summary's publishing lines keep the label-colon-figure form scripts read; an outbox that
// did not open has an unknown backlog, never 0; readings logged but not published are counted.
TEST(ReadingSummaryTest, PublishingLinesGiveAcknowledgedWaitingAndNotPublished) {
    // The four figures, in order, are: acknowledged, waiting (empty when the outbox did not open),
    // not published in this run, and not published in an earlier run. These are read from the
    // texts of the cases.
    struct Case {
        PublishFigures figures;
        const char* text;
    };
    // "Not published" is printed only when one of the last two figures is nonzero. The earlier
    // run's count is added in parentheses even when this run's count is 0.
    const Case cases[] = {
        {{12, 3, 0, 0}, "Published: 12\nWaiting:   3"},
        {{0, std::nullopt, 0, 0}, "Published: 0\nWaiting:   unknown (the outbox is not open)"},
        {{5, 100, 692, 0}, "Published: 5\nWaiting:   100\nNot published: 692"},
        {{5, 0, 0, 40}, "Published: 5\nWaiting:   0\nNot published: 0 (and 40 of an earlier run)"},
    };
    for (const Case& c : cases) EXPECT_EQ(PublishSummaryText(c.figures), c.text);
}

// An output sink that records each line, so the test can check that the run printed nothing.
struct RecordedOutput final : IConsoleOutput {
    void Line(const QString& text) override { lines.append(text); }
    QStringList lines;
};

// A message the run does not know (one a newer measurement thread sends) is answered with 0,
// posted or sent from the thread, and changes nothing; so is a reading, a note on the link or
// another meter found, of no run.
// Beneath a failure to reach the meter: where each of port and rate came from when the command
// line did not give it.
TEST(SettingOriginsTest, SayWhichSettingCameFromWhichFile) {
    // The settings file exists but is empty, and none.ini is never created. This gives the two
    // sources the messages name: a file and the defaults.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("LyrSample.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString none = dir.filePath(QStringLiteral("none.ini"));
    LyrLogPlan plan;
    // The plan's port and rate are fixed. Only the options decide which of them get a line: a
    // value given on the command line gets none.
    plan.Port = QStringLiteral("ttyUSB0");
    plan.BaudRate = 19200;
    const struct {
        const char* name;
        QStringList arguments;
        QString settings;
        QStringList expected;
    } cases[] = {
        {"both given", {"--port", "ttyUSB0", "--baud", "19200"}, file, {}},
        {"both from the file",
         {},
         file,
         {"Port ttyUSB0 from " + file + ".", "Rate 19200 baud from " + file + "."}},
        {"rate from the file", {"--port", "ttyUSB0"}, file, {"Rate 19200 baud from " + file + "."}},
        {"no file: the defaults",
         {"--baud", "19200"},
         none,
         {"Port ttyUSB0: the default, since " + none + " does not exist."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LyrLogOptions options;
        QString error;
        ASSERT_TRUE(ParseLyrLogOptions(c.arguments, options, error)) << error.toStdString();
        // Lines come port first, then rate. The default wording is used when the settings file
        // does not exist, as in the last case, where only the port was not given.
        EXPECT_EQ(SettingOrigins(options, plan, c.settings), c.expected);
    }
}

// The run is made with an interval mode, and its notices go to RecordedOutput so any printed line
// would show.
TEST(ConsoleRunTest, UnknownMessagesAreAnsweredHarmlessly) {
    CSettingData settings = IntervalSettings();
    LyrLogPlan plan;
    plan.Mode = CaptureInterval;
    RecordedOutput notices;
    CConsoleRun run(settings, plan, nullptr, &notices);
    // A message id that the run is expected not to handle.
    constexpr unsigned kNewer = WM_USER + 230;

    // A reading with text and a captured record, posted to the run outside any started run. The
    // checks at the end show it is not counted.
    auto reading = std::make_shared<ReadingPayload>();
    CopyText(reading->ReadingText, QStringLiteral("1.0E-03,IN"));
    reading->Record.Captured = 1;
    run.Run().Post(kNewer, 1, 2);
    run.Run().Post(WM_MEAS_READING, reading->TextParam(), reading->RecordParam(), reading);
    // Send is made from another thread and waits for its answer. The loop pumps this thread's
    // events meanwhile, because the run answers the message here; without the pumping the future
    // would never become ready.
    std::future<LRESULT> sent =
        std::async(std::launch::async, [&run] { return run.Run().Send(kNewer, 3, 4); });
    while (sent.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(sent.get(), 0);
    // One more pass, so that anything still posted is handled before the checks.
    QCoreApplication::processEvents();
    // Dispatching the unknown id directly also gives 0.
    EXPECT_EQ(run.Run().DispatchMessage(kNewer, 0, 0, nullptr), 0);

    auto other = std::make_shared<OtherMeterPayload>();
    CopyText(other->Serial, QStringLiteral("1234"));
    CopyText(other->Model, QStringLiteral("LYR101"));
    // Link lost, link back and another meter found are all posted outside a run. None of them may
    // print a notice, finish the run or change its exit code.
    run.Run().Post(WM_MEAS_LINK_LOST, 0, 0);
    run.Run().Post(WM_MEAS_LINK_BACK, 0, 0);
    run.Run().Post(WM_MEAS_OTHER_METER, other->SerialParam(), other->ModelParam(), other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.lines.isEmpty()) << notices.lines.join('|').toStdString();
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.ExitCode(), ExitEnded);
    // Count 0 shows that the reading posted above did not enter the summary.
    EXPECT_EQ(run.Summary().Count(), 0U);
}

// The figures themselves are the Readings window's (their own tests); here, their printed form.
TEST(ReadingSummaryTest, PrintedFiguresOfTheShownReadings) {
    // The third argument of Add is 0 for every reading here.
    CRunStatistics s;
    auto add = [&](const char* value, const char* judge) {
        s.Add(ReadingValueOf(QString::fromLatin1(value)), JudgementOf(QString::fromLatin1(judge)),
              0);
    };
    add("1.0E-03", "IN");
    add("2.0E-03", "HI");
    add("3.0E-03", "IN");
    // The dashes give no value, but the LO judgement is still counted. Readings is 4, while
    // minimum, maximum, mean and standard deviation are computed from the three values only.
    add("-----------", "LO");  // no value, still judged
    // From 1, 2 and 3 times 1E-03, the mean is 2E-03. The sample standard deviation is the square
    // root of (1+0+1)/2, so 1E-03. Yield is 2 IN out of 4 judged, so 50.0 %.
    EXPECT_EQ(
        SummaryText(s),
        QStringLiteral("Readings: 4\nMinimum:  1.0000E-03\nMaximum:  3.0000E-03\n"
                       "Mean:     2.0000E-03\nStd dev:  1.0000E-03\nHI:       1\nIN:       2\n"
                       "LO:       1\nYield:    50.0 %"));
}

// A CRunStatistics with nothing added prints dashes for each figure and for the yield, and 0 for
// the count.
TEST(ReadingSummaryTest, NothingToComputeFromShowsDashes) {
    const CRunStatistics s;
    const QString text = SummaryText(s);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Readings: 0\nMinimum:  -\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Yield:    -"))) << text.toStdString();
}

}  // namespace
}  // namespace lyr
