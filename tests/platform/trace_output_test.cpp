// Where the programs' Qt messages go: standard error, one line each with the time to the
// millisecond and the category; standard output (lyrlog's readings and summary) gets none.
#include "platform/trace_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyr {
namespace {

Q_LOGGING_CATEGORY(lcTest, "lyr.test", QtInfoMsg)

// Points a standard stream's descriptor at a file while it lives.
class Redirect {
  public:
    Redirect(int fd, const QString& path) : m_fd(fd), m_saved(::dup(fd)) {
        std::fflush(nullptr);
        const int file = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, fd);
        ::close(file);
    }
    ~Redirect() {
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    int m_fd;
    int m_saved;
};

QString Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

TEST(TraceOutputTest, EveryMessageIsOneLineOnStandardErrorWithTimeAndCategory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString err = dir.filePath(QStringLiteral("err"));
    qunsetenv("QT_MESSAGE_PATTERN");  // a layout of the developer's own would hide ours
    QLoggingCategory::setFilterRules(QStringLiteral("lyr.test.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    {
        Redirect toOut(STDOUT_FILENO, out);
        Redirect toErr(STDERR_FILENO, err);
        InstallTraceOutput();
        qCDebug(lcTest) << "traced";
        qCWarning(lcTest) << "warned";
        qInstallMessageHandler(previous);
    }
    QLoggingCategory::setFilterRules({});

    EXPECT_EQ(Contents(out), QString());
    const QStringList lines = Contents(err).split(u'\n');
    ASSERT_EQ(lines.size(), 3) << Contents(err).toStdString();  // two lines, each ended
    const QString stamp = QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    EXPECT_TRUE(QRegularExpression(stamp + QStringLiteral(R"(lyr\.test: traced$)"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(stamp + QStringLiteral(R"(lyr\.test: warning: warned$)"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
}

}  // namespace
}  // namespace lyr
