// Publishing from the window: the Publishing dialog's "Test connection" and its checks on OK
// against a real mosquitto of the test's own (tests/support/mqtt_broker.h), and a run of the
// simulated meter whose captures reach a subscriber while the status line tells the broker's
// state and backlog.
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>

#include "publish/broker_connection.h"
#include "publish/outbox.h"
#include "publish/payload.h"
#include "res/catalogues.h"
#include "support/main_window_fixture.h"
#include "support/mqtt_broker.h"
#include "support/mqtt_publisher.h"
#include "support/test_language.h"
#include "ui/lab_window.h"
#include "ui/publish_dialog.h"
#include "ui/readings_window/readings_window.h"

namespace lyr::test {
namespace {

constexpr int kWaitMs = 20000;

QString WritePasswordFile(const QString& path, const QByteArray& password, mode_t mode) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(password + "\n");
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// The readings a consumer holds after de-duplication, in order, as "capture,value,judgement".
QStringList ReceivedValues(const MqttSubscriber& sub) {
    QStringList values;
    for (const MqttSubscriber::Reading& r : sub.Readings())
        values << QStringLiteral("%1,%2,%3").arg(r.Capture).arg(r.ValueText, r.Judgement);
    return values;
}

class PublishDialogTest : public ::testing::Test {
  protected:
    QTemporaryDir m_dir;
};

// Each outcome of "Test connection" in its own words; nothing is published by a test.
TEST_F(PublishDialogTest, TestConnectionSaysWhatHappened) {
    MqttBroker broker({.Users = {{QStringLiteral("bench"), QStringLiteral("right")}}, .Tls = true});
    ASSERT_TRUE(broker.Start());
    const QString good = WritePasswordFile(m_dir.filePath("good"), "right", 0600);
    const QString wrong = WritePasswordFile(m_dir.filePath("wrong"), "wrong", 0600);
    const QString exposed = WritePasswordFile(m_dir.filePath("exposed"), "right", 0644);
    struct Case {
        const char* name;
        QString url;
        QString passwordFile;
        QString caFile;
        unsigned told;
    };
    const Case cases[] = {
        {"the right login", broker.Url(), good, {}, IDS_TEST_CONNECTED},
        {"a wrong password", broker.Url(), wrong, {}, IDS_TEST_LOGIN_REFUSED},
        {"no login", broker.Url(), {}, {}, IDS_TEST_NOT_AUTHORISED},
        {"no broker there",
         QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort()),
         good,
         {},
         IDS_TEST_NO_BROKER},
        {"an unknown host",
         QStringLiteral("mqtt://no-such-host.invalid"),
         good,
         {},
         IDS_TEST_UNKNOWN_HOST},
        {"a password others read", broker.Url(), exposed, {}, IDS_PUBLISH_PASSWORD_EXPOSED},
        {"TLS from another authority", broker.TlsUrl(), good, broker.OtherCaFile(), IDS_TEST_TLS},
        {"TLS from its own authority", broker.TlsUrl(), good, broker.CaFile(), IDS_TEST_CONNECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishSettings s;
        s.BrokerUrl = c.url;
        s.User = c.passwordFile.isEmpty() ? QString() : QStringLiteral("bench");
        s.PasswordFile = c.passwordFile;
        s.CaFile = c.caFile;
        CPublishDialog dlg(s, QStringLiteral("host"), QStringLiteral("/dev/ttyUSB0"));
        dlg.show();
        dlg.TestConnection();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Testing(); }, kWaitMs));
        EXPECT_EQ(dlg.OutcomeMessage(), c.told) << dlg.Outcome().toStdString();
        EXPECT_FALSE(dlg.Outcome().isEmpty());
        EXPECT_FALSE(dlg.Outcome().contains(QStringLiteral("right")));
    }
}

// OK keeps only settings that can work; the dialog stays open with the reason otherwise.
TEST_F(PublishDialogTest, OkRefusesWhatCannotWork) {
    struct Case {
        const char* name;
        bool enabled;
        QString url;
        QString cert;
        QString key;
        unsigned refused;  // 0: accepted
    };
    const Case cases[] = {
        {"a broker address", true, QStringLiteral("mqtts://lab-broker:8884"), {}, {}, 0},
        {"no address, publishing off", false, {}, {}, {}, 0},
        {"no address, publishing on", true, {}, {}, {}, IDS_PUBLISH_BAD_URL},
        {"another scheme", true, QStringLiteral("http://lab-broker"), {}, {}, IDS_PUBLISH_BAD_URL},
        {"a password in the address",
         false,
         QStringLiteral("mqtt://u:secret@lab-broker"),
         {},
         {},
         IDS_PUBLISH_BAD_URL},
        {"a certificate without its key",
         true,
         QStringLiteral("mqtts://b"),
         QStringLiteral("/c.pem"),
         {},
         IDS_PUBLISH_DLG_CERT_KEY},
        {"a key without its certificate",
         true,
         QStringLiteral("mqtts://b"),
         {},
         QStringLiteral("/k.pem"),
         IDS_PUBLISH_DLG_CERT_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishSettings s;
        s.Enabled = c.enabled;
        s.BrokerUrl = c.url;
        s.CertFile = c.cert;
        s.KeyFile = c.key;
        s.OutboxSizeMB = 9999;  // beyond the bound: the dialog shows the bound
        CPublishDialog dlg(s, QStringLiteral("host"), QStringLiteral("/dev/ttyUSB0"));
        dlg.show();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.refused == 0);
        EXPECT_EQ(dlg.OutcomeMessage(), c.refused);
        EXPECT_FALSE(dlg.Outcome().contains(QStringLiteral("secret")));
        if (c.refused == 0) {
            const PublishSettings back = dlg.Settings();
            EXPECT_EQ(back.BrokerUrl, c.url);
            EXPECT_EQ(back.Enabled, c.enabled);
            EXPECT_EQ(back.OutboxSizeMB, 4096);
        }
    }
}

// Settings that would be taken and then fail, or be half ignored, at every start are refused on
// OK with the reason: a password file without the user name it belongs to, an outbox folder that
// cannot be made.
TEST_F(PublishDialogTest, OkRefusesALoginWithoutItsUserAndAnUnusableOutbox) {
    const QString file = WritePasswordFile(m_dir.filePath("password"), "secret", 0600);
    const QString folder = m_dir.filePath("outboxes");
    struct Case {
        const char* name;
        QString user;
        QString passwordFile;
        QString outbox;
        unsigned refused;  // 0: accepted
    };
    const Case cases[] = {
        {"a user with the password file", QStringLiteral("bench"), file, folder, 0},
        {"no login at all", {}, {}, folder, 0},
        {"a password file without a user", {}, file, folder, IDS_PUBLISH_DLG_PASSWORD_NO_USER},
        {"a folder that is a file", {}, {}, file, IDS_PUBLISH_DLG_OUTBOX_UNUSABLE},
        {"a folder below a file", {}, {}, file + "/outbox", IDS_PUBLISH_DLG_OUTBOX_UNUSABLE},
        {"a folder not made yet", {}, {}, folder + "/a/b", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = QStringLiteral("mqtt://lab-broker");
        s.User = c.user;
        s.PasswordFile = c.passwordFile;
        s.OutboxDir = c.outbox;
        CPublishDialog dlg(s, QStringLiteral("host"), QStringLiteral("/dev/ttyUSB0"));
        dlg.show();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.refused == 0) << dlg.Outcome().toStdString();
        EXPECT_EQ(dlg.OutcomeMessage(), c.refused);
        if (c.refused == IDS_PUBLISH_DLG_OUTBOX_UNUSABLE) {
            EXPECT_TRUE(dlg.Outcome().contains(c.outbox)) << dlg.Outcome().toStdString();
        }
    }
    // Nothing is made on the disk by checking.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A library's reason in parentheses loses its own full stop where the sentence goes on with one.
TEST(PublishTexts, AReasonInParenthesesEndsTheSentenceOnce) {
    const std::pair<QString, QString> cases[] = {
        {"refused the connection (Connection Refused: not authorised.). Publishing tries again.",
         "refused the connection (Connection Refused: not authorised). Publishing tries again."},
        {"Refused (not authorised.).", "Refused (not authorised)."},
        {"Not authorised (reason.); the log goes on", "Not authorised (reason); the log goes on"},
        {QStringLiteral("拒否されました（not authorised.）。"),
         QStringLiteral("拒否されました（not authorised）。")},
        {"Connecting to mqtt://b ...", "Connecting to mqtt://b ..."},
        {"A sentence (with a parenthesis.)", "A sentence (with a parenthesis.)"},
        {"v1.2 (mode 0644).", "v1.2 (mode 0644)."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutDoubledStops(text), shown);
}

// The dialog in each language, wide enough for its texts, written as PNGs with
// LYR_SCREENSHOT_DIR set.
TEST_F(PublishDialogTest, EveryLanguageFitsItsTexts) {
    const QString dir = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        const QLocale locale(QString::fromLatin1(language) +
                             (QByteArray(language) == "en" ? "_US" : ""));
        InstallTranslations(locale);
        PublishSettings s = LoadPublishSettings(CIniProfile(m_dir.filePath("none.ini")));
        s.Enabled = true;
        s.BrokerUrl = QStringLiteral("mqtts://lab-broker.example:8883");
        s.User = QStringLiteral("bench-07");
        s.PasswordFile = QStringLiteral("/home/lab/.config/lyrlogger/password");
        s.CaFile = QStringLiteral("/etc/ssl/lab/ca.pem");
        // A prefix and bench as long as a lab's: the topic takes two lines.
        s.TopicPrefix = QStringLiteral("factory-2/building-b/quality-lab/line-7");
        s.Bench = QStringLiteral("incoming-inspection-station-12");
        CPublishDialog dlg(s, QStringLiteral("labpc"), QStringLiteral("/dev/ttyUSB0"));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        if (QByteArray(language) != "en") {
            EXPECT_NE(dlg.windowTitle(), QStringLiteral("Publishing"));
        }
        // Every label shows whole at the dialog's own size and at its smallest; one that wraps
        // has the height of all its lines.
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(smallest ? "smallest" : "own size");
            if (smallest) {
                dlg.resize(dlg.minimumSize());
                QTest::qWait(50);
            }
            for (QLabel* label : dlg.findChildren<QLabel*>()) {
                if (label->text().isEmpty()) continue;
                if (label->wordWrap()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << label->text().toStdString();
                    continue;
                }
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        // A field's placeholder shows whole: it says what the empty field stands for.
        for (QLineEdit* edit : dlg.findChildren<QLineEdit*>()) {
            if (edit->placeholderText().isEmpty()) continue;
            const int frame = dlg.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            EXPECT_GE(edit->width() - 2 * frame - 4,
                      edit->fontMetrics().horizontalAdvance(edit->placeholderText()))
                << edit->placeholderText().toStdString();
        }
        if (!dir.isEmpty()) {
            EXPECT_TRUE(dlg.grab().save(
                QStringLiteral("%1/publishing-dialog-%2.png").arg(dir, QLatin1String(language))));
        }
    }
    RemoveTranslations();
}

class MainWindowPublishTest : public MainWindowTest {
  protected:
    QString StatusLine() const { return m_dlg->StatusText(); }
    // The window as it stands in each language, as PNGs named `name`-<language> in
    // LYR_SCREENSHOT_DIR when that is set.
    void ShootInEveryLanguage(const char* name) {
        const QString dir = qEnvironmentVariable("LYR_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        const QLocale previous;
        for (const char* language : {"en", "de", "ja"}) {
            (void)UseLanguage(language);
            Dlg().SetCaptions();
            Dlg().SetRunState(Dlg().GetRunState());  // the status line in the language
            EXPECT_TRUE(Dlg().grab().save(
                QStringLiteral("%1/%2-%3.png").arg(dir, QLatin1String(name), language)));
        }
        RemoveTranslations();
        QLocale::setDefault(previous);
        Dlg().SetCaptions();
        Dlg().SetRunState(Dlg().GetRunState());
    }
};

// A window with publishing on: its captures reach a subscriber with their log lines' values
// and judgements; while the broker is away they wait and the status line says how many; when it
// is back they arrive and the line says so. The menu item is greyed during a run.
TEST_F(MainWindowPublishTest, CapturesReachTheBrokerAndTheStatusLineTellsTheBacklog) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lab/#");
    ASSERT_TRUE(WaitUntil([&] { return sub.IsConnected(); }, kWaitMs));
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "0"},
                   {"LOG_TYPE", "LogLimit", "20"},
                   {"PUBLISH", "Enabled", "1"},
                   {"PUBLISH", "BrokerUrl", broker.Url()},
                   {"PUBLISH", "TopicPrefix", "lab"},
                   {"PUBLISH", "Bench", "bench-7"},
                   {"PUBLISH", "OutboxDir", m_dir.filePath("outbox")}});
    OpenWindow();
    ASSERT_NE(Dlg().Publisher(), nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return StatusLine().contains(LoadString(IDS_BROKER_CONNECTED)); }, kWaitMs))
        << StatusLine().toStdString();

    UseLogFile(m_dir.filePath("first.csv"));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Running(); }));
    EXPECT_FALSE(Dlg().PublishingItem()->isEnabled());
    ASSERT_TRUE(WaitIdle(kWaitMs));
    EXPECT_TRUE(Dlg().PublishingItem()->isEnabled());
    ASSERT_EQ(LogLines().size(), 20);
    ASSERT_TRUE(WaitUntil([&] { return ReceivedValues(sub).size() == 20; }, kWaitMs));
    EXPECT_EQ(ReceivedValues(sub), LogLines());

    // The broker goes once it has acknowledged everything; a second run's captures wait in the
    // outbox.
    ASSERT_TRUE(WaitUntil([&] { return Dlg().Publisher()->Waiting() == 0; }, kWaitMs));
    broker.Stop();
    UseLogFile(m_dir.filePath("second.csv"));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Running(); }));
    ASSERT_TRUE(WaitIdle(kWaitMs));
    ASSERT_EQ(LogLines().size(), 20);
    ASSERT_TRUE(WaitUntil(
        [&] { return StatusLine().contains(LoadString(IDS_BROKER_RECONNECTING).arg(20)); },
        kWaitMs))
        << StatusLine().toStdString();
    // Shown whole, however long the rest of the line; the reason in the line's tool tip.
    auto* brokerState = Dlg().findChild<QLabel*>(QStringLiteral("brokerState"));
    ASSERT_NE(brokerState, nullptr);
    EXPECT_EQ(brokerState->text(), LoadString(IDS_BROKER_RECONNECTING).arg(20));
    EXPECT_GE(brokerState->width(), brokerState->sizeHint().width());
    EXPECT_TRUE(Dlg().StatusLine()->toolTip().contains(broker.Url().section(u':', 1)))
        << Dlg().StatusLine()->toolTip().toStdString();
    const QString shots = QStringLiteral(LYR_SCREENSHOT_DIR);
    EXPECT_TRUE(Dlg().grab().save(shots + "/main-window-broker-away.png"));

    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(WaitUntil([&] { return ReceivedValues(sub).size() == 40; }, 60000));
    EXPECT_EQ(ReceivedValues(sub).mid(20), LogLines());
    EXPECT_TRUE(
        WaitUntil([&] { return StatusLine().contains(LoadString(IDS_BROKER_CONNECTED)); }, kWaitMs))
        << StatusLine().toStdString();
    EXPECT_TRUE(Dlg().grab().save(shots + "/main-window-broker.png"));
}

// The section is written at exit once the dialog was confirmed, and never into a file that did
// not have it otherwise; a window without publishing shows nothing of a broker.
TEST_F(MainWindowPublishTest, TheSectionIsWrittenOnlyAfterTheDialog) {
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    EXPECT_EQ(Dlg().Publisher(), nullptr);
    EXPECT_TRUE(Dlg().BrokerStatusText().isEmpty());
    Dlg().DestroyWindow();
    m_dlg.reset();
    QFile file(m_settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("[PUBLISH]"));
    file.close();

    OpenWindow();
    PublishSettings confirmed = Dlg().PublishSettingsInUse();
    confirmed.BrokerUrl = QStringLiteral("mqtt://lab-broker");
    Dlg().UsePublishSettings(confirmed);
    Dlg().DestroyWindow();
    m_dlg.reset();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[PUBLISH]"));
    EXPECT_TRUE(text.contains("BrokerUrl=mqtt://lab-broker"));
    // After the specified sections.
    EXPECT_GT(text.indexOf("[PUBLISH]"), text.indexOf("[LOG_TYPE]"));
}

// With no bench name of its own the bench is named after the port of each Start: a run on
// another port than the one the program started with publishes under that port's name and into
// its outbox, not under the first port's.
TEST_F(MainWindowPublishTest, TheDefaultBenchNameFollowsThePortOfEachStart) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    MqttSubscriber sub(broker.Port(), "lab/#");
    ASSERT_TRUE(WaitUntil([&] { return sub.IsConnected(); }, kWaitMs));
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(StartSimulator(config));
    sim::MeterSimulator other(config);
    ASSERT_TRUE(other.Start());
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "0"},
                   {"LOG_TYPE", "LogLimit", "3"},
                   {"PUBLISH", "Enabled", "1"},
                   {"PUBLISH", "BrokerUrl", broker.Url()},
                   {"PUBLISH", "TopicPrefix", "lab"},
                   {"PUBLISH", "OutboxDir", m_dir.filePath("outbox")}});
    OpenWindow();
    const QString host = QSysInfo::machineHostName();
    const QString first = DefaultBenchName(host, m_sim->PortName());
    const QString second = DefaultBenchName(host, other.PortName());
    ASSERT_NE(first, second);
    ASSERT_NE(Dlg().Publisher(), nullptr);
    EXPECT_EQ(Dlg().Publisher()->Topics().Bench, first);

    // The operator picks the other meter's port (as Communication Settings does) and starts.
    TheMeterComm().SelectedPort = other.PortName();
    UseLogFile(m_dir.filePath("other.csv"));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Running(); }));
    ASSERT_TRUE(WaitIdle(kWaitMs));
    ASSERT_EQ(LogLines().size(), 3);
    ASSERT_TRUE(WaitUntil([&] { return ReceivedValues(sub).size() == 3; }, kWaitMs));
    EXPECT_EQ(Dlg().Publisher()->Topics().Bench, second);
    EXPECT_TRUE(Dlg().Publisher()->OutboxFolder().endsWith(u'/' + second))
        << Dlg().Publisher()->OutboxFolder().toStdString();
    for (const MqttSubscriber::Message& m : sub.Messages()) {
        if (!m.Topic.endsWith("/reading")) continue;
        EXPECT_TRUE(m.Topic.startsWith(("lab/" + second + "/").toUtf8())) << m.Topic.constData();
    }

    // Back on the first port, the first bench again.
    TheMeterComm().SelectedPort = m_sim->PortName();
    UseLogFile(m_dir.filePath("first.csv"));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Running(); }));
    ASSERT_TRUE(WaitIdle(kWaitMs));
    EXPECT_EQ(Dlg().Publisher()->Topics().Bench, first);
    ASSERT_TRUE(WaitUntil([&] { return ReceivedValues(sub).size() == 6; }, kWaitMs));
}

// Readings the broker has been sent and not yet acknowledged are on their way, not waiting: a
// broker that holds 20 in flight (frozen here, so that they stay) leaves one waiting of 21, and
// the line says it in the singular.
TEST_F(MainWindowPublishTest, ReadingsInFlightAreNotCountedAsWaiting) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings({{"LOG_TYPE", "LogType", "2"},
                   {"LOG_TYPE", "LogInterval", "0"},
                   {"LOG_TYPE", "LogLimit", "21"},
                   {"PUBLISH", "Enabled", "1"},
                   {"PUBLISH", "BrokerUrl", broker.Url()},
                   {"PUBLISH", "Bench", "bench-7"},
                   {"PUBLISH", "OutboxDir", m_dir.filePath("outbox")}});
    OpenWindow();
    ASSERT_TRUE(
        WaitUntil([&] { return StatusLine().contains(LoadString(IDS_BROKER_CONNECTED)); }, kWaitMs))
        << StatusLine().toStdString();
    broker.Freeze();
    UseLogFile(m_dir.filePath("run.csv"));
    ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Running(); }));
    ASSERT_TRUE(WaitIdle(kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return Dlg().Publisher()->Waiting() == 21; }));
    ASSERT_TRUE(Dlg().Publisher()->Connected());
    ASSERT_EQ(Dlg().Publisher()->InFlight(), 20U);
    EXPECT_EQ(Dlg().BrokerStatusText(), LoadString(IDS_BROKER_CONNECTED_WAITING_ONE));
    EXPECT_TRUE(Dlg().BrokerStatusText().contains(QStringLiteral("1 reading waiting")));
    ShootInEveryLanguage("main-window-one-waiting");
    broker.Thaw();
    ASSERT_TRUE(WaitUntil([&] { return Dlg().Publisher()->Waiting() == 0; }, kWaitMs));
    EXPECT_EQ(Dlg().BrokerStatusText(), LoadString(IDS_BROKER_CONNECTED));
}

// Readings logged but not published (the outbox full, the broker away) are counted in the line
// beside the broker's state, in the singular for one, this program's and, after the recorder is
// made again as at the next start, the earlier program's.
TEST_F(MainWindowPublishTest, ReadingsNotPublishedAreCountedInTheLine) {
    const QString outbox = m_dir.filePath("outbox");
    {
        // An earlier run's readings fill the outbox to its limit of 1 MB.
        COutbox box;
        ASSERT_TRUE(box.Open(outbox + "/bench-7", 1024 * 1024));
        RunReading r;
        r.Captured = true;
        r.Value = QStringLiteral("+1.0000E+00");
        r.Judge = QStringLiteral("IN");
        const QByteArray topic = BenchTopics{"lyrlogger", "bench-7"}.Reading("A1234567");
        do {
            ++r.Number;
        } while (box.Append(topic, ReadingJson(QStringLiteral("2026-01-02T03:04:05.006Z"), r,
                                               "LYR102", "A1234567")) ==
                 COutbox::AppendResult::Appended);
    }
    sim::SimConfig config;
    config.baudRate = 115200;
    ASSERT_TRUE(StartSimulator(config));
    WriteSettings(
        {{"LOG_TYPE", "LogType", "2"},
         {"LOG_TYPE", "LogInterval", "0"},
         {"LOG_TYPE", "LogLimit", "1"},
         {"PUBLISH", "Enabled", "1"},
         {"PUBLISH", "BrokerUrl", QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort())},
         {"PUBLISH", "Bench", "bench-7"},
         {"PUBLISH", "OutboxDir", outbox},
         {"PUBLISH", "OutboxSizeMB", "1"}});
    OpenWindow();
    ASSERT_NE(Dlg().Publisher(), nullptr);
    struct Case {
        const char* name;
        bool restart;  // the recorder made again, as by the next start of the program
        int count;
    };
    const Case cases[] = {
        {"one reading", false, 1},
        {"two readings", false, 2},
        {"an earlier program's", true, 2},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.restart) {
            Dlg().ApplyPublishing();
            ASSERT_EQ(Dlg().Publisher()->EarlierUnpublished(), c.count);
        } else {
            UseLogFile(m_dir.filePath(QStringLiteral("run-%1.csv").arg(++run)));
            ClickStart();
            ASSERT_TRUE(WaitUntil([&] { return Running(); }));
            ASSERT_TRUE(WaitIdle(kWaitMs));
            ASSERT_EQ(LogLines().size(), 1);
        }
        // After the broker's state, whichever it is (paused while the outbox stays full).
        const QString told = c.count == 1
                                 ? LoadString(IDS_BROKER_NOT_PUBLISHED_ONE).arg(QString())
                                 : LoadString(IDS_BROKER_NOT_PUBLISHED).arg(c.count).arg(QString());
        const QString broker = Dlg().BrokerStatusText();
        EXPECT_TRUE(broker.endsWith(told)) << broker.toStdString();
        EXPECT_TRUE(StatusLine().endsWith(broker)) << StatusLine().toStdString();
        if (c.restart) continue;
        EXPECT_EQ(broker.toStdString(), (LoadString(IDS_BROKER_PAUSED) + told).toStdString());
        if (c.count == 2) ShootInEveryLanguage("main-window-not-published");
    }
    EXPECT_TRUE(Dlg().BrokerStatusText().endsWith(QStringLiteral(", 2 readings not published")));
}

// A broker that refuses from the first attempt says why in the line itself (the whole note in
// its tool tip, a library's reason ending the sentence once), not "connecting" for ever.
TEST_F(MainWindowPublishTest, ABrokerThatRefusesFromTheStartSaysWhyInTheLine) {
    MqttBroker broker({.Users = {{QStringLiteral("bench"), QStringLiteral("right")}}});
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(StartSimulator());
    WriteSettings();
    OpenWindow();
    const QString wrong = WritePasswordFile(m_dir.filePath("wrong"), "wrong", 0600);
    struct Case {
        const char* name;
        QString url;
        QString user;
        QString passwordFile;
        unsigned shown;
    };
    const Case cases[] = {
        {"a wrong password", broker.Url(), QStringLiteral("bench"), wrong,
         IDS_BROKER_LOGIN_REFUSED},
        {"no login", broker.Url(), {}, {}, IDS_BROKER_NOT_AUTHORISED},
        {"no broker there",
         QStringLiteral("mqtt://127.0.0.1:%1").arg(FreeLoopbackPort()),
         {},
         {},
         IDS_BROKER_NO_ANSWER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishSettings s;
        s.Enabled = true;
        s.BrokerUrl = c.url;
        s.User = c.user;
        s.PasswordFile = c.passwordFile;
        s.OutboxDir = m_dir.filePath("outbox");
        Dlg().UsePublishSettings(s);
        ASSERT_TRUE(
            WaitUntil([&] { return Dlg().BrokerStatusText() == LoadString(c.shown); }, kWaitMs))
            << Dlg().BrokerStatusText().toStdString();
        const QString tip = Dlg().StatusLine()->toolTip();
        EXPECT_FALSE(tip.isEmpty());
        EXPECT_FALSE(tip.contains(QStringLiteral(".).")) || tip.contains(QStringLiteral(".)。")))
            << tip.toStdString();
        if (c.shown == IDS_BROKER_LOGIN_REFUSED) ShootInEveryLanguage("main-window-login-refused");
    }
}

// Settings that Start refused leave their reason in the line until they are mended, and no
// longer: the next settings' broker state stands alone. Nor is a password file ignored silently.
TEST_F(MainWindowPublishTest, AMendedOutboxTakesItsRefusalOffTheLine) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(StartSimulator());
    const QString notAFolder = WritePasswordFile(m_dir.filePath("a-file"), "x", 0600);
    WriteSettings({{"PUBLISH", "Enabled", "1"},
                   {"PUBLISH", "BrokerUrl", broker.Url()},
                   {"PUBLISH", "Bench", "bench-7"},
                   {"PUBLISH", "OutboxDir", notAFolder}});
    OpenWindow();
    ASSERT_NE(Dlg().Publisher(), nullptr);
    EXPECT_EQ(Dlg().BrokerStatusText(), LoadString(IDS_BROKER_OFF));
    EXPECT_TRUE(StatusLine().contains(notAFolder)) << StatusLine().toStdString();

    {
        PublishSettings s = Dlg().PublishSettingsInUse();
        s.OutboxDir = m_dir.filePath("outbox");
        Dlg().UsePublishSettings(s);
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return Dlg().BrokerStatusText() == LoadString(IDS_BROKER_CONNECTED); }, kWaitMs))
        << StatusLine().toStdString();
    EXPECT_FALSE(StatusLine().contains(notAFolder)) << StatusLine().toStdString();

    // A password file without its user (a settings file written by hand) is not read: the line
    // says so while the broker is asked without a login, until the user is given.
    {
        PublishSettings s = Dlg().PublishSettingsInUse();
        s.PasswordFile = notAFolder;
        Dlg().UsePublishSettings(s);
    }
    EXPECT_TRUE(StatusLine().contains(LoadString(IDS_PUBLISH_DLG_PASSWORD_NO_USER)))
        << StatusLine().toStdString();
    {
        PublishSettings s = Dlg().PublishSettingsInUse();
        s.PasswordFile.clear();
        Dlg().UsePublishSettings(s);
    }
    EXPECT_FALSE(StatusLine().contains(LoadString(IDS_PUBLISH_DLG_PASSWORD_NO_USER)));
}

// The Publishing dialog confirmed leaves the Lab window as it is while it watches the same
// broker: the same window, its benches and their Readings windows open.
TEST_F(MainWindowPublishTest, ThePublishingDialogLeavesTheLabWindowOpen) {
    MqttBroker broker;
    ASSERT_TRUE(broker.Start());
    {
        MqttPublisher publisher(broker.Port());
        ASSERT_TRUE(publisher.WaitConnected());
        publisher.Publish("lyrlogger/bench-1/status", "running", true);
        ASSERT_TRUE(publisher.WaitAllTaken());
    }
    ASSERT_TRUE(StartSimulator());
    WriteSettings({{"PUBLISH", "BrokerUrl", broker.Url()}});
    OpenWindow();
    Dlg().OnMenuLab();
    CLabWindow* lab = Dlg().LabWindow();
    ASSERT_NE(lab, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return lab->Model().Benches().size() == 1; }, kWaitMs));
    ASSERT_NE(lab->OpenReadings(QStringLiteral("bench-1")), nullptr);

    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        if (auto* dlg = Dlg().findChild<CPublishDialog*>(); dlg != nullptr && dlg->isVisible())
            dlg->accept();
    });
    accept.start(50);
    Dlg().OnMenuPublishing();
    accept.stop();
    ASSERT_NE(Dlg().LabWindow(), nullptr);
    EXPECT_TRUE(Dlg().LabWindow()->isVisible());
    EXPECT_EQ(Dlg().LabWindow()->Model().Benches().size(), 1U);
    CReadingsWindow* readings = Dlg().LabWindow()->ReadingsOf(QStringLiteral("bench-1"));
    ASSERT_NE(readings, nullptr) << "the Lab window was made again, its bench windows closed";
    EXPECT_TRUE(readings->isVisible());
}

}  // namespace
}  // namespace lyr::test
