// The main window in a process of its own, as lyrlogger runs it, with what an operator would do
// scripted on the command line, so tests can kill it, or run two of them on one port:
//
//   reliability_window_driver <settings file> [--start] [--run-ms N]
//   reliability_window_driver <settings file> --program [--start | --open WHAT]
//
// --start presses Start once the window is up; --run-ms presses Stop N ms after that and ends
// the program as closing the window does (settings saved). Without --run-ms it runs until
// killed. Every message box is answered with OK at once and printed as "BOX <text>"; the run
// state is printed as "STATE running" / "STATE idle" whenever it changes.
//
// --program runs the window as lyrlogger does, modally under the application object with its
// termination handler and its real message boxes, and ends only by a signal. --open opens, once
// the window is up, one of: "comm" (Communication Settings), "settings" (Capture Settings),
// "prompt" (the interval box holds text that is no number, then Start: "Please enter a
// number."), "menu" (the context menu). Each modal window or box that opens is printed as
// "MODAL <title or text>", an open menu as "POPUP".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "platform/message_box.h"
#include "res/resource.h"
#include "ui/lyr_sample_app.h"
#include "ui/main_window/main_window.h"

namespace {

class PrintingMessageBox final : public lyr::IMessageBox {
  public:
    int Show(const QString& text, unsigned /*type*/) override {
        std::printf("BOX %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        return lyr::IDOK;
    }
};

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void PrintState(bool running) { Print(running ? "STATE running" : "STATE idle"); }

// Prints the run state, the modal window or box on top and an open menu whenever they change.
class Watch {
  public:
    explicit Watch(lyr::CLyrSampleDlg& dlg) : m_dlg(dlg) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(20);
    }
    void SetRunning(bool running) { m_running = running; }

  private:
    void Look() {
        const bool now = m_dlg.Run().Active();
        if (now != m_running) PrintState(m_running = now);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == &m_dlg) modal = nullptr;
        if (modal != m_modal && modal != nullptr) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            Print("MODAL " + (box != nullptr ? box->text() : modal->windowTitle()));
        }
        m_modal = modal;
        QWidget* popup = QApplication::activePopupWidget();
        if (popup != nullptr && popup != m_popup) Print("POPUP");
        m_popup = popup;
    }

    lyr::CLyrSampleDlg& m_dlg;
    QTimer m_timer;
    bool m_running = false;
    QWidget* m_modal = nullptr;
    QWidget* m_popup = nullptr;
};

// lyrlogger's application object with the window on the given settings file and a script.
class DriverApp final : public lyr::CLyrSampleApp {
  public:
    DriverApp(int& argc, char** argv, QString settings,
              std::function<void(lyr::CLyrSampleDlg&)> script)
        : lyr::CLyrSampleApp(argc, argv),
          m_settings(std::move(settings)),
          m_script(std::move(script)) {}

    bool InitInstance() override {
        lyr::CLyrSampleDlg dlg(m_settings);
        Watch watch(dlg);
        // Runs in the window's modal loop, once the window is up.
        QTimer::singleShot(0, [&] {
            Print("READY");
            m_script(dlg);
        });
        RunMainWindow(dlg);
        return false;
    }

  private:
    QString m_settings;
    std::function<void(lyr::CLyrSampleDlg&)> m_script;
};

int RunAsProgram(int argc, char** argv, const QString& settings, bool start, const char* open) {
    const QString what = QString::fromLatin1(open != nullptr ? open : "");
    int result = 0;
    {
        DriverApp app(argc, argv, settings, [start, what](lyr::CLyrSampleDlg& dlg) {
            if (start) dlg.OnBnClickedStart();
            if (what == "comm") {
                dlg.FindMenuItem(lyr::ID_MENU_COMM_TEST)->trigger();
            } else if (what == "settings") {
                dlg.FindMenuItem(lyr::ID_MENU_SETTINGS)->trigger();
            } else if (what == "prompt") {
                dlg.GetEdit(lyr::IDC_EDIT_INTERVAL)->setText(QStringLiteral("abc"));
                dlg.OnBnClickedStart();
            } else if (what == "menu") {
                const QPoint at(20, 20);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
                QApplication::sendEvent(&dlg, &event);
            }
        });
        result = app.Run();
    }
    Print("EXIT");
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const QString settings = QString::fromLocal8Bit(argv[1]);
    bool start = false;
    bool program = false;
    const char* open = nullptr;
    int runMs = -1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--start") == 0) start = true;
        if (std::strcmp(argv[i], "--program") == 0) program = true;
        if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) open = argv[++i];
        if (std::strcmp(argv[i], "--run-ms") == 0 && i + 1 < argc) runMs = std::atoi(argv[++i]);
    }
    if (program) return RunAsProgram(argc, argv, settings, start, open);

    QApplication app(argc, argv);
    PrintingMessageBox box;
    lyr::SetMessageBox(&box);
    int result = 0;
    {
        lyr::CLyrSampleDlg dlg(settings);
        if (!dlg.Create()) return 3;
        Print("READY");
        Watch watch(dlg);

        if (start) {
            QTimer::singleShot(0, [&] {
                dlg.OnBnClickedStart();
                const bool running = dlg.Run().Active();
                watch.SetRunning(running);
                PrintState(running);
                if (runMs < 0) return;
                QTimer::singleShot(runMs, [&] {
                    dlg.OnBnClickedStop();
                    dlg.DestroyWindow();  // waits for the thread, saves the settings
                    watch.SetRunning(false);
                    PrintState(false);
                    app.quit();
                });
            });
        }
        result = app.exec();
    }
    lyr::SetMessageBox(nullptr);
    Print("EXIT");
    return result;
}
