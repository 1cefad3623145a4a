/*
 * Formats stored runs and readings for printing: a tab-separated header with one line per run
 * summary, and a reading turned back into the bytes of the bench's own log line. Run times are
 * shown at the UTC offset the bench's clock had at the run's start. Free text has its tabs and
 * line breaks replaced so each line keeps its columns. Exporting needs a LogLineShape from
 * LogShapeOf first.
 */
#include "store/store_listing.h"

#include <QDateTime>
#include <QStringList>

namespace lyr {

namespace {

// An ISO time to the millisecond at the given offset; an offset of 3600 ends it in +01:00.
QString BenchTime(qint64 ms, int utcOffsetSeconds) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, utcOffsetSeconds)
        .toString(Qt::ISODateWithMs);
}

// A text as one field of a tab-separated line.
QString Field(QString text) {
    // Tab, LF and CR each become a space, so a text can never split a line into extra columns or
    // rows.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString RunListHeader() {
    return QStringLiteral("run_id\tbench\tmodel\tserial\tstart\tend\tended\treadings");
}

QString RunListLine(const RunSummary& s) {
    const StoreRun& r = s.Run;
    // A known end time wins; an ended run without one, as a retained end leaves it, shows "-".
    QString end = QStringLiteral("running");
    if (r.EndMs)
        end = BenchTime(*r.EndMs, r.UtcOffsetSeconds);
    else if (!r.EndHow.isEmpty())
        end = QStringLiteral("-");
    return QStringList{Field(r.Owner.Run.RunId),
                       Field(r.Owner.Bench),
                       Field(r.Owner.Model),
                       Field(r.Owner.Run.Serial),
                       BenchTime(r.StartMs, r.UtcOffsetSeconds),
                       end,
                       r.EndHow.isEmpty() ? QStringLiteral("running") : Field(r.EndHow),
                       QString::number(s.Readings)}
        .join(QLatin1Char('\t'));
}

std::optional<LogLineShape> LogShapeOf(const StoreRun& run) {
    // A run lacking any of the three layout parts has no shape.
    if (run.LogColumns.isEmpty() || !run.Separator || !run.DecimalMark) return std::nullopt;
    const std::optional<LogColumnChoice> choice = LogColumnChoiceOf(run.LogColumns);
    if (!choice) return std::nullopt;
    return LogLineShape{*choice, *run.Separator, *run.DecimalMark};
}

QByteArray ExportLine(const LogLineShape& shape, int utcOffsetSeconds,
                      const StoredReading& reading) {
    // The bench's local time as its log showed it: the reading's moment at the offset its
    // clock had when the run started.
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(reading.TimeMs, Qt::OffsetFromUTC, utcOffsetSeconds);
    const LocalTime local{at.date().year(), at.date().month(),  at.date().day(),
                          at.time().hour(), at.time().minute(), at.time().second()};
    // Capture numbers start at 1, so the first capture passes 0.
    const QString line =
        TextLogLine(shape, reading.Capture - 1, reading.ValueText, reading.Judgement,
                    reading.Temperature.value_or(QString()), local);
    QByteArray bytes;
    bytes.reserve(line.size() + 1);
    // Each character becomes its one Latin-1 byte; any above 255 empties the whole line. Each LF
    // gets a CR before it.
    for (const QChar c : line) {
        if (c.unicode() > 255) return {};
        if (c == QLatin1Char('\n')) bytes.append('\r');
        bytes.append(static_cast<char>(c.unicode()));
    }
    return bytes;
}

}  // namespace lyr
