#include "ui/lyr_sample_app.h"

#include <signal.h>

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QLocale>

#include "platform/termination_signals.h"
#include "res/catalogues.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "res/version.h"
#include "ui/framework/dialog.h"
#include "ui/main_window/main_window.h"

namespace lyr {

CLyrSampleApp::CLyrSampleApp(int& argc, char** argv) : QApplication(argc, argv) {
    SetIdentity();
    // The windows speak the desktop's language; the log and the settings file do not.
    InstallTranslations(QLocale::system());
    setWindowIcon(ProgramIcon());
    SetMessageBox(&m_messageBox);
    InstallTerminationHandler();
}

void CLyrSampleApp::SetIdentity() {
    setApplicationName(QString::fromUtf8(res::kProductName));
    setApplicationVersion(QString::fromUtf8(res::kVersionText));
    setDesktopFileName(QString::fromUtf8(res::kDesktopFileName));
}

bool CLyrSampleApp::HasDisplay(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable)) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

int CLyrSampleApp::ReportNoDisplay(int& argc, char** argv) {
    const QCoreApplication app(argc, argv);
    (void)InstallTranslations(QLocale::system());
    const QByteArray text =
        (QStringLiteral("lyrlogger: ") + LoadString(IDS_NO_DISPLAY) + u'\n').toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
    RemoveTranslations();
    return 2;
}

void CLyrSampleApp::InstallTerminationHandler() {
    InstallTerminationSignals(this, TerminationSignals::InterruptAndTerminate,
                              [this] { OnTerminationRequest(); });
    // The office is reached over a pipe: when the user's office dies mid-run, the next write
    // to the bridge must fail as an error the spreadsheet link reports, not end LyrLogger.
    ::signal(SIGPIPE, SIG_IGN);
    // A file size limit (ulimit -f) must be a write that fails (EFBIG: the outbox is full, the
    // log reports a failed save), not the end of LyrLogger.
    ::signal(SIGXFSZ, SIG_IGN);
}

void CLyrSampleApp::OnTerminationRequest() {
    // Every dialog, message box and menu runs a modal loop of its own inside the main window's;
    // the main window's DoModal returns only once all of them have ended. Each one ends as if
    // cancelled, and none opens afterwards (a message that its caller shows next, "Failed to
    // save settings." at the end): nobody is left to answer them.
    SetEndingSession();
    for (int i = 0; i < 16 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == m_pMainWnd || !w->isVisible()) continue;
        if (auto* dlg = dynamic_cast<CDialog*>(w))
            dlg->EndDialog(IDCANCEL);
        else if (auto* other = qobject_cast<QDialog*>(w))
            other->done(QDialog::Rejected);
    }
    // DoModal's teardown (DestroyWindow) stops a run and saves the settings.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->EndDialog(IDCANCEL);
    else
        quit();
}

CLyrSampleApp::~CLyrSampleApp() { SetMessageBox(nullptr); }

bool CLyrSampleApp::InitInstance() {
    CLyrSampleDlg dlg;
    RunMainWindow(dlg);
    return false;
}

void CLyrSampleApp::RunMainWindow(CDialog& dlg) {
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
}

int CLyrSampleApp::ExitInstance() { return 0; }

int CLyrSampleApp::Run() {
    if (!InitInstance()) return ExitInstance();
    return exec();
}

}  // namespace lyr
