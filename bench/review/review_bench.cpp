// What opening a saved log costs: a log of a million readings of all six columns (number, date,
// time, value, judgement, temperature) read back with its layout worked out and its statistics
// complete, in seconds and resident memory after, beside LibreOffice Calc opening the same file
// headless (converting it to a spreadsheet), the tool an operator would otherwise use.
//
// Usage: review_bench [folder] [lines] [soffice|none]   (default: the system's temporary
// folder, 1 000 000 lines, /usr/lib/libreoffice/program/soffice)

#include <chrono>
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/review/review_log.h"
#include "support/process_figures.h"

namespace {

using namespace lyr;

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }
double MB(long kib) { return static_cast<double>(kib) * 1024.0 / 1e6; }

// The office converting `csv` to ODS in `out`, with a profile of its own in `profile`; the
// seconds it took, or NaN when it failed.
double OfficeSeconds(const QString& soffice, const QString& profile, const QString& csv,
                     const QString& out) {
    QProcess office;
    office.setProgram(soffice);
    office.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("-env:UserInstallation=file://") + profile,
                         QStringLiteral("--convert-to"), QStringLiteral("ods"),
                         QStringLiteral("--outdir"), out, csv});
    office.setProcessChannelMode(QProcess::MergedChannels);
    const auto t0 = std::chrono::steady_clock::now();
    office.start();
    if (!office.waitForStarted(30000) || !office.waitForFinished(20 * 60 * 1000) ||
        office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        std::fprintf(stderr, "the office failed: %s\n", office.readAll().constData());
        if (office.state() != QProcess::NotRunning) office.kill();
        return NAN;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const QString ods = out + u'/' + QFileInfo(csv).completeBaseName() + QStringLiteral(".ods");
    return QFileInfo::exists(ods) ? seconds : NAN;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString base = args.size() > 1 ? args[1] : QDir::tempPath();
    const std::uint64_t lines = args.size() > 2 ? args[2].toULongLong() : 1'000'000;
    const QString soffice =
        args.size() > 3 ? args[3] : QStringLiteral("/usr/lib/libreoffice/program/soffice");
    QTemporaryDir dir(base + QStringLiteral("/lyr-review-bench-XXXXXX"));
    if (!dir.isValid() || lines == 0) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    if (!bench::WriteSixColumnLog(csv, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
        return 1;
    }
    const double megabytes = static_cast<double>(QFileInfo(csv).size()) / 1e6;

    const long rssBefore = test::ResidentKiB();
    CReadingLog log;
    const bench::TimedRead read = bench::ReadLogTimed(csv, log);
    const long rssAfter = test::ResidentKiB();
    if (read.Result.Status != LogReadStatus::Read || read.Result.Readings != lines ||
        log.Statistics().Count() != lines) {
        std::fprintf(stderr, "the log was not read whole\n");
        return 1;
    }
    std::printf("saved log of %llu lines, all six columns (%.1f MB):\n",
                static_cast<unsigned long long>(lines), megabytes);
    std::printf("  read with its layout worked out, statistics complete: %.2f s   (goal <= 2 s)\n",
                read.Seconds);
    std::printf("  RSS after: %.1f MiB = %.1f MB (%.1f MiB before)   (goal <= 150 MB)\n",
                MiB(rssAfter), MB(rssAfter), MiB(rssBefore));

    if (soffice == u"none") return 0;
    if (!QFileInfo(soffice).isExecutable()) {
        std::printf("  LibreOffice Calc: %s not found; no figure\n", qPrintable(soffice));
        return 1;
    }
    // The profile is made by a first, small conversion: the figure is the opening of the file,
    // not the office's first start.
    const QString profile = dir.filePath(QStringLiteral("office-profile"));
    const QString small = dir.filePath(QStringLiteral("small.csv"));
    if (!bench::WriteSixColumnLog(small, 10) ||
        std::isnan(OfficeSeconds(soffice, profile, small, dir.path()))) {
        std::printf("  LibreOffice Calc: the office did not convert a small log; no figure\n");
        return 1;
    }
    const double office = OfficeSeconds(soffice, profile, csv, dir.path());
    if (std::isnan(office)) {
        std::printf("  LibreOffice Calc: the office did not convert the log; no figure\n");
        return 1;
    }
    std::printf("  LibreOffice Calc headless opening it (csv to ods): %.1f s: %.0f times as long\n",
                office, office / read.Seconds);
    return 0;
}
