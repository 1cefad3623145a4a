#include "ui/framework/live_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace lyr {

namespace {

constexpr const char* kLiveProperty = "lyrLiveRegion";
constexpr const char* kAnnouncementProperty = "lyrAnnouncement";

QString AnnouncementOf(const QWidget* w) { return w->property(kAnnouncementProperty).toString(); }

// A static as a notification. Its name is what it shows (the whole text, also when the static
// shows it cut), its description the widget's; the last announcement is its value and its text.
// Linux screen readers hear text changes (AT-SPI text-changed events need the text interface);
// other platforms take the value change.
class CLiveRegionAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit CLiveRegionAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return AnnouncementOf(widget());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->toolTip().isEmpty() ? label->text() : label->toolTip();
        }
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: the announcement, read-only, without selection or caret.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        return AnnouncementOf(widget()).mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override {
        return static_cast<int>(AnnouncementOf(widget()).size());
    }
    [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    [[nodiscard]] QString attributes(int /*offset*/, int* startOffset,
                                     int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

QAccessibleInterface* LiveRegionFactory(const QString& /*className*/, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w != nullptr && w->property(kLiveProperty).toBool()) return new CLiveRegionAccessible(w);
    return nullptr;
}

}  // namespace

void MakeLiveRegion(QWidget* control) {
    static const bool installed = [] {
        QAccessible::installFactory(LiveRegionFactory);
        return true;
    }();
    (void)installed;
    control->setProperty(kLiveProperty, true);
    // While assistive technology listens, Qt may have built the control's plain interface
    // already (a text set during construction announces itself): dropped, so that the next
    // query builds the live one.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(control);
    if (existing != nullptr && existing->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void Announce(QWidget* control, const QString& text) {
    const QString old = AnnouncementOf(control);
    control->setProperty(kAnnouncementProperty, text);
    QAccessibleTextUpdateEvent textEvent(control, 0, old, text);
    QAccessible::updateAccessibility(&textEvent);
    QAccessibleValueChangeEvent valueEvent(control, text);
    QAccessible::updateAccessibility(&valueEvent);
}

QString LastAnnouncement(const QWidget* control) { return AnnouncementOf(control); }

}  // namespace lyr
