#pragma once

#include <memory>

#include <QString>

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "record/calc/dispatch.h"

// The UNO object model behind the dispatch layer: Calc's application, workbooks, worksheets and
// ranges as the automation objects the writer drives, and the office's exceptions turned into
// the dispatch convention. How the office is started and reached is calc_server.cpp's concern.

namespace lyr {

// The source of every error Calc reports through the link.
inline const QString kCalcSource = QStringLiteral("LibreOffice Calc");

// The application object ("Excel.Application") of the office whose component context is
// `remote`. Throws the office's exceptions when its desktop cannot be had.
[[nodiscard]] std::shared_ptr<IDispatch> CalcApplicationOf(
    const css::uno::Reference<css::uno::XComponentContext>& remote);

// The application object of the installation: answers its Version without an office.
[[nodiscard]] std::shared_ptr<IDispatch> InstalledCalcApplication(QString version);

}  // namespace lyr
