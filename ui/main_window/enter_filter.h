#pragma once

#include <functional>
#include <memory>

#include <QObject>

class QKeyEvent;
class QWidget;

namespace lyr {

// Return or the keypad's Enter: the key that presses the default button.
[[nodiscard]] bool IsEnterKey(const QKeyEvent* key);

// A filter for the application that hands ENTER pressed in any other window of the program (the
// Readings window) to `onEnter` while `active` says so; a modal dialog, a message box or a menu
// keeps its own ENTER.
[[nodiscard]] std::unique_ptr<QObject> MakeOtherWindowEnterFilter(QWidget* mainWindow,
                                                                  std::function<bool()> active,
                                                                  std::function<void()> onEnter);

}  // namespace lyr
