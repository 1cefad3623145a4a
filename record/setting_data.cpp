#include "record/setting_data.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/message_box.h"
#include "record/failure_causes.h"
#include "record/setting_table.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSettingsFileName = QStringLiteral("LyrSample.ini");

// The full path of the running program, or nullopt when the kernel does not tell.
std::optional<QString> ExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (static_cast<size_t>(n) < buffer.size()) {
            QString path = QFile::decodeName(QByteArray(buffer.data(), n));
            // A program replaced while it runs (a reinstall) still lives in its directory.
            const QString deleted = QStringLiteral(" (deleted)");
            if (path.endsWith(deleted)) path.chop(deleted.size());
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A directory as the path functions give it: "" is the root, whose '/' they drop.
QByteArray DirectoryForAccess(const QString& directory) {
    return directory.isEmpty() ? QByteArray("/") : QFile::encodeName(directory);
}

bool IsWritableDirectory(const QString& directory) {
    return ::access(DirectoryForAccess(directory).constData(), W_OK | X_OK) == 0;
}

// An installed program lives in a system folder that root can write to; settings and logs of
// whoever runs it belong in their own folders all the same, never in /usr/bin.
bool IsSystemProgramDirectory(const QString& directory) {
    static const char* const kSystem[] = {"/usr", "/bin", "/sbin"};
    for (const char* root : kSystem) {
        const QString r = QString::fromLatin1(root);
        if (directory == r || directory.startsWith(r + QLatin1Char('/'))) return true;
    }
    return false;
}

bool IsUsableProgramDirectory(const QString& directory) {
    return !IsSystemProgramDirectory(directory) && IsWritableDirectory(directory);
}

QString HomeDirectory() {
    // qgetenv, not getenv: it reads the environment under Qt's lock, safe beside other threads.
    if (const QByteArray home = qgetenv("HOME"); home.startsWith('/')) {
        return QFile::decodeName(home);
    }
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return QFile::decodeName(result->pw_dir);
    }
    return QString();
}

QString ConfigDirectory() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    if (const QByteArray config = qgetenv("XDG_CONFIG_HOME"); config.startsWith('/')) {
        return QFile::decodeName(config) + QStringLiteral("/LyrLogger");
    }
    const QString home = HomeDirectory();
    if (home.isEmpty()) return QString();
    return home + QStringLiteral("/.config/LyrLogger");
}

QString ConfigSettingsFilePath() {
    const QString dir = ConfigDirectory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + kSettingsFileName;
}

// Why the settings file could not be read or written, in the operator's words.
QString SettingsFileReason(int error) {
    // Loading refuses a FIFO or device in the settings' place with EINVAL.
    return error == EINVAL ? LoadString(IDS_CAUSE_NOT_REGULAR) : FileErrorReason(error);
}

QString RemoveTrailingSlashes(QString path) {
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

}  // namespace

CSettingData::CSettingData() : CSettingData(SettingsFilePath()) {}

CSettingData::CSettingData(QString profilePath) : Profile(std::move(profilePath)) {}

void CSettingData::Load() {
    // The Linux counterpart of a missing application object: no place for the settings file
    // could be determined (no program directory, no home).
    if (!Profile.IsAvailable()) {
        AfxMessageBox(u"Failed to load settings."_s, MB_OK,
                      LoadString(IDS_CAUSE_NO_SETTINGS_PLACE));
        return;
    }
    if (!Profile.Load()) {
        AfxMessageBox(u"Failed to load settings."_s, MB_OK,
                      LoadString(IDS_CAUSE_SETTINGS_LOAD)
                          .arg(Profile.FileName(), SettingsFileReason(Profile.LoadError())));
    }

    LoadSettingRows(Profile, SettingRows(), *this);
}

bool CSettingData::Save(const std::function<void(CIniProfile&)>& more) {
    if (!Profile.IsAvailable()) {
        AfxMessageBox(u"Failed to save settings."_s, MB_OK,
                      LoadString(IDS_CAUSE_NO_SETTINGS_PLACE));
        return false;
    }

    // The keys are collected in the order of the setting table (a new file gets the sections in
    // that order) and written together. The first refused key ends the collection; then nothing
    // is written at all. What `more` cannot write is its own loss, not the record's.
    CIniProfile& p = Profile;
    p.BeginUpdate();
    const bool collected = SaveSettingRows(p, SettingRows(), *this);
    if (collected && more) more(p);
    if (!collected)
        p.DiscardUpdate();
    else if (p.CommitUpdate())
        return true;

    QString reason;
    if (LoadFailed())
        reason = LoadString(IDS_CAUSE_UNREAD_AT_START);
    else if (!collected)
        reason = LoadString(IDS_CAUSE_VALUE_UNWRITABLE);
    else
        reason = SettingsFileReason(p.LastError());
    AfxMessageBox(u"Failed to save settings."_s, MB_OK,
                  LoadString(IDS_CAUSE_SETTINGS_SAVE).arg(p.FileName(), reason));
    return false;
}

QString GetExeDirectory() {
    const std::optional<QString> exe = ExecutablePath();
    return exe ? GetPathDirectory(*exe) : QString();
}

QString GetPathDirectory(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString GetPathFileName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString GetPathExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString SettingsFilePath(const QString& programDirectory) {
    const QString dir = RemoveTrailingSlashes(programDirectory);
    QString inProgramDirectory = dir + QLatin1Char('/') + kSettingsFileName;
    if (QFileInfo::exists(inProgramDirectory) || IsUsableProgramDirectory(dir)) {
        return inProgramDirectory;
    }
    return ConfigSettingsFilePath();
}

QString SettingsFilePath() {
    if (!ExecutablePath()) return ConfigSettingsFilePath();
    return SettingsFilePath(GetExeDirectory());
}

QString DefaultLogDirectory(const QString& programDirectory) {
    QString dir = RemoveTrailingSlashes(programDirectory);
    if (IsUsableProgramDirectory(dir)) return dir;
    const QString home = RemoveTrailingSlashes(HomeDirectory());
    return home.isEmpty() ? dir : home;
}

QString DefaultLogDirectory() {
    if (!ExecutablePath()) return RemoveTrailingSlashes(HomeDirectory());
    return DefaultLogDirectory(GetExeDirectory());
}

}  // namespace lyr
