/*
 * Ties a widget to the language and to its window. The language connection ends with its receiver,
 * and the event filter moves along when the widget changes window.
 */
#include "sidebar/sidebar_events.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"

namespace sidebar {

void onLanguageChange(QObject *receiver, std::function<void()> refresh) {
  auto *localization =
      dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
  if (localization)
    QObject::connect(localization, &i18n::AppLocalization::changed, receiver, std::move(refresh));
}

bool watchWindow(QWidget *widget, QPointer<QWidget> &watched) {
  QWidget *window = widget->window();
  if (window == widget || watched == window)
    return false;
  // Otherwise the former window's events would still reach the widget.
  if (watched)
    watched->removeEventFilter(widget);
  watched = window;
  watched->installEventFilter(widget);
  return true;
}

}  // namespace sidebar
