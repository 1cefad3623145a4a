#pragma once

#include <QByteArray>
#include <QString>

namespace lyr {

// `bytes` as the whole of the file at `path`, for the chart and the report the Readings window
// saves; false with errno set when any step fails (the image and PDF writers keep the system's
// reason to themselves, so the window writes their bytes here).
[[nodiscard]] bool WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace lyr
