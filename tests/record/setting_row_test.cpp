// The row form every section of the settings file declares its keys with: how each type of
// value is read and written, what a hostile value reads as, and what a refused key stops.
#include "record/setting_row.h"

#include <variant>

#include <gtest/gtest.h>

#include "support/settings_file_fixture.h"

namespace lyr {
namespace {

struct Inner {
    QString Name;
};

// One field of each kind a section may keep.
struct Sample {
    QString Word;
    QString Folder;
    int Clamped = 0;
    int Bounded = 0;
    bool Flag = false;
    std::optional<double> Limit;
    Inner Nested;
};

constexpr const char* kWords[] = {"csv", "dat"};

QString FolderDefault() { return QStringLiteral("/run/folder"); }

using Field = std::variant<QString Sample::*, int Sample::*, bool Sample::*,
                           std::optional<double> Sample::*, NestedField<Sample, Inner, QString>>;
using Row = SettingRowOf<Sample, Field>;

constexpr Row kRows[] = {
    {.section = "A",
     .key = "Word",
     .field = &Sample::Word,
     .defaultText = "csv",
     .choices = kWords},
    {.section = "A", .key = "Folder", .field = &Sample::Folder, .defaultTextOf = FolderDefault},
    {.section = "A",
     .key = "Clamped",
     .field = &Sample::Clamped,
     .defaultNumber = 7,
     .range = {.min = 0, .max = 200, .clampOnLoad = true}},
    {.section = "A", .key = "Bounded", .field = &Sample::Bounded, .range = {.min = 1, .max = 10}},
    {.section = "B", .key = "Flag", .field = &Sample::Flag, .defaultNumber = 1},
    {.section = "B", .key = "Limit", .field = &Sample::Limit},
    {.section = "B",
     .key = "Name",
     .field = NestedField<Sample, Inner, QString>{&Sample::Nested, &Inner::Name}},
};

class SettingRowTest : public test::SettingsFileTest {
  protected:
    Sample Loaded() const {
        CIniProfile profile(FilePath());
        Sample s;
        LoadSettingRows(profile, kRows, s);
        return s;
    }
};

TEST_F(SettingRowTest, AMissingFileGivesEveryRowsDefault) {
    const Sample s = Loaded();
    EXPECT_EQ(s.Word, "csv");
    EXPECT_EQ(s.Folder, "/run/folder");
    EXPECT_EQ(s.Clamped, 7);
    EXPECT_EQ(s.Bounded, 0);
    EXPECT_TRUE(s.Flag);
    EXPECT_FALSE(s.Limit.has_value());
    EXPECT_TRUE(s.Nested.Name.isEmpty());
}

// Each type in the file's own notation, the keys in the table's order, each section once.
TEST_F(SettingRowTest, SavesEveryRowInTheTablesOrderAndReadsItBack) {
    Sample saved;
    saved.Word = "dat";
    saved.Folder = "/data/logs";
    saved.Clamped = -3;  // written as it is: only a read brings it into the range
    saved.Bounded = 12;
    saved.Flag = false;
    saved.Limit = -1.5e-3;
    saved.Nested.Name = "FTDI_A10K";
    CIniProfile profile(FilePath());
    ASSERT_TRUE(SaveSettingRows(profile, kRows, saved));
    EXPECT_EQ(ReadFile(),
              "[A]\nWord=dat\nFolder=/data/logs\nClamped=-3\nBounded=12\n"
              "[B]\nFlag=0\nLimit=-0.0015\nName=FTDI_A10K\n");

    const Sample back = Loaded();
    EXPECT_EQ(back.Word, saved.Word);
    EXPECT_EQ(back.Folder, saved.Folder);
    EXPECT_EQ(back.Clamped, 0);
    EXPECT_EQ(back.Bounded, 12) << "a range that is not clamped on load leaves the number";
    EXPECT_EQ(back.Flag, saved.Flag);
    EXPECT_EQ(back.Limit, saved.Limit);
    EXPECT_EQ(back.Nested.Name, saved.Nested.Name);
}

struct HostileCase {
    const char* file;
    int clamped;
    std::optional<double> limit;
    const char* word;
    bool flag;
};

class SettingRowHostileTest : public SettingRowTest,
                              public ::testing::WithParamInterface<HostileCase> {};

TEST_P(SettingRowHostileTest, ReadsAHostileValueAsItsRowSays) {
    const HostileCase& c = GetParam();
    WriteFile(c.file);
    const Sample s = Loaded();
    EXPECT_EQ(s.Clamped, c.clamped);
    EXPECT_EQ(s.Limit, c.limit);
    EXPECT_EQ(s.Word, c.word);
    EXPECT_EQ(s.Flag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingRowHostileTest,
    ::testing::Values(
        HostileCase{"[A]\nClamped=99999999999\n[B]\nLimit=inf\n", 200, std::nullopt, "csv", true},
        HostileCase{"[A]\nClamped=-40\nWord=exe\n[B]\nLimit=nan\nFlag=2\n", 0, std::nullopt, "csv",
                    true},
        HostileCase{"[A]\nClamped=12abc\nWord=\n[B]\nLimit= 2.5 \nFlag=x\n", 12, 2.5, "csv", false},
        HostileCase{"[A]\nClamped=\n[B]\nLimit=abc\nFlag=-0\n", 7, std::nullopt, "csv", false}));

// A text holding a line break is refused by the file. Stop writes no later key; WriteRest
// writes them all the same. Both say that not every key was written.
TEST_F(SettingRowTest, ARefusedKeyStopsTheRestOnlyWhenAskedTo) {
    Sample s;
    s.Word = "csv";
    s.Folder = "two\nlines";
    s.Nested.Name = "last";
    {
        CIniProfile profile(FilePath());
        EXPECT_FALSE(SaveSettingRows(profile, kRows, s));
        EXPECT_EQ(ReadFile(), "[A]\nWord=csv\n");
    }
    QFile::remove(FilePath());
    {
        CIniProfile profile(FilePath());
        EXPECT_FALSE(SaveSettingRows(profile, kRows, s, AfterRefusal::WriteRest));
        EXPECT_FALSE(ReadFile().contains("Folder="));
        EXPECT_TRUE(ReadFile().endsWith("Name=last\n"));
    }
}

TEST(SettingRowLookup, FindsTheRowOfAFieldAndNoneForAnother) {
    EXPECT_EQ(FindRowOf(kRows, &Sample::Limit), &kRows[5]);
    EXPECT_EQ(FindRowOf(kRows, NestedField<Sample, Inner, QString>{&Sample::Nested, &Inner::Name}),
              &kRows[6]);
    constexpr Row kOthers[] = {{.section = "A", .key = "Word", .field = &Sample::Word}};
    EXPECT_EQ(FindRowOf(kOthers, &Sample::Folder), nullptr);
}

}  // namespace
}  // namespace lyr
