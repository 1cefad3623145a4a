/*
 * Turns lyrstore's command line into a LyrStoreOptions or an operator's message.
 * ParseLyrStoreOptions registers every option and builds the help text first. It then refuses
 * stray arguments and repeated options, settles on one task (help, version, ingest, --runs or
 * --export), and refuses options that belong to another task. Last, it hands the values to
 * TakeDatabase, and then to TakeBroker, TakeFilter or the export checks. The first refusal found
 * is the message returned, and Options stays empty whenever Error is set.
 */
#include "store/lyrstore_options.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>

#include "publish/broker_access.h"
#include "publish/payload.h"
#include "store/store_messages.h"

namespace lyr {

namespace {

// Appended to the generated help text; the numbers match LyrStoreExit in the header, so a change
// here must be made there too.
const char kExitStatuses[] =
    "\nExit status:\n"
    "  0  stopped by SIGTERM or SIGINT; --runs or --export done\n"
    "  1  the database refused for good (a newer schema, a refused login, a corrupt file),\n"
    "     or --runs/--export could not read it\n"
    "  2  the command line is wrong, or a password or TLS file cannot be used\n"
    "  3  --export: no such run, or its record never told its log's layout\n";

// The options besides -h and -v, built once per parse. Those with a third argument take a value.
// Runs alone is a bare flag, so Repeated has to count it by its names rather than by its values.
struct Options {
    QCommandLineOption Db{QStringLiteral("db"),
                          QStringLiteral("The database: sqlite:PATH (default sqlite:, "
                                         "$XDG_DATA_HOME/LyrLogger/lab.sqlite) or "
                                         "postgresql://USER@HOST[:PORT]/DB[?sslmode=MODE]."),
                          QStringLiteral("URL")};
    QCommandLineOption DbPasswordFile{
        QStringLiteral("db-passwd-file"),
        QStringLiteral("PostgreSQL's password: the first line of FILE (mode 0600, yours)."),
        QStringLiteral("FILE")};
    QCommandLineOption DbCredential{
        QStringLiteral("db-credential"),
        QStringLiteral("PostgreSQL's password: the systemd credential NAME (LoadCredential=)."),
        QStringLiteral("NAME")};
    QCommandLineOption Broker{QStringLiteral("broker"),
                              QStringLiteral("The lab's broker: mqtt://HOST[:PORT] or "
                                             "mqtts://HOST[:PORT] (default mqtt://localhost)."),
                              QStringLiteral("URL")};
    QCommandLineOption Prefix{QStringLiteral("prefix"),
                              QStringLiteral("The topics' first level(s) (default lyrlogger)."),
                              QStringLiteral("TOPIC")};
    QCommandLineOption CaFile{
        QStringLiteral("ca-file"),
        QStringLiteral("mqtts: the authority of the broker's certificate (default: the "
                       "system's)."),
        QStringLiteral("FILE")};
    QCommandLineOption CertFile{QStringLiteral("cert-file"),
                                QStringLiteral("mqtts: the store's own certificate."),
                                QStringLiteral("FILE")};
    QCommandLineOption KeyFile{QStringLiteral("key-file"),
                               QStringLiteral("mqtts: the key of --cert-file."),
                               QStringLiteral("FILE")};
    QCommandLineOption User{QStringLiteral("user"), QStringLiteral("The user name at the broker."),
                            QStringLiteral("NAME")};
    QCommandLineOption PasswordFile{
        QStringLiteral("passwd-file"),
        QStringLiteral("The broker's password: the first line of FILE (mode 0600)."),
        QStringLiteral("FILE")};
    QCommandLineOption Name{
        QStringLiteral("name"),
        QStringLiteral("The store's name (default the host name); its client id is "
                       "lyrstore-NAME."),
        QStringLiteral("NAME")};
    QCommandLineOption Runs{QStringLiteral("runs"),
                            QStringLiteral("Lists the stored runs, one line each, and ends.")};
    QCommandLineOption Bench{QStringLiteral("bench"),
                             QStringLiteral("--runs: the runs of this bench."),
                             QStringLiteral("NAME")};
    QCommandLineOption Serial{
        QStringLiteral("serial"),
        QStringLiteral("--runs: the runs of this meter; --export: the run's meter."),
        QStringLiteral("SERIAL")};
    QCommandLineOption Model{QStringLiteral("model"),
                             QStringLiteral("--runs: the runs of meters of this model."),
                             QStringLiteral("MODEL")};
    QCommandLineOption Since{
        QStringLiteral("since"),
        QStringLiteral("--runs: the runs started at or after DATE (YYYY-MM-DD[THH:MM[:SS]])."),
        QStringLiteral("DATE")};
    QCommandLineOption Until{
        QStringLiteral("until"),
        QStringLiteral("--runs: the runs started before DATE (a date alone: up to its end)."),
        QStringLiteral("DATE")};
    QCommandLineOption Ended{QStringLiteral("ended"),
                             QStringLiteral("--runs: the runs that ended so (stopped, completed, "
                                            "other_meter, save_failed, start_failed, running)."),
                             QStringLiteral("HOW")};
    QCommandLineOption Export{
        QStringLiteral("export"),
        QStringLiteral("Prints the run's readings as its bench's own log lines, and ends."),
        QStringLiteral("RUN_ID")};
};

// Empty for Problem::None, else the message shown to the operator. For Exposed, the permissions
// print as four octal digits, e.g. permissions 420 print as 0644. The return after the switch
// covers a value outside the enum.
QString PasswordFileFault(const QString& path, const PasswordFile& file) {
    switch (file.Fault) {
        case PasswordFile::Problem::None:
            return {};
        case PasswordFile::Problem::Unreadable:
            return QStringLiteral("cannot read the password file %1: %2")
                .arg(path, qt_error_string(file.Error));
        case PasswordFile::Problem::NotRegular:
            return QStringLiteral("the password file %1 is not a regular file").arg(path);
        case PasswordFile::Problem::Exposed:
            return QStringLiteral(
                       "the password file %1 may be read by others (mode %2): chmod "
                       "600 it")
                .arg(path, QStringLiteral("%1").arg(file.Permissions, 4, 8, QLatin1Char('0')));
    }
    return {};
}

// How often a flag was given, under any of its names (-h and --help are one).
qsizetype RepeatCount(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // optionNames() lists the names in the order they were met, one entry per occurrence, so "-h
    // --help" yields two entries that both match the help option: n = 2.
    qsizetype n = 0;
    for (const QString& name : parser.optionNames()) n += option.names().contains(name) ? 1 : 0;
    return n;
}

}  // namespace

// Exactly ten characters that parse as an ISO date take the date-only path. Since (endOfDay false)
// gets that day's local midnight, and until gets the next day's midnight, so "--until YYYY-MM-DD"
// still includes runs started late on that day. Anything else must parse as an ISO date-time,
// possibly with milliseconds and an offset. Otherwise the result is nullopt, which the callers
// report as "not a date".
std::optional<qint64> StoreDateMs(const QString& text, bool endOfDay) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10) {
        const QDateTime start = day.startOfDay();
        return (endOfDay ? day.addDays(1).startOfDay() : start).toMSecsSinceEpoch();
    }
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toMSecsSinceEpoch();
}

namespace {

using Task = LyrStoreOptions::Task;

// The first option given more than once, under any of its names; empty when none.
QString Repeated(const QCommandLineParser& parser, const QList<const QCommandLineOption*>& all) {
    // A valued option counts its values, so "--db a --db b" is refused. A flag has no values to
    // count and is checked through RepeatCount instead. The message uses the last name, which for
    // -h/--help is "help".
    for (const QCommandLineOption* option : all)
        if (parser.values(*option).size() > 1 ||
            (option->valueName().isEmpty() && RepeatCount(parser, *option) > 1))
            return QStringLiteral("--%1 is given more than once").arg(option->names().back());
    return {};
}

// An option of another task than `task`; empty when every option given belongs to it.
QString ForeignOption(const QCommandLineParser& parser, const Options& o, Task task) {
    // Each rule names the options it covers, whether the chosen task may use them, and the task
    // named in the refusal. For example, --bench with --export is refused as "--bench belongs to
    // --runs". --serial is shared by --runs and --export but refused for ingest.
    struct Belonging {
        std::initializer_list<const QCommandLineOption*> options;
        bool allowed;
        const char* owner;
    };
    const Belonging rules[] = {
        {{&o.Bench, &o.Model, &o.Since, &o.Until, &o.Ended}, task == Task::Runs, "--runs"},
        {{&o.Serial}, task != Task::Ingest, "--runs and --export"},
        {{&o.Broker, &o.Prefix, &o.CaFile, &o.CertFile, &o.KeyFile, &o.User, &o.PasswordFile,
          &o.Name},
         task == Task::Ingest,
         "the store's feed (not --runs or --export)"},
    };
    for (const Belonging& rule : rules)
        for (const QCommandLineOption* option : rule.options)
            if (!rule.allowed && parser.isSet(*option))
                return QStringLiteral("--%1 belongs to %2")
                    .arg(option->names().front(), QLatin1String(rule.owner));
    return {};
}

// Runs for every task except help and version. Without --db the address is "sqlite:", which
// ParseStoreAddress resolves to its default file. Both password sources are copied even when
// unset. Either one given for an SQLite address is refused after the address itself has parsed.
QString TakeDatabase(const QCommandLineParser& parser, const Options& o, LyrStoreOptions& s) {
    const ParsedStoreAddress db =
        ParseStoreAddress(parser.isSet(o.Db) ? parser.value(o.Db) : QStringLiteral("sqlite:"));
    if (!db.Address) return QStringLiteral("--db: ") + db.Error;
    s.Database = *db.Address;
    s.DatabasePassword.File = parser.value(o.DbPasswordFile);
    s.DatabasePassword.Credential = parser.value(o.DbCredential);
    if (s.Database.Kind == StoreAddress::Engine::Sqlite &&
        (parser.isSet(o.DbPasswordFile) || parser.isSet(o.DbCredential)))
        return QStringLiteral("an SQLite file takes no password");
    return {};
}

QString TakeBroker(const QCommandLineParser& parser, const Options& o, const QString& hostName,
                   LyrStoreOptions& s) {
    const QString url =
        parser.isSet(o.Broker) ? parser.value(o.Broker) : QStringLiteral("mqtt://localhost");
    const std::optional<BrokerAddress> broker = ParseBrokerUrl(url);
    if (!broker)
        return QStringLiteral(
                   "--broker: not a broker's address (mqtt://HOST[:PORT] or "
                   "mqtts://HOST[:PORT], no user or password): ") +
               ShownBrokerUrl(url);
    s.Broker.Broker = *broker;
    s.Broker.CaFile = parser.value(o.CaFile);
    s.Broker.CertFile = parser.value(o.CertFile);
    s.Broker.KeyFile = parser.value(o.KeyFile);
    if (!broker->Tls &&
        (parser.isSet(o.CaFile) || parser.isSet(o.CertFile) || parser.isSet(o.KeyFile)))
        return QStringLiteral(
            "--ca-file, --cert-file and --key-file belong to an mqtts:// "
            "broker");
    if (s.Broker.CertFile.isEmpty() != s.Broker.KeyFile.isEmpty())
        return QStringLiteral("--cert-file and --key-file go together");
    s.Broker.User = parser.value(o.User);
    if (parser.isSet(o.PasswordFile)) {
        if (s.Broker.User.isEmpty()) return QStringLiteral("--passwd-file needs --user");
        const QString path = parser.value(o.PasswordFile);
        const PasswordFile file = ReadPasswordFile(path);
        if (QString fault = PasswordFileFault(path, file); !fault.isEmpty()) return fault;
        s.Broker.Password = file.Password;
    }
    // An unset prefix passes an empty string to TopicPrefixOf.
    s.Prefix = TopicPrefixOf(parser.isSet(o.Prefix) ? parser.value(o.Prefix) : QString());
    // Without --name the host name is used as TopicLevel returns it. Only a name given explicitly
    // is refused when TopicLevel changes it, so a host name is never a cause of refusal.
    s.Name = TopicLevel(parser.isSet(o.Name) ? parser.value(o.Name) : hostName);
    if (parser.isSet(o.Name) && s.Name != parser.value(o.Name))
        return QStringLiteral(
            "--name: a name without '/', '+', '#', blanks or control "
            "characters");
    return {};
}

// Ingest never reaches this, and ForeignOption has already kept the filter options out of
// --export. Empty texts mean "no condition" to ListRuns. --until passes endOfDay true, so a date
// alone bounds the range at the following midnight, which ListRuns compares with "<".
QString TakeFilter(const QCommandLineParser& parser, const Options& o, RunFilter& filter) {
    filter.Bench = parser.value(o.Bench);
    filter.Serial = parser.value(o.Serial);
    filter.Model = parser.value(o.Model);
    if (parser.isSet(o.Since)) {
        filter.SinceMs = StoreDateMs(parser.value(o.Since), false);
        if (!filter.SinceMs) return QStringLiteral("--since: not a date: ") + parser.value(o.Since);
    }
    if (parser.isSet(o.Until)) {
        filter.UntilMs = StoreDateMs(parser.value(o.Until), true);
        if (!filter.UntilMs) return QStringLiteral("--until: not a date: ") + parser.value(o.Until);
    }
    if (parser.isSet(o.Ended)) {
        const QString how = parser.value(o.Ended);
        // --ended accepts RunFilter::kRunning or the RunEndText of one of the five ends listed.
        // The raw text is kept, because ListRuns compares it with the stored end_how, or turns
        // kRunning into "end_how IS NULL".
        bool known = how == QLatin1String(RunFilter::kRunning);
        for (const RunEnd why : {RunEnd::Stopped, RunEnd::CountReached, RunEnd::OtherMeter,
                                 RunEnd::SaveFailed, RunEnd::StartFailed})
            known = known || how == RunEndText(why);
        if (!known) return QStringLiteral("--ended: not an end: ") + how;
        filter.EndHow = how;
    }
    return {};
}

}  // namespace

// hostName is only the fallback for --name. The program's name must be the first argument, as
// QCommandLineParser::parse expects.
ParsedStoreOptions ParseLyrStoreOptions(const QStringList& arguments, const QString& hostName) {
    ParsedStoreOptions result;
    const Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Keeps every reading of the lab's benches in a database: subscribes to the broker the "
        "benches publish to and commits their runs and readings, or lists and exports what it "
        "holds."));
    // Not addHelpOption: its --help-all lists Qt's own options, which a program without a
    // window has none of.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    // -v, like -h, is registered by hand alongside the store's options.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    // The order of this list is the order of the help text and also the order in which Repeated
    // looks for a repeat, so the first repeated option in this order is the one reported.
    const QList<const QCommandLineOption*> all{
        &help,     &version,  &o.Db,       &o.DbPasswordFile, &o.DbCredential, &o.Broker,
        &o.Prefix, &o.CaFile, &o.CertFile, &o.KeyFile,        &o.User,         &o.PasswordFile,
        &o.Name,   &o.Runs,   &o.Bench,    &o.Serial,         &o.Model,        &o.Since,
        &o.Until,  &o.Ended,  &o.Export};
    for (const QCommandLineOption* option : all) parser.addOption(*option);
    // Built before parsing, so the caller has the help text even when parsing fails and can show
    // it with the error.
    result.Help = parser.helpText() + QLatin1String(kExitStatuses);
    // Records the message and returns a copy of result with Options still empty; Help is already
    // filled in.
    const auto fail = [&](const QString& error) {
        result.Error = error;
        return result;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("no argument is taken but options: ") +
                    parser.positionalArguments().join(QLatin1Char(' ')));
    if (QString error = Repeated(parser, all); !error.isEmpty()) return fail(error);
    LyrStoreOptions s;
    // Help and version win before any task check, so "--help --bench X" shows help instead of
    // refusing --bench. Only a repeat or a parse error stops them.
    if (parser.isSet(help) || parser.isSet(version)) {
        s.What = parser.isSet(help) ? Task::Help : Task::Version;
        result.Options = s;
        return result;
    }
    if (parser.isSet(o.Runs) && parser.isSet(o.Export))
        return fail(QStringLiteral("--runs and --export are two tasks: give one"));
    // --runs or --export each pick their own task; neither means ingest, the long-running feed.
    s.What = parser.isSet(o.Runs)     ? Task::Runs
             : parser.isSet(o.Export) ? Task::Export
                                      : Task::Ingest;
    // Each step runs only while no earlier one has failed, so the message is the first fault in
    // this order: foreign option, database, then the task's own values.
    QString error = ForeignOption(parser, o, s.What);
    if (error.isEmpty()) error = TakeDatabase(parser, o, s);
    if (error.isEmpty() && s.What == Task::Ingest) error = TakeBroker(parser, o, hostName, s);
    if (error.isEmpty() && s.What == Task::Runs) error = TakeFilter(parser, o, s.Filter);
    if (error.isEmpty() && s.What == Task::Export) {
        s.Export.RunId = parser.value(o.Export);
        s.Export.Serial = parser.value(o.Serial);
        // The run id must be one RunIdStartMs can read a start from; the meter's serial is not
        // required here.
        if (!RunIdStartMs(s.Export.RunId))
            error = QStringLiteral("--export: not a run id: ") + s.Export.RunId;
    }
    if (!error.isEmpty()) return fail(error);
    result.Options = s;
    return result;
}

}  // namespace lyr
