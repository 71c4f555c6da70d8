#include "firmware/firmware_route_config.h"

#include "core/preferences.h"

#include <stdexcept>

namespace firmware_route_config {

void _writeUnsupported(const QString &, bool) {
  throw std::logic_error("FirmwareRouteConfig.disabled() 是只读的默认值视图，不能写入");
}

}  // namespace firmware_route_config

FirmwareRouteConfig FirmwareRouteConfig::disabled() {
  return {[](const QString &) -> std::optional<bool> { return std::nullopt; },
          &firmware_route_config::_writeUnsupported};
}

FirmwareRouteConfig FirmwareRouteConfig::preferences() {
  return {[](const QString &key) -> std::optional<bool> {
            core::Preferences &store = core::preferences();
            if (!store.contains(key)) {
              return std::nullopt;
            }
            return store.getBool(key);
          },
          [](const QString &key, bool value) { core::preferences().setBool(key, value); }};
}

void FirmwareRouteConfig::setRoutingEnabled(bool value) const {
  writeFlag(QStringLiteral("fwRoutingEnabled"), value);
}

void FirmwareRouteConfig::setShowAllModels(bool value) const {
  writeFlag(QStringLiteral("fwShowAllModels"), value);
}
