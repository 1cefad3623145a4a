#include "publish/store_confirmation.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "publish/payload.h"

namespace lyr {

namespace {

// The keys of a store's confirmation besides the reading's run_id, serial and capture.
namespace stored_key {
inline constexpr QLatin1String Store("store");
inline constexpr QLatin1String Instance("instance");
inline constexpr QLatin1String Missing("missing");
}  // namespace stored_key

// Beyond 2^53 a JSON number is no longer an exact whole number.
constexpr double kMaxCapture = 9007199254740992.0;
// Longer than any name, run id or serial a bench or store makes; a bound on what is kept.
constexpr qsizetype kMaxText = 256;

// A whole number from `least` to 2^53; nullopt for anything else (text, a fraction, negative).
std::optional<qint64> WholeNumber(const QJsonValue& value, qint64 least) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(least) ||
        d > kMaxCapture)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<QString> BoundedText(const QJsonValue& value) {
    if (!value.isString() || value.toString().size() > kMaxText) return std::nullopt;
    return value.toString();
}

bool IsInstance(const QString& text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
           });
}

// The missing ranges: pairs [a, b] with 1 <= a <= b < capture, each after the one before. No
// "missing" at all is none.
bool ParseMissing(const QJsonValue& value, StoreConfirmation& c) {
    if (value.isUndefined()) return true;
    if (!value.isArray()) return false;
    const QJsonArray ranges = value.toArray();
    if (ranges.size() > kMaxMissingRanges) return false;
    qint64 last = 0;
    for (const QJsonValue range : ranges) {
        const QJsonArray pair = range.toArray();
        if (!range.isArray() || pair.size() != 2) return false;
        const std::optional<qint64> a = WholeNumber(pair[0], last + 1);
        const std::optional<qint64> b = a ? WholeNumber(pair[1], *a) : std::nullopt;
        if (!b || *b >= c.Capture) return false;
        c.Missing.emplace_back(*a, *b);
        last = *b;
    }
    return true;
}

}  // namespace

bool StoreConfirmation::Covers(qint64 capture) const {
    if (capture < 1 || capture > Capture) return false;
    // The first range that ends at or after the capture is the only one that can hold it.
    const auto it = std::lower_bound(
        Missing.begin(), Missing.end(), capture,
        [](const std::pair<qint64, qint64>& range, qint64 c) { return range.second < c; });
    return it == Missing.end() || capture < it->first;
}

std::optional<StoreConfirmation> ParseStoreConfirmation(const QByteArray& payload) {
    if (payload.size() > kMaxStoredPayload) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    StoreConfirmation c;
    const std::optional<QString> store = BoundedText(o.value(stored_key::Store));
    const std::optional<QString> instance = BoundedText(o.value(stored_key::Instance));
    const std::optional<QString> runId = BoundedText(o.value(payload_key::RunId));
    const std::optional<QString> serial = BoundedText(o.value(payload_key::Serial));
    const std::optional<qint64> capture = WholeNumber(o.value(payload_key::Capture), 0);
    if (!store || !instance || !IsInstance(*instance) || !runId || !serial || !capture)
        return std::nullopt;
    c.Store = *store;
    c.Instance = instance->toLatin1();
    c.RunId = *runId;
    c.Serial = *serial;
    c.Capture = *capture;
    if ((c.Capture > 0 && (c.RunId.isEmpty() || c.Serial.isEmpty())) ||
        !ParseMissing(o.value(stored_key::Missing), c))
        return std::nullopt;
    return c;
}

void CStoreConfirmations::Take(StoreConfirmation confirmation) {
    if (confirmation.Capture == 0) return;
    const auto it = std::find_if(m_runs.begin(), m_runs.end(), [&](const StoreConfirmation& c) {
        return c.RunId == confirmation.RunId && c.Serial == confirmation.Serial;
    });
    if (it != m_runs.end()) {
        if (it->Capture > confirmation.Capture) return;
        m_runs.erase(it);
    }
    m_runs.push_back(std::move(confirmation));
    if (m_runs.size() > kMaxRuns) m_runs.pop_front();
}

bool CStoreConfirmations::Covers(const QString& runId, const QString& serial,
                                 qint64 capture) const {
    return std::any_of(m_runs.rbegin(), m_runs.rend(), [&](const StoreConfirmation& c) {
        return c.RunId == runId && c.Serial == serial && c.Covers(capture);
    });
}

bool CStoreConfirmations::Confirms(const COutbox::Record& record) const {
    const QJsonObject o = QJsonDocument::fromJson(record.Payload).object();
    const QJsonValue runId = o.value(payload_key::RunId);
    const QJsonValue serial = o.value(payload_key::Serial);
    const std::optional<qint64> capture = WholeNumber(o.value(payload_key::Capture), 1);
    if (!runId.isString() || !serial.isString() || !capture) return true;
    return Covers(runId.toString(), serial.toString(), *capture);
}

}  // namespace lyr
