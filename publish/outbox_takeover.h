#pragma once

#include <vector>

#include <QString>
#include <QtGlobal>

#include "publish/outbox.h"

namespace lyr {

// What waited in another bench's outbox for one meter.
struct StrandedReadings {
    QString Folder;
    qint64 Moved = 0;  // readings taken into this bench's outbox
    qint64 Left = 0;   // readings of the meter still there
};

// A meter that comes back on another port is another bench (its default name holds the port):
// what its runs left waiting in the outbox of the old port would wait there for good, unless a
// logger on that port runs again. Before a run publishes, the outboxes beside `into` (the other
// folders of `base`, each trusted as COutbox trusts its own and not held by a running logger) are
// searched for waiting records of the meter `serial` (its readings, and its runs' retained set-up):
// the ones at the head of each outbox, up to the first record of another meter, move into `into`
// in their order and with their topics, and are acknowledged there. A crash in between sends them
// twice, never loses them. What cannot move (another meter's records before them, `into` full)
// is counted, so that it can be named. The outboxes are taken in the order of their names.
[[nodiscard]] std::vector<StrandedReadings> TakeOverStranded(COutbox& into, const QString& base,
                                                             const QString& serial);

}  // namespace lyr
