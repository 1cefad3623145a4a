#pragma once

#include <QString>

class QWidget;

namespace lyr {

// A control whose news a screen reader speaks without the focus going there: a live region,
// such as the reading on display. Its accessible role is a notification, named by what it
// shows; Announce() gives it the text to speak (its accessible text and value) and sends the
// text-update and value-change events that tell assistive technology.
void MakeLiveRegion(QWidget* control);

// Announces `text` at a live region: its value becomes `text`.
void Announce(QWidget* control, const QString& text);

// What the live region announced last (its accessible value).
[[nodiscard]] QString LastAnnouncement(const QWidget* control);

}  // namespace lyr
