/*
 * Reads the cloud address settings from the current configuration on every call, and leaves the
 * judgement of an address to the HTTP client.
 */
#include "shell/cloud_base_address.h"

#include "cloud/zantor_http_client.h"
#include "core/app_config.h"

namespace cloud_base_address {

QString configured() {
  return core::AppConfig::current()->value(QStringLiteral("cloudBaseUrl")).value_or(QString()).trimmed();
}

std::optional<QString> baseConfigurationError(const QString &address) {
  return ZantorHttpClient::baseConfigurationError(address);
}

bool localBaseAllowed() {
  const QString value =
      core::AppConfig::current()->value(QStringLiteral("cloudAllowLocalBase")).value_or(QString()).trimmed();
  // "1" and " TRUE " allow a local base; "yes" or a missing setting does not.
  return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace cloud_base_address
