#include "publish/broker_access.h"

#include <sys/stat.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(BrokerUrl, TheTwoSchemesWithTheirDefaultPorts) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        bool tls;
    };
    const Case cases[] = {
        {"mqtt://broker.lab", "broker.lab", 1883, false},
        {"mqtts://broker.lab", "broker.lab", 8883, true},
        {"MQTT://10.0.0.5:1884", "10.0.0.5", 1884, false},
        {"mqtts://[::1]:9000/", "::1", 9000, true},
        {"  mqtt://b:1  ", "b", 1, false},
    };
    for (const Case& c : cases) {
        const auto a = ParseBrokerUrl(QString::fromLatin1(c.url));
        ASSERT_TRUE(a.has_value()) << c.url;
        EXPECT_EQ(a->Host, QString::fromLatin1(c.host)) << c.url;
        EXPECT_EQ(a->Port, c.port) << c.url;
        EXPECT_EQ(a->Tls, c.tls) << c.url;
    }
    EXPECT_EQ(ParseBrokerUrl(QStringLiteral("mqtts://[::1]:9000"))->Url(),
              QStringLiteral("mqtts://[::1]:9000"));
}

// A password never sits in the URL (it would land in the settings file and in messages).
TEST(BrokerUrl, EverythingElseIsRefused) {
    const char* const refused[] = {
        "",
        "broker.lab:1883",
        "tcp://broker.lab",
        "http://broker.lab",
        "mqtt://",
        "mqtt://user:secret@broker.lab",
        "mqtt://user@broker.lab",
        "mqtt://broker.lab/topic",
        "mqtt://broker.lab?x=1",
        "mqtt://broker.lab:0",
        "mqtt://broker.lab:70000",
    };
    for (const char* url : refused)
        EXPECT_FALSE(ParseBrokerUrl(QString::fromLatin1(url)).has_value()) << url;
}

class PasswordFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Write(const QByteArray& bytes, unsigned mode) {
        const QString path = dir.filePath(QStringLiteral("pw"));
        // A new file each time: the one before may be read-only (0400), which only root could
        // open for writing again.
        QFile::remove(path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    QTemporaryDir dir;
};

// As ssh refuses a key others may read: any permission for the group or others refuses it.
TEST_F(PasswordFileTest, OnlyAFileOfItsOwnerAloneIsRead) {
    const std::pair<unsigned, bool> modes[] = {
        {0600, true},  {0400, true},  {0700, true},  {0640, false},
        {0604, false}, {0620, false}, {0602, false}, {0610, false},
    };
    for (const auto& [mode, accepted] : modes) {
        const PasswordFile p = ReadPasswordFile(Write("secret\n", mode));
        if (accepted) {
            EXPECT_EQ(p.Fault, PasswordFile::Problem::None) << std::oct << mode;
            EXPECT_EQ(p.Password, "secret") << std::oct << mode;
        } else {
            EXPECT_EQ(p.Fault, PasswordFile::Problem::Exposed) << std::oct << mode;
            EXPECT_EQ(p.Permissions, mode) << std::oct << mode;
            EXPECT_TRUE(p.Password.isEmpty()) << std::oct << mode;
        }
    }
}

TEST_F(PasswordFileTest, TheFirstLineIsThePasswordWithoutItsLineEnd) {
    EXPECT_EQ(ReadPasswordFile(Write("s3cr3t\r\nsecond line\n", 0600)).Password, "s3cr3t");
    EXPECT_EQ(ReadPasswordFile(Write("no line end", 0600)).Password, "no line end");
    EXPECT_EQ(ReadPasswordFile(Write(" spaces kept \n", 0600)).Password, " spaces kept ");
}

// Only a regular file is read, and nothing else is waited for: a FIFO that nobody writes into
// would hold open() (and with it the program, before its run starts) for ever.
TEST_F(PasswordFileTest, AnythingButARegularFileIsRefusedAtOnce) {
    const QString secret = Write("secret\n", 0600);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(secret, link));
    struct Case {
        const char* name;
        QString path;
        PasswordFile::Problem fault;
        int error;
    };
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("none")), PasswordFile::Problem::Unreadable,
         ENOENT},
        {"a folder", folder, PasswordFile::Problem::NotRegular, 0},
        {"a FIFO nobody writes into", fifo, PasswordFile::Problem::NotRegular, 0},
        {"a device", QStringLiteral("/dev/null"), PasswordFile::Problem::NotRegular, 0},
        {"a link to a good file", link, PasswordFile::Problem::NotRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordFile p = ReadPasswordFile(c.path);
        EXPECT_EQ(p.Fault, c.fault);
        EXPECT_EQ(p.Error, c.error);
        EXPECT_TRUE(p.Password.isEmpty());
    }
}

}  // namespace
}  // namespace lyr
