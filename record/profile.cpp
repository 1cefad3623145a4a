#include "record/profile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace lyr {

namespace {

// Reads the whole file into `bytes`. A missing file reads as empty. False with errno set for any
// other failure; a file that is no regular file fails with EISDIR (a folder) or EINVAL.
bool ReadFileBytes(const QString& fileName, QByteArray& bytes) {
    bytes.clear();
    // O_NONBLOCK: a FIFO at the path would otherwise wait for a writer for ever.
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    if (st.st_size > 0) bytes.reserve(st.st_size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return true;
}

// The file's text, or nullopt (errno set) when it cannot be read.
std::optional<IniDocument> ReadDocument(const QString& fileName) {
    QByteArray bytes;
    if (!ReadFileBytes(fileName, bytes)) return std::nullopt;
    return IniDocument::Parse(bytes);
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

// What a rewrite keeps of the file it replaces.
struct FileIdentity {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// Rewrites the file itself: for a folder that takes no temporary file beside it (an INI an
// administrator provisioned in a read-only folder). Not atomic: the new text is written over the
// old from the start and the rest cut off, so a crash in between leaves the new text followed by
// a tail of the old one, never an empty file.
bool RewriteFileInPlace(const QByteArray& target, const QByteArray& bytes) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) ok = WriteAll(fd, bytes);
    if (ok) ok = ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok && error != 0) errno = error;
    return ok;
}

// Temporary files of earlier replaces of `target` ("<name>.tmp-<pid>-<n>") whose process is
// gone, or that are this process's own: a replace killed between its temporary file and the
// rename leaves one behind. A live process's file is its replace under way and stays.
void RemoveStaleTemporaryFiles(const QByteArray& target) {
    const QFileInfo info(QFile::decodeName(target));
    const QString prefix = info.fileName() + QStringLiteral(".tmp-");
    const QDir dir(info.absolutePath());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix)) continue;
        const QString rest = name.mid(prefix.size());
        bool isNumber = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
        const bool gone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (gone || pid == ::getpid()) ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

// Replaces `fileName` by `bytes` through a temporary file in the same directory: written,
// synced, renamed over the old file, then the directory synced so the rename itself survives a
// power cut. The old file's permission bits, owner and group are kept: a save by root (sudo)
// must not take the user's settings away from them. When no temporary file can be made there,
// or it cannot be given the old file's owner, the file is rewritten in place instead.
bool ReplaceFile(const QString& fileName, const QByteArray& bytes,
                 std::optional<FileIdentity> old) {
    const QByteArray target = QFile::encodeName(fileName);
    const QString dir = QFileInfo(fileName).absolutePath();
    RemoveStaleTemporaryFiles(target);
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    QByteArray temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp =
            target + ".tmp-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(++counter);
        // 0666 lets the umask decide for a new file, as any other program's file.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return old && RewriteFileInPlace(target, bytes);
    if (old) {
        struct stat st {};
        const bool sameOwner =
            ::fstat(fd, &st) == 0 && st.st_uid == old->owner && st.st_gid == old->group;
        if (!sameOwner && ::fchown(fd, old->owner, old->group) != 0) {
            ::close(fd);
            ::unlink(temp.constData());
            return RewriteFileInPlace(target, bytes);
        }
    }
    // After the chown, which clears the set-id bits.
    bool ok = (!old || ::fchmod(fd, old->mode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temp.constData(), target.constData()) == 0;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        errno = error != 0 ? error : EIO;
        return false;
    }
    const int dirFd =
        ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Applies `writes` to the file as it is now and writes the result in one replace. 0, or the
// errno value of the failure (the file then unchanged).
int WriteFile(const QString& profileName, const QList<CIniProfile::Write>& writes) {
    if (profileName.isEmpty()) return ENOENT;

    // Write through a symbolic link to the file it names, not over the link.
    QString fileName = profileName;
    const QFileInfo info(profileName);
    if (info.isSymLink() && info.exists()) fileName = info.canonicalFilePath();

    std::optional<FileIdentity> old;
    struct stat st {};
    const QByteArray path = QFile::encodeName(fileName);
    if (::stat(path.constData(), &st) == 0) {
        // A FIFO or device is no settings file: reading it could block, and the rename would
        // put a file in its place.
        if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        // A file without any write bit is read-only, also for root, whom access() would let
        // write; the rename would otherwise replace it regardless of its permissions.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
        if (::access(path.constData(), W_OK) != 0) return errno;
        old = FileIdentity{st.st_mode & 07777, st.st_uid, st.st_gid};
    } else if (errno != ENOENT) {
        return errno;
    } else {
        errno = 0;
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return errno != 0 ? errno : EACCES;
    }

    std::optional<IniDocument> text = ReadDocument(fileName);
    if (!text) return errno;
    for (const CIniProfile::Write& w : writes)
        if (!text->SetValue(w.section, w.key, w.value)) return EINVAL;
    errno = 0;
    if (!ReplaceFile(fileName, text->Bytes(), old)) return errno != 0 ? errno : EIO;
    return 0;
}

// Leading blanks, an optional sign, then decimal digits up to the first other character;
// no digits gives 0. Clamped to the int range instead of overflowing.
int ParseProfileInt(const QString& value) {
    qsizetype i = 0;
    while (i < value.size() &&
           (value.at(i) == QLatin1Char(' ') || value.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+'))) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9') break;
        magnitude = std::min(kLimit, magnitude * 10 + (c - u'0'));
    }
    if (negative) return static_cast<int>(-magnitude);
    return static_cast<int>(std::min<long long>(magnitude, INT_MAX));
}

// The value as held, or as the file holds it now.
std::optional<QString> ReadValue(const CIniProfile& profile, const std::optional<IniDocument>& held,
                                 const QString& section, const QString& key) {
    if (held) return held->Value(section, key);
    if (!profile.IsAvailable()) return std::nullopt;
    const std::optional<IniDocument> text = ReadDocument(profile.FileName());
    if (!text) return std::nullopt;
    return text->Value(section, key);
}

}  // namespace

bool CIniProfile::Load() {
    m_nLoadError = 0;
    m_held = IniDocument();
    if (!IsAvailable()) return true;
    std::optional<IniDocument> text = ReadDocument(m_strFileName);
    if (!text) {
        m_nLoadError = errno != 0 ? errno : EIO;
        return false;
    }
    m_held = std::move(text);
    return true;
}

void CIniProfile::BeginUpdate() {
    m_pending.emplace();
    // Its lines are shared with m_held until a write changes them: the copy costs little.
    m_heldBefore = m_held;
}

void CIniProfile::DiscardUpdate() {
    if (!m_pending) return;
    m_pending.reset();
    m_held = std::move(m_heldBefore);
    m_heldBefore.reset();
}

bool CIniProfile::CommitUpdate() {
    if (!m_pending) return true;
    const QList<Write> writes = std::move(*m_pending);
    m_pending.reset();
    m_heldBefore.reset();
    if (writes.isEmpty()) return true;
    m_nLastError = m_nLoadError != 0 ? m_nLoadError : WriteFile(m_strFileName, writes);
    return m_nLastError == 0;
}

int CIniProfile::GetProfileInt(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<QString> value = ReadValue(*this, m_held, section, key);
    // An empty value counts as missing, as with the Windows profile functions.
    if (!value || value->isEmpty()) return defaultValue;
    return ParseProfileInt(*value);
}

QString CIniProfile::GetProfileString(const QString& section, const QString& key,
                                      const QString& defaultValue) const {
    std::optional<QString> value = ReadValue(*this, m_held, section, key);
    if (!value) return defaultValue;
    if (value->size() > MaxValueLength) {
        qsizetype length = MaxValueLength;
        // Never keep half of a surrogate pair.
        if (value->at(length - 1).isHighSurrogate()) --length;
        value->truncate(length);
    }
    return *value;
}

bool CIniProfile::WriteProfileInt(const QString& section, const QString& key, int value) {
    return WriteProfileString(section, key, QString::number(value));
}

bool CIniProfile::WriteProfileString(const QString& section, const QString& key,
                                     const QString& value) {
    // Names and values that could not be read back as written would corrupt the file.
    const int refused =
        !IsAvailable() || !IniDocument::IsWritable(section, key, value) ? EINVAL : m_nLoadError;
    if (refused != 0) {
        m_nLastError = refused;
        return false;
    }
    if (m_pending) {
        m_pending->append({section, key, value});
    } else {
        m_nLastError = WriteFile(m_strFileName, {{section, key, value}});
        if (m_nLastError != 0) return false;
    }
    if (m_held) (void)m_held->SetValue(section, key, value);
    return true;
}

}  // namespace lyr
