// The setting table drives Load and Save: every row goes to its own key and field, and back.
#include "record/setting_table.h"

#include <variant>

#include <QStringList>

#include <gtest/gtest.h>

#include "support/recording_message_box.h"
#include "support/settings_file_fixture.h"

namespace lyr {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The row's field of `s` as the file would hold it.
QString FieldText(const CSettingData& s, const SettingRow& row) {
    return std::visit(Overloaded{
                          [&s](QString CSettingData::*text) { return s.*text; },
                          [&s](int CSettingData::*number) { return QString::number(s.*number); },
                          [&s](bool CSettingData::*flag) { return QString::number(s.*flag); },
                      },
                      row.field);
}

// What Load takes for a missing key.
QString DefaultText(const SettingRow& row) {
    return std::visit(
        Overloaded{
            [&row](QString CSettingData::*) {
                return row.defaultText != nullptr ? QString::fromLatin1(row.defaultText)
                                                  : DefaultLogDirectory();
            },
            [&row](int CSettingData::*) { return QString::number(row.defaultNumber); },
            [&row](bool CSettingData::*) { return QString::number(row.defaultNumber != 0); },
        },
        row.field);
}

// Sets the row's field of `s` to a value that is neither its default nor what Load makes of a
// missing key, and one Load keeps (a text row with choices gets another choice).
void SetOtherValue(CSettingData& s, const SettingRow& row) {
    std::visit(Overloaded{
                   [&](QString CSettingData::*text) {
                       s.*text = row.choices.empty()
                                     ? QStringLiteral("/other/") + QLatin1String(row.key)
                                     : QString::fromLatin1(row.choices.back());
                   },
                   [&](int CSettingData::*number) { s.*number = row.defaultNumber - 12345; },
                   [&](bool CSettingData::*flag) { s.*flag = row.defaultNumber == 0; },
               },
               row.field);
}

using SettingTableTest = test::SettingsRecordTest;

TEST_F(SettingTableTest, EveryFieldHasOneRowAndEveryKeyOneField) {
    QStringList keys;
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(FindSettingRow(row.field), &row) << "two rows keep the same field";
        EXPECT_FALSE(keys.contains(QLatin1String(row.key), Qt::CaseInsensitive));
        keys.append(QLatin1String(row.key));
        if (!row.choices.empty()) {
            ASSERT_NE(row.defaultText, nullptr);
            EXPECT_TRUE(IsSettingChoice(row, QLatin1String(row.defaultText)))
                << "the default must be one of the choices";
        }
    }
}

TEST_F(SettingTableTest, AMissingFileGivesEachRowsDefault) {
    const CSettingData loaded = Loaded();
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(FieldText(loaded, row), DefaultText(row));
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

// Each row alone takes another value: it must come back in its own field, and the others as
// they were, so that two rows sharing a key or a field show up.
TEST_F(SettingTableTest, EachRowAloneReadsBackWhatWasSavedAndNoOtherRowChanges) {
    for (const SettingRow& changed : SettingRows()) {
        SCOPED_TRACE(changed.key);
        QFile::remove(FilePath());
        CSettingData saved = Loaded();
        SetOtherValue(saved, changed);
        ASSERT_NE(FieldText(saved, changed), DefaultText(changed));
        ASSERT_TRUE(saved.Save());

        const CSettingData loaded = Loaded();
        for (const SettingRow& row : SettingRows()) {
            SCOPED_TRACE(row.key);
            EXPECT_EQ(FieldText(loaded, row), FieldText(saved, row));
        }
    }
    EXPECT_TRUE(box.shown.isEmpty());
}

// A new file holds the rows in the table's order, each section's keys together, a key's value
// as the field holds it.
TEST_F(SettingTableTest, ANewFileHoldsTheRowsInTheTablesOrder) {
    CSettingData settings = Loaded();
    ASSERT_TRUE(settings.Save());
    QStringList expected;
    QString section;
    for (const SettingRow& row : SettingRows()) {
        if (section != QLatin1String(row.section)) {
            section = QLatin1String(row.section);
            expected.append(u'[' + section + u']');
        }
        expected.append(QLatin1String(row.key) + u'=' + FieldText(settings, row));
    }
    EXPECT_EQ(QString::fromUtf8(ReadFile()).split(u'\n', Qt::SkipEmptyParts), expected);
    // The five sections of the record, each once.
    EXPECT_EQ(expected.filter(QStringLiteral("[")),
              (QStringList{"[COMM]", "[SAVE]", "[FILTER]", "[FILE_TYPE]", "[LOG_TYPE]"}));
}

}  // namespace
}  // namespace lyr
