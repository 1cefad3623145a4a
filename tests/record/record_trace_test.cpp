// The text log's trace: its opening, closing and the lines it could not write, with the
// system's reason; never a reading, and nothing at all while the trace is off.
#include "record/record_trace.h"

#include <string>
#include <vector>

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "record/text_log.h"

namespace lyr {
namespace {

std::vector<std::string> g_messages;  // of lyr.record, "category: text"; this thread's only

void Collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QByteArray(context.category) == "lyr.record")
        g_messages.push_back(std::string(context.category) + ": " + text.toStdString());
}

// Opens a log where none can be, then one that can, writes a line, fails one, closes.
std::vector<std::string> TraceOfARun(const QTemporaryDir& dir, bool traceOn) {
    g_messages.clear();
    QLoggingCategory::setFilterRules(traceOn ? QStringLiteral("lyr.*.debug=true") : QString());
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    CRecordView view;
    view.m_settings.SaveDataIndex = true;
    EXPECT_FALSE(view.OpenLogFile(dir.filePath(QStringLiteral("missing/run.csv"))));
    const QString path =
        dir.filePath(traceOn ? QStringLiteral("on.csv") : QStringLiteral("off.csv"));
    EXPECT_TRUE(view.OpenLogFile(path));
    view.m_strValue = QStringLiteral("1.2345E-03");
    EXPECT_TRUE(view.WriteTextRecord(0));
    view.m_strValue = QStringLiteral("1.2345\u03a9");  // no byte for it: the line fails
    EXPECT_FALSE(view.WriteTextRecord(1));
    view.CloseLogFile();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    return g_messages;
}

TEST(RecordTraceTest, TellsOpeningClosingAndFailedLinesWithTheReasonButNoReading) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> messages = TraceOfARun(dir, true);
    const QString path = dir.filePath(QStringLiteral("on.csv"));
    const auto text = [](const QString& s) { return s.toStdString(); };
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  text(QStringLiteral("lyr.record: cannot open \"%1\" for appending: %2")
                           .arg(dir.filePath(QStringLiteral("missing/run.csv")),
                                qt_error_string(ENOENT))),
                  text(QStringLiteral("lyr.record: opened \"%1\" for appending").arg(path)),
                  "lyr.record: line 2 not written: " + text(qt_error_string(EILSEQ)),
                  text(QStringLiteral("lyr.record: closed \"%1\"").arg(path)),
              }));
    for (const std::string& message : messages)
        EXPECT_EQ(message.find("1.2345"), std::string::npos) << message;
}

TEST(RecordTraceTest, OffItTellsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(TraceOfARun(dir, false), std::vector<std::string>());
}

}  // namespace
}  // namespace lyr
