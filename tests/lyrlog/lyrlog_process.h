#pragma once

// lyrlog as the operator runs it: a process of its own, its output captured, stopped by a
// signal.

#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace lyr::test {

class LyrLogProcess {
  public:
    // Starts `LYRLOG_PROGRAM` with `arguments`, in this process's environment with `environment`
    // ("NAME=value" each) laid over it; false when it could not be started.
    bool Start(const QStringList& arguments, const QStringList& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& var : environment)
            env.insert(var.section(u'=', 0, 0), var.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(LYRLOG_PROGRAM));
        m_process.setArguments(arguments);
        m_process.start();
        return m_process.waitForStarted(10000);
    }

    // Waits for the end; false when it has not ended within `timeoutMs`.
    bool WaitForExit(int timeoutMs = 30000) {
        if (m_process.state() == QProcess::NotRunning) return true;
        return m_process.waitForFinished(timeoutMs);
    }

    // Sends `signal` to the process itself (never to anything else).
    void Signal(int signal) {
        const qint64 pid = m_process.processId();
        if (pid > 0) ::kill(static_cast<pid_t>(pid), signal);
    }

    // Polls `done` every 20 ms while the process runs; false on time-out or when it ended.
    // What the process wrote so far is taken in first, so that `done` may look at Out and Err
    // (without an event loop QProcess reads its pipes only inside its waits).
    bool WaitWhileRunning(const std::function<bool()>& done, int timeoutMs = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            (void)m_process.waitForReadyRead(0);
            if (done()) return true;
            if (m_process.state() == QProcess::NotRunning) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    [[nodiscard]] bool EndedNormally() const {
        return m_process.state() == QProcess::NotRunning &&
               m_process.exitStatus() == QProcess::NormalExit;
    }
    [[nodiscard]] int ExitCode() const { return m_process.exitCode(); }
    QString Out() { return m_out += QString::fromLocal8Bit(m_process.readAllStandardOutput()); }
    QString Err() { return m_err += QString::fromLocal8Bit(m_process.readAllStandardError()); }

    ~LyrLogProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

  private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

// Runs lyrlog to its end and gives its exit code (-1: it did not end normally in time).
struct LyrLogResult {
    int exitCode = -1;
    QString out;
    QString err;
};
inline LyrLogResult RunLyrLog(const QStringList& arguments, int timeoutMs = 30000,
                              const QStringList& environment = {}) {
    LyrLogProcess p;
    LyrLogResult r;
    if (!p.Start(arguments, environment) || !p.WaitForExit(timeoutMs) || !p.EndedNormally())
        return r;
    r.exitCode = p.ExitCode();
    r.out = p.Out();
    r.err = p.Err();
    return r;
}

}  // namespace lyr::test
