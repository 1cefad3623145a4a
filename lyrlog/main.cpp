// lyrlog: LyrLogger's logging run without a window, for benches without a display.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>

#include "link/meter_comm.h"
#include "lyrlog/console_run.h"
#include "lyrlog/lab_console.h"
#include "lyrlog/log_summary.h"
#include "lyrlog/lyrlog_options.h"
#include "lyrlog/port_search.h"
#include "lyrlog/setting_origins.h"
#include "platform/message_box.h"
#include "platform/termination_signals.h"
#include "platform/tick.h"
#include "platform/trace_output.h"
#include "publish/broker_connection.h"
#include "record/setting_data.h"
#include "res/catalogues.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"

namespace {

using namespace lyr;

void WriteTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// The messages the window shows in a box go to standard error, named after the program, with
// the cause the window shows beneath them on lines of their own.
class CConsoleMessageBox final : public IMessageBox {
  public:
    int Show(const QString& text, unsigned /*type*/) override {
        WriteTo(stderr, QStringLiteral("lyrlog: ") + text);
        return IDOK;
    }
    int ShowDetailed(const QString& text, const QString& detail, unsigned type) override {
        Show(text, type);
        for (const QString& line : detail.split(u'\n', Qt::SkipEmptyParts))
            WriteTo(stderr, QStringLiteral("lyrlog: ") + line);
        return IDOK;
    }
};

class CStdoutOutput final : public IConsoleOutput {
  public:
    void Line(const QString& text) override { WriteTo(stdout, text); }
};

// Notes on the run while it goes on (the meter gone, the meter back): standard error, where a
// service's journal keeps them, named after the program as its messages are.
class CStderrOutput final : public IConsoleOutput {
  public:
    void Line(const QString& text) override { WriteTo(stderr, QStringLiteral("lyrlog: ") + text); }
};

PublishFigures PublishFiguresOf(const CPublishRecorder& publisher) {
    PublishFigures figures;
    figures.Acknowledged = publisher.Acknowledged();
    if (publisher.WaitingKnown()) figures.Waiting = publisher.Waiting();
    figures.Unpublished = publisher.Unpublished();
    figures.EarlierUnpublished = publisher.EarlierUnpublished();
    return figures;
}

int UsageError(const QString& error) {
    WriteTo(stderr, QStringLiteral("lyrlog: ") + error);
    WriteTo(stderr, LoadString(IDS_LYRLOG_TRY_HELP));
    return ExitUsage;
}

// What --help or --version prints, when one was given; nothing else is done then.
std::optional<QString> InformationText(const LyrLogOptions& options, const QString& settingsPath) {
    if (options.Help) return LyrLogHelp(settingsPath);
    // As QCommandLineParser::showVersion() words it; the About box shows the same version.
    if (options.Version)
        return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
    return std::nullopt;
}

int Search(bool quiet) {
    bool found = false;
    const QStringList rows = SearchMeters(TheMeterComm(), found);
    if (rows.isEmpty()) {
        AfxMessageBox(LoadString(IDS_LYRLOG_NO_PORT), MB_OK);
        return ExitNoResponse;
    }
    if (!quiet)
        for (const QString& line : AlignColumns(rows)) WriteTo(stdout, line);
    if (!found) {
        AfxMessageBox(LoadString(IDS_LYRLOG_NO_METER), MB_OK);
        return ExitNoResponse;
    }
    return ExitEnded;
}

// --lab: the Lab's table until a signal on a terminal, one snapshot otherwise.
int Lab(const LyrLogOptions& options, const CSettingData& settings) {
    PublishSettings lab = PublishSettingsOf(options, settings.LoadedProfile());
    lab.BrokerUrl = *options.LabUrl;
    if (QString error; !CheckPasswordFileOption(options, lab, error)) return UsageError(error);
    if (const auto unread = UnreadPasswordFileNote(lab); unread && !options.Quiet)
        WriteTo(stderr, QStringLiteral("lyrlog: ") + unread->Text);
    CLabConsole console(lab, ::isatty(STDOUT_FILENO) == 1, [](const QString& text) {
        const QByteArray bytes = text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    });
    int exitCode = ExitEnded;
    console.OnFinished = [&exitCode, &console](int code) {
        exitCode = code;
        if (code != ExitEnded)
            WriteTo(stderr, QStringLiteral("lyrlog: ") + LoadString(IDS_LAB_BROKER_UNREACHABLE)
                                                             .arg(console.Model().BrokerUrl(),
                                                                  console.Model().LinkDetail()));
        QCoreApplication::exit(0);
    };
    InstallTerminationSignals(QCoreApplication::instance(),
                              TerminationSignals::InterruptTerminateAndHangUp,
                              [&console] { console.RequestStop(); });
    // Started from the loop, so that a broker refused at once can end the loop.
    bool started = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [&console, &started] {
        started = console.Start();
        if (!started) QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    return started ? exitCode : UsageError(console.Model().StartError());
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) must be a write that fails (EFBIG), not the end of lyrlog:
    // a full outbox pauses publishing, a log that cannot grow ends the run with its message.
    ::signal(SIGXFSZ, SIG_IGN);
    InstallTraceOutput();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lyrlog"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(res::kVersionText));
    // The operator's language for standard error, --help and the summary, as the window speaks
    // it; the log file and the exit status are the same in every language.
    (void)InstallTranslations(QLocale::system());
    CConsoleMessageBox messageBox;
    SetMessageBox(&messageBox);

    LyrLogOptions options;
    QString error;
    if (!ParseLyrLogOptions(QCoreApplication::arguments().mid(1), options, error))
        return UsageError(error);
    // Before anything is read or opened, so that the settings, the search and the run all tell.
    if (options.Verbose) QLoggingCategory::setFilterRules(QStringLiteral("lyr.*.debug=true"));

    const QString settingsPath = options.SettingsFile ? *options.SettingsFile : SettingsFilePath();
    if (const std::optional<QString> information = InformationText(options, settingsPath)) {
        WriteTo(stdout, *information);
        return ExitEnded;
    }
    // A saved log's figures need neither the settings nor a meter.
    if (options.Summary) {
        CStdoutOutput stdoutOutput;
        CStderrOutput stderrOutput;
        const int status =
            PrintLogSummary(options, stdoutOutput, options.Quiet ? nullptr : &stderrOutput);
        SetMessageBox(nullptr);
        return status;
    }
    // A named settings file that is not there is a typing error, not a wish for the defaults.
    if (options.SettingsFile && !QFileInfo(*options.SettingsFile).isFile())
        return UsageError(LoadString(IDS_LYRLOG_NO_SETTINGS_FILE).arg(*options.SettingsFile));

    CSettingData settings(settingsPath);
    settings.Load();  // never saved: lyrlog leaves the window's settings as they are
    // Its message says which file and why; a run on defaults in place of settings nobody could
    // read would log to the wrong place in the wrong format.
    if (settings.LoadFailed()) return ExitUsage;

    if (options.LabUrl) return Lab(options, settings);

    if (options.Search) {
        if (options.Port) TheMeterComm().SelectedPort = ResolvePortName(*options.Port);
        return Search(options.Quiet);
    }

    LyrLogPlan plan;
    if (!MakeLyrLogPlan(options, settings, ReadLocalTime(), plan, error)) return UsageError(error);
    plan.SettingOrigins = SettingOrigins(options, plan, settingsPath);

    PauseForMeterStartUp();
    SelectPort(TheMeterComm(), plan.Port, plan.BaudRate);

    const bool printReadings = !options.Quiet && ::isatty(STDOUT_FILENO) == 1;
    CStdoutOutput stdoutOutput;
    CStderrOutput stderrOutput;
    CConsoleRun run(settings, plan, printReadings ? &stdoutOutput : nullptr,
                    options.Quiet ? nullptr : &stderrOutput);
    run.OnFinished = [] { QCoreApplication::exit(0); };
    // SIGINT, SIGTERM and SIGHUP stop the run as Stop does, with the log synced.
    InstallTerminationSignals(&app, TerminationSignals::InterruptTerminateAndHangUp,
                              [&run] { run.RequestStop(); });
    // The office is reached over a pipe: its death must be a failed save, not the end of lyrlog.
    ::signal(SIGPIPE, SIG_IGN);
    // Started from the loop, so that a start that fails at once can end the loop.
    QTimer::singleShot(0, &app, [&run] { run.Start(); });
    QCoreApplication::exec();

    // A run that never got going has nothing to sum up.
    const bool started = run.ExitCode() != ExitPortNotOpened && run.ExitCode() != ExitNoResponse &&
                         run.ExitCode() != ExitTargetNotOpened;
    if (!options.Quiet && started) {
        WriteTo(stdout, SummaryText(run.Summary()));
        if (options.Limits) WriteTo(stdout, run.LimitsSummary());
        if (const CPublishRecorder* publisher = run.Publisher(); publisher != nullptr)
            WriteTo(stdout, PublishSummaryText(PublishFiguresOf(*publisher)));
    }
    SetMessageBox(nullptr);
    return run.ExitCode();
}
