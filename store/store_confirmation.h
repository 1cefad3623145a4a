#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "store/store_engine.h"

namespace lyr {

// What a store tells a bench of one of its runs on <prefix>/<bench>/stored: every capture in
// 1..Capture outside Missing is committed in the database.
struct StoreConfirmation {
    QString Store;     // the store's name
    QString Instance;  // 16 hexadecimal digits, drawn anew when the store starts
    StoreRunRef Run;   // empty when the store knows no run of the bench yet
    int Capture = 0;
    std::vector<std::pair<int, int>> Missing;  // inclusive, rising, at most kMaxMissing
};
inline constexpr int kMaxMissingRanges = 64;

// {"store":…,"instance":…,"run_id":…,"serial":…,"capture":C,"missing":[[a,b],…]}, compact.
[[nodiscard]] QByteArray StoreConfirmationJson(const StoreConfirmation& confirmation);
// A new instance: 16 hexadecimal digits drawn from the system's random source.
[[nodiscard]] QString NewStoreInstance();

// One run's committed captures as the store keeps them between commits: the highest, and the
// holes below it. Filled from the database when the run is first seen in this process
// (Load) and from each commit after (Add), so that a confirmation costs no query. A run with
// more holes than it tracks keeps the lowest of them and says how far it knows (NeedsReload
// asks the database again once fewer are left).
class CCommittedRun {
  public:
    // Holes kept at most; the rest is looked up again when needed.
    static constexpr std::size_t kTrackedHoles = 1024;

    void Load(const CommittedCaptures& committed);
    void Add(int capture);
    [[nodiscard]] int Highest() const { return m_highest; }
    // The confirmation's capture and missing ranges: the highest capture, lowered to just below
    // the 65th hole (or to where the holes are known) so that the message stays true.
    [[nodiscard]] std::pair<int, std::vector<std::pair<int, int>>> Confirmed() const;
    // Holes were dropped and fewer than a confirmation lists are left: Load again.
    [[nodiscard]] bool NeedsReload() const;

  private:
    void Truncate();

    int m_highest = 0;
    // Holes by their first capture: first -> last, all below m_highest.
    std::map<int, int> m_holes;
    // Captures above this are not known to be without holes (holes were dropped); 0: all known.
    int m_knownTo = 0;
};

}  // namespace lyr
