#include "record/text_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <ctime>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "record/log_format.h"
#include "record/record_trace.h"

namespace lyr {

namespace {

// A lock refused because someone else holds it; any other failure (a file system without
// locks) does not keep the operator from logging.
bool HeldElsewhere(int error) { return error == EWOULDBLOCK || error == EAGAIN || error == EACCES; }

// Whether `path` still names the open file `open`. A path that cannot be looked at for another
// reason (a folder made unsearchable) proves nothing either way and counts as the same file.
bool StillAtPath(const QByteArray& path, const struct stat& open) {
    if (open.st_nlink == 0) return false;
    struct stat atPath {};
    if (::stat(path.constData(), &atPath) != 0) return errno != ENOENT && errno != ENOTDIR;
    return atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino;
}

// The character ApplySeparator puts where the working TAB stands.
QChar SeparatorChar(int separator) {
    return QLatin1Char(LogSeparatorChar(LogSeparatorOf(separator)));
}

}  // namespace

CStdioFile::~CStdioFile() { Close(); }

bool CStdioFile::Open(const QString& path) {
    Close();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO without a reader would otherwise hold the open (and the window) for
    // ever. Only a regular file is a log: a FIFO, a device or a socket is refused.
    const int fd = ::open(name.constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }

    // Both lock kinds, so that the file counts as held for programs that check either: flock
    // (another LyrLogger) and an open-file-description record lock (programs using fcntl).
    bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && HeldElsewhere(errno);
    if (!refused) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        whole.l_start = 0;
        whole.l_len = 0;
        refused = ::fcntl(fd, F_OFD_SETLK, &whole) != 0 && HeldElsewhere(errno);
    }
    if (refused) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd.reset(fd);
    m_path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return true;
}

bool CStdioFile::SeekToEnd() { return m_fd.valid() && ::lseek(m_fd.get(), 0, SEEK_END) >= 0; }

bool CStdioFile::WriteString(const QString& text) {
    if (!m_fd.valid()) {
        errno = EBADF;
        return false;
    }
    // Text mode: LF becomes CR LF; each character becomes the byte of its code.
    QByteArray bytes;
    bytes.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code > 0xFF) {
            errno = EILSEQ;
            return false;
        }
        if (code == u'\n') bytes.append('\r');
        bytes.append(static_cast<char>(code));
    }

    struct stat st {};
    const bool regular = ::fstat(m_fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    // ESTALE, the system's word for a handle whose file is gone: the failed save then names the
    // cause, where writing on would lose every later line into an unlinked file.
    if (regular && !StillAtPath(m_path, st)) {
        errno = ESTALE;
        return false;
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd.get(), p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // A line cut short by a full disk would leave a fragment that the next run's first
            // line is glued to; take it back so the file holds whole lines only.
            if (regular && left < bytes.size()) {
                [[maybe_unused]] const int ignored = ::ftruncate(m_fd.get(), st.st_size);
            }
            errno = error;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool CStdioFile::Close() {
    if (!m_fd.valid()) return true;
    // Devices and pipes cannot be synced; only a failed sync of a real file is an error.
    const bool synced = ::fsync(m_fd.get()) == 0 || errno == EINVAL || errno == EROFS;
    // Released rather than reset: the result of close() counts here.
    const bool closed = ::close(m_fd.release()) == 0;
    const int error = errno;
    if (synced && closed) {
        qCDebug(lcRecord) << "closed" << m_path;
    } else {
        qCDebug(lcRecord) << "closed" << m_path
                          << "with an error:" << qUtf8Printable(qt_error_string(error));
    }
    errno = error;
    return synced && closed;
}

LocalTime ReadLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

QString ProposedLogPath(const CSettingData& settings, const LocalTime& now) {
    return settings.FileDir + QLatin1Char('/') + FormatFileStamp(now) + QLatin1Char('.') +
           settings.FileExtension;
}

LogColumns RecordColumns(const CSettingData& settings) {
    LogColumnChoice choice;
    choice.Index = settings.SaveDataIndex;
    choice.Date = settings.SaveDate;
    choice.Time = settings.SaveTime;
    choice.Judge = settings.SaveJudge;
    choice.Temperature = settings.SaveTemp;
    return LogColumns(choice);
}

QString ApplyDecimalPoint(const QString& text, int decimal) {
    const LogDecimalMark mark = LogDecimalMarkOf(decimal);
    if (mark == LogDecimalMark::Point) return text;
    QString result = text;
    // The meter's texts have the point.
    result.replace(QLatin1Char(LogDecimalMarkChar(LogDecimalMark::Point)),
                   QLatin1Char(LogDecimalMarkChar(mark)));
    return result;
}

QString ApplySeparator(const QString& line, int separator) {
    const QChar replacement = SeparatorChar(separator);
    if (replacement == QLatin1Char('\t')) return line;
    QString result = line;
    result.replace(QLatin1Char('\t'), replacement);
    return result;
}

// Replaced rather than quoted: quoting has no convention for the TAB and blank layouts, and a
// program reading the log splits its lines at every separator. '_' is no separator of any
// layout, and no character of a number, so a value that held one is not read as a number.
QString KeepOutOfSeparator(const QString& field, int separator) {
    QString result = field;
    result.replace(QLatin1Char('\t'), QLatin1Char('_'));
    result.replace(SeparatorChar(separator), QLatin1Char('_'));
    return result;
}

LogLineShape LogLineShapeOf(const CSettingData& settings) {
    LogLineShape shape;
    shape.Columns.Index = settings.SaveDataIndex;
    shape.Columns.Date = settings.SaveDate;
    shape.Columns.Time = settings.SaveTime;
    shape.Columns.Judge = settings.SaveJudge;
    shape.Columns.Temperature = settings.SaveTemp;
    shape.Separator = settings.Separator;
    shape.Decimal = settings.Decimal;
    return shape;
}

namespace {

const char* ColumnName(LogColumn column) {
    switch (column) {
        case LogColumn::Index:
            return "index";
        case LogColumn::Date:
            return "date";
        case LogColumn::Time:
            return "time";
        case LogColumn::Value:
            return "value";
        case LogColumn::Judge:
            return "judgement";
        case LogColumn::Temperature:
            return "temperature";
    }
    return "value";
}

}  // namespace

QString LogColumnsText(const LogColumnChoice& choice) {
    QStringList names;
    for (const LogColumn column : LogColumns(choice))
        names.append(QLatin1String(ColumnName(column)));
    return names.join(QLatin1Char(','));
}

std::optional<LogColumnChoice> LogColumnChoiceOf(const QString& text) {
    LogColumnChoice choice;
    bool* const flags[] = {&choice.Index, &choice.Date,  &choice.Time,
                           nullptr,       &choice.Judge, &choice.Temperature};
    int next = 0;  // the first column that may still come, in the line's order
    bool value = false;
    for (const QString& name : text.split(QLatin1Char(','))) {
        int found = -1;
        for (int i = next; i < 6 && found < 0; ++i)
            if (name == QLatin1String(ColumnName(static_cast<LogColumn>(i)))) found = i;
        if (found < 0) return std::nullopt;
        if (flags[found] != nullptr)
            *flags[found] = true;
        else
            value = true;
        next = found + 1;
    }
    if (!value) return std::nullopt;
    return choice;
}

QString TextLogLine(const LogLineShape& shape, int index, const QString& value,
                    const QString& judge, const QString& temperature, const LocalTime& time) {
    const LogColumns columns(shape.Columns);
    // TAB is the working separator until ApplySeparator below. The meter's texts first lose any
    // separator of their own: a TAB or ',' in a reply would otherwise be a column of its own,
    // and every later column of the line would be misplaced.
    QString line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // By position, not by what the line holds so far: an empty value is a column too.
        if (i > 0) line += QLatin1Char('\t');
        switch (columns[i]) {
            case LogColumn::Index:
                line += QString::number(static_cast<qint64>(index) + 1);
                break;
            case LogColumn::Date:
                line += FormatLogDate(time);
                break;
            case LogColumn::Time:
                line += FormatLogTime(time);
                break;
            case LogColumn::Value:
                line +=
                    ApplyDecimalPoint(KeepOutOfSeparator(value, shape.Separator), shape.Decimal);
                break;
            case LogColumn::Judge:
                line += KeepOutOfSeparator(judge, shape.Separator);
                break;
            case LogColumn::Temperature:
                line += ApplyDecimalPoint(KeepOutOfSeparator(temperature, shape.Separator),
                                          shape.Decimal);
                break;
        }
    }
    line += QLatin1Char('\n');
    return ApplySeparator(line, shape.Separator);
}

void CRecordView::ShowReadingText(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    if (!text.isEmpty() && comma >= 0) {
        m_strValue = text.left(comma);
        m_strJudge = text.mid(comma + 1);
    } else {
        m_strValue = text;
        m_strJudge = QString::fromLatin1(kJudgeMissingText);
    }
}

bool CRecordView::WriteTextRecord(int index) {
    const LogLineShape shape = LogLineShapeOf(m_settings);
    LocalTime now;
    if (LogColumns(shape.Columns).NeedsClock()) now = m_clock();
    const QString line = TextLogLine(shape, index, m_strValue, m_strJudge, m_strTemperature, now);

    if (!m_pLogFile) return true;
    errno = 0;
    if (m_pLogFile->SeekToEnd() && m_pLogFile->WriteString(line)) return true;
    m_nFileError = errno;
    qCDebug(lcRecord) << "line" << index + 1
                      << "not written:" << qUtf8Printable(qt_error_string(m_nFileError));
    return false;
}

bool CRecordView::OpenLogFile(const QString& path) {
    // A file still open from an earlier run would hold the lock against its own reopening.
    CloseLogFile();
    auto file = std::make_unique<CStdioFile>();
    errno = 0;
    if (!file->Open(path)) {
        m_nFileError = errno;
        qCDebug(lcRecord) << "cannot open" << path
                          << "for appending:" << qUtf8Printable(qt_error_string(m_nFileError));
        return false;
    }
    qCDebug(lcRecord) << "opened" << path << "for appending";
    m_pLogFile = std::move(file);
    return true;
}

void CRecordView::CloseLogFile() {
    if (!m_pLogFile) return;
    m_pLogFile->Close();
    m_pLogFile.reset();
}

}  // namespace lyr
