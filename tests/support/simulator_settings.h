#pragma once

#include <QString>

#include "record/profile.h"

namespace lyr::test {

// A settings file "LyrSample.ini" written key by key, for a window or a program to start on.
// Later keys override earlier ones; Written() says whether every key was written.
class SettingsFile {
  public:
    explicit SettingsFile(const QString& path) : m_ini(path) {}

    SettingsFile& Set(const char* section, const char* key, const QString& value) {
        m_written = m_ini.WriteProfileString(section, key, value) && m_written;
        return *this;
    }

    // The meter on `port` (a simulator's pty) at `baudRate`, readings to a text file in `logDir`.
    SettingsFile& Meter(const QString& port, quint32 baudRate, const QString& logDir) {
        return Set("COMM", "ComNo", port)
            .Set("COMM", "BaudRate", QString::number(baudRate))
            .Set("FILE_TYPE", "CsvEnable", QStringLiteral("0"))
            .Set("FILE_TYPE", "FileDir", logDir);
    }

    // An interval run at full speed (interval 0.0) that ends after `captures` captures.
    SettingsFile& IntervalRun(unsigned captures) {
        return Set("LOG_TYPE", "LogType", QStringLiteral("2"))
            .Set("LOG_TYPE", "LogInterval", QStringLiteral("0"))
            .Set("LOG_TYPE", "LogLimit", QString::number(captures));
    }

    [[nodiscard]] bool Written() const { return m_written; }

  private:
    CIniProfile m_ini;
    bool m_written = true;
};

}  // namespace lyr::test
