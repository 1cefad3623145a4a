#pragma once

#include <QString>

class QWidget;

namespace lyr {

// A control whose news a screen reader speaks without the focus going there: a live region,
// such as the reading on display. Its accessible role is a notification; Announce() gives it
// the text to speak (as its accessible value) and sends the value-change event that tells
// assistive technology. Call MakeLiveRegion before anything asks for the control's accessible
// interface (Qt builds that interface once).
void MakeLiveRegion(QWidget* control);

// Announces `text` at a live region: its value becomes `text`.
void Announce(QWidget* control, const QString& text);

// What the live region announced last (its accessible value).
[[nodiscard]] QString LastAnnouncement(const QWidget* control);

}  // namespace lyr
