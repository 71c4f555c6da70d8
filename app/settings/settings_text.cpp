/*
 * Asks the registered Localization on every call and keeps no text, so no translation here goes
 * stale.
 */
#include "settings/settings_text.h"

#include "core/service_locator.h"
#include "link/localization.h"

namespace settings {

QString tr(const QString &key) {
  if (const auto *localization = core::ServiceLocator::instance().tryFind<Localization>()) {
    return localization->translate(key);
  }
  return key;
}

}  // namespace settings
