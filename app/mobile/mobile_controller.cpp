/*
 * Holds the phone shell's tab, last handed-over printer and route opener, and emits changed()
 * after either of the first two is stored, so listeners read the new value.
 */
#include "mobile/mobile_controller.h"

#include "core/sdk_log.h"
#include "transport/report_listener_links.h"

MobileController::MobileController(QObject *parent) : QObject(parent) {}

void MobileController::setCurrentTab(MobileTab tab) {
  if (tab == _currentTab) {
    return;
  }
  _currentTab = tab;
  emit changed();
}

void MobileController::setRouteOpener(RouteOpener opener) {
  // Wrapping an empty opener would give a non-empty function, so openRoute would pass its check
  // and then throw on the call.
  if (!opener) {
    _routeOpener = {};
    return;
  }
  _routeOpener = [opener = std::move(opener)](const QString &route, const nlohmann::ordered_json &) {
    return opener(route);
  };
}

void MobileController::showAccountTab() {
  setCurrentTab(MobileTab::account);
}

void MobileController::takeDisconnectedPrinter(const nlohmann::ordered_json &entry) {
  _lastDisconnected = entry;
  // The type is checked first because reading a non-string value as a string throws.
  const auto name = entry.is_object() && entry.contains("name") && entry["name"].is_string()
                        ? QString::fromStdString(entry["name"].get<std::string>())
                        : QString();
  sdk_func::info(QStringLiteral("[MobileController] disconnected printer handed over: ") + name +
                 QLatin1Char('-') + phonePrinterAddress(entry));
  emit changed();
}
