// zorva-sim --help: what the program does, what each option takes and its default, and a help
// option of the program's own (Qt's addHelpOption printed Qt's texts, and its --help-all
// started the simulator instead of printing anything).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "sim/meter_simulator.h"

namespace lyr::sim {
namespace {

struct Help {
    int exitCode = -1;
    QString text;
    QString errors;
};

Help RunSim(const QStringList& arguments) {
    QProcess program;
    program.start(QStringLiteral(LYR_ZORVA_SIM), arguments);
    Help help;
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
        return help;
    }
    help.exitCode = program.exitCode();
    help.text = QString::fromLocal8Bit(program.readAllStandardOutput());
    help.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return help;
}

// The help line of an option: "  --baud <rate>   Baud rate ... (default: 9600)".
QString OptionLine(const QString& help, const QString& option) {
    const QStringList lines = help.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(option + ' ') || line == option) {
            QString entry = line;
            // A long description goes on under the option, indented.
            for (qsizetype j = i + 1; j < lines.size() && lines[j].startsWith("      "); ++j)
                entry += ' ' + lines[j].trimmed();
            return entry;
        }
    }
    return {};
}

TEST(SimulatorHelp, NamesEachOptionsValueAndShowsItsDefault) {
    const Help help = RunSim({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.errors.toStdString();
    const SimConfig d;
    struct Case {
        const char* option;
        QString value;  // what the option takes, as the help names it
        QString def;    // the default shown; empty: the option has none
    };
    const Case cases[] = {
        {"--model", "<text>", d.model},
        {"--serial", "<text>", d.serial},
        {"--baud", "<rate>", QString::number(d.baudRate)},
        {"--min", "<value>", QString::number(d.valueMin)},
        {"--high", "<value>", QString::number(d.limitHigh)},
        {"--trigger-source", "<source>", d.triggerSource},
        {"--reply-delay", "<ms>", "0"},
        {"--chunk-gap", "<ms>", QString::number(d.chunkGapMs)},
        {"--unplug-after", "<s>", "0"},
        {"--replug-serial", "<text>", {}},
        {"--log", "<file>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QString line = OptionLine(help.text, QString::fromLatin1(c.option));
        ASSERT_FALSE(line.isEmpty()) << help.text.toStdString();
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(c.option) + ' ' + c.value))
            << line.toStdString();
        if (c.def.isEmpty()) {
            EXPECT_FALSE(line.contains("default")) << line.toStdString();
        } else {
            EXPECT_TRUE(line.contains("(default: " + c.def + ")")) << line.toStdString();
        }
    }
    // A switch takes no value and has no default.
    const QString pace = OptionLine(help.text, "--pace");
    EXPECT_FALSE(pace.contains('<') || pace.contains("default")) << pace.toStdString();
}

TEST(SimulatorHelp, SaysWhatTheProgramDoesInItsOwnWords) {
    const Help help = RunSim({"-h"});
    ASSERT_EQ(help.exitCode, 0) << help.errors.toStdString();
    EXPECT_TRUE(help.text.contains("Simulates one ZORVA bench meter")) << help.text.toStdString();
    EXPECT_TRUE(help.text.contains("SIGUSR1")) << help.text.toStdString();
    EXPECT_FALSE(help.text.contains("Displays help")) << help.text.toStdString();
}

// --help-all was Qt's; unknown now, it is refused rather than starting the simulator.
TEST(SimulatorHelp, RefusesAnUnknownOptionInsteadOfStarting) {
    const Help help = RunSim({"--help-all"});
    EXPECT_EQ(help.exitCode, 2) << help.text.toStdString();
    EXPECT_TRUE(help.text.isEmpty()) << help.text.toStdString();
    EXPECT_TRUE(help.errors.contains("help-all")) << help.errors.toStdString();
}

}  // namespace
}  // namespace lyr::sim
