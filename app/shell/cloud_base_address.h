#pragma once

#include <QString>

#include <optional>

// The built-in cloud base address, from the configuration (setting "cloudBaseUrl").
namespace cloud_base_address {

QString configured();
// Why the address cannot be used (empty, without a scheme and a host, or naming the
// local machine), or nothing when it is usable.
std::optional<QString> baseConfigurationError(const QString &address);

}  // namespace cloud_base_address
