#include "platform/trace_output.h"

#include <unistd.h>

#include <cerrno>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace lyr {

namespace {

void WriteToStandardError(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
    line.append('\n');
    // One write per line: the lines of the window's thread and the measurement thread never run
    // into each other.
    const char* p = line.constData();
    auto left = static_cast<std::size_t>(line.size());
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nowhere to tell it
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void InstallTraceOutput() {
    qSetMessagePattern(QString::fromLatin1(TraceMessagePattern));
    qInstallMessageHandler(WriteToStandardError);
}

}  // namespace lyr
