#pragma once

#include <array>
#include <map>
#include <memory>

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "lab/lab_model.h"
#include "lab/lab_table.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace lyr {

class CIniProfile;
class CReadingsWindow;

// The Lab's table for a QTableView: a row per bench in the order the benches appeared (a proxy
// sorts them), its cells as lyrlog --lab prints them, the last reading in its judgement's
// colour and an offline bench greyed. It changes only in Refresh, which the window calls on its
// timer: however many messages come, the view redraws at most that often.
class CLabTableModel final : public QAbstractTableModel {
  public:
    CLabTableModel(const CLabModel& lab, QObject* parent);

    // Takes the rows added since and tells the view that every cell may have changed; the
    // clock's time is read once, so that every age in the table is of the same moment.
    void Refresh();
    // Around a change of the model's benches other than new ones (a bench removed, all
    // forgotten): the rows are taken again.
    void BeginReset() { beginResetModel(); }
    void EndReset();
    [[nodiscard]] const LabBench* BenchAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  private:
    const CLabModel& m_lab;
    int m_rows = 0;
    qint64 m_nowMs = 0;
    QString m_decimalMark;
};

// The Lab window: every bench that publishes to the broker of the publishing settings, for the
// person who runs the lab. Any LyrLogger opens it, with or without a meter of its own; it only
// reads (CLabModel). Above the table, the broker's state and how many benches and ignored
// messages there are. The table sorts by any column; a double-click (or Enter) on a bench opens
// that bench's Readings window, fed from the readings received since the Lab window opened.
// Closing it only hides it: it stays connected, so that it has the lab's recent readings when
// it is shown again. A column widens when its texts outgrow it; every cell's tool tip has its
// whole text; Delete (or the context menu) removes a stale bench.
class CLabWindow final : public QWidget {
  public:
    CLabWindow(PublishSettings settings, QWidget* parent, LabTuning tuning = {});
    ~CLabWindow() override;

    // New publishing settings: nothing changes when they watch the same broker the same way; a
    // new login reconnects and keeps the benches; another broker or prefix starts the table
    // anew (and closes the benches' Readings windows, whose benches are not on it). The
    // window itself, its place, columns and sorting stay.
    void ApplySettings(const PublishSettings& settings);
    // Forgets a bench (and closes its Readings window); it comes back with its next message.
    void RemoveBench(const QString& bench);
    // The window's place and its columns' widths and order, in a section of the settings file
    // of its own (lab_window_placement.cpp).
    void LoadPlace(const CIniProfile& profile);
    void SavePlace(CIniProfile& profile) const;

    // Redraws now when anything changed (the timer does it four times a second while shown).
    void Refresh();
    // Shows the Readings window of `bench` (made on first use); null for an unknown bench.
    CReadingsWindow* OpenReadings(const QString& bench);
    // The Readings window of `bench` when one was opened; null otherwise.
    [[nodiscard]] CReadingsWindow* ReadingsOf(const QString& bench) const;

    [[nodiscard]] const CLabModel& Model() const { return m_lab; }
    [[nodiscard]] CLabTableModel* TableModel() const { return m_model; }
    [[nodiscard]] QSortFilterProxyModel* SortModel() const { return m_sorted; }
    [[nodiscard]] QTableView* Table() const { return m_table; }
    [[nodiscard]] QLabel* LinkLabel() const { return m_link; }
    [[nodiscard]] QLabel* CountsLabel() const { return m_counts; }
    // Table redraws so far, for the benchmark.
    [[nodiscard]] quint64 RedrawCount() const { return m_redraws; }

    // How often the table is redrawn at most, and how often at least while shown (the ages go
    // on).
    static constexpr int kRedrawMs = 250;
    static constexpr int kAgeMs = 1000;

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void UpdateLink();
    void OnActivated(const QModelIndex& index);
    // Widens each column whose texts have grown beyond it since it was last fitted (a column
    // is never narrowed: one the operator widened keeps its width).
    void FitColumns();
    void RemoveSelectedBench();

    CLabModel m_lab;
    CLabTableModel* m_model;  // owned by this window (Qt parent)
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    QLabel* m_link;
    QLabel* m_counts;
    QTimer m_timer;
    QElapsedTimer m_sinceRedraw;
    quint64 m_seenChanges = ~0ULL;
    quint64 m_redraws = 0;
    // Per column: the widest text (in characters) it was fitted to.
    std::array<int, kLabColumns> m_fittedWidth{};
    bool m_bColumnsKept = false;  // the widths are the operator's, from the settings file
    std::map<QString, std::unique_ptr<CReadingsWindow>> m_readings;
};

}  // namespace lyr
