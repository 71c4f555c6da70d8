#pragma once

#include <QString>

#include <optional>

// The cloud base address the program starts with (setting "cloudBaseUrl").
namespace cloud_base_address {

QString configured();
// Why the address cannot be used (empty, without a scheme and a host, or naming this
// machine), or nothing when it is usable.
std::optional<QString> baseConfigurationError(const QString &address);
// The development setting "cloudAllowLocalBase" (ZANTOR_CLOUD_ALLOW_LOCAL_BASE=1):
// a base on this machine is let through, so the whole program can run against a fake
// cloud on loopback.
bool localBaseAllowed();

}  // namespace cloud_base_address
