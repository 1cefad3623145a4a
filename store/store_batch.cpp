/*
 * Gathers the items of one commit (benches, run starts, run ends and readings) and checks each
 * before it goes in. A text is refused when it is required but empty, longer than its limit, or
 * holds a NUL character. Every Add… leaves the batch unchanged when it returns false and records
 * why in m_refusal. Readings are grouped by owner only when the same owner is added several times
 * in a row.
 */
#include "store/store_batch.h"

#include <cmath>

namespace lyr {

namespace {

// Empty when `text` may be stored; otherwise what is wrong with it.
QString Fault(const char* what, const QString& text, qsizetype limit, bool required) {
    // The empty check comes first; the limit counts QString UTF-16 units, so a 257-unit serial
    // gives "the serial is longer than 256 characters".
    if (required && text.isEmpty()) return QStringLiteral("%1 is empty").arg(QLatin1String(what));
    if (text.size() > limit)
        return QStringLiteral("%1 is longer than %2 characters")
            .arg(QLatin1String(what))
            .arg(limit);
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("%1 holds a NUL character").arg(QLatin1String(what));
    return {};
}

}  // namespace

// Returning false lets each Add… write `return Refuse(…)`. m_refusal is not cleared when an item
// is accepted, so it only means something right after a false.
bool StoreBatch::Refuse(const QString& why) {
    m_refusal = why;
    return false;
}

// The model may be empty; the run id, serial and bench may not.
bool StoreBatch::CheckOwner(const StoreRunOwner& owner) {
    for (const QString& fault : {Fault("the run id", owner.Run.RunId, kMaxText, true),
                                 Fault("the serial", owner.Run.Serial, kMaxText, true),
                                 Fault("the bench", owner.Bench, kMaxText, true),
                                 Fault("the model", owner.Model, kMaxText, false)})
        if (!fault.isEmpty()) return Refuse(fault);
    return true;
}

bool StoreBatch::AddBench(const QString& name) {
    if (const QString fault = Fault("the bench", name, kMaxText, true); !fault.isEmpty())
        return Refuse(fault);
    m_benches.push_back(name);
    return true;
}

bool StoreBatch::AddRunStart(const StoreRun& run) {
    if (!CheckOwner(run.Owner)) return false;
    for (const QString& fault : {Fault("the host", run.Host, kMaxText, false),
                                 Fault("the port", run.Port, kMaxText, false),
                                 Fault("the log", run.LogPath, kMaxPath, false),
                                 Fault("the target", run.Target, kMaxText, false),
                                 Fault("the mode", run.Mode, kMaxText, false),
                                 Fault("the end", run.EndHow, kMaxText, false),
                                 Fault("the columns", run.LogColumns, kMaxText, false)})
        if (!fault.isEmpty()) return Refuse(fault);
    // A missing separator or decimal mark (nullopt) is accepted; a given one must lie within 0-3
    // or 0-1.
    if (run.Separator && (*run.Separator < 0 || *run.Separator > 3))
        return Refuse(QStringLiteral("the separator is not 0-3"));
    if (run.DecimalMark && (*run.DecimalMark < 0 || *run.DecimalMark > 1))
        return Refuse(QStringLiteral("the decimal mark is not 0 or 1"));
    // A NaN or infinite interval is refused; CountLimit is taken as it is.
    if (run.IntervalSeconds && !std::isfinite(*run.IntervalSeconds))
        return Refuse(QStringLiteral("the interval is not a number"));
    m_starts.push_back(run);
    return true;
}

bool StoreBatch::AddRunEnd(const StoreRunEnd& end) {
    if (!CheckOwner(end.Owner)) return false;
    if (const QString fault = Fault("the end", end.How, kMaxText, true); !fault.isEmpty())
        return Refuse(fault);
    m_ends.push_back(end);
    return true;
}

bool StoreBatch::AddReading(const StoreRunOwner& owner, const StoreReading& reading) {
    if (!CheckOwner(owner)) return false;
    if (reading.Capture < 1) return Refuse(QStringLiteral("the capture number is below 1"));
    for (const QString& fault : {Fault("the value", reading.ValueText, kMaxText, false),
                                 Fault("the judgement", reading.Judgement, kMaxText, false),
                                 Fault("the temperature", reading.Temperature, kMaxText, false)})
        if (!fault.isEmpty()) return Refuse(fault);
    StoreReading kept = reading;
    // A non-finite value is stored as no value, while ValueText still keeps the meter's text.
    if (kept.Value && !std::isfinite(*kept.Value)) kept.Value.reset();
    // Only the last group is compared, so readings of runs A, B, A give three groups. Model is not
    // compared: an owner that differs only in its model joins the group and keeps the first
    // owner's model.
    const bool sameRun = !m_readings.empty() &&
                         m_readings.back().Owner.Run.RunId == owner.Run.RunId &&
                         m_readings.back().Owner.Run.Serial == owner.Run.Serial &&
                         m_readings.back().Owner.Bench == owner.Bench;
    if (!sameRun) m_readings.push_back({owner, {}});
    m_readings.back().Readings.push_back(std::move(kept));
    ++m_readingCount;
    return true;
}

// m_readingCount needs no separate check here, since any reading leaves m_readings non-empty.
bool StoreBatch::IsEmpty() const {
    return m_benches.empty() && m_starts.empty() && m_ends.empty() && m_readings.empty();
}

// m_refusal is kept across Clear.
void StoreBatch::Clear() {
    m_benches.clear();
    m_starts.clear();
    m_ends.clear();
    m_readings.clear();
    m_readingCount = 0;
}

}  // namespace lyr
