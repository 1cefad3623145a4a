/*
 * Checks how InstalledCalcVersion reads the product version from an installation folder's
 * share/registry files. Each test writes main.xcd and calc.xcd into a temporary folder and reads
 * the answer back.
 */
#include "record/calc/calc_version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyr {
namespace {

// An installation folder with the registry files that tell the version.
class InstallationFixture : public ::testing::Test {
  protected:
    // mkpath leaves an existing folder alone and WriteOnly truncates, so a second Write replaces
    // the file. The QFile closes when it leaves scope, before the version is read.
    void Write(const char* name, const QByteArray& text) {
        QDir().mkpath(dir.path() + "/share/registry");
        QFile file(dir.path() + "/share/registry/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
};

// The schema part comes first with an empty value, then the product's own value.
const QByteArray kMain =
    "<oor:data><oor:component-schema><templates/><component><group oor:name=\"Product\">"
    "<prop oor:name=\"ooSetupVersion\" oor:type=\"xs:string\" oor:nillable=\"false\"><value/>"
    "</prop></group></component></oor:component-schema>"
    "<oor:component-data oor:name=\"Setup\"><node oor:name=\"Product\">"
    "<prop oor:name=\"ooSetupVersionAboutBox\"><value>7.4.7.2</value></prop>"
    "<prop oor:name=\"ooSetupVersion\" oor:op=\"fuse\">\n  <value>7.4</value>\n</prop>"
    "</node></oor:component-data></oor:data>";

// The empty schema value and ooSetupVersionAboutBox are not taken, and the spaces and line breaks
// around 7.4 are not kept.
TEST_F(InstallationFixture, InstalledCalcVersionReadsTheProductVersionOfTheRegistry) {
    Write("main.xcd", kMain);
    Write("calc.xcd", "<oor:data/>");
    EXPECT_EQ(InstalledCalcVersion(dir.path()), "7.4");
}

// The answer is empty without calc.xcd, with only an empty ooSetupVersion value, or with no folder
// at all.
TEST_F(InstallationFixture, InstalledCalcVersionIsEmptyWithoutCalcOrWithoutTheValue) {
    Write("main.xcd", kMain);
    EXPECT_EQ(InstalledCalcVersion(dir.path()), "") << "no Calc module";
    Write("calc.xcd", "<oor:data/>");
    Write("main.xcd", "<prop oor:name=\"ooSetupVersion\"><value/></prop>");
    EXPECT_EQ(InstalledCalcVersion(dir.path()), "");
    EXPECT_EQ(InstalledCalcVersion(dir.path() + "/missing"), "");
}

}  // namespace
}  // namespace lyr
