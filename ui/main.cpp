#include "platform/trace_output.h"
#include "ui/lyr_sample_app.h"

int main(int argc, char** argv) {
    lyr::InstallTraceOutput();
    lyr::CLyrSampleApp app(argc, argv);
    return app.Run();
}
