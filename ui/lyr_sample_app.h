#pragma once

#include <QApplication>

#include "ui/framework/dialog.h"
#include "ui/framework/qt_message_box.h"

namespace lyr {

// The application object. Qt needs it constructed in main() with the command line, so it is
// not a global as on Windows; there is still exactly one.
class CLyrSampleApp : public QApplication {
  public:
    CLyrSampleApp(int& argc, char** argv);
    ~CLyrSampleApp() override;
    CLyrSampleApp(const CLyrSampleApp&) = delete;
    CLyrSampleApp& operator=(const CLyrSampleApp&) = delete;

    // Runs the main window modally; returns false so that the process ends when it closes.
    virtual bool InitInstance();
    virtual int ExitInstance();

    // InitInstance, then ExitInstance: the process's exit code.
    int Run();

    // How the desktop knows the program: its name (the class of its X11 windows, which the
    // desktop entry's StartupWMClass names), its version and its desktop file name (Wayland's
    // app id, which compositors match with the desktop entry for the task bar's icon).
    static void SetIdentity();

    // Whether a window can open: a display named (DISPLAY, WAYLAND_DISPLAY) or a platform chosen
    // (QT_QPA_PLATFORM, -platform). Asked before the application object exists: without a
    // display Qt ends the process in its constructor with a core dump.
    [[nodiscard]] static bool HasDisplay(int argc, char** argv);
    // Says on standard error, in the desktop's language, that there is no display and that
    // lyrlog logs without one; the process's exit status (2).
    [[nodiscard]] static int ReportNoDisplay(int& argc, char** argv);

  protected:
    // Runs `dlg` modally as the main window, which a termination signal ends.
    void RunMainWindow(CDialog& dlg);

  private:
    // SIGINT and SIGTERM (Ctrl-C in a terminal, the end of a session) end the main window as its
    // closing does, but also during a run and with dialogs, message boxes or menus open: those
    // are closed first, the run is stopped and the settings are saved. The handler only writes
    // to a pipe; the notifier acts on the user-interface thread.
    void InstallTerminationHandler();
    void OnTerminationRequest();

    CQtMessageBox m_messageBox;
    CDialog* m_pMainWnd = nullptr;  // the main window while it runs; not owned
};

}  // namespace lyr
