/*
 * Builds two shared texts on first use and looks two registered objects up in the service locator
 * on every call, so the texts keep what callers assign while the objects follow the current
 * registration.
 */
#include "link/globals.h"

#include "core/service_locator.h"
#include "link/localization.h"
#include "link/update_connect_info.h"
#include "link/utility_controller_interface.h"

#include <stdexcept>

namespace globals {

QString &msg() {
  // The lambda runs once: a Localization registered after the first call does not change the text
  // by itself; callers write through the returned reference.
  static QString text = [] {
    const Localization *localization = core::ServiceLocator::instance().tryFind<Localization>();
    return localization ? localization->translate(QStringLiteral("notConnected"))
                        : QStringLiteral("Not Connected");
  }();
  return text;
}

QString &fontFamily() {
  static QString family = isNonChineseLanguage ? QStringLiteral("Inter") : QStringLiteral("noto sans");
  return family;
}

UpdateConnectInfo &connectInfo() {
  auto *found = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>();
  if (!found) {
    throw std::logic_error("globals::connectInfo: no UpdateConnectInfo is registered yet");
  }
  return *found;
}

UtilityFunctionController &utilityController() {
  auto *found = core::ServiceLocator::instance().tryFind<UtilityFunctionController>();
  if (!found) {
    throw std::logic_error("globals::utilityController: no UtilityFunctionController is registered yet");
  }
  return *found;
}

}  // namespace globals
