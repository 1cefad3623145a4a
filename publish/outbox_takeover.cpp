/*
 * Gathers a meter's waiting records from the other outboxes in one folder into this bench's
 * outbox. TakeOverStranded walks the sibling folders and opens each outbox only if it already
 * exists and can be held. It hands each one to TakeOverFrom, which pulls records in batches,
 * appends the meter's unbroken head of records to `into` and acknowledges them in the other
 * outbox. Records after the first foreign record or failed append stay where they are but are
 * still read, so the meter's readings among them are counted as left.
 */
#include "publish/outbox_takeover.h"

#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "publish/payload.h"
#include "publish/publish_trace.h"

namespace lyr {

namespace {

constexpr std::size_t kBatch = 512;

// A reading on <...>/<serial>/reading, or a retained run set-up that names the serial.
bool OfMeter(const COutbox::Record& record, const QString& serialLevel, const QString& serial) {
    // A retained set-up has no serial in its topic, so its JSON payload is read instead; a payload
    // that is not an object has no serial and never matches.
    if (record.Retained) {
        const QJsonObject o = QJsonDocument::fromJson(record.Payload).object();
        return o.value(payload_key::Serial).toString() == serial;
    }
    // serialLevel is TopicLevel(serial), the form BenchTopics::Reading puts in a reading's topic,
    // so a serial such as "A/1" is matched as "A_1".
    const QByteArray suffix = ('/' + serialLevel + '/' + topic_level::Reading).toUtf8();
    return record.Topic.endsWith(suffix);
}

// Moves the meter's records at the head of `other` into `into` and acknowledges them there;
// counts the meter's readings that could not move.
StrandedReadings TakeOverFrom(COutbox& into, COutbox& other, const QString& serialLevel,
                              const QString& serial) {
    StrandedReadings stranded{other.Folder(), 0, 0};
    bool blocked = false;
    for (std::vector<COutbox::Record> records = other.Next(kBatch); !records.empty();
         records = other.Next(kBatch)) {
        quint64 moved = 0;
        for (const COutbox::Record& r : records) {
            const bool ofMeter = OfMeter(r, serialLevel, serial);
            // Once blocked, it stays blocked: every later record stays in `other`, so `into`
            // receives only an unbroken head in its original order.
            blocked =
                blocked || !ofMeter ||
                into.Append(r.Topic, r.Payload, r.Retained) != COutbox::AppendResult::Appended;
            if (!blocked) moved = r.Seq;
            // Retained set-ups are not readings, so only the meter's readings are counted, as
            // moved or left.
            if (!ofMeter || r.Retained) continue;
            ++(blocked ? stranded.Left : stranded.Moved);
        }
        // Acknowledged per batch up to the last moved seq; a crash between the append and this
        // call leaves the records in both outboxes, sent twice rather than lost.
        if (moved != 0 && !other.Acknowledge(moved))
            qCDebug(lcPublish) << "outbox" << other.Folder() << "cursor not written";
    }
    return stranded;
}

}  // namespace

std::vector<StrandedReadings> TakeOverStranded(COutbox& into, const QString& base,
                                               const QString& serial) {
    std::vector<StrandedReadings> found;
    if (!into.IsOpen() || serial.isEmpty()) return found;
    const QString serialLevel = TopicLevel(serial);
    const QString own = QFileInfo(into.Folder()).fileName();
    const QStringList folders = QDir(base).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString& name : folders) {
        if (name == own) continue;
        COutbox other;
        // Held by a running logger, no outbox or not trusted: not ours to touch.
        if (!other.Open(base + QLatin1Char('/') + name, std::numeric_limits<qint64>::max(), false,
                        COutbox::Create::No) ||
            other.Waiting() == 0)
            continue;
        const StrandedReadings stranded = TakeOverFrom(into, other, serialLevel, serial);
        if (stranded.Moved > 0 || stranded.Left > 0) {
            qCDebug(lcPublish) << "stranded in" << stranded.Folder << ":" << stranded.Moved
                               << "moved," << stranded.Left << "left";
            found.push_back(stranded);
        }
    }
    return found;
}

}  // namespace lyr
