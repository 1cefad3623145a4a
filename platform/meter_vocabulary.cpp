/*
 * Maps the meter's judgement text to a Judgement and a box colour. Formats elapsed time and local
 * time for status lines, logs and file names. Fixes which columns a log record holds from the
 * chosen settings.
 */
#include "platform/meter_vocabulary.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace lyr {

Judgement JudgementOf(QStringView text) {
    // Once per reading, live and for every line of a reviewed log: two characters looked at
    // instead of three string compares.
    if (text.size() != 2) return Judgement::None;
    const char16_t first = text[0].unicode();
    const char16_t second = text[1].unicode();
    if (first == u'H' && second == u'I') return Judgement::Hi;
    if (first == u'I' && second == u'N') return Judgement::In;
    if (first == u'L' && second == u'O') return Judgement::Lo;
    return Judgement::None;
}

JudgeColor JudgeColorOf(Judgement judgement) {
    switch (judgement) {
        case Judgement::In:
            return JudgeColorGreen;
        case Judgement::Hi:
        case Judgement::Lo:
            return JudgeColorRed;
        case Judgement::None:
            break;
    }
    return JudgeColorWhite;
}

QString FormatElapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    // Hours do not wrap: 3723456 ms is 3723 s, giving "1:02:03", and 90000000 ms gives "25:00:00".
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

LocalTime LocalTimeFromEpochMs(qint64 ms) {
    // Converted in the local time zone, with the milliseconds dropped.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    const QDate d = at.date();
    const QTime t = at.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

QString FormatLogDate(const LocalTime& t) {
    return QString::asprintf("%04d-%02d-%02d", t.year, t.month, t.day);
}

QString FormatLogTime(const LocalTime& t) {
    return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

QString FormatLogDateTime(const LocalTime& t) {
    return FormatLogDate(t) + QLatin1Char(' ') + FormatLogTime(t);
}

QString FormatFileStamp(const LocalTime& t) {
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                             t.second);
}

LogColumns::LogColumns(const LogColumnChoice& choice) {
    // Columns go in the fixed order whatever the settings. The value column is always added, so a
    // record has one to six columns.
    const auto add = [this](bool present, LogColumn column) {
        if (present) m_columns[m_count++] = column;
    };
    add(choice.Index, LogColumn::Index);
    add(choice.Date, LogColumn::Date);
    add(choice.Time, LogColumn::Time);
    add(true, LogColumn::Value);
    add(choice.Judge, LogColumn::Judge);
    add(choice.Temperature, LogColumn::Temperature);
}

bool LogColumns::NeedsClock() const {
    // Iterates only over the chosen columns, from begin to end.
    for (const LogColumn column : *this)
        if (column == LogColumn::Date || column == LogColumn::Time) return true;
    return false;
}

}  // namespace lyr
