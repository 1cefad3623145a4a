#pragma once

#include <QString>

#include "record/profile.h"
#include "record/setting_table.h"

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

    // The setting kept in `field`, under the section and key of its row.
    SettingsFile& Set(const SettingField& field, const QString& value) {
        const SettingRow* row = FindSettingRow(field);
        return Set(row->section, row->key, value);
    }

    // The meter on `port` (a simulator's pty) at `baudRate`, readings to a text file in `logDir`.
    SettingsFile& Meter(const QString& port, quint32 baudRate, const QString& logDir) {
        return Set(&CSettingData::ComNo, port)
            .Set(&CSettingData::BaudRate, QString::number(baudRate))
            .Set(&CSettingData::CsvEnable, QStringLiteral("0"))
            .Set(&CSettingData::FileDir, logDir);
    }

    // An interval run at full speed (interval 0.0) that ends after `captures` captures.
    SettingsFile& IntervalRun(unsigned captures) {
        return Set(&CSettingData::LogType, QStringLiteral("2"))
            .Set(&CSettingData::LogInterval, QStringLiteral("0"))
            .Set(&CSettingData::LogLimit, QString::number(captures));
    }

    [[nodiscard]] bool Written() const { return m_written; }

  private:
    CIniProfile m_ini;
    bool m_written = true;
};

}  // namespace lyr::test
