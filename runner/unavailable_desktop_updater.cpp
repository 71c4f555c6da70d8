/*
 * Turns the five updater calls defined here into a std::runtime_error. They ignore their arguments
 * and go through fail, which does not return.
 */
#include "runner/unavailable_desktop_updater.h"

#include <stdexcept>

namespace runner {

UnavailableDesktopUpdater::UnavailableDesktopUpdater(QString reason) : _reason(std::move(reason)) {}

void UnavailableDesktopUpdater::fail(const char *what) const {
  // With the reason "no updater", addListener gives "update check unavailable (addListener): no
  // updater".
  throw std::runtime_error(std::string("update check unavailable (") + what + "): " + _reason.toStdString());
}

void UnavailableDesktopUpdater::addListener(app_entry::UpdaterListener *) {
  fail("addListener");
}

void UnavailableDesktopUpdater::setScheduledCheckInterval(int) {
  fail("setScheduledCheckInterval");
}

void UnavailableDesktopUpdater::setFeedURL(const QString &) {
  fail("setFeedURL");
}

void UnavailableDesktopUpdater::checkForUpdatesInBackground() {
  fail("checkForUpdatesInBackground");
}

void UnavailableDesktopUpdater::checkForUpdates() {
  fail("checkForUpdates");
}

}  // namespace runner
