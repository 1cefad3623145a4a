// ENTER in the program's other windows: a foot switch or keyboard wedge types it into whichever
// window is in front.
#include "ui/main_window/enter_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace lyr {

namespace {

class OtherWindowEnterFilter final : public QObject {
  public:
    OtherWindowEnterFilter(QWidget* mainWindow, std::function<bool()> active,
                           std::function<void()> onEnter)
        : m_mainWindow(mainWindow), m_active(std::move(active)), m_onEnter(std::move(onEnter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        if (!IsEnterKey(static_cast<QKeyEvent*>(e))) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        // A menu takes its own ENTER (it chooses the item under the cursor).
        if (window == m_mainWindow || window->isModal() || window->windowType() == Qt::Popup ||
            QApplication::activeModalWidget() != nullptr ||
            QApplication::activePopupWidget() != nullptr || !m_active())
            return false;
        m_onEnter();
        return true;
    }

  private:
    QWidget* m_mainWindow;
    std::function<bool()> m_active;
    std::function<void()> m_onEnter;
};

}  // namespace

bool IsEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

std::unique_ptr<QObject> MakeOtherWindowEnterFilter(QWidget* mainWindow,
                                                    std::function<bool()> active,
                                                    std::function<void()> onEnter) {
    return std::make_unique<OtherWindowEnterFilter>(mainWindow, std::move(active),
                                                    std::move(onEnter));
}

}  // namespace lyr
