// What a large settings file costs the window: the load at start-up (the record and the window's
// own sections, read once) and the save at exit (the record and the window's own sections, one
// replace), for a file of the record's five sections followed by a large section the program
// does not know. One key written alone is timed beside them: that was the cost of every key
// when the file was written key by key.
//
// Usage: record_settings_bench [directory] [megabytes]   (default: the system's temporary folder,
// 100 MB)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "record/port_identity.h"
#include "record/profile.h"
#include "record/setting_data.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The window's own section, read and written as the window does at start and exit.
const QString kReadings = QStringLiteral("READINGS_WINDOW");
const char* const kReadingsKeys[] = {"Left", "Top", "Width", "Height", "Open"};

}  // namespace

int main(int argc, char** argv) {
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    QTemporaryDir dir(base + QStringLiteral("/lyr-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("LyrSample.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        f.write(
            "[COMM]\nComNo=ttyUSB0\nBaudRate=9600\n[SAVE]\nSaveDataIndex=1\n"
            "[FILTER]\nFilterTime=100\n[FILE_TYPE]\nCsvEnable=0\nFileDir=/tmp\n"
            "[LOG_TYPE]\nLogType=2\n[PORT_IDENTITY]\nPort=ttyUSB0\n[Vendor]\n");
        const QByteArray line = "Note=" + QByteArray(95, 'x') + '\n';
        const qint64 lines = static_cast<qint64>(megabytes) * 1024 * 1024 / line.size();
        for (qint64 i = 0; i < lines; ++i) f.write(line);
    }
    const double sizeMb = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);

    Clock::time_point start = Clock::now();
    lyr::CSettingData settings(path);
    settings.Load();
    const lyr::RememberedPort port = lyr::LoadRememberedPort(settings.LoadedProfile());
    int sum = 0;
    for (const char* key : kReadingsKeys)
        sum += settings.LoadedProfile().GetProfileInt(kReadings, QLatin1String(key), 0);
    const double load = SecondsSince(start);

    settings.LogLimit = 1234;
    start = Clock::now();
    const bool saved = settings.Save([&](lyr::CIniProfile& p) {
        (void)lyr::SaveRememberedPort(p, port);
        for (const char* key : kReadingsKeys)
            (void)p.WriteProfileInt(kReadings, QLatin1String(key), sum + 300);
    });
    const double save = SecondsSince(start);
    if (!saved) {
        std::fprintf(stderr, "the save failed\n");
        return 1;
    }

    lyr::CIniProfile alone(path);
    start = Clock::now();
    if (!alone.WriteProfileInt(QStringLiteral("LOG_TYPE"), QStringLiteral("LogLimit"), 5)) {
        std::fprintf(stderr, "the single write failed\n");
        return 1;
    }
    const double oneKey = SecondsSince(start);

    std::printf("settings file of %.0f MB (the record's sections and a large unknown one), in %s\n",
                sizeMb, qPrintable(base));
    std::printf("  load: the record and 10 keys of the window's own : %7.2f s (goal: < 1 s)\n",
                load);
    std::printf("  save: the record and 10 keys, one replace         : %7.2f s (goal: < 2 s)\n",
                save);
    std::printf("  one key written alone (what each of ~28 keys cost): %7.2f s\n", oneKey);
    return 0;
}
