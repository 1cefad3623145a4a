#include "ui/framework/live_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace lyr {

namespace {

constexpr const char* kLiveProperty = "lyrLiveRegion";
constexpr const char* kAnnouncementProperty = "lyrAnnouncement";

// A static as a notification: its name and description are the widget's accessible ones, its
// value the last announcement.
class CLiveRegionAccessible final : public QAccessibleWidget {
  public:
    explicit CLiveRegionAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return widget()->property(kAnnouncementProperty).toString();
        return QAccessibleWidget::text(t);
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
    control->setProperty(kAnnouncementProperty, text);
    QAccessibleValueChangeEvent event(control, text);
    QAccessible::updateAccessibility(&event);
}

QString LastAnnouncement(const QWidget* control) {
    return control->property(kAnnouncementProperty).toString();
}

}  // namespace lyr
