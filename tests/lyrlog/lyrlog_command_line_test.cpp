// lyrlog's command line as a process sees it: -h and --version end at once with status 0 and
// their text on standard output; an option given twice is a usage error like any other.
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "lyrlog/lyrlog_process.h"
#include "res/version.h"

namespace lyr::test {
namespace {

// English whatever the machine's locale: the texts below are the English ones.
const QStringList kEnglish{QStringLiteral("LANGUAGE="), QStringLiteral("LC_ALL="),
                           QStringLiteral("LC_MESSAGES="), QStringLiteral("LANG=C.UTF-8")};

TEST(LyrLogCommandLineTest, HelpAndVersionEndAtOnceAndARepeatedOptionIsAUsageError) {
    const QString version = QStringLiteral("lyrlog %1\n").arg(QLatin1String(res::kVersionText));
    const QString tryHelp = QStringLiteral("Try 'lyrlog --help' for more information.\n");
    const struct {
        QStringList arguments;
        int exitCode;
        QString out;  // the start of standard output; empty: nothing
        QString err;  // all of standard error
    } cases[] = {
        {{"-h"}, 0, "Usage: lyrlog [OPTION]...\n", ""},
        {{"--help"}, 0, "Usage: lyrlog [OPTION]...\n", ""},
        {{"--version"}, 0, version, ""},
        // Neither reads the settings: a file that is not there is no error then.
        {{"--version", "--settings", "/nonexistent/LyrSample.ini"}, 0, version, ""},
        {{"--port", "ttyUSB0", "--port", "ttyUSB1"},
         2,
         "",
         "lyrlog: option '--port' may be given only once\n" + tryHelp},
        {{"-h", "--help"}, 2, "", "lyrlog: option '--help' may be given only once\n" + tryHelp},
        {{"--version", "--version"},
         2,
         "",
         "lyrlog: option '--version' may be given only once\n" + tryHelp},
        {{"-version"}, 2, "", "lyrlog: unexpected argument '-version'\n" + tryHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const LyrLogResult r = RunLyrLog(c.arguments, 30000, kEnglish);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.out.isEmpty()) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
        }
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace lyr::test
