#include "mobile_settings/version_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"

#include <QCoreApplication>

QCoro::Task<> VersionController::initVersion() {
  // The runner's build version is the version, '+' and the build's own number: the
  // program's version is the part before the '+'.
  const QString version = QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0).trimmed();
  if (version.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("[VersionController.initVersion] no application version"));
    co_return;
  }
  _versionText = version;
  emit changed();
}

VersionController &VersionController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<VersionController>()) {
    return *found;
  }
  return locator.put(std::make_unique<VersionController>());
}
