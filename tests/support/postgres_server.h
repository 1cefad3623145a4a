#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/mqtt_broker.h"

namespace lyr::test {

// The folder of PostgreSQL 15's server programs (initdb, pg_ctl, createdb). Debian keeps them
// out of PATH, under /usr/lib/postgresql/15/bin; pg_config --bindir names that folder when the
// server's development files are installed. Empty when neither has initdb.
inline QString PostgresBinDir() {
    const QString debian = QStringLiteral("/usr/lib/postgresql/15/bin");
    if (QFileInfo(debian + QStringLiteral("/initdb")).isExecutable()) return debian;
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable()) return dir;
    }
    return {};
}

// A PostgreSQL 15 server of the test's own: its cluster, socket and log in a temporary folder,
// listening on a free port of 127.0.0.1 only (never a system server). Over TCP it asks for the
// password of its superuser (SCRAM), which PasswordFile() holds in a file of mode 0600; on its
// socket it trusts, for the test's own look at the tables. It keeps its port and its data across
// Stop and Start, as a restarted server does. initdb refuses to run as root: Problem() then says
// so, and the test skips (the unprivileged pass runs it).
class PostgresServer {
  public:
    PostgresServer() : m_port(FreeLoopbackPort()) {
        if (::geteuid() == 0) {
            m_problem = QStringLiteral(
                "PostgreSQL's initdb and server refuse to run as root; the test's unprivileged "
                "pass runs this case");
            return;
        }
        m_bin = PostgresBinDir();
        if (m_bin.isEmpty()) {
            m_problem = QStringLiteral("no PostgreSQL 15 server programs (postgresql-15)");
            return;
        }
        if (!m_dir.isValid() || m_port == 0) {
            m_problem = QStringLiteral("no temporary folder or free port");
            return;
        }
        QFile password(PasswordFile());
        if (!password.open(QIODevice::WriteOnly) || password.write(Password() + "\n") < 0 ||
            !password.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            m_problem = QStringLiteral("cannot write the password file");
            return;
        }
        password.close();
        // --no-sync: a test's cluster need not survive a power cut; the server still syncs.
        if (!Run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), DataDir(), QStringLiteral("-U"), User(),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions"),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("--pwfile=") + PasswordFile()}))
            m_problem = QStringLiteral("initdb failed: ") + m_output;
    }
    ~PostgresServer() { Stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Why the server cannot run here; empty when it can.
    [[nodiscard]] const QString& Problem() const { return m_problem; }
    [[nodiscard]] int Port() const { return m_port; }
    [[nodiscard]] static QString User() { return QStringLiteral("lyr"); }
    [[nodiscard]] static QByteArray Password() { return "pg-test-Secret-1"; }
    [[nodiscard]] QString PasswordFile() const { return m_dir.filePath(QStringLiteral("pw")); }
    // The folder of its unix socket, for a client of the test's own (trusted there).
    [[nodiscard]] QString SocketDir() const { return m_dir.path(); }
    // postgresql://lyr@127.0.0.1:PORT/DATABASE
    [[nodiscard]] QString Url(const QString& database) const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(User())
            .arg(m_port)
            .arg(database);
    }

    // Starts the server and waits until it takes connections (pg_ctl -w).
    [[nodiscard]] bool Start() {
        if (!m_problem.isEmpty()) return false;
        const QString options =
            QStringLiteral(
                "-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off -c full_page_writes=off")
                .arg(m_port)
                .arg(SocketDir());
        m_running =
            Run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), DataDir(), QStringLiteral("-l"),
                 m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
                 QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")});
        return m_running;
    }
    // Stops it as an administrator does (fast: open transactions are rolled back and the
    // clients cut off), and waits until it is down.
    void Stop() {
        if (!m_running) return;
        m_running = !Run(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), DataDir(), QStringLiteral("-m"),
                          QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // A database of its own for one test (createdb over the trusted socket).
    [[nodiscard]] bool CreateDatabase(const QString& name) {
        return Run(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), SocketDir(), QStringLiteral("-p"),
                    QString::number(m_port), QStringLiteral("-U"), User(), name});
    }
    // What the last program said.
    [[nodiscard]] const QString& Output() const { return m_output; }

  private:
    [[nodiscard]] QString DataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    bool Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_bin + QLatin1Char('/') + program, args);
        const bool done = p.waitForFinished(120000);
        m_output = QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_bin;
    QString m_problem;
    QString m_output;
    bool m_running = false;
};

}  // namespace lyr::test
