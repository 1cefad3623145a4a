#include "review/log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include "platform/file_descriptor.h"
#include "platform/shown_text.h"
#include "review/review_trace.h"

namespace lyr {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// The lines the layout is worked out from: enough for every column to have shown its forms,
// few enough to take no noticeable time.
constexpr std::size_t kSampleLines = 1000;
// Progress and the cancel flag are looked at after this many lines.
constexpr quint64 kLinesPerStep = 65536;
constexpr qint64 kDayMs = 86'400'000;
// A time of day that steps back by more than this is the next day's: a clock set back (a
// summer time's end) steps back by an hour.
constexpr qint64 kNewDayStepMs = kDayMs / 2;

struct OpenedLog {
    FileDescriptor Fd;
    qint64 Size = 0;
    qint64 ModifiedMs = 0;
};

// Opens `path` for reading when it is a regular file; `error` is errno otherwise (EISDIR for a
// folder, EINVAL for a FIFO or a device, which are not waited on).
bool OpenLog(const QString& path, OpenedLog& log, int& error) {
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    log.Fd = std::move(fd);
    log.Size = st.st_size;
    log.ModifiedMs = qint64{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    return true;
}

// The lines of a file, read in large blocks. A line is given without its line end (LF, or the
// CR LF the writers put) and cut to one byte beyond CLogLineReader::kMaxLineLength, so that a
// line too long for a log is known as such without being held whole.
class CLineStream {
  public:
    // `control`'s cancel flag is looked at while a line of megabytes is read past.
    CLineStream(int fd, const LogReadControl* control)
        : m_fd(fd), m_control(control), m_buffer(kBlockSize) {}

    // The next line; false at the end of the file or when a read failed (Error()). The view
    // stays valid until the next call.
    bool Next(std::string_view& line) {
        for (;;) {
            const char* begin = m_buffer.data() + m_begin;
            const auto* end = static_cast<const char*>(std::memchr(begin, '\n', m_end - m_begin));
            if (end != nullptr) {
                line = Take(begin, static_cast<std::size_t>(end - begin), 1);
                return true;
            }
            if (m_end - m_begin > CLogLineReader::kMaxLineLength) return SkipLongLine(line);
            if (m_atEnd) {
                if (m_begin == m_end) return false;
                line = Take(begin, m_end - m_begin, 0);
                return true;
            }
            if (!Refill()) return false;
        }
    }
    [[nodiscard]] int Error() const { return m_error; }
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }
    // Bytes of the file behind the lines given so far.
    [[nodiscard]] qint64 Consumed() const { return m_consumed; }

  private:
    std::string_view Take(const char* begin, std::size_t length, std::size_t ending) {
        m_begin += length + ending;
        m_consumed += static_cast<qint64>(length + ending);
        if (length > 0 && begin[length - 1] == '\r') --length;
        return {begin, std::min(length, CLogLineReader::kMaxLineLength + 1)};
    }

    // A line beyond the longest a log holds: its start is kept, the rest read past.
    bool SkipLongLine(std::string_view& line) {
        m_long.assign(m_buffer.data() + m_begin, CLogLineReader::kMaxLineLength + 1);
        for (;;) {
            const char* begin = m_buffer.data() + m_begin;
            const auto* end = static_cast<const char*>(std::memchr(begin, '\n', m_end - m_begin));
            if (end != nullptr) {
                const auto length = static_cast<std::size_t>(end - begin) + 1;
                m_begin += length;
                m_consumed += static_cast<qint64>(length);
                break;
            }
            m_consumed += static_cast<qint64>(m_end - m_begin);
            m_begin = m_end;
            if (m_atEnd) break;
            if (m_control != nullptr && m_control->Cancel != nullptr &&
                m_control->Cancel->load(std::memory_order_relaxed)) {
                m_cancelled = true;
                return false;
            }
            if (!Refill()) return false;
        }
        line = m_long;
        return true;
    }

    // Moves the unread part to the front and reads a block after it.
    bool Refill() {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                m_error = errno;
                return false;
            }
            if (n == 0) m_atEnd = true;
            m_end += static_cast<std::size_t>(n);
            return true;
        }
    }

    int m_fd;
    const LogReadControl* m_control;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    int m_error = 0;
    bool m_cancelled = false;
    qint64 m_consumed = 0;
    std::string m_long;
};

// The first lines of the file, for the guess, and the file rewound after them. They are
// taken from its first block alone: a log's lines are short, so a file without a line end in
// its first megabyte is no log, and is known as such at once whatever its size (a read to
// the end of one line of gigabytes would keep the operator waiting for minutes).
struct Sample {
    std::vector<std::string> Lines;
    bool NoLineEnd = false;  // the first block holds no line end and the file goes on past it
    qint64 Bytes = 0;        // read for the sample
    int Error = 0;
};

Sample ReadSample(int fd, std::size_t count) {
    Sample sample;
    // One byte beyond the block tells whether the file goes on past it.
    std::vector<char> block(kBlockSize + 1);
    std::size_t size = 0;
    while (size < block.size()) {
        const ssize_t n = ::read(fd, block.data() + size, block.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            sample.Error = errno;
            return sample;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    sample.Bytes = static_cast<qint64>(size);
    const bool more = size > kBlockSize;
    std::string_view rest(block.data(), std::min(size, kBlockSize));
    sample.NoLineEnd = more && rest.find('\n') == std::string_view::npos;
    while (sample.Lines.size() < count && !rest.empty()) {
        const std::size_t end = rest.find('\n');
        // The line the block's end cuts is left to the reading of the whole file.
        if (end == std::string_view::npos && more) break;
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        sample.Lines.emplace_back(line.substr(0, CLogLineReader::kMaxLineLength + 1));
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) sample.Error = errno;
    return sample;
}

LogLayoutGuess Guess(const Sample& sample, const LogLayoutHint& hint) {
    std::vector<std::string_view> views(sample.Lines.begin(), sample.Lines.end());
    return GuessLogLayout(views, hint);
}

ReadingTimes TimesOf(const LogLayout& layout) {
    if (!layout.Columns.Time) return ReadingTimes::Numbers;
    return layout.Columns.Date ? ReadingTimes::Clock : ReadingTimes::TimeOfDay;
}

// The moments of a log's readings as the reading log takes them, never going back: a clock set
// back makes readings of the same moment rather than a trend that runs backwards.
class CReviewClock {
  public:
    CReviewClock(ReadingTimes times, qint64 modifiedMs) : m_times(times) {
        // A log of times alone says nothing of its day: the day it was last written to stands
        // in for it.
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(modifiedMs);
        m_dayMs = QDateTime(modified.date(), QTime(0, 0)).toMSecsSinceEpoch();
    }

    qint64 TimeOf(const LogRecord& r, quint64 ordinal) {
        qint64 t = 0;
        switch (m_times) {
            case ReadingTimes::Numbers:
                t = static_cast<qint64>(
                        std::min<quint64>(ordinal, LoggedReading::MaxElapsedMs / 1000)) *
                    1000;
                break;
            case ReadingTimes::Clock:
                t = HourMs(r) + (r.SecondOfDay % 3600) * qint64{1000};
                break;
            case ReadingTimes::TimeOfDay:
                t = m_dayMs + r.SecondOfDay * qint64{1000};
                if (m_started && t < m_last - kNewDayStepMs) {
                    m_dayMs += kDayMs;
                    t += kDayMs;
                }
                break;
        }
        if (m_started) t = std::max(t, m_last);
        m_started = true;
        m_last = t;
        return t;
    }

  private:
    // The local start of the reading's hour, looked up once an hour: a summer time's change
    // falls on an hour.
    qint64 HourMs(const LogRecord& r) {
        const int hour = r.SecondOfDay / 3600;
        if (r.Year != m_year || r.Month != m_month || r.Day != m_day || hour != m_hour) {
            m_year = r.Year;
            m_month = r.Month;
            m_day = r.Day;
            m_hour = hour;
            m_hourMs = QDateTime(QDate(r.Year, r.Month, r.Day), QTime(hour, 0)).toMSecsSinceEpoch();
        }
        return m_hourMs;
    }

    ReadingTimes m_times;
    qint64 m_dayMs = 0;
    bool m_started = false;
    qint64 m_last = 0;
    int m_year = 0, m_month = 0, m_day = 0, m_hour = -1;
    qint64 m_hourMs = 0;
};

// A field as the reading log takes it: Latin-1 widened, a comma log's decimal mark as the
// meter's point.
class CFieldText {
  public:
    QStringView Of(std::string_view text, bool commaMark) {
        const std::size_t n = std::min(text.size(), m_text.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            m_text[i] = commaMark && c == ',' ? u'.' : char16_t{c};
        }
        return {m_text.data(), static_cast<qsizetype>(n)};
    }

  private:
    std::array<char16_t, CLogLineReader::kMaxLineLength + 1> m_text{};
};

// Reads every line of `stream` into `log` by `layout`.
class CLogLoader {
  public:
    CLogLoader(const QString& path, const LogLayout& layout, qint64 modifiedMs, CReadingLog& log,
               LogReadResult& result)
        : m_path(path),
          m_reader(layout),
          m_clock(TimesOf(layout), modifiedMs),
          m_commaMark(layout.Decimal == LogDecimalMark::Comma),
          m_log(log),
          m_result(result) {}

    void Line(std::string_view line) {
        ++m_result.Lines;
        LogRecord r;
        if (!m_reader.Read(line, r)) {
            Unreadable(line);
            return;
        }
        ++m_result.Readings;
        const qint64 t = m_clock.TimeOf(r, m_result.Readings);
        if (!m_started) Start(m_result.Times == ReadingTimes::Numbers ? 0 : t);
        const bool numbered = m_reader.Layout().Columns.Index;
        // The numbers start again at 1 where a run was appended to the file.
        if (numbered && m_haveNumber && r.Number <= m_lastNumber) m_log.NoteGap();
        m_lastNumber = r.Number;
        m_haveNumber = true;
        m_log.Add(t, m_value.Of(r.Value, m_commaMark), m_judge.Of(r.Judge, false),
                  m_temperature.Of(r.Temperature, m_commaMark), true,
                  numbered ? r.Number : static_cast<quint32>(m_result.Readings));
    }

    void Finish() {
        if (!m_started) Start(0);
        m_log.End();
    }

  private:
    void Start(qint64 startMs) {
        m_log.Start(startMs, 0, 0.0, m_path);
        m_log.MarkReviewed(TimesOf(m_reader.Layout()));
        m_started = true;
    }

    void Unreadable(std::string_view line) {
        ++m_result.Unreadable;
        if (m_result.FirstUnreadable.size() >= kNamedUnreadableLines) return;
        const auto shown = std::min<std::size_t>(line.size(), kShownLineLength);
        // Named on a terminal (lyrlog --summary) and in a message: its control characters
        // escaped, never sent as they are; a tab-separated log keeps its tabs.
        m_result.FirstUnreadable.push_back(UnreadableLine{
            m_result.Lines,
            ShownText(QString::fromLatin1(line.data(), static_cast<qsizetype>(shown)),
                      static_cast<int>(kShownLineLength), Tabs::Kept)});
    }

    QString m_path;
    CLogLineReader m_reader;
    CReviewClock m_clock;
    bool m_commaMark;
    CReadingLog& m_log;
    LogReadResult& m_result;
    bool m_started = false;
    bool m_haveNumber = false;
    quint32 m_lastNumber = 0;
    CFieldText m_value;
    CFieldText m_judge;
    CFieldText m_temperature;
};

bool Cancelled(const LogReadControl& control) {
    return control.Cancel != nullptr && control.Cancel->load(std::memory_order_relaxed);
}

}  // namespace

LogReadResult ReadLog(const QString& path, CReadingLog& log, const LogLayoutHint& hint,
                      const LogReadControl& control) {
    LogReadResult result;
    OpenedLog file;
    if (!OpenLog(path, file, result.Error)) return result;
    const Sample sample = ReadSample(file.Fd.get(), kSampleLines);
    if (sample.Error != 0) {
        result.Error = sample.Error;
        return result;
    }
    if (sample.NoLineEnd) {
        result.Status = LogReadStatus::NotALog;
        return result;
    }
    // A run that saved nothing leaves its log empty: a log of no readings, not a foreign file.
    if (sample.Lines.empty()) {
        log.Start(0, 0, 0.0, path);
        log.MarkReviewed(ReadingTimes::Numbers);
        log.End();
        result.Status = LogReadStatus::Read;
        return result;
    }
    result.Guess = Guess(sample, hint);
    if (result.Guess.Candidates.empty()) {
        result.Status = LogReadStatus::NotALog;
        return result;
    }
    const LogLayout& layout = result.Guess.Candidates.front();
    result.Times = TimesOf(layout);
    qCDebug(lcReview).nospace() << "reading " << path << " with separator "
                                << static_cast<int>(layout.Separator) << ", decimal mark "
                                << static_cast<int>(layout.Decimal) << " ("
                                << result.Guess.Candidates.size() << " layout(s) fit)";

    CLogLoader loader(path, layout, file.ModifiedMs, log, result);
    CLineStream stream(file.Fd.get(), &control);
    std::string_view line;
    while (stream.Next(line)) {
        loader.Line(line);
        if (result.Lines % kLinesPerStep != 0) continue;
        if (control.Progress) control.Progress(stream.Consumed(), file.Size);
        if (Cancelled(control)) {
            result.Status = LogReadStatus::Cancelled;
            return result;
        }
    }
    if (stream.Cancelled()) {
        result.Status = LogReadStatus::Cancelled;
        return result;
    }
    if (stream.Error() != 0) {
        result.Error = stream.Error();
        return result;
    }
    loader.Finish();
    if (control.Progress) control.Progress(stream.Consumed(), file.Size);
    result.Status = LogReadStatus::Read;
    qCDebug(lcReview).nospace() << "read " << path << ": " << result.Lines << " line(s), "
                                << result.Unreadable << " unreadable";
    return result;
}

LogPreview PreviewLog(const QString& path, const LogLayoutHint& hint,
                      const LogReadControl& control) {
    LogPreview preview;
    OpenedLog file;
    if (!OpenLog(path, file, preview.Error)) return preview;
    const Sample sample = ReadSample(file.Fd.get(), kSampleLines);
    if (sample.Error != 0) {
        preview.Error = sample.Error;
        return preview;
    }
    if (control.Progress) control.Progress(sample.Bytes, file.Size);
    if (Cancelled(control)) {
        preview.Status = LogReadStatus::Cancelled;
        return preview;
    }
    if (sample.NoLineEnd) {
        preview.Status = LogReadStatus::NotALog;
        return preview;
    }
    if (sample.Lines.empty()) {
        preview.Status = LogReadStatus::Read;
        return preview;
    }
    for (std::size_t i = 0; i < sample.Lines.size() && i < std::size_t{kPreviewLines}; ++i)
        preview.FirstLines.append(QString::fromLatin1(
            sample.Lines[i].data(), static_cast<qsizetype>(sample.Lines[i].size())));
    preview.Guess = Guess(sample, hint);
    preview.Status =
        preview.Guess.Candidates.empty() ? LogReadStatus::NotALog : LogReadStatus::Read;
    return preview;
}

}  // namespace lyr
