#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "record/calc/calc_version.h"
#include "record/calc/dispatch.h"

namespace lyr {

// How LyrLogger reaches LibreOffice Calc.
struct CalcServerOptions {
    // The pipe LyrLogger's office accepts on; per user, so that two users' programs never meet.
    QString pipeName = DefaultCalcPipeName();
    QString installDirectory = QString::fromLatin1(kLibreOfficeDirectory);
    // Added to the soffice command line (tests give a profile of their own here).
    QStringList extraArguments;
    // How long a start may take until the office accepts; a first start on a new profile takes
    // seconds.
    int startTimeoutMs = 60000;
    // The program started for an office; empty means installDirectory's program/soffice.
    QString officeProgram;
    // How long to go on connecting after the started soffice ended with status 0: it handed the
    // request to the office the user runs, which accepts within a fraction of a second.
    int handOffTimeoutMs = 10000;

    [[nodiscard]] static QString DefaultCalcPipeName();
};

// The automation server carried out by LibreOffice Calc through UNO, for "Excel.Application".
// GetActiveObject connects to an office accepting on the pipe; CreateDispatch runs
// `soffice --accept=pipe,...`, which hands the request to the office the user already runs or
// starts one, and connects within the time-out; a soffice that ends with a failure status fails
// it at once with a dispatch exception telling so. CreateInstalledDispatch answers the installed
// version only. Null when this build has no Calc connection.
[[nodiscard]] std::unique_ptr<IAutomationServer> CreateCalcAutomationServer(
    CalcServerOptions options = {});

// The office's own message without the source location Calc appends to its exceptions ("... at
// ./sc/source/ui/unoobj/cellsuno.cxx:4735"); empty when the location was all it said.
[[nodiscard]] QString PlainCalcMessage(const QString& message);

}  // namespace lyr
