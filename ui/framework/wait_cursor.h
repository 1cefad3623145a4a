#pragma once

#include <QApplication>

namespace lyr {

// The hourglass for the life of the object; Restore() ends it early (before a message box).
class CWaitCursor {
  public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {
        if (m_bActive) QApplication::restoreOverrideCursor();
        m_bActive = false;
    }

  private:
    bool m_bActive = true;
};

}  // namespace lyr
