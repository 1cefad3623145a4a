#include "lyrlog/lab_console.h"

#include "lab/lab_table.h"
#include "lyrlog/lyrlog_options.h"

namespace lyr {

namespace {

// How often a snapshot looks whether the burst of retained messages is over.
constexpr int kSettlePollMs = 50;

}  // namespace

CLabConsole::CLabConsole(PublishSettings settings, bool refreshInPlace,
                         std::function<void(const QString&)> write, LabTuning tuning)
    : m_model(std::move(settings), std::move(tuning)),
      m_bInPlace(refreshInPlace),
      m_write(std::move(write)) {
    m_model.OnLinkChanged = [this] { OnLink(); };
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_bInPlace)
            Draw();
        else
            CheckSettled();
    });
}

bool CLabConsole::Start() {
    if (!m_model.Start()) return false;
    if (m_bInPlace) {
        Draw();
        m_timer.start(kRefreshMs);
    }
    return true;
}

void CLabConsole::RequestStop() { Finish(ExitEnded); }

void CLabConsole::OnLink() {
    if (m_bInPlace) {
        Draw();
        return;
    }
    if (m_model.Link() == LabLink::Away && m_connectedMs == 0) {
        // A snapshot of a broker never reached would be an empty table that looks like a lab
        // with no bench: the reason goes to standard error instead.
        Finish(ExitNoResponse);
        return;
    }
    if (m_model.Link() == LabLink::Connected && m_connectedMs == 0) {
        m_connectedMs = m_model.Now();
        m_lastChangeMs = m_connectedMs;
        m_timer.start(kSettlePollMs);
    }
}

void CLabConsole::CheckSettled() {
    const qint64 now = m_model.Now();
    const quint64 seen = m_model.Taken() + m_model.Ignored();
    if (seen != m_lastSeen) {
        m_lastSeen = seen;
        m_lastChangeMs = now;
    }
    if (now - m_lastChangeMs < kSettleQuietMs && now - m_connectedMs < kSettleMaxMs) return;
    Draw();
    Finish(ExitEnded);
}

void CLabConsole::Draw() {
    const QStringList lines = LabTableLines(m_model, m_model.Now());
    m_write((m_bInPlace ? QString::fromLatin1(kClearScreen) : QString()) +
            lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void CLabConsole::Finish(int exitCode) {
    if (m_bFinished) return;
    m_bFinished = true;
    m_timer.stop();
    if (OnFinished) OnFinished(exitCode);
}

}  // namespace lyr
