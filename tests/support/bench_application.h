#pragma once

#include <cstdio>

#include <QApplication>
#include <QtGlobal>

#include "support/recording_message_box.h"

namespace lyr::test {

// A window benchmark's application: on the offscreen platform unless the caller chose one, and
// every message box printed to stderr and answered at once, so that a run never waits for a
// click.
class BenchApplication {
  public:
    BenchApplication(int& argc, char** argv) : app(argc, argv) { box.echo = stderr; }

  private:
    static bool ChooseOffscreenPlatform() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    // Made before `app`: the platform is chosen when the application is made.
    [[maybe_unused]] bool m_platformChosen = ChooseOffscreenPlatform();

  public:
    QApplication app;
    RecordingMessageBox box;
};

}  // namespace lyr::test
