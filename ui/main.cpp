/*
 * Installs trace output, then runs the application, or reports and exits when no display is found.
 */
#include "platform/trace_output.h"
#include "ui/lyr_sample_app.h"

int main(int argc, char** argv) {
    lyr::InstallTraceOutput();
    // Without a display no application object is made; ReportNoDisplay supplies the exit code.
    if (!lyr::CLyrSampleApp::HasDisplay(argc, argv))
        return lyr::CLyrSampleApp::ReportNoDisplay(argc, argv);
    lyr::CLyrSampleApp app(argc, argv);
    return app.Run();
}
