#include "ui/publish_dialog.h"

#include <unistd.h>

#include <cerrno>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "publish/broker_access.h"
#include "publish/payload.h"
#include "publish/publish_recorder.h"
#include "record/failure_causes.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/judge_colors.h"

namespace lyr {

namespace {

using P = PublishSettings;

// The caption of a key of the section in the dialog.
unsigned LabelOf(const PublishField& field) { return PublishSettingRowOf(field).label; }

// Why the outbox could not be made or written in `folder` (an errno value), or 0 when it can:
// the folder is there and the user may write into it, or the nearest folder above it that is
// there is. Nothing is made: Cancel leaves the disk as it was.
int OutboxFolderError(const QString& folder) {
    QString path = QFileInfo(folder).absoluteFilePath();
    for (;;) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            if (!info.isDir()) return ENOTDIR;
            const QByteArray name = QFile::encodeName(path);
            return ::access(name.constData(), W_OK | X_OK) == 0 ? 0 : errno;
        }
        const QString parent = info.absolutePath();
        if (parent == path) return ENOENT;
        path = parent;
    }
}

}  // namespace

QString WithoutDoubledStops(QString text) {
    // A reason given by a library ends in a full stop of its own; inside the parentheses of a
    // sentence that ends in one too it reads "(... not authorised.).".
    // Japanese sets it in full-width parentheses before its own full stop.
    static const QRegularExpression kStopBeforeParenthesis(
        QStringLiteral("\\.([)\\x{FF09}])(?=[.,;:\\x{3001}\\x{3002}])"));
    return text.replace(kStopBeforeParenthesis, QStringLiteral("\\1"));
}

CPublishDialog::CPublishDialog(const PublishSettings& settings, const QString& hostName,
                               const QString& portName, QWidget* parent)
    : QDialog(parent), m_base(settings), m_hostName(hostName), m_portName(portName) {
    setWindowTitle(LoadString(IDS_PUBLISH_DLG_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_enabled = new QCheckBox(LoadString(LabelOf(&P::Enabled)), this);
    layout->addWidget(m_enabled);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);
    m_url = new QLineEdit(this);
    m_url->setPlaceholderText(LoadString(IDS_PUBLISH_DLG_URL_HINT));
    form->addRow(LoadString(LabelOf(&P::BrokerUrl)), m_url);
    m_bench = new QLineEdit(this);
    // Empty names the bench after the machine and the port, which the placeholder shows.
    m_bench->setPlaceholderText(
        LoadString(IDS_PUBLISH_DLG_DEFAULT)
            .arg(BenchTopicsOf(PublishSettings{}, hostName, portName).Bench));
    form->addRow(LoadString(LabelOf(&P::Bench)), m_bench);
    m_prefix = new QLineEdit(this);
    m_prefix->setPlaceholderText(
        LoadString(IDS_PUBLISH_DLG_DEFAULT)
            .arg(BenchTopicsOf(PublishSettings{}, hostName, portName).Prefix));
    form->addRow(LoadString(LabelOf(&P::TopicPrefix)), m_prefix);
    // The whole topic a consumer subscribes to, across both columns; a long one wraps rather
    // than being cut.
    m_topic = new QLabel(this);
    m_topic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_topic->setWordWrap(true);
    m_topic->installEventFilter(this);
    form->addRow(m_topic);
    m_caFile = AddPathRow(form, LabelOf(&P::CaFile), false);
    m_certFile = AddPathRow(form, LabelOf(&P::CertFile), false);
    m_keyFile = AddPathRow(form, LabelOf(&P::KeyFile), false);
    m_user = new QLineEdit(this);
    form->addRow(LoadString(LabelOf(&P::User)), m_user);
    m_passwordFile = AddPathRow(form, LabelOf(&P::PasswordFile), false);
    m_outboxDir = AddPathRow(form, LabelOf(&P::OutboxDir), true);
    m_outboxDir->setPlaceholderText(
        LoadString(IDS_PUBLISH_DLG_DEFAULT).arg(DefaultOutboxDirectory()));
    m_outboxSize = new QSpinBox(this);
    m_outboxSize->setRange(kOutboxSizeMB.min, kOutboxSizeMB.max);
    m_outboxSize->setSuffix(LoadString(IDS_PUBLISH_DLG_MB));
    form->addRow(LoadString(LabelOf(&P::OutboxSizeMB)), m_outboxSize);

    auto* testRow = new QHBoxLayout;
    m_testButton = new QPushButton(LoadString(IDS_PUBLISH_DLG_TEST), this);
    m_testButton->setAutoDefault(false);
    testRow->addWidget(m_testButton);
    testRow->addStretch(1);
    layout->addLayout(testRow);
    m_outcome = new QLabel(this);
    m_outcome->setWordWrap(true);
    m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outcome->setMinimumHeight(m_outcome->fontMetrics().height() * 3);
    m_outcome->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_outcome);
    layout->addStretch(1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);

    m_enabled->setChecked(settings.Enabled);
    m_url->setText(settings.BrokerUrl);
    m_bench->setText(settings.Bench);
    m_prefix->setText(settings.TopicPrefix);
    m_caFile->setText(settings.CaFile);
    m_certFile->setText(settings.CertFile);
    m_keyFile->setText(settings.KeyFile);
    m_user->setText(settings.User);
    m_passwordFile->setText(settings.PasswordFile);
    m_outboxDir->setText(settings.OutboxDir);
    m_outboxSize->setValue(static_cast<int>(settings.OutboxLimitBytes() / (qint64{1024} * 1024)));
    UpdateTopic();

    connect(m_bench, &QLineEdit::textChanged, this, [this] { UpdateTopic(); });
    connect(m_prefix, &QLineEdit::textChanged, this, [this] { UpdateTopic(); });
    connect(m_testButton, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_test.OnResult = [this](bool connected, const PublishNote& note) {
        m_testButton->setEnabled(true);
        ShowOutcome(connected, note.Message, note.Text);
    };
    // The dialog is never narrower than its layout's minimum, which holds every placeholder and
    // caption whole: a window shown at its size hint is held to two thirds of the screen, and a
    // minimum width of its own would let the layout squeeze the fields below theirs.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_outcome->setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    // A placeholder says what an empty field stands for: the whole of it, not "default: /home/la".
    for (QLineEdit* edit : {m_url, m_bench, m_prefix, m_outboxDir}) {
        const QFontMetrics metrics = edit->fontMetrics();
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // QLineEdit's own margin of 2 pixels on each side of its text, and a character to spare.
        edit->setMinimumWidth(metrics.horizontalAdvance(edit->placeholderText()) + 2 * frame + 4 +
                              metrics.averageCharWidth());
    }
}

CPublishDialog::~CPublishDialog() = default;

QLineEdit* CPublishDialog::AddPathRow(QFormLayout* form, unsigned caption, bool folder) {
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(this);
    auto* browse = new QPushButton(LoadString(IDS_PUBLISH_DLG_BROWSE), this);
    browse->setAutoDefault(false);
    row->addWidget(edit, 1);
    row->addWidget(browse);
    form->addRow(LoadString(caption), row);
    connect(browse, &QPushButton::clicked, this, [this, edit, caption, folder] {
        const QString title = LoadString(caption).remove(u':');
        const QString chosen = folder ? QFileDialog::getExistingDirectory(this, title, edit->text())
                                      : QFileDialog::getOpenFileName(this, title, edit->text());
        if (!chosen.isEmpty()) edit->setText(chosen);
    });
    return edit;
}

PublishSettings CPublishDialog::Settings() const {
    PublishSettings s = m_base;
    s.Enabled = m_enabled->isChecked();
    s.BrokerUrl = m_url->text().trimmed();
    s.Bench = m_bench->text().trimmed();
    s.TopicPrefix = m_prefix->text().trimmed();
    s.CaFile = m_caFile->text().trimmed();
    s.CertFile = m_certFile->text().trimmed();
    s.KeyFile = m_keyFile->text().trimmed();
    s.User = m_user->text().trimmed();
    s.PasswordFile = m_passwordFile->text().trimmed();
    s.OutboxDir = m_outboxDir->text().trimmed();
    s.OutboxSizeMB = m_outboxSize->value();
    return s;
}

void CPublishDialog::UpdateTopic() {
    const BenchTopics topics = BenchTopicsOf(Settings(), m_hostName, m_portName);
    m_topic->setText(LoadString(IDS_PUBLISH_DLG_TOPIC)
                         .arg(QString::fromUtf8(topics.Reading(QStringLiteral("<serial>")))));
    // Before the dialog is shown the label's width is not yet its own: its first resize fits it.
    if (m_topic->isVisible()) FitTopic();
}

bool CPublishDialog::eventFilter(QObject* watched, QEvent* event) {
    // A window's layout gives a wrapping label the height of its size hint, which is guessed
    // before the label has its width: a topic that wraps there lost its second line. Once the
    // width is known the label asks for the height its lines take, and the dialog grows.
    if (watched == m_topic && event->type() == QEvent::Resize) FitTopic();
    return QDialog::eventFilter(watched, event);
}

void CPublishDialog::FitTopic() {
    const int height = m_topic->heightForWidth(m_topic->width());
    if (height > 0 && m_topic->minimumHeight() != height) m_topic->setMinimumHeight(height);
}

void CPublishDialog::TestConnection() {
    const PublishSettings settings = Settings();
    // A test without the login the operator meant to give would pass or fail for another reason.
    if (!settings.PasswordFile.isEmpty() && settings.User.isEmpty()) {
        ShowOutcome(false, IDS_PUBLISH_DLG_PASSWORD_NO_USER,
                    LoadString(IDS_PUBLISH_DLG_PASSWORD_NO_USER));
        return;
    }
    m_testButton->setEnabled(false);
    const std::optional<BrokerAddress> broker = ParseBrokerUrl(settings.BrokerUrl);
    ShowOutcome(true, 0,
                broker ? LoadString(IDS_PUBLISH_DLG_TESTING).arg(broker->Url()) : QString());
    m_test.Start(settings);
}

void CPublishDialog::ShowOutcome(bool good, unsigned message, const QString& text) {
    m_outcomeMessage = message;
    QPalette palette = m_outcome->palette();
    palette.setColor(QPalette::WindowText, good ? palette.color(QPalette::Text) : kJudgeRed);
    m_outcome->setPalette(palette);
    m_outcome->setText(WithoutDoubledStops(text));
}

QString CPublishDialog::Outcome() const { return m_outcome->text(); }

void CPublishDialog::accept() {
    const PublishSettings s = Settings();
    // An address that is none, or half a client certificate, cannot work: said here, where it
    // can be mended, rather than at every start of the program. Left empty with publishing off,
    // the address is simply not used.
    if ((s.Enabled || !s.BrokerUrl.isEmpty()) && !ParseBrokerUrl(s.BrokerUrl)) {
        ShowOutcome(false, IDS_PUBLISH_BAD_URL,
                    LoadString(IDS_PUBLISH_BAD_URL).arg(ShownBrokerUrl(s.BrokerUrl)));
        m_url->setFocus();
        return;
    }
    if (s.CertFile.isEmpty() != s.KeyFile.isEmpty()) {
        ShowOutcome(false, IDS_PUBLISH_DLG_CERT_KEY, LoadString(IDS_PUBLISH_DLG_CERT_KEY));
        (s.CertFile.isEmpty() ? m_certFile : m_keyFile)->setFocus();
        return;
    }
    // The login is a user name with its password: a password file alone would never be read.
    if (!s.PasswordFile.isEmpty() && s.User.isEmpty()) {
        ShowOutcome(false, IDS_PUBLISH_DLG_PASSWORD_NO_USER,
                    LoadString(IDS_PUBLISH_DLG_PASSWORD_NO_USER));
        m_user->setFocus();
        return;
    }
    // An outbox that cannot be made turns publishing off at every start of the program.
    const QString outbox = s.OutboxDir.isEmpty() ? DefaultOutboxDirectory() : s.OutboxDir;
    if (const int error = s.Enabled && !outbox.isEmpty() ? OutboxFolderError(outbox) : 0;
        error != 0) {
        ShowOutcome(
            false, IDS_PUBLISH_DLG_OUTBOX_UNUSABLE,
            LoadString(IDS_PUBLISH_DLG_OUTBOX_UNUSABLE).arg(outbox, FileErrorReason(error)));
        m_outboxDir->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace lyr
