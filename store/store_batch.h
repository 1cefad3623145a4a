#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace lyr {

// A run as the store knows it apart from every other: a reading is unique on the meter's serial,
// the run's id and its capture number, so two meters that a forged or mistaken run record puts
// under one run id stay apart.
struct StoreRunRef {
    QString RunId;  // as the bench published it ("2026-12-13T15:45:12.123Z-3f9a1c07")
    QString Serial;
};

// Who a run belongs to: enough to make its row when its readings or its end arrive before the
// run's own record (the broker keeps no order between a bench's topics).
struct StoreRunOwner {
    StoreRunRef Run;
    QString Bench;
    QString Model;
};

// A run's record: its set-up and, once it is over, how it ended.
struct StoreRun {
    StoreRunOwner Owner;
    QString Host;
    QString Port;
    QString LogPath;  // the log file, or the spreadsheet's document and sheet
    QString Target;   // "file" or "spreadsheet"
    QString Mode;     // the capture method's text
    std::optional<double> IntervalSeconds;
    std::optional<qint64> CountLimit;
    qint64 StartMs = 0;        // since the epoch
    int UtcOffsetSeconds = 0;  // of the bench's clock at the start: its log lines' local time
    std::optional<qint64> EndMs;
    QString EndHow;  // RunEndText's words; empty while the run goes on
    // What shapes the run's log lines: the columns as names joined by ',' ("index,date,time,
    // value,judgement,temperature", the value always among them), the settings' Separator (0-3)
    // and Decimal (0-1). Unknown (nullopt, empty) for a run whose record does not say.
    QString LogColumns;
    std::optional<int> Separator;
    std::optional<int> DecimalMark;
};

struct StoreRunEnd {
    StoreRunOwner Owner;
    qint64 EndMs = 0;
    QString How;
};

// One captured reading of a run.
struct StoreReading {
    int Capture = 0;  // from 1
    qint64 TimeMs = 0;
    std::optional<double> Value;  // none for an overload or error text
    QString ValueText;            // as the meter sent it
    QString Judgement;            // as the meter sent it: "HI", "IN", "LO", "--"
    QString Temperature;          // empty: none
};

// The readings of one run, in the order they were added.
struct StoreRunReadings {
    StoreRunOwner Owner;
    std::vector<StoreReading> Readings;
};

// What one commit writes, all of it or nothing. The caller fills it, commits it, and keeps it
// to commit again when the commit failed for a passing reason; a copy of what is stored already
// is skipped, so committing a batch twice stores it once. Whatever a database could not hold as
// it is (a NUL character, which PostgreSQL's text refuses; an absurd length) is refused here,
// before it can fail a whole batch.
class StoreBatch {
  public:
    // Longest text of a name, a serial, a reading's texts; of a path.
    static constexpr qsizetype kMaxText = 256;
    static constexpr qsizetype kMaxPath = 4096;

    [[nodiscard]] bool AddBench(const QString& name);
    [[nodiscard]] bool AddRunStart(const StoreRun& run);
    [[nodiscard]] bool AddRunEnd(const StoreRunEnd& end);
    // Readings of one run added one after the other share one group.
    [[nodiscard]] bool AddReading(const StoreRunOwner& owner, const StoreReading& reading);

    [[nodiscard]] const std::vector<QString>& Benches() const { return m_benches; }
    [[nodiscard]] const std::vector<StoreRun>& RunStarts() const { return m_starts; }
    [[nodiscard]] const std::vector<StoreRunEnd>& RunEnds() const { return m_ends; }
    [[nodiscard]] const std::vector<StoreRunReadings>& Readings() const { return m_readings; }
    [[nodiscard]] std::size_t ReadingCount() const { return m_readingCount; }
    [[nodiscard]] bool IsEmpty() const;
    void Clear();
    // Why the last Add… refused its item.
    [[nodiscard]] const QString& Refusal() const { return m_refusal; }

  private:
    bool Refuse(const QString& why);
    bool CheckOwner(const StoreRunOwner& owner);

    std::vector<QString> m_benches;
    std::vector<StoreRun> m_starts;
    std::vector<StoreRunEnd> m_ends;
    std::vector<StoreRunReadings> m_readings;
    std::size_t m_readingCount = 0;
    QString m_refusal;
};

}  // namespace lyr
