// The text log and the spreadsheet lay a record out by the same column list: for every choice of
// columns a line's fields and a row's cells hold the same texts in the same order. Both writers
// start from the placeholders the main window shows before the first reading.
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/meter_vocabulary.h"
#include "record/calc/excel_record.h"
#include "record/text_log.h"
#include "res/dlg_102.h"
#include "res/resource.h"
#include "support/recording_message_box.h"
#include "tests/record/calc/fake_excel.h"

namespace lyr {
namespace {

class RecordColumnsTest : public ::testing::Test {
  protected:
    RecordColumnsTest() {
        view.m_clock = [] { return LocalTime{2024, 3, 5, 7, 8, 9}; };
        view.m_strJudge = QStringLiteral("IN");
        view.m_strTemperature = QStringLiteral("23.5");
        view.m_settings.Separator = 2;  // TAB: no field of this test holds one
        view.m_settings.Decimal = 0;
    }

    void Choose(int bits) {
        CSettingData& s = view.m_settings;
        s.SaveDataIndex = (bits & 1) != 0;
        s.SaveDate = (bits & 2) != 0;
        s.SaveTime = (bits & 4) != 0;
        s.SaveJudge = (bits & 8) != 0;
        s.SaveTemp = (bits & 16) != 0;
    }

    // The fields of the record's line in the text log.
    QStringList TextFields(int index) {
        const QString path = dir.filePath(QStringLiteral("columns.txt"));
        QFile::remove(path);
        EXPECT_TRUE(view.OpenLogFile(path));
        EXPECT_TRUE(view.WriteTextRecord(index));
        view.CloseLogFile();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray line = f.readAll();
        EXPECT_TRUE(line.endsWith("\r\n"));
        line.chop(2);
        return QString::fromLatin1(line).split(u'\t');
    }

    // The cells of the record's row in the spreadsheet, from its first column to its width.
    QStringList SheetCells(int index) {
        excel = test::FakeExcel();
        excel.AddWorkbook();
        excel.activeCell = std::pair{1, 1};
        CExcelRecordView writer(view);
        EXPECT_TRUE(writer.m_excel.Open());
        EXPECT_TRUE(writer.WriteExcelRecord(index));
        QStringList cells;
        for (int column = 1; column <= writer.m_nExcelCellCount; ++column)
            cells << excel.Cell(1, column);
        return cells;
    }

    QTemporaryDir dir;
    test::FakeExcel excel;
    test::FakeAutomationServer server{excel};
    test::RecordingMessageBox box;
    CRecordView view;
};

TEST_F(RecordColumnsTest, BothWritersPutTheChosenColumnsInTheSameOrder) {
    // An empty value too: it is still a column, so the judgement after it keeps its place.
    for (const QString& value : {QStringLiteral("+1.2345E-03"), QString()}) {
        view.m_strValue = value;
        for (int bits = 0; bits < 32; ++bits) {
            SCOPED_TRACE(testing::Message()
                         << "choice " << bits << " value '" << value.toStdString() << "'");
            Choose(bits);
            QStringList expected;
            for (const LogColumn column : RecordColumns(view.m_settings)) {
                switch (column) {
                    case LogColumn::Index:
                        expected << QStringLiteral("1");
                        break;
                    case LogColumn::Date:
                        expected << QStringLiteral("2024-03-05");
                        break;
                    case LogColumn::Time:
                        expected << QStringLiteral("07:08:09");
                        break;
                    case LogColumn::Value:
                        expected << value;
                        break;
                    case LogColumn::Judge:
                        expected << QStringLiteral("IN");
                        break;
                    case LogColumn::Temperature:
                        expected << QStringLiteral("23.5");
                        break;
                }
            }
            EXPECT_EQ(TextFields(0), expected);
            EXPECT_EQ(SheetCells(0), expected);
        }
    }
}

TEST_F(RecordColumnsTest, SettingsChooseTheColumnsByTheirOwnFlags) {
    const struct {
        int bits;  // index 1, date 2, time 4, judge 8, temperature 16
        std::vector<LogColumn> columns;
    } cases[] = {
        {0, {LogColumn::Value}},
        {1 | 8, {LogColumn::Index, LogColumn::Value, LogColumn::Judge}},
        {2 | 16, {LogColumn::Date, LogColumn::Value, LogColumn::Temperature}},
        {4, {LogColumn::Time, LogColumn::Value}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        Choose(c.bits);
        const LogColumns columns = RecordColumns(view.m_settings);
        EXPECT_EQ(std::vector<LogColumn>(columns.begin(), columns.end()), c.columns);
    }
}

TEST(RecordPlaceholdersTest, TheWritersAndTheMainWindowTemplateStartFromTheSameTexts) {
    const CRecordView view;
    EXPECT_EQ(view.m_strValue, QLatin1String(kNoValueText));
    EXPECT_EQ(view.m_strJudge, QLatin1String(kNoJudgeText));

    // res/ may include nothing below it, so the template keeps its own copy of the texts.
    int found = 0;
    for (const res::DialogControl& control : res::DialogTemplate102().controls) {
        if (control.id == IDC_STATIC_VALUE) {
            EXPECT_STREQ(control.text, kNoValueText);
            ++found;
        } else if (control.id == IDC_STATIC_JUDGE) {
            EXPECT_STREQ(control.text, kNoJudgeText);
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST(RecordPlaceholdersTest, AReplyWithoutJudgementIsShownWithTheMissingJudgement) {
    CRecordView view;
    view.ShowReadingText(QStringLiteral("+1.0E-03"));
    EXPECT_EQ(view.m_strValue, "+1.0E-03");
    EXPECT_EQ(view.m_strJudge, QLatin1String(kJudgeMissingText));
    EXPECT_EQ(JudgementOf(view.m_strJudge), Judgement::None);
}

}  // namespace
}  // namespace lyr
