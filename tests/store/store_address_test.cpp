// The store's address and password: what is taken, what is refused and why.
#include "store/store_address.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyr {
namespace {

// Each sqlite address keeps its path, and a bare "sqlite:" falls back to DefaultStorePath()
// instead of being refused. Postgres addresses take "postgresql" or "postgres" as the scheme, and
// Shown() writes back the canonical form. That form has the port filled in and the query left out,
// so sslmode never appears in what is displayed.
TEST(StoreAddressTest, TakesSqliteAndPostgresAddresses) {
    ParsedStoreAddress p = ParseStoreAddress(QStringLiteral("sqlite:/var/lib/lyrstore/lab.sqlite"));
    ASSERT_TRUE(p.Address) << p.Error.toStdString();
    EXPECT_EQ(p.Address->Kind, StoreAddress::Engine::Sqlite);
    EXPECT_EQ(p.Address->Path, QStringLiteral("/var/lib/lyrstore/lab.sqlite"));
    EXPECT_EQ(ParseStoreAddress(QStringLiteral("sqlite:///srv/lab.sqlite")).Address->Path,
              QStringLiteral("/srv/lab.sqlite"));
    EXPECT_EQ(ParseStoreAddress(QStringLiteral("sqlite:")).Address->Path, DefaultStorePath());
    EXPECT_TRUE(DefaultStorePath().endsWith(QStringLiteral("/LyrLogger/lab.sqlite")));

    p = ParseStoreAddress(
        QStringLiteral("postgresql://lab@db.lab:6543/readings?sslmode=verify-full"));
    ASSERT_TRUE(p.Address) << p.Error.toStdString();
    EXPECT_EQ(p.Address->Kind, StoreAddress::Engine::Postgres);
    EXPECT_EQ(p.Address->User, QStringLiteral("lab"));
    EXPECT_EQ(p.Address->Host, QStringLiteral("db.lab"));
    EXPECT_EQ(p.Address->Port, 6543);
    EXPECT_EQ(p.Address->Database, QStringLiteral("readings"));
    EXPECT_EQ(p.Address->SslMode, QStringLiteral("verify-full"));
    EXPECT_EQ(p.Address->Shown(), QStringLiteral("postgresql://lab@db.lab:6543/readings"));

    // A bracketed IPv6 host is stored without its brackets and gets them back in Shown(). The
    // missing port becomes 5432.
    p = ParseStoreAddress(QStringLiteral("postgres://lab@[::1]/readings"));
    ASSERT_TRUE(p.Address) << p.Error.toStdString();
    EXPECT_EQ(p.Address->Host, QStringLiteral("::1"));
    EXPECT_EQ(p.Address->Port, 5432);
    EXPECT_EQ(p.Address->Shown(), QStringLiteral("postgresql://lab@[::1]:5432/readings"));
}

TEST(StoreAddressTest, RefusesWhatIsNoStoreAddressSayingWhy) {
    struct Case {
        const char* url;
        const char* said;  // a word the refusal holds
    };
    // A password in the user part is refused even when it is empty ("lab:@"). A second path
    // segment counts as no database, port 70000 falls outside the port range, and "password" given
    // as a query option is refused as an unknown option rather than taken.
    const Case cases[] = {
        {"mysql://lab@db/readings", "unknown database scheme \"mysql\""},
        {"lab.sqlite", "not a database address"},
        {"postgresql://lab:s3cret@db/readings", "password"},
        {"postgresql://lab:@db/readings", "password"},
        {"postgresql://db/readings", "no user"},
        {"postgresql://lab@/readings", "no host"},
        {"postgresql://lab@db", "no database"},
        {"postgresql://lab@db/a/b", "no database"},
        {"postgresql://lab@db:70000/readings", "port"},
        {"postgresql://lab@db/readings?sslmode=maybe", "unknown sslmode"},
        {"postgresql://lab@db/readings?password=x", "unknown option"},
        {"postgresql://lab@db/readings#x", "fragment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ParsedStoreAddress p = ParseStoreAddress(QString::fromLatin1(c.url));
        EXPECT_FALSE(p.Address);
        EXPECT_TRUE(p.Error.contains(QLatin1String(c.said))) << p.Error.toStdString();
        // No refusal may repeat the secret. It is checked on every case, so a message that echoes
        // the whole address would fail here.
        EXPECT_FALSE(p.Error.contains(QStringLiteral("s3cret")));
    }
}

class StorePasswordTest : public testing::Test {
  protected:
    // The mode is set after the file is closed, so the file ends with exactly the permissions
    // asked for. A failed open or chmod is recorded by EXPECT, but the path is still returned.
    QString Write(const QString& name, const QByteArray& text, QFile::Permissions mode) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_TRUE(QFile::setPermissions(path, mode));
        return path;
    }
    QTemporaryDir dir;
    // Owner read and write only, which is mode 0600.
    static constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
};

TEST_F(StorePasswordTest, ReadsAPrivateFileOrACredential) {
    // The trailing newline is stripped, so the file text "s3cret\n" gives the password "s3cret".
    StorePassword p = ReadStorePassword({Write(QStringLiteral("pw"), "s3cret\n", kPrivate), {}});
    EXPECT_TRUE(p.Error.isEmpty()) << p.Error.toStdString();
    EXPECT_EQ(p.Password, QByteArray("s3cret"));
    // Asking with neither a file nor a credential name gives no password and no error.
    EXPECT_TRUE(ReadStorePassword({}).Password.isEmpty());
    EXPECT_TRUE(ReadStorePassword({}).Error.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("creds")));
    // A credential readable by its owner alone (0400) is accepted as private.
    Write(QStringLiteral("creds/lyrstore-db"), "from-systemd", QFile::ReadOwner);
    // A credential name is looked up in the folder named by CREDENTIALS_DIRECTORY, so the variable
    // must be set before the read.
    qputenv("CREDENTIALS_DIRECTORY", QFile::encodeName(dir.filePath(QStringLiteral("creds"))));
    p = ReadStorePassword({{}, QStringLiteral("lyrstore-db")});
    EXPECT_EQ(p.Password, QByteArray("from-systemd")) << p.Error.toStdString();
    // A name that climbs out of the credentials folder is refused, even though the private file
    // "pw" exists one level up.
    EXPECT_FALSE(ReadStorePassword({{}, QStringLiteral("../pw")}).Error.isEmpty());
    // Once the variable is unset, a credential name alone can no longer be read, and the error
    // names the missing variable.
    qunsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_TRUE(ReadStorePassword({{}, QStringLiteral("lyrstore-db")})
                    .Error.contains(QStringLiteral("CREDENTIALS_DIRECTORY")));
}

TEST_F(StorePasswordTest, RefusesAnExposedMissingOrEmptyFile) {
    struct Case {
        const char* name;
        QString path;
        const char* said;
    };
    // Each case's file is written while the array is built, so every path except "none" exists
    // before the loop runs. The expected octal modes follow from kPrivate plus one read bit: 0600
    // | 040 = 0640, and 0600 | 04 = 0604.
    const Case cases[] = {
        {"group may read", Write(QStringLiteral("g"), "pw\n", kPrivate | QFile::ReadGroup),
         "mode 0640"},
        {"others may read", Write(QStringLiteral("o"), "pw\n", kPrivate | QFile::ReadOther),
         "mode 0604"},
        {"missing", dir.filePath(QStringLiteral("none")), "cannot read"},
        {"folder", dir.path(), "not a regular file"},
        {"empty", Write(QStringLiteral("e"), "\n", kPrivate), "no password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StorePassword p = ReadStorePassword({c.path, {}});
        EXPECT_TRUE(p.Password.isEmpty());
        EXPECT_TRUE(p.Error.contains(QLatin1String(c.said))) << p.Error.toStdString();
    }
}

}  // namespace
}  // namespace lyr
