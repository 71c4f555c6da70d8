#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the firmware window's two advanced switches are stored. The disabled view
// reads every switch as not set and refuses every write.
struct FirmwareRouteConfig {
  std::function<std::optional<bool>(const QString &key)> readFlag;
  std::function<void(const QString &key, bool value)> writeFlag;  // throws when refused

  static FirmwareRouteConfig disabled();
  // Reads and writes the bools of the preferences store.
  static FirmwareRouteConfig preferences();

  void setRoutingEnabled(bool value) const;
  void setShowAllModels(bool value) const;
};

namespace firmware_route_config {
// The writer of the disabled view: throws std::logic_error.
void _writeUnsupported(const QString &key, bool value);
}  // namespace firmware_route_config
