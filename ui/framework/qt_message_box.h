#pragma once

#include "platform/message_box.h"

namespace lyr {

// AfxMessageBox on Qt: a QMessageBox with the same buttons and icon, modal over the active
// window. Its exec() runs a nested event loop, so posted messages keep arriving while it is open.
class CQtMessageBox final : public IMessageBox {
  public:
    int Show(const QString& text, unsigned type) override;
    // The detail goes beneath the text as the box's informative text, always in view: it is
    // the cause and what to do about it, not a log to expand.
    int ShowDetailed(const QString& text, const QString& detail, unsigned type) override;
};

}  // namespace lyr
