// zorva-sim: one simulated ZORVA meter on a pseudo-terminal, published as a virtual port.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "sim/meter_simulator.h"

namespace {

// What the command line sets: the simulator's configuration, which the simulator copies when
// constructed, plus the schedule that Serve runs itself.
struct Options {
    lyr::sim::SimConfig config;
    // This counts from the start of Serve, and 0 means never. Serve resets it to 0 once it has
    // hung up, so the hang-up happens only once.
    int hangUpAfterMs = 0;
    // A cable pulled and plugged in again, repeatedly: plugged for unplugAfter seconds, then
    // unplugged for replugAfter seconds (0: stays unplugged until SIGUSR2).
    double unplugAfterS = 0.0;
    double replugAfterS = 0.0;
    // Written into the configuration just before each replug, so it holds from the first replug
    // on.
    QString replugSerial;  // when set, the meter that comes back has this serial number
    bool verbose = false;
};

// Every option of the simulator, with its description for --help.
void DeclareOptions(QCommandLineParser& parser) {
    // Not addHelpOption(): its texts are Qt's, and its --help-all would start the simulator.
    const QCommandLineOption help(QStringList{"h", "help"}, "Prints these options and exits.");
    parser.addOption(help);
    // The default configuration, read only for the defaults shown in the help and handed to the
    // options.
    const lyr::sim::SimConfig d;
    // An option with a value names what it takes and shows its default, unless it has none.
    const auto opt = [&](const char* name, const char* text, const char* valueName = nullptr,
                         const QString& def = {}) {
        // For example, trigger-every becomes "External trigger every that many ms (0: off)
        // (default: 0).".
        QString description = QString::fromLatin1(text);
        if (!def.isEmpty()) description += " (default: " + def + ")";
        description += '.';
        // Without a value name the option is a flag, read with isSet. The default is also what
        // parser.value returns when the option is absent, which lets ReadOptions read every option
        // unconditionally.
        QCommandLineOption o(QString::fromLatin1(name), description,
                             valueName ? QString::fromLatin1(valueName) : QString(), def);
        parser.addOption(o);
    };
    opt("model", "Model text: LYR101, LYR102, KTV201, KTV202 or any", "text", d.model);
    opt("maker", "Maker text of the identification reply", "text", d.maker);
    opt("serial", "Serial number", "text", d.serial);
    opt("firmware", "Firmware version", "text", d.firmware);
    opt("baud", "Baud rate the meter answers at", "rate", QString::number(d.baudRate));
    opt("min", "Lowest reading", "value", QString::number(d.valueMin));
    opt("max", "Highest reading", "value", QString::number(d.valueMax));
    opt("low", "Comparator low limit (below: LO)", "value", QString::number(d.limitLow));
    opt("high", "Comparator high limit (above: HI)", "value", QString::number(d.limitHigh));
    opt("temperature", "Temperature text", "text", d.temperature);
    opt("trigger-source", "IMM or EXT", "source", d.triggerSource);
    opt("trigger-every", "External trigger every that many ms (0: off)", "ms", "0");
    opt("reply-delay", "Think time before each reply", "ms", "0");
    opt("reading-delay", "Think time of read and fetch replies, on top of --reply-delay", "ms",
        "0");
    opt("pace", "Pace replies at the wire speed (10 bits per byte)");
    opt("silent", "Fault: never answer");
    opt("chunk", "Fault: write replies in chunks of n bytes (0: whole)", "n", "0");
    opt("chunk-gap", "Gap between chunks", "ms", QString::number(d.chunkGapMs));
    opt("lf-before-cr", "Fault: end replies with LF CR");
    opt("garbage", "Fault: garbage bytes before each reply");
    opt("endless-line", "Fault: read/fetch answered by an endless line");
    opt("late-query", "Fault: one reply to this query comes late (any spelling the meter takes)",
        "command");
    opt("late-query-nth", "Which reception of --late-query is answered late, from 1", "n", "1");
    opt("late-query-ms", "How much later that reply starts", "ms", "0");
    opt("late-overtaken", "Fault: replies to later queries overtake a late reply");
    opt("hang-up-after", "Fault: hang up after that many ms (0: never)", "ms", "0");
    opt("unplug-after", "Pull the cable that many seconds after each plug-in (0: never)", "s", "0");
    opt("replug-after", "Plug it in again that many seconds after each pull (0: on SIGUSR2)", "s",
        "0");
    // These have no default, so they read as empty when not given: the serial stays the same, the
    // simulator makes up a link name, and no log is written.
    opt("replug-serial", "Come back as another meter: this serial number", "text");
    opt("name", "Link name in the virtual port directory", "name");
    opt("log", "Append every received line to this file", "file");
    opt("verbose", "Print every received line on stderr");
}

// The parsed options' values into `out`; false with `error` when one of them cannot be taken.
bool ReadOptions(const QCommandLineParser& parser, Options& out, QString& error) {
    // Once any value fails, ok stays false. error keeps the text of the last failure, because each
    // later failure overwrites it.
    bool ok = true;
    const auto number = [&](const char* o) {
        bool good = false;
        const double v = parser.value(o).toDouble(&good);
        if (!good) {
            error = QStringLiteral("Not a number for --") + o + ": " + parser.value(o);
            ok = false;
        }
        return v;
    };
    const auto integer = [&](const char* o) {
        bool good = false;
        const int v = parser.value(o).toInt(&good);
        // A negative count is refused like text. The value is still returned and stored, but the
        // caller gives up on ok being false.
        if (!good || v < 0) {
            error = QStringLiteral("Not a count for --") + o + ": " + parser.value(o);
            ok = false;
        }
        return v;
    };
    lyr::sim::SimConfig& c = out.config;
    c.model = parser.value("model");
    c.maker = parser.value("maker");
    c.serial = parser.value("serial");
    c.firmware = parser.value("firmware");
    // Read as an int first, so a negative rate is refused before the cast to unsigned.
    c.baudRate = static_cast<quint32>(integer("baud"));
    c.valueMin = number("min");
    c.valueMax = number("max");
    c.limitLow = number("low");
    c.limitHigh = number("high");
    c.temperature = parser.value("temperature");
    // Upper-cased so that "imm" or "ext" is accepted, then checked against IMM and EXT below.
    c.triggerSource = parser.value("trigger-source").toUpper();
    c.triggerEveryMs = integer("trigger-every");
    c.replyDelayMs = integer("reply-delay");
    c.readingDelayMs = integer("reading-delay");
    c.lateQuery = parser.value("late-query");
    c.lateQueryNth = integer("late-query-nth");
    c.lateQueryMs = integer("late-query-ms");
    c.lateOvertaken = parser.isSet("late-overtaken");
    c.pace = parser.isSet("pace");
    c.silent = parser.isSet("silent");
    c.chunkSize = integer("chunk");
    c.chunkGapMs = integer("chunk-gap");
    c.lfBeforeCr = parser.isSet("lf-before-cr");
    c.garbage = parser.isSet("garbage");
    c.endlessLine = parser.isSet("endless-line");
    c.linkName = parser.value("name");
    c.logPath = parser.value("log");
    out.hangUpAfterMs = integer("hang-up-after");
    out.unplugAfterS = number("unplug-after");
    out.replugAfterS = number("replug-after");
    out.replugSerial = parser.value("replug-serial");
    // Guarded by ok so that an earlier message about an unreadable value is not replaced by this
    // range message.
    if (ok && (out.unplugAfterS < 0.0 || out.replugAfterS < 0.0)) {
        error = "--unplug-after and --replug-after take seconds, 0 or more";
        ok = false;
    }
    out.verbose = parser.isSet("verbose");
    if (ok && c.triggerSource != "IMM" && c.triggerSource != "EXT") {
        error = "--trigger-source must be IMM or EXT";
        ok = false;
    }
    return ok;
}

// Parses `arguments` into `out`. It returns false with `error` on a parse failure, a stray
// positional argument or an unusable value. For --help it prints and ends the process with status
// 0.
bool ParseOptions(const QStringList& arguments, Options& out, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates one ZORVA bench meter (LYR101, LYR102, KTV201, KTV202) on a pseudo-terminal\n"
        "and publishes it as a virtual port that LyrLogger and lyrlog list after the serial\n"
        "ports. Prints the port's path on standard output and runs until interrupted.\n"
        "ENTER or SIGUSR1 gives an external trigger; SIGUSR2 pulls the cable, or plugs it in\n"
        "again when pulled. The fault options make it misbehave as broken meters do.");
    DeclareOptions(parser);
    // parse rather than process, so a bad option comes back as error text instead of ending the
    // process inside Qt.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        // Only the main thread runs while the options are read.
        std::exit(0);  // NOLINT(concurrency-mt-unsafe)
    }
    // Every setting is a named option, so any bare word is refused rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        error = "Unexpected argument: " + parser.positionalArguments().first();
        return false;
    }
    return ReadOptions(parser, out, error);
}

using Clock = std::chrono::steady_clock;

// Converts fractional seconds to the clock's unit, truncating; on a nanosecond clock, 1.5 becomes
// 1,500,000,000 ticks.
Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The cable of --unplug-after, --replug-after and SIGUSR2: pulled and plugged in again.
class Cable {
  public:
    // The first pull is scheduled unplugAfterS after `started`. With 0 nothing is scheduled, and
    // only SIGUSR2 toggles.
    Cable(lyr::sim::MeterSimulator& simulator, const Options& options, Clock::time_point started)
        : m_simulator(simulator), m_options(options) {
        if (m_options.unplugAfterS > 0.0) m_nextToggle = started + Seconds(m_options.unplugAfterS);
    }

    // Milliseconds until the cable is next pulled or plugged in; none while no schedule is given.
    [[nodiscard]] std::optional<long long> MsToToggle() const {
        if (!m_nextToggle) return std::nullopt;
        // Turns negative once the moment has passed; Serve toggles at 0 or below.
        return std::chrono::duration_cast<std::chrono::milliseconds>(*m_nextToggle - Clock::now())
            .count();
    }
    // Ends the timed schedule after the hang-up; SIGUSR2 can still call Toggle.
    void Unschedule() { m_nextToggle.reset(); }

    // Pulls the cable when it is plugged and plugs it in otherwise. Each step schedules the
    // opposite one counted from now, not from the start, so a late toggle shifts the whole cycle.
    void Toggle() {
        if (m_simulator.Plugged()) {
            (void)m_simulator.Unplug();
            std::fprintf(stderr, "zorva-sim: unplugged\n");
            m_nextToggle.reset();
            if (m_options.replugAfterS > 0.0)
                m_nextToggle = Clock::now() + Seconds(m_options.replugAfterS);
            return;
        }
        // Change takes the simulator's lock, so the new serial is in the configuration before
        // Replug builds the new engine.
        if (!m_options.replugSerial.isEmpty())
            m_simulator.Change([&](lyr::sim::SimConfig& c) { c.serial = m_options.replugSerial; });
        // After a failed replug nothing is scheduled, so the loop does not retry by itself; a
        // later SIGUSR2 tries again.
        if (!m_simulator.Replug()) {
            std::fprintf(stderr, "zorva-sim: cannot publish %s again\n",
                         qPrintable(m_simulator.PortName()));
            m_nextToggle.reset();
            return;
        }
        std::fprintf(stderr, "zorva-sim: plugged in again\n");
        m_nextToggle.reset();
        if (m_options.unplugAfterS > 0.0)
            m_nextToggle = Clock::now() + Seconds(m_options.unplugAfterS);
    }

  private:
    lyr::sim::MeterSimulator& m_simulator;
    // Borrowed: the Options must outlive the cable, as Serve's do.
    const Options& m_options;
    // Empty while no timed pull or replug is pending.
    std::optional<Clock::time_point> m_nextToggle;
};

// A signal that arrived on `signalFd`: SIGUSR1 triggers, SIGUSR2 pulls or plugs the cable, any
// other ends the simulator (false).
bool ServeSignal(int signalFd, lyr::sim::MeterSimulator& simulator, Cable& cable) {
    signalfd_siginfo info{};
    // A short read skips this signal but keeps the simulator running.
    if (::read(signalFd, &info, sizeof info) != sizeof info) return true;
    // Only the signals that main blocks reach this descriptor, so SIGINT, SIGTERM and SIGHUP are
    // the ones that end the run.
    if (info.ssi_signo == SIGUSR1)
        simulator.Trigger();
    else if (info.ssi_signo == SIGUSR2)
        cable.Toggle();
    else
        return false;
    return true;
}

// A trigger for each ENTER on standard input; false once it is closed.
bool ServeStdin(lyr::sim::MeterSimulator& simulator) {
    std::array<char, 256> buffer{};
    const ssize_t n = ::read(0, buffer.data(), buffer.size());
    if (n <= 0) return false;  // detached (</dev/null): only signals remain
    // Every newline in the chunk counts, so three ENTERs read at once give three triggers.
    for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] == '\n') simulator.Trigger();
    return true;
}

// Runs the simulator's schedule (the hang-up, the cable) and serves signals and standard input
// until a terminating signal.
void Serve(lyr::sim::MeterSimulator& simulator, Options& options, int signalFd) {
    // The hang-up time counts from here, just after the port is published.
    const auto started = Clock::now();
    Cable cable(simulator, options, started);
    bool stdinOpen = true;
    for (;;) {
        // poll skips an entry whose descriptor is negative, so a closed standard input is no
        // longer polled.
        std::array<pollfd, 2> fds{{{signalFd, POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}}};
        // -1 waits without limit; the value stays -1 only when neither a hang-up nor a cable
        // toggle is due.
        int timeout = -1;
        // With --hang-up-after 5000 and 1200 ms gone, left is 3800, and poll waits at most that
        // long.
        if (options.hangUpAfterMs > 0) {
            const auto left =
                options.hangUpAfterMs -
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
                    .count();
            if (left <= 0) {
                std::fprintf(stderr, "zorva-sim: hanging up\n");
                simulator.HangUp();
                // Zeroed so the hang-up runs once; the loop then keeps serving signals until a
                // terminating one arrives.
                options.hangUpAfterMs = 0;
                // A hung-up simulator cannot be plugged in again, so the cable's timed toggles
                // stop.
                cable.Unschedule();
                // Starts the pass again to work out a timeout without the hang-up.
                continue;
            }
            timeout = static_cast<int>(left);
        }
        if (const std::optional<long long> left = cable.MsToToggle()) {
            if (*left <= 0) {
                cable.Toggle();
                continue;
            }
            // Takes the nearer of the two deadlines: a hang-up in 3800 ms and a toggle in 2000 ms
            // give a 2000 ms timeout.
            timeout =
                timeout < 0 ? static_cast<int>(*left) : std::min(timeout, static_cast<int>(*left));
        }
        // A failed poll restarts the pass without looking at revents.
        if (::poll(fds.data(), fds.size(), timeout) < 0) continue;
        // A terminating signal returns at once, leaving standard input unread in that pass.
        if ((fds[0].revents & POLLIN) && !ServeSignal(signalFd, simulator, cable)) return;
        // POLLHUP is included so a closed terminal or pipe is noticed: the read then returns 0,
        // and standard input is dropped from polling.
        if (fds[1].revents & (POLLIN | POLLHUP)) stdinOpen = ServeStdin(simulator);
    }
}

}  // namespace

// Exit status is 2 for bad options, 1 when signals or the port cannot be set up, and 0 after a
// terminating signal.
int main(int argc, char* argv[]) {
    // Constructed so that QCoreApplication::arguments, which ParseOptions reads, has the command
    // line.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zorva-sim");
    Options options;
    QString error;
    if (!ParseOptions(QCoreApplication::arguments(), options, error)) {
        std::fprintf(stderr, "zorva-sim: %s\n", qPrintable(error));
        return 2;
    }

    // Blocked before the simulator's thread exists, so every one of them reaches the signalfd.
    sigset_t blocked;
    sigemptyset(&blocked);
    // SIGINT, SIGTERM and SIGHUP become ServeSignal's terminating signals, while SIGUSR1 and
    // SIGUSR2 drive the trigger and the cable.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&blocked, s);
    if (pthread_sigmask(SIG_BLOCK, &blocked, nullptr) != 0) return 1;
    // The signals stay blocked, so their default actions never run; they are only read from this
    // descriptor.
    const int signalFd = ::signalfd(-1, &blocked, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("zorva-sim: signalfd");
        return 1;
    }

    // The simulator copies the configuration, and later edits go through its Change, as the replug
    // serial does.
    lyr::sim::MeterSimulator simulator(options.config);
    if (options.verbose) {
        // Runs on the simulator's thread for each received line, after its lock has been released.
        simulator.SetReceivedCallback([](const lyr::sim::ReceivedLine& r) {
            std::fprintf(stderr, "rx %u \"%s\"\n", r.baudRate, r.line.constData());
        });
    }
    // Start refuses a link name containing '/', and it fails when the pseudo-terminal, the log
    // file or the link cannot be set up.
    if (!simulator.Start()) {
        std::fprintf(stderr, "zorva-sim: cannot publish %s\n", qPrintable(simulator.PortName()));
        return 1;
    }
    // The path goes to standard output and is flushed at once, so a script reading it through a
    // pipe gets it before the simulator starts waiting.
    std::printf("%s\n", qPrintable(simulator.PortName()));
    std::fflush(stdout);

    Serve(simulator, options, signalFd);
    ::close(signalFd);
    return 0;  // the simulator's destructor removes the link
}
