/*
 * Builds the JSON a store publishes to confirm a run's committed captures, and tracks for each run
 * the highest committed capture and the holes below it. Load resets this state from a database
 * answer, and Add folds in each newly committed capture. Truncate keeps at most kTrackedHoles
 * holes and remembers how far the state is complete. Confirmed turns the state into a capture and
 * at most kMaxMissingRanges ranges that are all true.
 */
#include "store/store_confirmation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "publish/payload.h"

namespace lyr {

QByteArray StoreConfirmationJson(const StoreConfirmation& c) {
    QJsonArray missing;
    // Each hole becomes a pair, for example [[3,4],[9,9]].
    for (const auto& [first, last] : c.Missing) missing.append(QJsonArray{first, last});
    const QJsonObject o{
        {QLatin1String("store"), c.Store}, {QLatin1String("instance"), c.Instance},
        {payload_key::RunId, c.Run.RunId}, {payload_key::Serial, c.Run.Serial},
        {payload_key::Capture, c.Capture}, {QLatin1String("missing"), missing},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString NewStoreInstance() {
    // A 64-bit value written as 16 zero-padded hex digits: 0x1f gives "000000000000001f".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

void CCommittedRun::Load(const CommittedCaptures& committed) {
    m_highest = committed.Highest;
    m_holes.clear();
    m_knownTo = 0;
    for (const auto& [first, last] : committed.Holes) m_holes.emplace(first, last);
    // Beyond the last hole given the database was not asked: known only up to it.
    if (committed.MoreHoles && !m_holes.empty()) m_knownTo = m_holes.rbegin()->second;
    Truncate();
}

void CCommittedRun::Add(int capture) {
    if (capture < 1) return;
    // With highest 5, Add(9) opens the hole [6,8] and raises highest to 9.
    if (capture > m_highest) {
        if (capture > m_highest + 1) m_holes.emplace(m_highest + 1, capture - 1);
        m_highest = capture;
        Truncate();
        return;
    }
    // Inside a hole: the hole is split around it.
    auto it = m_holes.upper_bound(capture);
    // A capture below every hole, or past the hole found, is already counted as committed. This
    // also covers a capture inside holes that Truncate dropped.
    if (it == m_holes.begin()) return;
    --it;
    const auto [first, last] = *it;
    if (capture > last) return;
    m_holes.erase(it);
    // Add(7) into [6,8] leaves [6,6] and [8,8]; a capture at either end of a hole leaves only one
    // part.
    if (first < capture) m_holes.emplace(first, capture - 1);
    if (capture < last) m_holes.emplace(capture + 1, last);
}

void CCommittedRun::Truncate() {
    while (m_holes.size() > kTrackedHoles) {
        const auto last = std::prev(m_holes.end());
        // Dropping the hole [2000,2010] means only captures up to 1999 are known to be complete.
        m_knownTo = last->first - 1;
        m_holes.erase(last);
    }
}

std::pair<int, std::vector<std::pair<int, int>>> CCommittedRun::Confirmed() const {
    // Example: highest 60, knownTo 50, one hole [40,60]. The capture starts at 50 and the range is
    // clipped to [40,50]; the trailing loop below then drops it and lowers the capture to 39.
    int capture = m_knownTo > 0 ? std::min(m_highest, m_knownTo) : m_highest;
    std::vector<std::pair<int, int>> missing;
    for (const auto& [first, last] : m_holes) {
        if (first > capture) break;
        // Reaching a 65th hole lowers the capture to just below that hole, so no hole above the
        // capture goes unlisted.
        if (std::cmp_equal(missing.size(), kMaxMissingRanges)) {
            capture = first - 1;
            break;
        }
        missing.emplace_back(first, std::min(last, capture));
    }
    // A range that reaches the capture itself says nothing a lower capture would not.
    while (!missing.empty() && missing.back().second >= capture) {
        capture = missing.back().first - 1;
        missing.pop_back();
    }
    // If a hole starts at capture 1, the capture can fall to 0, and max keeps it there.
    return {std::max(capture, 0), std::move(missing)};
}

// True only after holes were dropped and at most 64 remain, so that a database reload could
// confirm further.
bool CCommittedRun::NeedsReload() const {
    return m_knownTo > 0 && std::cmp_less_equal(m_holes.size(), kMaxMissingRanges);
}

}  // namespace lyr
