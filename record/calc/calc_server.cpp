#include "record/calc/calc_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/file_descriptor.h"
#include "record/calc/automation.h"
#include "record/calc/calc_objects.h"
#include "record/calc/calc_trace.h"
#include "record/calc/calc_uno.h"
#include "res/resource.h"
#include "res/string_table.h"

// The office process: soffice started to accept on LyrLogger's pipe (or handing the request to
// the office the user runs), the UNO connection over that pipe, and the automation server that
// answers "Excel.Application" with it. The objects the connection hands out live in
// calc_objects.cpp.

extern char** environ;

namespace lyr {

using css::uno::Reference;

namespace {

// The read end of the pipe on which the started soffice's exit status arrives.
class StartedOffice {
  public:
    explicit StartedOffice(FileDescriptor status) : m_status(std::move(status)) {}

    // The exit status once soffice has ended (128 + the signal for one killed by a signal, -1
    // when the watching shell went away without telling); nullopt while it runs after `waitMs`.
    [[nodiscard]] std::optional<int> WaitForEnd(int waitMs) {
        pollfd watched{m_status.get(), POLLIN, 0};
        if (::poll(&watched, 1, waitMs) <= 0) return std::nullopt;
        char buffer[32];
        const ssize_t n = ::read(m_status.get(), buffer, sizeof buffer);
        if (n < 0) return errno == EINTR || errno == EAGAIN ? std::nullopt : std::optional(-1);
        m_text.append(buffer, n);
        if (n > 0 && !m_text.contains('\n')) return std::nullopt;
        bool ok = false;
        const int status = m_text.trimmed().toInt(&ok);
        return ok ? status : -1;
    }

  private:
    FileDescriptor m_status;
    QByteArray m_text;
};

class CalcAutomationServer final : public IAutomationServer {
  public:
    explicit CalcAutomationServer(CalcServerOptions options) : m_options(std::move(options)) {}

    bool CLSIDFromProgID(const QString& progId, CLSID& clsid) override {
        if (!IsExcel(progId) || !Installed()) return false;
        clsid.progId = progId;
        return true;
    }

    std::shared_ptr<IDispatch> GetActiveObject(const CLSID& clsid) override {
        if (!IsExcel(clsid.progId)) return {};
        QString why;
        std::shared_ptr<IDispatch> application = Connect(&why);
        if (application) {
            qCDebug(lcCalc) << "connected to the running office on pipe" << m_options.pipeName;
        } else {
            qCDebug(lcCalc).noquote() << "no office accepts on pipe" << m_options.pipeName << why;
        }
        return application;
    }

    std::shared_ptr<IDispatch> CreateDispatch(const QString& progId) override {
        if (!IsExcel(progId) || !Installed()) return {};
        qCDebug(lcCalc) << "starting" << Soffice() << "on pipe" << m_options.pipeName;
        std::optional<StartedOffice> office = StartOffice();
        if (!office) {
            qCDebug(lcCalc) << "the office could not be started";
            return {};
        }
        // The office (ours, or the user's taking the request over) accepts within a fraction
        // of a second, or seconds on a first start of a profile.
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.startTimeoutMs);
        bool ended = false;
        QString why;
        for (;;) {
            if (std::shared_ptr<IDispatch> application = Connect(&why)) {
                qCDebug(lcCalc) << "connected to the office started";
                return application;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                qCDebug(lcCalc).noquote() << "the office started does not accept in time" << why;
                return {};
            }
            if (ended) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            const std::optional<int> status = office->WaitForEnd(100);
            if (!status) continue;
            qCDebug(lcCalc) << "the office started has ended with status" << *status;
            // A failing soffice started nothing: no office will ever accept.
            if (*status != 0) {
                throw COleDispatchException(kCalcSource,
                                            LoadString(IDS_CALC_EXITED_AT_START).arg(*status));
            }
            // Ended cleanly: it handed the request to a running office, which accepts at once.
            ended = true;
            deadline =
                std::min(deadline, now + std::chrono::milliseconds(m_options.handOffTimeoutMs));
        }
    }

    std::shared_ptr<IDispatch> CreateInstalledDispatch(const QString& progId) override {
        if (!IsExcel(progId)) return {};
        QString version = InstalledCalcVersion(m_options.installDirectory);
        if (version.isEmpty()) return {};
        return InstalledCalcApplication(std::move(version));
    }

  private:
    static bool IsExcel(const QString& progId) {
        return progId.compare(QLatin1String(kExcelProgId), Qt::CaseInsensitive) == 0;
    }

    [[nodiscard]] QString Soffice() const {
        if (!m_options.officeProgram.isEmpty()) return m_options.officeProgram;
        return m_options.installDirectory + QStringLiteral("/program/soffice");
    }

    [[nodiscard]] bool Installed() const {
        return QFileInfo(Soffice()).isExecutable() &&
               !InstalledCalcVersion(m_options.installDirectory).isEmpty();
    }

    // Runs soffice in a session of its own, its standard streams on /dev/null (its diagnostics
    // are not the user's). A small shell runs it in the background and writes its exit status
    // to a pipe when it ends; the shell that started that one ends at once and is reaped here,
    // so the office outlives the program (it is the user's now) and leaves no zombie behind.
    [[nodiscard]] std::optional<StartedOffice> StartOffice() const {
        std::vector<QByteArray> arguments{
            "sh",
            "-c",
            "( \"$0\" \"$@\" 3>&-; echo \"$?\" >&3 ) & exit 0",
            QFile::encodeName(Soffice()),
            QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext")
                .arg(m_options.pipeName)
                .toLocal8Bit(),
            "--nologo",
            "--nodefault"};
        for (const QString& extra : m_options.extraArguments)
            arguments.push_back(extra.toLocal8Bit());
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (QByteArray& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
        FileDescriptor readEnd(fds[0]);
        FileDescriptor writeEnd(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t shell = -1;
        const int spawned =
            ::posix_spawn(&shell, "/bin/sh", &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return std::nullopt;
        writeEnd.reset();
        int status = 0;
        while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
        }
        return StartedOffice(std::move(readEnd));
    }

    // `why` (when given) takes the office's reason a connection failed, in brackets, for the
    // trace; it stays empty when the office gave none.
    [[nodiscard]] std::shared_ptr<IDispatch> Connect(QString* why = nullptr) const {
        try {
            Reference<css::uno::XComponentContext> local =
                LocalUnoContext(m_options.installDirectory);
            if (!local.is()) return {};
            Reference<css::uno::XComponentContext> remote =
                ConnectUnoPipe(local, ToOUString(m_options.pipeName));
            if (!remote.is()) return {};
            return CalcApplicationOf(remote);
        } catch (const css::uno::Exception& e) {
            if (why && !e.Message.isEmpty()) *why = u'(' + ToQString(e.Message) + u')';
            return {};
        } catch (...) {
            return {};
        }
    }

    CalcServerOptions m_options;
};

}  // namespace

std::unique_ptr<IAutomationServer> CreateCalcAutomationServer(CalcServerOptions options) {
    return std::make_unique<CalcAutomationServer>(std::move(options));
}

IAutomationServer& DefaultAutomationServer() {
    static const std::unique_ptr<IAutomationServer> server = CreateCalcAutomationServer();
    return *server;
}

}  // namespace lyr
