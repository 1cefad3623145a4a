#pragma once

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QString>

// The text of a control whatever its kind, shared by the template builder, the dialog and the
// data exchange. Private to the dialog framework.

namespace lyr {

// A static of the end-ellipsis style. It keeps the whole text for the program (GetDlgItemText)
// and shows what fits, ended by an ellipsis, with the whole text as its tooltip; a width or font
// change shows it afresh.
class CEllipsisStatic final : public QLabel {
  public:
    using QLabel::QLabel;
    void SetFullText(const QString& text) {
        m_fullText = text;
        Elide();
    }
    [[nodiscard]] const QString& FullText() const { return m_fullText; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        Elide();
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange) Elide();
    }

  private:
    void Elide() {
        const QString shown =
            fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
        setText(shown);
        setToolTip(shown == m_fullText ? QString() : m_fullText);
    }

    QString m_fullText;
};

// The text a control shows (an end-ellipsis static: its whole text).
[[nodiscard]] QString TextOf(const QWidget* w);
// Sets the text a control shows; a combo box selects the entry with that text, if any.
void SetTextOf(QWidget* w, const QString& text);

}  // namespace lyr
