#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "lab/lab_model.h"

namespace lyr {

// lyrlog --lab: the Lab's table on standard output, for a supervisor without a desktop. On a
// terminal it draws the table again every second in place (cursor home, screen cleared) until
// a signal ends it. Otherwise it prints one snapshot once the retained topics have come: after
// the connection, when the messages have paused for a moment (they come in one burst on
// subscribing), or after a few seconds at most of a steady flow. Reads only; needs no meter.
class CLabConsole final : public QObject {
  public:
    // `write` takes the text to print as it is (the table's lines, each with its line end).
    CLabConsole(PublishSettings settings, bool refreshInPlace,
                std::function<void(const QString&)> write, LabTuning tuning = {});

    // Begins connecting; false when the address or the password file cannot be used
    // (Model().StartError() says why).
    [[nodiscard]] bool Start();
    // A signal: the terminal's table ends.
    void RequestStop();

    // Called once when lyrlog should end, with its exit status: 0 after the snapshot or a stop,
    // ExitNoResponse when a snapshot found no broker.
    std::function<void(int exitCode)> OnFinished;
    [[nodiscard]] const CLabModel& Model() const { return m_model; }

    // The quiet time that ends the retained burst, and the longest wait for it.
    static constexpr int kSettleQuietMs = 300;
    static constexpr int kSettleMaxMs = 3000;
    static constexpr int kRefreshMs = 1000;
    static constexpr const char* kClearScreen = "\x1b[H\x1b[2J";

  private:
    void OnLink();
    void CheckSettled();
    void Draw();
    void Finish(int exitCode);

    CLabModel m_model;
    bool m_bInPlace;
    std::function<void(const QString&)> m_write;
    QTimer m_timer;
    qint64 m_connectedMs = 0;  // on the model's clock; 0 before the connection
    quint64 m_lastSeen = 0;    // messages taken and ignored at the last look
    qint64 m_lastChangeMs = 0;
    bool m_bFinished = false;
};

}  // namespace lyr
