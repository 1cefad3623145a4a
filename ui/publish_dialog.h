#pragma once

#include <QDialog>
#include <QString>

#include "publish/broker_connection.h"
#include "publish/publish_settings.h"

class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lyr {

// `text` with a full stop before a closing parenthesis taken away where more punctuation follows:
// a library's reason ("not authorised.") set in parentheses inside a sentence.
[[nodiscard]] QString WithoutDoubledStops(QString text);

// The Publishing dialog: the [PUBLISH] settings (broker, bench, topics, TLS files, login,
// outbox) and "Test connection", which tries the settings as they stand in the fields and says
// in plain words what happened. OK keeps the fields only when they can work: a broker address
// that is one, a client certificate with its key.
class CPublishDialog final : public QDialog {
  public:
    // `hostName` and `portName` name the bench when its name is left empty.
    CPublishDialog(const PublishSettings& settings, const QString& hostName,
                   const QString& portName, QWidget* parent = nullptr);
    ~CPublishDialog() override;
    CPublishDialog(const CPublishDialog&) = delete;
    CPublishDialog& operator=(const CPublishDialog&) = delete;

    // The fields as settings (whatever they hold; accept() has checked them).
    [[nodiscard]] PublishSettings Settings() const;
    // Starts "Test connection" as its button does.
    void TestConnection();
    // The test's outcome (or a refusal of OK) as shown; empty before.
    [[nodiscard]] QString Outcome() const;
    // Its string id (IDS_TEST_..., or the refusal's); 0 before, and while a test runs.
    [[nodiscard]] unsigned OutcomeMessage() const { return m_outcomeMessage; }
    [[nodiscard]] bool Testing() const { return m_test.Running(); }

    void accept() override;

  protected:
    // Keeps the topic's preview as tall as its lines at its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* AddPathRow(QFormLayout* form, unsigned caption, bool folder);
    void ShowOutcome(bool good, unsigned message, const QString& text);
    void UpdateTopic();
    void FitTopic();

    PublishSettings m_base;  // the keys the dialog does not show keep their values
    QString m_hostName;
    QString m_portName;
    QCheckBox* m_enabled;
    QLineEdit* m_url;
    QLineEdit* m_bench;
    QLineEdit* m_prefix;
    QLineEdit* m_caFile;
    QLineEdit* m_certFile;
    QLineEdit* m_keyFile;
    QLineEdit* m_user;
    QLineEdit* m_passwordFile;
    QLineEdit* m_outboxDir;
    QSpinBox* m_outboxSize;
    QLabel* m_topic;
    QPushButton* m_testButton;
    QLabel* m_outcome;
    unsigned m_outcomeMessage = 0;
    QDialogButtonBox* m_buttons;
    CConnectionTest m_test;
};

}  // namespace lyr
