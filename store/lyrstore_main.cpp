// lyrstore: the lab's store of readings. Subscribes to the broker the benches publish to and
// commits their runs and readings into a database, or lists and exports what it holds.

#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include "platform/termination_signals.h"
#include "platform/trace_output.h"
#include "res/version.h"
#include "store/lyrstore_options.h"
#include "store/store_ingest.h"
#include "store/store_listing.h"

using namespace lyr;

namespace {

// Appends a newline only when the text lacks one, writes the text in the local 8-bit encoding and
// flushes at once, so each message is out before the program goes on or exits.
void WriteTo(FILE* stream, const QString& text) {
    const QByteArray bytes = (text.endsWith(QLatin1Char('\n')) ? text : text + '\n').toLocal8Bit();
    (void)std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Every diagnostic goes to stderr under the program's name, which keeps stdout for run lists and
// exports.
void Note(const QString& text) { WriteTo(stderr, QStringLiteral("lyrstore: ") + text); }

// Returns StoreExitUsage so that callers can return the result straight away, after the error and
// a pointer to --help.
int UsageError(const QString& error) {
    Note(error);
    Note(QStringLiteral("try lyrstore --help"));
    return StoreExitUsage;
}

// The engine on the options' database, its password read; nullptr (and a message) when the
// password cannot be used.
std::unique_ptr<IStoreEngine> EngineOf(const LyrStoreOptions& o, int& status) {
    // A password that cannot be used sets `status` through UsageError and yields nullptr, so main
    // returns that status without touching the database.
    const StorePassword password = ReadStorePassword(o.DatabasePassword);
    if (!password.Error.isEmpty()) {
        status = UsageError(password.Error);
        return nullptr;
    }
    return MakeStoreEngine(o.Database, password.Password);
}

// A failed query gives StoreExitDatabase with the engine's name. Otherwise the header and one line
// per run are written as UTF-8 in a single write.
int ListRuns(IStoreEngine& engine, const RunFilter& filter) {
    const StoreAnswer<std::vector<RunSummary>> runs = engine.ListRuns(filter);
    if (!runs.Status.Ok()) {
        Note(QStringLiteral("%1: %2").arg(engine.EngineName(), runs.Status.Message));
        return StoreExitDatabase;
    }
    QString out = RunListHeader() + QLatin1Char('\n');
    for (const RunSummary& run : runs.Rows) out += RunListLine(run) + QLatin1Char('\n');
    const QByteArray bytes = out.toUtf8();
    (void)std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return StoreExitOk;
}

// The run is looked up by id and serial. No match gives StoreExitNoRun, and several matches (one
// run, several meters) give StoreExitUsage.
int Export(IStoreEngine& engine, const StoreRunRef& wanted) {
    RunFilter filter;
    filter.RunId = wanted.RunId;
    filter.Serial = wanted.Serial;
    const StoreAnswer<std::vector<RunSummary>> runs = engine.ListRuns(filter);
    if (!runs.Status.Ok()) {
        Note(QStringLiteral("%1: %2").arg(engine.EngineName(), runs.Status.Message));
        return StoreExitDatabase;
    }
    if (runs.Rows.empty()) {
        Note(QStringLiteral("no run %1 is stored").arg(wanted.RunId));
        return StoreExitNoRun;
    }
    if (runs.Rows.size() > 1) {
        Note(QStringLiteral("the run %1 holds several meters: name one with --serial")
                 .arg(wanted.RunId));
        return StoreExitUsage;
    }
    const StoreRun& run = runs.Rows.front().Run;
    // Without the run's recorded log layout no export line can be built, so this counts as a
    // missing run.
    const std::optional<LogLineShape> shape = LogShapeOf(run);
    if (!shape) {
        Note(QStringLiteral("the run %1 never told its log's layout (its record is missing, or "
                            "came from an older LyrLogger)")
                 .arg(wanted.RunId));
        return StoreExitNoRun;
    }
    // Readings are read in pages of kPage, each starting after the Capture of the previous page's
    // last row. For example, 25000 readings come in pages of 10000, 10000 and 5000, and the short
    // third page ends the loop. With exactly 20000, a third, empty page is fetched and ends it.
    constexpr int kPage = 10000;
    int after = 0;
    for (;;) {
        const StoreAnswer<std::vector<StoredReading>> page =
            engine.ReadRun(run.Owner.Run, after, kPage);
        if (!page.Status.Ok()) {
            Note(QStringLiteral("%1: %2").arg(engine.EngineName(), page.Status.Message));
            return StoreExitDatabase;
        }
        QByteArray out;
        for (const StoredReading& reading : page.Rows)
            out += ExportLine(*shape, run.UtcOffsetSeconds, reading);
        // A short write, such as to a closed pipe, stops the export with StoreExitDatabase.
        if (std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout) !=
            static_cast<size_t>(out.size()))
            return StoreExitDatabase;
        if (std::cmp_less(page.Rows.size(), kPage)) break;
        after = page.Rows.back().Capture;
    }
    // A failing final flush is reported the same way as a failing write.
    return std::fflush(stdout) == 0 ? StoreExitOk : StoreExitDatabase;
}

int Ingest(IStoreEngine& engine, const LyrStoreOptions& o) {
    // Only a Permanent failure ends ingestion. Any other failed open is just noted, and the
    // messages are still taken from the broker.
    const StoreStatus opened = engine.Open();
    if (opened.Result == StoreStatus::Outcome::Permanent) {
        Note(QStringLiteral("%1 at %2: %3")
                 .arg(engine.EngineName(), o.Database.Shown(), opened.Message));
        return StoreExitDatabase;
    }
    if (!opened.Ok())
        Note(QStringLiteral("%1 at %2 is away (%3): the store takes the broker's messages and "
                            "commits them once it is back")
                 .arg(engine.EngineName(), o.Database.Shown(), opened.Message));
    StoreIngestOptions options;
    options.Mqtt = o.Broker;
    options.Prefix = o.Prefix;
    options.StoreName = o.Name;
    CStoreIngest ingest(engine, options);
    ingest.OnNote = &Note;
    // SIGINT or SIGTERM ends the event loop with StoreExitOk instead of killing the process, so
    // Stop and the closing figures below still run.
    InstallTerminationSignals(QCoreApplication::instance(),
                              TerminationSignals::InterruptAndTerminate,
                              [] { QCoreApplication::exit(StoreExitOk); });
    Note(QStringLiteral("storing the readings of %1/… from %2 into %3")
             .arg(o.Prefix, o.Broker.Broker.Url(), o.Database.Shown()));
    ingest.Start();
    // Blocks until the loop exits. Stop runs before the figures are read, so they are final.
    const int status = QCoreApplication::exec();
    ingest.Stop();
    const StoreIngestFigures& f = ingest.Figures();
    // A bench sends again what a store has not confirmed when it meets a new store, so the
    // batches carry copies that the database ignores: the count is of readings committed,
    // copies included, and says so.
    Note(QStringLiteral("stopped: %1 messages taken, %2 ignored, %3 readings committed (copies "
                        "included), %4 items refused by the database")
             .arg(f.Taken)
             .arg(f.Ignored)
             .arg(f.Stored)
             .arg(f.Dropped));
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    InstallTraceOutput();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lyrstore"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(res::kVersionText));
    const ParsedStoreOptions parsed =
        ParseLyrStoreOptions(QCoreApplication::arguments(), QSysInfo::machineHostName());
    // A parse failure returns StoreExitUsage with the parser's message.
    if (!parsed.Options) return UsageError(parsed.Error);
    const LyrStoreOptions& o = *parsed.Options;
    // Help and Version are answered before any engine is made, so they need no password and no
    // database.
    switch (o.What) {
        case LyrStoreOptions::Task::Help:
            WriteTo(stdout, parsed.Help);
            return StoreExitOk;
        case LyrStoreOptions::Task::Version:
            WriteTo(stdout, QStringLiteral("lyrstore ") + QCoreApplication::applicationVersion());
            return StoreExitOk;
        default:
            break;
    }
    int status = StoreExitOk;
    const std::unique_ptr<IStoreEngine> engine = EngineOf(o, status);
    if (!engine) return status;
    // Every task other than Runs and Export ingests.
    switch (o.What) {
        case LyrStoreOptions::Task::Runs:
            return ListRuns(*engine, o.Filter);
        case LyrStoreOptions::Task::Export:
            return Export(*engine, o.Export);
        default:
            return Ingest(*engine, o);
    }
}
