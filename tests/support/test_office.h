#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "record/calc/calc_server.h"
#include "record/calc/calc_uno.h"

extern char** environ;

namespace lyr::test {

// An X server of the test's own for the office windows. Xvfb picks a free display itself
// (-displayfd), so tests running side by side never share or race for one. -noreset: by
// default the server resets whenever its last client leaves, and an office starting at that
// moment (its first probe connection has just closed) has its next connection reset and quits
// with "Can't open display".
class XServer {
  public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"),
                        const_cast<char*>("1"),         const_cast<char*>("-screen"),
                        const_cast<char*>("0"),         const_cast<char*>("1280x1024x24"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                        const_cast<char*>("-noreset"),  nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        QByteArray number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.append(c);
        close(fds[0]);
        if (!number.isEmpty()) {
            display = QStringLiteral(":") + QString::fromLatin1(number);
            qputenv("DISPLAY", display.toLatin1());
            qunsetenv("XAUTHORITY");
        }
    }
    ~XServer() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display;  // empty when no server could be started

  private:
    pid_t m_pid = -1;
};

// A LibreOffice of the test's own: a profile in a temporary folder (made once per test program,
// since a first start on a new profile takes seconds), pipe names of this process, and the
// ending of exactly the office processes that run on that profile.
//
// While a TestOffice lives, the offices it or the link starts keep their temporary files
// (TMPDIR) in a folder of its own, removed with it. Their pipes' sockets are always made in
// /tmp; an office ended through UNO removes them, a killed one leaves them behind.
class TestOffice {
  public:
    TestOffice() {
        // As in the program: a reference released over the bridge of an office that has just
        // ended writes to a closed pipe, which must fail the write and not end the test.
        ::signal(SIGPIPE, SIG_IGN);
        (void)Profile();  // made where temporary folders go for the whole program
        const QString tag = QString::number(getpid());
        linkPipe = QStringLiteral("lyrtest_link_") + tag;
        userPipe = QStringLiteral("lyrtest_user_") + tag;
        m_savedTmpDir = qgetenv("TMPDIR");
        m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        if (m_tmp.isValid()) {
            qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        }
    }
    ~TestOffice() {
        Stop();
        if (m_hadTmpDir) {
            qputenv("TMPDIR", m_savedTmpDir);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    TestOffice(const TestOffice&) = delete;
    TestOffice& operator=(const TestOffice&) = delete;

    // The arguments that put an office on the test profile; no recovery dialog after a kill.
    [[nodiscard]] QStringList ProfileArguments() const {
        return {QStringLiteral("-env:UserInstallation=file://") + Profile(),
                QStringLiteral("--norestore")};
    }

    [[nodiscard]] CalcServerOptions LinkOptions() const {
        CalcServerOptions options;
        options.pipeName = linkPipe;
        options.extraArguments = ProfileArguments();
        options.startTimeoutMs = 120000;
        return options;
    }

    // Starts the office "the user runs": on the test profile, accepting on the test's own pipe
    // only, so the link has to ask it to accept on the link's pipe.
    [[nodiscard]] css::uno::Reference<css::uno::XComponentContext> StartUserOffice() {
        QProcess office;
        office.setProgram(QString::fromLatin1(kLibreOfficeDirectory) +
                          QStringLiteral("/program/soffice"));
        office.setArguments(
            QStringList{QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext")
                            .arg(userPipe),
                        QStringLiteral("--nologo"), QStringLiteral("--nodefault")} +
            ProfileArguments());
        office.setStandardInputFile(QProcess::nullDevice());
        office.setStandardOutputFile(QProcess::nullDevice());
        office.setStandardErrorFile(QProcess::nullDevice());
        if (!office.startDetached()) return {};
        return Connect(userPipe);
    }

    // The office's context on `pipe`, waiting up to two minutes for it to accept.
    [[nodiscard]] static css::uno::Reference<css::uno::XComponentContext> Connect(
        const QString& pipe) {
        auto local = LocalUnoContext(QString::fromLatin1(kLibreOfficeDirectory));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto remote = ConnectUnoPipe(local, ToOUString(pipe)); remote.is()) return remote;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // Pids of the office processes on the test profile (oosplash and soffice.bin).
    [[nodiscard]] QList<pid_t> OfficePids() const {
        QList<pid_t> pids;
        const QByteArray profile = Profile().toUtf8();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const pid_t pid = entry.toInt(&ok);
            if (!ok || pid == getpid()) continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(profile)) {
                pids.append(pid);
            }
        }
        return pids;
    }

    // Ends the offices on the test profile as a user quitting them would, so that they remove
    // their pipes' sockets and temporary folders: through UNO (their documents closed without
    // asking first), then SIGTERM, and SIGKILL for any still there after a while. Then removes
    // the sockets of the test's pipe names an office killed earlier left behind.
    void Stop() {
        if (!OfficePids().isEmpty()) {
            // In a thread of its own: a call the office never answers returns once it is killed.
            std::thread terminator([this] {
                for (const QString& pipe : {linkPipe, userPipe}) Terminate(pipe);
            });
            if (!WaitUntilGone(std::chrono::seconds(20))) {
                for (pid_t pid : OfficePids()) ::kill(pid, SIGTERM);
                (void)WaitUntilGone(std::chrono::seconds(10));
            }
            Kill();
            terminator.join();
        }
        for (const QString& pipe : {linkPipe, userPipe}) {
            QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(pipe));
        }
    }

    // Kills the offices on the test profile and waits until they are gone: an office lost as
    // when it crashes or is killed.
    void Kill() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (QList<pid_t> pids = OfficePids(); !pids.isEmpty(); pids = OfficePids()) {
            for (pid_t pid : pids) ::kill(pid, SIGKILL);
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A killed office leaves its pipe's socket file behind, in this object's folder.
    }

    // Closes the documents of the office on `pipe` without saving and terminates it; nothing
    // when no office accepts there.
    static void Terminate(const QString& pipe) {
        try {
            auto local = LocalUnoContext(QString::fromLatin1(kLibreOfficeDirectory));
            auto context = ConnectUnoPipe(local, ToOUString(pipe));
            if (!context.is()) return;
            auto desktop = css::frame::Desktop::create(context);
            auto components = desktop->getComponents()->createEnumeration();
            while (components->hasMoreElements()) {
                css::uno::Reference<css::util::XCloseable> document(components->nextElement(),
                                                                    css::uno::UNO_QUERY);
                try {
                    if (document.is()) document->close(true);
                } catch (const css::uno::Exception&) {
                }
            }
            desktop->terminate();
        } catch (const css::uno::Exception&) {
            // The office went away during the call: it is ending.
        }
    }

    [[nodiscard]] bool WaitUntilGone(std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!OfficePids().isEmpty()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    static QString Profile() {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lyr-calc-test-XXXXXX"));
        return dir.path();
    }

    QString linkPipe;
    QString userPipe;

  private:
    QTemporaryDir m_tmp{QDir::tempPath() + QStringLiteral("/lyr-office-tmp-XXXXXX")};
    QByteArray m_savedTmpDir;
    bool m_hadTmpDir = false;
};

// The link's automation server for the office of a TestOffice, installed as the one the windows
// and the links use until this object goes.
class TestOfficeServer {
  public:
    explicit TestOfficeServer(const TestOffice& office)
        : m_server(CreateCalcAutomationServer(office.LinkOptions())) {
        if (m_server) SetAutomationServer(m_server.get());
    }
    ~TestOfficeServer() {
        if (m_server) SetAutomationServer(nullptr);
    }
    TestOfficeServer(const TestOfficeServer&) = delete;
    TestOfficeServer& operator=(const TestOfficeServer&) = delete;

    // False when this build has no Calc connection.
    [[nodiscard]] bool Installed() const { return m_server != nullptr; }

  private:
    std::unique_ptr<IAutomationServer> m_server;
};

// ---- reading what a run wrote, through the office's own interfaces (not the link's) ----------

// The Calc documents open in the office of `ctx`, in the desktop's order.
[[nodiscard]] inline std::vector<css::uno::Reference<css::frame::XModel>> SpreadsheetDocuments(
    const css::uno::Reference<css::uno::XComponentContext>& ctx) {
    std::vector<css::uno::Reference<css::frame::XModel>> documents;
    auto components = css::frame::Desktop::create(ctx)->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        css::uno::Reference<css::lang::XServiceInfo> info(components->nextElement(),
                                                          css::uno::UNO_QUERY);
        if (info.is() && info->supportsService("com.sun.star.sheet.SpreadsheetDocument")) {
            documents.emplace_back(info, css::uno::UNO_QUERY_THROW);
        }
    }
    return documents;
}

// The window's view of a Calc document: its active sheet and selection.
[[nodiscard]] inline css::uno::Reference<css::sheet::XSpreadsheetView> SheetView(
    const css::uno::Reference<css::frame::XModel>& document) {
    return css::uno::Reference<css::sheet::XSpreadsheetView>(document->getCurrentController(),
                                                             css::uno::UNO_QUERY_THROW);
}

// The active sheet of the office's first Calc document, where a run starts writing; empty when
// no Calc document is open.
[[nodiscard]] inline css::uno::Reference<css::sheet::XSpreadsheet> ActiveSheet(
    const css::uno::Reference<css::uno::XComponentContext>& ctx) {
    const auto documents = SpreadsheetDocuments(ctx);
    if (documents.empty()) return {};
    return SheetView(documents.front())->getActiveSheet();
}

// One cell of `sheet` by its name ("B3").
[[nodiscard]] inline css::uno::Reference<css::table::XCell> Cell(
    const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, const char* name) {
    return css::uno::Reference<css::table::XCellRange>(sheet, css::uno::UNO_QUERY_THROW)
        ->getCellRangeByName(OUString::createFromAscii(name))
        ->getCellByPosition(0, 0);
}

// One cell of `sheet` by its position, both counted from 0.
[[nodiscard]] inline css::uno::Reference<css::table::XCell> Cell(
    const css::uno::Reference<css::sheet::XSpreadsheet>& sheet, int column, int row) {
    return css::uno::Reference<css::table::XCellRange>(sheet, css::uno::UNO_QUERY_THROW)
        ->getCellByPosition(column, row);
}

// The text a cell shows; empty for an empty cell.
[[nodiscard]] inline QString CellText(const css::uno::Reference<css::table::XCell>& cell) {
    return ToQString(
        css::uno::Reference<css::text::XTextRange>(cell, css::uno::UNO_QUERY_THROW)->getString());
}

[[nodiscard]] inline QString CellText(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                                      const char* name) {
    return CellText(Cell(sheet, name));
}

}  // namespace lyr::test
